#include "database/access/XiDbFilterExprParser.h"

#include "core/XiError.h"
#include "database/model/XiDbMessages.h"

XI_DEFINE_IDENTITY(XiDbFilterExprParserImp)

namespace {

bool HasSideEffect(XiExprOperator op) {
  const int32_t code = ExprOperatorIndex(op);
  const bool step = code >= ExprOperatorIndex(XiExprOperator::PostIncrement) &&
                    code <= ExprOperatorIndex(XiExprOperator::PreDecrement);
  const bool assignment = code >= ExprOperatorIndex(XiExprOperator::Assign) &&
                          code <= ExprOperatorIndex(XiExprOperator::BitOrAssign);
  return step || assignment;
}

} // namespace

void XiDbFilterExprParserImp::CheckNode(XiExprImp& node) {
  if (HasSideEffect(node.GetOperator()))
    ReportToExprSink(GetErrorSink(), 1, xidb::Message(kMsgSideEffect));
  XiResExprParserImp::CheckNode(node);
}
