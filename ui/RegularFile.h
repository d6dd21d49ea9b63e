// Reading an outside file that must be a regular file of a sane size: a folder, a FIFO, a
// device or a link to one is never opened for reading (a FIFO would block, a device could
// feed bytes for ever).
#pragma once

#include <cstddef>
#include <string>

struct RegularFileText {
    enum Status {
        Read,     // text holds the file (or its first `limit` bytes, when cutting)
        Missing,  // there is no such file
        Refused,  // there is something else, or it cannot be read: why says what
    };
    Status status = Missing;
    std::string text;
    std::string why;  // "is a folder", "is a FIFO", "is larger than 1048576 bytes", ...
};

enum class OverLimit {
    Refuse,  // a longer file is refused
    Cut,     // a longer file gives its first `limit` bytes
};

RegularFileText ReadRegularFile(const std::string& path, std::size_t limit, OverLimit over = OverLimit::Refuse);
