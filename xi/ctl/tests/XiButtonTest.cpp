/*
 * Drives buttons through their whole life: creation from a definition, layout in a container,
 * checking, mouse and keyboard input, and drawing, both for buttons the layer paints itself and
 * for native ones. Each test fills the fixture's definition, calls Build once, then acts on the
 * live objects. Input goes through Qt widgets or hand-made events, and the host records the
 * resulting interface events, from which Pressed reads the button that fired. Drawing is checked
 * on pixels of a grabbed image. Because the record builds up, it is cleared before each input
 * whose result is read.
 */
#include "xi/ctl/XiButton.h"

#include "host/native/XinApp.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinFocus.h"
#include "host/native/XinNativeWindows.h"
#include "xi/XiBitmap.h"
#include "xi/XiCoords.h"
#include "xi/XiFont.h"
#include "xi/XiFontUse.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/ctl/XiDispatch.h"
#include "xi/ctl/XiFocus.h"
#include "xi/tests/XiTestHost.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

namespace xibuttontest {

namespace {

std::vector<int32_t> g_raised;
int16_t Record(int32_t code, int32_t, int32_t) {
  g_raised.push_back(code);
  return 0;
}

//! An interface definition to fill with buttons, made into objects on a started host.
class XiButtonTest : public ::testing::Test {
protected:
  // Native buttons are off by default here; a test asks for them with draw mode 2 or by turning
  // the preference on. The back colour 0x336699 is what the pixel tests expect around and behind
  // the buttons.
  void SetUp() override {
    xi_pref_defaults_restore();
    xi_set_pref(XI_PREF_NATIVE_BUTTONS, 0);
    g_raised.clear();
    XinErrorHandlerSet(Record);
    static const XinRect kWindow{20, 20, 320, 420};
    def_ = xi_create_itf_def(100, XiTestHost::Handler, &kWindow, "Buttons", 0);
    static_cast<XI_INTERFACE_DEF*>(def_->v)->back_color = 0x336699;
  }
  // The definition stays with the fixture after Build and is released here, before the interface
  // made from it is closed.
  void TearDown() override {
    if (def_)
      xi_def_free(def_);
    XiTestHost::Close(itf_);
  }
  // The rectangle is written straight into the definition as pixels, so the numbers in a test are
  // the ones seen on screen. Buttons of a container pass an empty one and are placed by the
  // layout. The tab target is the next cid, which a test must override when no such object exists.
  // Types used below: 0 push, 1 check box, 2 radio, 3 tab-style radio, 4 picture.
  XI_BUTTON_DEF* Button(XI_OBJ_DEF* parent, int32_t cid, XinRect rect, const char* text, int32_t type = 0) {
    XI_OBJ_DEF* def = xi_add_button_def(parent, cid, nullptr, XI_ATR_FOCUSABLE, text, cid + 1);
    auto* button = static_cast<XI_BUTTON_DEF*>(def->v);
    button->pixel_rect = rect;
    button->button_type = type;
    return button;
  }
  //! Container 10 over the area, its radio buttons 11 to 13 laid out in a column.
  void RadioColumn(XinRect area) {
    XI_OBJ_DEF* container = xi_add_container_def(def_, 10, &area, 1, 11, 0);
    for (int32_t cid = 11; cid <= 13; ++cid)
      Button(container, cid, XinRect{}, "Radio", 2);
  }
  //! A static text at a pixel rectangle.
  XI_OBJ_DEF* Text(int32_t cid, XinRect rect, const char* text) {
    XI_OBJ_DEF* def = xi_add_text_def(def_, cid, nullptr, XI_ATR_FOCUSABLE, text);
    static_cast<XI_TEXT_DEF*>(def->v)->pixel_rect = rect;
    return def;
  }
  // Changes to the definition belong before this call, since the tests afterwards look at the
  // created objects.
  XI_OBJ* Build() { return itf_ = XiTestHost::CreateFrom(def_); }
  QImage Shown() {
    QWidget* host = XinWindowHostGet(xi_get_window(itf_), nullptr);
    // Painted at once, so the grabbed image includes changes made just before the call.
    host->repaint();
    return host->grab().toImage();
  }
  // Answers the cid of the first button event recorded, or 0 when there is none. Clear the record
  // before the input, or an older press is returned; 0 can't serve as a button's cid here.
  int32_t Pressed() {
    for (const XiRecordedEvent& recorded : XiTestHost::Recorded())
      if (recorded.event.type == XIE_BUTTON)
        return recorded.event.object.obj->cid;
    return 0;
  }
  XI_OBJ* Obj(int32_t cid) { return xi_get_obj(itf_, cid); }

  XiTestHost host_;
  XI_OBJ_DEF* def_ = nullptr;
  XI_OBJ* itf_ = nullptr;
};

// One access character and the button text expected from it; the name becomes the suffix of the
// test's name.
struct MnemonicCase {
  const char* name;
  const char* text;
  uint8_t mnemonic;
  int16_t instance;
  const char* expected;
};

// Instances count from 1, and 0 means the same as 1. In "Save as" the letter a stands at index 1
// and index 5, so instance 2 puts the mark before the last word, while instance 3 finds nothing
// and leaves the text alone.
const MnemonicCase kMnemonics[] = {
    {"SecondInstance", "Save as", 'a', 2, "Save &as"},
    {"InstanceZeroIsTheFirst", "Save as", 'a', 0, "S&ave as"},
    {"InstanceOneIsTheFirst", "Save as", 'a', 1, "S&ave as"},
    {"FewerOccurrencesInsertNothing", "Save as", 'a', 3, "Save as"},
    {"CaseMatters", "Save as", 'S', 0, "&Save as"},
};

class XiButtonMnemonicTest : public XiButtonTest, public ::testing::WithParamInterface<MnemonicCase> {};

// The mark is put in while the object is created: the definition holds the plain text and the
// object's own text has the ampersand.
TEST_P(XiButtonMnemonicTest, TheAccessCharacterGetsItsMark) {
  const MnemonicCase& c = GetParam();
  XI_BUTTON_DEF* button = Button(def_, 1, XinRect{8, 8, 32, 88}, c.text);
  button->mnemonic = c.mnemonic;
  button->mnemonic_instance = c.instance;
  ASSERT_NE(Build(), nullptr);
  EXPECT_STREQ(Obj(1)->v.btn->text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiButtonMnemonicTest, ::testing::ValuesIn(kMnemonics),
                         [](const auto& info) { return info.param.name; });

TEST_F(XiButtonTest, CheckingARadioButtonUnchecksTheOneThatWasChecked) {
  RadioColumn(XinRect{8, 8, 100, 160});
  ASSERT_NE(Build(), nullptr);
  // The second check has to clear the first button, since radio buttons of one container exclude
  // each other. The container itself answers 0 even while one of its buttons is checked.
  xi_check(Obj(11), 1);
  xi_check(Obj(12), 1);
  EXPECT_EQ(xi_is_checked(Obj(11)), 0);
  EXPECT_EQ(xi_is_checked(Obj(12)), 1);
  xi_check(Obj(13), 7); // any state but 0 counts as checked
  EXPECT_EQ(xi_is_checked(Obj(13)), 1);
  EXPECT_EQ(xi_is_checked(Obj(12)), 0);
  EXPECT_EQ(xi_is_checked(Obj(10)), 0);
}

TEST_F(XiButtonTest, AContainerLaysItsButtonsOutInAColumn) {
  RadioColumn(XinRect{8, 8, 98, 160});
  ASSERT_NE(Build(), nullptr);
  XinRect first{}, second{};
  xi_get_rect(Obj(11), &first);
  xi_get_rect(Obj(12), &second);
  // Equal left edges with growing tops are what tell a column from a row or a grid.
  EXPECT_EQ(first.left, second.left);
  EXPECT_GT(second.top, first.top);
  EXPECT_GT(first.bottom, first.top);
}

// The buttons stand in a row here, orientation 0. A larger font has to make them taller and also
// push the second one to the right, which shows that the whole container was laid out again and
// not just redrawn.
TEST_F(XiButtonTest, AFontChangeLaysTheContainerOutAgain) {
  XinRect area{8, 8, 98, 160};
  XI_OBJ_DEF* container = xi_add_container_def(def_, 10, &area, 0, 11, 0);
  for (int32_t cid = 11; cid <= 12; ++cid)
    Button(container, cid, XinRect{}, "Push");
  ASSERT_NE(Build(), nullptr);
  // Copied by value, because the layout writes the new rectangle into the same object.
  const XinRect before = Obj(12)->v.btn->rect;
  XiFont large;
  XiFont::Get(&large, 2, 28, 0, 0, 0);
  xi_set_obj_font(itf_, large);
  const XinRect after = Obj(12)->v.btn->rect;
  EXPECT_GT(after.bottom - after.top, before.bottom - before.top);
  EXPECT_GT(after.left, before.left);
}

TEST_F(XiButtonTest, MovingAContainerMovesItsButtonsByTheSameOffset) {
  RadioColumn(XinRect{8, 8, 98, 160});
  ASSERT_NE(Build(), nullptr);
  XinRect before[3] = {}, after[3] = {}, moved{};
  for (int32_t i = 0; i < 3; ++i)
    xi_get_rect(Obj(11 + i), &before[i]);
  ASSERT_NE(xi_get_rect(Obj(10), &moved), nullptr);
  // The horizontal offset comes first, although rectangles list the vertical edge first: 30 goes
  // to left and right, 20 to top and bottom. Comparing all four edges also proves that no button
  // changed size.
  xi_rect_offset(&moved, 30, 20);
  xi_set_rect(Obj(10), &moved, 1);
  for (int32_t i = 0; i < 3; ++i) {
    xi_get_rect(Obj(11 + i), &after[i]);
    EXPECT_EQ(after[i].left, before[i].left + 30) << i;
    EXPECT_EQ(after[i].right, before[i].right + 30) << i;
    EXPECT_EQ(after[i].top, before[i].top + 20) << i;
    EXPECT_EQ(after[i].bottom, before[i].bottom + 20) << i;
  }
}

// The rectangle given covers box and label together. From top 48, left 40, bottom 68, the box
// keeps its 13 by 12 pixels, is centred at top 48 + (20 - 12) / 2 = 52, and the label starts 18
// pixels after the left edge, at 58.
TEST_F(XiButtonTest, MovingALabelledRadioButtonKeepsItsBoxAndMovesItsLabel) {
  XI_BUTTON_DEF* radio = Button(def_, 1, XinRect{8, 8, 28, 160}, nullptr, 2);
  radio->label_def = Text(2, XinRect{0, 0, 1, 1}, "Label");
  ASSERT_NE(Build(), nullptr);
  const XinRect full{48, 40, 68, 200};
  xi_set_rect(Obj(1), &full, 1);
  const XinRect box = Obj(1)->v.btn->rect;
  EXPECT_EQ(box.right - box.left, 13);
  EXPECT_EQ(box.bottom - box.top, 12);
  EXPECT_EQ(box.left, 40);
  EXPECT_EQ(box.top, 48 + (20 - 12) / 2);
  EXPECT_EQ(Obj(2)->v.text->rect.left, 40 + 18);
  EXPECT_EQ(Obj(2)->v.text->rect.top, 48);
}

TEST_F(XiButtonTest, ARadioContainerWithMoreThanThirtyNativeButtonsIsFatalOnCheck) {
  xi_set_pref(XI_PREF_NATIVE_BUTTONS, 1);
  XinRect area{8, 8, 290, 390};
  XI_OBJ_DEF* container = xi_add_container_def(def_, 10, &area, 2, 11, 0);
  // Cids 11 to 41 make 31 buttons, one more than a native radio group can take.
  for (int32_t cid = 11; cid <= 41; ++cid)
    Button(container, cid, XinRect{}, "R", 2);
  ASSERT_NE(Build(), nullptr);
  // Drops whatever building and layout reported, so that the list holds just what xi_check raises.
  g_raised.clear();
  xi_check(Obj(11), 1);
  EXPECT_EQ(g_raised, std::vector<int32_t>{20089});
}

// The same split of box and label at creation: the definition's 152 pixels of width shrink to a 13
// pixel box, and the label begins at 8 + 18 = 26, whatever rectangle its own definition had.
TEST_F(XiButtonTest, ALabelledRadioButtonKeepsABoxAndItsLabelStartsBesideIt) {
  XI_BUTTON_DEF* radio = Button(def_, 1, XinRect{8, 8, 28, 160}, nullptr, 2);
  radio->label_def = Text(2, XinRect{0, 0, 1, 1}, "Label");
  ASSERT_NE(Build(), nullptr);
  const XinRect box = Obj(1)->v.btn->rect;
  EXPECT_EQ(box.right - box.left, 13);
  EXPECT_EQ(box.bottom - box.top, 12);
  EXPECT_EQ(box.left, 8);
  EXPECT_EQ(Obj(2)->v.text->rect.left, 8 + 18);
}

// Button 1 comes first and so starts with the focus; finding it on button 2 afterwards proves that
// the click moved it. The label has its own cid, 3, but the press is reported for the button it
// belongs to.
TEST_F(XiButtonTest, AClickOnTheLabelOfAButtonPressesItAndGivesItTheFocus) {
  Button(def_, 1, XinRect{8, 8, 32, 88}, "OK");
  XI_BUTTON_DEF* check = Button(def_, 2, XinRect{40, 8, 60, 160}, nullptr, 1);
  check->label_def = Text(3, XinRect{0, 0, 1, 1}, "Remember");
  ASSERT_NE(Build(), nullptr);
  QWidget* input = XinInputWidget(xi_get_window(itf_));
  XiTestHost::Recorded().clear();
  const XinRect label = Obj(3)->v.text->rect;
  // Twenty pixels into the label's text, well away from the box, so the label has to pass the
  // click on. Qt takes the horizontal coordinate first.
  QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(label.left + 20, (label.top + label.bottom) / 2));
  XiTestHost::Pump();
  EXPECT_EQ(Pressed(), 2);
  EXPECT_EQ(xi_get_focus(itf_), Obj(2));
}

TEST_F(XiButtonTest, SpacePressesAFocusedCheckBoxAndOneOnlyWhileUnchecked) {
  Button(def_, 1, XinRect{8, 8, 28, 120}, "Check", 1);
  ASSERT_NE(Build(), nullptr);
  ASSERT_EQ(xi_get_focus(itf_), Obj(1));
  QWidget* input = XinInputWidget(xi_get_window(itf_));
  // Each entry is the key, the state before it and whether a press is expected. Space presses an
  // unchecked box, 1 presses it while unchecked but not when checked, and 0 presses a checked one.
  for (auto [key, checked, pressed] : {std::tuple{Qt::Key_Space, 0, 1}, std::tuple{Qt::Key_1, 0, 1},
                                       std::tuple{Qt::Key_1, 1, 0}, std::tuple{Qt::Key_0, 1, 1}}) {
    // Set directly in the object, so each key starts from a known state whatever the previous one
    // did.
    Obj(1)->v.btn->checked = int16_t(checked);
    XiTestHost::Recorded().clear();
    QTest::keyClick(input, key);
    XiTestHost::Pump();
    EXPECT_EQ(Pressed(), pressed ? 1 : 0) << key << " " << checked;
  }
}

// The face normally takes the colour behind the button. Button 2 has equal text and back colours,
// so its face falls back to the grey control colour; on button 3 the text is that same grey, so
// the face goes to white to keep the text readable.
TEST_F(XiButtonTest, APushButtonIsFramedAndItsFaceNeverTakesTheTextColour) {
  Button(def_, 1, XinRect{8, 8, 32, 88}, "OK");
  Button(def_, 2, XinRect{40, 8, 64, 88}, "Same")->fore_color = 0x123456;
  static_cast<XI_BUTTON_DEF*>(def_->children[1]->v)->back_color = 0x123456;
  Button(def_, 3, XinRect{72, 8, 96, 88}, "Grey")->fore_color = 0xC0C0C0;
  static_cast<XI_BUTTON_DEF*>(def_->children[2]->v)->back_color = 0xC0C0C0;
  ASSERT_NE(Build(), nullptr);
  const QImage shown = Shown();
  ASSERT_FALSE(shown.isNull());
  // Takes the vertical coordinate first like the rest of the layer, swaps it for Qt and masks off
  // the alpha byte.
  auto at = [&](int v, int h) { return shown.pixel(h, v) & 0xFFFFFF; };
  EXPECT_EQ(at(8, 8), 0x000000u);        // outer frame
  EXPECT_EQ(at(9, 30), 0x000000u);       // second frame line
  EXPECT_EQ(at(8 + 6, 8 + 6), 0x336699u); // the face takes the colour behind the button
  EXPECT_EQ(at(40 + 6, 8 + 6), 0xC0C0C0u); // a face that would equal the text takes the control colour
  EXPECT_EQ(at(72 + 6, 8 + 6), 0xFFFFFFu); // ... and white when that already was the control colour
  EXPECT_EQ(at(120, 200), 0x336699u);    // the background around the buttons
}

TEST_F(XiButtonTest, ACheckedCheckBoxShowsItsMark) {
  Button(def_, 1, XinRect{8, 8, 28, 120}, "Check", 1);
  ASSERT_NE(Build(), nullptr);
  const QImage before = Shown();
  xi_check(Obj(1), 1);
  const QImage after = Shown();
  int changed = 0;
  // Looks at the 20 by 20 square at the button's left end, where the box is. More than five
  // changed pixels are asked for, so the exact shape of the mark doesn't matter.
  for (int v = 8; v < 28; ++v)
    for (int h = 8; h < 28; ++h)
      changed += (before.pixel(h, v) != after.pixel(h, v)) ? 1 : 0;
  EXPECT_GT(changed, 5);
}

// With the preference off, draw mode 2 makes a push button native, but a picture button stays
// drawn by the layer in spite of it.
TEST_F(XiButtonTest, DrawModeAndKindDecideWhetherAButtonIsNative) {
  Button(def_, 1, XinRect{8, 8, 32, 88}, "Self");
  Button(def_, 2, XinRect{40, 8, 64, 88}, "Native")->draw_mode = 2;
  Button(def_, 3, XinRect{72, 8, 96, 88}, "Picture", 4)->draw_mode = 2;
  ASSERT_NE(Build(), nullptr);
  EXPECT_FALSE(xi_button_is_native(Obj(1)));
  EXPECT_TRUE(xi_button_is_native(Obj(2)));
  EXPECT_FALSE(xi_button_is_native(Obj(3)));
  EXPECT_FALSE(xi_button_is_native(itf_)); // any other object follows preference 35
}

// The rectangles are nested. The point 50, 50 lies in both and must get the inner colour, 150, 150
// lies just in the outer one, and 250, 350 is outside both and gets the interface's back colour.
TEST_F(XiButtonTest, TheColourBehindIsThatOfTheInnermostRectangle) {
  const XinRect outer{8, 8, 200, 300}, inner{20, 20, 100, 100};
  static_cast<XI_RECT_DEF*>(xi_add_rect_def(def_, 5, nullptr, XI_ATR_VISIBLE, 0, 0x00FF00)->v)->pixel_rect = outer;
  static_cast<XI_RECT_DEF*>(xi_add_rect_def(def_, 6, nullptr, XI_ATR_VISIBLE, 0, 0xFF0000)->v)->pixel_rect = inner;
  ASSERT_NE(Build(), nullptr);
  EXPECT_EQ(xi_color_behind(itf_, XinPoint{50, 50}), 0xFF0000);
  EXPECT_EQ(xi_color_behind(itf_, XinPoint{150, 150}), 0x00FF00);
  EXPECT_EQ(xi_color_behind(itf_, XinPoint{250, 350}), 0x336699);
}

//! A 4 by 4 picture of one colour, as a native bitmap in an XI bitmap record.
XI_BITMAP* Picture(uint32_t color) {
  // A 40 byte header followed by 16 pixels of 3 bytes. A row is 4 * 3 = 12 bytes, already a
  // multiple of four, so the rows need no padding.
  uint8_t dib[40 + 48] = {};
  const int32_t header[] = {40, 4, 4};
  std::memcpy(dib, header, sizeof header);
  dib[12] = 1;  // planes
  dib[14] = 24; // bits per pixel
  for (int i = 0; i < 16; ++i) {
    // The bytes go blue, green, red, which is the low byte of the colour first. For 0x00FF00 that
    // gives 00, FF, 00.
    dib[40 + i * 3] = uint8_t(color);
    dib[41 + i * 3] = uint8_t(color >> 8);
    dib[42 + i * 3] = uint8_t(color >> 16);
  }
  // Starts with one use, which passes to the definition the caller stores the record in.
  XI_BITMAP* bitmap = xi_bitmap_create(nullptr, nullptr, 0, 0);
  bitmap->bitmap = XinBitmapFromDib(0, dib);
  return bitmap;
}

// The native window exists, but its content comes from the layer: a black frame at the corner and
// the picture's green six pixels in, where a plain native face would show the system's look.
TEST_F(XiButtonTest, ANativeButtonWithAPictureIsDrawnByTheLayer) {
  XI_BUTTON_DEF* button = Button(def_, 1, XinRect{8, 8, 40, 88}, "Pic");
  button->draw_mode = 2;
  XI_BITMAP* picture = Picture(0x00FF00);
  ASSERT_NE(picture->bitmap, nullptr);
  button->bitmap_a = picture; // the definition owns this use
  ASSERT_NE(Build(), nullptr);
  XinWindow* native = Obj(1)->v.btn->native;
  ASSERT_NE(native, nullptr);
  QWidget* widget = XinWindowHostGet(native, nullptr);
  ASSERT_NE(widget, nullptr);
  widget->repaint();
  const QImage shown = widget->grab().toImage();
  EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFF, 0x000000u); // the layer's frame
  EXPECT_EQ(shown.pixel(6, 6) & 0xFFFFFF, 0x00FF00u); // its picture, placed inside the face
}

} // namespace

namespace {

TEST_F(XiButtonTest, ANativeButtonsControlEventPressesItAndACheckBoxTakesTheFocusFirst) {
  Button(def_, 1, XinRect{8, 8, 32, 88}, "OK")->draw_mode = 2;
  Button(def_, 2, XinRect{40, 8, 60, 120}, "Check", 1)->draw_mode = 2;
  Button(def_, 3, XinRect{72, 8, 96, 88}, "Off")->draw_mode = 2;
  // Replaces the word the helper gave it, leaving out the enabled bit.
  static_cast<XI_BUTTON_DEF*>(def_->children[2]->v)->attrib = XI_ATR_VISIBLE;
  ASSERT_NE(Build(), nullptr);
  // Sends the event a native button's click would cause, carrying just the cid, so the test
  // doesn't depend on the widget.
  auto control = [this](int32_t cid) {
    XiTestHost::Recorded().clear();
    XinEvent event{};
    event.type = XinEventControl;
    event.control.id = int16_t(cid);
    xi_event(xi_get_window(itf_), &event);
    XiTestHost::Pump();
  };
  control(1);
  EXPECT_EQ(Pressed(), 1);
  control(2);
  EXPECT_EQ(Pressed(), 2);
  // Button 1 had the focus at the start; the press of a check box brings it along.
  EXPECT_EQ(xi_get_focus(itf_), Obj(2));
  control(3); // disabled
  EXPECT_EQ(Pressed(), 0);
}

} // namespace

namespace {

TEST_F(XiButtonTest, HoverFollowsTheMouseAndTheHandCursorIsAskedForByPreference) {
  Button(def_, 1, XinRect{8, 8, 32, 88}, "OK")->bitmap_c = Picture(0x0000FF); // its hover picture
  Button(def_, 2, XinRect{40, 8, 64, 88}, "Plain");
  ASSERT_NE(Build(), nullptr);
  // Returns the dispatcher's answer, which is 7 when the hand cursor is asked for and 0 when it
  // isn't.
  auto move = [this](int32_t v, int32_t h) {
    XinEvent event{};
    event.type = XinEventMouseMove;
    event.mouse.v = v;
    event.mouse.h = h;
    return xi_dispatch(itf_, &event, true);
  };
  EXPECT_EQ(move(20, 40), 0);
  EXPECT_EQ(Obj(1)->v.btn->hover, 1);
  EXPECT_EQ(xi_itf_data(itf_)->hover_button, Obj(1));
  // Leaving the button has to clear both its own flag and the interface's pointer to it, or the
  // hover look would stay.
  EXPECT_EQ(move(200, 200), 0);
  EXPECT_EQ(Obj(1)->v.btn->hover, 0);
  EXPECT_EQ(xi_itf_data(itf_)->hover_button, nullptr);
  // Preference 57 lets a button's own flag ask for the hand cursor. Preference 56 asks for it
  // without the flag, and the last step shows that it does so even while 57 is off.
  Obj(2)->v.btn->hand_cursor = 1;
  EXPECT_EQ(move(50, 40), 7); // preference 57 is on by default
  xi_set_pref(57, 0);
  EXPECT_EQ(move(51, 40), 0);
  Obj(2)->v.btn->hand_cursor = 0;
  xi_set_pref(56, 1);
  EXPECT_EQ(move(52, 40), 7);
}

} // namespace

namespace {

// Type 3 shares the exclusive checking of radio buttons but is painted over its area: more than
// half of the tab's pixels must differ from the background, which a small box with a caption
// wouldn't reach.
TEST_F(XiButtonTest, TabStyleRadioButtonsDrawAsTabsAndStayExclusive) {
  XinRect area{8, 8, 40, 200};
  XI_OBJ_DEF* container = xi_add_container_def(def_, 10, &area, 0, 11, 0);
  for (int32_t cid = 11; cid <= 12; ++cid)
    Button(container, cid, XinRect{}, cid == 11 ? "First" : "Second", 3);
  ASSERT_NE(Build(), nullptr);
  xi_check(Obj(11), 1);
  xi_check(Obj(12), 1);
  EXPECT_EQ(xi_is_checked(Obj(11)), 0);
  const QImage shown = Shown();
  const XinRect tab = Obj(12)->v.btn->rect;
  int differing = 0;
  for (int32_t v = tab.top; v < tab.bottom; ++v)
    for (int32_t h = tab.left; h < tab.right; ++h)
      differing += (shown.pixel(h, v) & 0xFFFFFF) != 0x336699u ? 1 : 0;
  EXPECT_GT(differing, (tab.bottom - tab.top) * (tab.right - tab.left) / 2);
}

} // namespace

namespace {

TEST_F(XiButtonTest, TabMovesBetweenNativeButtonsAndTheNativeFocusFollows) {
  Button(def_, 1, XinRect{8, 8, 32, 88}, "OK")->draw_mode = 2;
  Button(def_, 2, XinRect{40, 8, 64, 88}, "Cancel")->draw_mode = 2;
  // The helper pointed it at cid 3, which doesn't exist; now the two buttons form a closed ring.
  static_cast<XI_BUTTON_DEF*>(def_->children[1]->v)->tab_cid = 1;
  ASSERT_NE(Build(), nullptr);
  QWidget* input = XinInputWidget(xi_get_window(itf_));
  // Qt reports a focus widget just while one of the application's windows is active, so this comes
  // before the focus is set and read.
  input->activateWindow();
  XiTestHost::Pump();
  ASSERT_EQ(xi_get_focus(itf_), Obj(1));
  QWidget* ok = XinWindowHostGet(Obj(1)->v.btn->native, nullptr);
  QWidget* cancel = XinWindowHostGet(Obj(2)->v.btn->native, nullptr);
  ok->setFocus();
  XiTestHost::Pump();
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : ok, Qt::Key_Tab);
  XiTestHost::Pump();
  // The layer's focus and Qt's are kept separately, so both are checked; if they drifted apart,
  // keys would reach one button while another looked focused.
  EXPECT_EQ(xi_get_focus(itf_), Obj(2));
  EXPECT_EQ(QApplication::focusWidget(), cancel);
}

} // namespace

namespace {

// Return and Space press the focused button 1, while Escape presses button 2 through its cancel
// flag. Space comes after Escape on purpose of the sequence: it still has to press 1, so the
// Escape press may not have moved the focus.
TEST_F(XiButtonTest, EnterEscapeAndSpaceOnAFocusedNativeButton) {
  XI_BUTTON_DEF* ok = Button(def_, 1, XinRect{8, 8, 32, 88}, "OK");
  ok->draw_mode = 2;
  XI_BUTTON_DEF* cancel = Button(def_, 2, XinRect{40, 8, 64, 88}, "Cancel");
  cancel->draw_mode = 2;
  cancel->cancel_button = 1;
  ASSERT_NE(Build(), nullptr);
  XinInputWidget(xi_get_window(itf_))->activateWindow();
  QWidget* native = XinWindowHostGet(Obj(1)->v.btn->native, nullptr);
  native->setFocus();
  XiTestHost::Pump();
  for (auto [key, pressed] : {std::pair{Qt::Key_Return, 1}, std::pair{Qt::Key_Escape, 2}, std::pair{Qt::Key_Space, 1}}) {
    XiTestHost::Recorded().clear();
    QTest::keyClick(QApplication::focusWidget(), key);
    XiTestHost::Pump();
    EXPECT_EQ(Pressed(), pressed) << key;
  }
}

} // namespace

namespace {

// Down goes from 11 to 12 and Up goes back. As with Tab, the native focus must move together with
// the layer's, since the next key is sent to whichever widget Qt says has it.
TEST_F(XiButtonTest, TheDownArrowWalksThroughANativeRadioGroup) {
  xi_set_pref(XI_PREF_NATIVE_BUTTONS, 1);
  RadioColumn(XinRect{8, 8, 100, 160});
  ASSERT_NE(Build(), nullptr);
  ASSERT_EQ(xi_get_focus(itf_), Obj(11));
  XinInputWidget(xi_get_window(itf_))->activateWindow();
  XinWindowHostGet(Obj(11)->v.btn->native, nullptr)->setFocus();
  XiTestHost::Pump();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  XiTestHost::Pump();
  EXPECT_EQ(xi_get_focus(itf_), Obj(12));
  EXPECT_EQ(QApplication::focusWidget(), XinWindowHostGet(Obj(12)->v.btn->native, nullptr));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  XiTestHost::Pump();
  EXPECT_EQ(xi_get_focus(itf_), Obj(11));
}

} // namespace

}  // namespace xibuttontest
