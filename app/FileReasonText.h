// The reason a file read or write gives ("PATH: Permission denied", "is a folder"): the C
// library's and the file layers' words, which are English, in the language file's words.
#pragma once

#include <string>

// The reason after the last ": " (or the whole text) looked up in section "FileReason" of the
// language file, the English reason being its key; a "PATH: " before it stays, and a reason the
// file has no words for stays as it is.
std::string FileReasonText(const std::string& why);
