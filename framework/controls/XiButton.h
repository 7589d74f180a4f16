// The button controls over XI button and container definitions: push
// buttons, radio buttons, check boxes and the containers whose buttons the
// interface layer arranges. Before creation the setters edit the definition;
// afterwards they go through the interface layer or raise a warning. Each
// button sizes itself from its text, font and bitmap for the box layout.
#pragma once

#include "core/XiString.h"
#include "framework/control/XiControl.h"

struct XI_BUTTON_DEF;
struct XI_CONTAINER_DEF;
class XiTextImp;

class XiButtonContainerImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiButtonContainerImp, XiControlImp)
public:
  XiButtonContainerImp(int32_t id, const XiRect& rect, int32_t orientation);

  //! Orientations 0 to 3; each setter works only before creation.
  void SetOrientation(int32_t orientation);
  void SetButtonWidth(int16_t width);
  void SetButtonHeight(int16_t height);
  void SetPacked(bool packed);

  int32_t GetTabKind() const override;
  void SetShown(bool shown) override;
  void SetParentShown(bool shown) override;
  void SetEnabled(bool enabled) override;

private:
  XI_CONTAINER_DEF* ContainerDef(int32_t warning);
};

class XiButtonImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiButtonImp, XiControlImp)
public:
  //! A rectangle of four zeros is passed as none.
  XiButtonImp(int32_t id, const XiString& text, const XiRect& rect);

  bool IsChecked();
  void SetChecked(bool checked);
  void SetDefault(bool on);
  void SetCancel(bool on);
  void SetIcon(int32_t iconId) override;
  void SetDownIcon(int32_t iconId);
  void SetIconOption1(int32_t value);
  void SetIconOption2(int16_t value);
  void SetIconOption3(int16_t value);
  //! The main bitmap, which the size computation measures.
  void SetBitmap(const XiHandle<XiBitmapImp>& bitmap) override;
  void SetBitmapOption1(const XiHandle<XiBitmapImp>& bitmap);
  void SetBitmapOption2(const XiHandle<XiBitmapImp>& bitmap);
  void SetBitmapOption3(const XiHandle<XiBitmapImp>& bitmap);
  void SetAlternateText(const XiString& text);
  void SetPixelRect(const XiRect& rect);
  void SetMnemonic(char character);
  void SetMnemonicOccurrence(int16_t occurrence);
  //! A native control window (true) or drawn by the interface layer.
  void SetNative(bool native);
  //! For a native check box or radio button with a caption: 1 puts the caption at the left.
  void SetDrawOption(uint8_t option);
  void SetFrameOption(uint8_t option);
  //! 0 or 1; other values change nothing.
  void SetFlat(int32_t flat);
  //! Neither created, and the same type, native style and draw option.
  bool IsSameKind(const XiButtonImp& other) const;
  //! The definition's or the XI object's button type.
  int32_t ButtonType() const;
  bool IsFlat() const { return flat_ != 0; }

  XiString GetText() override;
  int32_t GetTabKind() const override;
  void SetText(const XiString& text) override;
  void SetFont(const XiFont& font) override;
  void CalcSize(const XiHandle<XiWindowImp>& reference) override;
  void Layout(const XiRect& rect, bool fill) override;
  void OnWindowActivate(bool active) override;

  // The margins around the text (preferred, minimum, maximum).
  int32_t marginV[3] = {2, 2, 2};
  int32_t marginH[3] = {4, 4, 4};

protected:
  XI_BUTTON_DEF* ButtonDef() const;
  //! The definition when not created; else raises the warning and answers null.
  XI_BUTTON_DEF* DefBeforeCreation(int32_t warning);
  void SetButtonType(int32_t type, int32_t warning);
  //! The push-button size rule: frame, bitmap or text with the margins.
  void PushButtonSize();
  //! The native style: 2 native, 1 drawn by the layer.
  int32_t NativeStyle() const;
  bool HasMainBitmap() const;
  //! The clamp of every button, then 2 pixels more on every side when asked.
  void PlaceIn(XiRect rect, bool clamp, bool grow);
  //! Parses the text for a mnemonic, gives it to the button, and answers the text without the marker.
  XiString TakeMnemonic(const XiString& text, char* character, int16_t* occurrence);
  //! The caption of a radio button or check box: a text of the parent (CreateLabel).
  void MakeCaption(const XiControl& parent, XiHandle<XiTextImp>& caption);
  void FitInterface();

  XiString display_;

private:
  void SetBitmapSlot(int which, const XiHandle<XiBitmapImp>& bitmap);
  int16_t flat_ = 0;
  uint8_t frameOption_ = 0;
};

class XiRadioButtonImp : public XiButtonImp {
  XI_CHAINED_IDENTITY(XiRadioButtonImp, XiButtonImp)
public:
  XiRadioButtonImp(int32_t id, const XiString& text, const XiRect& rect);

  //! Type 3 (measured like a bold push button) or 2.
  void SetBoldStyle(bool bold);
  //! Type 5 (the look of a push button) or 2.
  void SetButtonLook(bool look);
  void SetFlat(bool flat);
  void CreateLabel(const XiControl& parent);
  const XiHandle<XiTextImp>& GetCaption() const { return caption_; }

  int32_t GetTabKind() const override;
  void SetAttribute(int32_t mask, bool on) override;
  void SetText(const XiString& text) override;
  void CalcSize(const XiHandle<XiWindowImp>& reference) override;
  void Layout(const XiRect& rect, bool fill) override;

private:
  XiHandle<XiTextImp> caption_;
};

class XiCheckBoxImp : public XiButtonImp {
  XI_CHAINED_IDENTITY(XiCheckBoxImp, XiButtonImp)
public:
  XiCheckBoxImp(int32_t id, const XiString& text, const XiRect& rect);

  //! Type 4 (the look of a push button) or 1.
  void SetButtonLook(bool look);
  void SetFlat(bool flat);
  void CreateLabel(const XiControl& parent);
  void SetSecondaryId(int32_t id) { secondaryId_ = id; }
  //! The item number (the secondary id) by which scripts find the button; -1 without one.
  int32_t GetItemNumber() const { return secondaryId_; }
  const XiHandle<XiTextImp>& GetCaption() const { return caption_; }

  XiHandle<XiImp> FindPart(int32_t id) override;
  int32_t GetTabKind() const override;
  void SetAttribute(int32_t mask, bool on) override;
  void SetText(const XiString& text) override;
  void CalcSize(const XiHandle<XiWindowImp>& reference) override;
  void Layout(const XiRect& rect, bool fill) override;

private:
  int32_t secondaryId_ = -1;
  XiHandle<XiTextImp> caption_;
};
