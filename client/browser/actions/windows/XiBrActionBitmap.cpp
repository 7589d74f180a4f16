#include "client/browser/actions/windows/XiBrActionBitmap.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/files/XiBrFileActionSupport.h"
#include "core/XiStringTableList.h"
#include "host/bitmap/XinDib.h"
#include "host/native/XinBitmapWindow.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinDraw.h"
#include "xi/XiEvent.h"
#include "xi/XiInterface.h"
#include "xi/XiPrefs.h"

#include <algorithm>
#include <map>

XI_DEFINE_IDENTITY(XiBrActionBitmapSaveImp)
XI_DEFINE_IDENTITY(XiBrActionBitmapLoadImp)
XI_DEFINE_IDENTITY(XiBrActionFocusNextImp)
XI_DEFINE_IDENTITY(XiBrActionErrorTextGetImp)
XI_DEFINE_IDENTITY(XiBrActionAddressOfImp)

using brfileaction::TextOf;
using brfileaction::ValueOf;

namespace xibractionbitmap {

//! The Binary argument bound and checked: a value of another type (or none) is reported and the
//! argument cleared.
void BindBinary(XiResActionArgument& binary, XiExprContextImp& context) {
  BindOptionalArgument(binary, context);
  if (!binary.GetExpression())
    return;
  const XiValue value = binary.Evaluate(context, false);
  if (value && value->GetTypeCode() == XiTypeCode::Binary)
    return;
  XiString text;
  binary.ReportError(GetString(text, XiBrActionBitmapSaveImp::kMsgNotBinary));
  binary.SetExpression(XiExpr());
}

//! The Binary value of the argument; empty without one or for a null value.
XiValue BinaryOf(XiResActionArgument& binary, XiExprContextImp& context) {
  const XiValue value = ValueOf(binary, context);
  return value && !value->IsNull() && value->GetTypeCode() == XiTypeCode::Binary ? value : XiValue();
}

//! The bitmap of a packed DIB, when its header, colour table and pixel bytes all lie in the blob.
XinBitmap* BitmapOfBlob(const XiBlob& blob) {
  if (!blob || !blob->GetData() || !DibIsWhole(blob->GetData(), int64_t(blob->GetSize())))
    return nullptr;
  return XinBitmapFromDib(0, blob->GetData());
}

//! The table of AddressOf numbers: the value each stands for, and the number of each value.
struct NumberTable {
  std::map<int32_t, XiValue> values;
  std::map<const XiValueImp*, int32_t> numbers;
  int32_t next = 1;
};

NumberTable& Numbers() {
  static NumberTable table;
  return table;
}

} // namespace xibractionbitmap

// ---- BitmapSave

XiBrActionBitmapSaveImp::XiBrActionBitmapSaveImp(const XiBrActionBitmapSaveImp& other)
    : XiResActionImp(other), file_(other.file_), binary_(other.binary_), maxWidth_(other.maxWidth_),
      maxHeight_(other.maxHeight_), resolution_(other.resolution_) {}

XiResAction XiBrActionBitmapSaveImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionBitmapSaveImp> action(new XiBrActionBitmapSaveImp());
  ReadArguments(reader, {{kFileId, &action->file_},
                         {kBinaryId, &action->binary_},
                         {kMaxWidthId, &action->maxWidth_},
                         {kMaxHeightId, &action->maxHeight_},
                         {kResolutionId, &action->resolution_}});
  return XiResAction(action.Get());
}

void XiBrActionBitmapSaveImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument* argument : {&file_, &maxWidth_, &maxHeight_, &resolution_})
    BindOptionalArgument(*argument, context);
  xibractionbitmap::BindBinary(binary_, context);
}

void XiBrActionBitmapSaveImp::FitInto(int32_t& width, int32_t& height, int32_t maxWidth, int32_t maxHeight) {
  // A maximum of 0 or less would divide by 0 below: the least size is one pixel.
  maxWidth = std::max(1, maxWidth);
  maxHeight = std::max(1, maxHeight);
  int64_t w = width, h = height;
  if (w > maxWidth) {
    h = (h * maxWidth + w / 2) / w;
    w = maxWidth;
  }
  if (h > maxHeight) {
    w = (w * maxHeight + h / 2) / h;
    h = maxHeight;
  }
  width = int32_t(std::max<int64_t>(1, w));
  height = int32_t(std::max<int64_t>(1, h));
}

XiResActionStatus XiBrActionBitmapSaveImp::Execute(XiExprContextImp& context, const XiValue&) {
  const XiValue value = xibractionbitmap::BinaryOf(binary_, context);
  if (!value)
    return XiResActionStatus::Normal;
  int32_t maxWidth = 0, maxHeight = 0, dpi = 0;
  const XiValue width = ValueOf(maxWidth_, context), height = ValueOf(maxHeight_, context);
  if (width)
    maxWidth = width.AsShort();
  if (height)
    maxHeight = height.AsShort();
  if (const XiValue given = ValueOf(resolution_, context))
    dpi = given.AsInt();
  const XiString file = file_.GetExpression() ? brfileaction::FileLayerName(TextOf(file_, context)) : XiString();
  Save(value->GetBlob(), file, width ? &maxWidth : nullptr, height ? &maxHeight : nullptr, dpi);
  return XiResActionStatus::Normal;
}

void XiBrActionBitmapSaveImp::Save(const XiBlob& dib, const XiString& file, const int32_t* maxWidth,
                                   const int32_t* maxHeight, int32_t dpi) {
  XinBitmap* bitmap = xibractionbitmap::BitmapOfBlob(dib);
  if (!bitmap)
    return;
  int16_t width16 = 0, height16 = 0;
  (void)XinBitmapDibSizeGet(bitmap, &width16, &height16);
  const int32_t width = width16, height = height16;
  const int32_t wantedWidth = maxWidth ? *maxWidth : width, wantedHeight = maxHeight ? *maxHeight : height;
  if (width > 0 && height > 0 && (width > wantedWidth || height > wantedHeight)) {
    int32_t w = width, h = height;
    FitInto(w, h, wantedWidth, wantedHeight);
    if (XinWindow* window = XinBitmapWindowCreate(w, h)) {
      const XinRect whole{0, 0, h, w};
      const XinRect source{0, 0, height, width};
      XinWindowBitmapDraw(window, bitmap, &whole, &source, -1);
      if (!file.IsEmpty())
        (void)XinBitmapWindowSave(window, file.GetText(), dpi);
      XinBitmapWindowDestroy(window);
    }
  } else if (!file.IsEmpty()) {
    (void)XinBitmapSave(bitmap, file.GetText(), dpi);
  }
  XinBitmapDestroy(bitmap);
}

// ---- BitmapLoad

XiBrActionBitmapLoadImp::XiBrActionBitmapLoadImp(const XiBrActionBitmapLoadImp& other)
    : XiResActionImp(other), file_(other.file_), binary_(other.binary_) {}

XiResAction XiBrActionBitmapLoadImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionBitmapLoadImp> action(new XiBrActionBitmapLoadImp());
  ReadArguments(reader, {{XiBrActionBitmapSaveImp::kFileId, &action->file_},
                         {XiBrActionBitmapSaveImp::kBinaryId, &action->binary_}});
  return XiResAction(action.Get());
}

void XiBrActionBitmapLoadImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(file_, context);
  xibractionbitmap::BindBinary(binary_, context);
}

XiResActionStatus XiBrActionBitmapLoadImp::Execute(XiExprContextImp& context, const XiValue&) {
  const XiValue value = ValueOf(binary_, context);
  if (!value || value->GetTypeCode() != XiTypeCode::Binary)
    return XiResActionStatus::Normal;
  const XiString name = brfileaction::FileLayerName(TextOf(file_, context));
  XinBitmap* bitmap = name.IsEmpty() ? nullptr : XinBitmapLoad(name.GetText(), nullptr, 1, nullptr, nullptr);
  int16_t width = 0, height = 0;
  const int32_t size = bitmap ? XinBitmapDibSizeGet(bitmap, &width, &height) : 0;
  if (size <= 0) {
    value->SetNull(true);
  } else {
    const XiBlob blob(new XiBlobImp());
    blob->Resize(size);
    XinBitmapDibWrite(bitmap, size, blob->GetData());
    value->SetBlob(blob);
  }
  if (bitmap)
    XinBitmapDestroy(bitmap);
  return XiResActionStatus::Normal;
}

// ---- FocusNext

XiBrActionFocusNextImp::XiBrActionFocusNextImp() { SetResultType(BooleanResultType()); }

XiResAction XiBrActionFocusNextImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionFocusNextImp());
}

XiResActionStatus XiBrActionFocusNextImp::Execute(XiExprContextImp& context, const XiValue& result) {
  bool moved = false;
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  XiWindowImp* window = itf ? itf->GetWindow() : nullptr;
  if (window && window->GetNativeWindow() && itf->GetXiObject()) {
    const XI_ITF_DATA* data = xi_itf_data(itf->GetXiObject());
    const int32_t key = data && data->enter_as_tab ? 13 : int32_t(xi_get_pref(XI_PREF_FORWARD_KEY));
    const XiControl before = itf->GetFocusControl();
    XinEvent native{};
    native.type = XinEventChar;
    native.key.key = static_cast<int16_t>(key);
    xi_event(window->GetNativeWindow(), &native);
    moved = itf->GetFocusControl().Get() != before.Get();
  }
  StoreBooleanResult(result, moved);
  return XiResActionStatus::Normal;
}

// ---- ErrorTextGet

XiBrActionErrorTextGetImp::XiBrActionErrorTextGetImp() {
  SetResultType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
}

XiResAction XiBrActionErrorTextGetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionErrorTextGetImp());
}

XiResActionStatus XiBrActionErrorTextGetImp::Execute(XiExprContextImp&, const XiValue& result) {
  if (!result)
    return XiResActionStatus::Normal;
  const XiError last = GetLastScriptError();
  StoreTextResult(result, last ? last->GetMessage() : XiString());
  return XiResActionStatus::Normal;
}

// ---- AddressOf

XiBrActionAddressOfImp::XiBrActionAddressOfImp() {
  SetResultType(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt));
}

XiBrActionAddressOfImp::XiBrActionAddressOfImp(const XiBrActionAddressOfImp& other)
    : XiResActionImp(other), variable_(other.variable_) {}

XiResAction XiBrActionAddressOfImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionAddressOfImp> action(new XiBrActionAddressOfImp());
  action->variable_.ReadFrom(reader);
  return XiResAction(action.Get());
}

void XiBrActionAddressOfImp::Bind(XiExprContextImp& context) { BindOptionalArgument(variable_, context); }

XiResActionStatus XiBrActionAddressOfImp::Execute(XiExprContextImp& context, const XiValue& result) {
  int32_t number = -1;
  const XiValue value = brfileaction::Checks(variable_) ? variable_.Evaluate(context, false) : XiValue();
  if (value) {
    xibractionbitmap::NumberTable& table = xibractionbitmap::Numbers();
    const auto known = table.numbers.find(value.Get());
    if (known != table.numbers.end()) {
      number = known->second;
    } else {
      number = table.next++;
      table.numbers[value.Get()] = number;
      table.values[number] = value;
    }
  }
  if (result)
    (void)const_cast<XiValue&>(result).CopyFrom(XiValue::InitFromLong(number));
  return XiResActionStatus::Normal;
}

XiValue XiBrActionAddressOfImp::ValueOfNumber(int32_t number) {
  const auto found = xibractionbitmap::Numbers().values.find(number);
  return found == xibractionbitmap::Numbers().values.end() ? XiValue() : found->second;
}
