// The Range validation kind (property 2066): lower and upper bound of a
// number; out-of-range values are clamped, or refused with the reject flag.
#pragma once

#include "database/model/XiDbValidateDef.h"

#include <cstdint>

class XiDbValidateDefRangeImp : public XiDbValidateDefImp {
  XI_CHAINED_IDENTITY(XiDbValidateDefRangeImp, XiDbValidateDefImp)
public:
  static constexpr int32_t kPropertyId = 2066;
  static constexpr int32_t kLowerId = 2024;
  static constexpr int32_t kUpperId = 2025;
  static constexpr int32_t kRejectId = 2216;

  //! Both bounds absent, of an unnamed type of the given one's code and
  //! length (Double without a type); reject off.
  explicit XiDbValidateDefRangeImp(const XiValueType& type);
  ~XiDbValidateDefRangeImp() override = default;

  static void Make(XiDbValidateDef& definition, XiResNodeReader& reader, const XiValueType& type);

  //! The bounds (null: absent) receive the values, converted.
  const XiValue& GetLower() const { return lower_; }
  const XiValue& GetUpper() const { return upper_; }
  void SetReject(bool flag) { reject_ = flag ? 1 : 0; }

  void Describe(XiString& text) const override;
  bool AcceptsType(const XiValueType& type) const override;
  bool ValidateValue(XiValue& value) override;
  void AdjustValue(XiDbValidateImp& validator, XiValue& value) override;
  bool ValidateText(XiDbValidateImp& validator) override;

private:
  bool ReadProperty(XiResNodeReader& reader);
  void ReadBound(XiResNodeReader& reader, XiValue& bound);
  //! Clamps the value into the bounds; false when it is out of range and
  //! the reject flag is set. Replaced tells whether a bound took its place.
  bool Clamp(XiValue& value, bool& replaced) const;

  XiValue lower_;
  XiValue upper_;
  uint8_t reject_ = 0;
};
