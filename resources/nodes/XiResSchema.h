// The script-definition schema: the property definitions that every resource
// node points to. A definition gives a property its numeric id, its name
// (looked up ignoring case), its value kind and its flags; a composite holds
// child definitions and includes other composites; a keyword property holds
// its named, numbered keywords.
//
//   XiResKeywordImp                  name, id, second text, hidden flag
//     XiResBasePropertyImp           + flags, position among its siblings
//       XiResPropertyImp             + value kind (2 to 10, or 0)
//       XiResKeywordPropertyImp      + keywords by name, default keyword (kind 3)
//       XiResCompositePropertyImp    + children by name, includes (kind 1)
//
// Positions: a composite numbers its children 1, 2, 3, ... in the order they
// are added (alternatives share one). An include occupies a position too; after
// Renumber it spans as many positions as the included composite has children,
// and a child found through an include lies at include position + inner
// position - 1. Every class answers IsKindOf for its own id only.
//
// Reading (XiResDefinitionReader.cpp): ReadDefinition turns one definition
// element of a script definition into a definition, which starts simple and
// becomes a composite or a keyword property as its child elements ask for it;
// ReadProperty of each class reads one child element. An include named before
// its composite is defined waits in the schema root until AddChild of that
// name resolves it; ReportPendingIncludes reports the ones never resolved.
#pragma once

#include "core/BlockPool.h"
#include "core/XiArray.h"
#include "core/XiError.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiSkipList.h"
#include "core/XiString.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

//! The value kinds of resource properties, shared by nodes, writers, readers
//! and both file forms. Any other number may arrive from a file; it holds no value.
enum class XiResKind : int32_t {
  TextOnly = 0,   //!< the element carries no value
  Composite = 1,  //!< child nodes
  Name = 2,       //!< VarString
  Keyword = 3,    //!< LongInt keyword number
  String = 4,     //!< VarString
  Short = 5,      //!< ShortInt
  Long = 6,       //!< LongInt
  Double = 7,     //!< Double
  Bool = 8,       //!< Boolean
  Expression = 9, //!< expression tree
  Binary = 10,    //!< binary data
};

class XiResKeywordImp;
class XiResBasePropertyImp;
class XiResPropertyImp;
class XiResKeywordPropertyImp;
class XiResCompositePropertyImp;
class XiResourceImp;
//! The node reader's operations are the resource's.
using XiResNodeReader = XiResourceImp;

using XiResKeyword = XiHandle<XiResKeywordImp>;
using XiResBaseProperty = XiHandle<XiResBasePropertyImp, XiResKeyword>;
using XiResProperty = XiHandle<XiResPropertyImp, XiResBaseProperty>;
using XiResKeywordProperty = XiHandle<XiResKeywordPropertyImp, XiResBaseProperty>;
using XiResCompositeProperty = XiHandle<XiResCompositePropertyImp, XiResBaseProperty>;
//! A list of definitions, as CollectChildren fills it.
using XiResPropertyList = XiTypedArray<XiResBaseProperty>;
//! The error sink a pending include reports into.
using XiResErrorSink = XiError;

//! A named, numbered entry: a keyword of a keyword property, and the root of
//! every definition.
class XiResKeywordImp : public XiImp, public XiPooled<XiResKeywordImp, 50> {
  XI_ROOT_IDENTITY(XiResKeywordImp)
public:
  //! The name is the catalogue's text of the text id.
  XiResKeywordImp(int32_t textId, int32_t number);
  XiResKeywordImp(const XiString& name, int32_t number);
  ~XiResKeywordImp() override = default;

  const XiString& GetName() const { return name_; }
  void SetName(const XiString& name) { name_ = name; }
  //! The keyword's number, or the definition's property id; -1 when not given.
  int32_t GetId() const { return id_; }
  void SetId(int32_t id) { id_ = id; }
  //! The keyword's second text (definition property 19).
  const XiString& GetText() const { return text_; }
  void SetText(const XiString& text) { text_ = text; }
  //! A hidden keyword is left out of keyword lists.
  bool IsHidden() const { return hidden_ != 0; }
  void SetHidden(bool flag) { hidden_ = flag ? 1 : 0; }

  //! A keyword from the keyword element that is the reader's current element:
  //! name (2), number (3), second text (19) and hidden (36); any other child
  //! is reported as unexpected (618). Empty, after message 600, when the
  //! element is not a composite.
  static XiResKeyword ReadNew(XiResNodeReader& reader);

protected:
  //! For CopyBase: the fields a copy starts with before it copies the rest.
  XiResKeywordImp();

  //! Reads the reader's current element into name, id, text or hidden; false
  //! for any other property id.
  bool ReadKeywordProperty(XiResNodeReader& reader);

  XiString name_;      //!< looked up ignoring case
  int32_t id_ = -1;    //!< number or property id, -1 when not given
  XiString text_;      //!< second text, from definition property 19
  uint8_t hidden_ = 0; //!< left out of keyword lists
};

//! A property definition. Its virtual operations answer for every kind of
//! definition; the subclasses override the ones that concern them.
class XiResBasePropertyImp : public XiResKeywordImp {
  XI_ROOT_IDENTITY(XiResBasePropertyImp)
public:
  XiResBasePropertyImp(int32_t textId, int32_t propertyId);
  XiResBasePropertyImp(const XiString& name, int32_t propertyId);
  ~XiResBasePropertyImp() override = default;

  //! The kind: 0 here.
  virtual XiResKind GetKind() const;
  //! The name of the first keyword (in name order) with that number; empty here.
  virtual XiString GetKeywordName(int32_t number) const;
  //! The number of the keyword of that name, ignoring case; 0 when none (and here).
  virtual int32_t GetKeywordNumber(const XiString& name) const;
  //! Appends the names of the keywords that are not hidden, in name order.
  virtual void CollectKeywordNames(XiStringArray& list) const;
  //! The number of the first keyword ever added; 0 without one.
  virtual int32_t GetDefaultKeywordNumber() const;
  virtual bool IsExpressionMayBeEmpty() const;
  virtual bool IsArgumentRequired() const;
  //! False here; see XiResKeywordPropertyImp.
  virtual bool AddKeyword(const XiResKeyword& keyword);
  //! False here; see XiResCompositePropertyImp.
  virtual bool AddChild(const XiResBaseProperty& definition, bool share);
  virtual bool AddInclude(const XiResCompositeProperty& composite, int32_t position);
  virtual void AddPendingInclude(const XiResCompositeProperty& requester, const XiString& name,
                                 const XiResErrorSink& sink, int32_t position);
  virtual void SetExpressionMayBeEmpty(bool flag);
  //! The child definition with that id and its position (through includes);
  //! empty, position untouched, when none. Position may be null.
  virtual XiResBaseProperty FindChildById(int32_t propertyId, int32_t* position) const;
  //! As FindChildById, by name ignoring case.
  virtual XiResBaseProperty FindChild(const XiString& name, int32_t* position) const;
  //! Appends the child definitions, included ones first; an own child replaces
  //! an included one of the same name.
  virtual void CollectChildren(XiResPropertyList& list) const;
  //! As CollectChildren, only the required ones.
  virtual void CollectRequiredChildren(XiResPropertyList& list) const;
  virtual XiResKeyword FindKeyword(const XiString& name) const;
  //! True when the definition is this composite, a composite it includes
  //! directly, or one of its own children.
  virtual bool Contains(const XiResBaseProperty& definition) const;
  //! Reads the reader's current element, a child of a definition element,
  //! into this definition: the class's own properties first, then its base
  //! class's. False for a property no class reads; the caller reports it.
  //! The root is the schema that includes by name are resolved in.
  virtual bool ReadProperty(XiResNodeReader& reader, const XiResBaseProperty& root);
  //! Reports every include that was asked for by name and never defined; true
  //! when there was any. False here.
  virtual bool ReportPendingIncludes();
  //! Spreads included composites over the positions of their children.
  virtual void Renumber();
  //! Own children plus the children of included composites, recursively.
  virtual int32_t CountChildren() const;

  //! Copies name, id, hidden, the flags, position, text32 and number44 (not
  //! text and not implicit).
  void CopyBase(const XiResBasePropertyImp& other);

  bool IsMultiple() const { return multiple_ != 0; }
  void SetMultiple(bool flag) { multiple_ = flag ? 1 : 0; }
  bool IsRequired() const { return required_ != 0; }
  void SetRequired(bool flag) { required_ = flag ? 1 : 0; }
  bool GetOption21() const { return option21_ != 0; }
  void SetOption21(bool flag) { option21_ = flag ? 1 : 0; }
  bool IsLabel() const { return isLabel_ != 0; }
  void SetLabel(bool flag) { isLabel_ = flag ? 1 : 0; }
  int32_t GetPosition() const { return position_; }
  void SetPosition(int32_t position) { position_ = position; }
  const XiString& GetText32() const { return text32_; }
  void SetText32(const XiString& text) { text32_ = text; }
  bool GetOption35() const { return option35_ != 0; }
  void SetOption35(bool flag) { option35_ = flag ? 1 : 0; }
  bool IsImplicit() const { return implicit_ != 0; }
  void SetImplicit(bool flag) { implicit_ = flag ? 1 : 0; }
  //! A text property whose value may also be written as an expression that
  //! gives the text (a string table's Text).
  bool IsTextMayBeExpression() const { return textMayBeExpression_ != 0; }
  void SetTextMayBeExpression(bool flag) { textMayBeExpression_ = flag ? 1 : 0; }
  int32_t GetNumber44() const { return number44_; }
  void SetNumber44(int32_t number) { number44_ = number; }

protected:
  XiResBasePropertyImp();

  uint8_t multiple_ = 0;   //!< several nodes of it may stand under one parent
  uint8_t required_ = 0;   //!< a node of the parent composite must have one
  uint8_t option21_ = 0;   //!< definition property 21
  uint8_t isLabel_ = 0;    //!< the first such child gives a composite's value text
  int32_t position_ = 0;   //!< order number among the composite's children
  XiString text32_;        //!< definition property 32
  uint8_t option35_ = 0;   //!< definition property 35
  uint8_t implicit_ = 0;   //!< made up by the text parser; not copied
  int32_t number44_ = -1;  //!< definition property 44, passed up from includes
  uint8_t textMayBeExpression_ = 0; //!< a text written as an expression is kept as one
};

//! A simple property: one value of its kind.
class XiResPropertyImp : public XiResBasePropertyImp, public XiPooled<XiResPropertyImp, 200> {
  XI_ROOT_IDENTITY(XiResPropertyImp)
public:
  using XiPooled<XiResPropertyImp, 200>::operator new;
  using XiPooled<XiResPropertyImp, 200>::operator delete;

  //! No name, id -1, kind 0.
  XiResPropertyImp();
  XiResPropertyImp(int32_t textId, int32_t propertyId, XiResKind kind);
  XiResPropertyImp(const XiString& name, int32_t propertyId, XiResKind kind);
  ~XiResPropertyImp() override = default;

  XiResKind GetKind() const override { return kind_; }
  bool IsExpressionMayBeEmpty() const override { return expressionMayBeEmpty_ != 0; }
  bool IsArgumentRequired() const override { return argumentRequired_ != 0; }
  void SetExpressionMayBeEmpty(bool flag) override { expressionMayBeEmpty_ = flag ? 1 : 0; }
  //! The type keyword (4) sets the kind; then the base properties.
  bool ReadProperty(XiResNodeReader& reader, const XiResBaseProperty& root) override;

  void SetKind(XiResKind kind) { kind_ = kind; }
  void SetArgumentRequired(bool flag) { argumentRequired_ = flag ? 1 : 0; }

private:
  XiResKind kind_ = XiResKind::TextOnly;
  uint8_t expressionMayBeEmpty_ = 0; //!< an empty expression is written as nothing
  uint8_t argumentRequired_ = 0;     //!< an action argument that must be given
};

//! A keyword property (kind 3): its value is the number of one of its keywords.
class XiResKeywordPropertyImp : public XiResBasePropertyImp,
                                public XiPooled<XiResKeywordPropertyImp, 50> {
  XI_ROOT_IDENTITY(XiResKeywordPropertyImp)
public:
  using XiPooled<XiResKeywordPropertyImp, 50>::operator new;
  using XiPooled<XiResKeywordPropertyImp, 50>::operator delete;

  XiResKeywordPropertyImp(int32_t textId, int32_t propertyId);
  XiResKeywordPropertyImp(const XiString& name, int32_t propertyId);
  //! CopyBase of the other, with no keywords.
  explicit XiResKeywordPropertyImp(const XiResBasePropertyImp& other);
  ~XiResKeywordPropertyImp() override = default;

  XiResKind GetKind() const override { return XiResKind::Keyword; }
  XiString GetKeywordName(int32_t number) const override;
  int32_t GetKeywordNumber(const XiString& name) const override;
  void CollectKeywordNames(XiStringArray& list) const override;
  int32_t GetDefaultKeywordNumber() const override;
  //! The first keyword ever added becomes the default; false (the first one
  //! stays) when a keyword of that name is there already.
  bool AddKeyword(const XiResKeyword& keyword) override;
  XiResKeyword FindKeyword(const XiString& name) const override;
  //! A keyword element (7) adds a keyword; then the base properties.
  bool ReadProperty(XiResNodeReader& reader, const XiResBaseProperty& root) override;

  int32_t KeywordCount() const { return keywords_.Count(); }

private:
  mutable XiNamedSkipList<XiResKeyword> keywords_; //!< by name ignoring case
  XiResKeyword defaultKeyword_;                    //!< the first keyword ever added
};

//! A composite (kind 1): the definition of an element with child elements.
class XiResCompositePropertyImp : public XiResBasePropertyImp,
                                  public XiPooled<XiResCompositePropertyImp, 200> {
  XI_ROOT_IDENTITY(XiResCompositePropertyImp)
public:
  using XiPooled<XiResCompositePropertyImp, 200>::operator new;
  using XiPooled<XiResCompositePropertyImp, 200>::operator delete;

  //! No name, id -1: the form of a schema root.
  XiResCompositePropertyImp();
  XiResCompositePropertyImp(int32_t textId, int32_t propertyId);
  XiResCompositePropertyImp(const XiString& name, int32_t propertyId);
  //! CopyBase of the other, with no children.
  explicit XiResCompositePropertyImp(const XiResBasePropertyImp& other);
  //! Includes hold no reference: a composite that goes leaves the includes of
  //! every composite that included it.
  ~XiResCompositePropertyImp() override;

  XiResKind GetKind() const override { return XiResKind::Composite; }
  //! Resolves pending includes of that name, gives the definition the next
  //! position (the same one again with share) and replaces a child of the
  //! same name. False only for an empty handle.
  bool AddChild(const XiResBaseProperty& definition, bool share) override;
  //! Position 0 takes the next position. False for an empty handle.
  bool AddInclude(const XiResCompositeProperty& composite, int32_t position) override;
  //! Records an include asked for by a name that is not defined yet; AddChild
  //! of that name resolves it.
  void AddPendingInclude(const XiResCompositeProperty& requester, const XiString& name,
                         const XiResErrorSink& sink, int32_t position) override;
  XiResBaseProperty FindChildById(int32_t propertyId, int32_t* position) const override;
  XiResBaseProperty FindChild(const XiString& name, int32_t* position) const override;
  void CollectChildren(XiResPropertyList& list) const override;
  void CollectRequiredChildren(XiResPropertyList& list) const override;
  bool Contains(const XiResBaseProperty& definition) const override;
  //! A type keyword (4) that must be 10, a child definition (1), an include
  //! by name (6) or a group of alternatives (29); then the base properties.
  bool ReadProperty(XiResNodeReader& reader, const XiResBaseProperty& root) override;
  //! Message 604 (the name asked for, the requester's name), code 101, into
  //! each record's sink; every record is dropped.
  bool ReportPendingIncludes() override;
  void Renumber() override;
  int32_t CountChildren() const override;

  int32_t GetNextPosition() const { return nextPosition_; }
  void SetNextPosition(int32_t position) { nextPosition_ = position; }
  int32_t IncludeCount() const { return static_cast<int32_t>(includes_.size()); }
  int32_t PendingIncludeCount() const { return static_cast<int32_t>(pending_.size()); }
  //! The own children in name order.
  void CollectOwnChildren(XiResPropertyList& list) const;
  //! Reads a child definition (1) or an include by name (6); with share it
  //! takes the position the group of alternatives shares. False for any other
  //! property id.
  bool ReadChild(XiResNodeReader& reader, const XiResBaseProperty& root, bool share);

private:
  struct Include {
    XiResCompositePropertyImp* composite; //!< the included composite, not counted
    int32_t position;                     //!< its first position in this composite
  };
  struct PendingInclude {
    XiResCompositeProperty requester; //!< the composite that asked for the include
    XiString name;                    //!< the name asked for
    XiResErrorSink sink;              //!< where an unresolved include is reported
    int32_t position;                 //!< the position reserved for it
  };

  void ResolvePending(const XiResBaseProperty& definition);
  //! The include by name: made at once when the root has a composite of that
  //! name, else left pending in the root.
  void ReadInclude(XiResNodeReader& reader, const XiResBaseProperty& root, bool share);
  //! Reads the children of a group of alternatives, all at one position.
  void ReadAlternatives(XiResNodeReader& reader, const XiResBaseProperty& root);
  //! Checks the type keyword of a composite: only 10 is allowed (message 600).
  static void CheckCompositeType(XiResNodeReader& reader);
  void DropIncludesOf(const XiResCompositePropertyImp* composite);
  void ForgetIncluder(const XiResCompositePropertyImp* includer);
  void Collect(XiResPropertyList& list, bool requiredOnly) const;
  XiResBaseProperty FindInIncludes(int32_t propertyId, const XiString* name, int32_t* position) const;
  //! Makes or empties the slots of found children for the present children.
  void ResetFoundSlots();
  //! The slot of the recently found children that a name falls in; null when there are none.
  std::atomic<XiResBasePropertyImp*>* FoundSlot(const XiString& name) const;

  int32_t nextPosition_ = 1;                          //!< the next child's position
  mutable XiNamedSkipList<XiResBaseProperty> children_; //!< by name ignoring case; owned
  std::vector<Include> includes_;                     //!< in the order added
  std::vector<PendingInclude> pending_;               //!< unresolved includes by name
  std::vector<XiResCompositePropertyImp*> includedBy_; //!< one entry per include of this one
  //! Set while a walk through the includes stands in this composite, so that a
  //! composite that includes itself (directly or not) is walked once.
  mutable bool walking_ = false;
  //! Own children found by name, in slots chosen by a hash of the name, so
  //! that reading a text finds each property without searching the children.
  //! A slot answers only when its child's name still equals the name asked
  //! for; AddChild, the only change of the children, makes and empties the
  //! slots. Lookups may run side by side, so a slot is an atomic pointer.
  std::unique_ptr<std::atomic<XiResBasePropertyImp*>[]> found_;
  uint32_t foundMask_ = 0; //!< slots - 1; a power of two
};

//! Reads the definition element that is the reader's current element (message
//! 600 when it is not a composite) into a new definition: simple at first, a
//! composite once it meets a child definition, include or group (or the type
//! of a composite), a keyword property once it meets a keyword element. A
//! child that no class reads is reported as unexpected (618).
XiResBaseProperty ReadDefinition(XiResNodeReader& reader, const XiResBaseProperty& root);
