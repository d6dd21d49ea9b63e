// What each widget shows: text, look attributes, pictures, items and selection.
#include "qt/QtRenderer.h"

#include "qt/CaptionButton.h"
#include "qt/Contrast.h"
#include "qt/FramedGroupBox.h"
#include "qt/ModelProgressBar.h"
#include "qt/Mnemonic.h"
#include "qt/QtTexts.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>

namespace {

// Empty text leaves color untouched, while text Qt can't read overwrites it with an invalid
// colour. Both return false, so a caller that passes a fresh QColor may test either the result or
// isValid().
bool ParseColor(const std::string& text, QColor& color)
{
    if (text.empty()) return false;
    color = QColor(QString::fromStdString(text));
    return color.isValid();
}

}  // namespace

void QtRenderer::ApplyText(CControlUI* control, Entry& entry)
{
    const QString text = ModelTextToQt(control->GetText());
    switch (entry.kind) {
    case Kind::Label: static_cast<QLabel*>(entry.inner)->setText(text); break;
    // A button's caption depends on its picture and its "accel" attribute too, so ApplyImage sets
    // all of it in one go.
    case Kind::Button:
    case Kind::Option: ApplyImage(control, entry); break;
    case Kind::Group: static_cast<FramedGroupBox*>(entry.inner)->SetTitle(text); break;
    case Kind::Edit: {
        auto* edit = static_cast<QLineEdit*>(entry.inner);
        // The user's own edit comes back from the model unchanged: leave the cursor alone.
        const QString shown = Utf8(control->GetText());
        if (edit->text() != shown) edit->setText(shown);
        break;
    }
    case Kind::RichEdit: ApplyRichText(static_cast<CRichEditUI*>(control), entry); break;
    case Kind::Progress: ApplyProgress(static_cast<CProgressUI*>(control), entry); break;
    default: break;
    }
}

void QtRenderer::ApplyLook(CControlUI* control, Entry& entry)
{
    QWidget* w = entry.inner;
    if (!w || !entry.outer) return;
    const std::string tooltip = control->GetAttribute("tooltip");
    entry.outer->setToolTip(Utf8(tooltip));

    // Once per change of the attribute: a font set again lays a text pane out anew, and "title"
    // would grow each time.
    const std::string font = control->GetAttribute("font");
    if (font != entry.font) {
        entry.font = font;
        if (font == "mono") {
            QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            fixed.setFamilies(WithChineseFallback(fixed, true));
            // As large as the form's own text: the desktop's font size counts here too.
            const QFont around = w->parentWidget() ? w->parentWidget()->font() : QApplication::font();
            // pointSizeF is -1 for a font whose size was given in pixels, and a font takes only
            // sizes above zero; the fixed font then keeps its own size.
            if (around.pointSizeF() > 0) fixed.setPointSizeF(around.pointSizeF());
            w->setFont(fixed);
        } else if (font == "bold" || font == "title") {
            QFont f = w->parentWidget() ? w->parentWidget()->font() : QApplication::font();
            f.setBold(true);
            // Reckoned from the parent's font: around a 10 pt form a title gets 12 pt.
            if (font == "title") f.setPointSizeF(f.pointSizeF() * 1.2);
            w->setFont(f);
        }
    }

    ApplyColors(control, entry);

    const std::string align = control->GetAttribute("align");
    Qt::Alignment alignment = Qt::AlignVCenter;
    // Any value but "center" and "right" counts as left, the empty one included.
    alignment |= align == "center" ? Qt::AlignHCenter : align == "right" ? Qt::AlignRight : Qt::AlignLeft;
    if (entry.kind == Kind::Label) static_cast<QLabel*>(w)->setAlignment(alignment);
    if (entry.kind == Kind::Edit) {
        auto* edit = static_cast<QLineEdit*>(w);
        // A label is aligned in every case, but a line edit without the attribute keeps the
        // alignment Qt gave it.
        if (!align.empty()) edit->setAlignment(alignment);
        auto* model = static_cast<CEditUI*>(control);
        edit->setEchoMode(model->IsPassword() ? QLineEdit::Password : QLineEdit::Normal);
        edit->setReadOnly(control->GetAttribute("readonly") == "true");
    }
    if (entry.kind == Kind::RichEdit) {
        auto* pane = static_cast<QPlainTextEdit*>(w);
        pane->setReadOnly(static_cast<CRichEditUI*>(control)->IsReadOnly());
    }
    ApplyPadding(control, entry);
    ApplyMenu(control, entry);
    // An empty attribute still needs ApplyCursor while the property is there: it marks a busy
    // cursor that has to be taken back. Otherwise the walk over the child widgets is spared.
    if (!control->GetAttribute("cursor").empty() || entry.outer->property("dtuOwnCursor").isValid())
        ApplyCursor(control, entry);
}

void QtRenderer::ApplyColors(CControlUI* control, Entry& entry)
{
    // The palette's colours, except where the skin fixes a background: text there, and text
    // whose colour the skin gives, is made to read well on what lies behind it.
    QWidget* w = entry.inner;
    // Qt fills these widgets with the palette's Base role and the others with Window, so the
    // background must be set and read under the matching role.
    const bool inputWidget = entry.kind == Kind::Edit || entry.kind == Kind::RichEdit || entry.kind == Kind::Combo;
    QColor color;
    const bool ownBackground = ParseColor(control->GetAttribute("bkcolor"), color);
    if (ownBackground) {
        // The QScrollArea's viewport lies behind the inner widget. Both get the colour, so that no
        // strip of another colour shows where the inner widget doesn't cover the viewport.
        QWidget* painted = entry.kind == Kind::Scroll ? static_cast<QScrollArea*>(entry.outer)->viewport() : w;
        QPalette pal = painted->palette();
        pal.setColor(inputWidget ? QPalette::Base : QPalette::Window, color);
        // A readable default for text on the new background. A "textcolor" of the control's own
        // replaces it further down.
        if (!inputWidget) pal.setColor(QPalette::WindowText, ReadableOn(color));
        painted->setPalette(pal);
        painted->setAutoFillBackground(true);
        if (painted != w) {
            QPalette innerPal = w->palette();
            innerPal.setColor(QPalette::Window, color);
            w->setPalette(innerPal);
            w->setAutoFillBackground(true);
        }
    }
    QColor behind;  // the skin's background under the control
    // The nearest ancestor with a usable colour wins. One that is missing or unreadable leaves
    // behind invalid, and the search goes on upwards.
    for (CControlUI* c = control->GetParent(); c && !behind.isValid(); c = c->GetParent())
        ParseColor(c->GetAttribute("bkcolor"), behind);
    if (ownBackground) behind = color;
    // With no colour from the skin, the text is judged against what the palette paints there.
    if (!behind.isValid()) behind = w->palette().color(inputWidget ? QPalette::Base : QPalette::Window);

    QColor text;
    const bool ownText = ParseColor(control->GetAttribute("textcolor"), text);
    if (auto* caption = dynamic_cast<CaptionButton*>(w)) {
        QColor hot, pushed;
        ParseColor(control->GetAttribute("hotbkcolor"), hot);
        ParseColor(control->GetAttribute("pushedbkcolor"), pushed);
        // hot and pushed stay invalid colours where the skin doesn't give them, as does text, so
        // the button is handed "not set" rather than black.
        caption->SetColors(ReadableOn(behind, text), hot, pushed);
    } else if (ownText) {
        text = ReadableOn(behind, text);
        QPalette pal = w->palette();
        // Qt's widgets read their text colour from different roles: labels from WindowText, input
        // fields from Text, buttons from ButtonText. Setting all three saves a choice by kind.
        pal.setColor(QPalette::WindowText, text);
        pal.setColor(QPalette::Text, text);
        pal.setColor(QPalette::ButtonText, text);
        w->setPalette(pal);
    }
}

// Refills the box from the model. Build listens to activated, which Qt emits only for a choice by
// the user, so neither clearing nor filling here comes back to the model as a selection.
void QtRenderer::ApplyItems(CComboUI* combo, Entry& entry)
{
    auto* box = static_cast<QComboBox*>(entry.inner);
    box->clear();
    for (int i = 0; i < combo->GetCount(); ++i) box->addItem(ModelTextToQt(combo->GetItemAt(i)->GetText()));
    // Needed even when nothing is selected: adding the first item to an empty box makes Qt select
    // it, and an index of -1 undoes that.
    box->setCurrentIndex(combo->GetCurSel());
}

void QtRenderer::ApplySelection(CControlUI* control, Entry& entry)
{
    switch (entry.kind) {
    case Kind::Combo: {
        auto* box = static_cast<QComboBox*>(entry.inner);
        const int sel = static_cast<CComboUI*>(control)->GetCurSel();
        // An index past the end shows no selection: with 3 items, 5 becomes -1.
        if (box->currentIndex() != sel) box->setCurrentIndex(sel < box->count() ? sel : -1);
        break;
    }
    case Kind::Option:
        // setChecked doesn't emit clicked, so this doesn't run UserClick again.
        static_cast<QPushButton*>(entry.inner)->setChecked(static_cast<COptionUI*>(control)->IsSelected());
        break;
    case Kind::Stack: {
        auto* stack = static_cast<QStackedWidget*>(entry.inner);
        const int sel = static_cast<CTabLayoutUI*>(control)->GetCurSel();
        // An index without a page leaves the current page showing.
        if (sel >= 0 && sel < stack->count()) stack->setCurrentIndex(sel);
        break;
    }
    default: break;
    }
}

// Sets picture, flatness and caption of a button together. A picture that can't be loaded leaves
// the pixmap null and is treated like none, except that its name may then serve as the caption.
void QtRenderer::ApplyImage(CControlUI* control, Entry& entry)
{
    if (entry.kind != Kind::Button && entry.kind != Kind::Option) return;
    auto* button = static_cast<QPushButton*>(entry.inner);
    const std::string& image = control->GetBkImage();
    QString text = ModelTextToQt(control->GetText());
    QPixmap pixmap;
    if (!image.empty()) pixmap.load(Utf8(CPaintManagerUI::GetResourcePath() + image));
    if (!pixmap.isNull()) {
        button->setIcon(QIcon(pixmap));
        // A fixed size of 0 or less means none is set, and the picture's own size is used, for
        // each direction separately.
        const int w = Px(control->GetFixedWidth() > 0 ? control->GetFixedWidth() : pixmap.width());
        const int h = Px(control->GetFixedHeight() > 0 ? control->GetFixedHeight() : pixmap.height());
        // The picture is fitted into the box without distortion: one of 200 x 100 in a box of 50 x
        // 50 becomes 50 x 25.
        button->setIconSize(pixmap.size().scaled(w, h, Qt::KeepAspectRatio));
        button->setFlat(true);
    } else {
        button->setIcon(QIcon());
        button->setFlat(false);
        // Without its picture a toggle still shows which one it is showing.
        if (text.isEmpty() && !image.empty()) text = QFileInfo(Utf8(image)).completeBaseName();
    }
    button->setText(MnemonicText(text, Utf8(control->GetAttribute("accel"))));
}

void QtRenderer::ApplyProgress(CProgressUI* progress, Entry& entry)
{
    auto* bar = static_cast<ModelProgressBar*>(entry.inner);
    // The range has to come before the value, as a progress bar ignores a value outside its range.
    // Going from 40 of 100 to 150 of 200 in the other order would lose the 150.
    bar->setRange(0, progress->GetMaxValue());
    bar->setValue(progress->GetValue());
    bar->SetShownText(ModelTextToQt(progress->GetText()));
}

// Puts the busy cursor on the outer widget and all its descendants, or gives each its former
// cursor back. What a widget had is kept in a dynamic property on the widget itself, so nothing
// needs tidying up when it is deleted.
void QtRenderer::ApplyCursor(CControlUI* control, Entry& entry)
{
    const bool busy = control->GetAttribute("cursor") == "busy";
    static const char* const kOwnCursor = "dtuOwnCursor";  // a widget's cursor while busy
    QList<QWidget*> widgets = entry.outer->findChildren<QWidget*>();
    widgets.prepend(entry.outer);
    for (QWidget* w : widgets) {
        if (busy) {
            // Edits bring a cursor of their own, which would win over the container's.
            if (!w->property(kOwnCursor).isValid())
                w->setProperty(kOwnCursor,
                               w->testAttribute(Qt::WA_SetCursor) ? QVariant(w->cursor()) : QVariant(false));
            w->setCursor(Qt::BusyCursor);
        } else if (w->property(kOwnCursor).isValid()) {
            const QVariant own = w->property(kOwnCursor);
            // A stored QCursor is set again; the stored false means the widget goes back to
            // inheriting its parent's cursor.
            if (own.typeId() == QMetaType::QCursor) w->setCursor(own.value<QCursor>());
            else w->unsetCursor();
            // An invalid QVariant removes the property, so the next busy spell saves afresh and
            // ApplyLook no longer calls here for it.
            w->setProperty(kOwnCursor, QVariant());
        }
    }
}
