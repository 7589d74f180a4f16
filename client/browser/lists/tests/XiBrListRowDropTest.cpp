// Rows dropped inside a list's list manager: the first record goes into the
// row "Pick" (or that row is cleared), the control's id and the four flags
// into their variables (the fourth flag before the third), the second record
// into the row "Other" unless the first or second flag is set, and the drop
// actions run; a first record of another table than Pick's is refused with a
// note and changes nothing.
#include "client/browser/lists/tests/ListTestSupport.h"
#include "host/native/XinFocus.h"
#include "xi/XiListCalls.h"

#include <QTest>

namespace XiBrListRowDropTest {

namespace {

class ListRowDropTest : public listtest::ListTest {
protected:
  void AddTables() override {
    towns_ = filedbtest::MakeTable<XiDbCDM2TableImp>(*shop_, "Towns", {{"Id", XiTypeCode::LongInt}});
  }
  void TearDown() override {
    pick_.Clear();
    other_.Clear();
    towns_.Clear();
    ListTest::TearDown();
  }
  //! The customers in a list whose row drops go to Pick (over the table) and Other, opened.
  void OpenList(XiDbTableImp& pickTable, const std::string& more = "") {
    const char* names[] = {"Ada", "Blaise", "Carl"};
    for (int32_t id = 1; id <= 3; ++id)
      Insert(id, names[id - 1], "Town");
    AddVariable("Dropped", XiValue::InitFromLong(-1));
    for (const char* flag : {"F1", "F2", "F3", "F4"})
      AddVariable(flag, XiValue::InitFromBool(0));
    Build("Window { Title( \"Customers\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) List { Id( 20 ) Top( 8 ) "
          "Left( 8 ) Bottom( 300 ) Right( 400 ) Table( Shop.Customers ) Column { Value( Customers.Name ) } "
          "RowDrop { First( Pick ) Second( Other ) Control( Dropped ) Flag1( F1 ) Flag2( F2 ) Flag3( F3 ) "
          "Flag4( F4 ) " +
          more + "Actions { Status( 0 ) } } } }");
    auto& context = static_cast<XiBrInterfaceImp&>(*window_->GetInterface()).GetContext();
    pick_ = Row(pickTable, "Pick");
    other_ = Row(*customers_, "Other");
    for (const XiDbRowGroup& row : {pick_, other_})
      context.DeclareVariable(row, XiDbView(), nullptr, XiError(), XiResAction());
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
    ASSERT_EQ(Reported(), "");
  }
  static XiDbRowGroup Row(XiDbTableImp& table, const char* name) {
    const XiDbRowGroup row(new XiDbRowGroupImp(table));
    row->RenameMainRow(XiString(name));
    row->SaveOriginalValues();
    return row;
  }
  //! The name the row holds; "<empty>" for a cleared row.
  static std::string NameIn(const XiDbRowGroup& row) {
    const XiDbColumn name = row->GetMainRow()->FindColumn(XiString("Name"));
    const XiValue value = name ? name->GetValue() : XiValue();
    return value && !value->IsNull() ? value.AsString().GetText() : "<empty>";
  }
  std::string Flags() const {
    std::string flags;
    for (const char* flag : {"F1", "F2", "F3", "F4"})
      flags += application_->GetContext()->FindVariable(flag)->GetValue().AsBool() ? "1" : "0";
    return flags;
  }
  int32_t Dropped() const { return application_->GetContext()->FindVariable("Dropped")->GetValue().AsLong(); }
  XiBrListImp::RowDrop Drop(std::array<uint8_t, 4> flags) const {
    XiBrListImp::RowDrop drop;
    drop.control = XiControl(&List());
    drop.first = List().RecordAtRow(1);
    drop.second = List().RecordAtRow(2);
    drop.flags = flags;
    return drop;
  }

  //! The centre of the visible row's first cell, in the window's pixels.
  QPoint CellCentre(int32_t row) const {
    XinRect rect{};
    EXPECT_TRUE(lm_get_cell_rect(&rect, Lm(), row, 0, 0, 1));
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  }
  //! The user drags the visible row with the mouse by its first column (made one whose cells take no
  //! focus, where a press may start a drag) and lets go at the point.
  void DragRow(int32_t row, const QPoint& onto) {
    Lm()->columns[0]->attrib |= 0x4000;
    QWidget* input = XinInputWidget(xi_get_window(window_->GetInterface()->GetXiObject()));
    ASSERT_NE(input, nullptr);
    const QPoint from = CellCentre(row);
    QTest::mousePress(input, Qt::LeftButton, {}, from);
    QTest::mouseMove(input, QPoint(from.x() + 10, from.y()));
    QTest::mouseMove(input, onto);
    QTest::mouseRelease(input, Qt::LeftButton, {}, onto);
    browsertest::Pump();
  }

  XiHandle<XiDbCDM2TableImp> towns_;
  XiDbRowGroup pick_;
  XiDbRowGroup other_;
};

struct DropCase {
  const char* name;
  std::array<uint8_t, 4> flags;
  const char* more; //!< further row-drop settings
  const char* pick;
  const char* other;
  const char* written; //!< F1 to F4
};

class ListRowDropCaseTest : public ListRowDropTest, public ::testing::WithParamInterface<DropCase> {};

const DropCase kDropCases[] = {
    {"BothRecordsGoIntoTheirRows", {0, 0, 0, 0}, "", "Blaise", "Carl", "0000"},
    {"TheFourthFlagComesBeforeTheThird", {0, 0, 0, 1}, "", "Blaise", "Carl", "0010"},
    {"TheFirstFlagClearsTheSecondRow", {1, 0, 1, 0}, "", "Blaise", "<empty>", "1001"},
    {"TheSecondFlagClearsTheSecondRow", {0, 1, 0, 0}, "", "Blaise", "<empty>", "0100"},
    {"ClearingTheFirstRowIgnoresTheFirstRecord", {0, 0, 0, 0}, "ClearFirst( True ) ", "<empty>", "Carl", "0000"},
};

TEST_P(ListRowDropCaseTest, FillsTheRowsAndTargetsAndRunsTheActions) {
  OpenList(*customers_, GetParam().more);
  pick_->GetMainRow()->FindColumn(XiString("Name"))->GetValue()->AssignFrom(*XiValue::InitFromText("Before"));
  other_->GetMainRow()->FindColumn(XiString("Name"))->GetValue()->AssignFrom(*XiValue::InitFromText("Before"));
  actiontest::StatusActionImp::Executions() = 0;
  List().OnRowDrop(Drop(GetParam().flags));
  EXPECT_EQ(NameIn(pick_), GetParam().pick);
  EXPECT_EQ(NameIn(other_), GetParam().other);
  EXPECT_EQ(Flags(), GetParam().written);
  EXPECT_EQ(Dropped(), 20);
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 1);
  EXPECT_TRUE(application_->notes.empty());
}

INSTANTIATE_TEST_SUITE_P(Lists, ListRowDropCaseTest, ::testing::ValuesIn(kDropCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListRowDropTest, ARecordOfAnotherTableIsRefusedWithANote) {
  OpenList(*towns_);
  actiontest::StatusActionImp::Executions() = 0;
  List().OnRowDrop(Drop({1, 1, 1, 1}));
  ASSERT_EQ(application_->notes.size(), 1u);
  XiString text;
  EXPECT_EQ(application_->notes[0], GetString(text, XiBrListImp::kMsgRowDropOtherTable).GetText());
  EXPECT_EQ(Dropped(), -1) << "no target is set";
  EXPECT_EQ(Flags(), "0000");
  EXPECT_EQ(NameIn(other_), "<empty>");
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 0) << "no action runs";
}

TEST_F(ListRowDropTest, TheRowsHandedToTheListManagerAreMarked) {
  OpenList(*customers_);
  for (int32_t row = 0; row < 3; ++row)
    EXPECT_NE(lm_get_attrib(Lm(), LM_ROW, row, 0) & XiBrListImp::kMarkedRow, 0) << row;
}

TEST_F(ListRowDropTest, ARowDraggedOntoAnotherWithTheMouseFillsTheRowsAndRunsTheActions) {
  OpenList(*customers_);
  actiontest::StatusActionImp::Executions() = 0;
  DragRow(0, CellCentre(2));
  EXPECT_EQ(NameIn(pick_), "Ada");
  EXPECT_EQ(NameIn(other_), "Carl");
  EXPECT_EQ(Dropped(), 20) << "the list the row came from";
  EXPECT_EQ(Flags(), "0000");
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 1);
}

TEST_F(ListRowDropTest, ARowDroppedBelowTheRowsLeavesTheSecondRowEmpty) {
  OpenList(*customers_);
  other_->GetMainRow()->FindColumn(XiString("Name"))->GetValue()->AssignFrom(*XiValue::InitFromText("Before"));
  actiontest::StatusActionImp::Executions() = 0;
  const QPoint last = CellCentre(2);
  DragRow(1, QPoint(last.x(), last.y() + 60));
  EXPECT_EQ(NameIn(pick_), "Blaise");
  EXPECT_EQ(NameIn(other_), "<empty>");
  EXPECT_EQ(Flags(), "1000") << "the first flag: below the rows";
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 1);
}

} // namespace

} // namespace XiBrListRowDropTest
