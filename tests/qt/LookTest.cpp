// The window under the desktop's palette, light and dark, in both languages, after a read: every
// text on every page reads well, measured on the rendered pixels (the contrast between the text's
// strongest pixel and the background around it). Each page is written to
// DTU_BUILD_DIR/screenshots/look-<palette>-<lang>-<page>.png for a look by eye.
#include "app/FrameKeys.h"
#include "qt/Contrast.h"
#include "qt/Mnemonic.h"
#include "tests/qt/WindowFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A dark palette as desktops set one (qt6ct, KDE's Breeze Dark, a Fusion dark theme).
QPalette DarkPalette()
{
    QPalette p;
    const QColor window(0x35, 0x35, 0x35), base(0x2A, 0x2A, 0x2A), text(0xF0, 0xF0, 0xF0), off(0x80, 0x80, 0x80);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Light, window.lighter(150));
    p.setColor(QPalette::Midlight, window.lighter(125));
    p.setColor(QPalette::Mid, window.darker(120));
    p.setColor(QPalette::Dark, window.darker(150));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, off);
    // setColor without a group writes all the colour groups at once, so the fainter Disabled
    // colours must come after the lines above or they would be overwritten.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, off);
    return p;
}

// One case of the test. Only the exact text "dark" selects DarkPalette(); the same text also goes
// into the picture's file name and the test's name.
struct Look {
    const char* palette;  // "light": the style's own; "dark"
    Language language;
};
void PrintTo(const Look& look, std::ostream* out)
{
    *out << look.palette << "-" << look.language.tag;
}

// The contrast of the strongest pixel in the rectangle against the colour most of it has.
double MeasuredContrast(const QImage& image, const QRect& area)
{
    // The area is in the window's pixels, the picture in the screen's (a scale factor of 1.5).
    const double ratio = image.devicePixelRatio();
    // With a ratio of 1.5, an area at (10, 20) of 100 by 30 becomes one at (15, 30) of 150 by 45.
    // The intersection keeps image.pixel() within the picture.
    const QRect r = QRect(QPoint(static_cast<int>(area.left() * ratio), static_cast<int>(area.top() * ratio)),
                          QSize(static_cast<int>(area.width() * ratio), static_cast<int>(area.height() * ratio)))
                        .intersected(image.rect());
    // Nothing of the area lies in the picture, so there is nothing to measure: 21, the top of the
    // WCAG scale, lets it pass.
    if (r.isEmpty()) return 21;
    std::map<QRgb, int> counts;
    // QRect's right() and bottom() are the last pixel inside, hence <=. Forcing the alpha to
    // opaque makes equal colours count under one key.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb background = 0;
    int most = 0;
    // The commonest colour is taken as the background, which holds while the glyphs cover less
    // than the area around them. On a tie the lowest colour value wins, as the map is sorted.
    for (const auto& [rgb, n] : counts)
        if (n > most) most = n, background = rgb;
    // 1 is the ratio of a colour to itself, so an area of one flat colour, where the text is not
    // seen at all, returns 1 and fails. Taking the maximum keeps the blended edges of the glyphs
    // from lowering the result.
    double best = 1;
    for (const auto& [rgb, n] : counts) best = std::max(best, ContrastRatio(QColor(rgb), QColor(background)));
    return best;
}

class LookTest : public ::testing::TestWithParam<Look>, protected QtWindowFixture {
protected:
    LookTest() : QtWindowFixture("dtu-look") {}
    void SetUp() override
    {
        // The palette belongs to the whole application, so it is kept for TearDown and changed
        // before the window is built. The light case sets the style's palette explicitly, so the
        // desktop running the test has no say in it.
        m_oldPalette = QApplication::palette();
        if (std::string(GetParam().palette) == "dark") QApplication::setPalette(DarkPalette());
        else QApplication::setPalette(QApplication::style()->standardPalette());
        OpenWindow({.language = GetParam().language.value, .helpFile = true});
        // A fatal assertion in a helper leaves only that helper, so the failure has to be asked
        // for here.
        if (HasFatalFailure()) return;
        CreateFrame({.shown = true, .logPaceMs = 0});
    }
    void TearDown() override
    {
        CloseWindow();
        QApplication::setPalette(m_oldPalette);
    }

    // Where each text on view is drawn, with its name for the message and whether it is on.
    struct Text {
        std::string what;
        // In m_top's coordinates and logical pixels; MeasuredContrast scales it to the picture.
        QRect area;
        bool enabled;
    };
    std::vector<Text> TextsOnView()
    {
        std::vector<Text> texts;
        // Takes the area in the widget's own coordinates. Blank texts are left out, since their
        // flat background would measure 1 and fail.
        auto add = [&](QWidget* w, const QString& text, QRect area) {
            if (!w->isVisible() || WithoutMnemonic(text).trimmed().isEmpty()) return;
            texts.push_back({w->metaObject()->className() + std::string(" \"") + text.toStdString() + "\"",
                             QRect(w->mapTo(m_top, area.topLeft()), area.size()), w->isEnabled()});
        };
        for (QLabel* l : m_top->findChildren<QLabel*>()) add(l, l->text(), l->contentsRect());
        for (QAbstractButton* b : m_top->findChildren<QAbstractButton*>()) {
            QStyleOptionButton option;
            option.initFrom(b);
            // Leaves the button's border out of the measurement, as its pixels could pass for
            // strong text. If the style gives no valid rectangle, the whole button is measured.
            const QRect inside = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
            add(b, b->text(), inside.isValid() ? inside : b->rect());
        }
        for (QLineEdit* e : m_top->findChildren<QLineEdit*>()) {
            // In the other echo modes the field does not draw what text() returns.
            if (e->echoMode() != QLineEdit::Normal) continue;
            add(e, e->text(), e->rect().adjusted(4, 4, -4, -4));
        }
        for (QComboBox* c : m_top->findChildren<QComboBox*>()) {
            QStyleOptionComboBox option;
            option.initFrom(c);
            // The edit field alone, so that a strong drop-down arrow cannot hide a faint text.
            add(c, c->currentText(),
                c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c));
        }
        for (QGroupBox* g : m_top->findChildren<QGroupBox*>()) {
            // The title's strip at the top of the box: a title 60 wide in a font 16 high gives a
            // rectangle 68 by 16, starting at x 8.
            const int h = g->fontMetrics().height();
            add(g, g->title(), QRect(8, 0, g->fontMetrics().horizontalAdvance(g->title()) + 8, h));
        }
        // The viewport excludes the frame and scroll bars; moving in by 2 and taking 4 off the
        // size trims 2 pixels on each side.
        for (QPlainTextEdit* p : m_top->findChildren<QPlainTextEdit*>())
            add(p, p->toPlainText(), QRect(p->viewport()->mapTo(p, QPoint(2, 2)), p->viewport()->size() - QSize(4, 4)));
        return texts;
    }

    QPalette m_oldPalette;
};

TEST_P(LookTest, EveryTextOnEveryPageReadsWell)
{
    ReadSimulatedDevice();
    if (HasFatalFailure()) return;
    const fs::path folder = fs::path(DTU_BUILD_DIR) / "screenshots";
    fs::create_directories(folder);
    const std::string tag = std::string(GetParam().palette) + "-" + GetParam().language.tag;
    std::set<int> seen;
    auto* pages = dynamic_cast<CTabLayoutUI*>(Find("switch"));
    // The insert records the page on view and ends the loop once a page comes round again: pages
    // 0, 1, 2 and then 0 stop it with three seen. kTabCount bounds the steps.
    for (int step = 0; step < kTabCount && seen.insert(pages->GetCurSel()).second; ++step) {
        Settle();
        // The picture and TextsOnView() must describe the same state, so nothing may change the
        // page between them.
        const QImage shot = m_top->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const std::string page = m_frame->Tabs()[static_cast<std::size_t>(pages->GetCurSel())].name;
        shot.save(QString::fromStdString((folder / ("look-" + tag + "-" + page + ".png")).string()), "PNG");
        const std::vector<Text> texts = TextsOnView();
        // Without this, a page on which no texts were found would pass unmeasured.
        EXPECT_GT(texts.size(), 20u) << page;
        for (const Text& t : texts) {
            // Text that is off may be fainter, as desktops draw it, but still readable.
            const double wanted = t.enabled ? kReadableContrast : 3.0;
            EXPECT_GE(MeasuredContrast(shot, t.area), wanted) << tag << " " << page << ": " << t.what;
        }
        m_frame->SendMessage(WM_COMMAND, CMD_NEXT_PAGE, 0);
    }
    // Catches a round that ended early because the page command stopped moving on.
    EXPECT_GE(seen.size(), 7u);
}

INSTANTIATE_TEST_SUITE_P(Palettes, LookTest,
                         ::testing::Values(Look{"light", kEnglish}, Look{"light", kChinese}, Look{"dark", kEnglish},
                                           Look{"dark", kChinese}),
                         [](const ::testing::TestParamInfo<Look>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, hence "_" where PrintTo and the file names have "-".
                             return std::string(info.param.palette) + "_" + info.param.language.tag;
                         });

}  // namespace
