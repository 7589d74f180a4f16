// What the tests of the tree's database nodes share: the window definition (a
// Window with a Tree whose Records nodes hold a View and a Recursion block)
// and a fixture on a started offscreen host with the file database "Shop"
// holding Parts (Id, the key; Parent; Name), a table whose rows name their
// parent row, windows read from a tree's text and the texts of the nodes.
#pragma once

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/registration/XiBrControlKinds.h"
#include "client/browser/controls/XiBrDragRows.h"
#include "client/browser/controls/tests/BoundControlsSupport.h"
#include "client/browser/lists/XiBrListMakers.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "client/browser/trees/XiBrTree.h"
#include "client/browser/trees/XiBrTreeClient.h"
#include "client/browser/trees/XiBrTreeDatabaseNode.h"
#include "database/filedb/tests/FileDbTestSupport.h"
#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "framework/app/XiInterface.h"
#include "host/native/XinFocus.h"
#include "resources/nodes/XiResSchema.h"
#include "script/XiResCallAction.h"
#include "script/XiResClassDef.h"
#include "script/actions/XiResActionRegistry.h"
#include "script/tests/ActionTestSupport.h"

#include <QPoint>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace treedbtest {

//! A window definition (title, rectangle, popup menu) with a field (id, place, width, value) and a tree
//! control of the kind (id, rectangle) under the root; the tree control, for the definitions of its nodes.
inline XiResCompositeProperty AddTreeWindow(const XiResCompositeProperty& top, int32_t treeKind) {
  const auto value = &browsertest::AddValueProperty;
  const auto composite = &browsertest::AddCompositeProperty;
  // The window hangs under the caller's root, so the handle returned at the end can be the tree
  // itself; the caller goes on adding node definitions there and still reaches the window through
  // the root.
  const XiResCompositeProperty window = composite(top, "Window", 4000);
  value(window, "Title", 1572, XiResKind::String);
  value(window, "PopupMenu", 3627, XiResKind::Name);
  for (const auto& [name, id] : {std::pair{"Top", 1513}, {"Left", 1514}, {"Bottom", 1515}, {"Right", 1516}})
    value(window, name, id, XiResKind::Short);
  const XiResCompositeProperty field = composite(window, "Field", 3122);
  for (const auto& [name, id] : {std::pair{"Id", 1050}, {"Top", 1513}, {"Left", 1514}, {"Width", 1555}})
    value(field, name, id, XiResKind::Short);
  value(field, "Value", 3495, XiResKind::Expression);
  const XiResCompositeProperty tree = composite(window, "Tree", treeKind);
  // Property ids may repeat across owners: Id is 1050 in the field and in the tree alike, and the
  // composite it stands in tells the two apart.
  for (const auto& [name, id] :
       {std::pair{"Id", 1050}, {"Top", 1513}, {"Left", 1514}, {"Bottom", 1515}, {"Right", 1516}})
    value(tree, name, id, XiResKind::Short);
  return tree;
}

//! Records (3608) nested `depth` deep below the holder, each with its Text, what `more` adds and a View
//! (name, table, condition, sort field).
inline void AddRecordLevels(XiResCompositeProperty holder, int32_t depth,
                            const std::function<void(const XiResCompositeProperty&)>& more = {}) {
  const auto value = &browsertest::AddValueProperty;
  const auto composite = &browsertest::AddCompositeProperty;
  // With a depth of 2 the text may hold Records { Records { } } and no deeper; a depth of 0 adds
  // nothing. The holder is a by-value handle, so stepping it down leaves the caller's own handle
  // where it was.
  for (int32_t level = 0; level < depth; ++level) {
    const XiResCompositeProperty records = composite(holder, "Records", 3608);
    value(records, "Text", 3000, XiResKind::Expression);
    // Calling an empty std::function throws, so the default argument has to be tested for. The
    // extra properties are added at each level, before its View.
    if (more)
      more(records);
    const XiResCompositeProperty view = composite(records, "View", 3152);
    value(view, "Name", 2011, XiResKind::Name);
    value(view, "Table", 2033, XiResKind::Name);
    value(view, "Condition", 2076, XiResKind::Expression);
    // The inner call returns the new SortOrder composite, so Field lands inside it and the text
    // reads SortOrder { Field( ... ) }.
    value(composite(view, "SortOrder", 2077), "Field", 2026, XiResKind::Name);
    holder = records;
  }
}

//! The window definition: Window (4000) with a Tree (3106) and nodes nested three deep.
inline const XiResCompositeProperty& WindowDefinition() {
  // Both statics are built on the first call and shared by later ones. The statements come first
  // because the initializer of the root includes them, and statics are destroyed in reverse order,
  // so the root goes before them.
  static const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
  static const XiResCompositeProperty root = [] {
    boundtest::AddStatements(statements, {{"Do", XiResActionDoImp::kId}, {"Return", XiResActionReturnImp::kId}});
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    // Action lists differ in name and id but include the same statements composite, so an action
    // added to it once is meant for Activate, Select, DropActions and the rest together.
    const auto actions = [&](const XiResCompositeProperty& owner, const char* name, int32_t id) {
      (void)composite(owner, name, id)->AddInclude(statements, 0);
    };
    const auto dragDrop = [&](const XiResCompositeProperty& owner) {
      const XiResCompositeProperty drop = composite(owner, "DragDrop", 3687);
      value(drop, "Condition", 3688, XiResKind::Expression);
      const XiResCompositeProperty target = composite(drop, "Target", 3689);
      value(target, "Table", 3008, XiResKind::Name);
      value(target, "Position", 3691, XiResKind::Expression);
      value(target, "DropEffect", 3690, XiResKind::Bool);
      value(target, "KeyState", 3693, XiResKind::Expression);
      actions(target, "DropActions", 3415);
      actions(target, "AcceptActions", 3694);
    };
    const auto node = [&](const XiResCompositeProperty& owner) {
      dragDrop(owner);
      actions(owner, "Activate", 3026);
      actions(owner, "TextClick", 3610);
      actions(owner, "Select", 3611);
      value(owner, "PopupMenu", 3627, XiResKind::Name);
      value(owner, "Text", 3000, XiResKind::Expression);
      value(owner, "Key", 3024, XiResKind::Expression);
      value(owner, "Expanded", 3609, XiResKind::Expression);
      value(owner, "Disabled", 3014, XiResKind::Expression);
      value(owner, "Mnemonic", 3935, XiResKind::Expression);
      value(owner, "ToolTip", 3597, XiResKind::Expression);
      value(owner, "Option", 3625, XiResKind::Bool);
      const XiResCompositeProperty view = composite(owner, "View", 3152);
      value(view, "Name", 2011, XiResKind::Name);
      value(view, "Table", 2033, XiResKind::Name);
      value(view, "Condition", 2076, XiResKind::Expression);
      value(composite(view, "SortOrder", 2077), "Field", 2026, XiResKind::Name);
      // Condition has id 3142 here but 2076 in the View above, so the two are different properties
      // in spite of the shared name.
      const XiResCompositeProperty recursion = composite(owner, "Recursion", 3897);
      value(recursion, "Condition", 3142, XiResKind::Expression);
      value(recursion, "Name", 3898, XiResKind::Name);
      value(recursion, "Bogus", 1999, XiResKind::Short);
    };
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty tree = AddTreeWindow(top, 3106);
    // The tree's MultiSelect carries the same id, 3625, as Option in a Records node; the owner
    // decides which one is meant.
    value(tree, "MultiSelect", 3625, XiResKind::Bool);
    value(tree, "PopupMenu", 3627, XiResKind::Name);
    value(tree, "NodeToolTips", 3677, XiResKind::Bool);
    dragDrop(tree);
    XiResCompositeProperty holder = tree;
    // Each pass puts Records and a fixed Node side by side into the holder and then steps into the
    // Records. A Node can therefore stand beside Records at three levels, but takes no child nodes
    // itself, and the third Records takes none either.
    for (int32_t depth = 0; depth < 3; ++depth) {
      const XiResCompositeProperty records = composite(holder, "Records", 3608);
      node(records);
      const XiResCompositeProperty fixed = composite(holder, "Node", 3607);
      value(fixed, "Text", 3000, XiResKind::Expression);
      actions(fixed, "Activate", 3026);
      const XiResCompositeProperty button = composite(fixed, "Button", 3115);
      value(button, "Text", 3000, XiResKind::Expression);
      actions(button, "Actions", 3294);
      holder = records;
    }
    return top;
  }();
  return root;
}

class TreeDbApplication : public XiBrApplication {};

//! On a started offscreen host, the application with the file database "Shop" (in a temporary
//! folder) holding Parts (Id, the key; Parent; Name), and a window with a tree (id 30).
class TreeDbFixture : public actiontest::ActionTest {
protected:
  void SetUp() override {
    host_ = browsertest::StartHost();
    ASSERT_NE(host_, nullptr) << "the offscreen host did not start";
    browsertest::Pump();
    // These name lists are static and outlive a fixture, so they are reset before the tables are
    // made and again in TearDown; names stored by one test then do not reach the next.
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
    application_ = std::make_unique<TreeDbApplication>();
    application_->SetErrorSink(appErrors_);
    ActionTest::SetUp();
    RegisterActionMaker(XiResActionReturnImp::kId, &XiResActionReturnImp::Make);
    XiResScriptClassDefImp::Install();
    // Registration starts from empty factories, so the control kinds come from the two calls below
    // and not from what an earlier test left behind. Clearing after those calls would throw the
    // kinds away again.
    ClearResClassFactories();
    ClearListColumnMakers();
    RegisterBrowserControlKinds();
    RegisterControlKinds();
    // The database is made on the application's context, which is why the application has to exist
    // first and is released after the database in TearDown. Parts is attached to the database
    // object before Create is called.
    shop_ = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp(XiString("Shop"), application_->GetContext().Get()));
    parts_ = filedbtest::MakeTable<XiDbCDM2TableImp>(
        *shop_, "Parts",
        {{"Id", XiTypeCode::LongInt}, {"Parent", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString}});
    // The counters start at 0, a value that Variable can tell from its -1 for a variable that is
    // not there.
    for (const char* name : {"Count", "Picks", "Picked"})
      ASSERT_TRUE(application_->GetContext()->AddVariable(
          XiResVariable(new XiResScriptVariableImp(XiString(name), XiValue::InitFromLong(0))), true));
    ASSERT_TRUE(shop_->Create(XiString((dir_.Path() + "/shop").toUtf8().constData()), "", "", ""))
        << dbtest::ErrorLine(shop_->GetErrorRef());
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when an ASSERT ended SetUp early, so the window and the
    // database may be empty here. The order matters: the window goes first because its tree shows
    // rows of Parts, then the table, the database and the application. The host is stopped last,
    // since Qt widgets must not outlive their application object.
    if (window_)
      (void)window_->Close(true);
    browsertest::Pump();
    window_.Clear();
    parts_.Clear();
    if (shop_ && shop_->IsOpen())
      (void)shop_->Close(false);
    shop_.Clear();
    application_.reset();
    ClearResClassFactories();
    ClearListColumnMakers();
    ActionTest::TearDown();
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
    browsertest::StopHost(host_);
  }

  XiDbRow PartRow(int32_t id, int32_t parent, const char* name) {
    return dbtest::Row(*parts_, {dbtest::Long(id), dbtest::Long(parent), dbtest::Text(name)});
  }
  void Insert(int32_t id, int32_t parent, const char* name) {
    // The ASSERT macros return from this helper alone; the calling test is marked as failed but
    // runs on unless it checks for that.
    ASSERT_TRUE(shop_->BeginTransaction(false));
    const XiDbRow row = PartRow(id, parent, name);
    ASSERT_TRUE(parts_->InsertRow(*row, false)) << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }
  //! The stored row of the id.
  XiDbRow Stored(int32_t id) {
    // Id is the key, so the 0 and the empty name merely fill the remaining columns of the search
    // row.
    const XiDbRow key = PartRow(id, 0, "");
    const XiDbRow old = XiDbRowImp::MakeForTable(*parts_);
    // EXPECT is used because ASSERT does not compile in a function that returns a value. On a miss
    // the test fails, yet the caller still gets the row object.
    EXPECT_TRUE(parts_->ReadByKey(*parts_->IndexAt(0), *key, *old, false)) << "no part " << id;
    return old;
  }
  void Update(int32_t id, int32_t parent, const char* name) {
    // UpdateRow takes the stored row along with the new one, so it is read first. The new row
    // replaces parent and name together: to move part 3 below part 2, pass its present name again,
    // as in Update(3, 2, "Bolt"). The id picks the row and cannot be changed this way.
    const XiDbRow old = Stored(id);
    ASSERT_TRUE(shop_->BeginTransaction(false));
    const XiDbRow row = PartRow(id, parent, name);
    ASSERT_TRUE(parts_->UpdateRow(*old, *row)) << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }
  void Delete(int32_t id) {
    const XiDbRow old = Stored(id);
    ASSERT_TRUE(shop_->BeginTransaction(false));
    ASSERT_TRUE(parts_->DeleteRow(*old, XiHandleBase())) << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }

  //! The window of the tree's nodes, opened (bound and filled).
  void Open(const std::string& nodes, const std::string& more = "") {
    // The nodes go inside the braces of the Tree, while the second argument follows the Tree
    // inside the Window, which is the place for a Field. Id( 30 ) must stay equal to the number
    // that Tree() looks up.
    const std::string text =
        "Window { Title( \"Parts\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) Tree { Id( 30 ) Top( 0 ) "
        "Left( 0 ) Bottom( 300 ) Right( 400 ) " +
        nodes + " } " + more + " }";
    reader_ = ParseText(WindowDefinition(), text.c_str());
    // The reader must be moved on to the window before BuildWindow reads from it. A failure here
    // or in the build leaves the test without an open window, and Tree() needs one.
    ASSERT_TRUE(reader_->Next());
    window_ = XiBrInterfaceImp::BuildWindow(*reader_);
    ASSERT_TRUE(window_);
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
  }
  XiBrTreeImp& Tree() const {
    const XiControl control = window_->GetInterface()->FindControl(30);
    EXPECT_TRUE(control && control->IsKindOf(XiBrTreeImp::StaticClassId()));
    return static_cast<XiBrTreeImp&>(*control);
  }
  XiBrTreeAbstractNodeImp& Root() const { return Tree().Root(); }
  static XiBrTreeAbstractNodeImp& Child(const XiBrTreeAbstractNodeImp& parent, size_t index) {
    EXPECT_GT(parent.Children().size(), index);
    return static_cast<XiBrTreeAbstractNodeImp&>(*parent.Children().at(index));
  }
  static std::string TextOf(const XiBrTreeAbstractNodeImp& node) {
    const XiNodeTextElementImp* text = node.FindTextElement();
    return text ? text->GetText().GetText() : "(none)";
  }
  //! The texts of the node's children, joined by ",".
  static std::string Texts(const XiBrTreeAbstractNodeImp& node) {
    // Children A and B give "A,B"; a node without children gives "". Grandchildren are not
    // included. The comma depends on the text gathered so far, so a first child with an empty text
    // adds none: "" and "B" give "B".
    std::string texts;
    for (const XiHierNode& child : node.Children())
      texts += (texts.empty() ? "" : ",") + TextOf(static_cast<XiBrTreeAbstractNodeImp&>(*child));
    return texts;
  }
  //! The node the path finds (without searching deep); fails the test when none.
  XiBrTreeAbstractNodeImp* Find(const char* path) {
    const XiBrTreeNode node = Tree().FindFirstByPath(XiString(path), false);
    EXPECT_TRUE(node) << "no node at " << path;
    // The raw pointer keeps nothing alive, so look the node up again after a change that may
    // rebuild the tree. It is null when the path finds nothing, because EXPECT does not stop the
    // test.
    return node.Get();
  }
  int32_t Variable(const char* name) const {
    const XiResVariable variable = application_->GetContext()->FindVariable(XiString(name));
    const XiValue value = variable ? variable->GetValue() : XiValue();
    return value ? value.AsLong() : -1;
  }
  //! The widget the tree's input reaches, and a point on the node's text in it.
  QWidget* Input() const { return XinInputWidget(Tree().GetNativeWindow()); }
  QPoint OnText(XiBrTreeAbstractNodeImp& node) const { return OnElement(node, node.FindTextElement()); }
  //! A point on the element of the node's line in the tree's input widget.
  QPoint OnElement(XiBrTreeAbstractNodeImp& node, const XiNodeElementImp* element) const {
    XiBrTreeImp& tree = Tree();
    // The layout is brought up to date first, because element rectangles read after a change could
    // otherwise be stale.
    tree.RecomputeLayout();
    size_t index = 0;
    // The element is found by identity, not by its text. One that does not belong to this node
    // leaves the index at the number of elements.
    while (index < node.Elements().size() && node.Elements()[index].Get() != element)
      ++index;
    const XiRect pane = tree.GetPaneRect();
    const XiRect rect = node.ElementRect(index);
    // Element rectangles ignore scrolling, so the scroll positions are subtracted. With a pane
    // left of 0, an element left of 40 and a horizontal scroll of 10, x is 0 + 40 + 4 - 10 = 34.
    // The 4 pixels move the point off the element's edge to its inside.
    return QPoint(pane.left + rect.left + 4 - tree.GetHorizontalScrollPos(), pane.top + rect.top + 4 - tree.GetScrollPos());
  }
  void Click(XiBrTreeAbstractNodeImp& node, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = {}) {
    // The point is worked out before the click, and the events that the click posts are handled
    // before this returns. Actions run by the click may have changed the tree by then.
    const QPoint point = OnText(node);
    QTest::mouseClick(Input(), button, modifiers, point);
    browsertest::Pump();
  }
  std::string ReadReports() const {
    std::string text;
    for (const actiontest::Report& report : ReadErrors())
      text += std::to_string(report.code) + " " + report.message + "\n";
    return text;
  }

  // Members are destroyed in reverse order, so the host outlasts the rest, and the temporary
  // folder outlasts the database whose files lie in it.
  std::unique_ptr<CROVEDOApp> host_;
  dbtest::TempDirectory dir_;
  // The handle below takes this pointer over, so it is not to be deleted by hand and must be
  // declared before the handle.
  actiontest::RecordingSinkImp* appErrorsImp_ = new actiontest::RecordingSinkImp();
  XiError appErrors_{appErrorsImp_};
  std::unique_ptr<TreeDbApplication> application_;
  XiHandle<XiDbCDM2DatabaseImp> shop_;
  XiHandle<XiDbCDM2TableImp> parts_;
  XiResWindow window_;
};

} // namespace treedbtest
