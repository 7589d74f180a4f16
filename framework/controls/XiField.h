// The data-entry field over an XI field definition, and the form that holds
// fields. The field sizes itself in average character widths and text
// lines (or in pixels when a pixel width is set), keeps whole lines when it
// is laid out, and can carry a small button inside or beside its text.
#pragma once

#include "framework/control/XiControl.h"

struct XI_FIELD_DEF;

class XiFormImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiFormImp, XiControlImp)
public:
  explicit XiFormImp(int32_t id);
  //! The buffer size of every field of the form.
  void SetBufferSize(int32_t size);

  int32_t GetTabKind() const override;
  void SetShown(bool shown) override;
  void SetParentShown(bool shown) override;
};

class XiFieldImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiFieldImp, XiControlImp)
public:
  //! The origin and width are in form units; the buffer size in characters.
  XiFieldImp(int32_t id, const XiPoint& origin, int16_t width, int16_t bufferSize);

  //! Characters without the terminating zero; out of 1 to 32766 it warns and clamps.
  void SetBufferSize(int32_t size);
  bool GetSelection(int32_t& start, int32_t& end);
  void SetSelection(int32_t start, int32_t end);
  int16_t GetWidth();
  //! Form units.
  void SetWidth(int32_t width);
  //! Text lines.
  void SetHeight(int32_t lines);
  void SetPixelRect(const XiRect& rect);
  void SetPixelWidth(int32_t width);
  void SetPixelHeight(int16_t height);
  void SetDefaultWidthChars(int32_t chars);
  void SetMinimumWidthChars(int32_t chars) { minChars_ = chars; }
  void SetMaximumWidthChars(int32_t chars) { maxChars_ = chars; }
  void SetMinimumPixelWidth(int32_t width) { minPixels_ = width; }
  void SetMaximumPixelWidth(int32_t width) { maxPixels_ = width; }
  void SetMinimumRows(int32_t rows) { minRows_ = rows; }
  void SetMaximumRows(int32_t rows) { maxRows_ = rows; }
  //! 0 no frame style, 1 the first, any other value the second.
  void SetFrameStyle(int32_t style);
  //! 0 no button; 1 and other values a button (1 also sets the button's second flag).
  void SetButton(int32_t mode);
  void SetButtonIcon(int32_t iconId);
  void SetButtonBitmap(const XiHandle<XiBitmapImp>& bitmap);
  void SetButtonWidth(int32_t width);
  void SetButtonInside(bool inside);
  void SetButtonGap(int16_t gap);
  bool GetTextOption1();
  void SetTextOption1(bool on);
  void SetTextOption2(bool on);
  void SetTextOption3(bool on);
  //! The fourth text option: the text is of variable length (a field bound to a VarString column).
  void SetTextOption4(bool on);
  void SetFieldOption(int32_t option);
  void SetMnemonic(char character);
  void SetAttribute2(bool on);
  void SetSecondaryId(int32_t id) { secondaryId_ = id; }
  //! The item number (the secondary id) by which scripts find the field; -1 without one.
  int32_t GetItemNumber() const { return secondaryId_; }
  int32_t GetRequestedBufferSize() const { return requestedBufferSize_; }
  int32_t GetButtonIcon() const { return buttonIcon_; }
  bool HasButtonSecondFlag() const { return buttonSecondFlag_ != 0; }
  int32_t GetLineHeight() const { return lineHeight_; }
  int32_t GetFrameAllowance() const { return frameAllowance_; }

  XiHandle<XiImp> FindPart(int32_t id) override;
  XiRect GetOuterRect() override;
  int32_t GetTabKind() const override;
  void SetFont(const XiFont& font) override;
  void CalcSize(const XiHandle<XiWindowImp>& reference) override;
  void Layout(const XiRect& rect, bool fill) override;
  virtual void SetAttribute256(bool on);

private:
  XI_FIELD_DEF* FieldDef() const;
  XI_FIELD_DEF* DefBeforeCreation(int32_t warning);
  void SetTextOption(int index, bool on, int32_t warning);
  bool HasFrameStyle() const;

  int32_t secondaryId_ = -1;
  int32_t requestedBufferSize_ = -1;
  int32_t rows_ = -1, minRows_ = -1, maxRows_ = -1;
  int32_t chars_ = -1, minChars_ = -1, maxChars_ = -1;
  int32_t pixels_ = -1, minPixels_ = -1, maxPixels_ = -1;
  int32_t lineHeight_ = 0, outsideButton_ = 0, frameAllowance_ = 0;
  // What the XI field definition has no place for.
  int32_t buttonIcon_ = 1026;
  int16_t buttonSecondFlag_ = 0;
};
