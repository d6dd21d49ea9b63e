/*
 * Turns complete lines into flags and counts that only rise until the next Arm resets them. Arm
 * queues the command's lines, Take uses that queue up before it judges anything as an answer, and
 * Count works apart from both on raw bytes, echo and unfinished lines included. Nothing here
 * locks, so the caller must keep the calls from overlapping.
 */
#include "link/ReplyLines.h"

namespace {

constexpr std::string_view kOk = "OK";
constexpr std::string_view kError = "ERROR";
constexpr std::string_view kStartLabel = "Access Point Name:";
constexpr std::string_view kCdmaLabel = "Whether module using CDMA mode:";
constexpr std::string_view kEnterSetting = "enter setting!";
constexpr std::string_view kStartPrompt = "'s' key";
constexpr std::string_view kSettingTimeout = "Seting Timeout and quit";

// Below this many bytes a few stray controls say little.
constexpr std::size_t kNoiseSample = 64;
// Random bytes hold about one control in eight; the device's text holds none, and a zero byte
// or two in a long reply stays far below this share.
constexpr std::size_t kNoiseShare = 16;

bool Holds(std::string_view line, std::string_view text)
{
    return line.find(text) != std::string_view::npos;
}

std::string_view WithoutCr(std::string_view line)
{
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

bool TextByte(unsigned char byte)
{
    if (byte == '\t' || byte == '\r' || byte == '\n') return true;
    return byte >= 0x20 && byte != 0x7F && byte != 0xFF;
}

bool ReplyFacts::Noise() const
{
    // At 64 bytes, 4 noise bytes are enough (4 * 16 = 64), while 3 are not (48).
    return bytes >= kNoiseSample && noiseBytes * kNoiseShare >= bytes;
}

void CReplyLines::Arm(std::string_view command)
{
    m_facts = ReplyFacts{};
    m_echo.clear();
    while (!command.empty()) {
        const std::size_t end = command.find('\n');
        const std::string_view line = WithoutCr(command.substr(0, end));
        // Empty lines are left out because Take skips them too; a queued one could never be
        // matched.
        if (!line.empty()) m_echo.emplace_back(line);
        if (end == std::string_view::npos) break;
        command.remove_prefix(end + 1);
    }
}

void CReplyLines::Count(std::string_view bytes)
{
    m_facts.bytes += bytes.size();
    for (const char c : bytes)
        if (!TextByte(static_cast<unsigned char>(c))) ++m_facts.noiseBytes;
}

void CReplyLines::Take(std::string_view raw)
{
    const std::string_view line = WithoutCr(raw);
    // An empty line leaves the echo queue as it is, so a leading CR LF does not end the wait for
    // the echo.
    if (line.empty()) return;
    if (!m_echo.empty()) {
        const bool echo = line == m_echo.front();
        if (echo) {
            m_echo.pop_front();
            return;
        }
        // The line that breaks the match is itself judged below as the first answer line.
        m_echo.clear();  // the answer has begun: no echo follows it
    }
    ++m_facts.answerLines;
    if (line == kOk) {
        m_facts.ok = true;
        // Order counts: an "OK" ahead of the label sets only ok, and it takes another one after
        // the label to set this.
        if (m_facts.startLabel) m_facts.okAfterLabel = true;
        return;
    }
    if (line == kError) {
        m_facts.error = true;
        return;
    }
    std::string_view text = line;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // Leading blanks are skipped for the labels only; " OK" counts as an answer line but does not
    // set ok.
    if (text.substr(0, kStartLabel.size()) == kStartLabel || text.substr(0, kCdmaLabel.size()) == kCdmaLabel)
        m_facts.startLabel = true;
    if (Holds(line, kEnterSetting)) m_facts.enterSetting = true;
    if (Holds(line, kStartPrompt)) m_facts.startPrompt = true;
    if (Holds(line, kSettingTimeout)) m_facts.leftSetting = true;
}
