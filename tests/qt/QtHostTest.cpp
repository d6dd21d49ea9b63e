/*
 * Drives a CWindowWnd through the Qt host and checks what the user would see: caption hits,
 * dragging, maximising, layout, closing and screenshots. CFormWnd builds its form from a fixture
 * skin on WM_CREATE; the tests then find the Qt widgets through the host and its renderer, and
 * either send messages to the window or run the shared loop. QtHostTest sets the window host
 * before a window is created and clears it once the test's windows are gone. The question box
 * blocks its caller, so a timer answers it.
 */
#include "qt/QtApplication.h"
#include "qt/QtDialogs.h"
#include "qt/QtLoop.h"
#include "qt/QtRenderer.h"
#include "qt/QtWindowHost.h"
#include "tests/qt/QtTestEnvironment.h"
#include "ui/DialogBuilder.h"
#include "ui/WindowWnd.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <thread>

namespace {

constexpr UINT MSG_FROM_THREAD = WM_USER + 1;

// The band is 30 high, the same height HandleMessage tests against, so gap and closebtn both lie
// in the caption.
const char* const kSkin = R"(<Window size="300,200" caption="0,0,0,30">
  <VerticalLayout name="root" bkcolor="#FFFFFF">
    <HorizontalLayout name="band" height="30">
      <Container name="gap"/>
      <Button name="closebtn" text="X" width="30" glyph="close"/>
    </HorizontalLayout>
    <Text name="body" text="body"/>
  </VerticalLayout>
</Window>)";

// A window with a form, answering the caption hit test as the tool's frame does.
class CFormWnd : public CWindowWnd {
public:
    explicit CFormWnd(CMessageLoop& loop) { SetMessageLoop(&loop); }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        if (msg == WM_CREATE) {
            // Static, so the skin is written once and later windows reuse its folder.
            static const std::string dir = WriteFixture("skin.xml", kSkin);
            CPaintManagerUI::SetResourcePath(dir);
            pm.AttachDialog(CDialogBuilder().Create("skin.xml", nullptr, &pm));
            AttachForm(&pm);
            return 0;
        }
        if (msg == WM_NCHITTEST) {
            POINT p{GetXLParam(lParam), GetYLParam(lParam)};
            ScreenToClient(p);
            lastHitPoint = p;
            CControlUI* c = ControlAt(p);
            // At y 4 the gap gives HTCAPTION and the button HTCLIENT, so a press on the button
            // stays a click instead of a drag. A point with no control under it is client area
            // too.
            return p.y < 30 && c && c->GetClass() != "ButtonUI" ? HTCAPTION : HTCLIENT;
        }
        if (msg == MSG_FROM_THREAD) {
            // The reply goes back before the tick is handled: 41 sent gives 42, and the timer then
            // ends the loop with code 5.
            SetTimer(7, 1);
            return static_cast<LRESULT>(wParam) + 1;
        }
        if (msg == WM_TIMER && wParam == 7) {
            KillTimer(7);
            GetMessageLoop().PostQuit(5);
        }
        return CWindowWnd::HandleMessage(msg, wParam, lParam);
    }
    // Destroyed here, while pm still exists and messages still reach this class's HandleMessage;
    // in the base destructor neither would hold.
    ~CFormWnd() override { DestroyWindow(); }

    CPaintManagerUI pm;
    POINT lastHitPoint;
};

struct QtHostTest : ::testing::Test {
    void SetUp() override { SetWindowHost(&host); }
    void TearDown() override
    {
        SetWindowHost(nullptr);
        // Qt leaves deferred deletes to an event loop, so widgets given to deleteLater are removed
        // here, before the host member goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QtWindowHost host;
    CMessageLoop loop;
};

TEST_F(QtHostTest, FramelessWindowShowsTheFormAndAnswersTheCaptionHitTest)
{
    CFormWnd wnd(loop);
    ASSERT_NE(wnd.Create(nullptr, "6350", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 300, 200), 0u);
    auto* frame = static_cast<QtFrameWidget*>(host.WidgetFor(&wnd));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(frame->windowTitle(), "6350");
    EXPECT_TRUE(frame->isVisible());
    // Away from the origin, screen and client coordinates differ, so a hit test that skipped the
    // conversion would fail below.
    wnd.MoveWindow(50, 60, 300, 200);
    QApplication::processEvents();

    QWidget* gap = host.RendererFor(&wnd)->WidgetFor(wnd.pm.FindControl("gap"));
    QWidget* close = host.RendererFor(&wnd)->WidgetFor(wnd.pm.FindControl("closebtn"));
    EXPECT_EQ(frame->PressAt(gap->mapToGlobal(QPoint(3, 4))), HTCAPTION);
    const QPoint inFrame = gap->mapTo(frame, QPoint(3, 4));
    EXPECT_EQ(wnd.lastHitPoint.x, inFrame.x());
    EXPECT_EQ(wnd.lastHitPoint.y, inFrame.y());
    EXPECT_EQ(frame->PressAt(close->mapToGlobal(QPoint(3, 4))), HTCLIENT);

    wnd.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    EXPECT_TRUE(wnd.IsZoomed());
    wnd.SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_FALSE(wnd.IsZoomed());
}

// The caption as a desktop user expects it: a close button that turns red under the mouse, a
// thin border, the window dragged by the band (by the window itself where the window system
// moves nothing) and maximised by a double click there.
TEST_F(QtHostTest, CaptionBandDragsMaximisesAndShowsItsButtonsAsADesktopDoes)
{
    CFormWnd wnd(loop);
    ASSERT_NE(wnd.Create(nullptr, "6350", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 300, 200), 0u);
    auto* frame = static_cast<QtFrameWidget*>(host.WidgetFor(&wnd));
    wnd.MoveWindow(50, 60, 300, 200);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    QWidget* gap = host.RendererFor(&wnd)->WidgetFor(wnd.pm.FindControl("gap"));
    QWidget* close = host.RendererFor(&wnd)->WidgetFor(wnd.pm.FindControl("closebtn"));

    EXPECT_EQ(close->height(), 30) << "as tall as its band";
    const QImage plain = frame->grab().toImage();
    // Halfway down the left edge, below the band: column 0 is border and column 1 is not, which
    // fixes the width at one pixel.
    EXPECT_EQ(plain.pixelColor(0, 100), QColor(0x1B, 0x3A, 0x66)) << "the one-pixel border";
    EXPECT_NE(plain.pixelColor(1, 100), QColor(0x1B, 0x3A, 0x66));
    // Read before the mouse arrives, so the red found afterwards comes from the hover.
    EXPECT_NE(close->grab().toImage().pixelColor(2, 2), QColor(0xE8, 0x11, 0x23));
    QTest::mouseMove(close, QPoint(5, 5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return close->grab().toImage().pixelColor(2, 2) == QColor(0xE8, 0x11, 0x23); }))
        << "close turns red under the mouse";

    const QPoint before = frame->pos();
    const QPoint start = gap->mapTo(frame, QPoint(5, 5));
    QTest::mousePress(frame, Qt::LeftButton, {}, start);
    QTest::mouseMove(frame, start + QPoint(30, 20));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, start + QPoint(30, 20));
    // True means the window system takes over the move, and the position is then not compared;
    // otherwise the frame has to have followed the mouse by 30 and 20 pixels.
    if (!frame->windowHandle()->startSystemMove()) {
        EXPECT_EQ(frame->pos(), before + QPoint(30, 20));
    }

    QTest::mouseDClick(frame, Qt::LeftButton, {}, gap->mapTo(frame, QPoint(5, 5)));
    loop.DrainOnce();
    EXPECT_TRUE(wnd.IsZoomed());
    QApplication::processEvents();
    QTest::mouseDClick(frame, Qt::LeftButton, {}, gap->mapTo(frame, QPoint(5, 5)));
    loop.DrainOnce();
    EXPECT_FALSE(wnd.IsZoomed());
}

// A round of our loop leaves the window laid out: a control hidden by a message leaves no hole
// for a paint to show before Qt gets round to the layout.
TEST_F(QtHostTest, ARoundOfTheLoopLeavesTheWindowLaidOut)
{
    CFormWnd wnd(loop);
    ASSERT_NE(wnd.Create(nullptr, "6350", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 300, 200), 0u);
    QtLoopDriver driver(loop);
    // Settles the first layout, so that below is the text's real position under the band.
    QApplication::processEvents();
    QWidget* body = host.RendererFor(&wnd)->WidgetFor(wnd.pm.FindControl("body"));
    const int below = body->y();
    loop.PostTask([&] { wnd.pm.FindControl("band")->SetVisible(false); });
    driver.Drain();
    EXPECT_LT(body->y(), below) << "the text below the band moved up in the same round";
}

TEST_F(QtHostTest, WindowManagerCloseEndsTheRunAndLeavesTheWindow)
{
    CFormWnd wnd(loop);
    wnd.Create(nullptr, "6350", WS_VISIBLE, 0, 0, 0, 300, 200);
    QWidget* frame = host.WidgetFor(&wnd);
    EXPECT_FALSE(frame->close());  // refused: the run ends through our loop
    EXPECT_TRUE(frame->isVisible());
    // The refused close left a quit in the loop; draining it returns false, and the window stays
    // until its owner destroys it.
    EXPECT_FALSE(loop.DrainOnce());
    EXPECT_TRUE(loop.HasEnded());
    EXPECT_TRUE(wnd.IsWindow());
}

TEST_F(QtHostTest, OurLoopRunsInsideQtWithSendsTimersAndQuit)
{
    CFormWnd wnd(loop);
    wnd.Create(nullptr, "", 0, 0, 0, 0, 100, 100);
    QtLoopDriver driver(loop);
    LRESULT answer = 0;
    // SendMessage blocks the worker until this thread handles the message, so Exec must run before
    // the join. The answer is read after the join, when the worker no longer writes it.
    std::thread sender([&] { answer = wnd.SendMessage(MSG_FROM_THREAD, 41); });
    EXPECT_EQ(driver.Exec(), 5);  // the send sets a timer, the timer quits
    sender.join();
    EXPECT_EQ(answer, 42);
    EXPECT_TRUE(loop.HasEnded());
}

TEST_F(QtHostTest, ScreenshotOfTheWindowIsAPng)
{
    CFormWnd wnd(loop);
    wnd.Create(nullptr, "6350", WS_VISIBLE, 0, 0, 0, 300, 200);
    QApplication::processEvents();
    const std::string path = WriteFixture("placeholder", "") + "shot.png";
    ASSERT_TRUE(SaveScreenshot(path));
    QImage image(QString::fromStdString(path));
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 300);
    EXPECT_GT(QFileInfo(QString::fromStdString(path)).size(), 0);
}

TEST(ScreenshotRequest, ParsesPathAndDelay)
{
    struct Case {
        const char* value;
        std::string path;
        int delay;
    } const cases[] = {
        {nullptr, "", 1500},
        {"/tmp/a.png", "/tmp/a.png", 1500},
        {"/tmp/a.png:250", "/tmp/a.png", 250},
        {"/tmp/x:y.png", "/tmp/x:y.png", 1500},
    };
    // A number after a colon is the delay, as in 250; y.png is not a number, so that colon stays
    // in the path and the delay falls back to 1500.
    for (const Case& c : cases) {
        const ScreenshotRequest r = ParseScreenshotRequest(c.value);
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(r.delayMs, c.delay);
    }
}

TEST(QtDialogsFilter, BuildsQtFilterLines)
{
    EXPECT_EQ(ToQtFilter({{"cfg(*.cfg)", "*.cfg"}, {" All File(*.*)", "*.*"}}), "cfg(*.cfg);;All File(*.*)");
    // A bare label gets its patterns added, with spaces in place of the semicolons; the labels
    // above already carry theirs and only lose a leading space.
    EXPECT_EQ(ToQtFilter({{"Logs", "*.txt;*.log"}}), "Logs (*.txt *.log)");
    EXPECT_TRUE(StartPath("D:\\Program Files", "6350.cfg").endsWith("/6350.cfg"));
}

}  // namespace

namespace {

// Answers the question box once it is up: by the button with that text, or by Escape.
bool AnswerQuestion(const QString& button)
{
    bool yes = false;
    bool seen = false;
    // Ask blocks in the box's own event loop, so the answer has to come from a timer started
    // beforehand.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll.stop();
        seen = true;
        const QString shot = QString::fromStdString(std::string(DTU_BUILD_DIR) + "/screenshots/question.png");
        box->grab().save(shot);
        // The default is the button that keeps the edits, so a stray Enter discards nothing.
        EXPECT_EQ(box->defaultButton()->text(), "Keep editing");
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button) return b->click();
        // Reached when no button has the text, as with an empty one.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    poll.start();
    QtDialogs dialogs;
    yes = dialogs.Ask(nullptr, {"2 changes in the form are not written to the device yet. Discard them?", "6350",
                                "Discard changes", "Keep editing"});
    // Without this, a box that never came up could pass for a no.
    EXPECT_TRUE(seen);
    return yes;
}

}  // namespace

TEST(QtDialogsAsk, TheQuestionsButtonsAnswerAndEscapeSaysNo)
{
    std::filesystem::create_directories(std::string(DTU_BUILD_DIR) + "/screenshots");
    EXPECT_TRUE(AnswerQuestion("Discard changes"));
    EXPECT_FALSE(AnswerQuestion("Keep editing"));
    EXPECT_FALSE(AnswerQuestion(""));
}
