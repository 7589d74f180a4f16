// An editor line of the report designer: the row of controls through which
// the user edits one report line. The line editor controls hold a plain
// pointer to the editor line that made them and hand it their events; what
// the designer window does with them (making a line current, the insertion
// menu, refreshing its lines, the query-open line's checked setters) is the
// designer's, through these operations.
//
// The report designer is the Qt window (qtreports/KRRW): it shows the lines
// as a tree with row editors, answers the line group's notifications as its
// XiRwReportDesignerView, chooses a query's style from a fixed list (so no
// style can be mistyped), inserts names from its fields dock and the editors'
// "&Fields" menus, and handles its commands in its own slots. No framework
// window of editor lines is built, so these operations do nothing by default.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "framework/control/XiControl.h"
#include "framework/control/XiGeometry.h"
#include "reports/engine/XiRwReportLine.h"

class XiRwEditorLineImp : public XiImp {
  XI_ROOT_IDENTITY(XiRwEditorLineImp)
public:
  explicit XiRwEditorLineImp(const XiRwReportLine& line) : line_(line) {}

  //! The report line the editor line shows.
  const XiRwReportLine& GetReportLine() const { return line_; }

  //! The designer window makes this line its current one; with the flag it
  //! moves the keyboard focus into it first.
  virtual void MakeCurrent(bool moveFocus) {}
  //! A button, check box or field of the line was used.
  virtual void OnControlEvent(const XiControl& control) {}
  //! The designer window's insertion menu at the point (of the window).
  virtual void OpenInsertionMenu(const XiPoint& point) {}
  //! Every editor line of the designer window refreshes its controls.
  virtual void RefreshAllLines() {}

  // The query-open editor line's setters.
  virtual void SetTableName(const XiString& text) {}
  virtual void SetSuffix(const XiString& text) {}
  virtual void SetViewString(const XiString& text) {}
  //! False when the style is not one the line takes.
  virtual bool SetStyle(const XiString& text) { return true; }

private:
  XiRwReportLine line_;
};

using XiRwEditorLine = XiHandle<XiRwEditorLineImp>;
