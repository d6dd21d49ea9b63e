// What the dialogue needs of the serial line: write bytes, and whether it is open.
#pragma once

class ISerialLink {
public:
    virtual ~ISerialLink() = default;
    // Writes all bytes; returns the count written, 0 on failure or when closed.
    virtual int Write(const char* data, int count) = 0;
    virtual bool IsOpen() const = 0;
};
