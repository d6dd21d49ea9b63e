// The window at the desktop's font size (the design's, 1.25 and 1.5 times it) and on a small
// screen, in both languages, after a read: on every page no text is cut (each fits the rectangle
// it is drawn in) and the connection area, the command buttons and the tab strip stay whole on
// the window. The same tests run under QT_SCALE_FACTOR=1.5 (see CMakeLists.txt). The pages are
// written to DTU_BUILD_DIR/screenshots/fit-<size>-<lang>-<page>.png.
#include "app/FrameKeys.h"
#include "qt/FormScale.h"
#include "qt/Mnemonic.h"
#include "qt/QtTexts.h"
#include "tests/qt/WindowFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include <set>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Size {
    int fontPercent;  // of the desktop's own font
    int width = 0;    // the window's size on a small screen; 0: as the window opens
    int height = 0;
    Language language;
};
void PrintTo(const Size& size, std::ostream* out)
{
    *out << size.fontPercent << "% " << size.width << "x" << size.height << " " << size.language.tag;
}
std::string Tag(const Size& size)
{
    return std::to_string(size.fontPercent) + (size.width ? "_" + std::to_string(size.width) : "") + "_" +
           size.language.tag;
}

class FitTest : public ::testing::TestWithParam<Size>, protected QtWindowFixture {
protected:
    FitTest() : QtWindowFixture("dtu-fit") {}
    void SetUp() override
    {
        m_oldFont = QApplication::font();
        QFont font = m_oldFont;
        font.setPointSizeF(font.pointSizeF() * GetParam().fontPercent / 100.0);
        QApplication::setFont(font);
        UseChineseCapableFont();  // as the program sets its font
        OpenWindow({.language = GetParam().language.value, .helpFile = true});
        if (HasFatalFailure()) return;
        std::error_code ec;
        fs::create_directory_symlink(std::string(DTU_BUILD_DIR) + "/icons", m_folder.Path("icons"), ec);
        CreateFrame({.shown = true, .logPaceMs = 0});
    }
    void TearDown() override
    {
        CloseWindow();
        QApplication::setFont(m_oldFont);
    }

    // Each text on view that does not fit where it is drawn, with how much room it lacks.
    std::vector<std::string> CutTexts()
    {
        std::vector<std::string> cut;
        auto check = [&](QWidget* w, const QString& text, const QRect& room) {
            const QString shown = WithoutMnemonic(text);
            if (!w->isVisible() || shown.trimmed().isEmpty()) return;
            const QFontMetrics metrics(w->font());
            const int width = metrics.horizontalAdvance(shown);
            if (width > room.width() || metrics.height() > room.height())
                cut.push_back(std::string(w->metaObject()->className()) + " \"" + shown.toStdString() + "\" needs " +
                              std::to_string(width) + "x" + std::to_string(metrics.height()) + ", has " +
                              std::to_string(room.width()) + "x" + std::to_string(room.height()));
        };
        for (QLabel* l : m_top->findChildren<QLabel*>()) check(l, l->text(), l->contentsRect());
        for (QAbstractButton* b : m_top->findChildren<QAbstractButton*>()) {
            QStyleOptionButton option;
            option.initFrom(b);
            option.text = b->text();
            const QRect inside = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
            check(b, b->text(), b->icon().isNull() && inside.isValid() ? inside : b->rect());
        }
        for (QGroupBox* g : m_top->findChildren<QGroupBox*>()) check(g, g->title(), g->rect().adjusted(12, 0, -12, 0));
        for (QComboBox* c : m_top->findChildren<QComboBox*>()) {
            QStyleOptionComboBox option;
            option.initFrom(c);
            check(c, c->currentText(),
                  c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c));
        }
        return cut;
    }

    // The control's widget lies whole within the window.
    void ExpectWhole(const char* name)
    {
        QWidget* w = WidgetOf(name);
        ASSERT_NE(w, nullptr) << name;
        const QRect r(w->mapTo(m_top, QPoint(0, 0)), w->size());
        EXPECT_TRUE(w->isVisible()) << name;
        EXPECT_TRUE(m_top->rect().contains(r)) << name << " at " << r.x() << "," << r.y() << " " << r.width() << "x"
                                               << r.height() << " is cut by the window's edge";
    }

    QFont m_oldFont;
};

TEST_P(FitTest, NoTextIsCutAndTheControlsStayWhole)
{
    const Size& size = GetParam();
    const double scale = m_host.RendererFor(m_frame.get())->Scale();
    EXPECT_EQ(scale, FormScale(QApplication::font()));
    if (size.fontPercent == 100) EXPECT_EQ(scale, 1.0) << "the skin's sizes are the design at the desktop's font";
    else EXPECT_GE(scale, size.fontPercent / 100.0);
    if (size.width > 0) {
        // A small screen's room under its panel: the window can be that small.
        EXPECT_LE(m_top->minimumWidth(), size.width);
        EXPECT_LE(m_top->minimumHeight(), size.height);
        m_top->resize(size.width, size.height);
        Settle();
        EXPECT_EQ(m_top->size(), QSize(size.width, size.height));
    }
    ReadSimulatedDevice();
    if (HasFatalFailure()) return;

    const fs::path folder = fs::path(DTU_BUILD_DIR) / "screenshots";
    fs::create_directories(folder);
    auto* pages = dynamic_cast<CTabLayoutUI*>(Find("switch"));
    std::set<int> seen;
    for (int step = 0; step < kTabCount && seen.insert(pages->GetCurSel()).second; ++step) {
        Settle();
        const std::string page = m_frame->Tabs()[static_cast<std::size_t>(pages->GetCurSel())].name;
        m_top->grab().save(QString::fromStdString((folder / ("fit-" + Tag(size) + "-" + page + ".png")).string()));
        for (const std::string& text : CutTexts()) ADD_FAILURE() << Tag(size) << " " << page << ": " << text;
        for (const char* name : {"SerialPort", "BaudRate1", "Checkcode", "Open", "Language", "Login", "Load", "Save",
                                 "RestoreFactory", "LoadFromFile", "SaveToFile", "SetTime", "quit", "SaveLog", "Clear",
                                 "HelpBtn", "closebtn", "TabLeft", "TabRight"})
            ExpectWhole(name);
        m_frame->SendMessage(WM_COMMAND, CMD_NEXT_PAGE, 0);
    }
    EXPECT_GE(seen.size(), 7u);
    // The window's icon is the desktop's, not the skin's 32-px picture.
    EXPECT_TRUE(m_top->windowIcon().availableSizes().contains(QSize(256, 256)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, FitTest,
                         ::testing::Values(Size{100, 0, 0, kEnglish}, Size{100, 0, 0, kChinese},
                                           Size{125, 0, 0, kEnglish}, Size{125, 0, 0, kChinese},
                                           Size{150, 0, 0, kEnglish}, Size{150, 0, 0, kChinese},
                                           // 1366 by 768 less a 48-px panel
                                           Size{100, 1366, 720, kEnglish}, Size{100, 1366, 720, kChinese}),
                         [](const ::testing::TestParamInfo<Size>& info) { return "font" + Tag(info.param); });

}  // namespace
