/*
 * Sets a control's rectangle and default font at construction; SetFont replaces the font.
 */
#include "framework/XiControl.h"

XI_DEFINE_IDENTITY(XiControlImp)

XiControlImp::XiControlImp(const XinRect& rectangle) : rectangle_(rectangle) { XiFont::GetDefault(&font_); }

void XiControlImp::SetFont(const XiFont& font) { font_ = font; }
