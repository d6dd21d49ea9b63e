/*
 * Builds a QMenu from the model's menu items. The ids "copy" and "selectall" are served here by
 * helpers that try each supported text widget in turn and do nothing for another kind; other items
 * hand their id to the caller's callback. The menu is a child of the view, and the connections end
 * with the menu.
 */
#include "qt/ControlMenu.h"

#include "qt/ModelText.h"
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>

#include <string>

namespace {

bool HasSelection(QWidget* view)
{
    if (auto* text = qobject_cast<QPlainTextEdit*>(view)) return text->textCursor().hasSelection();
    if (auto* line = qobject_cast<QLineEdit*>(view)) return line->hasSelectedText();
    return false;
}

void Copy(QWidget* view)
{
    if (auto* text = qobject_cast<QPlainTextEdit*>(view)) text->copy();
    else if (auto* line = qobject_cast<QLineEdit*>(view)) line->copy();
}

void SelectAll(QWidget* view)
{
    if (auto* text = qobject_cast<QPlainTextEdit*>(view)) text->selectAll();
    else if (auto* line = qobject_cast<QLineEdit*>(view)) line->selectAll();
}

}  // namespace

QMenu* BuildControlMenu(const std::vector<MenuItemUI>& items, QWidget* view,
                        const std::function<void(const std::string& id)>& choose)
{
    auto* menu = new QMenu(view);
    // Becomes null when the view is destroyed, so a late trigger does nothing instead of reaching
    // a dead widget.
    QPointer<QWidget> target = view;
    for (const MenuItemUI& item : items) {
        QAction* action = menu->addAction(Utf8(item.text));
        action->setObjectName(QString::fromStdString(item.id));
        if (item.id == "copy") {
            action->setShortcut(QKeySequence::Copy);
            // Read once, while building: the item does not follow later changes of the selection,
            // so build a new menu each time one is shown.
            action->setEnabled(HasSelection(view));
            QObject::connect(action, &QAction::triggered, menu, [target] {
                if (target) Copy(target);
            });
        } else if (item.id == "selectall") {
            action->setShortcut(QKeySequence::SelectAll);
            QObject::connect(action, &QAction::triggered, menu, [target] {
                if (target) SelectAll(target);
            });
        } else {
            action->setCheckable(item.checkable);
            // The check is copied from the item here; choosing the item only reports its id, and
            // changing the model is left to the callback.
            action->setChecked(item.checked);
            // Both are captured as copies, because the references to the callback and the item may
            // be gone when the user chooses.
            QObject::connect(action, &QAction::triggered, menu, [choose, id = item.id] {
                if (choose) choose(id);
            });
        }
    }
    return menu;
}
