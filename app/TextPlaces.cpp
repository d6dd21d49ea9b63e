/*
 * Fills a text's places from left to right, one value at a time.
 */
#include "app/TextPlaces.h"

std::string FillPlaces(std::string text, std::initializer_list<std::string> values)
{
    std::size_t from = 0;
    for (const std::string& value : values) {
        std::size_t at = text.find('%', from);
        // Skips each "%" not followed by "s" or "d"; in "%%s" the second one counts.
        while (at != std::string::npos && at + 1 < text.size() && text[at + 1] != 's' && text[at + 1] != 'd')
            at = text.find('%', at + 1);
        if (at == std::string::npos || at + 1 >= text.size()) break;
        text.replace(at, 2, value);
        from = at + value.size();
    }
    return text;
}
