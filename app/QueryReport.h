// The device queries' answers in words, for the log below the device's own lines:
//
//   QueryReportContext ctx{.text = [](const std::string& key) { return GetLangText("Query", key); },
//                          .netModeName = ...};
//   QueryReportLine(KIND_SIGNAL, "\r\n+CSQ: 23,99\r\n\r\nOK\r\n", ctx);
//       // "Signal: +CSQ: 23,99, -67 dBm, excellent"
//
// Empty when the answer has nothing to put in words (a refusal, an answer of another shape):
// the device's lines in the log say it all then.
#pragma once

#include <functional>
#include <optional>
#include <string>

struct QueryReportContext {
    // A text of the language file's section "Query" by its key.
    std::function<std::string(const std::string& key)> text{};
    // The form's name of a network mode's code.
    std::function<std::optional<std::string>(const std::string& mode)> netModeName{};
};

// `kind` is the query's job kind; `answer` the device's text.
std::string QueryReportLine(int kind, const std::string& answer, const QueryReportContext& ctx);
