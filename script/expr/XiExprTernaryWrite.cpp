// The conditional node's record of the binary form: tag 9, the operator byte,
// then the condition, the then-operand and the else-operand in place
// (XiResBinaryRecord.h).
#include "script/expr/XiExprTernary.h"

#include "resources/binary/XiResBinaryRecord.h"
#include "resources/nodes/XiResOutput.h"

bool XiExprTernaryImp::Write(XiResOutputImp& output) const {
  XiResRecordBytes item;
  item.AppendByte(static_cast<uint8_t>(operator_));
  return WriteExprRecordItem(output, XiResExprTag::Ternary, item) &&
         WriteExprOperand(output, condition_) && WriteExprOperand(output, then_) &&
         WriteExprOperand(output, else_);
}
