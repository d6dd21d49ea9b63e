// The device queries' answers as --json prints them: one object with the command, the answer's
// text (as the plain output shows it) and whether the device took the command, beside the
// fields read from the answer:
//
//   ver      "version", "hardware"                        ("Software Version: ...", "Hardware: ...")
//   csq      "rssi", "dbm", "ber"                         ("+CSQ: 23,99": 23, -67, null; 99 is null)
//   sim      "state" ("+CPIN: READY"), "imsi" (a line of digits)
//   netmode  "mode", "name"                               (the name the form's "net mode" list gives it)
//   log      "lines"
// A field the answer does not carry is null.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

enum class QueryKind { Version, Signal, Sim, NetMode, Log, Raw };

using NetModeNames = std::function<std::optional<std::string>(const std::string& mode)>;

// `answer` is the person text of the answer (CRs taken out); `names` gives a mode's name.
nlohmann::ordered_json QueryJson(QueryKind kind, const std::string& command, const std::string& answer,
                                 const NetModeNames& names = {});
