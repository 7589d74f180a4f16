// The message reader of the Qt link: the resource stream over one payload
// stream (layout in KRSocketOutput.h), one element per ReadNode. Every
// element gets a new unnamed definition of its own id and kind, and a node
// numbered by the stream's counter.
//
// The payload comes from the peer, so nothing it claims is trusted: a text or
// binary count beyond the bytes left, a kind outside 0 to 10, an expression
// tag outside 0 to 16, an operator code outside the operator table, a
// negative argument count, date or time digits of the wrong form, nesting of
// composites and expressions deeper than kMaxDepth, more than kMaxItems
// elements and expression nodes in one message (each becomes an object far
// larger than its bytes) and any read past the end of the payload are bad
// input. The first one ends reading, is reported once
// to the stream's sink (code 101, with what was wrong) and HasFailed answers
// true: the socket then drops the whole message rather than hand on part of it.
#pragma once

#include "client/link/XiLinkStream.h"
#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiString.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResStream.h"

#include <QByteArray>
#include <QDataStream>

#include <cstdint>

class KRSocketStreamImp : public XiLinkStreamImp {
  XI_CHAINED_IDENTITY(KRSocketStreamImp, XiResStreamImp)
public:
  //! Reads the payload stream (a copy shares the bytes); failures go to the sink.
  KRSocketStreamImp(const QByteArray& payload, const XiError& sink);
  ~KRSocketStreamImp() override = default;
  KRSocketStreamImp(const KRSocketStreamImp&) = delete;
  KRSocketStreamImp& operator=(const KRSocketStreamImp&) = delete;

  //! Reads one element into node; false at the int -1 or on bad input.
  bool ReadElement(XiResNode& node);
  //! Reads one token tree; false on bad input (an empty tree is no failure).
  bool ReadTokenTree(XiExpr& expression) override;

private:
  //! The primitives of this form for the shared record reader (XiResRecordReader.h).
  struct Source;

  bool ReadItem(XiResNode& node) override { return ReadElement(node); }

  // Primitive reads; a read past the end is bad input.
  bool ReadInt(int32_t& value);
  bool ReadShort(int16_t& value);
  bool ReadDouble(double& value);
  bool ReadBool(bool& value);
  bool ReadText(XiString& text);
  bool ReadBlob(XiBlob& blob);
  bool ReadArgumentCount(int32_t& count);
  //! The stream's state after a read: false (and failed) past the end.
  bool Checked();
  //! Bytes not yet read.
  qint64 Remaining() const;

  QDataStream stream_; //!< over payload_, read-only
};

using KRSocketStream = XiHandle<KRSocketStreamImp, XiResStream>;
