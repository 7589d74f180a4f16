// What the row editors of the designer's layout tree share: reaching the
// designer window from an editor by its fixed chain of parent widgets.
#pragma once

#include "qtreports/KRRW.h"

#include <QWidget>

namespace rweditor {

//! Shows the fields dock of the designer window the given number of parent
//! widgets above the widget; when there is no designer window there, nothing.
inline void OpenTableFieldsAbove(QWidget* widget, int levels) {
  for (int level = 0; widget && level < levels; ++level)
    widget = widget->parentWidget();
  if (auto* window = qobject_cast<KRRW*>(widget))
    window->openTableFields();
}

} // namespace rweditor
