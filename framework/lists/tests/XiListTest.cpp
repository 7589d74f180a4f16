// Lists, columns, rows and cells as the interface event dispatch sees them:
// an event about a cell or a row reaches the window with a new control that
// holds a copy of the cell's or row's record.
#include "framework/lists/XiList.h"
#include "framework/lists/tests/XiListTestSupport.h"

#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "xi/XiEvent.h"
#include "xi/lm/LmCallbacks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using XiListTest = listtest::ListWindowTest<listtest::PlainListImp>;

// The flag reads true before Create and false after it, although the test does not clear it in
// between.
TEST_F(XiListTest, AListWithItsColumnsIsCreatedAndItsFlagOnlySetBefore) {
  list_->SetResizeWithWindow(true);
  EXPECT_TRUE(list_->GetResizeWithWindow());
  EXPECT_EQ(list_->GetTabKind(), 2);
  ASSERT_TRUE(window_->Create());
  EXPECT_TRUE(list_->IsCreated());
  EXPECT_TRUE(second_->IsCreated());
  EXPECT_EQ(list_->ChildCount(), 2);
  EXPECT_FALSE(list_->GetResizeWithWindow());
  list_->SetResizeWithWindow(false);
  // Both numbers are searched for anywhere in the collected list, so neither their order nor other
  // entries matter.
  const auto& raised = XiFrameworkTestHost::Raised();
  EXPECT_NE(std::find(raised.begin(), raised.end(), 18191), raised.end());
  EXPECT_NE(std::find(raised.begin(), raised.end(), 18195), raised.end());
}

// The cell is a plain record on the stack, tied to the test's controls only by its interface and
// parent pointers. The dispatch has to find the list and the column from these and from the two
// numbers.
TEST_F(XiListTest, ACharacterInACellReachesTheWindowAsANewCellOfItsColumn) {
  ASSERT_TRUE(window_->Create());
  XI_OBJ cell{};
  cell.type = XIT_CELL;
  cell.itf = itf_->GetXiObject();
  cell.parent = list_->GetXiObject();
  cell.v.cell.row = 3;
  // Columns count from zero in the order of AddChild: SetUp adds first_ and then second_, so 1
  // must come back as second_.
  cell.v.cell.column = 1;
  XI_EVENT character = xi_event_make(XIE_CHAR_CELL, &cell);
  character.object.chr.key = 'k';
  InterfaceEventHandler(itf_->GetXiObject(), &character);
  const auto made = XiHandle<XiCellImp>::Cast(window_->lastControl);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetRowNumber(), 3);
  EXPECT_EQ(made->GetColumn().Get(), second_.Get());
  EXPECT_EQ(made->GetListHandle().Get(), list_.Get());
  // Holding the first control keeps it alive, so the second one cannot be allocated at the same
  // address and compare equal by chance.
  const XiControl before = window_->lastControl;
  InterfaceEventHandler(itf_->GetXiObject(), &character);
  EXPECT_NE(window_->lastControl.Get(), before.Get()) << "a new cell control for every event";
}

TEST_F(XiListTest, TheFocusEnteringARowReachesTheWindowAsARowControl) {
  ASSERT_TRUE(window_->Create());
  XI_OBJ row{};
  row.type = XIT_ROW;
  row.itf = itf_->GetXiObject();
  row.parent = list_->GetXiObject();
  row.v.row.row = 2;
  XI_EVENT enter = xi_event_make(XIE_ON_ROW, &row);
  InterfaceEventHandler(itf_->GetXiObject(), &enter);
  const auto made = XiHandle<XiRowImp>::Cast(window_->lastControl);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetRowNumber(), 2);
  EXPECT_EQ(made->GetList().Get(), list_.Get());
  // The flag is read from the event itself, which is where a handler's refusal would show; here
  // the row may be entered.
  EXPECT_EQ(enter.refused, 0);
}

} // namespace

namespace {

//! Answers every cell request with its text, keeping the offered size or not.
class AnsweringWindowImp : public XiTestWindowImp {
public:
  using XiTestWindowImp::XiTestWindowImp;
  void OnCellRequest(const XiControl&, XiCellRequest& request) override {
    request.text = XiString(text);
    // When the size is kept, maximumLength stays as the dispatch offered it. Otherwise it becomes
    // the length of the text without its terminator, 22 for "longer than the buffer".
    if (!keepSize)
      request.maximumLength = int16_t(std::strlen(text));
    request.alignment = 2;
    request.toolTip = XiString("tip");
    request.color = XiColor(0x00112233u);
  }
  // Only the pointer is stored, so the characters must outlive the window; the cases use string
  // literals.
  const char* text = "";
  bool keepSize = true;
};

// One answer and what the callback record must hold afterwards: the text, and the size in bytes
// with the terminator counted.
struct CellCase {
  const char* text;
  bool keepSize;
  const char* expected;
  int32_t size;
};

// Eight bytes take seven characters and a terminator, so the long text is cut to "longer " with
// its trailing space. "short" fits, and the size still reads 8. In the last case the window asks
// for 22 characters, which makes a block of 22 + 1 = 23 bytes.
const CellCase kCells[] = {
    {"longer than the buffer", true, "longer ", 8},
    {"short", true, "short", 8},
    {"longer than the buffer", false, "longer than the buffer", 23},
};

class XiCellRequestTest : public ::testing::TestWithParam<CellCase> {
protected:
  // As a fixture member the host is built before the test body makes its first control, and is
  // destroyed after the body's local handles are gone.
  XiFrameworkTestHost host_;
};

TEST_P(XiCellRequestTest, TheAnswerFitsTheOfferedBufferOrComesInABlockOfItsOwn) {
  const XiHandle<XiListImp> list(new XiListImp(30, 8, 8, 4));
  list->AddChild(XiControl(new XiColumnImp(31, 10, 20, "Only")));
  const XiHandle<XiTestInterfaceImp> itf(new XiTestInterfaceImp(100));
  itf->AddChild(XiControl(list.Get()));
  const XiHandle<AnsweringWindowImp> window(new AnsweringWindowImp(XiHandle<XiInterfaceImp>(itf.Get())));
  window->text = GetParam().text;
  window->keepSize = GetParam().keepSize;
  ASSERT_TRUE(window->Create());
  // The initial text fills the buffer exactly and differs from each expected text, so a buffer
  // left unwritten fails the comparison.
  char buffer[8] = "offered";
  XiFont font;
  LM_CALLBACK_RECORD callback{};
  callback.type = LM_CB_CELL_REQUEST;
  callback.v.cell.text = buffer;
  callback.v.cell.buffer_size = 8;
  callback.v.cell.font = &font;
  // The event names the list, not a cell; the details of the cell travel in the callback record
  // attached to it.
  XI_EVENT request = xi_event_make(XIE_CELL_REQUEST, list->GetXiObject());
  request.object.list.callback = &callback;
  InterfaceEventHandler(itf->GetXiObject(), &request);
  EXPECT_STREQ(callback.v.cell.text, GetParam().expected);
  EXPECT_EQ(callback.v.cell.buffer_size, GetParam().size);
  // Comparing the pointers tells the two outcomes apart: a kept size is answered in the caller's
  // buffer, a larger one by pointing the record at another block.
  EXPECT_EQ(callback.v.cell.text == buffer, GetParam().keepSize);
  // The record started all zero and OnCellRequest touches no button field, so both ones are
  // written while the request is handled.
  EXPECT_EQ(callback.v.cell.button, 1);
  EXPECT_EQ(callback.v.cell.button_side, 1);
  EXPECT_EQ(callback.v.cell.full_button, 0);
  EXPECT_STREQ(callback.v.cell.tooltip, "tip");
  EXPECT_EQ(callback.v.cell.color, 0x00112233);
  (void)window->Close(true);
  XiFrameworkTestHost::Pump();
}

INSTANTIATE_TEST_SUITE_P(Answers, XiCellRequestTest, ::testing::ValuesIn(kCells));

} // namespace

namespace {

//! A list that answers every record request with record 7, or refuses it when it has no records.
class RecordListImp : public XiListImp {
public:
  RecordListImp() : XiListImp(30, 8, 8, 4) {}
  // All four directions share one answer, so these tests show that a request reaches a handler,
  // but not which of the four it reached.
  void OnListFirst(const XiControl&, XiRowRequest& request) override { Answer(request); }
  void OnListLast(const XiControl&, XiRowRequest& request) override { Answer(request); }
  void OnListNext(const XiControl&, XiRowRequest& request) override { Answer(request); }
  void OnListPrevious(const XiControl&, XiRowRequest& request) override { Answer(request); }
  bool empty = false;

private:
  // Sets either the refusal or the row, not both, so a refused request carries no row number back.
  void Answer(XiRowRequest& request) {
    if (empty)
      request.refused = 1;
    else
      request.row = 7;
  }
};

struct RecordCase {
  int32_t type;
  bool empty;
};

// First and next are tried both with and without a record, last and previous only with the
// refusal.
const RecordCase kRecordCases[] = {
    {XIE_GET_FIRST, false}, {XIE_GET_FIRST, true}, {XIE_GET_LAST, true},
    {XIE_GET_NEXT, false},  {XIE_GET_NEXT, true},  {XIE_GET_PREV, true},
};

class XiListRecordRequestTest : public ::testing::TestWithParam<RecordCase> {
protected:
  XiFrameworkTestHost host_;
};

TEST_P(XiListRecordRequestTest, AListWithoutTheRecordRefusesTheRequest) {
  const XiHandle<RecordListImp> list(new RecordListImp());
  list->empty = GetParam().empty;
  list->AddChild(XiControl(new XiColumnImp(31, 10, 20, "Only")));
  const XiHandle<XiTestInterfaceImp> itf(new XiTestInterfaceImp(100));
  itf->AddChild(XiControl(list.Get()));
  const XiHandle<XiTestWindowImp> window(new XiTestWindowImp(XiHandle<XiInterfaceImp>(itf.Get())));
  ASSERT_TRUE(window->Create());
  LM_CALLBACK_RECORD callback{};
  // The reference differs from both 7 and 0, so neither expected result can be a mere copy of it.
  callback.v.rec.ref_record = 3;
  // Only the event gets a type here; the type in the callback record stays zero.
  XI_EVENT request = xi_event_make(GetParam().type, list->GetXiObject());
  request.object.list.callback = &callback;
  InterfaceEventHandler(itf->GetXiObject(), &request);
  // A refusal is reported on the event, while the record number goes into the callback record,
  // which keeps its initial zero when refused.
  EXPECT_EQ(request.refused, GetParam().empty ? 1 : 0);
  EXPECT_EQ(callback.v.rec.record, GetParam().empty ? 0 : 7);
  (void)window->Close(true);
  XiFrameworkTestHost::Pump();
}

INSTANTIATE_TEST_SUITE_P(Records, XiListRecordRequestTest, ::testing::ValuesIn(kRecordCases));

} // namespace
