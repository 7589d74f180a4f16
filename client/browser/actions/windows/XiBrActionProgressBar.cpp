/*
 * Script actions that show text in the status bar and drive progress windows. Static factories
 * read an element into an action, Bind ties its argument expressions to a context, and Execute
 * evaluates them at each run. Opening builds a window, hands it to the registry, which owns it
 * from then on, and returns only a number to the script. The later actions hold an expression for
 * that number and resolve it through FindId when they run, so the registry's map is the state they
 * share.
 */
#include "client/browser/actions/windows/XiBrActionProgressBar.h"

#include "client/browser/XiBrEndHooks.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "core/XiStringTableList.h"
#include "host/menus/XinToolBars.h"

#include <cstdint>
#include <utility>

XI_DEFINE_IDENTITY(XiBrActionStatusBarSetImp)
XI_DEFINE_IDENTITY(XiBrActionStatusBarClearImp)
XI_DEFINE_IDENTITY(XiBrActionProgressBarOpenImp)
XI_DEFINE_IDENTITY(XiBrActionProgressBarUseImp)
XI_DEFINE_IDENTITY(XiBrActionProgressBarPositionSetImp)
XI_DEFINE_IDENTITY(XiBrActionProgressBarSetImp)
XI_DEFINE_IDENTITY(XiBrActionProgressBarCancelledImp)
XI_DEFINE_IDENTITY(XiBrActionProgressBarCloseImp)

namespace {

//! The argument's value as text; empty without one.
XiString TextOf(XiResActionArgument& argument, XiExprContextImp& context) {
  // An argument left out and an expression that gives no value both end as empty text here, so a
  // caller that must tell them apart tests GetExpression itself.
  const XiValue value = argument.GetExpression() ? argument.Evaluate(context, false) : XiValue();
  return value ? value.AsString() : XiString();
}

//! The argument's value as a number; the fallback without one.
int32_t NumberOf(XiResActionArgument& argument, XiExprContextImp& context, int32_t fallback = 0) {
  // The fallback replaces a missing value only; an argument that evaluates to 0 stays 0.
  const XiValue value = argument.GetExpression() ? argument.Evaluate(context, false) : XiValue();
  return value ? value.AsLong() : fallback;
}

} // namespace

// ---- ProgressBarRegistry

std::map<int32_t, std::unique_ptr<XiBrProgressBarImp>>& ProgressBarRegistry::Bars() {
  // The windows left open close as the application ends, before its other windows.
  static std::map<int32_t, std::unique_ptr<XiBrProgressBarImp>> bars = [] {
    // Registered inside the static's initializer, so the hook is added once, on the first use of
    // the registry, however often Bars is called.
    XiBrAddEndHook(XiBrEndStage::kBeforeWindows, &CloseAll);
    return std::map<int32_t, std::unique_ptr<XiBrProgressBarImp>>();
  }();
  return bars;
}

int32_t ProgressBarRegistry::Add(std::unique_ptr<XiBrProgressBarImp> bar) {
  // Starts at 0 so that the first number is 1. Restarting at 1 avoids signed overflow and keeps 0
  // free as the sign for no window. Example: last is 2147483647 while windows 1 and 2 are open;
  // the loop tries 1, then 2, and returns 3.
  static int32_t last = 0;
  auto& bars = Bars();
  // A counter; after a wrap a number still in use is passed over.
  do
    last = last == INT32_MAX ? 1 : last + 1;
  while (bars.contains(last));
  bars.emplace(last, std::move(bar));
  return last;
}

// The pointer is borrowed: the registry keeps ownership, and the window is gone once Close or
// CloseAll has taken it out.
XiBrProgressBarImp* ProgressBarRegistry::Find(int32_t id) {
  const auto found = Bars().find(id);
  return found == Bars().end() ? nullptr : found->second.get();
}

bool ProgressBarRegistry::Close(int32_t id) {
  auto& bars = Bars();
  const auto found = bars.find(id);
  if (found == bars.end())
    return false;
  // Out of the registry first: closing the window lets window events through.
  const std::unique_ptr<XiBrProgressBarImp> bar = std::move(found->second);
  // This drops an entry whose pointer is already empty. The window itself is destroyed when the
  // local leaves scope at the return, and a lookup made during that time no longer finds the
  // number.
  bars.erase(found);
  return true;
}

void ProgressBarRegistry::CloseAll() {
  std::map<int32_t, std::unique_ptr<XiBrProgressBarImp>> bars;
  // After the swap the registry is empty and the windows belong to the local map, which destroys
  // them at the end of the function. Code that runs while they close and calls Find or Close works
  // on the registry's map, not on the one being torn down.
  bars.swap(Bars());
}

int32_t ProgressBarRegistry::Count() { return static_cast<int32_t>(Bars().size()); }

// ---- StatusBarSet and StatusBarClear

XiBrActionStatusBarSetImp::XiBrActionStatusBarSetImp(const XiBrActionStatusBarSetImp& other)
    : XiResActionImp(other), standing_(other.standing_), text_(other.text_) {}

// Standing or passing is decided by the factory that calls this, not by anything in the element.
XiResAction XiBrActionStatusBarSetImp::Read(XiResNodeReader& reader, bool standing) {
  const XiHandle<XiBrActionStatusBarSetImp> action(new XiBrActionStatusBarSetImp(standing));
  ReadArguments(reader, {{kTextId, &action->text_}});
  return XiResAction(action.Get());
}

XiResAction XiBrActionStatusBarSetImp::MakeStanding(XiResNodeReader& reader, const XiResVariableContext&) {
  return Read(reader, true);
}

XiResAction XiBrActionStatusBarSetImp::MakePassing(XiResNodeReader& reader, const XiResVariableContext&) {
  return Read(reader, false);
}

void XiBrActionStatusBarSetImp::Bind(XiExprContextImp& context) { BindOptionalArgument(text_, context); }

XiResActionStatus XiBrActionStatusBarSetImp::Execute(XiExprContextImp& context, const XiValue&) {
  // Without a text argument the bar is left as it is, whereas an expression that gives no value
  // puts empty text there.
  if (!text_.GetExpression())
    return XiResActionStatus::Normal;
  const XiString text = TextOf(text_, context);
  // The standing text is kept and shown whenever the bar is idle; a passing one only shown.
  if (standing_)
    XinStatusBarTextSet(text.GetText());
  else
    XinStatusBarTextShow(text.GetText());
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionStatusBarClearImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionStatusBarClearImp());
}

XiResActionStatus XiBrActionStatusBarClearImp::Execute(XiExprContextImp&, const XiValue&) {
  // The kept text is read back and only shown, so the standing text itself does not change.
  XinStatusBarTextShow(XinStatusBarTextGet());
  return XiResActionStatus::Normal;
}

// ---- ProgressBarOpen

XiBrActionProgressBarOpenImp::XiBrActionProgressBarOpenImp() {
  // The type of the window number that Execute stores in the result.
  SetResultType(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt));
}

XiBrActionProgressBarOpenImp::XiBrActionProgressBarOpenImp(const XiBrActionProgressBarOpenImp& other)
    : XiResActionImp(other), top_(other.top_), left_(other.left_), title_(other.title_), text1_(other.text1_),
      text2_(other.text2_), maximum_(other.maximum_), step_(other.step_), cancelButton_(other.cancelButton_) {}

XiResAction XiBrActionProgressBarOpenImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionProgressBarOpenImp> action(new XiBrActionProgressBarOpenImp());
  // An element that is not composite still yields an action: position 0, 0 and no arguments, which
  // opens a window with empty texts.
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    // Top and left are plain numbers fixed when the element is read; the other properties are
    // expressions, evaluated anew at each run.
    case kTopId: action->top_ = reader.GetShort(); break;
    case kLeftId: action->left_ = reader.GetShort(); break;
    case kTitleId: action->title_.ReadFrom(reader); break;
    case kText1Id: action->text1_.ReadFrom(reader); break;
    case kText2Id: action->text2_.ReadFrom(reader); break;
    case kMaximumId: action->maximum_.ReadFrom(reader); break;
    case kStepId: action->step_.ReadFrom(reader); break;
    case kCancelButtonId: action->cancelButton_.ReadFrom(reader); break;
    // An unknown property is reported and the loop goes on, so the properties after it are still
    // read.
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  return XiResAction(action.Get());
}

void XiBrActionProgressBarOpenImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument* argument : {&title_, &text1_, &text2_, &maximum_, &step_, &cancelButton_})
    BindOptionalArgument(*argument, context);
}

XiResActionStatus XiBrActionProgressBarOpenImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiValue cancel = cancelButton_.GetExpression() ? cancelButton_.Evaluate(context, false) : XiValue();
  // The button is there unless the argument says otherwise: no expression or no value gives true.
  // The constructor takes the opposite sense, so an argument of false gives withCancel false and
  // passes true.
  const bool withCancel = !cancel || cancel.AsBool();
  auto bar = std::make_unique<XiBrProgressBarImp>(TextOf(title_, context), !withCancel, top_, left_);
  // Text 1 goes beside the count here, text 2 on the top line.
  bar->SetDetail(TextOf(text1_, context));
  bar->SetPosition(0);
  bar->SetMessage(TextOf(text2_, context));
  bar->SetMaximum(NumberOf(maximum_, context));
  // A missing step and a step of 0 both skip the call, so the window keeps the step it was built
  // with.
  if (const int32_t step = NumberOf(step_, context))
    bar->SetStep(step);
  // Registered last, when the window is completely filled in; the local pointer is empty after the
  // move.
  const int32_t id = ProgressBarRegistry::Add(std::move(bar));
  // A caller that takes no result still gets an open window. Its number is then lost to the
  // script, and the window stays until CloseAll.
  if (result)
    (void)const_cast<XiValue&>(result).CopyFrom(XiValue::InitFromInt(id));
  return XiResActionStatus::Normal;
}

// ---- The actions on an open window

XiBrActionProgressBarUseImp::XiBrActionProgressBarUseImp(const XiBrActionProgressBarUseImp& other)
    : XiResActionImp(other), origin_(other.origin_), barId_(other.barId_) {}

void XiBrActionProgressBarUseImp::ReadOwnValue(XiResNodeReader& reader) {
  // Kept for FindId, which uses it to describe the element when the number turns out to be wrong.
  origin_ = reader.GetOrigin();
  barId_.ReadFrom(reader);
}

void XiBrActionProgressBarUseImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(barId_, context);
  const XiExpr& bound = barId_.GetExpression();
  // Checked after binding because the type is asked of the bound expression. The error does not
  // remove the argument, so FindId still evaluates it at run time.
  if (bound && bound->GetTypeCode() != XiExprType::LongInt) {
    XiString text;
    barId_.ReportError(GetString(text, kMsgNotANumber));
  }
}

int32_t XiBrActionProgressBarUseImp::FindId(XiExprContextImp& context, bool answering) {
  if (!barId_.GetExpression())
    return 0;
  const XiValue value = barId_.Evaluate(context, false);
  // A number expression that gives no value at all ends a command quietly; a question still says why
  // it answers false.
  if (!value && !answering)
    return 0;
  // A null value becomes 0 and so falls through to the report, as does a missing value when the
  // caller wants an answer.
  const int32_t id = value && !value->IsNull() ? value.AsLong() : 0;
  if (id != 0 && ProgressBarRegistry::Find(id))
    return id;
  XiString text;
  (void)GetString(text, kMsgNoProgressBar);
  // Without an origin the bare message is reported.
  ReportActionError(kScriptRunErrorCode, origin_ ? origin_->Describe(text) : text);
  return 0;
}

XiBrActionProgressBarPositionSetImp::XiBrActionProgressBarPositionSetImp(
    const XiBrActionProgressBarPositionSetImp& other)
    : XiBrActionProgressBarUseImp(other), position_(other.position_) {}

XiResAction XiBrActionProgressBarPositionSetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionProgressBarPositionSetImp> action(new XiBrActionProgressBarPositionSetImp());
  // Here the number is one property among others, so ReadOwnValue does not fit and the origin is
  // taken directly.
  action->origin_ = reader.GetOrigin();
  ReadArguments(reader, {{kBarId, &action->barId_}, {kPositionId, &action->position_}});
  return XiResAction(action.Get());
}

void XiBrActionProgressBarPositionSetImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(position_, context);
  // The base must be called too: it binds the number and checks its type.
  XiBrActionProgressBarUseImp::Bind(context);
}

XiResActionStatus XiBrActionProgressBarPositionSetImp::Execute(XiExprContextImp& context, const XiValue&) {
  // FindId has dealt with any report, so 0 just ends the action. A missing position counts as 0
  // and moves the bar back to the start.
  if (const int32_t id = FindId(context, false))
    ProgressBarRegistry::Find(id)->SetPosition(NumberOf(position_, context));
  return XiResActionStatus::Normal;
}

XiBrActionProgressBarSetImp::XiBrActionProgressBarSetImp(const XiBrActionProgressBarSetImp& other)
    : XiBrActionProgressBarUseImp(other), title_(other.title_), text1_(other.text1_), text2_(other.text2_) {}

XiResAction XiBrActionProgressBarSetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionProgressBarSetImp> action(new XiBrActionProgressBarSetImp());
  action->origin_ = reader.GetOrigin();
  // The ids are those of the open action, but which line of the window each text reaches is
  // decided in Execute.
  ReadArguments(reader, {{kBarId, &action->barId_},
                         {XiBrActionProgressBarOpenImp::kTitleId, &action->title_},
                         {XiBrActionProgressBarOpenImp::kText1Id, &action->text1_},
                         {XiBrActionProgressBarOpenImp::kText2Id, &action->text2_}});
  return XiResAction(action.Get());
}

void XiBrActionProgressBarSetImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument* argument : {&title_, &text1_, &text2_})
    BindOptionalArgument(*argument, context);
  XiBrActionProgressBarUseImp::Bind(context);
}

XiResActionStatus XiBrActionProgressBarSetImp::Execute(XiExprContextImp& context, const XiValue&) {
  const int32_t id = FindId(context, false);
  if (!id)
    return XiResActionStatus::Normal;
  XiBrProgressBarImp* bar = ProgressBarRegistry::Find(id);
  // Here text 1 is the top line and text 2 the text beside the count.
  if (title_.GetExpression())
    bar->SetTitle(TextOf(title_, context));
  // Each part is tested for an expression, not for a value: one left out keeps its present text,
  // while one that evaluates to nothing clears it.
  if (text1_.GetExpression())
    bar->SetMessage(TextOf(text1_, context));
  if (text2_.GetExpression())
    bar->SetDetail(TextOf(text2_, context));
  return XiResActionStatus::Normal;
}

XiBrActionProgressBarCancelledImp::XiBrActionProgressBarCancelledImp() { SetResultType(BooleanResultType()); }

XiResAction XiBrActionProgressBarCancelledImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionProgressBarCancelledImp> action(new XiBrActionProgressBarCancelledImp());
  action->ReadOwnValue(reader);
  return XiResAction(action.Get());
}

XiResActionStatus XiBrActionProgressBarCancelledImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // A question must store an answer, so a missing value is reported here rather than passed over.
  const int32_t id = FindId(context, true);
  // The test for 0 comes first because Find gives null for it. False therefore means either not
  // cancelled or no such window.
  StoreBooleanResult(result, id != 0 && ProgressBarRegistry::Find(id)->IsCancelled());
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionProgressBarCloseImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionProgressBarCloseImp> action(new XiBrActionProgressBarCloseImp());
  action->ReadOwnValue(reader);
  return XiResAction(action.Get());
}

XiResActionStatus XiBrActionProgressBarCloseImp::Execute(XiExprContextImp& context, const XiValue&) {
  // FindId has just found the number, so the result of Close tells nothing new. Closing the same
  // number a second time ends in FindId's report.
  if (const int32_t id = FindId(context, false))
    (void)ProgressBarRegistry::Close(id);
  return XiResActionStatus::Normal;
}
