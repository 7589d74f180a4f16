// A message received over the Qt link: the node tree read from the frame's
// payload stream, with the frame's five header words beside it. Word 1 of a
// reply is the id of the request it answers.
#pragma once

#include "client/link/KRFrame.h"
#include "client/link/KRSocketStream.h"
#include "core/XiError.h"
#include "core/XiHandle.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"

class KRNetworkResourceImp : public XiResourceImp {
  XI_CHAINED_IDENTITY(KRNetworkResourceImp, XiResourceImp)
public:
  //! Reads the whole message from the stream under a root of the definition
  //! (a new unnamed composite); the owner schema is the project's, given to
  //! the message for the readers that look definitions up.
  KRNetworkResourceImp(const KRSocketStream& stream, const XiResBaseProperty& rootDefinition,
                       const XiResBaseProperty& ownerSchema, const XiError& sink,
                       const KRFrameHeader& header);
  ~KRNetworkResourceImp() override = default;

  const KRFrameHeader& GetHeader() const { return header_; }
  //! Word 1: the sender's request id, for a reply the id it answers.
  int32_t GetRequestId() const { return header_.requestId; }
  const XiResBaseProperty& GetOwnerSchema() const { return ownerSchema_; }

  //! What the message counts for in a queue (KRQueueBudget.h).
  int64_t GetQueueCost() const { return queueCost_; }
  void SetQueueCost(int64_t cost) { queueCost_ = cost; }

private:
  XiResBaseProperty ownerSchema_; //!< the project's schema, may be empty
  KRFrameHeader header_;          //!< the frame's header words as they arrived
  int64_t queueCost_ = 0;     //!< its payload and nodes, as a queue counts them
};

using KRNetworkResource = XiHandle<KRNetworkResourceImp, XiResource>;

//! Reads a message out of a payload stream under a new unnamed root; empty
//! when the stream is bad input, whose report went to the sink.
KRNetworkResource ReadNetworkMessage(const QByteArray& stream, const XiResBaseProperty& ownerSchema,
                                     const XiError& sink, const KRFrameHeader& header);
