// Which widget plays each kind of control, and how a user action on it reaches the model.
#include "qt/QtRenderer.h"

#include "qt/CaptionButton.h"
#include "qt/FramedGroupBox.h"
#include "qt/ModelProgressBar.h"

#include <QBoxLayout>
#include <QAbstractItemView>
#include <QComboBox>
#include <QStyle>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>

#include <algorithm>
#include <functional>

namespace {

// A combobox that tells the model before its list opens (the model may refill it then).
class DropDownCombo : public QComboBox {
public:
    explicit DropDownCombo(QWidget* parent = nullptr) : QComboBox(parent)
    {
        // A long item (a port with its adapter's names) is cut in the closed box: the whole
        // text shows on hover.
        connect(this, &QComboBox::currentTextChanged, this, [this](const QString& text) { setToolTip(text); });
    }
    // Called each time the list is about to open; when it is empty the list simply opens.
    std::function<void()> onPopup;
    void showPopup() override
    {
        // First of all, since a refill changes the items whose width is measured below.
        if (onPopup) onPopup();
        // Long items (a port with its adapter's names) are shown whole in the open list.
        QAbstractItemView* list = view();
        // Widest item, both frame edges and room for a scroll bar: 300 + 2 * 1 + 15 gives 317, so
        // under a box 200 wide the list is 317 wide. Under a box of 400 it keeps the box's width.
        const int needed = list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                           list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        list->setMinimumWidth(std::max(width(), needed));
        QComboBox::showPopup();
    }
};

}  // namespace

// Makes the widget for a control, records it in both maps, then builds the children and applies
// the model's state. Signal handlers capture the widget and look its control up through ControlOf
// at each event, so they never hold on to a control that has gone since. Returns null for a null
// control.
QWidget* QtRenderer::Build(CControlUI* control, QWidget* parent)
{
    if (!control) return nullptr;
    Entry entry;
    // The first match wins, so the order matters: a control that passes several of these casts
    // gets the earliest kind. One that matches nothing keeps the kind a new Entry has.
    if (dynamic_cast<CComboUI*>(control)) entry.kind = Kind::Combo;
    else if (dynamic_cast<CTabLayoutUI*>(control)) entry.kind = Kind::Stack;
    else if (dynamic_cast<CGroupBoxUI*>(control)) entry.kind = Kind::Group;
    else if (control->AsContainer()) entry.kind = control->GetAttribute("vscroll") == "true" ? Kind::Scroll : Kind::Box;
    else if (dynamic_cast<CRichEditUI*>(control)) entry.kind = Kind::RichEdit;
    else if (dynamic_cast<CProgressUI*>(control)) entry.kind = Kind::Progress;
    else if (dynamic_cast<CEditUI*>(control)) entry.kind = Kind::Edit;
    else if (dynamic_cast<COptionUI*>(control)) entry.kind = Kind::Option;
    else if (dynamic_cast<CButtonUI*>(control)) entry.kind = Kind::Button;
    else if (dynamic_cast<CLabelUI*>(control) || dynamic_cast<CListLabelElementUI*>(control)) entry.kind = Kind::Label;

    const bool horizontal = dynamic_cast<CHorizontalLayoutUI*>(control) != nullptr;
    auto makeLayout = [&](QWidget* holder) {
        // The casts give both branches of the conditional one common type.
        QBoxLayout* layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(holder))
                                        : static_cast<QBoxLayout*>(new QVBoxLayout(holder));
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addStretch(0);  // room a layout of fixed-size children leaves at its end
        return layout;
    };

    switch (entry.kind) {
    case Kind::Box: {
        auto* w = new QWidget(parent);
        entry.outer = entry.inner = w;
        entry.layout = makeLayout(w);
        break;
    }
    case Kind::Scroll: {
        auto* area = new QScrollArea(parent);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        // Wider than the window (a large font on a small screen): it scrolls, nothing is cut.
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Made without a parent, as setWidget below hands it to the scroll area.
        auto* inner = new QWidget;
        entry.layout = makeLayout(inner);
        area->setWidget(inner);
        entry.outer = area;
        entry.inner = inner;
        break;
    }
    case Kind::Group: {
        auto* box = new FramedGroupBox(parent);
        box->SetScale(m_scale);
        entry.outer = entry.inner = box;
        entry.layout = makeLayout(box);
        box->SetTitle(QString());
        break;
    }
    case Kind::Stack: entry.outer = entry.inner = new QStackedWidget(parent); break;
    case Kind::Label: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        entry.outer = entry.inner = label;
        break;
    }
    case Kind::Button:
    case Kind::Option: {
        // Filled in by ParseGlyph and read only when that returns true. An option never gets that
        // far: its kind fails the test before.
        CaptionButton::Glyph glyph;
        auto* button = entry.kind == Kind::Button && CaptionButton::ParseGlyph(control->GetAttribute("glyph"), glyph)
                           ? new CaptionButton(glyph, parent)
                           : new QPushButton(parent);
        button->setCheckable(entry.kind == Kind::Option);
        // Otherwise Enter in a dialog could press a button that merely has the focus.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, button] {
            CControlUI* c = ControlOf(button);
            if (!c) return;
            // The click may change the form, so the control is looked up again afterwards instead
            // of using c. Qt has already toggled a checkable button by now, which is why its state
            // is set back from the model.
            c->UserClick();
            // The model decides whether the option is checked (a disabled one is not).
            if (auto* option = dynamic_cast<COptionUI*>(ControlOf(button))) button->setChecked(option->IsSelected());
        });
        entry.outer = entry.inner = button;
        break;
    }
    case Kind::Edit: {
        auto* edit = new QLineEdit(parent);
        // textEdited comes only from the user's typing, not from setText, so text applied from the
        // model isn't reported back to it.
        connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
            if (auto* e = dynamic_cast<CEditUI*>(ControlOf(edit))) e->UserEdit(text.toUtf8().toStdString());
        });
        edit->installEventFilter(this);
        entry.outer = entry.inner = edit;
        break;
    }
    case Kind::Combo: {
        auto* combo = new DropDownCombo(parent);
        combo->onPopup = [this, combo] {
            if (auto* c = dynamic_cast<CComboUI*>(ControlOf(combo))) c->UserDropDown();
        };
        // activated is emitted for the user's choices only, also when the same item is picked
        // again.
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this, combo](int index) {
            auto* c = dynamic_cast<CComboUI*>(ControlOf(combo));
            if (!c) return;
            c->UserSelect(index);
            // c is compared before it is used, because UserSelect may have removed the control. If
            // the model refused the choice, the box goes back to the model's selection.
            if (ControlOf(combo) == c && combo->currentIndex() != c->GetCurSel())
                combo->setCurrentIndex(c->GetCurSel());
        });
        entry.outer = entry.inner = combo;
        break;
    }
    case Kind::Progress: {
        auto* bar = new ModelProgressBar(parent);
        bar->setTextVisible(true);
        bar->setAlignment(Qt::AlignCenter);
        entry.outer = entry.inner = bar;
        break;
    }
    case Kind::RichEdit: {
        auto* edit = new QPlainTextEdit(parent);
        // Text appended by ApplyRichText would otherwise pile up as undo steps.
        edit->setUndoRedoEnabled(false);
        // Tab goes on to the next field, as everywhere else in the form.
        edit->setTabChangesFocus(true);
        entry.outer = entry.inner = edit;
        break;
    }
    case Kind::Plain: entry.outer = entry.inner = new QWidget(parent); break;
    }

    // For a scroll area these are two widgets, and either must lead back to the control; for the
    // other kinds the second line repeats the first.
    m_byWidget[entry.outer] = control;
    m_byWidget[entry.inner] = control;
    // From here on the copy in the map is the one that counts; changes to the local entry would be
    // lost.
    Entry& stored = m_entries[control] = entry;
    if (entry.kind == Kind::Box || entry.kind == Kind::Scroll || entry.kind == Kind::Group ||
        entry.kind == Kind::Stack) {
        AddChildren(control->AsContainer(), stored);
    }
    // After the children, because ApplySelection passes over a stack index whose page doesn't
    // exist yet.
    ApplyAll(control, stored);
    return stored.outer;
}
