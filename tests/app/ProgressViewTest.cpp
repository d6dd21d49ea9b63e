#include "app/ProgressView.h"

#include <gtest/gtest.h>

#include "link/CommandJob.h"
#include "ui/Controls.h"
#include "ui/PaintManager.h"

namespace {

struct ProgressForm {
    CPaintManagerUI form;
    CProgressUI* bar = new CProgressUI;
    CTabLayoutUI* pages = new CTabLayoutUI;
    CProgressView view{ProgressContext{.form = form,
                                       .readText = [] { return std::string("Reading"); },
                                       .writeText = [] { return std::string("Writing"); }}};

    ProgressForm()
    {
        auto* root = new CVerticalLayoutUI;
        bar->SetName("Progress");
        pages->SetName("switch");
        root->Add(bar);
        root->Add(pages);
        form.AttachDialog(root);
    }
    int Percent() const { return bar->GetValue() * 100 / bar->GetMaxValue(); }
    bool Busy() const { return pages->GetAttribute("cursor") == "busy"; }
};

TEST(ProgressView, AReadIsMeasuredAgainstTheLastReplyAndNeverFullBeforeItIsComplete)
{
    ProgressForm f;
    const std::size_t typical = CProgressView::kTypicalReplyBytes;
    f.view.OnBusy();
    f.view.OnReceived(KIND_READ_CONFIG, typical / 2, 0);
    EXPECT_EQ(f.Percent(), 50);
    EXPECT_EQ(f.bar->GetText(), "Reading 50%");
    EXPECT_TRUE(f.Busy());
    f.view.OnReceived(KIND_READ_CONFIG, typical * 2, 0);  // longer than the typical one
    EXPECT_LT(f.bar->GetValue(), f.bar->GetMaxValue());

    f.view.OnJobDone(KIND_READ_CONFIG, true, 8000, 0);
    EXPECT_EQ(f.bar->GetValue(), f.bar->GetMaxValue());
    EXPECT_FALSE(f.Busy());
    f.view.OnIdle();
    EXPECT_EQ(f.bar->GetValue(), 0);
    EXPECT_EQ(f.bar->GetText(), "");

    // The next read knows its size from the last one; a read for a file counts the same.
    f.view.OnBusy();
    f.view.OnReceived(KIND_READ_FOR_SAVE, 2000, 0);
    EXPECT_EQ(f.Percent(), 25);
    // A read that got no answer leaves nothing behind.
    f.view.OnJobDone(KIND_READ_FOR_SAVE, false, 2000, 0);
    EXPECT_EQ(f.bar->GetValue(), 0);
    EXPECT_FALSE(f.Busy());
    EXPECT_EQ(f.view.ExpectedReplyBytes(), 8000u);
}

TEST(ProgressView, WritesCountTheCommandsDoneOfThoseQueued)
{
    ProgressForm f;
    f.view.OnBusy();
    f.view.OnReceived(KIND_WRITE, 4, 2);  // the first of three answers
    EXPECT_EQ(f.bar->GetText(), "Writing 0/3");
    f.view.OnJobDone(KIND_WRITE, true, 6, 2);
    EXPECT_EQ(f.bar->GetText(), "Writing 1/3");
    f.view.OnJobDone(KIND_WRITE, false, 0, 1);  // a time-out is done too
    f.view.OnReceived(KIND_WRITE, 4, 0);
    f.view.OnJobDone(KIND_WRITE, true, 6, 0);
    EXPECT_EQ(f.bar->GetText(), "Writing 3/3");
    EXPECT_EQ(f.bar->GetValue(), f.bar->GetMaxValue());
    EXPECT_FALSE(f.Busy());

    // The next pass counts from nothing; other queries leave the bar alone.
    f.view.OnIdle();
    f.view.OnBusy();
    f.view.OnReceived(KIND_VERSION, 30, 0);
    f.view.OnJobDone(KIND_VERSION, true, 30, 0);
    EXPECT_EQ(f.bar->GetValue(), 0);
    f.view.OnJobDone(KIND_WRITE, true, 6, 0);
    EXPECT_EQ(f.bar->GetText(), "Writing 1/1");
}

// The worker's idle notice can overtake the blocks and the end of the job before it: what comes
// between the idle and the next job's start leaves the bar idle, and only the reply's size counts.
TEST(ProgressView, WhatComesAfterTheIdleLeavesTheBarIdleUntilTheNextJob)
{
    struct Case {
        const char* what;
        int kind;
    };
    const Case cases[] = {{"a read", KIND_READ_CONFIG}, {"a write", KIND_WRITE}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressForm f;
        f.view.OnBusy();
        f.view.OnReceived(c.kind, 1000, 0);
        f.view.OnIdle();
        f.view.OnReceived(c.kind, 6000, 0);
        f.view.OnJobDone(c.kind, true, 6000, 0);
        EXPECT_EQ(f.bar->GetValue(), 0);
        EXPECT_EQ(f.bar->GetText(), "");
        EXPECT_FALSE(f.Busy());

        f.view.OnBusy();
        f.view.OnReceived(c.kind, 3000, 0);
        if (c.kind == KIND_WRITE) {
            EXPECT_EQ(f.bar->GetText(), "Writing 0/1") << "the old end is not counted";
        } else {
            EXPECT_EQ(f.view.ExpectedReplyBytes(), 6000u);
            EXPECT_EQ(f.bar->GetText(), "Reading 50%");
        }
    }
}

}  // namespace
