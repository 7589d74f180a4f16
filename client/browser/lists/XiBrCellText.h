// The text control of a list cell: what the column's editor (a validator)
// reads and changes of the cell's text, forwarded to the cell, its column and
// its list, so that one validator serves fields and list cells alike.
#pragma once

#include "database/model/XiDbTextControl.h"
#include "framework/lists/XiColumn.h"

class XiBrCellTextImp : public XiDbTextControlImp {
  XI_CHAINED_IDENTITY(XiBrCellTextImp, XiDbTextControlImp)
public:
  explicit XiBrCellTextImp(const XiHandle<XiCellImp>& cell) : cell_(cell) {}
  ~XiBrCellTextImp() override = default;

  void GetText(XiString& text) override;
  //! 0 and 0 while the cell has not the focus.
  void GetSelection(int32_t& start, int32_t& end) override;
  //! A cell moves on by its own keys, never because its input is complete.
  bool IsAutoSkip() override { return false; }
  //! The cell can be edited: its column is not read-only.
  bool GetEditFlag();
  void SetText(const XiString& text) override;
  //! Takes the focus into the cell when it has it not.
  void SetSelection(int32_t start, int32_t end) override;
  //! Sets or clears the list's cell-text-modified flag.
  void SetModified(bool flag) override;
  //! The text size of the cell's column (1 to 32766).
  void SetTextLimit(int32_t characters) override;

private:
  XiHandle<XiCellImp> cell_;
};
