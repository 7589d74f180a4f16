// The field of a query-by-form window: the user types a search text into it,
// and the form-filter action turns the texts of a form's query fields into
// one condition on the database fields they name. A data-entry field that is
// as a rule bound to no value; it keeps the field's display, colours,
// drop-down button and context menu.
//
// Resource properties: 3002 the query name (a script name such as
// "Customers.Name"), the field's otherwise. When the window binds, the name is
// checked in the window's context; a name that binds nowhere is reported once
// (code 101, with the place of 3002) and the field stays usable. An empty
// field whose empty text counts as null shows the null background.
#pragma once

#include "client/browser/controls/XiBrField.h"
#include "resources/nodes/XiResErrorReference.h"

class XiResElementWriter;

class XiBrQueryFieldImp : public XiBrFieldImp {
  XI_CHAINED_IDENTITY(XiBrQueryFieldImp, XiResFieldImp)
public:
  //! The query field's resource type.
  static constexpr int32_t kTypeId = 3282;
  static constexpr int32_t kQueryNameId = 3002;
  //! The code of a query name that binds nowhere.
  static constexpr int32_t kCodeUnknownName = 101;

  //! Enters the maker under the type among a form's children and in the main list.
  static void Register(int32_t controlTypeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);

  bool ReadProperty(XiResNodeReader& reader) override;
  //! The field's binding, then the check of the query name in the context.
  void Bind(XiBrContextImp& context) override;
  //! The query name.
  XiString GetFieldName() const override { return queryName_; }
  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! Element 3282 with the id (1050), the typed text (1028) and the prompt's text (1562).
  bool WriteDescription(XiResElementWriter& writer) override;

protected:
  //! The typed text, not the value, decides: an empty text that counts as null.
  bool ShowsNullBackground(const XiValue&) override;

private:
  XiString queryName_;
  XiResErrorReference queryNameOrigin_;
};

//! Passes the window's calls to the query field; it asks for no leave check, row conflict or activation.
class XiBrQueryFieldHookImp : public XiBrHookImp {
  XI_CHAINED_IDENTITY(XiBrQueryFieldHookImp, XiBrHookImp)
public:
  explicit XiBrQueryFieldHookImp(XiBrQueryFieldImp* field) : XiBrHookImp(field), field_(field) {}

  void Bind(XiBrContextImp& context) override { field_->Bind(context); }
  void Open() override { field_->Open(); }
  void Refresh(const XiVariableList& changes) override { field_->Refresh(changes); }
  void SetContext(XiBrContextImp& context) override { field_->SetContext(context); }
  void WriteDescription(XiResElementWriter& writer) override { (void)field_->WriteDescription(writer); }

private:
  XiBrQueryFieldImp* field_;
};
