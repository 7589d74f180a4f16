/*
 * Types, clicks and drags in edit fields through Qt events and checks the text, selection, focus,
 * caret and recorded events that result. A test first describes its fields on the form definition,
 * then calls Create, and from then on works with the live objects. An object leads to its field
 * editor and the editor to its text engine, and the tests compare these layers where they must
 * agree. Mouse positions are computed from the engine's own rectangle and text widths, so they do
 * not depend on the font's exact size. Errors raised on the way are collected, and TearDown
 * expects none to be left.
 */
#include "xi/XiField.h"

#include "host/native/XinApp.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "xi/XiCoords.h"
#include "xi/XiFieldEditor.h"
#include "xi/XiFont.h"
#include "xi/XiFontUse.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/XiServices.h"
#include "xi/XiText.h"
#include "xi/XiTree.h"
#include "xi/ctl/XiFocus.h"
#include "xi/te/TxtEdit.h"
#include "xi/te/TxtRecord.h"
#include "xi/tests/XiTestHost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace xifieldtest {

namespace {

constexpr int32_t kBack = 0xFFFFFF;
constexpr int32_t kFore = 0x000000;
// Unlike the normal text colour, so a single pixel tells which of the two was used.
constexpr int32_t kDisabledFore = 0xFF0000;
constexpr int32_t kItfBack = 0x336699;

// Codes raised since the last NewInterface. A test that provokes errors has to empty it before it
// ends, or TearDown fails.
std::vector<int32_t> g_raised;

int16_t Record(int32_t code, int32_t, int32_t) {
  g_raised.push_back(code);
  // Zero lets the raise return, so the test goes on and can compare the codes.
  return 0;
}

//! An interface with a form of fields on a started host; the handler records.
class XiFieldTest : public ::testing::Test {
protected:
  void SetUp() override { NewInterface(); }
  //! Default preferences and a new interface definition with one form, not yet created.
  void NewInterface() {
    // Preferences go back to their defaults here, so a test sets its own after this call and
    // before Create.
    xi_pref_defaults_restore();
    g_raised.clear();
    XinErrorHandlerSet(Record);
    def_ = xi_create_itf_def(100, XiTestHost::Handler, &kWindow, "Fields", 0);
    auto* itf = static_cast<XI_INTERFACE_DEF*>(def_->v);
    itf->type_set = 1;
    itf->border_type = 3;
    itf->back_color = kItfBack;
    form_ = xi_add_form_def(def_, 2, 2);
  }
  void TearDown() override {
    XiTestHost::Close(itf_);
    // Checked after closing, so errors raised while the interface is taken down count as well.
    EXPECT_EQ(g_raised, std::vector<int32_t>{});
  }
  //! A field at pixel (v, h) of the width; height 0 gives one line.
  XI_FIELD_DEF* Field(int32_t cid, int32_t v, int32_t h, int32_t width, int32_t attrib, int32_t buffer = 100,
                      int32_t height = 0) {
    // Form positions are left at 0 and the pixel members are set instead. The returned definition
    // can be changed further, but only until Create builds the objects from it.
    XI_OBJ_DEF* field = xi_add_field_def(form_, cid, 0, 0, 0, attrib, cid, buffer, kFore, kBack, kDisabledFore, 0, 0);
    auto* in = static_cast<XI_FIELD_DEF*>(field->v);
    in->pixel_v = v;
    in->pixel_h = h;
    in->pixel_width = width;
    in->pixel_height = height;
    return in;
  }
  void Create() {
    itf_ = XiTestHost::CreateFrom(def_);
    ASSERT_NE(itf_, nullptr);
    input_ = XinInputWidget(xi_get_window(itf_));
    ASSERT_NE(input_, nullptr);
    // Counting starts after the creation, so its events do not show up in Count.
    XiTestHost::Recorded().clear();
  }
  XI_OBJ* Obj(int32_t cid) { return xi_get_obj(itf_, cid); }
  XI_FIELD_EDITOR* Editor(int32_t cid) { return xi_field_editor_of(Obj(cid)); }
  XI_TEXT* Engine(int32_t cid) { return xi_field_editor_engine(Editor(cid)); }
  std::string Text(int32_t cid) { return xi_get_text(Obj(cid), nullptr, 0); }
  std::vector<int32_t> Sel(int32_t cid) {
    // Starts at -1, a value no selection has, so a call that writes nothing is noticed.
    int32_t start = -1, end = -1;
    xi_get_sel(Obj(cid), &start, &end);
    return {start, end};
  }
  void Focus(int32_t cid) { ASSERT_TRUE(xi_focus_set(Obj(cid), 0)); }
  // A point dh pixels from the field's left edge at half its height, not corrected for scrolling.
  QPoint Inside(int32_t cid, int32_t dh = 4) {
    XinRect rect{};
    xi_field_editor_rect(Editor(cid), &rect);
    return QPoint(rect.left + dh, (rect.top + rect.bottom) / 2);
  }
  int32_t Count(int32_t type) {
    const std::vector<int32_t> types = XiTestHost::Types();
    return int32_t(std::count(types.begin(), types.end(), type));
  }
  QImage Shown() {
    QWidget* host = XinWindowHostGet(xi_get_window(itf_), nullptr);
    // Paints at once instead of waiting for the queue, so the picture shows the present state.
    host->repaint();
    return host->grab().toImage();
  }

  static constexpr XinRect kWindow{20, 20, 260, 420};
  XiTestHost host_;
  XI_OBJ_DEF* def_ = nullptr;
  XI_OBJ_DEF* form_ = nullptr;
  XI_OBJ* itf_ = nullptr;
  QWidget* input_ = nullptr;
};

TEST_F(XiFieldTest, TypedKeysEditTheFocusedFieldWithSelectionAndCaret) {
  Field(10, 20, 20, 200, XI_ATR_FOCUSABLE);
  Create();
  Focus(10);
  QTest::keyClicks(input_, "hello world");
  EXPECT_EQ(Text(10), "hello world");
  EXPECT_EQ(Sel(10), (std::vector<int32_t>{11, 11}));
  QTest::keyClick(input_, Qt::Key_Left, Qt::ControlModifier);
  QTest::keyClick(input_, Qt::Key_End, Qt::ShiftModifier);
  // Word left stops on the blank before the word.
  EXPECT_EQ(Sel(10), (std::vector<int32_t>{5, 11}));
  // Replaces the selected " world", positions 5 to 11, which leaves "hello there".
  QTest::keyClicks(input_, " there");
  EXPECT_EQ(Text(10), "hello there");
  QTest::keyClick(input_, Qt::Key_Home);
  // Delete takes the 'h'; Right then steps over the 'e' and Backspace removes it, which leaves
  // "llo there" with the caret back at 0.
  QTest::keyClick(input_, Qt::Key_Delete);
  QTest::keyClick(input_, Qt::Key_Right);
  QTest::keyClick(input_, Qt::Key_Backspace);
  EXPECT_EQ(Text(10), "llo there");
  EXPECT_EQ(Sel(10), (std::vector<int32_t>{0, 0}));
  // Every change of the text was told as a field change.
  EXPECT_GT(Count(XIE_CHG_FIELD), 10);
  // The caret stands at the text's start, one line high.
  ASSERT_TRUE(XinCaretVisible());
  const XinRect caret = XinCaretRect();
  XI_TEXT* engine = Engine(10);
  EXPECT_EQ(caret.left, engine->rect.left);
  // A line higher than the entry box gives a caret cut to the box.
  EXPECT_EQ(caret.bottom - caret.top,
            std::min(engine->line_height, engine->rect.bottom - engine->rect.top));
}

TEST_F(XiFieldTest, TabAndBackTabLeaveTheFieldAndTypingGoesOnInTheNext) {
  // Each field names the other as its tab target, so Tab leads from 10 to 11.
  Field(10, 20, 20, 200, XI_ATR_FOCUSABLE)->tab_cid = 11;
  Field(11, 60, 20, 200, XI_ATR_FOCUSABLE)->tab_cid = 10;
  Create();
  Focus(10);
  QTest::keyClicks(input_, "one");
  QTest::keyClick(input_, Qt::Key_Tab);
  QTest::keyClicks(input_, "two");
  EXPECT_EQ(Text(10), "one");
  EXPECT_EQ(Text(11), "two");
  EXPECT_EQ(Editor(10)->focused, 0);
  QTest::keyClick(input_, Qt::Key_Backtab, Qt::ShiftModifier);
  QTest::keyClicks(input_, "!");
  // Entered by the keyboard without select-all, the field puts the caret at its start.
  EXPECT_EQ(Text(10), "!one");
}

//! Random typing, moving and clicking over two fields keeps one focused field editing and the other at rest.
TEST_F(XiFieldTest, RandomKeysAndClicksKeepOneFieldEditing) {
  // With 0x04 the first field selects its whole text when the keyboard enters it. The second is 48
  // pixels high and so multi-line, which brings both kinds into the walk.
  Field(10, 20, 20, 200, XI_ATR_FOCUSABLE | 0x04)->tab_cid = 11;
  Field(11, 60, 20, 200, XI_ATR_FOCUSABLE, 100, 48)->tab_cid = 10;
  Create();
  Focus(10);
  static const Qt::Key kKeys[] = {Qt::Key_A, Qt::Key_Space, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home,
                                  Qt::Key_End, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Tab, Qt::Key_Up,
                                  Qt::Key_Down, Qt::Key_Escape, Qt::Key_B};
  // A fixed seed gives the same steps in every run, so a reported step number can be reached
  // again.
  uint32_t seed = 99;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // Takes the upper bits, because the low bits of such a generator repeat after a short period.
    return (seed >> 16) & 0x7FFF;
  };
  for (int step = 0; step < 400; ++step) {
    const uint32_t choice = next();
    // About one step in eight is a click; the others are keys, one in four of them with Shift.
    if (choice % 8 == 0) {
      const int32_t cid = next() % 2 ? 10 : 11;
      QTest::mouseClick(input_, Qt::LeftButton, next() % 3 == 0 ? Qt::ShiftModifier : Qt::NoModifier,
                        Inside(cid, int32_t(next() % 60)));
    } else {
      const Qt::KeyboardModifiers modifiers =
          next() % 4 == 0 ? Qt::KeyboardModifiers(Qt::ShiftModifier) : Qt::KeyboardModifiers(Qt::NoModifier);
      QTest::keyClick(input_, kKeys[next() % (sizeof kKeys / sizeof kKeys[0])], modifiers);
    }
    // Read from the interface rather than tracked by the test, since both Tab and clicks move the
    // focus.
    XI_OBJ* focus = xi_itf_data(itf_)->focus;
    ASSERT_TRUE(focus == Obj(10) || focus == Obj(11)) << step;
    XI_FIELD_EDITOR* on = xi_field_editor_of(focus);
    XI_FIELD_EDITOR* off = focus == Obj(10) ? Editor(11) : Editor(10);
    ASSERT_EQ(on->focused, 1) << step;
    // The editor's focused flag and the engine's active flag must change together, on one field
    // and off the other.
    ASSERT_EQ(on->engine->active, 1) << step;
    ASSERT_EQ(off->focused, 0) << step;
    ASSERT_EQ(off->engine->active, 0) << step;
    const std::vector<int32_t> sel = Sel(focus->cid);
    ASSERT_LE(sel[0], sel[1]) << step;
    // The selection may end at the text's end but never beyond it.
    ASSERT_LE(size_t(sel[1]), Text(focus->cid).size()) << step;
    for (const int32_t cid : {10, 11})
      ASSERT_EQ(Text(cid).find_first_not_of("ab A B"), std::string::npos) << step << " " << Text(cid);
  }
  EXPECT_EQ(g_raised, std::vector<int32_t>{});
}

TEST_F(XiFieldTest, AWindows1252CharacterIsTypedAsItsByte) {
  Field(10, 20, 20, 200, XI_ATR_FOCUSABLE);
  Create();
  Focus(10);
  // Typed characters arrive as Unicode text (QTest's key clicks take ASCII only).
  for (const QChar character : QString::fromUtf8("caf\u00e9 \u2022")) {
    // The key code is 0, so the character can only come from the event's text.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
    QApplication::sendEvent(input_, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
    QApplication::sendEvent(input_, &release);
  }
  // U+00E9 becomes byte E9 and the bullet U+2022 becomes 95, a code that Windows-1252 has and
  // Latin-1 lacks.
  EXPECT_EQ(Text(10), "caf\xE9 \x95");
}

TEST_F(XiFieldTest, ClickingAFieldFocusesItAndPutsTheCaretAtThePoint) {
  Field(10, 20, 20, 200, XI_ATR_FOCUSABLE);
  Field(11, 60, 20, 200, XI_ATR_FOCUSABLE);
  Create();
  xi_set_text(Obj(11), "abcdef");
  Focus(10);
  XI_TEXT* engine = Engine(11);
  // The boundary behind "abc", so the caret should land at position 3.
  const int32_t x = engine->rect.left + txt_width(engine, "abc", 3);
  QTest::mouseClick(input_, Qt::LeftButton, {}, QPoint(x, (engine->rect.top + engine->rect.bottom) / 2));
  EXPECT_EQ(xi_itf_data(itf_)->focus, Obj(11));
  EXPECT_EQ(Sel(11), (std::vector<int32_t>{3, 3}));
  EXPECT_EQ(Sel(10), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(Editor(10)->focused, 0);
  QTest::mouseDClick(input_, Qt::LeftButton, {}, QPoint(x, (engine->rect.top + engine->rect.bottom) / 2));
  // The text is a single word, so the double click selects all six characters.
  EXPECT_EQ(Sel(11), (std::vector<int32_t>{0, 6}));
  EXPECT_EQ(Count(XIE_DBL_FIELD), 1);
}

TEST_F(XiFieldTest, AClickInAScrolledInterfaceHitsTheCharacterShownUnderIt) {
  auto* itf = static_cast<XI_INTERFACE_DEF*>(def_->v);
  itf->scrollable = 1;
  itf->vertical_scroll_bar = 1;
  // Far below the bottom of the window, which gives the interface something to scroll to.
  XinRect far{800, 20, 816, 100};
  xi_add_rect_def(def_, 5, &far, XI_ATR_VISIBLE, 0, 0);
  Field(10, 100, 20, 200, XI_ATR_FOCUSABLE);
  Field(11, 140, 20, 200, XI_ATR_FOCUSABLE);
  Create();
  xi_set_text(Obj(11), "abcdef");
  Focus(10);
  XinEvent thumb{};
  thumb.type = XinEventControl;
  thumb.control.id = int16_t(kXiItfVScrollCid);
  thumb.control.action = 5;
  thumb.control.position = 5;
  xi_event(xi_get_window(itf_), &thumb);
  // The distance is read back instead of assumed, because it depends on the scroll range.
  const int32_t scrolled = xi_itf_data(itf_)->scroll_v;
  ASSERT_GT(scrolled, 0);
  XI_TEXT* engine = Engine(11);
  const int32_t x = engine->rect.left + txt_width(engine, "abcd", 4);
  // The engine's rectangle ignores scrolling, so the distance is taken off to find where the line
  // appears in the window.
  const int32_t y = (engine->rect.top + engine->rect.bottom) / 2 - scrolled;
  // The field must still be in view, or the click could not reach it.
  ASSERT_GT(y, 0);
  QTest::mouseClick(input_, Qt::LeftButton, {}, QPoint(x, y));
  EXPECT_EQ(xi_itf_data(itf_)->focus, Obj(11));
  EXPECT_EQ(Sel(11), (std::vector<int32_t>{4, 4}));
}

TEST_F(XiFieldTest, ADragAndAShiftClickSelectInTheFocusedField) {
  Field(10, 20, 20, 200, XI_ATR_FOCUSABLE);
  Create();
  xi_set_text(Obj(10), "abcdefgh");
  Focus(10);
  XI_TEXT* engine = Engine(10);
  const int32_t y = (engine->rect.top + engine->rect.bottom) / 2;
  // The point on the boundary behind the first count characters, at half the line's height.
  auto at = [&](int32_t count) { return QPoint(engine->rect.left + txt_width(engine, "abcdefgh", count), y); };
  QTest::mousePress(input_, Qt::LeftButton, {}, at(1));
  QTest::mouseMove(input_, at(4));
  QTest::mouseRelease(input_, Qt::LeftButton, {}, at(4));
  EXPECT_EQ(Sel(10), (std::vector<int32_t>{1, 4}));
  // Position 1, where the drag began, stays the fixed end, so the selection grows from 1 to 4 into
  // 1 to 6.
  QTest::mouseClick(input_, Qt::LeftButton, Qt::ShiftModifier, at(6));
  EXPECT_EQ(Sel(10), (std::vector<int32_t>{1, 6}));
  // Takes the place of "bcdef", which leaves "aXgh".
  QTest::keyClicks(input_, "X");
  EXPECT_EQ(Text(10), "aXgh");
}

TEST_F(XiFieldTest, ATripleClickSelectsAllOnlyBeforeTheTimerRunsOut) {
  xi_set_pref(31, 60);
  Field(10, 20, 20, 200, XI_ATR_FOCUSABLE);
  Create();
  xi_set_text(Obj(10), "one two three");
  Focus(10);
  XI_TEXT* engine = Engine(10);
  // Behind "one tw", which is inside the word "two" at positions 4 to 7.
  const QPoint two(engine->rect.left + txt_width(engine, "one tw", 6), (engine->rect.top + engine->rect.bottom) / 2);
  QTest::mouseDClick(input_, Qt::LeftButton, {}, two);
  EXPECT_EQ(Sel(10), (std::vector<int32_t>{4, 7}));
  QTest::mouseClick(input_, Qt::LeftButton, {}, two);
  // The third click in time selects all 13 characters.
  EXPECT_EQ(Sel(10), (std::vector<int32_t>{0, 13}));
  QTest::mouseDClick(input_, Qt::LeftButton, {}, two);
  // Waits well past the timer set at the start, so the next click counts as a single one and puts
  // the caret at 6.
  QTest::qWait(200);
  EXPECT_EQ(engine->timer_set, 0);
  QTest::mouseClick(input_, Qt::LeftButton, {}, two);
  EXPECT_EQ(Sel(10), (std::vector<int32_t>{6, 6}));
}

TEST_F(XiFieldTest, AFieldTallerThanOneLineIsMultiLine) {
  Field(10, 20, 20, 200, XI_ATR_FOCUSABLE);
  XI_FIELD_DEF* tall = Field(11, 60, 20, 200, XI_ATR_FOCUSABLE);
  tall->pixel_height = 60;
  Create();
  EXPECT_EQ(Editor(10)->multi_line, 0);
  EXPECT_EQ(Editor(11)->multi_line, 1);
  // The engine holds its own copy of the flag, and it must match the editor's.
  EXPECT_EQ(Engine(11)->multi_line, 1);
}

TEST_F(XiFieldTest, AFieldWithoutAPixelHeightIsFourPixelsTallerThanItsLine) {
  xi_set_pref(XI_PREF_3D_LOOK, 0); // a plain frame
  Field(10, 20, 20, 200, XI_ATR_FOCUSABLE);
  Create();
  XinRect rect{};
  xi_field_editor_rect(Editor(10), &rect);
  // Two pixels above the line and two below: a line of 15 gives a field of 19.
  EXPECT_EQ(rect.bottom - rect.top, Engine(10)->line_height + 4);
}

TEST_F(XiFieldTest, AFieldWithoutAPixelHeightHoldsItsWholeLineInsideA3DFrame) {
  // The wider frame must add to the field's height and not take from the text: a line of 15 gives
  // a field of 21, and text_rect keeps all 15.
  xi_set_pref(XI_PREF_3D_LOOK, 1);
  Field(10, 20, 20, 200, XI_ATR_FOCUSABLE);
  Create();
  XinRect rect{};
  xi_field_editor_rect(Editor(10), &rect);
  EXPECT_EQ(rect.bottom - rect.top, Engine(10)->line_height + 6) << "the 3-D frame is a pixel wider on each side";
  EXPECT_EQ(Editor(10)->text_rect.bottom - Editor(10)->text_rect.top, Engine(10)->line_height)
      << "the text's descenders are cut at the field's bottom";
  EXPECT_EQ(Editor(10)->multi_line, 0);
}

TEST_F(XiFieldTest, SelectAllOnFocusByKeyboardButByAClickOnlyWhenReadOnlyOrByPreference) {
  Field(10, 20, 20, 200, XI_ATR_FOCUSABLE | 0x04);
  Field(11, 60, 20, 200, XI_ATR_FOCUSABLE | 0x04);
  Create();
  xi_set_text(Obj(10), "abcdef");
  xi_set_text(Obj(11), "abcdef");
  Focus(10);
  EXPECT_EQ(Sel(10), (std::vector<int32_t>{0, 6}));
  // Two pixels into the field the click lands before the first character, so a plain click gives
  // 0, 0 and a select-all 0, 6.
  QTest::mouseClick(input_, Qt::LeftButton, {}, Inside(11, 2));
  EXPECT_EQ(Sel(11), (std::vector<int32_t>{0, 0}));
  // A read-only field selects everything on a click too.
  Focus(10);
  xi_field_editor_set_attrib(Editor(11), Editor(11)->attrib | 0x100);
  QTest::mouseClick(input_, Qt::LeftButton, {}, Inside(11, 2));
  EXPECT_EQ(Sel(11), (std::vector<int32_t>{0, 6}));
  // Read-only is taken away again, so the last case rests on the preference alone. Focus returns
  // to field 10 each time because the selection is made on entering the field.
  xi_field_editor_set_attrib(Editor(11), Editor(11)->attrib & ~0x100);
  Focus(10);
  xi_set_pref(6, 1);
  QTest::mouseClick(input_, Qt::LeftButton, {}, Inside(11, 2));
  EXPECT_EQ(Sel(11), (std::vector<int32_t>{0, 6}));
}

TEST_F(XiFieldTest, EscapeReachesTheApplicationOnlyFromASingleLineField) {
  Field(10, 20, 20, 200, XI_ATR_FOCUSABLE);
  Field(11, 60, 20, 200, XI_ATR_FOCUSABLE, 100, 60);
  Create();
  Focus(10);
  QTest::keyClick(input_, Qt::Key_Escape);
  EXPECT_EQ(Count(XIE_CHAR_FIELD), 1);
  Focus(11);
  QTest::keyClick(input_, Qt::Key_Escape);
  // Neither Escape nor Up is told from the multi-line field, so the count stays at 1 until a
  // letter is typed.
  QTest::keyClick(input_, Qt::Key_Up);
  EXPECT_EQ(Count(XIE_CHAR_FIELD), 1);
  QTest::keyClick(input_, Qt::Key_A);
  EXPECT_EQ(Count(XIE_CHAR_FIELD), 2);
}

TEST_F(XiFieldTest, BothDeleteKeysReachTheApplicationFromEitherKindOfField) {
  Field(10, 20, 20, 200, XI_ATR_FOCUSABLE);
  Field(11, 60, 20, 200, XI_ATR_FOCUSABLE, 100, 60);
  Create();
  for (const int32_t cid : {10, 11}) {
    xi_set_text(Obj(cid), "abc");
    Focus(cid);
    // The record also holds the events of the field before, so only the difference counts.
    const int32_t before = Count(XIE_CHAR_FIELD);
    QTest::keyClick(input_, Qt::Key_Backspace);
    QTest::keyClick(input_, Qt::Key_Delete);
    EXPECT_EQ(Count(XIE_CHAR_FIELD) - before, 2) << cid;
  }
}

TEST_F(XiFieldTest, FocusingAFocusedFieldOrUnfocusingAnUnfocusedOneIsTheInternalFocusError) {
  Field(10, 20, 20, 200, XI_ATR_FOCUSABLE);
  Field(11, 60, 20, 200, XI_ATR_FOCUSABLE);
  Create();
  Focus(10);
  // Calls the editor directly; setting the focus through xi_focus_set would not give an editor the
  // state it already has.
  xi_field_editor_set_focus(Editor(10), 1);
  xi_field_editor_set_focus(Editor(11), 0);
  EXPECT_EQ(g_raised, (std::vector<int32_t>{30101, 30101}));
  EXPECT_STREQ(XinErrorTextGet(30101), "Internal focus error");
  // Both errors were expected; left in place they would fail the check in TearDown.
  g_raised.clear();
}

TEST_F(XiFieldTest, ARefusedCharacterIsNotTypedAndARewrittenOneIsTypedInstead) {
  Field(10, 20, 20, 200, XI_ATR_FOCUSABLE);
  Create();
  Focus(10);
  // The script sees each character before it enters the text: refused drops it, and a changed key
  // is inserted in its place. Of "xax" only the 'a' gets through, as 'A'.
  XiTestHost::Script() = [](XI_OBJ*, XI_EVENT* event) {
    if (event->type == XIE_CHAR_FIELD && event->object.chr.key == 'x')
      event->refused = 1;
    if (event->type == XIE_CHAR_FIELD && event->object.chr.key == 'a')
      event->object.chr.key = 'A';
  };
  QTest::keyClicks(input_, "xax");
  EXPECT_EQ(Text(10), "A");
}

TEST_F(XiFieldTest, PastingPastTheLimitIsRefused) {
  Field(10, 20, 20, 200, XI_ATR_FOCUSABLE, 32767);
  Create();
  const std::string big(32000, 'a');
  xi_set_text(Obj(10), big.c_str());
  Focus(10);
  // 32000 + 800 is 32800, over the limit of 32767. The whole insertion is refused, not shortened,
  // so the length stays 32000.
  EXPECT_FALSE(txt_insert_text(Engine(10), std::string(800, 'b').c_str()));
  EXPECT_EQ(Text(10).size(), 32000u);
  EXPECT_TRUE(txt_insert_text(Engine(10), "b\r\nc"));
  // The pair \r\n is stored as a single \n, so three characters go in at the start and the caret
  // stands at 3.
  EXPECT_EQ(Text(10).substr(0, 4), "b\nca");
  EXPECT_EQ(Sel(10), (std::vector<int32_t>{3, 3}));
}

TEST_F(XiFieldTest, ADisabledFieldDrawsItsTextInTheDisabledColour) {
  // Visible but without XI_ATR_FOCUSABLE, which makes the field a disabled one.
  Field(10, 20, 20, 200, XI_ATR_VISIBLE);
  Create();
  xi_set_text(Obj(10), "WWWW");
  const QImage shown = Shown();
  XI_TEXT* engine = Engine(10);
  bool disabled = false, normal = false;
  for (int y = engine->rect.top; y < engine->rect.bottom; ++y)
    for (int x = engine->rect.left; x < engine->rect.left + txt_width(engine, "WWWW", 4); ++x) {
      const QRgb pixel = shown.pixel(x, y) & 0xFFFFFF;
      // Only exact matches count; blended pixels at the edges of the letters equal neither colour.
      disabled = disabled || pixel == QRgb(kDisabledFore);
      normal = normal || pixel == QRgb(kFore);
    }
  EXPECT_TRUE(disabled);
  EXPECT_FALSE(normal);
}

TEST_F(XiFieldTest, AFieldFollowsTheInterfaceFontUnlessItWasGivenOne) {
  Field(10, 20, 20, 200, XI_ATR_FOCUSABLE);
  Field(11, 60, 20, 200, XI_ATR_FOCUSABLE);
  Create();
  XiFont own;
  XiFont::Get(&own, 3, 8, 0, 0, 0);
  // Given before the interface's font changes, because the point is that this later change must
  // pass the field by.
  xi_set_obj_font(Obj(11), own);
  XiFont large;
  XiFont::Get(&large, 3, 20, 0, 0, 0);
  const int32_t before = Engine(10)->line_height;
  xi_set_obj_font(itf_, large);
  EXPECT_GT(Engine(10)->line_height, before);
  EXPECT_TRUE(xi_fonts_equal(*Engine(11)->font, own));
}

TEST_F(XiFieldTest, AMultiLineFieldScrollsItsLinesToKeepTheCaretInView) {
  Field(10, 20, 20, 120, XI_ATR_FOCUSABLE, 1000, 48);
  Create();
  Focus(10);
  XI_TEXT* engine = Engine(10);
  ASSERT_EQ(engine->multi_line, 1);
  const QImage empty = Shown();
  for (int i = 0; i < 12; ++i)
    QTest::keyClicks(input_, "word and ");
  EXPECT_GT(engine->top_line, 0);
  // The last line stands in the bottom row: with 5 lines and 3 of them visible, the top line would
  // be 2.
  EXPECT_EQ(engine->top_line, engine->line_count - engine->visible_lines);
  // The caret stands in the last shown line, and that line's pixels were drawn after the scroll.
  ASSERT_TRUE(XinCaretVisible());
  const int32_t last_top = engine->rect.top + (engine->visible_lines - 1) * engine->line_height;
  // The bottom row may be cut by the entry box, and the caret is then cut with it.
  EXPECT_EQ(XinCaretRect().bottom, std::min(last_top + engine->line_height, engine->rect.bottom));
  const QImage shown = XinWindowHostGet(xi_get_window(itf_), nullptr)->grab().toImage();
  bool ink = false;
  for (int y = last_top; y < last_top + engine->line_height; ++y)
    for (int x = engine->rect.left; x < engine->rect.left + 20; ++x)
      ink = ink || (shown.pixel(x, y) & 0xFFFFFF) == QRgb(kFore);
  EXPECT_TRUE(ink);
  EXPECT_NE(shown, empty);
}

TEST_F(XiFieldTest, AButtonBesideTheFieldOrAtItsLeftMovingTheEntryBoxAside) {
  XI_FIELD_DEF* right = Field(10, 20, 20, 120, XI_ATR_FOCUSABLE);
  right->button = 1;
  XI_FIELD_DEF* left = Field(11, 60, 20, 120, XI_ATR_FOCUSABLE);
  left->button = 1;
  left->button_inside = 1;
  left->button_side = 2;
  Create();
  const XI_FIELD_DATA* beside = Obj(10)->v.field;
  EXPECT_GT(beside->button_rect.right, beside->field_rect.right);
  EXPECT_EQ(beside->button_rect.top, beside->field_rect.top);
  // The same height as a one-line field in a plain frame: the line and four pixels.
  EXPECT_EQ(beside->button_rect.bottom - beside->button_rect.top, Engine(10)->line_height + 4);
  const XI_FIELD_DATA* inside = Obj(11)->v.field;
  EXPECT_EQ(inside->button_left, 1);
  // The button stands at the field's left edge and the entry box moved right past it.
  EXPECT_EQ(inside->button_rect.left, 20);
  EXPECT_GE(inside->field_rect.left, inside->button_rect.right);
  EXPECT_GT(Engine(11)->rect.left, inside->field_rect.left);
}

TEST_F(XiFieldTest, AnInsideButtonGoesLeftOnlyWhereItsSideSendsItAndThenTheEntryBoxMovesAside) {
  struct Case {
    int16_t inside;
    int32_t side;
    int32_t preference; // preference 54
    bool left;
  };
  // Side 2 sends an inside button left whatever the preference says, and sides 1 and 3 keep it
  // from going left. Side 0 leaves it to the preference, where 0 means left and 1 does not. A
  // button that is not inside stays right even with side 2.
  const Case cases[] = {
      {1, 0, 1, false}, {1, 0, 0, true}, {1, 1, 0, false}, {1, 2, 1, true}, {1, 3, 0, false}, {0, 2, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "inside " << c.inside << " side " << c.side << " pref " << c.preference);
    NewInterface();
    // Must follow NewInterface, which restores the defaults, and come before Create, which lays
    // the button out.
    xi_set_pref(XI_PREF_BUTTON_INSIDE, c.preference);
    XI_FIELD_DEF* in = Field(10, 20, 40, 120, XI_ATR_FOCUSABLE);
    in->button = 1;
    in->button_inside = c.inside;
    in->button_side = c.side;
    Create();
    const XI_FIELD_DATA* field = Obj(10)->v.field;
    EXPECT_EQ(field->button_left, c.left ? 1 : 0);
    if (c.left) {
      EXPECT_EQ(field->button_rect.left, 40);
      EXPECT_GE(field->field_rect.left, field->button_rect.right);
    } else {
      EXPECT_EQ(field->field_rect.left, 40);
      EXPECT_GT(field->button_rect.left, 40);
    }
    XiTestHost::Close(itf_);
    // Already closed, so after the last case TearDown is given null and not the old pointer.
    itf_ = nullptr;
  }
}

TEST_F(XiFieldTest, AnEngineWithAScrollBarHasItsWindowOnlyWhileActive) {
  Create();
  XinWindow* window = xi_get_window(itf_);
  XiFont font;
  XiFont::GetDefault(&font);
  // The engine is made directly on the window without a field around it, so the test itself
  // activates it and destroys it at the end.
  XI_TEXT* text = txt_create(window, 200, font, itf_, 1, 77, 0);
  text->scroll_bar = 1;
  text->growable = 1;
  text->back_color = kBack;
  const XinRect rect{100, 20, 160, 220};
  txt_set_rect(text, &rect);
  text->clip_rect = rect;
  std::string value;
  for (int i = 0; i < 20; ++i)
    value += "line\n";
  txt_set_text(text, value.c_str());
  EXPECT_EQ(text->scroll_bar_window, nullptr);
  txt_activate(text);
  ASSERT_NE(text->scroll_bar_window, nullptr);
  // In thousandths of the text: 4 visible lines out of 20 would give 200.
  EXPECT_EQ(XinScrollBarProportionGet(text->scroll_bar_window, 1), text->visible_lines * 1000 / text->line_count);
  txt_scroll_lines(text, 5);
  EXPECT_EQ(XinScrollBarPositionGet(text->scroll_bar_window, 1), 5 * 1000 / text->line_count);
  txt_deactivate(text, 0);
  // Deactivating removes the scroll bar's window again; the engine itself lives on until
  // txt_destroy.
  EXPECT_EQ(text->scroll_bar_window, nullptr);
  txt_destroy(text);
}

TEST_F(XiFieldTest, AFieldsDefinitionComesBackWithItsEditorsColoursAndSizes) {
  XI_FIELD_DEF* in = Field(10, 20, 20, 200, XI_ATR_FOCUSABLE, 77);
  // These form positions are given beside the pixel ones that Field has set, and they are the ones
  // expected back.
  in->pos_v = 16;
  in->pos_h = 24;
  in->width = 80;
  in->color_6 = 0x00FF00;
  Create();
  XI_OBJ_DEF* def = xi_def_from_object(Obj(10));
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->type, XIT_FIELD);
  EXPECT_EQ(def->cid, 10);
  const auto* out = static_cast<const XI_FIELD_DEF*>(def->v);
  // The pixel width of 200 is not handed back; the form width of 80 is.
  EXPECT_EQ(out->pixel_width, 0);
  EXPECT_EQ(out->pos_v, 16);
  EXPECT_EQ(out->width, 80);
  EXPECT_EQ(out->buffer_size, 77);
  // The numbering differs from the argument order of xi_add_field_def: color_1 is the background,
  // color_2 the text and color_3 the disabled text.
  EXPECT_EQ(out->color_1, kBack);
  EXPECT_EQ(out->color_2, kFore);
  EXPECT_EQ(out->color_3, kDisabledFore);
  EXPECT_EQ(out->color_6, 0x00FF00);
  // The rebuilt definition belongs to the caller, who has to free it.
  xi_def_free(def);
}

TEST_F(XiFieldTest, TextsAndSelectionsOfObjects) {
  Field(10, 20, 20, 200, XI_ATR_FOCUSABLE);
  Field(11, 60, 20, 200, XI_ATR_FOCUSABLE);
  XinRect rect{96, 16, 120, 120};
  xi_add_button_def(def_, 20, &rect, XI_ATR_FOCUSABLE, "Press", 20);
  XI_OBJ_DEF* list = xi_add_list_def(def_, 30, 140, 16, 80, XI_ATR_FOCUSABLE, 0, 0, kBack, 0, 0, 30);
  xi_add_column_def(list, 31, XI_ATR_FOCUSABLE, 10, 64, 12, "Heading");
  Create();
  EXPECT_EQ(Text(31), "Heading");
  xi_set_text(Obj(31), "Renamed");
  EXPECT_EQ(Text(31), "Renamed");
  char empty[4] = "xyz";
  // Object 2 is the form, which has no text: the answer is null, yet the buffer is still made an
  // empty string.
  EXPECT_EQ(xi_get_text(Obj(2), empty, sizeof empty), nullptr);
  EXPECT_STREQ(empty, "");
  xi_set_text(Obj(10), "abcdefgh");
  // Five bytes hold four characters and the terminator, so "abcdefgh" comes back as "abcd".
  char buffer[5] = {};
  xi_get_text(Obj(10), buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(Sel(10), (std::vector<int32_t>{0, 0}));
  // Selecting in a field without the focus moves it there without focus events.
  XiTestHost::Recorded().clear();
  xi_set_sel(Obj(10), 2, 5);
  EXPECT_EQ(Sel(10), (std::vector<int32_t>{2, 5}));
  EXPECT_EQ(Count(XIE_ON_FIELD) + Count(XIE_OFF_FIELD), 0);
  EXPECT_EQ(Sel(11), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(Text(20), "Press");
  xi_set_text(Obj(20), "Go");
  EXPECT_EQ(Text(20), "Go");
  // The interface's text is the title given to its definition.
  EXPECT_EQ(Text(100), "Fields");
  xi_set_text(itf_, "Renamed");
  EXPECT_EQ(Text(100), "Renamed");
}

TEST_F(XiFieldTest, AFieldAnswersTheJustificationItsEngineShows) {
  Field(10, 20, 20, 200, XI_ATR_FOCUSABLE | XI_ATR_RJUST);
  Field(11, 60, 20, 200, XI_ATR_FOCUSABLE | XI_ATR_RJUST, 100, 60); // multi-line
  Field(12, 140, 20, 200, XI_ATR_FOCUSABLE);
  Create();
  ASSERT_EQ(Engine(11)->multi_line, 1);
  // The answer follows the engine and not the attribute, which is why field 11 gives 0 although it
  // was defined with XI_ATR_RJUST.
  EXPECT_EQ(xi_get_justify(Obj(10)), 1);
  EXPECT_EQ(xi_get_justify(Obj(11)), 0) << "a multi-line engine is never right-justified";
  EXPECT_EQ(xi_get_justify(Obj(12)), 0);
}

} // namespace

}  // namespace xifieldtest
