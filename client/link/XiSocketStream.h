// The message reader of the socket-thread link: the resource stream over one
// archive payload (layout in XiSocketOutput.h), one record per ReadNode. Every
// record gets a new unnamed definition of its own id and kind, and a node
// numbered by the stream's counter (from 1) whose origin is the one placeless
// error reference of the message. Record values and tokens are read by the
// shared record reader (resources/binary/XiResRecordReader.h).
//
// A record of a kind above 10 carries no value: its node has the record's id
// and kind and nothing else, and the next record follows at once; a token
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

#include "client/link/XiLinkStream.h"
#include "resources/binary/XiResLittleEndian.h"
#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiString.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResStream.h"

#include <QByteArray>

#include <cstdint>

class XiSocketStreamImp : public XiLinkStreamImp {
  XI_CHAINED_IDENTITY(XiSocketStreamImp, XiResStreamImp)
public:
  //! Reads the payload (a copy shares the bytes); failures go to the sink.
  XiSocketStreamImp(const QByteArray& payload, const XiError& sink);
  ~XiSocketStreamImp() override = default;
  XiSocketStreamImp(const XiSocketStreamImp&) = delete;
  XiSocketStreamImp& operator=(const XiSocketStreamImp&) = delete;

  //! Reads one record into node; false at FFFFFFFF or on bad input.
  bool ReadRecord(XiResNode& node);
  //! Reads one token tree; false on bad input (an empty tree, as for an
  //! unknown tag, is no failure).
  bool ReadTokenTree(XiExpr& expression) override;

private:
  //! The primitives of this form for the shared record reader.
  struct Source;

  bool ReadItem(XiResNode& node) override { return ReadRecord(node); }

  // Primitive reads, little-endian; a read past the end is bad input.
  bool ReadBytes(void* bytes, int64_t count);
  //! A little-endian Stored, given as the value's type.
  template <class Stored, class Value>
  bool ReadLittleEndian(Value& value) {
    return XiResReadLittleEndian<Stored>(value,
                                         [this](uint8_t* bytes, uint32_t count) { return ReadBytes(bytes, count); });
  }
  bool ReadUInt8(uint8_t& value) { return ReadBytes(&value, 1); }
  bool ReadUInt16(uint16_t& value) { return ReadLittleEndian<uint16_t>(value); }
  bool ReadUInt32(uint32_t& value) { return ReadLittleEndian<uint32_t>(value); }
  bool ReadUInt64(uint64_t& value) { return ReadLittleEndian<uint64_t>(value); }
  bool ReadDouble(double& value) { return ReadLittleEndian<double>(value); }
  //! An ArchiveString; the UTF-16 form becomes Latin-1.
  bool ReadText(XiString& text);
  //! A length prefix; wide is set for the UTF-16 form (the length counts units).
  bool ReadLength(uint64_t& length, bool& wide);
  bool ReadBlob(XiBlob& blob);
  bool ReadArgumentCount(int32_t& count);
  int64_t Remaining() const { return payload_.size() - position_; }

  int64_t position_ = 0; //!< the next byte to read
};

using XiSocketStream = XiHandle<XiSocketStreamImp, XiResStream>;
