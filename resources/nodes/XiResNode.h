// Resource nodes: the one tree form of the system. A resource read from a
// project file, a resource built by a script and every message to or from the
// application server are trees of XiResNodeImp.
//
// Each node points to its property definition, which fixes its id, name and
// value kind, and holds by that kind a value (kinds 2 to 8), an expression
// (9), binary data (10) or child nodes (1). Children stay in ascending
// definition position (equal positions in arrival order) and carry a 16-bit
// number, dense from 0 in arrival order, by which a tree can be written in the
// order it was built. A parent holds its children through counted handles; a
// child points back to its parent without a reference.
//
// Every change is announced with a change notice (XiResNodeUpdate.h): it goes
// to the node's clients and on up to its parent. A node in a batch queues and
// merges its notices (XiResNodeUpdateQueue.h) until the batch ends; a
// suspended node drops them and announces one code-6 notice when resumed.
#pragma once

#include "core/BlockPool.h"
#include "core/XiArray.h"
#include "core/XiBlob.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResNodeUpdate.h"
#include "resources/nodes/XiResNodeUpdateQueue.h"
#include "resources/nodes/XiResOrigin.h"
#include "resources/nodes/XiResOutput.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResSourceTexts.h"
#include "resources/nodes/XiResStream.h"
#include "resources/nodes/XiResVariableContext.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class XiResNodeImp;
using XiResNode = XiHandle<XiResNodeImp>;

//! The process-wide function called with every new node.
using XiResNodeHook = void (*)(const XiResNode& node);

//! Property ids the node tests for.
inline constexpr int32_t kResStatementId = 1045;
inline constexpr int32_t kResRawTextId = 1875;

//! The value types the nodes of one reading share: one object for each type
//! code, made on first use and never changed, where each node would make and
//! keep one of its own. A reader keeps one and gives it to the nodes it makes.
class XiResNodeTypes {
public:
  const XiValueType& Of(XiTypeCode code) {
    XiValueType& type = types_[static_cast<size_t>(CodeIndex(code))];
    if (!type)
      type = XiValueTypeImp::InitOfCode(code);
    return type;
  }

private:
  std::array<XiValueType, kValueTypeCount> types_;
};

// Nodes come from a block pool: a tree read from a file holds a great many.
class XiResNodeImp final : public XiImp, public XiPooled<XiResNodeImp, 200> {
  XI_ROOT_IDENTITY(XiResNodeImp)
public:
  //! A new node for the definition: a new value of the kind's type (kinds 2 to
  //! 8), nothing else. The node hook, when set, is called with it while the
  //! returned handle already holds it, so handles the hook makes and drops do
  //! not destroy it. Nodes are made only this way. With types given, the
  //! value's type is the one those types hold for its code.
  static XiResNode Create(const XiResBaseProperty& definition, int32_t position, bool isRoot,
                          XiResNodeTypes* types = nullptr);
  //! A node for a definition of kind 2 or 4 read with its text (length
  //! characters, no zero byte among them): what Create with the types and
  //! SetValue of a value of the text give, made with the value in place. The
  //! node hook, when set, sees the node with its value. Another kind gets
  //! its value through SetValue.
  static XiResNode CreateWithText(const XiResBaseProperty& definition, int32_t position,
                                  XiResNodeTypes& types, const char* text, size_t length);
  //! A node for a definition of kind 6 read with its number: what Create
  //! with the types and SetReadNumber of the number give, made with the value
  //! in place. The node hook, when set, sees the node with its value. Another
  //! kind gets the number as a node just read of it does.
  static XiResNode CreateWithLong(const XiResBaseProperty& definition, int32_t position,
                                  XiResNodeTypes& types, int32_t number);
  //! Tells every client, clears the parent pointer of every child that still
  //! points here, then releases the members.
  ~XiResNodeImp() override;
  XiResNodeImp(const XiResNodeImp&) = delete;
  XiResNodeImp& operator=(const XiResNodeImp&) = delete;

  static void SetNodeHook(XiResNodeHook hook);
  static XiResNodeHook GetNodeHook();

  virtual int32_t ChildCount() const { return children_.Count(); }
  //! A copy of child i's handle; i is not checked.
  virtual XiResNode ChildAt(int32_t index) const { return *children_.SlotAt(index); }
  //! The first child (in array order) whose definition has the id.
  virtual XiResNode FindChildById(int32_t propertyId) const;
  //! The tree as text: mode 1 one element per line, indented two blanks per
  //! depth; any other mode on one line.
  virtual XiString ToText(int32_t mode, int32_t depth) const;
  virtual bool IsChild(const XiResNode& node) const;
  //! True for a child or a node inside a child, at any depth.
  virtual bool Contains(const XiResNode& node) const;
  //! The child's index, or -1.
  virtual int32_t IndexOfChild(const XiResNode& node) const;
  virtual XiString GetValueText() const;
  //! Inserts after the last child whose position is not greater than the
  //! node's. Owned: the child gets the next number, this parent and its scopes
  //! linked. False for a node that already is a child, this node or an ancestor.
  virtual bool AddChild(const XiResNode& node, bool owned);
  //! InsertAt after the previous child, or at 0 for an empty previous.
  virtual bool InsertAfter(const XiResNode& previous, const XiResNode& node, bool owned);
  //! Inserts near the index (a hint kept only when the positions allow it);
  //! below 0 means the last child. The node gets the next number either way.
  virtual bool InsertAt(int32_t index, const XiResNode& node, bool owned);
  //! Removes the child and closes the gap in the numbers.
  virtual bool RemoveChild(const XiResNode& node);
  //! Adds, with default values, every required child that is missing, and
  //! completes each added child in turn.
  virtual void AddMissingRequired();
  //! True when the definition allows several nodes under one parent, or the
  //! parent has no child of this definition yet.
  virtual bool CanAddTo(const XiResNode& parent) const;
  //! Reports every required child that is missing (message 626, code 101),
  //! with the stream's place when a stream is given; true when none is.
  virtual bool CheckRequired(const XiResErrorSink& sink, const XiResStream& stream) const;
  //! Removes this node's definition from the list when it is required.
  virtual void StrikeRequired(XiResPropertyList& list) const;
  //! Writes the node through the writer. A root is enclosed in a composite
  //! element only with includeRoot; byNumber writes children in arrival order.
  virtual bool Write(const XiResOutput& writer, bool includeRoot, bool byNumber) const;
  //! Removes every child, then this node from its parent.
  virtual void Delete();
  //! Tells the clients of the whole subtree that the tree is closing.
  virtual void AnnounceClose();
  //! The notice entry point every change posts through.
  virtual void Notify(const XiResNodeUpdate& update);

  //! The last child whose number is n, for n below the child count.
  XiResNode FindChildByNumber(uint16_t number) const;
  XiResNode GetParent() const;
  //! The topmost node reached through the parents.
  XiResNode GetRoot() const;
  //! Same kind, same name (or one unnamed with the same id) and equal content;
  //! binary data is not compared.
  bool Equals(const XiResNode& other) const;

  //! Converts into the node's type; a different value posts code 3 and drops a
  //! text given by SetText. False without a value or when the conversion fails.
  bool SetValue(const XiValue& value);
  //! What SetValue of a value made of the text (length characters, no zero
  //! byte among them) or of the number of the code does, where the node
  //! still has its first, null value and no notice could arrive (a node just
  //! read): stored straight into the node's value, without a value between.
  //! False, nothing changed, for any other node or code: SetValue must do it.
  bool SetReadText(const char* text, size_t length);
  bool SetReadNumber(XiTypeCode code, const void* number);
  //! SetValue of a value made of the text (length characters, no zero byte
  //! among them), stored straight by SetReadText where it can.
  bool SetValueOfText(const char* text, size_t length);
  //! Kind 9 only; an equal expression changes nothing.
  bool SetExpression(const XiExpr& expression);
  //! Kind 10 only.
  bool SetBinary(const XiBlob& blob);
  //! The node's source text; a different text posts code 3.
  void SetText(const XiString& text);
  //! As SetText with the length characters of text (no zero byte among
  //! them), kept in the reading's store of source texts where it takes them.
  void SetText(XiResSourceTexts& store, const char* text, int32_t length);
  //! The value a node made by AddMissingRequired starts with; no notice.
  void SetDefaultValue();
  //! The source text when there is one, else the value text.
  XiString GetText() const;
  //! The value text as messages quote it.
  XiString GetQuotedValueText() const;

  //! Inserts the node with number k (cut to the child count), raising the
  //! numbers from k on. byAdd places it with AddChild.
  bool InsertWithNumber(uint16_t number, const XiResNode& node, bool owned, bool byAdd);
  //! Empties the scope of this node and every descendant.
  void ClearScopes();
  //! Gives back the room the child array holds beyond its children: a reader
  //! calls it once a composite has all the children it reads, since the
  //! array doubles as it fills. A later child grows the array again.
  void FitChildren() { children_.Fit(); }

  void AddClient(const XiResNodeClient& client);
  void RemoveClient(const XiResNodeClient& client);
  void BeginBatch();
  //! Ends a batch (delivering the queue at the outermost level) or a suspension.
  void EndBatch();
  void Suspend();

  bool IsRoot() const { return isRoot_ != 0; }
  const XiResBaseProperty& GetDefinition() const { return definition_; }
  XiResKind GetKind() const { return definition_->GetKind(); }
  const XiValue& GetValue() const { return holdsExpression_ ? NoValue() : value_; }
  const XiExpr& GetExpression() const { return holdsExpression_ ? expression_ : NoExpression(); }
  const XiBlob& GetBinary() const { return watch_ ? watch_->binary : NoWatch().binary; }
  XiResNodeImp* GetParentPointer() const { return parent_; }
  const XiResOffset& GetOrigin() const { return origin_; }
  void SetOrigin(const XiResOffset& origin) { origin_ = origin; }
  //! The node's own reference; a node given a shared one with a line of its
  //! own gets its own reference made here, on the first call.
  const XiResErrorReference& GetErrorReference() const;
  void SetErrorReference(const XiResErrorReference& reference) {
    errorReference_ = reference;
    line_ = kOwnReference;
  }
  //! Gives the node a file reference that other nodes of the reading share,
  //! and the line the node stands on: a tree of many elements does not keep
  //! a reference for each. GetErrorReference answers one for that line.
  void SetLineReference(const XiResErrorReference& shared, int32_t line);
  int32_t GetPosition() const { return position_; }
  void SetPosition(int32_t position) { position_ = position; }
  const XiResVariableContext& GetScope() const { return watch_ ? watch_->scope : NoWatch().scope; }
  void SetScope(const XiResVariableContext& scope);
  //! The value before a change, while its notice is delivered.
  const XiValue& GetPreviousValue() const { return watch_ ? watch_->previousValue : NoWatch().previousValue; }
  uint16_t GetNumber() const { return number_; }
  uint16_t GetNextNumber() const { return nextNumber_; }
  //! The text as read or set, without falling back to the value.
  XiString GetSourceText() const {
    if (keptText_)
      return XiResSourceTexts::ToString(keptText_);
    return watch_ ? watch_->text : XiString();
  }
  bool HasText() const { return hasText_ != 0; }
  bool IsSuppressed() const { return suppressed_ != 0; }
  int32_t GetBatchDepth() const { return batchDepth_; }
  //! The deepest batch nesting a node counts: a begin past it leaves the
  //! count where it is, so that it never wraps to zero.
  static constexpr int32_t kMaxBatchDepth = UINT16_MAX;
  int32_t PendingCount() const { return watch_ && watch_->pending ? watch_->pending->Count() : 0; }
  int32_t ClientCount() const { return watch_ ? watch_->clients.Count() : 0; }

private:
  XiResNodeImp(const XiResBaseProperty& definition, int32_t position, bool isRoot, XiResNodeTypes* types);
  //! A node that is no root, of a kind with a value, holding the value given.
  XiResNodeImp(const XiResBaseProperty& definition, int32_t position, XiValue value);

  friend class XiResNodeUpdateQueue;

  //! What only watched, batched or scoped nodes need, and binary data and
  //! texts set from outside a reading, made on first need: most nodes of a
  //! tree read from a file never have any of it.
  struct Watch {
    XiBlob binary;                                //!< the data of kind 10, which few nodes have
    XiString text;                                //!< a source text set from outside a reading
    XiResVariableContext scope;                   //!< a scope attached by code outside the tree
    XiValue previousValue;                        //!< held while a change notice is delivered
    XiTypedArray<XiResNodeClient> clients{10};    //!< watchers of this node
    std::unique_ptr<XiResNodeUpdateQueue> pending; //!< queued notices, made on first need
    std::vector<XiResQueuedUpdate*> queuedIn;     //!< queued notices about this node, anywhere
  };
  //! The empty watch state of a node that has none.
  static const Watch& NoWatch();
  //! The null value an expression node answers, and the null expression of
  //! every other node.
  static const XiValue& NoValue();
  static const XiExpr& NoExpression();
  Watch& Watched();
  //! True when a notice posted here could reach a client or a queue: some
  //! node on the way up has clients or holds notices back.
  bool NoticeCanArrive() const {
    for (const XiResNodeImp* walk = this; walk; walk = walk->parent_) {
      if (walk->suppressed_)
        return false; // dropped here, and no node below it listens
      if (walk->batchDepth_ > 0 || walk->ClientCount() > 0)
        return true;
    }
    return false;
  }
  //! True when the node holds a null value and no notice posted here could
  //! arrive: a value that is not null, set now, differs from it and is heard
  //! by nobody.
  bool TakesFirstValue() const;

  //! The child array: one pointer in the node, null while it has no child (as
  //! most nodes of a tree never do); the block holds the count, the capacity
  //! and the handles, and doubles whenever it is full, so a node with many
  //! children is built in linear time.
  class ChildArray {
  public:
    ChildArray() = default;
    //! The children are released only after the array is empty again.
    ~ChildArray();
    ChildArray(const ChildArray&) = delete;
    ChildArray& operator=(const ChildArray&) = delete;

    int32_t Count() const { return block_ ? block_->count : 0; }
    XiResNode* SlotAt(int32_t index) { return block_->Slots() + index; }
    const XiResNode* SlotAt(int32_t index) const { return block_->Slots() + index; }
    //! Inserts at the index, cut to the count.
    void Insert(const XiResNode& node, int32_t index);
    //! Removes the child at the index; it is released once the array is whole again.
    void RemoveAt(int32_t index);
    //! Cuts the block down to the children it holds (frees it when it holds none).
    void Fit();

  private:
    struct Block {
      int32_t count;
      int32_t capacity;
      XiResNode* Slots() { return reinterpret_cast<XiResNode*>(this + 1); }
    };
    static_assert(sizeof(Block) % alignof(XiResNode) == 0);
    //! A block of the capacity holding the count handles moved out of the old one.
    static Block* MakeBlock(int32_t capacity);
    static void FreeBlock(Block* block);

    Block* block_ = nullptr;
  };

  int32_t IndexOf(const XiResNodeImp* node) const;
  //! Whether the node is this node or stands above it. This and the other
  //! steps of adding a child are inline: a reader adds every node it reads.
  bool IsSelfOrAncestor(const XiResNodeImp* node) const {
    for (const XiResNodeImp* walk = this; walk; walk = walk->parent_) {
      if (walk == node)
        return true;
    }
    return false;
  }
  //! The child at index, raw.
  XiResNodeImp* Child(int32_t index) const { return children_.SlotAt(index)->Get(); }
  void InsertChildAt(int32_t index, const XiResNode& node) {
    children_.Insert(node, index);
    node->indexHint_ = index;
  }
  //! Gives the node its parent (owned) and links its scopes, then posts code 1.
  void Attached(const XiResNode& node, bool owned);
  void SetParentPointer(XiResNodeImp* parent) {
    if (parent_ == parent)
      return;
    // Taken over without being removed: the old parent still lists this node.
    if (parent_ && parent)
      parent_->mayHoldForeign_ = true;
    parent_ = parent;
    if (watch_ && !watch_->queuedIn.empty())
      XiResNodeUpdateQueue::ParentChanged(*this);
  }
  void LinkScopes(const XiResVariableContext& scope);
  XiResVariableContextImp* NearestScope() const;
  void Post(int32_t code, const XiResNode& node, const XiResNode& other) {
    // A notice that no client or queue on the way up can receive changes nothing.
    if (NoticeCanArrive())
      PostArriving(code, node, other);
  }
  //! Post of a notice that can arrive.
  void PostArriving(int32_t code, const XiResNode& node, const XiResNode& other);
  void ClearSourceText();
  //! Lets go of a kept text, if any: most nodes have none.
  void ReleaseKeptText() {
    if (keptText_)
      ReleaseText();
  }
  //! Lets go of the kept text.
  void ReleaseText();
  void Dispatch(const XiResNodeUpdate& update);
  XiString KeywordNameOfValue() const;
  XiString ValueAsText() const;
  XiString ExpressionText() const;
  XiString ElementName() const;
  bool WriteValue(XiResOutputImp& writer) const;
  bool WriteChildren(const XiResOutput& writer, bool includeRoot, bool byNumber) const;
  //! The required child definitions that no child has.
  void CollectMissingRequired(XiResPropertyList& missing) const;

  // The flags and the number come first, where they fill the space the base
  // leaves; the 16-bit fields close the node, so that it takes 96 bytes.
  uint8_t isRoot_ : 1;                  //!< written and shown without an element of its own
  uint8_t hasText_ : 1 = 0;             //!< text was given by SetText
  uint8_t suppressed_ : 1 = 0;          //!< notices are dropped
  //! Set once a child may stand here without naming this node as parent (added
  //! without ownership, or taken over by another parent); until then a node is
  //! a child exactly when its parent is this node, and no search is needed.
  uint8_t mayHoldForeign_ : 1 = 0;
  //! Kind 9: the slot below holds the expression, never a value; set once,
  //! from the definition's kind, which does not change.
  uint8_t holdsExpression_ : 1 = 0;
  uint16_t number_ = 0;                 //!< number within the parent, wraps past 65,535
  XiResBaseProperty definition_;        //!< the property definition
  //! A node holds a value (kinds 2 to 8, null for the others) or, of kind 9,
  //! an expression, never both: one slot serves either.
  union {
    XiValue value_;
    XiExpr expression_;
  };
  ChildArray children_;                 //!< in ascending position
  XiResNodeImp* parent_ = nullptr;      //!< the owner, not counted
  XiResOffset origin_;                  //!< where the node can be read again
  mutable XiResErrorReference errorReference_; //!< where the node lies, for messages
  //! The source text in a reading's store, or null (a text set from outside
  //! stands in the watch state).
  const char* keptText_ = nullptr;
  std::unique_ptr<Watch> watch_;        //!< clients, queues, scope and binary data; null until needed
  //! The line value of a node whose reference is its own.
  static constexpr int32_t kOwnReference = INT32_MIN;
  //! With a shared file reference, the node's own line; else kOwnReference.
  mutable int32_t line_ = kOwnReference;
  int32_t position_;                    //!< the sort key among siblings
  //! Where the node was last put or found among a parent's children: tried
  //! first by IndexOf and trusted only when that place still holds the node,
  //! so that a reader leaving each of many siblings does not search for it.
  mutable int32_t indexHint_ = -1;
  uint16_t nextNumber_ = 0;             //!< the number the next owned child gets
  uint16_t batchDepth_ = 0;             //!< notices are queued while above 0
};
