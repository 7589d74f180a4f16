#include "client/browser/lists/XiBrCellText.h"

#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrList.h"
#include "xi/XiText.h"

XI_DEFINE_IDENTITY(XiBrCellTextImp)

void XiBrCellTextImp::GetText(XiString& text) { text = cell_->GetText(); }

void XiBrCellTextImp::GetSelection(int32_t& start, int32_t& end) {
  xi_get_sel(cell_->GetXiObject(), &start, &end);
}

bool XiBrCellTextImp::GetEditFlag() {
  const auto column = XiHandle<XiBrAbstractColumnImp>::Cast(cell_->GetColumn());
  return !column || !column->IsReadOnly();
}

void XiBrCellTextImp::SetText(const XiString& text) { cell_->SetText(text); }

void XiBrCellTextImp::SetSelection(int32_t start, int32_t end) {
  xi_set_sel(cell_->GetXiObject(), start, end);
}

void XiBrCellTextImp::SetModified(bool flag) {
  if (const auto list = XiHandle<XiBrAbstractListImp>::Cast(cell_->GetListHandle()))
    list->SetCellTextModified(flag);
}

void XiBrCellTextImp::SetTextLimit(int32_t characters) {
  if (const auto column = XiHandle<XiColumnImp>::Cast(cell_->GetColumn()))
    column->SetWidthInCharacters(characters);
}
