// Model texts (UTF-8, possibly with invalid bytes) as Qt strings.
#pragma once

#include <QString>

#include <cstddef>
#include <string>

// The bytes as UTF-8, line ends as they are.
QString Utf8(const std::string& text);
// Model text for a widget; line ends become '\n'.
QString ModelTextToQt(const std::string& text);
// Bytes of the text up to its last complete UTF-8 sequence, looking back no further than
// `from`: a sequence cut by the end of a block waits for its rest instead of showing as a
// broken character.
std::size_t CompletePrefix(const std::string& text, std::size_t from);
