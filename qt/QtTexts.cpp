#include "qt/QtTexts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

bool g_ownFileDialogs = false;

// Fonts made for Chinese, in the order they are preferred; the rest of the system's
// Simplified Chinese families follow.
const char* const kPreferred[] = {"Noto Sans CJK SC",    "Source Han Sans SC", "Source Han Sans CN",
                                  "WenQuanYi Micro Hei", "WenQuanYi Zen Hei",  "Droid Sans Fallback",
                                  "AR PL UMing CN",      "AR PL UKai CN"};
const char* const kPreferredFixed[] = {"Noto Sans Mono CJK SC", "WenQuanYi Micro Hei Mono", "WenQuanYi Zen Hei Mono"};

}  // namespace

bool UseQtLanguage(int language)
{
    static QTranslator* qt = nullptr;
    if (qt) {
        QCoreApplication::removeTranslator(qt);
        delete qt;
        qt = nullptr;
    }
    g_ownFileDialogs = language != 0;
    if (language == 0) {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        return true;
    }
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    qt = new QTranslator;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qt->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
        QCoreApplication::installTranslator(qt))
        return true;
    delete qt;
    qt = nullptr;
    return false;
}

bool UseOwnFileDialogs()
{
    return g_ownFileDialogs;
}

QStringList ChineseFontFamilies(bool fixedWidth)
{
    const QStringList present = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    QStringList families;
    const auto take = [&](const QString& family) {
        if (present.contains(family) && !families.contains(family)) families << family;
    };
    if (fixedWidth)
        for (const char* family : kPreferredFixed) take(QString::fromLatin1(family));
    for (const char* family : kPreferred) take(QString::fromLatin1(family));
    // Families that are made for another CJK language come last: their forms of shared
    // characters are not the Chinese ones.
    for (const QString& family : present)
        if (!family.contains(QStringLiteral("JP")) && !family.contains(QStringLiteral("KR"))) take(family);
    return families;
}

QStringList WithChineseFallback(const QString& family, bool fixedWidth)
{
    QStringList families{family};
    const QStringList chinese = ChineseFontFamilies(fixedWidth);
    if (!chinese.isEmpty() && chinese.first() != family) families << chinese.first();
    return families;
}

void UseChineseCapableFont()
{
    QFont font = QApplication::font();
    font.setFamilies(WithChineseFallback(font.family()));
    QApplication::setFont(font);
}
