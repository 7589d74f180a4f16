// A static text over an XI text definition, with optional mnemonic parsing
// ("~" marks the access character, or "&" when the text has no "~"), and the
// space holder: an empty text that takes a place of 1 pixel in box layouts.
#pragma once

#include "core/XiString.h"
#include "framework/control/XiControl.h"

#include <string>

//! Finds the first "~" (only without one, the first "&"); a marker followed by a character gives
//! that character and its occurrence (1 + its earlier appearances), and is removed from the text.
bool ParseMnemonic(std::string& text, char& character, int16_t& occurrence);

class XiTextImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiTextImp, XiControlImp)
public:
  //! A text definition with no parent, the id, the rectangle, attributes visible and enabled.
  XiTextImp(int32_t id, const XiRect& rect, const char* text);

  void EnableMnemonic() { mnemonic_ = true; }
  //! The mnemonic character and its occurrence: the definition's, or the XI object's once created.
  void SetMnemonic(char character);
  void SetMnemonicOccurrence(int16_t occurrence);
  //! Before creation the definition's pixel rectangle; afterwards the control's rectangle, redrawn.
  void SetPixelRect(const XiRect& rect);

  XiString GetText() override;
  void SetText(const XiString& text) override;
  //! Created: the XI object's font, without a new layout; else the definition's.
  void SetFont(const XiFont& font) override;
  void CalcSize(const XiHandle<XiWindowImp>& reference) override;
  void Layout(const XiRect& rect, bool flag) override;

private:
  XiString display_;
  bool mnemonic_ = false;
};

class XiSpaceHolderImp : public XiTextImp {
  XI_CHAINED_IDENTITY(XiSpaceHolderImp, XiTextImp)
public:
  explicit XiSpaceHolderImp(int32_t id);
  //! The sizes stay 1.
  void CalcSize(const XiHandle<XiWindowImp>& reference) override;
  //! Nothing: a space holder has no rectangle of its own.
  void Layout(const XiRect& rect, bool flag) override;
};
