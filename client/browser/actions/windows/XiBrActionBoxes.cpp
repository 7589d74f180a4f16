/*
 * Builds and runs script actions that show a section of the running interface or put modal boxes
 * in front of the user. A static Make reads an action's arguments from the resource reader, Bind
 * ties them to a context, and Execute evaluates them at the moment the action runs. The note,
 * question and entry actions first ask the control with the focus to let go; the question and the
 * entry go no further when it refuses. Problems such as no interface, no application or a
 * cancelled box end in a normal status, so the script goes on, and at most a false result tells of
 * them.
 */
#include "client/browser/actions/windows/XiBrActionBoxes.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "framework/app/XiApplication.h"
#include "host/services/XinDialogs.h"

#include <string>

XI_DEFINE_IDENTITY(XiBrActionSectionImp)
XI_DEFINE_IDENTITY(XiBrActionNoteImp)
XI_DEFINE_IDENTITY(XiBrActionErrorImp)
XI_DEFINE_IDENTITY(XiBrActionAskImp)
XI_DEFINE_IDENTITY(XiBrActionAskStringImp)

namespace {

//! The argument's value as a text; false, the text unchanged, when the argument is absent.
bool BoxArgumentText(XiResActionArgument& argument, XiExprContextImp& context, XiString& text) {
  // An absent argument and one without a value differ here: the first gives false, the second
  // gives true with an empty text. A note therefore opens no box for a missing text, but an empty
  // box for an expression that yields nothing.
  if (!argument.GetExpression())
    return false;
  const XiValue value = argument.Evaluate(context, false);
  text = value ? value.AsString() : XiString();
  return true;
}

//! True when there is no current interface or its focus control lets go.
bool FocusLetsGo(XiExprContextImp& context) {
  // No interface means that no control is being edited, so there is nothing that could refuse.
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  return !itf || itf->CheckFocusLeave();
}

} // namespace

// ---- Section

XiBrActionSectionImp::XiBrActionSectionImp(const XiString& name) : name_(name) { SetResultType(BooleanResultType()); }

XiResAction XiBrActionSectionImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionSectionImp(reader.GetName()));
}

// The result is false both when the context has no interface and when the interface does not show
// the section.
XiResActionStatus XiBrActionSectionImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  StoreBooleanResult(result, itf && itf->ShowSection(name_));
  return XiResActionStatus::Normal;
}

// ---- Note and Error

XiResAction XiBrActionNoteImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  // The handle holds the new action while its text is read; the returned XiResAction then takes it
  // over.
  const XiHandle<XiBrActionNoteImp> action(new XiBrActionNoteImp());
  action->ReadText(reader);
  return XiResAction(action.Get());
}

void XiBrActionNoteImp::Bind(XiExprContextImp& context) { BindOptionalArgument(text_, context); }

int32_t XiBrActionNoteImp::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                                     XiResVariableContextImp* scope) {
  return text_.DependsOn(list, context, scope);
}

bool XiBrActionNoteImp::EvaluateText(XiExprContextImp& context, XiString& text) {
  return BoxArgumentText(text_, context, text);
}

XiResActionStatus XiBrActionNoteImp::Execute(XiExprContextImp& context, const XiValue&) {
  (void)FocusLetsGo(context); // the note is shown whatever the focus answers
  XiString text;
  XiApplication* application = XiApplication::Instance();
  // The application is tested first, so the text expression is not evaluated when no box could be
  // shown.
  if (application && EvaluateText(context, text))
    application->ShowNote("%s", text.GetText());
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionErrorImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  // The object must be of the derived class for its own Execute to run; reading, binding and the
  // dependency test are those inherited from the note.
  const XiHandle<XiBrActionErrorImp> action(new XiBrActionErrorImp());
  action->ReadText(reader);
  return XiResAction(action.Get());
}

XiResActionStatus XiBrActionErrorImp::Execute(XiExprContextImp& context, const XiValue&) {
  XiString text;
  XiApplication* application = XiApplication::Instance();
  if (application && EvaluateText(context, text))
    application->ShowError("%s", text.GetText());
  return XiResActionStatus::Normal;
}

// ---- Ask

XiBrActionAskImp::XiBrActionAskImp() { SetResultType(BooleanResultType()); }

// The base constructor takes the common action state; the arrays start out empty and are filled
// element by element, because groups need a clone and not a plain copy.
XiBrActionAskImp::XiBrActionAskImp(const XiBrActionAskImp& other) : XiResActionImp(other) {
  for (size_t index = 0; index < texts_.size(); ++index)
    texts_[index].InitCopy(other.texts_[index]);
  for (size_t index = 0; index < groups_.size(); ++index)
    groups_[index] = other.groups_[index].CloneGroup();
}

XiResAction XiBrActionAskImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const XiHandle<XiBrActionAskImp> action(new XiBrActionAskImp());
  // An element that is not composite still gives a valid action. It has no labels, so running it
  // opens no box.
  if (!reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    const int32_t id = reader.GetPropertyId();
    // Property ids are turned into array slots by subtraction. Label 3199 gives 3199 - 3198 + 1 =
    // 2, the second label, as slot 0 belongs to the question; group 3202 gives 3202 - 3201 = 1,
    // the second group.
    if (id == kQuestionId)
      action->texts_[0].ReadFrom(reader);
    else if (id >= kFirstLabelId && id < kFirstLabelId + 3)
      action->texts_[static_cast<size_t>(id - kFirstLabelId + 1)].ReadFrom(reader);
    else if (id >= kFirstGroupId && id < kFirstGroupId + 3)
      XiResActionGroup::Create(action->groups_[static_cast<size_t>(id - kFirstGroupId)], reader, scope);
    else
      (void)reader.ReportUnexpectedProperty(); // reading goes on
  }
  return XiResAction(action.Get());
}

void XiBrActionAskImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument& text : texts_)
    BindOptionalArgument(text, context);
  for (const XiResActionGroup& group : groups_)
    group.BindIfSet(context);
}

int32_t XiBrActionAskImp::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                                    XiResVariableContextImp* scope) {
  // The groups are asked only after all four texts have answered 0.
  for (const XiResActionArgument& text : texts_)
    if (const int32_t answer = text.DependsOn(list, context, scope))
      return answer;
  for (const XiResActionGroup& group : groups_)
    if (const int32_t answer = group.DependsOnIfSet(list, context, scope))
      return answer;
  return 0;
}

XiResActionStatus XiBrActionAskImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // When the focus stays, neither box nor group follows, and the result is left as it was. The
  // same holds for the other early returns below.
  if (!FocusLetsGo(context))
    return XiResActionStatus::Normal;
  std::array<XiString, 4> texts;
  // All four texts are evaluated before the decision to show a box, so their expressions run even
  // if no box appears. An absent argument leaves its text empty.
  for (size_t index = 0; index < texts.size(); ++index)
    (void)BoxArgumentText(texts_[index], context, texts[index]);
  // One label with text is enough to go on; a question without any label is not shown.
  if (texts[1].IsEmpty() && texts[2].IsEmpty() && texts[3].IsEmpty())
    return XiResActionStatus::Normal;
  XiApplication* application = XiApplication::Instance();
  if (!application)
    return XiResActionStatus::Normal;
  // The null pointer tells an absent third label from one that is present but evaluates to an
  // empty text. It is the expression that decides, not the text.
  const char* third = texts_[3].GetExpression() ? texts[3].GetText() : nullptr;
  // Enter answers as the first button that has a label, Escape or the close box as the last one.
  const XinDismissAnswersLast lastLabel;
  const int16_t answer = application->Ask(texts[1].GetText(), texts[2].GetText(), third, "%s", texts[0].GetText());
  // The answer indexes the three groups, so it must be 0, 1 or 2. Answer 1, the second button,
  // runs the group read from property 3202, which also receives the result to fill.
  if (answer < 0 || answer > 2)
    return XiResActionStatus::Normal;
  return groups_[static_cast<size_t>(answer)].ExecuteIfSet(context, result);
}

// ---- AskString

XiBrActionAskStringImp::XiBrActionAskStringImp() { SetResultType(BooleanResultType()); }

XiBrActionAskStringImp::XiBrActionAskStringImp(const XiBrActionAskStringImp& other)
    : XiResActionImp(other), prompt_(other.prompt_), variable_(other.variable_) {}

XiResAction XiBrActionAskStringImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionAskStringImp> action(new XiBrActionAskStringImp());
  if (!reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kPromptId: action->prompt_.ReadFrom(reader); break;
    case kVariableId: action->variable_.ReadFrom(reader); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  return XiResAction(action.Get());
}

void XiBrActionAskStringImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(prompt_, context);
  BindOptionalArgument(variable_, context);
}

int32_t XiBrActionAskStringImp::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                                          XiResVariableContextImp* scope) {
  const int32_t answer = prompt_.DependsOn(list, context, scope);
  return answer != 0 ? answer : variable_.DependsOn(list, context, scope);
}

XiResActionStatus XiBrActionAskStringImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // The left side is evaluated first: if the focus refuses to leave, the prompt does not open and
  // the result is false.
  StoreBooleanResult(result, FocusLetsGo(context) && AskInto(context));
  return XiResActionStatus::Normal;
}

bool XiBrActionAskStringImp::AskInto(XiExprContextImp& context) {
  XiString prompt;
  (void)BoxArgumentText(prompt_, context, prompt);
  const XiExpr& target = variable_.GetExpression();
  // The entry has to be stored somewhere, so an expression that is not a variable, such as a
  // constant, is turned down before the user is asked.
  if (!target || !target->IsVariable())
    return false;
  // The present value serves twice: its text is what the entry starts with, and its type gives the
  // width. A value without a type gets 80.
  const XiValue current = variable_.Evaluate(context, false);
  XiApplication* application = XiApplication::Instance();
  if (!current || !application)
    return false;
  const int32_t width = current->GetType() ? current->GetType()->GetDisplayWidth() : 80;
  // The entry keeps at most the width of the variable's type.
  std::string buffer(static_cast<size_t>(width) + 1, '\0');
  // The copy stops at the width and writes no terminator; the zero fill supplies it. With width 3
  // and the text "abcdef" the buffer has 4 bytes and holds "abc" and a zero.
  const std::string text = current.AsString().GetText();
  (void)text.copy(buffer.data(), static_cast<size_t>(width));
  // The size passed counts the terminator, hence width + 1. On a refusal the variable keeps its
  // value.
  if (!application->Prompt(prompt.GetText(), buffer.data(), width + 1))
    return false;
  // Drops the extra terminator byte. The text is then read through c_str, so a shorter entry ends
  // at its own first zero and not at the full width.
  buffer.resize(static_cast<size_t>(width));
  return variable_.EvaluateInto(context, XiValue::InitFromText(buffer.c_str()));
}
