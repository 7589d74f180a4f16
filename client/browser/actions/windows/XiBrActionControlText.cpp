/*
 * Script actions that read or change what a control of the running window displays: its text, its
 * icon or bitmap, and whether a button is the default one; one more changes the window's
 * validation format. Make reads the arguments from the resource element, Bind prepares their
 * expressions, and Execute finds the window from its context on each run before it acts. The
 * format action works on the window's hook and not on a control. Each Execute returns Normal, also
 * when there was nothing it could change.
 */
#include "client/browser/actions/windows/XiBrActionControlText.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/controls/XiBrField.h"
#include "client/browser/XiBrHook.h"
#include "core/XiStringTableList.h"
#include "framework/controls/XiButton.h"
#include "framework/resdef/XiResProperties.h"

#include <cstdint>

XI_DEFINE_IDENTITY(XiBrActionSetDefaultButtonImp)
XI_DEFINE_IDENTITY(XiBrActionGetTextImp)
XI_DEFINE_IDENTITY(XiBrActionSetTextImp)
XI_DEFINE_IDENTITY(XiBrActionChangeFormatImp)
XI_DEFINE_IDENTITY(XiBrActionSetIconImp)

namespace {

//! The control of the argument's id in the running window; empty (3002 reported) when none.
XiControl FindInRunningWindow(XiBrValueArgument& argument, XiExprContextImp& context) {
  // Shared by the actions here that name a control; the window is looked up anew on each run.
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  return argument.FindControl(XiControl(itf.Get()), context);
}

} // namespace

// ---- SetDefaultButton

XiBrActionSetDefaultButtonImp::XiBrActionSetDefaultButtonImp(const XiBrActionSetDefaultButtonImp& other)
    : XiResActionImp(other), control_(other.control_), default_(other.default_) {}

XiResAction XiBrActionSetDefaultButtonImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionSetDefaultButtonImp> action(new XiBrActionSetDefaultButtonImp());
  // An element without children still gives an action, but one whose control argument was never
  // read.
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kControlId: action->control_.ReadFrom(reader); break;
    // The flag is a plain Boolean taken while reading, not an expression, so it is the same on
    // every run.
    case kDefaultId: action->default_ = reader.GetBool() ? 1 : 0; break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  return XiResAction(action.Get());
}

XiResActionStatus XiBrActionSetDefaultButtonImp::Execute(XiExprContextImp& context, const XiValue&) {
  const XiControl control = FindInRunningWindow(control_, context);
  if (!control)
    return XiResActionStatus::Normal;
  // The kind is tested before the cast because an id can name any control. Another kind is
  // reported through the control argument, with the id in the message.
  if (control->IsKindOf(XiButtonImp::StaticClassId())) {
    static_cast<XiButtonImp&>(*control).SetDefault(default_ != 0);
    return XiResActionStatus::Normal;
  }
  XiString text;
  control_.ReportError(GetString(text, kMsgNotAButton, static_cast<int>(control->GetId())));
  return XiResActionStatus::Normal;
}

// ---- GetText

XiBrActionGetTextImp::XiBrActionGetTextImp() { SetResultType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString)); }

XiResAction XiBrActionGetTextImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionGetTextImp> action(new XiBrActionGetTextImp());
  action->control_.ReadFrom(reader);
  return XiResAction(action.Get());
}

XiResActionStatus XiBrActionGetTextImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiControl control = FindInRunningWindow(control_, context);
  // The result is stored even without a control, so an empty text can mean an empty control or
  // none at all.
  const XiString text = control ? control->GetText() : XiString();
  StoreTextResult(result, text);
  return XiResActionStatus::Normal;
}

// ---- SetText

XiBrActionSetTextImp::XiBrActionSetTextImp(const XiBrActionSetTextImp& other)
    : XiResActionImp(other), control_(other.control_), text_(other.text_) {}

XiResAction XiBrActionSetTextImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionSetTextImp> action(new XiBrActionSetTextImp());
  // As above, an element without children gives an action with nothing read; its Execute then has
  // neither an id nor a text to work with.
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kControlId: action->control_.ReadFrom(reader); break;
    case kTextId: action->text_.ReadFrom(reader); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  return XiResAction(action.Get());
}

void XiBrActionSetTextImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(text_, context);
  control_.Bind(context);
}

XiResActionStatus XiBrActionSetTextImp::Execute(XiExprContextImp& context, const XiValue&) {
  XiBrApplication* application = XiBrApplication::Instance();
  // The scope is opened before the lookup, so that the report of a missing control is made inside
  // it. That case flushes the collected errors explicitly, while the scope is still open; Instance
  // may give null, hence the test before the flush.
  const XiBrErrorScope scope(application);
  const XiControl control = FindInRunningWindow(control_, context);
  if (!control) {
    if (application)
      (void)application->FlushCollectedErrors();
    return XiResActionStatus::Normal;
  }
  // A field's text is its data: it is not set this way.
  if (control->IsKindOf(XiBrFieldImp::StaticClassId())) {
    // The refusal is reported and the field keeps its data; the text expression is not evaluated
    // at all in this case.
    XiString text;
    ReportActionError(kScriptRunErrorCode, GetString(text, kMsgFieldText));
    return XiResActionStatus::Normal;
  }
  // A missing text argument and one that evaluates to no value both leave the present text alone;
  // neither clears it.
  if (!text_.GetExpression())
    return XiResActionStatus::Normal;
  if (const XiValue value = text_.Evaluate(context, false))
    control->SetText(value.AsString());
  return XiResActionStatus::Normal;
}

// ---- ChangeFormat

XiBrFormatPartArgument::XiBrFormatPartArgument(int32_t partNumber, XiResNodeReader& reader) : number(partNumber) {
  // Reads at construction, so the reader must stand on the element of this part when the object is
  // made.
  value.ReadFrom(reader);
}

XiResAction XiBrActionChangeFormatImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionChangeFormatImp> action(new XiBrActionChangeFormatImp());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    // The range of ids maps to part numbers counted from 0: kFirstPartId becomes part 0 and
    // kFirstPartId + 2 becomes part 2. Ids outside the range are reported. A part given twice is
    // kept twice, in reading order, and is also set in that order.
    const int32_t id = reader.GetPropertyId();
    if (id >= kFirstPartId && id <= kLastPartId)
      action->parts_.emplace_back(id - kFirstPartId, reader);
    else
      (void)reader.ReportUnexpectedProperty();
  }
  return XiResAction(action.Get());
}

void XiBrActionChangeFormatImp::Bind(XiExprContextImp& context) {
  for (XiBrFormatPartArgument& part : parts_)
    BindOptionalArgument(part.value, context);
}

// The key is a number carried in a pointer type; it is no address and must not be dereferenced.
// The step through intptr_t widens the number to the size of a pointer before the cast. Part 0
// gives a null key, so null is a valid key here and cannot stand for a missing one.
const void* XiBrActionChangeFormatImp::PartKey(int32_t number) {
  return reinterpret_cast<const void*>(static_cast<intptr_t>(number));
}

// Builds a new format on each run, so values from an earlier run do not linger. Parts without an
// expression or a value are left out: if parts 0 and 3 are given and 3 evaluates to nothing, the
// format holds part 0 alone.
XiDbValidateFormat XiBrActionChangeFormatImp::MakeFormat(XiExprContextImp& context) {
  const XiDbValidateFormat format(new XiDbValidateFormatImp());
  for (XiBrFormatPartArgument& part : parts_) {
    if (!part.value.GetExpression())
      continue;
    if (const XiValue value = part.value.Evaluate(context, false))
      format->Set(PartKey(part.number), value);
  }
  return format;
}

XiResActionStatus XiBrActionChangeFormatImp::Execute(XiExprContextImp& context, const XiValue&) {
  // The format is made before the window is looked up, so the expressions are evaluated even when
  // there is no window or hook to receive it. A format without any part is handed over too.
  const XiDbValidateFormat format = MakeFormat(context);
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  // The conditional keeps Of from being called on a missing window; the empty hook then ends the
  // action without a report.
  if (const XiBrHook hook = itf ? XiBrHookImp::Of(*itf) : XiBrHook())
    hook->ChangeFormat(XiHandle<XiImp>(format.Get()));
  return XiResActionStatus::Normal;
}

// ---- SetIcon

XiBrActionSetIconImp::XiBrActionSetIconImp(const XiBrActionSetIconImp& other)
    : XiResActionImp(other), control_(other.control_), icon_(other.icon_), bitmap_(other.bitmap_) {}

XiResAction XiBrActionSetIconImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionSetIconImp> action(new XiBrActionSetIconImp());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kControlId: action->control_.ReadFrom(reader); break;
    case kIconId: action->icon_.ReadFrom(reader); break;
    // A bitmap and an icon number may both be read; Execute decides between them.
    case kBitmapId: ReadResBitmap(reader, ResApplicationName(), action->bitmap_, true); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  return XiResAction(action.Get());
}

void XiBrActionSetIconImp::Bind(XiExprContextImp& context) {
  control_.Bind(context);
  BindOptionalArgument(icon_, context);
  // bitmap_ can hold a plain bitmap or a XiResBitmapImp, and only the latter has something to
  // bind. The result is ignored here because Execute checks whether the bitmap could be loaded.
  if (bitmap_ && bitmap_->IsKindOf(XiResBitmapImp::StaticClassId()))
    (void)static_cast<XiResBitmapImp&>(*bitmap_).Bind(context);
}

XiResActionStatus XiBrActionSetIconImp::Execute(XiExprContextImp& context, const XiValue&) {
  const XiControl control = FindInRunningWindow(control_, context);
  if (!control)
    return XiResActionStatus::Normal;
  // A bitmap takes precedence over an icon number. If it cannot be loaded, the icon is not tried
  // and the control keeps what it shows.
  if (bitmap_) {
    // A XiResBitmapImp is updated with the context of this run, so its result can differ from run
    // to run; any other bitmap is just asked whether it holds an image.
    const bool named = bitmap_->IsKindOf(XiResBitmapImp::StaticClassId());
    const bool loaded = named ? static_cast<XiResBitmapImp&>(*bitmap_).Update(context) != nullptr
                              : bitmap_->GetXiBitmap() != nullptr;
    if (loaded)
      control->SetBitmap(bitmap_);
    return XiResActionStatus::Normal;
  }
  // Without an icon expression, or with one that gives no value, the icon stays; a value of 0 is
  // still passed on to SetIcon.
  if (!icon_.GetExpression())
    return XiResActionStatus::Normal;
  if (const XiValue value = icon_.Evaluate(context, false))
    control->SetIcon(value.AsInt());
  return XiResActionStatus::Normal;
}
