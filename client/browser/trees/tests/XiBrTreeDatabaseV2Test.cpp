// The self-drawn tree's record entries over a file database: one row per
// record below each parent row, numbered through the row ends; recursive
// levels over a table whose records name their parent, cut at the depth limit
// when the records form a cycle; the drag state; and the changes of the table
// (inserted, changed, deleted records, re-reads) reaching the rows.
#include "client/browser/trees/tests/TreeDbTestSupport.h"
#include "client/browser/trees/v2/XiBrTreeDatabaseNodeV2.h"
#include "client/browser/trees/v2/XiBrTreeV2.h"
#include "client/browser/trees/v2/XiBrTreeViewIndex.h"
#include "host/native/XinGeometry.h"

#include <algorithm>
#include <functional>

namespace XiBrTreeDatabaseV2Test {

//! The view kind the tests make a view of for that never knows its record count.
constexpr int32_t kUnknownCountKind = 2226;

//! A record source that cannot tell how many records it holds (as a forward-only server range).
class UnknownCountViewImp : public XiDbViewImp {
public:
  // Copies the definition it is given, so the view keeps the name, table and condition that the
  // script set; GetRowCount is the one thing overridden.
  explicit UnknownCountViewImp(const XiDbViewImp& definition) : XiDbViewImp(definition) {}
  // A negative count means unknown. The node has to read it as no rows, not use it as a length.
  int32_t GetRowCount() override { return -1; }
};

// Has the signature RegisterViewMaker takes. The new view goes straight into the XiDbView handle
// it returns, so the caller has nothing to delete.
XiDbView MakeUnknownCountView(XiDbViewImp& definition) { return XiDbView(new UnknownCountViewImp(definition)); }

//! Window (4000) with a Tree (3621) whose Records (3608) nest three deep, each with a fixed Node (3607).
const XiResCompositeProperty& TreeDefinition() {
  // Must be declared before root: the statics of a function are initialised in order, and the
  // lambda below fills statements and then includes it in the Select of every Records level. Being
  // static, it needs no capture.
  static const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
  // The lambda runs on the first call only. Later calls, from whichever test, return the same
  // property tree, so no test may alter it.
  static const XiResCompositeProperty root = [] {
    boundtest::AddStatements(statements, {{"Do", XiResActionDoImp::kId}});
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    // Adds to one Records level what a script may write in it. The loop further down calls it once
    // for each depth, so all three levels accept the same text.
    const auto node = [&](const XiResCompositeProperty& owner) {
      (void)composite(owner, "Select", 3611)->AddInclude(statements, 0);
      for (const auto& [name, id] : {std::pair{"Text", 3000}, {"Key", 3024}, {"Expanded", 3609}, {"Disabled", 3014}})
        value(owner, name, id, XiResKind::Expression);
      value(owner, "Option", 3625, XiResKind::Bool);
      value(composite(owner, "DragDrop", 3687), "Condition", 3688, XiResKind::Expression);
      const XiResCompositeProperty view = composite(owner, "View", 3152);
      value(view, "Name", 2011, XiResKind::Name);
      value(view, "Table", 2033, XiResKind::Name);
      value(view, "UniqueOrder", XiDbViewImp::kUniqueOrderId, XiResKind::Bool);
      // Its id is the number under which the record count test registers MakeUnknownCountView, so
      // writing UnknownCount( true ) in a View is what selects that maker.
      value(view, "UnknownCount", kUnknownCountKind, XiResKind::Bool);
      value(view, "Condition", 2076, XiResKind::Expression);
      value(composite(view, "SortOrder", 2077), "Field", 2026, XiResKind::Name);
      const XiResCompositeProperty recursion = composite(owner, "Recursion", 3897);
      value(recursion, "Condition", 3142, XiResKind::Expression);
      value(recursion, "Name", 3898, XiResKind::Name);
      // Defined here so that a script containing it still parses and reaches the code that reads
      // the recursion, where the test of bad recursion expects it to be reported.
      value(recursion, "Bogus", 1999, XiResKind::Short);
    };
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = composite(top, "Window", 4000);
    value(window, "Title", 1572, XiResKind::String);
    for (const auto& [name, id] : {std::pair{"Top", 1513}, {"Left", 1514}, {"Bottom", 1515}, {"Right", 1516}})
      value(window, name, id, XiResKind::Short);
    const XiResCompositeProperty tree = composite(window, "Tree", 3621);
    for (const auto& [name, id] :
         {std::pair{"Id", 1050}, {"Top", 1513}, {"Left", 1514}, {"Bottom", 1515}, {"Right", 1516}})
      value(tree, name, id, XiResKind::Short);
    // The tree's setting has the same id, 3625, as the Option of a Records level; which of the two
    // is meant depends only on the composite it stands in.
    value(tree, "MultiSelect", 3625, XiResKind::Bool);
    XiResCompositeProperty holder = tree;
    // Each pass hangs a Records and a Node side by side under the holder, then steps into the new
    // Records. Three passes allow Tree, Records, Records, Records, which is just as deep as
    // kThreeLevels goes; the innermost Records has neither below it.
    for (int32_t depth = 0; depth < 3; ++depth) {
      const XiResCompositeProperty records = composite(holder, "Records", 3608);
      node(records);
      value(composite(holder, "Node", 3607), "Text", 3000, XiResKind::Expression);
      holder = records;
    }
    return top;
  }();
  return root;
}

//! Top-level parts by name, their parts by name below them.
const char* const kTwoLevels =
    "Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) SortOrder { Field( Name ) } } "
    "Text( P.Name ) Expanded( true ) Records { View { Name( C ) Table( Shop.Parts ) Condition( C.Parent == P.Id ) "
    "SortOrder { Field( Name ) } } Text( C.Name ) } }";

//! Top-level parts by name, every level below through the recursion condition.
const char* const kRecursive =
    "Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) SortOrder { Field( Name ) } } "
    "Recursion { Condition( P.Parent == Up.Id ) Name( Up ) } Text( P.Name ) Expanded( true ) }";

// A test adds its records, opens a tree from a script fragment with OpenTree, and then compares
// Rows() with the expected texts. Changes made after that through Insert, Update and Delete have
// to reach the open tree by themselves.
class XiBrTreeDatabaseV2Test : public treedbtest::TreeDbFixture {
protected:
  // The base fixture comes first. The registration must precede OpenTree, because the window
  // builds its Tree control from what is registered for the keyword, and V2() casts the result to
  // this class.
  void SetUp() override {
    TreeDbFixture::SetUp();
    XiBrTreeV2Imp::Register(xi_tree_v2_props::kTreeKeyword);
  }
  // The arguments are id, parent id and name, with 0 as the parent of a top-level part. Engine
  // holds Piston and Valve, Piston holds Ring, and Wheel has nothing below it. Order by name
  // (Engine, Piston, Ring, Valve, Wheel) differs from order by id (Engine, Piston, Valve, Ring,
  // Wheel), so a wrong sort shows.
  void AddParts() {
    Insert(1, 0, "Engine");
    Insert(2, 1, "Piston");
    Insert(3, 1, "Valve");
    Insert(4, 2, "Ring");
    Insert(5, 0, "Wheel");
  }
  // The fragment is placed inside the Tree block after its own values, so it may hold several
  // Records and also tree settings such as MultiSelect. Records that a test needs in its first
  // rows are inserted before this call.
  void OpenTree(const std::string& nodes) {
    const std::string text = "Window { Title( \"Parts\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) Tree { "
                             "Id( 30 ) Top( 0 ) Left( 0 ) Bottom( 300 ) Right( 400 ) " +
                             nodes + " } }";
    reader_ = ParseText(TreeDefinition(), text.c_str());
    ASSERT_TRUE(reader_->Next());
    window_ = XiBrInterfaceImp::BuildWindow(*reader_);
    ASSERT_TRUE(window_);
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
    // Builds the rows now, so a test can use Records() or RowAt() right after opening without
    // calling Rows() first.
    V2().RebuildIfDirty();
  }
  // Finds the control anew on each call through the Id( 30 ) that OpenTree writes. The reference
  // does not keep the control alive: the local handle ends with the call, so a test that closes
  // the window must hold a XiControl of its own.
  XiBrTreeV2Imp& V2() const {
    const XiControl control = window_->GetInterface()->FindControl(30);
    EXPECT_TRUE(control && control->IsKindOf(XiBrTreeV2Imp::StaticClassId()));
    return static_cast<XiBrTreeV2Imp&>(*control);
  }
  // The index counts the child nodes of the script, not rows: two Records blocks side by side are
  // 0 and 1. The class is checked before the static_cast, which checks nothing itself.
  static XiBrTreeDatabaseNodeV2Imp& Records(XiBrTreeScriptNodeV2Imp& parent, int32_t index = 0) {
    const XiBrTreeScriptNodeV2 child = parent.ChildAt(index);
    EXPECT_TRUE(child && child->IsKindOf(XiBrTreeDatabaseNodeV2Imp::StaticClassId()));
    return static_cast<XiBrTreeDatabaseNodeV2Imp&>(*child);
  }
  // Accepts an empty row or one without a text element and gives "(none)", so a missing row fails
  // a comparison with a readable message.
  static std::string TextOf(const XiBrTreeDisplayNode& row) {
    const XiNodeTextElementV2Imp* text = row ? row->GetTextElement() : nullptr;
    return text ? text->GetText().GetText() : "(none)";
  }
  //! The texts of the rows from row 0 on, joined by ",".
  std::string Rows() {
    // Takes in pending changes before reading, which also ends the dirty state. A test that wants
    // to see IsDirty() after a change must therefore ask before it calls Rows().
    V2().RebuildIfDirty();
    std::string texts;
    // Stops at the first number without a row; the bound of 1000 only keeps the loop finite. A
    // tree without rows gives an empty string.
    for (int32_t number = 0; number < 1000; ++number) {
      const XiBrTreeDisplayNode row = V2().RowAt(number);
      if (!row)
        break;
      texts += (texts.empty() ? "" : ",") + TextOf(row);
    }
    return texts;
  }
  // Searches the rows as they stand, without a rebuild, so call Rows() after a change first. If
  // several rows have the same text, the topmost is returned.
  XiBrTreeDisplayNode RowOf(const std::string& text) {
    for (int32_t number = 0; number < 1000; ++number) {
      const XiBrTreeDisplayNode row = V2().RowAt(number);
      // Past the last row this returns the empty handle itself, which is the answer for a text
      // that no row has.
      if (!row || TextOf(row) == text)
        return row;
    }
    return XiBrTreeDisplayNode();
  }
};

// Without a condition the view holds all five records whatever their parent, and a node directly
// below the root has no parent rows to divide them by, hence the single group.
TEST_F(XiBrTreeDatabaseV2Test, ANodeBelowTheRootHasOneGroupOfTheViewsRecords) {
  AddParts();
  OpenTree("Records { View { Name( P ) Table( Shop.Parts ) SortOrder { Field( Name ) } } Text( P.Name ) "
           "Option( true ) }");
  EXPECT_EQ(Rows(), "Engine,Piston,Ring,Valve,Wheel") << ReadReports();
  XiBrTreeDatabaseNodeV2Imp& node = Records(V2().Root());
  EXPECT_EQ(node.GroupCount(), 1);
  EXPECT_EQ(node.FirstRow(0), 0);
  EXPECT_EQ(node.RowCount(0), 5);
  EXPECT_EQ(node.GetInstanceCount(), 5);
  EXPECT_TRUE(node.GetDatabaseOption());
  EXPECT_FALSE(node.HasJoinedRows());
  EXPECT_FALSE(node.IsRecursive());
  EXPECT_EQ(node.GetRecordSourceNode(), &node);
  // Rows count from 0 in name order: Engine 0, Piston 1, Ring 2, Valve 3. Row 7 is beyond the five
  // rows, so the second move must leave position 3 alone.
  node.MoveToRow(3);
  EXPECT_EQ(node.GetCurrentPosition(), 3);
  EXPECT_TRUE(node.FindRowPosition(0, node.GetCurrentRows()) == 3) << "Valve is the fourth record";
  node.MoveToRow(7);
  EXPECT_EQ(node.GetCurrentPosition(), 3) << "a row past the end changes nothing";
}

// Axle is there to give an empty group ahead of the filled ones. With it the top rows are Axle 0,
// Engine 1 and Wheel 2, and group n of the lower node belongs to top row n.
TEST_F(XiBrTreeDatabaseV2Test, EachParentRowHasItsGroupOfRowsNumberedThroughTheRowEnds) {
  AddParts();
  Insert(6, 0, "Axle"); // a top-level part without parts below it
  Insert(7, 5, "Spoke");
  OpenTree(kTwoLevels);
  EXPECT_EQ(Rows(), "Axle,Engine,Piston,Valve,Wheel,Spoke") << ReadReports();
  XiBrTreeDatabaseNodeV2Imp& top = Records(V2().Root());
  XiBrTreeDatabaseNodeV2Imp& below = Records(top);
  ASSERT_EQ(below.GroupCount(), 3);
  // Pairs of first row and row count. The first row is the sum of the counts before it: Axle 0
  // with none, Engine 0 with two, Wheel 0 + 2 = 2 with one. An empty group thus has the same first
  // row as the group after it.
  const std::vector<std::pair<int32_t, int32_t>> groups = {{0, 0}, {0, 2}, {2, 1}};
  for (int32_t group = 0; group < 3; ++group) {
    EXPECT_EQ(below.FirstRow(group), groups[static_cast<size_t>(group)].first) << group;
    EXPECT_EQ(below.RowCount(group), groups[static_cast<size_t>(group)].second) << group;
  }
  EXPECT_FALSE(top.HasChildrenAt(0)) << "Axle has no parts";
  EXPECT_TRUE(top.HasChildrenAt(1));
  EXPECT_EQ(below.GetInstanceCount(), 3);
  const XiBrTreeDisplayNode valve = RowOf("Valve");
  ASSERT_TRUE(valve);
  // Valve is row 1 and row 2 does exist, but row 2 is Spoke in Wheel's group. HasNextRow must look
  // at the end of the row's own group, not at the end of all rows.
  EXPECT_FALSE(below.HasNextRow(valve->GetViewIndex())) << "the last part of Engine, though Wheel has parts";
  EXPECT_TRUE(below.HasNextRow(RowOf("Piston")->GetViewIndex()));
  below.MoveToRow(2);
  EXPECT_EQ(below.GetCurrentPosition(), 2);
  EXPECT_EQ(top.GetCurrentPosition(), 2) << "the parent follows to Wheel";
  // Spoke is the first record in group 2, yet the result is 2 and not 0: positions are numbered
  // through all groups, as in MoveToRow.
  EXPECT_EQ(below.FindRowPosition(2, below.GetCurrentRows()), 2);
  below.MoveToRow(0);
  EXPECT_EQ(below.FindRowPosition(1, below.GetCurrentRows()), 0) << "Piston, the first part of Engine";
}

TEST_F(XiBrTreeDatabaseV2Test, TheWindowKnowsEachRecordsNodesViewByItsName) {
  AddParts();
  OpenTree(kTwoLevels);
  ASSERT_EQ(Rows(), "Engine,Piston,Valve,Wheel") << ReadReports();
  // The context is the one the tree's expressions are evaluated in, so a name found here is what
  // P.Name or C.Name in a script refers to.
  auto* context = static_cast<XiBrContextImp*>(V2().GetEvaluationContext());
  ASSERT_NE(context, nullptr);
  XiBrTreeDatabaseNodeV2Imp& top = Records(V2().Root());
  XiBrTreeDatabaseNodeV2Imp& below = Records(top);
  EXPECT_EQ(context->FindRowByName(XiString("P")).Get(), top.GetView());
  EXPECT_EQ(context->FindRowByName(XiString("c")).Get(), below.GetView()) << "found without regard to case";
  EXPECT_TRUE(context->FindRowGroupByName(XiString("C"))) << "the rows are named in the window as before";
}

// The rows a records node names in the window follow the tree: a record of
// theirs that vanishes clears them, it does not close the window.
TEST_F(XiBrTreeDatabaseV2Test, TheRowsARecordsNodeNamesClearWhenTheirRecordVanishes) {
  AddParts();
  OpenTree(kTwoLevels);
  ASSERT_EQ(Rows(), "Engine,Piston,Valve,Wheel") << ReadReports();
  auto* context = static_cast<XiBrContextImp*>(V2().GetEvaluationContext());
  ASSERT_NE(context, nullptr);
  for (const char* name : {"P", "C"}) {
    const XiDbRowGroup rows = context->FindRowGroupByName(XiString(name));
    ASSERT_TRUE(rows && rows->AccessRowCount() > 0) << name;
    EXPECT_TRUE(rows->AccessRowAt(0)->GetClearOnVanish()) << name;
  }
}

// While a level is bound, Up names the row above it and P its own row: below Engine, with id 1,
// the condition takes the records whose parent is 1, Piston and Valve, and below Piston it takes
// Ring.
TEST_F(XiBrTreeDatabaseV2Test, ARecursiveNodeRepeatsItselfBelowItsRows) {
  AddParts();
  OpenTree(kRecursive);
  EXPECT_EQ(Rows(), "Engine,Piston,Ring,Valve,Wheel") << ReadReports();
  XiBrTreeDatabaseNodeV2Imp& definition = Records(V2().Root());
  EXPECT_TRUE(definition.IsRecursive());
  EXPECT_TRUE(definition.IsRecursionDefinition());
  // The definition's only child is the level that repeats it. That child is recursive too but is
  // not the definition, which is how the two are told apart here.
  ASSERT_EQ(definition.ChildCount(), 1);
  XiBrTreeDatabaseNodeV2Imp& level = Records(definition);
  EXPECT_FALSE(level.IsRecursionDefinition());
  EXPECT_EQ(level.GetLevel(), definition.GetLevel() + 1);
  const XiDbRowGroupImp* rows = definition.GetCurrentRows();
  ASSERT_TRUE(rows && rows->AccessRowCount() > 0);
  EXPECT_STREQ(rows->AccessRowAt(0)->GetName().GetText(), "P") << "the recursion name was lent only while binding";
  // The variable the definition's context holds for that row was lent the name too, and has its own back.
  auto* context = static_cast<XiResVariableContextImp*>(definition.GetContext());
  ASSERT_TRUE(context && context->GetVariableCount() > 0);
  EXPECT_STREQ(context->GetVariableAt(0)->GetName().GetText(), "P");
  EXPECT_FALSE(context->FindVariable(XiString("Up")));
  // The level's context need not be a variable context at all. The class test guards the cast, and
  // either way the name Up must not be found once binding is over.
  EXPECT_FALSE(level.GetContext()->IsKindOf(XiResVariableContextImp::StaticClassId()) &&
               static_cast<XiResVariableContextImp*>(level.GetContext())->FindVariable(XiString("Up")));
}

// The two records name each other as parent, so neither has parent 0; the top view picks record 6
// by its id instead to give the recursion a start.
TEST_F(XiBrTreeDatabaseV2Test, RecordsFormingACycleStopAtTheDepthLimit) {
  Insert(6, 7, "Loop A");
  Insert(7, 6, "Loop B");
  OpenTree("Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Id == 6 ) } Recursion { Condition( "
           "P.Parent == Up.Id ) Name( Up ) } Text( P.Name ) Expanded( true ) }");
  std::string expected;
  // The limit itself is included: the top row has depth 0, so a limit of n gives n + 1 rows. Even
  // depths show Loop A, odd ones Loop B.
  for (int32_t depth = 0; depth <= XiBrTreeDatabaseNodeV2Imp::kMaxRecursionDepth; ++depth)
    expected += std::string(expected.empty() ? "" : ",") + (depth % 2 == 0 ? "Loop A" : "Loop B");
  EXPECT_EQ(Rows(), expected) << ReadReports();
}

// A literal condition gives one answer for the whole node, state 1 here. A condition on the record
// gives -1, and CanDrag then has to decide for the row it is handed.
TEST_F(XiBrTreeDatabaseV2Test, TheDragStateIsTakenOnceForALiteralConditionElsePerRow) {
  AddParts();
  OpenTree("Records { View { Name( P ) Table( Shop.Parts ) SortOrder { Field( Id ) } } Text( P.Name ) "
           "DragDrop { Condition( true ) } } Records { View { Name( Q ) Table( Shop.Parts ) Condition( Q.Parent "
           "== 0 ) SortOrder { Field( Id ) } } Text( Q.Name ) DragDrop { Condition( Q.Id == 5 ) } }");
  XiBrTreeDatabaseNodeV2Imp& every = Records(V2().Root(), 0);
  XiBrTreeDatabaseNodeV2Imp& some = Records(V2().Root(), 1);
  EXPECT_EQ(every.GetDragState(), 1) << ReadReports();
  EXPECT_EQ(some.GetDragState(), -1);
  // Rows 0 to 4 are the first node's records by id, rows 5 and 6 the second node's top-level
  // parts. So row 5 is Engine with id 1, which fails Q.Id == 5, and row 6 is Wheel with id 5,
  // which meets it.
  EXPECT_EQ(Rows(), "Engine,Piston,Valve,Ring,Wheel,Engine,Wheel");
  EXPECT_TRUE(every.CanDrag(*V2().RowAt(0)));
  EXPECT_FALSE(some.CanDrag(*V2().RowAt(5)));
  EXPECT_TRUE(some.CanDrag(*V2().RowAt(6)));
}

// Each change must mark the tree dirty on its own, which is why IsDirty() is asked before Rows()
// rebuilds. Ring, the part of the deleted Piston, never shows in this tree, which has only two
// levels.
TEST_F(XiBrTreeDatabaseV2Test, InsertedAndDeletedRecordsRebuildTheRows) {
  AddParts();
  OpenTree(kTwoLevels);
  ASSERT_EQ(Rows(), "Engine,Piston,Valve,Wheel") << ReadReports();
  Insert(8, 5, "Hub");
  EXPECT_TRUE(V2().IsDirty());
  EXPECT_EQ(Rows(), "Engine,Piston,Valve,Wheel,Hub");
  Delete(2);
  EXPECT_TRUE(V2().IsDirty());
  EXPECT_EQ(Rows(), "Engine,Valve,Wheel,Hub");
}

//! Three levels: top-level parts, their parts, and those parts' parts, each by name.
const char* const kThreeLevels =
    "Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) SortOrder { Field( Name ) } } "
    "Text( P.Name ) Expanded( true ) Records { View { Name( C ) Table( Shop.Parts ) Condition( C.Parent == P.Id ) "
    "SortOrder { Field( Name ) } } Text( C.Name ) Expanded( true ) Records { View { Name( G ) Table( Shop.Parts ) "
    "Condition( G.Parent == C.Id ) SortOrder { Field( Name ) } } Text( G.Name ) } } }";

//! The number of rows of each group of the node.
std::vector<int32_t> GroupCounts(XiBrTreeDatabaseNodeV2Imp& node) {
  // One entry for each parent row, in row order and with zeros kept, so two results can be
  // compared as a whole.
  std::vector<int32_t> counts;
  for (int32_t group = 0; group < node.GroupCount(); ++group)
    counts.push_back(node.RowCount(group));
  return counts;
}

TEST_F(XiBrTreeDatabaseV2Test, OneInsertOrDeleteCountsOnlyTheGroupsItTouchesAgain) {
  AddParts();
  OpenTree(kThreeLevels);
  ASSERT_EQ(Rows(), "Engine,Piston,Ring,Valve,Wheel") << ReadReports();
  XiBrTreeDatabaseNodeV2Imp& top = Records(V2().Root());
  XiBrTreeDatabaseNodeV2Imp& middle = Records(top);
  XiBrTreeDatabaseNodeV2Imp& bottom = Records(middle);
  // The reads each node makes to count its groups while the tree follows one change.
  const auto reads = [&](const std::function<void()>& change) {
    // The counters are running totals, so each is noted before the change and subtracted after the
    // rebuild. The results stand in the order top, middle, bottom.
    const std::vector<int32_t> before{top.GroupCountReads(), middle.GroupCountReads(), bottom.GroupCountReads()};
    change();
    EXPECT_TRUE(V2().IsDirty());
    // The rebuild has to happen inside the measurement, since the groups are counted there and not
    // when the record changes.
    V2().RebuildIfDirty();
    return std::vector<int32_t>{top.GroupCountReads() - before[0], middle.GroupCountReads() - before[1],
                                bottom.GroupCountReads() - before[2]};
  };
  // A part of Wheel: only Wheel's group is read, then the one group below the new row.
  EXPECT_EQ(reads([&] { Insert(8, 5, "Hub"); }), (std::vector<int32_t>{0, 1, 1}));
  EXPECT_EQ(Rows(), "Engine,Piston,Ring,Valve,Wheel,Hub");
  // A new top-level part: its level's one group, and the group below its row (it has no parts).
  EXPECT_EQ(reads([&] { Insert(9, 0, "Axle"); }), (std::vector<int32_t>{1, 1, 0}));
  EXPECT_EQ(Rows(), "Axle,Engine,Piston,Ring,Valve,Wheel,Hub");
  // Piston goes: Engine's group is read again, the group below Piston's row goes unread.
  EXPECT_EQ(reads([&] { Delete(2); }), (std::vector<int32_t>{0, 1, 0}));
  EXPECT_EQ(Rows(), "Axle,Engine,Valve,Wheel,Hub");
  // The counts are those a full count gives.
  const std::vector<std::vector<int32_t>> followed{GroupCounts(top), GroupCounts(middle), GroupCounts(bottom)};
  // MarkDirty without a record change names no group to look at, so all are read: one at the top,
  // three below Axle, Engine and Wheel, and two below Valve and Hub.
  EXPECT_EQ(reads([&] { V2().MarkDirty(); }), (std::vector<int32_t>{1, 3, 2}));
  EXPECT_EQ((std::vector<std::vector<int32_t>>{GroupCounts(top), GroupCounts(middle), GroupCounts(bottom)}), followed);
  EXPECT_EQ(followed[1], (std::vector<int32_t>{0, 1, 1})) << "Axle none, Engine Valve, Wheel Hub";
  // Two changes before the rows are shown: every group is counted again.
  EXPECT_EQ(reads([&] {
              Insert(10, 1, "Bolt");
              Insert(11, 3, "Nut");
            }),
            (std::vector<int32_t>{1, 3, 3}));
  EXPECT_EQ(Rows(), "Axle,Engine,Bolt,Valve,Nut,Wheel,Hub");
}

TEST_F(XiBrTreeDatabaseV2Test, ASourceThatCannotCountItsRecordsGivesNoRows) {
  // The kind is the file list's: a maker an earlier test left registered for it would be found first.
  ClearViewMakers();
  // Has to come before OpenTree, as the views are made while the window is built.
  RegisterViewMaker(kUnknownCountKind, &MakeUnknownCountView);
  AddParts();
  // Below a record source: each parent row has a group of no rows.
  OpenTree("Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) SortOrder { Field( Name ) } "
           "} Text( P.Name ) Expanded( true ) Records { View { Name( C ) Table( Shop.Parts ) UnknownCount( true ) "
           "Condition( C.Parent == P.Id ) } Text( C.Name ) } }");
  EXPECT_EQ(Rows(), "Engine,Wheel") << ReadReports();
  XiBrTreeDatabaseNodeV2Imp& top = Records(V2().Root());
  XiBrTreeDatabaseNodeV2Imp& below = Records(top);
  // The groups still exist, one for Engine and one for Wheel, though both are empty. Piston and
  // Valve meet the condition for Engine, so only the unknown count keeps them out.
  EXPECT_EQ(below.GroupCount(), 2);
  EXPECT_EQ(GroupCounts(below), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(below.GetInstanceCount(), 0);
  EXPECT_FALSE(top.HasChildrenAt(0)) << "Engine shows no expand box";
  // Hub is a part of Engine and so touches a group that exists. Following a single change must
  // treat the unknown count just as the first count does.
  Insert(8, 1, "Hub");
  EXPECT_EQ(Rows(), "Engine,Wheel") << "a change counts nothing either";
  EXPECT_EQ(GroupCounts(below), (std::vector<int32_t>{0, 0}));
  (void)window_->Close(true);
  // Drops the first window before OpenTree puts the second one into the same member.
  window_.Clear();
  // Without a source above: no rows at all.
  OpenTree("Records { View { Name( P ) Table( Shop.Parts ) UnknownCount( true ) } Text( P.Name ) }");
  EXPECT_EQ(Rows(), "") << ReadReports();
  EXPECT_EQ(Records(V2().Root()).GetInstanceCount(), 0);
  // Leaves no maker behind for this kind, so the tests that run later do not find it.
  ClearViewMakers();
}

// The order is by id, so a new name cannot move a record; that is what allows the row to be shown
// again without a rebuild.
TEST_F(XiBrTreeDatabaseV2Test, AChangedRecordInPlaceIsShownAgainAndAMovedOneRebuilds) {
  AddParts();
  OpenTree("Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) SortOrder { Field( Id ) } "
           "} Text( P.Name ) }");
  ASSERT_EQ(Rows(), "Engine,Wheel") << ReadReports();
  Update(5, 0, "Tyre");
  EXPECT_FALSE(V2().IsDirty()) << "the order did not change";
  // Read through RowAt and not Rows(), which would rebuild a dirty tree and hide that the row had
  // changed in place.
  EXPECT_EQ(TextOf(V2().RowAt(1)), "Tyre");
  EXPECT_EQ(TextOf(V2().RowAt(0)), "Engine") << "the other row keeps its record";
  Update(5, 1, "Tyre");
  EXPECT_TRUE(V2().IsDirty()) << "the record left the view's condition at the same place in its order";
  EXPECT_EQ(Rows(), "Engine");
  Update(1, 0, "Motor");
  EXPECT_EQ(Rows(), "Motor");
}

TEST_F(XiBrTreeDatabaseV2Test, ATableRereadReloadsTheRows) {
  AddParts();
  OpenTree(kTwoLevels);
  ASSERT_EQ(Rows(), "Engine,Piston,Valve,Wheel") << ReadReports();
  XiBrTreeDatabaseNodeV2Imp& top = Records(V2().Root());
  // The list is evaluated once, before the first round, so both rounds use the rows as first
  // loaded. The first passes no row, the second the node's main row; each must cause a reload.
  for (XiDbRowImp* row : {static_cast<XiDbRowImp*>(nullptr), top.GetCurrentRows()->GetMainRow().Get()}) {
    XiBrTreeClientV2Imp client(&top);
    client.TableRefreshed(*parts_, row); // deferred or not, the same
    // The client lives only for this round and is detached before it goes out of scope and before
    // the tree is read again.
    client.Detach();
    EXPECT_TRUE(V2().IsDirty());
    // Also clears the dirty state, so in the second round IsDirty() can only be true because of
    // that round's own notice.
    EXPECT_EQ(Rows(), "Engine,Piston,Valve,Wheel");
  }
}

// The outer Records has no View and therefore no rows. The inner one has a valid view but no
// parent row to appear below, so it stays empty as well. The Recursion lacks its Condition and
// holds an entry that does not belong there.
TEST_F(XiBrTreeDatabaseV2Test, ANodeWithoutAViewShowsNoRowsAndBadRecursionIsReported) {
  AddParts();
  OpenTree("Records { Text( \"none\" ) Records { View { Name( P ) Table( Shop.Parts ) } Text( P.Name ) } "
           "Recursion { Name( Up ) Bogus( 1 ) } }");
  EXPECT_EQ(Rows(), "") << ReadReports();
  EXPECT_EQ(Records(V2().Root()).GetInstanceCount(), 0);
  // Kept in a string, so the searches below all look at the same text. A message streamed into a
  // passing expectation is not evaluated, so the line above has not read the reports.
  const std::string reports = ReadReports();
  EXPECT_NE(reports.find("3094"), std::string::npos) << reports;
  size_t unexpected = 0;
  // Starting the next search at + 1 moves it past the hit just counted; without that the loop
  // would find the same place forever.
  for (size_t at = reports.find("618"); at != std::string::npos; at = reports.find("618", at + 1))
    ++unexpected;
  EXPECT_GE(unexpected, 2u) << reports;
}

// The definition's view reads UniqueOrder from the script, but the views of the deeper levels are
// created by the recursion, so the option has to be carried over to them.
TEST_F(XiBrTreeDatabaseV2Test, EachRecursionLevelTakesTheViewsOrderOption) {
  AddParts();
  OpenTree("Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) UniqueOrder( false ) "
           "SortOrder { Field( Name ) } } Recursion { Condition( P.Parent == Up.Id ) Name( Up ) } Text( P.Name ) "
           "Expanded( true ) }");
  ASSERT_EQ(Rows(), "Engine,Piston,Ring,Valve,Wheel") << ReadReports();
  XiBrTreeDatabaseNodeV2Imp& definition = Records(V2().Root());
  ASSERT_TRUE(definition.GetView());
  EXPECT_FALSE(definition.GetView()->MakesOrderUnique());
  XiBrTreeDatabaseNodeV2Imp& level = Records(definition);
  ASSERT_TRUE(level.GetView());
  EXPECT_FALSE(level.GetView()->MakesOrderUnique()) << "the level's view is made anew over the definition's rows";
}

TEST_F(XiBrTreeDatabaseV2Test, NoticesThatComeAfterTheWindowClosedChangeNothing) {
  AddParts();
  OpenTree(kTwoLevels);
  ASSERT_EQ(Rows(), "Engine,Piston,Valve,Wheel") << ReadReports();
  // Keeps the control alive past the closing of the window. From here on the test uses tree,
  // because V2() looks the control up through the window.
  const XiControl held(&V2());
  auto& tree = static_cast<XiBrTreeV2Imp&>(*held);
  ASSERT_TRUE(window_->Close(true));
  browsertest::Pump();
  Insert(8, 5, "Hub");
  Update(2, 1, "Rod");
  Delete(3);
  EXPECT_FALSE(tree.IsDirty()) << "a closed window's tree is not read again";
  // Nothing is compared after these two calls; they must merely return on a tree whose window is
  // closed.
  tree.Draw(tree.GetRect());
  tree.Refresh(XiVariableList());
}

TEST_F(XiBrTreeDatabaseV2Test, MakingARecursiveRowsEntryCurrentTakesItsRecordOnlyWhenAskedForAll) {
  AddParts();
  OpenTree(kRecursive);
  ASSERT_EQ(Rows(), "Engine,Piston,Ring,Valve,Wheel") << ReadReports();
  auto* context = static_cast<XiBrContextImp*>(V2().GetEvaluationContext());
  ASSERT_NE(context, nullptr);
  // Gives the name of the record that P stands for in the window at the time of the call, or "(no
  // row)" if the name is not known there.
  const auto windowName = [&] {
    const XiDbRowGroup rows = context->FindRowGroupByName(XiString("P"));
    return rows ? std::string(rows->GetMainRow()->FindColumn(XiString("Name"))->GetValue().AsString().GetText())
                : std::string("(no row)");
  };
  // Sets a known starting record, so that the next step can tell leaving P alone from setting it.
  RowOf("Wheel")->GetViewIndex().MakeCurrent(true);
  ASSERT_EQ(windowName(), "Wheel");
  const XiBrTreeDisplayNode ring = RowOf("Ring");
  ASSERT_TRUE(ring);
  // Ring lies two recursive levels below Engine, and the rows of all these levels go by the name
  // P. Without all, none of them may replace the window's record.
  ring->GetViewIndex().MakeCurrent(false);
  EXPECT_EQ(windowName(), "Wheel") << "a recursive level above the row, or the row itself without all, stays";
  ring->GetViewIndex().MakeCurrent(true);
  EXPECT_EQ(windowName(), "Ring");
}

//! Top-level parts by name (no multi-selection), their parts by name below them with multi-selection.
const char* const kSelectable =
    "Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) SortOrder { Field( Name ) } } "
    "Text( P.Name ) Expanded( true ) Records { View { Name( C ) Table( Shop.Parts ) Condition( C.Parent == P.Id ) "
    "SortOrder { Field( Name ) } } Text( C.Name ) Option( true ) Select { Do( Picks = Picks + 1 ) } } }";

class XiBrTreeSelectionV2Test : public XiBrTreeDatabaseV2Test {
protected:
  // Adds its own records, so these tests do not call AddParts. With kSelectable the rows are
  // Engine 0, Piston 1, Valve 2, Wheel 3, Hub 4 and Spoke 5: two parents with two parts each.
  void SetUp() override {
    XiBrTreeDatabaseV2Test::SetUp();
    AddParts();
    Insert(8, 5, "Hub");
    Insert(9, 5, "Spoke");
  }
  // Calls the tree's selection directly with the state of the shift and control keys, so no screen
  // position is involved. It uses RowOf and therefore needs rows that are up to date.
  void Click(const char* text, bool shift = false, bool control = false) {
    const XiBrTreeDisplayNode row = RowOf(text);
    ASSERT_TRUE(row) << text;
    V2().ClickSelect(row, shift, control, true);
  }
  std::string Selected() {
    std::vector<std::pair<int32_t, std::string>> numbered;
    std::vector<XiBrTreeDisplayNode> rows;
    V2().CollectSelectedRows(rows);
    for (const XiBrTreeDisplayNode& row : rows)
      numbered.emplace_back(V2().RowNumberOf(*row), TextOf(row));
    // Sorted by row number, so the result reads from top to bottom whatever order the rows were
    // collected in: Piston 1 comes before Hub 4 even if Hub was clicked first.
    std::sort(numbered.begin(), numbered.end());
    std::string texts;
    for (const auto& [number, text] : numbered)
      texts += (texts.empty() ? "" : ",") + text;
    return texts;
  }
};

TEST_F(XiBrTreeSelectionV2Test, PlainAndControlClicksFollowTheRowsOptionAndAnchorOnlyWhereItIsOn) {
  OpenTree(kSelectable);
  ASSERT_EQ(Rows(), "Engine,Piston,Valve,Wheel,Hub,Spoke") << ReadReports();
  Click("Piston");
  EXPECT_EQ(Selected(), "Piston");
  EXPECT_EQ(TextOf(V2().GetAnchorRow()), "Piston");
  EXPECT_EQ(TextOf(V2().GetFocusRow()), "Piston");
  Click("Hub", false, true);
  EXPECT_EQ(Selected(), "Piston,Hub") << "the definition takes control-clicks";
  Click("Hub");
  EXPECT_EQ(Selected(), "Hub") << "a plain click on a selected row keeps it and drops the others";
  Click("Hub", false, true);
  EXPECT_EQ(Selected(), "") << "a control-click on it unselects it";
  // Valve belongs to the inner definition, which has Option( true ); Wheel belongs to the outer
  // one, which has not. One selection does not mix rows of two definitions, so the control-click
  // adds nothing.
  Click("Valve");
  Click("Wheel", false, true);
  EXPECT_EQ(Selected(), "Valve") << "another definition than the first selected row's: no change";
  EXPECT_EQ(TextOf(V2().GetFocusRow()), "Wheel") << "but the focus moves";
  Click("Wheel");
  EXPECT_EQ(Selected(), "Wheel");
  EXPECT_FALSE(V2().GetAnchorRow()) << "a definition without the option gives no anchor";
  Click("Spoke", true);
  EXPECT_EQ(Selected(), "Spoke") << "a shift-click without an anchor is a plain click";
  EXPECT_EQ(TextOf(V2().GetAnchorRow()), "Spoke");
}

// Rows 1 to 4 lie between Piston and Hub. Row 3, Wheel, is passed over because it comes from
// another definition, while Valve and Hub count although their parents differ.
TEST_F(XiBrTreeSelectionV2Test, ARangeSpansTheAnchorsDefinitionAcrossParentsInEitherDirection) {
  OpenTree(kSelectable);
  ASSERT_EQ(Rows(), "Engine,Piston,Valve,Wheel,Hub,Spoke") << ReadReports();
  for (const auto& [from, to] : {std::pair{"Piston", "Hub"}, std::pair{"Hub", "Piston"}}) {
    // The plain click drops what the previous round selected and sets the anchor anew, so the
    // second direction starts afresh.
    Click(from);
    Click(to, true);
    EXPECT_EQ(Selected(), "Piston,Valve,Hub") << from << " to " << to << ": Wheel belongs to the parents";
    EXPECT_EQ(TextOf(V2().GetAnchorRow()), from) << "the anchor stays";
  }
  // The anchor is still Hub, from the second round of the loop.
  Click("Wheel", true);
  EXPECT_EQ(Selected(), "Piston,Valve,Hub") << "the anchor's definition is not the row's: nothing but the focus";
  EXPECT_EQ(TextOf(V2().GetFocusRow()), "Wheel");
}

// The script adds 1 to Picks for each run. The range from Piston to Spoke covers four selectable
// rows, but Piston was selected already, so the count goes from 1 to 1 + 3 = 4.
TEST_F(XiBrTreeSelectionV2Test, SelectActionsRunOnceForEachNewlySelectedRow) {
  OpenTree(kSelectable);
  ASSERT_EQ(Rows(), "Engine,Piston,Valve,Wheel,Hub,Spoke") << ReadReports();
  Click("Piston");
  EXPECT_EQ(Variable("Picks"), 1) << ReadReports();
  Click("Piston");
  EXPECT_EQ(Variable("Picks"), 1) << "already selected";
  Click("Spoke", true);
  EXPECT_EQ(Variable("Picks"), 4) << "Valve, Hub and Spoke";
  V2().Refresh(XiVariableList());
  EXPECT_EQ(Variable("Picks"), 4) << "a refresh that selects nothing runs nothing";
}

TEST_F(XiBrTreeSelectionV2Test, WithoutMultiSelectionAClickLeavesOnlyTheClickedRow) {
  // The inner Records still has Option( true ), so this shows that the tree's setting prevails
  // over that of the node.
  OpenTree("MultiSelect( false ) " + std::string(kSelectable));
  ASSERT_EQ(Rows(), "Engine,Piston,Valve,Wheel,Hub,Spoke") << ReadReports();
  Click("Piston");
  Click("Hub", false, true);
  EXPECT_EQ(Selected(), "Hub");
  Click("Piston");
  Click("Hub", true);
  EXPECT_EQ(Selected(), "Hub") << "no ranges either";
}

//! Parts P100 to P219 at the top level, by name: more than the pane shows.
class XiBrTreePaneV2Test : public XiBrTreeDatabaseV2Test {
protected:
  // These are 120 records. All ids have three digits, so the order by name equals the order by id,
  // and part P(100 + n) starts out in row n.
  void SetUp() override {
    XiBrTreeDatabaseV2Test::SetUp();
    for (int32_t id = 100; id < 220; ++id)
      Insert(id, 0, ("P" + std::to_string(id)).c_str());
  }
};

TEST_F(XiBrTreePaneV2Test, ThePaneKeepsItsFirstRowWhenRecordsAboveItComeAndGo) {
  OpenTree("Records { View { Name( P ) Table( Shop.Parts ) SortOrder { Field( Name ) } } Text( P.Name ) }");
  XiBrTreeV2Imp& tree = V2();
  tree.Draw(tree.GetRect());
  XiBrTreeViewportImp& pane = *tree.GetMainPane();
  // Moves the thumb to position 10, which makes row 10, P110, the first one in the pane.
  ASSERT_TRUE(pane.OnScrollBar(XiBrTreeViewportImp::kThumbDone, 10));
  tree.Draw(tree.GetRect());
  ASSERT_EQ(TextOf(pane.GetFirstRow()), "P110") << ReadReports();
  Insert(1, 0, "A");
  tree.Draw(tree.GetRect());
  // "A" sorts before "P100", so every part moves down by one. The pane has to follow from 10 to 11
  // to keep showing P110 at its top.
  EXPECT_EQ(pane.GetFirst(), 11);
  EXPECT_EQ(TextOf(pane.GetFirstRow()), "P110") << "a record above the pane's first row";
  EXPECT_EQ(TextOf(tree.RowAt(11)), "P110");
  Delete(1);
  Delete(101);
  tree.Draw(tree.GetRect());
  // Both deleted records stood above P110, hence 11 - 2 = 9: what remains above it is P100 and
  // P102 to P109.
  EXPECT_EQ(pane.GetFirst(), 9);
  EXPECT_EQ(TextOf(pane.GetFirstRow()), "P110") << "two records above it went";
  Delete(110);
  tree.Draw(tree.GetRect());
  EXPECT_EQ(pane.GetFirst(), 9) << "the first row itself went: the row now at its place is first";
  EXPECT_EQ(TextOf(pane.GetFirstRow()), "P111");
  int32_t max = 0;
  XinScrollBarRangeGet(pane.GetScrollBar(), 1, nullptr, &max);
  // 120 parts less P101 and P110 leaves 118; A was added and removed again.
  EXPECT_EQ(max, 118 + 1) << "118 records and the one past the end";
}

} // namespace XiBrTreeDatabaseV2Test
