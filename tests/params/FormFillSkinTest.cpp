// The fill against the real skins: every value the device reports for a combobox selects the
// item that stands for it.
#include "params/FormFill.h"

#include <gtest/gtest.h>

#include <memory>

#include "form/PageContainers.h"
#include "params/DeviceValueItem.h"
#include "params/SavePass.h"
#include "params/ValueDomains.h"
#include "tests/form/RealSkinForm.h"
#include "tests/support/RealLanguage.h"
#include "ui/DialogBuilder.h"

namespace {

// Only the exact name "ConifgRes" gives skin 1; every other string gives skin 0, so a mistyped
// folder name would test skin 0 twice without a failure.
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
            // Only a domain with a fixed list of values can be matched item by item, so rows
            // without a domain or with another kind of check are passed over.
            if (!domain || domain->check != ValueCheck::OneOf) continue;
            auto* combo = dynamic_cast<CComboUI*>(form->FindControl(name));
            if (!combo) {
                ADD_FAILURE() << folder << ": no combobox \"" << name << '"';
                continue;
            }
            // The values of a domain can depend on the flag, as those of "Transferprotocol" do, so
            // each list is tried with both settings.
            for (const bool bg36 : {false, true}) {
                const std::vector<std::string>& values = ItemValues(*domain, bg36);
                for (std::size_t i = 0; i < values.size(); ++i) {
                    // The selection is cleared before each value. Otherwise an item left from the
                    // value before could hide a rule that selects nothing.
                    combo->SelectItem(-1, false, false);
                    SelectComboFromValue(*combo, name, values[i], table, bg36);
                    // The list of values and the items of the skin must run in the same order:
                    // value i has to select item i. Reordering either one alone breaks this.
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
    // Rows without a domain have no factory default and keep the value they were built with.
    for (auto& [name, row] : table)
        if (const ValueDomain* domain = FindValueDomain(name)) row.value = domain->factoryDefault;
    std::unique_ptr<CPaintManagerUI> form = BuildSkin("ConifgENRes");
    bool bg36 = true;
    int ioModel = 0;
    int layOuts = 0;
    // Of the frame callbacks only layOut is given, so this also runs the fill with the others left
    // empty.
    FormFillContext ctx{.form = *form, .table = table, .bg36 = bg36, .ioModel = ioModel, .layOut = [&] { ++layOuts; }};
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
    // One layout for the whole fill, however many rows it has written.
    EXPECT_EQ(layOuts, 1);
    EXPECT_EQ(form->FindControl("APNGroupBox")->GetAttribute("height"), "110");
}

// A device value that no item stands for, in every combobox of both skins and whatever the
// value rule (by text, by index, by number): the form shows it as the device's own item, an
// unchanged Save writes nothing, and only a choice of another item is written.
TEST(FormFillSkin, AValueOutsideTheItemsIsShownAndNeverWrittenUnchanged)
{
    const char* const outside[] = {"250000", "9", "MSCHAP", "trns", "-1", "", "77 x"};
    for (const int lang : {0, 1}) {
        RealLanguage language(lang);
        ASSERT_TRUE(language.ok());
        std::unique_ptr<CPaintManagerUI> form = BuildRealSkin(lang);
        CParameterTable table;
        table.BuildParameterTable();
        bool bg36 = false;
        int ioModel = 0;
        // Every row that has a domain goes back to its factory default before the one value under
        // test is set. A planned write can then be traced to that value and not to one left by an
        // earlier round.
        const auto fill = [&](const std::string& name, const std::string& value) {
            for (auto& [n, row] : table)
                if (const ValueDomain* d = FindValueDomain(n)) row.value = d->factoryDefault;
            table.ParameterAt(name).value = value;
            FormFillContext ctx{.form = *form, .table = table, .bg36 = bg36, .ioModel = ioModel};
            FillFormFromTable(ctx);
        };
        // Every page written.
        const SaveContext save{.form = *form, .table = table, .pageAvailable = [](int) { return true; }};
        // The loop runs over a copy because fill changes the table during each round.
        for (const auto& [name, row] : CParameterTable(table)) {
            // A combobox row without a command has nothing to send, so the rules on writing do not
            // apply to it.
            if (row.kind != "Combobox" || row.command.empty()) continue;
            auto* combo = dynamic_cast<CComboUI*>(form->FindControl(name));
            ASSERT_NE(combo, nullptr) << name;
            const ValueDomain* domain = FindValueDomain(name);
            for (const char* value : outside) {
                // The same list of values is tried on every combobox, and some are ordinary items
                // in one of them. Where the domain knows the value, it is not outside and is
                // skipped.
                if (domain && ItemIndexOfValue(*domain, value, bg36) >= 0) continue;
                SCOPED_TRACE((lang ? "zh " : "en ") + name + " = \"" + value + "\"");
                fill(name, value);
                const WritePlan plan = PlanWrites(save);
                // The message reads writes[0] only when the check fails, and then there is at
                // least one write.
                EXPECT_TRUE(plan.writes.empty()) << plan.writes[0].command;
                EXPECT_TRUE(plan.notices.empty());
                // Work modes of the activation page stand for "not by activation" at item 0.
                const bool mirror = name == "I/O1 Mode" || name == "I/O2 Mode";
                // For these cases only the rule that nothing is written is checked. The checks
                // below need the device's own item to be the one shown.
                if (mirror || std::string(value) == "-1" || !*value) continue;
                ASSERT_TRUE(ShowsDeviceValue(*combo));
                EXPECT_NE(combo->GetText().find(value), std::string::npos) << combo->GetText();
                // The expected text is the language's pattern with the two characters of its "%s"
                // replaced by the value.
                EXPECT_EQ(combo->GetText(),
                          SkinLangText(lang, "FormFill", "DeviceValue")
                              .replace(SkinLangText(lang, "FormFill", "DeviceValue").find("%s"), 2, value));

                // Another item is the user's choice and goes out; the device's own again writes nothing.
                const int own = combo->GetCurSel();
                combo->SelectItem(0);
                const WritePlan chosen = PlanWrites(save);
                ASSERT_FALSE(chosen.writes.empty());
                EXPECT_EQ(chosen.writes[0].name, name);
                // The planned write also carries what the device reported, not just the new
                // choice.
                EXPECT_EQ(chosen.writes[0].deviceValue, value);
                combo->SelectItem(own);
                EXPECT_TRUE(PlanWrites(save).writes.empty());
            }
        }
        // A value the items stand for takes its item again: the extra one is gone.
        fill("Serial Baudrate", "250000");
        // The second fill must take away the item added for 250000; if it stayed, the list would
        // go on offering a value the device no longer reports.
        fill("Serial Baudrate", "9600");
        auto* baud = dynamic_cast<CComboUI*>(form->FindControl("Serial Baudrate"));
        EXPECT_EQ(baud->GetText(), "9600");
        for (int i = 0; i < baud->GetCount(); ++i) EXPECT_FALSE(IsDeviceValueItem(baud->GetItemAt(i)));
    }
}
