// What the row editors and dialogs of the designer's layout tree share:
// reaching the designer window from an editor by its fixed chain of parent
// widgets, the column widths (hundredths of an inch) as pixels, and the
// named widgets that the dialogs' forms place.
#pragma once

#include "qtreports/KRRW.h"

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <cmath>

namespace rweditor {

//! A new widget of the parent with the object name.
template <class Widget>
Widget* Named(QWidget* parent, const char* name) {
  auto* widget = new Widget(parent);
  widget->setObjectName(QLatin1String(name));
  return widget;
}

//! A new widget of the parent with the object name, at its fixed place.
template <class Widget>
Widget* Placed(QWidget* parent, const char* name, int x, int y, int width, int height) {
  auto* widget = Named<Widget>(parent, name);
  widget->setGeometry(x, y, width, height);
  return widget;
}

//! Hundredths of an inch as whole pixels at the resolution.
inline int PixelsOf(int hundredths, int dpi) { return int(std::lround(hundredths * double(dpi) / 100.0)); }

//! Shows the fields dock of the designer window the given number of parent
//! widgets above the widget; when there is no designer window there, nothing.
inline void OpenTableFieldsAbove(QWidget* widget, int levels) {
  for (int level = 0; widget && level < levels; ++level)
    widget = widget->parentWidget();
  if (auto* window = qobject_cast<KRRW*>(widget))
    window->openTableFields();
}

//! Runs the standard menu with an entry for the receiver's fields slot
//! appended (no status tip when the tip is empty), then deletes the menu and
//! the entry with it.
//! Runs the context menu at the point, then deletes it. The menu is a child of
//! the widget it was made for: a widget destroyed while the menu is open takes
//! the menu along, and then nothing is left to delete.
inline void ExecAndRelease(QMenu* menu, const QPoint& at) {
  const QPointer<QMenu> held(menu);
  (void)held->exec(at);
  delete held.data();
}

template <class Receiver>
void ExecWithFieldsEntry(QMenu* menu, const QString& text, const QString& tip, Receiver* receiver,
                         void (Receiver::*slot)(), const QPoint& at) {
  QAction* fields = menu->addAction(text);
  if (!tip.isEmpty())
    fields->setStatusTip(tip);
  QObject::connect(fields, &QAction::triggered, receiver, slot);
  ExecAndRelease(menu, at);
}

} // namespace rweditor
