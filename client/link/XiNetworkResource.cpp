/*
 * Turns a frame's archive payload into a message with its header and queue cost. The resource's
 * constructor reads the stream to its end, so the stream's failure flag and item count mean
 * something only after that.
 */
#include "client/link/XiNetworkResource.h"

#include "client/link/KRQueueBudget.h"

#include "core/XiStringTableList.h"

XI_DEFINE_IDENTITY(XiNetworkResourceImp)

XiNetworkResourceImp::XiNetworkResourceImp(const XiSocketStream& stream, const XiResBaseProperty& rootDefinition,
                                           const XiResBaseProperty& schema, const XiError& sink,
                                           const CorvelFrameHeader& header)
    : XiResourceImp(stream, rootDefinition, XiResVariableContext(), sink, nullptr, true, true), schema_(schema),
      header_(header) {}

XiNetworkResource ReadArchiveMessage(const QByteArray& payload, const XiResBaseProperty& schema,
                                     const XiError& sink, const CorvelFrameHeader& header) {
  const XiSocketStream reader(new XiSocketStreamImp(payload, sink));
  const XiResCompositeProperty root(new XiResCompositePropertyImp(XiString(), -1));
  // Root id -1 is never on the wire; the payload starts with the root's first child.
  const XiNetworkResource message(new XiNetworkResourceImp(reader, root, schema, sink, header));
  // A payload that ends inside a record loses the whole message, never the link.
  if (reader->HasFailed())
    return XiNetworkResource();
  // Set last because the count of records and tokens is final only now.
  message->SetQueueCost(KRQueueBudget::CostOf(payload.size(), reader->GetItemCount()));
  return message;
}

bool HasStringTables() { return XiStringTableList::Catalogue().Count() > 0; }
