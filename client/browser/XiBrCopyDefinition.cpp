/*
 * Turns the copy and accept definitions of a resource into copy items and applies them between a
 * calling context and a window. Read chooses the definition by the reader's property, and Apply
 * later resolves its names or expressions and makes the item. A copy runs its item at once and,
 * unless marked as once, leaves it with a context that has an owner, and with the window if that
 * is another one. An accept takes the window as its source, runs nothing and leaves the item with
 * the window. The hasAccept flag tells the caller which sort was applied.
 */
#include "client/browser/XiBrCopyDefinition.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/XiBrInterface.h"
#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbColumn.h"

XI_DEFINE_IDENTITY(XiBrCopyImp)
XI_DEFINE_IDENTITY(XiBrCopyRowImp)
XI_DEFINE_IDENTITY(XiBrCopyFieldsImp)

namespace {

constexpr int32_t kCodeDefinition = 101;

XiString Text(int32_t id, const char* first = nullptr, const char* second = nullptr) {
  XiString text;
  if (second)
    return GetString(text, id, first, second);
  return first ? GetString(text, id, first) : GetString(text, id);
}

//! The browser context that encloses the context's scope, or none.
XiBrContextImp* Enclosing(XiBrContextImp* context) {
  return context ? XiBrContextImp::FromContext(context->GetParent()).Get() : nullptr;
}

//! The main access row's name of a group, for messages.
XiString MainName(const XiDbRowGroupImp& group) {
  return group.AccessRowCount() > 0 ? group.AccessRowAt(0)->GetName() : XiString();
}

} // namespace

// An unknown property gives null and no error, which leaves it to the caller to treat the property
// as something else or to report it.
std::unique_ptr<XiBrDefineCopy> XiBrDefineCopy::Read(XiResNodeReader& reader, const XiResVariableContext& context) {
  switch (reader.GetPropertyId()) {
  case kCopyRowId: return std::make_unique<XiBrDefineCopyRow>(reader, context);
  case kCopyFieldId: return std::make_unique<XiBrDefineCopyField>(reader);
  case kAcceptRowId: return std::make_unique<XiBrDefineAcceptRow>(reader);
  case kAcceptFieldId: return std::make_unique<XiBrDefineAcceptField>(reader);
  default: return nullptr;
  }
}

// ---- copy row

XiBrDefineCopyRow::XiBrDefineCopyRow(XiResNodeReader& reader, const XiResVariableContext& context) {
  // Returns before CheckNames, so an element that is not composite gets no further messages about
  // missing names.
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kBeforeId: XiResActionGroup::Create(beforeAction, reader, context); break;
    case kAfterId: XiResActionGroup::Create(afterAction, reader, context); break;
    case kOnceId: once = reader.GetBool() ? 1 : 0; break;
    case kPartialId: partial = reader.GetBool() ? 1 : 0; break;
    default:
      if (!ReadNames(reader))
        (void)reader.ReportUnexpectedProperty();
      break;
    }
  }
  CheckNames(reader);
}

// The action groups are cloned instead of sharing their handles, so the two definitions do not
// hold the same groups.
XiBrDefineCopyRow::XiBrDefineCopyRow(const XiBrDefineCopyRow& other)
    : once(other.once), sourceName(other.sourceName), targetName(other.targetName), errorSink(other.errorSink),
      sourceOrigin(other.sourceOrigin), targetOrigin(other.targetOrigin), partial(other.partial),
      beforeAction(other.beforeAction.CloneGroup()), afterAction(other.afterAction.CloneGroup()) {}

std::unique_ptr<XiBrDefineCopy> XiBrDefineCopyRow::Clone() const { return std::make_unique<XiBrDefineCopyRow>(*this); }

bool XiBrDefineCopyRow::ReadNames(XiResNodeReader& reader) {
  if (reader.GetPropertyId() == kSourceId) {
    sourceName = reader.GetName();
    // Apply has no reader, so the sink and the place of the name are kept here for the errors it
    // may have to report.
    errorSink = reader.GetErrorSink();
    sourceOrigin = reader.GetOrigin();
    return true;
  }
  if (reader.GetPropertyId() == kTargetId) {
    targetName = reader.GetName();
    errorSink = reader.GetErrorSink();
    targetOrigin = reader.GetOrigin();
    return true;
  }
  return false;
}

// Only reports: the definition stays in existence, and MakeRowCopy later gives no item when a name
// is empty.
void XiBrDefineCopyRow::CheckNames(XiResNodeReader& reader) const {
  if (sourceName.IsEmpty())
    (void)reader.ReportError(Text(kMsgNoSource));
  if (targetName.IsEmpty())
    (void)reader.ReportError(Text(kMsgNoTarget));
}

// With an origin the text is extended by its place in the resource; without one it is reported as
// it is, and without a sink it is dropped.
void XiBrDefineCopyRow::Report(const XiError& sink, const XiResErrorReference& origin, const XiString& text) {
  if (sink)
    (void)sink->Report(kCodeDefinition, origin ? origin->Describe(text) : text);
}

// Used in both directions: a copy passes the context that has the source row and the window, an
// accept passes the window and a scope around the caller. Each failed check gives an empty item
// and reports the reason to the sink, except empty names, which were reported on reading.
XiBrCopy XiBrDefineCopyRow::MakeRowCopy(XiBrContextImp& source, XiBrContextImp& target, bool checkTables,
                                        bool keepView, const XiError& sink) {
  if (sourceName.IsEmpty() || targetName.IsEmpty())
    return XiBrCopy();
  const XiDbAccessRow sourceRow = source.FindFieldByName(sourceName);
  if (!sourceRow) {
    Report(sink, sourceOrigin, Text(kMsgNoRow, sourceName.GetText()));
    return XiBrCopy();
  }
  const XiDbAccessRow targetRow = target.FindFieldByName(targetName);
  if (!targetRow) {
    Report(sink, targetOrigin, Text(kMsgNoRow, targetName.GetText()));
    return XiBrCopy();
  }
  XiDbRowGroup sourceGroup = source.FindRowGroupByName(sourceName);
  // A source found as an access row but not as a group is wrapped in a group of one row. The
  // target gets no such substitute, because Run must write into a group that the target context
  // holds.
  if (!sourceGroup)
    sourceGroup = XiDbRowGroup(new XiDbRowGroupImp(sourceRow));
  const XiDbRowGroup targetGroup = target.FindRowGroupByName(targetName);
  if (!targetGroup) {
    Report(sink, targetOrigin, Text(kMsgNoRow, targetName.GetText()));
    return XiBrCopy();
  }
  const XiDbView view = keepView ? source.FindRowByName(sourceName) : XiDbView();
  // Tables are compared by object, not by name, and only when both rows have one; a row without a
  // table is accepted here.
  if (checkTables && sourceRow->GetTable() && targetRow->GetTable() && sourceRow->GetTable() != targetRow->GetTable()) {
    Report(sink, targetOrigin,
           Text(kMsgOtherTables, sourceRow->GetTable()->GetName().GetText(), targetRow->GetTable()->GetName().GetText()));
    return XiBrCopy();
  }
  // Layouts matter only when a view goes along with the record. Different main tables refuse the
  // copy; the same main table with other differences makes it partial, so Run copies the main
  // record but leaves the target's view alone.
  if (view) {
    bool layoutDiffers = false;
    if (!sourceGroup->HasSameLayout(targetGroup.Get(), &layoutDiffers)) {
      Report(sink, targetOrigin,
             Text(kMsgOtherMainTables, MainName(*sourceGroup).GetText(), MainName(*targetGroup).GetText()));
      return XiBrCopy();
    }
    if (layoutDiffers)
      partial = 1; // it stays set for later applications
  }
  // Cloned before binding, so the definition's own groups stay unbound and it can be applied again
  // with another source context.
  const XiResActionGroup before = beforeAction.CloneGroup();
  const XiResActionGroup after = afterAction.CloneGroup();
  before.BindIfSet(source);
  after.BindIfSet(source);
  return XiBrCopy(new XiBrCopyRowImp(sourceGroup, targetGroup, &target, view, before, after, keepView,
                                     &source != &target, partial != 0));
}

// Looks for the source row from the calling context outwards and takes the first context that
// knows the name. The window is always the target.
void XiBrDefineCopyRow::Apply(XiBrContextImp& calling, XiBrContextImp& window, bool& hasAccept) {
  hasAccept = false;
  XiBrContextImp* source = XiBrContextImp::FromContext(&calling).Get();
  while (source && !source->FindFieldByName(sourceName))
    source = Enclosing(source);
  if (!source) {
    Report(errorSink, sourceOrigin, Text(kMsgNoRow, sourceName.GetText()));
    return;
  }
  const XiBrCopy item = MakeRowCopy(*source, window, true, true, errorSink);
  if (!item)
    return;
  XiTypedPtrArray<XiBrInterfaceImp> controls(10);
  item->Run(controls, calling);
  // The item has already run; with once set it is registered nowhere and goes away with this call.
  if (once)
    return;
  // The item can be kept only in a source context that has an owner. The copy made above stays in
  // effect even when this error is reported.
  if (!source->GetOwnerPointer()) {
    Report(errorSink, sourceOrigin, Text(kMsgNoOwner, sourceName.GetText()));
    return;
  }
  // The same item goes into both lists, and the window's entry also names the source context it
  // belongs to.
  source->AddCopyDefinition(item);
  if (source != &window)
    window.AddForeignCopy(item, XiBrContext(source));
}

// ---- accept row

XiBrDefineAcceptRow::XiBrDefineAcceptRow(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (reader.GetPropertyId() == kKeepViewId)
      keepView = reader.GetBool() ? 1 : 0;
    else if (!ReadNames(reader))
      (void)reader.ReportUnexpectedProperty();
  }
  CheckNames(reader);
}

std::unique_ptr<XiBrDefineCopy> XiBrDefineAcceptRow::Clone() const {
  return std::make_unique<XiBrDefineAcceptRow>(*this);
}

// Tries the calling context and then the enclosing ones until an item can be made, but not beyond
// the first context that has an owner. If an inner scope lacks the target row and the next one has
// it, the accept succeeds and the inner scope's error is not shown.
void XiBrDefineAcceptRow::Apply(XiBrContextImp& calling, XiBrContextImp& window, bool& hasAccept) {
  const XiErrorGroup first(new XiErrorGroupImp(0));
  const XiErrorGroup later(new XiErrorGroupImp(0));
  hasAccept = true;
  XiBrCopy item;
  bool firstAttempt = true;
  for (XiBrContextImp* target = XiBrContextImp::FromContext(&calling).Get(); !item && target;
       target = Enclosing(target)) {
    // Failures of the first attempt and of the later ones are collected apart, so that just the
    // first can be passed on below.
    item = MakeRowCopy(window, *target, true, keepView != 0, XiError(firstAttempt ? first.Get() : later.Get()));
    firstAttempt = false;
    if (item)
      window.AddAcceptDefinition(item);
    else if (target->GetOwnerPointer())
      break;
  }
  // Only the first attempt's errors tell the user something; the later ones are dropped.
  if (!item && first->HasError() && errorSink)
    (void)first->ReportTo(errorSink);
}

// ---- copy field

XiBrDefineCopyField::XiBrDefineCopyField(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kOnceId: once = reader.GetBool() ? 1 : 0; break;
    case kSourceId: source.ReadFrom(reader); break;
    case kTargetId: target.ReadFrom(reader); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  // Tested after the loop because the two elements may come in either order.
  if (!source.GetSourceExpression())
    (void)reader.ReportError(Text(kMsgNoSource));
  if (!target.GetSourceExpression())
    (void)reader.ReportError(Text(kMsgNoTarget));
}

XiBrDefineCopyField::XiBrDefineCopyField(const XiBrDefineCopyField& other) : once(other.once) {
  source.InitCopy(other.source);
  target.InitCopy(other.target);
}

std::unique_ptr<XiBrDefineCopy> XiBrDefineCopyField::Clone() const {
  return std::make_unique<XiBrDefineCopyField>(*this);
}

// Binds the source in its own context and the target in the other. If the source fails, the target
// is not bound at all, and a missing expression on either side gives no item.
XiBrCopy XiBrDefineCopyField::MakeFieldCopy(XiBrContextImp& sourceContext, XiBrContextImp& targetContext) {
  if (!source.Bind(sourceContext) || !target.Bind(targetContext))
    return XiBrCopy();
  if (!source.GetExpression() || !target.GetExpression())
    return XiBrCopy();
  return XiBrCopy(new XiBrCopyFieldsImp(source.GetExpression(), target.GetExpression(), &sourceContext, &targetContext));
}

void XiBrDefineCopyField::Apply(XiBrContextImp& calling, XiBrContextImp& window, bool& hasAccept) {
  hasAccept = false;
  // Unlike a row copy, the source is bound to the calling context as it stands, with no search
  // outwards here.
  const XiBrCopy item = MakeFieldCopy(calling, window);
  if (!item)
    return;
  XiTypedPtrArray<XiBrInterfaceImp> controls(10);
  item->Run(controls, calling);
  if (once)
    return;
  // The item is kept by the nearest context with an owner, which may enclose the calling one; its
  // source expression is still evaluated in the calling context.
  XiBrContextImp* owned = XiBrContextImp::FromContext(&calling).Get();
  while (owned && !owned->GetOwnerPointer())
    owned = Enclosing(owned);
  if (!owned)
    return; // nothing to follow: the copy ran once
  owned->AddCopyDefinition(item);
  if (owned != &window)
    window.AddForeignCopy(item, XiBrContext(owned));
}

std::unique_ptr<XiBrDefineCopy> XiBrDefineAcceptField::Clone() const {
  return std::make_unique<XiBrDefineAcceptField>(*this);
}

void XiBrDefineAcceptField::Apply(XiBrContextImp& calling, XiBrContextImp& window, bool& hasAccept) {
  hasAccept = true;
  // The roles are swapped against a copy: the window supplies the value and the calling context
  // receives it. Enclosing contexts are not tried.
  const XiBrCopy item = MakeFieldCopy(window, calling);
  if (item)
    window.AddAcceptDefinition(item);
}

// ---- the items

XiBrCopyRowImp::XiBrCopyRowImp(const XiDbRowGroup& source, const XiDbRowGroup& target, XiBrContextImp* targetContext,
                               const XiDbView& view, const XiResActionGroup& before, const XiResActionGroup& after,
                               bool keepView, bool contextsDiffer, bool partial)
    : targetContext_(targetContext), source_(source), target_(target), view_(view), keepView_(keepView ? 1 : 0),
      contextsDiffer_(contextsDiffer ? 1 : 0), partial_(partial ? 1 : 0), before_(before), after_(after) {}

XiDbAccessRow XiBrCopyRowImp::GetSourceRow() const {
  return source_ && source_->AccessRowCount() > 0 ? source_->AccessRowAt(0) : XiDbAccessRow();
}

// Compares value objects by address over the columns of the source group's first access row, so an
// equal value held by another object does not match.
bool XiBrCopyRowImp::Accepts(const XiValue& value) {
  const XiDbAccessRow main = GetSourceRow();
  if (!main || !main->GetRow())
    return false;
  const XiDbRow& row = main->GetRow();
  for (int32_t index = 0; index < row->GetColumnCount(); ++index) {
    if (row->ColumnAt(index)->GetValue().Get() == value.Get())
      return true;
  }
  return false;
}

// The order counts: the before action still sees the target's old record, the after action sees
// the copied one. Both run in the context passed in, which need not be the target's.
void XiBrCopyRowImp::Run(XiTypedPtrArray<XiBrInterfaceImp>& controls, XiBrContextImp& context) {
  XiBrInterfaceImp* owner = targetContext_ ? targetContext_->GetOwnerPointer() : nullptr;
  // Done while the target still holds its old record, ahead of the assignment that replaces it.
  if (keepView_ && owner)
    owner->RunPendingChangeAction();
  (void)before_.ExecuteIfSet(context, XiValue()); // the status of the copy's actions decides nothing
  const XiDbAccessRow main = GetSourceRow();
  if (main && target_)
    target_->AssignMainFrom(*main);
  if (keepView_ && target_) {
    // Follows the assignment, so that the originals are taken from the copied record and not from
    // the one before it.
    target_->SaveOriginalValues();
    // SetRowView puts a clone of the view on the target's entry. If the source had no view, view_
    // is empty and the target's view is cleared instead; a partial copy leaves it as it is.
    if (!partial_ && targetContext_ && target_->AccessRowCount() > 0)
      targetContext_->SetRowView(target_->AccessRowAt(0)->GetName(), view_);
  }
  // A copy within one context adds nothing to the list, nor does a target without an owner or one
  // whose owner has no refresh handler.
  if (contextsDiffer_ && owner && owner->HasCopyRefreshHandler())
    controls.Append(owner);
  (void)after_.ExecuteIfSet(context, XiValue());
}

// Evaluates the target expression anew on each call and asks whether it yields this very value
// object, not an equal one.
bool XiBrCopyFieldsImp::Accepts(const XiValue& value) {
  if (!targetContext_ || !target_)
    return false;
  return target_->Evaluate(*targetContext_).Get() == value.Get();
}

void XiBrCopyFieldsImp::Run(XiTypedPtrArray<XiBrInterfaceImp>& controls, XiBrContextImp& context) {
  (void)controls;
  (void)context;
  XiBrApplication* application = XiBrApplication::Instance();
  if (!application || !sourceContext_ || !targetContext_)
    return;
  // Built for the check alone and never evaluated: the value is moved below by CopyFrom. If the
  // check leaves an error in the current sink, the target keeps its value.
  const XiExpr assignment = XiExprFactory::MakeBinary(XiExprOperator::Assign, target_, source_);
  XiBrErrorScope scope(application);
  if (assignment)
    (void)assignment->Check(application->GetCurrentErrorSink());
  if (!application->GetCurrentErrorSink()->HasError()) {
    const XiValue targetValue = target_->Evaluate(*targetContext_);
    const XiValue sourceValue = source_->Evaluate(*sourceContext_);
    // Writes into the object that the target expression yields, so that expression has to yield
    // the field's own value. If either side yields none, nothing is copied.
    if (targetValue && sourceValue)
      targetValue->CopyFrom(*sourceValue);
    // Released after the copy, when neither expression's value is needed any more.
    target_->ReleaseValues();
    source_->ReleaseValues();
  }
  (void)application->FlushCollectedErrors(); // the user's answer changes nothing: the copy is done
}
