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
// of the line is masked. Command names match in any letter case and with blanks anywhere
// ("at+Password = x"), and a command line ends at a CR or an LF, as the device reads them.
// Other commands come back unchanged.
std::string MaskCommand(const std::string& command, const SecretTerms& terms);

// Masks one stream of received blocks, reading it as the receive buffer and the reply parser
// do: a zero byte counts as a blank and a line ends only at CR LF. A secret label (as the parser
// matches it, case included) or an echoed "<secret command>=" (any case) masks the rest of its
// line (a command however spaced), also when the line goes on in a later block, when the label is split across blocks,
// and when a lone CR or LF stands inside the value.
class LogMasker {
public:
    LogMasker() = default;
    explicit LogMasker(const SecretTerms& terms);

    // The block as the log shows it: up to its first zero byte, with secret values masked. The
    // rest of the block still counts for the blocks that follow.
    std::string Feed(std::string_view block);
    // Forget any unfinished line.
    void Reset();

private:
    struct Term {
        std::string text;
        bool anyCase;
    };
    bool TermEndsLine() const;
    void FeedMasked(char c, bool shown, std::string& out);

    std::vector<Term> m_terms;
    std::size_t m_longest = 0;
    std::string m_lastChars;   // the last character of each term: only these can end one
    std::string m_line;        // tail of the current line, at most m_longest bytes
    std::string m_compact;     // the same without blanks, in capitals
    bool m_masking = false;    // inside a secret value
    bool m_maskShown = false;  // the mask text was written for this value
    bool m_pendingCr = false;  // masking: a CR that ends the value if an LF follows
};
