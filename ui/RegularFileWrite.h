// Writing a whole regular file as a plain write by this user could, but never leaving it half
// written. The bytes go into a new file beside the target (for its owner alone), which then
// replaces it; where a replacement would change what a plain write keeps (the other names of a
// hard-linked file, an owner or group the user cannot give a new file, a folder the user may
// not write) the file is written in place, with its old bytes put back if the write fails.
#pragma once

#include <string>
#include <string_view>

// False with the path and the system's reason in *error when the file cannot be written; the
// file is then as it was. A target the user may not write (its mode, another owner's file, a
// read-only disk) is refused, not replaced. Symbolic links are followed as open() follows them:
// a dangling link stays a link and its target is created. A new file is readable by its owner
// alone; an existing one keeps its owner, group and mode. Temporaries that an earlier save of
// this user left (its process gone) are removed.
bool WriteRegularFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// The name prefix of this file's temporaries in its folder (".NAME.tmp-", NAME cut so that a
// whole temporary name fits the longest file name); a temporary is the prefix, the writer's
// process id, "-" and a number.
std::string TemporaryPrefix(const std::string& fileName, long nameMax = 255);
