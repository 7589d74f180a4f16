// The parse state: the resource stream over a character stream of the text
// form. Each ReadNode runs the property parser for one element under the
// given definition; nodes read may keep an origin, through which they can be
// read again later from the same place.
#pragma once

#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiString.h"
#include "resources/text/XiResCharStream.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResStream.h"
#include "resources/nodes/XiResVariableContext.h"

#include <cstdint>

class XiResParseImp : public XiResStreamImp {
  XI_ROOT_IDENTITY(XiResParseImp)
public:
  //! keepOrigins: every node read gets an origin in its source.
  XiResParseImp(const XiResCharStream& charStream, const XiError& sink, bool keepOrigins);
  ~XiResParseImp() override = default;

  //! True: nodes may keep their source text.
  bool IsSourceText() const override;
  //! The character stream's source name.
  XiString GetSourceName() const override;
  //! While set, ReadNode answers true even when the parser yielded no element.
  void SetLenient(bool flag) override;
  //! The next element from the property parser; a node with an origin has
  //! this stream recorded in it.
  bool ReadNode(const XiResBaseProperty& parentDefinition, const XiResVariableContext& context,
                XiResNode& node) override;
  //! The expression starting at the next token; it may end at the end of the
  //! input. Empty when no token is left or the parser failed (reported).
  XiExpr ReadExpression(const XiResVariableContext& context,
                        const XiResBaseProperty& definition) override;
  //! The character stream's position.
  XiResOffset MakeOrigin() override;
  //! Asks the character stream to return to the origin; true whatever it answered.
  bool SeekOrigin(const XiResOffset& origin) override;
  //! Clears the parse flag.
  void Finish() override;

  bool IsLenient() const { return lenient_ != 0; }
  bool GetParseFlag() const { return parseFlag_ != 0; }
  void SetParseFlag(bool flag) { parseFlag_ = flag ? 1 : 0; }
  bool GetKeepOrigins() const { return keepOrigins_ != 0; }
  const XiResCharStream& GetCharStream() const { return charStream_; }

private:
  uint8_t lenient_ = 0;        //!< ReadNode answers true without an element
  uint8_t parseFlag_ = 0;      //!< kept for the parser; cleared by Finish
  XiResCharStream charStream_; //!< the text read
  uint8_t keepOrigins_;        //!< nodes read keep an origin
};

using XiResParse = XiHandle<XiResParseImp>;
