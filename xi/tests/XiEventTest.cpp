/*
 * Feeds native events to xi_event, directly or through Qt, and checks which events the interface's
 * handler receives and in what order. The test host records them: a native event appears as 1000
 * plus its type when it is offered first and as 1100 plus its type when it comes back left over,
 * with the interface's own XIE_ events in between. Tests pump the queue to finish creation and
 * then clear the record, so that only their own events are compared. The remaining tests cover
 * help, font changes and start-up.
 */
#include "xi/XiEvent.h"

#include "host/native/XinBitmaps.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "host/services/XinHelp.h"
#include "host/tests/XinTestChm.h"
#include "xi/XiFont.h"
#include "xi/XiFontUse.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/XiBitmap.h"
#include "xi/XiTree.h"
#include "xi/tests/XiTestHost.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

//! An interface with a rectangle and a text on a started host; the handler records.
class XiEventTest : public ::testing::Test {
protected:
  void SetUp() override {
    xi_pref_defaults_restore();
    static const XinRect kWindow{20, 20, 220, 320};
    XI_OBJ_DEF* def = xi_create_itf_def(100, XiTestHost::Handler, &kWindow, "Events", 0);
    auto* itf = static_cast<XI_INTERFACE_DEF*>(def->v);
    itf->type_set = 1;
    itf->border_type = 3;
    itf->back_color = 0x336699;
    XinRect rect{16, 16, 48, 160};
    xi_add_rect_def(def, 5, &rect, XI_ATR_VISIBLE, 0, 0);
    def->help_key = xi_tree_strdup("interface topic", def);
    itf_ = xi_create(nullptr, def);
    // Released straight after creation; from here on the tests work with the created objects only.
    xi_def_free(def);
  }
  void TearDown() override { XiTestHost::Close(itf_); }
  static std::vector<int32_t> Without(std::vector<int32_t> types, int32_t type) {
    types.erase(std::remove(types.begin(), types.end(), type), types.end());
    return types;
  }

  XiTestHost host_;
  XI_OBJ* itf_ = nullptr;
};

TEST_F(XiEventTest, TheCreationEventComesBeforeTheFirstPaintAndEveryPaintEndsWithPainted) {
  ASSERT_NE(itf_, nullptr);
  // Lets the waiting native events run, among them the one that brings the creation event and the
  // first paint.
  XiTestHost::Pump();
  const std::vector<int32_t> types = XiTestHost::Types();
  const auto init = std::find(types.begin(), types.end(), int32_t(XIE_INIT));
  ASSERT_NE(init, types.end());
  EXPECT_EQ(std::count(types.begin(), types.end(), int32_t(XIE_INIT)), 1);
  // The first native event after creation delivers the creation event, before the layer paints.
  const auto painted = std::find(types.begin(), types.end(), int32_t(XIE_UPDATE));
  ASSERT_NE(painted, types.end());
  EXPECT_LT(init - types.begin(), painted - types.begin());
  for (size_t i = 0; i < types.size(); ++i) {
    if (types[i] == XIE_UPDATE) {
      ASSERT_LT(i + 1, types.size());
      // The paint event must be followed directly by the left-over form of the native update, with
      // nothing in between.
      EXPECT_EQ(types[i + 1], 1100 + XinEventUpdate);
    }
    // Every native event is offered first and comes back left over last.
    if (types[i] >= 1000 && types[i] < 1100) {
      EXPECT_NE(std::find(types.begin() + long(i), types.end(), types[i] + 100), types.end()) << types[i];
    }
  }
}

TEST_F(XiEventTest, APaintBeforeTheCreationEventOnlyMarksTheWindow) {
  ASSERT_NE(itf_, nullptr);
  XI_ITF_DATA* data = xi_itf_data(itf_);
  data->state = 0; // as while a modal window is being built
  // Cleared so that the 1 found below can only come from this paint.
  data->invalidate_once = 0;
  XiTestHost::Recorded().clear();
  XinEvent paint{};
  paint.type = XinEventUpdate;
  xi_event(data->window, &paint);
  EXPECT_EQ(data->invalidate_once, 1);
  EXPECT_EQ(data->unpainted, 1);
  // Offered and left over, with neither XIE_INIT nor XIE_UPDATE between them.
  EXPECT_EQ(XiTestHost::Types(), (std::vector<int32_t>{1000 + XinEventUpdate, 1100 + XinEventUpdate}));
  // Put back so that TearDown closes an interface in its normal state.
  data->state = 1;
}

TEST_F(XiEventTest, ThePaintFillsTheWindowWithTheInterfaceBackground) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  QWidget* host = XinWindowHostGet(xi_get_window(itf_), nullptr);
  ASSERT_NE(host, nullptr);
  host->repaint();
  const QImage shown = host->grab().toImage();
  ASSERT_FALSE(shown.isNull());
  // The middle of the window lies outside the rectangle object and so shows plain background; the
  // mask drops the alpha byte.
  EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2) & 0xFFFFFF, 0x336699u);
  EXPECT_EQ(xi_itf_data(itf_)->unpainted, 0);
}

TEST_F(XiEventTest, ARightPressNamesTheObjectUnderThePoint) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  XiTestHost::Recorded().clear();
  XinRect rect{};
  // Asked of the live object, because the definition gives the rectangle in form units and the
  // press needs pixels.
  xi_get_rect(xi_get_obj(itf_, 5), &rect);
  XinEvent press{};
  press.type = XinEventMouseDown;
  press.mouse.button = 1;
  press.mouse.v = rect.top + 2;
  press.mouse.h = rect.left + 2;
  xi_event(xi_get_window(itf_), &press);
  // Forty pixels below the rectangle there is no object, so the second press should name the
  // interface itself.
  press.mouse.v = rect.bottom + 40;
  xi_event(xi_get_window(itf_), &press);
  std::vector<XI_OBJ*> clicked;
  for (const XiRecordedEvent& recorded : XiTestHost::Recorded())
    if (recorded.event.type == XIE_RBUTTON)
      clicked.push_back(recorded.event.object.obj);
  ASSERT_EQ(clicked.size(), 2u);
  EXPECT_EQ(clicked[0], xi_get_obj(itf_, 5));
  EXPECT_EQ(clicked[1], itf_);
}

TEST_F(XiEventTest, AMenuCommandReachesTheHandlerWithItsTag) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  XiTestHost::Recorded().clear();
  XinEvent command{};
  command.type = XinEventMenuCommand;
  command.command.command = 4711;
  xi_event(xi_get_window(itf_), &command);
  const std::vector<int32_t> types = XiTestHost::Types();
  ASSERT_EQ(types, (std::vector<int32_t>{1000 + XinEventMenuCommand, XIE_COMMAND, 1100 + XinEventMenuCommand}));
  // Index 1 is the command, between the offered and the left-over native event.
  EXPECT_EQ(XiTestHost::Recorded()[1].event.command.tag, 4711);
}

//! The interface's help topic and the page the help shows for it.
struct HelpCase {
  const char* topic; //!< null: the interface names none
  const char* page;
};

TEST_F(XiEventTest, HelpShowsTheTopicOrTheContentsOfTheApplicationsHelpFile) {
  ASSERT_NE(itf_, nullptr);
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  xintestchm::ChmWriter chm;
  chm.Add("/toc.hhc", xintestchm::Sitemap({{"Welcome", "start.htm"}, {"Tables", "tables.htm"}}));
  // The word "database" occurs in the index but not in the contents, so reaching tables.htm for it
  // takes an index lookup.
  chm.Add("/index.hhk", xintestchm::Sitemap({{"database", "tables.htm"}, {"welcome", "start.htm"}}));
  chm.Add("/start.htm", "<html><body>Start page</body></html>");
  chm.Add("/tables.htm", "<html><body>Tables</body></html>");
  const QByteArray path = folder.filePath(QStringLiteral("Guide.chm")).toLocal8Bit();
  QFile file(QString::fromLocal8Bit(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(chm.Bytes());
  file.close();
  // The interface names no help file of its own: the application's is used.
  XinHelpFileSet(path.constData());
  static constexpr HelpCase kCases[] = {{nullptr, "/start.htm"}, {"database", "/tables.htm"}};
  for (const HelpCase& test : kCases) {
    SCOPED_TRACE(test.topic ? test.topic : "no topic");
    // Ends the help of the previous case, so that the page read below was opened by this one.
    XinHelpExit();
    // Replaces the topic from SetUp; the copy is allocated under the interface, which keeps the
    // pointer.
    itf_->help_key = test.topic ? xi_tree_strdup(test.topic, itf_) : nullptr;
    XinEvent help{};
    help.type = XinEventHelp;
    xi_event(xi_get_window(itf_), &help);
    XinHelpViewer* viewer = XinHelpViewerGet();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->Page().endsWith(QLatin1String(test.page))) << viewer->Page().toStdString();
  }
  // The viewer goes first and then the file setting, both before the temporary folder is deleted
  // at the end of the test.
  XinHelpExit();
  XinHelpFileSet("");
}

TEST_F(XiEventTest, AWindowGoingAwayClosesWhenItsDeliveryEnds) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  XiTestHost::Recorded().clear();
  XinEvent away{};
  away.type = XinEventFocusLost;
  xi_event(xi_get_window(itf_), &away);
  // The window closes only after the delivery, so the queue has to run before the result can be
  // seen.
  XiTestHost::Pump();
  EXPECT_FALSE(xi_itf_is_registered(itf_));
  // The left-over event of the same delivery was the last one before the clean-up.
  const std::vector<int32_t> types = XiTestHost::Types();
  // At least the offered event, the left-over event and the clean-up.
  ASSERT_GE(types.size(), 3u);
  EXPECT_EQ(types[0], 1000 + XinEventFocusLost);
  EXPECT_EQ(types[1], 1100 + XinEventFocusLost);
  EXPECT_EQ(types.back(), int32_t(XIE_CLEANUP));
}

TEST_F(XiEventTest, EventsOfAWindowWithoutInterfaceAreIgnored) {
  XinWindowDef native{};
  XinRect rect{10, 10, 100, 100};
  native.kind = XinDefDocument;
  native.border = 3;
  native.rect = &rect;
  native.visible = 1;
  native.enabled = 1;
  // The window sends its events to xi_event although no interface belongs to it.
  native.handler = xi_event;
  XinWindow* window = nullptr;
  ASSERT_TRUE(XinWindowCreate(&window, &native));
  // Cleared after the creation, so events sent while the window was being made do not count.
  XiTestHost::Recorded().clear();
  XinEvent key{};
  key.type = XinEventChar;
  key.key.key = 'q';
  xi_event(window, &key);
  EXPECT_TRUE(XiTestHost::Recorded().empty());
  EXPECT_EQ(key.refused, 0);
  XinWindowDestroy(window);
}

//! The interface font changes: everything is laid out again in the new form units.
TEST_F(XiEventTest, ANewInterfaceFontLaysTheObjectsOutAgain) {
  ASSERT_NE(itf_, nullptr);
  XiTestHost::Pump();
  XI_ITF_DATA* data = xi_itf_data(itf_);
  XI_OBJ* box = xi_get_obj(itf_, 5);
  // A copy by value, since the object's own rectangle is overwritten by the new layout.
  const XinRect before = box->v.rect->rect;
  XiFont big;
  XiFont::Get(&big, 3, 24, 0, 0, 0);
  XiTestHost::Recorded().clear();
  xi_set_obj_font(itf_, big);
  EXPECT_EQ(data->fu_width, xi_font_width(big));
  EXPECT_EQ(data->fu_height, xi_font_height(big));
  const XinRect after = box->v.rect->rect;
  EXPECT_GT(after.right, before.right);
  // The definition's right edge of 160 form units becomes 160 * fu_width / 8 pixels, cut to 16
  // bits: a unit width of 12 would give 240. The bottom edge of 48 follows the unit height in the
  // same way.
  EXPECT_EQ(after.right, int32_t(int16_t(160 * data->fu_width / 8)));
  EXPECT_EQ(after.bottom, int32_t(int16_t(48 * data->fu_height / 8)));
  const std::vector<int32_t> types = XiTestHost::Types();
  EXPECT_NE(std::find(types.begin(), types.end(), int32_t(XIE_RECT_CHANGED)), types.end());
}

TEST(XiInitTest, ASecondInitialisationDoesNothingAndTheDropBitmapIsShared) {
  XiTestHost host;
  XI_BITMAP* drop = xi_drop_bitmap_get();
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->background_color, int32_t(xi_get_pref(XI_PREF_COLOR_CTRL)));
  EXPECT_EQ(drop->transparent_color, 0xD8E9EC);
  // The host has already initialised the library; the drop bitmap must still be the same object
  // afterwards, not a new one.
  xi_init_once();
  EXPECT_EQ(xi_drop_bitmap_get(), drop);
  XiFont font;
  XiFont::GetDefault(&font);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->GetSize(), 9);
}

} // namespace
