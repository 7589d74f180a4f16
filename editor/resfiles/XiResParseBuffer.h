// The character stream over the text of resource edit buffers: the text-form
// parser reads a buffer's document through it as it would read a file. An
// include directive switches reading to the edit buffer of the included file
// (loaded into a buffer of its own when it has none yet) and back at its end;
// lines are counted per text, so the including text goes on with its own line
// numbers. Messages carry the full path of the file being read, its line and
// the name of the resource being parsed.
//
// The stream itself cuts and ties no descriptors: the resource edit buffer
// parses the whole text through it into a fresh tree, and its tie scan
// (XiResTextTies.h) then cuts the descriptors and keeps the old nodes in one
// pass over the text, which sees every element's name and block as the
// parser left them, whatever order the parser added the children in. The cut
// and the keep cannot happen while the parser reads: its hooks get the node it
// made as a constant and no read position, and the parser is the one the file
// loaders share.
//
// The elements that one use of a preprocessor symbol produces form a value
// list: the stream records, for each use, where reading stood in the text that
// holds the use and the elements in their order, so that the tie scan of that
// text (the edited one's or an included file's) can give the use's text to all of them.
#pragma once

#include "core/XiError.h"
#include "core/XiHandle.h"
#include "core/XiString.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResVariableContext.h"
#include "editor/resfiles/XiResTextTies.h"
#include "resources/text/XiResCharStream.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class XiResEditBufferImp;
using XiResEditBuffer = XiHandle<XiResEditBufferImp>;

class XiResParseBufferImp : public XiResCharStreamImp {
  XI_CHAINED_IDENTITY(XiResParseBufferImp, XiResCharStreamImp)
public:
  //! Reads the buffer's whole document; parent is the node included resources go under.
  XiResParseBufferImp(XiResEditBufferImp& buffer, const XiError& errorSink, const XiResVariableContext& context,
                      const XiString& sourceName, const XiResNode& parent);
  ~XiResParseBufferImp() override;

  bool IsOpen() const override { return true; }
  XiString GetSourceName() const override { return sourceName_; }
  int32_t ReadRawChar() override;
  //! Resolves the name beside the file being read or along the include path,
  //! opens its file's buffer and reads it next; false when it resolves to nothing.
  bool OpenInclude(const XiString& fileName) override;
  //! Returns to the including text; false in the outermost one.
  bool ResumeOuterInput() override;
  XiResErrorReference MakeErrorReference() override;
  void OnPropertyStarted(const XiResNode& node) override;
  void OnCompositeClosed() override;
  void OnPropertyFinished() override;
  void OnExpressionStart() override { ++expressionDepth_; }
  void OnExpressionEnd() override { --expressionDepth_; }
  //! A symbol's use expanded: a value list starts unless one is open.
  void OnMacroExpanded() override;
  //! Reading goes on in the text: the open value list ends.
  void OnTokenStart() override;

  //! The value lists of the text being edited, in the order of their text.
  const std::vector<XiResTies::ValueList>& GetValueLists() const { return lists_; }
  //! The value lists of an included buffer's text, in the order of their text.
  const std::vector<XiResTies::ValueList>& GetValueLists(const XiResEditBufferImp& buffer) const;
  //! The edit buffers of the files the text included, each once, in the order they were opened.
  const std::vector<XiResEditBuffer>& GetIncludedBuffers() const { return included_; }

  //! Parses the whole document into a new tree of the root's definition.
  XiResNode Parse(const XiResBaseProperty& rootDefinition);

private:
  //! One text being read: the document of an edit buffer, as it stood when it was opened.
  struct Cursor {
    XiResEditBufferImp* buffer = nullptr;
    std::string text;
    size_t next = 0;
    int32_t line = 1;
    bool newlinePending = false;
  };

  Cursor OpenCursor(XiResEditBufferImp& buffer) const;

  std::vector<Cursor> cursors_; //!< the outermost first, the one read now last
  XiResVariableContext context_;
  XiString sourceName_;
  XiResNode parent_;
  std::vector<XiResTies::ValueList> lists_;
  std::unordered_map<const XiResEditBufferImp*, std::vector<XiResTies::ValueList>> includedLists_;
  std::vector<XiResTies::ValueList>* openLists_ = nullptr; //!< where the open value list lies
  std::vector<XiResEditBuffer> included_;
  bool inList_ = false;
  bool valueOpen_ = false; //!< a value the open list began is being read
  int32_t expressionDepth_ = 0;
};
