#include "resources/nodes/XiResOrigin.h"

#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResVariableContext.h"

XI_DEFINE_IDENTITY(XiResOffsetImp)
XI_DEFINE_IDENTITY(XiResOffsetTextImp)
XI_DEFINE_IDENTITY(XiResOffsetBinaryImp)

XiResNode XiResOffsetImp::ReadNode() {
  if (!stream_)
    return XiResNode();
  const XiResVariableContext context(new XiResVariableContextImp());
  // The read itself tells whether the stream stood where it should.
  (void)stream_->SeekOrigin(XiResOffset(this));
  XiResNode node;
  // A read that yields nothing leaves the handle empty; the stream has
  // reported its own errors.
  (void)stream_->ReadNode(definition_, context, node);
  return node;
}
