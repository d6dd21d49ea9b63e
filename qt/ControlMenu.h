// A control's context menu (CControlUI::SetMenu) as a QMenu over the widget that shows it.
//
//   QMenu* menu = BuildControlMenu(control->GetMenu(), view, [&](const std::string& id) {...});
//   menu->popup(globalPos);   // the menu belongs to the view
//
// "copy" and "selectall" act on the text the view shows (a QPlainTextEdit or QLineEdit), copy
// only while something is selected; choosing any other item calls `choose` with its id; a
// checkable item shows the model's check.
#pragma once

#include "ui/Controls.h"

#include <functional>
#include <string>
#include <vector>

class QMenu;
class QWidget;

QMenu* BuildControlMenu(const std::vector<MenuItemUI>& items, QWidget* view,
                        const std::function<void(const std::string& id)>& choose);
