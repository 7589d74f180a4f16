// A message received over the socket-thread link: the node tree read from a
// frame's archive payload (XiSocketStream.h), with the frame's header beside
// it. The header's request id and answered id are what the link pairs
// replies with.
#pragma once

#include "client/link/CorvelFrame.h"
#include "client/link/XiSocketStream.h"
#include "core/XiError.h"
#include "core/XiHandle.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"

class XiNetworkResourceImp : public XiResourceImp {
  XI_CHAINED_IDENTITY(XiNetworkResourceImp, XiResourceImp)
public:
  //! Reads the whole message from the stream under the root definition; the
  //! schema is the project's, kept for the readers that look definitions up.
  XiNetworkResourceImp(const XiSocketStream& stream, const XiResBaseProperty& rootDefinition,
                       const XiResBaseProperty& schema, const XiError& sink, const CorvelFrameHeader& header);
  ~XiNetworkResourceImp() override = default;

  const CorvelFrameHeader& GetHeader() const { return header_; }
  int32_t GetRequestId() const { return header_.requestId; }
  int32_t GetAnsweredId() const { return header_.answeredId; }
  const XiResBaseProperty& GetSchema() const { return schema_; }

  //! What the message counts for in a queue (KRQueueBudget.h).
  int64_t GetQueueCost() const { return queueCost_; }
  void SetQueueCost(int64_t cost) { queueCost_ = cost; }

private:
  XiResBaseProperty schema_;  //!< the project's schema, may be empty
  CorvelFrameHeader header_;  //!< the frame's header as it arrived
  int64_t queueCost_ = 0;     //!< its payload and nodes, as a queue counts them
};

using XiNetworkResource = XiHandle<XiNetworkResourceImp, XiResource>;

//! Reads a message out of an archive payload under a new unnamed composite
//! root of id -1; empty when the payload is bad input, reported to the sink.
XiNetworkResource ReadArchiveMessage(const QByteArray& payload, const XiResBaseProperty& schema,
                                     const XiError& sink, const CorvelFrameHeader& header);

//! Whether the message catalogue holds at least one string table (the
//! project fetch asks before it fetches them).
bool HasStringTables();
