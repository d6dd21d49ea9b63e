// Focus changes on the widgets, forwarded to the model when the user made them.
#include "qt/QtRenderer.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QWidget>

namespace {

// A mouse press, the Tab keys or a shortcut. Qt moves the focus on by itself as well (with the
// Tab reason, when the focused widget is disabled or hidden), and a window that is activated
// gets its focus back: neither is the user's choice of a field.
bool IsUserReason(Qt::FocusReason reason)
{
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason;
}

}  // namespace

QtRenderer::ModelChangeScope::ModelChangeScope(QtRenderer& renderer)
    : m_renderer(renderer), m_focus(QApplication::focusWidget())
{
    ++m_renderer.m_applyingModel;
}

QtRenderer::ModelChangeScope::~ModelChangeScope()
{
    if (m_renderer.m_applyingModel == 1) {
        // The change took the focus from a widget (disabled, hidden or gone) and Qt handed it
        // to the next one: park it on the window instead, so that the user's own click into
        // that next field is still a focus change of its own.
        QWidget* now = QApplication::focusWidget();
        if (now && now != m_focus.data() && m_renderer.ControlOf(now)) {
            if (QWidget* window = now->window()) window->setFocus(Qt::OtherFocusReason);
        }
    }
    --m_renderer.m_applyingModel;
}

bool QtRenderer::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && m_applyingModel == 0) {
        if (CControlUI* control = ControlOf(watched)) {
            if (IsUserReason(static_cast<QFocusEvent*>(event)->reason())) {
                if (event->type() == QEvent::FocusIn) control->UserSetFocus();
                else control->UserKillFocus();
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
