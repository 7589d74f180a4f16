// The list's and its columns' settings in both phases, their sizes from a
// font of fixed metrics, the sharing of the width among the columns, and the
// rows of a created list.
#include "framework/lists/XiList.h"

#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiIdList.h"
#include "framework/lists/tests/XiListTestSupport.h"
#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "xi/XiEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using listtest::FixedMeasure;

bool Raised(int32_t code) {
  const auto& raised = XiFrameworkTestHost::Raised();
  return std::find(raised.begin(), raised.end(), code) != raised.end();
}

class XiListSizeTest : public ::testing::Test {
protected:
  XiListSizeTest() : list_(new XiListImp(30, 0, 0, 4)) {
    list_->SetMeasure(&measure_);
    list_->SetInBox(true);
  }
  //! A column whose widths are pixels: preferred = pixels + 4, minimum and maximum as given (+ 4).
  XiHandle<XiColumnImp> AddColumn(int32_t pixels, int32_t minimum = -5, int32_t maximum = -5) {
    XiHandle<XiColumnImp> column(new XiColumnImp(0, 10, 11, "H"));
    column->SetPixelWidth(pixels);
    if (minimum != -5)
      column->SetMinimumWidth(minimum);
    if (maximum != -5)
      column->SetMaximumWidth(maximum);
    list_->AddChild(XiControl(column.Get()));
    return column;
  }

  XiFrameworkTestHost host_;
  FixedMeasure measure_;
  XiHandle<XiListImp> list_;
};

TEST_F(XiListSizeTest, TheConstructorWritesTheDefinitionAndTurnsTheScrollBarOn) {
  const XI_LIST_DEF* def = list_->ListDef();
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->vertical_scroll_bar, 1);
  EXPECT_EQ(def->height, 4);
  EXPECT_EQ(def->attrib, 0x41);
  EXPECT_EQ(def->tab_cid, 30);
  EXPECT_EQ(uint32_t(def->color_1), 0x80000000u);
  EXPECT_EQ(uint32_t(def->color_5), 0x80000000u);
  EXPECT_EQ(list_->GetColumnReference(), 0);
  EXPECT_TRUE(list_->ColumnReferenceIsId());
  EXPECT_EQ(list_->GetAlternateId(), -1);
}

TEST_F(XiListSizeTest, OptionsThatTheDefinitionStoresNegatedAndTheMirrors) {
  list_->SetOption1608(true);
  EXPECT_EQ(list_->ListDef()->list_options_5[2], 0);
  list_->SetOption1608(false);
  EXPECT_EQ(list_->ListDef()->list_options_5[2], 1);
  list_->SetOption1665(true);
  EXPECT_TRUE(list_->GetOption1665());
  list_->SetColumnReference(3, false);
  EXPECT_EQ(list_->GetColumnReference(), 3);
  EXPECT_FALSE(list_->ColumnReferenceIsId());
  EXPECT_TRUE(XiFrameworkTestHost::Raised().empty());
}

TEST_F(XiListSizeTest, AColumnWithoutPositionTakesTheNextOne) {
  const auto first = AddColumn(10);
  const auto second = AddColumn(10);
  EXPECT_EQ(first->GetPosition(), 1);
  EXPECT_EQ(second->GetPosition(), 2);
  XiHandle<XiColumnImp> placed(new XiColumnImp(0, 10, 11, "P"));
  placed->SetPosition(9, true);
  list_->AddChild(XiControl(placed.Get()));
  EXPECT_EQ(placed->GetPosition(), 9);
}

TEST_F(XiListSizeTest, TheAlternateIdFindsTheListAndACellBelongsToItsOwnList) {
  list_->SetAlternateId(77);
  EXPECT_EQ(list_->FindControl(77).Get(), list_.Get());
  EXPECT_FALSE(list_->FindControl(78));
  XI_OBJ mine{};
  mine.type = XIT_CELL;
  const XiHandle<XiCellImp> foreign(new XiCellImp(mine));
  EXPECT_FALSE(list_->IsAncestorOf(foreign.Get()));
}

TEST_F(XiListSizeTest, ThreeColumnsAddUpWithTheScrollBarOrWithout) {
  for (const int32_t preferred : {50, 60, 70})
    AddColumn(preferred - 4, -5, -4); // a maximum of -4 + 4 = 0: none
  list_->SetHeadingsHidden(true);
  list_->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_FALSE(list_->ScrollsHorizontally());
  EXPECT_EQ(list_->preferredWidth, 201);
  EXPECT_EQ(list_->maxWidth, 0);
  list_->SetVerticalScrollBar(false);
  list_->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(list_->preferredWidth, 187);
}

TEST_F(XiListSizeTest, TheHeightCountsRowsOfTheFontAndTheHeading) {
  AddColumn(40);
  list_->SetHeadingsHidden(true);
  list_->CalcSize(XiHandle<XiWindowImp>());
  // Rows of 14 + 4 pixels, four of them with a pixel between, the border and 3 less 4 without headings.
  EXPECT_EQ(list_->preferredHeight, (18 + 1) * 4 + 4 + 0 + 3 - 4);
  EXPECT_EQ(list_->maxHeight, 0);
  list_->SetSingleRow(true);
  list_->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(list_->preferredHeight, (18 + 1) + 4 + 3 - 4);
  EXPECT_EQ(list_->maxHeight, list_->preferredHeight);
}

TEST_F(XiListSizeTest, AListOutsideABoxIsNotMeasured) {
  AddColumn(40);
  list_->SetInBox(false);
  list_->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(list_->preferredWidth, 0);
}

TEST_F(XiListSizeTest, ATallerRectangleCentresASingleRowList) {
  AddColumn(40);
  list_->SetSingleRow(true);
  list_->SetVerticalAnchor(2);
  list_->CalcSize(XiHandle<XiWindowImp>());
  const int32_t height = list_->maxHeight;
  list_->Layout(XiRect(0, 0, 100 + height, 200), false);
  EXPECT_EQ(list_->GetLayoutRect().top, 50 + 2);
  EXPECT_EQ(list_->GetLayoutRect().Height(), height);
}

TEST_F(XiListSizeTest, AColumnOfHundredPixelsGetsItsExtraAndDefaultLimits) {
  const auto column = AddColumn(100);
  list_->SetHeadingsHidden(true);
  column->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(column->preferredWidth, 104);
  EXPECT_EQ(column->minWidth, 54);
  EXPECT_EQ(column->maxWidth, 154);
  EXPECT_EQ(column->ColumnDef()->pixel_width, 100);
  EXPECT_EQ(column->ColumnDef()->width_2, 50);
}

TEST_F(XiListSizeTest, ACharacterWidthColumnCountsTheAverageCharacter) {
  const auto column = AddColumn(0);
  column->SetCharacterWidths(9);
  EXPECT_EQ(column->PreferredCharacters(), 9);
  EXPECT_EQ(column->MinimumCharacters(), 4);
  EXPECT_EQ(column->MaximumCharacters(), 13);
  list_->SetHeadingsHidden(true);
  column->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(column->preferredWidth, 9 * FixedMeasure::kAverage + 4);
  EXPECT_EQ(column->minWidth, 4 * FixedMeasure::kAverage + 4);
}

struct HeadingCase {
  const char* text;
  int32_t lines;
  int32_t widest;
};

const HeadingCase kHeadings[] = {{"A\nB", 2, 1}, {"Name", 1, 4}, {"Wide\nx\n", 3, 4}};

class XiColumnHeadingTest : public XiListSizeTest, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(XiColumnHeadingTest, EveryLineFeedAddsALine) {
  XiHandle<XiColumnImp> column(new XiColumnImp(0, 10, 11, GetParam().text));
  list_->AddChild(XiControl(column.Get()));
  int32_t width = 0, height = 0;
  column->MeasureHeading(XiFont(), width, height);
  // The option-1622 pair of a new column has a flag set: 4 more each way.
  EXPECT_EQ(width, GetParam().widest * FixedMeasure::kCharacter + 2 + 4);
  EXPECT_EQ(height, FixedMeasure::kLine * GetParam().lines - 1 + 4 + 3);
  EXPECT_EQ(list_->ListDef()->list_options_5[1], height - 3) << "the list's heading height follows";
}

INSTANTIATE_TEST_SUITE_P(Headings, XiColumnHeadingTest, ::testing::ValuesIn(kHeadings));

struct CharacterCase {
  int32_t given;
  int32_t stored;
  bool warned;
};

const CharacterCase kCharacters[] = {{0, 2, true}, {40000, 32767, true}, {1, 2, false}, {32766, 32767, false}};

class XiColumnCharactersTest : public XiListSizeTest, public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(XiColumnCharactersTest, OutOfRangeWidthsAreClampedWithAWarning) {
  const auto column = AddColumn(10);
  column->SetWidthInCharacters(GetParam().given);
  EXPECT_EQ(column->ColumnDef()->text_size, GetParam().stored);
  EXPECT_EQ(Raised(18245), GetParam().warned);
}

INSTANTIATE_TEST_SUITE_P(Clamps, XiColumnCharactersTest, ::testing::ValuesIn(kCharacters));

TEST_F(XiListSizeTest, TheColumnWidthIsClampedByItsPixelLimits) {
  const auto column = AddColumn(10, 20, 30);
  column->SetWidth(50);
  EXPECT_EQ(column->ColumnDef()->width, 30);
  column->SetWidth(5);
  EXPECT_EQ(column->ColumnDef()->width, 20);
  column->SetVerticalAlignment(2);
  EXPECT_EQ(column->ColumnDef()->column_flags[3], 1);
  column->SetVerticalAlignment(7);
  EXPECT_EQ(column->ColumnDef()->column_flags[3], 1) << "an unknown kind leaves the pair";
  column->SetHeadingBitmapPlacement(9);
  EXPECT_EQ(column->GetHeadingBitmapPlacement(), 0);
}

TEST_F(XiListSizeTest, OnlyAListOfItsOwnWidthTakesAnIdForItsHorizontalBar) {
  AddColumn(10);
  XiIdListImp ids(500);
  list_->AssignIds(ids);
  EXPECT_EQ(list_->ListDef()->hscroll_cid, 0);
  list_->SetWidth(20);
  list_->AssignIds(ids);
  EXPECT_GE(list_->ListDef()->hscroll_cid, 500);
  EXPECT_EQ(static_cast<XiColumnImp&>(*list_->GetChild(0)).GetId(), 500) << "the column took the first id";
}

TEST_F(XiListSizeTest, ACopiedColumnTakesTheSettingsAndADefinitionOfItsOwn) {
  const auto column = AddColumn(30, 12, 90);
  column->SetCharacterWidths(8);
  column->SetOption1551(1);
  column->SetMultiLine(true);
  column->SetToolTip(XiString("tip"));
  const XiHandle<XiColumnImp> copy(new XiColumnImp(*column));
  ASSERT_NE(copy->ColumnDef(), column->ColumnDef());
  EXPECT_EQ(copy->MinimumPixels(), 12);
  EXPECT_EQ(copy->MaximumPixels(), 90);
  EXPECT_EQ(copy->PreferredCharacters(), 8);
  EXPECT_EQ(copy->ColumnDef()->pixel_width, 30);
  EXPECT_EQ(copy->ColumnDef()->column_options[2], 1);
  EXPECT_TRUE(copy->IsMultiLine());
  EXPECT_STREQ(copy->GetToolTip().GetText(), "tip");
  EXPECT_STREQ(copy->ColumnDef()->heading_text, "H");
  EXPECT_EQ(copy->GetAttributes(), column->GetAttributes());
}

// ---- sharing the width ----

struct ShareCase {
  const char* name;
  int32_t width;
  std::vector<int32_t> pixels, minimum, maximum;
  std::vector<int32_t> expected;
};

const ShareCase kShares[] = {
    // Room for everything: each column gets its preferred width.
    {"AllFit", 18 + 3 * 51, {46, 46, 46}, {-5, -5, -5}, {-5, -5, -5}, {50, 50, 50}},
    // Every column is held at its minimum: the passes stop, nothing divides by zero.
    {"AllAtMinimum", 40, {46, 46, 46}, {36, 36, 36}, {-5, -5, -5}, {40, 40, 40}},
    // One column is held at its maximum; the others share what it leaves.
    {"OneAtMaximum", 18 + 2 + 200 + 40, {46, 96, 46}, {0, 0, 0}, {-5, -5, 36}, {0, 0, 40}},
};

class XiListShareTest : public XiListSizeTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(XiListShareTest, ThePassesStopWhenNoNewColumnIsClamped) {
  const ShareCase& share = GetParam();
  std::vector<XiHandle<XiColumnImp>> columns;
  for (size_t i = 0; i < share.pixels.size(); ++i)
    columns.push_back(AddColumn(share.pixels[i], share.minimum[i], share.maximum[i]));
  list_->SetHeadingsHidden(true);
  list_->CalcSize(XiHandle<XiWindowImp>());
  list_->Layout(XiRect(0, 0, 200, share.width), false);
  EXPECT_LE(list_->GetLayoutPasses(), int32_t(columns.size()) + 1);
  for (size_t i = 0; i < columns.size(); ++i) {
    if (share.expected[i] > 0) {
      EXPECT_EQ(columns[i]->GetLayoutRect().Width(), share.expected[i]) << "column " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shares, XiListShareTest, ::testing::ValuesIn(kShares),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiListSizeTest, ScrollingColumnsThatCannotFitEndAtTheirMinimum) {
  std::vector<XiHandle<XiColumnImp>> columns;
  for (int i = 0; i < 4; ++i)
    columns.push_back(AddColumn(96, 60));
  list_->SetPixelWidth(50);
  list_->SetFixedColumns(2);
  list_->SetHeadingsHidden(true);
  list_->CalcSize(XiHandle<XiWindowImp>());
  ASSERT_TRUE(list_->ScrollsHorizontally());
  EXPECT_EQ(list_->GetOverhead(), 20);
  list_->Layout(XiRect(0, 0, 200, 50), false);
  EXPECT_LT(list_->GetLayoutPasses(), 100);
  for (const auto& column : columns)
    EXPECT_EQ(column->GetLayoutRect().Width(), 64);
}

TEST_F(XiListSizeTest, AResizedColumnOfAScrollingListIsCappedAtItsNewWidth) {
  const auto column = AddColumn(96, 10);
  XiColumnEvent resized{0, 40};
  list_->SetInBox(false);
  EXPECT_TRUE(column->OnColumnEvent(XiControl(column.Get()), resized));
  list_->SetInBox(true);
  list_->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_FALSE(column->OnColumnEvent(XiControl(column.Get()), resized)) << "the list shares its width";
  EXPECT_EQ(column->WidthCap(), 0);
  list_->SetPixelWidth(300);
  list_->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_TRUE(column->OnColumnEvent(XiControl(column.Get()), resized));
  EXPECT_EQ(column->WidthCap(), 44);
  list_->Layout(XiRect(0, 0, 100, 300), false);
  column->ApplyRect();
  EXPECT_EQ(column->ColumnDef()->pixel_width, 40) << "the cap holds against the wider layout";
}

// ---- rows and cells ----

TEST(XiListRecordTest, RowsAndCellsCopyTheWholeRecord) {
  XiFrameworkTestHost host;
  XI_OBJ parent{};
  XI_OBJ itf{};
  XI_OBJ row{};
  row.type = XIT_ROW;
  row.itf = &itf;
  row.parent = &parent;
  row.user_data = intptr_t(0x1122334455667788);
  row.v.row.row = 5;
  const XiHandle<XiRowImp> made(new XiRowImp(row));
  EXPECT_EQ(std::memcmp(&made->GetRecord(), &row, sizeof row), 0);
  EXPECT_EQ(made->GetRecord().parent, &parent);
  EXPECT_EQ(made->GetRowNumber(), 5);
  XI_OBJ cell = row;
  cell.type = XIT_CELL;
  cell.v.cell.row = 70000;
  cell.v.cell.column = 2;
  const XiHandle<XiCellImp> copy(new XiCellImp(cell));
  EXPECT_EQ(std::memcmp(&copy->GetRecord(), &cell, sizeof cell), 0);
  EXPECT_EQ(copy->GetRowNumber(), 70000);
}

using XiCreatedListTest = listtest::ListWindowTest<listtest::RecordsListImp>;

TEST_F(XiCreatedListTest, RowOperationsBeforeCreationWarnAndAnswerNeutrally) {
  EXPECT_EQ(list_->GetRowCount(), 0);
  EXPECT_EQ(list_->InsertRow(3, 0), 0);
  EXPECT_FALSE(list_->DeleteRow(0));
  EXPECT_EQ(list_->GetFocusRow(), -1);
  EXPECT_FALSE(list_->GetRow(0));
  const int32_t request[4] = {0, 3, 0, 0};
  EXPECT_EQ(list_->ScrollToRecord(request), 0);
  for (const int32_t code : {18178, 18196, 18197})
    EXPECT_TRUE(Raised(code)) << code;
}

TEST_F(XiCreatedListTest, DefinitionSettersRefuseOnceCreatedAndChangeNothing) {
  list_->SetPixelHeight(40);
  ASSERT_TRUE(window_->Create());
  XiFrameworkTestHost::Raised().clear();
  list_->SetPixelHeight(90);
  list_->SetOption1608(true);
  first_->SetMinimumWidth(3);
  first_->SetMultiLine(false);
  EXPECT_TRUE(Raised(18214));
  EXPECT_TRUE(Raised(18185));
  EXPECT_TRUE(Raised(18243));
  EXPECT_TRUE(Raised(18222));
  EXPECT_EQ(first_->MinimumPixels(), -1);
  EXPECT_TRUE(first_->IsMultiLine());
  EXPECT_EQ(first_->GetPosition(), 0);
  EXPECT_EQ(list_->ListDef(), nullptr);
}

TEST_F(XiCreatedListTest, RowsAreInsertedSelectedAndDeletedThroughTheListManager) {
  list_->SetPixelHeight(200);
  ASSERT_TRUE(window_->Create());
  const int32_t before = list_->GetRowCount();
  const int32_t index = list_->InsertRow(500, XI_ATR_SELECTED);
  ASSERT_GE(index, 0);
  EXPECT_EQ(list_->GetRowCount(), before + 1);
  EXPECT_EQ(list_->GetRowRecord(index), 500);
  EXPECT_EQ(list_->GetRowRecord(before + 5), 0);
  EXPECT_TRUE(list_->IsRowSelected(index));
  list_->SetRowSelected(index, false);
  EXPECT_FALSE(list_->IsRowSelected(index));
  list_->SetRowSelected(index, true);
  EXPECT_TRUE(list_->IsRowSelected(index));
  const XiHandle<XiRowImp> row = list_->GetRow(index);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->GetRowNumber(), index);
  EXPECT_TRUE(row->HasAttribute(XI_ATR_SELECTED)) << "the row control acts on its row";
  row->SetAttribute(XI_ATR_SELECTED, false);
  EXPECT_FALSE(list_->IsRowSelected(index));
  row->SetAttribute(XI_ATR_SELECTED, true);
  EXPECT_EQ(row->GetList().Get(), list_.Get());
  const XiHandle<XiCellImp> cell = second_->GetCell(index);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->GetColumn().Get(), second_.Get());
  EXPECT_TRUE(list_->IsAncestorOf(cell.Get()));
  EXPECT_TRUE(list_->DeleteRow(index));
  EXPECT_EQ(list_->GetRowCount(), before);
  EXPECT_FALSE(list_->DeleteRow(index));
  EXPECT_TRUE(list_->ClearSelection());
  EXPECT_EQ(list_->GetFocusRow(), -1);
  EXPECT_TRUE(XiFrameworkTestHost::Raised().empty());
}

TEST_F(XiCreatedListTest, ADeletedColumnLeavesTheChildrenAtOnce) {
  ASSERT_TRUE(window_->Create());
  ASSERT_EQ(list_->ChildCount(), 2);
  XI_EVENT deleted = xi_event_make(38, list_->GetXiObject());
  deleted.object.list.column = 0;
  InterfaceEventHandler(itf_->GetXiObject(), &deleted);
  EXPECT_EQ(deleted.refused, 0);
  EXPECT_EQ(first_->GetXiObject(), nullptr) << "the column let go of its object";
  for (int32_t index = 0; index < list_->ChildCount(); ++index)
    EXPECT_NE(list_->GetChild(index).Get(), first_.Get());
}

} // namespace
