// The cell of a browser list: the short-lived control that a column makes
// for every event of one of its cells. Entering a cell shows the row's field
// value through the column's validation (its own, else the field's domain's)
// and keeps the validator as the column's current editor; typed keys go
// through that editor, which may change them or take them itself; leaving the
// cell checks the text, reads it back into a value, stores it into the row
// and lets the column's validation actions and leave check decide whether the
// focus may go. A cell holds nothing of its own: what lasts longer than one
// event is the column's current editor and the list's cell-text-modified flag.
#pragma once

#include "client/browser/XiBrHook.h"
#include "database/model/XiDbColumn.h"
#include "framework/lists/XiColumn.h"

class XiBrAbstractColumnImp;
class XiBrListImp;
class XiBrListRow;

class XiBrCellImp : public XiCellImp {
  XI_CHAINED_IDENTITY(XiBrCellImp, XiCellImp)
public:
  explicit XiBrCellImp(const XI_OBJ& cell) : XiCellImp(cell) {}
  ~XiBrCellImp() override = default;

  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! The column's menu: its cell menu, else the list's.
  bool ShowPopupMenu() override;
  //! The list's current row group holds unsaved changes, else the cell's text was changed.
  bool IsModified();
  //! Checks and stores the text; false keeps the focus in the cell.
  bool OnFocusLeave(XiFocusLeaveEvent& event) override;
  //! The row becomes current and the field value is shown through the column's validation; a refused
  //! entry (false) sets up nothing.
  bool OnFocusEnter(const XiControl& control) override;
  //! The cell kept the focus through a refused move after it was left: its row is current again and its
  //! edit starts again, so that what is typed there is checked and stored.
  virtual void ResumeEdit();
  //! The cell's button: the focus comes into the cell's row first, then the button's actions run.
  void OnButton(const XiControl& control) override;
  //! A key that presses the button (typed into the window it opened), the null key, the editor's
  //! filter; false swallows the key.
  bool OnChar(const XiControl& control, XiCharEvent& event) override;
  void OnChanged(const XiControl& control) override;
  //! Shows the field value again through the current editor (after a refresh).
  void RefreshText();
  //! Whether the control is a cell of the same list and row as the cell.
  static bool IsInSameRow(const XiControl& control, const XiCellImp& cell);

private:
  //! Shows the field value through the column's validation, whose validator becomes the column's current
  //! editor, and names the field being edited.
  void BeginEdit();
  XiBrAbstractColumnImp* Column() const;
  XiBrListImp* List() const;
  //! The list's record of the cell's row; null when the list holds none.
  XiBrListRow* Record() const;
  //! The text of an edit that passed its checks read into the value; false when refused (with the
  //! beep when the application asks for it).
  bool ReadText(XiBrAbstractColumnImp& column, const XiDbColumn& field, XiValue& value);
};

class XiBrCellHookImp : public XiBrKindHookImp<XiBrCellImp> {
  XI_CHAINED_IDENTITY(XiBrCellHookImp, XiBrHookImp)
public:
  explicit XiBrCellHookImp(XiBrCellImp* cell) : XiBrKindHookImp(cell) {}

  bool WantsLeaveCheck() override { return Owner().IsModified(); }
  void Activate(XiBrContextImp&) override { Owner().RefreshText(); }
};
