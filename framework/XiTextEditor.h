// The text editor control, as far as its resource-defined kind sets it up:
// the settings a definition gives, with their defaults. The live editor
// (editor/XiTextEditorControl.h) draws and edits on top of them.
//
//   text background colour   the system window colour (system colour 1)
//   frame colour             0x80000000
//   text margins             top 4, left 4, bottom 0, right 0 pixels
//   width, height            80 characters, 20 lines
//   edges follow the window  both off
//   font                     the default font
#pragma once

#include "framework/controls/XiSelfDrawn.h"

#include <cstdint>

class XiTextEditorImp : public XiSelfDrawnImp {
  XI_CHAINED_IDENTITY(XiTextEditorImp, XiSelfDrawnImp)
public:
  //! The editor with its defaults at the rectangle.
  explicit XiTextEditorImp(const XinRect& rectangle);
  ~XiTextEditorImp() override = default;

  XiColor GetTextBackColor() const { return textBackColor_; }
  void SetTextBackColor(XiColor color) { textBackColor_ = color; }
  XiColor GetFrameColor() const { return frameColor_; }
  void SetFrameColor(XiColor color) { frameColor_ = color; }
  int32_t GetMarginTop() const { return marginTop_; }
  int32_t GetMarginLeft() const { return marginLeft_; }
  int32_t GetMarginBottom() const { return marginBottom_; }
  int32_t GetMarginRight() const { return marginRight_; }
  void SetMarginTop(int32_t pixels) { marginTop_ = pixels; }
  void SetMarginLeft(int32_t pixels) { marginLeft_ = pixels; }
  void SetMarginBottom(int32_t pixels) { marginBottom_ = pixels; }
  void SetMarginRight(int32_t pixels) { marginRight_ = pixels; }
  int32_t GetWidthInCharacters() const { return widthInCharacters_; }
  void SetWidthInCharacters(int32_t count) { widthInCharacters_ = count; }
  int32_t GetHeightInLines() const { return heightInLines_; }
  void SetHeightInLines(int32_t count) { heightInLines_ = count; }
  bool BottomFollowsWindow() const { return bottomFollows_ != 0; }
  void SetBottomFollowsWindow(bool flag) { bottomFollows_ = flag ? 1 : 0; }
  bool RightFollowsWindow() const { return rightFollows_ != 0; }
  void SetRightFollowsWindow(bool flag) { rightFollows_ = flag ? 1 : 0; }

  //! Its own font (the base keeps none of its own).
  void SetFont(const XiFont& font) override { font_ = font; }
  const XiFont& GetFont() const { return font_; }
  //! Where the editor is placed (all zero until it is given a place).
  const XinRect& GetRectangle() const { return rectangle_; }

  //! The default frame colour.
  static constexpr XiColor kDefaultFrameColor = 0x80000000u;

private:
  XinRect rectangle_;
  XiFont font_;
  XiColor textBackColor_;
  XiColor frameColor_ = kDefaultFrameColor;
  int32_t marginTop_ = 4;
  int32_t marginLeft_ = 4;
  int32_t marginBottom_ = 0;
  int32_t marginRight_ = 0;
  int32_t widthInCharacters_ = 80;
  int32_t heightInLines_ = 20;
  uint8_t bottomFollows_ = 0;
  uint8_t rightFollows_ = 0;
};
