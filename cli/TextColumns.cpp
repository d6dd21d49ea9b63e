/*
 * Measures and cuts UTF-8 text by terminal columns. The text functions walk it one sequence at a
 * time, advancing by the length CodePointAt reports and adding what CharacterColumns gives for the
 * code point.
 */
#include "cli/TextColumns.h"

char32_t CodePointAt(std::string_view text, std::size_t i, std::size_t& len)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A sequence cut off by the end of the text is taken as one byte, so nothing past the end is
    // read.
    if (i + len > text.size()) len = 1;
    if (len == 1) return lead;
    // The mask keeps the lead byte's payload bits. For E4 B8 AD the length is 3, the mask 0x0F,
    // and c goes 0x4, 0x138, 0x4E2D.
    char32_t c = lead & (0x3F >> (len - 1));
    for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (byte(i + k) & 0x3F);
    return c;
}

std::size_t CharacterColumns(char32_t c)
{
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6);
    return wide ? 2 : 1;
}

std::size_t TextColumns(std::string_view text)
{
    std::size_t columns = 0;
    for (std::size_t i = 0, len = 0; i < text.size(); i += len) columns += CharacterColumns(CodePointAt(text, i, len));
    return columns;
}

std::string FitColumns(std::string_view text, std::size_t columns, bool pad)
{
    std::string fitted;
    std::size_t used = 0;
    for (std::size_t i = 0, len = 0; i < text.size(); i += len) {
        const std::size_t wide = CharacterColumns(CodePointAt(text, i, len));
        // A wide character never straddles the limit: two of them cut to 3 columns leave one, and
        // padding adds one blank.
        if (used + wide > columns) break;
        fitted.append(text.substr(i, len));
        used += wide;
    }
    if (pad) fitted.append(columns - used, ' ');
    return fitted;
}
