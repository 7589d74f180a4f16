// A list as the source of a drag and as a drop target: which rows a drag
// takes, the row under the pointer, the upper-half rule and the drop actions.
#include "client/browser/controls/XiBrDragRows.h"
#include "client/browser/lists/tests/ListTestSupport.h"
#include "host/native/XinFocus.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace XiBrListDragDropTest {

constexpr char kList[] = "Table( Shop.Customers ) SelectionInTable( True ) "
                         "DragDrop { Condition( Customers.Id > 1 ) Target { Table( Shop.Customers ) "
                         "DropActions { Status( 0 ) } Position( Upper ) } } "
                         "Column { Value( Customers.Name ) } Column { Value( Customers.City ) }";

class XiBrListDragDropTest : public listtest::ListTest {
protected:
  void SetUp() override {
    ListTest::SetUp();
    AddVariable("Upper", XiValue::InitFromLong(7));
    Insert(1, "Ann", "Bern");
    Insert(2, "Bob", "Zug");
    Insert(3, "Cy", "Thun");
  }
  void TearDown() override {
    XiBrDropInfoImp::ClearCurrentDrop();
    ListTest::TearDown();
  }

  //! The text of the rows a drag started on the row takes; "<none>" when nothing is dragged.
  std::string Dragged(int32_t row) {
    XiBrDragRowSet rows(List().GetMainTable());
    if (!List().CollectDragRows(row, rows))
      return "<none>";
    std::vector<uint8_t> container;
    XiString text;
    EXPECT_TRUE(rows.MakeMessage(XiError(new XiErrorImp()), container, text));
    return text.GetText();
  }
  void Select(int32_t index) {
    XiDbRowGroup position;
    ASSERT_TRUE(List().PositionAt(index, position));
    ASSERT_TRUE(List().SelectRecord(position, true));
  }
  //! The window rectangle of the visible row.
  XinRect RowRect(int32_t row) const {
    XinRect rect{};
    EXPECT_TRUE(lm_get_cell_rect(&rect, Lm(), row, 0, 0, 1));
    return rect;
  }
  XiDragEvent At(int32_t h, int32_t v) {
    XiDragEvent event;
    event.point.h = h;
    event.point.v = v;
    event.data = message_.data();
    return event;
  }
  //! The message of the customers' first two rows.
  void MakeMessage() {
    XiBrDragRowSet rows(List().GetMainTable());
    for (int32_t row : {0, 1}) {
      XiDbRow main;
      ASSERT_TRUE(List().GetRowByIndex(row, main));
      rows.AddRow(*main);
    }
    std::vector<uint8_t> container;
    XiString text;
    ASSERT_TRUE(rows.MakeMessage(XiError(new XiErrorImp()), container, text));
    message_ = XiBrFrameDragData(container);
  }
  std::string DropRowName() const {
    const XiValue name = List().GetDropRows()->GetMainRow()->FindColumn(XiString("Name"))->GetValue();
    return name->IsNull() ? "null" : name.AsString().GetText();
  }
  XiValue Variable(const char* name) const {
    return application_->GetContext()->FindVariable(XiString(name))->GetValue();
  }

  //! The user presses on the visible row's first cell (in a column whose cells take no focus, where a
  //! press may start a drag) and moves the mouse past the drag distance.
  void StartDragWithMouse(int32_t row) {
    Lm()->columns[0]->attrib |= 0x4000;
    QWidget* input = XinInputWidget(xi_get_window(window_->GetInterface()->GetXiObject()));
    ASSERT_NE(input, nullptr);
    const XinRect rect = RowRect(row);
    const QPoint from((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    QTest::mousePress(input, Qt::LeftButton, {}, from);
    QTest::mouseMove(input, QPoint(from.x() + 10, from.y()));
    QTest::mouseRelease(input, Qt::LeftButton, {}, QPoint(from.x() + 10, from.y()));
    browsertest::Pump();
  }
  bool Marked(int32_t row) const { return (lm_get_attrib(Lm(), LM_ROW, row, 0) & XiBrListImp::kMarkedRow) != 0; }

  std::vector<uint8_t> message_;
};

TEST_F(XiBrListDragDropTest, AMouseDragOfAMarkedRowStartsTheDragOfItsRows) {
  Open(kList);
  EXPECT_TRUE(Marked(0));
  EXPECT_TRUE(Marked(2));
  ASSERT_EQ(DropRowName(), "null");
  StartDragWithMouse(1);
  EXPECT_EQ(DropRowName(), "Bob") << "the drag condition was read on the row the drag started on";
}

TEST_F(XiBrListDragDropTest, AListWithoutADefinitionMarksNoRowAndDragsNothing) {
  Open("Table( Shop.Customers ) SelectionInTable( True ) Column { Value( Customers.Name ) }");
  EXPECT_FALSE(Marked(0));
  EXPECT_FALSE(Marked(1));
  StartDragWithMouse(1);
  EXPECT_FALSE(List().GetDropRows());
}

TEST_F(XiBrListDragDropTest, ADragTakesEverySelectedRowWhateverRowItStartsOn) {
  Open(kList);
  ASSERT_TRUE(List().GetDropInfo());
  ASSERT_TRUE(List().GetDropRows());
  Select(0);
  Select(2);
  EXPECT_EQ(Dragged(0), "<none>"); // Ann's Id fails the drag condition
  EXPECT_EQ(Dragged(1), "1\tAnn\tBern\n3\tCy\tThun");
  EXPECT_EQ(Dragged(7), "<none>"); // no such row
}

TEST_F(XiBrListDragDropTest, WithoutASelectionTableOrADefinitionNothingIsDragged) {
  Open("Table( Shop.Customers ) DragDrop { Condition( True ) } Column { Value( Customers.Name ) }");
  EXPECT_EQ(Dragged(1), "<none>"); // neither a selection table nor key preselection
  (void)window_->Close(true);
  window_.Clear();
  Open("Table( Shop.Customers ) SelectionInTable( True ) Column { Value( Customers.Name ) }");
  Select(1);
  EXPECT_FALSE(List().GetDropRows());
  EXPECT_EQ(Dragged(1), "<none>");
  XiDragEvent event = At(List().GetRect().left + 5, RowRect(0).top + 1);
  EXPECT_FALSE(List().OnDragOver(event));
  EXPECT_FALSE(List().OnDrop(event));
}

TEST_F(XiBrListDragDropTest, ADragOverTellsTheRowUnderThePointerAndItsHalf) {
  Open(kList);
  MakeMessage();
  const int32_t h = List().GetRect().left + 5;
  const XinRect second = RowRect(1);
  const int32_t middle = (second.top + second.bottom) / 2;
  XiDragEvent upper = At(h, second.top);
  ASSERT_TRUE(List().OnDragOver(upper));
  EXPECT_EQ(upper.answer, 1);
  EXPECT_EQ(upper.answer3, 1);
  EXPECT_EQ(DropRowName(), "Bob");
  EXPECT_FALSE(Variable("Upper").AsBool()); // the drag-over tells the target false
  XiDragEvent atMiddle = At(h, middle);
  ASSERT_TRUE(List().OnDragOver(atMiddle));
  EXPECT_EQ(atMiddle.answer3, 0); // exactly at the middle is not the upper half
  XiDragEvent below = At(h, RowRect(2).bottom + 3);
  ASSERT_TRUE(List().GetRect().ContainsPoint(below.point));
  ASSERT_TRUE(List().OnDragOver(below));
  EXPECT_EQ(DropRowName(), "null"); // below the rows the targets see an empty row
  XiDragEvent outside = At(List().GetRect().right + 20, second.top);
  EXPECT_FALSE(List().OnDragOver(outside));
}

TEST_F(XiBrListDragDropTest, ADropRunsTheTargetsActionsWithTheUpperHalfState) {
  Open(kList);
  MakeMessage();
  const XinRect third = RowRect(2);
  actiontest::StatusActionImp::Executions() = 0;
  XiDragEvent lower = At(List().GetRect().left + 5, third.bottom);
  ASSERT_TRUE(List().OnDrop(lower));
  EXPECT_EQ(lower.answer3, 0);
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 1);
  EXPECT_FALSE(Variable("Upper").AsBool());
  EXPECT_EQ(DropRowName(), "Cy");
  XiDragEvent upper = At(List().GetRect().left + 5, third.top);
  ASSERT_TRUE(List().OnDrop(upper));
  EXPECT_EQ(upper.answer3, 1);
  EXPECT_TRUE(Variable("Upper").AsBool());
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 2);
  EXPECT_TRUE(XiBrDropInfoImp::GetCurrentDropDefinition()) << "the drop stays current until the next drag";
}

} // namespace XiBrListDragDropTest
