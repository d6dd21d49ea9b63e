// The frame's side of the log pane: its messages and timer, the panel's width and the saved log.
#include "app/Frame.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/FileReasonText.h"
#include "app/QueryReport.h"
#include "app/settings/Profile.h"
#include "app/settings/Settings.h"
#include "link/QueryAnswer.h"
#include "params/ConfigFile.h"
#include "ui/Dialogs.h"
#include "ui/MessageLoop.h"

namespace {
constexpr const char* kLogPanel = "LogPanel";
constexpr const char* kLogWidthKey = "LogWidth";
constexpr const char* kLogTimestampsKey = "LogTimestamps";
}  // namespace

// Gives the log pane its way to the frame's timer and message queue. The callbacks capture this,
// so they may be called only while the frame exists.
LogPaneContext CK7T40FrameWnd::LogContext()
{
    return LogPaneContext{
        .setPaceTimer = [this](unsigned ms) { return SetTimer(TIMER_LOG, ms); },
        .killPaceTimer = [this] { KillTimer(TIMER_LOG); },
        // The window may be gone when a thread posts: the copy is then freed at once.
        .post =
            [this](char* copy, std::size_t length, bool own) {
                // The copy travels as the message's WPARAM and has one owner at a time:
                // OnLogMessage frees it after delivery, FreeWParam when it can't be delivered.
                // Since std::free ends it there, it must come from malloc. The message number
                // alone carries own to the receiver.
                PostMessage(own ? UM_LOG : UM_LOG_ECHO, reinterpret_cast<WPARAM>(copy), static_cast<LPARAM>(length),
                            &CMessageLoop::FreeWParam);
            },
    };
}

void CK7T40FrameWnd::AppendLog(const std::string& text)
{
    m_log.Append(text);
}

// Marks the text as the program's own; PostEcho passes false for what the device sent.
void CK7T40FrameWnd::PostLog(const char* text, std::size_t length)
{
    m_log.Post(text, length, true);
}

void CK7T40FrameWnd::PostEcho(const std::string& text)
{
    // The device's bytes become text here, a character cut between two blocks once it is whole.
    const std::string shown = m_echoText.Feed(text);
    // A block that holds only the start of a character yields no text yet, so no message is posted
    // for it.
    if (!shown.empty()) m_log.Post(shown.c_str(), shown.size(), false);
}

// Takes over the buffer that the post callback sent: the pane must be done with the text when
// OnPosted returns, as it is freed right after.
LRESULT CK7T40FrameWnd::OnLogMessage(WPARAM wParam, bool own)
{
    char* text = reinterpret_cast<char*>(wParam);
    if (!text) return 0;
    m_log.OnPosted(text, own);
    std::free(text);
    return 0;
}

void CK7T40FrameWnd::RestoreLogSettings()
{
    const std::string stamps = ProfileReadString("Set", kLogTimestampsKey, "", 20, GetSettingsPath());
    m_log.SetTimestamps(stamps == "1");
    // Comes after SetTimestamps, because the menu takes its tick from the pane's current state.
    SetLogMenu();

    CControlUI* panel = m_pm.FindControl(kLogPanel);
    if (!panel) return;
    const std::string stored = ProfileReadString("Set", kLogWidthKey, "", 20, GetSettingsPath());
    // strtol leaves end at the first character it can't use: "320" ends at the zero byte and
    // passes, "320px" stops at "p" and is refused. A number too big for long comes back as
    // LONG_MAX and fails the upper bound, which also keeps the cast to int in range.
    char* end = nullptr;
    const long width = std::strtol(stored.c_str(), &end, 10);
    // Anything but a plain number keeps the skin's width; a number goes within the panel's bounds.
    if (stored.empty() || *end != '\0' || width <= 0 || width > 100000) return;
    panel->SetFixedWidth(panel->ClampWidth(static_cast<int>(width)));
}

// Builds the whole menu anew; the tick is a copy of the state at this moment, so each change of
// the timestamps needs another call.
void CK7T40FrameWnd::SetLogMenu()
{
    CRichEditUI* pane = m_log.Pane();
    if (!pane) return;
    auto text = [](const char* key) { return GetLangText("LogPane", key); };
    pane->SetMenu({
        {.id = "copy", .text = text("Copy")},
        {.id = "selectall", .text = text("SelectAll")},
        {.id = "clear", .text = text("Clear")},
        {.id = "saveas", .text = text("SaveAs")},
        {.id = "timestamps", .text = text("Timestamps"), .checkable = true, .checked = m_log.Timestamps()},
    });
}

// Only the items that need the frame are handled; "copy" and "selectall" fall through without
// effect here.
void CK7T40FrameWnd::OnLogMenu(const std::string& item)
{
    if (item == "clear") {
        m_log.Clear();
    } else if (item == "saveas") {
        SaveLog();
    } else if (item == "timestamps") {
        SetLogTimestamps(!m_log.Timestamps());
        SetLogMenu();
    }
}

void CK7T40FrameWnd::SaveLogWidth(int width)
{
    if (!StoreSetting("Set", kLogWidthKey, std::to_string(width)))
        std::fprintf(stderr, "dtu-config: could not write %s\n", GetSettingsPath().c_str());
}

void CK7T40FrameWnd::SetLogTimestamps(bool on)
{
    // Applied before it is stored: if the write fails, the choice still holds for this run.
    m_log.SetTimestamps(on);
    if (!StoreSetting("Set", kLogTimestampsKey, on ? "1" : "0"))
        std::fprintf(stderr, "dtu-config: could not write %s\n", GetSettingsPath().c_str());
}

void CK7T40FrameWnd::SaveLog()
{
    char name[64];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // For 5 March 2024, 14:07:09 local time this gives "dtu-log-20240305-140709.log", so names
    // sort by time.
    std::strftime(name, sizeof name, "dtu-log-%Y%m%d-%H%M%S.log", &local);
    const std::vector<FileFilter> filters = {{GetLangText("LogPane", "FileType"), "*.log;*.txt"}};
    const std::optional<std::string> path = GetDialogs().SaveFile(this, filters, ConfigDialogFolder(m_logPath), name);
    if (!path) return;
    // Kept before the write, so the next dialog starts from this path even if saving fails.
    m_logPath = *path;
    std::string error;
    if (!m_log.SaveTo(*path, &error)) {
        GetDialogs().MessageBox(this, GetLangText("LogPane", "SaveError") + "\n" + FileReasonText(error), "6350",
                                MessageBoxIcon::Error);
    }
}

// Turns a query's answer into a log line and, for the network mode, also into the form's field. An
// empty report line ends it before either is touched.
void CK7T40FrameWnd::ReportQuery(const JobResult& result)
{
    const QueryReportContext ctx{
        .text = [](const std::string& key) { return GetLangText("Query", key); },
        .netModeName = [this](const std::string& mode) { return NetModeName(m_pm, mode, m_bg36); },
    };
    const std::string answer = DeviceCodePage().ToPerson(result.answer, CCodePage::Breaks::Kept);
    const std::string line = QueryReportLine(result.job.kind, answer, ctx);
    if (line.empty()) return;
    AppendLog(line + "\r\n");
    // The field shows the mode by its name; the device's code stays beside it.
    if (result.job.kind != KIND_NET_MODE) return;
    const std::optional<std::string> mode = ReadNetMode(answer);
    const std::optional<std::string> name = mode ? ctx.netModeName(*mode) : std::nullopt;
    // A name exists only if a mode was read, so testing name covers both. A mode "7" named "LTE"
    // would show as "LTE (7)"; without a name the field keeps its text.
    if (CControlUI* field = m_pm.FindControl("FINDNETMODE"); field && name) field->SetText(*name + " (" + *mode + ")");
}
