// Run-time validators: the state of one text being typed into a field or a
// list cell, made by a validation definition for one text control. The base
// forwards to its definition; the group validator drives the validators of a
// definition group's members; the display format table carries the formats
// that the ChangeFormat action hands to a focused field's validator.
//
// Key codes: the characters 0 to 255, and from 256 the movement and function
// keys (303 right, 304 left, 307 line start, 308 line end, 317 delete).
#pragma once

#include "core/BlockPool.h"
#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "database/model/XiDbTextControl.h"
#include "database/model/XiDbValidateDef.h"

#include <cstdint>
#include <memory>

class XiDbValidateFormatImp;
using XiDbValidateFormat = XiHandle<XiDbValidateFormatImp>;

//! Key codes validators know.
namespace xidbkey {
inline constexpr int32_t kBackspace = 8;
inline constexpr int32_t kTab = 9;
inline constexpr int32_t kEscape = 27;
inline constexpr int32_t kDelete = 127;
inline constexpr int32_t kFirstKey = 256; //!< codes from here on are no characters
inline constexpr int32_t kRight = 303;
inline constexpr int32_t kLeft = 304;
inline constexpr int32_t kLineStart = 307;
inline constexpr int32_t kLineEnd = 308;
inline constexpr int32_t kDeleteKey = 317;
} // namespace xidbkey

class XiDbValidateImp : public XiImp, public XiPooled<XiDbValidateImp, 25> {
  XI_ROOT_IDENTITY(XiDbValidateImp)
public:
  XiDbValidateImp(const XiDbValidateDef& definition, const XiDbTextControl& control)
      : control_(control), definition_(definition) {}
  ~XiDbValidateImp() override = default;

  virtual bool IsMask() { return definition_->IsMask(); }
  virtual bool IsPicture() { return false; }
  virtual bool GetBeep() { return false; }
  virtual void SetControl(const XiDbTextControl& control) { control_ = control; }
  virtual void SetBeep(bool flag) {}
  //! Whether the validator keeps the text within its own length, so that the field does not
  //! count it; pictures and templates keep the switch they are given, others never limit.
  virtual bool LimitsTyping() { return false; }
  virtual void SetLimitTyping(bool flag) {}
  //! The definition reads the text into the value, then AdjustValue corrects it.
  virtual void ReadValue(XiValue& value);
  virtual void AdjustValue(XiValue& value) { definition_->AdjustValue(*this, value); }
  virtual void ShowValue(const XiValue& value) { definition_->ShowValue(*this, value); }
  virtual void PlaceCaret() { definition_->PlaceCaret(*this); }
  virtual bool FilterKey(bool checkOnly, int32_t& key) { return definition_->FilterKey(*this, checkOnly, key); }
  virtual bool ValidateText() { return definition_->ValidateText(*this); }
  virtual XiString& FormatValue(XiString& text, const XiValue& value) { return definition_->FormatValue(text, value); }
  virtual bool ApplyFormat(const XiDbValidateFormat& format) { return false; }
  //! Passes each character of the text through FilterKey and gives the value
  //! the characters as the filter left them; nothing for an empty handle.
  virtual void ConvertText(const XiString& text, XiValue& value);

  const XiDbTextControl& GetControl() const { return control_; }
  XiDbTextControlImp& Control() const { return *control_; }
  const XiDbValidateDef& GetDefinition() const { return definition_; }

private:
  XiDbTextControl control_;
  XiDbValidateDef definition_;
};

//! The validators of a definition group's members, masks first.
class XiDbValidateGroupImp : public XiDbValidateImp, public XiPooled<XiDbValidateGroupImp, 25> {
  XI_CHAINED_IDENTITY(XiDbValidateGroupImp, XiDbValidateImp)
public:
  using XiPooled<XiDbValidateGroupImp, 25>::operator new;
  using XiPooled<XiDbValidateGroupImp, 25>::operator delete;

  XiDbValidateGroupImp(const XiDbValidateDef& definition, const XiDbTextControl& control)
      : XiDbValidateImp(definition, control) {}
  ~XiDbValidateGroupImp() override = default;

  void Add(const XiDbValidate& validator) { members_.Append(validator); }
  int32_t Count() const { return members_.Count(); }
  const XiDbValidate& At(int32_t index) const { return *members_.SlotAt(index); }

  bool GetBeep() override;
  void SetControl(const XiDbTextControl& control) override;
  void SetBeep(bool flag) override;
  //! Any member limits; the switch goes to every member.
  bool LimitsTyping() override;
  void SetLimitTyping(bool flag) override;
  //! The first member reads, every further one adjusts.
  void ReadValue(XiValue& value) override;
  void AdjustValue(XiValue& value) override;
  //! Members last to first.
  void ShowValue(const XiValue& value) override;
  void PlaceCaret() override;
  //! Members last to first; the first refusal ends the walk.
  bool FilterKey(bool checkOnly, int32_t& key) override;
  bool ValidateText() override;
  //! Members last to first, each formatting the text of the one after it.
  XiString& FormatValue(XiString& text, const XiValue& value) override;

private:
  XiTypedArray<XiDbValidate> members_{10};
};

//! Display formats by key (compared by identity; the null key is the field's
//! own format).
class XiDbValidateFormatImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbValidateFormatImp)
public:
  XiDbValidateFormatImp() = default;
  ~XiDbValidateFormatImp() override;

  //! Replaces the value of the key's entry, or appends a new entry.
  void Set(const void* key, const XiValue& value);
  //! The value of the first entry with the key; empty when there is none.
  void Get(XiValue& value, const void* key) const;

private:
  struct Entry {
    const void* key; //!< not owned
    XiValue value;
  };
  XiTypedPtrArray<Entry> entries_{10};
};
