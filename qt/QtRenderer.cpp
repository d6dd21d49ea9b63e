#include "qt/QtRenderer.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextCursor>
#include <QWidgetItem>

#include <functional>
#include <sstream>

namespace {

// A combobox that tells the model before its list opens (the model may refill it then).
class DropDownCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onPopup;
    void showPopup() override {
        if (onPopup) onPopup();
        QComboBox::showPopup();
    }
};

QString Utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Bytes of the text up to its last complete UTF-8 sequence: a sequence cut by the end of a
// block waits for its rest instead of showing as a broken character.
std::size_t CompletePrefix(const std::string& text, std::size_t from) {
    const std::size_t size = text.size();
    std::size_t lead = size;
    for (std::size_t back = 0; back < 4 && lead > from; ++back) {
        --lead;
        if ((static_cast<unsigned char>(text[lead]) & 0xC0) != 0x80) break;
    }
    if (lead >= size) return size;
    const unsigned char byte = static_cast<unsigned char>(text[lead]);
    std::size_t need = 1;
    if ((byte & 0xE0) == 0xC0) need = 2;
    else if ((byte & 0xF0) == 0xE0) need = 3;
    else if ((byte & 0xF8) == 0xF0) need = 4;
    return size - lead < need ? lead : size;
}

// A group box that draws its title in the top frame line, so the frame and its rows take the
// height the skin gives the box: a titled box spends kTitledTop + kTitledBottom on itself, an
// untitled one kPlainInset on each side.
class FramedGroupBox : public QGroupBox {
public:
    static constexpr int kTitledTop = 22;
    static constexpr int kTitledBottom = 13;
    static constexpr int kPlainInset = 5;
    static constexpr int kSide = 7;
    static constexpr int kTitleIndent = 8;
    static constexpr int kTitleGap = 3;

    explicit FramedGroupBox(QWidget* parent) : QGroupBox(parent) {}

    void SetTitle(const QString& title) {
        setTitle(title);
        DropStyleMargins();
        if (QLayout* rows = layout()) {
            const bool titled = !title.isEmpty();
            rows->setContentsMargins(kSide, titled ? kTitledTop : kPlainInset, kSide,
                                     titled ? kTitledBottom : kPlainInset);
        }
        update();
    }

protected:
    bool event(QEvent* e) override {
        const bool handled = QGroupBox::event(e);
        DropStyleMargins();  // the style would make room for a title above the frame
        return handled;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QString text = title();
        const QFontMetrics metrics(font());
        QRect frame = rect();
        QRect label;
        if (!text.isEmpty()) {
            frame.setTop(metrics.height() / 2);
            const int room = qMax(0, width() - 2 * kTitleIndent);
            label = QRect(kTitleIndent, 0, qMin(metrics.horizontalAdvance(text) + 2 * kTitleGap, room),
                          metrics.height());
        }
        const QColor window = palette().color(QPalette::Window);
        const QRectF box = QRectF(frame).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(window.darker(103));
        painter.drawRoundedRect(box, 2, 2);
        painter.save();
        if (!label.isEmpty()) painter.setClipRegion(QRegion(rect()).subtracted(QRegion(label)));
        painter.setPen(window.darker(135));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 2, 2);
        painter.restore();
        if (!label.isEmpty()) {
            painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
            painter.drawText(label.adjusted(kTitleGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        }
    }

private:
    void DropStyleMargins() {
        if (contentsMargins() != QMargins()) setContentsMargins(QMargins());
    }
};

bool ParseColor(const std::string& text, QColor& color) {
    if (text.empty()) return false;
    color = QColor(QString::fromStdString(text));
    return color.isValid();
}

bool ParseInsets(const std::string& text, int (&v)[4]) {
    std::istringstream in(text);
    char comma = 0;
    if (!(in >> v[0] >> comma >> v[1] >> comma >> v[2] >> comma >> v[3])) return false;
    return true;
}

}  // namespace

// A child's place in its parent's layout: the widget plus its padding around it.
class PaddedItem : public QWidgetItem {
public:
    using QWidgetItem::QWidgetItem;
    void SetPadding(const QMargins& padding) { m_padding = padding; }
    const QMargins& Padding() const { return m_padding; }

    QSize sizeHint() const override { return Grow(QWidgetItem::sizeHint()); }
    QSize minimumSize() const override { return Grow(QWidgetItem::minimumSize()); }
    QSize maximumSize() const override { return Grow(QWidgetItem::maximumSize()).boundedTo(QSize(QLAYOUTSIZE_MAX, QLAYOUTSIZE_MAX)); }
    int heightForWidth(int width) const override {
        const int inner = QWidgetItem::heightForWidth(width - m_padding.left() - m_padding.right());
        return inner < 0 ? inner : inner + m_padding.top() + m_padding.bottom();
    }
    // Padding gives way where the room is too small for it and the child's own size.
    void setGeometry(const QRect& rect) override {
        QRect inner = rect.marginsRemoved(m_padding);
        const QSize least = QWidgetItem::minimumSize();
        if (inner.width() < least.width()) {
            inner.setLeft(rect.left() + qMax(0, (rect.width() - least.width()) / 2));
            inner.setWidth(qMin(rect.width(), least.width()));
        }
        if (inner.height() < least.height()) {
            inner.setTop(rect.top() + qMax(0, (rect.height() - least.height()) / 2));
            inner.setHeight(qMin(rect.height(), least.height()));
        }
        QWidgetItem::setGeometry(inner);
    }
    QRect geometry() const override { return QWidgetItem::geometry().marginsAdded(m_padding); }

private:
    QSize Grow(QSize size) const {
        return QSize(size.width() + m_padding.left() + m_padding.right(),
                     size.height() + m_padding.top() + m_padding.bottom());
    }
    QMargins m_padding;
};

QString ModelTextToQt(const std::string& text) {
    QString s = Utf8(text);
    s.remove(QLatin1Char('\r'));
    return s;
}

QtRenderer::QtRenderer(CPaintManagerUI& pm, QWidget* host) : m_pm(&pm), m_host(host) {
    if (!m_host->layout()) {
        auto* layout = new QVBoxLayout(m_host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    m_pm->SetObserver(this);
    if (CControlUI* root = m_pm->GetRoot()) {
        m_root = root;
        QWidget* widget = Build(root, m_host);
        m_rootWidget = widget;
        m_host->layout()->addWidget(widget);
        ApplyVisibility(root);
    }
}

QtRenderer::~QtRenderer() {
    if (m_pm && m_pm->GetObserver() == this) m_pm->SetObserver(nullptr);
    m_byWidget.clear();
    m_entries.clear();
    // Later: the renderer may go while one of its widgets is handling an event.
    if (m_rootWidget) {
        m_rootWidget->hide();
        m_rootWidget->deleteLater();
    }
}

QWidget* QtRenderer::WidgetFor(const CControlUI* control) const {
    auto it = m_entries.find(control);
    return it == m_entries.end() ? nullptr : it->second.outer;
}

CControlUI* QtRenderer::ControlOf(const QObject* widget) const {
    auto it = m_byWidget.find(widget);
    return it == m_byWidget.end() ? nullptr : it->second;
}

CControlUI* QtRenderer::ControlAt(QPoint hostPos) const {
    for (QWidget* w = m_host->childAt(hostPos); w && w != m_host; w = w->parentWidget()) {
        if (CControlUI* control = ControlOf(w)) return control;
    }
    return nullptr;
}

QWidget* QtRenderer::Build(CControlUI* control, QWidget* parent) {
    Entry entry;
    if (dynamic_cast<CComboUI*>(control)) entry.kind = Kind::Combo;
    else if (dynamic_cast<CTabLayoutUI*>(control)) entry.kind = Kind::Stack;
    else if (dynamic_cast<CGroupBoxUI*>(control)) entry.kind = Kind::Group;
    else if (control->AsContainer()) entry.kind = control->GetAttribute("vscroll") == "true" ? Kind::Scroll : Kind::Box;
    else if (dynamic_cast<CRichEditUI*>(control)) entry.kind = Kind::RichEdit;
    else if (dynamic_cast<CEditUI*>(control)) entry.kind = Kind::Edit;
    else if (dynamic_cast<COptionUI*>(control)) entry.kind = Kind::Option;
    else if (dynamic_cast<CButtonUI*>(control)) entry.kind = Kind::Button;
    else if (dynamic_cast<CLabelUI*>(control) || dynamic_cast<CListLabelElementUI*>(control)) entry.kind = Kind::Label;

    const bool horizontal = dynamic_cast<CHorizontalLayoutUI*>(control) != nullptr;
    auto makeLayout = [&](QWidget* holder) {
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
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* inner = new QWidget;
        entry.layout = makeLayout(inner);
        area->setWidget(inner);
        entry.outer = area;
        entry.inner = inner;
        break;
    }
    case Kind::Group: {
        auto* box = new FramedGroupBox(parent);
        entry.outer = entry.inner = box;
        entry.layout = makeLayout(box);
        box->SetTitle(QString());
        break;
    }
    case Kind::Stack:
        entry.outer = entry.inner = new QStackedWidget(parent);
        break;
    case Kind::Label: {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        entry.outer = entry.inner = label;
        break;
    }
    case Kind::Button:
    case Kind::Option: {
        auto* button = new QPushButton(parent);
        button->setCheckable(entry.kind == Kind::Option);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, button] {
            CControlUI* c = ControlOf(button);
            if (!c) return;
            c->UserClick();
            // The model decides whether the option is checked (a disabled one is not).
            if (auto* option = dynamic_cast<COptionUI*>(ControlOf(button))) button->setChecked(option->IsSelected());
        });
        entry.outer = entry.inner = button;
        break;
    }
    case Kind::Edit: {
        auto* edit = new QLineEdit(parent);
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
        connect(combo, qOverload<int>(&QComboBox::activated), this, [this, combo](int index) {
            auto* c = dynamic_cast<CComboUI*>(ControlOf(combo));
            if (!c) return;
            c->UserSelect(index);
            if (ControlOf(combo) == c && combo->currentIndex() != c->GetCurSel()) combo->setCurrentIndex(c->GetCurSel());
        });
        entry.outer = entry.inner = combo;
        break;
    }
    case Kind::RichEdit: {
        auto* edit = new QPlainTextEdit(parent);
        edit->setUndoRedoEnabled(false);
        entry.outer = entry.inner = edit;
        break;
    }
    case Kind::Plain:
        entry.outer = entry.inner = new QWidget(parent);
        break;
    }

    m_byWidget[entry.outer] = control;
    m_byWidget[entry.inner] = control;
    Entry& stored = m_entries[control] = entry;
    if (entry.kind == Kind::Box || entry.kind == Kind::Scroll || entry.kind == Kind::Group ||
        entry.kind == Kind::Stack) {
        AddChildren(control->AsContainer(), stored);
    }
    ApplyAll(control, stored);
    return stored.outer;
}

void QtRenderer::AddChildren(CContainerUI* container, Entry& entry) {
    for (int i = 0; i < container->GetCount(); ++i) {
        CControlUI* child = container->GetItemAt(i);
        if (m_entries.count(child)) continue;
        QWidget* widget = Build(child, entry.inner);
        InsertChild(entry, i, widget, child);
    }
}

void QtRenderer::InsertChild(Entry& parentEntry, int index, QWidget* child, CControlUI* control) {
    if (parentEntry.kind == Kind::Stack) {
        auto* stack = static_cast<QStackedWidget*>(parentEntry.inner);
        stack->insertWidget(index, child);
        if (auto* tabs = dynamic_cast<CTabLayoutUI*>(control->GetParent())) {
            if (tabs->GetCurSel() >= 0 && tabs->GetCurSel() < stack->count()) stack->setCurrentIndex(tabs->GetCurSel());
        }
        return;
    }
    if (!parentEntry.layout) return;
    // Widgets only: the trailing stretch stays last.
    int position = 0;
    for (int i = 0; i < parentEntry.layout->count() && position < index; ++i) {
        if (parentEntry.layout->itemAt(i)->widget()) ++position;
        else break;
    }
    parentEntry.layout->insertItem(position, new PaddedItem(child));
    Entry& entry = m_entries[control];
    ApplyPadding(control, entry);
    ApplySize(control, entry);
}

PaddedItem* QtRenderer::ItemFor(CControlUI* control, QWidget* widget) const {
    CContainerUI* parent = control->GetParent();
    auto it = parent ? m_entries.find(parent) : m_entries.end();
    if (it == m_entries.end() || !it->second.layout) return nullptr;
    QBoxLayout* layout = it->second.layout;
    const int index = layout->indexOf(widget);
    return index < 0 ? nullptr : dynamic_cast<PaddedItem*>(layout->itemAt(index));
}

void QtRenderer::ApplyPadding(CControlUI* control, Entry& entry) {
    int pad[4] = {0, 0, 0, 0};
    const bool given = ParseInsets(control->GetAttribute("padding"), pad);
    const QMargins padding(pad[0], pad[1], pad[2], pad[3]);
    CContainerUI* parent = control->GetParent();
    auto owner = parent ? m_entries.find(parent) : m_entries.end();
    if (owner != m_entries.end() && owner->second.layout) {
        // Room around the child in its parent's layout (set once the child is placed there).
        PaddedItem* item = ItemFor(control, entry.outer);
        if (item && item->Padding() != padding) {
            item->SetPadding(padding);
            item->invalidate();
            if (QLayout* layout = entry.outer->parentWidget() ? entry.outer->parentWidget()->layout() : nullptr) {
                layout->invalidate();
            }
        }
        return;
    }
    // A page of a stack, or the root: its padding insets its own rows.
    if (given && entry.layout && entry.kind != Kind::Group) entry.layout->setContentsMargins(padding);
}

void QtRenderer::ApplyAll(CControlUI* control, Entry& entry) {
    ApplyLook(control, entry);
    ApplySize(control, entry);
    ApplyText(control, entry);
    ApplyImage(control, entry);
    if (entry.kind == Kind::Combo) ApplyItems(static_cast<CComboUI*>(control), entry);
    ApplySelection(control, entry);
    entry.outer->setEnabled(control->IsEnabled());
    ApplyVisibility(control);
}

void QtRenderer::ApplyText(CControlUI* control, Entry& entry) {
    const QString text = ModelTextToQt(control->GetText());
    switch (entry.kind) {
    case Kind::Label:
        static_cast<QLabel*>(entry.inner)->setText(text);
        break;
    case Kind::Button:
    case Kind::Option:
        ApplyImage(control, entry);
        break;
    case Kind::Group:
        static_cast<FramedGroupBox*>(entry.inner)->SetTitle(text);
        break;
    case Kind::Edit: {
        auto* edit = static_cast<QLineEdit*>(entry.inner);
        // The user's own edit comes back from the model unchanged: leave the cursor alone.
        const QString shown = Utf8(control->GetText());
        if (edit->text() != shown) edit->setText(shown);
        break;
    }
    case Kind::RichEdit:
        ApplyRichText(static_cast<CRichEditUI*>(control), entry);
        break;
    default:
        break;
    }
}

void QtRenderer::ApplyRichText(CRichEditUI* edit, Entry& entry) {
    auto* pane = static_cast<QPlainTextEdit*>(entry.inner);
    const std::string& text = edit->GetText();
    const std::size_t revision = edit->GetRevision();
    const bool pureAppend = revision > entry.shownRevision && entry.shownBytes <= text.size() &&
                            revision - entry.shownRevision == text.size() - entry.syncedSize;
    // New text leaves the view where it was; only EndDown moves it to the end.
    QScrollBar* bar = pane->verticalScrollBar();
    const int position = bar->value();
    if (!pureAppend) {
        const std::size_t complete = CompletePrefix(text, 0);
        pane->setPlainText(ModelTextToQt(text.substr(0, complete)));
        entry.shownBytes = complete;
        bar->setValue(position);
    } else {
        const std::size_t complete = CompletePrefix(text, entry.shownBytes);
        if (complete > entry.shownBytes) {
            QTextCursor cursor(pane->document());
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(ModelTextToQt(text.substr(entry.shownBytes, complete - entry.shownBytes)));
            bar->setValue(position);
            entry.shownBytes = complete;
        }
    }
    entry.shownRevision = revision;
    entry.syncedSize = text.size();
}

void QtRenderer::ApplySize(CControlUI* control, Entry& entry) {
    QWidget* w = entry.outer;
    const int width = control->GetFixedWidth();
    const int height = control->GetFixedHeight();
    if (width > 0) {
        w->setFixedWidth(width);
    } else {
        w->setMinimumWidth(0);
        w->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    if (height > 0) {
        w->setFixedHeight(height);
    } else {
        w->setMinimumHeight(0);
        w->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    // A child without a fixed size takes its share of the room its layout has left; in a
    // scrolling page a container with rows is as tall as its rows, and an empty one is the gap.
    CContainerUI* parent = control->GetParent();
    auto it = parent ? m_entries.find(parent) : m_entries.end();
    if (it != m_entries.end() && it->second.layout) {
        const bool horizontal = dynamic_cast<CHorizontalLayoutUI*>(parent) != nullptr;
        bool stretch = (horizontal ? width : height) <= 0;
        if (stretch && !horizontal && InScrollingPage(parent)) {
            CContainerUI* container = control->AsContainer();
            if (container && container->GetCount() > 0 && entry.kind != Kind::Combo) stretch = false;
        }
        it->second.layout->setStretchFactor(w, stretch ? 1 : 0);
        if (!horizontal && entry.layout && entry.kind != Kind::Scroll) {
            // Its rows' trailing gap would otherwise make it reach for spare height as well.
            QSizePolicy policy = w->sizePolicy();
            policy.setVerticalPolicy(stretch || height > 0 ? QSizePolicy::Preferred : QSizePolicy::Maximum);
            w->setSizePolicy(policy);
        }
    }
}

bool QtRenderer::InScrollingPage(CControlUI* control) const {
    for (CControlUI* c = control; c; c = c->GetParent()) {
        auto it = m_entries.find(c);
        if (it != m_entries.end() && it->second.kind == Kind::Scroll) return true;
    }
    return false;
}

void QtRenderer::ApplyLook(CControlUI* control, Entry& entry) {
    QWidget* w = entry.inner;
    const std::string tooltip = control->GetAttribute("tooltip");
    entry.outer->setToolTip(Utf8(tooltip));

    const std::string font = control->GetAttribute("font");
    if (font == "mono") {
        w->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    } else if (font == "bold" || font == "title") {
        QFont f = w->font();
        f.setBold(true);
        if (font == "title") f.setPointSizeF(f.pointSizeF() * 1.2);
        w->setFont(f);
    }

    const bool inputWidget = entry.kind == Kind::Edit || entry.kind == Kind::RichEdit || entry.kind == Kind::Combo;
    QColor color;
    if (ParseColor(control->GetAttribute("bkcolor"), color)) {
        QWidget* painted = entry.kind == Kind::Scroll ? static_cast<QScrollArea*>(entry.outer)->viewport() : w;
        QPalette pal = painted->palette();
        pal.setColor(inputWidget ? QPalette::Base : QPalette::Window, color);
        painted->setPalette(pal);
        painted->setAutoFillBackground(true);
        if (painted != w) {
            QPalette innerPal = w->palette();
            innerPal.setColor(QPalette::Window, color);
            w->setPalette(innerPal);
            w->setAutoFillBackground(true);
        }
    }
    if (ParseColor(control->GetAttribute("textcolor"), color)) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, color);
        pal.setColor(QPalette::Text, color);
        pal.setColor(QPalette::ButtonText, color);
        w->setPalette(pal);
    }

    const std::string align = control->GetAttribute("align");
    Qt::Alignment alignment = Qt::AlignVCenter;
    alignment |= align == "center" ? Qt::AlignHCenter : align == "right" ? Qt::AlignRight : Qt::AlignLeft;
    if (entry.kind == Kind::Label) static_cast<QLabel*>(w)->setAlignment(alignment);
    if (entry.kind == Kind::Edit) {
        auto* edit = static_cast<QLineEdit*>(w);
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
}

void QtRenderer::ApplyItems(CComboUI* combo, Entry& entry) {
    auto* box = static_cast<QComboBox*>(entry.inner);
    box->clear();
    for (int i = 0; i < combo->GetCount(); ++i) box->addItem(ModelTextToQt(combo->GetItemAt(i)->GetText()));
    box->setCurrentIndex(combo->GetCurSel());
}

void QtRenderer::ApplySelection(CControlUI* control, Entry& entry) {
    switch (entry.kind) {
    case Kind::Combo: {
        auto* box = static_cast<QComboBox*>(entry.inner);
        const int sel = static_cast<CComboUI*>(control)->GetCurSel();
        if (box->currentIndex() != sel) box->setCurrentIndex(sel < box->count() ? sel : -1);
        break;
    }
    case Kind::Option:
        static_cast<QPushButton*>(entry.inner)->setChecked(static_cast<COptionUI*>(control)->IsSelected());
        break;
    case Kind::Stack: {
        auto* stack = static_cast<QStackedWidget*>(entry.inner);
        const int sel = static_cast<CTabLayoutUI*>(control)->GetCurSel();
        if (sel >= 0 && sel < stack->count()) stack->setCurrentIndex(sel);
        break;
    }
    default:
        break;
    }
}

void QtRenderer::ApplyImage(CControlUI* control, Entry& entry) {
    if (entry.kind != Kind::Button && entry.kind != Kind::Option) return;
    auto* button = static_cast<QPushButton*>(entry.inner);
    const std::string image = control->GetBkImage();
    QString text = ModelTextToQt(control->GetText());
    QPixmap pixmap;
    if (!image.empty()) pixmap.load(Utf8(CPaintManagerUI::GetResourcePath() + image));
    if (!pixmap.isNull()) {
        button->setIcon(QIcon(pixmap));
        const int w = control->GetFixedWidth() > 0 ? control->GetFixedWidth() : pixmap.width();
        const int h = control->GetFixedHeight() > 0 ? control->GetFixedHeight() : pixmap.height();
        button->setIconSize(pixmap.size().scaled(w, h, Qt::KeepAspectRatio));
        button->setFlat(true);
    } else {
        button->setIcon(QIcon());
        button->setFlat(false);
        // Without its picture a toggle still shows which one it is showing.
        if (text.isEmpty() && !image.empty()) text = QFileInfo(Utf8(image)).completeBaseName();
    }
    button->setText(text);
}

bool QtRenderer::IsCollapsed(CControlUI* control) const {
    auto it = m_entries.find(control);
    if (it == m_entries.end()) return false;
    if (it->second.kind != Kind::Box && it->second.kind != Kind::Scroll) return false;
    CContainerUI* container = control->AsContainer();
    if (!container || container->GetCount() == 0) return false;
    for (int i = 0; i < container->GetCount(); ++i) {
        CControlUI* child = container->GetItemAt(i);
        if (child->IsShown() && !IsCollapsed(child)) return false;
    }
    return true;
}

bool QtRenderer::ShowsOnScreen(CControlUI* control) const {
    return control->IsShown() && !IsCollapsed(control);
}

void QtRenderer::ApplyVisibility(CControlUI* control) {
    auto it = m_entries.find(control);
    if (it == m_entries.end()) return;
    // The pages of a stack are shown by the stack.
    if (dynamic_cast<CTabLayoutUI*>(control->GetParent())) return;
    it->second.outer->setVisible(ShowsOnScreen(control));
}

void QtRenderer::ApplyVisibilityUpwards(CControlUI* control) {
    for (CControlUI* c = control; c; c = c->GetParent()) ApplyVisibility(c);
}

void QtRenderer::OnControlChanged(CControlUI* control, ControlChange what) {
    if (!m_pm) return;
    auto it = m_entries.find(control);
    if (it == m_entries.end()) {
        // A combobox item: the list shows its text.
        if (auto* combo = dynamic_cast<CComboUI*>(control->GetParent())) {
            auto parent = m_entries.find(combo);
            if (parent != m_entries.end()) ApplyItems(combo, parent->second);
        }
        return;
    }
    Entry& entry = it->second;
    switch (what) {
    case ControlChange::Text:
        ApplyText(control, entry);
        break;
    case ControlChange::Visible:
        ApplyVisibilityUpwards(control);
        break;
    case ControlChange::Enabled:
        entry.outer->setEnabled(control->IsEnabled());
        break;
    case ControlChange::Size:
        ApplySize(control, entry);
        ApplyImage(control, entry);
        break;
    case ControlChange::BkImage:
        ApplyImage(control, entry);
        break;
    case ControlChange::Items:
        if (entry.kind == Kind::Combo) ApplyItems(static_cast<CComboUI*>(control), entry);
        break;
    case ControlChange::Selection:
        ApplySelection(control, entry);
        break;
    case ControlChange::Children:
        if (entry.kind == Kind::Combo) {
            ApplyItems(static_cast<CComboUI*>(control), entry);
        } else if (CContainerUI* container = control->AsContainer()) {
            AddChildren(container, entry);
            ApplySize(control, entry);  // a gap that got rows is no longer the gap
            ApplyVisibilityUpwards(control);
        }
        break;
    case ControlChange::Attribute:
        ApplyLook(control, entry);
        if (entry.kind == Kind::RichEdit) {
            // EndDown: scroll to the end.
            QScrollBar* bar = static_cast<QPlainTextEdit*>(entry.inner)->verticalScrollBar();
            bar->setValue(bar->maximum());
        }
        break;
    }
}

void QtRenderer::OnControlDestroyed(CControlUI* control) {
    if (control == m_root) {
        // The form is going away: nothing may reach its manager any more.
        m_pm = nullptr;
        m_root = nullptr;
    }
    auto it = m_entries.find(control);
    if (it == m_entries.end()) return;
    QWidget* outer = it->second.outer;
    m_byWidget.erase(it->second.outer);
    m_byWidget.erase(it->second.inner);
    m_entries.erase(it);
    // Not deleted here: the widget may be the one whose signal is being handled right now.
    outer->hide();
    outer->deleteLater();
}

bool QtRenderer::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (CControlUI* control = ControlOf(watched)) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason) {
                if (event->type() == QEvent::FocusIn) control->UserSetFocus();
                else control->UserKillFocus();
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
