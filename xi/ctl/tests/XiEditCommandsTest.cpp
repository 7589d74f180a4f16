/*
 * Drives the edit commands of a live interface and checks which menu items are enabled, what lands
 * on the clipboard and which characters are typed into the focus field. Both test classes build
 * their window through EditMenuFixture; one replaces the field hooks so that g_field answers for
 * selection and text, the other builds a list. A test first sets g_field or the list's state, then
 * moves the focus and fills the clipboard, and last sends the command or asks for a menu update,
 * which works from the state it finds at that moment.
 */
#include "xi/ctl/XiEditCommands.h"

#include "host/menus/XinMenuBar.h"
#include "host/menus/XinMenus.h"
#include "host/native/XinApp.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinFocus.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/XiText.h"
#include "xi/ctl/XiFieldHooks.h"
#include "xi/ctl/XiFocus.h"
#include "xi/XiEvent.h"
#include "xi/XiList.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmSelect.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/te/TxtEdit.h"
#include "xi/te/TxtRecord.h"
#include "xi/tests/XiTestHost.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace xieditcommandstest {

namespace {

// Bit 0x02 is what separates the two fields: kName carries it and obeys the commands, kPlain lacks
// it and must ignore them.
constexpr int32_t kEditable = XI_ATR_FOCUSABLE | 0x02;
// The cids are also the tab links: 1 leads to 21, 21 to 22 and 22 back to 1, so the chain is
// closed.
constexpr int32_t kName = 21, kPlain = 22, kButton = 1;

//! A field's selection and text as a field editor would answer them.
struct FakeField {
  // Offsets into the text with the end excluded: in "Hello", 1 and 4 stand for "ell".
  int32_t start = 0, end = 0;
  std::string text;
  // What Insert was last given; it stays empty when Insert turns the text down.
  std::string inserted;
  // Zero makes Insert answer 0 and take nothing.
  int16_t multi_line = 0;
};
// The hooks below ignore the object they are handed, so both fields report this one state. SetUp
// resets it for each test.
FakeField g_field;

void Selection(XI_OBJ*, int32_t* start, int32_t* end) {
  *start = g_field.start;
  *end = g_field.end;
}
// The pointer leads into g_field.text and holds until that string is changed.
const char* Text(XI_OBJ*) {
  return g_field.text.c_str();
}
// Takes exactly length bytes, so the text need not end in a zero; the answer 1 tells the caller
// that the whole text was taken.
int16_t Insert(XI_OBJ*, const char* text, int32_t length) {
  if (!g_field.multi_line)
    return 0;
  g_field.inserted.assign(text, size_t(length));
  return 1;
}

// Builds a menu bar with one submenu holding an item for each edit command. The function frees its
// own items after inserting them; the returned menu is the caller's to free.
XinMenu* EditMenu() {
  XinMenu* menu = XinMenuCreate(nullptr);
  XinMenuItem* edit = XinMenuItemCreate("&Edit", nullptr);
  edit->enabled = 1;
  int32_t index = 0;
  // Relies on the command tags running without a gap from XI_EDIT_UNDO to XI_EDIT_REDO_2. The
  // items get no enabled value here, so what a test reads later comes from the menu update.
  for (int32_t tag = XI_EDIT_UNDO; tag <= XI_EDIT_REDO_2; ++tag) {
    XinMenuItem* item = XinMenuItemCreate("Item", nullptr);
    item->command = tag;
    XinMenuChildInsert(edit, index++, item);
    XinMenuItemFree(item);
  }
  XinMenuItemInsert(menu, 0, edit);
  XinMenuItemFree(edit);
  return menu;
}

//! An interface with the edit menu in its window, shown and holding the keyboard focus.
class EditMenuFixture : public ::testing::Test {
protected:
  //! Creates the interface from def (freed), gives its window the edit menu and the focus.
  void Show(XI_OBJ_DEF* def) {
    itf_ = XiTestHost::CreateFrom(def);
    // A failed ASSERT returns from Show alone, not from its caller, so code after a call to Show
    // still has to reckon with a null itf_.
    ASSERT_NE(itf_, nullptr);
    window_ = xi_get_window(itf_);
    XinMenu* menu = EditMenu();
    XinWindowMenuSet(window_, menu, 0);
    // This menu is gone from here on, which is why Enabled looks its items up through the window.
    XinMenuFree(menu);
    // xi_update_edit_menu takes no interface argument, so the window must be the active one before
    // a test calls it. The pump lets the activation be processed.
    XinInputWidget(window_)->activateWindow();
    XinInputWidget(window_)->setFocus();
    XiTestHost::Pump();
  }
  void TearDown() override { XiTestHost::Close(itf_); }
  // A missing item gives -1, which fails an expectation of 0 as well as one of 1.
  int16_t Enabled(int32_t tag) {
    XinMenuItem* item = XinWindowMenuItemGet(window_, tag);
    return item ? item->enabled : -1;
  }

  XiTestHost host_;
  XI_OBJ* itf_ = nullptr;
  XinWindow* window_ = nullptr;
};

//! An interface that keeps its edit commands, with an editable and a plain field and a button.
class XiEditCommandsTest : public EditMenuFixture {
protected:
  void SetUp() override {
    // One test sets preference 44 and TearDown does not take it back, so each test starts from the
    // defaults. The restore has to come before the next line, or it would undo that setting.
    xi_pref_defaults_restore();
    xi_set_pref(XI_PREF_NATIVE_BUTTONS, 0);
    // Kept before the fakes go in: TearDown puts these entries back, and the test on a real field
    // installs them early.
    saved_ = xi_field_hooks();
    xi_field_hooks().selection = Selection;
    xi_field_hooks().text = Text;
    xi_field_hooks().insert_multi_line = Insert;
    g_field = FakeField{};
    static const XinRect kWindow{20, 20, 320, 420};
    XI_OBJ_DEF* def = xi_create_itf_def(100, XiTestHost::Handler, &kWindow, "Edit", 0);
    static_cast<XI_INTERFACE_DEF*>(def->v)->edit_menu = 1;
    XinRect ok{8, 8, 32, 88};
    xi_add_button_def(def, kButton, &ok, XI_ATR_FOCUSABLE, "OK", kName);
    XI_OBJ_DEF* form = xi_add_form_def(def, 20, kButton);
    xi_add_field_def(form, kName, 16, 1, 20, kEditable, kPlain, 20, 0, 0, 0, 0, 0);
    xi_add_field_def(form, kPlain, 18, 1, 20, XI_ATR_FOCUSABLE, kButton, 20, 0, 0, 0, 0, 0);
    Show(def);
  }
  void TearDown() override {
    // The hooks are shared by the whole process. They go back before the interface closes, so
    // closing runs with the real entries.
    xi_field_hooks() = saved_;
    EditMenuFixture::TearDown();
  }
  // Hands the command straight to xi_edit_command, so the application gets no chance to refuse it
  // as it does when the event goes through xi_event.
  void Command(int32_t tag) {
    XiTestHost::Recorded().clear();
    XinEvent event{};
    event.type = XinEventMenuCommand;
    event.command.command = tag;
    xi_edit_command(itf_, &event);
    XiTestHost::Pump();
  }
  std::string TypedCharacters() {
    std::string typed;
    for (const XiRecordedEvent& recorded : XiTestHost::Recorded())
      if (recorded.event.type == XIE_XIN_EVENT && recorded.event.native.type == XinEventChar)
        typed += char(recorded.event.native.key.key);
    return typed;
  }
  // Uses the size the clipboard reports instead of looking for a closing zero; no data gives an
  // empty string. The buffer belongs to the caller and is freed here.
  static std::string Clipboard() {
    int32_t size = 0;
    auto* text = static_cast<char*>(XinClipboardGet(0, &size, nullptr, 0));
    std::string copy = text ? std::string(text, size_t(size)) : std::string();
    XinMemoryFree(text);
    return copy;
  }

  XiFieldHooks saved_{};
};

TEST_F(XiEditCommandsTest, ASelectionInTheFocusFieldEnablesCutCopyAndClear) {
  ASSERT_EQ(XinActiveWindowGet(), window_);
  g_field.start = 1;
  g_field.end = 3;
  // g_field.text is still empty, so Cut, Copy and Clear are enabled from the offsets 1 and 3
  // alone.
  ASSERT_TRUE(xi_focus_set(xi_get_obj(itf_, kName), 0));
  xi_update_edit_menu();
  EXPECT_EQ(Enabled(XI_EDIT_CUT), 1);
  EXPECT_EQ(Enabled(XI_EDIT_COPY), 1);
  EXPECT_EQ(Enabled(XI_EDIT_CLEAR), 1);
  // Moving to a button turns them off again, paste as well.
  XinClipboardPut(0, 2, "ab");
  xi_update_edit_menu();
  EXPECT_EQ(Enabled(XI_EDIT_PASTE), 1);
  ASSERT_TRUE(xi_focus_set(xi_get_obj(itf_, kButton), 0));
  xi_update_edit_menu();
  EXPECT_EQ(Enabled(XI_EDIT_CUT), 0);
  EXPECT_EQ(Enabled(XI_EDIT_COPY), 0);
  EXPECT_EQ(Enabled(XI_EDIT_CLEAR), 0);
  EXPECT_EQ(Enabled(XI_EDIT_PASTE), 0);
}

TEST_F(XiEditCommandsTest, UndoAndRedoFollowTheInterfaceFlags) {
  xi_itf_data(itf_)->undo_flag = 1;
  xi_update_edit_menu();
  EXPECT_EQ(Enabled(XI_EDIT_UNDO), 1);
  EXPECT_EQ(Enabled(XI_EDIT_UNDO_2), 1);
  EXPECT_EQ(Enabled(XI_EDIT_REDO), 0);
  // Swapping the flags shows that an update also turns items off: undo was 1 above and must fall
  // back to 0.
  xi_itf_data(itf_)->undo_flag = 0;
  xi_itf_data(itf_)->redo_flag = 1;
  xi_update_edit_menu();
  EXPECT_EQ(Enabled(XI_EDIT_UNDO), 0);
  EXPECT_EQ(Enabled(XI_EDIT_REDO_2), 1);
}

TEST_F(XiEditCommandsTest, PasteTypesEveryCharacterThroughTheInterface) {
  ASSERT_TRUE(xi_focus_set(xi_get_obj(itf_, kName), 0));
  XinClipboardPut(0, 2, "xy");
  // The fake field has multi_line 0 and preference 44 is at its default, so the two characters
  // arrive as two character events.
  Command(XI_EDIT_PASTE);
  EXPECT_EQ(TypedCharacters(), "xy");
  EXPECT_EQ(xi_itf_data(itf_)->pasting, 0);
}

TEST_F(XiEditCommandsTest, WithWholePasteAMultiLineFieldTakesTheTextAtOnce) {
  xi_set_pref(44, 1);
  g_field.multi_line = 1;
  ASSERT_TRUE(xi_focus_set(xi_get_obj(itf_, kName), 0));
  XinClipboardPut(0, 5, "a\r\nbc");
  Command(XI_EDIT_PASTE);
  // The line break goes through unchanged: all five bytes, carriage return included.
  EXPECT_EQ(g_field.inserted, "a\r\nbc");
  EXPECT_EQ(TypedCharacters(), "");
  bool changed = false;
  for (const XiRecordedEvent& recorded : XiTestHost::Recorded())
    changed = changed || (recorded.event.type == XIE_CHG_FIELD && recorded.event.object.obj->cid == kName);
  EXPECT_TRUE(changed);
}

TEST_F(XiEditCommandsTest, CopyPutsTheSelectionOnTheClipboardAndCutDeletesIt) {
  g_field.text = "Hello";
  g_field.start = 1;
  g_field.end = 4;
  ASSERT_TRUE(xi_focus_set(xi_get_obj(itf_, kName), 0));
  Command(XI_EDIT_COPY);
  EXPECT_EQ(Clipboard(), "ell");
  EXPECT_EQ(TypedCharacters(), "");
  // Overwrites the copied text, so that the second "ell" can come from Cut alone.
  XinClipboardPut(0, 1, "z");
  Command(XI_EDIT_CUT);
  EXPECT_EQ(Clipboard(), "ell");
  // Cut removes the selection by typing one character 127, however long the selection is; here it
  // covers three characters.
  EXPECT_EQ(TypedCharacters(), std::string(1, char(127)));
}

TEST_F(XiEditCommandsTest, AMenuCommandTheApplicationRefusesLeavesItsClipboardAlone) {
  g_field.text = "Hello";
  g_field.start = 1;
  g_field.end = 4;
  ASSERT_TRUE(xi_focus_set(xi_get_obj(itf_, kName), 0));
  // The application copies something of its own and refuses the command.
  XiTestHost::Script() = [](XI_OBJ*, XI_EVENT* event) {
    if (event->type != XIE_COMMAND)
      return;
    XinClipboardPut(0, 4, "rows");
    event->refused = 1;
  };
  // Sent through xi_event, where the application sees XIE_COMMAND before the edit command is
  // carried out.
  XinEvent command{};
  command.type = XinEventMenuCommand;
  command.command.command = XI_EDIT_COPY;
  xi_event(window_, &command);
  // With the script gone nobody refuses, so the same event sent again below reaches the focus
  // field.
  XiTestHost::Script() = nullptr;
  XiTestHost::Pump();
  EXPECT_EQ(Clipboard(), "rows");
  // Not refused, the focus field's selection is copied.
  xi_event(window_, &command);
  XiTestHost::Pump();
  EXPECT_EQ(Clipboard(), "ell");
}

TEST_F(XiEditCommandsTest, AFieldWithoutTheEditBitIgnoresTheCommands) {
  g_field.text = "Hello";
  // start is still 0, so the whole word is selected and the missing 0x02 bit is the one thing that
  // stops Cut.
  g_field.end = 5;
  ASSERT_TRUE(xi_focus_set(xi_get_obj(itf_, kPlain), 0));
  XinClipboardPut(0, 1, "z");
  Command(XI_EDIT_CUT);
  EXPECT_EQ(Clipboard(), "z");
  EXPECT_EQ(TypedCharacters(), "");
}

TEST_F(XiEditCommandsTest, ASelectionPastTheTextIsNotCopied) {
  g_field.text = "Hi";
  g_field.start = 1;
  // "Hi" has two characters; copying from 1 to 9 would read beyond its end, so the clipboard must
  // keep "z".
  g_field.end = 9;
  XinClipboardPut(0, 1, "z");
  xi_copy_selection(xi_get_obj(itf_, kName));
  EXPECT_EQ(Clipboard(), "z");
}

} // namespace

namespace {

TEST_F(XiEditCommandsTest, OnARealFieldPasteTypesTheTextAndCopyTakesTheSelection) {
  xi_field_hooks() = saved_; // the field editor's own entries
  XI_OBJ* name = xi_get_obj(itf_, kName);
  ASSERT_TRUE(xi_focus_set(name, 0));
  XinClipboardPut(0, 3, "abc");
  Command(XI_EDIT_PASTE);
  EXPECT_STREQ(xi_get_text(name, nullptr, 0), "abc");
  xi_set_sel(name, 1, 3);
  Command(XI_EDIT_COPY);
  EXPECT_EQ(Clipboard(), "bc");
  // Copy leaves the selection 1 to 3 standing, so Clear takes "bc" out of "abc".
  Command(XI_EDIT_CLEAR);
  EXPECT_STREQ(xi_get_text(name, nullptr, 0), "a");
}

} // namespace

namespace {

constexpr int32_t kList = 30, kColumn = 31, kListRecords = 20;

//! Records 1 to 20 for the list's requests.
void ListHandler(XI_OBJ* itf, XI_EVENT* event) {
  XiTestHost::Handler(itf, event);
  XiTestHost::AnswerRecords(event, kListRecords);
}

//! An interface that keeps its edit commands, with a button and a list of one editable column.
class XiListEditCommandsTest : public EditMenuFixture {
protected:
  // Must be the first call of a test, since there is no SetUp that creates the interface; the
  // column's attributes and the cell ranges differ from test to test.
  void Build(int32_t column_attrib, int16_t cell_ranges) {
    xi_pref_defaults_restore();
    xi_set_pref(XI_PREF_NATIVE_BUTTONS, 0);
    static const XinRect kWindow{20, 20, 320, 420};
    XI_OBJ_DEF* def = xi_create_itf_def(100, ListHandler, &kWindow, "List edit", 0);
    static_cast<XI_INTERFACE_DEF*>(def->v)->edit_menu = 1;
    XinRect ok{8, 8, 32, 88};
    xi_add_button_def(def, kButton, &ok, XI_ATR_FOCUSABLE, "OK", kList);
    XI_OBJ_DEF* list = xi_add_list_def(def, kList, 48, 16, 120, XI_ATR_FOCUSABLE, 0, 0, 0, 0, 0, kButton);
    // Has to be written before Show, which uses up the definition.
    static_cast<XI_LIST_DEF*>(list->v)->list_options_6[1] = cell_ranges;
    xi_add_column_def(list, kColumn, column_attrib, 10, 64, 12, "Text");
    Show(def);
    if (itf_)
      list_ = xi_get_obj(itf_, kList);
  }
  LM_RECORD* Lm() { return list_->v.list->lm; }

  XI_OBJ* list_ = nullptr;
};

TEST_F(XiListEditCommandsTest, ARangeOfCellsSelectedInTheFocusListEnablesCopyAndPaste) {
  // The list keeps the focus itself: its one column never takes it.
  Build(XI_ATR_FOCUSABLE | XI_ATR_NO_FOCUS | 0x02, 1);
  // Makes the list hold the focus itself instead of passing it to a cell; the check on
  // xi_get_focus below depends on it.
  list_->v.list->skip_inside = 1;
  ASSERT_EQ(XinActiveWindowGet(), window_);
  ASSERT_TRUE(xi_focus_set(list_, 0));
  ASSERT_EQ(xi_get_focus(itf_), list_);
  // Filled before the first update, so Paste at 0 can be blamed on the missing selection and not
  // on an empty clipboard.
  XinClipboardPut(0, 2, "ab");
  xi_update_edit_menu();
  EXPECT_EQ(Enabled(XI_EDIT_COPY), 0) << "nothing is selected yet";
  EXPECT_EQ(Enabled(XI_EDIT_PASTE), 0);
  // A range of cells dragged out: the cells are the selection, no row or column is.
  Lm()->selection_kind = LM_SEL_CELLS;
  // The state a drag would leave is written by hand: the kind of selection, and the mark on the
  // cell in row 1, column 0.
  Lm()->rows->CellAt(1, 0)->attrib |= kLmSelected;
  xi_update_edit_menu();
  EXPECT_EQ(xi_itf_data(itf_)->copy_state, 2);
  EXPECT_EQ(Enabled(XI_EDIT_COPY), 1);
  EXPECT_EQ(Enabled(XI_EDIT_PASTE), 1);
  EXPECT_EQ(Enabled(XI_EDIT_CUT), 0);
  EXPECT_EQ(Enabled(XI_EDIT_CLEAR), 0);
}

TEST_F(XiListEditCommandsTest, WithWholePasteAMultiLineCellTakesTheTextAtOnceAndTellsOfTheChange) {
  Build(XI_ATR_FOCUSABLE | 0x02, 0);
  // Set after Build, because Build restores the default preferences.
  xi_set_pref(44, 1);
  XI_OBJ* cell = xi_list_cell_next(list_->v.list);
  // The ring record must name row 0, column 0 before it is handed to xi_focus_set, which takes the
  // position from it.
  cell->v.cell = XI_CELL_PART{0, 0, 0};
  ASSERT_TRUE(xi_focus_set(cell, 0));
  XI_TEXT* engine = lm_focus_editor(Lm());
  ASSERT_NE(engine, nullptr);
  engine->multi_line = 1; // a wrapping cell's engine
  // Empties the engine of the record's own text, so the length checked at the end comes from the
  // paste.
  txt_set_text(engine, "");
  XinClipboardPut(0, 4, "a\r\nb");
  XiTestHost::Recorded().clear();
  XinEvent event{};
  event.type = XinEventMenuCommand;
  event.command.command = XI_EDIT_PASTE;
  xi_edit_command(itf_, &event);
  XiTestHost::Pump();
  int32_t changed = 0, typed = 0;
  for (const XiRecordedEvent& recorded : XiTestHost::Recorded()) {
    // A cell event is matched by the parent of its object, since a cell has no cid of its own to
    // look for.
    changed += recorded.event.type == XIE_CHG_CELL && recorded.event.object.obj->parent == list_ ? 1 : 0;
    typed += recorded.event.type == XIE_XIN_EVENT && recorded.event.native.type == XinEventChar ? 1 : 0;
  }
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(typed, 0) << "no character is typed";
  // "a", the line break and "b" give 3 when the break counts as one character and 4 when it counts
  // as two.
  EXPECT_GE(txt_length(engine), 3) << "the whole text went into the cell's engine";
  EXPECT_EQ(xi_itf_data(itf_)->pasting, 0);
}

} // namespace

}  // namespace xieditcommandstest
