// Focus changes on the widgets, forwarded to the model.
#include "qt/QtRenderer.h"

#include <QEvent>
#include <QFocusEvent>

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
