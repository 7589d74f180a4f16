// The edit buffer of a resource source file, keeping its text and the resource
// nodes parsed from it in step both ways.
//
// Text to nodes: after an edit the text is parsed again (XiResParseBufferImp)
// into a fresh tree, which is merged into the resource's root: the node tied
// to the text where an element starts is kept for it (same definition), text
// that had no node takes a free kept node of its definition in order, each
// kept node's value is brought up to date, so nodes held elsewhere survive and
// go on showing their own text; elements that are new are inserted, and nodes
// whose text is gone are removed. Then the descriptors are cut at token boundaries and
// tied to the node and property their text belongs to, with a token type that
// chooses their colour:
//   0 error (red)  1 resource text  2 directive (blue)  3 comment (green)
// and the stretch of text of every property is recorded. An edit that stays
// inside one value, or that only lengthens or shortens a run of blanks between
// elements, is taken in alone: the positions after it move and only the edited
// pieces are tied again.
//
// Nodes to text: a node client on every resource root hears of nodes added,
// removed or given a new value elsewhere and writes, deletes or rewrites their
// text in one change group, so that one undo takes back both. Node changes are
// ignored while the buffer updates (undo, redo, its own parses and writes, a
// reparse of the file) and while the editor control makes an edit of its own.
#pragma once

#include "core/XiError.h"
#include "core/XiHandle.h"
#include "core/XiString.h"
#include "editor/XiEditBuffer.h"
#include "editor/XiEditDescriptor.h"
#include "editor/resfiles/XiResExtentTable.h"
#include "editor/resfiles/XiResFile.h"
#include "editor/resfiles/XiResTextTies.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResNodeUpdate.h"
#include "resources/nodes/XiResVariableContext.h"
#include "resources/text/XiResSymbolTable.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class XiResEditBufferImp;
class XiResFileListImp;

class XiResEditDescriptor : public XiEditDescriptor {
public:
  XiResEditDescriptor(int32_t offset, int16_t levels) : XiEditDescriptor(offset, levels) {}
  ~XiResEditDescriptor() override = default;

  //! By token type: 0 and 5 red, 1 the control's text colour, 2 blue, 3 green, 4 grey.
  uint32_t GetForeColor() const override;
  void CopyFrom(const XiEditDescriptor& other) override;
  //! A deletion is about to empty the first text of a property: blanks hand the mark to the next
  //! text of the property; anything else takes the property's nodes out of the tree.
  void WillBeEmptied(XiEditBufferImp& buffer) override;

  //! True when the property or one of the list properties is the node.
  bool RefersTo(const XiResNode& node) const;
  //! True when the node is the property, a list property or an ancestor of one.
  bool IsInside(const XiResNode& node) const;
  //! The node still open after this text: the blocks its value list opens and closes followed.
  XiResNode OpenNodeAtEnd() const;
  //! The blocks still open after the place of n in this text, counting from 1;
  //! 1 when n is neither the property nor a list property.
  int32_t DepthAfter(const XiResNode& n) const;
  //! Counts the blocks this text opens and closes on depth (after n when n is
  //! the property or a list property, else all of them); true once it reaches 0.
  bool ClosesWithin(const XiResNode& n, int32_t& depth) const;
  //! The depth after this text, for the first text of an element.
  void UpdateDepth(int32_t& depth) const;

  XiResNode node;     //!< the node the text lies in
  XiResNode property; //!< the property the text belongs to, or empty
  int32_t parseState = 0; //!< 1 a name and its opener, 2 a value and its closing
  int32_t tokenType = kResTokenError;
  bool startsNode = false; //!< the first text of its property
  int32_t depth = 0;       //!< composite nodes between the text and the root
  //! The elements of a value list after the first (the property); an empty
  //! handle where the list closes a block.
  std::vector<XiResNode> listProperties;

private:
  //! Counts the list properties from index on; true once depth reaches 0.
  bool CountList(size_t index, int32_t& depth) const;
};


//! What the buffer keeps for each resource shown from the file, by list index.
struct XiResDescriptorListInfo {
  XiString name;
  XiResNode root;
  bool ownFile = true; //!< defined in this file, not only included
  XiResVariableContext context;
};

class XiResEditBufferResNodeClientImp : public XiResNodeClientImp {
  XI_ROOT_IDENTITY(XiResEditBufferResNodeClientImp)
public:
  explicit XiResEditBufferResNodeClientImp(XiResEditBufferImp* buffer) : XiResNodeClientImp(1), buffer_(buffer) {}
  void NodeChanged(const XiResNode& sender, const XiResNodeUpdate& update) override;
  void Detach() override { buffer_ = nullptr; }
  void NodeDestroyed() override {}
  bool IsUpdating() const override;

private:
  XiResEditBufferImp* buffer_;
};

class XiResEditBufferImp : public XiEditBufferImp {
  XI_CHAINED_IDENTITY(XiResEditBufferImp, XiEditBufferImp)
public:
  XiResEditBufferImp(XiResFileListImp* list, XiResFileImp* file);
  ~XiResEditBufferImp() override;

  //! The indentation of the line before the position, one step more after a "{".
  XiString GetAutoIndent(int32_t position) override;
  //! The list of index becomes current, and with it the symbol table of index
  //! (made, or replaced when its name is not the list's).
  bool SelectDescriptorList(int32_t index, const XiString& name) override;
  //! Gives an attached editor the file's read-only state.
  void SetEditor(XiEditBufferEditor* editor) override;
  bool Undo() override;
  bool Redo() override;
  //! Parses the text again when an edit left it untied.
  void FlushChanges() override;
  void DescriptorsChanged(XiEditDescriptor* first, int32_t position, XiEditDescriptor* last) override;
  void RemoveDescriptorList(int32_t index) override;
  XiEditDescriptor* NewDescriptor(int32_t offset, int16_t levels) override;
  //! Tells the file's clients when the flag changes.
  void SetModified(bool flag) override;

  //! The list of the resource at index becomes current (made or replaced when
  //! its name or root differs); its root gets the buffer's node client.
  void SelectResourceList(int32_t index, const XiString& name, const XiResNode& root, bool ownFile,
                          const XiResVariableContext& context);
  //! Parses the current list's text again, merges it into its root and ties the text.
  //! The parse starts from an empty symbol table named after the list, which
  //! then holds the list's symbols for the parses of single values.
  void ReparseText();
  //! How often the whole current text was parsed: every edit that cannot be taken in alone costs one.
  int32_t GetFullParseCount() const { return fullParses_; }
  //! The symbol table of the current list; empty before its first parse.
  const XiResSymbolTable& GetCurrentSymbolTable() const { return currentSymbols_; }
  //! The symbol table of the list at index; empty when it has none.
  XiResSymbolTable GetSymbolTable(int32_t index) const;
  //! The value lists of the current list's text as last tied.
  const XiResTies::ListUses& GetListUses() const { return uses_; }
  //! Replaces the text of the value list at the position by the text of its
  //! elements as they are now; false when no value list lies there.
  bool RegenerateText(int32_t position);
  //! Every root stops passing on changes and loses its children.
  void BeginReload();
  //! Every root passes on the changes of the reload.
  void EndReload();
  //! The quoted file name of the include directive at the position, else "".
  XiString GetIncludeNameAt(int32_t position);
  //! A parse opened the included file: the file's clients and its infos hear of it.
  void NotifyFileIncluded(const XiResFile& file);
  void OnNodeChanged(const XiResNode& sender, const XiResNode& node, int32_t what, int32_t how);
  //! The first text of the descriptor's property is being deleted whole: its property and list
  //! properties leave their parents, and the descriptors from it on stop naming them or their
  //! children. Nothing is removed while the buffer writes text itself (notifications suspended).
  void RemoveEmptiedNodes(XiResEditDescriptor& descriptor);
  //! The node's text as written at the level: each line begins with indent (its children's one
  //! step more when it holds a line break), or with MakeIndent of its level when indent is empty.
  static std::string NodeText(const XiResNode& node, int32_t level, const std::string& indent = std::string());
  //! A line break and level indentation steps.
  static std::string MakeIndent(int32_t level);
  //! The indentation of text written at the position, as the file has it: the blanks that follow
  //! the position from their last line break on, one step more when they end at the "}" that closes
  //! the block.
  std::string IndentAt(int32_t position);
  //! The blanks before the position on its line, with the line break before them (the text's start
  //! counting as one).
  std::string IndentBefore(int32_t position);

  //! What the text before the position is, for the choices a resource editor
  //! offers there: 0 nothing fits, 1 a new property of node, 2 inside the value
  //! of the property node, 3 a property name being typed under node, 4 inside
  //! the block of node. start receives where the classified text begins.
  int32_t ClassifyAt(int32_t end, int32_t& start, XiResNode& node);

  void SetUpdating(bool flag) { updating_ = flag; }
  bool IsUpdating() const { return updating_; }
  void SetTiesChanged(bool flag) { tiesChanged_ = flag; }
  bool AreTiesChanged() const { return tiesChanged_; }
  XiResFileImp* GetFile() const { return file_; }
  XiResFileListImp* GetFileList() const { return list_; }
  //! The file lets go of its buffer.
  void DetachFile() { file_ = nullptr; }
  const XiError& GetErrorSink() const { return errorSink_; }
  //! The resource list of the current descriptor list; null when none.
  const XiResDescriptorListInfo* GetCurrentResourceList() const;
  //! The text stretch of the node in the current list; null when it has none.
  const XiResNodeExtent* FindExtent(const XiResNode& node) const;
  //! The current list's text as its descriptors spell it (also while an edit is
  //! being applied, before the buffer's length follows).
  std::string DocumentText() const;
  //! The descriptor holding the position in the current list; null outside the text.
  XiResEditDescriptor* DescriptorAt(int32_t position);

private:
  int32_t CurrentIndex() const;
  //! The value list whose span holds the position (its end counted in when atEnd is set), or null.
  const XiResTies::ListUse* ListUseAt(int32_t position, bool atEnd) const;

  //! The kept node tied to the text where each fresh node starts.
  XiResTies::KeptNodes TiedNodes(const std::string& text, const std::vector<XiResTies::FreshNode>& order,
                                 const XiResNode& fresh, const std::vector<XiResTies::ValueList>& lists);
  void Retie(const std::vector<XiResTies::Span>& spans);
  //! Ties this included file's text to the nodes a parse of the including text read from it (the
  //! lists: the value lists the parse recorded in this text),
  //! so that node changes made elsewhere are written into this file.
  bool TieIncludedText(const XiResNode& fresh, const XiResTies::KeptNodes& keptFor,
                       const std::vector<XiResTies::ValueList>& lists);
  //! Drops the ties of an included text that its including text no longer reads.
  void UntieIncludedText();
  //! A node added elsewhere: its text with its children's, in front of its next sibling of the same
  //! origin or the hint list, else after its previous sibling.
  void WriteNodeText(const XiResNode& node);
  //! The first later child of the parent whose origin is that of the child at index; under the
  //! root also the builder-hint list. Empty when there is none.
  static XiResNode NextSibling(const XiResNodeImp& parent, int32_t index, bool underRoot);
  //! Where a node added at the end of the parent's block is written: in front of the blanks before
  //! its closing brace, or the end of the resource's text before its trailing blanks. -1 when the
  //! parent has no text or shares it with a value list.
  int32_t BlockEnd(const XiResNode& parent, bool isRoot);
  //! Where the comment lines just before the line of the position begin (the position when none).
  int32_t CommentsBefore(int32_t position);
  //! A node removed elsewhere: its text and the blanks of its line go.
  void DeleteNodeText(const XiResNode& node);
  //! A node given a new value elsewhere: the value between its parentheses is written again.
  void RewriteValueText(const XiResNode& node);
  //! Replaces the text in one change group with notifications suspended, then parses it whole.
  void ReplaceText(int32_t position, int32_t removed, const std::string& inserted);
  //! The same without the parse.
  void EditText(int32_t position, int32_t removed, const std::string& inserted);
  //! Writes the new value text of a closed value over its old one and ties it without a parse;
  //! false, writing nothing, when the ties are not up to date with the text.
  bool TakeRewrittenValue(const XiResNode& node, int32_t start, int32_t removed, const std::string& text);
  //! The text of a value list's elements; the pieces owned by nodes within
  //! without (when set) are left out, and the text of node goes in after the
  //! piece after (before the piece before when that is set instead).
  struct ListEdit {
    const XiResNodeImp* without = nullptr;
    const XiResNodeImp* after = nullptr;
    bool afterOpener = false; //!< after the piece that opens after, not the one that ends it
    const XiResNodeImp* before = nullptr;
    std::string text;
  };
  static bool ListText(const XiResTies::ListUse& use, const ListEdit& edit, std::string& text);
  //! A node removed elsewhere whose text shares value lists with other elements.
  void DeleteSharedText(const XiResNode& node, const XiResNodeExtent& extent);
  //! A node added elsewhere next to an element of a value list: the list is
  //! written out with the node's text in its place; false when no list holds the anchor.
  bool WriteIntoList(const XiResNode& node, const XiResNode& anchor, bool after, bool opener, int32_t level);
  //! Trims the stretch an edit changed to what differs from the text last tied: [start, end) of
  //! the text as it stands is [start, end - delta) of the text as it was. False when the ties are
  //! not the current list's, or the change is too large to take in alone (a twentieth of the text).
  bool EditedStretch(int32_t& start, int32_t& end, int32_t& delta);
  //! Takes an edit that stayed inside one value into its node alone; false when it cannot.
  bool ReparseValue(int32_t start, int32_t end, int32_t delta);
  //! Takes an edit that only lengthens or shortens a run of blanks between elements: no element's
  //! text changes, the positions after it move and the run is tied as a parse ties it; false when
  //! the edit can change how the text reads (a run emptied or begun, a directive's line start).
  bool ReparseBlanks(int32_t start, int32_t end, int32_t delta);
  //! The piece that holds the position, or null.
  XiResEditDescriptor* PieceAt(int32_t position);
  //! Ties the pieces from descriptor (which starts at start) to the span's end, cut there; both
  //! move past the span.
  void TieSpan(XiEditDescriptor*& descriptor, int32_t& start, const XiResTies::Span& span);
  //! Ties the pieces of the span's stretch, cut at its start and end.
  void RetieSpan(const XiResTies::Span& span);
  //! The edited value's pieces of text, the new ones too, tied to the value.
  void TieValuePieces(const XiResNode& kept, const XiResNodeExtent& extent, int32_t depth);
  //! The length of the current list's text and a stretch of it, as its descriptors stand (also while
  //! an edit is being applied, before the buffer's length follows).
  int32_t CurrentListLength();
  std::string CurrentListText(int32_t from, int32_t to);

  XiResFileListImp* list_;
  XiHandle<XiResEditBufferResNodeClientImp> nodeClient_;
  bool updating_ = false;
  bool tiesChanged_ = false;
  bool reparsing_ = false;
  XiResFileImp* file_;
  XiError errorSink_;
  std::vector<XiResDescriptorListInfo> resources_;
  XiResExtentTable extents_;
  XiResTies::ListUses uses_;
  std::vector<XiResSymbolTable> symbolTables_; //!< by list index
  XiResSymbolTable currentSymbols_;
  std::string tiedText_; //!< the text as it was when the extents were recorded
  const XiDescriptorListInfo* tiedList_ = nullptr; //!< the list they were recorded for
  std::vector<XiHandle<XiResEditBufferImp>> tiedIncludes_; //!< included texts the last parse tied
  int32_t fullParses_ = 0;
};
