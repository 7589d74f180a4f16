// The CharValidate validation kind (property 2065): the classes of characters
// that may be typed, and further allowed characters.
#pragma once

#include "database/model/XiDbValidateDef.h"

#include <cstdint>

class XiDbValidateDefCharImp : public XiDbValidateDefImp {
  XI_CHAINED_IDENTITY(XiDbValidateDefCharImp, XiDbValidateDefImp)
public:
  static constexpr int32_t kPropertyId = 2065;
  static constexpr int32_t kLettersId = 2017;
  static constexpr int32_t kDigitsId = 2018;
  static constexpr int32_t kSpaceId = 2019;
  static constexpr int32_t kOtherId = 2020;
  static constexpr int32_t kFurtherId = 2189;

  //! Nothing allowed, no further characters.
  XiDbValidateDefCharImp() = default;
  ~XiDbValidateDefCharImp() override = default;

  static void Make(XiDbValidateDef& definition, XiResNodeReader& reader, const XiValueType& type);

  void SetAllowed(bool letters, bool digits, bool space, bool other) {
    letters_ = letters ? 1 : 0;
    digits_ = digits ? 1 : 0;
    space_ = space ? 1 : 0;
    other_ = other ? 1 : 0;
  }
  void SetFurther(const XiString& characters) { further_ = characters; }
  //! True for keys and characters that are not printable, further allowed
  //! characters and the characters of the allowed classes.
  bool IsAllowed(int32_t character) const;

  void Describe(XiString& text) const override;
  bool AcceptsType(const XiValueType& type) const override;
  bool ValidateValue(XiValue& value) override;
  void ShowValue(XiDbValidateImp& validator, const XiValue& value) override;
  bool FilterKey(XiDbValidateImp& validator, bool checkOnly, int32_t& key) override;
  bool ValidateText(XiDbValidateImp& validator) override;

private:
  bool ReadProperty(XiResNodeReader& reader);

  uint8_t letters_ = 0;
  uint8_t digits_ = 0;
  uint8_t space_ = 0;
  uint8_t other_ = 0;
  XiString further_;
};
