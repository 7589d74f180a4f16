// Resource writers: the one interface through which a node tree is written,
// one operation per element kind, to the text form, the binary form or the
// server link. The node walk (XiResNodeImp::Write) calls one operation per
// element; expression nodes call WriteExprItem and WriteExprList while they
// write themselves into the binary form. Every write operation answers false
// on failure.
//
//   kind  operation          kind  operation
//   0     WriteName ("")     6     WriteLong
//   1     BeginComposite,    7     WriteDouble
//         EndComposite       8     WriteBool
//   2     WriteName          9     WriteExpression (WriteStatement for id 1045)
//   3     WriteKeyword       10    WriteBinary
//   4     WriteString        -     WriteRawText (element 1875 from its text)
//   5     WriteShort         -     WriteInclude (an include line)
#pragma once

#include "core/XiBlob.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "resources/nodes/XiResSchema.h"

#include <cstdint>

class XiResNodeImp;
using XiResNode = XiHandle<XiResNodeImp>;

class XiResOutputImp : public XiImp {
  XI_ROOT_IDENTITY(XiResOutputImp)
public:
  //! Failures that are reported go to the sink.
  explicit XiResOutputImp(const XiResErrorSink& sink = XiResErrorSink()) : errorSink_(sink) {}
  ~XiResOutputImp() override = default;

  //! When false, a node that keeps its source text is written from that text.
  virtual bool WritesValuesOnly() const = 0;
  //! An include line; false (nothing written) here.
  virtual bool WriteInclude(const XiString& fileName);
  //! An element of kind 1, before its children.
  virtual bool BeginComposite(const XiResBaseProperty& definition) = 0;
  //! After the children of a composite.
  virtual bool EndComposite() = 0;
  //! Kind 2; kind 0 with the empty text; any node written from its source text.
  virtual bool WriteName(const XiResBaseProperty& definition, const XiString& text) = 0;
  //! Kind 4.
  virtual bool WriteString(const XiResBaseProperty& definition, const XiString& text) = 0;
  //! Kind 3: the keyword's number in 16 bits.
  virtual bool WriteKeyword(const XiResBaseProperty& definition, int16_t number) = 0;
  //! Kind 5.
  virtual bool WriteShort(const XiResBaseProperty& definition, int16_t number) = 0;
  //! Kind 6.
  virtual bool WriteLong(const XiResBaseProperty& definition, int32_t number) = 0;
  //! Kind 7.
  virtual bool WriteDouble(const XiResBaseProperty& definition, double number) = 0;
  //! Kind 8.
  virtual bool WriteBool(const XiResBaseProperty& definition, bool flag) = 0;
  //! Kind 10; the blob may be empty.
  virtual bool WriteBinary(const XiResBaseProperty& definition, const XiBlob& blob) = 0;
  //! Kind 9; the expression may be empty.
  virtual bool WriteExpression(const XiResBaseProperty& definition, const XiExpr& expression) = 0;
  //! Kind 9 with property id 1045: a script statement.
  virtual bool WriteStatement(const XiResBaseProperty& definition, const XiExpr& expression) = 0;
  //! One item of an expression record: the tag byte, then count bytes (none
  //! for 0). Only the binary form writes them; false (nothing written) here.
  virtual bool WriteExprItem(uint8_t tag, int32_t count, const void* bytes);
  //! The arguments of a call by name: the argument node's children, each a
  //! named kind-9 element. Only the binary form writes them; false here.
  virtual bool WriteExprList(const XiResNode& arguments);
  //! The element 1875 written from its source text, verbatim.
  virtual bool WriteRawText(const XiString& text) = 0;

  const XiResErrorSink& GetErrorSink() const { return errorSink_; }

private:
  XiResErrorSink errorSink_; //!< receives the writer's reports
};

using XiResOutput = XiHandle<XiResOutputImp>;
