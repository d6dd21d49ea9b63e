// The window in both languages on the Qt renderer: every text of the skin, its lists and the
// language file is drawn with real glyphs (no boxes), Chinese in a Chinese font; in Chinese,
// Qt's own file dialog, message box and the line edit's menu speak Chinese too. The window and
// the dialogs are written to DTU_BUILD_DIR/screenshots for a look by eye.
#include "app/Frame.h"
#include "app/settings/Profile.h"
#include "app/settings/Settings.h"
#include "qt/QtDialogs.h"
#include "qt/ReviewDialog.h"
#include "qt/QtRenderer.h"
#include "qt/QtTexts.h"
#include "qt/QtWindowHost.h"
#include "form/TabTable.h"
#include "tests/qt/QtTestEnvironment.h"
#include "tests/qt/WindowFixture.h"
#include "tools/sim/SimDevice.h"
#include "tests/support/ProgramFolder.h"
#include "ui/Dialogs.h"
#include "ui/MessageLoop.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRawFont>
#include <QTextLayout>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;

bool IsHan(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
}

// How Qt draws one character with a font and its fallbacks: the family, or "" for the box.
QString FamilyOfGlyph(char32_t c, const QFont& font)
{
    static std::map<std::pair<QString, char32_t>, QString> seen;
    const auto key = std::make_pair(font.key() + font.families().join(QLatin1Char(',')), c);
    if (const auto it = seen.find(key); it != seen.end()) return it->second;
    QTextLayout layout(QString::fromUcs4(&c, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QString family;
    for (const QGlyphRun& run : layout.glyphRuns())
        for (const quint32 glyph : run.glyphIndexes()) family = glyph == 0 ? QString() : run.rawFont().familyName();
    return seen[key] = family;
}

// What of the text the font draws as a box, or Chinese in a font that is not a Chinese one.
std::string Misdrawn(const QString& text, const QFont& font)
{
    const QStringList chinese = ChineseFontFamilies(true) + ChineseFontFamilies();
    std::string wrong;
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x20 || QChar::isSpace(c)) continue;
        const QString family = FamilyOfGlyph(c, font);
        if (family.isEmpty()) wrong += "box for " + QString::fromUcs4(&c, 1).toStdString() + "; ";
        else if (IsHan(c) && !chinese.contains(family))
            wrong += QString::fromUcs4(&c, 1).toStdString() + " in " + family.toStdString() + "; ";
    }
    return wrong;
}

bool HasHan(const QString& text)
{
    for (const char32_t c : text.toUcs4())
        if (IsHan(c)) return true;
    return false;
}

// Every value of a language file.
std::vector<std::string> LanguageTexts(const std::string& path)
{
    std::vector<std::string> texts;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (const std::size_t eq = line.find('='); eq != std::string::npos && line[0] != ';')
            texts.push_back(line.substr(eq + 1));
    return texts;
}

class ChineseWindowTest : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(ChineseFontFamilies().isEmpty()) << "no Chinese font on this system (fonts-noto-cjk)";
        ASSERT_TRUE(m_folder.ok());
        m_folder.Write("config.ini", "[Set]\nLanguage=" + std::to_string(GetParam().value) + "\n");
        m_folder.LoadSettingsFromHere();
        ASSERT_TRUE(UseQtLanguage(GetParam().value)) << "Qt's translations (qt6-translations-l10n)";
        m_font = QApplication::font();
        UseChineseCapableFont();
        SetDialogs(&m_dialogs);
        SetWindowHost(&m_host);
        m_loop.BindToCurrentThread();
        m_frame = std::make_unique<CK7T40FrameWnd>();
        m_frame->SetMessageLoop(&m_loop);
        m_frame->SetLanguageValue(GetLanguageValue());
        ASSERT_NE(m_frame->Create(nullptr, "6350", 0x10CF0000, 0, 0, 0, 1400, 800), 0u);
        m_frame->ShowWindow(true);
        for (int i = 0; i < 5; ++i) {
            m_loop.DrainOnce();
            QApplication::processEvents();
        }
    }

    void TearDown() override
    {
        if (m_frame) {
            m_loop.PostQuit(0);
            m_loop.DrainOnce();
            m_frame->StopWorker();
            m_frame.reset();
        }
        m_device.reset();
        unsetenv("DTU_EXTRA_PORTS");
        SetDialogs(nullptr);
        SetWindowHost(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::setFont(m_font);
        UseQtLanguage(0);
    }

    QWidget* WidgetOf(const CControlUI* control)
    {
        QtRenderer* renderer = m_host.RendererFor(m_frame.get());
        return renderer && control ? renderer->WidgetFor(control) : nullptr;
    }
    bool PumpUntil(const std::function<bool()>& pred)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            m_loop.DrainOnce();
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    QWidget* WidgetOf(const std::string& name) { return WidgetOf(m_frame->PaintManager().FindControl(name)); }
    bool ClickOnScreen(const std::string& name)
    {
        auto* button = qobject_cast<QAbstractButton*>(WidgetOf(name));
        if (!button || !button->isVisible() || !button->isEnabled()) return false;
        button->click();
        return true;
    }
    bool Idle()
    {
        return WidgetOf("Load")->isEnabled() && m_frame->Jobs().size() == 0 && m_loop.PendingPostCount() == 0;
    }
    static fs::path Shot(const std::string& name)
    {
        const fs::path folder = fs::path(DTU_BUILD_DIR) / "screenshots";
        fs::create_directories(folder);
        return folder / (name + ".png");
    }

    // Runs `show` (which opens a modal dialog) and hands the dialog to `look` once it is up,
    // then closes it.
    void WithModalDialog(const std::function<void()>& show, const std::function<void(QDialog&)>& look)
    {
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            poll.stop();
            seen = true;
            look(*dialog);
            dialog->reject();
        });
        poll.start();
        show();
        EXPECT_TRUE(seen) << "no dialog came up";
    }

    ProgramFolder m_folder{"dtu-chinese"};
    CMessageLoop m_loop;
    QtDialogs m_dialogs;
    QtWindowHost m_host;
    std::unique_ptr<CK7T40FrameWnd> m_frame;
    std::unique_ptr<CSimDevice> m_device;
    QFont m_font;
};

// Every text the skin shows (titles, buttons, headers, list items) and every text of the
// language file, with the fonts the window draws them in, also a Chinese device text.
TEST_P(ChineseWindowTest, EveryTextIsDrawnWithRealGlyphsAndChineseInAChineseFont)
{
    CControlUI* level = m_frame->PaintManager().FindControl("DIO1 high level information");
    ASSERT_NE(level, nullptr);
    level->SetText("高电平报警");
    int checked = 0;
    std::function<void(CControlUI*)> walk = [&](CControlUI* c) {
        QWidget* widget = WidgetOf(c);
        if (widget) {
            const std::string text = c->GetText();
            if (!text.empty()) {
                EXPECT_EQ(Misdrawn(QString::fromStdString(text), widget->font()), "")
                    << c->GetName() << " \"" << text << "\"";
                ++checked;
            }
            if (auto* combo = dynamic_cast<CComboUI*>(c)) {
                for (int i = 0; i < combo->GetCount(); ++i) {
                    EXPECT_EQ(Misdrawn(QString::fromStdString(combo->GetItemAt(i)->GetText()), widget->font()), "")
                        << c->GetName() << " item " << i;
                }
            }
        }
        if (CContainerUI* container = c->AsContainer(); container && !dynamic_cast<CComboUI*>(c))
            for (int i = 0; i < container->GetCount(); ++i) walk(container->GetItemAt(i));
    };
    walk(m_frame->PaintManager().GetRoot());
    EXPECT_GT(checked, 100);

    // The log pane and the message boxes show the language file's texts.
    QWidget* log = WidgetOf(m_frame->PaintManager().FindControl("richedit"));
    ASSERT_NE(log, nullptr);
    for (const std::string& text : LanguageTexts(GetLanguageIniPath())) {
        EXPECT_EQ(Misdrawn(QString::fromStdString(text), log->font()), "") << text;
        EXPECT_EQ(Misdrawn(QString::fromStdString(text), QApplication::font()), "") << text;
    }
    const QImage shot = m_host.WidgetFor(m_frame.get())->grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromStdString(Shot(std::string(GetParam().tag) + "-window").string()), "PNG"));
}

TEST_P(ChineseWindowTest, QtsOwnDialogsAndMenusSpeakTheWindowsLanguage)
{
    const bool chinese = GetParam().value != 0;
    const std::string tag = GetParam().tag;
    EXPECT_EQ(UseOwnFileDialogs(), chinese);
    // The file dialog: its caption and buttons; Chinese ones only in the Chinese window.
    if (chinese) {
        WithModalDialog(
            [&] {
                GetDialogs().OpenFile(m_frame.get(), {{"cfg文件(*.cfg)", "*.cfg"}, {"所有文件(*.*)", "*.*"}},
                                      m_folder.Root(), "6350.cfg");
            },
            [&](QDialog& dialog) {
                EXPECT_TRUE(HasHan(dialog.windowTitle())) << dialog.windowTitle().toStdString();
                const auto* buttons = dialog.findChild<QDialogButtonBox*>();
                ASSERT_NE(buttons, nullptr);
                for (const QAbstractButton* button : buttons->buttons())
                    EXPECT_TRUE(HasHan(button->text())) << button->text().toStdString();
                // The type of a folder in the list (the folder "skin" is a link to one).
                const auto* view = dialog.findChild<QTreeView*>();
                ASSERT_NE(view, nullptr);
                QString type;
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (type.isEmpty() && std::chrono::steady_clock::now() < until) {
                    QApplication::processEvents(QEventLoop::AllEvents, 20);
                    const QAbstractItemModel* model = view->model();
                    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
                        if (model->index(row, 0, view->rootIndex()).data().toString() == QStringLiteral("skin"))
                            type = model->index(row, 2, view->rootIndex()).data().toString();
                }
                EXPECT_TRUE(HasHan(type)) << type.toStdString();
                EXPECT_TRUE(dialog.grab().save(QString::fromStdString(Shot(tag + "-file-dialog").string()), "PNG"));
            });
    }
    // The message box's button.
    WithModalDialog(
        [&] { GetDialogs().MessageBox(m_frame.get(), "配置文件无法创建。", "6350", MessageBoxIcon::Error); },
        [&](QDialog& dialog) {
            const auto* box = qobject_cast<QMessageBox*>(&dialog);
            ASSERT_NE(box, nullptr);
            ASSERT_EQ(box->buttons().size(), 1);
            EXPECT_EQ(box->buttons()[0]->text().toStdString(), chinese ? "确定" : "OK");
            EXPECT_TRUE(dialog.grab().save(QString::fromStdString(Shot(tag + "-message-box").string()), "PNG"));
        });
    // The line edit's context menu.
    auto* edit = qobject_cast<QLineEdit*>(WidgetOf(m_frame->PaintManager().FindControl("Access Point Name")));
    ASSERT_NE(edit, nullptr);
    std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
    int items = 0;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        ++items;
        EXPECT_EQ(HasHan(action->text()), chinese) << action->text().toStdString();
    }
    EXPECT_GE(items, 5);
}

// A GBK device read through the window: its texts show as Chinese in the field and the log;
// Chinese typed through the input method goes to the device in GBK, and only that.
TEST_P(ChineseWindowTest, AGbkDevicesTextsShowAsChineseAndTypedChineseGoesOutInGbk)
{
    SimOptions options;
    options.promptSeconds = 0;
    options.initialValues = {
        {"DIO1 workmode", "1"}, {"DIO1 protocol", "1"}, {"DIO1 high level information", "\xB8\xDF\xB5\xE7\xC6\xBD"}};
    m_device = std::make_unique<CSimDevice>(options);
    std::string error;
    ASSERT_TRUE(m_device->Start(&error)) << error;
    setenv("DTU_EXTRA_PORTS", m_device->SlavePath().c_str(), 1);
    m_frame->SetLogPaceMs(0);
    ASSERT_TRUE(m_frame->StartWorker());
    m_frame->EnumSerialPorts();
    dynamic_cast<CComboUI*>(m_frame->PaintManager().FindControl("SerialPort"))->SelectItem(0);
    ASSERT_TRUE(ClickOnScreen("Open"));
    ASSERT_TRUE(PumpUntil([&] { return ClickOnScreen("Login"); }));
    ASSERT_TRUE(PumpUntil([&] { return m_frame->IsLoggedIn() && Idle(); }));
    ASSERT_TRUE(ClickOnScreen("Load"));
    // The read is over once the table holds the device's type and the worker is idle again.
    ASSERT_TRUE(PumpUntil([&] { return !m_frame->Parameters().ParameterAt("Device Type").value.empty() && Idle(); }));
    const std::string header = kTabNames[TAB_IO];
    for (int step = 0; step < kTabCount && !ClickOnScreen(header.substr(0, header.size() - 3)); ++step)
        ClickOnScreen("TabRight");
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));

    auto* edit = qobject_cast<QLineEdit*>(WidgetOf("DIO1 high level information"));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text().toStdString(), "高电平");
    auto* log = qobject_cast<QPlainTextEdit*>(WidgetOf("richedit"));
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->toPlainText().contains(QStringLiteral("DIO1 high level information: 高电平")));

    // The input method commits what the user chose.
    edit->setFocus();
    edit->selectAll();
    QInputMethodEvent typed(QString(), {});
    typed.setCommitString(QStringLiteral("水位高"));
    QApplication::sendEvent(edit, &typed);
    ASSERT_EQ(m_frame->PaintManager().FindControl("DIO1 high level information")->GetText(), "水位高");
    const std::size_t from = m_device->Transcript().size();
    // The list of writes comes first and names the value as it was typed.
    bool reviewed = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* review = dynamic_cast<ReviewDialog*>(QApplication::activeModalWidget());
        if (!review || !review->isVisible()) return;
        poll.stop();
        reviewed = true;
        EXPECT_EQ(review->Table()->rowCount(), 1);
        EXPECT_EQ(review->Table()->item(0, 1)->text(), QStringLiteral("高电平"));
        EXPECT_EQ(review->Table()->item(0, 2)->text(), QStringLiteral("水位高"));
        review->SendButton()->click();
    });
    poll.start();
    ASSERT_TRUE(ClickOnScreen("Save"));
    EXPECT_TRUE(reviewed);
    ASSERT_TRUE(
        PumpUntil([&] { return m_device->Transcript().size() > from && Idle() && !m_frame->WriteRunActive(); }));
    const std::vector<std::string> sent = m_device->Transcript();
    // The write, then the read that checks it.
    EXPECT_EQ(std::vector<std::string>(sent.begin() + static_cast<long>(from), sent.end()),
              (std::vector<std::string>{"AT+DIOHIGHINFO1=\xCB\xAE\xCE\xBB\xB8\xDF", "AT+SHOW"}));
    EXPECT_TRUE(PumpUntil([&] { return log->toPlainText().contains(QStringLiteral("AT+DIOHIGHINFO1=水位高")); }));
    const QImage shot = m_host.WidgetFor(m_frame.get())->grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromStdString(Shot(std::string(GetParam().tag) + "-gbk-device").string()), "PNG"));
}

// Qt reads the system's locale (the file dialog's dates and sizes) from the environment when it
// starts: the Chinese window's is Chinese unless the user chose one, and a switch back to
// English takes back what the Chinese run set.
TEST(LanguageLocaleEnvironment, ChineseUnlessTheUserChoseAndTakenBackAfterASwitch)
{
    struct Env {
        const char* all;
        const char* time;
        const char* messages;
    };
    struct Case {
        const char* what;
        Env before;
        int language;
        Env after;
    } cases[] = {
        {"Chinese", {nullptr, nullptr, nullptr}, 1, {nullptr, "zh_CN.UTF-8", "zh_CN.UTF-8"}},
        {"the user's own time format stays",
         {nullptr, "de_DE.UTF-8", nullptr},
         1,
         {nullptr, "de_DE.UTF-8", "zh_CN.UTF-8"}},
        {"LC_ALL decides everything", {"C.UTF-8", nullptr, nullptr}, 1, {"C.UTF-8", nullptr, nullptr}},
        {"English leaves the user's", {nullptr, "de_DE.UTF-8", nullptr}, 0, {nullptr, "de_DE.UTF-8", nullptr}},
    };
    const auto set = [](const char* name, const char* value) {
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    };
    const auto get = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "(unset)");
    };
    const std::string keep[] = {get("LC_ALL"), get("LC_TIME"), get("LC_MESSAGES")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set("LC_ALL", c.before.all);
        set("LC_TIME", c.before.time);
        set("LC_MESSAGES", c.before.messages);
        ::unsetenv("DTU_LOCALE_SET");
        UseLanguageLocaleEnvironment(c.language);
        EXPECT_EQ(get("LC_ALL"), c.after.all ? c.after.all : "(unset)");
        EXPECT_EQ(get("LC_TIME"), c.after.time ? c.after.time : "(unset)");
        EXPECT_EQ(get("LC_MESSAGES"), c.after.messages ? c.after.messages : "(unset)");
        // The next run, in English after a switch: back to what the user had.
        UseLanguageLocaleEnvironment(0);
        EXPECT_EQ(get("LC_TIME"), c.before.time ? c.before.time : "(unset)");
        EXPECT_EQ(get("LC_MESSAGES"), c.before.messages ? c.before.messages : "(unset)");
    }
    set("LC_ALL", keep[0] == "(unset)" ? nullptr : keep[0].c_str());
    set("LC_TIME", keep[1] == "(unset)" ? nullptr : keep[1].c_str());
    set("LC_MESSAGES", keep[2] == "(unset)" ? nullptr : keep[2].c_str());
}

// The Chinese family comes after the font the desktop's name stands for: a generic name such as
// "Sans Serif" first in a list is passed over, and the Chinese font drew every text (its taller
// lines made the form a quarter larger, too wide for a 1366-px screen).
TEST(ChineseFallback, TheDesktopsFontKeepsDrawingLatinText)
{
    ASSERT_FALSE(ChineseFontFamilies().isEmpty()) << "no Chinese font on this system (fonts-noto-cjk)";
    const struct {
        QFont font;
        bool fixedWidth;
    } cases[] = {{QFont(QStringLiteral("Sans Serif"), 9), false},
                 {QFont(QStringLiteral("monospace"), 9), true},
                 {QFontDatabase::systemFont(QFontDatabase::FixedFont), true}};
    for (const auto& c : cases) {
        QFont withChinese = c.font;
        withChinese.setFamilies(WithChineseFallback(c.font, c.fixedWidth));
        EXPECT_EQ(QFontInfo(withChinese).family(), QFontInfo(c.font).family()) << c.font.family().toStdString();
        EXPECT_EQ(withChinese.families().value(1), ChineseFontFamilies(c.fixedWidth).first());
    }
}

INSTANTIATE_TEST_SUITE_P(BothSkins, ChineseWindowTest, ::testing::Values(kEnglish, kChinese), LanguageTag);

}  // namespace
