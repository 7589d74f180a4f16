// Rows and columns of boxes over fixed-size controls: the size pass, the
// repeated scaling of the layout pass, spacing, hidden children, homogeneous
// boxes, grids of rows and the common label column of labelled rows.
#include "framework/controls/XiBox.h"

#include "framework/controls/XiControlsLayout.h"
#include "framework/controls/XiGroup.h"
#include "framework/controls/XiLine.h"
#include "framework/controls/XiText.h"
#include "framework/tests/XiFrameworkTestHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

//! A control of fixed sizes that keeps the cell it is given.
class FixedImp : public XiSelfDrawnImp {
public:
  FixedImp(int32_t width, int32_t height, int32_t maxWidth = 0, int32_t maxHeight = 0)
      : XiSelfDrawnImp(0, XiRect()), width_(width), height_(height), maxW_(maxWidth), maxH_(maxHeight) {}
  void CalcSize(const XiHandle<XiWindowImp>&) override {
    preferredWidth = width_;
    // A negative minimumWidth_ means that none was set, and the minimum is then the preferred
    // width. A test that needs a child able to shrink has to call SetMinimumWidth.
    minWidth = minimumWidth_ < 0 ? width_ : minimumWidth_;
    preferredHeight = minHeight = height_;
    // A maximum of 0 stands for no limit, which is also the default of the constructor.
    maxWidth = maxW_;
    maxHeight = maxH_;
  }
  // Takes the cell without clamping it to the maximum, so the tests read back exactly what the box
  // handed out.
  void Layout(const XiRect& rect, bool) override { SetLayoutRect(rect); }
  void Resize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
  }
  void SetMinimumWidth(int32_t width) { minimumWidth_ = width; }

private:
  int32_t width_, height_, maxW_, maxH_;
  int32_t minimumWidth_ = -1;
};

class XiBoxTest : public ::testing::Test {
protected:
  XiHandle<FixedImp> Fixed(int32_t width, int32_t height, int32_t maxWidth = 0, int32_t maxHeight = 0) {
    XiHandle<FixedImp> control(new FixedImp(width, height, maxWidth, maxHeight));
    // The list holds a reference to the control, so a test can pass the raw pointer of a temporary
    // handle, as in Fixed(10, 8).Get(), and the control still lives after that statement.
    keep_.push_back(XiControl(control.Get()));
    return control;
  }
  XiHandle<XiBoxImp> Box(bool horizontal) {
    XiHandle<XiBoxImp> box(new XiBoxImp(0, horizontal));
    keep_.push_back(XiControl(box.Get()));
    return box;
  }
  static void Add(const XiHandle<XiBoxImp>& box, const XiControlImp* child) {
    box->AddChild(XiControl(const_cast<XiControlImp*>(child)));
  }
  static void Measure(const XiHandle<XiBoxImp>& box) { box->CalcSize(XiHandle<XiWindowImp>()); }

  XiFrameworkTestHost host_;
  // Declared after host_ and so destroyed before it: the controls kept here are let go while the
  // host still exists.
  std::vector<XiControl> keep_;
};

// The search goes down through the inner box to the field with id 7, both for plain and for event
// lookups, and an id that nobody has gives an empty handle.
TEST_F(XiBoxTest, ControlsAreFoundInsideNestedBoxes) {
  const XiHandle<XiBoxImp> outer = Box(true);
  const XiHandle<XiBoxImp> inner = Box(false);
  const XiControl field(new XiSelfDrawnImp(7, XiRect()));
  inner->AddChild(field);
  Add(outer, inner.Get());
  EXPECT_EQ(outer->FindControl(7).Get(), field.Get());
  EXPECT_EQ(outer->FindEventControl(7).Get(), field.Get());
  EXPECT_FALSE(outer->FindControl(8));
}

TEST_F(XiBoxTest, ABoxOfSpaceHoldersOnlyHasNoSize) {
  const auto box = Box(true);
  const XiControl first(new XiSpaceHolderImp(0)), second(new XiSpaceHolderImp(0));
  // Assigning replaces the whole list, so the box is no longer kept by it and lives through the
  // local handle.
  keep_ = {first, second};
  box->AddChild(first);
  box->AddChild(second);
  Measure(box);
  // Two holders of 1 pixel with their spacing would give a width above 0; a box with nothing but
  // space holders counts as empty instead.
  EXPECT_EQ(box->preferredWidth, 0);
  EXPECT_EQ(box->preferredHeight, 0);
  EXPECT_EQ(box->minWidth, 0);
  EXPECT_EQ(box->minHeight, 0);
  EXPECT_EQ(box->maxWidth, 0);
  EXPECT_EQ(box->maxHeight, 0);
}

TEST_F(XiBoxTest, ARowScalesItsChildrenUntilTheScaleStaysTheSame) {
  const auto box = Box(true);
  const auto a = Fixed(10, 8), b = Fixed(20, 8), c = Fixed(30, 8);
  Add(box, a.Get());
  Add(box, b.Get());
  Add(box, c.Get());
  Measure(box);
  // Each child brings 10 pixels of preferred spacing and 2 of minimum spacing: 10 + 20 + 30 + 3 *
  // 10 = 90, and 60 + 3 * 2 = 66 for the minimum. The maximum is 0 because the children have no
  // limit.
  EXPECT_EQ(box->preferredWidth, 90);
  EXPECT_EQ(box->minWidth, 60 + 6);
  EXPECT_EQ(box->maxWidth, 0);
  EXPECT_EQ(box->preferredHeight, 8);

  // Rectangles are given as top, left, bottom, right, so this one is 180 wide and 20 high. Less 30
  // of spacing, 150 pixels are shared over 60 preferred ones: a scale of 2.5 gives 25, 50 and 75.
  // Half a spacing leads, so the lefts are 5, 5 + 25 + 10 = 40 and 40 + 50 + 10 = 100.
  box->Layout(XiRect(0, 0, 20, 180), false);
  EXPECT_EQ(a->GetLayoutRect().left, 5);
  EXPECT_EQ(a->GetLayoutRect().Width(), 25);
  EXPECT_EQ(b->GetLayoutRect().left, 40);
  EXPECT_EQ(b->GetLayoutRect().Width(), 50);
  EXPECT_EQ(c->GetLayoutRect().left, 100);
  EXPECT_EQ(c->GetLayoutRect().Width(), 75);
  EXPECT_EQ(a->GetLayoutRect().top, 0);
  EXPECT_EQ(a->GetLayoutRect().bottom, 20);
}

TEST_F(XiBoxTest, AChildAtItsMaximumKeepsItAndTheOthersShareTheRest) {
  const auto box = Box(true);
  const auto a = Fixed(10, 8, 12), b = Fixed(20, 8);
  Add(box, a.Get());
  Add(box, b.Get());
  Measure(box);
  // One child without a limit is enough to leave the whole row without one.
  EXPECT_EQ(box->maxWidth, 0);
  // Scaled alone, the first child would get 10 * 180 / 30 = 60, far above its maximum of 12. It is
  // held at 12 and what it gives up goes to the second child.
  box->Layout(XiRect(0, 0, 10, 200), false);
  EXPECT_EQ(a->GetLayoutRect().Width(), 12);
  // 200 less the clamped child, the lead spacing pair and the gap: 200 - 12 - 10 - 10.
  EXPECT_EQ(b->GetLayoutRect().Width(), 168);
  EXPECT_EQ(b->GetLayoutRect().left, 5 + 12 + 10);
}

TEST_F(XiBoxTest, RowsOfBoundedChildrenHaveAMaximumAndNoMaximumSpacingLiftsIt) {
  const auto box = Box(true);
  const auto a = Fixed(10, 8, 10, 8), b = Fixed(20, 8, 20, 8);
  Add(box, a.Get());
  Add(box, b.Get());
  Measure(box);
  EXPECT_EQ(box->maxWidth, 30 + 20);
  EXPECT_EQ(box->maxHeight, 8);
  // The spacing is part of the box's maximum, so a maximum spacing of 0, meaning no limit, makes
  // the box unlimited although both children are bounded.
  box->SetMaximumSpacing(0);
  Measure(box);
  EXPECT_EQ(box->maxWidth, 0);
}

TEST_F(XiBoxTest, AHiddenChildKeepsItsCellOnlyWithTheKeepSpaceFlag) {
  const auto box = Box(true);
  const auto a = Fixed(10, 8), hidden = Fixed(20, 8);
  Add(box, a.Get());
  Add(box, hidden.Get());
  hidden->SetShown(false);
  Measure(box);
  // The hidden child gives up its spacing as well as its width: 10 + 10 = 20. With the flag both
  // come back: 10 + 20 + 2 * 10 = 50.
  EXPECT_EQ(box->preferredWidth, 20);
  hidden->SetKeepSpace(true);
  Measure(box);
  EXPECT_EQ(box->preferredWidth, 50);
  box->Layout(XiRect(0, 0, 10, 50), false);
  // Lead 5, first child 10 and gap 10 put the empty cell at 25.
  EXPECT_EQ(hidden->GetLayoutRect().left, 25);
  EXPECT_EQ(hidden->GetLayoutRect().Width(), 20);
}

TEST_F(XiBoxTest, LabelledRowsShareTheWidestLabelColumn) {
  const auto column = Box(false);
  const auto firstRow = Box(true), secondRow = Box(true);
  const auto label1 = Fixed(40, 10, 40), field1 = Fixed(100, 10);
  const auto label2 = Fixed(60, 10, 60), field2 = Fixed(100, 10);
  for (const auto& [row, label, field] : {std::tuple{firstRow, label1, field1}, std::tuple{secondRow, label2, field2}}) {
    // The rows are marked as label boxes before the column is measured, because the column's size
    // pass is what finds the widest label, here 60, and hands it to both rows.
    row->SetLabelBox(true);
    Add(row, label.Get());
    Add(row, field.Get());
    Add(column, row.Get());
  }
  Measure(column);
  EXPECT_EQ(firstRow->GetLayoutValue(), 60);
  EXPECT_EQ(secondRow->GetLayoutValue(), 60);
  // The last 20 is the difference between the common label column and this row's own label, 60 -
  // 40. Both rows so reach 180.
  EXPECT_EQ(firstRow->preferredWidth, 40 + 100 + 20 + 20);
  EXPECT_EQ(secondRow->preferredWidth, 60 + 100 + 20);
  EXPECT_EQ(column->preferredWidth, 180);

  column->Layout(XiRect(0, 0, 100, 180), false);
  // The label gets the column's 60 although its own maximum is 40; without that the two fields
  // would not start at the same place.
  EXPECT_EQ(label1->GetLayoutRect().Width(), 60);
  EXPECT_EQ(field1->GetLayoutRect().left, field2->GetLayoutRect().left);
}

TEST_F(XiBoxTest, AGridAlignsTheCellsOfItsRowsAndColumnsNeverShrink) {
  const auto grid = Box(false);
  grid->SetGrid(true);
  const auto row1 = Box(true), row2 = Box(true);
  const auto a = Fixed(10, 8), b = Fixed(50, 8), c = Fixed(30, 8), d = Fixed(20, 8);
  Add(row1, a.Get());
  Add(row1, b.Get());
  Add(row2, c.Get());
  Add(row2, d.Get());
  Add(grid, row1.Get());
  Add(grid, row2.Get());
  Measure(grid);
  ASSERT_NE(grid->GetColumnTables(), nullptr);
  // Each column takes its widest cell over the rows: max(10, 30) = 30 and max(50, 20) = 50. Both
  // rows then measure 30 + 50 + 20 = 100, whatever their own cells need.
  EXPECT_EQ(grid->GetColumnTables()->sizes, (std::vector<int32_t>{30, 50}));
  EXPECT_EQ(row1->preferredWidth, 30 + 50 + 20);
  EXPECT_EQ(row2->preferredWidth, 100);
  EXPECT_EQ(grid->preferredWidth, 100);

  grid->Layout(XiRect(0, 0, 100, 100), false);
  EXPECT_EQ(a->GetLayoutRect().Width(), 30);
  EXPECT_EQ(c->GetLayoutRect().Width(), 30);
  EXPECT_EQ(b->GetLayoutRect().left, d->GetLayoutRect().left);

  c->Resize(5, 8);
  b->Resize(5, 8);
  Measure(grid);
  // Measured afresh, the cells would give 10 and 20, but the tables keep the largest sizes seen so
  // far, so the grid does not jump when its content gets smaller.
  EXPECT_EQ(grid->GetColumnTables()->sizes, (std::vector<int32_t>{30, 50}));
  EXPECT_EQ(row1->preferredWidth, 100);
}

TEST_F(XiBoxTest, AGridRowAddedLaterWithMoreCellsDoesNotOverrunTheColumns) {
  const auto grid = Box(false);
  grid->SetGrid(true);
  const auto row = Box(true);
  Add(row, Fixed(10, 8).Get());
  Add(grid, row.Get());
  // This first pass builds a table of one column; the second pass has to lengthen it to two before
  // the row's new cell is looked up.
  Measure(grid);
  const auto extra = Fixed(20, 8);
  Add(row, extra.Get());
  Measure(grid);
  EXPECT_EQ(grid->GetColumnTables()->sizes, (std::vector<int32_t>{10, 20}));
  grid->Layout(XiRect(0, 0, 40, 50), false);
  EXPECT_EQ(extra->GetLayoutRect().Width(), 20);
}

TEST_F(XiBoxTest, AHomogeneousRowGivesEveryChildTheRoundedAverage) {
  const auto box = Box(true);
  box->SetHomogeneous(true);
  const auto a = Fixed(10, 8), b = Fixed(20, 8), c = Fixed(31, 8);
  for (const auto& child : {a, b, c}) {
    // Without this the minimum of the third child would be its width of 31, above the average, and
    // would raise the cells.
    child->SetMinimumWidth(5);
    Add(box, child.Get());
  }
  Measure(box);
  // The average of 10, 20 and 31 is 61 / 3, rounded to 20. Each cell adds its own spacing, which
  // gives 90 preferred and (5 + 2) * 3 = 21 as the minimum.
  EXPECT_EQ(box->preferredWidth, (20 + 10) * 3);
  EXPECT_EQ(box->minWidth, (5 + 2) * 3);
  EXPECT_EQ(box->maxWidth, 0) << "unlimited children leave the box unlimited";
  box->Layout(XiRect(0, 0, 8, 90), false);
  EXPECT_EQ(a->GetLayoutRect().Width(), 20);
  EXPECT_EQ(c->GetLayoutRect().Width(), 20);
  EXPECT_EQ(c->GetLayoutRect().left, 5 + 2 * (20 + 10));

  // A minimum above the average raises every cell to it.
  c->SetMinimumWidth(31);
  Measure(box);
  EXPECT_EQ(box->preferredWidth, (31 + 10) * 3);
}

TEST_F(XiBoxTest, AColumnStacksItsChildrenAndAnchorsABoundedBox) {
  const auto column = Box(false);
  const auto a = Fixed(40, 10, 40, 10), b = Fixed(30, 20, 30, 20);
  Add(column, a.Get());
  Add(column, b.Get());
  Measure(column);
  // A column has less spacing than a row: 2 pixels for each child, with 1 leading, and none
  // across, so the width is simply that of the widest child.
  EXPECT_EQ(column->preferredHeight, 10 + 20 + 4);
  EXPECT_EQ(column->preferredWidth, 40);
  EXPECT_EQ(column->maxHeight, 34);
  column->SetVerticalAnchor(2);
  column->SetHorizontalAnchor(1);
  column->Layout(XiRect(0, 0, 100, 100), false);
  // The box is bounded at 34 by 40 inside 100 by 100. Vertical anchor 2 centres it, (100 - 34) / 2
  // = 33, and horizontal anchor 1 puts it at the right, 100 - 40 = 60.
  EXPECT_EQ(a->GetLayoutRect().top, 33 + 1);
  EXPECT_EQ(a->GetLayoutRect().left, 60);
  EXPECT_EQ(b->GetLayoutRect().top, 33 + 1 + 10 + 2);
}

TEST_F(XiBoxTest, ABoxWithoutAPreferredMainSizeLaysOutWithoutDividingByZero) {
  const auto box = Box(true);
  box->SetSpacing(0);
  const auto a = Fixed(0, 8);
  Add(box, a.Get());
  Measure(box);
  // The preferred size is the divisor of the scale, and here it is 0 because neither the child nor
  // the spacing adds anything.
  EXPECT_EQ(box->preferredWidth, 0);
  box->Layout(XiRect(0, 0, 8, 50), false);
  EXPECT_EQ(a->GetLayoutRect().Width(), 0);
}

TEST_F(XiBoxTest, ALineInABoxLiesAcrossTheBoxDirection) {
  const auto row = Box(true);
  const XiHandle<XiLineImp> line(new XiLineImp(0, XiPoint(), XiPoint()));
  keep_.push_back(XiControl(line.Get()));
  Add(row, line.Get());
  // The direction is set when the line joins the row, before any measuring.
  EXPECT_TRUE(line->IsVertical());
  Add(row, Fixed(10, 50).Get());
  Measure(row);
  EXPECT_EQ(line->preferredWidth, 2);
  row->Layout(XiRect(0, 0, 50, 30), false);
  // The line is measured as 2 pixels wide but laid out as a rectangle without width, running the
  // full 50 of the row's height.
  EXPECT_EQ(line->GetLayoutRect().Width(), 0);
  EXPECT_EQ(line->GetLayoutRect().Height(), 50);
}

TEST_F(XiBoxTest, HidingABoxHidesItsChildrenThroughTheirParentFlag) {
  const auto box = Box(true);
  const auto a = Fixed(10, 8);
  Add(box, a.Get());
  box->SetVisible(false);
  EXPECT_FALSE(box->IsShown());
  EXPECT_FALSE(a->IsShown());
  box->SetVisible(true);
  // The child's own flag was not touched by hiding the box, so showing the box is enough to bring
  // the child back.
  EXPECT_TRUE(a->IsShown());
  EXPECT_TRUE(a->IsInBox());
  EXPECT_EQ(box->GetChild(1).Get(), nullptr);
}

TEST_F(XiBoxTest, AHiddenBoxStillMeasuresItsChildrenByTheirOwnFlags) {
  const auto box = Box(true);
  const auto a = Fixed(10, 8), hidden = Fixed(20, 8);
  Add(box, a.Get());
  Add(box, hidden.Get());
  hidden->SetShown(false);
  box->SetVisible(false);
  Measure(box);
  // Hiding the box makes both children report that they are not shown. The measure goes by each
  // child's own flag, so the first still counts: 10 + 10 = 20.
  EXPECT_EQ(box->preferredWidth, 20) << "the child hidden by its own flag stays out";
  EXPECT_EQ(box->preferredHeight, 8);
}

TEST_F(XiBoxTest, LayeredBoxesTakeTheSizeOfTheLargestLayerWhicheverShows) {
  const XiHandle<XiLayeredBoxesImp> stack(new XiLayeredBoxesImp(60));
  keep_.push_back(XiControl(stack.Get()));
  const auto small = Box(true), large = Box(true);
  const auto a = Fixed(100, 10), b = Fixed(200, 40);
  Add(small, a.Get());
  Add(large, b.Get());
  stack->AddLayer(small);
  stack->AddLayer(large);
  // The numbers are the same whichever layer shows: the larger one gives 200 + 10 = 210, so the
  // stack need not change its size on a switch.
  for (const auto& shown : {small, large}) {
    shown->SetShown(true);
    ASSERT_TRUE(shown->IsShown());
    stack->CalcSize(XiHandle<XiWindowImp>());
    EXPECT_EQ(stack->preferredWidth, 210);
    EXPECT_EQ(stack->preferredHeight, 40);
    EXPECT_EQ(small->preferredWidth, 110) << "a hidden layer measures its children too";
    stack->Layout(XiRect(0, 0, 40, 210), false);
    EXPECT_EQ(b->GetLayoutRect().Width(), 200);
    EXPECT_EQ(a->GetLayoutRect().Width(), 200) << "every layer is laid out in the whole stack";
  }
}

//! A control that is a tab stop of its own id and records the next stop chained to it.
class StopImp : public FixedImp {
public:
  explicit StopImp(int32_t stop) : FixedImp(10, 8), stop_(stop) {}
  int32_t GetTabStopId() override { return stop_; }
  int32_t ChainTabStop(int32_t nextId) override {
    // A control that is no stop passes on the id it was given, so the one before it is chained
    // past it.
    next = nextId;
    return stop_ == -1 ? nextId : stop_;
  }
  // Starts at -2, which differs from -1 for no stop, so a control that was never chained can be
  // told apart.
  int32_t next = -2;

private:
  int32_t stop_;
};

TEST_F(XiBoxTest, TabStopsAreChainedFromTheLastChildToTheFirst) {
  const auto box = Box(true);
  const XiHandle<StopImp> a(new StopImp(-1)), b(new StopImp(7)), c(new StopImp(9));
  for (const auto& stop : {a, b, c}) {
    keep_.push_back(XiControl(stop.Get()));
    Add(box, stop.Get());
  }
  EXPECT_EQ(box->GetTabStopId(), 7);
  box->LinkTabOrder();
  // The chain starts with the box's first stop, 7. The last child takes it and returns 9, the
  // middle one takes 9 and returns 7, and the first, being no stop, is just handed 7.
  EXPECT_EQ(c->next, 7) << "the last stop leads back to the first";
  EXPECT_EQ(b->next, 9);
  EXPECT_EQ(a->next, 7);
}

TEST_F(XiBoxTest, ATopBoxLaysItselfOutAgainWhenItsWindowIsResized) {
  const auto box = Box(true);
  const auto a = Fixed(10, 8);
  Add(box, a.Get());
  Measure(box);
  XiSizeEvent size;
  size.width = 60;
  size.height = 30;
  box->OnSize(size);
  // The width of 60 less the spacing of 10.
  EXPECT_EQ(a->GetLayoutRect().Width(), 50);
  EXPECT_EQ(a->GetLayoutRect().bottom, 30);
  size.minimized = 1;
  size.width = 100;
  box->OnSize(size);
  EXPECT_EQ(a->GetLayoutRect().Width(), 50) << "a minimising size changes nothing";
  const auto outer = Box(false);
  // From here on the box has a parent, so the 100 pixels in the event must not reach its child,
  // which would otherwise become 90 wide.
  Add(outer, box.Get());
  size.minimized = 0;
  box->OnSize(size);
  EXPECT_EQ(a->GetLayoutRect().Width(), 50) << "a box inside a box is laid out by its parent";
}

} // namespace
