// The report wizard's view tree (resource type 3878): the control of the
// wizard window that shows and edits the wizard's view, one node per access
// row, the main table at the top and every joined table below the row it is
// joined to. A node's line shows the table's name and, as buttons, "Add
// Tables" (only when the table has a foreign key) and "Remove" (not on the
// main table's node).
//
// "Add Tables" lists, in the wizard window's tables list, the foreign keys
// of the node's table that no joined row follows yet (3230 when there is
// none), makes the node the one tables are added below, and runs the tree's
// action group (property 3879), in which the application lets the user pick
// a key and runs the add-table action. "Remove" drops the node's access row
// and every row joined below it; when the node below which tables were being
// added goes with them, its parent takes its place, so that a later add never
// joins to a row that has gone.
//
// The view is the wizard's: SetBaseTable starts it over on a table, AddTable
// joins the table a foreign key of the current node's table references
// (asking for another name while the name is taken: 3231, at most 500
// characters; an empty name is asked again too), SetBaseFilter sets the
// view's filter, which may use only the main table's columns and the
// application's names (3232 otherwise, the old filter kept). Every change
// refills the wizard window's fields list. Errors go to an error dialog
// with code 106. Main thread only.
#pragma once

#include "client/browser/trees/XiBrTree.h"
#include "core/XiString.h"
#include "database/access/XiDbAccessRow.h"
#include "database/views/XiDbView.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>

class XiRwWizardWindowImp;
class XiRwViewTreeImp;

class XiRwViewTreeNodeImp : public XiBrTreeActionNodeImp {
  XI_CHAINED_IDENTITY(XiRwViewTreeNodeImp, XiBrTreeActionNodeImp)
public:
  XiRwViewTreeNodeImp(XiRwViewTreeImp* tree, const XiDbAccessRow& accessRow);
  ~XiRwViewTreeNodeImp() override;

  XiDbAccessRow GetAccessRow() const { return accessRow_; }
  //! The line (the expand box, an empty bitmap, the table's name, the
  //! buttons), then the lines of the children.
  void BuildElements() override;

private:
  XiDbAccessRow accessRow_;
};
using XiRwViewTreeNode = XiHandle<XiRwViewTreeNodeImp, XiHierNode>;

class XiRwViewNodeTextAddButtonElementImp : public XiNodeTextButtonElementImp {
  XI_CHAINED_IDENTITY(XiRwViewNodeTextAddButtonElementImp, XiNodeButtonElementImp)
public:
  static constexpr const char* kText = "Add Tables";
  explicit XiRwViewNodeTextAddButtonElementImp(const XiFont& font) : XiNodeTextButtonElementImp(XiString(kText), font) {}
  //! The tree's OnAddTables for the node.
  void Activate(XiHierControlImp& control, XiHierNodeImp& node) override;
};

class XiRwViewNodeTextRemoveButtonElementImp : public XiNodeTextButtonElementImp {
  XI_CHAINED_IDENTITY(XiRwViewNodeTextRemoveButtonElementImp, XiNodeButtonElementImp)
public:
  static constexpr const char* kText = "Remove";
  explicit XiRwViewNodeTextRemoveButtonElementImp(const XiFont& font)
      : XiNodeTextButtonElementImp(XiString(kText), font) {}
  //! The tree's OnRemoveNode for the node.
  void Activate(XiHierControlImp& control, XiHierNodeImp& node) override;
};

class XiRwViewTreeImp : public XiBrTreeImp {
  XI_CHAINED_IDENTITY(XiRwViewTreeImp, XiBrTreeImp)
public:
  static constexpr int32_t kTypeId = 3878;
  //! The "Add Tables" action group.
  static constexpr int32_t kActionsId = 3879;
  //! Messages, all with code 106: no table of the name (%s); no foreign key
  //! left to join; the name is taken, another one? (%s); the filter would
  //! leave the main table; a filter without a view.
  static constexpr int32_t kMsgNoTable = 2007;
  static constexpr int32_t kMsgNoKeys = 3230;
  static constexpr int32_t kMsgNameTaken = 3231;
  static constexpr int32_t kMsgFilterNotTranslatable = 3232;
  static constexpr int32_t kMsgNoView = 3233;
  static constexpr int32_t kCodeCannotUse = 106;
  //! The longest name the alias prompt takes.
  static constexpr int32_t kMaxAliasLength = 500;

  XiRwViewTreeImp();
  ~XiRwViewTreeImp() override;

  //! 3879 makes the action group in the scope; any other id goes to the browser tree.
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The browser tree's fill, then the tree registers with its wizard window
  //! and binds its action group in the interface's context.
  void OnFilled() override;

  bool SetBaseTable(const XiString& tableName);
  bool SetBaseFilter(const XiString& filterText);
  void AddTable(const XiString& tableName, const XiString& foreignKeyName);
  void OnAddTables(const XiRwViewTreeNode& node);
  void OnRemoveNode(const XiRwViewTreeNode& node);

  const XiDbView& GetView() const { return view_; }
  //! The node tables are added below; empty until "Add Tables" was pressed.
  const XiRwViewTreeNode& GetAddingNode() const { return currentNode_; }
  const XiResActionGroup& GetActions() const { return actions_; }

private:
  //! The wizard window the tree sits in; null elsewhere.
  XiRwWizardWindowImp* WizardWindow();
  //! A node for the access row below the parent, its line built and its actions bound.
  XiRwViewTreeNode AddNode(XiHierNodeImp& parent, const XiDbAccessRow& accessRow);
  //! Repaints the tree and refills the wizard window's fields list.
  void ShowChange();
  //! The name the new row gets: the table's, else what the user gives while
  //! the name is taken; false when the user cancels.
  bool ChooseRowName(XiString& name);

  XiDbView view_;
  XiRwViewTreeNode currentNode_;
  XiResActionGroup actions_;
};
using XiRwViewTree = XiHandle<XiRwViewTreeImp, XiControl>;

//! Makes the view tree from the definition (the reader stands on its element).
XiControl& MakeViewTree(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& owner,
                        const XiHandle<XiImp>& itf);
//! Enters MakeViewTree under the type id among the resource makers.
void RegisterViewTree(int32_t typeId);
