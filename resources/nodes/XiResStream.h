// Resource streams: the one interface through which resources are read,
// element by element, from the text form (XiResParseImp), the binary form or
// the server link. The reading loop (XiResourceImp::ReadResourceChildren) asks
// the stream for one element after another under the open composite's
// definition; the stream answers false at the end of that composite's list.
// Every reading error goes to the stream's error sink.
#pragma once

#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResVariableContext.h"

class XiResNodeImp;
class XiResOffsetImp;
using XiResNode = XiHandle<XiResNodeImp>;
using XiResOffset = XiHandle<XiResOffsetImp>;

class XiResStreamImp : public XiImp {
  XI_ROOT_IDENTITY(XiResStreamImp)
public:
  explicit XiResStreamImp(const XiError& sink = XiError()) : errorSink_(sink) {}
  ~XiResStreamImp() override = default;

  //! True when the stream reads source text, so nodes may keep their text and
  //! the reading loop checks repeated and required elements. False here.
  virtual bool IsSourceText() const;
  //! The name of the file read; empty here.
  virtual XiString GetSourceName() const;
  //! Lets a text stream go on after an element it could not read; nothing here.
  virtual void SetLenient(bool flag);
  //! Reads the next element under the parent definition into node; true while
  //! an element was read, false at the end of the open composite or on error.
  virtual bool ReadNode(const XiResBaseProperty& parentDefinition, const XiResVariableContext& context,
                        XiResNode& node) = 0;
  //! Reads one expression with the context; empty here.
  virtual XiExpr ReadExpression(const XiResVariableContext& context,
                                const XiResBaseProperty& definition);
  //! Where the element just read lies; here a reference without a place.
  virtual XiResErrorReference MakeReference();
  //! An origin from which reading can resume later; empty here.
  virtual XiResOffset MakeOrigin();
  //! Puts the stream back at the origin; false here.
  virtual bool SeekOrigin(const XiResOffset& origin);
  //! Called once the reading loop is done; nothing here.
  virtual void Finish();
  //! Gives the node the stream's next position number; nothing here.
  virtual void AssignPosition(const XiResNode& node);
  //! True when the stream's bytes change only through writes it can count,
  //! with the count now: a node read again through an origin gives what it
  //! gave before while the count stands. False here, as for a file others may
  //! write: every read must go to the source.
  virtual bool GetContentVersion(uint64_t& version) const;

  const XiError& GetErrorSink() const { return errorSink_; }

protected:
  //! For a stream that starts over on another source.
  void SetErrorSink(const XiError& sink) { errorSink_ = sink; }

private:
  XiError errorSink_; //!< receives every reading error
};

using XiResStream = XiHandle<XiResStreamImp>;
