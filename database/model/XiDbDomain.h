// Domains, integrity rules and post-change processing as the object model
// needs them: fields take their value types from domains (named ones of the
// database definition, or anonymous ones made for a field), and tables hold an
// integrity-check object and a post-change processor that the row writes call.
// The validation layer derives its rules and processors from these bases.
#pragma once

#include "core/XiArray.h"
#include "core/XiError.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "database/model/XiDbValidateDef.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

class XiDbTableImp;
class XiDbRowImp;
class XiExprContextImp;
using XiDbRow = XiHandle<XiDbRowImp>;
using XiDbTable = XiHandle<XiDbTableImp>;

//! A colour rule of a domain: while the condition holds, the rule gives the
//! first colour, the second, or both (an empty expression gives none).
class XiDbDomainColorImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbDomainColorImp)
public:
  static constexpr int32_t kRuleId = 2233;
  static constexpr int32_t kConditionId = 2234;
  static constexpr int32_t kFirstColorId = 2235;
  static constexpr int32_t kSecondColorId = 2236;

  XiDbDomainColorImp() = default;
  //! A copy shares the other's expressions.
  XiDbDomainColorImp(const XiDbDomainColorImp& other) = default;
  ~XiDbDomainColorImp() override = default;

  //! Reads the rule's composite: a condition and two colours.
  static XiHandle<XiDbDomainColorImp> ReadFrom(XiResNodeReader& reader);

  const XiExpr& GetCondition() const { return condition_; }
  const XiExpr& GetFirstColor() const { return firstColor_; }
  const XiExpr& GetSecondColor() const { return secondColor_; }

private:
  XiExpr condition_;
  XiExpr firstColor_;
  XiExpr secondColor_;
};

using XiDbDomainColor = XiHandle<XiDbDomainColorImp>;

//! A named value type of a database schema: the value-type record with a
//! validation, an initial value, a width for controls, two control flags,
//! colour rules and, for a text domain turned into numbers, its pad text.
class XiDbDomainImp : public XiValueTypeImp, public XiPooled<XiDbDomainImp, 200> {
  XI_ROOT_IDENTITY(XiDbDomainImp)
public:
  using XiPooled<XiDbDomainImp, 200>::operator new;
  using XiPooled<XiDbDomainImp, 200>::operator delete;

  //! Property ids of a domain element.
  static constexpr int32_t kNameId = 2011;
  static constexpr int32_t kTypeId = 2012;
  static constexpr int32_t kLengthId = 2013;
  static constexpr int32_t kScaleId = 2014;
  static constexpr int32_t kScientificId = 2015;
  static constexpr int32_t kAllowNullId = 2016;
  static constexpr int32_t kWidthId = 2081;
  static constexpr int32_t kFlagAId = 2106;
  static constexpr int32_t kFlagBId = 2118;
  static constexpr int32_t kInitialValueId = 2170;
  static constexpr int32_t kDisplayWidthId = 2198;
  //! Messages: a String domain without a length, a VarString domain with one.
  static constexpr int32_t kMsgStringWithoutLength = 682;
  static constexpr int32_t kMsgVarStringWithLength = 687;

  //! An anonymous or named domain of type VarString; the flag makes new
  //! values start null.
  XiDbDomainImp(const XiString& name, bool startsNull);
  //! An unnamed domain of the code (Float and Double with 6 decimals).
  explicit XiDbDomainImp(XiTypeCode code) : XiValueTypeImp(code) {}
  XiDbDomainImp(const XiString& name, XiTypeCode code, int32_t scale) : XiValueTypeImp(name, code, scale) {}
  //! A named String domain of the length.
  XiDbDomainImp(const XiString& name, int32_t length) : XiValueTypeImp(name, length) {}
  //! Every field; the validation and initial value shared, each colour rule copied.
  XiDbDomainImp(const XiDbDomainImp& other);
  ~XiDbDomainImp() override = default;

  //! A domain from the definition element the reader stands on (a String
  //! domain unless a type keyword says otherwise); the properties that are no
  //! domain's own are read as validation definitions.
  static XiHandle<XiDbDomainImp> ReadFrom(XiResNodeReader& reader);

  //! The text form when there is one.
  bool GetFormatText(XiString& text) const override;
  //! The number template of a domain turned into numbers; false for every other domain.
  bool GetNumberPadding(XiString& text) const override;
  //! The value through the validation, bound in a new empty scope; the empty
  //! text without a validation.
  XiString& FormatValue(XiString& text, const XiValueImp& value) const override;
  //! The value through the validation bound in the context, so that a mask
  //! whose text is an expression sees the context's names; the empty text
  //! without a validation. Inside the validation the value's own text is the
  //! plain text of its type.
  XiString& FormatValue(XiString& text, const XiValueImp& value, XiExprContextImp& context) const;

  //! Turns a text domain into a LongInt stored as text right-aligned in the
  //! fill character repeated as often as the domain's length (10 for a
  //! VarString domain), at most 10 times; a fill character below 1 changes nothing.
  void ConvertToNumber(char fillCharacter = '0');

  virtual void SetValidation(const XiDbValidateDef& validation) { validation_ = validation; }
  virtual void SetWidth(int32_t width) { width_ = width; }
  virtual void SetFlagA(bool flag) { flagA_ = flag ? 1 : 0; }
  virtual void SetFlagB(bool flag) { flagB_ = flag ? 1 : 0; }
  //! An empty handle drops the initial value; otherwise the initial value (a
  //! value of a copy of this domain, so that the two never hold each other)
  //! receives the given value, converted.
  virtual void SetInitialValue(const XiValue& value);

  const XiValue& GetInitialValue() const { return initial_; }
  void SetTextForm(const XiString& text) { textForm_ = text; }
  //! The validation of the domain's values, empty when it has none.
  const XiDbValidateDef& GetValidation() const { return validation_; }
  int32_t GetWidth() const { return width_; }
  bool GetFlagA() const { return flagA_ != 0; }
  bool GetFlagB() const { return flagB_ != 0; }
  XiTypedArrayIter<XiDbDomainColor> GetColorRules() { return XiTypedArrayIter<XiDbDomainColor>(colors_); }
  int32_t GetColorRuleCount() const { return colors_.Count(); }

private:
  bool ReadProperty(XiResNodeReader& reader);
  void ReadInitialValue(XiResNodeReader& reader);
  void CheckLength(XiResNodeReader& reader);

  XiDbValidateDef validation_;
  XiValue initial_;   //!< empty when the domain has no initial value
  XiString padText_;  //!< empty: not turned into numbers
  int32_t width_ = 0;
  uint8_t flagA_ = 0;
  uint8_t flagB_ = 0;
  XiTypedArray<XiDbDomainColor> colors_{10};
  XiString textForm_;              //!< empty: no text form
  mutable uint8_t formatting_ = 0; //!< FormatValue is running
};

using XiDbDomain = XiHandle<XiDbDomainImp>;

//! The type code that a type keyword of a definition names; false for
//! another keyword.
bool TypeCodeOfKeyword(int32_t keyword, XiTypeCode& code);

//! An integrity rule of a table. The base accepts every change.
class XiDbIntegrityCheckImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbIntegrityCheckImp)
public:
  explicit XiDbIntegrityCheckImp(const XiString& name) : name_(name) {}
  ~XiDbIntegrityCheckImp() override = default;

  virtual void SetErrorObject(const XiError& error) { error_ = error; }
  //! This rule when its name equals the given one ignoring case, else empty.
  virtual XiHandle<XiDbIntegrityCheckImp> FindByName(const XiString& name);
  virtual bool Prepare() { return true; }
  virtual bool CheckInsert(XiDbTableImp& table, XiDbRowImp& row) { return true; }
  virtual bool CheckUpdate(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) { return true; }
  virtual bool CheckDelete(XiDbTableImp& table, XiDbRowImp& row) { return true; }
  virtual bool UndoInsert(XiDbTableImp& table, XiDbRowImp& row) { return CheckDelete(table, row); }
  virtual bool UndoUpdate(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) {
    return CheckUpdate(table, newRow, oldRow);
  }
  virtual bool UndoDelete(XiDbTableImp& table, XiDbRowImp& row) { return CheckInsert(table, row); }

  const XiString& GetName() const { return name_; }
  void SetName(const XiString& name) { name_ = name; }
  const XiError& GetErrorObject() const { return error_; }
  bool IsEnabled() const { return enabled_ != 0; }
  void SetEnabled(bool flag) { enabled_ = flag ? 1 : 0; }

private:
  XiString name_;
  XiError error_;       //!< where the rule reports
  uint8_t enabled_ = 1; //!< EnableIntegrityChecks
};

using XiDbIntegrityCheck = XiHandle<XiDbIntegrityCheckImp>;

//! A group of rules, named like its first one, that runs its members in
//! definition order; the first refusal ends a check. A disabled group lets
//! every change pass. The undo operations go to the members' own, so that a
//! member that keeps what it changed can take it back.
class XiDbIntegrityGroupImp : public XiDbIntegrityCheckImp {
  XI_CHAINED_IDENTITY(XiDbIntegrityGroupImp, XiDbIntegrityCheckImp)
public:
  explicit XiDbIntegrityGroupImp(const XiDbIntegrityCheck& first);
  ~XiDbIntegrityGroupImp() override = default;

  void SetErrorObject(const XiError& error) override;
  //! The first member's answer that is not empty (the group's own name is not compared).
  XiDbIntegrityCheck FindByName(const XiString& name) override;
  bool Prepare() override;
  bool CheckInsert(XiDbTableImp& table, XiDbRowImp& row) override;
  bool CheckUpdate(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  bool CheckDelete(XiDbTableImp& table, XiDbRowImp& row) override;
  bool UndoInsert(XiDbTableImp& table, XiDbRowImp& row) override;
  bool UndoUpdate(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  bool UndoDelete(XiDbTableImp& table, XiDbRowImp& row) override;

  void Add(const XiDbIntegrityCheck& check) { checks_.Append(check); }
  int32_t Count() const { return checks_.Count(); }
  XiDbIntegrityCheck At(int32_t index) const { return *checks_.SlotAt(index); }

private:
  //! Each member's operation in order while they pass (every member for an
  //! undo, which takes back all it can); true when disabled.
  template <class Operation>
  bool ForEachMember(Operation operation, bool everyMember = false);

  XiTypedArray<XiDbIntegrityCheck> checks_{10};
};

//! A maker of integrity rules for one property id.
using XiDbIntegrityMaker = XiDbIntegrityCheck (*)(XiResNodeReader& reader, XiDbTableImp& table,
                                                  XiExprContextImp* context);

//! Adds a maker to the process-wide list; the first of an id is found.
void RegisterIntegrityMaker(int32_t propertyId, XiDbIntegrityMaker maker);
//! The maker of the property id, or null.
XiDbIntegrityMaker FindIntegrityMaker(int32_t propertyId);
void ClearIntegrityMakers();
//! Makes the rule of the reader's current property through its maker and
//! adds it to the rule handle (a second rule turns the handle into a group);
//! false when no maker has the property id.
bool ReadIntegrityRule(XiDbIntegrityCheck& rule, XiResNodeReader& reader, XiDbTableImp& table,
                       XiExprContextImp* context);
//! ReadIntegrityRule for every child of the reader's current composite; a
//! child without a maker is reported as unexpected.
void ReadIntegrityRules(XiDbIntegrityCheck& rule, XiResNodeReader& reader, XiDbTableImp& table,
                        XiExprContextImp* context);

//! What a table does after each change; the base does nothing.
class XiDbPostChangeProcessingImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbPostChangeProcessingImp)
public:
  ~XiDbPostChangeProcessingImp() override = default;

  virtual bool Prepare() { return true; }
  virtual bool AfterInsert(XiDbRowImp& row) { return true; }
  virtual bool AfterUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) { return true; }
  virtual bool AfterDelete(XiDbRowImp& row) { return true; }

  bool IsEnabled() const { return enabled_ != 0; }
  void SetEnabled(bool flag) { enabled_ = flag ? 1 : 0; }

private:
  uint8_t enabled_ = 1;
};

using XiDbPostChangeProcessing = XiHandle<XiDbPostChangeProcessingImp>;
