#include "client/browser/controls/XiBrImage.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "core/XiStringTableList.h"
#include "framework/XiResControlFactory.h"

XI_DEFINE_IDENTITY(XiBrImageImp)
XI_DEFINE_IDENTITY(XiBrImageHookImp)
static_assert(sizeof(XiBrImageHookImp) <= XiBrHookImp::kPooledBytes, "the hook fits a pooled block");

namespace {

constexpr int32_t kStretchId = 3029;
constexpr int32_t kAcceptanceId = 3110;
constexpr int32_t kSizeId = 3023;
constexpr int32_t kActionsId = 3294;
constexpr int32_t kValueId = 3495;
constexpr int32_t kMsgMissingSize = 626;
constexpr int32_t kMsgNotBinary = 3263;
constexpr int32_t kDefaultPixels = 100;

} // namespace

void XiBrImageImp::Register(int32_t controlTypeId) { RegisterResClassFactory(controlTypeId, &Make); }

XiControl& XiBrImageImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                              const XiHandle<XiImp>& itf) {
  const XiResVariableContext scope = XiBrInterfaceImp::ReadingScopeFor(itf);
  auto* image = new XiBrImageImp();
  image->preferredWidth = image->preferredHeight = -1;
  return MakeResRead(result, reader, image, [&](XiBrImageImp& made) { return made.ReadProperty(reader, scope); });
}

bool XiBrImageImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case kStretchId: SetStretch(reader.GetBool()); return true;
  case kAcceptanceId: ReadAcceptance(reader, scope); return true;
  case kValueId: value_.ReadFrom(reader); return true;
  default: return XiResImageImp::ReadProperty(reader);
  }
}

void XiBrImageImp::ReadAcceptance(XiResNodeReader& reader, const XiResVariableContext& scope) {
  // A child that is not taken is reported here, once; the element itself is taken.
  ReadResElement(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kSizeId: size_.ReadFrom(reader); return true;
    case kActionsId: XiResActionGroup::Create(acceptActions_, reader, scope); return true;
    default: return false;
    }
  });
}

XiHandle<XiHookImp> XiBrImageImp::MakeHook(XiClassId hookClass) {
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrImageHookImp(this));
  return XiResImageImp::MakeHook(hookClass);
}

void XiBrImageImp::SetEnabled(bool enabled) {
  enabledWanted_ = enabled ? 1 : 0;
  XiResImageImp::SetEnabled(enabled && writable_);
}

void XiBrImageImp::UpdateEditable() {
  XiBrContextImp* context = XiBrContextOf(*this);
  // Only a binding to a field of a row that is found decides.
  if (!context || !value_.GetExpression() || XiBrBoundColumn(value_, *context) == -1)
    return;
  writable_ = XiBrBoundEditable(value_, *context, writable_ != 0) ? 1 : 0;
  XiResImageImp::SetEnabled(writable_ && enabledWanted_);
}

void XiBrImageImp::CheckSize(XiBrContextImp& context, int32_t& nominal, int32_t& minimum, int32_t& maximum,
                             const char* name) {
  if (!IsInBox() || nominal != -1)
    return;
  XiString text;
  (void)context.GetErrorSink()->Report(101, GetString(text, kMsgMissingSize, name, "Image"));
  nominal = minimum = maximum = kDefaultPixels;
}

void XiBrImageImp::Bind(XiBrContextImp& context) {
  CheckSize(context, preferredWidth, minWidth, maxWidth, "PixelWidth");
  CheckSize(context, preferredHeight, minHeight, maxHeight, "PixelHeight");
  XiBrBindArgument(value_, context);
  XiBrBindArgument(size_, context);
  acceptActions_.BindIfSet(context);
}

void XiBrImageImp::ShowValue(const XiValue& value, bool nullClears) {
  if (value->GetTypeCode() == XiTypeCode::Binary) {
    SetPicture(value->IsNull() ? XiBlob() : value->GetBlob());
    return;
  }
  if (nullClears && value->IsNull()) {
    SetPicture(XiBlob());
    return;
  }
  XiString text;
  value_.ReportError(GetString(text, kMsgNotBinary));
  value_.SetExpression(XiExpr()); // reported once: the value is neither read nor written again
}

void XiBrImageImp::Refresh() {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (!context)
    return;
  if (value_.GetExpression()) {
    if (const XiValue value = value_.Evaluate(*context, false))
      ShowValue(value, false);
  }
  UpdateEditable();
}

void XiBrImageImp::ValueChanged(const XiVariableList& changes) {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (!context || !XiBrDependsOn(value_, changes, *context))
    return;
  if (const XiValue value = value_.Evaluate(*context, false))
    ShowValue(value, true);
}

void XiBrImageImp::PictureChanged() {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (context && value_.GetExpression()) {
    if (const XiValue value = value_.Evaluate(*context, false)) {
      const XiBlob picture = GetPicture();
      if (picture)
        value->SetBlob(picture);
      else
        value->SetNull(true);
    }
  }
  XiResImageImp::PictureChanged();
}

bool XiBrImageImp::OnLoadProgress(const XiImageLoadProgress& record) {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (!acceptActions_ || !context)
    return true;
  if (size_.GetExpression())
    (void)size_.EvaluateInto(*context, XiValue::InitFromLong(static_cast<int32_t>(record.progress)));
  XiValue result = XiValue::InitFromBool(0);
  result->SetNull(true); // actions that set no result refuse the picture
  (void)acceptActions_->Execute(*context, result);
  return result.AsShort() != 0;
}
