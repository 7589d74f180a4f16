/*
 * Reads one control definition from a window's script and adds that control to the window's form
 * when the action runs. The reading constructor takes the window and collects the arguments, Bind
 * prepares their expressions and the control's hook, and Execute settles the id, attaches the
 * control and links it into the focus chain. Clones share the control itself, so its parent, and
 * not just the action's own flag, tells whether it has been placed. Failures are reported and
 * leave the script status Normal.
 */
#include "client/browser/actions/windows/XiBrActionControlCreate.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/controls/XiBrControlTree.h"
#include "client/browser/XiBrHook.h"
#include "client/browser/XiBrSection.h"
#include "core/XiStringTableList.h"
#include "framework/controls/XiButton.h"
#include "framework/controls/XiField.h"
#include "framework/controls/XiGroup.h"
#include "framework/lists/XiList.h"
#include "framework/resdef/XiResControls.h"
#include "framework/resdef/XiResField.h"
#include "xi/XiObject.h"
#include "xi/ctl/XiFocus.h"

XI_DEFINE_IDENTITY(XiBrActionControlCreateImp)

XiBrActionControlCreateImp::XiBrActionControlCreateImp(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(scope.Get());
  interface_ = itf.Get();
  // ReadChild calls the interface without testing it, so reading must end here when there is no
  // window. It follows that a set control_ implies a set interface_, which Bind relies on.
  if (!interface_) {
    XiString text;
    (void)reader.ReportError(GetString(text, kMsgNoWindow));
    SkipActionElement(reader);
    return;
  }
  // An element without children gives an action without a control; Bind and Execute then do
  // nothing.
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next())
    if (!ReadChild(reader))
      (void)reader.ReportUnexpectedProperty();
}

// placed_ is not copied and starts at 0 in the clone. Execute therefore also looks at the parent
// of the shared control.
XiBrActionControlCreateImp::XiBrActionControlCreateImp(const XiBrActionControlCreateImp& other)
    : XiResActionImp(other), interface_(other.interface_), control_(other.control_), position_(other.position_),
      section_(other.section_), id_(other.id_), itemNumber_(other.itemNumber_), text_(other.text_),
      errorReference_(other.errorReference_), groups_(other.groups_) {}

XiResAction XiBrActionControlCreateImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return XiResAction(new XiBrActionControlCreateImp(reader, scope));
}

// Returns false when the child was no argument and made no control, and the constructor then
// reports it as unexpected. A second control has its own message and returns true, so that it is
// not reported twice.
bool XiBrActionControlCreateImp::ReadChild(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kPositionId: position_.ReadFrom(reader); return true;
  case kSectionId: section_.ReadFrom(reader); return true;
  case kControlId: id_.ReadFrom(reader); return true;
  case kItemNumberId: itemNumber_.ReadFrom(reader); return true;
  case kTextId: text_.ReadFrom(reader); return true;
  case kGroupId:
    groups_.emplace_back();
    groups_.back().ReadFrom(reader);
    return true;
  default: break;
  }
  if (control_) {
    XiString text;
    (void)reader.ReportError(GetString(text, kMsgSecondControl));
    return true;
  }
  // A field's label is made once the field is placed (Execute), not while it is read.
  errorReference_ = reader.MakeError();
  // The error reference above is made before MakeControl reads the element; Bind and Execute have
  // no reader and report through it.
  control_ = interface_->MakeControl(reader);
  return static_cast<bool>(control_);
}

void XiBrActionControlCreateImp::Bind(XiExprContextImp& context) {
  if (!control_)
    return;
  for (XiResActionArgument* argument : {&position_, &section_, &id_, &itemNumber_, &text_})
    BindOptionalArgument(*argument, context);
  for (XiResActionArgument& group : groups_)
    BindOptionalArgument(group, context);
  // The control's own data and event scripts are bound where the window's are.
  if (const XiBrHook hook = XiBrHookImp::Of(*control_)) {
    hook->SetContext(interface_->GetContext());
    hook->Bind(interface_->GetContext());
  }
  const int32_t id = control_->GetId();
  // This is an early notice and stops nothing, since the id argument may still replace the id;
  // Execute tests again. A control that already has a parent is left out because the search could
  // find the control itself.
  if (id != 0 && !control_->GetParent() && interface_->FindControl(id)) {
    XiString text;
    Report(kIdTakenCode, GetString(text, kMsgIdTakenAtBind, id));
  }
}

bool XiBrActionControlCreateImp::Counts(const XiResActionArgument& argument) {
  return argument.GetExpression() && argument.IsValid();
}

void XiBrActionControlCreateImp::Report(int32_t code, const XiString& text) const {
  if (errorReference_)
    (void)errorReference_->Report(code, text);
}

// Gives 0 both when the window has no root object yet and when the search finds nothing;
// LinkFocusChain then redirects no other control.
int32_t XiBrActionControlCreateImp::InitialFocusId() const {
  XI_OBJ* root = interface_->GetXiObject();
  const XI_OBJ* first = root ? xi_obj_search(root, XI_SEARCH_INITIAL, 0) : nullptr;
  return first ? first->cid : 0;
}

// Example: in the chain 10, 20, 30 and back to 10, a new control 40 with before = 20 makes 10
// point to 40 and 40 to 20. With before = 10, the link of 30 changes instead and 40 ends up last.
void XiBrActionControlCreateImp::LinkFocusChain(int32_t before) {
  const int32_t id = control_->GetId();
  // Without a control to stand in front of, the chain is left as it is.
  if (before > 0)
    XiBrVisitControlTree(*interface_, [&](XiControlImp& control) {
      if (control.GetTabNext() == before)
        control.SetTabNext(id);
    });
  // This must follow the visit: the new control is already in the tree, and had its own next been
  // before, the visit would have pointed it at itself.
  control_->SetTabNext(before);
}

XiResActionStatus XiBrActionControlCreateImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!interface_ || !control_)
    return XiResActionStatus::Normal;
  XiString text;
  // A definition that a clone of this action placed already stays where it is.
  if (placed_ || control_->GetParent()) {
    Report(kScriptRunErrorCode, GetString(text, kMsgPlaced));
    return XiResActionStatus::Normal;
  }
  // Worked out before the control is attached, so that the search for the first focus control
  // cannot find the new one.
  const int32_t before = Counts(position_) ? position_.Evaluate(context, false).AsLong() : InitialFocusId();
  if (Counts(id_))
    control_->SetId(id_.Evaluate(context, false).AsLong());
  // Fields and check boxes take the number as their secondary id, lists as their alternate id; for
  // other kinds it has no effect.
  if (Counts(itemNumber_)) {
    const int32_t number = itemNumber_.Evaluate(context, false).AsLong();
    if (control_->IsKindOf(XiFieldImp::StaticClassId()))
      static_cast<XiFieldImp&>(*control_).SetSecondaryId(number);
    else if (control_->IsKindOf(XiCheckBoxImp::StaticClassId()))
      static_cast<XiCheckBoxImp&>(*control_).SetSecondaryId(number);
    else if (control_->IsKindOf(XiListImp::StaticClassId()))
      static_cast<XiListImp&>(*control_).SetAlternateId(number);
  }
  // Read after the id argument was applied, so the final id is the one that must be free. Id 0
  // means no id and is not tested.
  const int32_t id = control_->GetId();
  if (id != 0 && interface_->FindControl(id)) {
    Report(kIdTakenCode, GetString(text, kMsgIdTaken, id));
    return XiResActionStatus::Normal;
  }
  // The section is found before a field's form is made: a missing one leaves the definition free.
  const XiString sectionName = Counts(section_) ? section_.Evaluate(context, false).AsString() : XiString();
  // Without a section name the window itself receives the control.
  XiControlImp* target = interface_;
  if (!sectionName.IsEmpty()) {
    target = interface_->FindSection(sectionName);
    if (!target) {
      Report(kScriptRunErrorCode, GetString(text, kMsgNoSection, sectionName.GetText()));
      return XiResActionStatus::Normal;
    }
  }
  XiControl placed = control_;
  // The form becomes the field's parent, and the form, not the field, is added to the target.
  if (control_->IsKindOf(XiFieldImp::StaticClassId())) {
    placed = interface_->NewForm();
    placed->AddChild(control_);
  }
  target->AddChild(placed);
  // The label text is set before MakeLabel uses it, and MakeLabel gets the section or window, not
  // the field's own form.
  if (control_->IsKindOf(XiResFieldImp::StaticClassId())) {
    XiResFieldImp& field = static_cast<XiResFieldImp&>(*control_);
    if (Counts(text_))
      field.SetLabelText(text_.Evaluate(context, false).AsString());
    field.MakeLabel(XiControl(target));
  } else if (text_.GetExpression() && (control_->IsKindOf(XiResCheckBoxImp::StaticClassId()) ||
                                       control_->IsKindOf(XiResRadioButtonImp::StaticClassId()))) {
    control_->SetText(text_.Evaluate(context, false).AsString());
  }
  for (XiResActionArgument& group : groups_) {
    if (!Counts(group))
      continue;
    // Groups store the control's id, so they are joined after the id is final. An id that names no
    // group control is passed over without a report.
    const XiControl member = interface_->FindControl(group.Evaluate(context, false).AsLong());
    if (member && member->IsKindOf(XiGroupImp::StaticClassId()))
      static_cast<XiGroupImp&>(*member).AddMember(control_->GetId());
  }
  // Set only once the control is attached; the early returns above leave it 0, so a later run can
  // try again.
  placed_ = 1;
  LinkFocusChain(before);
  return XiResActionStatus::Normal;
}
