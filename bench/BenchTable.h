// Rows of the table that scripts/bench.sh prints: figure, measured, goal, verdict.
#pragma once

#include <cstdio>
#include <string>

inline std::string Format(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// A figure with a goal: "met" or "missed"; without one, the verdict stays empty.
inline void PrintRow(const std::string& figure, const std::string& measured, const std::string& goal = "", int met = -1)
{
    const char* verdict = met < 0 ? "" : met ? "met" : "MISSED";
    std::printf("| %s | %s | %s | %s |\n", figure.c_str(), measured.c_str(), goal.c_str(), verdict);
    std::fflush(stdout);
}
