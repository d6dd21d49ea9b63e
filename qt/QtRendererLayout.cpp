// Where each child goes in its parent: order, padding, size and stretch, and whether it shows.
#include "qt/QtRenderer.h"

#include "qt/FormScale.h"
#include "qt/PaddedItem.h"
#include "qt/SplitHandle.h"

#include <QBoxLayout>
#include <QStackedWidget>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

bool ParseInsets(const std::string& text, int (&v)[4])
{
    std::istringstream in(text);
    char comma = 0;
    if (!(in >> v[0] >> comma >> v[1] >> comma >> v[2] >> comma >> v[3])) return false;
    return true;
}

}  // namespace

void QtRenderer::AddChildren(CContainerUI* container, Entry& entry)
{
    for (int i = 0; i < container->GetCount(); ++i) {
        CControlUI* child = container->GetItemAt(i);
        if (m_entries.count(child)) continue;
        QWidget* widget = Build(child, entry.inner);
        InsertChild(entry, i, widget, child);
    }
}

void QtRenderer::InsertChild(Entry& parentEntry, int index, QWidget* child, CControlUI* control)
{
    if (parentEntry.kind == Kind::Stack) {
        auto* stack = static_cast<QStackedWidget*>(parentEntry.inner);
        stack->insertWidget(index, child);
        if (auto* tabs = dynamic_cast<CTabLayoutUI*>(control->GetParent())) {
            if (tabs->GetCurSel() >= 0 && tabs->GetCurSel() < stack->count()) stack->setCurrentIndex(tabs->GetCurSel());
        }
        return;
    }
    if (!parentEntry.layout) return;
    // Before the index-th control's widget; separators count as none, the trailing stretch
    // stays last.
    QBoxLayout* layout = parentEntry.layout;
    int position = 0;
    for (int controls = 0; position < layout->count(); ++position) {
        QWidget* w = layout->itemAt(position)->widget();
        if (!w || controls == index) break;
        if (ControlOf(w)) ++controls;
    }
    layout->insertItem(position, new PaddedItem(child));
    Entry& entry = m_entries[control];
    ApplyPadding(control, entry);
    ApplySize(control, entry);
    AddSeparator(parentEntry, control, child);
}

void QtRenderer::AddSeparator(Entry& parentEntry, CControlUI* control, QWidget* child)
{
    int sep = 0;
    const std::string text = control->GetAttribute("sepwidth");
    if (text.empty() || !dynamic_cast<CHorizontalLayoutUI*>(control->GetParent())) return;
    sep = std::atoi(text.c_str());
    if (sep == 0) return;
    QPointer<QWidget> target = child;
    auto* handle = new SplitHandle(
        child, sep < 0, Px(std::min(std::abs(sep), 40)),
        [this, target](int width, bool finished) {
            // The model keeps the skin's pixels.
            if (CControlUI* c = target ? ControlOf(target) : nullptr) c->UserResize(SkinPx(width, m_scale), finished);
        },
        parentEntry.inner);
    const int at = parentEntry.layout->indexOf(child);
    parentEntry.layout->insertWidget(sep < 0 ? at : at + 1, handle);
}

PaddedItem* QtRenderer::ItemFor(CControlUI* control, QWidget* widget) const
{
    CContainerUI* parent = control->GetParent();
    auto it = parent ? m_entries.find(parent) : m_entries.end();
    if (it == m_entries.end() || !it->second.layout) return nullptr;
    QBoxLayout* layout = it->second.layout;
    const int index = layout->indexOf(widget);
    return index < 0 ? nullptr : dynamic_cast<PaddedItem*>(layout->itemAt(index));
}

void QtRenderer::ApplyPadding(CControlUI* control, Entry& entry)
{
    int pad[4] = {0, 0, 0, 0};
    const bool given = ParseInsets(control->GetAttribute("padding"), pad);
    const QMargins padding(Px(pad[0]), Px(pad[1]), Px(pad[2]), Px(pad[3]));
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

void QtRenderer::ApplySize(CControlUI* control, Entry& entry)
{
    QWidget* w = entry.outer;
    // The model's sizes are the skin's; the screen's grow with the font (FormScale).
    const int width = Px(control->GetFixedWidth());
    const int height = Px(control->GetFixedHeight());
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

bool QtRenderer::InScrollingPage(CControlUI* control) const
{
    for (CControlUI* c = control; c; c = c->GetParent()) {
        auto it = m_entries.find(c);
        if (it != m_entries.end() && it->second.kind == Kind::Scroll) return true;
    }
    return false;
}

bool QtRenderer::IsCollapsed(CControlUI* control) const
{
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

bool QtRenderer::ShowsOnScreen(CControlUI* control) const
{
    return control->IsShown() && !IsCollapsed(control);
}

void QtRenderer::ApplyVisibility(CControlUI* control)
{
    auto it = m_entries.find(control);
    if (it == m_entries.end()) return;
    // The pages of a stack are shown by the stack.
    if (dynamic_cast<CTabLayoutUI*>(control->GetParent())) return;
    it->second.outer->setVisible(ShowsOnScreen(control));
}

void QtRenderer::ApplyVisibilityUpwards(CControlUI* control)
{
    for (CControlUI* c = control; c; c = c->GetParent()) ApplyVisibility(c);
}
