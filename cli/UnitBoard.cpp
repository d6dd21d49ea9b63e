/*
 * Shows the progress of many units, either redrawn in place or as one printed line per ended unit.
 * Callers fill the lines with SetUnits, alter them through Unit and call Changed; Draw then
 * repaints only if something changed. Each repaint starts by moving the cursor up over the lines
 * of the last one, so nothing else may be printed on the stream until Finish has ended the live
 * display.
 */
#include "cli/UnitBoard.h"

#include "cli/CliTexts.h"
#include "cli/TextColumns.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Device type and identity: "6350-L 00000001" and a little more.
constexpr std::size_t kDeviceWidth = 17;

void TerminalSize(std::FILE* out, std::size_t& rows, std::size_t& columns)
{
    winsize size{};
    rows = 24;
    columns = 80;
    // Tiny or zero sizes fall back to 24 by 80, which also keeps the subtraction from the column
    // count in Shown above zero.
    if (::ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_row > 2 && size.ws_col > 20) {
        rows = size.ws_row;
        columns = size.ws_col;
    }
}

}  // namespace

bool CUnitBoard::LiveOn(std::FILE* out)
{
    const char* term = std::getenv("TERM");
    return out && ::isatty(fileno(out)) == 1 && !(term && std::string(term) == "dumb");
}

void CUnitBoard::SetUnits(std::vector<UnitLine> lines)
{
    m_lines = std::move(lines);
    m_deviceWidth = kDeviceWidth;
    // The port column only ever grows, also over repeated calls, so the columns after it stay
    // lined up.
    for (const UnitLine& line : m_lines) m_portWidth = std::max(m_portWidth, TextColumns(line.port));
    m_changed = true;
}

std::string CUnitBoard::Text(const UnitLine& line) const
{
    // The stored width is a minimum: a longer device text widens its own line instead of being
    // cut.
    const std::size_t device = std::max(m_deviceWidth, TextColumns(line.device));
    return FitColumns(line.port, m_portWidth, true) + "  " + FitColumns(line.device, device, true) + "  " + line.doing;
}

void CUnitBoard::Ended(std::size_t unit)
{
    m_lines[unit].state = UnitLine::Ended;
    m_changed = true;
    if (m_quiet || m_live) return;
    const UnitLine& line = m_lines[unit];
    std::fprintf(m_out, "%s  %s  %s\n", line.port.c_str(), line.device.c_str(), line.doing.c_str());
    std::fflush(m_out);
}

std::vector<std::string> CUnitBoard::Shown(std::size_t rows, std::size_t columns) const
{
    constexpr CliText kOthers{"{ended} of {total} ended, {waiting} waiting",
                              "{total} 台中 {ended} 台已结束，{waiting} 台等待中"};
    std::vector<std::string> shown;
    // One column stays free, so that a full line cannot wrap and upset the line count Draw moves
    // up by.
    const auto fit = [&](const std::string& text) { return FitColumns(text, columns - 1); };
    // Strictly fewer, because the cursor rests on the row below the last line: 24 rows take 23
    // units.
    if (m_lines.size() < rows) {
        for (const UnitLine& line : m_lines) shown.push_back(fit(Text(line)));
        return shown;
    }
    // Too many for the terminal: the units at work, then a count of the others.
    std::size_t ended = 0;
    std::size_t waiting = 0;
    for (const UnitLine& line : m_lines) {
        // Leaves room for the count line and the cursor's row: with 24 rows at most 22 units are
        // listed, 23 lines in all.
        if (line.state == UnitLine::Working && shown.size() + 2 < rows) shown.push_back(fit(Text(line)));
        ended += line.state == UnitLine::Ended;
        waiting += line.state == UnitLine::Waiting;
    }
    shown.push_back(fit(Say(kOthers, {{"ended", std::to_string(ended)},
                                      {"total", std::to_string(m_lines.size())},
                                      {"waiting", std::to_string(waiting)}})));
    return shown;
}

void CUnitBoard::Draw()
{
    if (m_quiet || !m_live || !m_changed) return;
    m_changed = false;
    std::size_t rows = 0;
    std::size_t columns = 0;
    TerminalSize(m_out, rows, columns);
    const std::vector<std::string> shown = Shown(rows, columns);
    std::string text;
    // Skipped on the first drawing, since terminals take a count of 0 as 1 and would move up a
    // line.
    if (m_drawn > 0) text += "\033[" + std::to_string(m_drawn) + "A";
    for (const std::string& line : shown) text += "\r" + line + "\033[K\n";
    // Fewer lines than last time: the rest goes.
    for (std::size_t k = shown.size(); k < m_drawn; ++k) text += "\r\033[K\n";
    // The cursor must end right below the lines that remain. Going from 5 lines to 3, it moves up
    // 5, writes 3, blanks 2 and moves up 2.
    if (m_drawn > shown.size()) text += "\033[" + std::to_string(m_drawn - shown.size()) + "A";
    m_drawn = shown.size();
    std::fputs(text.c_str(), m_out);
    std::fflush(m_out);
}

void CUnitBoard::Finish()
{
    if (m_quiet || !m_live) return;
    // Forces a last repaint even if nothing changed since the previous one.
    m_changed = true;
    Draw();
    m_live = false;
}
