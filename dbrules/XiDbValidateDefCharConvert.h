// The CharConvert validation kind (property 2190): typed characters become
// upper case or lower case.
#pragma once

#include "database/model/XiDbValidateDef.h"

#include <cstdint>

// Holds a single choice, upper or lower case, and applies it to whatever passes through: keys,
// values and displayed text. Keys and values come in by reference because the converted form is
// handed back in them.
class XiDbValidateDefCharConvertImp : public XiDbValidateDefImp {
  XI_CHAINED_IDENTITY(XiDbValidateDefCharConvertImp, XiDbValidateDefImp)
public:
  static constexpr int32_t kPropertyId = 2190;
  static constexpr int32_t kUpperKeyword = 2022;
  static constexpr int32_t kLowerKeyword = 2023;

  //! Upper case.
  XiDbValidateDefCharConvertImp() = default;
  ~XiDbValidateDefCharConvertImp() override = default;

  static void Make(XiDbValidateDef& definition, XiResNodeReader& reader, const XiValueType& type);

  // Affects later conversions only; text already converted is not revisited.
  void SetUpper(bool flag) { upper_ = flag ? 1 : 0; }
  bool IsUpper() const { return upper_ != 0; }
  //! A printable character below 256 in the definition's case.
  void ConvertChar(int32_t& character) const;

  void Describe(XiString& text) const override;
  bool AcceptsType(const XiValueType& type) const override;
  bool ValidateValue(XiValue& value) override;
  void ShowValue(XiDbValidateImp& validator, const XiValue& value) override;
  bool FilterKey(XiDbValidateImp& validator, bool checkOnly, int32_t& key) override;
  bool ValidateText(XiDbValidateImp& validator) override;

private:
  // Stays 1 unless Make reads the lower-case keyword or SetUpper clears it.
  int32_t upper_ = 1;
};
