// The text editor as a live control in a real framework window on the
// offscreen host: typed keys and clicks through Qt's test input reach the
// buffer, the caret and the status text and repaint the window; the three
// native scroll bars, their actions and their places; the edges with their
// minimums; the resource kind's maker; and the Edit commands' menu state.
#include "editor/XiTextEditorCommands.h"
#include "editor/XiTextEditorControl.h"
#include "editor/XiTextEditorPainter.h"

#include "framework/app/XiInterface.h"
#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "host/frame/XIDC.h"
#include "host/native/XinDraw.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinWindowRecord.h"
#include "host/menus/XinMenuBar.h"
#include "host/menus/XinMenus.h"
#include "script/tests/ResourceTreeSupport.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xitexteditorcontroltest {

namespace {

using resourcetree::Tree;

constexpr int32_t kEditorId = 60;

// Holds one window with one editor in it. Make has to run first in each test, since the other
// helpers reach through window_ and editor_. Tests then send input through Qt, or hand events
// straight to the control, and read the result from the core, the native bars or the painted
// surface.
class TextEditorControlTest : public ::testing::Test {
protected:
  //! A window of 300 x 400 with the editor at (10, 10) - (210, 310).
  void Make(int32_t windowKind = -1) {
    itf_ = XiHandle<XiTestInterfaceImp>(new XiTestInterfaceImp(100, 300, 400));
    // The kind is set before the window is made from the interface; a negative value leaves the
    // interface's own kind.
    if (windowKind >= 0)
      itf_->SetWindowKind(windowKind);
    window_ = XiHandle<XiTestWindowImp>(new XiTestWindowImp(XiHandle<XiInterfaceImp>(itf_.Get())));
    // The rectangle's order is top, left, bottom, right, so the editor is 200 high and 300 wide.
    // The bar tests below count from its right edge at 310.
    editor_ = XiHandle<XiTextEditorControlImp>(new XiTextEditorControlImp(XiRect(10, 10, 210, 310)));
    editor_->SetId(kEditorId);
    itf_->AddChild(XiControl(editor_.Get()));
    ASSERT_TRUE(window_->Create());
    XiFrameworkTestHost::Pump();
  }
  void TearDown() override {
    // Covers a test that failed before its window was made and one that closed it already. The
    // close is forced, so unsaved text cannot bring up a question and hold the test.
    if (window_ && window_->IsCreated() && !window_->IsClosed())
      (void)window_->Close(true);
    XiFrameworkTestHost::Pump();
  }
  XinWindow* Native() { return window_->GetNativeWindow(); }
  //! A bar's place in the window's client coordinates.
  XinRect BarRect(XinWindow* bar) {
    const QWidget* widget = bar->host;
    // Goes through global coordinates, so the result is right whichever widget is the bar's
    // parent. The right and bottom edges lie one past the last pixel.
    const QPoint at = widget->mapToGlobal(QPoint(0, 0)) - Input()->mapToGlobal(QPoint(0, 0));
    return XinRect{at.y(), at.x(), at.y() + widget->height(), at.x() + widget->width()};
  }
  QWidget* Input() { return XinInputWidget(Native()); }
  XiTextEditorCore& Core() { return editor_->Core(); }
  std::string Text() { return Core().buffer->GetText(0, Core().buffer->GetLength()); }
  // Puts the text into the buffer directly and not through the keys, so the metrics, the caret and
  // the repaint have to be seen to here. The metrics come first, before the caret is placed and
  // the pane is painted from them.
  void Load(const std::string& text) {
    ASSERT_TRUE(Core().buffer->InsertText(XiString(text.c_str()), 0, true));
    Core().UpdateContentMetrics();
    Core().MoveCaretTo(0);
    Core().RepaintAll();
    XiFrameworkTestHost::Pump();
  }
  //! Gives the editor the focus and paints what is pending.
  void Focus() {
    ASSERT_TRUE(editor_->SetFocus(0));
    XiFrameworkTestHost::Pump();
  }
  //! The window's surface once everything pending is painted.
  QImage Surface() {
    // Handles the pending events first and then has the window paint, so the picture shows the
    // state after all earlier input.
    XiFrameworkTestHost::Pump();
    XinWindowUpdate(Native());
    return Drawn();
  }
  //! The surface as it stands.
  QImage Drawn() {
    // Does not ask for a paint, so that a test can look at something drawn straight on the
    // surface.
    XIDC* dc = XinWindowDrawContextGet(Native());
    EXPECT_NE(dc, nullptr);
    return dc ? dc->Surface().copy() : QImage(); // a copy: the painter may still write into the surface
  }
  //! The pixels of the row (0-based) of the text area that are not the background.
  int32_t InkInRow(const QImage& surface, int32_t row) {
    // Compares colours with the top byte masked off, because QImage::pixel returns an alpha value
    // there that the background colour need not share.
    const XiTextEditorView& view = Core().view;
    int32_t ink = 0;
    for (int32_t y = view.textRect.top + row * view.lineHeight; y < view.textRect.top + (row + 1) * view.lineHeight; ++y)
      for (int32_t x = view.textRect.left; x < view.textRect.right; ++x)
        if ((surface.pixel(x, y) & 0xFFFFFFu) != (view.backgroundColor & 0xFFFFFFu))
          ++ink;
    return ink;
  }
  //! The window point of a character's cell (its middle).
  QPoint CellPoint(int32_t row, int32_t column) {
    const XiTextEditorView& view = Core().view;
    // A quarter of the way into the cell, so a click is nearer to the character's left edge and
    // puts the caret before it. With a point in the right half, a click could fall to the next
    // column.
    return QPoint(view.textRect.left + column * view.charWidth + view.charWidth / 4,
                  view.textRect.top + row * view.lineHeight + view.lineHeight / 2);
  }
  XiControlEvent BarEvent(int32_t id, int32_t kind, int32_t action, int32_t position = 0) {
    XiControlEvent event;
    event.id = int16_t(id);
    event.kind = kind;
    event.scrollAction = action;
    // The event holds the position in 16 signed bits, so values above 32767 would come out
    // negative. The largest one used here is 5000.
    event.scrollPosition = int16_t(uint16_t(position));
    return event;
  }
  void Lines(int32_t count) {
    std::string text;
    for (int32_t line = 0; line < count; ++line)
      text += "line " + std::to_string(line) + "\n";
    Load(text);
  }

  // Declared first, so it is set up before the window and the controls and is destroyed after
  // their handles.
  XiFrameworkTestHost host_;
  XiHandle<XiTestInterfaceImp> itf_;
  XiHandle<XiTestWindowImp> window_;
  XiHandle<XiTextEditorControlImp> editor_;
};

TEST_F(TextEditorControlTest, TypedKeysReachTheBufferTheStatusAndTheWindow) {
  Make();
  Focus();
  EXPECT_TRUE(Core().view.caretWanted);
  const QImage before = Surface();
  EXPECT_EQ(InkInRow(before, 0), 0) << "an empty editor shows no text";
  // Taken after a full paint. The second paint must leave the count alone, otherwise painting
  // would ask for painting without end.
  const int32_t requests = Core().repaintCount;
  Surface();
  EXPECT_EQ(Core().repaintCount, requests) << "a paint asks for no paint again";
  QTest::keyClicks(Input(), "ab");
  QTest::keyClick(Input(), Qt::Key_Return);
  QTest::keyClicks(Input(), "c");
  XiFrameworkTestHost::Pump();
  EXPECT_EQ(Text(), "ab\nc");
  // Lines count from 1 and columns from 0: the caret behind the "c" is in column 1.
  EXPECT_STREQ(XinWindowStatusTextGet(Native()), "Line 2, Col 1");
  const QImage after = Surface();
  EXPECT_GT(InkInRow(after, 0), 0);
  EXPECT_GT(InkInRow(after, 1), 0);
  EXPECT_EQ(InkInRow(after, 2), 0);
  // One key, one undo step.
  QTest::keyClick(Input(), Qt::Key_Backspace);
  XiFrameworkTestHost::Pump();
  EXPECT_EQ(Text(), "ab\n");
  EXPECT_EQ(InkInRow(Surface(), 1), 0) << "the deleted character's row was painted again";
}

TEST_F(TextEditorControlTest, AReadOnlyEditorTakesTypedKeysAndSaysSoInTheStatus) {
  Make();
  Load("text");
  Focus();
  int32_t beeps = 0;
  Core().onBeep = [&] { ++beeps; };
  editor_->SetReadOnly(true);
  QTest::keyClicks(Input(), "xy");
  XiFrameworkTestHost::Pump();
  // SetReadOnly does not stop typed keys: both letters are inserted at the caret without a beep,
  // and the flag shows in the status text.
  EXPECT_EQ(Text(), "xytext");
  EXPECT_EQ(beeps, 0);
  EXPECT_STREQ(XinWindowStatusTextGet(Native()), "Line 1, Col 2  READONLY");
}

TEST_F(TextEditorControlTest, EveryKeyOffersCutAndCopyOnlyWhileASelectionExists) {
  Make();
  Load("alpha beta");
  XinMenu* menu = XinMenuCreate(nullptr);
  XinMenuItem* edit = XinMenuItemCreate("&Edit", nullptr);
  edit->enabled = 1;
  int32_t index = 0;
  for (int32_t tag : {int32_t(xitexteditor::kCutCommand), int32_t(xitexteditor::kCopyCommand)}) {
    XinMenuItem* item = XinMenuItemCreate("Item", nullptr);
    item->command = tag;
    // Starts disabled, so the 1 expected after the first key must have been set by the editor.
    item->enabled = 0;
    XinMenuChildInsert(edit, index++, item);
    // Gives up the test's own hold on the item once it is in the menu; the lookups below still
    // find it by its command.
    XinMenuItemFree(item);
  }
  XinMenuItemInsert(menu, 0, edit);
  XinMenuItemFree(edit);
  XinWindowMenuSet(Native(), menu, 0);
  XinMenuFree(menu);
  Focus();
  const auto enabled = [this](int32_t tag) {
    const XinMenuItem* item = XinWindowMenuItemGet(Native(), tag);
    // A missing item gives -1, which matches neither expected value and so fails the step.
    return item ? int32_t(item->enabled) : -1;
  };
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int32_t offered;
  };
  // The two Shift+Right select "al", the plain Right drops the selection with the caret at 2,
  // Shift+End selects from there to the end, and the "x" replaces that. What remains is "alx",
  // which the check after the loop confirms.
  const Step steps[] = {{Qt::Key_Right, Qt::ShiftModifier, 1},
                        {Qt::Key_Right, Qt::ShiftModifier, 1},
                        {Qt::Key_Right, Qt::NoModifier, 0},
                        {Qt::Key_End, Qt::ShiftModifier, 1},
                        {Qt::Key_X, Qt::NoModifier, 0}};
  for (const Step& step : steps) {
    QTest::keyClick(Input(), step.key, step.modifiers);
    XiFrameworkTestHost::Pump();
    EXPECT_EQ(enabled(xitexteditor::kCutCommand), step.offered) << "key " << int(step.key);
    EXPECT_EQ(enabled(xitexteditor::kCopyCommand), step.offered) << "key " << int(step.key);
  }
  EXPECT_EQ(Text(), "alx");
}

TEST_F(TextEditorControlTest, AClickPlacesTheCaretAndADragSelects) {
  Make();
  Load("hello\nworld\n");
  QTest::mouseClick(Input(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 3));
  XiFrameworkTestHost::Pump();
  EXPECT_EQ(Core().view.caretPos, 9);
  EXPECT_TRUE(Core().view.caretWanted) << "the click took the focus";
  EXPECT_FALSE(Core().mouseCaptured) << "the release ended the drag";
  EXPECT_STREQ(XinWindowStatusTextGet(Native()), "Line 2, Col 3");
  // The drawn caret is compared only while the core reports it visible; its left edge must be
  // three character widths into the text area.
  if (Core().IsCaretVisible()) {
    EXPECT_TRUE(XinCaretVisible());
    EXPECT_EQ(XinCaretRect().left, Core().view.textRect.left + 3 * Core().view.charWidth);
  }
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, CellPoint(0, 1));
  QTest::mouseMove(Input(), CellPoint(0, 4));
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, CellPoint(0, 4));
  XiFrameworkTestHost::Pump();
  EXPECT_EQ(Core().view.selStart, 1);
  // The end is exclusive: the drag from column 1 to column 4 selects the three letters "ell".
  EXPECT_EQ(Core().view.selEnd, 4);
  // The selected cells show white on black (looked at below the letters, which reach their top).
  const QImage surface = Surface();
  const QPoint inside = CellPoint(0, 2);
  EXPECT_EQ(surface.pixel(inside.x(), Core().view.textRect.top + Core().view.lineHeight - 1) & 0xFFFFFFu, 0u);
}

// The caret stands at the end of the typed text and a click there finds its end, for narrow
// and wide letters alike: the columns the editor counts are the columns it draws.
TEST_F(TextEditorControlTest, TheCaretStandsAtTheEndOfTheDrawnText) {
  Make();
  Focus();
  for (const char* typed : {"iiiiiiiiiiiiiiiiiiii", "WWWWWWWWWW", "il.WmIl:wm"}) {
    SCOPED_TRACE(typed);
    // The buffer is empty on the first pass, so the second half accepts a deletion that had
    // nothing to take out.
    ASSERT_TRUE(Core().buffer->Delete(0, Core().buffer->GetLength(), true) || Core().buffer->GetLength() == 0);
    // The deletion went past the editor, so the caret has to be brought back to the start before
    // typing.
    Core().MoveCaretTo(0);
    QTest::keyClicks(Input(), typed);
    const QImage surface = Surface();
    const XiTextEditorView& view = Core().view;
    // Becomes the rightmost column in the first row with a pixel that is not background. It stays
    // -1 when nothing was drawn, and the assertion after the loop catches that.
    int32_t inkRight = -1;
    for (int32_t y = view.textRect.top; y < view.textRect.top + view.lineHeight; ++y)
      for (int32_t x = view.textRect.left; x < view.textRect.right; ++x)
        if ((surface.pixel(x, y) & 0xFFFFFFu) != (view.backgroundColor & 0xFFFFFFu))
          inkRight = std::max(inkRight, x);
    ASSERT_GT(inkRight, view.textRect.left);
    const int32_t caret = xitexteditor::CaretRect(view, Core().leftColumn).left;
    // The two limits let the caret lie up to 2 pixels left of the last ink and up to half a
    // character right of it, since letters do not fill their cells evenly.
    EXPECT_GE(caret, inkRight - 2) << "the caret stands inside the text";
    EXPECT_LE(caret, inkRight + view.charWidth / 2) << "the caret stands right of the text";
    // A click just right of the last letter puts the caret after it.
    QTest::mouseClick(Input(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(inkRight + 1, view.textRect.top + view.lineHeight / 2));
    XiFrameworkTestHost::Pump();
    EXPECT_EQ(Core().view.caretPos, int32_t(std::string(typed).size()));
  }
}

TEST_F(TextEditorControlTest, AClickOutsideTheEditorIsNotItsOwn) {
  Make();
  Load("abc");
  Core().MoveCaretTo(2);
  XiMouseEvent outside;
  // Below the editor's bottom edge at 210. The refusal must leave both the caret and the mouse
  // capture as they were.
  outside.point = XiPoint(XinPoint{250, 350});
  EXPECT_FALSE(editor_->OnMouseDown(outside));
  EXPECT_EQ(Core().view.caretPos, 2);
  EXPECT_FALSE(Core().mouseCaptured);
}

TEST_F(TextEditorControlTest, TheThreeBarsAreMadeAtTheirPlaces) {
  Make();
  ASSERT_NE(editor_->GetUpperBar(), nullptr);
  ASSERT_NE(editor_->GetLowerBar(), nullptr);
  ASSERT_NE(editor_->GetHorizontalBar(), nullptr);
  EXPECT_GT(editor_->GetUpperBarId(), 0);
  EXPECT_NE(editor_->GetUpperBarId(), editor_->GetLowerBarId());
  // A bar's id leads back to the editor that owns it, and an id it does not know gives an empty
  // handle.
  EXPECT_EQ(editor_->FindPart(editor_->GetHorizontalBarId()).Get(), static_cast<XiImp*>(editor_.Get()));
  EXPECT_EQ(editor_->FindPart(4711).Get(), nullptr);
  const XinRect upper = BarRect(editor_->GetUpperBar());
  // The bars lie one pixel inside the editor's rectangle: 310 - 1 = 309 on the right and 10 + 1 =
  // 11 at the top. Making them must not change the rectangle itself, which is checked last.
  EXPECT_EQ(upper.right, 309);
  EXPECT_EQ(upper.top, 11);
  EXPECT_EQ(Core().hScrollHeight, 16);
  const XiRect rect = editor_->GetRect();
  EXPECT_TRUE(rect.Equals(XiRect(10, 10, 210, 310)));
}

TEST_F(TextEditorControlTest, TheVerticalBarCountsTheLinesAndScrollsThePane) {
  Make();
  Lines(100);
  Focus();
  XinWindow* bar = editor_->GetUpperBar();
  int32_t minimum = -1;
  int32_t maximum = -1;
  XinScrollBarRangeGet(bar, 2, &minimum, &maximum);
  EXPECT_EQ(minimum, 0);
  const int32_t visible = Core().VisibleRows();
  // The range is the lines + 4 with a page of the visible rows.
  EXPECT_EQ(XinScrollBarProportionGet(bar, 2), visible);
  // The control gets the event a native bar would send. This action moves the pane down by the
  // visible rows, and the bar's own position has to follow.
  XiControlEvent page = BarEvent(editor_->GetUpperBarId(), 8, 4);
  EXPECT_TRUE(editor_->OnNativeControl(page));
  EXPECT_EQ(Core().GetTopLine(), visible);
  EXPECT_EQ(XinScrollBarPositionGet(bar, 2), visible);
  XiControlEvent thumb = BarEvent(editor_->GetUpperBarId(), 8, 6, 40);
  EXPECT_TRUE(editor_->OnNativeControl(thumb));
  EXPECT_EQ(Core().GetTopLine(), 40);
  EXPECT_EQ(Core().view.lineStarts[0], 10 * 7 + 30 * 8) << "line 40 starts the pane";
  XiControlEvent up = BarEvent(editor_->GetUpperBarId(), 8, 1);
  EXPECT_TRUE(editor_->OnNativeControl(up));
  EXPECT_EQ(Core().GetTopLine(), 39);
  // An id that is neither bar's must not scroll, so the top line stays at 39 although the call
  // returns true.
  XiControlEvent foreign = BarEvent(4711, 8, 2);
  EXPECT_TRUE(editor_->OnNativeControl(foreign)) << "a foreign bar's event is still reported handled";
  EXPECT_EQ(Core().GetTopLine(), 39);
  EXPECT_STREQ(XinWindowStatusTextGet(Native()), "Line 1, Col 0") << "the caret stays on line 1";
}

TEST_F(TextEditorControlTest, ScrollingMovesThePixelsAndPaintsWhatTheyUncover) {
  Make();
  // The lines differ in length, letter and the part behind the tab, so pixels moved by a wrong
  // distance would show. The long last line is there for the sideways scroll.
  std::string text;
  for (int32_t line = 0; line < 60; ++line)
    text += std::string(size_t(line % 7 + 1), char('a' + line % 26)) + "\t|" + std::string(size_t(line % 5), 'X') + "\n";
  text += std::string(200, 'w');
  Load(text);
  Focus();
  // Settles everything pending first, so the count taken next grows only by the scrolls.
  Surface();
  const int32_t requests = Core().repaintCount;
  for (int32_t action : {2, 2, 4, 1}) {
    XiControlEvent event = BarEvent(editor_->GetUpperBarId(), 8, action);
    EXPECT_TRUE(editor_->OnNativeControl(event));
  }
  XiControlEvent right = BarEvent(editor_->GetHorizontalBarId(), 7, 2);
  EXPECT_TRUE(editor_->OnNativeControl(right));
  // Four vertical events and one horizontal one, with one repaint request for each.
  EXPECT_EQ(Core().repaintCount, requests + 5) << "each scroll asked once";
  const QImage scrolled = Surface();
  // Paints the whole pane at the same scroll position as the reference. Only the text area is
  // compared, so the bars and the frame play no part.
  Core().RepaintAll();
  const QImage painted = Surface();
  const XinRect& area = Core().view.textRect;
  const QRect inside(area.left, area.top, area.right - area.left, area.bottom - area.top);
  EXPECT_TRUE(scrolled.copy(inside) == painted.copy(inside)) << "the moved pixels are those a whole paint gives";
}

TEST_F(TextEditorControlTest, AShortTextSetsTheBarToAHundred) {
  Make();
  Load("one\ntwo\n");
  Surface();
  int32_t minimum = -1;
  int32_t maximum = -1;
  XinScrollBarRangeGet(editor_->GetUpperBar(), 2, &minimum, &maximum);
  // Two lines fit the pane with room to spare; the page is set to 100 here and not to the visible
  // rows, and the pane stays at the top.
  EXPECT_EQ(XinScrollBarProportionGet(editor_->GetUpperBar(), 2), 100);
  EXPECT_EQ(Core().GetTopLine(), 0);
}

TEST_F(TextEditorControlTest, TheHorizontalBarPagesByTheVisibleColumnsLessThree) {
  Make();
  Load(std::string(300, 'x'));
  XinWindow* bar = editor_->GetHorizontalBar();
  const int32_t visible = Core().VisibleColumns();
  ASSERT_GT(visible, 3);
  XiControlEvent page = BarEvent(editor_->GetHorizontalBarId(), 7, 4);
  EXPECT_TRUE(editor_->OnNativeControl(page));
  // Three columns of the old page stay in view after the step. The step back is as long, so it
  // ends at 0 again.
  EXPECT_EQ(Core().leftColumn, visible - 3);
  EXPECT_EQ(XinScrollBarPositionGet(bar, 2), visible - 3);
  XiControlEvent back = BarEvent(editor_->GetHorizontalBarId(), 7, 3);
  EXPECT_TRUE(editor_->OnNativeControl(back));
  EXPECT_EQ(Core().leftColumn, 0);
  XiControlEvent thumb = BarEvent(editor_->GetHorizontalBarId(), 7, 6, 5000);
  EXPECT_TRUE(editor_->OnNativeControl(thumb));
  // A position past the end is cut to the last one that still fills the pane. The content counts
  // as 1024 columns here, although the text has only 300 characters.
  EXPECT_EQ(Core().leftColumn, 1024 - visible) << "no further than the content's last page";
}

TEST_F(TextEditorControlTest, EdgesKeepTheirMinimumsAndMoveTheBars) {
  Make();
  // A bottom above the allowed minimum is raised, not refused: the top is 10, so 20 becomes 10 +
  // 40 = 50. The right edge is held in the same way further down, where 50 becomes 10 + 100 = 110.
  editor_->SetBottom(20);
  EXPECT_EQ(editor_->GetRect().bottom, 50) << "40 below the top";
  editor_->SetBottom(250);
  EXPECT_EQ(editor_->GetRect().bottom, 250);
  const XinRect horizontal = BarRect(editor_->GetHorizontalBar());
  EXPECT_EQ(horizontal.bottom, 249);
  editor_->SetRight(50);
  EXPECT_EQ(editor_->GetRect().right, 110) << "100 right of the left edge";
  // With this set, SetMinimumRight moves the edge from 110 to 280 at once, and the later
  // SetRight(200) is held at 280. The upper bar follows to 279, one pixel inside.
  Core().keepMinimumRight = true;
  editor_->SetMinimumRight(280);
  EXPECT_EQ(editor_->GetRect().right, 280);
  editor_->SetRight(200);
  EXPECT_EQ(editor_->GetRect().right, 280);
  EXPECT_EQ(BarRect(editor_->GetUpperBar()).right, 279);
}

TEST_F(TextEditorControlTest, AWindowNarrowerThanTheEditorIsWidenedToHoldIt) {
  Make();
  XinRect client{};
  XinWindowRectGet(Native(), &client);
  // 120 more than the window's present width, so the editor cannot fit unless the window grows.
  const int32_t wider = client.right - client.left + 120;
  editor_->SetRight(wider);
  XiFrameworkTestHost::Pump();
  XinWindowRectGet(Native(), &client);
  EXPECT_GE(client.right - client.left, wider);
  EXPECT_EQ(editor_->GetRect().right, wider);
  // Kept from after the widening: the window grows with the editor but does not shrink with it.
  const int32_t width = client.right - client.left;
  editor_->SetRight(200);
  XinWindowRectGet(Native(), &client);
  EXPECT_EQ(client.right - client.left, width) << "a narrower editor leaves the window as it is";
}

TEST_F(TextEditorControlTest, WindowKindsFourAndFiveKeepNoMinimumRight) {
  Make(4);
  Core().keepMinimumRight = true;
  // Set directly in the core, as the setter is expected to refuse in this window kind. The edge
  // then goes to 200, below the stored 280, so that stored value is not applied either.
  Core().minimumRight = 280;
  editor_->SetMinimumRight(300);
  EXPECT_EQ(Core().minimumRight, 280) << "kind 4 takes no minimum";
  editor_->SetRight(200);
  EXPECT_EQ(editor_->GetRect().right, 200);
}

TEST_F(TextEditorControlTest, TheEditorFollowsTheWindowsSize) {
  Make();
  Core().followHeight = true;
  Core().followWidth = true;
  XiSizeEvent size;
  size.width = 380;
  size.height = 290;
  editor_->OnSize(size);
  // The top and left stay at 10, while the bottom and right take the window's height of 290 and
  // width of 380.
  EXPECT_TRUE(editor_->GetRect().Equals(XiRect(10, 10, 290, 380)));
  // The width of 200 would be a valid one, above the minimum right edge of 110, so only the
  // minimised flag can keep the editor at 380.
  size.minimized = 1;
  size.width = 200;
  editor_->OnSize(size);
  EXPECT_EQ(editor_->GetRect().right, 380) << "a minimised window is no size to follow";
}

TEST_F(TextEditorControlTest, CommandsCopyAndPasteAndSetTheMenu) {
  Make();
  Load("alpha beta");
  Focus();
  Core().SetSelection(0, 5);
  // The handler reports through the event: handled becomes 1 when the editor took the command. The
  // copy has to come before the paste below, which relies on "alpha" being on the clipboard.
  XiMenuEvent copy{xitexteditor::kCopyCommand};
  editor_->OnMenuCommand(XiControl(editor_.Get()), copy);
  EXPECT_EQ(copy.handled, 1);
  Core().MoveCaretTo(10);
  XiMenuEvent paste{xitexteditor::kPasteCommand};
  editor_->OnMenuCommand(XiControl(editor_.Get()), paste);
  EXPECT_EQ(Text(), "alpha betaalpha");
  // One undo takes out the whole pasted word, and the loaded text stays because it was inserted as
  // a change before it.
  XiMenuEvent undo{xitexteditor::kUndoCommand};
  editor_->OnMenuCommand(XiControl(editor_.Get()), undo);
  EXPECT_EQ(Text(), "alpha beta");
  XiMenuEvent other{32030};
  editor_->OnMenuCommand(XiControl(editor_.Get()), other);
  EXPECT_EQ(other.handled, 0) << "delete is left to others";
}

TEST_F(TextEditorControlTest, TheSplitterDragSplitsThePanes) {
  Make();
  Lines(50);
  editor_->SetSplitAllowed(true);
  XinRect upper = BarRect(editor_->GetUpperBar());
  // Allowing a split puts a box 6 pixels high above the upper bar, so the bar's top moves from 11
  // to 17.
  EXPECT_EQ(upper.top, 17) << "under the splitter box";
  Surface();
  const XinRect box = Core().splitterRect;
  ASSERT_GT(box.bottom, box.top);
  // The middle of the box, so the press lands on the splitter and starts a split drag and not a
  // selection.
  const QPoint press((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  QTest::mouseMove(Input(), CellPoint(2, 2));
  EXPECT_EQ(Native()->cursor.shape(), Qt::IBeamCursor) << "over the text";
  QTest::mouseMove(Input(), press);
  EXPECT_EQ(Native()->cursor.shape(), Qt::SizeVerCursor) << "over the splitter";
  QTest::mousePress(Input(), Qt::LeftButton, Qt::NoModifier, press);
  EXPECT_TRUE(Core().splitDragging);
  QTest::mouseMove(Input(), QPoint(press.x(), 110));
  QTest::mouseRelease(Input(), Qt::LeftButton, Qt::NoModifier, QPoint(press.x(), 110));
  XiFrameworkTestHost::Pump();
  EXPECT_FALSE(Core().splitDragging);
  // The mouse was released at 110 and the editor's top is 10, so the split stands at 100.
  EXPECT_EQ(Core().splitPos, 100);
  upper = BarRect(editor_->GetUpperBar());
  EXPECT_EQ(upper.bottom, 11 + 100);
  const XinRect lower = BarRect(editor_->GetLowerBar());
  // The lower bar starts 6 pixels below the upper one's end, leaving the splitter's height free
  // between them: 111 and 117.
  EXPECT_EQ(lower.top, 11 + 6 + 100);
  // Each pane scrolls on its own.
  XiControlEvent down = BarEvent(editor_->GetLowerBarId(), 8, 2);
  EXPECT_TRUE(editor_->OnNativeControl(down));
  EXPECT_EQ(Core().lowerTopLine, 1);
  EXPECT_EQ(Core().upperTopLine, 0);
}

TEST_F(TextEditorControlTest, AContentRectangleIsPaintedAtItsPlaceInTheTextArea) {
  Make();
  Lines(50);
  std::vector<XinRect> areas;
  // Collects the areas that would be repainted. The later check for exactly one area also shows
  // that SetTopLine and Relayout ask for none through this callback.
  Core().onInvalidate = [&](const XinRect& area) { areas.push_back(area); };
  Core().SetTopLine(2);
  Core().Relayout();
  const XiTextEditorView& view = Core().view;
  const int32_t lh = view.lineHeight;
  const int32_t cw = view.charWidth;
  // Content coordinates count from the start of the document, so the two lines scrolled away are
  // taken off: 2 to 3 line heights become 0 to 1 in the text area.
  editor_->InvalidateContentRect(XiRect(2 * lh, 0, 3 * lh, 5 * cw)); // line 2, now the first row
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_TRUE(XiRect(areas[0]).Equals(
      XiRect(view.textRect.top, view.textRect.left, view.textRect.top + lh, view.textRect.left + 5 * cw)));
  areas.clear();
  // Ends up wholly above the text area after the same shift, so nothing may be asked for.
  editor_->InvalidateContentRect(XiRect(0, 0, lh, 5 * cw)); // line 0, above the pane
  EXPECT_TRUE(areas.empty());
}

TEST_F(TextEditorControlTest, TheSplitterTrackIsDrawnInvertedAndErasedByASecondDraw) {
  Make();
  const QImage before = Surface();
  editor_->DrawSplitterTrack(50);
  // The editor's top at 10, the track's position of 50, and 3 more to reach the middle of the
  // 6-pixel band.
  const int32_t y = 10 + 50 + 3;
  // Read without a paint, since the track is drawn straight on the surface and is not part of the
  // editor's own painting.
  const QImage drawn = Drawn();
  EXPECT_EQ(drawn.pixel(100, y) & 0xFFFFFFu, ~before.pixel(100, y) & 0xFFFFFFu) << "inverted";
  EXPECT_EQ(drawn.pixel(100, y - 5), before.pixel(100, y - 5));
  // Inverting the same pixels a second time gives back the old ones, so the track can be moved
  // without repainting the text. Five rows around the middle are compared.
  editor_->DrawSplitterTrack(50);
  const QImage erased = Drawn();
  for (int32_t row = y - 2; row <= y + 2; ++row)
    EXPECT_EQ(erased.pixel(100, row), before.pixel(100, row)) << row;
}

TEST_F(TextEditorControlTest, TheResourceKindMakesTheLiveEditor) {
  // The factories are shared by the whole process. They are cleared here so that only this kind is
  // registered, and again once the control is made, ahead of the checks on it, so that a failure
  // there leaves nothing registered for other tests.
  ClearResClassFactories();
  XiTextEditorControlImp::Register();
  Tree root = Tree::Root();
  root.Open(XiResTextEditorImp::kControlTypeId)
      .Short(XiResTextEditorImp::kWidthId, 40)
      .Short(XiResTextEditorImp::kMarginLeftId, 9);
  const XiError sink(new XiErrorImp());
  const XiResource reader(new XiResourceImp(root.Node(), sink));
  // The reader has to be moved to the first entry before a control can be made from it.
  ASSERT_TRUE(reader->Next());
  const XiControl made = MakeResControl(*reader, XiHandle<XiImp>(), XiHandle<XiImp>());
  ClearResClassFactories();
  ASSERT_TRUE(made && made->IsKindOf(XiTextEditorControlImp::StaticClassId()));
  // The cast is checked by the class id in the assertion above. The resource's width of 40 arrives
  // as the column count and its left margin as 9, which shows that the maker also read the
  // settings.
  auto* editor = static_cast<XiTextEditorControlImp*>(made.Get());
  EXPECT_EQ(editor->Core().columns, 40);
  EXPECT_EQ(editor->Core().view.leftMargin, 9);
  EXPECT_TRUE(editor->WantsNativeEvents());
}

} // namespace

} // namespace xitexteditorcontroltest
