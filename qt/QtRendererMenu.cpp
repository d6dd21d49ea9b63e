// Context menus: a control with a menu of the program's gets it on its widget instead of Qt's own.
#include "qt/QtRenderer.h"

#include "qt/ControlMenu.h"

#include <QAbstractScrollArea>
#include <QMenu>
#include <QPointer>
#include <QWidget>

void QtRenderer::ApplyMenu(CControlUI* control, Entry& entry)
{
    QWidget* w = entry.inner;
    if (control->GetMenu().empty()) {
        if (w->contextMenuPolicy() == Qt::CustomContextMenu) w->setContextMenuPolicy(Qt::DefaultContextMenu);
        return;
    }
    if (w->contextMenuPolicy() == Qt::CustomContextMenu) return;  // connected already
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& pos) {
        CControlUI* c = ControlOf(w);
        if (!c) return;
        QPointer<QtRenderer> renderer = this;
        QMenu* menu = BuildControlMenu(c->GetMenu(), w, [renderer, w](const std::string& id) {
            // Chosen once the menu closes: the form may have changed meanwhile.
            if (!renderer) return;
            if (CControlUI* now = renderer->ControlOf(w)) now->UserMenuSelect(id);
        });
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // A scroll area reports the point on its viewport.
        auto* area = qobject_cast<QAbstractScrollArea*>(w);
        menu->popup((area ? area->viewport() : w)->mapToGlobal(pos));
    });
}
