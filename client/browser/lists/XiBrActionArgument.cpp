/*
 * Reads, binds and resolves the arguments through which browser actions reach controls, lists and
 * views. Reading stores ids, names and error references; binding turns them into a list pointer or
 * a set of views for one window or scope, so it has to come after reading. A lookup that fails is
 * reported through the stored error reference, and the holder is left empty or shorter. The bound
 * list pointer owns nothing, which is why it is checked against the running window again before a
 * list is handed out.
 */
#include "client/browser/lists/XiBrActionArgument.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrList.h"
#include "core/XiStringTableList.h"
#include "script/actions/XiResAction.h"

// ---- XiBrValueArgument

XiBrValueArgument::XiBrValueArgument(const XiBrValueArgument& other)
    : XiResActionArgument(other), errorRef_(other.errorRef_) {}

void XiBrValueArgument::ReadFrom(XiResNodeReader& reader) {
  XiResActionArgument::ReadFrom(reader);
  errorRef_ = reader.MakeError();
}

void XiBrValueArgument::Bind(XiExprContextImp& context) {
  // With no source expression the base binding is not attempted and nothing is cleared.
  if (GetSourceExpression() && !XiResActionArgument::Bind(context))
    SetExpression(XiExpr());
}

XiControl XiBrValueArgument::FindControl(const XiControl& container, XiExprContextImp& context) {
  XiControl found;
  int32_t id = 0;
  if (GetExpression()) {
    const XiValue value = Evaluate(context, false);
    // A missing value counts as id 0, so 0 is also the number shown in the report when there is no
    // expression.
    id = value ? value.AsLong() : 0;
    if (container)
      found = container->GetId() == id ? container : container->FindControl(id);
  }
  if (!found) {
    XiString text;
    ReportActionError(kScriptReadErrorCode, GetString(text, kMsgNoControl, static_cast<int>(id)));
  }
  return found;
}

void XiBrValueArgument::ReportError(const XiString& text) const {
  if (errorRef_)
    (void)errorRef_->Report(kScriptReadErrorCode, text);
}

// ---- XiBrListArgument

XiBrListArgument::XiBrListArgument(const XiError& errorRef)
    : errorRef_(errorRef ? errorRef : XiError(new XiErrorImp())) {}

// list_ is left out on purpose and starts null, so a copy has to be bound before it yields a list.
XiBrListArgument::XiBrListArgument(const XiBrListArgument& other)
    : id_(other.id_), errorRef_(other.errorRef_), default_(other.default_) {}

void XiBrListArgument::ReadFromNode(XiResNodeReader& reader) {
  errorRef_ = reader.MakeError();
  id_ = reader.GetShort();
}

bool XiBrListArgument::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kDefaultId: default_ = reader.GetBool() ? 1 : 0; return true;
  case kListId:
    id_ = reader.GetShort();
    // Replaces the reference taken from the element, so later reports go through the one made at
    // this property.
    errorRef_ = reader.MakeError();
    return true;
  default: return false;
  }
}

void XiBrListArgument::ReadProperties(XiResNodeReader& reader) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (!ReadProperty(reader))
      (void)reader.ReportUnexpectedProperty(); // reading goes on
  }
}

void XiBrListArgument::Bind(XiBrInterfaceImp* itf) { BindControl(itf, XiBrListImp::StaticClassId(), kMsgNotAList); }

// An id of 0 or more must name a control of the class, with no fallback to another list. A
// negative id, such as the initial -1, takes the opener's list first and then, unless default_ is
// set, the first direct child of the class. Without an interface both routes end in a report and a
// null list.
void XiBrListArgument::BindControl(XiBrInterfaceImp* itf, XiClassId classId, int32_t messageId) {
  list_ = nullptr;
  if (id_ >= 0) {
    const XiControl found = itf ? itf->FindControl(id_) : XiControl();
    if (!found)
      return Report(kMsgNoSuchControl);
    if (!found->IsKindOf(classId))
      return Report(messageId);
    list_ = found.Get();
    return;
  }
  XiControlImp* supplied = itf ? itf->GetOpeningActionList() : nullptr;
  if (!supplied) {
    if (!default_ && itf) {
      for (int32_t index = 0; index < itf->ChildCount() && !list_; ++index) {
        const XiControl child = itf->GetChild(index);
        if (child && child->IsKindOf(classId))
          list_ = child.Get();
      }
    }
    if (!list_)
      Report(kMsgNoList);
    return;
  }
  // Stored before the checks: without default_ the opener's list is still used, and the message is
  // only a note. A list of the wrong class is dropped below, so one binding can report both
  // messages.
  list_ = supplied;
  if (!default_)
    Report(kMsgOpenersList);
  if (!supplied->IsKindOf(classId)) {
    Report(messageId);
    list_ = nullptr;
  }
}

XiBrListImp* XiBrListArgument::FindRunningList(XiExprContextImp& context) const {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  if (!itf || !list_)
    return nullptr;
  // With an id the control is looked up afresh, so the result may be a different object from the
  // one bound.
  if (id_ >= 0) {
    const XiControl found = itf->FindControl(id_);
    return found && found->IsKindOf(XiBrListImp::StaticClassId()) ? static_cast<XiBrListImp*>(found.Get()) : nullptr;
  }
  // Only addresses are compared: the bound list is reached only while the window still holds it.
  bool held = itf->GetOpeningActionList() == list_;
  for (int32_t index = 0; index < itf->ChildCount() && !held; ++index)
    held = itf->GetChild(index).Get() == list_;
  // The order matters: held must be true before list_ is dereferenced, since the pointer may
  // outlive its control. The class is tested because BindControl accepts other classes too.
  return held && list_->IsKindOf(XiBrListImp::StaticClassId()) ? static_cast<XiBrListImp*>(list_) : nullptr;
}

void XiBrListArgument::Report(int32_t messageId) const {
  XiString text;
  ReportError(GetString(text, messageId, static_cast<int>(id_)));
}

void XiBrListArgument::ReportError(const XiString& text) const { (void)errorRef_->Report(kScriptReadErrorCode, text); }

// ---- XiBrFilterArgument

XiBrFilterArgument::XiBrFilterArgument() : views_(new XiDbViewListImp()) {}

XiBrFilterArgument::XiBrFilterArgument(const XiBrFilterArgument& other)
    : names_(other.names_), references_(other.references_), views_(new XiDbViewListImp()),
      inherit_(other.inherit_) {}

void XiBrFilterArgument::ReadFromNode(XiResNodeReader& reader) {
  // Both vectors grow together, as Bind pairs a name with its reference by index.
  names_.push_back(reader.GetName());
  references_.push_back(reader.MakeError());
}

void XiBrFilterArgument::Bind(XiExprContextImp& context) {
  // A new list: the views of an earlier binding would shift every index.
  views_ = XiDbViewList(new XiDbViewListImp());
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  // Inherited views are added first, so with two of them the views of the names follow those two.
  const XiDbViewListImp* inherited = itf && inherit_ ? itf->GetOpeningActionFilter() : nullptr;
  for (int32_t index = 0; inherited && index < inherited->Count(); ++index)
    views_->Add(inherited->At(index));
  for (size_t index = 0; index < names_.size(); ++index) {
    const XiString& name = names_[index];
    XiDbView view;
    if (itf) {
      // The window's rows first, then its controls: a list answers with its own view.
      view = itf->FindRow(name);
    } else {
      // Without a window the search goes outwards from the current context, and the nearest scope
      // that knows the name wins.
      for (XiBrContext scope = XiBrContextImp::FromContext(&context); scope && !view;
           scope = XiBrContextImp::FromContext(scope->GetParent()))
        view = scope->FindRowByName(name);
    }
    // View positions need not match name positions: for names A, B and C with no view for B, C is
    // added directly after A.
    if (view) {
      views_->Add(view);
      continue;
    }
    XiString text;
    if (references_[index])
      (void)references_[index]->Report(kScriptReadErrorCode, GetString(text, kMsgNoView, name.GetText()));
  }
}

XiDbView XiBrFilterArgument::GetView(int32_t index) const {
  if (index < 0 || index >= views_->Count())
    return XiDbView();
  return views_->At(index);
}
