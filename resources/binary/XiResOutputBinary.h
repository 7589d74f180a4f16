// The binary form writer: stores a node tree as the records of the binary
// project form (drawn in XiResBinaryRecord.h) into one chain of the block
// container, which XiResBinaryStreamImp reads back. Expression nodes write
// their own records into the same chain through WriteExprItem and
// WriteExprList.
//
//   operation         bytes
//   BeginComposite    id, 01
//   EndComposite      FF FF FF FF, 01
//   WriteName         id, 02, text        (also kind 0, with the empty text)
//   WriteKeyword      id, 03, int16       (the low 16 bits of the number)
//   WriteString       id, 04, text
//   WriteShort        id, 05, int16
//   WriteLong         id, 06, int32
//   WriteDouble       id, 07, double
//   WriteBool         id, 08, 00 or 01
//   WriteExpression,  id, 09, then 0D for an empty expression, else the
//   WriteStatement    expression's own records
//   WriteBinary       id, 0A, uint32 size, the bytes
//   WriteExprItem     tag, then the item's bytes
//   WriteExprList     int16 count, then per argument: text name, expression
//
// A root node writes only its children, so a resource's chain is the sequence
// of its top-level elements. Every operation answers the chain writer's
// result; the walk stops at the first false and the chain holds what was
// written before it.
#pragma once

#include "core/XiError.h"
#include "core/XiHandle.h"
#include "resources/binary/XiResBinaryData.h"
#include "resources/binary/XiResBinaryRecord.h"
#include "resources/nodes/XiResOutput.h"

#include <cstdint>

class XiResOutputBinaryImp : public XiResOutputImp {
  XI_ROOT_IDENTITY(XiResOutputBinaryImp)
public:
  //! Writes into the chain writer; refusals of this writer go to the sink,
  //! failures of the container to the container's sink.
  XiResOutputBinaryImp(const XiResBinaryBlock& chain, const XiError& sink);
  ~XiResOutputBinaryImp() override = default;

  //! True: nodes are always written from their values.
  bool WritesValuesOnly() const override;
  //! Nothing to write; true.
  bool WriteInclude(const XiString& fileName) override;
  bool BeginComposite(const XiResBaseProperty& definition) override;
  bool EndComposite() override;
  //! A text over 32,767 bytes is refused (false, code 101), header and all.
  bool WriteName(const XiResBaseProperty& definition, const XiString& text) override;
  bool WriteString(const XiResBaseProperty& definition, const XiString& text) override;
  bool WriteKeyword(const XiResBaseProperty& definition, int16_t number) override;
  bool WriteShort(const XiResBaseProperty& definition, int16_t number) override;
  bool WriteLong(const XiResBaseProperty& definition, int32_t number) override;
  bool WriteDouble(const XiResBaseProperty& definition, double number) override;
  bool WriteBool(const XiResBaseProperty& definition, bool flag) override;
  //! An empty blob is written with size 0.
  bool WriteBinary(const XiResBaseProperty& definition, const XiBlob& blob) override;
  bool WriteExpression(const XiResBaseProperty& definition, const XiExpr& expression) override;
  bool WriteStatement(const XiResBaseProperty& definition, const XiExpr& expression) override;
  //! The tag, then count bytes; a negative count is refused.
  bool WriteExprItem(uint8_t tag, int32_t count, const void* bytes) override;
  //! Refused (false, code 101) for more than 32,767 arguments, an argument
  //! without expression or a name over 32,767 bytes.
  bool WriteExprList(const XiResNode& arguments) override;
  //! Source text has no place in the binary form: false, nothing written.
  bool WriteRawText(const XiString& text) override;

private:
  //! The record header (id, kind) followed by the payload, in one chain write.
  bool WriteRecord(const XiResBaseProperty& definition, XiResKind kind,
                   const XiResRecordBytes& payload);
  bool WriteTextRecord(const XiResBaseProperty& definition, XiResKind kind, const XiString& text);
  //! Whether every argument can be written; the first that cannot is reported.
  bool CanWriteArguments(const XiResNodeImp& arguments) const;
  bool Put(const uint8_t* bytes, uint32_t count);
  bool Put(const XiResRecordBytes& bytes) { return Put(bytes.Data(), bytes.Size()); }

  XiResBinaryBlock chain_; //!< the chain writer
};

using XiResOutputBinary = XiHandle<XiResOutputBinaryImp, XiResOutput>;
