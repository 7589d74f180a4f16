// Entry templates (property 2067): fixed-position masks such as
// "(999) 999-9999" or "DD.MM.YYYY". Placeholder characters mark the positions
// the user fills, every other character is shown as it stands and skipped
// while typing:
//   9 a digit          8 a digit or a space     A N n a letter
//   B a letter or a space                       X any printable character
//   D Y M a date digit; at position 0 also "=", "+" and "-" start an entry
//     relative to the current value or to today ("+3W": three weeks on)
//   H S h s m a time digit                      a A or P (AM/PM)
//   M directly after A and m directly after a are literals.
// The definition formats values; its validator keeps the characters typed
// into the placeholders (the input) and turns keys into edits of them.
#pragma once

#include "database/model/XiDbValidate.h"
#include "dbrules/XiDbValidateDefMask.h"

#include <cstdint>
#include <string>

class XiDbValidateDefTemplateImp : public XiDbValidateDefMaskImp {
  XI_CHAINED_IDENTITY(XiDbValidateDefTemplateImp, XiDbValidateDefMaskImp)
public:
  static constexpr int32_t kPropertyId = 2067;

  //! An empty template without expression.
  XiDbValidateDefTemplateImp() = default;
  ~XiDbValidateDefTemplateImp() override = default;

  static void Make(XiDbValidateDef& definition, XiResNodeReader& reader, const XiValueType& type);

  void Describe(XiString& text) const override { text = "Template"; }
  void CreateValidator(XiDbValidate& validator, const XiDbTextControl& control) override;
  XiString& FormatValue(XiString& text, const XiValue& value) override;
  void ReadValue(XiDbValidateImp& validator, XiValue& value) override;
  void ShowValue(XiDbValidateImp& validator, const XiValue& value) override;
  //! The control keeps its selection.
  void PlaceCaret(XiDbValidateImp& validator) override {}
  bool FilterKey(XiDbValidateImp& validator, bool checkOnly, int32_t& key) override;
  bool ValidateText(XiDbValidateImp& validator) override;
  //! Code 204, message 2054 with the character's code (0 for an unfilled placeholder).
  void ReportBadCharacter(int32_t code) { ReportRefusal(kMsgBadCharacter, code); }
};

class XiDbValidateTemplateImp : public XiDbValidateImp, public XiPooled<XiDbValidateTemplateImp, 25> {
  XI_CHAINED_IDENTITY(XiDbValidateTemplateImp, XiDbValidateImp)
public:
  using XiPooled<XiDbValidateTemplateImp, 25>::operator new;
  using XiPooled<XiDbValidateTemplateImp, 25>::operator delete;

  XiDbValidateTemplateImp(const XiDbValidateDef& definition, const XiDbTextControl& control);
  ~XiDbValidateTemplateImp() override = default;

  bool GetBeep() override { return beep_ != 0; }
  void SetBeep(bool flag) override { beep_ = flag ? 1 : 0; }
  bool LimitsTyping() override { return limitTyping_ != 0; }
  void SetLimitTyping(bool flag) override { limitTyping_ = flag ? 1 : 0; }
  //! The null key's entry of the table becomes this validator's template.
  bool ApplyFormat(const XiDbValidateFormat& format) override;
  //! The characters typed from the current input on, then the value read.
  void ConvertText(const XiString& text, XiValue& value) override;

  //! The format override, else the definition's template text.
  std::string Template() const;
  const std::string& Input() const { return input_; }

  // The definition's typing operations, on this validator's state.
  void Show(const XiValue& value);
  void Read(XiValue& value);
  bool Filter(bool checkOnly, int32_t& key);
  bool Validate(XiDbValidateDefTemplateImp& definition);

private:
  enum Class : int32_t { kFree = 0, kDateTime = 1, kRefused = 2, kLiteral = 3, kPastEnd = 4 };

  //! What the key is at the display position; typing (not checking) lets the
  //! relative-entry keys change the state.
  Class Classify(int32_t key, int32_t position, bool typing);
  int32_t DisplayToInput(int32_t position) const;
  int32_t InputToDisplay(int32_t index) const;
  bool InsertKey(bool checkOnly, int32_t key, int32_t& caret, bool& changed);
  void ClearRange(int32_t start, int32_t end);
  void ShowInput();
  void ReadRelative(XiValue& value);
  void ClearRelative() { relative_ = relativeToValue_ = 0; }

  std::string input_;
  std::string saved_;
  uint8_t relative_ = 0;
  uint8_t relativeToValue_ = 0;
  XiValue editValue_;
  XiString override_;
  uint8_t beep_ = 0;
  uint8_t limitTyping_ = 0;
};

//! The input laid into the template: placeholders show the next input
//! character (a space once it is used up), literals themselves. The empty
//! text for an empty input under null-as-empty.
std::string LayIntoTemplate(const std::string& templateText, const std::string& input);
