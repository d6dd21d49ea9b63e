// The window from the keyboard, in both languages: every button has its own Alt letter, the
// window's keys turn pages, read, write and show the quick guide wherever the focus is, Tab
// reaches every field of the page on view, and Escape closes a box.
#include "app/FrameKeys.h"
#include "qt/Mnemonic.h"
#include "qt/QtDialogs.h"
#include "qt/TextWindow.h"
#include "tests/qt/WindowFixture.h"
#include "tests/support/TempFolder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <map>
#include <set>
#include <vector>

namespace {

using namespace std::chrono_literals;

class KeyboardTest : public ::testing::TestWithParam<Language>, protected QtWindowFixture {
protected:
    KeyboardTest() : QtWindowFixture("dtu-keys") {}
    void SetUp() override
    {
        OpenWindow({.language = GetParam().value, .helpFile = true});
        if (HasFatalFailure()) return;
        CreateFrame({.shown = true, .logPaceMs = 0});
        if (HasFatalFailure()) return;
        m_top->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_top));
        Settle();
    }
    void TearDown() override { CloseWindow(); }

    // A key pressed wherever the focus is, as the user presses it.
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : m_top.data(), static_cast<Qt::Key>(key), modifiers);
        Settle();
    }
    int CurrentPage() { return dynamic_cast<CTabLayoutUI*>(Find("switch"))->GetCurSel(); }
    std::vector<int> OfferedPages()
    {
        std::vector<int> pages;
        for (int i = 0; i < kTabCount; ++i)
            if (m_frame->Tabs()[static_cast<std::size_t>(i)].available) pages.push_back(i);
        return pages;
    }
    // The page's fields the user can type into or choose from, in the form's order.
    std::vector<QWidget*> FieldsOf(CControlUI* page)
    {
        std::vector<QWidget*> fields;
        std::function<void(CControlUI*)> walk = [&](CControlUI* c) {
            if (!c->IsVisible()) return;
            const std::string cls = c->GetClass();
            if (cls == "EditUI" || cls == "ComboUI") {
                QWidget* w = WidgetOf(c);
                if (w && w->isVisible() && w->isEnabled()) fields.push_back(w);
                return;
            }
            if (CContainerUI* box = c->AsContainer())
                for (int i = 0; i < box->GetCount(); ++i) walk(box->GetItemAt(i));
        };
        walk(page);
        return fields;
    }
    // Every button on view that carries a text, by its control's name: not the strip's arrows, nor
    // the window's own buttons, whose keys are the desktop's.
    std::map<std::string, QAbstractButton*> ButtonsOnView()
    {
        std::map<std::string, QAbstractButton*> buttons;
        for (QAbstractButton* b : m_top->findChildren<QAbstractButton*>()) {
            if (!b->isVisible() || WithoutMnemonic(b->text()).isEmpty()) continue;
            QtRenderer* renderer = m_host.RendererFor(m_frame.get());
            CControlUI* c = renderer->ControlAt(b->mapTo(m_top, QPoint(b->width() / 2, b->height() / 2)));
            if (!c || c->GetClass() != "ButtonUI" || c->GetName() == "TabLeft" || c->GetName() == "TabRight") continue;
            const std::string glyph = c->GetAttribute("glyph");
            if (!glyph.empty() && glyph != "text") continue;
            buttons[c->GetName()] = b;
        }
        return buttons;
    }
};

TEST_P(KeyboardTest, EveryButtonOnViewHasALetterOfItsOwn)
{
    for (int page : OfferedPages()) {
        while (CurrentPage() != page) Press(Qt::Key_Tab, Qt::ControlModifier);
        std::map<QString, std::string> letters;
        const auto buttons = ButtonsOnView();
        ASSERT_GE(buttons.size(), 10u) << "page " << page;
        for (const auto& [name, button] : buttons) {
            const QKeySequence key = QKeySequence::mnemonic(button->text());
            EXPECT_FALSE(key.isEmpty()) << name << " (" << button->text().toStdString() << ") has no letter";
            if (key.isEmpty()) continue;
            const QString letter = key.toString();
            EXPECT_EQ(letters.count(letter), 0u)
                << name << " and " << letters[letter] << " share " << letter.toStdString() << " on page " << page;
            letters[letter] = name;
        }
    }

    // Alt and the letter is a click: "Clear log" empties the log, "Help" shows the guide.
    m_frame->AppendLog("something to clear\r\n");
    const QKeySequence clear = QKeySequence::mnemonic(As<QAbstractButton>("Clear")->text());
    ASSERT_FALSE(clear.isEmpty());
    QTest::keySequence(m_top, clear);
    Pump(200ms);  // a letter presses the button as a click does, for a moment
    EXPECT_EQ(Find("richedit")->GetText(), "");
    QTest::keySequence(m_top, QKeySequence::mnemonic(As<QAbstractButton>("HelpBtn")->text()));
    Pump(200ms);
    const auto shown = m_dialogs.GetShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().kind, CHeadlessDialogs::Kind::Text);
    EXPECT_EQ(shown.back().caption, GetLangText("Help", "Caption"));
}

TEST_P(KeyboardTest, TheWindowsKeysWorkWhereverTheFocusIs)
{
    const std::vector<int> pages = OfferedPages();
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(std::count(pages.begin(), pages.end(), static_cast<int>(TAB_IO)), 0) << "no I/O page before a read";
    // Ctrl+Tab from a field, from the log and from a button; round the end and back.
    auto* apn = As<QLineEdit>("Access Point Name");
    ASSERT_NE(apn, nullptr);
    for (std::size_t step = 1; step <= pages.size(); ++step) {
        if (step == 2) WidgetOf("richedit")->setFocus(Qt::OtherFocusReason);
        if (step == 3) WidgetOf("SaveLog")->setFocus(Qt::OtherFocusReason);
        Press(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(CurrentPage(), pages[step % pages.size()]) << "step " << step;
        const std::string header = m_frame->Tabs()[static_cast<std::size_t>(CurrentPage())].name;
        auto* option = dynamic_cast<COptionUI*>(Find(header.substr(0, header.size() - 3)));
        ASSERT_NE(option, nullptr);
        EXPECT_TRUE(option->IsSelected());
        EXPECT_TRUE(WidgetOf(option)->isVisible()) << header << " is not in the strip";
        if (CurrentPage() == TAB_WIRELESS) {
            apn->setFocus(Qt::OtherFocusReason);
            Press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(CurrentPage(), pages[(step + pages.size() - 1) % pages.size()]);
            Press(Qt::Key_PageDown, Qt::ControlModifier);
            EXPECT_EQ(CurrentPage(), TAB_WIRELESS);
        }
    }

    // Read and Write go by their buttons: nothing while the port is closed.
    const std::uint64_t jobs = m_frame->Jobs().LastSerial();
    Press(Qt::Key_R, Qt::ControlModifier);
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(m_frame->Jobs().LastSerial(), jobs);

    // The quick guide at any time, also once the help pane of the first page is gone.
    Find("helpGroupBox")->SetVisible(false);
    Press(Qt::Key_F1);
    const auto shown = m_dialogs.GetShown();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().kind, CHeadlessDialogs::Kind::Text);
    EXPECT_NE(shown.back().text.find("quick guide"), std::string::npos) << shown.back().text;
    EXPECT_EQ(shown.back().defaultName, GetLangText("Help", "Close"));
}

TEST_P(KeyboardTest, CtrlRReadsAndTabReachesEveryFieldOfThePageOnView)
{
    SimOptions options;
    options.promptSeconds = 0;
    options.deviceType = "6350-L";
    StartDevice(options);
    if (HasFatalFailure()) return;
    m_frame->EnumSerialPorts();
    dynamic_cast<CComboUI*>(Find("SerialPort"))->SelectItem(0);
    QTest::keySequence(m_top, QKeySequence::mnemonic(As<QAbstractButton>("Open")->text()));
    QTest::keySequence(m_top, QKeySequence::mnemonic(As<QAbstractButton>("Login")->text()));
    ASSERT_TRUE(PumpUntil([&] { return m_frame->IsLoggedIn() && WidgetOf("Load")->isEnabled(); }));
    Press(Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntil(
        [&] {
            return !m_frame->Parameters().ParameterAt("Device Type").value.empty() && WidgetOf("Load")->isEnabled() &&
                   m_frame->Jobs().size() == 0 && m_loop.PendingPostCount() == 0;
        },
        30s));
    EXPECT_TRUE(m_device->WaitForTranscript("AT+SHOW", 1s));
    // Logged out again: a field's focus asks the device nothing.
    QTest::keySequence(m_top, QKeySequence::mnemonic(As<QAbstractButton>("quit")->text()));
    ASSERT_TRUE(PumpUntil([&] { return !m_frame->IsLoggedIn() && m_frame->Jobs().size() == 0; }));
    Settle();

    auto* pages = dynamic_cast<CTabLayoutUI*>(Find("switch"));
    std::set<int> seen;
    for (int step = 0; step < kTabCount && seen.insert(CurrentPage()).second; ++step) {
        const std::vector<QWidget*> fields = FieldsOf(pages->GetItemAt(CurrentPage()));
        if (!fields.empty()) {
            fields.front()->setFocus(Qt::OtherFocusReason);
            std::set<QWidget*> reached{fields.front()};
            for (int press = 0; press < 200 && reached.size() < fields.size(); ++press) {
                Press(Qt::Key_Tab);
                reached.insert(QApplication::focusWidget());
            }
            for (QWidget* field : fields)
                EXPECT_EQ(reached.count(field), 1u)
                    << "page " << CurrentPage() << ": Tab never reaches " << field->metaObject()->className();
        }
        Press(Qt::Key_Tab, Qt::ControlModifier);
    }
    EXPECT_EQ(seen.size(), OfferedPages().size());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, KeyboardTest, ::testing::Values(kEnglish, kChinese), LanguageTag);

// Escape closes what the window opens over itself: a message box and the quick guide.
TEST(KeyboardDialogs, EscapeClosesABoxAndTheGuide)
{
    QtDialogs dialogs;
    bool closed = false;
    QTimer::singleShot(50, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            QTest::keyClick(box, Qt::Key_Escape);
            closed = true;
        }
    });
    QTimer::singleShot(3000, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    dialogs.MessageBox(nullptr, "A text", "6350", MessageBoxIcon::Warning);
    EXPECT_TRUE(closed);

    dialogs.ShowText(nullptr, "Guide", "line one\r\nline two\r\n", "Close");
    TextWindow* guide = dialogs.TextWindowFor("Guide");
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());
    EXPECT_FALSE(guide->isModal());
    EXPECT_EQ(guide->Pane()->toPlainText(), "line one\nline two\n");
    EXPECT_EQ(guide->CloseButton()->text(), "Close");
    // Asked again while open: the same window, in front.
    dialogs.ShowText(nullptr, "Guide", "line one\r\n", "Close");
    EXPECT_EQ(dialogs.TextWindowFor("Guide"), guide);
    EXPECT_EQ(guide->Pane()->toPlainText(), "line one\n");
    QTest::keyClick(guide->Pane(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dialogs.TextWindowFor("Guide"), nullptr);

    // The program's guide for a look by eye.
    dialogs.ShowText(nullptr, "Quick guide", ReadWholeFile(std::string(DTU_BUILD_DIR) + "/Help.txt"), "Close");
    TextWindow* help = dialogs.TextWindowFor("Quick guide");
    ASSERT_NE(help, nullptr);
    std::filesystem::create_directories(std::string(DTU_BUILD_DIR) + "/screenshots");
    EXPECT_TRUE(help->grab().save(QString::fromStdString(std::string(DTU_BUILD_DIR) + "/screenshots/guide.png")));
    help->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
