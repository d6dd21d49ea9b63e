// The real frame on the Qt renderer, in both languages at the design font and at 1.5 times it,
// filled one device after another as a read-back fills it: for each model and set of work modes,
// no field of a group box reaches past the box on screen or under the page's scroll bar, the
// lines of settings start their columns at one x whichever settings of a line are hidden, and
// the pages the modes change are written to
// DTU_BUILD_DIR/screenshots/modes/<font>-<lang>-<mode>-<page>.png for a look by eye.
#include "app/Frame.h"
#include "app/settings/Settings.h"
#include "params/ValueDomains.h"
#include "qt/QtRenderer.h"
#include "qt/QtWindowHost.h"
#include "tests/qt/QtTestEnvironment.h"
#include "tests/qt/WindowFixture.h"
#include "tests/support/ProgramFolder.h"
#include "ui/Dialogs.h"
#include "ui/MessageLoop.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Values = std::vector<std::pair<std::string, std::string>>;

struct Mode {
    const char* name;
    Values values;                   // over the factory defaults
    std::vector<const char*> pages;  // header options of the pages to write
};

const Mode kModes[] = {
    {"modbus-first", {{"Protocolmodel", "MODBUS"}}, {"WorkMode"}},
    {"client-heartbeat",
     {{"Device Type", "6350-L"}, {"DeviceModel", "CLI"}, {"RegistrationAndHeart", "1"}},
     {"WorkMode", "Serial"}},
    {"server", {{"DeviceModel", "SVR"}}, {"WorkMode", "Serial", "Server"}},
    {"modbus-after-trns", {{"Protocolmodel", "MODBUS"}}, {"WorkMode"}},
    {"sms-data", {{"ActivateMethod", "DATA"}, {"LCP ECHO", "0"}, {"EXFUN", "3"}}, {"WorkMode", "Global"}},
    {"io-trigger",
     {{"ActivateMethod", "DIO"},
      {"IO activation methods", "0"},
      {"DIO2 workmode", "4"},
      {"dtu is connect to dtu manage platform", "1"},
      {"DTU SMS configure fun", "1"}},
     {"WorkMode", "IO", "Global"}},
    {"io-control",
     {{"ActivateMethod", "DIO"}, {"IO activation methods", "1"}, {"I/O1 control", "2"}, {"I/O3 control", "0"}},
     {"WorkMode", "IO"}},
    {"alarm", {{"ActivateMethod", "ALARM"}}, {"WorkMode"}},
    {"servers-1", {{"ThePPPauthentication", "1"}}, {"Server"}},
    {"servers-2", {{"ThePPPauthentication", "2"}}, {"Server"}},
    {"servers-3", {{"ThePPPauthentication", "3"}}, {"Server"}},
    {"servers-4", {{"ThePPPauthentication", "4"}}, {"Server"}},
    {"servers-5", {{"ThePPPauthentication", "5"}}, {"Server"}},
    {"dio-protocol-1",
     {{"DIO1 workmode", "1"},
      {"DIO1 protocol", "1"},
      {"DIO1 interface", "SMS"},
      {"DIO1 reported methods", "1"},
      {"DIO2 workmode", "2"},
      {"DIO2 protocol", "1"},
      {"DIO3 workmode", "3"},
      {"DIO4 workmode", "6"},
      {"DIO5 workmode", "0"}},
     {"IO"}},
    {"dio-protocol-0",
     {{"DIO1 workmode", "1"},
      {"DIO1 protocol", "0"},
      {"DIO2 workmode", "2"},
      {"DIO2 protocol", "0"},
      {"DIO2 interface", "SMS"},
      {"DIO3 workmode", "4"},
      {"DIO4 workmode", "5"},
      {"DIO5 workmode", "3"}},
     {"IO"}},
    // Modbus: an output's control reply alone on its line, an input's query command beside its
    // reported method.
    {"dio-modbus",
     {{"DIO1 workmode", "2"},
      {"DIO1 protocol", "0"},
      {"DIO2 workmode", "1"},
      {"DIO2 protocol", "0"},
      {"DIO2 reported methods", "0"},
      {"DIO3 workmode", "1"},
      {"DIO3 protocol", "0"},
      {"DIO3 reported methods", "1"}},
     {"IO"}},
    // Five channels in the custom protocol, each reporting by SMS: the page scrolls.
    {"dio-custom-5",
     {{"DIO1 workmode", "1"},
      {"DIO1 protocol", "1"},
      {"DIO1 interface", "SMS"},
      {"DIO1 reported methods", "1"},
      {"DIO2 workmode", "2"},
      {"DIO2 protocol", "1"},
      {"DIO2 interface", "SMS"},
      {"DIO3 workmode", "1"},
      {"DIO3 protocol", "1"},
      {"DIO3 interface", "SMS"},
      {"DIO3 reported methods", "0"},
      {"DIO4 workmode", "2"},
      {"DIO4 protocol", "1"},
      {"DIO4 interface", "SMS"},
      {"DIO5 workmode", "1"},
      {"DIO5 protocol", "1"},
      {"DIO5 interface", "SMS"},
      {"DIO5 reported methods", "1"}},
     {"IO"}},
    {"zigbee", {{"Device Type", "6350-Z"}}, {"WorkMode", "Zigbee"}},
    {"gps-zero-servers", {{"Device Type", "6350-M5r20"}, {"ThePPPauthentication", "0"}}, {"Server", "GPS"}},
    {"6350_E", {{"Device Type", "6350_E"}}, {"WorkMode"}},
};

struct Look {
    Language language;
    int fontPercent;  // of the desktop's own font
};
void PrintTo(const Look& look, std::ostream* out)
{
    *out << look.language.tag << " " << look.fontPercent << "%";
}

class ModeScreenshotsTest : public ::testing::TestWithParam<Look>, protected QtWindowFixture {
protected:
    ModeScreenshotsTest() : QtWindowFixture("dtu-modes") {}

    void SetUp() override
    {
        m_oldFont = QApplication::font();
        QFont font = m_oldFont;
        font.setPointSizeF(font.pointSizeF() * GetParam().fontPercent / 100.0);
        QApplication::setFont(font);
        OpenWindow({.language = GetParam().language.value});
        CreateFrame({.worker = false});
        Settle();
    }
    void TearDown() override
    {
        CloseWindow();
        QApplication::setFont(m_oldFont);
    }

    // As a read-back of a device with these values fills the form.
    void Fill(const Values& values)
    {
        for (auto& [name, row] : m_frame->Parameters())
            if (const ValueDomain* d = FindValueDomain(name)) row.value = d->factoryDefault;
        for (const auto& [name, value] : values) m_frame->Parameters().ParameterAt(name).value = value;
        m_frame->FillFormFromTable();
        Settle();
    }

    // Every field and label shown inside a shown group box of the page on view lies inside it.
    void ExpectNothingCut(const std::string& where)
    {
        auto* pages = dynamic_cast<CTabLayoutUI*>(Find("switch"));
        QWidget* page = WidgetOf(pages->GetItemAt(pages->GetCurSel()));
        const int viewRight = ViewRight(page, where);
        std::set<QWidget*> checkedBoxes;
        std::function<void(CControlUI*, QWidget*)> walk = [&](CControlUI* c, QWidget* box) {
            CContainerUI* inner = c->AsContainer();
            if (inner && !dynamic_cast<CComboUI*>(c)) {
                for (int i = 0; i < inner->GetCount(); ++i) {
                    CControlUI* child = inner->GetItemAt(i);
                    if (!child->IsVisible()) continue;
                    QWidget* childBox = dynamic_cast<CGroupBoxUI*>(child) ? WidgetOf(child) : box;
                    walk(child, childBox);
                }
                return;
            }
            QWidget* w = WidgetOf(c);
            if (!box || !w || !w->isVisible()) return;
            const QRect r(w->mapTo(box, QPoint(0, 0)), w->size());
            EXPECT_LE(r.bottom(), box->height())
                << where << ": \"" << c->GetName() << "\" (" << c->GetText() << ") reaches past its box";
            EXPECT_LE(r.right(), box->width() - 1)
                << where << ": \"" << c->GetName() << "\" (" << c->GetText() << ") reaches past its box's right";
            // What lies right of the page's view is cut on screen: under its scroll bar or beyond.
            if (!page->isAncestorOf(w)) return;
            EXPECT_LE(w->mapTo(m_top, QPoint(w->width() - 1, 0)).x(), viewRight)
                << where << ": \"" << c->GetName() << "\" (" << c->GetText() << ") is cut by the page's right edge";
            if (checkedBoxes.insert(box).second) {
                EXPECT_LE(box->mapTo(m_top, QPoint(box->width() - 1, 0)).x(), viewRight)
                    << where << ": the box of \"" << c->GetName() << "\" (" << c->GetText()
                    << ") is cut by the page's right edge";
            }
        };
        walk(m_frame->PaintManager().GetRoot(), nullptr);
    }

    // The last x (in the window) that the page shows: its view, left of its scroll bar.
    // No page scrolls sideways.
    int ViewRight(QWidget* page, const std::string& where)
    {
        // The page's own scroll area: the page's widget or the first one inside it.
        auto* area = qobject_cast<QScrollArea*>(page);
        if (!area) area = page->findChild<QScrollArea*>();
        if (!area) return m_top->width() - 1;
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << where << ": the page scrolls sideways";
        return area->viewport()->mapTo(m_top, QPoint(area->viewport()->width() - 1, 0)).x();
    }

    // On the page on view, every line of settings that starts with a standard title starts its
    // first field, its second title and its second field at one x each, however many of the
    // line's settings are hidden.
    void ExpectColumnsLineUp(const std::string& where)
    {
        auto* pages = dynamic_cast<CTabLayoutUI*>(Find("switch"));
        CControlUI* page = pages->GetItemAt(pages->GetCurSel());
        QWidget* pageWidget = WidgetOf(page);
        std::set<int> columns[3];
        auto shown = [this](CControlUI* c) {
            QWidget* w = WidgetOf(c);
            return c->IsVisible() && w && w->isVisible();
        };
        // The shown leaves of a line, nested lines taken apart.
        std::function<void(CControlUI*, std::vector<CControlUI*>&)> leaves = [&](CControlUI* c,
                                                                                 std::vector<CControlUI*>& out) {
            if (!shown(c)) return;
            if (dynamic_cast<CHorizontalLayoutUI*>(c)) {
                CContainerUI* line = c->AsContainer();
                for (int i = 0; i < line->GetCount(); ++i) leaves(line->GetItemAt(i), out);
            } else if (c->GetClass() != "ContainerUI") {
                out.push_back(c);
            }
        };
        auto isTitle = [](CControlUI* c) { return c->GetClass() == "TextUI" && c->GetFixedWidth() == 150; };
        auto isField = [](CControlUI* c) { return c->GetClass() == "EditUI" || c->GetClass() == "ComboUI"; };
        auto x = [&](CControlUI* c) { return WidgetOf(c)->mapTo(pageWidget, QPoint(0, 0)).x(); };
        std::function<void(CControlUI*)> walk = [&](CControlUI* c) {
            if (!shown(c) || dynamic_cast<CComboUI*>(c)) return;
            if (dynamic_cast<CHorizontalLayoutUI*>(c)) {
                std::vector<CControlUI*> line;
                leaves(c, line);
                if (line.size() < 2 || !isTitle(line[0]) || !isField(line[1])) return;
                columns[0].insert(x(line[1]));
                if (line.size() >= 4 && isTitle(line[2]) && isField(line[3])) {
                    columns[1].insert(x(line[2]));
                    columns[2].insert(x(line[3]));
                }
                return;
            }
            if (CContainerUI* inner = c->AsContainer())
                for (int i = 0; i < inner->GetCount(); ++i) walk(inner->GetItemAt(i));
        };
        walk(page);
        // At a font scale each of the skin's sizes is rounded on its own: a pixel apart is one place.
        const char* const names[] = {"first field", "second title", "second field"};
        for (int i = 0; i < 3; ++i) {
            if (!columns[i].empty()) {
                EXPECT_LE(*columns[i].rbegin() - *columns[i].begin(), 1)
                    << where << ": the " << names[i] << " starts at x " << *columns[i].begin() << " and at x "
                    << *columns[i].rbegin();
            }
        }
    }

    QFont m_oldFont;
};

TEST_P(ModeScreenshotsTest, EachModeFitsItsBoxesOnScreen)
{
    const fs::path folder = fs::path(DTU_BUILD_DIR) / "screenshots" / "modes";
    fs::create_directories(folder);
    auto* pages = dynamic_cast<CTabLayoutUI*>(Find("switch"));
    ASSERT_NE(pages, nullptr);
    for (const Mode& mode : kModes) {
        Fill(mode.values);
        EXPECT_EQ(m_frame->Tabs()[TAB_IO].available, std::string(mode.name) != "6350_E") << mode.name;
        // The other protocols' rows: hidden in the transparent mode only, also after one.
        const bool transparent = m_frame->Parameters().ParameterAt("Protocolmodel").value == "CUST";
        for (const char* row : {"ModeHorizontalLayout1", "ModeHorizontalLayout1.2", "ModeLayout1.1", "ModeLayout1.2"})
            EXPECT_EQ(Find(row)->IsShown(), !transparent) << mode.name << " " << row;
        for (const char* option : mode.pages) {
            const int page = FindTab(m_frame->Tabs(), std::string(option) + "Tab");
            ASSERT_GE(page, 0) << option;
            pages->SelectItem(page);
            Settle();
            const std::string look = std::to_string(GetParam().fontPercent) + "-" + GetParam().language.tag;
            ExpectNothingCut(look + " " + mode.name + " " + option);
            ExpectColumnsLineUp(look + " " + mode.name + " " + option);
            const QImage shot = m_host.WidgetFor(m_frame.get())->grab().toImage();
            const fs::path file = folder / (look + "-" + mode.name + "-" + option + ".png");
            EXPECT_TRUE(shot.save(QString::fromStdString(file.string()), "PNG")) << file;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSkins, ModeScreenshotsTest,
                         ::testing::Values(Look{kEnglish, 100}, Look{kChinese, 100}, Look{kEnglish, 150},
                                           Look{kChinese, 150}),
                         [](const ::testing::TestParamInfo<Look>& info) {
                             return std::string(info.param.language.tag) + "_" + std::to_string(info.param.fontPercent);
                         });

}  // namespace
