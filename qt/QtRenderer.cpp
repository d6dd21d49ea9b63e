// The renderer's tree: the widget of each control, lookups both ways, and model changes
// handed to the part that shows them.
#include "qt/QtRenderer.h"

#include "qt/FormScale.h"

#include <QBoxLayout>
#include <QWidget>

// Reads the scale once from the host's font and gives it to the manager before any widget is
// built. Without a root control nothing is built, and m_rootWidget stays null.
QtRenderer::QtRenderer(CPaintManagerUI& pm, QWidget* host) : m_pm(&pm), m_host(host), m_scale(FormScale(host->font()))
{
    m_pm->SetScale(m_scale);
    // A layout the host already has is kept, with its own margins, and the root widget is added to
    // it.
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

QtRenderer::~QtRenderer()
{
    // m_pm is null once the root control was destroyed, and another observer may have been set
    // since; only our own registration is removed.
    if (m_pm && m_pm->GetObserver() == this) m_pm->SetObserver(nullptr);
    m_byWidget.clear();
    m_entries.clear();
    // Later: the renderer may go while one of its widgets is handling an event.
    if (m_rootWidget) {
        m_rootWidget->hide();
        m_rootWidget->deleteLater();
    }
}

int QtRenderer::Px(int skinPx) const
{
    return ScaledPx(skinPx, m_scale);
}

QWidget* QtRenderer::WidgetFor(const CControlUI* control) const
{
    auto it = m_entries.find(control);
    return it == m_entries.end() ? nullptr : it->second.outer;
}

CControlUI* QtRenderer::ControlOf(const QObject* widget) const
{
    auto it = m_byWidget.find(widget);
    return it == m_byWidget.end() ? nullptr : it->second;
}

CControlUI* QtRenderer::ControlAt(QPoint hostPos) const
{
    // childAt gives the deepest widget, which may be an inner part no control is registered for,
    // so the search climbs to the nearest registered parent and stops at the host.
    for (QWidget* w = m_host->childAt(hostPos); w && w != m_host; w = w->parentWidget()) {
        if (CControlUI* control = ControlOf(w)) return control;
    }
    return nullptr;
}

void QtRenderer::ApplyAll(CControlUI* control, Entry& entry)
{
    ApplyLook(control, entry);
    ApplySize(control, entry);
    ApplyText(control, entry);
    ApplyImage(control, entry);
    if (entry.kind == Kind::Combo) ApplyItems(static_cast<CComboUI*>(control), entry);
    ApplySelection(control, entry);
    entry.outer->setEnabled(control->IsEnabled());
    // Comes last, so that the widget is shown with its content and size already in place.
    ApplyVisibility(control);
}

void QtRenderer::OnControlChanged(CControlUI* control, ControlChange what)
{
    if (!m_pm) return;
    // While this lives, eventFilter forwards no focus change to the model.
    ModelChangeScope scope(*this);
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
    case ControlChange::Text: ApplyText(control, entry); break;
    // Parents are checked too: when a plain box's only shown child is hidden, the box collapses as
    // well, and it returns with the child.
    case ControlChange::Visible: ApplyVisibilityUpwards(control); break;
    case ControlChange::Enabled: entry.outer->setEnabled(control->IsEnabled()); break;
    case ControlChange::Size:
        ApplySize(control, entry);
        ApplyImage(control, entry);
        break;
    case ControlChange::BkImage: ApplyImage(control, entry); break;
    case ControlChange::Items:
        if (entry.kind == Kind::Combo) ApplyItems(static_cast<CComboUI*>(control), entry);
        break;
    case ControlChange::Selection: ApplySelection(control, entry); break;
    case ControlChange::Value:
        if (entry.kind == Kind::Progress) ApplyProgress(static_cast<CProgressUI*>(control), entry);
        break;
    case ControlChange::Children:
        // Tested before the container branch, so that a combobox's items go into its list and get
        // no widgets of their own.
        if (entry.kind == Kind::Combo) {
            ApplyItems(static_cast<CComboUI*>(control), entry);
        } else if (CContainerUI* container = control->AsContainer()) {
            // Builds only children without an entry. That adds to m_entries, but entry stays
            // valid: a rehash of an unordered_map invalidates iterators, not references.
            AddChildren(container, entry);
            ApplySize(control, entry);  // a gap that got rows is no longer the gap
            ApplyVisibilityUpwards(control);
        }
        break;
    case ControlChange::Attribute:
        ApplyLook(control, entry);
        if (entry.kind == Kind::RichEdit) ScrollRichEditToEnd(entry);  // EndDown
        break;
    }
}

void QtRenderer::OnControlDestroyed(CControlUI* control)
{
    ModelChangeScope scope(*this);
    // With m_pm null, later changes are ignored and the destructor leaves the manager alone.
    if (control == m_root) {
        // The form is going away: nothing may reach its manager any more.
        m_pm = nullptr;
        m_root = nullptr;
    }
    auto it = m_entries.find(control);
    if (it == m_entries.end()) return;
    // Copied out first, because the erase below ends the entry's life.
    QWidget* outer = it->second.outer;
    m_byWidget.erase(it->second.outer);
    // Where inner and outer are the same widget, this second erase finds nothing. From here on,
    // events of the dying widget lead to no control.
    m_byWidget.erase(it->second.inner);
    m_entries.erase(it);
    // Not deleted here: the widget may be the one whose signal is being handled right now.
    outer->hide();
    outer->deleteLater();
}
