// The message writer of the socket-thread link: a node tree as the archive
// payload of a frame (CorvelFrame.h). Every number is little-endian, nothing
// is padded or aligned.
//
//   u8 / u16 / u32    1 / 2 / 4 bytes        float / double   4 / 8 bytes IEEE
//   ArchiveString     a length prefix, then the text's bytes, no terminator:
//                       below 255          u8 length
//                       below 0xFFFE       FF, u16 length
//                       below 0xFFFFFFFF   FF, u16 FFFF, u32 length
//                       otherwise          FF, u16 FFFF, u32 FFFFFFFF, u64 length
//                     (a reader also takes FF, u16 FFFE, then a prefix as above
//                     counting UTF-16 units, and the UTF-16 text)
//
// A message is its root's children, each one record, then u32 FFFFFFFF:
//
//   record   u32 property id (FFFFFFFF instead closes the open composite),
//            u8 kind, then by kind:
//     0 ArchiveString (read and dropped)   1 children, closed by FFFFFFFF
//     2 name: ArchiveString                3 keyword: u16      4 string: ArchiveString
//     5 short: u16                         6 long: u32         7 double
//     8 boolean: u8                        9 expression tokens
//    10 binary: u32 count, the bytes
//
//   token    u8 tag, then by tag:
//     0 identifier: ArchiveString          1 string literal: ArchiveString
//     2 ShortInt: u16    3 LongInt: u32    4 Double: float     5 Double: double
//     6 Boolean: u8      7 unary: u8 operator, operand (45: convert to variable)
//     8 binary: u8 operator, two operands  9 conditional: u8 operator, three operands
//    10 call by name: ArchiveString name, u16 count, count x (ArchiveString name, tokens)
//    11 call over a node: one record with its children
//    12 null string literal                13 no expression
//    14 Date: ArchiveString YYYYMMDD       15 Time: ArchiveString HHmmssSSS
//    16 DateTime: ArchiveString, the date digits then the time digits
//
//   root { 4547 "app" }:  C3 11 00 00 | 04 | 03 61 70 70 | FF FF FF FF
//
// Texts are the system's Latin-1 bytes as they stand; the peer reads them in
// its ANSI code page, which differs only at 0x80 to 0x9F. Expression nodes
// write themselves as the binary form's items; WriteExprItem turns each item
// into its token here.
#pragma once

#include "core/XiError.h"
#include "core/XiHandle.h"
#include "resources/binary/XiResRecordWriter.h"

#include <QByteArray>

#include <cstdint>

//! Appends the archive encodings to a byte array.
class XiArchiveWriter {
public:
  //! The bytes are not owned and must outlive the writer.
  explicit XiArchiveWriter(QByteArray& bytes) : bytes_(bytes) {}

  void WriteUInt8(uint8_t value) { bytes_.append(static_cast<char>(value)); }
  void WriteUInt16(uint16_t value);
  void WriteUInt32(uint32_t value);
  void WriteUInt64(uint64_t value);
  void WriteFloat(float value);
  void WriteDouble(double value);
  void WriteRaw(const void* data, int64_t count);
  //! The length prefix and the bytes.
  void WriteString(const char* text, int64_t length);
  void WriteString(const XiString& text) { WriteString(text.GetText(), text.GetLength()); }

private:
  QByteArray& bytes_;
};

//! The archive encodings of the record writer's primitives.
class XiArchivePrimitives {
public:
  //! An argument without an expression goes out as token 13.
  static constexpr bool kEmptyArgumentAllowed = true;

  //! The bytes are not owned and must outlive the primitives.
  explicit XiArchivePrimitives(QByteArray& bytes) : out_(bytes) {}

  void WriteHead(int32_t id, XiResKind kind) {
    out_.WriteUInt32(static_cast<uint32_t>(id));
    out_.WriteUInt8(static_cast<uint8_t>(kind));
  }
  //! u32 FFFFFFFF.
  void WriteEnd() { out_.WriteUInt32(0xFFFFFFFF); }
  void WriteText(const char* text, int64_t length) { out_.WriteString(text, length); }
  void WriteInt16(int16_t number) { out_.WriteUInt16(static_cast<uint16_t>(number)); }
  void WriteInt32(int32_t number) { out_.WriteUInt32(static_cast<uint32_t>(number)); }
  void WriteFloat(float number) { out_.WriteFloat(number); }
  void WriteDouble(double number) { out_.WriteDouble(number); }
  void WriteBool(bool flag) { out_.WriteUInt8(flag ? 1 : 0); }
  void WriteRaw(const void* data, int32_t count) { out_.WriteRaw(data, count); }
  void WriteTag(uint8_t tag) { out_.WriteUInt8(tag); }
  void WriteOperator(int8_t code) { out_.WriteUInt8(static_cast<uint8_t>(code)); }
  //! u16; the reader takes the count as signed, so more than 32,767 would
  //! read back as none: false, nothing written.
  bool WriteArgumentCount(int32_t count);

private:
  XiArchiveWriter out_;
};

class XiSocketOutputImp : public XiResRecordWriter<XiArchivePrimitives> {
  XI_CHAINED_IDENTITY(XiSocketOutputImp, XiResOutputImp)
public:
  //! The bytes are not owned and must outlive the writer.
  XiSocketOutputImp(QByteArray& bytes, const XiError& sink);
  ~XiSocketOutputImp() override = default;
  XiSocketOutputImp(const XiSocketOutputImp&) = delete;
  XiSocketOutputImp& operator=(const XiSocketOutputImp&) = delete;
};

using XiSocketOutput = XiHandle<XiSocketOutputImp, XiResOutput>;
