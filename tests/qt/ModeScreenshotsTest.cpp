// The real frame on the Qt renderer, in both languages, filled one device after another as a
// read-back fills it: for each model and set of work modes, no field of a group box reaches past
// the box on screen, and the pages the modes change are written to
// DTU_BUILD_DIR/screenshots/modes/<lang>-<mode>-<page>.png for a look by eye.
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

#include <QImage>

#include <filesystem>
#include <functional>
#include <memory>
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
    {"zigbee", {{"Device Type", "6350-Z"}}, {"WorkMode", "Zigbee"}},
    {"gps-zero-servers", {{"Device Type", "6350-M5r20"}, {"ThePPPauthentication", "0"}}, {"Server", "GPS"}},
    {"6350_E", {{"Device Type", "6350_E"}}, {"WorkMode"}},
};

class ModeScreenshotsTest : public ::testing::TestWithParam<Language>, protected QtWindowFixture {
protected:
    ModeScreenshotsTest() : QtWindowFixture("dtu-modes") {}

    void SetUp() override
    {
        OpenWindow({.language = GetParam().value});
        CreateFrame({.worker = false});
        Settle();
    }
    void TearDown() override { CloseWindow(); }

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
        };
        walk(m_frame->PaintManager().GetRoot(), nullptr);
    }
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
            ExpectNothingCut(std::string(mode.name) + " " + option);
            const QImage shot = m_host.WidgetFor(m_frame.get())->grab().toImage();
            const fs::path file = folder / (std::string(GetParam().tag) + "-" + mode.name + "-" + option + ".png");
            EXPECT_TRUE(shot.save(QString::fromStdString(file.string()), "PNG")) << file;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSkins, ModeScreenshotsTest, ::testing::Values(kEnglish, kChinese), LanguageTag);

}  // namespace
