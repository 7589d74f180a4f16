// The node writer: builds a resource node tree element by element, in the
// order the elements are to appear, for messages to the application server,
// resources built by scripts and resources the project writes.
//
// Each element's definition is either made on the spot from a property id and
// a value kind (Begin: the element carries its own, unnamed definition) or
// looked up by id or name in the definition of the open composite (BeginById,
// BeginByName: the element takes its schema position, so it lands in schema
// order whatever order the caller uses). The writer keeps four handles:
//
//   root     the tree's root (root flag set: written without an element of its own)
//   open     the composite the next element is appended to; starts as root
//   current  the element the next value operation sets; empty after End
//   hints    the builder-hint list (1849), added to the tree by Finish
//
// Calling order: for each element Begin*, then for a simple element one value
// operation (a simple element is never ended: the next Begin replaces it), for
// a composite its children and End with its id or name; Finish at the end of a
// builder script. Failed operations answer false and change nothing, except
// End, which always closes the open composite.
#pragma once

#include "core/XiBlob.h"
#include "core/XiExpr.h"
#include "core/XiResElementWriter.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"

#include <cstdint>

class XiResNodeWriter final : public XiResElementWriter {
public:
  //! Property ids of the builder hints and the comment element before them.
  static constexpr int32_t kHintListId = 1849;
  static constexpr int32_t kHintEntryId = 1850;
  static constexpr int32_t kHintNameId = 1851;
  static constexpr int32_t kHintValueId = 1028;
  static constexpr int32_t kCommentId = 1875;

  //! A root node (position 1, root flag set) for the definition: a new
  //! unnamed composite for a message, the schema's definition for a resource.
  explicit XiResNodeWriter(const XiResBaseProperty& rootDefinition);
  XiResNodeWriter(const XiResNodeWriter&) = default;
  XiResNodeWriter& operator=(const XiResNodeWriter&) = default;
  ~XiResNodeWriter() = default;

  //! An element with a new unnamed definition of the id and kind (composite,
  //! keyword or simple), at position 1; a composite becomes the open one.
  bool Begin(int32_t propertyId, XiResKind kind);
  //! An element of the open composite's child definition with the id, at
  //! that definition's position; false when there is none.
  bool BeginById(int32_t propertyId) override;
  //! As BeginById, the child definition found by name.
  bool BeginByName(const XiString& name);

  //! Stores the value in the current element. A VarString for a keyword
  //! element is looked up among its keywords and stored as the keyword's
  //! number; an unknown keyword is refused.
  bool AddValue(const XiValue& value) override;
  //! Kind 9 elements only.
  bool SetExpression(const XiExpr& expression);
  //! Kind 10 elements only.
  bool SetBinary(const XiBlob& blob);
  //! Gives the current element its source text; nothing without one.
  void SetText(const XiString& text);
  //! A whole element for a typed value: a Binary value as a kind-10 element,
  //! any other as a kind-9 element holding a literal. Dates travel as digit
  //! texts ("YYYYMMDD", "HHmmssSSS", both for a DateTime; empty when null),
  //! a Numeric as the Double it stands for.
  void WriteValueElement(int32_t propertyId, const XiValue& value);

  //! Closes the open composite whatever its id. True when that leaves the
  //! root open; false when the open composite was the root itself (open is
  //! reset to the root); otherwise whether the closed composite had the id.
  bool End(int32_t propertyId) override;
  //! As End, checking the name (letter case counting).
  bool EndByName(const XiString& name);

  //! The current element's kind; TextOnly without one.
  XiResKind GetCurrentKind() const;

  //! Adds a value to the named builder hint, making the hint list and the
  //! entry when they are missing; the definitions come from the root's.
  bool SetHint(const XiString& name, const XiString& value);
  //! Adds the comment line and the hint list to the root, once; nothing
  //! without hints.
  void Finish();

  const XiResNode& GetRoot() const { return root_; }
  const XiResNode& GetOpen() const { return open_; }
  const XiResNode& GetCurrent() const { return current_; }

private:
  //! Adds the node to the open composite and makes it current (and open,
  //! for a composite).
  bool Place(const XiResNode& node);
  bool CloseOpen(bool matches);
  //! The hint entry whose name child holds the name, searching from the last.
  XiResNode FindHintEntry(const XiString& name) const;

  XiResNode root_;    //!< the tree being built
  XiResNode current_; //!< the element the next value operation sets
  XiResNode open_;    //!< the composite the next element goes under
  XiResNode hints_;   //!< the builder-hint list, not in the tree before Finish
};
