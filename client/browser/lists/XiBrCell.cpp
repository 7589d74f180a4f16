#include "client/browser/lists/XiBrCell.h"

#include "client/browser/XiBrBeep.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "client/browser/controls/XiBrTypedText.h"
#include "client/browser/lists/XiBrCellText.h"
#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrList.h"
#include "database/model/XiDbDomain.h"
#include "script/XiResScriptVariable.h"
#include "xi/XiText.h"

XI_DEFINE_IDENTITY(XiBrCellImp)
XI_DEFINE_IDENTITY(XiBrCellHookImp)

namespace {

//! The variable through which the field column's value is read and written, as an edit field.
XiResVariable EditFieldOf(const XiDbColumn& field) {
  const XiVariable& variable = field ? field->GetVariable() : XiVariable();
  if (!variable || !variable->IsKindOf(XiResVariableImp::StaticClassId()))
    return XiResVariable();
  return XiResVariable(static_cast<XiResVariableImp*>(variable.Get()));
}

//! Whether the field takes null: its column says so, else its value's type.
bool AllowsNull(const XiDbColumn& field) {
  if (field->GetInfo())
    return field->GetInfo()->GetAllowNull();
  const XiValue value = field->GetValue();
  return value && value->GetType() && value->GetType()->GetStartsNull();
}

//! The validation that edits the field: the column's own, else the field's domain's.
XiDbValidateDef EditingValidation(const XiBrAbstractColumnImp& column, const XiDbColumn& field) {
  if (column.GetValidation())
    return column.GetValidation();
  const XiValue value = field->GetValue();
  if (value && value->GetType() && value->GetType()->IsKindOf(XiDbDomainImp::StaticClassId()))
    return static_cast<XiDbDomainImp&>(*value->GetType()).GetValidation();
  return XiDbValidateDef();
}

//! Refuses what was typed: false, with the beep when the application asks for it.
bool Refuse() {
  if (XiBrCellBeepsOnError())
    XiBrBeep();
  return false;
}

} // namespace

XiHandle<XiHookImp> XiBrCellImp::MakeHook(XiClassId hookClass) {
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrCellHookImp(this));
  return XiCellImp::MakeHook(hookClass);
}

XiBrAbstractColumnImp* XiBrCellImp::Column() const {
  const XiControl column = GetColumn();
  return column && column->IsKindOf(XiBrAbstractColumnImp::StaticClassId())
             ? static_cast<XiBrAbstractColumnImp*>(column.Get())
             : nullptr;
}

XiBrListImp* XiBrCellImp::List() const {
  const XiControl list = GetListHandle();
  return list && list->IsKindOf(XiBrListImp::StaticClassId()) ? static_cast<XiBrListImp*>(list.Get()) : nullptr;
}

XiBrListRow* XiBrCellImp::Record() const {
  XiBrListImp* list = List();
  return list && !IsRowOutside() ? list->RecordAtRow(GetRowNumber()) : nullptr;
}

bool XiBrCellImp::ShowPopupMenu() {
  XiBrAbstractColumnImp* column = Column();
  return column ? column->ShowPopupMenu() : XiCellImp::ShowPopupMenu();
}

bool XiBrCellImp::IsModified() {
  XiBrListImp* list = List();
  if (!list)
    return false;
  const XiDbRowGroup& rows = list->GetCurrentRowGroup();
  return (rows && rows->HasChanges()) || list->IsCellTextModified();
}

bool XiBrCellImp::OnFocusEnter(const XiControl& control) {
  // The list makes the cell's row its current record first: the field is then the current row's. The
  // entry is not always taken: the list passes it on to its owner, which may refuse it, and a refused
  // entry sets nothing up (no editor, no edit field; the list has the cell that keeps the focus take up
  // its edit again).
  if (!XiCellImp::OnFocusEnter(control))
    return false;
  BeginEdit();
  return true;
}

void XiBrCellImp::ResumeEdit() {
  if (XiBrListImp* list = List())
    list->SetCurrentRowByIndex(GetRowNumber());
  BeginEdit();
}

void XiBrCellImp::BeginEdit() {
  XiBrAbstractColumnImp* column = Column();
  XiBrListImp* list = List();
  if (!column || !list)
    return;
  list->SetCellTextModified(false);
  const XiBrListRow* record = Record();
  const XiDbColumn field = record && column->IsBoundToField() ? column->GetFieldColumn(*record) : XiDbColumn();
  if (!field)
    return;
  if (const XiDbValidateDef validation = EditingValidation(*column, field)) {
    XiDbValidate editor;
    validation->CreateValidator(editor, XiDbTextControl(new XiBrCellTextImp(XiHandle<XiCellImp>(this))));
    if (editor)
      editor->ShowValue(field->GetValue());
    column->SetCurrentEditor(editor);
    // Showing the value is no edit of the user's.
    list->SetCellTextModified(false);
  }
  if (XiBrContextImp* context = list->GetContext())
    context->SetEditField(EditFieldOf(field));
}

bool XiBrCellImp::ReadText(XiBrAbstractColumnImp& column, const XiDbColumn& field, XiValue& value) {
  const XiString text = GetText();
  if (column.EmptyTextStoresNull() && text.IsEmpty() && AllowsNull(field)) {
    value->SetNull(true);
    return true;
  }
  if (const XiDbValidate& editor = column.GetCurrentEditor()) {
    editor->SetControl(XiDbTextControl(new XiBrCellTextImp(XiHandle<XiCellImp>(this))));
    if (!editor->ValidateText())
      return Refuse();
    XiValue read = value;
    editor->ReadValue(read);
    if (read.Get() != value.Get())
      value->CopyFrom(*read);
    return true;
  }
  // Without an editor the text is read by the field's type; a text that is no value of it is refused.
  return StoreTypedText(text, value) || Refuse();
}

bool XiBrCellImp::OnFocusLeave(XiFocusLeaveEvent& event) {
  XiBrAbstractColumnImp* column = Column();
  XiBrListImp* list = List();
  if (!column || !list || column->IsReadOnly() || list->IsSaving())
    return XiCellImp::OnFocusLeave(event);
  if (XiBrListRow* record = column->IsBoundToField() ? Record() : nullptr) {
    const XiDbColumn field = column->GetFieldColumn(*record);
    XiValue value = field ? XiValue::InitCopy(*field->GetValue()) : XiValue();
    // Only a text the user changed is checked and stored: a stored value that its template cannot show
    // whole would otherwise keep the focus in a cell nobody typed into.
    if (value && list->IsCellTextModified()) {
      if (!ReadText(*column, field, value))
        return false;
      const XiValue old = XiValue::InitCopy(*field->GetValue());
      column->StoreValue(*record, value);
      if (!column->ValidateValue(GetRowNumber(), old)) {
        column->StoreValue(*record, old);
        return false;
      }
      if (const XiDbValidate& editor = column->GetCurrentEditor())
        editor->ShowValue(column->GetFieldColumn(*record)->GetValue());
      if (const XiHandle<XiRowImp> row = list->GetRow(GetRowNumber()))
        list->RefreshRow(*row);
    }
  }
  column->SetCurrentEditor(XiDbValidate());
  if (XiBrContextImp* context = list->GetContext())
    context->SetEditField(XiResVariable());
  if (column->IsKindOf(XiBrColumnImp::StaticClassId())) {
    XiBrLeaveCheck* check = static_cast<XiBrColumnImp*>(column)->GetLeaveCheck();
    XiBrContextImp* context = list->GetContext();
    if (check && context && !check->Run({XiHandle<XiImp>(event.control.Get()), event.code}, *context))
      return false;
  }
  return XiCellImp::OnFocusLeave(event);
}

void XiBrCellImp::OnButton(const XiControl& control) {
  XiBrAbstractColumnImp* column = Column();
  XiBrListImp* list = List();
  XiBrInterfaceImp* itf = list ? list->GetBrInterface() : nullptr;
  if (!column || !itf) {
    XiCellImp::OnButton(control);
    return;
  }
  const XiControl keep(this);
  const XiControl focus = itf->GetFocusControl();
  if (!IsInSameRow(focus, *this)) {
    // The focus leaves what holds it (which may refuse), and the button's row becomes current.
    if (!itf->SetFocus(0))
      return;
    (void)list->OnRowEnter(GetRowNumber());
  } else if (static_cast<XiCellImp&>(*focus).GetColumnNumber() != GetColumnNumber()) {
    XiFocusLeaveEvent leave{focus, nullptr};
    if (!focus->OnFocusLeave(leave))
      return;
    (void)focus->OnFocusEnter(XiControl());
  }
  column->RunButtonAction();
}

bool XiBrCellImp::OnChar(const XiControl& control, XiCharEvent& event) {
  XiBrAbstractColumnImp* column = Column();
  XiBrListImp* list = List();
  XiBrListRow* record = column && list && column->IsBoundToField() ? Record() : nullptr;
  if (!record)
    return XiCellImp::OnChar(control, event);
  if (column->ButtonKeysPressIt() && XiBrIsPrintableKey(event.code) &&
      XiBrPressOpensWindow(list->GetNativeWindow(), event, [this] { OnButton(XiControl(this)); }))
    return false;
  const bool readOnly = column->IsReadOnly();
  if (event.code == XiBrNullKey() && !readOnly) {
    const XiDbColumn field = column->GetFieldColumn(*record);
    if (field && AllowsNull(field)) {
      field->GetValue()->SetNull(true);
      xi_set_sel(GetXiObject(), 0, 0);
      if (const XiDbValidate& editor = column->GetCurrentEditor()) {
        editor->SetControl(XiDbTextControl(new XiBrCellTextImp(XiHandle<XiCellImp>(this))));
        editor->ShowValue(field->GetValue());
      } else {
        // The cell shows the null too: its old text, read back on leaving, would replace the null.
        SetText(XiString());
      }
      Redraw(GetRect());
      list->SetCellTextModified(true);
    }
    return false;
  }
  if (const XiDbValidate& editor = column->GetCurrentEditor()) {
    // The editor may change the key (its case) or take it itself (a template lays it out).
    editor->SetControl(XiDbTextControl(new XiBrCellTextImp(XiHandle<XiCellImp>(this))));
    int32_t key = event.code;
    if (!editor->FilterKey(readOnly, key))
      return false;
    event.code = key;
  }
  return XiCellImp::OnChar(control, event);
}

void XiBrCellImp::OnChanged(const XiControl& control) {
  if (XiBrListImp* list = List())
    list->SetCellTextModified(true);
  XiCellImp::OnChanged(control);
}

void XiBrCellImp::RefreshText() {
  XiBrAbstractColumnImp* column = Column();
  XiBrListImp* list = List();
  if (!column || !list)
    return;
  list->SetCellTextModified(true);
  const XiBrListRow* record = column->IsBoundToField() ? Record() : nullptr;
  const XiDbColumn field = record ? column->GetFieldColumn(*record) : XiDbColumn();
  const XiDbValidate& editor = column->GetCurrentEditor();
  if (!field || !editor || !EditingValidation(*column, field))
    return;
  editor->SetControl(XiDbTextControl(new XiBrCellTextImp(XiHandle<XiCellImp>(this))));
  editor->ShowValue(field->GetValue());
}

bool XiBrCellImp::IsInSameRow(const XiControl& control, const XiCellImp& cell) {
  if (!control || !control->IsKindOf(XiCellImp::StaticClassId()))
    return false;
  const auto& other = static_cast<const XiCellImp&>(*control);
  return other.GetRecord().parent == cell.GetRecord().parent && other.GetRowNumber() == cell.GetRowNumber();
}
