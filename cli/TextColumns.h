// How wide UTF-8 text stands on a terminal: a column per character, two for the wide East
// Asian ones, so that lines in either language line up and never wrap.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The code point of the UTF-8 sequence at text[i]; its length in len (1 for a stray byte).
char32_t CodePointAt(std::string_view text, std::size_t i, std::size_t& len);
// Columns a terminal gives the character.
std::size_t CharacterColumns(char32_t c);
// Columns the text takes.
std::size_t TextColumns(std::string_view text);
// The text cut to at most `columns` (whole characters), then padded with blanks to exactly that
// many when `pad`.
std::string FitColumns(std::string_view text, std::size_t columns, bool pad = false);
