/*
 * Measures, moves and restyles controls and windows, raises a window by its title and sets window
 * icons, all as script actions. Factory functions read the arguments from the resource element,
 * Bind ties them to the context, and Execute evaluates those that were given. The move and
 * rectangle actions share one array of eight edges, whose order has to match both the id table and
 * the member order of XiRect. A missing window or control is passed over without a report, while
 * crossed edges or an unknown font family are reported; Execute returns Normal either way.
 */
#include "client/browser/actions/windows/XiBrActionGeometry.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "core/XiStringTableList.h"
#include "framework/app/XiApplication.h"
#include "framework/app/XiWindow.h"
#include "framework/controls/XiGroup.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "xi/XiFont.h"

#include <cstring>

XI_DEFINE_IDENTITY(XiBrActionWindowPixelSizeImp)
XI_DEFINE_IDENTITY(XiBrActionControlRectImp)
XI_DEFINE_IDENTITY(XiBrActionControlMoveImp)
XI_DEFINE_IDENTITY(XiBrActionControlRectangleGetImp)
XI_DEFINE_IDENTITY(XiBrActionFontSetImp)
XI_DEFINE_IDENTITY(XiBrActionWindowFrontByNameImp)
XI_DEFINE_IDENTITY(XiBrActionWindowIconSetImp)

namespace {

//! The window of the running interface; null outside any.
XiWindowImp* RunningWindow(XiExprContextImp& context) {
  // The caller gets a plain pointer and no reference, so it is used within one Execute and not
  // stored.
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  return itf ? itf->GetWindow() : nullptr;
}

//! The argument's value; empty without an expression.
XiValue ValueOf(XiResActionArgument& argument, XiExprContextImp& context) {
  // Callers test the returned handle, not its content: an empty one means the argument was left
  // out, while a given 0 or false still counts as given.
  return argument.GetExpression() ? argument.Evaluate(context, false) : XiValue();
}

//! The edges of a rectangle in the order top, left, bottom, right.
int32_t* Edges(XiRect& rect) { return &rect.top; }

// The local text is the buffer GetString fills, so it has to live until the report is made.
void ReportRunError(int32_t messageId) {
  XiString text;
  ReportActionError(kScriptRunErrorCode, GetString(text, messageId));
}

} // namespace

// ---- WindowPixelSize

XiBrActionWindowPixelSizeImp::XiBrActionWindowPixelSizeImp(bool wantWidth) : wantWidth_(wantWidth ? 1 : 0) {
  SetResultType(XiValueTypeImp::InitOfCode(XiTypeCode::ShortInt));
}

XiResAction XiBrActionWindowPixelSizeImp::MakeHeight(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionWindowPixelSizeImp(false));
}

XiResAction XiBrActionWindowPixelSizeImp::MakeWidth(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionWindowPixelSizeImp(true));
}

XiResActionStatus XiBrActionWindowPixelSizeImp::Execute(XiExprContextImp& context, const XiValue& result) {
  if (!result)
    return XiResActionStatus::Normal;
  const XiWindowImp* window = RunningWindow(context);
  int32_t size = 0;
  // A missing or closed window leaves the size at 0, which is still stored.
  if (window && !window->IsClosed()) {
    const XiRect client = window->GetClientRect();
    // The right and bottom edges serve as width and height, which holds for a client rectangle
    // that starts at 0, 0.
    size = wantWidth_ ? client.right : client.bottom;
  }
  (void)const_cast<XiValue&>(result).CopyFrom(XiValue::InitFromLong(size));
  return XiResActionStatus::Normal;
}

// ---- ControlMove and ControlRectangleGet

XiBrActionControlRectImp::XiBrActionControlRectImp(const XiBrActionControlRectImp& other)
    : XiResActionImp(other), control_(other.control_), edges_(other.edges_) {}

// Serves both rectangle actions. An element without properties leaves the control and all edges
// unset.
void XiBrActionControlRectImp::ReadInto(XiBrActionControlRectImp& action, XiResNodeReader& reader) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    const int32_t id = reader.GetPropertyId();
    if (id == kControlId) {
      action.control_.ReadFrom(reader);
      continue;
    }
    // The position of the id in kEdgeIds is the slot in edges_: 1729 stops at 2, the bottom in
    // pixels, and 1514 at 5, the left in form units. An unknown id runs to 8, past the last slot,
    // and is reported.
    size_t edge = 0;
    while (edge < kEdgeIds.size() && kEdgeIds[edge] != id)
      ++edge;
    if (edge < kEdgeIds.size())
      action.edges_[edge].ReadFrom(reader);
    else
      (void)reader.ReportUnexpectedProperty();
  }
}

void XiBrActionControlRectImp::Bind(XiExprContextImp& context) {
  control_.Bind(context);
  for (XiResActionArgument& edge : edges_)
    BindOptionalArgument(edge, context);
}

XiResAction XiBrActionControlMoveImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionControlMoveImp> action(new XiBrActionControlMoveImp());
  ReadInto(*action, reader);
  return XiResAction(action.Get());
}

XiResActionStatus XiBrActionControlMoveImp::Execute(XiExprContextImp& context, const XiValue&) {
  const XiBrInterface running = XiBrContextImp::FindForContext(&context);
  const XiControl control = control_.FindControl(XiControl(running.Get()), context);
  if (!control)
    return XiResActionStatus::Normal;
  // Starting from the present rectangle keeps the edges that are not given. A new left edge alone
  // therefore resizes the control: with left 10 and right 110, a left of 30 cuts the width from
  // 100 to 80.
  XiRect rect = control->GetRect();
  const XiHandle<XiInterfaceImp> itf = control->GetInterface();
  int32_t* edges = Edges(rect);
  // Form units are written first and pixels over them, which is how pixels win. For edge 2, the
  // bottom, the units come from edges_[6] and the pixels from edges_[2]. Without an interface to
  // convert them, form units are ignored.
  for (int32_t edge = 0; edge < 4; ++edge) {
    if (const XiValue units = ValueOf(edges_[4 + edge], context); units && itf) {
      // Top and bottom are vertical, left and right horizontal.
      const bool vertical = edge % 2 == 0;
      // The conversion works on a whole point, so the edge goes into one coordinate and is read
      // back from the same one.
      XiPoint point;
      (vertical ? point.v : point.h) = units.AsShort();
      const XiPoint pixels = itf->FormUnitsToPixels(point);
      edges[edge] = vertical ? pixels.v : pixels.h;
    }
    if (const XiValue pixels = ValueOf(edges_[edge], context))
      edges[edge] = pixels.AsLong();
  }
  // Tested only when all four edges are in, because one edge may pass the old place of its
  // opposite if that moves too. With left 10 and right 110, a left of 120 alone is refused, but
  // together with a right of 220 it is accepted. Equal edges pass.
  if (rect.left > rect.right || rect.top > rect.bottom) {
    ReportRunError(kMsgCrossed);
    return XiResActionStatus::Normal;
  }
  control->SetRect(rect, true);
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionControlRectangleGetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionControlRectangleGetImp> action(new XiBrActionControlRectangleGetImp());
  ReadInto(*action, reader);
  return XiResAction(action.Get());
}

XiResActionStatus XiBrActionControlRectangleGetImp::Execute(XiExprContextImp& context, const XiValue&) {
  // Both rectangles keep their initial state unless a control is found, and the loop below stores
  // them regardless, so the script's variables do not keep edges from an earlier call.
  XiRect pixels;
  XiRect units;
  if (const XiBrInterface itf = XiBrContextImp::FindForContext(&context)) {
    (void)itf->CheckFocusLeave();
    const XiControl control = control_.FindControl(XiControl(itf.Get()), context);
    if (control && !control->IsKindOf(XiGroupImp::StaticClassId())) {
      pixels = control->GetRect();
      units = itf->PixelsToFormUnitsRect(pixels);
    }
  }
  // The arguments are targets here, not inputs: EvaluateInto stores the edge in the variable the
  // expression names. Edge 1 sends the left in pixels to edges_[1] (1728) and the left in form
  // units to edges_[5] (1514).
  for (int32_t edge = 0; edge < 4; ++edge) {
    if (edges_[edge].GetExpression())
      (void)edges_[edge].EvaluateInto(context, XiValue::InitFromLong(Edges(pixels)[edge]));
    if (edges_[4 + edge].GetExpression())
      (void)edges_[4 + edge].EvaluateInto(context, XiValue::InitFromLong(Edges(units)[edge]));
  }
  return XiResActionStatus::Normal;
}

// ---- FontSet

XiBrActionFontSetImp::XiBrActionFontSetImp(const XiBrActionFontSetImp& other)
    : XiResActionImp(other), control_(other.control_), family_(other.family_), size_(other.size_),
      bold_(other.bold_), italic_(other.italic_), underline_(other.underline_), familyOrigin_(other.familyOrigin_) {}

XiResAction XiBrActionFontSetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionFontSetImp> action(new XiBrActionFontSetImp());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kControlId: action->control_.ReadFrom(reader); break;
    case kFamilyId:
      action->family_.ReadFrom(reader);
      // Taken while the reader stands on this property, since the family name is checked only in
      // Execute, when the reader is no longer at hand.
      action->familyOrigin_ = reader.GetOrigin();
      break;
    case kSizeId: action->size_.ReadFrom(reader); break;
    case kBoldId: action->bold_.ReadFrom(reader); break;
    case kItalicId: action->italic_.ReadFrom(reader); break;
    case kUnderlineId: action->underline_.ReadFrom(reader); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  return XiResAction(action.Get());
}

void XiBrActionFontSetImp::Bind(XiExprContextImp& context) {
  control_.Bind(context);
  for (XiResActionArgument* argument : {&family_, &size_, &bold_, &italic_, &underline_})
    BindOptionalArgument(*argument, context);
}

// The index in the table is the code passed to XiFont::Get, so the order of the names matters.
// "Times" gives 2, but "times" gives -2.
int32_t XiBrActionFontSetImp::FamilyCode(const XiString& name) {
  static constexpr const char* kFamilies[] = {"System", "Fixed", "Times", "Helvetica", "Verdana"};
  for (int32_t code = 0; code < 5; ++code)
    if (std::strcmp(name.GetText(), kFamilies[code]) == 0)
      return code;
  return std::strcmp(name.GetText(), "Default") == 0 ? -1 : -2;
}

int32_t XiBrActionFontSetImp::ScaledSize(int32_t size) {
  const XiApplication* application = XiApplication::Instance();
  const double scale = application ? application->GetFontScale() : 1.0;
  return static_cast<int32_t>(size * scale);
}

XiResActionStatus XiBrActionFontSetImp::Execute(XiExprContextImp& context, const XiValue&) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  const XiControl control = control_.FindControl(XiControl(itf.Get()), context);
  if (!control)
    return XiResActionStatus::Normal;
  // An interface is itself a control, so the id can lead to one; it is turned away before any font
  // argument is evaluated.
  if (control->IsKindOf(XiInterfaceImp::StaticClassId())) {
    ReportRunError(kMsgInterfaceFont);
    return XiResActionStatus::Normal;
  }
  // These starting values stand for arguments left out; the control's present font is not
  // consulted. Giving bold alone sets System, size 10 before scaling, in bold.
  const XiValue familyValue = ValueOf(family_, context);
  const XiString name = familyValue ? familyValue.AsString() : XiString("System");
  int32_t family = FamilyCode(name);
  int32_t size = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  // Leaving here keeps -2 from reaching XiFont::Get, and the size and style expressions are not
  // evaluated.
  if (family == -2) {
    XiString text;
    (void)GetString(text, kMsgUnknownFamily, name.GetText());
    ReportActionError(kScriptRunErrorCode, familyOrigin_ ? familyOrigin_->Describe(text) : text);
    return XiResActionStatus::Normal;
  }
  // Has to come before the size and styles are read, so that given arguments override the standard
  // font. Without a standard font the family falls back to 0, System, and the size stays 10.
  if (family == -1) {
    XiFont standard;
    XiFont::GetDefault(&standard);
    family = standard ? standard->GetFamily() : 0;
    size = standard ? standard->GetSize() : size;
    bold = standard && standard->IsBold();
    italic = standard && standard->IsItalic();
    underline = standard && standard->IsUnderline();
  }
  if (const XiValue value = ValueOf(size_, context))
    size = value.AsInt();
  // Each pair ties an argument to the flag it sets. A given false switches off a style taken from
  // the standard font, while an argument left out keeps it.
  for (const auto& [argument, flag] : {std::pair{&bold_, &bold}, {&italic_, &italic}, {&underline_, &underline}})
    if (const XiValue value = ValueOf(*argument, context))
      *flag = value.AsBool();
  XiFont font;
  XiFont::Get(&font, family, ScaledSize(size), bold ? 1 : 0, italic ? 1 : 0, underline ? 1 : 0);
  control->SetFont(font);
  return XiResActionStatus::Normal;
}

// ---- WindowFrontByName

XiBrActionWindowFrontByNameImp::XiBrActionWindowFrontByNameImp(const XiString& name) : name_(name) {
  SetResultType(BooleanResultType());
}

// The title is the element's fixed name, not an expression, so there is nothing to bind.
XiResAction XiBrActionWindowFrontByNameImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionWindowFrontByNameImp(reader.GetName()));
}

XiResActionStatus XiBrActionWindowFrontByNameImp::Execute(XiExprContextImp&, const XiValue& result) {
  const XiWindow window = XiWindowImp::FindByTitle(name_);
  if (window) {
    // Show comes first, and the native window is asked for only afterwards, then raised and given
    // the focus.
    window->Show(true);
    if (XinWindow* native = window->GetNativeWindow()) {
      XinWindowRaise(native);
      XinWindowFocusSet(native);
    }
  }
  // True says that a window with the title was found, even if it had no native window to raise.
  StoreBooleanResult(result, static_cast<bool>(window));
  return XiResActionStatus::Normal;
}

// ---- WindowTitleBarIconSet and WindowIconSet

XiBrActionWindowIconSetImp::XiBrActionWindowIconSetImp(const XiBrActionWindowIconSetImp& other)
    : XiResActionImp(other), file_(other.file_), onTitleBar_(other.onTitleBar_), onTab_(other.onTab_) {}

XiResAction XiBrActionWindowIconSetImp::MakeTitleBar(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionWindowIconSetImp> action(new XiBrActionWindowIconSetImp(true, true));
  action->file_.ReadFrom(reader);
  return XiResAction(action.Get());
}

XiResAction XiBrActionWindowIconSetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  // Starts with neither place chosen, unlike MakeTitleBar, so each has to be switched on by its
  // own property.
  const XiHandle<XiBrActionWindowIconSetImp> action(new XiBrActionWindowIconSetImp(false, false));
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kFileId: action->file_.ReadFrom(reader); break;
    case kOnTitleBarId: action->onTitleBar_ = reader.GetBool() ? 1 : 0; break;
    case kOnTabId: action->onTab_ = reader.GetBool() ? 1 : 0; break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  // Reported while the element is being read, not at run time; the action is returned all the
  // same.
  if (!action->onTitleBar_ && !action->onTab_) {
    XiString text;
    (void)reader.ReportError(GetString(text, kMsgNoPlace));
  }
  return XiResAction(action.Get());
}

void XiBrActionWindowIconSetImp::Bind(XiExprContextImp& context) { BindOptionalArgument(file_, context); }

XiResActionStatus XiBrActionWindowIconSetImp::Execute(XiExprContextImp& context, const XiValue&) {
  XiWindowImp* window = RunningWindow(context);
  if (!window || !window->GetNativeWindow())
    return XiResActionStatus::Normal;
  const XiValue value = ValueOf(file_, context);
  // A file left out and a null value both end as the empty text. The local string also keeps the
  // characters alive for the native call below.
  const XiString file = value && !value->IsNull() ? value.AsString() : XiString();
  XinWindowIconSet(window->GetNativeWindow(), file.GetText(), onTitleBar_, onTab_);
  return XiResActionStatus::Normal;
}
