// The popup menus of both tree generations, shown for real: a project serves
// the menus "RowMenu", "TreeMenu" and "WindowMenu", the window (whose own
// menu is WindowMenu) holds a tree whose top-level database rows name RowMenu
// and whose rows below them name none. Real right clicks and the context-menu key open the
// native popup, which a timer reads and answers: a row's own menu shows with
// its items, the tree's menu stands in for a row without one, a right click
// beside the tree opens the window's menu, every click shows exactly one menu
// and the chosen item runs once.
#include "client/browser/trees/tests/TreeDbTestSupport.h"
#include "client/browser/trees/v2/XiBrTreeV2.h"
#include "client/browser/trees/v2/XiBrTreeViewport.h"
#include "client/browser/windows/tests/BrowserWindowSupport.h"
#include "host/menus/XinMenuBar.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <string>
#include <vector>

namespace XiBrTreePopupMenuTest {

using Menus = std::vector<std::vector<std::string>>;

//! Window (4000) with its popup menu and a tree of the kind with its popup menu: Records (3608) with a
//! popup menu of their own, and Records below them.
XiResCompositeProperty TreeWindowDefinition(int32_t treeKind) {
  const auto value = &browsertest::AddValueProperty;
  const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
  const XiResCompositeProperty tree = treedbtest::AddTreeWindow(top, treeKind);
  value(tree, "PopupMenu", 3627, XiResKind::Name);
  treedbtest::AddRecordLevels(tree, 2, [&](const XiResCompositeProperty& records) {
    value(records, "PopupMenu", 3627, XiResKind::Name);
  });
  return top;
}

//! PopupMenu (3627) with the variable that receives the caller's id (3640) and its Items (3009): a text and
//! actions.
const XiResCompositeProperty& MenuDefinition() {
  static const XiResCompositeProperty statements(new XiResCompositePropertyImp("Statements", -1));
  static const XiResCompositeProperty root = [] {
    boundtest::AddStatements(statements, {{"Do", XiResActionDoImp::kId}});
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty menu = browsertest::AddCompositeProperty(top, "PopupMenu", 3627);
    browsertest::AddValueProperty(menu, "Value", 3640, XiResKind::Expression);
    const XiResCompositeProperty item = browsertest::AddCompositeProperty(menu, "Item", 3009);
    browsertest::AddValueProperty(item, "Text", 1065, XiResKind::Expression);
    (void)browsertest::AddCompositeProperty(item, "Actions", 3294)->AddInclude(statements, 0);
    return top;
  }();
  return root;
}

//! Answers every popup menu that shows while it runs: notes its items' texts, then chooses the item of the
//! index or (-1) closes the menu.
class MenuAnswer {
public:
  explicit MenuAnswer(int32_t choice) : choice_(choice) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
    timer_.start(5);
  }
  const Menus& Shown() const { return shown_; }

private:
  void Answer() {
    QMenu* tracked = XinMenuTrackedGet();
    // A menu answered is hidden at once: a visible one is always one not met yet.
    if (!tracked || !tracked->isVisible())
      return;
    std::vector<std::string> items;
    for (QAction* action : tracked->actions())
      items.push_back(action->text().toStdString());
    shown_.push_back(items);
    if (choice_ < 0 || choice_ >= static_cast<int32_t>(tracked->actions().size())) {
      tracked->close();
      return;
    }
    tracked->setActiveAction(tracked->actions().at(choice_));
    QTest::keyClick(tracked, Qt::Key_Return);
  }

  int32_t choice_;
  QTimer timer_;
  Menus shown_;
};

const std::vector<std::string> kRowMenu{"Row", "Row twice"};
const std::vector<std::string> kTreeMenu{"Tree"};
const std::vector<std::string> kWindowMenu{"Window"};

constexpr int32_t kTreeV1 = 3106;
constexpr int32_t kTreeV2 = 3621;

//! On a window whose own menu is WindowMenu, a tree of the generation over Engine and Wheel (whose rows name
//! RowMenu) and the parts below them (Piston below Engine, naming none), Engine expanded; the tree names
//! TreeMenu unless told otherwise.
class TreePopupMenuTest : public treedbtest::TreeDbFixture {
protected:
  void SetUp() override {
    TreeDbFixture::SetUp();
    XiBrTreeV2Imp::Register(xi_tree_v2_props::kTreeKeyword);
    ASSERT_TRUE(application_->GetContext()->AddVariable(
        XiResVariable(new XiResScriptVariableImp(XiString("Caller"), XiValue::InitFromLong(0))), true));
    const XiHandle<windowtest::WindowProject> project(new windowtest::WindowProject(MenuDefinition()));
    project->Add("RowMenu", 3627,
                 "PopupMenu { Value( Caller ) Item { Text( \"Row\" ) Actions { Do( Picks = Picks + 1 ) } } "
                 "Item { Text( \"Row twice\" ) Actions { Do( Picks = Picks + 2 ) } } }");
    project->Add("TreeMenu", 3627,
                 "PopupMenu { Value( Caller ) Item { Text( \"Tree\" ) Actions { Do( Picked = Picked + 1 ) } } }");
    project->Add("WindowMenu", 3627,
                 "PopupMenu { Value( Caller ) Item { Text( \"Window\" ) Actions { Do( Count = Count + 1 ) } } }");
    windowtest::MainProjectSetter::Set(*application_, XiResProject(project.Get()));
    Insert(1, 0, "Engine");
    Insert(2, 0, "Wheel");
    Insert(3, 1, "Piston");
  }
  void OpenTree(int32_t kind, const char* treeMenu = "PopupMenu( TreeMenu ) ") {
    kind_ = kind;
    definition_ = TreeWindowDefinition(kind);
    const std::string text =
        std::string("Window { Title( \"Parts\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) "
                    "PopupMenu( WindowMenu ) Tree { Id( 30 ) Top( 0 ) Left( 0 ) Bottom( 300 ) Right( 300 ) ") +
        treeMenu +
        "Records { View { Name( P ) Table( Shop.Parts ) Condition( P.Parent == 0 ) SortOrder { Field( Name ) } } "
        "Text( P.Name ) PopupMenu( RowMenu ) Records { View { Name( C ) Table( Shop.Parts ) "
        "Condition( C.Parent == P.Id ) } Text( C.Name ) } } } }";
    reader_ = ParseText(definition_, text.c_str());
    ASSERT_TRUE(reader_->Next());
    window_ = XiBrInterfaceImp::BuildWindow(*reader_);
    ASSERT_TRUE(window_);
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
    if (kind == kTreeV1) {
      Find("Engine")->SetExpanded(true);
      Tree().RecomputeLayout();
    } else {
      V2().ChangeStateByPath(XiString("/Engine"), 0, true, false);
    }
    ASSERT_EQ(ReadReports(), "");
  }
  XiBrTreeV2Imp& V2() const {
    const XiControl control = window_->GetInterface()->FindControl(30);
    EXPECT_TRUE(control && control->IsKindOf(XiBrTreeV2Imp::StaticClassId()));
    return static_cast<XiBrTreeV2Imp&>(*control);
  }
  QWidget* Widget() const { return XinInputWidget(window_->GetNativeWindow()); }
  //! A point on the text of the row or node of the path's last step, in the window's input widget.
  QPoint OnRow(const char* path) {
    if (kind_ == kTreeV1) {
      XiBrTreeAbstractNodeImp* node = Find(path);
      return node ? OnText(*node) : QPoint();
    }
    const char* slash = std::strrchr(path, '/');
    const std::string text = slash ? slash + 1 : path;
    V2().RebuildIfDirty();
    V2().Draw(V2().GetRect());
    const XiRect pane = V2().GetMainPane()->GetRect();
    for (int32_t v = pane.top; v < pane.bottom; v += 2)
      for (int32_t h = pane.left; h < pane.right; h += 2) {
        const XiPoint point(XinPoint{v, h});
        XiPoint local;
        const XiBrTreeDisplayNode row = V2().GetMainPane()->RowAtPoint(point, local);
        const XiNodeElementV2 element = V2().GetMainPane()->ElementAtPoint(point);
        const XiNodeTextElementV2Imp* label = row ? row->GetTextElement() : nullptr;
        if (label && element.Get() == label && label->GetText().GetText() == text)
          return QPoint(h + 1, v + 1);
      }
    ADD_FAILURE() << "no row " << path;
    return {};
  }
  //! Inside the tree below its last row.
  static QPoint BelowTheRows() { return QPoint(150, 250); }
  //! In the window beside the tree.
  static QPoint BesideTheTree() { return QPoint(400, 100); }
  //! The menus a right click at the point shows, the item of the index chosen in each.
  Menus RightClick(const QPoint& point, int32_t choice = 0) {
    const MenuAnswer answer(choice);
    QTest::mouseClick(Widget(), Qt::RightButton, {}, point);
    browsertest::Pump();
    return answer.Shown();
  }
  //! The menus the context-menu key (F2, the application's default) shows on the tree that has the focus.
  Menus ContextKey(int32_t choice = 0) {
    const MenuAnswer answer(choice);
    QTest::keyClick(Widget(), Qt::Key_F2);
    browsertest::Pump();
    return answer.Shown();
  }
  //! A left click on the row: it takes the focus, no menu shows.
  void Focus(const char* text) {
    const MenuAnswer answer(-1);
    QTest::mouseClick(Widget(), Qt::LeftButton, {}, OnRow(text));
    browsertest::Pump();
    EXPECT_TRUE(answer.Shown().empty());
  }

  int32_t kind_ = 0;
  XiResCompositeProperty definition_;
};

class BothTreesPopupTest : public TreePopupMenuTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(BothTreesPopupTest, ARightClickOnARowShowsOnlyItsOwnMenuAndItsChosenItemRunsOnce) {
  OpenTree(GetParam());
  EXPECT_EQ(RightClick(OnRow("Wheel"), 1), (Menus{kRowMenu}));
  EXPECT_EQ(Variable("Picks"), 2) << "the item chosen ran once";
  EXPECT_EQ(Variable("Caller"), 30) << "the menu opened for the tree";
  EXPECT_EQ(Variable("Picked") + Variable("Count"), 0) << "no other menu's item ran";
}

TEST_P(BothTreesPopupTest, ARowWithoutAMenuAndTheSpaceBelowTheRowsShowTheTreesMenu) {
  OpenTree(GetParam());
  EXPECT_EQ(RightClick(OnRow("Engine/Piston")), (Menus{kTreeMenu}));
  EXPECT_EQ(Variable("Picked"), 1);
  EXPECT_EQ(RightClick(BelowTheRows()), (Menus{kTreeMenu}));
  EXPECT_EQ(Variable("Picked"), 2);
  EXPECT_EQ(Variable("Picks") + Variable("Count"), 0);
}

TEST_P(BothTreesPopupTest, ARightClickBesideTheTreeShowsTheWindowsMenu) {
  OpenTree(GetParam());
  EXPECT_EQ(RightClick(BesideTheTree()), (Menus{kWindowMenu}));
  EXPECT_EQ(Variable("Count"), 1);
  EXPECT_EQ(Variable("Caller"), window_->GetInterface()->GetId()) << "the menu opened for the window";
  EXPECT_EQ(RightClick(OnRow("Engine"), -1), (Menus{kRowMenu})) << "and the tree's rows still show theirs";
  EXPECT_EQ(Variable("Picks") + Variable("Picked"), 0) << "a menu closed runs nothing";
}

TEST_P(BothTreesPopupTest, TheContextMenuKeyShowsTheFocusRowsOwnMenu) {
  OpenTree(GetParam());
  Focus("Engine");
  EXPECT_EQ(ContextKey(), (Menus{kRowMenu}));
  EXPECT_EQ(Variable("Picks"), 1);
  EXPECT_EQ(Variable("Caller"), 30);
  EXPECT_EQ(Variable("Picked") + Variable("Count"), 0);
}

INSTANTIATE_TEST_SUITE_P(Generations, BothTreesPopupTest, ::testing::Values(kTreeV1, kTreeV2),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return std::string(info.param == kTreeV1 ? "Version1" : "Version2");
                         });

TEST_F(TreePopupMenuTest, TheContextMenuKeyOnAVersion1NodeWithoutAMenuShowsTheTreesMenu) {
  OpenTree(kTreeV1);
  Focus("Engine/Piston");
  EXPECT_EQ(ContextKey(), (Menus{kTreeMenu}));
  EXPECT_EQ(Variable("Picked"), 1);
}

TEST_F(TreePopupMenuTest, TheContextMenuKeyOnAVersion2RowWithoutAMenuShowsNoneAndWithoutAFocusRowTheTrees) {
  OpenTree(kTreeV2);
  ASSERT_TRUE(V2().SetFocus(3));
  EXPECT_EQ(ContextKey(), (Menus{kTreeMenu})) << "no focus row: the tree's own menu";
  Focus("Engine/Piston");
  EXPECT_EQ(ContextKey(), Menus{}) << "the focus row names no menu: the request is the row's";
  EXPECT_EQ(Variable("Picked"), 1);
  EXPECT_EQ(Variable("Count"), 0);
}

TEST_F(TreePopupMenuTest, AVersion1TreeWithoutAMenuShowsTheWindowsForANodeWithoutOne) {
  OpenTree(kTreeV1, "");
  EXPECT_EQ(RightClick(OnRow("Engine/Piston")), (Menus{kWindowMenu}));
  EXPECT_EQ(Variable("Count"), 1);
  EXPECT_EQ(RightClick(OnRow("Wheel")), (Menus{kRowMenu}));
}

TEST_F(TreePopupMenuTest, TheCornerBetweenAVersion2TreesScrollBarsShowsTheTreesMenuNotTheWindows) {
  OpenTree(kTreeV2);
  const XiRect inner = V2().GetRect().Inflated(-1);
  const QPoint corner(inner.right - XiBrTreeV2Imp::ScrollBarWidth() / 2,
                      inner.bottom - XiBrTreeV2Imp::ScrollBarHeight() / 2);
  EXPECT_EQ(RightClick(corner), (Menus{kTreeMenu})) << "no pane lies under the corner";
  EXPECT_EQ(Variable("Picked"), 1);
  EXPECT_EQ(Variable("Count"), 0);
}

TEST_F(TreePopupMenuTest, AVersion2TreeWithoutAMenuShowsNoneForARowWithoutOne) {
  OpenTree(kTreeV2, "");
  EXPECT_EQ(RightClick(OnRow("Engine/Piston")), Menus{});
  EXPECT_EQ(RightClick(OnRow("Wheel")), (Menus{kRowMenu}));
  EXPECT_EQ(Variable("Count"), 0);
}

} // namespace XiBrTreePopupMenuTest
