#include "client/browser/XiBrInternalWindow.h"

#include "client/browser/XiBrErrorDialog.h"
#include "core/XiResVariableContext.h"
#include "host/native/XinFonts.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprIdentifier.h"

#include <array>

XI_DEFINE_IDENTITY(XiBrInternalWindowImp)
XI_DEFINE_IDENTITY(XiBrFontWindowImp)

namespace {

//! The font dialog's variables, in the order they are read back.
constexpr const char* kFamily = "Family";
constexpr const char* kSize = "Size";
constexpr const char* kBold = "Bold";
constexpr const char* kItalic = "Italic";
constexpr const char* kUnderline = "Underline";
//! The window kind of the font dialog.
constexpr int32_t kFontWindowKind = 1;

void SetIfThere(XiBrWindowImp& window, const char* name, const XiValue& value) {
  if (const XiResVariable variable = window.GetContext().FindVariable(XiString(name)))
    (void)variable->SetValue(value);
}

} // namespace

bool XiBrCloseDialogWindow(XiBrWindowImp& window, bool force, bool hasCallback, bool* closed) {
  const bool wasOpen = !window.IsClosed();
  *closed = window.XiBrWindowImp::Close(force);
  return *closed && wasOpen && !force && hasCallback;
}

bool XiBrReadWindowValue(XiBrWindowImp& window, const XiString& name, XiValue* value) {
  XiResExprParserImp parser(XiResVariableContext(&window.GetContext()), 0);
  const XiExpr resolved = XiExprIdentifierImp::Make(name)->ResolveNames(parser);
  if (!resolved || parser.GetErrorSink()->HasError()) {
    const XiError note(new XiBrErrorNoteImp());
    (void)parser.GetErrorSink()->ReportTo(note);
    return false;
  }
  *value = resolved->Evaluate(window.GetContext());
  return true;
}

XiBrInternalWindowImp::XiBrInternalWindowImp(const XiWindow& parent, const XiString& name)
    : XiBrWindowImp(parent, name, XiResAction(), XiResAction()) {}

XiBrInternalWindowImp::~XiBrInternalWindowImp() = default;

bool XiBrInternalWindowImp::Close(bool force) {
  bool closed = false;
  if (!XiBrCloseDialogWindow(*this, force, callback_ != nullptr, &closed))
    return closed;
  for (const Entry& entry : entries_)
    if (const XiResVariable variable = GetContext().FindVariable(entry.name))
      callback_(data_, entry.name, variable->GetValue());
  return true;
}

void XiBrInternalWindowImp::AddVariable(const XiString& name, const XiValue& value) {
  entries_.push_back(Entry{name, value});
}

void XiBrInternalWindowImp::SetVariables() {
  for (const Entry& entry : entries_)
    SetIfThere(*this, entry.name.GetText(), entry.value);
}

void XiBrInternalWindowImp::SetCallback(intptr_t data, VariableCallback callback) {
  data_ = data;
  callback_ = callback;
}

XiString XiBrFontWindowImp::FamilyName(int32_t code) {
  static constexpr std::array<const char*, 5> kNames = {"System", "Fixed", "Times", "Helvetica", "Verdana"};
  return XiString(code >= 1 && code <= 4 ? kNames[static_cast<size_t>(code)] : kNames[0]);
}

XiBrFontWindowImp::XiBrFontWindowImp(const XiWindow& parent, const XiString& name, const XiResAction& opening,
                                     const XiResAction& closeScript, const XiFont& font)
    : XiBrWindowImp(parent, name, opening, closeScript), font_(font) {
  GetInterface()->SetWindowKind(kFontWindowKind);
}

XiBrFontWindowImp::~XiBrFontWindowImp() = default;

bool XiBrFontWindowImp::Close(bool force) {
  bool closed = false;
  if (!XiBrCloseDialogWindow(*this, force, callback_ != nullptr, &closed))
    return closed;
  std::array<XiValue, 5> values;
  const std::array<const char*, 5> names = {kFamily, kSize, kBold, kItalic, kUnderline};
  for (size_t i = 0; i < names.size(); ++i)
    if (!XiBrReadWindowValue(*this, XiString(names[i]), &values[i]))
      return true;
  callback_(data_, values[0].AsString(), values[1].AsShort(), values[2].AsBool(), values[3].AsBool(),
            values[4].AsBool());
  return true;
}

void XiBrFontWindowImp::SetCallback(intptr_t data, FontCallback callback) {
  data_ = data;
  callback_ = callback;
}

void XiBrFontWindowImp::WriteFontVariables() {
  XiFont font = font_;
  if (!font)
    XiFont::GetDefault(&font);
  if (!font)
    return;
  SetIfThere(*this, kFamily, XiValue::InitFromString(FamilyName(XinFontFamilyGet(font->GetNativeFont()))));
  SetIfThere(*this, kSize, XiValue::InitFromLong(font->GetSize()));
  SetIfThere(*this, kBold, XiValue::InitFromBool(font->IsBold() ? 1 : 0));
  SetIfThere(*this, kItalic, XiValue::InitFromBool(font->IsItalic() ? 1 : 0));
  SetIfThere(*this, kUnderline, XiValue::InitFromBool(font->IsUnderline() ? 1 : 0));
}
