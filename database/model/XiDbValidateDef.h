// Validation definitions: how the values of one field, column or domain are
// typed, checked and shown as text. A definition is shared and does not change
// once read (except that Bind fills the text of a mask from its expression);
// the state of one text being typed lives in a validator that the definition
// makes for a text control (XiDbValidate.h).
//
// Definitions are read from resource nodes through a registry of makers, one
// per property id; the kinds themselves (character sets, case conversion,
// ranges, lists of texts, entry templates, numeric pictures) live in dbrules/.
// Several definitions for one owner are combined into a group, masks first.
//
// Failed checks report into the definition's error object (code 204).
#pragma once

#include "core/XiArray.h"
#include "core/XiError.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "core/XiStringTableList.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "database/model/XiDbTextControl.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

class XiDbFieldImp;
class XiDbValidateImp;
class XiExprContextImp;
class XiVariableList;
using XiDbValidate = XiHandle<XiDbValidateImp>;

class XiDbValidateDefImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbValidateDefImp)
public:
  //! Error code of every refused text or value.
  static constexpr int32_t kCodeRefused = 204;
  //! Messages: a character that does not fit (%c), a text not in the list (%s),
  //! a value with a character not allowed (%c %s), two masks for one owner, a
  //! range without bounds.
  static constexpr int32_t kMsgBadCharacter = 2054;
  static constexpr int32_t kMsgNotInList = 2055;
  static constexpr int32_t kMsgBadValueCharacter = 2130;
  static constexpr int32_t kMsgTwoMasks = 2080;
  static constexpr int32_t kMsgNoBounds = 2177;

  XiDbValidateDefImp() : error_(new XiErrorImp()) {}
  ~XiDbValidateDefImp() override = default;

  virtual int32_t GetDisplayLength() const { return 0; }
  //! True when the definition lays the text out itself (template, picture).
  virtual bool IsMask() const { return false; }
  virtual bool IsPicture() const { return false; }
  virtual bool RefersToField(XiExprContextImp& context, XiDbFieldImp& field) { return false; }
  virtual void Describe(XiString& text) const = 0;
  //! Whether the kind fits values of the type (an empty type: every kind does).
  virtual bool AcceptsType(const XiValueType& type) const { return true; }
  //! A plain validator holding this definition and the control.
  virtual void CreateValidator(XiDbValidate& validator, const XiDbTextControl& control);
  //! The value's own text; the empty text for a null value under null-as-empty.
  virtual XiString& FormatValue(XiString& text, const XiValue& value);
  virtual void Bind(XiExprContextImp& context) {}
  //! Whether what the definition lays out changes with one of the changed variables (a mask whose
  //! text an expression gives); a field asks it to know that it must show its value again.
  virtual bool DependsOn(const XiVariableList& changes, XiExprContextImp& context) { return false; }
  virtual bool TestExpression(XiExprContextImp& context) { return false; }
  //! May correct the value (conversion, clamping); false when it is refused.
  virtual bool ValidateValue(XiValue& value) { return true; }

  // Operations a validator forwards to its definition.
  //! The control's text, converted into the value.
  virtual void ReadValue(XiDbValidateImp& validator, XiValue& value);
  virtual void AdjustValue(XiDbValidateImp& validator, XiValue& value) {}
  //! The value's own text becomes the control's text.
  virtual void ShowValue(XiDbValidateImp& validator, const XiValue& value);
  virtual void PlaceCaret(XiDbValidateImp& validator);
  //! True when the key (possibly changed) goes on to the control, false when
  //! the definition consumed it. Check-only asks masks to leave their input.
  virtual bool FilterKey(XiDbValidateImp& validator, bool checkOnly, int32_t& key) { return true; }
  virtual bool ValidateText(XiDbValidateImp& validator) { return true; }

  //! The empty text for a null value under null-as-empty, else FormatValue.
  static XiString& FormatValueText(XiDbValidateDefImp& definition, XiString& text, const XiValue& value);
  //! The process-wide switch that formats null values as the empty text.
  static void SetNullAsEmpty(bool flag);
  static bool GetNullAsEmpty();

  const XiError& GetErrorRef() const { return error_; }

protected:
  //! Reports code 204 with the catalogue message into the error object.
  template <class... Arguments>
  void ReportRefusal(int32_t message, Arguments... arguments) {
    XiString text;
    GetString(text, message, arguments...);
    (void)error_->Report(kCodeRefused, text);
  }

private:
  XiError error_;
};

using XiDbValidateDef = XiHandle<XiDbValidateDefImp>;

//! Definitions applied together: masks in front, the others in reading order.
class XiDbValidateDefGroupImp : public XiDbValidateDefImp {
  XI_CHAINED_IDENTITY(XiDbValidateDefGroupImp, XiDbValidateDefImp)
public:
  explicit XiDbValidateDefGroupImp(const XiDbValidateDef& first);
  ~XiDbValidateDefGroupImp() override = default;

  //! A mask goes in front, any other definition at the end.
  void Add(const XiDbValidateDef& definition);
  int32_t Count() const { return members_.Count(); }
  const XiDbValidateDef& At(int32_t index) const { return *members_.SlotAt(index); }

  int32_t GetDisplayLength() const override;
  bool IsMask() const override;
  void Describe(XiString& text) const override;
  void CreateValidator(XiDbValidate& validator, const XiDbTextControl& control) override;
  //! Each member formats the text of the one before it.
  XiString& FormatValue(XiString& text, const XiValue& value) override;
  void Bind(XiExprContextImp& context) override;
  //! True when a member depends on the changes.
  bool DependsOn(const XiVariableList& changes, XiExprContextImp& context) override;
  bool TestExpression(XiExprContextImp& context) override;
  //! Every member in order; the first refusal's error passes to the group.
  bool ValidateValue(XiValue& value) override;

private:
  XiTypedArray<XiDbValidateDef> members_{10};
};

//! Builds a definition from the reader's current child for values of the type.
using XiDbValidateMaker = void (*)(XiDbValidateDef& definition, XiResNodeReader& reader, const XiValueType& type);

//! Appends a maker for the property id; the first of an id is used.
void RegisterValidateMaker(int32_t propertyId, XiDbValidateMaker maker);
//! The maker of the property id, or null.
XiDbValidateMaker FindValidateMaker(int32_t propertyId);
void ClearValidateMakers();

//! Reads the reader's current child as a definition and adds it to the owner's
//! validation (empty, one definition or a group). False when no kind has the
//! child's id (nothing reported); true when recognised, also when the kind
//! does not fit the type and the definition is dropped.
bool ReadValidateDefinition(XiDbValidateDef& validation, XiResNodeReader& reader, const XiValueType& type);
