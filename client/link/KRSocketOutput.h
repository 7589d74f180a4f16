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
#include "resources/nodes/XiResOutput.h"

#include <QDataStream>

#include <cstdint>

//! Opens a stream over the bytes with the link's pinned settings.
void PrepareLinkStream(QDataStream& stream);

class KRSocketOutput : public XiResOutputImp {
  XI_CHAINED_IDENTITY(KRSocketOutput, XiResOutputImp)
public:
  //! The stream is not owned and must outlive the writer.
  KRSocketOutput(QDataStream& stream, const XiError& sink);
  ~KRSocketOutput() override = default;
  KRSocketOutput(const KRSocketOutput&) = delete;
  KRSocketOutput& operator=(const KRSocketOutput&) = delete;

  //! True: nodes are written from their values.
  bool WritesValuesOnly() const override;
  //! Nothing to write; true.
  bool WriteInclude(const XiString& fileName) override;
  bool BeginComposite(const XiResBaseProperty& definition) override;
  //! The int -1 that closes a child list (and, after the root's children, the message).
  bool EndComposite() override;
  bool WriteName(const XiResBaseProperty& definition, const XiString& text) override;
  bool WriteString(const XiResBaseProperty& definition, const XiString& text) override;
  bool WriteKeyword(const XiResBaseProperty& definition, int16_t number) override;
  bool WriteShort(const XiResBaseProperty& definition, int16_t number) override;
  bool WriteLong(const XiResBaseProperty& definition, int32_t number) override;
  bool WriteDouble(const XiResBaseProperty& definition, double number) override;
  bool WriteBool(const XiResBaseProperty& definition, bool flag) override;
  bool WriteBinary(const XiResBaseProperty& definition, const XiBlob& blob) override;
  //! Id, 9, then the tree; an empty expression is the tag 13 alone. The
  //! answer is the expression's own write.
  bool WriteExpression(const XiResBaseProperty& definition, const XiExpr& expression) override;
  //! As WriteExpression.
  bool WriteStatement(const XiResBaseProperty& definition, const XiExpr& expression) override;
  //! One token from a binary-form item: the tag as an int, then its field.
  //! False, nothing written, for an item too short for its tag.
  bool WriteExprItem(uint8_t tag, int32_t count, const void* bytes) override;
  //! Int count, then per argument its name and its expression; false at the
  //! first argument without an expression or whose expression fails.
  bool WriteExprList(const XiResNode& arguments) override;
  //! Source text has no place in a message: false.
  bool WriteRawText(const XiString& text) override;

private:
  void WriteHead(const XiResBaseProperty& definition, XiResKind kind);
  void WriteText(const char* bytes, int32_t length);
  void WriteText(const XiString& text) { WriteText(text.GetText(), text.GetLength()); }

  QDataStream& stream_; //!< not owned
};

using KRSocketOutputHandle = XiHandle<KRSocketOutput, XiResOutput>;
