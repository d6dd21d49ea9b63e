// Keeps password values out of the log pane. The receive buffer, the parse and the files keep
// the real bytes; only the text shown in the log is masked.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CParameterTable;

// What gives a secret value away: the write commands of the secret parameters ("AT+PASSWORD")
// and their reply labels without the leading line end ("PPP Authentication Password:").
struct SecretTerms {
    std::vector<std::string> commands;
    std::vector<std::string> labels;
};

// The terms of every secret row of the table.
SecretTerms SecretTermsFromTable(const CParameterTable& table);

// Shown instead of a secret value.
inline constexpr std::string_view kMaskedValue = "******";

// "AT+PASSWORD=secret\r\n" -> "AT+PASSWORD=******\r\n": after each "<secret command>=" the rest
// of the line is masked. Other commands come back unchanged.
std::string MaskCommand(const std::string& command, const SecretTerms& terms);

// Masks one stream of received blocks. A secret label or an echoed "<secret command>=" masks the
// rest of its line, also when the line goes on in a later block or the label itself is split
// across blocks.
class LogMasker {
public:
    LogMasker() = default;
    explicit LogMasker(const SecretTerms& terms);

    // The block as it may be shown.
    std::string Feed(std::string_view block);
    // Forget any unfinished line.
    void Reset();

private:
    std::vector<std::string> m_terms;
    std::size_t m_longest = 0;
    std::string m_line;       // tail of the current line, at most m_longest bytes
    bool m_masking = false;   // inside a secret value
    bool m_maskShown = false; // the mask text was written for this value
};
