// The drop-down selection window on real windows read from resources and
// opened offscreen, over a table of the window: its entries become rows when
// the window is created (only the texts in a table of one field), a later
// entry is written at once, "Selection" takes the current value when an entry
// has it and keeps its own otherwise, and a normal close hands the user's
// "Selection" to the callback while a forced close hands back nothing.
#include "client/browser/windows/XiBrDDLWindow.h"
#include "client/browser/windows/tests/BrowserWindowSupport.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRow.h"

#include "host/native/XinFocus.h"
#include "host/native/XinNativeWindows.h"
#include "xi/XiObject.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xibrddlwindowtest {

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

void NoteSelection(intptr_t data, const XiString& text) {
  Calls().push_back(std::to_string(data) + " " + text.GetText());
}

class XiBrDDLWindowTest : public windowtest::WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    Calls().clear();
  }
  //! The window over the current value, with "Selection" and a table of the fields given (none: no table).
  XiBrDDLWindowImp& Make(const char* current, int32_t fields, const std::string& more = "") {
    auto* made = new XiBrDDLWindowImp(XiWindow(), XiString("DropDownList"), XiResAction(), XiResAction(), XiString(current));
    windows_.push_back(XiBrWindow(made));
    std::string text =
        "Window { Top( 10 ) Left( 10 ) Bottom( 200 ) Right( 400 ) Field { Id( 6 ) Value( Said ) } " + more + "}";
    reader_ = ParseText(windowtest::WindowDefinition(), text.c_str());
    EXPECT_TRUE(reader_->Next());
    made->ReadWindow(*reader_);
    EXPECT_TRUE(made->GetContext().AddVariable(
        XiResVariable(new XiResScriptVariableImp(XiString("Selection"), XiValue::InitFromText("keep"))), true));
    if (fields > 0) {
      const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(XiString("Choices"), shop.Get()));
      const char* names[] = {"Text", "First", "Second"};
      for (int32_t i = 0; i < fields; ++i)
        (void)table->AddField(controlstest::Field(names[i], i == 0 ? XiTypeCode::VarString : XiTypeCode::LongInt), true);
      const XiDbKey key(new XiDbKeyImp("Primary", false));
      key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Text"), false)));
      (void)table->AddKey(key);
      table_ = made->BrInterface().AddTable(XiDbTable(table.Get()));
    }
    return *made;
  }
  static void Open(XiBrDDLWindowImp& window) {
    EXPECT_TRUE(window.OpenWindow());
    browsertest::Pump();
  }
  static void AddThree(XiBrDDLWindowImp& window) {
    window.AddEntry(XiString("Alpha"), 0, 10);
    window.AddEntry(XiString("Beta"), 0, 20);
    window.AddEntry(XiString("Gamma"), 0, 30);
  }
  static std::string Selection(XiBrDDLWindowImp& window) {
    return window.GetContext().FindVariable(XiString("Selection"))->GetValue().AsString().GetText();
  }
  //! The stored row of the text, its columns joined by "|"; "<none>" when not stored.
  std::string Row(const char* text) const {
    const XiDbRow key = XiDbRowImp::MakeForTable(*table_);
    key->ColumnAt(0)->GetValue().CopyFrom(XiValue::InitFromText(text));
    const XiDbRow found = XiDbRowImp::MakeForTable(*table_);
    if (!table_->ReadByKey(*table_->IndexAt(0), *key, *found, false))
      return "<none>";
    std::string line;
    for (int32_t i = 0; i < found->GetColumnCount(); ++i)
      line += (i ? "|" : "") + std::string(found->ColumnAt(i)->GetValue().AsString().GetText());
    return line;
  }
  XiDbTable table_;
};

//! The current value and what "Selection" then holds.
struct SelectionCase {
  const char* name;
  const char* current;
  const char* selection;
  bool listed;
};

const SelectionCase kSelectionCases[] = {
    {"TheThirdEntrysTextIsSelected", "Gamma", "Gamma", true},
    {"AValueNoEntryHasKeepsTheVariable", "Delta", "keep", false},
    {"TheTextIsComparedWithCase", "gamma", "keep", false},
};

class XiBrDDLWindowSelectionTest : public XiBrDDLWindowTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(XiBrDDLWindowSelectionTest, TheEntriesBecomeRowsAndTheCurrentValueIsSelected) {
  const SelectionCase& test = GetParam();
  XiBrDDLWindowImp& window = Make(test.current, 3);
  AddThree(window);
  EXPECT_FALSE(window.IsFilled());
  Open(window);
  EXPECT_TRUE(window.IsFilled());
  EXPECT_EQ(window.IsValueListed(), test.listed);
  EXPECT_EQ(Selection(window), test.selection);
  EXPECT_EQ(table_->GetRecordCount(), 3);
  EXPECT_EQ(Row("Beta"), "Beta|0|20");
}

INSTANTIATE_TEST_SUITE_P(Selecting, XiBrDDLWindowSelectionTest, ::testing::ValuesIn(kSelectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrDDLWindowTest, AnEntryAddedWhenOpenIsWrittenAtOnce) {
  XiBrDDLWindowImp& window = Make("Alpha", 3);
  AddThree(window);
  Open(window);
  window.AddEntry(XiString("Delta"), 0, 40);
  EXPECT_EQ(table_->GetRecordCount(), 4);
  EXPECT_EQ(Row("Delta"), "Delta|0|40");
}

TEST_F(XiBrDDLWindowTest, ATableOfOneFieldGetsOnlyTheTexts) {
  XiBrDDLWindowImp& window = Make("Beta", 1);
  AddThree(window);
  Open(window);
  EXPECT_EQ(table_->GetRecordCount(), 3);
  EXPECT_EQ(Row("Gamma"), "Gamma");
  EXPECT_EQ(Selection(window), "Beta");
}

TEST_F(XiBrDDLWindowTest, WithoutATableTheEntriesStillSelectTheValue) {
  XiBrDDLWindowImp& window = Make("Beta", 0);
  AddThree(window);
  Open(window);
  EXPECT_TRUE(window.IsValueListed());
  EXPECT_EQ(Selection(window), "Beta");
}

//! How the window closes and what the callback hears.
struct CloseCase {
  const char* name;
  bool force;
  std::vector<std::string> calls;
};

const CloseCase kCloseCases[] = {
    {"ANormalCloseHandsBackTheUsersSelection", false, {"9 Beta"}},
    {"AForcedCloseHandsBackNothing", true, {}},
};

class XiBrDDLWindowCloseTest : public XiBrDDLWindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(XiBrDDLWindowCloseTest, OnlyTheUsersCloseIsHeard) {
  XiBrDDLWindowImp& window = Make("Alpha", 3);
  AddThree(window);
  window.SetSelectionCallback(9, &NoteSelection);
  Open(window);
  (void)window.GetContext().FindVariable(XiString("Selection"))->SetValue(XiValue::InitFromText("Beta"));
  EXPECT_TRUE(window.Close(GetParam().force));
  browsertest::Pump();
  EXPECT_EQ(Calls(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Closing, XiBrDDLWindowCloseTest, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

//! A button of the window clicked by a real mouse click on its native button, and what the callback hears.
struct ButtonCase {
  const char* name;
  int32_t button;
  std::vector<std::string> calls;
};

const ButtonCase kButtonCases[] = {
    {"CancelClosesTheWindowAndHandsBackNothing", 7, {}},
    {"OkClosesTheWindowAndHandsBackTheSelection", 8, {"4 Gamma"}},
};

class XiBrDDLWindowButtonTest : public XiBrDDLWindowTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(XiBrDDLWindowButtonTest, ANativeClickOnTheButtonClosesTheWindow) {
  XiBrDDLWindowImp& window =
      Make("Gamma", 3,
           "Button { Id( 7 ) Top( 120 ) Left( 10 ) Bottom( 150 ) Right( 110 ) Text( \"Cancel\" ) "
           "Actions { CancelWindow() } } "
           "Button { Id( 8 ) Top( 120 ) Left( 130 ) Bottom( 150 ) Right( 230 ) Text( \"OK\" ) "
           "Actions { CloseWindow() } } ");
  AddThree(window);
  window.SetSelectionCallback(4, &NoteSelection);
  Open(window);
  const XiControl button = window.GetInterface()->FindControl(GetParam().button);
  ASSERT_TRUE(button);
  // A real press and release of the mouse over the button, on the window's surface or its own native button.
  XI_OBJ* object = button->GetXiObject();
  ASSERT_NE(object, nullptr);
  QWidget* target = nullptr;
  QPoint at;
  if (object->v.btn->native) {
    target = XinWindowHostGet(object->v.btn->native, nullptr);
    at = target ? target->rect().center() : QPoint();
  } else {
    target = XinInputWidget(window.GetNativeWindow());
    const XiRect rect = button->GetRect();
    at = QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  }
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(target->window()));
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.IsClosed(); }));
  browsertest::Pump();
  EXPECT_EQ(Calls(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(Buttons, XiBrDDLWindowButtonTest, ::testing::ValuesIn(kButtonCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace xibrddlwindowtest
