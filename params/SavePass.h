// Writing what the user changed: each control's state turned into the value text the device
// expects, compared with its row's current value, and one write per difference. The pass
// first makes the list of writes as data (a review or a dry run shows it), then queues it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "params/ComboValue.h"
#include "params/ParameterTable.h"
#include "ui/Controls.h"
#include "ui/PaintManager.h"

// One write the Save rules ask for.
struct PlannedWrite {
    std::string name;         // the row written: its control name
    std::string value;        // the new value
    std::string deviceValue;  // the row's current value, as the device last reported or took it
    std::string command;      // the line sent: "AT+LID=1024\r\n"
    // The control whose state asks for the write when that is not the row itself ("I/O
    // selection" writes "DIO3 workmode"); "" otherwise.
    std::string via;
};

// Everything one pass decides, in the table's order.
struct WritePlan {
    std::vector<PlannedWrite> writes;
    // Log lines, each ending in CR LF: values the rules refuse (not written, the pass goes on),
    // and the NBBand error that ends the pass.
    std::vector<std::string> notices;
    bool stopped = false;  // the NBBand check ended the pass; later rows were not looked at
    bool blocked = false;  // the pass did not run: nothing to compare with (the notice says why)
};

// Whether the tab page of that index is offered for this device: its rows are written.
using PageAvailable = std::function<bool(int page)>;

// What the pass reads and where its writes and log lines go; the frame builds one per call.
struct SaveContext {
    CPaintManagerUI& form;
    const CParameterTable& table;
    PageAvailable pageAvailable{};  // empty: no page is
    // SaveChanges: each write, in order (the frame turns it into a job).
    std::function<void(const PlannedWrite& write)> queueWrite{};
    std::function<void(const std::string& text)> postLog{};
    // Localized text by section and key; empty: the language file's (GetLangText).
    LangTextFn langText{};
};

// Walks the table in name order and lists a write for every changed row that is in use and
// whose tab page is available. An "NBBand" outside 1..65535 ends the pass with "NBBandError";
// what was listed before stays listed. Nothing is queued.
WritePlan PlanWrites(const SaveContext& ctx);

// PlanWrites, then each write queued and each notice logged.
void SaveChanges(SaveContext& ctx);

// The write command of a row: "AT+LID" "=" "1024" "\r\n".
std::string WriteCommand(const ParameterRow& row, const std::string& value);

// Whether the value (device bytes) can go out as the text of one command line: characters of the
// device's code page, none of them a control character (C0, DEL, C1).
bool IsSendableValue(const std::string& value);

// The longest value the parameter takes: what the device's reply can carry back, or the
// shorter limit of the parameter's kind of value (the APN's 32). In bytes as sent.
std::size_t MaxValueLength(const std::string& name);

// Whether the row takes part in a pass: in use, on an available page.
bool IsWritable(const ParameterRow& row, const PageAvailable& pageAvailable);
