// What a run of many units shows while it works, on standard error. On a terminal one line per
// unit (port, device, what it is doing), redrawn in place; on a terminal too small for all, the
// units at work and a count of the others. Elsewhere (a log, a pipe) one line per unit as it
// ends, so that a log holds each result once.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct UnitLine {
    std::string port;
    std::string device;  // "6350-L 00000001" once known
    std::string doing;   // what it does now, or how it ended
    enum State { Waiting, Working, Ended } state = Waiting;
};

class CUnitBoard {
public:
    // `live`: redrawn in place (a terminal); `quiet`: nothing at all.
    CUnitBoard(std::FILE* out, bool live, bool quiet) : m_out(out), m_live(live), m_quiet(quiet) {}
    CUnitBoard(const CUnitBoard&) = delete;
    CUnitBoard& operator=(const CUnitBoard&) = delete;

    // Whether `out` is a terminal that can be redrawn.
    static bool LiveOn(std::FILE* out);

    void SetUnits(std::vector<UnitLine> lines);
    UnitLine& Unit(std::size_t unit) { return m_lines[unit]; }
    // Something of the unit changed: drawn at the next Draw.
    void Changed() { m_changed = true; }
    // The unit ended: elsewhere than on a terminal its line is printed now.
    void Ended(std::size_t unit);
    // Redraws, when something changed.
    void Draw();
    // The last drawing stays; the lines after it are the caller's. Before anything else is
    // printed on `out`.
    void Finish();

private:
    std::vector<std::string> Shown(std::size_t rows, std::size_t columns) const;
    std::string Text(const UnitLine& line) const;

    std::FILE* m_out;
    bool m_live;
    bool m_quiet;
    std::vector<UnitLine> m_lines;
    std::size_t m_drawn = 0;  // lines on the terminal now
    bool m_changed = false;
    std::size_t m_portWidth = 0;
    std::size_t m_deviceWidth = 0;
};
