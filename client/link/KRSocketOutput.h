// The message writer of the Qt link: a node tree as the payload stream of a
// frame (KRFrame.h). Everything goes through a QDataStream over a QByteArray
// pinned to stream version Qt 4.6 (big-endian), so that both peers agree on
// every primitive whatever Qt they are built with.
//
//   int     int32 BE            short   int16 BE
//   double  8 bytes IEEE BE     float   written as a double (Qt 4.6 and later)
//   bool    1 byte, 0 or 1      raw     the bytes, no count
//   text    uint32 BE byte count including a closing NUL, the bytes, the
//           NUL; the null text is the count 0 alone. Bytes are Latin-1.
//
// A message is its root's children, each as one element, then the int -1:
//
//   element   int property id, int kind, then by kind:
//     0 text (read and dropped)   1 children, closed by int -1
//     2 name: text                3 keyword: short        4 string: text
//     5 short                     6 long: int             7 double
//     8 bool                      9 expression token tree
//    10 int byte count, raw bytes
//
//   token tree   int tag, then by tag:
//     0 identifier: text name     1 VarString literal: text
//     2 ShortInt: short           3 LongInt: int
//     4 Double: float             5 Double: double        6 Boolean: bool
//     7 unary: int operator, operand (45: convert to variable)
//     8 binary: int operator, left, right
//     9 conditional: int operator, three operands
//    10 call by name: text name, int n, n x (text argument name, tree)
//    11 call over a node: one element with its children
//    12 null VarString literal    13 no expression
//    14 Date: text YYYYMMDD       15 Time: text HHmmssSSS
//    16 DateTime: text, date digits then time digits
//
//   root { 4547 "app" }:  00 00 11 C3 | 00 00 00 04 | 00 00 00 04 61 70 70 00 | FF FF FF FF
//
// Expression nodes write themselves as the binary form's items (tag, then
// little-endian fields, texts with a 16-bit length in front); WriteExprItem
// turns each item into its token here.
#pragma once

#include "core/XiError.h"
#include "core/XiHandle.h"
#include "resources/binary/XiResRecordWriter.h"

#include <QDataStream>

#include <cstdint>

//! Opens a stream over the bytes with the link's pinned settings.
void PrepareLinkStream(QDataStream& stream);

//! The Qt link's encodings of the record writer's primitives.
class KRLinkPrimitives {
public:
  //! An argument of a call must have an expression.
  static constexpr bool kEmptyArgumentAllowed = false;

  //! The stream is not owned and must outlive the primitives.
  explicit KRLinkPrimitives(QDataStream& stream) : stream_(&stream) {}

  void WriteHead(int32_t id, XiResKind kind) { *stream_ << static_cast<qint32>(id) << static_cast<qint32>(kind); }
  //! The int -1.
  void WriteEnd() { *stream_ << static_cast<qint32>(-1); }
  //! The count with the closing NUL, the bytes, the NUL.
  void WriteText(const char* bytes, int64_t length);
  void WriteInt16(int16_t number) { *stream_ << static_cast<qint16>(number); }
  void WriteInt32(int32_t number) { *stream_ << static_cast<qint32>(number); }
  //! Written as a double, as the pinned stream version does.
  void WriteFloat(float number) { *stream_ << number; }
  void WriteDouble(double number) { *stream_ << number; }
  void WriteBool(bool flag) { *stream_ << flag; }
  void WriteRaw(const void* data, int32_t count) { stream_->writeRawData(static_cast<const char*>(data), count); }
  void WriteTag(uint8_t tag) { *stream_ << static_cast<qint32>(tag); }
  void WriteOperator(int8_t code) { *stream_ << static_cast<qint32>(code); }
  bool WriteArgumentCount(int32_t count) {
    *stream_ << static_cast<qint32>(count);
    return true;
  }

private:
  QDataStream* stream_; //!< not owned
};

class KRSocketOutput : public XiResRecordWriter<KRLinkPrimitives> {
  XI_CHAINED_IDENTITY(KRSocketOutput, XiResOutputImp)
public:
  //! The stream is not owned and must outlive the writer.
  KRSocketOutput(QDataStream& stream, const XiError& sink);
  ~KRSocketOutput() override = default;
  KRSocketOutput(const KRSocketOutput&) = delete;
  KRSocketOutput& operator=(const KRSocketOutput&) = delete;
};

using KRSocketOutputHandle = XiHandle<KRSocketOutput, XiResOutput>;
