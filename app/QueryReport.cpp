/*
 * Puts a device's answer to a query into one line of words. QueryReportLine drops refusals and
 * picks a helper by job kind; the helper reads the answer, chooses a text key and fills its
 * places. An empty string means there is nothing to report.
 */
#include "app/QueryReport.h"

#include "app/Confirmations.h"
#include "link/CommandJob.h"
#include "link/QueryAnswer.h"

#include <utility>
#include <vector>

namespace {

// Unknown leaves the switch and shares the final return of "" with values outside the list.
const char* QualityKey(SignalQuality quality)
{
    switch (quality) {
    case SignalQuality::Excellent: return "Excellent";
    case SignalQuality::Good: return "Good";
    case SignalQuality::Fair: return "Fair";
    case SignalQuality::Poor: return "Poor";
    case SignalQuality::Unknown: break;
    }
    return "";
}

// Each pass works on the result of the one before, so the order of the pairs can count when a
// value itself holds a place.
std::string Filled(std::string text, const std::vector<std::pair<const char*, std::string>>& places)
{
    for (const auto& [name, value] : places) text = FillPlace(std::move(text), name, value);
    return text;
}

std::string SignalLine(const std::string& answer, const QueryReportContext& ctx)
{
    const SignalReading signal = ReadSignal(answer);
    if (!signal.line) return "";
    // A line without a dBm figure still gets its own text; only a missing line gives nothing.
    if (!signal.dbm) return Filled(ctx.text("SignalNone"), {{"line", *signal.line}});
    return Filled(ctx.text("Signal"), {{"line", *signal.line},
                                       {"dbm", std::to_string(*signal.dbm)},
                                       {"quality", ctx.text(QualityKey(QualityOf(signal)))}});
}

std::string SimLine(const std::string& answer, const QueryReportContext& ctx)
{
    const SimReading sim = ReadSim(answer);
    if (sim.state) {
        // The states of At+CPIN? that a technician meets; any other is shown as the device says it.
        const std::pair<const char*, const char*> kWords[] = {
            {"READY", "SimReady"}, {"SIM PIN", "SimPin"}, {"SIM PUK", "SimPuk"}, {"NOT INSERTED", "SimMissing"}};
        // The match is exact: "SIM PIN2" is not "SIM PIN" and goes to "SimOther".
        for (const auto& [state, key] : kWords)
            if (*sim.state == state) return ctx.text(key);
        return Filled(ctx.text("SimOther"), {{"state", *sim.state}});
    }
    if (sim.imsi) return Filled(ctx.text("SimImsi"), {{"imsi", *sim.imsi}});
    return "";
}

std::string NetModeLine(const std::string& answer, const QueryReportContext& ctx)
{
    const std::optional<std::string> mode = ReadNetMode(answer);
    if (!mode || mode->empty()) return "";
    // Without a netModeName callback the mode is reported like one that has no name.
    const std::optional<std::string> name = ctx.netModeName ? ctx.netModeName(*mode) : std::nullopt;
    if (!name) return Filled(ctx.text("NetModeUnknown"), {{"mode", *mode}});
    return Filled(ctx.text("NetMode"), {{"name", *name}, {"mode", *mode}});
}

}  // namespace

std::string QueryReportLine(int kind, const std::string& answer, const QueryReportContext& ctx)
{
    if (!ctx.text || AnswerRefused(answer)) return "";
    switch (kind) {
    case KIND_SIGNAL:
    case KIND_SIGNAL_RETRY: return SignalLine(answer, ctx);
    case KIND_SIM: return SimLine(answer, ctx);
    case KIND_NET_MODE: return NetModeLine(answer, ctx);
    default: return "";
    }
}
