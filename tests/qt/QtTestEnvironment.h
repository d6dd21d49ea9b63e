// The QApplication every Qt test runs under (offscreen unless told otherwise), and small helpers.
#pragma once

#include "ui/Controls.h"

#include <QApplication>

#include <string>
#include <utility>
#include <vector>

// Records every notification as (type, sender name).
struct RecordingNotifier : INotifyUI {
    std::vector<std::pair<std::string, std::string>> seen;
    void Notify(TNotifyUI& msg) override { seen.emplace_back(msg.sType, msg.pSender ? msg.pSender->GetName() : ""); }
};

// Writes a file under a fresh temporary folder and returns the folder (with a trailing '/').
std::string WriteFixture(const std::string& name, const std::string& content);
