// The message reader of the socket-thread link: the resource stream over one
// archive payload (layout in XiSocketOutput.h), one record per ReadNode. Every
// record gets a new unnamed definition of its own id and kind, and a node
// numbered by the stream's counter (from 1) whose origin is the one placeless
// error reference of the message. Record values and tokens are read by the
// shared record reader (resources/binary/XiResRecordReader.h).
//
// A record of a kind above 10 carries no value and is stepped over; a token
// of an unknown tag gives no expression. Everything the peer claims is
// checked against the bytes that arrived: a text length (up to 64 bits) or a
// binary count beyond the bytes left, an argument count beyond what the bytes
// left could hold, a UTF-16 text that does not convert, date or time digits
// of the wrong form, an operator code outside the operator table, nesting of
// composites and expressions deeper than kMaxDepth, more than kMaxItems
// records and tokens in one message, and any read past the end are bad
// input. The first one ends reading and is reported once to the stream's sink
// (code 101); HasFailed then answers true and the socket drops the whole
// message.
#pragma once

#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiString.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResStream.h"

#include <QByteArray>

#include <cstdint>

class XiSocketStreamImp : public XiResStreamImp {
  XI_CHAINED_IDENTITY(XiSocketStreamImp, XiResStreamImp)
public:
  //! Composites open at once plus expressions nested at once, at most.
  static constexpr int32_t kMaxDepth = 1000;
  //! Records plus tokens of one message, at most.
  static constexpr int32_t kMaxItems = 1000000;

  //! Reads the payload (a copy shares the bytes); failures go to the sink.
  XiSocketStreamImp(const QByteArray& payload, const XiError& sink);
  ~XiSocketStreamImp() override = default;
  XiSocketStreamImp(const XiSocketStreamImp&) = delete;
  XiSocketStreamImp& operator=(const XiSocketStreamImp&) = delete;

  //! False: a message carries values, never source text.
  bool IsSourceText() const override;
  //! The next record; false at the FFFFFFFF that closes the open list, and
  //! after bad input.
  bool ReadNode(const XiResBaseProperty& parentDefinition, const XiResVariableContext& context,
                XiResNode& node) override;
  //! One token tree; empty for token 13, an unknown tag and after bad input.
  XiExpr ReadExpression(const XiResVariableContext& context,
                        const XiResBaseProperty& definition) override;
  //! The one placeless reference every node of the message shares.
  XiResErrorReference MakeReference() override;

  //! Reads one record into node; false at FFFFFFFF or on bad input.
  bool ReadRecord(XiResNode& node);
  //! Reads one token tree; false on bad input (an empty tree is no failure).
  bool ReadTokenTree(XiExpr& expression);

  //! True once bad input was met.
  bool HasFailed() const { return failed_; }

private:
  //! The primitives of this form for the shared record reader.
  struct Source;

  bool ReadChildren(const XiResNode& node);
  bool ReadInlineCall(XiExpr& expression);

  // Primitive reads, little-endian; a read past the end is bad input.
  bool ReadBytes(void* bytes, int64_t count);
  bool ReadUInt8(uint8_t& value);
  bool ReadUInt16(uint16_t& value);
  bool ReadUInt32(uint32_t& value);
  bool ReadUInt64(uint64_t& value);
  bool ReadFloat(double& value);
  bool ReadDouble(double& value);
  //! An ArchiveString; the UTF-16 form becomes Latin-1.
  bool ReadText(XiString& text);
  //! A length prefix; wide is set for the UTF-16 form (the length counts units).
  bool ReadLength(uint64_t& length, bool& wide);
  bool ReadBlob(XiBlob& blob);
  bool ReadArgumentCount(int32_t& count);
  int64_t Remaining() const { return payload_.size() - position_; }

  bool EnterLevel();
  void LeaveLevel();
  bool CountItem();
  //! Reports bad input once and ends reading.
  bool Fail(const char* what);

  QByteArray payload_;            //!< shares the socket's bytes
  int64_t position_ = 0;          //!< the next byte to read
  XiResErrorReference reference_; //!< given to every node
  int32_t counter_ = 1;           //!< the next node's position number
  int32_t depth_ = 0;             //!< composites open plus expressions being read
  int32_t items_ = 0;             //!< records and tokens read
  bool failed_ = false;           //!< bad input was met; nothing more is read
};

using XiSocketStream = XiHandle<XiSocketStreamImp, XiResStream>;
