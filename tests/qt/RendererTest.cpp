/*
 * Builds a small skin from a string, lets the renderer create Qt widgets for it, and tests the
 * link between model and widgets from both ends. Most tests either change a control and look at
 * its widget, or act on a widget as a user would and look at the control and the recorded
 * notifications. Exact comparisons of the notification list also prove that nothing extra was
 * raised, which is why tests clear it between steps. The last tests need no fixture and check the
 * text conversion and the marking of key letters.
 */
#include "qt/Mnemonic.h"
#include "qt/QtRenderer.h"
#include "tests/qt/QtTestEnvironment.h"
#include "ui/DialogBuilder.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QMenu>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocument>

#include <memory>
#include <set>

namespace {

// Tests find controls by these names, so renaming one here breaks the lookups. Only this XML is
// written to the fixture folder, not the picture the toggle refers to, and the toggle's text
// checks depend on that.
const char* const kSkin = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="400,400" caption="0,0,0,30">
  <VerticalLayout name="root">
    <HorizontalLayout name="band" height="30">
      <Text name="title" text="Title" width="100"/>
      <Container name="gap"/>
      <Button name="btn" text="Go" width="40"/>
    </HorizontalLayout>
    <HorizontalLayout name="row" height="25">
      <Text name="rowTitle" text="Name" width="80"/>
      <Edit name="edit"/>
      <Edit name="pw" password="true"/>
    </HorizontalLayout>
    <Combo name="combo" height="25">
      <ListLabelElement text="first"/>
      <ListLabelElement text="second"/>
    </Combo>
    <HorizontalLayout name="options" height="25">
      <Option name="opt1" group="g" text="One"/>
      <Option name="opt2" group="g" text="Two"/>
      <Button name="toggle" bkimage="image/toggle_enable.png" width="40" height="20"/>
    </HorizontalLayout>
    <GroupBox name="group" text="Group" height="60">
      <HorizontalLayout name="grow" height="25"><Text name="gt" text="x"/></HorizontalLayout>
    </GroupBox>
    <TabLayout name="tabs" height="40">
      <VerticalLayout name="p0"><Text name="t0" text="page 0"/></VerticalLayout>
      <VerticalLayout name="p1"><Text name="t1" text="page 1"/></VerticalLayout>
    </TabLayout>
    <Progress name="bar" height="20"/>
    <RichEdit name="log" readonly="true" font="mono"/>
  </VerticalLayout>
</Window>
)";

struct RendererTest : ::testing::Test {
    void SetUp() override
    {
        // Static, so the file is written once, by the first test that runs, and later tests in the
        // process reuse the folder.
        static const std::string dir = WriteFixture("skin.xml", kSkin);
        CPaintManagerUI::SetResourcePath(dir);
        CDialogBuilder builder;
        CControlUI* root = builder.Create("skin.xml", nullptr, &pm);
        ASSERT_NE(root, nullptr);
        pm.AttachDialog(root);
        pm.AddNotifier(&notifier);
        host = std::make_unique<QWidget>();
        host->resize(400, 400);
        renderer = std::make_unique<QtRenderer>(pm, host.get());
        host->show();
    }
    void TearDown() override
    {
        // The renderer holds on to the host and the model it was built with, so it is released
        // before the host, and pm lives on until the fixture itself is destroyed.
        renderer.reset();
        host.reset();
    }

    CControlUI* C(const char* name) { return pm.FindControl(name); }
    template <typename W>
    W* Widget(const char* name)
    {
        // The cast doubles as a check of the widget class: it gives null when the control is shown
        // by a widget of another type.
        return qobject_cast<W*>(renderer->WidgetFor(C(name)));
    }
    void Type(QWidget* w, const QString& text)
    {
        // The event carries text but key code 0, so the line edit inserts the text as typed input.
        // sendEvent delivers it at once, without the widget needing the focus.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
    }

    CPaintManagerUI pm;
    RecordingNotifier notifier;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<QtRenderer> renderer;
};

TEST_F(RendererTest, ModelChangesShowOnTheWidgets)
{
    C("title")->SetText("Hello \xE4\xB8\xAD");
    EXPECT_EQ(Widget<QLabel>("title")->text(), QString::fromUtf8("Hello \xE4\xB8\xAD"));

    C("btn")->SetVisible(false);
    // isHidden() reports the widget's own flag, where isVisible() would also depend on whether its
    // parents are shown.
    EXPECT_TRUE(Widget<QPushButton>("btn")->isHidden());
    C("btn")->SetVisible(true);
    EXPECT_FALSE(Widget<QPushButton>("btn")->isHidden());

    C("group")->SetAttribute("height", "110");
    // Equal minimum and maximum mean a fixed height, so the layout can neither stretch nor squeeze
    // the box.
    EXPECT_EQ(Widget<QGroupBox>("group")->maximumHeight(), 110);
    EXPECT_EQ(Widget<QGroupBox>("group")->minimumHeight(), 110);
    C("group")->SetText("Renamed");
    EXPECT_EQ(Widget<QGroupBox>("group")->title(), "Renamed");

    auto* combo = static_cast<CComboUI*>(C("combo"));
    combo->SelectItem(1);
    EXPECT_EQ(Widget<QComboBox>("combo")->currentIndex(), 1);
    auto* item = new CListLabelElementUI;
    item->SetText("third");
    combo->Add(item);
    EXPECT_EQ(Widget<QComboBox>("combo")->count(), 3);
    EXPECT_EQ(Widget<QComboBox>("combo")->itemText(2), "third");
    combo->RemoveAll();
    EXPECT_EQ(Widget<QComboBox>("combo")->count(), 0);

    static_cast<COptionUI*>(C("opt2"))->Selected(true);
    EXPECT_TRUE(Widget<QPushButton>("opt2")->isChecked());
    EXPECT_FALSE(Widget<QPushButton>("opt1")->isChecked());

    static_cast<CTabLayoutUI*>(C("tabs"))->SelectItem(1);
    EXPECT_EQ(Widget<QStackedWidget>("tabs")->currentIndex(), 1);

    C("edit")->SetEnabled(false);
    EXPECT_FALSE(Widget<QLineEdit>("edit")->isEnabled());
    // The echo mode and the read-only state come from attributes in the skin, not from a change
    // made in this test.
    EXPECT_EQ(Widget<QLineEdit>("pw")->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(Widget<QPlainTextEdit>("log")->isReadOnly());

    // Without its picture a toggle names it, and follows the model's image.
    EXPECT_EQ(Widget<QPushButton>("toggle")->text(), "toggle_enable");
    C("toggle")->SetBkImage("image/toggle_disable.png");
    EXPECT_EQ(Widget<QPushButton>("toggle")->text(), "toggle_disable");
}

TEST_F(RendererTest, InvalidUtf8FromTheModelIsShownWithoutTouchingTheModel)
{
    // 0xB0 and 0xA1 are continuation bytes without a lead byte, and 0xFF never occurs in UTF-8.
    // What replaces them on screen is left open; only the readable "APN " in front is checked.
    const std::string deviceBytes = "APN \xB0\xA1\xFF";
    C("edit")->SetText(deviceBytes);
    C("title")->SetText(deviceBytes);
    EXPECT_TRUE(Widget<QLineEdit>("edit")->text().startsWith("APN "));
    EXPECT_TRUE(Widget<QLabel>("title")->text().startsWith("APN "));
    EXPECT_EQ(C("edit")->GetText(), deviceBytes);  // never written back re-encoded
    EXPECT_TRUE(notifier.seen.empty());
}

// The bar shows its value and the model's text as it stands: a '%' is a percent sign, and
// what the toolkit would read as its placeholders stays text.
TEST_F(RendererTest, ProgressBarShowsTheModelsValueAndText)
{
    auto* progress = static_cast<CProgressUI*>(C("bar"));
    auto* bar = Widget<QProgressBar>("bar");
    ASSERT_NE(bar, nullptr);
    // 13 of 200 is 6.5 percent, so the "Reading 13%" below can only come from the model's text,
    // not from a percentage worked out by the bar.
    progress->SetProgress(13, 200);
    EXPECT_EQ(bar->maximum(), 200);
    EXPECT_EQ(bar->value(), 13);
    // QProgressBar replaces %p, %v and %m in its format with percentage, value and total. Passed
    // on unescaped, the second text would start "6 13 200" here.
    for (const char* text : {"Reading 13%", "%p %v %m %%", ""}) {
        progress->SetText(text);
        EXPECT_EQ(bar->text(), QString::fromUtf8(text));
    }
}

// An idle bar (no value, no text) draws nothing where it stands, so it does not look like an
// empty field, and keeps its place; a bar at work draws.
TEST_F(RendererTest, AnIdleBarDrawsNothingAndKeepsItsPlace)
{
    auto* progress = static_cast<CProgressUI*>(C("bar"));
    auto* bar = Widget<QProgressBar>("bar");
    ASSERT_NE(bar, nullptr);
    // Counts the distinct colours in the bar's area. The picture is taken from the host, so it
    // includes the background behind the bar: one colour means nothing was drawn on it. Events run
    // first so that pending layout and painting are done.
    const auto colours = [&] {
        QApplication::processEvents();
        const QImage image = host->grab(QRect(bar->mapTo(host.get(), QPoint(0, 0)), bar->size())).toImage();
        std::set<QRgb> seen;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) seen.insert(image.pixel(x, y));
        return seen.size();
    };
    progress->SetProgress(0, 200);
    progress->SetText("");
    // The bar must stay visible at its 20 pixels; hiding it would also draw nothing, but would let
    // the widgets below move up.
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->height(), 20);
    EXPECT_EQ(colours(), 1u) << "the idle bar draws a frame or a groove";
    progress->SetProgress(13, 200);
    EXPECT_GT(colours(), 1u);
}

TEST_F(RendererTest, ClicksReachTheNotifierAndDisabledControlsStaySilent)
{
    Widget<QPushButton>("btn")->click();
    Widget<QPushButton>("opt2")->click();
    // An option reports "selectchanged" where a plain button reports "click", and each press gives
    // exactly one entry.
    EXPECT_EQ(notifier.seen,
              (std::vector<std::pair<std::string, std::string>>{{"click", "btn"}, {"selectchanged", "opt2"}}));
    EXPECT_TRUE(static_cast<COptionUI*>(C("opt2"))->IsSelected());
    EXPECT_TRUE(Widget<QPushButton>("opt2")->isChecked());

    notifier.seen.clear();
    C("btn")->SetEnabled(false);
    // click() does nothing on a disabled QPushButton, so the silence also shows that the model's
    // disabling has reached the widget.
    Widget<QPushButton>("btn")->click();
    EXPECT_TRUE(notifier.seen.empty());
}

TEST_F(RendererTest, UserEditsReachTheModelProgramTextDoesNotEcho)
{
    auto* edit = Widget<QLineEdit>("edit");
    C("edit")->SetText("program");
    EXPECT_EQ(edit->text(), "program");

    // The cursor goes to the end so that the typed letter follows "program". That letter is one
    // character in the widget but two bytes in the model, which then holds 9 bytes against 8
    // characters.
    edit->setCursorPosition(edit->text().size());
    Type(edit, QString::fromUtf8("\xC3\xA9"));
    EXPECT_EQ(C("edit")->GetText(), "program\xC3\xA9");
    EXPECT_EQ(edit->cursorPosition(), edit->text().size());  // the model's echo left the cursor alone

    // The focus events are sent straight to the widget, so this part does not depend on the window
    // being active.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &in);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
    // The whole list is compared, so neither the program's SetText nor the typing may have left an
    // entry of its own.
    EXPECT_EQ(notifier.seen,
              (std::vector<std::pair<std::string, std::string>>{{"setfocus", "edit"}, {"killfocus", "edit"}}));
}

// Only the user's own focus changes are notifications; the focus that Qt hands on when the
// program disables the focused widget is not, and it lands on no field.
TEST_F(RendererTest, FocusChangesTheUserDidNotMakeAreNoNotifications)
{
    auto* edit = Widget<QLineEdit>("edit");
    const struct {
        Qt::FocusReason reason;
        bool notified;
    } reasons[] = {
        {Qt::MouseFocusReason, true},    {Qt::TabFocusReason, true},    {Qt::BacktabFocusReason, true},
        {Qt::ShortcutFocusReason, true}, {Qt::OtherFocusReason, false}, {Qt::ActiveWindowFocusReason, false},
        {Qt::PopupFocusReason, false},
    };
    // Each reason gets its own FocusIn on a cleared list, so one wrongly reported reason cannot
    // hide behind another.
    for (const auto& r : reasons) {
        notifier.seen.clear();
        QFocusEvent in(QEvent::FocusIn, r.reason);
        QApplication::sendEvent(edit, &in);
        EXPECT_EQ(notifier.seen.size(), r.notified ? 1u : 0u) << r.reason;
    }

    // From here on real focus is needed, and Qt gives it to a widget only in an active window.
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    Widget<QPushButton>("btn")->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(Widget<QPushButton>("btn")->hasFocus());
    // Drops whatever the button's own focus gain raised, so only the effect of disabling it is
    // measured.
    notifier.seen.clear();
    C("btn")->SetEnabled(false);  // Qt would give the focus to the next widget, the edit
    EXPECT_TRUE(notifier.seen.empty());
    EXPECT_FALSE(edit->hasFocus());
    QTest::mouseClick(edit, Qt::LeftButton);  // the user's own click into it still counts
    EXPECT_EQ(notifier.seen, (std::vector<std::pair<std::string, std::string>>{{"setfocus", "edit"}}));
}

TEST_F(RendererTest, ComboUserChoiceAndDropDownRaiseNotificationsOnce)
{
    auto* box = Widget<QComboBox>("combo");
    auto* combo = static_cast<CComboUI*>(C("combo"));
    combo->SelectItem(0);  // the program's own selection: one notification, from the model
    ASSERT_EQ(notifier.seen.size(), 1u);

    notifier.seen.clear();
    // Setting the index from code does not emit activated(), which Qt reserves for a user's
    // choice, so the test emits it by hand. The single "itemselect" below shows that the index
    // change alone is not reported a second time.
    box->setCurrentIndex(1);
    emit box->activated(1);  // what the list does when the user picks an item
    EXPECT_EQ(combo->GetCurSel(), 1);
    box->showPopup();
    box->hidePopup();
    EXPECT_EQ(notifier.seen,
              (std::vector<std::pair<std::string, std::string>>{{"itemselect", "combo"}, {"dropdown", "combo"}}));

    // A disabled combobox refuses the choice and the widget goes back to the model's selection.
    notifier.seen.clear();
    combo->SetEnabled(false);
    // The widget has already moved to 0 when the choice arrives, so the renderer has to put it
    // back to 1 and not merely ignore the signal.
    box->setCurrentIndex(0);
    emit box->activated(0);
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_TRUE(notifier.seen.empty());
}

TEST_F(RendererTest, LogPaneAppendsOnlyTheNewTail)
{
    auto* log = static_cast<CRichEditUI*>(C("log"));
    // The text used here stays far below this limit, so shortening an overlong log plays no part
    // in the changes recorded below.
    log->SetLimitText(300000);
    auto* pane = Widget<QPlainTextEdit>("log");
    struct Change {
        int position, removed, added;
    };
    std::vector<Change> changes;
    // contentsChange reports position, characters removed and characters added. Replacing the
    // whole text would show up as a removal, while a plain append reports none.
    QObject::connect(pane->document(), &QTextDocument::contentsChange, [&](int p, int r, int a) {
        changes.push_back({p, r, a});
    });

    log->AppendText("AT+SHOW\r\n");
    // The bytes E4 B8 AD form one character. The pane has to hold E4 B8 back until AD arrives;
    // showing a substitute in the meantime would force a later removal and fail the check on
    // c.removed.
    log->AppendText("line \xE4\xB8");  // a character cut in two by the end of a block
    log->AppendText("\xAD\r\n");
    EXPECT_EQ(pane->toPlainText(), QString::fromUtf8("AT+SHOW\nline \xE4\xB8\xAD\n"));
    ASSERT_FALSE(changes.empty());
    // This runs before the SetText("") below, which does take text out and would add a removal to
    // the list.
    for (const Change& c : changes) EXPECT_EQ(c.removed, 0);

    log->SetText("");
    EXPECT_TRUE(pane->toPlainText().isEmpty());
    // After the clearing, the tail has to be counted from the start again, or part of "again"
    // would be lost or old text would return.
    log->AppendText("again");
    EXPECT_EQ(pane->toPlainText(), "again");
}

// A control with a menu of the program's shows it instead of Qt's own: copy and select all act on
// the text on screen, the others come back to the model as "menuselect" with their id.
TEST_F(RendererTest, TheProgramsContextMenuReplacesQtsOwn)
{
    // RecordingNotifier keeps only type and sender, so the id of the chosen entry needs a notifier
    // that also reads sItem.
    struct ItemNotifier : INotifyUI {
        std::vector<std::string> items;
        void Notify(TNotifyUI& msg) override
        {
            if (msg.sType == "menuselect") items.push_back(msg.pSender->GetName() + ":" + msg.sItem);
        }
    } chosen;
    pm.AddNotifier(&chosen);
    auto* log = static_cast<CRichEditUI*>(C("log"));
    log->SetText("Send: AT+SHOW\r\nOK\r\n");
    log->SetMenu({{.id = "copy", .text = "Kopieren"},
                  {.id = "selectall", .text = "Alles"},
                  {.id = "clear", .text = "Leeren"},
                  {.id = "stamps", .text = "Zeit", .checkable = true, .checked = true}});
    auto* pane = Widget<QPlainTextEdit>("log");
    // Emits the signal a right click would cause and picks up the menu as a child of the pane. The
    // check inside is an EXPECT because ASSERT macros cannot be used in a function that returns a
    // value; callers assert on the result.
    auto openMenu = [&]() -> QMenu* {
        emit pane->customContextMenuRequested(QPoint(5, 5));
        QMenu* menu = pane->findChild<QMenu*>();
        EXPECT_NE(menu, nullptr);
        return menu;
    };
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[0]->text(), "Kopieren");
    EXPECT_FALSE(actions[0]->isEnabled()) << "copy with nothing selected";
    EXPECT_TRUE(actions[3]->isCheckable());
    EXPECT_TRUE(actions[3]->isChecked());
    actions[1]->trigger();
    EXPECT_TRUE(pane->textCursor().hasSelection());
    menu->close();
    // Runs pending deleteLater() calls now. A closed menu that was still a child of the pane could
    // otherwise be found by the next openMenu(), with its copy entry still disabled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // The first menu's select all left a selection in the pane, so a newly opened menu must offer
    // copy.
    ASSERT_TRUE(menu->actions()[0]->isEnabled());
    menu->actions()[0]->trigger();
    // The clipboard gets the text as the pane holds it, with "\n" line ends, not the model's
    // "\r\n".
    EXPECT_EQ(QApplication::clipboard()->text(), "Send: AT+SHOW\nOK\n");
    menu->actions()[2]->trigger();
    menu->actions()[3]->trigger();
    // Select all and copy were triggered as well, so their absence here shows that the widget
    // handles them without telling the model.
    EXPECT_EQ(chosen.items, (std::vector<std::string>{"log:clear", "log:stamps"}));
    menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Without a menu of the program's, the widget has Qt's own again.
    log->SetMenu({});
    EXPECT_EQ(pane->contextMenuPolicy(), Qt::DefaultContextMenu);
}

TEST_F(RendererTest, LayoutWhoseChildrenAreAllHiddenTakesNoRoom)
{
    C("rowTitle")->SetVisible(false);
    C("edit")->SetVisible(false);
    // The password field is still visible, so two hidden children out of three are not enough to
    // hide the row.
    EXPECT_FALSE(Widget<QWidget>("row")->isHidden());
    C("pw")->SetVisible(false);
    EXPECT_TRUE(Widget<QWidget>("row")->isHidden());
    EXPECT_TRUE(C("row")->IsShown());  // the model keeps its own flag
    // Showing any one child again has to bring the row back, without a call on the row itself.
    C("edit")->SetVisible(true);
    EXPECT_FALSE(Widget<QWidget>("row")->isHidden());

    // A group box keeps its title with no rows.
    C("grow")->SetVisible(false);
    EXPECT_FALSE(Widget<QGroupBox>("group")->isHidden());
}

TEST_F(RendererTest, ControlAtFindsTheControlUnderAPoint)
{
    host->resize(400, 400);
    // The points are taken from widget positions, which are final only after the layout has run.
    QApplication::processEvents();
    const QPoint onButton = Widget<QWidget>("btn")->mapTo(host.get(), QPoint(5, 5));
    // The gap has no children and no text, yet a point on it must give the gap itself and not the
    // band around it.
    const QPoint onGap = Widget<QWidget>("gap")->mapTo(host.get(), QPoint(5, 5));
    ASSERT_NE(renderer->ControlAt(onButton), nullptr);
    EXPECT_EQ(renderer->ControlAt(onButton)->GetName(), "btn");
    ASSERT_NE(renderer->ControlAt(onGap), nullptr);
    EXPECT_EQ(renderer->ControlAt(onGap)->GetName(), "gap");
}

TEST_F(RendererTest, ChildrenAddedAndRemovedLaterFollowTheModel)
{
    auto* page = static_cast<CContainerUI*>(C("p1"));
    auto* label = new CTextUI;
    label->SetName("late");
    label->SetText("late text");
    page->Add(label);
    ASSERT_NE(Widget<QLabel>("late"), nullptr);
    EXPECT_EQ(Widget<QLabel>("late")->text(), "late text");
    page->RemoveAll();
    // Looked up by the saved pointer: the renderer must have dropped its entry for a control that
    // left the tree.
    EXPECT_EQ(renderer->WidgetFor(label), nullptr);
}

TEST(ModelTextToQt, DropsCarriageReturnsAndSurvivesBadBytes)
{
    EXPECT_EQ(ModelTextToQt("a\r\nb"), "a\nb");
    // 0xC0 0x80 is an overlong form that UTF-8 forbids, and 0xFF is never valid. Bad bytes must
    // leave something on screen instead of emptying the text.
    EXPECT_FALSE(ModelTextToQt(std::string("\xC0\x80\xFF", 3)).isEmpty());
}

}  // namespace

namespace {

TEST(Mnemonic, TheKeyLetterIsMarkedWhereItStandsOrAddedInBrackets)
{
    // The first matching letter is marked, whatever its case: "G" gives "Lo&g out". A key that is
    // not in the text is added in brackets at the end. In "Q&A" the text's own '&' is doubled
    // before the mark is set, giving "Q&&&A". An empty text stays empty even with a key.
    struct Case {
        const char* text;
        const char* key;
        const char* marked;
        const char* read;  // what the user reads
    } const cases[] = {
        {"Read", "R", "&Read", "Read"},
        {"Log out", "G", "Lo&g out", "Log out"},
        {"Save log", "A", "S&ave log", "Save log"},
        {"Close", "O", "Cl&ose", "Close"},
        {"读取参数", "R", "读取参数(&R)", "读取参数(R)"},
        {"SIM卡", "M", "SI&M卡", "SIM卡"},
        {"Q&A", "A", "Q&&&A", "Q&A"},  // the text's own '&' stays one
        {"Q&A", "", "Q&&A", "Q&A"},
        {"", "R", "", ""},
    };
    for (const Case& c : cases) {
        const QString marked = MnemonicText(QString::fromUtf8(c.text), QString::fromUtf8(c.key));
        EXPECT_EQ(marked, QString::fromUtf8(c.marked)) << c.text;
        // Reading back drops the mark and turns "&&" into "&", but keeps added brackets, since the
        // user sees them: "读取参数(&R)" reads "读取参数(R)".
        EXPECT_EQ(WithoutMnemonic(marked), QString::fromUtf8(c.read)) << c.text;
    }
}

}  // namespace
