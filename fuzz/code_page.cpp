// The device's code page on arbitrary bytes (the first byte picks the code page).
// What must hold: person text is valid UTF-8 with no control character (line ends only where
// they are kept), it reads back into the very same bytes, and the log's stream of blocks gives
// the same text however the bytes are cut into blocks.
#include "FuzzSupport.h"

#include "params/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const CCodePage pages[] = {CCodePage("GBK"), CCodePage("GB18030"), CCodePage("UTF-8"), CCodePage("BIG5"),
                                      CCodePage("ISO-8859-1")};
    static const CCodePage utf8("UTF-8");
    if (size == 0) return 0;
    const CCodePage& page = pages[data[0] % std::size(pages)];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string shown = page.ToPerson(bytes);
    FUZZ_CHECK(utf8.FirstUnsendable(shown).what == CCodePage::Unsendable::None, shown);
    const CCodePage::Encoded back = page.ToDevice(shown);
    FUZZ_CHECK(back.ok(), back.refused);
    FUZZ_CHECK(back.bytes == bytes, shown);

    const std::string kept = page.ToPerson(bytes, CCodePage::Breaks::Kept);
    for (const char c : kept) {
        const auto byte = static_cast<unsigned char>(c);
        FUZZ_CHECK(byte >= 0x20 || c == '\r' || c == '\n' || c == '\t', kept);
        FUZZ_CHECK(byte != 0x7F, kept);
    }

    // The log decodes with the run's code page (GBK).
    const std::size_t cut = bytes.empty() ? 0 : data[0] % bytes.size();
    CDeviceTextStream whole;
    CDeviceTextStream pieces;
    const std::string once = whole.Feed(bytes);
    std::string twice = pieces.Feed(bytes.substr(0, cut));
    twice += pieces.Feed(bytes.substr(cut));
    FUZZ_CHECK(once == twice, once);
    return 0;
}
