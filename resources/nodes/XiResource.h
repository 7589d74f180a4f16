// A resource: the root of a node tree, the name of the source it was read
// from, and the node reader, the cursor with which code walks the tree.
//
// Reading a resource (the reading constructor) drives a resource stream
// through the reading loop, ReadResourceChildren: it asks the stream for one
// element after another, places each under its parent, refuses repeated
// once-only elements of source text (message 627), expands include elements
// (1101) into the included resource's elements and checks required children.
//
// A resource of a binary project that holds no binary record or include is
// read as plain records (XiResPlainRecords) and makes no node while it is
// walked and its values and expressions taken; its tree is made, the same as
// the reading loop's, the first time anything else asks for it. One that
// holds either is read as records up to it and by the reading loop from it.
//
// Walking (XiResNodeReader is this class): Next steps from element to element
// and enters a composite on the call after the one that delivered it; it
// answers false at the end of each composite's list, after which the next
// call goes on with the composite's next sibling:
//
//   A, B { B1, B2 }, D   ->   A, B, B1, B2, false, D, false
//
// Elements 1848 are stepped over (their children stand in their place) and
// builder-hint lists (1849) are never delivered. The typed accessors check the
// current element's kind and report, like every other problem, into the
// resource's error sink with code 101 and the element's source position:
//
//   600 not a composite       602 invalid value      618 unexpected property
//   619 not a value           621 nothing open       625 wrong kind
//   627 repeated element      689 missing expression
#pragma once

#include "core/BlockPool.h"
#include "core/XiBlob.h"
#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResPlainRecords.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResStream.h"
#include "resources/nodes/XiResVariableContext.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class XiResReadOwner;

// Resources come from a block pool: a project's reading makes one per resource.
class XiResourceImp : public XiImp, public XiPooled<XiResourceImp, 100> {
  XI_ROOT_IDENTITY(XiResourceImp)
public:
  //! Property ids the reader and the reading loop treat apart.
  static constexpr int32_t kIncludeId = 1101;
  static constexpr int32_t kTransparentId = 1848;
  static constexpr int32_t kHintListId = 1849;

  //! A resource over an existing tree: the reader stands before its first element.
  XiResourceImp(const XiResNode& root, const XiError& sink);
  //! Reads a resource from the stream: a root node for the definition (at the
  //! definition's position, with the stream's reference), the source's name,
  //! the reading loop with the scope, owner and check flag, then the stream's
  //! Finish. Always yields a resource; after an error it holds what was read.
  XiResourceImp(const XiResStream& stream, const XiResBaseProperty& rootDefinition,
                const XiResVariableContext& scope, const XiError& sink, XiResReadOwner* owner,
                bool check, bool isRoot);
  //! A resource over records read without their nodes (the root record
  //! first): the walk and the accessors of values and expressions read the
  //! records; the tree is made the first time anything else is asked for,
  //! the reader standing where the walk stands. The same tree as the reading
  //! constructor makes of the stream.
  XiResourceImp(XiResPlainRecords&& plain, const XiString& name, const XiError& sink);
  //! A resource whose records were read up to one they do not hold (a
  //! binary record, an include), the stream standing before
  //! it: the tree of the records, then the reading loop goes on from the
  //! stream in the composite still open and in each one enclosing it, and
  //! the stream's Finish. Every record is read once, into the same tree as
  //! the reading constructor makes of the stream from the start.
  XiResourceImp(XiResPlainRecords&& plain, const XiResStream& stream, const XiResVariableContext& scope,
                const XiError& sink, XiResReadOwner* owner);
  ~XiResourceImp() override = default;
  XiResourceImp(const XiResourceImp&) = delete;
  XiResourceImp& operator=(const XiResourceImp&) = delete;

  //! Reads elements from the stream into the parent until the stream ends its
  //! list (or yields no element). With check and a source-text stream the
  //! parent's required children are checked last; false when one is missing.
  bool ReadResourceChildren(const XiResStream& stream, const XiResNode& parent,
                            const XiResVariableContext& scope, XiResReadOwner* owner, bool check);

  // Moving.
  //! The next element; false at the end of the open composite (and, with
  //! message 621, when nothing is open any more).
  bool Next();
  //! As Next, the children taken in the order of their numbers; 1848
  //! elements are delivered.
  bool NextByPosition();
  //! Ends the open composite's list: the next Next answers false.
  void SkipRest();
  //! The next Next steps over the current composite's content (a child the
  //! reader does not take, and does not report).
  void StepOver();

  // The current element.
  //! 0 without a current element.
  int32_t GetPropertyId() const;
  //! The definition's name, "number <id>" for an unnamed one; empty without
  //! a current element.
  XiString GetPropertyName() const;
  //! The element's name as messages give it: GetPropertyName.
  XiString GetPropertyLabel() const;
  bool IsComposite() const;
  //! False, with message 600, unless the current element is a composite.
  bool ExpectComposite();
  //! False, with message 619, unless the current element holds a value.
  bool ExpectValue();

  // Typed access: message 619 or 625 and the default for another element.
  XiString GetString();
  XiString GetName();
  int32_t GetKeyword();
  int32_t GetShort();
  int32_t GetLong();
  double GetDouble();
  bool GetBool();
  XiBlob GetBinary();
  //! A name as an identifier, a value of kinds 4 to 8 as a literal, an
  //! expression element's own expression. A missing expression is reported
  //! (689) unless the definition allows it; the result may be empty.
  XiExpr GetExpression();
  //! Where the current element can be read again; empty without one.
  XiResOffset GetCurrentOrigin() const;
  //! When the root's first element has the id, removes it and gives its
  //! value; otherwise the empty text (or 0) and nothing changes.
  XiString TakeLeadingString(int32_t propertyId);
  int32_t TakeLeadingLong(int32_t propertyId);

  // Reporting: code 101, with the place of the element last read.
  bool ReportError(const XiString& text);
  //! Message 602 with the value as the text form writes it and the label.
  bool ReportInvalidValue();
  //! Message 618 with the label and the open composite's name; the next Next
  //! steps over a refused composite's content.
  bool ReportUnexpectedProperty();
  //! The error reference of the element last read; empty without one.
  XiResErrorReference GetOrigin() const;
  //! A sink that gives every message the place of the element last read, or
  //! the resource's sink when that place is not known.
  XiError MakeError() const;

  const XiResNode& GetRoot() const {
    EnsureTree();
    return root_;
  }
  const XiError& GetErrorSink() const { return errorSink_; }
  const XiString& GetSourceName() const { return name_; }
  const XiResNode& GetOpen() const {
    EnsureTree();
    return open_;
  }
  const XiResNode& GetCurrent() const {
    EnsureTree();
    return current_;
  }
  const XiResNode& GetLast() const {
    EnsureTree();
    return last_;
  }
  //! Whether the tree is still to be made of the records.
  bool HoldsRecords() const { return holdsRecords_; }

  //! "number <id>" for an unnamed definition, else its name.
  static XiString PropertyNameOf(const XiResBaseProperty& definition);

private:
  //! The walk of Next (byNumber false) and NextByPosition (true).
  bool Step(bool byNumber);
  //! The child at the walk's index, or empty when no child has that number.
  XiResNode ChildAtIndex(bool byNumber) const;
  //! Makes the current composite the open one, keeping where the walk goes
  //! on after it.
  void EnterComposite();
  //! Leaves the finished open composite.
  bool LeaveOpen(bool byNumber);
  //! The label of the current element; without one, of the element last read.
  XiString ReportedLabel() const;
  //! The current element's value after the kind check, or null (reported).
  const XiValue* TypedValue(XiResKind kind);
  //! Message 627 for an element that may not stand twice under the parent.
  void ReportRepeated(XiResStreamImp& stream, const XiResNode& node, const XiResNode& parent);
  //! Adds the included resource's elements to the parent.
  void Include(XiResStreamImp& stream, const XiResNode& node, const XiResNode& parent,
               XiResReadOwner& owner);
  void ResetCursor();
  //! Makes the tree of the records, if it is not there yet.
  void EnsureTree() const {
    if (holdsRecords_)
      const_cast<XiResourceImp*>(this)->BuildTree(); // the resource is the same, only made
  }
  void BuildTree();
  //! The nodes of the records, by index, each added to its parent's.
  static std::vector<XiResNode> MakeNodes(const XiResPlainRecords& plain);
  //! Next over the records.
  bool StepRecords();
  //! The current record when it is of the kind, else null.
  const XiResPlainRecord* CurrentRecord(XiResKind kind) const;
  //! A name's or string's record text, as a value holding it gives it.
  XiString RecordText(const XiResPlainRecord& record) const;
  //! Gives a node made of a keyword, short, double, bool or text-only record its value.
  static void SetScalar(const XiResNode& node, const XiResPlainRecord& record);

  //! Where a walk of the list goes on after one composite it entered: the
  //! open composite it was delivered from and the place after it there; -1
  //! when a walk by number delivered it.
  struct EnteredComposite {
    XiResNode parent;
    int32_t listIndex = -1;
  };

  XiResNode root_;      //!< the root of the tree
  XiError errorSink_;   //!< receives every report of the reader and the reading loop
  XiString name_;       //!< the name of the source read
  XiResNode open_;      //!< the composite whose children are walked
  XiResNode current_;   //!< the element the accessors read; empty after a list's end
  XiResNode last_;      //!< the element last read, or the composite just left
  int32_t index_ = 0;   //!< position in open of the next element
  uint8_t skipNext_ = 0; //!< the next Next does not enter the current composite
  uint8_t deliveredByNumber_ = 0; //!< the current element came from a walk by number
  //! The composites entered and not yet left, the first few inline: a walk
  //! of a shallow resource takes no room of its own.
  class EnteredStack {
  public:
    bool Empty() const { return count_ == 0; }
    void Push(EnteredComposite entered) {
      if (count_ < kInline)
        inline_[static_cast<size_t>(count_)] = std::move(entered);
      else
        more_.push_back(std::move(entered));
      ++count_;
    }
    //! The last one pushed, taken off; the stack must not be empty.
    EnteredComposite Pop() {
      --count_;
      if (count_ < kInline)
        return std::exchange(inline_[static_cast<size_t>(count_)], EnteredComposite());
      EnteredComposite entered = std::move(more_.back());
      more_.pop_back();
      return entered;
    }

  private:
    static constexpr int32_t kInline = 4;
    std::array<EnteredComposite, kInline> inline_;
    std::vector<EnteredComposite> more_; //!< past the inline ones
    int32_t count_ = 0;
  };
  EnteredStack entered_; //!< one per composite entered and not yet left
  //! The records of a resource whose tree is not made yet; empty once it is.
  XiResPlainRecords plain_;
  bool holdsRecords_ = false; //!< the tree is still to be made of plain_
  //! The walk over the records, as open_, index_, current_ and last_ walk the
  //! tree: indexes of records (-1 for none), next that of the next sibling.
  struct RecordCursor {
    int32_t open = 0;
    int32_t next = 1;
    int32_t current = 0;
    int32_t last = 0;
  };
  RecordCursor cursor_;
};

using XiResource = XiHandle<XiResourceImp>;

// What the reading loop asks of the project a resource is read for: whether
// include elements are expanded, the included resource, and the error sink an
// include's problems are gathered through. The project implements it, so that
// the node layer need not know the project.
class XiResReadOwner {
public:
  virtual const XiError& GetErrorSink() const = 0;
  virtual void SetErrorSink(const XiError& sink) = 0;
  virtual bool GetIncludesAllowed() const = 0;
  //! The resource an include element names, read with the definition of the
  //! element that includes it; empty when it cannot be read.
  virtual XiResource IncludeResource(const XiString& name, const XiResBaseProperty& definition) = 0;

protected:
  ~XiResReadOwner() = default;
};
//! The node reader's operations are the resource's.
using XiResNodeReader = XiResourceImp;
