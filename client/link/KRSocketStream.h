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

#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiString.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResStream.h"

#include <QByteArray>
#include <QDataStream>

#include <cstdint>

class KRSocketStreamImp : public XiResStreamImp {
  XI_CHAINED_IDENTITY(KRSocketStreamImp, XiResStreamImp)
public:
  //! Composites open at once plus expressions nested at once, at most.
  static constexpr int32_t kMaxDepth = 1000;
  //! Elements plus expression nodes of one message, at most.
  static constexpr int32_t kMaxItems = 1000000;

  //! Reads the payload stream (a copy shares the bytes); failures go to the sink.
  KRSocketStreamImp(const QByteArray& payload, const XiError& sink);
  ~KRSocketStreamImp() override = default;
  KRSocketStreamImp(const KRSocketStreamImp&) = delete;
  KRSocketStreamImp& operator=(const KRSocketStreamImp&) = delete;

  //! False: a message carries values, never source text.
  bool IsSourceText() const override;
  //! The next element; false at the int -1 that closes the open list, and
  //! after bad input.
  bool ReadNode(const XiResBaseProperty& parentDefinition, const XiResVariableContext& context,
                XiResNode& node) override;
  //! One token tree; empty for tag 13 and after bad input.
  XiExpr ReadExpression(const XiResVariableContext& context,
                        const XiResBaseProperty& definition) override;
  //! The one placeless reference every node of the message shares.
  XiResErrorReference MakeReference() override;

  //! Reads one element into node; false at the int -1 or on bad input.
  bool ReadElement(XiResNode& node);
  //! Reads one token tree; false on bad input (an empty tree is no failure).
  bool ReadTokenTree(XiExpr& expression);

  //! True once bad input was met.
  bool HasFailed() const { return failed_; }
  //! The position number the next node gets (starts at 1).
  int32_t GetCounter() const { return counter_; }

private:
  //! The primitives of this form for the shared record reader (XiResRecordReader.h).
  struct Source;

  //! Reads children into the node until the -1 that closes them.
  bool ReadChildren(const XiResNode& node);
  bool ReadInlineCall(XiExpr& expression);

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

  bool EnterLevel();
  void LeaveLevel();
  //! Counts one element or expression node; false past kMaxItems.
  bool CountItem();
  //! Reports bad input once and ends reading.
  bool Fail(const char* what);

  QByteArray payload_;              //!< shares the socket's bytes
  QDataStream stream_;              //!< over payload_, read-only
  XiResErrorReference reference_;   //!< given to every node
  int32_t counter_ = 1;             //!< the next node's position number
  int32_t depth_ = 0;               //!< composites open plus expressions being read
  int32_t items_ = 0;               //!< elements and expression nodes read
  bool failed_ = false;             //!< bad input was met; nothing more is read
};

using KRSocketStream = XiHandle<KRSocketStreamImp, XiResStream>;
