// A read followed by a Save without edits writes nothing: the simulated device's reply, the
// parse, the fill on the real skin and the Save rules agree for every value of every combobox,
// on every device type and radio module, in both languages.
#include <gtest/gtest.h>

#include "form/TabTable.h"
#include "params/FormFill.h"
#include "params/SavePass.h"
#include "params/ShowReply.h"
#include "params/ValueDomains.h"
#include "tests/form/RealSkinForm.h"
#include "tests/support/RealLanguage.h"
#include "tools/sim/SimConsole.h"

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

bool SharesACommandWithAnEarlierRow(const std::string& name)
{
    // The work-mode page's mirrors read the DIO rows' lines; the device stores one value.
    return name.rfind("I/O", 0) == 0 && name != "I/O selection";
}

// Round r gives every combobox the device value of its item r (wrapping around). The last
// rounds map the I/O channels to centres; the device then has those channels in online
// control, as a Save of such a mapping leaves it.
constexpr int kRounds = 16;
constexpr int kMappingRounds = 7;

Values DeviceValues(int round, bool bg36)
{
    Values values;
    const bool mapping = round >= kRounds;
    for (const ValueDomain& d : AllValueDomains()) {
        if (d.check != ValueCheck::OneOf || SharesACommandWithAnEarlierRow(d.name)) continue;
        const std::vector<std::string>& items = ItemValues(d, bg36);
        values.emplace_back(d.name, items[static_cast<std::size_t>(round) % items.size()]);
    }
    for (int n = 1; n <= 3; ++n) {
        const std::string channel = std::to_string(n);
        values.emplace_back("DIO" + channel + " and mapping center",
                            mapping ? std::to_string(round - kRounds) : std::string("6"));
        if (mapping) values.emplace_back("DIO" + channel + " workmode", "5");
    }
    return values;
}

}  // namespace

TEST(ReadThenSave, QueuesNothingForAnyReportedValue)
{
    for (const int lang : {0, 1}) {
        RealLanguage language(lang);
        ASSERT_TRUE(language.ok());
        for (const char* type : {"6350-L", "6350-Z", "6350_E", "M5r20"}) {
            for (const char* rf : {"BG36", "EC20"}) {
                SCOPED_TRACE(std::string(lang ? "Chinese " : "English ") + type + " " + rf);
                // One form for all rounds: what a read leaves behind must not leak into the next.
                std::unique_ptr<CPaintManagerUI> form = BuildRealSkin(lang);
                CParameterTable table;
                table.BuildParameterTable();
                TabTable tabs{};
                bool bg36 = false;
                int ioModel = 0;
                for (int round = 0; round < kRounds + kMappingRounds; ++round) {
                    SCOPED_TRACE("round " + std::to_string(round));
                    SimOptions options;
                    options.deviceType = type;
                    options.rfModel = rf;
                    options.promptSeconds = 0;
                    options.initialValues = DeviceValues(round, std::string(rf) == "BG36");
                    const std::string reply = CSimConsole(options, CSimConsole::Clock::now()).ShowReply();
                    ASSERT_TRUE(ParseShowReply(reply.data(), reply.size(), table, bg36));
                    for (TabRecord& tab : tabs) tab.available = true;
                    FormFillContext fill{.form = *form,
                                         .table = table,
                                         .bg36 = bg36,
                                         .ioModel = ioModel,
                                         .offerPages = [&](RadioPage radio) { OfferRadioPage(tabs, radio); }};
                    FillFormFromTable(fill);

                    std::vector<std::string> written;
                    std::vector<std::string> log;
                    SaveContext save{.form = *form,
                                     .table = table,
                                     .pageAvailable = [&](int page) { return IsPageAvailable(tabs, page); },
                                     .queueWrite = [&](const PlannedWrite& write) { written.push_back(write.command); },
                                     .postLog = [&](const std::string& text) { log.push_back(text); }};
                    SaveChanges(save);
                    EXPECT_EQ(written, std::vector<std::string>{});
                    EXPECT_EQ(log, std::vector<std::string>{});
                }
            }
        }
    }
}
