// What the device accepts for each kind of value (the table itself is generated).
#include "params/ValueDomains.h"

#include <algorithm>
#include <cstddef>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// True for an empty string too, so callers that need at least one character check that themselves.
bool AllOf(const std::string& s, bool (*pred)(char))
{
    return std::all_of(s.begin(), s.end(), pred);
}

// A written value goes out as one command line: no line breaks inside.
bool IsOneLine(const std::string& s)
{
    return s.find_first_of("\r\n") == std::string::npos;
}

// Takes bare digits only: an empty text, a sign or a space fails. Leading zeros pass, so "007"
// counts as 7.
bool IsNumberIn(const std::string& s, long lo, long hi)
{
    if (s.empty() || s.size() > 9 || !AllOf(s, IsDigit)) {
        return false;
    }
    const long n = std::stol(s);  // at most nine digits: cannot overflow
    return n >= lo && n <= hi;
}

bool IsIpAddress(const std::string& s)
{
    int parts = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = s.find('.', start);
        const std::string part = s.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // The length is checked here because IsNumberIn alone would take "0001" as 1.
        if (part.size() > 3 || !IsNumberIn(part, 0, 255)) {
            return false;
        }
        ++parts;
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
    return parts == 4;
}

bool IsHostChar(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
}

bool IsHost(const std::string& s, int maxLength)
{
    if (s.empty() || static_cast<int>(s.size()) > maxLength || !AllOf(s, IsHostChar)) {
        return false;
    }
    // Something that looks like a dotted address must be one.
    const bool numeric = AllOf(s, [](char c) { return IsDigit(c) || c == '.'; });
    return !numeric || IsIpAddress(s);
}

}  // namespace

// The BG36 list replaces the general one rather than adding to it; a domain without such a list
// uses the general one for both modules. The result refers into the domain and lives no longer
// than it.
const std::vector<std::string>& ItemValues(const ValueDomain& d, bool bg36)
{
    return bg36 && !d.bg36Values.empty() ? d.bg36Values : d.values;
}

// Lengths are counted in bytes, so a character of several bytes uses up several of maxLength. An
// empty value passes as Text and as Phone, but not as a number, digit string, address, host or hex
// text.
bool IsValueAllowed(const ValueDomain& d, const std::string& v, bool bg36)
{
    const int length = static_cast<int>(v.size());
    switch (d.check) {
    case ValueCheck::OneOf: return ItemIndexOfValue(d, v, bg36) >= 0;
    case ValueCheck::Derived: return false;  // never written under its own name
    case ValueCheck::Text: return length <= d.maxLength && IsOneLine(v);
    case ValueCheck::Number: return IsNumberIn(v, d.minValue, d.maxValue);
    case ValueCheck::DigitString: return length >= 1 && length <= d.maxLength && AllOf(v, IsDigit);
    case ValueCheck::Phone: {
        // The plus is taken off before counting, so maxLength limits the digits alone. An empty
        // value passes, a lone "+" does not.
        const std::string digits = !v.empty() && v[0] == '+' ? v.substr(1) : v;
        return (v.empty() || !digits.empty()) && static_cast<int>(digits.size()) <= d.maxLength &&
               AllOf(digits, IsDigit);
    }
    case ValueCheck::IpAddress: return IsIpAddress(v);
    case ValueCheck::Host: return IsHost(v, d.maxLength);
    case ValueCheck::HexText: return length >= 1 && length <= d.maxLength && AllOf(v, IsHexDigit);
    }
    return false;
}

// The index counts in the list that ItemValues picks for the same bg36, so use it only with that
// list. -1 means either that the value is not listed or that the domain is not a choice from a
// list.
int ItemIndexOfValue(const ValueDomain& d, const std::string& v, bool bg36)
{
    if (d.check != ValueCheck::OneOf) {
        return -1;
    }
    const std::vector<std::string>& values = ItemValues(d, bg36);
    const auto it = std::find(values.begin(), values.end(), v);
    return it == values.end() ? -1 : static_cast<int>(it - values.begin());
}
