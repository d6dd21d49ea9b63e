// Reading a full AT+SHOW reply of the simulated device into the parameter table, and filling
// the real English form from the table.
#include "app/settings/Settings.h"
#include "form/GroupVisibility.h"
#include "form/PageContainers.h"
#include "form/TabStrip.h"
#include "params/FormFill.h"
#include "params/ShowReply.h"
#include "tools/sim/SimConsole.h"
#include "ui/DialogBuilder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Both benchmarks take their reply as text straight from CSimConsole, with no port in between, and
// do their setup before the timed loop. ParseReply then times ParseShowReply alone, again and
// again into one table that is built once. FillEnglishForm turns this around: it parses once and
// times FillFormFromTable, which reaches the tab strip and the groups through the callbacks in its
// context.
void ParseReply(benchmark::State& state, const char* rf)
{
    SimOptions options;
    options.rfModel = rf;
    const std::string reply = CSimConsole(options, CSimConsole::Clock::now()).ShowReply();
    CParameterTable table;
    table.BuildParameterTable();
    bool bg36 = false;
    for (auto _ : state) {
        const bool found = ParseShowReply(reply.data(), reply.size(), table, bg36);
        // Keeps the result observable, so the optimiser can't drop work whose outcome nothing else
        // needs.
        benchmark::DoNotOptimize(found);
        if (!found) state.SkipWithError("the simulated reply was not recognised");
    }
    // Bytes over all iterations, from which the library derives a rate: 1000 iterations of a
    // 4000-byte reply count as 4,000,000 bytes.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
    state.counters["rows"] = static_cast<double>(table.size());
}
BENCHMARK_CAPTURE(ParseReply, EC20, "EC20");
BENCHMARK_CAPTURE(ParseReply, BG36, "BG36");

void FillEnglishForm(benchmark::State& state)
{
    LoadSettings();
    UseLanguageValue(0);
    CPaintManagerUI::SetResourcePath(GetResourceFolder() + "/");
    CPaintManagerUI form;
    CDialogBuilderCallbackEx callback;
    CControlUI* root = CDialogBuilder().Create("skin.xml", &callback, &form);
    if (!root) {
        state.SkipWithError("the English skin did not build (run from the build folder)");
        return;
    }
    form.AttachDialog(root);

    const std::string reply = CSimConsole(SimOptions{}, CSimConsole::Clock::now()).ShowReply();
    CParameterTable table;
    table.BuildParameterTable();
    bool bg36 = false;
    ParseShowReply(reply.data(), reply.size(), table, bg36);
    TabTable tabs{};
    for (int i = 0; i < kTabCount; ++i) tabs[i] = {kTabNames[i], true};
    int ioModel = 0;
    std::size_t rules = 0;
    // The page, tab strip and group callbacks all capture the one tabs array by reference, so it
    // has to outlive the loop below.
    FormFillContext ctx{
        .form = form, .table = table, .bg36 = bg36, .ioModel = ioModel, .offerPages = [&](RadioPage radio) {
            OfferRadioPage(tabs, radio);
        }};
    ctx.refreshTabStrip = [&](int mode) { RefreshTabStrip(form, tabs, mode); };
    ctx.setGroupVisible = [&](const std::string& group, bool shown) {
        GroupContext groups{.pm = form, .table = table, .tabs = tabs, .requestRule = [&](int) { ++rules; }};
        SetGroupVisible(groups, group, shown);
    };
    // Only counts the request, as requestRule does above, so carrying out a layout is not part of
    // the measured time.
    ctx.layOut = [&] { ++rules; };
    for (auto _ : state) FillFormFromTable(ctx);
}
BENCHMARK(FillEnglishForm)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
