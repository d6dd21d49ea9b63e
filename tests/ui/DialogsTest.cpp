/*
 * Checks the dialogs that answer without a screen, and the helper that shows a message box on the
 * main thread. Queued answers are used up in order, one for each file dialog, and the requests are
 * recorded for later reading. The helper reaches these dialogs through the pointer given to
 * SetDialogs: on the main thread the box is shown at once, while another thread posts it to the
 * message loop and it appears when the loop is drained.
 */
#include "ui/Dialogs.h"
#include "ui/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(HeadlessDialogs, AnswersInTurnThenCancelsAndRecordsWhatWasAsked)
{
    CHeadlessDialogs dialogs;
    dialogs.QueueAnswer("/tmp/a.cfg");
    dialogs.QueueAnswer(std::nullopt);
    const std::vector<FileFilter> filters{{"cfg(*.cfg)", "*.cfg"}, {" All File(*.*)", "*.*"}};
    EXPECT_EQ(dialogs.SaveFile(nullptr, filters, "/tmp", "6350.cfg"), "/tmp/a.cfg");
    EXPECT_EQ(dialogs.OpenFile(nullptr, filters, "/tmp", "6350.cfg"), std::nullopt);
    EXPECT_EQ(dialogs.OpenFile(nullptr, {}, "", ""), std::nullopt);  // nothing queued: cancelled
    dialogs.MessageBox(nullptr, "text", "6350", MessageBoxIcon::Warning);

    const auto shown = dialogs.GetShown();
    // One save, two opens and the message box are recorded together; GetBoxes returns the box
    // alone.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].kind, CHeadlessDialogs::Kind::Save);
    EXPECT_EQ(shown[0].filters.size(), 2u);
    EXPECT_EQ(shown[0].filters[1].description, " All File(*.*)");
    EXPECT_EQ(shown[0].defaultName, "6350.cfg");
    EXPECT_EQ(shown[1].kind, CHeadlessDialogs::Kind::Open);
    const auto boxes = dialogs.GetBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "text");
    EXPECT_EQ(boxes[0].caption, "6350");
    EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Warning);
}

TEST(ShowMessageBoxOnMain, FromAnotherThreadTheBoxWaitsForTheMainThread)
{
    CHeadlessDialogs dialogs;
    SetDialogs(&dialogs);
    CMessageLoop loop;

    ShowMessageBoxOnMain(loop, "direct", "c", MessageBoxIcon::None);
    EXPECT_EQ(dialogs.GetBoxes().size(), 1u);

    bool posted = false;
    std::thread([&] {
        posted = ShowMessageBoxOnMain(loop, "from reader", "Application Error", MessageBoxIcon::Error);
    }).join();
    EXPECT_TRUE(posted);
    // A true result means that the box was queued, not that it was shown.
    EXPECT_EQ(dialogs.GetBoxes().size(), 1u);
    loop.DrainOnce();
    const auto boxes = dialogs.GetBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "from reader");
    EXPECT_EQ(boxes[1].icon, MessageBoxIcon::Error);

    loop.PostQuit(0);
    loop.DrainOnce();
    std::thread([&] { posted = ShowMessageBoxOnMain(loop, "late", "", MessageBoxIcon::None); }).join();
    EXPECT_FALSE(posted);
    // The pointer must be cleared before the local dialogs object is destroyed, or it would
    // dangle.
    SetDialogs(nullptr);
}

}  // namespace
