// The report wizard's window: a browser window read from the application's
// "ReportWizard" resource (element 3880), whose layout, controls, sections
// and actions are the application's. What it adds:
//
//   wizard        the report wizard that opened it, released when it goes
//   view tree     the tree that shows the wizard's view, once it registers
//   tables list   the memory table named by the resource's property 3038
//                 (columns "Database", "Table", "LongName", "ForeignKey"),
//                 resolved in the application's context each time the
//                 window opens; 2007 (code 109) at the property when the name
//                 denotes nothing, and the fills then do nothing
//   fields list   the memory table of the window's row "Fields" (columns
//                 "TableName", "FieldName", "Included"), refilled from the
//                 wizard's view after every change of it
//
// Opened by a wizard with a view, the window hides its control 12, shows its
// section "fields" and fills the fields list at once. "FieldName" holds the
// field's name, which the report's field references need. The tables have no
// long name of their own: "LongName" repeats the table's name. Main thread only.
#pragma once

#include "client/browser/wizard/XiRwReportWizard.h"
#include "client/browser/XiBrWindow.h"
#include "core/XiError.h"
#include "core/XiHandle.h"
#include "core/XiString.h"
#include "database/access/XiDbAccessRow.h"
#include "database/model/XiDbTable.h"

#include <cstdint>

class XiWindowImp;

class XiRwWizardWindowImp : public XiBrWindowImp {
  XI_CHAINED_IDENTITY(XiRwWizardWindowImp, XiBrWindowImp)
public:
  //! The resource's property that names the tables list.
  static constexpr int32_t kTablesListId = 3038;
  //! The control a view wizard hides, and the section it shows.
  static constexpr int32_t kViewHiddenControlId = 12;
  static constexpr const char* kFieldsSection = "fields";
  static constexpr const char* kFieldsRowName = "Fields";
  static constexpr const char* kNoForeignKey = "None";
  //! The tables list names nothing (%s: the name), code 109.
  static constexpr int32_t kMsgNoTable = 2007;
  static constexpr int32_t kCodeScriptInput = 109;

  //! The window of the wizard under the parent; nothing read yet.
  XiRwWizardWindowImp(const XiRwReportWizard& wizard, const XiWindow& parent);
  //! A new window for the wizard read from the resource (the reader stands on its element).
  static XiHandle<XiRwWizardWindowImp, XiWindow> Read(const XiRwReportWizard& wizard, XiResNodeReader& reader,
                                                      const XiWindow& parent);
  ~XiRwWizardWindowImp() override;

  bool ReadProperty(XiResNodeReader& reader) override;
  //! The browser window's opening, then the view wizard's look and the tables list.
  void OnCreated() override;
  //! The browser window's, then the wizard goes.
  void OnDestroy() override;

  XiRwReportWizard GetWizard() const { return wizard_; }
  XiHandle<XiImp> GetViewTree() const { return viewTree_; }
  void SetViewTree(const XiHandle<XiImp>& tree) { viewTree_ = tree; }
  const XiString& GetTablesListName() const { return tablesListName_; }
  const XiDbTable& GetTablesList() const { return tablesList_; }

  //! The fields of every access row of the wizard's view that is no search
  //! row, visible ones only, into the "Fields" table; nothing without a view or that table.
  void FillFieldList();
  //! The tables that the table's foreign keys reference, or without a table
  //! every visible table of the application's visible databases.
  void FillTableList(const XiDbTable& table);
  //! The tables the access row's table can still be joined to through a
  //! foreign key no dependent row follows yet; true when one was listed.
  bool FillForeignKeyList(const XiDbAccessRow& accessRow);
  //! The tables list of the resource's name, found in the application's context (at every opening).
  void ResolveTablesList();

private:
  //! The columns of the tables list, for one fill.
  struct TableColumns;
  bool BeginTablesFill(TableColumns& columns);
  void EndTablesFill();

  XiRwReportWizard wizard_;
  XiHandle<XiImp> viewTree_;
  XiString tablesListName_;
  XiDbTable tablesList_;
  XiError errorReference_;
};
using XiRwWizardWindow = XiHandle<XiRwWizardWindowImp, XiWindow>;

//! The wizard window of a window; null when it is none.
XiRwWizardWindowImp* XiRwWizardWindowOf(XiWindowImp* window);
