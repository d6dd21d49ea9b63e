// Reading a full AT+SHOW reply of the simulated device into the parameter table, and filling
// the real English form from the table.
#include "BenchTiming.h"

#include "app/settings/Settings.h"
#include "form/GroupVisibility.h"
#include "form/PageContainers.h"
#include "form/TabStrip.h"
#include "params/FormFill.h"
#include "params/ShowReply.h"
#include "tools/sim/SimConsole.h"
#include "ui/DialogBuilder.h"

#include <cstdio>
#include <memory>
#include <string>

int main()
{
    for (const char* rf : {"EC20", "BG36"}) {
        SimOptions options;
        options.rfModel = rf;
        const std::string reply = CSimConsole(options, CSimConsole::Clock::now()).ShowReply();
        CParameterTable table;
        table.BuildParameterTable();
        bool bg36 = false;
        bool found = false;
        const double ns = MedianNsPerOp(
            200, 10, [] {}, [&] { found = ParseShowReply(reply.data(), reply.size(), table, bg36); });
        if (!found) {
            std::fprintf(stderr, "bench_parse: the simulated reply was not recognised\n");
            return 1;
        }
        const std::string what = std::string("ParseShowReply, ") + rf + " reply of " + std::to_string(reply.size()) +
                                 " bytes, " + std::to_string(table.size()) + " rows";
        PrintResult(what.c_str(), ns);
    }

    LoadSettings();
    UseLanguageValue(0);
    CPaintManagerUI::SetResourcePath(GetResourceFolder() + "/");
    CPaintManagerUI form;
    CDialogBuilderCallbackEx callback;
    CControlUI* root = CDialogBuilder().Create("skin.xml", &callback, &form);
    if (!root) {
        std::fprintf(stderr, "bench_parse: the English skin did not build (run from the build folder)\n");
        return 1;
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
    FormFillContext ctx{form, table, tabs, bg36, ioModel, {}, {}, {}, {}};
    ctx.refreshTabStrip = [&](int mode) { RefreshTabStrip(form, tabs, mode); };
    ctx.setGroupVisible = [&](const std::string& group, bool shown) {
        GroupContext groups{form, table, tabs, [&](int) { ++rules; }};
        SetGroupVisible(groups, group, shown);
    };
    ctx.postRule = [&](WPARAM, LPARAM) { ++rules; };
    const double ns = MedianNsPerOp(100, 5, [] {}, [&] { FillFormFromTable(ctx); });
    PrintResult("FillFormFromTable, English skin, values of a 6350-L", ns);
    return 0;
}
