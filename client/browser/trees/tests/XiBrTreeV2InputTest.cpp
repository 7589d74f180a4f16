// The self-drawn tree's input over a file database, driven by real clicks,
// keys, mouse moves and drags on the offscreen window (and drag events handed to the
// control as the window hands them): clicks select, control-clicks complete on
// release, right clicks with keys held change nothing, a row's own popup menu
// stands for the tree's; the focus row's record reaches the window's field;
// the arrow keys skip disabled rows (also records disabled by their own
// fields), expand and go to the enclosing row, home and end move the view and
// leave the focus, the pane clicked last takes the keys; a double
// click and Enter activate; the button element runs on release over its row;
// a drag starts only beyond 5 pixels with the rows that may be dragged; a drag
// over a row marks it (onto or between rows), a drop runs the row's drop
// actions on its record, and the scroll buttons scroll the pane.
#include "client/browser/trees/tests/TreeDbTestSupport.h"
#include "client/browser/trees/v2/XiBrTreeV2.h"
#include "client/browser/trees/v2/XiBrTreeViewport.h"

#include <QTest>

namespace XiBrTreeV2InputTest {

//! Window (4000) with a Tree (3621) whose Records (3608) nest two deep beside fixed Nodes (3607).
const XiResCompositeProperty& TreeDefinition() {
  // Built once and included in each action list below. The lambda that fills it uses it without a
  // capture, which works because it is a static declared before root.
  static const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
  // The lambda runs on the first call alone. Later calls return the same definition, so the tests
  // share it and must not change it.
  static const XiResCompositeProperty root = [] {
    boundtest::AddStatements(statements, {{"Do", XiResActionDoImp::kId}});
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const auto actions = [&](const XiResCompositeProperty& owner, const char* name, int32_t id) {
      (void)composite(owner, name, id)->AddInclude(statements, 0);
    };
    // Given to the tree and to Records, not to Node, so a fixed node in a test's text cannot have
    // a DragDrop block.
    const auto dragDrop = [&](const XiResCompositeProperty& owner) {
      const XiResCompositeProperty drop = composite(owner, "DragDrop", 3687);
      value(drop, "Condition", 3688, XiResKind::Expression);
      const XiResCompositeProperty target = composite(drop, "Target", 3689);
      value(target, "Table", 3008, XiResKind::Name);
      value(target, "Between", 3690, XiResKind::Bool);
      actions(target, "DropActions", 3415);
    };
    const auto common = [&](const XiResCompositeProperty& owner) {
      for (const auto& [name, id] : {std::pair{"Text", 3000}, {"Disabled", 3014}, {"Expanded", 3609},
                                     {"ToolTip", 3597}})
        value(owner, name, id, XiResKind::Expression);
      value(owner, "PopupMenu", 3627, XiResKind::Name);
      actions(owner, "Activate", 3026);
      actions(owner, "TextClick", 3610);
      actions(owner, "Select", 3611);
    };
    // Returns the new node so that it can own the next one. The nested call at the end puts
    // Records inside Records this way, and a third level has no definition to be read against.
    const auto records = [&](const XiResCompositeProperty& owner) {
      const XiResCompositeProperty node = composite(owner, "Records", 3608);
      common(node);
      value(node, "Option", 3625, XiResKind::Bool);
      dragDrop(node);
      const XiResCompositeProperty view = composite(node, "View", 3152);
      value(view, "Name", 2011, XiResKind::Name);
      value(view, "Table", 2033, XiResKind::Name);
      value(view, "Condition", 2076, XiResKind::Expression);
      value(composite(view, "SortOrder", 2077), "Field", 2026, XiResKind::Name);
      return node;
    };
    const auto fixed = [&](const XiResCompositeProperty& owner) {
      const XiResCompositeProperty node = composite(owner, "Node", 3607);
      common(node);
      const XiResCompositeProperty button = composite(node, "Button", 3115);
      value(button, "Text", 3000, XiResKind::Expression);
      actions(button, "Actions", 3294);
      return node;
    };
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    // The definition hangs below this tree property. The tree gets its own PopupMenu and DragDrop
    // here, apart from those of its rows, and the tests tell the two apart.
    const XiResCompositeProperty tree = treedbtest::AddTreeWindow(top, 3621);
    value(tree, "PopupMenu", 3627, XiResKind::Name);
    dragDrop(tree);
    (void)records(records(tree));
    (void)fixed(fixed(tree));
    return top;
  }();
  return root;
}

//! Top-level parts by name, each with its parts below it; selecting one counts in Picks.
const char* const kParts =
    "Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) SortOrder { Field( Name ) } } "
    "Text( P.Name ) Option( true ) Select { Do( Picks = Picks + 1 ) } Records { View { Name( C ) "
    "Table( Shop.Parts ) Condition( C.Parent == P.Id ) SortOrder { Field( Name ) } } Text( C.Name ) } }";

// A test adds its records first and then calls OpenTree, since opening paints the tree and the
// rows come from the stored parts. Points are taken with On or Hit just before they are used,
// because expanding or scrolling moves the rows. State is read back through Focus, Selected and
// the variables that the actions change.
class XiBrTreeV2InputTest : public treedbtest::TreeDbFixture {
protected:
  // The keyword has to be registered before a window is built: OpenTree writes "Tree" in its text
  // and V2 expects a control of this class under id 30.
  void SetUp() override {
    TreeDbFixture::SetUp();
    XiBrTreeV2Imp::Register(xi_tree_v2_props::kTreeKeyword);
  }
  // The current drop is cleared through the class and not through a window, so closing the window
  // is not relied on to end it. It goes before the base fixture takes down what it set up.
  void TearDown() override {
    XiBrDropInfoImp::ClearCurrentDrop();
    TreeDbFixture::TearDown();
  }
  //! Engine (Piston, Valve) and Wheel at the top.
  void AddParts() {
    // The arguments are id, parent id and name. Parent 0 is what the top-level views ask for, and
    // a nested view takes the rows whose parent is the enclosing row's id, so parts 2 and 3 come
    // below Engine. Sorted by name, Engine stands before Wheel.
    Insert(1, 0, "Engine");
    Insert(2, 1, "Piston");
    Insert(3, 1, "Valve");
    Insert(5, 0, "Wheel");
  }
  //! The window of the tree (id 30), opened and painted once, so that the pane knows its rows.
  void OpenTree(const std::string& nodes, const std::string& more = "") {
    // The tree ends at 300 and 400 inside a larger window, which leaves room to release the mouse
    // beside it. The text in more follows the tree's closing brace, so it describes controls next
    // to the tree and not nodes in it.
    const std::string text = "Window { Title( \"Parts\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) Tree { "
                             "Id( 30 ) Top( 0 ) Left( 0 ) Bottom( 300 ) Right( 400 ) " +
                             nodes + " } " + more + " }";
    reader_ = ParseText(TreeDefinition(), text.c_str());
    // The ASSERT macros return without a value, so they fit in this void helper. The helpers that
    // return a row or a point report with ADD_FAILURE or EXPECT instead.
    ASSERT_TRUE(reader_->Next());
    window_ = XiBrInterfaceImp::BuildWindow(*reader_);
    ASSERT_TRUE(window_);
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    // Events queued by the opening are handled before the first paint, so the rows are laid out
    // for the window as it stands open.
    browsertest::Pump();
    Paint();
  }
  // The control is looked up again on each call. The reference is used after the local handle is
  // gone, so the window has to stay open as long as a test uses it.
  XiBrTreeV2Imp& V2() const {
    const XiControl control = window_->GetInterface()->FindControl(30);
    EXPECT_TRUE(control && control->IsKindOf(XiBrTreeV2Imp::StaticClassId()));
    return static_cast<XiBrTreeV2Imp&>(*control);
  }
  XiBrTreeViewportImp& Pane() const { return *V2().GetMainPane(); }
  // Pending changes are rebuilt first, so that the drawing and the list of shown rows afterwards
  // belong to the same state.
  void Paint() {
    V2().RebuildIfDirty();
    V2().Draw(V2().GetRect());
  }
  // A null row and a row without a text element both give "(none)", so Focus can be compared with
  // a plain string even when no row has the focus.
  static std::string TextOf(const XiBrTreeDisplayNode& row) {
    const XiNodeTextElementV2Imp* text = row ? row->GetTextElement() : nullptr;
    return text ? text->GetText().GetText() : "(none)";
  }
  //! The shown row of the text; fails the test when the pane does not show it.
  XiBrTreeDisplayNode Shown(const std::string& text) {
    // Painting first makes the answer include what the last click or key changed. The first row
    // with the text is returned, so a test needs texts that are unique among its shown rows.
    Paint();
    for (const XiBrTreeDisplayNode& row : Pane().ShownRows())
      if (TextOf(row) == text)
        return row;
    ADD_FAILURE() << "the pane does not show " << text;
    return XiBrTreeDisplayNode();
  }
  //! A point of the window on the row's element of the class (its text when none is named).
  QPoint On(const std::string& text, XiClassId element = XiNodeTextElementV2Imp::StaticClassId()) {
    const XiBrTreeDisplayNode row = Shown(text);
    if (!row)
      return {};
    // The rows start 6 pixels below the pane's top, and the heights of the shown rows above the
    // wanted one are added up. For the third shown row at a height of 16 that gives 6 + 32 = 38,
    // and the point returned lies half a row lower, at 46.
    const XiRect pane = Pane().GetRect();
    int32_t top = pane.top + 6;
    for (const XiBrTreeDisplayNode& shown : Pane().ShownRows()) {
      if (shown.Get() == row.Get())
        break;
      top += shown->GetHeight();
    }
    int32_t left = pane.left + 6;
    for (const XiNodeElementV2& each : row->Elements()) {
      if (each->IsKindOf(element))
        return QPoint(left + each->GetWidth() / 2 + 1, top + row->GetHeight() / 2);
      // An element without width adds no gap either. With widths 10, 0 and 40 the third element
      // starts one gap after the first, not two.
      left += each->GetWidth() + (each->GetWidth() > 0 ? XiBrTreeDisplayNodeImp::kGap : 0);
    }
    ADD_FAILURE() << text << " has no such element";
    return {};
  }
  //! The offset of the element's left edge found by hit testing: the layout's gaps are the row's.
  QPoint Hit(const std::string& text, XiClassId element) {
    // On supplies the vertical middle of the row, and of this point just that height is used. The
    // horizontal position comes from the scan below.
    const QPoint near = On(text);
    const XiBrTreeDisplayNode row = Shown(text);
    // The pane is scanned from its left edge pixel by pixel, so the first hit is the element's
    // left edge, and 2 more pixels put the point inside it. The owner is compared as well, so an
    // element of the same class in another row is not taken.
    for (int32_t h = Pane().GetRect().left; h < Pane().GetRect().right; ++h) {
      const XiPoint point(XinPoint{near.y(), h});
      const XiNodeElementV2 under = Pane().ElementAtPoint(point);
      if (under && under->IsKindOf(element) && under->GetOwner() == row.Get())
        return QPoint(h + 2, near.y());
    }
    ADD_FAILURE() << text << " shows no such element";
    return near;
  }
  QWidget* Input() const { return XinInputWidget(V2().GetNativeWindow()); }
  // Pumping after the click lets queued work finish, so that a test can check the result on its
  // next line. Tests that look at the state between press and release send the two themselves and
  // pump after each.
  void Click(const QPoint& point, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) {
    QTest::mouseClick(Input(), button, keys, point);
    browsertest::Pump();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers keys = {}) {
    QTest::keyClick(Input(), key, keys);
    browsertest::Pump();
  }
  std::string Focus() const { return TextOf(V2().GetFocusRow()); }
  // The texts are sorted, so an expected value such as "Engine,Wheel" holds whatever order the
  // tree collects the rows in. No selection gives an empty string.
  std::string Selected() const {
    std::vector<XiBrTreeDisplayNode> rows;
    V2().CollectSelectedRows(rows);
    std::vector<std::string> texts;
    for (const XiBrTreeDisplayNode& row : rows)
      texts.push_back(TextOf(row));
    std::sort(texts.begin(), texts.end());
    std::string joined;
    for (const std::string& text : texts)
      joined += (joined.empty() ? "" : ",") + text;
    return joined;
  }
  //! Dragged data of the part's record, as another program's drag would bring it.
  std::vector<uint8_t> DragMessage(int32_t id) {
    // The set is made for the parts table and takes the stored record of the id. The message is
    // then framed as drag data, so the control has to unpack it as it would data from outside.
    XiBrDragRowSet rows{XiDbTable(parts_.Get())};
    rows.AddRow(*Stored(id));
    std::vector<uint8_t> container;
    XiString text;
    EXPECT_TRUE(rows.MakeMessage(XiError(new XiErrorImp()), container, text));
    return XiBrFrameDragData(container);
  }
  // The event keeps a bare pointer to the message's bytes. The caller's vector has to live until
  // the event has been handled, which is why the tests hold the message in a local and do not pass
  // a temporary.
  static XiDragEvent DragAt(const QPoint& point, const std::vector<uint8_t>& message) {
    XiDragEvent event;
    // XinPoint takes the vertical coordinate first, QPoint the horizontal one, so the two are
    // swapped here.
    event.point = XiPoint(XinPoint{point.y(), point.x()});
    event.data = message.data();
    return event;
  }
};

TEST_F(XiBrTreeV2InputTest, AClickSelectsAndAControlClickAddsTheRowOnlyOnRelease) {
  AddParts();
  OpenTree(kParts);
  Click(On("Engine"));
  EXPECT_EQ(Selected(), "Engine");
  EXPECT_EQ(Focus(), "Engine");
  EXPECT_EQ(Variable("Picks"), 1) << "the row's select actions ran";
  // One point serves for all the clicks on Wheel, because selecting does not move the rows and
  // Engine stays collapsed.
  const QPoint wheel = On("Wheel");
  // Press and release are sent apart to look at the state between them. A control-press has to
  // wait, since it may still become a drag, as the drag test below shows.
  QTest::mousePress(Input(), Qt::LeftButton, Qt::ControlModifier, wheel);
  browsertest::Pump();
  EXPECT_EQ(Selected(), "Engine") << "a control-press selects nothing yet";
  EXPECT_TRUE(V2().GetPressedRow()) << "the pressed row stays cached";
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::ControlModifier, wheel);
  browsertest::Pump();
  EXPECT_EQ(Selected(), "Engine,Wheel");
  EXPECT_FALSE(V2().GetPressedRow());
  Click(wheel, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(Selected(), "Engine") << "a second control-click takes it out again";
  // A plain click brings selection and focus back to Engine, so the next press starts from a known
  // state.
  Click(On("Engine"));
  QTest::mousePress(Input(), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, wheel);
  browsertest::Pump();
  EXPECT_EQ(Selected(), "Engine,Wheel") << "control and shift select on the press";
  // This release must not count as a control-click as well: that would take Wheel out again, as
  // the second control-click did above.
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, wheel);
  browsertest::Pump();
  EXPECT_EQ(Selected(), "Engine,Wheel");
  EXPECT_EQ(Focus(), "Wheel");
}

TEST_F(XiBrTreeV2InputTest, TheClickedRowsRecordReachesTheWindowsFieldThatShowsIt) {
  AddParts();
  // The field reads P.Name, and P is the name of the view behind the tree's top-level rows. The
  // field follows the focus row because both use that view's record.
  OpenTree(kParts, "Field { Id( 40 ) Top( 1 ) Left( 60 ) Width( 20 ) Value( P.Name ) }");
  const XiControl field = window_->GetInterface()->FindControl(40);
  ASSERT_TRUE(field) << ReadReports();
  Click(On("Wheel"));
  EXPECT_STREQ(field->GetText().GetText(), "Wheel");
  // Engine is collapsed, so the row above Wheel is Engine itself and not its child Valve.
  Key(Qt::Key_Up);
  EXPECT_STREQ(field->GetText().GetText(), "Engine") << "the focus row moved by a key";
}

TEST_F(XiBrTreeV2InputTest, TheExpandBoxTakesThePressAndARightClickWithAKeyHeldSelectsNothing) {
  AddParts();
  OpenTree(kParts);
  // Engine has child records and therefore an expand box to hit. Pressing the box opens the row
  // without selecting it, so the checks that follow start with no selection and no focus.
  Click(Hit("Engine", XiNodeExpandBoxElementV2Imp::StaticClassId()));
  EXPECT_TRUE(Shown("Engine")->IsExpanded());
  EXPECT_EQ(Selected(), "") << "the box took the press";
  (void)Shown("Piston");
  Click(On("Wheel"), Qt::RightButton, Qt::ControlModifier);
  EXPECT_EQ(Selected(), "");
  EXPECT_EQ(Focus(), "(none)");
  Click(On("Wheel"), Qt::RightButton);
  EXPECT_EQ(Selected(), "Wheel") << "a plain right click selects";
  EXPECT_EQ(Focus(), "Wheel");
  EXPECT_FALSE(V2().IsRowMenuShown()) << "the row has no menu of its own";
}

TEST_F(XiBrTreeV2InputTest, AShiftRightClickSelectsOnReleaseBeforeTheRowsOwnMenu) {
  AddParts();
  OpenTree("PopupMenu( TreeMenu ) Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) "
           "SortOrder { Field( Name ) } } Text( P.Name ) PopupMenu( RowMenu ) }");
  // Selection and focus both start on Engine, so the later checks can tell them apart: the release
  // moves the selection to Wheel and leaves the focus.
  Click(On("Engine"));
  const QPoint wheel = On("Wheel");
  QTest::mousePress(Input(), Qt::RightButton, Qt::ShiftModifier, wheel);
  browsertest::Pump();
  EXPECT_EQ(Selected(), "Engine") << "the press with shift changes nothing";
  QTest::mouseRelease(Input(), Qt::RightButton, Qt::ShiftModifier, wheel);
  browsertest::Pump();
  EXPECT_EQ(Selected(), "Wheel") << "the release selects plainly";
  EXPECT_EQ(Focus(), "Engine") << "without moving the focus";
  EXPECT_TRUE(V2().IsRowMenuShown()) << "the row's own menu stands for the tree's";
  Click(On("Engine"));
  EXPECT_FALSE(V2().IsRowMenuShown()) << "a left click shows no menu";
}

TEST_F(XiBrTreeV2InputTest, TheArrowsSkipDisabledRowsExpandAndGoToTheEnclosingRow) {
  // A starts collapsed and B is disabled, so the first Down goes from A straight to C, past the
  // hidden children and the disabled row.
  OpenTree("Node { Text( \"A\" ) Node { Text( \"A1\" ) } Node { Text( \"A2\" ) } } "
           "Node { Text( \"B\" ) Disabled( true ) } Node { Text( \"C\" ) }");
  Click(On("A"));
  ASSERT_EQ(Focus(), "A");
  Key(Qt::Key_Down);
  EXPECT_EQ(Focus(), "C") << "the disabled row is skipped";
  Key(Qt::Key_Down);
  EXPECT_EQ(Focus(), "C") << "the last enabled row";
  Key(Qt::Key_Up);
  EXPECT_EQ(Focus(), "A");
  Key(Qt::Key_Up);
  EXPECT_EQ(Focus(), "A") << "the first row";
  Key(Qt::Key_Left);
  EXPECT_EQ(Focus(), "A") << "a top-level row has no enclosing row";
  // On a collapsed row one press does both steps. On A1, which has no children, the same key then
  // changes nothing.
  Key(Qt::Key_Right);
  EXPECT_EQ(Focus(), "A1") << "right expands and goes to the first child";
  EXPECT_TRUE(Shown("A")->IsExpanded());
  Key(Qt::Key_Right);
  EXPECT_EQ(Focus(), "A1") << "a row without children";
  Key(Qt::Key_Down);
  EXPECT_EQ(Focus(), "A2");
  EXPECT_EQ(Selected(), "A2");
  Key(Qt::Key_Minus);
  EXPECT_EQ(Focus(), "A") << "minus goes to the enclosing row";
  // This Down reaches A1 because minus moved the focus and left A expanded. Had A closed, the
  // focus would go to C, and control+left could not lead from that top-level row to A.
  Key(Qt::Key_Down);
  Key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(Focus(), "A") << "control+left too";
}

TEST_F(XiBrTreeV2InputTest, ARecordDisabledByItsOwnFieldIsSkippedByTheKeysAndTakesNoClick) {
  AddParts();
  // Axle sorts before Engine, which puts the disabled record between two enabled ones: Axle,
  // Engine, Wheel. Down from Axle then has a row to skip.
  Insert(6, 0, "Axle");
  OpenTree("Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) SortOrder { Field( Name ) } } "
           "Text( P.Name ) Disabled( P.Id == 1 ) }");
  ASSERT_TRUE(Shown("Engine")->IsDisabled());
  EXPECT_FALSE(Shown("Axle")->IsDisabled());
  Click(On("Axle"));
  Key(Qt::Key_Down);
  EXPECT_EQ(Focus(), "Wheel") << "the disabled record is skipped";
  // The click is aimed at the disabled row while Wheel has both focus and selection, so any effect
  // of it would show in one of the two.
  Click(On("Engine"));
  EXPECT_EQ(Focus(), "Wheel");
  EXPECT_EQ(Selected(), "Wheel");
}

TEST_F(XiBrTreeV2InputTest, HomeAndEndMoveTheViewAndLeaveTheFocusWhereItIs) {
  std::string nodes;
  // A hundred rows are far more than the pane can show, so there is something to scroll. Row texts
  // equal row indexes, so R99 is index 99, the value expected of GetLast after End.
  for (int32_t at = 0; at < 100; ++at)
    nodes += "Node { Text( \"R" + std::to_string(at) + "\" ) } ";
  OpenTree(nodes);
  Click(On("R1"));
  ASSERT_FALSE(Pane().IsBottomReached());
  Key(Qt::Key_End);
  EXPECT_EQ(Pane().GetLast(), 99);
  EXPECT_GT(Pane().GetFirst(), 0);
  EXPECT_EQ(Focus(), "R1");
  Key(Qt::Key_Home);
  EXPECT_EQ(Pane().GetFirst(), 0);
  EXPECT_EQ(Focus(), "R1");
  Key(Qt::Key_PageDown);
  const int32_t first = Pane().GetFirst();
  EXPECT_GT(first, 0) << "a page down";
  EXPECT_EQ(Focus(), "R1");
  Paint();
  // The focus is still on R1, which the page down scrolled out at the top. Down goes on from the
  // focus and not from the first shown row, so R2 gets it, and the view moves back just far enough
  // to show index 2 first.
  Key(Qt::Key_Down);
  EXPECT_EQ(Focus(), "R2");
  EXPECT_EQ(Pane().GetFirst(), 2) << "the focus row scrolled into view";
  XiCharEvent tab;
  // Tab is handed to the control directly, because the point here is the return value: true leaves
  // the key to the default handling.
  tab.code = XinKeyTab;
  EXPECT_TRUE(V2().OnChar(XiControl(&V2()), tab)) << "tab goes to the default handling";
  tab.code = XinKeyBackTab;
  EXPECT_TRUE(V2().OnChar(XiControl(&V2()), tab));
}

TEST_F(XiBrTreeV2InputTest, AClickInTheSecondPaneMakesItTheOneTheKeysMove) {
  std::string nodes;
  for (int32_t at = 0; at < 100; ++at)
    nodes += "Node { Text( \"R" + std::to_string(at) + "\" ) } ";
  OpenTree(nodes);
  const XiRect box = V2().GetSplitterRect();
  const XiRect inner = V2().GetRect().Inflated(-1);
  const int32_t middle = (inner.top + inner.bottom) / 2;
  // Dragging the splitter box down to the middle divides the tree into two panes. No move is sent
  // in between, so the place of the release alone has to set the split.
  QTest::mousePress(Input(), Qt::LeftButton, {}, QPoint(box.left + 4, box.top + 2));
  QTest::mouseRelease(Input(), Qt::LeftButton, {}, QPoint(box.left + 4, middle));
  browsertest::Pump();
  ASSERT_TRUE(V2().IsSplit());
  // The new pane has to be painted before it can list its rows. Without this the height below
  // could not be read from its first row.
  Paint();
  const XiBrTreeViewport& second = V2().GetSecondPane();
  ASSERT_FALSE(second->ShownRows().empty());
  const int32_t height = second->ShownRows().front()->GetHeight();
  // The lower pane starts at R0 as well, so this is the middle of its fourth row, R3. At a height
  // of 16 the click lies 6 + 48 + 8 = 62 pixels below the pane's top.
  Click(QPoint(second->GetRect().left + 30, second->GetRect().top + 6 + 3 * height + height / 2));
  EXPECT_EQ(Focus(), "R3") << "the row under the click in the lower pane";
  EXPECT_EQ(V2().GetActivePane().Get(), second.Get());
  Key(Qt::Key_PageDown);
  EXPECT_GT(second->GetFirst(), 0) << "the keys move the pane clicked last";
  EXPECT_EQ(Pane().GetFirst(), 0);
  Click(On("R1"));
  EXPECT_EQ(V2().GetActivePane().Get(), &Pane());
}

TEST_F(XiBrTreeV2InputTest, ADoubleClickAndEnterRunTheActivateActionsAndTheButtonRunsOnRelease) {
  // The actions change different variables, Count for activating and Picked for the button, so
  // each check shows which of them ran. Open has a child and no actions.
  OpenTree("Node { Text( \"Run\" ) Activate { Do( Count = Count + 1 ) } Button { Text( \"Go\" ) "
           "Actions { Do( Picked = Picked + 1 ) } } } Node { Text( \"Open\" ) Node { Text( \"Inside\" ) } }");
  // QTest sends an ordinary press and release before the double click itself, and the whole
  // sequence still activates the row once.
  QTest::mouseDClick(Input(), Qt::LeftButton, {}, On("Run"));
  browsertest::Pump();
  EXPECT_EQ(Variable("Count"), 1);
  QTest::mouseDClick(Input(), Qt::RightButton, {}, On("Run"));
  browsertest::Pump();
  EXPECT_EQ(Variable("Count"), 1) << "the right button's double click is not handled";
  Click(On("Run"));
  Key(Qt::Key_Return);
  EXPECT_EQ(Variable("Count"), 2) << "Enter activates the focus row";
  // Expanding Open also brings Inside into view, which the release over another row below needs.
  // Run stands above Open, so the point of its button stays valid.
  QTest::mouseDClick(Input(), Qt::LeftButton, {}, On("Open"));
  browsertest::Pump();
  EXPECT_TRUE(Shown("Open")->IsExpanded()) << "without actions the double click toggles";
  const QPoint button = Hit("Run", XiNodeButtonElementV2Imp::StaticClassId());
  QTest::mousePress(Input(), Qt::LeftButton, {}, button);
  browsertest::Pump();
  EXPECT_EQ(V2().GetCapturedElement()->GetOwner(), Shown("Run").Get()) << "the button holds the mouse";
  QTest::mouseRelease(Input(), Qt::LeftButton, {}, On("Inside"));
  browsertest::Pump();
  EXPECT_EQ(Variable("Picked"), 0) << "released over another row";
  EXPECT_FALSE(V2().GetCapturedElement());
  Click(button);
  EXPECT_EQ(Variable("Picked"), 1);
}

TEST_F(XiBrTreeV2InputTest, ADragStartsOnlyMoreThanFivePixelsFromThePressAndOnlyOnARowThatMayBeDragged) {
  AddParts();
  OpenTree("Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) SortOrder { Field( Name ) } } "
           "Text( P.Name ) Select { Do( Picks = Picks + 1 ) } DragDrop { Condition( P.Id > 1 ) } }");
  // The drag condition is P.Id > 1, so Engine (1) may not be dragged and Wheel (5) may. Engine
  // comes first because it leaves the selection empty, which the second round expects again before
  // its drag starts.
  for (const char* name : {"Engine", "Wheel"}) {
    const QPoint press = On(name);
    // With control held the press selects nothing, so a row that is selected afterwards was
    // selected by the drag.
    QTest::mousePress(Input(), Qt::LeftButton, Qt::ControlModifier, press);
    browsertest::Pump();
    ASSERT_TRUE(V2().GetPressedRow());
    // Offsets 3 and 4 give a distance of exactly 5, the square root of 9 + 16. Adding the offsets
    // would give 7 and start a drag here. The next move, at a distance of 6, is beyond the limit.
    QTest::mouseMove(Input(), press + QPoint(3, 4));
    browsertest::Pump();
    EXPECT_TRUE(V2().GetPressedRow()) << "a distance of 5 starts nothing";
    EXPECT_EQ(Selected(), "");
    QTest::mouseMove(Input(), press + QPoint(6, 0));
    browsertest::Pump();
    const bool dragged = std::string(name) == "Wheel";
    EXPECT_EQ(!V2().GetPressedRow(), dragged) << name << ": the drag takes the pressed row";
    EXPECT_EQ(Selected(), dragged ? "Wheel" : "") << "the dragged row is selected first";
    // Released beside the tree: the control-click does not complete.
    QTest::mouseRelease(Input(), Qt::LeftButton, Qt::ControlModifier, QPoint(450, 350));
    browsertest::Pump();
  }
  // Wheel's drag accounts for the single run. Neither release beside the tree completed a
  // control-click, which would have counted as well.
  EXPECT_EQ(Variable("Picks"), 1) << "its select actions ran";
}

TEST_F(XiBrTreeV2InputTest, ADropOnARowRunsItsDropActionsOnItsRecordAndOneBesideTheRowsGoesToTheTree) {
  AddParts();
  // Each drop target leaves its own trace: the tree sets Count to 99, Engine's records set Picked
  // to P.Id and Wheel's to W.Id. Wheel gets a definition of its own so that it alone can be
  // disabled.
  OpenTree("DragDrop { Target { Table( Shop.Parts ) DropActions { Do( Count = 99 ) } } } "
           "Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 && P.Id != 5 ) } "
           "Text( P.Name ) DragDrop { Target { Table( Shop.Parts ) DropActions { Do( Picked = P.Id ) } } } } "
           "Records { View { Name( W ) Table( Shop.Parts ) Condition( W.Id == 5 ) } Text( W.Name ) Disabled( true ) "
           "DragDrop { Target { Table( Shop.Parts ) DropActions { Do( Picked = W.Id ) } } } }");
  // The message carries Piston (2) from Shop.Parts, the table the targets name. A Picked of 1
  // after the drop is therefore the id of Engine, the row dropped on, and not that of the dragged
  // record.
  const std::vector<uint8_t> message = DragMessage(2);
  XiDragEvent over = DragAt(On("Engine"), message);
  EXPECT_FALSE(V2().OnDragOver(over)) << "the tree always lets the window go on";
  EXPECT_EQ(over.answer, 1);
  EXPECT_EQ(TextOf(Pane().GetDropRow()), "Engine");
  EXPECT_EQ(Pane().GetDropMark(), XiBrTreeDisplayNodeImp::kDropOnto);
  Paint(); // the row whose drag-over was asked last is not the one the drop must read
  XiDragEvent drop = DragAt(On("Engine"), message);
  EXPECT_TRUE(V2().OnDrop(drop));
  EXPECT_EQ(Variable("Picked"), 1) << "the drop actions read the row dropped on";
  EXPECT_FALSE(Pane().GetDropRow());
  EXPECT_EQ(Pane().GetDropMark(), XiBrTreeDisplayNodeImp::kNoDrop);
  ASSERT_TRUE(Shown("Wheel")->IsDisabled());
  XiDragEvent disabled = DragAt(On("Wheel"), message);
  (void)V2().OnDragOver(disabled);
  EXPECT_FALSE(Pane().GetDropRow()) << "a disabled row takes no drop";
  // Two rows fill just the top of the pane, so a point 20 pixels above its bottom lies below them
  // and belongs to the tree itself.
  const XiRect pane = Pane().GetRect();
  XiDragEvent beside = DragAt(QPoint(pane.left + 20, pane.bottom - 20), message);
  (void)V2().OnDragOver(beside);
  EXPECT_EQ(beside.answer, 1) << "the tree's own drop information accepts";
  XiDragEvent empty = DragAt(QPoint(pane.left + 20, pane.bottom - 20), message);
  EXPECT_TRUE(V2().OnDrop(empty));
  EXPECT_EQ(Variable("Count"), 99);
}

TEST_F(XiBrTreeV2InputTest, ATargetBetweenRowsMarksTheHalfUnderThePointerAndNothingOutsideIsTaken) {
  AddParts();
  OpenTree("Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) SortOrder { Field( Name ) } } "
           "Text( P.Name ) DragDrop { Target { Table( Shop.Parts ) Between( true ) "
           "DropActions { Do( Picked = P.Id ) } } } }");
  const std::vector<uint8_t> message = DragMessage(2);
  const QPoint middle = On("Wheel");
  const int32_t height = Shown("Wheel")->GetHeight();
  // The middle less height / 2 - 1 is one pixel below the row's top. At a height of 16 the middle
  // is at 8, this point at 1, and the lower one, two pixels past the middle, at 10.
  XiDragEvent upper = DragAt(middle - QPoint(0, height / 2 - 1), message);
  (void)V2().OnDragOver(upper);
  EXPECT_EQ(Pane().GetDropMark(), XiBrTreeDisplayNodeImp::kDropAbove);
  XiDragEvent lower = DragAt(middle + QPoint(0, 2), message);
  (void)V2().OnDragOver(lower);
  EXPECT_EQ(Pane().GetDropMark(), XiBrTreeDisplayNodeImp::kDropBelow);
  XiDragEvent drop = DragAt(middle + QPoint(0, 2), message);
  EXPECT_TRUE(V2().OnDrop(drop));
  EXPECT_EQ(Variable("Picked"), 5);
  const XiRect pane = Pane().GetRect();
  // This tree has no DragDrop of its own. Below the rows the answer stays 0, the drop is refused,
  // and the mark left on a row is gone.
  XiDragEvent outside = DragAt(QPoint(pane.left + 20, pane.bottom - 20), message);
  (void)V2().OnDragOver(outside);
  EXPECT_EQ(outside.answer, 0);
  EXPECT_FALSE(V2().OnDrop(outside)) << "a tree without drop information takes nothing beside its rows";
  EXPECT_EQ(Pane().GetDropMark(), XiBrTreeDisplayNodeImp::kNoDrop);
}

TEST_F(XiBrTreeV2InputTest, TheScrollButtonsScrollThePaneDuringADragAndGoWhenItLeaves) {
  std::string nodes;
  for (int32_t at = 0; at < 100; ++at)
    nodes += "Node { Text( \"R" + std::to_string(at) + "\" ) } ";
  OpenTree(nodes);
  const XiRect pane = Pane().GetRect();
  // The scroll buttons lie in the strip of the scroll bar's width at the pane's right edge, so
  // half that width inwards hits them. These events set a point and no data: the buttons react to
  // the place of the pointer.
  const int32_t w = XiBrTreeV2Imp::ScrollBarWidth();
  XiDragEvent top;
  top.point = XiPoint(XinPoint{pane.top + 2, pane.right - w / 2});
  (void)V2().OnDragOver(top);
  EXPECT_EQ(Pane().GetFirst(), 0);
  EXPECT_EQ(Pane().GetUpButton(), XiBrTreeViewportImp::kButtonHidden) << "nothing above the first row";
  EXPECT_EQ(Pane().GetDownButton(), XiBrTreeViewportImp::kButtonShown);
  XiDragEvent bottom;
  // One pixel from the bottom edge, a single drag-over already scrolls one row, from 0 to 1.
  bottom.point = XiPoint(XinPoint{pane.bottom - 1, pane.right - w / 2});
  EXPECT_FALSE(V2().OnDragOver(bottom));
  EXPECT_EQ(bottom.answer, 1) << "the button takes the drag";
  EXPECT_EQ(Pane().GetDownButton(), XiBrTreeViewportImp::kButtonActive);
  EXPECT_EQ(Pane().GetFirst(), 1) << "at the edge each drag-over scrolls";
  XiDragEvent higher;
  higher.point = XiPoint(XinPoint{pane.bottom - 8, pane.right - w / 2});
  // Seven pixels farther in, three drag-overs leave the first row at 1 and the fourth, after this
  // loop, brings it to 2. The speed is thus counted in calls and not in time, which keeps the test
  // independent of the clock.
  for (int32_t tick = 0; tick < 3; ++tick)
    (void)V2().OnDragOver(higher);
  EXPECT_EQ(Pane().GetFirst(), 1) << "farther from the edge it scrolls more slowly";
  (void)V2().OnDragOver(higher);
  EXPECT_EQ(Pane().GetFirst(), 2);
  (void)V2().OnDragOver(top);
  // Rows are hidden above the view by now, so the up button, hidden at the start, can become
  // active at the same point.
  EXPECT_EQ(Pane().GetUpButton(), XiBrTreeViewportImp::kButtonActive);
  V2().OnDragLeave();
  EXPECT_EQ(Pane().GetUpButton(), XiBrTreeViewportImp::kButtonHidden);
  EXPECT_EQ(Pane().GetDownButton(), XiBrTreeViewportImp::kButtonHidden);
}

TEST_F(XiBrTreeV2InputTest, AMoveOverARowGivesTheTreeTheRowsToolTip) {
  AddParts();
  OpenTree("Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) SortOrder { Field( Name ) } } "
           "Text( P.Name ) ToolTip( \"part \" + P.Name ) }");
  // The rows share the view P, so the tip has to be worked out on the record of the row under the
  // mouse. Moving from Wheel back to Engine shows that it follows the pointer and not the row read
  // last.
  QTest::mouseMove(Input(), On("Wheel"));
  browsertest::Pump();
  EXPECT_STREQ(V2().GetToolTip().GetText(), "part Wheel");
  QTest::mouseMove(Input(), On("Engine"));
  browsertest::Pump();
  EXPECT_STREQ(V2().GetToolTip().GetText(), "part Engine");
}

TEST_F(XiBrTreeV2InputTest, TheContextMenuKeyShowsTheTreesMenuOnlyWithoutAFocusRow) {
  AddParts();
  // The tree has a menu and its rows have none, so the two results differ by the focus row alone.
  OpenTree("PopupMenu( TreeMenu ) " + std::string(kParts));
  EXPECT_TRUE(V2().ShowPopupMenu()) << "no focus row: the tree's own menu";
  Click(On("Wheel"));
  EXPECT_FALSE(V2().ShowPopupMenu()) << "with a focus row the request is the row's";
}

} // namespace XiBrTreeV2InputTest
