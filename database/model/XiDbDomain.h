// Domains, integrity rules and post-change processing as the object model
// needs them: fields take their value types from domains (named ones of the
// database definition, or anonymous ones made for a field), and tables hold an
// integrity-check object and a post-change processor that the row writes call.
// The validation layer derives its rules and processors from these bases.
#pragma once

#include "core/XiArray.h"
#include "core/XiError.h"
#include "core/XiHandle.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

class XiDbTableImp;
class XiDbRowImp;
class XiExprContextImp;
using XiDbRow = XiHandle<XiDbRowImp>;
using XiDbTable = XiHandle<XiDbTableImp>;

//! A domain's check of a value; the base accepts every value. Its error
//! object holds the message of a rejection.
class XiDbValidationImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbValidationImp)
public:
  XiDbValidationImp() : error_(new XiErrorImp()) {}
  ~XiDbValidationImp() override = default;

  virtual bool Validate(const XiValueImp& value) { return true; }
  const XiError& GetErrorRef() const { return error_; }

private:
  XiError error_;
};

using XiDbValidation = XiHandle<XiDbValidationImp>;

//! A value type with a name, a default value and an optional text form.
class XiDbDomainImp : public XiValueTypeImp {
  XI_CHAINED_IDENTITY(XiDbDomainImp, XiValueTypeImp)
public:
  //! Property ids of a domain element.
  static constexpr int32_t kNameId = 2011;
  static constexpr int32_t kTypeId = 2012;
  static constexpr int32_t kLengthId = 2013;
  static constexpr int32_t kScaleId = 2014;
  static constexpr int32_t kAllowNullId = 2016;

  //! An anonymous or named domain of type VarString; the flag makes new
  //! values start null.
  XiDbDomainImp(const XiString& name, bool startsNull);
  ~XiDbDomainImp() override = default;

  //! A domain from the definition element the reader stands on: its name,
  //! type keyword, length, scale and allow-null flag; properties of the
  //! validation layer are passed over here.
  static XiHandle<XiDbDomainImp> ReadFrom(XiResNodeReader& reader);

  //! The text form when there is one.
  bool GetFormatText(XiString& text) const override;
  //! The pad text of a string-as-number domain; false for every other domain.
  bool GetNumberPadding(XiString& text) const override;
  //! Makes the domain a LongInt stored as text right-aligned in a pad of the
  //! character repeated as often as the domain's length (10 for a VarString
  //! domain), at most 10 times.
  void SetStringAsNumber(char padCharacter = '0');

  const XiValue& GetDefaultValue() const { return default_; }
  void SetDefaultValue(const XiValue& value) { default_ = value; }
  void SetTextForm(const XiString& text) { textForm_ = text; }
  //! The validation of the domain's values, empty when it has none.
  const XiDbValidation& GetValidation() const { return validation_; }
  void SetValidation(const XiDbValidation& validation) { validation_ = validation; }

private:
  XiValue default_;   //!< empty when the domain has no default value
  XiString textForm_; //!< empty: no text form
  XiString padText_;  //!< empty: not a string-as-number domain
  XiDbValidation validation_;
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
  const XiError& GetErrorObject() const { return error_; }
  bool IsEnabled() const { return enabled_ != 0; }
  void SetEnabled(bool flag) { enabled_ = flag ? 1 : 0; }

private:
  XiString name_;
  XiError error_;       //!< where the rule reports
  uint8_t enabled_ = 1; //!< EnableIntegrityChecks
};

using XiDbIntegrityCheck = XiHandle<XiDbIntegrityCheckImp>;

//! A group of rules, named like its first one.
class XiDbIntegrityGroupImp : public XiDbIntegrityCheckImp {
  XI_CHAINED_IDENTITY(XiDbIntegrityGroupImp, XiDbIntegrityCheckImp)
public:
  explicit XiDbIntegrityGroupImp(const XiDbIntegrityCheck& first);
  ~XiDbIntegrityGroupImp() override = default;

  void Add(const XiDbIntegrityCheck& check) { checks_.Append(check); }
  int32_t Count() const { return checks_.Count(); }
  XiDbIntegrityCheck At(int32_t index) const { return *checks_.SlotAt(index); }

private:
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
