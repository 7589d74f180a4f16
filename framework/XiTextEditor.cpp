/*
 * Gives a new editor its starting state: the rectangle goes to the base and its own copy, colour
 * and font from the system.
 */
#include "framework/XiTextEditor.h"

#include "host/native/XinSystem.h"

XI_DEFINE_IDENTITY(XiTextEditorImp)

namespace {

constexpr int32_t kSystemWindowColor = 1;

} // namespace

XiTextEditorImp::XiTextEditorImp(const XinRect& rectangle)
    : XiSelfDrawnImp(0, XiRect(rectangle)), rectangle_(rectangle),
      textBackColor_(static_cast<XiColor>(XinColorSystemGet(kSystemWindowColor))) {
  XiFont::GetDefault(&font_);
}
