// Reading and writing INI profile files ("[section]" headers and "key=value" lines).
//
// The rules:
// - Section and key names match without regard to ASCII letter case.
// - Blanks (spaces and tabs) around section names, keys and values are dropped, in the file
//   and in the names asked for.
// - Lines whose first non-blank character is ';' or '#' are comments; so are lines that are
//   neither a section header nor hold an '='. Key lines before the first section belong to none.
// - A value is everything after the first '=' on its line. Quotes are kept: a value comes back
//   exactly as it was written, minus the blanks around it.
// - A key may appear in several sections of the same name: the first occurrence in the file
//   wins, for reading and for writing.
// - LF and CR LF line ends are both read, and so is a CR that ends the file; a UTF-8 byte
//   order mark at the start is skipped.
// - Only a regular file of at most 1 MiB is read. Anything else at the path (a folder, a FIFO,
//   a device, a link to one of them, a larger file) counts as missing for reading and is never
//   replaced by writing; one line on stderr says so, once per path.
// - Writing replaces the first matching key's value or adds the key (and its section) as
//   needed; every other line of the file stays byte for byte, and new lines take the line end
//   the file already uses (LF for a new file).
#pragma once

#include <string>

// Copies the value (or def when the file, section or key is missing) into buf: at most
// size-1 bytes, always zero-terminated, never cutting a UTF-8 character in two.
// Returns the number of bytes copied, without the terminator.
int ProfileReadString(const std::string& section, const std::string& key, const std::string& def, char* buf, int size,
                      const std::string& path);

// The same, as a string of at most size-1 bytes.
std::string ProfileReadString(const std::string& section, const std::string& key, const std::string& def, int size,
                              const std::string& path);

// Stores value under key in section. Fails, leaving the file as it was, when the names or the
// value cannot be stored on one line (line breaks, a ']' in the section, an '=' in the key, an
// empty key) or when the file cannot be written.
bool ProfileWriteString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& path);
