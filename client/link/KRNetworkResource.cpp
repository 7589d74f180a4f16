/*
 * Builds a message from a payload stream and prices it for the queue. The base class constructor
 * is handed the stream, and it runs before the schema and header members are set.
 */
#include "client/link/KRNetworkResource.h"

#include "client/link/KRQueueBudget.h"

XI_DEFINE_IDENTITY(KRNetworkResourceImp)

KRNetworkResourceImp::KRNetworkResourceImp(const KRSocketStream& stream,
                                           const XiResBaseProperty& rootDefinition,
                                           const XiResBaseProperty& ownerSchema, const XiError& sink,
                                           const KRFrameHeader& header)
    : XiResourceImp(stream, rootDefinition, XiResVariableContext(), sink, nullptr, true, true),
      ownerSchema_(ownerSchema), header_(header) {}

KRNetworkResource ReadNetworkMessage(const QByteArray& stream, const XiResBaseProperty& ownerSchema,
                                     const XiError& sink, const KRFrameHeader& header) {
  const KRSocketStream reader(new KRSocketStreamImp(stream, sink));
  const XiResCompositeProperty root(new XiResCompositePropertyImp(XiString(), -1));
  const KRNetworkResource message(new KRNetworkResourceImp(reader, root, ownerSchema, sink, header));
  // The constructor returns no result, so the reader is asked afterwards whether the input was
  // bad.
  if (reader->HasFailed())
    return KRNetworkResource();
  // The item count is taken after construction, once the nodes have been read.
  message->SetQueueCost(KRQueueBudget::CostOf(stream.size(), reader->GetItemCount()));
  return message;
}
