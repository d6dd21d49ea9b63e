#include "params/CodePage.h"

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <iconv.h>

namespace {

constexpr std::size_t kIconvFailed = static_cast<std::size_t>(-1);
constexpr const char* kUnicode = "UTF-32LE";  // one code point in four bytes, no byte order mark

bool IsUtf8Name(const std::string& name)
{
    std::string upper;
    for (const char c : name)
        if (c != '-' && c != '_') upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return upper == "UTF8";
}

// Only plain names reach iconv: "GBK//TRANSLIT" or "//IGNORE" would replace or drop characters
// silently.
bool IsPlainName(const std::string& name)
{
    if (name.empty() || name.size() > 40) return false;
    for (const char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_' || c == '.' || c == ':';
        if (!ok) return false;
    }
    return true;
}

bool IsControl(char32_t code)
{
    return code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F);
}

bool IsHex(char32_t code)
{
    return (code >= '0' && code <= '9') || (code >= 'a' && code <= 'f') || (code >= 'A' && code <= 'F');
}

int HexValue(char32_t code)
{
    if (code >= '0' && code <= '9') return static_cast<int>(code - '0');
    if (code >= 'a' && code <= 'f') return static_cast<int>(code - 'a' + 10);
    return static_cast<int>(code - 'A' + 10);
}

void AppendEscapes(std::string_view bytes, std::string& out)
{
    static const char digits[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += "\\x";
        out += digits[byte >> 4];
        out += digits[byte & 0x0F];
    }
}

void AppendUtf8(char32_t code, std::string& out)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

enum class Found { Char, Invalid, Cut };

struct Char {
    Found found = Found::Invalid;
    std::size_t length = 0;
    char32_t code = 0;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
Char DecodeUtf8(std::string_view s, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {Found::Char, 1, lead};
    std::size_t length = 0;
    char32_t code = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F, least = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F, least = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07, least = 0x10000;
    else return {};
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i >= s.size()) return {Found::Cut, 0, 0};
        if ((byte(at + i) & 0xC0) != 0x80) return {};
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    return {Found::Char, length, code};
}

class Iconv {
public:
    Iconv(const std::string& to, const std::string& from) : m_cd(iconv_open(to.c_str(), from.c_str())) {}
    ~Iconv()
    {
        if (ok()) iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts from `in` on, into `out`: iconv's result and errno, with the bytes taken and
    // written.
    std::size_t Run(const char* in, std::size_t inSize, char* out, std::size_t outSize, std::size_t& taken,
                    std::size_t& written)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        char* dst = out;
        std::size_t inLeft = inSize;
        std::size_t outLeft = outSize;
        const std::size_t result = iconv(m_cd, &src, &inLeft, &dst, &outLeft);
        taken = inSize - inLeft;
        written = outSize - outLeft;
        return result;
    }

private:
    iconv_t m_cd;
};

// One code page's characters, with its iconv descriptors open for one call's work.
class Codec {
public:
    Codec(const std::string& name, bool usable, bool utf8)
        : m_utf8(utf8), m_usable(usable), m_decode(utf8 || !usable ? nullptr : new Iconv(kUnicode, name)),
          m_encode(utf8 || !usable ? nullptr : new Iconv(name, kUnicode))
    {
        if (m_decode && (!m_decode->ok() || !m_encode->ok())) m_usable = false;
    }

    // The character at `at`; an ASCII byte is itself in every usable code page. A character
    // counts only when it encodes back into the same bytes, so that decoded text always gives
    // the device's bytes again.
    Char Decode(std::string_view s, std::size_t at) const
    {
        const auto lead = static_cast<unsigned char>(s[at]);
        if (lead < 0x80) return {Found::Char, 1, lead};
        if (m_utf8) return DecodeUtf8(s, at);
        if (!m_usable) return {};
        // Two bytes that were one character once are that character again (a double-byte
        // code page's text, or noise, costs no iconv call after the first time).
        char32_t* pair = nullptr;
        if (at + 1 < s.size()) {
            if (m_pairs.empty()) m_pairs.assign(std::size_t{0x80} * 0x100, kPairUnknown);
            pair = &m_pairs[(lead - 0x80) * 0x100 + static_cast<unsigned char>(s[at + 1])];
            if (*pair == kPairInvalid) return {};
            if (*pair != kPairUnknown && *pair != kPairOther) return {Found::Char, 2, *pair};
        }
        // A byte that is a character by itself is that whatever follows it.
        if (m_singles.empty()) m_singles.assign(0x80, kPairUnknown);
        char32_t& single = m_singles[lead - 0x80];
        if (single != kPairUnknown && single != kPairOther) return {Found::Char, 1, single};
        const Char c = DecodeWithIconv(s, at);
        if (pair && *pair == kPairUnknown) *pair = PairOutcome(c, s.substr(at, 2));
        if (c.found == Found::Char && c.length == 1) single = c.code;
        return c;
    }

    // What two bytes stand for whatever follows them: a character of two bytes, no character
    // at all (iconv refuses the two alone: nothing after them can mend that), or neither.
    char32_t PairOutcome(const Char& c, std::string_view two) const
    {
        if (c.found == Found::Char) return c.length == 2 ? c.code : kPairOther;
        if (c.found == Found::Cut) return kPairOther;
        const Char alone = DecodeWithIconv(two, 0);
        return alone.found == Found::Invalid ? kPairInvalid : kPairOther;
    }

    Char DecodeWithIconv(std::string_view s, std::size_t at) const
    {
        char buffer[4];
        std::size_t taken = 0;
        std::size_t written = 0;
        // Room for one code point: iconv stops after the first character.
        const std::size_t result = m_decode->Run(s.data() + at, s.size() - at, buffer, sizeof buffer, taken, written);
        if (written != sizeof buffer || taken == 0) {
            return result == kIconvFailed && errno == EINVAL ? Char{Found::Cut, 0, 0} : Char{};
        }
        char32_t code = 0;
        for (int i = 3; i >= 0; --i) code = (code << 8) | static_cast<unsigned char>(buffer[i]);
        std::string again;
        if (!Encode(code, again) || again != s.substr(at, taken)) return {};
        return {Found::Char, taken, code};
    }

    // The code page's bytes of one character, appended; false when it has none.
    bool Encode(char32_t code, std::string& out) const
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
            return true;
        }
        if (m_utf8) {
            if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
            AppendUtf8(code, out);
            return true;
        }
        if (!m_usable) return false;
        const char in[4] = {static_cast<char>(code & 0xFF), static_cast<char>((code >> 8) & 0xFF),
                            static_cast<char>((code >> 16) & 0xFF), static_cast<char>((code >> 24) & 0xFF)};
        char buffer[16];
        std::size_t taken = 0;
        std::size_t written = 0;
        const std::size_t result = m_encode->Run(in, sizeof in, buffer, sizeof buffer, taken, written);
        if (result == kIconvFailed || taken != sizeof in || written == 0) return false;
        out.append(buffer, written);
        return true;
    }

    bool Usable() const { return m_usable; }

private:
    static constexpr char32_t kPairUnknown = 0;  // never the code of a character of two bytes
    static constexpr char32_t kPairOther = 0xFFFFFFFF;
    static constexpr char32_t kPairInvalid = 0xFFFFFFFE;

    bool m_utf8;
    bool m_usable;
    std::unique_ptr<Iconv> m_decode;
    std::unique_ptr<Iconv> m_encode;
    // By lead byte 0x80..0xFF and the byte after it: the character they are, kPairOther when
    // they are none of two bytes (iconv decides each time), kPairUnknown before the first time.
    mutable std::vector<char32_t> m_pairs;
    mutable std::vector<char32_t> m_singles;  // the same for one byte 0x80..0xFF
};

// The codec of a code page for this thread, its descriptors opened once: iconv's descriptors
// keep a state and may not be shared between threads.
const Codec& CodecOf(const std::string& name, bool usable, bool utf8)
{
    thread_local std::map<std::string, std::unique_ptr<Codec>> codecs;
    std::unique_ptr<Codec>& codec = codecs[name];
    if (!codec) codec = std::make_unique<Codec>(name, usable, utf8);
    return *codec;
}

// A piece of person text: a character, or device bytes shown escaped.
struct Unit {
    char32_t code = 0;
    std::string_view bytes;  // the device bytes it stands for
    bool escaped = false;
    bool backslash = false;  // a literal backslash
};

struct Units {
    std::vector<Unit> units;
    std::size_t used = 0;  // bytes decoded; fewer than given only when a character was cut
};

Units ToUnits(const Codec& codec, std::string_view bytes, CCodePage::Breaks breaks, bool stopAtCut)
{
    Units result;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const Char c = codec.Decode(bytes, at);
        if (c.found == Found::Cut && stopAtCut) break;
        if (c.found != Found::Char) {
            // Not a character: this byte alone; the next may begin one.
            result.units.push_back({0, bytes.substr(at, 1), true, false});
            ++at;
            continue;
        }
        const std::string_view own = bytes.substr(at, c.length);
        const bool kept = breaks == CCodePage::Breaks::Kept && (c.code == '\r' || c.code == '\n' || c.code == '\t');
        const bool backslash = c.code == '\\' && breaks == CCodePage::Breaks::Escaped;
        if (IsControl(c.code) && !kept) result.units.push_back({c.code, own, true, false});
        else result.units.push_back({c.code, own, false, backslash});
        at += c.length;
    }
    result.used = at;
    return result;
}

// A lone backslash is doubled where what follows it would read as an escape.
bool NeedsDoubling(const std::vector<Unit>& units, std::size_t i)
{
    const auto plain = [&](std::size_t k) { return k < units.size() && !units[k].escaped; };
    if (i + 1 >= units.size()) return false;
    if (units[i + 1].escaped || units[i + 1].backslash) return true;
    return units[i + 1].code == 'x' && plain(i + 2) && IsHex(units[i + 2].code) && plain(i + 3) &&
           IsHex(units[i + 3].code);
}

std::string Render(std::vector<Unit>& units, const Codec* person)
{
    std::string out;
    out.reserve(units.size() * 2);
    std::vector<std::string> personBytes(person ? units.size() : 0);
    if (person)
        for (std::size_t i = 0; i < units.size(); ++i)
            if (!units[i].escaped && !person->Encode(units[i].code, personBytes[i])) units[i].escaped = true;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Unit& u = units[i];
        if (u.escaped) AppendEscapes(u.bytes, out);
        else if (u.backslash) out += NeedsDoubling(units, i) ? "\\\\" : "\\";
        else if (person) out += personBytes[i];
        else AppendUtf8(u.code, out);
    }
    return out;
}

bool IsPlainAscii(std::string_view bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7E || byte == '\\') return false;
    }
    return true;
}

// The code points of text in a charset; false with the first piece that is no character.
bool CodePoints(const Codec& codec, std::string_view text, std::vector<char32_t>& codes, std::string& bad)
{
    for (std::size_t at = 0; at < text.size();) {
        const Char c = codec.Decode(text, at);
        if (c.found != Found::Char) {
            bad.clear();
            AppendEscapes(text.substr(at, 1), bad);
            return false;
        }
        codes.push_back(c.code);
        at += c.length;
    }
    return true;
}

// The code page reads and writes ASCII as ASCII, one byte each, and needs no shift states.
bool HoldsAscii(const std::string& name, const Codec& codec, bool utf8)
{
    if (!codec.Usable()) return false;
    if (!utf8) {
        Iconv decode(kUnicode, name);
        std::string ascii;
        for (int c = 0; c < 0x80; ++c) ascii += static_cast<char>(c);
        char codes[4 * 0x80];
        std::size_t taken = 0;
        std::size_t written = 0;
        if (!decode.ok() ||
            decode.Run(ascii.data(), ascii.size(), codes, sizeof codes, taken, written) == kIconvFailed ||
            written != sizeof codes)
            return false;
        for (std::size_t c = 0; c < 0x80; ++c)
            if (codes[4 * c] != static_cast<char>(c) || codes[4 * c + 1] || codes[4 * c + 2] || codes[4 * c + 3])
                return false;
    }
    for (char32_t code = 0; code < 0x80; ++code) {
        std::string bytes;
        if (!codec.Encode(code, bytes) || bytes != std::string(1, static_cast<char>(code))) return false;
    }
    for (const char32_t code : {U'\u4E2D', U'\u00E9', U'\u0416'}) {
        std::string bytes;
        if (codec.Encode(code, bytes) && bytes.find_first_of("\x1B\x0E\x0F") != std::string::npos) return false;
    }
    return true;
}

}  // namespace

CCodePage::CCodePage(std::string name) : m_name(std::move(name))
{
    m_utf8 = IsUtf8Name(m_name);
    if (!IsPlainName(m_name)) return;
    Codec codec(m_name, true, m_utf8);
    m_usable = HoldsAscii(m_name, codec, m_utf8);
}

std::string CCodePage::ToPerson(std::string_view bytes, Breaks breaks) const
{
    if (IsPlainAscii(bytes)) return std::string(bytes);
    const Codec& codec = CodecOf(m_name, m_usable, m_utf8);
    Units units = ToUnits(codec, bytes, breaks, false);
    return Render(units.units, nullptr);
}

std::string CCodePage::ToPerson(std::string_view bytes, Breaks breaks, const CCodePage& person) const
{
    if (person.m_utf8 || !person.m_usable) return ToPerson(bytes, breaks);
    if (IsPlainAscii(bytes)) return std::string(bytes);
    const Codec& codec = CodecOf(m_name, m_usable, m_utf8);
    const Codec& target = CodecOf(person.m_name, person.m_usable, person.m_utf8);
    Units units = ToUnits(codec, bytes, breaks, false);
    return Render(units.units, &target);
}

CCodePage::Encoded CCodePage::ToDevice(std::string_view text) const
{
    return ToDevice(text, CCodePage("UTF-8"));
}

CCodePage::Encoded CCodePage::ToDevice(std::string_view text, const CCodePage& person) const
{
    Encoded result;
    std::vector<char32_t> codes;
    const Codec& source = CodecOf(person.m_name, person.m_usable, person.m_utf8);
    if (!CodePoints(source, text, codes, result.refused)) return result;
    const Codec& codec = CodecOf(m_name, m_usable, m_utf8);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const char32_t code = codes[i];
        if (code == '\\' && i + 1 < codes.size() && codes[i + 1] == '\\') {
            result.bytes += '\\';
            ++i;
        } else if (code == '\\' && i + 3 < codes.size() && codes[i + 1] == 'x' && IsHex(codes[i + 2]) &&
                   IsHex(codes[i + 3])) {
            result.bytes += static_cast<char>(HexValue(codes[i + 2]) * 16 + HexValue(codes[i + 3]));
            i += 3;
        } else if (!codec.Encode(code, result.bytes)) {
            // Named as typed, but a control character escaped: naming it must drive no terminal.
            std::string typed;
            AppendUtf8(code, typed);
            result.refused.clear();
            if (IsControl(code)) AppendEscapes(typed, result.refused);
            else result.refused = typed;
            return result;
        }
    }
    return result;
}

CCodePage::Unsendable CCodePage::FirstUnsendable(std::string_view bytes) const
{
    const Codec& codec = CodecOf(m_name, m_usable, m_utf8);
    for (std::size_t at = 0; at < bytes.size();) {
        const Char c = codec.Decode(bytes, at);
        Unsendable found;
        if (c.found != Found::Char) found.what = Unsendable::NotText;
        else if (IsControl(c.code)) found.what = Unsendable::Control;
        if (found.what != Unsendable::None) {
            AppendEscapes(bytes.substr(at, c.found == Found::Char ? c.length : 1), found.shown);
            return found;
        }
        at += c.length;
    }
    return {};
}

std::string CDeviceTextStream::Feed(std::string_view block)
{
    const CCodePage& page = DeviceCodePage();
    std::string bytes = m_tail;
    bytes.append(block);
    m_tail.clear();
    if (IsPlainAscii(bytes)) return bytes;
    const Codec& codec = CodecOf(page.Name(), page.IsUsable(), IsUtf8Name(page.Name()));
    Units units = ToUnits(codec, bytes, CCodePage::Breaks::Kept, true);
    m_tail = bytes.substr(units.used);
    return Render(units.units, nullptr);
}

namespace {

CCodePage& RunCodePage()
{
    static CCodePage page;
    return page;
}

}  // namespace

const CCodePage& DeviceCodePage()
{
    return RunCodePage();
}

bool UseDeviceCodePage(const std::string& name)
{
    CCodePage page(name);
    if (!page.IsUsable()) return false;
    RunCodePage() = std::move(page);
    return true;
}
