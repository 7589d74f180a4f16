// The unary node's record of the binary form: tag 7, the operator byte, then
// the operand in place (XiResBinaryRecord.h). The convert-to-variable node
// writes itself this way too, with operator 45.
#include "script/expr/XiExprUnary.h"

#include "resources/binary/XiResBinaryRecord.h"
#include "resources/nodes/XiResOutput.h"

bool XiExprUnaryImp::Write(XiResOutputImp& output) const {
  XiResRecordBytes item;
  item.AppendByte(static_cast<uint8_t>(operator_));
  return WriteExprRecordItem(output, XiResExprTag::Unary, item) && WriteExprOperand(output, operand_);
}
