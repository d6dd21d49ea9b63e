// The configuration file reader: arbitrary file bytes through the text translation and the
// 8192-byte read into the receive buffer and the parser, as loading a file does; and the same
// bytes taken as a reply, written to a file and read back.
//
// What must hold: the text read holds at most 8192 bytes, no zero and no 0x1A byte, and is
// what the translation of the file's bytes gives; the buffer keeps it whole; a reply without
// those two bytes, written and read back, comes back as it was (up to the read limit).
#include "FuzzSupport.h"

#include "link/ReceiveBuffer.h"
#include "params/ConfigFile.h"
#include "params/ShowReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = FuzzFolder() + "6350.cfg";
    WriteFile(path, bytes);

    const std::optional<std::string> text = ReadConfigFile(path);
    FUZZ_CHECK(text.has_value());
    FUZZ_CHECK(text->size() <= kConfigFileReadLimit);
    FUZZ_CHECK(text->find('\0') == std::string::npos && text->find('\x1A') == std::string::npos);
    FUZZ_CHECK(*text == FromConfigFileBytes(bytes));

    // Loading: the text into the receive buffer, then the parse.
    CReceiveBuffer rx;
    rx.Assign(text->data(), text->size());
    FUZZ_CHECK(rx.Text() == *text);
    CParameterTable& table = EmptiedTable();
    bool bg36 = false;
    rx.WithText([&](const char* t, std::size_t length) { return ParseShowReply(t, length, table, bg36); });
    for (const auto& [name, row] : table) FUZZ_CHECK(row.value.size() < 100, name);

    // Saving: the bytes as a reply (a saved reply holds neither byte), then reading it back.
    std::string reply(bytes);
    std::replace(reply.begin(), reply.end(), '\0', ' ');
    std::replace(reply.begin(), reply.end(), '\x1A', ' ');
    std::string error;
    FUZZ_CHECK(WriteConfigFile(path, reply, &error), error);
    const std::optional<std::string> back = ReadConfigFile(path);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(*back == reply.substr(0, kConfigFileReadLimit));
    return 0;
}
