// The text control of a data-entry field: what a validator reads and changes
// of the field's text, forwarded to the field. The field holds the validator
// that holds this control, so the control keeps a plain pointer to its field.
#pragma once

#include "database/model/XiDbTextControl.h"

class XiBrFieldImp;

class XiBrFieldTextControlImp : public XiDbTextControlImp {
  XI_CHAINED_IDENTITY(XiBrFieldTextControlImp, XiDbTextControlImp)
public:
  explicit XiBrFieldTextControlImp(XiBrFieldImp& field) : field_(&field) {}
  ~XiBrFieldTextControlImp() override = default;

  void GetText(XiString& text) override;
  //! 0 and 0 while the field has no selection to give (not made yet), so that a validator never reads
  //! positions that nobody set.
  void GetSelection(int32_t& start, int32_t& end) override;
  //! A field moves on by its own keys, never because its input is complete.
  bool IsAutoSkip() override { return false; }
  //! The field can be edited: it is not read-only.
  bool GetEditFlag();
  void SetText(const XiString& text) override;
  void SetSelection(int32_t start, int32_t end) override;
  //! True: the field takes it as typed (its change notice); false does nothing.
  void SetModified(bool flag) override;
  //! The field's text size, not marked as set by the resource.
  void SetTextLimit(int32_t characters) override;

private:
  XiBrFieldImp* field_; //!< not counted: the field outlives its validator's control
};
