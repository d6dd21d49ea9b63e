// Builds both real skins and checks what the program relies on: the named controls and their
// kinds, the same tree in both languages, the groups' contents, and item lists that agree with
// the fill rules, the value domain table and the language files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/settings/Profile.h"
#include "form/GroupVisibility.h"
#include "form/PageContainers.h"
#include "form/TabTable.h"
#include "params/FormFill.h"
#include "params/ParameterTable.h"
#include "params/ValueDomains.h"
#include "tests/form/RealSkinForm.h"
#include "ui/DialogBuilder.h"

namespace {

std::string Folder(int lang)
{
    // The path ends in a slash, so callers append a relative file name directly.
    return SkinFolder(lang);
}

// One built form per language, shared by the tests (building reads a dozen files).
CPaintManagerUI& Form(int lang)
{
    // Built on first use and kept until the process ends, so anything a test changes in a form is
    // still changed for the tests that run after it. lang is used as an index and must be 0 or 1.
    static std::unique_ptr<CPaintManagerUI> forms[2];
    if (!forms[lang]) forms[lang] = BuildRealSkin(lang);
    return *forms[lang];
}

const CParameterTable& Table()
{
    // The lambda fills the table once, on the first call; after that it can only be read, so tests
    // may hold references to its rows.
    static const CParameterTable table = [] {
        CParameterTable t;
        t.BuildParameterTable();
        return t;
    }();
    return table;
}

CComboUI* Combo(int lang, const std::string& name)
{
    // Null both when the name is missing and when the control is of another kind, because
    // dynamic_cast passes a null pointer through.
    return dynamic_cast<CComboUI*>(Form(lang).FindControl(name));
}

std::vector<std::string> Items(const CComboUI& combo)
{
    std::vector<std::string> out;
    for (int i = 0; i < combo.GetCount(); ++i) {
        out.push_back(combo.GetItemAt(i)->GetText());
    }
    return out;
}

// Names of the controls inside (and including) c.
void CollectNames(CControlUI* c, std::set<std::string>& names)
{
    if (!c->GetName().empty()) {
        names.insert(c->GetName());
    }
    // A combo is a container as well, but its children are list entries, so the walk stops there
    // and their names are not taken for controls of the form.
    if (CContainerUI* box = c->AsContainer(); box && !dynamic_cast<CComboUI*>(c)) {
        for (int i = 0; i < box->GetCount(); ++i) {
            CollectNames(box->GetItemAt(i), names);
        }
    }
}

bool Contains(CControlUI* outer, CControlUI* inner)
{
    // Climbs from inner to the root through the parents. A control therefore contains itself, and
    // a null inner gives false, which makes a missing control fail an EXPECT_TRUE instead of
    // crashing.
    for (CControlUI* c = inner; c; c = c->GetParent()) {
        if (c == outer) return true;
    }
    return false;
}

enum class Kind { Button, Option, Text, Edit, Combo, RichEdit, TabLayout, Container };

// Button, Option and Text must match the class name exactly, so a derived class with a name of its
// own is refused; the kinds tested by a cast accept derived classes. Container leaves out combos,
// which would otherwise pass as containers too. c must not be null.
bool IsKind(CControlUI* c, Kind kind)
{
    switch (kind) {
    case Kind::Button: return c->GetClass() == "ButtonUI";
    case Kind::Option: return c->GetClass() == "OptionUI";
    case Kind::Text: return c->GetClass() == "TextUI";
    case Kind::Edit: return dynamic_cast<CEditUI*>(c) != nullptr;
    case Kind::Combo: return dynamic_cast<CComboUI*>(c) != nullptr;
    case Kind::RichEdit: return dynamic_cast<CRichEditUI*>(c) != nullptr;
    case Kind::TabLayout: return dynamic_cast<CTabLayoutUI*>(c) != nullptr;
    case Kind::Container: return c->AsContainer() != nullptr && !dynamic_cast<CComboUI*>(c);
    }
    return false;
}

// These are the control names of the on/off buttons, used once for the kind check and once for the
// check of their images.
const std::vector<std::string> kToggles = {"Lora2COM",   "COM2Lora",   "Lora2GPRS",   "GPRS2Lora",
                                           "Zigbee2COM", "COM2Zigbee", "Zigbee2GPRS", "GPRS2Zigbee",
                                           "GPS2COM",    "COM2GPS",    "GPS2GPRS",    "GPRS2GPS"};

// The parameter is the language number, 0 or 1, which also selects the skin folder and the cached
// form.
class SkinCheck : public ::testing::TestWithParam<int> {};

// Gathers the names from fixed lists, the group table and the parameter table into one vector of
// name and kind, then checks them in a single loop. A row added to either table is therefore
// checked without any change here. A name that arrives twice is just checked twice.
TEST_P(SkinCheck, EveryNameTheProgramUsesHasItsKind)
{
    const int lang = GetParam();
    CPaintManagerUI& pm = Form(lang);
    ASSERT_NE(pm.GetRoot(), nullptr);
    EXPECT_EQ(pm.GetInitWidth(), 1400);
    EXPECT_EQ(pm.GetInitHeight(), 800);
    EXPECT_EQ(pm.GetCaptionRect().bottom, 36);

    std::vector<std::pair<std::string, Kind>> names = {
        {"closebtn", Kind::Button},
        {"maxbtn", Kind::Button},
        {"restorebtn", Kind::Button},
        {"minbtn", Kind::Button},
        {"richedit", Kind::RichEdit},
        {"HelpRichEdit", Kind::RichEdit},
        {"helpGroupBox", Kind::Container},
        {"DeviceState", Kind::Text},
        {"Ver", Kind::Text},
        {"VerDown", Kind::Text},
        {"SerialPort", Kind::Combo},
        {"BaudRate1", Kind::Combo},
        {"Checkcode", Kind::Combo},
        {"Open", Kind::Button},
        {"FINDNETMODE", Kind::Edit},
        {"Language", Kind::Combo},
        {"switch", Kind::TabLayout},
        {"HorizontalLayoutUI6", Kind::Container},
        {"TabLeft", Kind::Button},
        {"TabRight", Kind::Button},
        {"ServerTitle", Kind::Text},
        {"Server's Label", Kind::Text},
        {"RS485 port binding center", Kind::Combo},
        {"DTU sms exception reporting", Kind::Combo},
    };
    for (const char* b : {"Load", "Save", "RestoreFactory", "LoadFromFile", "SaveToFile", "SetTime", "GetVer", "Login",
                          "READFILELOG", "CPIN", "CSQ", "quit", "Clear"}) {
        names.push_back({b, Kind::Button});
    }
    for (const std::string& t : kToggles) {
        names.push_back({t, Kind::Button});
    }
    // Groups and group boxes of the layout rules, beyond those of the group table.
    for (const char* g :
         {"ModeGroupBox", "ActivateGroupBox", "ServiceGroupBox", "ServiceGroupBox2", "serialGroupbox",
          "serial2Groupbox", "serial3Groupbox", "APNGroupBox", "PPPGroupBox", "ICMPGroupBox", "DtumanageGroupBox1",
          "ModeHorizontalLayout3", "ActivateHorizontalLayout1", "ActivateHorizontalLayout1.2",
          "ActivateHorizontalLayout5", "ActivateHorizontalLayout6.1", "ServiceHorizontalLayout6"}) {
        names.push_back({g, Kind::Container});
    }
    // Gives "IO1GroupBox" and "IOLayout1.4" up to "IO5GroupBox" and "IOLayout5.4".
    for (int n = 1; n <= 5; ++n) {
        names.push_back({"IO" + std::to_string(n) + "GroupBox", Kind::Container});
        names.push_back({"IOLayout" + std::to_string(n) + ".4", Kind::Container});
    }
    for (const std::string& g : GroupNames()) {
        names.push_back({g, Kind::Container});
    }
    // "Device Type" (kind Line) has no control: no pass would ever set one.
    for (const auto& [name, row] : Table()) {
        // A row that is neither Line nor Combobox is expected to be an edit field, so a new kind
        // in the table needs a case of its own here.
        if (row.kind != "Line") names.push_back({name, row.kind == "Combobox" ? Kind::Combo : Kind::Edit});
    }
    for (const auto& [name, kind] : names) {
        CControlUI* c = pm.FindControl(name);
        // A missing name ends the test because IsKind reads the control; a wrong kind is only
        // recorded, so one run lists them all.
        ASSERT_NE(c, nullptr) << name;
        EXPECT_TRUE(IsKind(c, kind)) << name << " is " << c->GetClass();
    }

    for (const char* secret :
         {"Password", "Sms Daemon Password", "DTU SMS configure password", "On-line data", "Offline data"}) {
        EXPECT_TRUE(static_cast<CEditUI*>(pm.FindControl(secret))->IsPassword()) << secret;
    }
    EXPECT_TRUE(static_cast<CRichEditUI*>(pm.FindControl("richedit"))->IsReadOnly());
    EXPECT_FALSE(pm.FindControl("restorebtn")->IsShown());
    for (const std::string& t : kToggles) {
        // A click swaps "enable" and "disable" in the path: both images must exist.
        std::string image = pm.FindControl(t)->GetBkImage();
        // The button counts as on when "disable" does not occur in its image path. Neither word
        // contains the other, so the two searches cannot be confused.
        const bool on = image.find("disable") == std::string::npos;
        const std::size_t at = image.find(on ? "enable" : "disable");
        // With neither word in the path, the replace below would throw on an npos position.
        ASSERT_NE(at, std::string::npos) << t;
        EXPECT_TRUE(std::filesystem::exists(Folder(lang) + image)) << image;
        // 6 and 7 are the lengths of "enable" and "disable", so a path ending in "x_enable.png"
        // becomes "x_disable.png" and the other way round.
        image.replace(at, on ? 6 : 7, on ? "disable" : "enable");
        EXPECT_TRUE(std::filesystem::exists(Folder(lang) + image)) << image;
    }
    EXPECT_TRUE(std::filesystem::exists(Folder(lang) + "image/icon.png"));
}

// Ties three orders together: kTabNames, the header strip and the pages of the tab layout. A row's
// tab number is used directly as the page index, so moving a page in the skin without changing the
// tables shows up here.
TEST_P(SkinCheck, TabPagesHeadersAndParametersStandWhereTheTablesSay)
{
    CPaintManagerUI& pm = Form(GetParam());
    auto* pages = static_cast<CTabLayoutUI*>(pm.FindControl("switch"));
    ASSERT_EQ(pages->GetCount(), kTabCount);
    CControlUI* strip = pm.FindControl("HorizontalLayoutUI6");
    EXPECT_GT(strip->GetFixedWidth(), 0);
    for (int i = 0; i < kTabCount; ++i) {
        const std::string header = kTabNames[i];
        CControlUI* item = pm.FindControl(header);
        // The option inside a header has the header's name without its last three characters, so
        // the two have to be renamed together.
        CControlUI* option = pm.FindControl(header.substr(0, header.size() - 3));
        ASSERT_TRUE(item && option) << header;
        // The header must be a direct child of the strip, while its option may sit at any depth
        // inside the header.
        EXPECT_EQ(item->GetParent(), strip) << header;
        EXPECT_GT(item->GetFixedWidth(), 0) << header;
        EXPECT_TRUE(Contains(item, option)) << header;
        EXPECT_EQ(static_cast<COptionUI*>(option)->GetGroup(), "tabs");
    }
    // Save writes a row while its page is offered, so the control must sit on that page.
    for (const auto& [name, row] : Table()) {
        // A Line row has no control, so the lookup would give null and the check would fail.
        if (row.kind == "Line") continue;
        EXPECT_TRUE(Contains(pages->GetItemAt(row.tab), pm.FindControl(name))) << name << " is not on page " << row.tab;
    }
    EXPECT_TRUE(Contains(pages->GetItemAt(TAB_OPERATION), pm.FindControl("helpGroupBox")));
    EXPECT_TRUE(Contains(pm.FindControl("helpGroupBox"), pm.FindControl("HelpRichEdit")));
}

// Compares the parameters found inside each group's container with the lists of its
// GroupBehaviour.
TEST_P(SkinCheck, GroupsHoldExactlyTheirParameters)
{
    CPaintManagerUI& pm = Form(GetParam());
    // The names that count as parameters. Labels, layouts and other named controls in a group are
    // not in this set and are ignored in the comparison.
    std::set<std::string> parameters;
    for (const auto& [name, row] : Table()) parameters.insert(name);
    parameters.insert("RS485 port binding center");
    parameters.insert("DTU sms exception reporting");

    for (const std::string& group : GroupNames()) {
        const GroupBehaviour* b = FindGroup(group);
        ASSERT_NE(b, nullptr) << group;
        std::set<std::string> inside;
        CollectNames(pm.FindControl(group), inside);
        // What the group really holds: the names inside its container, cut down to parameters.
        std::set<std::string> held;
        for (const std::string& n : inside) {
            if (parameters.count(n)) held.insert(n);
        }
        // A plain group has no show rule, since a negative number means none, and no extra lists
        // for showing or hiding. Its always list is then the full contents.
        const bool plain = b->ruleOnShow < 0 && b->onShow.empty() && b->onHide.empty();
        const std::set<std::string> listed(b->always.begin(), b->always.end());
        if (plain) {
            // Equality fails in both directions. If always lists A and B, a group holding A, B and
            // C fails because of the stray C, and one holding only A fails because of B.
            EXPECT_EQ(held, listed) << group;
        } else {
            // For a group with rules, only the listed names are required; further parameters
            // inside it are accepted.
            for (const std::string& p : b->all) {
                // "ActivateGroupBox" also names the registration rows of the work-mode box.
                if (group != "ActivateGroupBox") {
                    EXPECT_TRUE(held.count(p)) << p << " not in " << group;
                }
            }
            // The always list is required of the non-plain groups without exception,
            // "ActivateGroupBox" included.
            for (const std::string& p : listed) EXPECT_TRUE(held.count(p)) << p << " not in " << group;
        }
    }
}

// The height written in the skin must already fit the rows visible at the start, so hiding or
// adding a row in the XML means changing the box's height too.
TEST_P(SkinCheck, GroupBoxesStartAtTheHeightOfTheirVisibleRows)
{
    CPaintManagerUI& pm = Form(GetParam());
    for (const SizedBox& c : kSizedBoxes) {
        CControlUI* box = pm.FindControl(c.name);
        ASSERT_NE(box, nullptr) << c.name;
        // A box with base 35 and three visible lines must be 35 + 3 * 25 = 110 high; a DIO box
        // with base 10 that shows one line must be 35.
        EXPECT_EQ(box->GetFixedHeight(), HeightOfRows(box, c.base)) << c.name;
    }
}

// The same tree in both languages: names, classes, item counts, sizes and visibility.
void CompareTrees(CControlUI* a, CControlUI* b, const std::string& path)
{
    // A failed ASSERT leaves only this call. The caller's loop goes on with the next sibling, so
    // one run can report differences in several branches. Texts are not compared, as they may
    // differ between languages.
    ASSERT_EQ(a->GetClass(), b->GetClass()) << path;
    ASSERT_EQ(a->GetName(), b->GetName()) << path;
    // An unnamed control appears in the path by its class, as in "/root/VerticalLayoutUI", so a
    // difference can still be located.
    const std::string here = path + "/" + (a->GetName().empty() ? a->GetClass() : a->GetName());
    EXPECT_EQ(a->GetFixedWidth(), b->GetFixedWidth()) << here;
    EXPECT_EQ(a->GetFixedHeight(), b->GetFixedHeight()) << here;
    EXPECT_EQ(a->IsShown(), b->IsShown()) << here;
    EXPECT_EQ(a->GetBkImage(), b->GetBkImage()) << here;
    CContainerUI* ca = a->AsContainer();
    CContainerUI* cb = b->AsContainer();
    // Either both are containers or neither is, so the single null check below covers both
    // pointers.
    ASSERT_EQ(ca == nullptr, cb == nullptr) << here;
    if (!ca) return;
    // Equal counts keep the index valid on both sides. Combos are containers as well, so this also
    // compares the number of their items.
    ASSERT_EQ(ca->GetCount(), cb->GetCount()) << here;
    for (int i = 0; i < ca->GetCount(); ++i) {
        CompareTrees(ca->GetItemAt(i), cb->GetItemAt(i), here);
    }
}

// A plain TEST, since it needs both languages at once instead of running once for each.
TEST(SkinLanguages, BothSkinsHaveTheSameTree)
{
    ASSERT_TRUE(Form(0).GetRoot() && Form(1).GetRoot());
    CompareTrees(Form(0).GetRoot(), Form(1).GetRoot(), "");
}

std::string LangIniText(int lang, const std::string& section, const std::string& key)
{
    return SkinLangText(lang, section, key);
}

TEST_P(SkinCheck, ItemListsFollowTheRulesThatReadThem)
{
    const int lang = GetParam();
    // A missing combo becomes a one-item list that holds its name, so the comparison fails with a
    // readable message instead of reading a null pointer.
    auto items = [&](const std::string& name) {
        CComboUI* c = Combo(lang, name);
        return c ? Items(*c) : std::vector<std::string>{"<missing " + name + ">"};
    };
    std::vector<std::string> channels, rates;
    // Sixteen channels, from "11" for i = 0 to "26" for i = 15.
    for (int i = 0; i < 16; ++i) channels.push_back(std::to_string(11 + i));
    // The expected list takes its length from the combo itself, so only the numbering is checked:
    // six items must read "1" to "6". A missing combo still fails, because its placeholder text is
    // not "1".
    for (int i = 0; i < static_cast<int>(items("LORA Rate").size()); ++i) rates.push_back(std::to_string(i + 1));
    EXPECT_EQ(items("ZigBee_RFchannel"), channels);
    EXPECT_EQ(items("LORA Rate"), rates);
    EXPECT_EQ(items("ThePPPauthentication"), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    const std::vector<std::string> activate = lang == 0
                                                  ? std::vector<std::string>{"AUTO", "DATA", "DIO", "ALARM"}
                                                  : std::vector<std::string>{"自动", "串口激活", "I/O激活", "定时激活"};
    EXPECT_EQ(items("ActivateMethod"), activate);
    const auto models = items("Protocolmodel");
    EXPECT_NE(std::find(models.begin(), models.end(), "TRNS"), models.end());
    EXPECT_EQ(items("Language"), (std::vector<std::string>{"English", "中文"}));
    // The selected item's index equals the language number, so the order of the two entries
    // matters and not just their texts.
    EXPECT_EQ(Combo(lang, "Language")->GetCurSel(), lang);
    EXPECT_EQ(Combo(lang, "BaudRate1")->GetText(), "9600");
    EXPECT_EQ(Combo(lang, "Checkcode")->GetText(), "8N1");
    // rfind with position 0 can match only at the start, so this tests for the prefix "COM".
    for (const std::string& port : items("SerialPort")) EXPECT_EQ(port.rfind("COM", 0), 0u) << port;
    EXPECT_EQ(items("RS485 port binding center").size(), 7u);

    // Work modes are recognised by the language file's texts, in key order.
    std::vector<std::string> modes;
    for (int k = 1; k <= 7; ++k) {
        modes.push_back(LangIniText(lang, "DIO workmode", "Text" + std::to_string(k)));
    }
    // Stops here, naming the folder, when the first text cannot be read, instead of reporting a
    // mismatch for each of the five lists.
    ASSERT_FALSE(modes[0].empty()) << "no DIO workmode texts in " << Folder(lang);
    for (int n = 1; n <= 5; ++n) {
        // The vectors are compared in order, so the same seven texts in another sequence fail as
        // well.
        EXPECT_EQ(items("DIO" + std::to_string(n) + " workmode"), modes) << n;
    }
    for (const char* mirror : {"I/O1 Mode", "I/O2 Mode"}) {
        EXPECT_EQ(items(mirror).size(), 3u) << mirror;
    }
    EXPECT_EQ(items("I/O selection").size(), 5u);
}

// Lists the fill selects by item text: the skin's item texts are the device values.
const std::set<std::string> kByText = {"DIO1 interface",
                                       "DIO2 interface",
                                       "DIO3 interface",
                                       "DIO4 interface",
                                       "DIO5 interface",
                                       "Dtumanagetransferprotocol",
                                       "Serial 2 Baudrate",
                                       "Serial Baudrate",
                                       "Serial port commu mode",
                                       "Serial 2 port commu mode",
                                       "The PPP authentication",
                                       "LORA Mode",
                                       "LORA Rate",
                                       "ZigBee_RFchannel"};

// Goes through the parameter table and checks that each row has a domain of the same kind, that
// its default is a permitted value and, for a fixed list of values, that the combo offers as many
// items as the domain has.
TEST_P(SkinCheck, EveryComboboxAgreesWithItsValueDomain)
{
    const int lang = GetParam();
    for (const auto& [name, row] : Table()) {
        const ValueDomain* d = FindValueDomain(name);
        ASSERT_NE(d, nullptr) << name;
        EXPECT_EQ(row.kind, d->kind) << name;
        // A Derived domain is exempt from the default check; any other must accept its own factory
        // default.
        EXPECT_TRUE(d->check == ValueCheck::Derived || IsValueAllowed(*d, d->factoryDefault)) << name;
        if (d->check != ValueCheck::OneOf) continue;
        CComboUI* combo = Combo(lang, name);
        ASSERT_NE(combo, nullptr) << name;
        // Item and value belong together by position, so the counts must match even where the item
        // texts are not the device values. The texts themselves are compared only for the names in
        // kByText.
        ASSERT_EQ(combo->GetCount(), static_cast<int>(d->values.size())) << name;
        if (kByText.count(name)) {
            EXPECT_EQ(Items(*combo), d->values) << name;
        }
    }
    // The loop has shown that each row has a domain; equal sizes then show that no domain is left
    // without a row.
    EXPECT_EQ(AllValueDomains().size(), Table().size());
}

// The fill applied to each item's device value selects that item again. Works on a fresh
// build of the page, since the fill changes the selection.
TEST_P(SkinCheck, FillSelectsTheItemOfEachDeviceValue)
{
    const int lang = GetParam();
    for (const ValueDomain& d : AllValueDomains()) {
        if (d.check != ValueCheck::OneOf) continue;
        CComboUI* combo = Combo(lang, d.name);
        ASSERT_NE(combo, nullptr) << d.name;
        const std::string name = d.name;
        // ItemValues can give a different list for the BG36 case, so both are run and the same
        // flag goes to the fill.
        for (const bool bg36 : {false, true}) {
            const std::vector<std::string>& values = ItemValues(d, bg36);
            for (int i = 0; i < static_cast<int>(values.size()); ++i) {
                // A reported work mode 6 shows as item 5: the fill's rule, not the list's order.
                if (name.find(" workmode") != std::string::npos && values[i] == "6") continue;
                // Clears the selection first. Otherwise a fill that selects nothing could pass on
                // an item left over from an earlier round.
                combo->SelectItem(-1);
                SelectComboFromValue(*combo, name, values[i], Table(), bg36);
                // The expected index is the value's position in the list, so two items that share
                // a device value could not both pass.
                EXPECT_EQ(combo->GetCurSel(), i) << name << " = " << values[i] << (bg36 ? " (BG36)" : "");
            }
        }
        combo->SelectItem(-1);
    }
}

// Runs each SkinCheck test for both languages and replaces the numeric suffix, so a failure reads
// ".../English" or ".../Chinese". GoogleTest accepts only letters, digits and underscores in these
// names, and they must differ.
INSTANTIATE_TEST_SUITE_P(Languages, SkinCheck, ::testing::Values(0, 1), [](const ::testing::TestParamInfo<int>& info) {
    return std::string(info.param == 0 ? "English" : "Chinese");
});

}  // namespace
