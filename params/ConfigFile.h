// Configuration files (.cfg): a device's reply to "AT+SHOW" kept as text in the text-mode
// convention of the tools that wrote the first ones. On disk every LF is CR LF, so the
// device's CR LF line ends are CR CR LF; reading turns CR LF back into LF.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Dialogs.h"

// Loading reads at most this many bytes of text (after the CR LF translation).
constexpr std::size_t kConfigFileReadLimit = 8192;

// The bytes to write for a reply: every LF becomes CR LF, nothing else changes.
std::string ToConfigFileBytes(std::string_view reply);
// The text a file's bytes hold: CR LF becomes LF, a lone CR stays; the text ends at a 0x1A
// byte, at the first zero byte, or after kConfigFileReadLimit bytes of text (*cut is then set
// when more text followed).
std::string FromConfigFileBytes(std::string_view bytes, bool* cut = nullptr);

// Writes the reply to the file as WriteRegularFile does: never half a file, only what this
// user may write, a new file for its owner alone (it holds passwords), an existing one keeping
// its owner, group, mode and links. Every .cfg the tool writes goes through here. False with
// the system's reason in *error when any step fails; the old file is then as it was.
bool WriteConfigFile(const std::string& path, std::string_view reply, std::string* error = nullptr);
// The text of the file as loading reads it; nothing when it is missing, is no regular file
// (a folder, a FIFO, a device) or cannot be read, with the reason in *why. *cut tells whether the
// file holds more text than loading reads.
std::optional<std::string> ReadConfigFile(const std::string& path, std::string* why = nullptr, bool* cut = nullptr);

// The file dialogs' settings: the type list by language value (0 English, else Chinese), the
// proposed name by the I/O-model flag, and the folder they open in: the folder of the file
// chosen last, or the user's home folder.
std::vector<FileFilter> ConfigFileFilters(int language);
std::string DefaultConfigFileName(int ioModel);
std::string ConfigDialogFolder(const std::string& lastPath);
