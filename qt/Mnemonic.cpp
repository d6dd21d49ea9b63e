/*
 * Converts between plain texts and Qt labels with a marked key letter. MnemonicText doubles each
 * '&' first, so that only the mark it adds stays single, then marks the first match in either
 * case; WithoutMnemonic takes the marks out but leaves a bracketed letter standing.
 */
#include "qt/Mnemonic.h"

QString MnemonicText(const QString& text, const QString& key)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (key.size() != 1 || text.isEmpty()) return escaped;
    const QChar letter = key.front();
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        if (escaped[i] == QLatin1Char('&')) {
            ++i;  // an escaped '&'
            continue;
        }
        if (escaped[i].toCaseFolded() == letter.toCaseFolded()) return escaped.insert(i, QLatin1Char('&'));
    }
    return escaped + QStringLiteral("(&") + letter.toUpper() + QLatin1Char(')');
}

QString WithoutMnemonic(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The character after a mark is taken as it is, so "&&" gives '&'; a lone '&' at the very
        // end is kept.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}
