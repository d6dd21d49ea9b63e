// The fill against the real skins: every value the device reports for a combobox selects the
// item that stands for it.
#include "params/FormFill.h"

#include <gtest/gtest.h>

#include <memory>

#include "form/PageContainers.h"
#include "params/ValueDomains.h"
#include "tests/form/RealSkinForm.h"
#include "ui/DialogBuilder.h"

namespace {

std::unique_ptr<CPaintManagerUI> BuildSkin(const char* folder)
{
    return BuildRealSkin(std::string(folder) == "ConifgRes" ? 1 : 0);
}

}  // namespace

TEST(FormFillSkin, EveryReportedValueSelectsItsItem)
{
    CParameterTable table;
    table.BuildParameterTable();
    for (const char* folder : {"ConifgENRes", "ConifgRes"}) {
        std::unique_ptr<CPaintManagerUI> form = BuildSkin(folder);
        ASSERT_NE(form->GetRoot(), nullptr) << folder;
        for (const auto& [name, row] : table) {
            if (row.kind != "Combobox") continue;
            const ValueDomain* domain = FindValueDomain(name);
            if (!domain || domain->check != ValueCheck::OneOf) continue;
            auto* combo = dynamic_cast<CComboUI*>(form->FindControl(name));
            if (!combo) {
                ADD_FAILURE() << folder << ": no combobox \"" << name << '"';
                continue;
            }
            for (const bool bg36 : {false, true}) {
                const std::vector<std::string>& values = ItemValues(*domain, bg36);
                for (std::size_t i = 0; i < values.size(); ++i) {
                    combo->SelectItem(-1, false, false);
                    SelectComboFromValue(*combo, name, values[i], table, bg36);
                    EXPECT_EQ(combo->GetCurSel(), static_cast<int>(i))
                        << folder << ": " << name << " = \"" << values[i] << '"' << (bg36 ? " (BG36)" : "");
                }
            }
        }
    }
}

TEST(FormFillSkin, FactoryDefaultsFillTheWholeForm)
{
    CParameterTable table;
    table.BuildParameterTable();
    for (auto& [name, row] : table)
        if (const ValueDomain* domain = FindValueDomain(name)) row.value = domain->factoryDefault;
    std::unique_ptr<CPaintManagerUI> form = BuildSkin("ConifgENRes");
    TabTable tabs{};
    bool bg36 = true;
    int ioModel = 0;
    std::vector<std::pair<WPARAM, LPARAM>> rules;
    FormFillContext ctx{
        *form, table, tabs, bg36, ioModel, {}, {}, {}, [&](WPARAM r, LPARAM l) { rules.emplace_back(r, l); }};
    FillFormFromTable(ctx);
    for (const auto& [name, row] : table) {
        CControlUI* control = form->FindControl(name);
        if (!control) continue;
        const ValueDomain* domain = FindValueDomain(name);
        if (row.kind == "Edit") {
            EXPECT_EQ(control->GetText(), row.value) << name;
        } else if (row.kind == "Combobox" && domain && domain->check == ValueCheck::OneOf) {
            auto* combo = dynamic_cast<CComboUI*>(control);
            ASSERT_NE(combo, nullptr) << name;
            EXPECT_EQ(combo->GetCurSel(), ItemIndexOfValue(*domain, row.value, bg36)) << name << " = " << row.value;
        }
    }
    ASSERT_GE(rules.size(), 2u);
    EXPECT_EQ(rules[rules.size() - 2], std::make_pair(WPARAM{1}, LPARAM{0}));
    EXPECT_EQ(rules.back(), std::make_pair(WPARAM{17}, LPARAM{0}));
    EXPECT_EQ(form->FindControl("APNGroupBox")->GetAttribute("height"), "110");
}
