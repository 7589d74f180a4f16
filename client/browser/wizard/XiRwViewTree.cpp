/*
 * Keeps a tree of nodes and the row group of a view in step, so that what the user sees is what
 * the report will query. The node buttons call back into the tree; the tree changes the row group
 * and its nodes, then repaints and has the wizard window refill its fields list. SetBaseTable
 * comes first: it creates the view that filtering and joining need and shares it with the wizard.
 * A join takes two steps, since OnAddTables remembers the pressed node and runs the action group,
 * and a later AddTable joins below that node.
 */
#include "client/browser/wizard/XiRwViewTree.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrErrorScope.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/wizard/XiRwReportWizard.h"
#include "client/browser/wizard/XiRwWizardInternal.h"
#include "client/browser/wizard/XiRwWizardWindow.h"
#include "database/access/XiDbForeignKeyAccessRow.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbTable.h"
#include "framework/XiResControlFactory.h"
#include "framework/app/XiApplication.h"
#include "script/XiResTextParser.h"
#include "script/actions/XiResActionArgument.h"

#include <cstring>
#include <string>

XI_DEFINE_IDENTITY(XiRwViewTreeNodeImp)
XI_DEFINE_IDENTITY(XiRwViewNodeTextAddButtonElementImp)
XI_DEFINE_IDENTITY(XiRwViewNodeTextRemoveButtonElementImp)
XI_DEFINE_IDENTITY(XiRwViewTreeImp)

namespace {

using xirwwizard::Message;
using xirwwizard::MessageWithName;
using xirwwizard::ReportInDialog;

constexpr const char* kNoTableText = "The table %s does not exist.";

//! The view tree a node belongs to; null for a node of another tree.
XiRwViewTreeImp* ViewTreeOf(XiHierControlImp& control) {
  // The identity check must come before the cast. A control of another class gives null, and the
  // button that was pressed then does nothing.
  return control.IsKindOf(XiRwViewTreeImp::StaticClassId()) ? static_cast<XiRwViewTreeImp*>(&control) : nullptr;
}

// Gives an empty handle for a node of another class, so callers test the result before using it.
XiRwViewTreeNode ViewNodeOf(XiHierNodeImp& node) {
  return node.IsKindOf(XiRwViewTreeNodeImp::StaticClassId()) ? XiRwViewTreeNode(static_cast<XiRwViewTreeNodeImp*>(&node))
                                                             : XiRwViewTreeNode();
}

//! The table of the plain or dotted name among the application's databases; empty when none.
XiDbTable ResolveTable(const XiString& name) {
  XiBrApplication* application = XiBrApplication::Instance();
  if (!application)
    return XiDbTable();
  // Names resolve from the application's context, not the window's, so a name means the same table
  // whichever window holds the tree.
  return XiBrContextImp::ResolveDottedName(application->GetContext().Get(), name, GetGlobalScopeHandle().Get());
}

//! The master table's first foreign key of exactly the name; empty when none.
XiDbForeignKey FindForeignKey(const XiDbTableImp* table, const XiString& name) {
  // A null table ends the loop before its first step and gives an empty key.
  for (int32_t index = 0; table && index < table->GetForeignKeyCount(); ++index) {
    const XiDbForeignKey key = table->ForeignKeyAt(index);
    // The comparison is case-sensitive: "fk_customer" does not find a key named "FK_Customer".
    if (key && std::strcmp(key->GetName().GetText(), name.GetText()) == 0)
      return key;
  }
  return XiDbForeignKey();
}

} // namespace

// ---- the node and its buttons

XiRwViewTreeNodeImp::XiRwViewTreeNodeImp(XiRwViewTreeImp* tree, const XiDbAccessRow& accessRow)
    : XiBrTreeActionNodeImp(tree, false), accessRow_(accessRow) {}

XiRwViewTreeNodeImp::~XiRwViewTreeNodeImp() { accessRow_.Clear(); }

void XiRwViewTreeNodeImp::BuildElements() {
  StartLine();
  UpdateChildFlag();
  const XiFont& font = GetTree()->GetTreeFont();
  AddElement(XiNodeElement(new XiNodeBitmapElementImp(XiBitmap())));
  // Without an access row the line still gets built, with an empty name and no "Add Tables"
  // button.
  const XiDbTableImp* table = accessRow_ ? accessRow_->GetTable() : nullptr;
  // The model keeps no long name apart from the table's name.
  AddElement(XiNodeElement(new XiNodeTextElementImp(this, table ? table->GetName() : XiString(), font)));
  if (table && table->GetForeignKeyCount() > 0)
    AddElement(XiNodeElement(new XiRwViewNodeTextAddButtonElementImp(font)));
  // The depth decides: the main table's node hangs on the root, which has no parent, so it gets no
  // "Remove" button. A joined table's node has at least two levels above it and gets one.
  if (ParentPointer() && ParentPointer()->ParentPointer())
    AddElement(XiNodeElement(new XiRwViewNodeTextRemoveButtonElementImp(font)));
  // Rebuilding one node rebuilds the lines of its whole subtree; a child of another node class is
  // passed over.
  for (const XiHierNode& child : Children())
    if (const XiRwViewTreeNode node = ViewNodeOf(*child))
      node->BuildElements();
}

void XiRwViewNodeTextAddButtonElementImp::Activate(XiHierControlImp& control, XiHierNodeImp& node) {
  XiRwViewTreeImp* tree = ViewTreeOf(control);
  const XiRwViewTreeNode viewNode = ViewNodeOf(node);
  if (tree && viewNode)
    tree->OnAddTables(viewNode);
}

void XiRwViewNodeTextRemoveButtonElementImp::Activate(XiHierControlImp& control, XiHierNodeImp& node) {
  XiRwViewTreeImp* tree = ViewTreeOf(control);
  // This handle keeps the node alive during the call: OnRemoveNode takes the node out of its
  // parent and still reads its access row afterwards.
  const XiRwViewTreeNode viewNode = ViewNodeOf(node);
  if (tree && viewNode)
    tree->OnRemoveNode(viewNode);
}

// ---- the tree

XiRwViewTreeImp::XiRwViewTreeImp() {
  // One node at a time: the buttons act on the node of their line.
  SetNoRangeSelection(true);
}

XiRwViewTreeImp::~XiRwViewTreeImp() {
  actions_.Clear();
  currentNode_.Clear();
  view_.Clear();
}

XiControl& MakeViewTree(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&, const XiHandle<XiImp>& itf) {
  const XiResVariableContext scope = XiBrInterfaceImp::ReadingScopeFor(itf);
  // The lambda carries the scope along, because the tree's ReadProperty needs it to create the
  // action group while the base class's version takes the reader alone.
  return MakeResRead(result, reader, new XiRwViewTreeImp(),
                     [&](XiRwViewTreeImp& tree) { return tree.ReadProperty(reader, scope); });
}

void RegisterViewTree(int32_t typeId) { RegisterResClassFactory(typeId, &MakeViewTree); }

bool XiRwViewTreeImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  if (reader.GetPropertyId() != kActionsId)
    return XiBrTreeImp::ReadProperty(reader);
  XiResActionGroup::Create(actions_, reader, scope);
  return true;
}

XiRwWizardWindowImp* XiRwViewTreeImp::WizardWindow() {
  XiBrInterfaceImp* itf = GetBrInterface();
  return itf ? XiRwWizardWindowOf(itf->GetWindow()) : nullptr;
}

void XiRwViewTreeImp::OnFilled() {
  XiBrTreeImp::OnFilled();
  // From here on the wizard actions can find the tree through its window. A tree placed in another
  // kind of window skips this and still works, without a fields list to refill.
  if (XiRwWizardWindowImp* window = WizardWindow())
    window->SetViewTree(XiHandle<XiImp>(this));
  if (XiBrContextImp* context = GetEvaluationContext())
    actions_.BindIfSet(*context);
}

void XiRwViewTreeImp::ShowChange() {
  Invalidate(true);
  if (XiRwWizardWindowImp* window = WizardWindow())
    window->FillFieldList();
}

XiRwViewTreeNode XiRwViewTreeImp::AddNode(XiHierNodeImp& parent, const XiDbAccessRow& accessRow) {
  // The node must hang on its parent before BuildElements runs, which looks two levels up to
  // decide on the "Remove" button.
  const XiRwViewTreeNode node(new XiRwViewTreeNodeImp(this, accessRow));
  (void)parent.AddChild(node);
  node->BuildElements();
  node->MarkChanged();
  if (XiBrContextImp* context = GetEvaluationContext())
    node->Bind(*context);
  node->Update();
  return node;
}

bool XiRwViewTreeImp::SetBaseTable(const XiString& tableName) {
  // Holds the tree for the whole call, as the dialog and window calls below may run other code
  // that lets go of it.
  const XiRwViewTree keep(this);
  // The old nodes go before the new name is looked up. An unknown name therefore leaves neither
  // nodes nor a view, here and in the wizard, and does not bring the previous table back.
  GetRoot()->RemoveAllChildren();
  // Its node has gone with the others: nothing is added below it any more.
  currentNode_.Clear();
  XiRwWizardWindowImp* window = WizardWindow();
  const XiRwReportWizard wizard = window ? window->GetWizard() : XiRwReportWizard();
  const XiDbTable table = ResolveTable(tableName);
  if (!table) {
    ReportInDialog(kCodeCannotUse, MessageWithName(kMsgNoTable, kNoTableText, tableName));
    view_.Clear();
    if (wizard)
      wizard->SetView(XiDbView());
    Invalidate(true);
    return false;
  }
  view_ = XiDbView(new XiDbViewImp(*table));
  // Bound in the window's context: the row group's context then reaches the application's names,
  // which a base filter may use (and the window's own, which the filter's check refuses).
  (void)view_->Bind(XiResVariableContext(GetEvaluationContext()));
  // Both now hold the same view, so later joins and filters made through view_ reach the report
  // without another SetView.
  if (wizard)
    wizard->SetView(view_);
  // A view just made from one table has its main row at index 0; joined rows get their nodes
  // later, through AddTable.
  const XiDbRowGroup group = view_->GetRowGroup();
  if (group && group->AccessRowCount() > 0)
    (void)AddNode(*GetRoot(), group->AccessRowAt(0));
  ShowChange();
  return true;
}

bool XiRwViewTreeImp::SetBaseFilter(const XiString& filterText) {
  if (!view_) {
    ReportInDialog(kCodeCannotUse, Message(kMsgNoView, "There is no base table to filter."));
    return false;
  }
  const XiRwViewTree keep(this);
  const XiDbView view = view_;
  const XiDbRowGroup group = view->GetRowGroup();
  XiExpr expression;
  // An empty text skips parsing and goes on to the check below with an empty expression, while a
  // text that fails to parse or bind ends the call.
  if (!filterText.IsEmpty()) {
    XiBrApplication* application = XiBrApplication::Instance();
    XiBrErrorScope scope(application);
    const XiError sink(new XiErrorImp());
    XiResTextParser parser(sink, filterText, XiExprContext(&group->GetContext()));
    // Parsing leaves the names unresolved; they are bound below in the row group's context, where
    // the table's columns can be found.
    const XiExpr parsed = parser.ParseExpressionUnbound();
    if (parsed && !sink->HasError()) {
      XiResActionArgument argument;
      argument.SetExpression(parsed);
      argument.SetErrorSink(sink);
      // A bind that returns true but left an error in the sink counts as failed too, so expression
      // stays empty.
      if (argument.Bind(group->GetContext()) && !sink->HasError())
        expression = argument.GetExpression();
    }
    // Errors are passed on before the early return below, which would otherwise drop them with the
    // sink.
    if (application) {
      if (sink->HasError())
        (void)application->ReportErrorObject(sink);
      (void)application->FlushCollectedErrors();
    }
    if (!expression)
      return false;
  }
  // The wizard's translation decides: the report's main query gets the filter in that form.
  XiRwWizardWindowImp* window = WizardWindow();
  // Outside a wizard window a temporary wizard over the same view does the check, so the rule for
  // filters is the same there.
  const XiRwReportWizard wizard =
      window && window->GetWizard() ? window->GetWizard() : XiRwReportWizard(new XiRwReportWizardImp(view));
  bool changed = false;
  (void)wizard->TranslateFilter(expression, &changed);
  // Tests for any change, not just for a lost part: a script variable that the translation would
  // replace by its value is refused as well. The view's filter has not been touched yet at this
  // point.
  if (changed) {
    ReportInDialog(kCodeCannotUse, Message(kMsgFilterNotTranslatable,
                                           "The filter may only use the main table's columns and application names."));
    return false;
  }
  view->SetFilter(expression);
  return true;
}

// Needs view_ to be set, which AddTable checks. On false the name may already hold an earlier,
// rejected answer, so the caller must not use it.
bool XiRwViewTreeImp::ChooseRowName(XiString& name) {
  const XiDbRowGroup group = view_->GetRowGroup();
  XiApplication* application = XiApplication::Instance();
  // An empty name would name no row of the report: it is asked again like a taken one.
  while (name.IsEmpty() || group->FindAccessRow(name)) {
    if (!application)
      return false;
    const XiString question = MessageWithName(kMsgNameTaken, "The name %s is in use. Another name:", name);
    // Holds 500 characters and a terminator. Of a 600-character name the copy below takes the
    // first 500, and the last byte stays zero.
    std::string buffer(static_cast<size_t>(kMaxAliasLength) + 1, '\0');
    const std::string current = name.GetText();
    (void)current.copy(buffer.data(), static_cast<size_t>(kMaxAliasLength));
    if (!application->Prompt(question.GetText(), buffer.data(), kMaxAliasLength + 1))
      return false;
    // The answer goes back to the loop's test, so a name that is taken or empty leads to another
    // prompt.
    name = XiString(buffer.c_str());
  }
  return true;
}

void XiRwViewTreeImp::AddTable(const XiString& tableName, const XiString& foreignKeyName) {
  if (!currentNode_ || !view_)
    return;
  const XiRwViewTree keep(this);
  // A handle of its own, since currentNode_ may change while the name prompt is open.
  const XiRwViewTreeNode master = currentNode_;
  // The table supplies the name for the new row. What is actually joined follows from the foreign
  // key, looked up below on the master's table.
  const XiDbTable table = ResolveTable(tableName);
  if (!table) {
    ReportInDialog(kCodeCannotUse, MessageWithName(kMsgNoTable, kNoTableText, tableName));
    return;
  }
  const XiDbAccessRow masterRow = master->GetAccessRow();
  // The table's own name: a database's prefix would make a name that "row.column" cannot reach.
  XiString name = table->GetName();
  if (!masterRow || !ChooseRowName(name))
    return;
  const XiDbForeignKey key = FindForeignKey(masterRow->GetTable(), foreignKeyName);
  if (!key)
    return;
  const XiDbAccessRow row(new XiDbForeignKeyAccessRowImp(name, masterRow, key));
  // The row group must accept the row before a node is made for it; otherwise the tree would show
  // a join that the view does not have.
  if (!view_->GetRowGroup()->AddAccessRow(row, XiError(new XiErrorImp())))
    return;
  (void)AddNode(*master, row);
  ShowChange();
}

void XiRwViewTreeImp::OnAddTables(const XiRwViewTreeNode& node) {
  if (!node)
    return;
  const XiRwViewTree keep(this);
  XiRwWizardWindowImp* window = WizardWindow();
  if (!window || !window->FillForeignKeyList(node->GetAccessRow())) {
    ReportInDialog(kCodeCannotUse, Message(kMsgNoKeys, "This table has no further tables to add."));
    return;
  }
  // Set once the list has found a key and before the actions run, since an add-table action among
  // them joins below this node. When no key is left, the earlier node stays in place.
  currentNode_ = node;
  if (XiBrContextImp* context = GetEvaluationContext())
    (void)actions_.ExecuteIfSet(*context, XiValue());
}

void XiRwViewTreeImp::OnRemoveNode(const XiRwViewTreeNode& node) {
  XiHierNodeImp* parent = node ? node->ParentPointer() : nullptr;
  if (!parent)
    return;
  const XiRwViewTree keep(this);
  // The parent is used again after the removal, so it is held here.
  const XiHierNode holdParent(parent);
  // A removed node may not stay the one tables are added below.
  if (currentNode_ && (currentNode_.Get() == node.Get() || node->ContainsNode(currentNode_.Get())))
    currentNode_ = ViewNodeOf(*parent);
  (void)parent->RemoveChild(node);
  if (const XiRwViewTreeNode parentNode = ViewNodeOf(*parent))
    parentNode->MarkChanged();
  if (view_ && node->GetAccessRow())
    view_->GetRowGroup()->RemoveAccessRow(node->GetAccessRow());
  ShowChange();
}
