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
#include "resources/nodes/XiResOutput.h"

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

class XiSocketOutputImp : public XiResOutputImp {
  XI_CHAINED_IDENTITY(XiSocketOutputImp, XiResOutputImp)
public:
  //! The bytes are not owned and must outlive the writer.
  XiSocketOutputImp(QByteArray& bytes, const XiError& sink);
  ~XiSocketOutputImp() override = default;
  XiSocketOutputImp(const XiSocketOutputImp&) = delete;
  XiSocketOutputImp& operator=(const XiSocketOutputImp&) = delete;

  //! True: nodes are written from their values.
  bool WritesValuesOnly() const override;
  //! Nothing to write; true.
  bool WriteInclude(const XiString& fileName) override;
  bool BeginComposite(const XiResBaseProperty& definition) override;
  //! u32 FFFFFFFF, which closes a child list (and, after the root's children, the message).
  bool EndComposite() override;
  bool WriteName(const XiResBaseProperty& definition, const XiString& text) override;
  bool WriteString(const XiResBaseProperty& definition, const XiString& text) override;
  bool WriteKeyword(const XiResBaseProperty& definition, int16_t number) override;
  bool WriteShort(const XiResBaseProperty& definition, int16_t number) override;
  bool WriteLong(const XiResBaseProperty& definition, int32_t number) override;
  bool WriteDouble(const XiResBaseProperty& definition, double number) override;
  bool WriteBool(const XiResBaseProperty& definition, bool flag) override;
  bool WriteBinary(const XiResBaseProperty& definition, const XiBlob& blob) override;
  //! Id, 9, then the tokens; an empty expression is token 13 alone. The
  //! answer is the expression's own write.
  bool WriteExpression(const XiResBaseProperty& definition, const XiExpr& expression) override;
  //! As WriteExpression.
  bool WriteStatement(const XiResBaseProperty& definition, const XiExpr& expression) override;
  //! One token from a binary-form item: the tag, then its field. False,
  //! nothing written, for an item too short for its tag.
  bool WriteExprItem(uint8_t tag, int32_t count, const void* bytes) override;
  //! u16 count, then per argument its name and its expression (token 13 for
  //! none); false when an argument's expression fails or the count does not fit.
  bool WriteExprList(const XiResNode& arguments) override;
  //! Source text has no place in a message: false.
  bool WriteRawText(const XiString& text) override;

private:
  void WriteHead(const XiResBaseProperty& definition, XiResKind kind);

  XiArchiveWriter out_; //!< over the caller's bytes
};

using XiSocketOutput = XiHandle<XiSocketOutputImp, XiResOutput>;
