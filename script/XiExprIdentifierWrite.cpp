// The identifier's record of the binary form: tag 0 and the name (XiResBinaryRecord.h).
#include "script/XiExprIdentifier.h"

#include "resources/XiResBinaryRecord.h"
#include "resources/XiResOutput.h"

bool XiExprIdentifierImp::Write(XiResOutputImp& output) const {
  XiResRecordBytes item;
  if (!item.AppendText(name_, output.GetErrorSink()))
    return false;
  return WriteExprRecordItem(output, XiResExprTag::Identifier, item);
}
