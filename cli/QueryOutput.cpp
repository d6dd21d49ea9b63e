/*
 * Builds the JSON object for one device query. The command, the verdict and the answer's text go
 * in for every kind, then the switch adds the fields that the matching reader finds in the answer.
 * Keys are printed in the order they are set here, as ordered_json keeps it.
 */
#include "cli/QueryOutput.h"

#include "link/QueryAnswer.h"

namespace {

using json = nlohmann::ordered_json;

template <typename T>
json OrNull(const std::optional<T>& value)
{
    return value ? json(*value) : json(nullptr);
}

}  // namespace

json QueryJson(QueryKind kind, const std::string& command, const std::string& answer, const NetModeNames& names)
{
    json object;
    object["command"] = command;
    // As the run judges it: a line "ERROR" is the device's refusal.
    object["ok"] = !AnswerRefused(answer);
    object["answer"] = answer;
    switch (kind) {
    case QueryKind::Version: {
        const VersionReading version = ReadVersion(answer);
        object["version"] = OrNull(version.version);
        object["hardware"] = OrNull(version.hardware);
        break;
    }
    case QueryKind::Signal: {
        const SignalReading signal = ReadSignal(answer);
        object["rssi"] = OrNull(signal.rssi);
        object["dbm"] = OrNull(signal.dbm);
        object["ber"] = OrNull(signal.ber);
        break;
    }
    case QueryKind::Sim: {
        const SimReading sim = ReadSim(answer);
        object["state"] = OrNull(sim.state);
        object["imsi"] = OrNull(sim.imsi);
        break;
    }
    case QueryKind::NetMode: {
        const std::optional<std::string> mode = ReadNetMode(answer);
        object["mode"] = OrNull(mode);
        // The name is looked up only if a mode was read and a lookup was given: calling an empty
        // std::function would throw. Otherwise the key is there with null.
        object["name"] = OrNull(mode && names ? names(*mode) : std::nullopt);
        break;
    }
    case QueryKind::Log: object["lines"] = LogLines(answer); break;
    case QueryKind::Raw: break;
    }
    return object;
}
