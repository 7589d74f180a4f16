// The list's and its columns' settings in both phases, their sizes from a
// font of fixed metrics, the sharing of the width among the columns, and the
// rows of a created list.
#include "framework/lists/XiList.h"

#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiBitmap.h"
#include "framework/control/XiIdList.h"
#include "framework/lists/tests/XiListTestSupport.h"
#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "xi/XiBitmap.h"
#include "xi/XiEvent.h"
#include "xi/XiInterface.h"
#include "xi/lm/LmRecord.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using listtest::FixedMeasure;

// Checks the settings and sizes of a list and its columns, mostly before any window exists, and
// then the rows of a created list. Most tests build columns with AddColumn, run CalcSize to get
// preferred, minimum and maximum sizes, then Layout to share a rectangle among the columns, and
// ApplyRect to write the widths into the definitions. That order matters, since each step uses the
// results of the one before. FixedMeasure replaces real font metrics so that the expected pixels
// can be worked out by hand. Raised() tells whether the test host collected a warning code.
bool Raised(int32_t code) {
  const auto& raised = XiFrameworkTestHost::Raised();
  return std::find(raised.begin(), raised.end(), code) != raised.end();
}

// The list starts in a box because CalcSize does not measure one outside a box; tests of that case
// turn the setting off themselves.
class XiListSizeTest : public ::testing::Test {
protected:
  XiListSizeTest() : list_(new XiListImp(30, 0, 0, 4)) {
    list_->SetMeasure(&measure_);
    list_->SetInBox(true);
  }
  //! A column whose widths are pixels: preferred = pixels + 4, minimum and maximum as given (+ 4).
  XiHandle<XiColumnImp> AddColumn(int32_t pixels, int32_t minimum = -5, int32_t maximum = -5) {
    // The column is made with id 0 and no position, so both are still open when it joins the list.
    // The value -5 means that a limit was not given and its setter is not called; -4 is passed on
    // and ends as a limit of 0 once the 4 extra pixels are added.
    XiHandle<XiColumnImp> column(new XiColumnImp(0, 10, 11, "H"));
    column->SetPixelWidth(pixels);
    if (minimum != -5)
      column->SetMinimumWidth(minimum);
    if (maximum != -5)
      column->SetMaximumWidth(maximum);
    list_->AddChild(XiControl(column.Get()));
    return column;
  }

  // The order of these members matters: the host is built first and destroyed last, and the
  // measure outlives this handle to the list that points to it.
  XiFrameworkTestHost host_;
  FixedMeasure measure_;
  XiHandle<XiListImp> list_;
};

TEST_F(XiListSizeTest, TheConstructorWritesTheDefinitionAndTurnsTheScrollBarOn) {
  const XI_LIST_DEF* def = list_->ListDef();
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->vertical_scroll_bar, 1);
  // The height 4 and the id 30 are the constructor's last and first arguments.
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
  // The definition holds the opposite of the option: true is written as 0 and false as 1.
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

//! A locked-column setting given before three columns 51, 52 and 53, then resolved.
struct LockedCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // characters that a test name allows.
  const char* name;
  // A column id when isId is true, otherwise how many leading columns are locked.
  int32_t value;
  bool isId;
  int32_t reference; //!< after resolving
  bool referenceIsId;
  int32_t count; //!< the locked columns the list counts
};

class XiListLockedColumnTest : public XiListSizeTest, public ::testing::WithParamInterface<LockedCase> {};

// Setting 2 as a count locks 51 and 52, and resolving turns it into the id 52. A count of 4 has no
// fourth column to name and stays a count, while the id 99 stays an id although it locks nothing.
// Resolving must never change how many columns are locked, so the count is compared before and
// after it.
TEST_P(XiListLockedColumnTest, ACountBecomesTheIdOfTheLastLockedColumnOnceItIsThere) {
  list_->SetColumnReference(GetParam().value, GetParam().isId);
  // The columns are added after the setting, so a count cannot be turned into an id at the time it
  // is given.
  for (const int32_t id : {51, 52, 53}) {
    XiHandle<XiColumnImp> column(new XiColumnImp(id, 10, 11, "H"));
    list_->AddChild(XiControl(column.Get()));
  }
  EXPECT_EQ(list_->GetLockedColumnCount(), GetParam().count) << "either form counts the same";
  list_->ResolveColumnReference();
  EXPECT_EQ(list_->GetColumnReference(), GetParam().reference);
  EXPECT_EQ(list_->ColumnReferenceIsId(), GetParam().referenceIsId);
  EXPECT_EQ(list_->GetLockedColumnCount(), GetParam().count);
}

const LockedCase kLocked[] = {
    {"TwoBecomeTheSecondColumnsId", 2, false, 52, true, 2},
    {"ThreeBecomeTheLastColumnsId", 3, false, 53, true, 3},
    {"FourStayACountBeyondTheColumns", 4, false, 4, false, 4},
    {"NoneStaysNone", 0, false, 0, false, 0},
    {"AnIdStaysAndCountsByItsPosition", 52, true, 52, true, 2},
    {"AnIdOfNoColumnLocksNone", 99, true, 99, true, 0},
};
INSTANTIATE_TEST_SUITE_P(Locked, XiListLockedColumnTest, ::testing::ValuesIn(kLocked),
                         [](const auto& info) { return std::string(info.param.name); });

// Before creation the positions handed out start at 1, whereas a created list counts its columns
// from 0. A position given beforehand is kept even when it leaves a gap, as 9 does after 1 and 2.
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
  // The record is zeroed apart from its type, so the cell has no parent that could lead to this
  // list.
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
  // Each column takes its preferred width and one pixel: 51 + 61 + 71 = 183, and the scroll bar's
  // overhead of 18 makes 201. Without the bar the overhead is 4, which gives the 187 below.
  EXPECT_EQ(list_->preferredWidth, 201);
  // A maximum of 0 means no limit, and columns without a maximum leave the list without one.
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
  // The setting takes effect at the next CalcSize. The sum drops from 79 for four rows to 22 for
  // one, and the maximum now equals the preferred height, so a single-row list does not grow.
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
  // Rectangles are given as top, left, bottom, right. This one is 100 pixels taller than the list
  // may be, so half of that surplus goes above the list, followed by the usual two pixels.
  list_->Layout(XiRect(0, 0, 100 + height, 200), false);
  EXPECT_EQ(list_->GetLayoutRect().top, 50 + 2);
  EXPECT_EQ(list_->GetLayoutRect().Height(), height);
}

// Without limits of its own a column may shrink to half its width and grow to one and a half times
// it: 100 gives 50 and 150, and the 4 extra pixels make 54 and 154. The definition receives the
// figures without the extra.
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
  // The pixel width is 0, so the width comes from the characters set next. Nine characters give a
  // minimum of 4, the half being truncated, and a maximum of 13.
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

// The lines are the line feeds plus one, so a text that ends in a line feed has an empty last line
// that still counts: "Wide\nx\n" has three. The widest line is given in characters.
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

// The stored size is one more than the width in characters, after that width was held between 1
// and 32766. So 0 becomes 1 and is stored as 2, and 40000 becomes 32766 and is stored as 32767.
// The two widths at the very ends of the range pass without a warning.
const CharacterCase kCharacters[] = {{0, 2, true}, {40000, 32767, true}, {1, 2, false}, {32766, 32767, false}};

class XiColumnCharactersTest : public XiListSizeTest, public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(XiColumnCharactersTest, OutOfRangeWidthsAreClampedWithAWarning) {
  const auto column = AddColumn(10);
  column->SetWidthInCharacters(GetParam().given);
  EXPECT_EQ(column->ColumnDef()->text_size, GetParam().stored);
  EXPECT_EQ(Raised(18245), GetParam().warned);
}

INSTANTIATE_TEST_SUITE_P(Clamps, XiColumnCharactersTest, ::testing::ValuesIn(kCharacters));

// The limits compared here are the plain 20 and 30, without the extra pixels that CalcSize adds:
// 50 is stored as 30 and 5 as 20.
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
  // An unknown placement raises no error here and reads back as 0.
  EXPECT_EQ(column->GetHeadingBitmapPlacement(), 0);
}

TEST_F(XiListSizeTest, OnlyAListOfItsOwnWidthTakesAnIdForItsHorizontalBar) {
  AddColumn(10);
  // Both calls draw on the same source of ids, which starts at 500. The first shows that a list
  // sharing its width among the columns gets no id for a horizontal bar; setting a width of its
  // own changes that for the second.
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
  // The copy must not share the definition, or a later setter on one column would change the other
  // as well.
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

// ---- column sizes ----

//! A column that draws an adornment of the kind in its cells.
class AdornmentKindColumnImp : public XiColumnImp {
public:
  // The kind is set during construction, so it is already there when the column joins a list and
  // is measured.
  explicit AdornmentKindColumnImp(int32_t kind) : XiColumnImp(0, 10, 11, "H") { SetAdornmentKind(kind); }
};

struct ExtraCase {
  int32_t pairKind;
  bool option1740;
  int32_t adornment;
  int32_t extra;
};

// A plain column has 4 extra pixels. A pair kind of 1 or 2 alone raises that to 6, the option
// alone to 22, and the adornment kinds 1 and 2 alone to 21 and 22. The last row checks all three
// settings together.
const ExtraCase kExtras[] = {{0, false, 0, 4},  {1, false, 0, 6},  {2, false, 0, 6}, {0, true, 0, 22},
                             {0, false, 1, 21}, {0, false, 2, 22}, {1, true, 3, 26}};

class XiColumnExtraTest : public XiListSizeTest, public ::testing::WithParamInterface<ExtraCase> {};

// The limits are derived from the 60 pixels first, giving 30 and 90, and the extra pixels are
// added to each afterwards. With an extra of 6 the widths are 66, 36 and 96.
TEST_P(XiColumnExtraTest, ThePairTheOptionAndTheAdornmentAddTheirPixels) {
  const ExtraCase& c = GetParam();
  XiHandle<XiColumnImp> column(new AdornmentKindColumnImp(c.adornment));
  column->SetPixelWidth(60);
  column->SetOption1551(c.pairKind);
  column->SetOption1740(c.option1740);
  list_->AddChild(XiControl(column.Get()));
  // Hidden headings keep the heading's own width out of the result, so just the cells and their
  // extra pixels count.
  list_->SetHeadingsHidden(true);
  column->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(column->GetExtraPixels(), c.extra);
  EXPECT_EQ(column->preferredWidth, 60 + c.extra);
  EXPECT_EQ(column->minWidth, 30 + c.extra);
  EXPECT_EQ(column->maxWidth, 90 + c.extra);
  EXPECT_EQ(column->ColumnDef()->width_3, 90) << "the definition gets the widths without the extra pixels";
}

INSTANTIATE_TEST_SUITE_P(Extras, XiColumnExtraTest, ::testing::ValuesIn(kExtras));

// The 10 pixels alone would give 14 at most times and 19 as the maximum, far less than the heading
// needs: 12 characters of 7 pixels plus 6 make 90. The maximum is raised too, since it would
// otherwise lie below the minimum.
TEST_F(XiListSizeTest, AWideHeadingRaisesEveryWidthOfItsColumn) {
  XiHandle<XiColumnImp> column(new XiColumnImp(0, 10, 11, "Wide heading"));
  column->SetPixelWidth(10);
  list_->AddChild(XiControl(column.Get()));
  column->CalcSize(XiHandle<XiWindowImp>());
  const int32_t heading = 12 * FixedMeasure::kCharacter + 2 + 4;
  EXPECT_EQ(column->preferredWidth, heading);
  EXPECT_EQ(column->minWidth, heading);
  EXPECT_EQ(column->maxWidth, heading);
  // The heading takes 20 pixels and one row of cells 18; with 2 more the column needs 40.
  EXPECT_EQ(column->preferredHeight, (FixedMeasure::kLine - 1 + 4 + 3) + (FixedMeasure::kLine + 4) + 2);
  EXPECT_EQ(column->minHeight, column->preferredHeight);
  EXPECT_EQ(column->maxHeight, 0);
}

// Three lines of 14 pixels and 4 more make a row of 46, and the column's height is 47. A minimum
// row height of 60 is larger than 46 and replaces it, which gives 61.
TEST_F(XiListSizeTest, AMultiLineColumnCountsTheListsLinesPerRowUpToTheMinimumRowHeight) {
  const auto column = AddColumn(40);
  column->SetMultiLine(true);
  list_->SetHeadingsHidden(true);
  list_->SetLinesPerRow(3);
  column->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(column->preferredHeight, -1 + FixedMeasure::kLine * 3 + 4 + 2);
  list_->SetMinimumRowHeight(60);
  column->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(column->preferredHeight, -1 + 60 + 2);
}

// The text is 16 wide. Placement 1 adds the bitmap's width to it (46 for a bitmap of 30),
// placement 2 adds 2 pixels more (48), and placement 3 takes the wider of the two. A bitmap 20
// high counts as 18, while one 10 high leaves the text's 13 in force.
struct PlacementCase {
  int32_t placement;
  int bitmapWidth, bitmapHeight;
  int32_t width, height;
};

// The heading "Ab" measures 16 by 13 before the bitmap; the column's option-1622 pair adds 4 each way
// and the height 3 at the end.
const PlacementCase kPlacements[] = {
    {0, 30, 20, 30 + 4, 18 + 4 + 3}, {1, 30, 20, 46 + 4, 18 + 4 + 3}, {2, 30, 20, 48 + 4, 18 + 4 + 3},
    {3, 30, 20, 30 + 4, 18 + 4 + 3}, {1, 30, 10, 46 + 4, 13 + 4 + 3}, {3, 10, 10, 16 + 4, 13 + 4 + 3},
};

class XiColumnPlacementTest : public XiListSizeTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(XiColumnPlacementTest, TheHeadingBitmapTakesItsPlaceBesideOrInsteadOfTheText) {
  const PlacementCase& c = GetParam();
  // The bitmap is read from a real image file, which is written into a temporary folder that
  // disappears with this object at the end of the test.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QImage image(c.bitmapWidth, c.bitmapHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  ASSERT_TRUE(image.save(folder.filePath(QStringLiteral("heading.png"))));
  XI_BITMAP* record = xi_bitmap_create("heading.png", folder.path().toLocal8Bit().constData(), 0, 1);
  ASSERT_NE(record, nullptr);
  const XiBitmap bitmap(new XiBitmapImp(record));
  // The record is destroyed as soon as the control's bitmap is built from it, so measuring the
  // heading relies on that bitmap alone.
  xi_bitmap_destroy(record);
  XiHandle<XiColumnImp> column(new XiColumnImp(0, 10, 11, "Ab"));
  list_->AddChild(XiControl(column.Get()));
  column->SetBitmap(bitmap);
  column->SetHeadingBitmapPlacement(c.placement);
  int32_t width = 0, height = 0;
  column->MeasureHeading(XiFont(), width, height);
  EXPECT_EQ(width, c.width);
  EXPECT_EQ(height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Placements, XiColumnPlacementTest, ::testing::ValuesIn(kPlacements));

// ---- list sizes ----

TEST_F(XiListSizeTest, AListOfItsOwnWidthCountsItsFixedColumnsAndTheFirstWideScrollingOne) {
  // The three columns prefer 50, 100 and 60 pixels, with minimums of 27, 52 and 32. The second is
  // the scrolling column whose preferred width is counted; the third's minimum of 32 is below the
  // total of 148 reached by then and adds nothing.
  AddColumn(46);
  AddColumn(96);
  AddColumn(56);
  list_->SetWidth(20);
  list_->SetFixedColumns(1);
  list_->SetHeadingsHidden(true);
  list_->CalcSize(XiHandle<XiWindowImp>());
  ASSERT_TRUE(list_->ScrollsHorizontally());
  EXPECT_EQ(list_->ListDef()->pixel_width, 20 * FixedMeasure::kAverage) << "the width in characters in pixels";
  EXPECT_EQ(list_->GetOverhead(), 20);
  // The fixed column's minimum (23 + 4) and a pixel, then the preferred width of the scrolling column
  // whose minimum passed the running value.
  EXPECT_EQ(list_->minWidth, 20 + 27 + 1 + 100);
  EXPECT_EQ(list_->preferredWidth, 148);
  EXPECT_EQ(list_->maxWidth, 0);
  // This is 92, the 79 of a four-row list without headings and 13 more for the horizontal bar.
  EXPECT_EQ(list_->preferredHeight, (18 + 1) * 4 + 4 + 13 + 3 - 4) << "the border holds the horizontal bar";
}

TEST_F(XiListSizeTest, CommittingTheLayoutGivesEachColumnItsWidthWithinItsLimits) {
  const auto free = AddColumn(46);
  const auto limited = AddColumn(46, 20, 30);
  list_->SetHeadingsHidden(true);
  list_->CalcSize(XiHandle<XiWindowImp>());
  // The width is made up of the overhead of 18, the first column's 50 and a pixel, and the
  // second's maximum of 34 and a pixel. ApplyRect then takes the 4 extra pixels off again, so the
  // definitions receive 46 and 30.
  list_->Layout(XiRect(0, 0, 100, 18 + 51 + 35), false);
  list_->ApplyRect();
  EXPECT_EQ(free->ColumnDef()->pixel_width, 46);
  EXPECT_EQ(limited->ColumnDef()->pixel_width, 30) << "held at its maximum";
  // Laying the column out directly goes past the list's sharing and gives it 5 pixels, so the
  // minimum has to be enforced by ApplyRect itself.
  limited->Layout(XiRect(0, 0, 0, 5), false);
  limited->ApplyRect();
  EXPECT_EQ(limited->ColumnDef()->pixel_width, 20) << "raised to its minimum";
}

TEST_F(XiListSizeTest, AWiderRectangleAlignsAListOfLimitedWidth) {
  AddColumn(46, -5, 46);
  list_->SetHeadingsHidden(true);
  list_->SetHorizontalAnchor(1);
  list_->CalcSize(XiHandle<XiWindowImp>());
  // The column's maximum of 46 + 4 and one pixel, with the overhead of 18, limit the list to 69.
  // The rectangle is 200 wide, and this anchor puts the list at its right edge, so the left edge
  // lands at 131.
  ASSERT_EQ(list_->maxWidth, 18 + 51);
  list_->Layout(XiRect(10, 0, 110, 200), false);
  EXPECT_EQ(list_->GetLayoutRect().left, 200 - 69);
  EXPECT_EQ(list_->GetLayoutRect().right, 200);
  EXPECT_EQ(list_->GetLayoutRect().top, 12) << "moved down by two pixels";
}

// ---- sharing the width ----

struct ShareCase {
  // Used as the last part of the test's name, so it must be unique in the table.
  const char* name;
  int32_t width;
  // One entry per column in each list, in pixels and without the extra 4; -5 leaves a limit unset,
  // as in AddColumn.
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
  // Every pass but the last has to hold at least one more column at a limit, so three columns need
  // four passes at most. A higher number would mean that the sharing goes round without progress.
  EXPECT_LE(list_->GetLayoutPasses(), int32_t(columns.size()) + 1);
  for (size_t i = 0; i < columns.size(); ++i) {
    // An expected width of 0 means that the column's share is not checked.
    if (share.expected[i] > 0) {
      EXPECT_EQ(columns[i]->GetLayoutRect().Width(), share.expected[i]) << "column " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shares, XiListShareTest, ::testing::ValuesIn(kShares),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiListSizeTest, AColumnHeldAtItsMaximumKeepsItWhenTheOthersShareLess) {
  // The first pass holds the wide column at its maximum (64) and the four narrow ones at their
  // minimum (60); what is left for the last column makes the ratio fall below the wide column's
  // maximum, which still keeps it, so that the widths fill the list.
  const auto wide = AddColumn(96, 20, 60);
  std::vector<XiHandle<XiColumnImp>> narrow;
  // The minimum of 56 + 4 is far above the 20 pixels such a column prefers, which is why the first
  // pass already holds these four.
  for (int i = 0; i < 4; ++i)
    narrow.push_back(AddColumn(16, 56));
  const auto last = AddColumn(196, 10, 500);
  list_->SetHeadingsHidden(true);
  list_->CalcSize(XiHandle<XiWindowImp>());
  const int32_t width = 427;
  list_->Layout(XiRect(0, 0, 200, width), false);
  EXPECT_EQ(wide->GetLayoutRect().Width(), 64);
  for (const auto& column : narrow)
    EXPECT_EQ(column->GetLayoutRect().Width(), 60);
  // The 427 pixels less the overhead of 18 and 5 more leave 404. The held columns take 64 + 240 =
  // 304 of them, so the last one gets about 100, and at most 6 pixels may be lost to truncation.
  const int32_t available = width - list_->GetOverhead() - 5;
  const int32_t sum = 64 + 4 * 60 + last->GetLayoutRect().Width();
  EXPECT_LE(sum, available);
  EXPECT_GE(sum, available - 6) << "only the truncation of the last column's share is lost";
  // The first pass holds five columns; the second gives the last one the rest and holds nothing
  // new, which ends the sharing.
  EXPECT_EQ(list_->GetLayoutPasses(), 2);
}

TEST_F(XiListSizeTest, ScrollingColumnsThatCannotFitEndAtTheirMinimum) {
  std::vector<XiHandle<XiColumnImp>> columns;
  for (int i = 0; i < 4; ++i)
    columns.push_back(AddColumn(96, 60));
  // A width of its own makes the list scroll its columns. Four minimums of 64 can never fit into
  // 50 pixels, so the sharing has to end with every column at its minimum and leave the remainder
  // to the horizontal bar.
  list_->SetPixelWidth(50);
  list_->SetFixedColumns(2);
  list_->SetHeadingsHidden(true);
  list_->CalcSize(XiHandle<XiWindowImp>());
  ASSERT_TRUE(list_->ScrollsHorizontally());
  EXPECT_EQ(list_->GetOverhead(), 20);
  list_->Layout(XiRect(0, 0, 200, 50), false);
  // A loose bound that just proves that the loop ends; the exact number of passes is not fixed
  // here.
  EXPECT_LT(list_->GetLayoutPasses(), 100);
  for (const auto& column : columns)
    EXPECT_EQ(column->GetLayoutRect().Width(), 64);
}

TEST_F(XiListSizeTest, AResizedColumnOfAScrollingListIsCappedAtItsNewWidth) {
  const auto column = AddColumn(96, 10);
  // The second value is the new width of 40 pixels; the cap recorded for it includes the 4 extra
  // pixels and so becomes 44.
  XiColumnEvent resized{0, 40};
  list_->SetInBox(false);
  EXPECT_TRUE(column->OnColumnEvent(XiControl(column.Get()), resized));
  list_->SetInBox(true);
  list_->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_FALSE(column->OnColumnEvent(XiControl(column.Get()), resized)) << "the list shares its width";
  EXPECT_EQ(column->WidthCap(), 0);
  list_->SetPixelWidth(300);
  // The sizes are calculated again after each change of the list's settings and before the event
  // is sent, because how the list treats a resize depends on whether it scrolls its columns.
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
  // A value that fills the whole field shows up any loss of its upper half in the comparison
  // below.
  row.user_data = intptr_t(0x1122334455667788);
  row.v.row.row = 5;
  const XiHandle<XiRowImp> made(new XiRowImp(row));
  // Comparing the raw bytes covers every field at once, including those that no getter returns.
  EXPECT_EQ(std::memcmp(&made->GetRecord(), &row, sizeof row), 0);
  EXPECT_EQ(made->GetRecord().parent, &parent);
  EXPECT_EQ(made->GetRowNumber(), 5);
  XI_OBJ cell = row;
  cell.type = XIT_CELL;
  // A row number above 65535 would come back changed if it were cut to 16 bits on the way.
  cell.v.cell.row = 70000;
  cell.v.cell.column = 2;
  const XiHandle<XiCellImp> copy(new XiCellImp(cell));
  EXPECT_EQ(std::memcmp(&copy->GetRecord(), &cell, sizeof cell), 0);
  EXPECT_EQ(copy->GetRowNumber(), 70000);
}

using XiCreatedListTest = listtest::ListWindowTest<listtest::RecordsListImp>;

TEST_F(XiCreatedListTest, RowOperationsBeforeCreationWarnAndAnswerNeutrally) {
  EXPECT_EQ(list_->GetRowCount(), 0);
  // This 0 is not the index of a new row. A created list answers a negative number on failure, so
  // before creation it is the warning that tells the caller that nothing was inserted.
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
  // Cleared after creation so that the four codes below can come only from the four setters that
  // follow.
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
  // The definition is gone once the list exists, so code that reads ListDef() must expect null
  // from then on.
  EXPECT_EQ(list_->ListDef(), nullptr);
}

TEST_F(XiCreatedListTest, ACreatedListTakesItsHeightInRowsAndItsWidthInCharacters) {
  FixedMeasure measure;
  list_->SetMeasure(&measure);
  list_->SetWidth(40); // a list of its own width scrolls its columns
  ASSERT_TRUE(window_->Create());
  XI_OBJ* object = list_->GetXiObject();
  ASSERT_TRUE(object && object->v.list && object->v.list->lm);
  LM_RECORD* lm = object->v.list->lm;
  // Outside a box the height counts the interface's vertical form units, eighths of its line height.
  const XI_ITF_DATA* itf = xi_itf_data(object->itf);
  ASSERT_TRUE(itf && itf->fu_height > 0);
  list_->SetHeight(400);
  // Multiplying before dividing by 8 keeps the precision; dividing the height of a form unit first
  // would lose its remainder.
  EXPECT_EQ(lm->bottom - lm->top, 400 * itf->fu_height / 8) << "form units, not pixels";
  // Laid out in a box it counts rows.
  list_->SetInBox(true);
  // Makes sure that the list does not already show nine rows, otherwise the check after SetHeight
  // would pass without any effect.
  ASSERT_NE(lm->fitting_rows, 9);
  list_->SetHeight(9);
  EXPECT_EQ(lm->fitting_rows, 9) << "nine rows, not nine pixels";
  EXPECT_EQ(lm->rows_area_bottom - lm->rows_area_top, 9 * lm->row_pitch);
  list_->SetWidth(60);
  EXPECT_EQ(lm->pixel_width, 60 * FixedMeasure::kAverage) << "sixty characters, not sixty pixels";
  EXPECT_EQ(lm->fitting_rows, 9) << "the height stays";
  // The local measure ends with this test while the list is still held by the fixture, so the
  // pointer is taken back first.
  list_->SetMeasure(nullptr);
}

TEST_F(XiCreatedListTest, RowsAreInsertedSelectedAndDeletedThroughTheListManager) {
  list_->SetPixelHeight(200);
  ASSERT_TRUE(window_->Create());
  const int32_t before = list_->GetRowCount();
  const int32_t index = list_->InsertRow(500, XI_ATR_SELECTED);
  ASSERT_GE(index, 0);
  EXPECT_EQ(list_->GetRowCount(), before + 1);
  EXPECT_EQ(list_->GetRowRecord(index), 500);
  // Reading a row beyond the last answers 0 and, as the final check shows, raises no warning.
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
  // The row control and the list work on the same row: clearing the attribute here is seen by the
  // list at once. It is set again afterwards, so the deletion below removes a selected row.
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
  // Deleting the same index again fails quietly: the answer is false and no code is raised.
  EXPECT_FALSE(list_->DeleteRow(index));
  EXPECT_TRUE(list_->ClearSelection());
  EXPECT_EQ(list_->GetFocusRow(), -1);
  EXPECT_TRUE(XiFrameworkTestHost::Raised().empty());
}

TEST_F(XiCreatedListTest, ADeletedColumnLeavesTheChildrenAtOnce) {
  ASSERT_TRUE(window_->Create());
  ASSERT_EQ(list_->ChildCount(), 2);
  // The event is built and delivered by hand, as if the list manager had reported the deletion of
  // its first column. The handler must not refuse it, and the column has to be out of the children
  // by the time the handler returns.
  XI_EVENT deleted = xi_event_make(38, list_->GetXiObject());
  deleted.object.list.column = 0;
  InterfaceEventHandler(itf_->GetXiObject(), &deleted);
  EXPECT_EQ(deleted.refused, 0);
  EXPECT_EQ(first_->GetXiObject(), nullptr) << "the column let go of its object";
  for (int32_t index = 0; index < list_->ChildCount(); ++index)
    EXPECT_NE(list_->GetChild(index).Get(), first_.Get());
}

} // namespace
