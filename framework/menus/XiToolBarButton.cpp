#include "framework/menus/XiToolBarButton.h"

#include "framework/app/XiApplication.h"

XI_DEFINE_IDENTITY(XiToolBarControlImp)
XI_DEFINE_IDENTITY(XiToolBarButtonImp)

bool XiToolBarControlImp::AddTo(XinToolBar*) {
  // Only the kinds of controls know how they go onto a tool bar.
  return false;
}

namespace {

XiString ApplicationSearchList() {
  XiApplication* application = XiApplication::Instance();
  return application ? application->GetApplicationName() : XiString();
}

const char* TextOrNull(const XiString& text) {
  return text.IsEmpty() ? nullptr : text.GetText();
}

} // namespace

XiToolBarButtonImp::XiToolBarButtonImp() : searchList(ApplicationSearchList()) {}

XiToolBarButtonImp::XiToolBarButtonImp(const XiString& bitmap, int32_t tag_, int32_t kind_)
    : firstBitmap(bitmap), secondBitmap(bitmap), searchList(ApplicationSearchList()), kind(kind_) {
  tag = tag_;
}

bool XiToolBarButtonImp::AddTo(XinToolBar* toolBar) {
  const bool bitmapButton = kind == kXinButtonPlain || kind == kXinButtonRadio || kind == kXinButtonCheck;
  if (bitmapButton && firstBitmap.IsEmpty())
    return false;
  const char* first = bitmapButton ? firstBitmap.GetText() : nullptr;
  const char* second = bitmapButton ? TextOrNull(secondBitmap) : nullptr;
  return XinToolBarButtonAdd(toolBar, tag, kind, first, second, TextOrNull(searchList), TextOrNull(firstText),
                             TextOrNull(secondText), shown ? 1 : 0, enabled ? 1 : 0, checked ? 1 : 0) != 0;
}
