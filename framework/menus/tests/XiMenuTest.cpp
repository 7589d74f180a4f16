// Menus over native menu records: building, searching, editing by tag, the
// iterator, and tool bars with their buttons in the host's main frame.
#include "framework/menus/XiMenu.h"
#include "framework/menus/XiToolBarButton.h"

#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "host/frame/CMainFrame.h"
#include "host/menus/CXinFrameToolbars.h"
#include "host/menus/XinMenuBar.h"
#include "host/native/XinHostState.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <string>

namespace {

// The three flags after the tag are enabled, checkable and checked, so this builds an enabled item
// that cannot be checked. The returned handle lives to the end of the full expression, which lets
// a test pass *Item("A", 1) straight into an insert.
XiMenuItem Item(const char* text, int32_t tag) {
  return XiMenuItem(new XiMenuItemImp(XiString(text), XiString(), tag, true, false, false));
}

// The index is not checked here and must be below the menu's count. A null text becomes an empty
// string, because a std::string cannot be built from a null pointer.
std::string TextAt(const XiMenuImp& menu, int32_t index) {
  const char* text = menu.GetNative()->items[index].text;
  return text ? text : "";
}

//! File (New 11, checkable, Open 12), Edit (Copy 21, with a sub-menu Special holding 30), then an item Later 30.
XiMenu SampleMenu() {
  XiMenu menu(new XiMenuImp(XiString("Main")));
  XiMenuItem file = Item("&File", 1);
  EXPECT_TRUE(file->InsertSubItem(XiMenuItemImp(XiString("&New"), XiString(), 11, true, true, false), -1));
  EXPECT_TRUE(file->InsertSubItem(*Item("&Open", 12), -1));
  XiMenuItem edit = Item("&Edit", 2);
  XiMenuItem special = Item("Special", 3);
  // Inserting copies an item with what it holds at that moment, so the tree is built from the
  // inside out: Inner goes into Special before Special goes into Edit.
  EXPECT_TRUE(special->InsertSubItem(*Item("Inner", 30), 0));
  EXPECT_TRUE(edit->InsertSubItem(*Item("&Copy", 21), -1));
  EXPECT_TRUE(edit->InsertSubItem(*special, -1));
  EXPECT_TRUE(menu->InsertItem(*file, -1));
  EXPECT_TRUE(menu->InsertItem(*edit, -1));
  // Inner already carries tag 30, so the search tests can tell which of the two items is reached
  // first.
  EXPECT_TRUE(menu->InsertItem(*Item("Later", 30), -1));
  return menu;
}

TEST(XiMenuTest, InsertAtTheCountAppendsAndPastItFails) {
  XiMenu menu(new XiMenuImp(XiString("M")));
  EXPECT_TRUE(menu->InsertItem(*Item("A", 1), 0));
  EXPECT_TRUE(menu->InsertItem(*Item("B", 2), 1));
  // With two items, 2 would still append; 3 is past the end. Of the negative positions, -1 means
  // the end and -2 is refused.
  EXPECT_FALSE(menu->InsertItem(*Item("C", 3), 3));
  EXPECT_FALSE(menu->InsertItem(*Item("C", 3), -2));
  // Inserting at 0 moves the others up: A, B becomes Z, A, B, so B is then at index 2.
  EXPECT_TRUE(menu->InsertItem(*Item("Z", 0), 0));
  ASSERT_EQ(menu->GetNative()->count, 3);
  EXPECT_EQ(TextAt(*menu, 0), "Z");
  EXPECT_EQ(TextAt(*menu, 2), "B");
}

TEST(XiMenuTest, RemovingFromAnEmptyMenuFails) {
  XiMenu menu(new XiMenuImp(XiString()));
  EXPECT_EQ(menu->GetNative()->title, nullptr);
  EXPECT_FALSE(menu->RemoveItem(-1));
  EXPECT_FALSE(menu->RemoveItem(0));
  EXPECT_TRUE(menu->InsertItem(*Item("A", 1), -1));
  // For removal the count itself is out of range, unlike for insertion: with one item, index 1
  // fails while -1 takes the last one.
  EXPECT_FALSE(menu->RemoveItem(1));
  EXPECT_TRUE(menu->RemoveItem(-1));
  EXPECT_EQ(menu->GetNative()->count, 0);
}

TEST(XiMenuTest, RemoveAllItemsFreesEverySubTree) {
  XiMenu menu = SampleMenu();
  menu->RemoveAllItems();
  EXPECT_EQ(menu->GetNative()->count, 0);
  // Tag 21 sat one level down, under Edit, so this search also covers what hung below the removed
  // items.
  EXPECT_FALSE(menu->FindItem(21));
}

TEST(XiMenuTest, SearchesGoDepthFirstThroughEachItemBeforeTheNext) {
  XiMenu menu = SampleMenu();
  // Tag 30 is on Inner (in Edit, Special) and on Later. The search goes through all levels of Edit
  // before it looks at the third item, so Inner wins.
  XiMenuItem found = menu->FindItem(30);
  ASSERT_TRUE(found);
  EXPECT_STREQ(found->GetNative()->text, "Inner");
  // A found item is a view onto the menu's own record, so it must not be used once the menu has
  // dropped that record.
  EXPECT_FALSE(found->OwnsNative());
  EXPECT_STREQ(menu->FindItem(12)->GetNative()->text, "&Open");
  EXPECT_FALSE(menu->FindItem(99));
  EXPECT_EQ(menu->FindItemByName(XiString("&Copy"))->GetTag(), 21);
  // The match is case-sensitive, and the name searched for includes the ampersand.
  EXPECT_FALSE(menu->FindItemByName(XiString("&copy")));
  // An item finds itself before its sub-items.
  XiMenuItem edit = menu->FindItem(2);
  // Comparing the native pointers shows that the same record came back, not an equal copy of it.
  EXPECT_EQ(edit->FindItem(2)->GetNative(), edit->GetNative());
  EXPECT_EQ(edit->FindItem(30)->GetTag(), 30);
}

TEST(XiMenuTest, InsertingCopiesTheItemSoBothStayIndependent) {
  XiMenu menu(new XiMenuImp(XiString("M")));
  XiMenuItem item = Item("Before", 5);
  // The accelerator is added before the insert and has to travel with the copy; the text and tag
  // set after the insert must not reach the menu.
  item->AddAccelerator('S', false, true, false);
  ASSERT_TRUE(menu->InsertItem(*item, -1));
  item->SetText(XiString("After"));
  item->SetTag(6);
  EXPECT_EQ(TextAt(*menu, 0), "Before");
  EXPECT_EQ(menu->GetNative()->items[0].command, 5);
  EXPECT_EQ(menu->GetNative()->items[0].accelerator_count, 1);
  // Copying a found view gives an item with a record of its own. Tag 5 is the menu's first item,
  // so items points at the source record and the two addresses must differ.
  XiMenuItem copy(new XiMenuItemImp(*menu->FindItem(5)));
  EXPECT_TRUE(copy->OwnsNative());
  EXPECT_NE(copy->GetNative(), menu->GetNative()->items);
}

TEST(XiMenuTest, ItemSettersWriteTheNativeRecord) {
  XiMenuItem item(new XiMenuItemImp(XiString("Text"), XiString("Tip"), 7, false, true, true));
  // The reference is taken once and read again after the setters, so they have to write into this
  // record rather than replace it.
  const XinMenuItem& native = *item->GetNative();
  EXPECT_EQ(native.enabled, 0);
  EXPECT_EQ(native.checkable, 1);
  EXPECT_EQ(native.checked, 1);
  EXPECT_STREQ(native.text2, "Tip");
  item->SetEnabled(true);
  item->SetChecked(false);
  item->SetSeparator(true);
  item->SetSecondText(XiString());
  EXPECT_EQ(native.enabled, 1);
  EXPECT_EQ(native.checked, 0);
  EXPECT_EQ(native.separator, 1);
  EXPECT_EQ(native.text2, nullptr);
}

TEST(XiMenuTest, SubItemsInsertAndRemoveLikeMenuItems) {
  XiMenuItem item = Item("Parent", 1);
  EXPECT_FALSE(item->RemoveSubItem(-1));
  EXPECT_TRUE(item->InsertSubItem(*Item("A", 2), 0));
  // One child is present, so 1 is the append position and 2 is already past it.
  EXPECT_FALSE(item->InsertSubItem(*Item("C", 3), 2));
  EXPECT_TRUE(item->InsertSubItem(*Item("B", 3), 1));
  EXPECT_TRUE(item->RemoveSubItem(0));
  // Removing A at 0 moves B down from 1 to 0.
  EXPECT_STREQ(item->GetNative()->children[0].text, "B");
  item->RemoveAllSubItems();
  EXPECT_EQ(item->GetNative()->child_count, 0);
}

TEST(XiMenuTest, ChangesByTagChangeTheFirstItemFound) {
  XiMenu menu = SampleMenu();
  // With a null window the change goes to the menu's own records. Tag 30 resolves to Inner, the
  // first match in depth-first order.
  EXPECT_TRUE(menu->EnableItem(nullptr, 30, false));
  EXPECT_TRUE(menu->CheckItem(nullptr, 30, true));
  EXPECT_TRUE(menu->SetItemText(nullptr, 30, XiString("Renamed")));
  EXPECT_TRUE(menu->SetItemSecondText(nullptr, 30, XiString("Second")));
  // The handle from the search ends with this statement, but the record belongs to the menu, so
  // the reference stays good while the menu's items are left alone.
  const XinMenuItem& inner = *menu->FindItemByName(XiString("Renamed"))->GetNative();
  EXPECT_EQ(inner.enabled, 0);
  EXPECT_EQ(inner.checked, 1);
  EXPECT_STREQ(inner.text2, "Second");
  // Index 2 is Later, which shares tag 30 and must stay enabled.
  EXPECT_EQ(menu->GetNative()->items[2].enabled, 1);
  EXPECT_FALSE(menu->EnableItem(nullptr, 99, false));
  EXPECT_FALSE(menu->SetItemText(nullptr, 99, XiString("x")));
}

TEST(XiMenuTest, TheIteratorWalksAndEditsTheItems) {
  XiMenu menu(new XiMenuImp(XiString("M")));
  XiMenuIterImp empty(menu);
  EXPECT_FALSE(empty.First());
  EXPECT_FALSE(empty.Last());
  EXPECT_EQ(empty.Index(), 0);
  // InsertHere puts the item at the current position and steps past it, so the index goes from 0
  // to 1.
  EXPECT_TRUE(empty.InsertHere(*Item("B", 2)));
  EXPECT_EQ(empty.Index(), 1);
  XiMenuIterImp iter(menu);
  ASSERT_TRUE(iter.First());
  // A goes in at 0 and the index moves to 1, so the iterator still stands on B.
  EXPECT_TRUE(iter.InsertHere(*Item("A", 1)));
  EXPECT_EQ(iter.Index(), 1);
  EXPECT_EQ(iter.Current()->GetTag(), 2);
  EXPECT_TRUE(iter.InsertAfter(*Item("C", 3)));
  EXPECT_EQ(iter.Count(), 3);
  EXPECT_TRUE(iter.Last());
  EXPECT_EQ(iter.Current()->GetTag(), 3);
  EXPECT_FALSE(iter.Next());
  // A second step past the end fails like the first, and Last still finds its way back to C.
  EXPECT_FALSE(iter.Next());
  EXPECT_TRUE(iter.Last());
  // Previous steps from C to B and Remove takes B out. That leaves A, C, with C at index 1.
  EXPECT_TRUE(iter.Previous());
  EXPECT_TRUE(iter.Remove());
  EXPECT_EQ(TextAt(*menu, 1), "C");
  ASSERT_TRUE(iter.First());
  EXPECT_FALSE(iter.Previous());
  // Without a menu the iterator walks an item's sub-items.
  XiMenuItem parent = Item("P", 9);
  XiMenuIterImp sub(parent);
  EXPECT_TRUE(sub.InsertHere(*Item("S", 10)));
  EXPECT_EQ(parent->GetNative()->child_count, 1);
  EXPECT_EQ(sub.Items(), parent->GetNative()->children);
}

// ---- with the host's main frame ----

class XiMenuHostTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    // User settings are redirected to the temporary folder, so a test run leaves the user's own
    // alone. The path applies to QSettings objects created after this call.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
    QImage image(16, 15, QImage::Format_RGB32);
    image.fill(qRgb(0x40, 0x80, 0xC0));
    ASSERT_TRUE(image.save(folder_.filePath(QStringLiteral("tool.png"))));
    // The bytes are kept in a member so that Button can pass a pointer into them.
    folder8_ = folder_.path().toLocal8Bit();
  }
  void TearDown() override {
    // Not every test makes a window, so the handle may be null here.
    if (window_ && window_->IsCreated() && !window_->IsClosed())
      (void)window_->Close(true);
    // TearDown runs before the fixture's members are destroyed, so the host is still there to
    // handle the events that closing left behind.
    XiFrameworkTestHost::Pump();
    XinMenuCacheClear();
  }
  XiHandle<XiToolBarButtonImp> Button(const char* bitmap, int32_t tag, int32_t kind = kXinButtonPlain) {
    XiHandle<XiToolBarButtonImp> button(new XiToolBarButtonImp(XiString(bitmap), tag, kind));
    // The bitmap name is looked up in this folder, where SetUp saved tool.png.
    button->searchList = XiString(folder8_.constData());
    return button;
  }
  void MakeWindow() {
    itf_ = XiHandle<XiTestInterfaceImp>(new XiTestInterfaceImp(100));
    window_ = XiHandle<XiTestWindowImp>(new XiTestWindowImp(XiHandle<XiInterfaceImp>(itf_.Get())));
    ASSERT_TRUE(window_->Create());
    XiFrameworkTestHost::Pump();
  }
  CXinFrameToolbars& Frame() { return *XinFrameToolbars(XinHost().main_frame); }

  // Members are destroyed in reverse order, so the host declared first outlives the window and
  // interface handles below.
  XiFrameworkTestHost host_;
  QTemporaryDir folder_;
  QByteArray folder8_;
  XiHandle<XiTestInterfaceImp> itf_;
  XiHandle<XiTestWindowImp> window_;
};

TEST_F(XiMenuHostTest, ASecondToolBarOfOneNameIsRefusedAndMakesNothing) {
  XiMenu menu(new XiMenuImp(XiString("M")));
  EXPECT_FALSE(menu->AddToolBar(XiString(), 16, 1, 0, 0, true));
  ASSERT_TRUE(menu->AddToolBar(XiString("Tools"), 16, 1, 0, 0, true));
  const int32_t bars = Frame().Count();
  // The name differs from the first bar's just in case, so bar names are compared without regard
  // to case.
  EXPECT_FALSE(menu->AddToolBar(XiString("tools"), 16, 1, 0, 0, true));
  EXPECT_EQ(menu->ToolBarCount(), 1);
  // The frame's count is compared as well, to show that the refused call left no stray bar behind.
  EXPECT_EQ(Frame().Count(), bars);
  // Another menu cannot take a name the main frame already has.
  XiMenu other(new XiMenuImp(XiString("O")));
  EXPECT_FALSE(other->AddToolBar(XiString("Tools"), 16, 1, 0, 0, true));
}

TEST_F(XiMenuHostTest, AButtonWithoutBitmapIsNotAddedButASeparatorIs) {
  XiMenu menu(new XiMenuImp(XiString("M")));
  ASSERT_TRUE(menu->AddToolBar(XiString("Bar"), 16, 1, 0, 0, false));
  EXPECT_FALSE(menu->AddToolBarButton(XiString("Bar"), *Button("", 501)));
  EXPECT_FALSE(menu->AddToolBarButton(XiString("Bar"), *Button("", 502, kXinButtonCheck)));
  EXPECT_TRUE(menu->AddToolBarButton(XiString("Bar"), *Button("", 0, kXinButtonSeparator)));
  EXPECT_FALSE(menu->AddToolBarButton(XiString("None"), *Button("tool.png", 503)));
  // The refused button must not leave its command registered; the same tag is accepted right
  // after, on a bar that exists.
  EXPECT_FALSE(menu->HasCommand(503));
  EXPECT_TRUE(menu->AddToolBarButton(XiString("Bar"), *Button("tool.png", 503)));
  EXPECT_TRUE(menu->HasCommand(503));
  // The two are the separator and button 503; the refused ones do not count.
  EXPECT_EQ(menu->ToolBarAt(0)->button_count, 2);
  XiToolBarControlImp plain;
  // A control that is not a tool bar button is refused by its type, even though the bar exists.
  EXPECT_FALSE(menu->AddToolBarButton(XiString("Bar"), plain));
}

TEST_F(XiMenuHostTest, DestroyingTheMenuDestroysItsToolBars) {
  {
    // The menu's only handle lives in this inner scope, so the menu is gone before the frame is
    // asked again.
    XiMenu menu(new XiMenuImp(XiString("M")));
    ASSERT_TRUE(menu->AddToolBar(XiString("Gone"), 16, 1, 0, 0, false));
    EXPECT_NE(Frame().GetToolbar("Gone"), nullptr);
  }
  EXPECT_EQ(Frame().GetToolbar("Gone"), nullptr);
}

TEST_F(XiMenuHostTest, AMenuSetOnAWindowIsCopiedBackAndChangedThere) {
  MakeWindow();
  XiMenu menu = SampleMenu();
  menu->SetOnWindow(*window_, false);
  XinWindow* native = window_->GetNativeWindow();
  ASSERT_NE(XinWindowMenuRecordGet(native), nullptr);
  // Given a window, the change also reaches the menu record that the window holds, which the
  // lookups below read by tag.
  EXPECT_TRUE(menu->EnableItem(window_.Get(), 12, false));
  EXPECT_TRUE(menu->CheckItem(window_.Get(), 11, true));
  EXPECT_TRUE(menu->SetItemText(window_.Get(), 21, XiString("&Duplicate")));
  XinMenuItem* open = XinWindowMenuItemGet(native, 12);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->enabled, 0);
  EXPECT_EQ(XinWindowMenuItemGet(native, 11)->checked, 1);
  EXPECT_STREQ(XinWindowMenuItemGet(native, 21)->text, "&Duplicate");
  XiMenu copy(new XiMenuImp(*window_));
  EXPECT_EQ(copy->GetNative()->count, 3);
  EXPECT_EQ(copy->FindItem(12)->GetNative()->enabled, 0);
  // Emptying the copy leaves the window's menu alone, so the reload gets all three top-level items
  // back.
  copy->RemoveAllItems();
  copy->ReloadFromWindow(*window_);
  EXPECT_EQ(copy->GetNative()->count, 3);
}

//! A window that keeps the tags of the menu commands it receives.
class XiCommandWindowImp : public XiTestWindowImp {
  XI_CHAINED_IDENTITY(XiCommandWindowImp, XiTestWindowImp)
public:
  using XiTestWindowImp::XiTestWindowImp;
  bool OnMenuCommand(XiMenuEvent& event) override {
    tags.push_back(event.tag);
    return XiTestWindowImp::OnMenuCommand(event);
  }
  std::vector<int32_t> tags;
};
XI_DEFINE_IDENTITY(XiCommandWindowImp)

//! The action of the platform menu (depth first) whose data is the command, or null.
QAction* ActionOf(QMenu* menu, int32_t command) {
  for (QAction* action : menu->actions()) {
    // Actions that open a sub-menu are passed over even when their data matches. An action without
    // data reads as 0, so the command looked for should not be 0.
    if (action->data().toInt() == command && !action->menu())
      return action;
    if (QMenu* sub = action->menu())
      if (QAction* found = ActionOf(sub, command))
        return found;
  }
  return nullptr;
}

TEST_F(XiMenuHostTest, ChoosingAnItemOfTheWindowsMenuSendsItsTagToTheWindow) {
  itf_ = XiHandle<XiTestInterfaceImp>(new XiTestInterfaceImp(100));
  const XiHandle<XiCommandWindowImp> window(new XiCommandWindowImp(XiHandle<XiInterfaceImp>(itf_.Get())));
  // Both handles share one window: this one lets TearDown close it, the other gives access to the
  // recorded tags.
  window_ = XiHandle<XiTestWindowImp>(window.Get());
  ASSERT_TRUE(window_->Create());
  XiFrameworkTestHost::Pump();
  XiMenu menu = SampleMenu();
  menu->SetOnWindow(*window_, false);
  QMenu* platform = XinWindowPlatformMenuGet(window_->GetNativeWindow());
  ASSERT_NE(platform, nullptr);
  QAction* open = ActionOf(platform, 12);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->text(), QStringLiteral("&Open"));
  open->trigger();
  // Events that the trigger queued are handled here, before the tags are compared.
  XiFrameworkTestHost::Pump();
  EXPECT_EQ(window->tags, std::vector<int32_t>{12});
  EXPECT_TRUE(menu->EnableItem(window_.Get(), 12, false));
  // The action fetched before the change is asked again, so the platform menu has to be updated in
  // place.
  EXPECT_FALSE(open->isEnabled()) << "the window's bar follows the menu";
}

TEST_F(XiMenuHostTest, HidingLeavesABarThatAnotherWindowOwns) {
  MakeWindow();
  XiMenu menu(new XiMenuImp(XiString("M")));
  ASSERT_TRUE(menu->AddToolBar(XiString("Owned"), 16, 1, 0, 0, true));
  ASSERT_TRUE(menu->AddToolBarButton(XiString("Owned"), *Button("tool.png", 601)));
  menu->ShowToolBars(*window_, true);
  QToolBar* bar = Frame().GetToolbar("Owned")->bar;
  ASSERT_NE(bar, nullptr);
  // isHidden tells whether the bar itself was hidden, whereas isVisible would also depend on its
  // parents being shown.
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(menu->ToolBarAt(0)->owner, window_->GetNativeWindow());
  // This window did not show the bar and is not its owner, so its request to hide must have no
  // effect.
  XiWindowImp stranger;
  menu->ShowToolBars(stranger, false);
  EXPECT_FALSE(bar->isHidden());
  menu->ShowToolBars(*window_, false);
  EXPECT_TRUE(bar->isHidden());
}

} // namespace
