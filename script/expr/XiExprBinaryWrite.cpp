// The binary node's record of the binary form: tag 8, the operator byte, then
// the left and the right operand in place (XiResBinaryRecord.h).
#include "script/expr/XiExprBinary.h"

#include "resources/binary/XiResBinaryRecord.h"
#include "resources/nodes/XiResOutput.h"

bool XiExprBinaryImp::Write(XiResOutputImp& output) const {
  XiResRecordBytes item;
  item.AppendByte(static_cast<uint8_t>(operator_));
  return WriteExprRecordItem(output, XiResExprTag::Binary, item) &&
         WriteExprOperand(output, GetOperand(0)) && WriteExprOperand(output, GetOperand(1));
}
