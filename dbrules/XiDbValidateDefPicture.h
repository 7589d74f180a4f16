// Numeric pictures (property 2068): edit masks such as "ZZZ,ZZ9.99" or
// "$$$,$$9.99CR". The definition lays numbers into the picture for display,
// rounding half up to its decimal places; its validator takes calculator-style
// entry: integer digits enter at the decimal point and push the earlier ones
// left, fraction digits enter after it.
//
// Picture characters (integer part / fraction part):
//   9  digit, "0" when none is left          Z  digit, blank when none is left
//   ,  group character; once no digit is left it acts as its left neighbour
//   $  digit; then the currency symbol; further left blank     * as $, filled with "*"
//   +  digit; then the sign / the sign        -  digit; then "-" or blank / "-" or blank
//   (  digit; then "(" or blank / blank       )  blank / ")" or blank
//   %  blank / "%"    CR  blank / "CR" or blanks    DR  blank / "CR" or "DR"
// The decimal character is "." and the group character ","; the currency
// symbol is the regional settings' ("$" when they have none).
#pragma once

#include "database/model/XiDbValidate.h"
#include "dbrules/XiDbValidateDefMask.h"

#include <cstdint>
#include <string>

//! The number's text laid into the picture. Full tells whether the integer
//! digits fill the picture's integer positions. Under null-as-empty an empty
//! text gives the empty text (and full false).
std::string LayNumber(const std::string& picture, const std::string& text, bool& full);
//! The index of the picture's first ".", or its length without one.
int32_t PictureDecimalPosition(const std::string& picture);

class XiDbValidateDefPictureImp : public XiDbValidateDefMaskImp {
  XI_CHAINED_IDENTITY(XiDbValidateDefPictureImp, XiDbValidateDefMaskImp)
public:
  static constexpr int32_t kPropertyId = 2068;

  //! An empty picture without expression.
  XiDbValidateDefPictureImp() = default;
  ~XiDbValidateDefPictureImp() override = default;

  static void Make(XiDbValidateDef& definition, XiResNodeReader& reader, const XiValueType& type);

  //! The picture text, and the decimal position with it.
  void SetText(const XiString& text) override;
  int32_t GetDecimalPosition() const { return decimal_; }

  bool IsPicture() const override { return true; }
  void Describe(XiString& text) const override { text = "Picture"; }
  void CreateValidator(XiDbValidate& validator, const XiDbTextControl& control) override;
  XiString& FormatValue(XiString& text, const XiValue& value) override;
  void ReadValue(XiDbValidateImp& validator, XiValue& value) override;
  void ShowValue(XiDbValidateImp& validator, const XiValue& value) override;
  //! A caret at the start moves to the decimal position.
  void PlaceCaret(XiDbValidateImp& validator) override;
  bool FilterKey(XiDbValidateImp& validator, bool checkOnly, int32_t& key) override;

private:
  int32_t decimal_ = 0;
};

class XiDbValidatePictureImp : public XiDbValidateImp, public XiPooled<XiDbValidatePictureImp, 25> {
  XI_CHAINED_IDENTITY(XiDbValidatePictureImp, XiDbValidateImp)
public:
  using XiPooled<XiDbValidatePictureImp, 25>::operator new;
  using XiPooled<XiDbValidatePictureImp, 25>::operator delete;

  XiDbValidatePictureImp(const XiDbValidateDef& definition, const XiDbTextControl& control)
      : XiDbValidateImp(definition, control) {}
  ~XiDbValidatePictureImp() override = default;

  bool IsPicture() override { return true; }
  bool GetBeep() override { return beep_ != 0; }
  void SetBeep(bool flag) override { beep_ = flag ? 1 : 0; }
  bool LimitsTyping() override { return limitTyping_ != 0; }
  void SetLimitTyping(bool flag) override { limitTyping_ = flag ? 1 : 0; }
  //! The characters typed on a string of its own, then the value read.
  void ConvertText(const XiString& text, XiValue& value) override;

  const std::string& Input() const { return input_; }
  bool IsFull() const { return full_ != 0; }

  // The definition's typing operations, on this validator's state.
  void Show(const XiValue& value);
  bool Filter(bool checkOnly, int32_t& key);

private:
  const std::string Picture() const;
  int32_t Decimal() const;
  int32_t RawIndex(int32_t position) const;
  bool HasSign() const;
  bool InsertNumeric(int32_t key, int32_t& caret, bool& changed);
  int32_t DeleteRange(int32_t start, int32_t end);
  void Refuse() const;
  std::string Lay();

  std::string input_;
  std::string saved_;
  uint8_t full_ = 0;
  uint8_t beep_ = 0;
  uint8_t limitTyping_ = 0;
};
