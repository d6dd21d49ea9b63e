// The list of writes before they go out, in both languages, through the window's widgets against
// the simulated device: a Write and a "Load file" first show the Save pass's plan (the list that
// dtucfg --dry-run prints), "Cancel" sends nothing and leaves the form as it is, "Write" sends
// exactly the list; passwords stay masked until the user shows them; with nothing to write one
// line says so.
#include "app/WriteReview.h"
#include "params/ConfigFile.h"
#include "qt/QtDialogs.h"
#include "qt/ReviewDialog.h"
#include "tests/qt/DeviceWindow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <vector>

namespace {

using namespace std::chrono_literals;

class ReviewTest : public ::testing::TestWithParam<Language>, protected DeviceWindow {
protected:
    ReviewTest() : DeviceWindow("dtu-review") {}
    void SetUp() override
    {
        // I/O activation by DIO3; SMS configuration with its password.
        OpenDevice(GetParam().value, {{"ActivateMethod", "DIO"},
                                      {"IO activation methods", "0"},
                                      {"DIO3 workmode", "4"},
                                      {"DTU SMS configure fun", "1"},
                                      {"DTU SMS configure password", "pw-one"},
                                      {"LORA ID", "4711"}});
    }
    void TearDown() override { CloseWindow(); }

    // Presses the button with the Qt list of writes on screen; `look` gets it once it is up.
    void WithReview(const std::string& button, const std::function<void(ReviewDialog&)>& look)
    {
        QtDialogs dialogs;
        SetDialogs(&dialogs);
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* review = dynamic_cast<ReviewDialog*>(QApplication::activeModalWidget());
            if (!review || !review->isVisible()) return;
            poll.stop();
            seen = true;
            look(*review);
        });
        poll.start();
        Click(button);
        SetDialogs(&m_dialogs);
        EXPECT_TRUE(seen) << "no list of writes came up";
    }
    // The changes of the user's: a typed number, a password, a choice that adds a write of its own.
    void Edit()
    {
        ShowPage("Lora");
        Type("LORA ID", "1024");
        ShowPage("Global");
        Type("DTU SMS configure password", "pw-two");
        ShowPage("WorkMode");
        Choose("I/O selection", 0);  // DIO1 takes the I/O activation from DIO3
        ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
    }
    static std::string CommandName(const PlannedWrite& write)
    {
        return write.command.substr(0, write.command.find('='));
    }

    std::size_t m_readEnd = 0;
};

TEST_P(ReviewTest, WriteShowsThePlanAndCancelSendsNothing)
{
    Edit();
    std::vector<WritePlan> plans;
    m_frame->SetSaveHooks({false, [&](const WritePlan& plan) { plans.push_back(plan); }});
    const std::string lora = Find("LORA ID")->GetText();

    WithReview("Save", [&](ReviewDialog& review) {
        ASSERT_EQ(plans.size(), 1u);
        const std::vector<PlannedWrite>& writes = plans[0].writes;
        QTableWidget* table = review.Table();
        ASSERT_EQ(table->rowCount(), static_cast<int>(writes.size()));
        ASSERT_GE(writes.size(), 4u);  // DIO1 through the trigger choice, DIO3, LORA ID, the password
        bool extra = false;
        bool secret = false;
        for (int r = 0; r < table->rowCount(); ++r) {
            const PlannedWrite& w = writes[static_cast<std::size_t>(r)];
            SCOPED_TRACE(w.name);
            EXPECT_EQ(table->item(r, 0)->text().toStdString(), FormLabelOf(m_frame->PaintManager(), w.name));
            EXPECT_EQ(table->item(r, 3)->text().toStdString(), CommandName(w));
            EXPECT_EQ(table->item(r, 4)->text().isEmpty(), w.via.empty());
            EXPECT_EQ(table->item(r, 0)->font().italic(), !w.via.empty());
            extra = extra || !w.via.empty();
            if (w.name == "LORA ID") {
                EXPECT_EQ(table->item(r, 1)->text(), "4711");
                EXPECT_EQ(table->item(r, 2)->text(), "1024");
            }
            if (w.name == "DTU SMS configure password") {
                secret = true;
                // Masked until the user asks, then as typed.
                EXPECT_EQ(table->item(r, 2)->text().toStdString(), "******");
                ASSERT_NE(review.ShowSecrets(), nullptr);
                review.ShowSecrets()->click();
                EXPECT_EQ(table->item(r, 1)->text(), "pw-one");
                EXPECT_EQ(table->item(r, 2)->text(), "pw-two");
            }
        }
        EXPECT_TRUE(extra);
        EXPECT_TRUE(secret);
        const std::string shot = std::string(DTU_BUILD_DIR) + "/screenshots/review-" + GetParam().tag + ".png";
        EXPECT_TRUE(review.grab().save(QString::fromStdString(shot), "PNG"));
        review.CancelButton()->click();
    });
    Pump(300ms);
    EXPECT_TRUE(SentSinceRead().empty());
    EXPECT_EQ(Find("LORA ID")->GetText(), lora);
    EXPECT_EQ(CountInLog(GetLangText("WriteReview", "Cancelled")), 1u) << LogText();

    // Sent now: exactly the list, in its order, then the read that checks it.
    m_dialogs.QueueReview(true);
    Click("Save");
    ASSERT_TRUE(PumpUntil([&] { return Idle() && SentSinceRead().size() > plans[0].writes.size(); }, 20s)) << LogText();
    ASSERT_EQ(plans.size(), 2u);
    std::vector<std::string> expected;
    for (const PlannedWrite& w : plans[1].writes) expected.push_back(w.command.substr(0, w.command.size() - 2));
    expected.push_back("AT+SHOW");
    EXPECT_EQ(SentSinceRead(), expected);
    EXPECT_EQ(m_dialogs.GetReviews().size(), 1u);
    EXPECT_EQ(m_device->Value("LORA ID"), "1024");
}

TEST_P(ReviewTest, NothingToWriteIsOneLineAndNoList)
{
    const std::size_t logged = LogText().size();
    Click("Save");
    Pump(300ms);
    EXPECT_TRUE(m_dialogs.GetReviews().empty());
    EXPECT_TRUE(SentSinceRead().empty());
    EXPECT_EQ(CountInLog(GetLangText("WriteReview", "Nothing")), 1u) << LogText();
    // That line alone: no summary of a run that did not happen.
    EXPECT_EQ(LogText().substr(logged), GetLangText("WriteReview", "Nothing", "\r\n"));

    // A file that holds what the device holds: its own line, after the device read alone.
    const std::string path = m_folder.Path("same.cfg");
    m_dialogs.QueueAnswer(path);
    Click("SaveToFile");
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(path) && Idle(); })) << LogText();
    const std::size_t sent = m_device->Transcript().size();
    m_dialogs.QueueAnswer(path);
    Click("LoadFromFile");
    ASSERT_TRUE(PumpUntil([&] { return m_device->Transcript().size() > sent && Idle(); })) << LogText();
    Pump(300ms);
    EXPECT_TRUE(m_dialogs.GetReviews().empty());
    const std::vector<std::string> transcript = m_device->Transcript();
    EXPECT_EQ(std::vector<std::string>(transcript.begin() + static_cast<long>(sent), transcript.end()),
              std::vector<std::string>{"AT+SHOW"});
    EXPECT_EQ(CountInLog(GetLangText("WriteReview", "NothingLoad")), 1u) << LogText();
}

TEST_P(ReviewTest, LoadFileShowsTheFilesDifferencesFirst)
{
    // The device's configuration in a file, with another LORA ID.
    const std::string path = m_folder.Path("other.cfg");
    m_dialogs.QueueAnswer(path);
    Click("SaveToFile");
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(path) && Idle(); })) << LogText();
    std::string text = ReadConfigFile(path).value_or("");
    const std::string line = "LORA ID: 4711";
    ASSERT_NE(text.find(line), std::string::npos);
    text.replace(text.find(line), line.size(), "LORA ID: 2048");
    ASSERT_TRUE(WriteConfigFile(path, text));
    const std::size_t before = m_device->Transcript().size();

    m_dialogs.QueueAnswer(path);
    m_dialogs.QueueReview(false);
    Click("LoadFromFile");
    ASSERT_TRUE(PumpUntil([&] { return m_dialogs.GetReviews().size() == 1 && Idle(); })) << LogText();
    const WriteReview review = m_dialogs.GetReviews()[0];
    ASSERT_EQ(review.rows.size(), 1u);
    EXPECT_EQ(review.rows[0].command, "AT+LID");
    EXPECT_EQ(review.rows[0].newValue, "2048");
    EXPECT_EQ(review.text, GetLangText("WriteReview", "LoadOne"));
    // Only the device read went out; the form shows the file's value, for a Write later.
    Pump(300ms);
    const std::vector<std::string> transcript = m_device->Transcript();
    EXPECT_EQ(std::vector<std::string>(transcript.begin() + static_cast<long>(before), transcript.end()),
              std::vector<std::string>{"AT+SHOW"});
    EXPECT_EQ(Find("LORA ID")->GetText(), "2048");
    EXPECT_EQ(m_device->Value("LORA ID"), "4711");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ReviewTest, ::testing::Values(kEnglish, kChinese), LanguageTag);

}  // namespace
