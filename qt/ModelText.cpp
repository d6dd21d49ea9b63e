/*
 * Converts the model's byte strings to Qt strings and finds where a block of bytes can end without
 * splitting a character.
 */
#include "qt/ModelText.h"

QString Utf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString ModelTextToQt(const std::string& text)
{
    QString s = Utf8(text);
    s.remove(QLatin1Char('\r'));
    return s;
}

std::size_t CompletePrefix(const std::string& text, std::size_t from)
{
    const std::size_t size = text.size();
    std::size_t lead = size;
    for (std::size_t back = 0; back < 4 && lead > from; ++back) {
        --lead;
        // Continuation bytes look like 10xxxxxx; the first other byte going back starts the last
        // sequence.
        if ((static_cast<unsigned char>(text[lead]) & 0xC0) != 0x80) break;
    }
    if (lead >= size) return size;
    const unsigned char byte = static_cast<unsigned char>(text[lead]);
    std::size_t need = 1;
    if ((byte & 0xE0) == 0xC0) need = 2;
    else if ((byte & 0xF0) == 0xE0) need = 3;
    else if ((byte & 0xF8) == 0xF0) need = 4;
    // For "a" E2 82 the lead is at 1 and needs 3 bytes but has 2, so the result is 1; once AC
    // follows, it is 4.
    return size - lead < need ? lead : size;
}
