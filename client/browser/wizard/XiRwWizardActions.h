// The script actions of the report tools.
//
// Opening them, from anywhere in an application:
//   3995 Design         a new report designer window on an empty report, shown, not modal
//   3992 ReportWizard   the report wizard with no starting view
//   3991 ViewWizard     the report wizard on the view the property 3350 names
//                       (looked up among the current rows of the context and
//                       the contexts around it; 3100 when none has it), or
//                       with 3040 on the view of the list whose list or search
//                       window action opened the current window (3222 when
//                       there is none); 3229 when the node gives neither, 3223
//                       for a name after 3040
// The wizard's parent is the window of the current interface, when there is one.
//
// Driving the wizard window that is the current interface's window:
//   3990 Conjure        writes the report of a memory table of fields:
//                       3874 the fields table's name (a row of the window's
//                       context over a memory table: 2007, 3225), 3873 the
//                       page-width flag, 3058 the report file, 3875 the style
//                       1 to 3 (3226 when it runs with another), 3876 headings,
//                       3881 preview
//   3989 FillTables     lists the tables that the foreign keys of the table of
//                       3008 reference, or without it every visible table (2007
//                       when the name denotes nothing)
//   3988 SetBaseTable   the node's own value: the view tree's base table; the
//                       answer (Boolean) into the result
//   3987 AddTable       3008 the table, 2042 the foreign key: joins below the
//                       view tree's current node
//   3986 SetBaseFilter  the node's own value: the view tree's base filter; the answer into the result
// Conjure and FillTables bound where the current window is no wizard window
// report 3224; every one of the five does nothing when it runs there. Every
// action answers Normal; messages have code 109, except a FillTables name that
// denotes nothing (106).
#pragma once

#include "core/XiError.h"
#include "database/access/XiDbRowGroup.h"
#include "database/views/XiDbView.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiRwActionDesignImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiRwActionDesignImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3995;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiRwActionDesignImp(*this)); }
};

class XiRwActionGenericWizardImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiRwActionGenericWizardImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3992;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiRwActionGenericWizardImp(*this)); }
};

class XiRwActionViewWizardImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiRwActionViewWizardImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3991;
  static constexpr int32_t kWindowListId = 3040;
  static constexpr int32_t kViewNameId = 3350;
  //! Messages: no list opened the window; a name after the window-list mode; no view of the name
  //! (%s); neither given.
  static constexpr int32_t kMsgNoList = 3222;
  static constexpr int32_t kMsgNameAfterList = 3223;
  static constexpr int32_t kMsgNoView = 3100;
  static constexpr int32_t kMsgNothingGiven = 3229;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  bool ReadProperty(XiResNodeReader& reader);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiRwActionViewWizardImp(*this)); }

  const XiDbView& GetView() const { return view_; }
  bool IsWindowListMode() const { return windowList_ != 0; }

private:
  XiRwActionViewWizardImp() = default;
  XiRwActionViewWizardImp(const XiRwActionViewWizardImp& other) = default;
  void BindByName(XiExprContextImp& context);
  void BindWindowList(XiExprContextImp& context);
  void Report(int32_t id, const char* fallback, const XiString& name = XiString());

  XiDbView view_;
  XiResActionArgument viewName_;
  uint8_t windowList_ = 0;
  XiError errorReference_;
};

class XiRwActionConjureImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiRwActionConjureImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3990;
  static constexpr int32_t kFieldsTableId = 3874;
  static constexpr int32_t kPageWidthId = 3873;
  static constexpr int32_t kReportFileId = 3058;
  static constexpr int32_t kStyleId = 3875;
  static constexpr int32_t kHeadingsId = 3876;
  static constexpr int32_t kPreviewId = 3881;
  //! Messages: no wizard window; the fields table is no memory table (%s); a style outside 1 to 3.
  static constexpr int32_t kMsgNoWizardWindow = 3224;
  static constexpr int32_t kMsgNotMemoryTable = 3225;
  static constexpr int32_t kMsgBadStyle = 3226;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  bool ReadProperty(XiResNodeReader& reader);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiRwActionConjureImp(*this)); }

  const XiDbRowGroup& GetFieldsTable() const { return fieldsTable_; }

private:
  XiRwActionConjureImp() = default;
  XiRwActionConjureImp(const XiRwActionConjureImp& other) = default;
  void BindFieldsTable(XiExprContextImp& context);

  XiError errorReference_;
  XiResActionArgument fieldsTableName_;
  XiError fieldsErrorReference_;
  XiDbRowGroup fieldsTable_;
  XiResActionArgument pageWidth_;
  XiResActionArgument reportFile_;
  XiResActionArgument style_;
  XiResActionArgument headings_;
  XiResActionArgument preview_;
};

class XiRwActionFillTablesImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiRwActionFillTablesImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3989;
  static constexpr int32_t kTableId = 3008;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  bool ReadProperty(XiResNodeReader& reader);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiRwActionFillTablesImp(*this)); }

private:
  XiRwActionFillTablesImp() = default;
  XiRwActionFillTablesImp(const XiRwActionFillTablesImp& other) = default;

  XiError errorReference_;
  XiResActionArgument tableName_;
};

//! The set-base-table and set-base-filter actions: one text from the node's own value, a Boolean answer.
class XiRwActionViewTreeTextImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiRwActionViewTreeTextImp, XiResActionImp)
public:
  void Bind(XiExprContextImp& context) override;

protected:
  explicit XiRwActionViewTreeTextImp(XiResNodeReader& reader);
  XiRwActionViewTreeTextImp(const XiRwActionViewTreeTextImp& other) = default;
  //! The text's value; empty when it is absent.
  XiString Text(XiExprContextImp& context);

  XiResActionArgument text_;
};

class XiRwActionSetBaseTableImp : public XiRwActionViewTreeTextImp {
  XI_CHAINED_IDENTITY(XiRwActionSetBaseTableImp, XiRwActionViewTreeTextImp)
public:
  static constexpr int32_t kId = 3988;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiRwActionSetBaseTableImp(*this)); }

private:
  using XiRwActionViewTreeTextImp::XiRwActionViewTreeTextImp;
};

class XiRwActionSetBaseFilterImp : public XiRwActionViewTreeTextImp {
  XI_CHAINED_IDENTITY(XiRwActionSetBaseFilterImp, XiRwActionViewTreeTextImp)
public:
  static constexpr int32_t kId = 3986;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiRwActionSetBaseFilterImp(*this)); }

private:
  using XiRwActionViewTreeTextImp::XiRwActionViewTreeTextImp;
};

class XiRwActionAddTableImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiRwActionAddTableImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3987;
  static constexpr int32_t kTableId = 3008;
  static constexpr int32_t kForeignKeyId = 2042;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  bool ReadProperty(XiResNodeReader& reader);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiRwActionAddTableImp(*this)); }

private:
  XiRwActionAddTableImp() = default;
  XiRwActionAddTableImp(const XiRwActionAddTableImp& other) = default;

  XiResActionArgument tableName_;
  XiResActionArgument foreignKeyName_;
};

//! Enters the eight actions' makers in the action registry.
void RegisterWizardActions();
