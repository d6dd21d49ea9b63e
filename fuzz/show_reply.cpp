// The configuration reply parser on arbitrary bytes, as they stand and, when they hold no start
// label, behind one.
// What must hold: only found rows change, no stored value reaches 100 bytes or holds a line
// end, and a reply without a start label changes nothing.
#include "FuzzSupport.h"

#include "params/ShowReply.h"

namespace {

constexpr const char* kUntouched = "\x01old";

// True when the reply had a start label.
bool ParseAndCheck(const std::string& reply)
{
    CParameterTable& table = EmptiedTable(kUntouched);
    bool bg36 = true;
    const bool found = ParseShowReply(reply.data(), reply.size(), table, bg36);
    const std::string_view text(reply.data(), std::min(reply.size(), reply.find('\0')));
    const bool hasStart = text.find("Access Point Name:") != std::string_view::npos ||
                          text.find("Whether module using CDMA mode:") != std::string_view::npos;
    FUZZ_CHECK(found == hasStart);
    if (!found) FUZZ_CHECK(bg36);
    for (const auto& [name, row] : table) {
        if (row.value == kUntouched) continue;
        FUZZ_CHECK(found, name);
        FUZZ_CHECK(row.value.size() < 100, name);
        FUZZ_CHECK(row.value.find("\r\n") == std::string::npos, name);
        FUZZ_CHECK(row.value.find('\0') == std::string::npos, name);
        FUZZ_CHECK(row.value.empty() ||
                       (row.value.front() != ' ' && row.value.back() != ' ' && row.value.back() != '\r'),
                   name);
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string reply(reinterpret_cast<const char*>(data), size);
    if (!ParseAndCheck(reply)) ParseAndCheck("Access Point Name:" + reply);
    return 0;
}
