// The String validation kind (property 2112): a list of allowed texts,
// compared ignoring case; the empty text is always allowed.
#pragma once

#include "database/model/XiDbValidateDef.h"

#include <cstdint>

class XiDbValidateDefStringImp : public XiDbValidateDefImp {
  XI_CHAINED_IDENTITY(XiDbValidateDefStringImp, XiDbValidateDefImp)
public:
  static constexpr int32_t kPropertyId = 2112;
  static constexpr int32_t kTextId = 2000;

  XiDbValidateDefStringImp() = default;
  ~XiDbValidateDefStringImp() override = default;

  static void Make(XiDbValidateDef& definition, XiResNodeReader& reader, const XiValueType& type);

  void AddText(const XiString& text) { texts_.Append(text); }

  void Describe(XiString& text) const override;
  bool AcceptsType(const XiValueType& type) const override;
  bool ValidateValue(XiValue& value) override;
  bool ValidateText(XiDbValidateImp& validator) override;

private:
  //! True for the empty text and the listed ones; else message 2055.
  bool Allows(const XiString& text);

  XiSlotArray<XiString> texts_{10};
};
