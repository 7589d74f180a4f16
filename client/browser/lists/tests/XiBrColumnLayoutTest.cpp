// The user's layout of list columns: the colours and font the user gave a
// column (its own cell items), the layout element each column writes (checked
// as a node tree), the filter text without the column's field name, and the
// layout read back into a real list: widths, read-only and focus flags,
// filters, and the shown columns of a saved window layout.
#include "client/browser/lists/tests/ListTestSupport.h"
#include "framework/resdef/XiResProperties.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "xi/XiFont.h"
#include "xi/lm/LmFocus.h"
#include "xi/te/TxtRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace XiBrColumnLayoutTest {

using listtest::Rows;

constexpr char kList[] = "Table( Shop.Customers ) Column { Id( 21 ) Value( Customers.Name ) } "
                         "Column { Id( 22 ) Value( Customers.City ) }";

XiResNodeWriter NewTree() { return XiResNodeWriter(XiResBaseProperty(new XiResCompositePropertyImp())); }

//! The ids of the node's elements, each composite's children after it.
void AppendIds(const XiResNode& node, std::string& ids) {
  for (int32_t index = 0; index < node->ChildCount(); ++index) {
    const XiResNode child = node->ChildAt(index);
    ids += (ids.empty() ? "" : " ") + std::to_string(child->GetDefinition()->GetId());
    AppendIds(child, ids);
  }
}

std::string Ids(const XiResNodeWriter& tree) {
  std::string ids;
  AppendIds(tree.GetRoot(), ids);
  return ids;
}

void Long(XiResNodeWriter& tree, int32_t id, int32_t number) {
  (void)tree.Begin(id, XiResKind::Long);
  (void)tree.AddValue(XiValue::InitFromLong(number));
}

void Bool(XiResNodeWriter& tree, int32_t id, bool flag) {
  (void)tree.Begin(id, XiResKind::Bool);
  (void)tree.AddValue(XiValue::InitFromBool(flag ? 1 : 0));
}

class XiBrColumnLayoutTest : public listtest::ListTest {
protected:
  void SetUp() override {
    ListTest::SetUp();
    Insert(1, "Ann", "Bern");
    Insert(2, "Bob", "Zug");
  }
  //! The shown column of the id.
  XiBrColumnImp& Column(int32_t id) const {
    const XiControl control = List().FindChildById(id);
    EXPECT_TRUE(control && control->IsKindOf(XiBrColumnImp::StaticClassId())) << "no column " << id;
    return static_cast<XiBrColumnImp&>(*control);
  }
  //! The column's layout as a node tree.
  static XiResNodeWriter Saved(XiBrColumnImp& column) {
    XiResNodeWriter tree = NewTree();
    column.SaveState(tree);
    return tree;
  }
  //! The layout's children (after value and id) read into the column; what was reported.
  static std::string Restore(XiBrColumnImp& column, const XiResNodeWriter& tree) {
    const XiError sink(new XiErrorImp());
    const XiResource reader(new XiResourceImp(tree.GetRoot(), sink));
    EXPECT_TRUE(reader->Next() && reader->ExpectComposite());
    column.RestoreState(*reader);
    return sink->HasError() ? std::to_string(sink->GetCode()) + " " + sink->GetMessage().GetText() : "";
  }
  //! The list's configuration read back from the tree; what was reported.
  std::string ReadBack(const XiResNodeWriter& written) const {
    const XiError sink(new XiErrorImp());
    const XiResource reader(new XiResourceImp(written.GetRoot(), sink));
    EXPECT_TRUE(reader->Next());
    List().ReadConfig(*reader, XiBrListImp::ConfigOptions{false});
    return sink->HasError() ? sink->GetMessage().GetText() : "";
  }
  //! The ids of the columns the list shows, in its order.
  std::string ShownIds() const {
    std::string ids;
    for (int32_t index = 0; index < List().ChildCount(); ++index)
      ids += (index ? " " : "") + std::to_string(List().GetChild(index)->GetId());
    return ids;
  }
};

TEST_F(XiBrColumnLayoutTest, TheOwnColourItemIsOneItemThatTakesEachColour) {
  Open(kList);
  XiBrColumnImp& name = Column(21);
  const int32_t before = name.ColorItemCount();
  name.SetColor(0, XiColor(0x0000FFu));
  name.SetColor(0, XiColor(0x00FF00u));
  ASSERT_EQ(name.ColorItemCount(), before + 1);
  ASSERT_TRUE(name.HasOwnColorItem());
  const XiBrCellColorImp& item = *name.ColorItemAt(before);
  EXPECT_TRUE(item.HasForeground());
  EXPECT_FALSE(item.HasBackground());
  EXPECT_EQ(std::string(item.GetForegroundExpression()->GetTextInStyle(XiExprStyle::Script).GetText()),
            std::to_string(0x00FF00u));
  name.SetColor(1, XiColor(0x123456u));
  EXPECT_EQ(name.ColorItemCount(), before + 1);
  EXPECT_TRUE(item.HasForeground());
  EXPECT_TRUE(item.HasBackground());
  EXPECT_EQ(Shown(), (Rows{"Ann|Bern", "Bob|Zug"})) << "the cells draw on";
}

TEST_F(XiBrColumnLayoutTest, AColumnWithoutOwnItemsWritesItsSettingsOnly) {
  Open(kList);
  EXPECT_EQ(Ids(Saved(Column(21))), "1637 1070 1050 1555 1618 1548");
}

TEST_F(XiBrColumnLayoutTest, OwnColoursAndAPlainFontAreWrittenWithoutStyles) {
  Open(kList);
  XiBrColumnImp& name = Column(21);
  name.SetColor(1, XiColor(0x123456u));
  XiFont plain;
  XiFont::Get(&plain, 2, 12, 0, 0, 0);
  name.SetFont(plain);
  EXPECT_EQ(Ids(Saved(name)), "1637 1070 1050 1555 1618 1548 3045 3022 3208 1557 1517 1518");
  XiFont bold;
  XiFont::Get(&bold, 2, 12, 1, 0, 1);
  name.SetFont(bold);
  EXPECT_EQ(name.FontItemCount(), 1) << "the own font item changes its font";
  EXPECT_EQ(Ids(Saved(name)), "1637 1070 1050 1555 1618 1548 3045 3022 3208 1557 1517 1518 1523 1797");
}

TEST_F(XiBrColumnLayoutTest, TheFilterTextLeavesOutTheQualifiedFieldNameEveryTime) {
  Open(std::string(kList) + " Column { Id( 23 ) Value( Customers.Name == \"A\" || Customers.Name == \"B\" ) }");
  XiBrColumnImp& name = Column(21);
  const XiDbRowGroup group = List().GetRowGroup();
  EXPECT_STREQ(XiBrColumnImp::QualifiedFieldName(*name.GetFieldPosition(), *group).GetText(), "Customers.Name");
  const XiExpr twice = Column(23).GetValueArgument().GetSourceExpression();
  ASSERT_TRUE(twice);
  const std::string text = name.FilterText(twice, *group).GetText();
  EXPECT_EQ(text.find("Customers.Name"), std::string::npos) << text;
  EXPECT_NE(text.find("\"A\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"B\""), std::string::npos) << text;
  EXPECT_STREQ(name.FilterText(XiExpr(), *group).GetText(), "");
  EXPECT_STREQ(Column(23).FilterText(twice, *group).GetText(), "") << "no field: no text";
}

TEST_F(XiBrColumnLayoutTest, ARestoredLayoutSetsWidthReadOnlyAndFilter) {
  Open(kList);
  XiBrColumnImp& city = Column(22);
  XiResNodeWriter tree = NewTree();
  (void)tree.Begin(XiBrColumnImp::kLayoutId, XiResKind::Composite);
  Long(tree, 1555, 80); // widths go in steps of 8 pixels
  Bool(tree, 1548, true);
  Bool(tree, 1618, true);
  (void)tree.Begin(3142, XiResKind::String);
  (void)tree.AddValue(XiValue::InitFromText("Zug"));
  Long(tree, 3999, 1); // no element of a column's layout
  Bool(tree, 1548, true);
  (void)tree.End(XiBrColumnImp::kLayoutId);
  const std::string reported = Restore(city, tree);
  EXPECT_EQ(reported.substr(0, 3), "101") << "the stray element is reported: " << reported;
  EXPECT_EQ(city.GetWidth(), 80);
  EXPECT_TRUE(city.IsReadOnly());
  EXPECT_TRUE(city.HasAttribute(XiBrColumnImp::kNoFocusAttribute));
  const XiHandle<XiBrColumnImp> definition = List().FindColumnById(22);
  ASSERT_TRUE(definition && definition->GetFilterCondition());
  const XiDbRowGroup group = List().GetRowGroup();
  EXPECT_EQ(std::string(definition->FilterText(definition->GetFilterCondition(), *group).GetText()).find("Customers"),
            std::string::npos);
}

TEST_F(XiBrColumnLayoutTest, AFilterTextThatDoesNotParseIsDroppedAndAButtonKeepsTheFocus) {
  Open("Table( Shop.Customers ) Column { Id( 21 ) Value( Customers.Name ) Button { Kind( Full ) } }");
  XiBrColumnImp& name = Column(21);
  XiResNodeWriter tree = NewTree();
  (void)tree.Begin(XiBrColumnImp::kLayoutId, XiResKind::Composite);
  (void)tree.Begin(3142, XiResKind::String);
  (void)tree.AddValue(XiValue::InitFromText("= ((("));
  Bool(tree, 1618, true);
  (void)tree.End(XiBrColumnImp::kLayoutId);
  EXPECT_EQ(Restore(name, tree), "");
  EXPECT_FALSE(List().FindColumnById(21)->GetFilterCondition()) << "no filter";
  EXPECT_FALSE(name.HasAttribute(XiBrColumnImp::kNoFocusAttribute)) << "a cell button needs the focus";
}

TEST_F(XiBrColumnLayoutTest, AFilterSavedIsRestoredWithoutTheFieldName) {
  Open(kList);
  XiBrColumnImp& city = Column(22);
  XiResNodeWriter tree = NewTree();
  (void)tree.Begin(XiBrColumnImp::kLayoutId, XiResKind::Composite);
  (void)tree.Begin(3142, XiResKind::String);
  (void)tree.AddValue(XiValue::InitFromText("Zug"));
  (void)tree.End(XiBrColumnImp::kLayoutId);
  ASSERT_EQ(Restore(city, tree), "");
  const XiHandle<XiBrColumnImp> definition = List().FindColumnById(22);
  ASSERT_TRUE(definition->GetFilterCondition());
  const XiDbRowGroup group = List().GetRowGroup();
  const std::string full = definition->GetFilterCondition()->GetTextInStyle(XiExprStyle::Script).GetText();
  const std::string text = definition->FilterText(definition->GetFilterCondition(), *group).GetText();
  EXPECT_NE(full.find("Customers.City"), std::string::npos) << full;
  EXPECT_EQ(text.find("Customers.City"), std::string::npos) << text;
  EXPECT_NE(text.find("Zug"), std::string::npos) << text;
  // Written with the column's layout.
  EXPECT_EQ(Ids(Saved(city)), "1637 1070 1050 1555 1618 1548 3142");
}

TEST_F(XiBrColumnLayoutTest, TheWindowsSavedLayoutBringsWidthsAndShownColumnsBack) {
  Open(kList);
  Column(21).SetWidth(88);
  XiResNodeWriter written = NewTree();
  List().WriteConfig(written);
  // The city column goes, the name column changes its width.
  XiBrListImp::RemoveShownColumn(List().FindChildById(22));
  Column(21).SetWidth(30);
  ASSERT_EQ(ShownIds(), "21");
  EXPECT_EQ(ReadBack(written), "");
  EXPECT_EQ(ShownIds(), "21 22");
  EXPECT_EQ(Column(21).GetWidth(), 88);
  EXPECT_EQ(Shown(), (Rows{"Ann|Bern", "Bob|Zug"}));
  // A layout without the city column removes it.
  XiBrListImp::RemoveShownColumn(List().FindChildById(22));
  XiResNodeWriter nameOnly = NewTree();
  List().WriteConfig(nameOnly);
  ASSERT_TRUE(List().FindColumnById(22));
  const XiHandle<XiBrColumnImp> back = List().FindColumnById(22)->Clone();
  List().AddChild(XiControl(back.Get()));
  ASSERT_EQ(ShownIds(), "21 22");
  (void)ReadBack(nameOnly);
  EXPECT_EQ(ShownIds(), "21");
}

TEST_F(XiBrColumnLayoutTest, AColumnShownAgainTakesItsSavedPlaceAndTheFixedColumnsStay) {
  Open(kList + std::string(" Column { Id( 23 ) Value( Customers.Id ) }"));
  List().SetFixedColumns(1);
  XiResNodeWriter written = NewTree();
  List().WriteConfig(written);
  // The first column goes; the layout brings it back before the others, not after them.
  XiBrListImp::RemoveShownColumn(List().FindChildById(21));
  ASSERT_EQ(ShownIds(), "22 23");
  EXPECT_EQ(ReadBack(written), "");
  EXPECT_EQ(ShownIds(), "21 22 23");
  EXPECT_EQ(List().GetFixedColumns(), 1);
  ASSERT_NE(Lm(), nullptr);
  std::string managed;
  for (int32_t column = 0; column < Lm()->nbr_columns; ++column)
    managed += (column ? " " : "") + std::to_string(Lm()->columns[column]->cid);
  EXPECT_EQ(managed, "21 22 23") << "the list manager holds the saved order";
  ASSERT_TRUE(lm_is_focus_row(Lm(), 0)) << "the first row holds the focus";
  EXPECT_EQ(Shown(), (Rows{"Ann|Bern|1", "Bob|Zug|2"})) << "the focus row's cells too";
}

TEST_F(XiBrColumnLayoutTest, AMovedColumnTakesTheFocusAndTheTextBeingEditedWithIt) {
  Open(kList);
  ASSERT_NE(Lm(), nullptr);
  // Narrow enough for both to show whole: the edit goes on in the moved column.
  Column(21).SetWidth(64);
  Column(22).SetWidth(64);
  int32_t row = -1, column = -1;
  ASSERT_TRUE(lm_focus_cell_get(Lm(), &row, &column, nullptr));
  ASSERT_EQ(column, 0) << "the name column has the focus";
  ASSERT_EQ(lm_edit_state(Lm()), LM_EDIT_LIVE);
  txt_set_text(lm_focus_editor(Lm()), "Annie");
  static_cast<XiColumnImp&>(Column(21)).MoveTo(1, false);
  EXPECT_EQ(ShownIds(), "22 21");
  ASSERT_TRUE(lm_focus_cell_get(Lm(), &row, &column, nullptr));
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 1) << "the focus goes with its column";
  ASSERT_EQ(lm_edit_state(Lm()), LM_EDIT_LIVE);
  EXPECT_STREQ(lm_focus_editor(Lm())->text, "Annie") << "the edit goes on where it was";
  char text[64];
  EXPECT_STREQ(lm_get_text(Lm(), text, sizeof text, 0, 0, 0), "Bern") << "the neighbour keeps its own text";
  EXPECT_EQ(Shown()[1], "Zug|Bob");
}

TEST_F(XiBrColumnLayoutTest, ARemovedFocusColumnLeavesTheNeighbourItsOwnText) {
  Open(kList);
  ASSERT_NE(Lm(), nullptr);
  ASSERT_EQ(lm_edit_state(Lm()), LM_EDIT_LIVE);
  XiBrListImp::RemoveShownColumn(List().FindChildById(21));
  ASSERT_EQ(ShownIds(), "22");
  EXPECT_EQ(Shown(), (Rows{"Bern", "Zug"}));
  XI_TEXT* editor = lm_focus_editor(Lm());
  ASSERT_NE(editor, nullptr) << "the focus stays in the list";
  EXPECT_STREQ(editor->text, "Bern") << "the edit starts afresh in the cell that took the focus";
}

TEST_F(XiBrColumnLayoutTest, ALayoutReadBeforeTheListIsCreatedGivesTheCreatedListItsOrder) {
  Open(kList + std::string(" Column { Id( 23 ) Value( Customers.Id ) }"));
  static_cast<XiColumnImp&>(Column(23)).MoveTo(0, false);
  ASSERT_EQ(ShownIds(), "23 21 22");
  List().SetFixedColumns(1);
  XiResNodeWriter written = NewTree();
  List().WriteConfig(written);
  (void)window_->Close(true);
  browsertest::Pump();
  // A window of the same list, read and not yet opened, takes the layout; its list is created in it.
  Build("Window { Title( \"Customers\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) List { Id( 20 ) Top( 8 ) "
        "Left( 8 ) Bottom( 300 ) Right( 400 ) " +
        std::string(kList) + " Column { Id( 23 ) Value( Customers.Id ) } } }");
  ASSERT_EQ(List().GetXiObject(), nullptr);
  EXPECT_EQ(ReadBack(written), "");
  EXPECT_EQ(ShownIds(), "21 22 23") << "nothing moves before the list is created";
  ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
  browsertest::Pump();
  ASSERT_NE(Lm(), nullptr);
  EXPECT_EQ(ShownIds(), "23 21 22");
  std::string managed;
  for (int32_t column = 0; column < Lm()->nbr_columns; ++column)
    managed += (column ? " " : "") + std::to_string(Lm()->columns[column]->cid);
  EXPECT_EQ(managed, "23 21 22");
  EXPECT_EQ(Lm()->fixed_columns, 1) << "the layout's fixed column is the created list's";
  EXPECT_EQ(Shown(), (Rows{"1|Ann|Bern", "2|Bob|Zug"}));
}

TEST_F(XiBrColumnLayoutTest, FixedColumnsGivenBeforeCreationStayWhileTheListScrollsAcross) {
  Build("Window { Title( \"Customers\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) List { Id( 20 ) Top( 8 ) "
        "Left( 8 ) Bottom( 300 ) Right( 200 ) " +
        std::string(kList) + " Column { Id( 23 ) Value( Customers.Id ) } } }");
  ASSERT_EQ(List().GetXiObject(), nullptr);
  List().SetFixedColumns(1);
  ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
  browsertest::Pump();
  LM_RECORD* lm = Lm();
  ASSERT_NE(lm, nullptr);
  ASSERT_EQ(lm->fixed_columns, 1) << "the definition's fixed columns reach the list manager";
  for (const int32_t id : {21, 22, 23})
    Column(id).SetWidth(160); // wider together than the list
  ASSERT_TRUE(lm_hscroll_needed(lm));
  XinRect fixedBefore{}, scrollingBefore{};
  ASSERT_NE(lm_get_rect(lm, 2, 0, &fixedBefore), nullptr);
  ASSERT_NE(lm_get_rect(lm, 2, 2, &scrollingBefore), nullptr);
  List().SetLeftColumn(2);
  EXPECT_EQ(lm->fixed_columns, 1);
  EXPECT_EQ(lm->first_visible_column, 2);
  XinRect fixedAfter{}, scrollingAfter{};
  ASSERT_NE(lm_get_rect(lm, 2, 0, &fixedAfter), nullptr);
  ASSERT_NE(lm_get_rect(lm, 2, 2, &scrollingAfter), nullptr);
  EXPECT_EQ(fixedAfter.left, fixedBefore.left) << "the fixed column stays in place";
  EXPECT_LT(scrollingAfter.left, scrollingBefore.left) << "the scrolling columns move left";
  EXPECT_GE(scrollingAfter.left, fixedAfter.right - 4) << "the first scrolling column shown follows the fixed one";
}

} // namespace XiBrColumnLayoutTest
