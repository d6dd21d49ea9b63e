/*
 * Plays the configuration console of a serial device as a state machine that does no I/O and reads
 * no clock: the caller passes in bytes and the time, then collects output and transcript lines. A
 * power-up starts in Booting, which repeats a prompt; an 's' there, or a stray "+++" later, leads
 * to Setting, where complete lines run as AT commands. Feed lets elapsed time take effect through
 * Tick before it looks at the bytes, and hands finished lines to HandleLine. In Normal mode the
 * bytes are logged as data for the server.
 */
#include "tools/sim/SimConsole.h"

#include <cctype>
#include <cstdio>

namespace {

constexpr const char* kPrompt = "\r\nPress 's' key to enter setting mode\r\n";
// The prompt repeats this often while the device offers its setting mode.
constexpr auto kPromptPeriod = std::chrono::milliseconds(500);
constexpr const char* kEntered = "\r\nenter setting!\r\n";
constexpr const char* kTimedOut = "\r\nSeting Timeout and quit\r\n";
constexpr const char* kOk = "\r\nOK\r\n";
constexpr const char* kError = "\r\nERROR\r\n";

std::chrono::steady_clock::duration Seconds(double s)
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}

// Reads exactly n digits from position at and checks the number against lo and hi, both included.
// A string that ends too early fails instead of being read past its end.
bool Digits(const std::string& s, std::size_t at, std::size_t n, int lo, int hi)
{
    int v = 0;
    for (std::size_t k = at; k < at + n; ++k) {
        if (k >= s.size() || !std::isdigit(static_cast<unsigned char>(s[k]))) return false;
        v = v * 10 + (s[k] - '0');
    }
    return v >= lo && v <= hi;
}

// "\"yyyy/mm/dd,hh:mm:ss\",5"
bool ValidClockValue(const std::string& v)
{
    // The length is fixed: two quotes, 10 characters of date, a comma, 8 of time and ",5" make 23.
    // Each field is checked against its own range.
    return v.size() == 23 && v[0] == '"' && Digits(v, 1, 4, 1970, 2099) && v[5] == '/' && Digits(v, 6, 2, 1, 12) &&
           v[8] == '/' && Digits(v, 9, 2, 1, 31) && v[11] == ',' && Digits(v, 12, 2, 0, 23) && v[14] == ':' &&
           Digits(v, 15, 2, 0, 59) && v[17] == ':' && Digits(v, 18, 2, 0, 59) && v.compare(20, 3, "\",5") == 0;
}

// Line ends and other controls as C escapes, for a transcript line.
std::string Visible(const std::string& bytes)
{
    std::string out;
    char hex[8];
    for (const char c : bytes) {
        // As a plain char, bytes from 0x80 up could be negative and pass for controls; as unsigned
        // they are copied unchanged.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (u < 0x20 || u == 0x7F) {
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::string ReadFileLog(int lines)
{
    static const char* const events[] = {
        "power on, firmware started",
        "sim card ready",
        "network registered",
        "pdp context activated",
        "connecting to server",
        "server connected",
        "heartbeat sent",
        "serial data forwarded",
        "link idle",
        "signal quality 23",
    };
    std::string log = "\r\n";
    char line[128];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(line, sizeof line, "[2018/04/18 %02d:%02d:%02d] #%03d %s\r\n", 14 + i / 120 % 10, i / 2 % 60,
                      (i * 7) % 60, i, events[i % 10]);
        log += line;
    }
    return log;
}

}  // namespace

// PowerCycle sets the mode itself, so inSetting can take effect only after it.
CSimConsole::CSimConsole(const SimOptions& options, Clock::time_point now)
    : m_options(options), m_state(options.deviceType, options.rfModel == "BG36")
{
    for (const auto& [name, value] : m_options.initialValues) m_state.Set(name, value);
    PowerCycle(now);
    if (m_options.inSetting) m_mode = Mode::Setting;
}

void CSimConsole::PowerCycle(Clock::time_point now)
{
    m_line.clear();
    m_bootEnd = now + Seconds(m_options.promptSeconds);
    // The first prompt is due at once, with the next Tick.
    m_nextPrompt = now;
    m_lastInput = now;
    m_mode = m_options.promptSeconds > 0 ? Mode::Booting : Mode::Normal;
}

// The time_point::max() of Normal mode means that nothing is due; the caller must treat it as no
// time-out.
CSimConsole::Clock::time_point CSimConsole::NextDeadline() const
{
    switch (m_mode) {
    case Mode::Booting: return std::min(m_nextPrompt, m_bootEnd);
    case Mode::Setting: return m_lastInput + Seconds(m_options.idleTimeoutSeconds);
    default: return Clock::time_point::max();
    }
}

void CSimConsole::Tick(Clock::time_point now)
{
    if (m_mode == Mode::Booting) {
        // Checked before the prompt, so a Tick that comes late does not print one after the window
        // has closed.
        if (now >= m_bootEnd) {
            m_mode = Mode::Normal;
            return;
        }
        if (now >= m_nextPrompt) {
            // One prompt is printed however many periods have passed: 1200 ms after a due time,
            // the next one is set 1500 ms after it.
            m_output += kPrompt;
            while (m_nextPrompt <= now) m_nextPrompt += kPromptPeriod;
        }
    } else if (m_mode == Mode::Setting && now >= m_lastInput + Seconds(m_options.idleTimeoutSeconds)) {
        m_output += kTimedOut;
        m_mode = Mode::Normal;
        m_line.clear();
    }
}

void CSimConsole::EnterSetting(const std::string& how)
{
    Record(how);
    m_output += kEntered;
    m_mode = Mode::Setting;
    m_line.clear();
}

void CSimConsole::Feed(const char* data, std::size_t count, Clock::time_point now)
{
    // Must come before m_lastInput is updated: otherwise input arriving after the idle time-out
    // would revive a setting mode that should have ended.
    Tick(now);
    m_lastInput = now;
    // What a running device passes on to its server: everything but the escape.
    std::string toServer;
    // The mode is looked at again for each byte, because one buffer can hold the key that enters
    // the setting mode and the commands after it.
    for (std::size_t i = 0; i < count; ++i) {
        const char c = data[i];
        if (m_mode == Mode::Booting) {
            if (c == 's' || c == 'S') EnterSetting("s");
            continue;
        }
        if (m_mode == Mode::Setting && m_options.echo) m_output += c;
        // The LF of a command's CR LF belongs to that command, also after an at+quit.
        const bool lineEndsHere = m_lineEndCr && c == '\n';
        m_lineEndCr = false;
        if (lineEndsHere) continue;
        if (m_mode == Mode::Normal) toServer += c;
        if (c == '\r' || c == '\n') {
            // Remembered before HandleLine runs, since at+quit changes the mode and its LF would
            // then be logged as data for the server.
            const bool command = m_mode == Mode::Setting;
            if (command) HandleLine(m_line);
            m_line.clear();
            m_lineEndCr = command && c == '\r';
            continue;
        }
        // Endless noise (the login key sent for minutes) keeps only its newest part.
        if (m_line.size() >= 4096) m_line.erase(0, 2048);
        m_line += c;
        // The escape counts only as stray input, never inside a command line.
        if (m_line.size() >= 3 && m_line.compare(m_line.size() - 3, 3, "+++") == 0 &&
            SimUpper(m_line).find("AT") == std::string::npos &&
            (m_mode != Mode::Setting || m_options.escapeInSetting)) {
            // The escape is not data. Its first characters may have come with an earlier Feed and
            // be recorded already, hence the min: after "ab++", a lone "+" leaves just one byte to
            // remove here.
            if (m_mode == Mode::Normal) toServer.erase(toServer.size() - std::min<std::size_t>(toServer.size(), 3));
            EnterSetting("+++");
        }
    }
    // Written once for the whole buffer, so it follows any "+++" or command recorded from the same
    // bytes.
    if (!toServer.empty()) Record("data:" + Visible(toServer));
}

std::string CSimConsole::TakeOutput()
{
    std::string out;
    out.swap(m_output);
    return out;
}

std::vector<std::string> CSimConsole::TakeNewTranscript()
{
    // m_transcriptTaken counts the lines already handed out; the transcript itself keeps them.
    std::vector<std::string> lines(m_transcript.begin() + static_cast<long>(m_transcriptTaken), m_transcript.end());
    m_transcriptTaken = m_transcript.size();
    return lines;
}

void CSimConsole::Record(const std::string& line)
{
    m_transcript.push_back(line);
}

void CSimConsole::Reply(const std::string& body)
{
    m_output += body + kOk;
}

void CSimConsole::Error()
{
    m_output += kError;
}

// Expects key in upper case; the listed commands may be in any case. "*" matches everything, and
// an entry without a question mark also covers the query, so "at+cpin" matches "AT+CPIN?".
bool CSimConsole::Listed(const std::set<std::string>& commands, const std::string& key) const
{
    if (commands.count("*")) return true;
    for (const std::string& c : commands) {
        const std::string upper = SimUpper(c);
        if (upper == key || (!key.empty() && key.back() == '?' && upper == key.substr(0, key.size() - 1))) return true;
    }
    return false;
}

std::string CSimConsole::ShowReply() const
{
    std::string header = "\r\n+SHOW\r\n6350 Series DTU Configuration\r\nFirmware Version: V2.3.1\r\n"
                         "Configuration Table:\r\n";
    // Position 8 lies between the CR and LF after "+SHOW". The explicit length is needed because a
    // plain literal would end at its first zero byte.
    if (m_options.zeroBytes) header.insert(8, std::string("\0\0", 2));
    return header + m_state.ShowLines(m_options.rfModel) + kOk;
}

void CSimConsole::HandleLine(const std::string& raw)
{
    const std::string upperRaw = SimUpper(raw);
    // Noise before the command is cut off: "sssat+csq" is handled as "at+csq". The search uses the
    // upper-case copy, while the value is later taken from the original text and keeps its case.
    const std::size_t at = upperRaw.find("AT");
    if (at == std::string::npos) return;  // noise such as the login key still arriving
    const std::string line = raw.substr(at);
    Record(line);
    const std::string upper = upperRaw.substr(at);
    const std::size_t eq = line.find('=');
    const std::string key = upper.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);

    // Comes first, so a command in both lists gets no answer. The line is in the transcript by now
    // either way.
    if (Listed(m_options.noAnswer, key)) return;
    if (Listed(m_options.errorFor, key)) return Error();
    if (eq == std::string::npos) {
        if (key == "AT") return Reply("");
        if (key == "AT+SHOW") {
            // Added directly, as ShowReply already ends with the OK that Reply would append.
            m_output += ShowReply();
            return;
        }
        if (key == "AT+QUIT") {
            Reply("");
            m_mode = Mode::Normal;
            return;
        }
        if (key == "AT+FACTORY") {
            m_state.Factory();
            return Reply("");
        }
        if (key == "AT+VER") {
            std::string body =
                "\r\nSoftware Version: V2.3.1 Build 2018-04-18\r\nHardware: " + m_options.deviceType + "\r\n";
            if (m_options.zeroBytes) body.insert(2, std::string(1, '\0'));
            return Reply(body);
        }
        if (key == "AT+CPIN?") return Reply("\r\n+CPIN: " + m_options.simState + "\r\n");
        if (key == "AT+CIMI") return Reply("\r\n460012345678901\r\n");
        if (key == "AT+CSQ") {
            if (m_options.csqErrorOnce && !m_csqFailed) {
                // PowerCycle does not reset this, so the error comes once in the life of the
                // console.
                m_csqFailed = true;
                return Error();
            }
            return Reply("\r\n+CSQ: " + m_options.signal + "\r\n");
        }
        if (key == "AT+FINDNETMODE") return Reply("\r\n+FINDNETMODE: " + m_options.netMode + "\r\n");
        if (key == "AT+READFILELOG") return Reply(ReadFileLog(m_options.logLines));
        return Error();
    }
    if (key == "AT+EXCCLK") {
        if (!ValidClockValue(value)) return Error();
        // Drops the opening quote and keeps the 10 + 1 + 8 characters of date, comma and time.
        m_clock = value.substr(1, 19);
        return Reply("");
    }
    if (m_hangupDue) return;  // gone: nothing more is answered
    // The write that reaches the limit is still answered: with a limit of 2, the second gets its
    // reply and the third gets none. Refused and ignored writes count too; AT+EXCCLK has returned
    // above and does not.
    if (m_options.hangupAfterWrites >= 0 && ++m_writesAnswered >= m_options.hangupAfterWrites) m_hangupDue = true;
    // Claims success but leaves the stored value unchanged.
    if (Listed(m_options.ignoreWrite, key)) return Reply("");
    if (m_state.Write(key, value) == SimWrite::Ok) return Reply("");
    Error();
}
