/*
 * Passes a validator's reads and changes of the text straight to the field and keeps no text
 * itself. A modified mark goes through the field's own change notice, which makes StoreText treat
 * the validator's text as typed input.
 */
#include "client/browser/controls/XiBrFieldTextControl.h"

#include "client/browser/controls/XiBrField.h"

XI_DEFINE_IDENTITY(XiBrFieldTextControlImp)

void XiBrFieldTextControlImp::GetText(XiString& text) { text = field_->GetText(); }

void XiBrFieldTextControlImp::GetSelection(int32_t& start, int32_t& end) {
  if (!field_->GetSelection(start, end))
    start = end = 0;
}

bool XiBrFieldTextControlImp::GetEditFlag() { return !field_->IsReadOnly(); }

void XiBrFieldTextControlImp::SetText(const XiString& text) { field_->SetText(text); }

void XiBrFieldTextControlImp::SetSelection(int32_t start, int32_t end) { field_->SetSelection(start, end); }

void XiBrFieldTextControlImp::SetModified(bool flag) {
  if (flag)
    field_->OnChanged(XiControl(field_));
}

void XiBrFieldTextControlImp::SetTextLimit(int32_t characters) { field_->ApplyTextSize(characters); }
