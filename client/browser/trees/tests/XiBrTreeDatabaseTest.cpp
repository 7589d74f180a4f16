// The tree's database nodes over a file database: one node per row of the
// view in view order, read only when the owner is expanded (a collapsed owner
// only learns whether it has rows), recursive levels over a table whose rows
// name their parent, cut at a repeated row and at the depth limit, and the
// changes of the table (inserted, changed, moved, deleted rows) merged into
// the shown levels, the unchanged nodes keeping their expansion; then the
// tree's input over such rows through real presses, releases and keys.
#include "client/browser/trees/tests/TreeDbTestSupport.h"
#include "framework/control/XiDrawContext.h"
#include "host/frame/XIDC.h"
#include "host/native/XinDraw.h"
#include "client/browser/XiBrHook.h"
#include "database/memory/XiDbMemoryTable.h"
#include "platform/XinHost.h"

#include <algorithm>
#include <tuple>

namespace XiBrTreeDatabaseTest {

using treedbtest::TreeDbFixture;

//! Top-level parts sorted by name, their children through the recursion condition.
const char* const kPartsTree = "Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) "
                               "SortOrder { Field( Name ) } } Recursion { Condition( Kids.Parent == P.Id ) "
                               "Name( Kids ) } Text( P.Name ) }";

// The fixture keeps the helpers that the suites derived from it share. AddParts gives the common
// rows, Box and LineInWindow look at a node's line, Pixel at what was drawn, and DragMessage
// builds the bytes a drag event points to. Table, window and input helpers such as Insert, Stored,
// Open and Click come from the base fixture.
class XiBrTreeDatabaseTest : public TreeDbFixture {
protected:
  // Rows are id, parent id, name, and parent 0 marks a top part. The result is Engine (1) with
  // Piston (2) and Valve (3), Ring (4) below Piston, and Wheel (5) with nothing below it. Tests
  // that call this add their own rows from id 6 up and compare whole name lists, so another part
  // here would upset many expectations.
  void AddParts() {
    Insert(1, 0, "Engine");
    Insert(2, 1, "Piston");
    Insert(3, 1, "Valve");
    Insert(4, 2, "Ring");
    Insert(5, 0, "Wheel");
  }
  // This asks the control that draws the line, not the node's list of children. A collapsed node
  // that has counted its rows without reading them answers true here while Children() is still
  // empty, and several tests depend on telling these two states apart.
  static bool Box(const XiBrTreeAbstractNodeImp& node) { return node.LineControl()->HasChildren(); }
  //! The framed drag data of the part's row, as a drag from a list of Parts carries it.
  std::vector<uint8_t> DragMessage(int32_t id) {
    // The message is made from the stored row of the Parts table, so a drop target naming
    // Shop.Parts can match it. The text that MakeMessage also delivers is not needed here. The
    // check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    XiBrDragRowSet rows{XiDbTable(parts_.Get())};
    rows.AddRow(*Stored(id));
    std::vector<uint8_t> container;
    XiString text;
    EXPECT_TRUE(rows.MakeMessage(XiError(new XiErrorImp()), container, text));
    return XiBrFrameDragData(container);
  }
  //! The node's line in window coordinates.
  XiRect LineInWindow(const XiBrTreeAbstractNodeImp& node) const {
    // GetLineRect is in content coordinates, which move against the window when the tree scrolls.
    // Converting a default point to content coordinates gives the shift between the two systems,
    // and OffsetBack takes that shift off the rectangle. A rectangle obtained here is out of date
    // after scrolling or a new layout.
    return node.GetLineRect().OffsetBack(Tree().WindowToContent(XiPoint()));
  }
  //! The colour of the window's pixel at the point (window coordinates), as the window holds it.
  uint32_t Pixel(int32_t h, int32_t v) const {
    // The pixel is read from the window's own drawing surface, so it shows what has been drawn so
    // far and not what a pending paint would still draw. Without a surface the function returns 0,
    // which is also the value of a black connector, so the failed EXPECT is what keeps a test from
    // passing by accident.
    XIDC* surface = XinWindowDrawContextGet(Tree().GetNativeWindow());
    EXPECT_NE(surface, nullptr);
    if (!surface)
      return 0;
    const XiDrawContext dc(Tree().GetWindow());
    XiPoint point;
    point.Init(h, v);
    const XiPoint shown = dc.ToWindow(point);
    // The mask removes the alpha byte, so opaque black 0xFF000000 compares equal to 0 and opaque
    // white to 0xFFFFFF.
    return surface->Surface().pixel(shown.h, shown.v) & 0xFFFFFFu;
  }
};

// Without a condition or a recursion all five parts stand on one level, sorted by name whatever
// their parent is. The Key expression replaces the text as the path step: the path "3" finds Valve
// because its Id is 3, and Valve also happens to stand at index 3 of the sorted list.
TEST_F(XiBrTreeDatabaseTest, AFlatLevelShowsOneNodePerRowInViewOrder) {
  AddParts();
  Open("Records { View { Name( P ) Table( Shop.Parts ) SortOrder { Field( Name ) } } Text( P.Name ) "
       "Key( P.Id ) }");
  EXPECT_EQ(Texts(Root()), "Engine,Piston,Ring,Valve,Wheel") << ReadReports();
  EXPECT_EQ(Tree().FindFirstByPath(XiString("3"), false).Get(), &Child(Root(), 3)) << "the key is the path step";
  for (const XiHierNode& child : Root().Children())
    EXPECT_FALSE(Box(static_cast<XiBrTreeAbstractNodeImp&>(*child))) << "no level below";
}

// Before the expansion Engine knows that it has rows but holds no child nodes and is not filled.
// Expanding reads Piston and Valve. Collapsing keeps them, so the second expansion shows the same
// node objects.
TEST_F(XiBrTreeDatabaseTest, ACollapsedOwnerCountsItsRowsAndReadsThemWhenExpanded) {
  AddParts();
  Open(kPartsTree);
  ASSERT_EQ(Texts(Root()), "Engine,Wheel") << ReadReports();
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 0);
  XiBrTreeAbstractNodeImp& wheel = Child(Root(), 1);
  EXPECT_TRUE(Box(engine)) << "Engine has parts";
  EXPECT_FALSE(Box(wheel)) << "Wheel has none: no expand box, no rows read";
  EXPECT_TRUE(engine.Children().empty());
  EXPECT_FALSE(engine.IsFilled());
  engine.SetExpanded(true);
  EXPECT_EQ(Texts(engine), "Piston,Valve");
  EXPECT_TRUE(Box(Child(engine, 0))) << "Piston holds Ring";
  EXPECT_FALSE(Box(Child(engine, 1)));
  // The handle holds the first child alive across the collapse. Were the level read again, the new
  // node could therefore not reuse the old address, and the pointer comparison below stays
  // meaningful.
  const XiHierNode piston = engine.Children().front();
  engine.SetExpanded(false);
  engine.SetExpanded(true);
  EXPECT_EQ(engine.Children().front().Get(), piston.Get()) << "expanding again reads nothing again";
  EXPECT_EQ(TextOf(*Find("Engine/Piston/Ring")), "Ring") << "a path search reads the levels it passes";
}

// The recursion gets a sort order object of its own that is filled with the view's column objects.
// The test checks both halves: the column pointers are equal one by one, yet the two lists grow
// independently.
TEST_F(XiBrTreeDatabaseTest, TheRecursionSortsByAnOrderOfItsOwnOverTheViewsColumns) {
  AddParts();
  Open(kPartsTree);
  ASSERT_EQ(Texts(Root()), "Engine,Wheel") << ReadReports();
  const auto& definition = Root().GetDatabaseSubNode();
  ASSERT_TRUE(definition);
  const XiDbSortOrder& order = definition->GetView()->GetSortOrder();
  const XiDbView& recursion = definition->GetRecursionView();
  ASSERT_TRUE(order && recursion && recursion->HasSortOrder());
  const XiDbSortOrder& own = recursion->GetSortOrder();
  ASSERT_TRUE(own);
  EXPECT_NE(own.Get(), order.Get());
  const int32_t columns = order->ColumnCount();
  ASSERT_GT(columns, 0);
  ASSERT_EQ(own->ColumnCount(), columns);
  for (int32_t index = 0; index < columns; ++index)
    EXPECT_EQ(own->ColumnAt(index).Get(), order->ColumnAt(index).Get()) << "the view's columns, in order";
  // The column is added to the view's order only after the recursion has taken its copy of the
  // list. If the two views shared one order object, the count of the recursion's order would rise
  // here as well.
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(5, 0, true)));
  ASSERT_EQ(order->ColumnCount(), columns + 1);
  EXPECT_EQ(own->ColumnCount(), columns) << "a column added to the view's order does not reach the recursion's";
}

// How far rows are read depends on how the level came about. Engine, read when the tree opened,
// stays unfilled until it is expanded, while the rows that Engine's expansion merges in are filled
// at once down to the leaves. So Piston is filled and holds Ring though it is collapsed, and Valve
// is filled with an empty list.
TEST_F(XiBrTreeDatabaseTest, ANewRowOfAMergedLevelIsReadWholeBelowItThoughCollapsed) {
  AddParts();
  Open(kPartsTree);
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 0);
  engine.SetExpanded(true);
  ASSERT_EQ(Texts(engine), "Piston,Valve") << ReadReports();
  XiBrTreeAbstractNodeImp& piston = Child(engine, 0);
  EXPECT_FALSE(piston.IsExpanded());
  EXPECT_TRUE(piston.IsFilled());
  EXPECT_EQ(Texts(piston), "Ring");
  EXPECT_TRUE(Child(piston, 0).IsFilled()) << "and so on down";
  EXPECT_TRUE(Child(engine, 1).IsFilled());
  EXPECT_EQ(Texts(Child(engine, 1)), "");
}

// Row 6 names 7 as its parent, 7 names 6, and 8 names itself, so a plain recursion would not end.
// From Loop A (6) the rows with Parent 6 give Loop B (7), and the rows with Parent 7 give 6 again,
// which is already among the ancestors. For Self the repetition comes one level earlier, at its
// first child.
TEST_F(XiBrTreeDatabaseTest, ARowRepeatingAnAncestorIsShownOnceMoreDisabledAndWithoutChildren) {
  Insert(6, 7, "Loop A");
  Insert(7, 6, "Loop B");
  Insert(8, 8, "Self");
  // None of these rows has parent 0, so the usual condition for top parts would show nothing.
  // Naming the ids 6 and 8 gives each loop a starting row.
  Open("Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Id == 6 || P.Id == 8 ) } "
       "Recursion { Condition( Kids.Parent == P.Id ) Name( Kids ) } Text( P.Name ) Expanded( true ) }");
  ASSERT_EQ(Texts(Root()), "Loop A,Self") << ReadReports();
  // The depth of 1000 lies far beyond the two levels the loops need, so the cut at the repeated
  // row ends the descent and not the depth asked for.
  Tree().ExpandByPath(XiString(), 1000, true, false);
  XiBrTreeAbstractNodeImp* repeated = Find("Loop A/Loop B/Loop A");
  ASSERT_TRUE(repeated);
  EXPECT_FALSE(repeated->IsEnabled());
  EXPECT_FALSE(repeated->IsExpanded()) << "its expanded expression was dropped";
  EXPECT_TRUE(repeated->Children().empty());
  EXPECT_FALSE(Box(*repeated));
  EXPECT_TRUE(Find("Loop A/Loop B")->IsEnabled());
  XiBrTreeAbstractNodeImp* self = Find("Self/Self");
  ASSERT_TRUE(self);
  EXPECT_FALSE(self->IsEnabled());
  EXPECT_TRUE(self->Children().empty());
}

//! Top-level parts sorted by name, and below each a nested level (not a recursion) naming its parent's row.
const char* const kNestedTree = "Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) "
                                "SortOrder { Field( Name ) } } Text( P.Name ) Records { View { Name( Q ) "
                                "Table( Shop.Parts ) Condition( Q.Parent == P.Id ) SortOrder { Field( Name ) } } "
                                "Text( Q.Name ) } }";

// Here the level below is a second Records with its own view Q, whose condition reads the row of
// P. Counting, reading and merging must each use the P row of the node concerned, whichever P row
// the window holds at that moment. The parts are chosen so that a mix-up shows: Axle holds one
// row, Engine two and Wheel none.
TEST_F(XiBrTreeDatabaseTest, ANestedLevelCountsAndReadsTheRowsOfEachNodesOwnParentRow) {
  AddParts();
  Insert(6, 0, "Axle");
  Insert(7, 6, "Hub");
  Open(kNestedTree, "Field { Id( 31 ) Top( 310 ) Left( 10 ) Width( 150 ) Value( P.Name ) }");
  ASSERT_EQ(Texts(Root()), "Axle,Engine,Wheel") << ReadReports();
  XiBrTreeAbstractNodeImp& axle = Child(Root(), 0);
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 1);
  XiBrTreeAbstractNodeImp& wheel = Child(Root(), 2);
  // Nothing was clicked: the window's current part is not the one a node counts for.
  EXPECT_TRUE(Box(axle)) << "Axle holds Hub";
  EXPECT_TRUE(Box(engine)) << "Engine holds Piston and Valve";
  EXPECT_FALSE(Box(wheel)) << "Wheel holds nothing";
  wheel.SetExpanded(true);
  EXPECT_EQ(Texts(wheel), "");
  engine.SetExpanded(true);
  EXPECT_EQ(Texts(engine), "Piston,Valve");
  axle.SetExpanded(true);
  EXPECT_EQ(Texts(axle), "Hub");
  // Changes reach the level of the row they belong to, and only that one.
  Insert(8, 5, "Spoke");
  EXPECT_EQ(Texts(wheel), "Spoke");
  EXPECT_EQ(Texts(engine), "Piston,Valve");
  EXPECT_EQ(Texts(axle), "Hub");
  // This changes Hub's parent from Axle (6) to Engine (1), so one table change has to leave one
  // open level and enter another at its sorted place, before Piston.
  Update(7, 1, "Hub");
  EXPECT_EQ(Texts(axle), "");
  EXPECT_EQ(Texts(engine), "Hub,Piston,Valve");
  // Ring still names part 2 as its parent, but this tree has just two levels of parts and Ring was
  // not shown in it, so Piston is the single node that goes.
  Delete(2);
  EXPECT_EQ(Texts(engine), "Hub,Valve");
  // The window's field still follows the node the user selects.
  const XiControl field = window_->GetInterface()->FindControl(31);
  ASSERT_TRUE(field);
  Click(wheel);
  // The field takes the new row while events are being processed, not inside the click itself, so
  // the test runs the event loop for up to two seconds until the text arrives.
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::string(field->GetText().GetText()) == "Wheel"; }, 2000))
      << "the field shows \"" << field->GetText().GetText() << "\"";
  EXPECT_EQ(Texts(axle), "") << "publishing a row changes no level";
  EXPECT_EQ(Texts(engine), "Hub,Valve");
}

//! Three nested levels, each naming its parent's row: Engine { Piston { Ring }, Valve { Spring } },
//! Wheel { Spoke }, all collapsed.
const char* const kThreeLevels =
    "Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) SortOrder { Field( Name ) } } "
    "Text( P.Name ) Records { View { Name( Q ) Table( Shop.Parts ) Condition( Q.Parent == P.Id ) "
    "SortOrder { Field( Name ) } } Text( Q.Name ) Records { View { Name( R ) Table( Shop.Parts ) "
    "Condition( R.Parent == Q.Id ) SortOrder { Field( Name ) } } Text( R.Name ) } } }";

// The added rows make the two branches of Engine differ at the third level: Piston (2) holds Ring
// and Valve (3) holds Spring, while Wheel (5) gets Spoke at the second level. Were a level read
// for the wrong parent row, a name would turn up under the wrong branch.
class XiBrTreeNestedPathTest : public XiBrTreeDatabaseTest {
protected:
  void SetUp() override {
    XiBrTreeDatabaseTest::SetUp();
    AddParts();
    Insert(6, 3, "Spring");
    Insert(7, 5, "Spoke");
    Open(kThreeLevels);
    // The check guards the starting state. A fatal failure in SetUp keeps the test body from
    // running, so the path tests do not go on with a tree that was not read as expected.
    ASSERT_EQ(Texts(Root()), "Engine,Wheel") << ReadReports();
  }
  //! The path of the node the path finds, "(none)" when it finds none.
  std::string Found(const char* path, bool deep = false) {
    // The full path of the node is compared and not just its text, because a node of the right
    // name below the wrong parent would otherwise pass.
    const XiBrTreeNode node = Tree().FindFirstByPath(XiString(path), deep);
    return node ? node->GetPath(true).GetText() : "(none)";
  }
};

// One search and its expected result. The path may hold wildcards, and the result is the full path
// with its leading slash or "(none)".
struct NestedPathCase {
  const char* path;
  // Without deep the first step of the path must match a node of the top level. With it the path
  // may begin further down: "Spoke" finds nothing without deep and /Wheel/Spoke with it.
  bool deep;
  const char* found;
};

const NestedPathCase kNestedPathCases[] = {
    {"Engine/P*/Ring", false, "/Engine/Piston/Ring"},
    {"Engine/Valve/Spring", false, "/Engine/Valve/Spring"},
    {"Engine/Valve/Ring", false, "(none)"},
    {"*/*/S*", false, "/Engine/Valve/Spring"},
    {"Wheel/Spoke", false, "/Wheel/Spoke"},
    {"Spoke", false, "(none)"},
    {"Spoke", true, "/Wheel/Spoke"},
    {"Valve/Spring", true, "/Engine/Valve/Spring"},
};

// The fixture runs its SetUp anew for each parameter, so a case does not profit from levels that
// an earlier search has read.
class XiBrTreeNestedPathFindTest : public XiBrTreeNestedPathTest,
                                   public ::testing::WithParamInterface<NestedPathCase> {};

// The search result alone would not show whether the walk left rows of a wrong parent behind. So
// the levels are expanded afterwards and compared as one string, where "Ring|Spring" means that
// Piston and Valve each hold their own row.
TEST_P(XiBrTreeNestedPathFindTest, APathThroughTheLevelsFindsTheNodeOfItsOwnParentRow) {
  EXPECT_EQ(Found(GetParam().path, GetParam().deep), GetParam().found);
  // The levels the walk read hold the rows of their own parent row.
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 0);
  engine.SetExpanded(true);
  ASSERT_EQ(Texts(engine), "Piston,Valve");
  Child(engine, 0).SetExpanded(true);
  Child(engine, 1).SetExpanded(true);
  EXPECT_EQ(Texts(Child(engine, 0)) + "|" + Texts(Child(engine, 1)), "Ring|Spring");
  EXPECT_EQ(ReadReports(), "");
}

INSTANTIATE_TEST_SUITE_P(Paths, XiBrTreeNestedPathFindTest, ::testing::ValuesIn(kNestedPathCases));

// Selecting, hiding and expanding by path are tried on collapsed levels that a path has to read
// first. The selection part also shows which nodes can be selected together: Ring and Spring come
// from the same definition and join, while Valve comes from the level above and replaces both.
TEST_F(XiBrTreeNestedPathTest, SelectingAndHidingByPathReachTheNodesBelowTheLevels) {
  Tree().SelectByPath(XiString("*/*/Ring"), true, false);
  EXPECT_STREQ(Tree().GetSelectedPath().GetText(), "/Engine/Piston/Ring");
  Tree().SelectByPath(XiString("Engine/Valve/Spring"), true, false);
  ASSERT_TRUE(Tree().TakeSelectionSnapshot());
  // The snapshot is read from its second node on. With Ring and Spring selected, the first call
  // already returns Spring, and with Valve alone selected the same call returns nothing.
  const XiBrTreeNode second = Tree().NextSnapshotNode();
  ASSERT_TRUE(second) << "a row of the same level's definition joins the selection";
  EXPECT_STREQ(second->GetPath(true).GetText(), "/Engine/Valve/Spring");
  Tree().SelectByPath(XiString("Engine/Valve"), true, false);
  EXPECT_STREQ(Tree().GetSelectedPath().GetText(), "/Engine/Valve");
  ASSERT_TRUE(Tree().TakeSelectionSnapshot());
  EXPECT_FALSE(Tree().NextSnapshotNode()) << "a row of another level replaces the selection";
  // The wildcard step passes through Piston and Valve, but only Piston has a child called Ring.
  // Spring below Valve is checked as well, to show that the last step still filters.
  Tree().SetHiddenByPath(XiString("Engine/*/Ring"), true, false);
  XiBrTreeAbstractNodeImp* ring = Find("Engine/Piston/Ring");
  ASSERT_TRUE(ring);
  EXPECT_TRUE(ring->IsHidden());
  EXPECT_FALSE(Find("Engine/Valve/Spring")->IsHidden());
  Tree().SetHiddenByPath(XiString("Engine/Piston/Ring"), false, false);
  EXPECT_FALSE(ring->IsHidden());
  // With a depth of 0 the node the path names is still expanded. Piston beside it stays collapsed
  // although its rows have been read by now.
  Tree().ExpandByPath(XiString("Engine/Valve"), 0, true, false);
  EXPECT_TRUE(Find("Engine/Valve")->IsExpanded());
  EXPECT_FALSE(Find("Engine/Piston")->IsExpanded());
  EXPECT_EQ(ReadReports(), "");
}

// Each row names the one before it as its parent, so ids 101 to 200 form a single chain of 100
// rows. The chain must be longer than the limit for the cut to show: kMaxRecursionDepth has to
// stay below 99, or more rows are needed here.
TEST_F(XiBrTreeDatabaseTest, ALongChainEndsAtTheDepthLimit) {
  for (int32_t id = 101; id <= 200; ++id)
    Insert(id, id - 1, ("Link " + std::to_string(id)).c_str());
  Open("Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Id == 101 ) } "
       "Recursion { Condition( Kids.Parent == P.Id ) Name( Kids ) } Text( P.Name ) }");
  Tree().ExpandByPath(XiString(), 1000, true, false);
  int32_t levels = 0;
  // The walk goes down through the first child and counts the steps from the root. The first step
  // reaches Link 101 and step n reaches Link 100 + n, so after kMaxRecursionDepth + 1 steps the
  // node is Link 101 + kMaxRecursionDepth.
  const XiBrTreeAbstractNodeImp* node = &Root();
  while (!node->Children().empty()) {
    node = &Child(*node, 0);
    ++levels;
  }
  EXPECT_EQ(levels, XiBrTreeDatabaseNodeImp::kMaxRecursionDepth + 1);
  EXPECT_FALSE(node->IsEnabled()) << "the last row shown stands at the limit";
  EXPECT_EQ(TextOf(*node), "Link " + std::to_string(101 + XiBrTreeDatabaseNodeImp::kMaxRecursionDepth));
}

// Engine and Piston are open while rows come and go around them. The test compares node addresses
// and expansion as well as the texts, because a level that was simply read again would show the
// same names but lose the state of its nodes.
TEST_F(XiBrTreeDatabaseTest, InsertedAndDeletedRowsChangeExactlyTheirNodes) {
  AddParts();
  Open(kPartsTree);
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 0);
  engine.SetExpanded(true);
  XiBrTreeAbstractNodeImp& piston = Child(engine, 0);
  piston.SetExpanded(true);
  ASSERT_EQ(Texts(piston), "Ring");
  // The handle keeps Valve's node alive after its row is deleted. Without it the later look at the
  // node's parent pointer would have no object to read.
  const XiHierNode valve = engine.Children().at(1);
  Insert(9, 1, "Bearing");
  EXPECT_EQ(Texts(engine), "Bearing,Piston,Valve") << "inserted at the row's place";
  EXPECT_EQ(engine.Children().at(1).Get(), &piston) << "the other nodes stay";
  EXPECT_TRUE(piston.IsExpanded());
  EXPECT_EQ(Texts(piston), "Ring");
  Insert(10, 0, "Axle");
  EXPECT_EQ(Texts(Root()), "Axle,Engine,Wheel");
  Delete(3);
  EXPECT_EQ(Texts(engine), "Bearing,Piston");
  EXPECT_EQ(valve->ParentPointer(), nullptr);
  Delete(10);
  EXPECT_EQ(Texts(Root()), "Engine,Wheel");
}

// Update takes the id, the new parent and the new name. The first change keeps row 2 below Engine
// and only alters its sort place, from before Valve to after it. The second keeps the name of row
// 3 and moves it to Wheel (5), so it must vanish from an open level and be counted at one that was
// never read.
TEST_F(XiBrTreeDatabaseTest, AChangedRowIsShownAgainAndAMovedRowChangesItsPlace) {
  AddParts();
  Open(kPartsTree);
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 0);
  engine.SetExpanded(true);
  ASSERT_EQ(Texts(engine), "Piston,Valve");
  Update(2, 1, "Zeta");
  EXPECT_EQ(Texts(engine), "Valve,Zeta") << "the new name sorts last";
  Update(3, 5, "Valve");
  EXPECT_EQ(Texts(engine), "Zeta") << "moved to another parent";
  XiBrTreeAbstractNodeImp& wheel = Child(Root(), 1);
  EXPECT_FALSE(wheel.IsFilled()) << "a level never read is only recounted";
  EXPECT_TRUE(Box(wheel));
  wheel.SetExpanded(true);
  EXPECT_EQ(Texts(wheel), "Valve");
}

// The same unread level is taken through both directions, from no rows to one and back to none. In
// between the node shows its expand box but still makes no child node, since a count is enough for
// a collapsed line.
TEST_F(XiBrTreeDatabaseTest, ACollapsedLevelNeverReadOnlyRecountsItsRows) {
  AddParts();
  Open(kPartsTree);
  XiBrTreeAbstractNodeImp& wheel = Child(Root(), 1);
  ASSERT_FALSE(Box(wheel));
  Insert(11, 5, "Spoke");
  EXPECT_TRUE(Box(wheel)) << "the row is counted";
  EXPECT_TRUE(wheel.Children().empty());
  EXPECT_FALSE(wheel.IsFilled());
  Delete(11);
  EXPECT_FALSE(Box(wheel));
}

// A node removed by hand must no longer be known to its definition, or later row changes would
// still reach it. The test holds the removed Piston and then inserts a row that would belong below
// it.
TEST_F(XiBrTreeDatabaseTest, RemovedNodesLeaveTheirDefinitionsAndTheTreeGoesCleanly) {
  AddParts();
  Open(kPartsTree);
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 0);
  engine.SetExpanded(true);
  const XiBrTreeDatabaseNodeImp& definition = *Root().GetDatabaseSubNode();
  // The count is compared with "less than" and not with an exact number, because Piston has Ring
  // below it and more than one instance may leave with the branch.
  const int32_t before = definition.InstanceCount();
  const XiHierNode piston = engine.Children().front();
  ASSERT_EQ(Texts(static_cast<XiBrTreeAbstractNodeImp&>(*piston)), "Ring") << "a new row of a read level is read below";
  ASSERT_TRUE(engine.RemoveChild(piston));
  EXPECT_LT(definition.InstanceCount(), before) << "the removed row is no instance any more";
  Insert(12, 2, "Gasket"); // its level is gone: nothing follows it
  EXPECT_EQ(Texts(static_cast<XiBrTreeAbstractNodeImp&>(*piston)), "Ring");
}

// Two faulty definitions are opened one after the other. Records without a view yields no nodes
// and leaves its neighbour in place. In the second tree the errors are reported, yet the view has
// no condition and still shows all five parts.
TEST_F(XiBrTreeDatabaseTest, AMissingViewLeavesTheNodeEmptyAndAMisplacedRecursionIsReported) {
  AddParts();
  Open("Records { Text( \"none\" ) } Node { Text( \"Fixed\" ) }");
  EXPECT_EQ(Texts(Root()), "Fixed");
  // The first window is closed and its handle released before the next Open. References to nodes
  // of the old tree must not be used after this, so the tests that open twice fetch their nodes
  // again.
  window_->Close(true);
  window_.Clear();
  Open("Records { View { Name( P ) Table( Shop.Parts ) } Records { Text( \"x\" ) } Recursion { Name( Kids ) "
       "Bogus( 1 ) } Text( P.Name ) }");
  const std::string reports = ReadReports();
  EXPECT_NE(reports.find("101 "), std::string::npos) << reports;
  EXPECT_NE(reports.find("Bogus"), std::string::npos) << reports;
  EXPECT_EQ(Root().Children().size(), 5U);
}

// ---- input over the rows: real presses, releases, moves and keys on the offscreen window

const char* const kClickTree = "Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) "
                               "SortOrder { Field( Name ) } } Recursion { Condition( Kids.Parent == P.Id ) "
                               "Name( Kids ) } Text( P.Name ) Mnemonic( P.Name ) "
                               "TextClick { Do( Count = Count + 1 ) } Select { Do( Picks = Picks + 1 ) "
                               "Do( Picked = P.Id ) } Activate { Do( Count = Count + 10 ) } }";

// kClickTree is built so that its variables tell the actions apart. A click on the text adds 1 to
// Count and an activation adds 10, so 11 means one of each. Picks counts how often the selection
// actions ran, and Picked keeps the Id of the row they saw.
class XiBrTreeInputTest : public XiBrTreeDatabaseTest {};

// Clicking Wheel twice runs the text action twice but the selection actions once, as the node is
// selected already. Clicking Engine then selects another node: Picks becomes 2, Picked changes
// from 5 to 1 and Wheel loses its selection.
TEST_F(XiBrTreeInputTest, AClickOnTheTextRunsItsActionsAndSelectingAgainRunsTheSelectionOnce) {
  AddParts();
  Open(kClickTree);
  XiBrTreeAbstractNodeImp& wheel = Child(Root(), 1);
  Click(wheel);
  EXPECT_EQ(Variable("Count"), 1) << ReadReports();
  EXPECT_EQ(Variable("Picks"), 1);
  EXPECT_EQ(Variable("Picked"), 5) << "the actions see the row of the node";
  Click(wheel);
  EXPECT_EQ(Variable("Count"), 2);
  EXPECT_EQ(Variable("Picks"), 1) << "selected already";
  Click(Child(Root(), 0));
  EXPECT_EQ(Variable("Picks"), 2);
  EXPECT_EQ(Variable("Picked"), 1);
  EXPECT_FALSE(wheel.IsSelected());
}

// The click comes first because Enter goes to the current node. The mnemonic of a node is its
// name, so after the expansion the key V leads from Engine to its child Valve and passes over
// Piston.
TEST_F(XiBrTreeInputTest, EnterRunsTheActivateActionsAndAMnemonicMovesTheFocusToTheChild) {
  AddParts();
  Open(kClickTree);
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 0);
  Click(engine);
  ASSERT_EQ(Tree().GetCurrentNode().Get(), &engine);
  QTest::keyClick(Input(), Qt::Key_Return);
  browsertest::Pump();
  EXPECT_EQ(Variable("Count"), 11) << "the click's 1, then Enter's 10";
  engine.SetExpanded(true);
  ASSERT_EQ(Texts(engine), "Piston,Valve");
  QTest::keyClick(Input(), Qt::Key_V);
  browsertest::Pump();
  EXPECT_EQ(Tree().GetFocusNode().Get(), &Child(engine, 1));
}

// In the first tree no node has a menu of its own, so it does not matter which kind of node stands
// first: the tree's menu must open. In the second tree the row's definition names a menu, and that
// one goes before the tree's.
TEST_F(XiBrTreeInputTest, TheRightButtonOpensTheNodesPopupMenuElseTheTrees) {
  AddParts();
  Open("PopupMenu( TreeMenu ) Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) } "
       "Text( P.Name ) } Node { Text( \"Fixed\" ) }");
  Click(Child(Root(), 0), Qt::RightButton);
  EXPECT_EQ(Tree().LastPopupMenuName().GetText(), std::string("TreeMenu"));
  window_->Close(true);
  window_.Clear();
  Open("PopupMenu( TreeMenu ) Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) } "
       "Text( P.Name ) PopupMenu( RowMenu ) }");
  Click(Child(Root(), 0), Qt::RightButton);
  EXPECT_EQ(Tree().LastPopupMenuName().GetText(), std::string("RowMenu"));
}

TEST_F(XiBrTreeInputTest, ADragStartsOnlyOutsideTheLinesMoreThanFivePixelsFromThePress) {
  AddParts();
  Open(kClickTree);
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 0);
  // The press lies on the node's line in the margin left of the lines, one pixel outside them.
  const int32_t left = Tree().GetPaneRect().left;
  // The press point is one pixel left of the pane. This makes sure that the point still lies
  // inside the control, as otherwise the tree would not get the press at all.
  ASSERT_GT(left, Tree().GetRect().left + 1);
  const QPoint press(left - 1, OnText(engine).y());
  QTest::mousePress(Input(), Qt::LeftButton, {}, press);
  browsertest::Pump();
  XiMouseEvent move;
  // XinPoint takes the vertical value first. Going 4 down and 3 left is a distance of exactly 5,
  // which is not yet enough. The next move of 5 down and 1 left is the root of 26, about 5.1, and
  // starts the drag. Both moves lead left, away from the lines, and OnMouseMove is called directly
  // to give these exact points.
  move.point = XiPoint(XinPoint{press.y() + 4, press.x() - 3});
  EXPECT_TRUE(Tree().OnMouseMove(move));
  EXPECT_TRUE(Tree().IsDragIdle()) << "a distance of 5 starts nothing";
  move.point = XiPoint(XinPoint{press.y() + 5, press.x() - 1});
  EXPECT_TRUE(Tree().OnMouseMove(move));
  EXPECT_FALSE(Tree().IsDragIdle()) << "the selected rows are dragged";
  EXPECT_TRUE(engine.IsSelected());
  QTest::mouseRelease(Input(), Qt::LeftButton, {}, press);
  browsertest::Pump();
  EXPECT_TRUE(Tree().IsDragIdle());
}

// This is the counterpart of the test before it. The move of 30 pixels to the right is far more
// than the distance needed, but it ends inside the pane, so the distance alone does not start a
// drag.
TEST_F(XiBrTreeInputTest, AMoveInsideTheLinesStartsNoDragHoweverFarItGoes) {
  AddParts();
  Open(kClickTree);
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 0);
  const QPoint press = OnText(engine);
  QTest::mousePress(Input(), Qt::LeftButton, {}, press);
  browsertest::Pump();
  XiMouseEvent move;
  move.point = XiPoint(XinPoint{press.y() + 1, press.x() + 30});
  ASSERT_TRUE(Tree().GetPaneRect().ContainsPoint(move.point));
  EXPECT_TRUE(Tree().OnMouseMove(move));
  EXPECT_TRUE(Tree().IsDragIdle()) << "the pointer is still over the lines";
  QTest::mouseRelease(Input(), Qt::LeftButton, {}, press);
  browsertest::Pump();
}

// The test takes the busy guard itself and then sends a refresh and a click. The refresh must wait
// in the queue, and the click must neither run its action nor release a guard it did not take.
// LeaveBusy then works off the queue, which is why the pending count falls from 1 to 0.
TEST_F(XiBrTreeInputTest, InputWhileBusyLeavesTheOuterGuardAndTheWaitingRefreshesAlone) {
  AddParts();
  Open(kClickTree);
  XiBrTreeImp& tree = Tree();
  ASSERT_TRUE(tree.EnterBusy());
  XiVariableList changes;
  changes.Append(XiVariable(application_->GetContext()->FindVariable(XiString("Count")).Get()));
  tree.Refresh(changes);
  const QPoint point = OnText(Child(Root(), 1));
  QTest::mouseClick(Input(), Qt::LeftButton, {}, point);
  browsertest::Pump();
  EXPECT_TRUE(tree.IsBusy()) << "only the operation that entered leaves";
  EXPECT_EQ(tree.PendingRefreshCount(), 1U);
  EXPECT_EQ(Variable("Count"), 0);
  tree.LeaveBusy();
  EXPECT_EQ(tree.PendingRefreshCount(), 0U);
}

// The second click holds Control, the key that would ask to add to the selection, and still the
// first node is deselected. The view name reported for the selection is the name P that the
// definition gives its view.
TEST_F(XiBrTreeInputTest, WithOneNodeAtATimeSelectingAnotherDeselectsTheFirst) {
  AddParts();
  Open("MultiSelect( 0 ) Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) } "
       "Text( P.Name ) }");
  XiBrTreeAbstractNodeImp& first = Child(Root(), 0);
  XiBrTreeAbstractNodeImp& second = Child(Root(), 1);
  Click(first);
  Click(second, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_FALSE(first.IsSelected());
  EXPECT_TRUE(second.IsSelected());
  XiString view;
  EXPECT_TRUE(Root().GetSelectedViewName(view));
  EXPECT_EQ(std::string(view.GetText()), "P");
}


// The trees differ in their Activate actions. kPartsTree has none, so a double click expands
// Engine. kClickTree has them, and there the node stays collapsed. Count is only required to reach
// 10, because the clicks that make up the double click may run the text action as well and add to
// it.
TEST_F(XiBrTreeInputTest, ADoubleClickTogglesANodeWithoutActionsAndRunsTheActivateActionsOfOneWithThem) {
  AddParts();
  Open(kPartsTree);
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 0);
  QTest::mouseDClick(Input(), Qt::LeftButton, {}, OnText(engine));
  browsertest::Pump();
  EXPECT_TRUE(engine.IsExpanded());
  EXPECT_EQ(Texts(engine), "Piston,Valve");
  window_->Close(true);
  window_.Clear();
  Open(kClickTree);
  XiBrTreeAbstractNodeImp& withActions = Child(Root(), 0);
  QTest::mouseDClick(Input(), Qt::LeftButton, {}, OnText(withActions));
  browsertest::Pump();
  EXPECT_FALSE(withActions.IsExpanded());
  EXPECT_GE(Variable("Count"), 10) << "the activate actions ran";
}

// The expected picture is a column falling from Engine's box, a stub to Piston, the same column
// running on through Piston's and Ring's lines, and a last stub in the middle of Valve's line.
// Connectors are black at first, so 0 means drawn. The layout is computed before the rectangles
// are taken, as they are compared with pixels afterwards.
TEST_F(XiBrTreeDatabaseTest, ConnectorLinesJoinEachNodeToItsParentAndItsLaterSiblings) {
  AddParts();
  Open(kPartsTree);
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 0);
  engine.SetExpanded(true);
  XiBrTreeAbstractNodeImp& piston = Child(engine, 0);
  XiBrTreeAbstractNodeImp& valve = Child(engine, 1);
  piston.SetExpanded(true);
  XiBrTreeAbstractNodeImp& ring = Child(piston, 0);
  ASSERT_EQ(TextOf(ring), "Ring");
  Tree().RecomputeLayout();
  // Each line draws the connectors that cross it, whatever else is drawn around it.
  const auto draw = [&] {
    for (XiBrTreeAbstractNodeImp* node : {&engine, &piston, &ring, &valve})
      node->DrawLine(Tree());
  };
  draw();
  const XiRect e = LineInWindow(engine);
  const XiRect p = LineInWindow(piston);
  const XiRect v = LineInWindow(valve);
  const XiRect r = LineInWindow(ring);
  // A child's line is indented by kIndent against its parent's. The centre of Piston's box less
  // one indent is therefore the column below Engine's box, and adding the indent again gives the
  // column on which Ring hangs.
  const int32_t column = p.left + XiHierNodeImp::kElementStart + 6 - XiHierNodeImp::kIndent; // Engine's box
  const auto middle = [](const XiRect& line) { return (line.top + line.bottom) / 2; };
  EXPECT_EQ(Pixel(e.left + XiHierNodeImp::kElementStart + 6, e.bottom - 1), 0U) << "down from Engine's box";
  EXPECT_EQ(Pixel(column, p.top), 0U);
  EXPECT_EQ(Pixel(column, p.bottom - 1), 0U) << "on past Piston to Valve";
  EXPECT_EQ(Pixel(column + 4, middle(p)), 0U) << "across to Piston's box";
  EXPECT_EQ(Pixel(column, r.top + 1), 0U) << "Engine's column passes through Ring's line to Valve";
  EXPECT_EQ(Pixel(column + XiHierNodeImp::kIndent, r.top), 0U) << "Ring hangs from Piston";
  EXPECT_EQ(Pixel(column, v.top), 0U);
  EXPECT_NE(Pixel(column, v.bottom - 1), 0U) << "Valve is the last: the column ends in its middle";
  EXPECT_NE(Pixel(column + 4, middle(v) - 3), 0U) << "the stub is a single line";
  // The focus node's connectors take the focus colour when its line is drawn again.
  Tree().SetExpandBoxColors(XiColor(0x0000FFu), XiColor(0x00FF00u), XiColor(0x808080u));
  Click(valve);
  ASSERT_EQ(Tree().CurrentNodePointer(), &valve);
  draw();
  EXPECT_EQ(Pixel(column, v.top), 0x00FF00U);
  EXPECT_EQ(Pixel(column + 4, middle(v)), 0x00FF00U);
  piston.SetEnabled(false);
  draw();
  EXPECT_EQ(Pixel(column + 4, middle(p)), 0x808080U) << "a disabled node's connectors are grey";
  EXPECT_EQ(Pixel(column, v.top), 0x00FF00U) << "the focus node keeps its colour";
}

// Clients are made by hand and called directly, so the table itself does not change. Row 5 is
// reported as deleted but is still stored, and that is why the re-read brings Wheel back. The same
// call is made through each kind of client to show that the kind decides what gets through.
TEST_F(XiBrTreeDatabaseTest, TheTablesClientPassesRowChangesAndTheViewsOnlyItsReReads) {
  AddParts();
  Open(kPartsTree);
  XiBrTreeDatabaseNodeImp& definition = *Root().GetDatabaseSubNode();
  const XiDbRow wheel = Stored(5);
  XiBrTreeClientImp viewClient(&definition, XiBrTreeClientImp::Kind::View);
  viewClient.RowDeleted(*parts_, *wheel);
  EXPECT_EQ(Texts(Root()), "Engine,Wheel") << "a view client drops row changes";
  XiBrTreeClientImp tableClient(&definition, XiBrTreeClientImp::Kind::Table);
  tableClient.RowDeleted(*parts_, *wheel);
  EXPECT_EQ(Texts(Root()), "Engine") << "the table client passes them";
  viewClient.TableRefreshed(*parts_, nullptr);
  EXPECT_EQ(Texts(Root()), "Engine,Wheel") << "a re-read merges the view's rows again";
  tableClient.Detach();
  tableClient.RowDeleted(*parts_, *wheel);
  EXPECT_EQ(Texts(Root()), "Engine,Wheel") << "a detached client reaches nobody";
}

// The two drop definitions write to different variables: the tree's sets Count to 99, the node's
// sets Picked to the Id of its row. The dragged row is Piston (2) and the target is Wheel (5), so
// a Picked of 5 can only come from the target's row.
TEST_F(XiBrTreeInputTest, ADropOnANodeGoesToTheNodeWithItsRowAndOneOnEmptySpaceToTheTree) {
  AddParts();
  Open("DragDrop { Target { Table( Shop.Parts ) DropActions { Do( Count = 99 ) } } } "
       "Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) } Text( P.Name ) "
       "DragDrop { Condition( P.Id > 1 ) Target { Table( Shop.Parts ) DropActions { Do( Picked = P.Id ) } } } }");
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 0);
  XiBrTreeAbstractNodeImp& wheel = Child(Root(), 1);
  EXPECT_FALSE(engine.IsDragEnabled()) << "the drag condition refuses Engine";
  EXPECT_TRUE(wheel.IsDragEnabled());
  XiBrDragRowSet rows{XiDbTable(parts_.Get())};
  rows.AddRow(*Stored(2));
  std::vector<uint8_t> container;
  XiString text;
  ASSERT_TRUE(rows.MakeMessage(XiError(new XiErrorImp()), container, text));
  // The event holds a bare pointer into these bytes, so the vector has to outlive both events that
  // use it.
  const std::vector<uint8_t> message = XiBrFrameDragData(container);
  const QPoint over = OnText(wheel);
  XiDragEvent event;
  event.point = XiPoint(XinPoint{over.y(), over.x()});
  event.data = message.data();
  EXPECT_TRUE(Tree().OnDragOver(event));
  EXPECT_EQ(event.answer, 1) << ReadReports();
  EXPECT_EQ(Tree().GetDropTarget().Get(), &wheel);
  EXPECT_TRUE(Tree().OnDrop(event));
  EXPECT_EQ(Variable("Picked"), 5) << "the drop actions read the row of the node dropped on";
  EXPECT_EQ(Variable("Count"), 0);
  XiDragEvent below;
  const XiRect pane = Tree().GetPaneRect();
  below.point = XiPoint(XinPoint{pane.bottom - 30, pane.left + 20});
  below.data = message.data();
  EXPECT_TRUE(Tree().OnDragOver(below));
  EXPECT_EQ(below.answer, 1);
  EXPECT_FALSE(Tree().GetDropTarget());
  EXPECT_TRUE(Tree().OnDrop(below));
  EXPECT_EQ(Variable("Count"), 99) << "the tree's own drop information took it";
  // The current drop belongs to the class and not to a tree, and it stays set after a drop.
  // Clearing it keeps it from reaching the next test.
  XiBrDropInfoImp::ClearCurrentDrop();
}

// The marker is drawn by inverting pixels, so drawing it a second time would erase it. The test
// therefore remembers the colours before the drag and expects each one either exactly inverted or
// exactly restored as the drag goes from the top to the bottom of Engine, on to Wheel and then
// away.
TEST_F(XiBrTreeInputTest, TheDropMarkerIsAnInvertedLineOnTheSideOfTheLineOrTheNodeShownSelected) {
  AddParts();
  Open("Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) } Text( P.Name ) "
       "DragDrop { Target { Table( Shop.Parts ) Position( Picks ) DropActions { Do( Picked = P.Id ) } } } }");
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 0);
  XiBrTreeAbstractNodeImp& wheel = Child(Root(), 1);
  ASSERT_TRUE(engine.DropsBetweenLines()) << "its target takes the position";
  const std::vector<uint8_t> message = DragMessage(2);
  const XiRect first = LineInWindow(engine);
  const XiRect second = LineInWindow(wheel);
  // The samples are taken near the right edge of the pane, beyond the short names, so that the
  // text of a line does not get into the comparison.
  const int32_t h = Tree().GetPaneRect().right - 3;
  const uint32_t top = Pixel(h, first.top);
  const uint32_t bottom = Pixel(h, first.bottom - 1);
  const uint32_t next = Pixel(h, second.top);
  EXPECT_EQ(Pixel(first.left + XiHierNodeImp::kIndent - 2, first.top), top) << "the line starts one indent in";
  const auto over = [&](const XiRect& line, int32_t v) {
    XiDragEvent event;
    event.point = XiPoint(XinPoint{v, line.left + 20});
    event.data = message.data();
    EXPECT_TRUE(Tree().OnDragOver(event));
    return event.answer;
  };
  EXPECT_EQ(over(first, first.top + 1), 1) << ReadReports();
  EXPECT_EQ(engine.GetDropMarkerSide(), 0);
  browsertest::Pump();
  // Inverting is an exclusive or with 0xFFFFFF, so a white background would turn black. The events
  // are pumped first because a paint that came after the marker could have wiped it out.
  EXPECT_EQ(Pixel(h, first.top), top ^ 0xFFFFFFu) << "the line at the top, still there after the window painted";
  EXPECT_EQ(Pixel(first.left + XiHierNodeImp::kIndent - 2, first.top), top) << "left of the line: untouched";
  (void)over(first, first.bottom - 2);
  // The side is 0 for the top edge of the line, 1 for the bottom edge and -1 when no line stands.
  // One pixel above this position, at bottom - 3, the side is still 1, and there the marker must
  // be left alone or the second inversion would remove it.
  EXPECT_EQ(engine.GetDropMarkerSide(), 1);
  EXPECT_EQ(Pixel(h, first.top), top) << "the other side's line went";
  EXPECT_EQ(Pixel(h, first.bottom - 1), bottom ^ 0xFFFFFFu);
  (void)over(first, first.bottom - 3);
  EXPECT_EQ(Pixel(h, first.bottom - 1), bottom ^ 0xFFFFFFu) << "a line standing already is not drawn again";
  (void)over(second, second.top + 1);
  EXPECT_EQ(Tree().GetDropTarget().Get(), &wheel);
  EXPECT_EQ(engine.GetDropMarkerSide(), -1);
  EXPECT_EQ(Pixel(h, first.bottom - 1), bottom) << "the previous target erased its line";
  EXPECT_EQ(Pixel(h, second.top), next ^ 0xFFFFFFu);
  Tree().OnDragLeave();
  EXPECT_EQ(wheel.GetDropMarkerSide(), -1);
  EXPECT_FALSE(Tree().GetDropTarget());
  EXPECT_EQ(Pixel(h, second.top), next) << "leaving takes the marker away";
  // A drop onto the node itself: the node shows selected, and unselected again when the marker goes.
  engine.DrawDropMarker(false);
  EXPECT_TRUE(engine.IsSelected());
  EXPECT_EQ(engine.GetDropMarkerSide(), -1);
  engine.EraseDropMarker();
  EXPECT_FALSE(engine.IsSelected());
  XiBrDropInfoImp::ClearCurrentDrop();
}

// The tree is narrowed to 16 pixels, where even the shorter name is cut off, and then given its
// old width back, where only the 90 letters still are. This shows that the tool tips of the lines
// follow each change of size in both directions.
TEST_F(XiBrTreeInputTest, CutOffLinesTakeTheirTextAsToolTipAndAMoveShowsTheNodesOwnToolTip) {
  AddParts();
  const std::string name(90, 'W');
  Insert(6, 0, name.c_str());
  Insert(7, 0, "A part of middle length");
  Open("NodeToolTips( 1 ) Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) } "
       "Text( P.Name ) ToolTip( P.Id ) }");
  ASSERT_EQ(Texts(Root()), "Engine,Wheel," + name + ",A part of middle length") << ReadReports();
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 0);
  XiBrTreeAbstractNodeImp& wheel = Child(Root(), 1);
  XiBrTreeAbstractNodeImp& longest = Child(Root(), 2);
  XiBrTreeAbstractNodeImp& middle = Child(Root(), 3);
  const XiRect wide = Tree().GetRect();
  Tree().SetRect(XiRect(wide.top, wide.left, wide.bottom, wide.left + 16), true);
  EXPECT_STREQ(middle.GetTooltipText().GetText(), "A part of middle length") << "cut off by the narrow tree";
  EXPECT_STREQ(longest.GetTooltipText().GetText(), name.c_str());
  Tree().SetRect(wide, true);
  EXPECT_STREQ(middle.GetTooltipText().GetText(), "") << "a line that fits has no tool tip";
  EXPECT_STREQ(engine.GetTooltipText().GetText(), "");
  EXPECT_STREQ(longest.GetTooltipText().GetText(), name.c_str()) << "still cut off";
  EXPECT_GT(Tree().LineTooltipCount(), 0);
  // The tool tip expression is P.Id, so the text "5" proves that it was evaluated with Wheel's
  // row. This tool tip comes from the definition of the node and is separate from the cut-off text
  // of a line.
  QTest::mouseMove(Input(), OnText(wheel));
  browsertest::Pump();
  EXPECT_STREQ(Tree().GetToolTip().GetText(), "5") << "the node under the pointer gives the control its tool tip";
}

// The fixed node stands outside the Records, so its expression P.Id has no row of its own to read.
// It yields 5 or 1 depending on which row node was clicked before, and this shows that selecting
// publishes the row to the whole window.
TEST_F(XiBrTreeInputTest, TheSelectedRowBecomesTheCurrentRowOfItsViewInTheWindow) {
  AddParts();
  Open("Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) } Text( P.Name ) } "
       "Node { Text( \"Current\" ) Activate { Do( Picked = P.Id ) } }");
  ASSERT_EQ(Texts(Root()), "Current,Engine,Wheel") << "the fixed node was read first";
  XiBrTreeAbstractNodeImp& current = Child(Root(), 0);
  Click(Child(Root(), 2));
  current.OnActivated(); // a fixed node reads the window's row of the view
  EXPECT_EQ(Variable("Picked"), 5) << ReadReports();
  Click(Child(Root(), 1));
  current.OnActivated();
  EXPECT_EQ(Variable("Picked"), 1);
}

// ---- activation, focus tracking, re-reads by key and the full paint

//! The node's button on its line (fails the test when it has none).
const XiNodeElementImp* ButtonOf(const XiBrTreeAbstractNodeImp& node) {
  // Not each node class can carry a button, so the cast is checked before the button is looked
  // for. Either failure ends in a null pointer and one failed EXPECT.
  const auto* action = dynamic_cast<const XiBrTreeActionNodeImp*>(&node);
  const XiNodeElementImp* button = action ? action->FindButtonElement() : nullptr;
  EXPECT_NE(button, nullptr) << "no button on the node";
  return button;
}

// The fixed node Pick is repeated below each row and has no row itself. Its button has to load the
// row of the parent line before the actions run: Engine's button must give 1 although Wheel's row
// was the last one loaded, and Wheel's must then give 5.
TEST_F(XiBrTreeInputTest, AButtonRunsWithItsNodeActingAndTheRowsOfItsLineLoaded) {
  AddParts();
  Open("Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) SortOrder { Field( Name ) } } "
       "Text( P.Name ) Node { Text( \"Pick\" ) Button { Text( \"Go\" ) Actions { Do( Picked = P.Id ) "
       "Do( Count = Count + 1 ) } } } }");
  ASSERT_EQ(Texts(Root()), "Engine,Wheel") << ReadReports();
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 0);
  XiBrTreeAbstractNodeImp& wheel = Child(Root(), 1);
  engine.SetExpanded(true);
  wheel.SetExpanded(true); // Wheel's line was built last: its row is the one loaded now
  ASSERT_EQ(Texts(engine), "Pick");
  XiBrTreeAbstractNodeImp& pick = Child(engine, 0);
  QTest::mouseClick(Input(), Qt::LeftButton, {}, OnElement(pick, ButtonOf(pick)));
  browsertest::Pump();
  EXPECT_EQ(Variable("Count"), 1) << ReadReports();
  EXPECT_EQ(Variable("Picked"), 1) << "the button's actions read the row of Engine, the line's parent";
  EXPECT_FALSE(Tree().ActingNode()) << "the node leaves the acting stack after its button";
  XiBrTreeAbstractNodeImp& wheelPick = Child(wheel, 0);
  QTest::mouseClick(Input(), Qt::LeftButton, {}, OnElement(wheelPick, ButtonOf(wheelPick)));
  browsertest::Pump();
  EXPECT_EQ(Variable("Picked"), 5);
}

// The test needs a line that the lower edge of the pane cuts in two. A press on its button must
// reach the button without moving the line away under the pointer, while a press on its text
// brings the whole line into view.
TEST_F(XiBrTreeInputTest, APressOnAButtonLeavesTheViewWhereItIsAndAPressOnTheTextScrollsToTheLine) {
  std::string nodes;
  for (int32_t index = 0; index < 40; ++index)
    nodes += "Node { Text( \"N" + std::to_string(index) + "\" ) Button { Text( \"Go\" ) Actions { Do( Count = Count + 1 ) } } } ";
  Open(nodes);
  ASSERT_EQ(Root().Children().size(), 40U) << ReadReports();
  Tree().RecomputeLayout();
  const XiRect first = Child(Root(), 0).GetLineRect();
  const int32_t pitch = first.bottom - first.top;
  ASSERT_GT(pitch, 8);
  // The pane ends in the middle of a line.
  const int32_t rest = (Tree().VisibleHeight() - first.top) % pitch;
  if (rest < 7 || rest > pitch - 4) {
    const XiRect rect = Tree().GetRect();
    Tree().SetRect(XiRect(rect.top, rect.left, rect.bottom - pitch / 2, rect.right), true);
    Tree().RecomputeLayout();
  }
  const int32_t bottom = Tree().GetScrollPos() + Tree().VisibleHeight();
  XiBrTreeAbstractNodeImp* cut = nullptr;
  for (const XiHierNode& child : Root().Children())
    if (child->GetLineRect().top < bottom - 6 && child->GetLineRect().bottom > bottom)
      cut = static_cast<XiBrTreeAbstractNodeImp*>(child.Get());
  ASSERT_NE(cut, nullptr) << "no line cut off by the pane's bottom";
  ASSERT_EQ(Tree().GetScrollPos(), 0);
  QTest::mouseClick(Input(), Qt::LeftButton, {}, OnElement(*cut, ButtonOf(*cut)));
  browsertest::Pump();
  EXPECT_EQ(Variable("Count"), 1) << ReadReports();
  EXPECT_EQ(Tree().CurrentNodePointer(), cut) << "the press selected the node";
  EXPECT_EQ(Tree().GetScrollPos(), 0) << "the view stayed where it was";
  EXPECT_TRUE(Tree().IsFocusTracking());
  // The node is already the current one from the press on its button, so this scroll comes from
  // the place of the press and not from a change of the selection.
  QTest::mouseClick(Input(), Qt::LeftButton, {}, OnText(*cut));
  browsertest::Pump();
  EXPECT_GT(Tree().GetScrollPos(), 0) << "the line pressed on its text is scrolled into full view";
  EXPECT_LE(cut->GetLineRect().bottom, Tree().GetScrollPos() + Tree().VisibleHeight());
}

// A re-read has to find the nodes again by the keys of their rows, because their positions no
// longer agree. Reversed by name the rows are Wheel, Frame, Engine: two nodes change places, a new
// one comes between them, and Engine keeps its expansion and children.
TEST_F(XiBrTreeDatabaseTest, AReReadOfTheViewKeepsTheNodesOfTheSameKeysInTheViewsNewOrder) {
  AddParts();
  Open(kPartsTree);
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 0);
  XiBrTreeAbstractNodeImp& wheel = Child(Root(), 1);
  engine.SetExpanded(true);
  ASSERT_EQ(Texts(engine), "Piston,Valve");
  XiBrTreeDatabaseNodeImp& definition = *Root().GetDatabaseSubNode();
  const XiDbView& view = definition.GetView();
  ASSERT_TRUE(view);
  // The view is read again in the other order (its sort turned round) and a new top part appears.
  const XiDbSortOrder reversed(new XiDbSortOrderImp());
  // The new order uses the position of the view's own sort column and turns the direction round.
  // Engine's level is still expected as Piston, Valve, since the recursion has a sort order of its
  // own that this does not touch.
  reversed->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(view->GetSortOrderRef()->ColumnAt(0)->GetPosition(), true)));
  view->SetSortOrder(reversed);
  Insert(8, 0, "Frame");
  XiBrTreeClientImp viewClient(&definition, XiBrTreeClientImp::Kind::View);
  viewClient.TableRefreshed(*parts_, nullptr);
  EXPECT_EQ(Texts(Root()), "Wheel,Frame,Engine");
  EXPECT_EQ(&Child(Root(), 0), &wheel) << "Wheel's node moved";
  EXPECT_EQ(&Child(Root(), 2), &engine) << "Engine's node moved, expanded with its parts";
  EXPECT_TRUE(engine.IsExpanded());
  EXPECT_EQ(Texts(engine), "Piston,Valve");
  auto& frame = static_cast<XiBrTreeDatabaseNodeImp&>(Child(Root(), 1));
  EXPECT_TRUE(frame.IsSameRow(*parts_, *Stored(8)));
  EXPECT_FALSE(frame.IsSameRow(*parts_, *Stored(5)));
  viewClient.Detach();
}

// Here no line is drawn by hand, unlike in the connector test above. The surface is filled with
// white first, so that black pixels left from an earlier paint cannot satisfy the check, and the
// assertion after it confirms that the sample point really is blank.
TEST_F(XiBrTreeDatabaseTest, AFullPaintOfTheTreeDrawsTheConnectorsOfEveryShownLine) {
  AddParts();
  Open(kPartsTree);
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 0);
  engine.SetExpanded(true);
  XiBrTreeAbstractNodeImp& piston = Child(engine, 0);
  XiBrTreeAbstractNodeImp& valve = Child(engine, 1);
  Tree().RecomputeLayout();
  const XiRect p = LineInWindow(piston);
  const XiRect v = LineInWindow(valve);
  const int32_t column = p.left + XiHierNodeImp::kElementStart + 6 - XiHierNodeImp::kIndent; // Engine's box
  XIDC* surface = XinWindowDrawContextGet(Tree().GetNativeWindow());
  ASSERT_NE(surface, nullptr);
  surface->Surface().fill(Qt::white);
  ASSERT_NE(Pixel(column, p.bottom - 1), 0U);
  // The window paints the control whole: its lines, then the connectors from the root down.
  Tree().Invalidate(false);
  // The paint comes through the event loop, so the first pixel is waited for. The following ones
  // are read at once because the same paint draws the remaining connectors.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Pixel(column, p.bottom - 1) == 0U; }, 2000)) << "on past Piston";
  EXPECT_EQ(Pixel(column, v.top), 0U) << "down to Valve";
  EXPECT_EQ(Pixel(column + 4, (p.top + p.bottom) / 2), 0U) << "across to Piston's box";
  EXPECT_NE(Pixel(column, v.bottom - 1), 0U) << "Valve is the last: the column ends in its middle";
}

// The field reads P.Name while the tree has a second view Q below it. Clicking Wheel and then
// Engine must change the field both times, and the level opened afterwards must read the parts of
// Engine.
TEST_F(XiBrTreeInputTest, AFieldOfTheWindowShowsTheRowOfTheNodeClicked) {
  AddParts();
  Open("Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) } Text( P.Name ) "
       "Records { View { Name( Q ) Table( Shop.Parts ) Condition( Q.Parent == P.Id ) } Text( Q.Name ) } }",
       "Field { Id( 31 ) Top( 310 ) Left( 10 ) Width( 150 ) Value( P.Name ) }");
  ASSERT_EQ(Texts(Root()), "Engine,Wheel") << ReadReports();
  const XiControl field = window_->GetInterface()->FindControl(31);
  ASSERT_TRUE(field);
  Click(Child(Root(), 1));
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::string(field->GetText().GetText()) == "Wheel"; }, 2000))
      << "the field shows \"" << field->GetText().GetText() << "\"" << ReadReports();
  Click(Child(Root(), 0));
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::string(field->GetText().GetText()) == "Engine"; }, 2000));
  Child(Root(), 0).SetExpanded(true);
  EXPECT_EQ(Texts(Child(Root(), 0)), "Piston,Valve") << "the level below reads the rows of its parent's row";
}

// ---- the drop information of the tree as a whole (3687 on the tree)

//! A drag event at the point (window coordinates) carrying the message; Control held when copy is set.
XiDragEvent DragAt(int32_t h, int32_t v, const std::vector<uint8_t>& message, bool copy = false) {
  // The arguments are horizontal first, but the point takes the vertical value first. The event
  // keeps just a pointer to the message bytes, so the caller must hold the vector for as long as
  // the event is used and not pass a temporary.
  XiDragEvent event;
  event.point = XiPoint(XinPoint{v, h});
  event.data = message.data();
  event.copy = copy ? 1 : 0;
  return event;
}

// The steps build on each other through the variables. Count tells how often the accept actions
// ran, Picked is 0 until a drop succeeds, and Picks receives the key state. Because the accept
// actions return Picked == 0, the first successful drop also makes the target refuse whatever
// comes later.
TEST_F(XiBrTreeInputTest, TheTreesOwnDropInformationTakesWhatIsDraggedOverEmptySpace) {
  AddParts();
  Open("DragDrop { Target { Table( Shop.Parts ) DropEffect( 1 ) KeyState( Picks ) "
       "AcceptActions { Do( Count = Count + 1 ) Return( Picked == 0 ) } DropActions { Do( Picked = 42 ) } } } "
       "Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) } Text( P.Name ) }");
  ASSERT_EQ(Texts(Root()), "Engine,Wheel") << ReadReports();
  const std::vector<uint8_t> parts = DragMessage(2);
  const XiRect pane = Tree().GetPaneRect();
  const int32_t h = pane.left + 20;
  const int32_t empty = pane.bottom - 30;
  ASSERT_FALSE(Root().FindNodeAtY(empty, true)) << "no node that low";
  // Over empty space: the tree's target accepts the rows of its table, its accept actions deciding.
  XiDragEvent over = DragAt(h, empty, parts);
  EXPECT_TRUE(Tree().OnDragOver(over));
  EXPECT_EQ(over.answer, 1) << ReadReports();
  EXPECT_EQ(over.answer2, 1) << "the target's drop effect";
  EXPECT_EQ(Variable("Count"), 1) << "the accept actions ran";
  EXPECT_FALSE(Tree().GetDropTarget());
  EXPECT_TRUE(XiBrDropInfoImp::GetCurrentDropDefinition());
  // Over a node without drop information nothing accepts, and the tree's information is not asked.
  const QPoint onEngine = OnText(Child(Root(), 0));
  XiDragEvent node = DragAt(onEngine.x(), onEngine.y(), parts);
  EXPECT_TRUE(Tree().OnDragOver(node));
  EXPECT_EQ(node.answer, 0);
  EXPECT_EQ(Variable("Count"), 1);
  // Rows of another table match no target: refused, and no drop is current any more.
  const XiHandle<XiDbMemoryTableImp> bins(new XiDbMemoryTableImp(XiString("Bins"), nullptr));
  (void)bins->AddField(dbtest::TypedField({"Id", XiTypeCode::LongInt}), true);
  XiBrDragRowSet others{XiDbTable(bins.Get())};
  others.AddRow(*dbtest::Row(*bins, {dbtest::Long(7)}));
  std::vector<uint8_t> container;
  XiString text;
  ASSERT_TRUE(others.MakeMessage(XiError(new XiErrorImp()), container, text));
  const std::vector<uint8_t> binMessage = XiBrFrameDragData(container);
  XiDragEvent foreign = DragAt(h, empty, binMessage);
  EXPECT_TRUE(Tree().OnDragOver(foreign));
  EXPECT_EQ(foreign.answer, 0);
  EXPECT_EQ(Variable("Count"), 1) << "no target, no accept actions";
  EXPECT_FALSE(XiBrDropInfoImp::GetCurrentDropDefinition());
  XiDragEvent foreignDrop = DragAt(h, empty, binMessage);
  EXPECT_TRUE(Tree().OnDrop(foreignDrop));
  EXPECT_EQ(Variable("Picked"), 0) << "a drop no target takes runs nothing";
  // Outside the control nothing is answered or dropped.
  const XiRect rect = Tree().GetRect();
  XiDragEvent outside = DragAt(rect.right + 20, empty, parts);
  EXPECT_FALSE(Tree().OnDragOver(outside));
  EXPECT_TRUE(Tree().OnDrop(outside));
  EXPECT_EQ(Variable("Picked"), 0);
  // The drop with Control held: the drop actions run, the key state is told, the effect handed back.
  XiDragEvent drop = DragAt(h, empty, parts, true);
  // The drop runs the drop actions but not the accept actions again: Count is still 1 after it and
  // reaches 2 only with the next drag over the tree.
  EXPECT_TRUE(Tree().OnDrop(drop));
  EXPECT_EQ(Variable("Picked"), 42);
  EXPECT_EQ(Variable("Picks"), 1) << "the key state";
  EXPECT_EQ(drop.answer2, 1);
  EXPECT_TRUE(XiBrDropInfoImp::GetCurrentDropDefinition()) << "the drop stays current until the next drag";
  // Now the accept actions answer false.
  XiDragEvent again = DragAt(h, empty, parts);
  EXPECT_TRUE(Tree().OnDragOver(again));
  EXPECT_EQ(again.answer, 0);
  EXPECT_EQ(Variable("Count"), 2);
  Tree().OnDragLeave();
  XiBrDropInfoImp::ClearCurrentDrop();
}

// Two places are tried, over a row node and over empty space, since they ask different drop
// definitions. OnDragOver still returns true in both because the tree handled the event; the
// refusal is in the answer.
TEST_F(XiBrTreeInputTest, ATreeWithoutDropInformationRefusesEveryDrag) {
  AddParts();
  Open("Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) } Text( P.Name ) }");
  const std::vector<uint8_t> parts = DragMessage(2);
  const XiRect pane = Tree().GetPaneRect();
  for (const int32_t v : {OnText(Child(Root(), 1)).y(), pane.bottom - 30}) {
    XiDragEvent over = DragAt(pane.left + 20, v, parts);
    EXPECT_TRUE(Tree().OnDragOver(over));
    EXPECT_EQ(over.answer, 0) << "at " << v;
    EXPECT_FALSE(Tree().GetDropTarget());
  }
  XiDragEvent drop = DragAt(pane.left + 20, pane.bottom - 30, parts);
  EXPECT_TRUE(Tree().OnDrop(drop));
  EXPECT_FALSE(XiBrDropInfoImp::GetCurrentDropDefinition());
}

// A drag over the tree borrows two things, the selection and the window's current row. Leaving or
// dropping must give both back. Wheel is selected and Engine is the target, so each step shows
// which of the two rows the field and the drop actions see.
TEST_F(XiBrTreeInputTest, WhileSomethingIsDraggedOverTheTreeItsSelectionWaitsAndTheFocusRowComesBack) {
  AddParts();
  Open("Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) } Text( P.Name ) "
       "DragDrop { Target { Table( Shop.Parts ) DropActions { Do( Picked = P.Id ) } } } }",
       "Field { Id( 31 ) Top( 310 ) Left( 10 ) Width( 150 ) Value( P.Name ) }");
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 0);
  XiBrTreeAbstractNodeImp& wheel = Child(Root(), 1);
  const XiControl field = window_->GetInterface()->FindControl(31);
  ASSERT_TRUE(field);
  const auto shows = [&](const char* name) {
    return QTest::qWaitFor([&] { return std::string(field->GetText().GetText()) == name; }, 2000);
  };
  Click(wheel);
  ASSERT_TRUE(wheel.IsSelected());
  ASSERT_TRUE(shows("Wheel"));
  const std::vector<uint8_t> parts = DragMessage(2);
  const QPoint onEngine = OnText(engine);
  XiDragEvent over = DragAt(onEngine.x(), onEngine.y(), parts);
  EXPECT_TRUE(Tree().OnDragOver(over));
  EXPECT_EQ(over.answer, 1) << ReadReports();
  EXPECT_FALSE(wheel.IsSelected()) << "the selection is taken away during the drag";
  EXPECT_EQ(Tree().GetDropTarget().Get(), &engine);
  EXPECT_TRUE(engine.IsSelected()) << "the drop onto Engine shows it selected";
  Tree().OnDragLeave();
  EXPECT_TRUE(wheel.IsSelected()) << "leaving gives the selection back";
  EXPECT_FALSE(engine.IsSelected());
  EXPECT_TRUE(Tree().IsDragIdle());
  XiDragEvent second = DragAt(onEngine.x(), onEngine.y(), parts);
  EXPECT_TRUE(Tree().OnDragOver(second));
  EXPECT_TRUE(shows("Engine")) << "the row under the drag is the window's for the drop's expressions";
  // Picked becomes 1, the Id of Engine, although Wheel was selected before the drag and is
  // selected again after the drop. So the actions run before the focus node's row is restored.
  XiDragEvent drop = DragAt(onEngine.x(), onEngine.y(), parts);
  EXPECT_TRUE(Tree().OnDrop(drop));
  EXPECT_EQ(Variable("Picked"), 1) << "the drop actions read Engine's row";
  EXPECT_TRUE(wheel.IsSelected());
  EXPECT_FALSE(Tree().GetDropTarget());
  EXPECT_TRUE(shows("Wheel")) << "after the drop the focus node's row is the window's again";
  XiBrDropInfoImp::ClearCurrentDrop();
}

// The drag is moved to four places in turn, and the scroll position of one step is the measure for
// the next. The order matters: the tree has to be scrolled down first before the band at the top
// has anything to scroll back to. The message needs part 2 to be stored, though the nodes shown do
// not use the table.
TEST_F(XiBrTreeInputTest, ADragNearTheTopOrTheBottomScrollsTheTreeWhereThereIsMoreToShow) {
  std::string nodes = "DragDrop { Target { Table( Shop.Parts ) } } ";
  for (int32_t index = 0; index < 60; ++index)
    nodes += "Node { Text( \"N" + std::to_string(index) + "\" ) } ";
  Open(nodes);
  AddParts();
  Tree().RecomputeLayout();
  ASSERT_GT(Tree().GetContentHeight(), Tree().GetPaneRect().Height()) << "the nodes need scrolling";
  const std::vector<uint8_t> parts = DragMessage(2);
  const XiRect pane = Tree().GetPaneRect();
  const int32_t h = pane.left + 20;
  XiDragEvent top = DragAt(h, pane.top + 4, parts);
  EXPECT_TRUE(Tree().OnDragOver(top));
  EXPECT_EQ(Tree().GetScrollPos(), 0) << "at the top there is nothing above";
  XiDragEvent bottom = DragAt(h, pane.bottom - 4, parts);
  EXPECT_TRUE(Tree().OnDragOver(bottom));
  const int32_t down = Tree().GetScrollPos();
  EXPECT_GT(down, 0) << "the bottom band scrolls down";
  XiDragEvent middle = DragAt(h, (pane.top + pane.bottom) / 2, parts);
  EXPECT_TRUE(Tree().OnDragOver(middle));
  EXPECT_EQ(Tree().GetScrollPos(), down) << "the middle scrolls nothing";
  XiDragEvent up = DragAt(h, pane.top + 4, parts);
  EXPECT_TRUE(Tree().OnDragOver(up));
  EXPECT_LT(Tree().GetScrollPos(), down) << "the top band scrolls back up";
  Tree().OnDragLeave();
  XiBrDropInfoImp::ClearCurrentDrop();
}

//! Stands for the application object: records whether the wait cursor was shown.
class WaitCursorApplication : public XinHostApplication {
public:
  bool IsWaitCursorShown() const override { return shown; }
  void BeginWaitCursor() override { shown = true; }
  bool shown = false;
};

TEST_F(XiBrTreeDatabaseTest, ReadingALevelShowsTheWaitCursor) {
  AddParts();
  Open(kPartsTree);
  WaitCursorApplication application;
  XinHostApplicationSet(&application);
  Child(Root(), 0).SetExpanded(true);
  // The application object lives on the stack, so it is taken out again right after the expansion
  // and before the checks. Otherwise the host would keep a pointer to an object that is gone when
  // the test ends.
  XinHostApplicationSet(nullptr);
  EXPECT_TRUE(application.shown) << "the expanded level was read under the wait cursor";
  EXPECT_EQ(Texts(Child(Root(), 0)), "Piston,Valve");
}

// The hook's class is derived from the browser's general one: its class id differs, yet it counts
// as a kind of both. Code that asks for the general kind therefore accepts the tree's hook too.
TEST_F(XiBrTreeDatabaseTest, TheTreesHookHasItsOwnKind) {
  Open(kPartsTree);
  const XiHandle<XiHookImp> hook = Tree().MakeHook(XiBrHookImp::StaticClassId());
  ASSERT_TRUE(hook);
  EXPECT_FALSE(hook->ClassId().Equals(XiBrHookImp::StaticClassId())) << "an identity of its own";
  EXPECT_TRUE(hook->IsKindOf(XiBrHookImp::StaticClassId()));
  EXPECT_TRUE(hook->IsKindOf(hook->ClassId()));
}

//! Bins (Id, the key; Parent; Name): a table kept in memory, whose views keep the rows they read in
//! their record cache; and its rows' changes, told to its clients as the Parts' are.
class XiBrTreeCachedRowsTest : public XiBrTreeDatabaseTest {
protected:
  void SetUp() override {
    XiBrTreeDatabaseTest::SetUp();
    // The base SetUp has to run first because the table is made in its shop_. The first field, Id,
    // is the key that ChangeBin uses to find a row.
    bins_ = filedbtest::MakeTable<XiDbMemoryTableImp>(
        *shop_, "Bins", {{"Id", XiTypeCode::LongInt}, {"Parent", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString}});
    for (const auto& [id, parent, name] : {std::tuple{1, 0, "Crate"}, {2, 0, "Box"}, {3, 1, "Tray"}})
      InsertBin(id, parent, name);
  }
  void TearDown() override {
    // The window goes first, as its tree still follows the table, then the table, and the base
    // fixture last because the table belongs to its database.
    if (window_)
      (void)window_->Close(true);
    window_.Clear();
    bins_.Clear();
    XiBrTreeDatabaseTest::TearDown();
  }
  XiDbRow BinRow(int32_t id, int32_t parent, const char* name) {
    return dbtest::Row(*bins_, {dbtest::Long(id), dbtest::Long(parent), dbtest::Text(name)});
  }
  void InsertBin(int32_t id, int32_t parent, const char* name) {
    // The change is made in a transaction of its own, and the tests look at the tree right after
    // the commit. An ASSERT that fails here leaves only this helper and not the calling test,
    // which then fails on its own comparison.
    ASSERT_TRUE(shop_->BeginTransaction(false));
    ASSERT_TRUE(bins_->InsertRow(*BinRow(id, parent, name), false)) << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }
  void ChangeBin(int32_t id, int32_t parent, const char* name) {
    // Updating and deleting both need the row as it is stored, so it is read by its key first. For
    // this lookup only the id of the row built here counts, and the parent and name are fillers. A
    // null name selects the deletion.
    const XiDbRow old = XiDbRowImp::MakeForTable(*bins_);
    ASSERT_TRUE(bins_->ReadByKey(*bins_->IndexAt(0), *BinRow(id, 0, ""), *old, false)) << "no bin " << id;
    ASSERT_TRUE(shop_->BeginTransaction(false));
    if (name)
      ASSERT_TRUE(bins_->UpdateRow(*old, *BinRow(id, parent, name))) << dbtest::ErrorLine(shop_->GetErrorRef());
    else
      ASSERT_TRUE(bins_->DeleteRow(*old, XiHandleBase())) << dbtest::ErrorLine(shop_->GetErrorRef());
    ASSERT_TRUE(shop_->CommitTransaction(true));
  }
  //! Whether none of the nodes is a child of the owner any more.
  static bool NoneStays(const XiBrTreeAbstractNodeImp& owner, const std::vector<XiHierNode>& nodes) {
    // The caller's vector holds handles, so the old nodes are still alive and can be asked for
    // their parent. A node that was kept would still point to the owner, while the removed ones do
    // not.
    return std::none_of(nodes.begin(), nodes.end(), [&](const XiHierNode& node) {
      return node->ParentPointer() == &owner;
    });
  }

  XiHandle<XiDbMemoryTableImp> bins_;
};

// Each kind of change is tried, including those that leave the remaining rows where they are. In
// every case the names must be right and no old node may remain.
TEST_F(XiBrTreeCachedRowsTest, EveryChangeOfAViewHoldingCachedRowsReadsItsLevelAgainWhole) {
  Open("Records { View { Name( B ) Table( Shop.Bins ) SortOrder { Field( Name ) } } Text( B.Name ) }");
  ASSERT_EQ(Texts(Root()), "Box,Crate,Tray") << ReadReports();
  const XiDbView& view = Root().GetDatabaseSubNode()->GetView();
  // Without settled rows in the cache the test would run through the merging path and prove
  // nothing about this one, so the precondition is checked first.
  ASSERT_TRUE(view && view->GetCache() && view->GetCache()->SettledCount() > 0) << "the view holds cached rows";
  struct Change {
    const char* what;
    int32_t id, parent;
    const char* name; // null: the row is deleted
    const char* shown;
  };
  // The steps build on each other and must keep their order. Drum joins, Box becomes Bag at the
  // same place, Drum becomes Apron and moves from third to first, and Crate goes. Tray names Crate
  // as its parent but stays, as this view has no condition on the parent.
  for (const Change& change : {Change{"insert", 4, 0, "Drum", "Box,Crate,Drum,Tray"},
                               Change{"change in place", 2, 0, "Bag", "Bag,Crate,Drum,Tray"},
                               Change{"change that moves", 4, 0, "Apron", "Apron,Bag,Crate,Tray"},
                               Change{"delete", 1, 0, nullptr, "Apron,Bag,Tray"}}) {
    const std::vector<XiHierNode> before = Root().Children();
    if (std::string(change.what) == "insert")
      InsertBin(change.id, change.parent, change.name);
    else
      ChangeBin(change.id, change.parent, change.name);
    EXPECT_EQ(Texts(Root()), change.shown) << change.what;
    EXPECT_TRUE(NoneStays(Root(), before)) << change.what << ": every node of the level is made again";
  }
  // A refresh of a level that was read reads it again whole too; the rows are the view's, in its order.
  const std::vector<XiHierNode> before = Root().Children();
  EXPECT_TRUE(Root().FillChildren(XiVariableList(), false)) << "a level read again has changed";
  EXPECT_EQ(Texts(Root()), "Apron,Bag,Tray");
  EXPECT_TRUE(NoneStays(Root(), before));
}

// Two kinds of view meet in one tree, with the merging Parts above and the cached Bins below. Tray
// (parent 1) stands below Engine, and the bins with parent 0 are shown nowhere. A new bin for
// Engine rebuilds Engine's open level alone, and one for Wheel changes nothing there but the
// count.
TEST_F(XiBrTreeCachedRowsTest, AnOpenNestedLevelIsReadAgainWholeAndOneNeverReadOnlyRecounts) {
  AddParts();
  // The parts (whose view positions by itself) hold the bins that name them as their parent.
  Open("Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) SortOrder { Field( Name ) } } "
       "Text( P.Name ) Records { View { Name( C ) Table( Shop.Bins ) Condition( C.Parent == P.Id ) "
       "SortOrder { Field( Name ) } } Text( C.Name ) } }");
  ASSERT_EQ(Texts(Root()), "Engine,Wheel") << ReadReports();
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 0);
  XiBrTreeAbstractNodeImp& wheel = Child(Root(), 1);
  engine.SetExpanded(true);
  ASSERT_EQ(Texts(engine), "Tray");
  ASSERT_FALSE(Box(wheel));
  const std::vector<XiHierNode> before = engine.Children();
  InsertBin(6, 1, "Foam");
  EXPECT_EQ(Texts(engine), "Foam,Tray");
  EXPECT_TRUE(NoneStays(engine, before)) << "the open level is read again whole";
  EXPECT_EQ(&Child(Root(), 0), &engine) << "the level above stays";
  InsertBin(7, 5, "Lid");
  EXPECT_TRUE(Box(wheel)) << "Wheel counts its new row";
  EXPECT_FALSE(wheel.IsFilled()) << "and reads none";
  EXPECT_TRUE(wheel.Children().empty());
}

// FillChildren is called directly with two lists. One names a variable that plays no part in the
// conditions, so it returns false and keeps the nodes. The empty list stands for no restriction,
// so it returns true and rebuilds the level.
TEST_F(XiBrTreeDatabaseTest, ALevelBelowARecursiveRowIsReadAgainWholeUnlessTheChangesConcernNeitherView) {
  AddParts();
  Open(kPartsTree);
  XiBrTreeAbstractNodeImp& engine = Child(Root(), 0);
  engine.SetExpanded(true);
  ASSERT_EQ(Texts(engine), "Piston,Valve") << ReadReports();
  // The handles keep the old nodes alive through the second call, so that their parent pointers
  // can still be read once they have been removed.
  std::vector<XiHierNode> before = engine.Children();
  // A change of a variable neither view's condition reads leaves the level as it is.
  XiVariableList unrelated;
  unrelated.Append(XiVariable(application_->GetContext()->FindVariable(XiString("Count")).Get()));
  ASSERT_EQ(unrelated.Count(), 1);
  EXPECT_FALSE(engine.FillChildren(unrelated, false));
  ASSERT_EQ(engine.Children().size(), before.size());
  for (size_t index = 0; index < before.size(); ++index)
    EXPECT_EQ(engine.Children()[index].Get(), before[index].Get()) << "the same nodes";
  // Without a list the rows below are removed and read again to every depth, collapsed or not.
  EXPECT_TRUE(engine.FillChildren(XiVariableList(), false));
  EXPECT_EQ(Texts(engine), "Piston,Valve");
  for (const XiHierNode& node : before)
    EXPECT_NE(node->ParentPointer(), &engine) << "every row below was made again";
  XiBrTreeAbstractNodeImp& piston = Child(engine, 0);
  EXPECT_FALSE(piston.IsExpanded());
  EXPECT_TRUE(piston.IsFilled()) << "read whole below";
  EXPECT_EQ(Texts(piston), "Ring");
  EXPECT_TRUE(Child(piston, 0).IsFilled());
}

} // namespace XiBrTreeDatabaseTest
