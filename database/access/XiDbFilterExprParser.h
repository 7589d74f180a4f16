// The parser of conditions that select records: it resolves names as the
// resource-script parser does and refuses every operator with a side effect
// (the increments, decrements and assignments), since evaluating a condition
// must change nothing. Each refused node is reported (code 1, message 2188)
// to the parser's error object; the caller tests it after the binding.
#pragma once

#include "script/XiResExprParser.h"

#include <cstdint>

class XiDbFilterExprParserImp : public XiResExprParserImp {
  XI_CHAINED_IDENTITY(XiDbFilterExprParserImp, XiResExprParserImp)
public:
  static constexpr int32_t kMsgSideEffect = 2188;

  XiDbFilterExprParserImp(const XiResVariableContext& scope, uint8_t lookupFlag)
      : XiResExprParserImp(scope, lookupFlag) {}
  ~XiDbFilterExprParserImp() override = default;

  void CheckNode(XiExprImp& node) override;
};
