#include "framework/XiTextEditor.h"

#include "host/native/XinSystem.h"
#include "xi/XiObject.h"

XI_DEFINE_IDENTITY(XiTextEditorImp)

namespace {

constexpr int32_t kSystemWindowColor = 1;

} // namespace

XiTextEditorImp::XiTextEditorImp(const XinRect& rectangle)
    : XiControlImp(xi_add_self_drawn_def(nullptr, 0, &rectangle, XI_ATR_FOCUSABLE)), rectangle_(rectangle),
      textBackColor_(static_cast<XiColor>(XinColorSystemGet(kSystemWindowColor))) {
  XiFont::GetDefault(&font_);
}
