// Running the real window offscreen in a benchmark program.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>

// Runs Qt's event loop (and with it the tool's message loop) until pred holds; false after the
// time-out.
inline bool PumpQtUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    QTimer tick;  // bounds each wait for events
    tick.start(1);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
