// The identifier's record of the binary form: tag 0 and the name (XiResBinaryRecord.h).
#include "script/expr/XiExprIdentifier.h"

#include "resources/binary/XiResBinaryRecord.h"
#include "resources/nodes/XiResOutput.h"

bool XiExprIdentifierImp::Write(XiResOutputImp& output) const {
  XiResRecordBytes item;
  if (!item.AppendText(name_, output.GetErrorSink()))
    return false;
  return WriteExprRecordItem(output, XiResExprTag::Identifier, item);
}
