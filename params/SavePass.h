// Writing what the user changed: each control's state turned into the value text the device
// expects, compared with its row's current value, and one write job queued per difference.
#pragma once

#include <functional>
#include <string>

#include "form/TabTable.h"
#include "link/CommandJob.h"
#include "params/ParameterTable.h"
#include "ui/PaintManager.h"

// What the pass reads and where its jobs and log lines go; the frame builds one per call.
struct SaveContext {
    CPaintManagerUI& form;
    const CParameterTable& table;
    const TabTable& tabs;
    std::function<void(const CommandJob& job)> pushJob;
    std::function<void(const std::string& text)> postLog;
    // Localized text by section and key; empty: the language file's (GetLangText).
    std::function<std::string(const std::string& section, const std::string& key, const char* suffix)> langText{};
};

// Walks the table in name order and queues a write for every changed row that is in use and
// whose tab page is available. An "NBBand" outside 1..65535 logs "NBBandError" and ends the
// pass; what was queued before stays queued.
void SaveChanges(SaveContext& ctx);

// Queues the write of text (device bytes) for the row, unless text is its current value. A text
// holding a control character (a line break would end the command early and start another) or
// bytes that are no text in the device's code page is not sent: one log line names the
// parameter. The row itself is not changed. True when queued.
bool QueueIfChanged(SaveContext& ctx, const std::string& text, const std::string& name, const ParameterRow& row);

// The write command of a row: "AT+LID" "=" "1024" "\r\n".
std::string WriteCommand(const ParameterRow& row, const std::string& value);

// Whether the value (device bytes) can go out as the text of one command line: characters of the
// device's code page, none of them a control character (C0, DEL, C1).
bool IsSendableValue(const std::string& value);

// Whether the row takes part in a pass: in use, on an available page.
bool IsWritable(const ParameterRow& row, const TabTable& tabs);
