#include "reports/engine/XiRwTokenList.h"

#include "reports/engine/XiRwPicture.h"

XI_DEFINE_IDENTITY(XiRwTokenImp)
XI_DEFINE_IDENTITY(XiRwTokenStringImp)
XI_DEFINE_IDENTITY(XiRwTokenExprImp)
XI_DEFINE_IDENTITY(XiRwTokenListImp)

XiString XiRwTokenExprImp::GetText() const {
  if (!expression_)
    return XiString();
  XiValue value;
  expression_->Evaluate(value, 0);
  return XiRwFormatPicture(value, picture_);
}

XiString XiRwTokenListImp::GetText() const {
  XiString text;
  for (int32_t index = 0; index < tokens_.Count(); ++index)
    text.Append((*tokens_.SlotAt(index))->GetText());
  return text;
}

XiRwTokenList XiRwTokenListImp::Snapshot() const {
  const XiRwTokenList copy(new XiRwTokenListImp());
  for (int32_t index = 0; index < tokens_.Count(); ++index) {
    const XiRwToken& token = *tokens_.SlotAt(index);
    copy->Append(XiRwToken(new XiRwTokenStringImp(token->GetText(), token->GetStart())));
  }
  return copy;
}
