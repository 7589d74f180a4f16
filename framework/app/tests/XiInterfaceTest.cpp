// The interface: its window kinds and options in the XI definition, the undo
// and redo history, form units, focus moves and the setters that only work
// before (or after) creation.
#include "framework/app/XiInterface.h"

#include "framework/app/XiWindow.h"
#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "xi/XiCoords.h"
#include "xi/XiObject.h"
#include "xi/XiQuery.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

//! A change record that answers as told and counts its calls.
class CountingDeltaImp : public XiDeltaImp {
public:
  explicit CountingDeltaImp(bool succeeds = true) : succeeds_(succeeds) {}
  bool Undo() override {
    ++undone;
    return succeeds_;
  }
  bool Redo() override {
    ++redone;
    return succeeds_;
  }
  int32_t undone = 0, redone = 0;

private:
  bool succeeds_;
};

XiMenuEvent Command(int32_t tag) {
  return XiMenuEvent{tag, 0, 0};
}

class XiInterfaceTest : public ::testing::Test {
protected:
  void Send(int32_t tag) {
    XiMenuEvent event = Command(tag);
    itf_->OnMenuCommand(XiControl(itf_.Get()), event);
  }
  bool Raised(int32_t code) const {
    const auto& raised = XiFrameworkTestHost::Raised();
    return std::find(raised.begin(), raised.end(), code) != raised.end();
  }
  XiHandle<XiTestWindowImp> Create() {
    XiHandle<XiTestWindowImp> window(new XiTestWindowImp(XiHandle<XiInterfaceImp>(itf_.Get())));
    EXPECT_TRUE(window->Create());
    window_ = window;
    return window;
  }
  void TearDown() override {
    if (window_ && !window_->IsClosed())
      (void)window_->Close(true);
    XiFrameworkTestHost::Pump();
  }

  XiFrameworkTestHost host_;
  XiHandle<XiTestInterfaceImp> itf_{new XiTestInterfaceImp(100)};
  XiHandle<XiTestWindowImp> window_;
};

struct KindCase {
  int32_t kind;
  int32_t type;
};

const KindCase kKinds[] = {{0, 2}, {1, 3}, {2, 0}, {3, 1}, {4, 4}, {5, 5}, {6, 6}};

class XiInterfaceKindTest : public ::testing::TestWithParam<KindCase> {
protected:
  XiFrameworkTestHost host_;
};

TEST_P(XiInterfaceKindTest, AWindowKindIsStoredAsItsXiTypeAndReadBack) {
  const XiHandle<XiInterfaceImp> itf(new XiInterfaceImp(1));
  itf->SetWindowKind(GetParam().kind);
  EXPECT_EQ(itf->InterfaceDefinition()->border_type, GetParam().type);
  EXPECT_EQ(itf->InterfaceDefinition()->type_set, 1);
  EXPECT_EQ(itf->GetWindowKind(), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Kinds, XiInterfaceKindTest, ::testing::ValuesIn(kKinds));

TEST_F(XiInterfaceTest, TheDefaultKindReadsBackAsOneAndAnUnknownKindChangesNothing) {
  EXPECT_EQ(itf_->GetWindowKind(), 1);
  itf_->SetWindowKind(9);
  EXPECT_EQ(itf_->GetWindowKind(), 1);
  itf_->InterfaceDefinition()->type_set = 0;
  EXPECT_EQ(itf_->GetWindowKind(), 0) << "no kind set";
}

TEST_F(XiInterfaceTest, AWindowOptionTurnsOnOneSwitchAndAnyOtherValueTurnsThemAllOff) {
  itf_->SetWindowOption(2);
  const XI_INTERFACE_DEF* def = itf_->InterfaceDefinition();
  EXPECT_EQ(def->window_option_1 + def->window_option_2 + def->window_option_3 + def->window_option_4, 1);
  EXPECT_EQ(def->window_option_2, 1);
  itf_->SetWindowOption(5);
  EXPECT_EQ(def->window_option_1 + def->window_option_2 + def->window_option_3 + def->window_option_4, 0);
  EXPECT_EQ(itf_->GetWindowOption(), 5);
}

TEST_F(XiInterfaceTest, ShowingAWindowBeforeCreationSetsTheInterfacesVisibleFlagToo) {
  const XiHandle<XiTestWindowImp> window(new XiTestWindowImp(XiHandle<XiInterfaceImp>(itf_.Get())));
  const XI_INTERFACE_DEF* def = itf_->InterfaceDefinition();
  window->Show(false);
  EXPECT_EQ(def->visible, 0);
  EXPECT_FALSE(itf_->GetVisibleFlag());
  window->Show(true);
  EXPECT_EQ(def->visible, 1);
  EXPECT_TRUE(itf_->GetVisibleFlag()) << "only the last call before creation counts";
}

TEST_F(XiInterfaceTest, HiddenAndMinimizeBoxSetTheDefinitionBeforeCreation) {
  const XI_INTERFACE_DEF* def = itf_->InterfaceDefinition();
  itf_->SetHidden(true);
  EXPECT_EQ(def->visible, 0);
  EXPECT_FALSE(itf_->GetVisibleFlag());
  itf_->SetHidden(false);
  EXPECT_EQ(def->visible, 1);
  EXPECT_TRUE(itf_->GetVisibleFlag());
  itf_->SetMinimizeBox(true);
  EXPECT_EQ(def->minimize_box, 1);
  itf_->SetMinimizeBox(false);
  EXPECT_EQ(def->minimize_box, 0);
}

TEST_F(XiInterfaceTest, UndoWithoutHistoryChangesNothing) {
  Send(XiInterfaceImp::kUndo);
  EXPECT_EQ(itf_->GetCurrentChange(), -1);
  EXPECT_FALSE(itf_->UndoAvailable());
}

TEST_F(XiInterfaceTest, ANewChangeDropsTheRecordsAfterTheCurrentOne) {
  const XiHandle<CountingDeltaImp> first(new CountingDeltaImp()), second(new CountingDeltaImp());
  itf_->AddChange(XiDelta(first.Get()));
  itf_->AddChange(XiDelta(second.Get()));
  EXPECT_TRUE(itf_->UndoAvailable());
  EXPECT_FALSE(itf_->RedoAvailable());
  Send(XiInterfaceImp::kUndo);
  EXPECT_EQ(second->undone, 1);
  EXPECT_EQ(itf_->GetCurrentChange(), 0);
  EXPECT_TRUE(itf_->RedoAvailable());
  const XiHandle<CountingDeltaImp> third(new CountingDeltaImp());
  itf_->AddChange(XiDelta(third.Get()));
  EXPECT_EQ(itf_->ChangeCount(), 2);
  Send(XiInterfaceImp::kRedo);
  EXPECT_EQ(second->redone, 0) << "the dropped record is not redone";
  EXPECT_EQ(third->redone, 0) << "nothing lies after the current record";
  EXPECT_EQ(itf_->GetCurrentChange(), 1);
}

TEST_F(XiInterfaceTest, AFailingUndoStillMovesTheCurrentIndexDown) {
  const XiHandle<CountingDeltaImp> failing(new CountingDeltaImp(false));
  itf_->AddChange(XiDelta(failing.Get()));
  Send(XiInterfaceImp::kUndo);
  EXPECT_EQ(failing->undone, 1);
  EXPECT_EQ(itf_->GetCurrentChange(), -1);
  EXPECT_FALSE(itf_->UndoAvailable());
  EXPECT_TRUE(itf_->RedoAvailable());
}

TEST_F(XiInterfaceTest, UndoAllAndRedoAllWalkTheWholeHistory) {
  std::vector<XiHandle<CountingDeltaImp>> records;
  for (int i = 0; i < 3; ++i) {
    records.emplace_back(new CountingDeltaImp());
    itf_->AddChange(XiDelta(records.back().Get()));
  }
  Send(XiInterfaceImp::kUndoAll);
  EXPECT_EQ(itf_->GetCurrentChange(), -1);
  for (const auto& record : records)
    EXPECT_EQ(record->undone, 1);
  Send(XiInterfaceImp::kRedoAll);
  EXPECT_EQ(itf_->GetCurrentChange(), 2);
  for (const auto& record : records)
    EXPECT_EQ(record->redone, 1);
  EXPECT_FALSE(itf_->RedoAvailable());
  itf_->ClearChanges();
  EXPECT_EQ(itf_->ChangeCount(), 0);
  EXPECT_FALSE(itf_->UndoAvailable());
}

TEST_F(XiInterfaceTest, ConversionsBeforeCreationWarnAndAnswerZero) {
  const XiPoint pixels = itf_->FormUnitsToPixels(XiPoint(XinPoint{8, 8}));
  EXPECT_EQ(pixels.v, 0);
  EXPECT_TRUE(Raised(18046));
  (void)itf_->PixelsToFormUnits(XiPoint(XinPoint{8, 8}));
  EXPECT_TRUE(Raised(18047));
  itf_->DestroyXiInterface();
  EXPECT_TRUE(Raised(18045));
  itf_->SetCursor(1);
  EXPECT_TRUE(Raised(18053));
}

TEST_F(XiInterfaceTest, PixelsBecomeTheNearestFormUnit) {
  Create();
  XinPoint eight{8, 8};
  xi_fu_to_pixel(itf_->GetXiObject(), &eight, 1);
  const XiPoint nine = itf_->PixelsToFormUnits(XiPoint(XinPoint{9, 9}));
  EXPECT_EQ(nine.h, (eight.h / 2 + 72) / eight.h);
  EXPECT_EQ(nine.v, (eight.v / 2 + 72) / eight.v);
  const XiPoint back = itf_->FormUnitsToPixels(XiPoint(XinPoint{8, 8}));
  EXPECT_EQ(back.v, eight.v);
  EXPECT_EQ(back.h, eight.h);
}

TEST_F(XiInterfaceTest, TheSettersOfTheDefinitionWarnOnceCreated) {
  Create();
  XiFrameworkTestHost::Raised().clear();
  itf_->SetFirstFlag(true);
  itf_->SetDefinitionFlag(true);
  itf_->SetFlag44(true);
  itf_->SetFlag50(true);
  itf_->SetInitialFocus(nullptr);
  XiFont font;
  XiFont::GetDefault(&font);
  itf_->SetFont(font);
  EXPECT_EQ(XiFrameworkTestHost::Raised(), (std::vector<int32_t>{18042, 18043, 18044, 18050, 18048, 18051}));
}

TEST_F(XiInterfaceTest, StyleWordsAddBitsUnlessNegative) {
  EXPECT_EQ(itf_->GetStyleBits(), -1);
  itf_->SetStyleBits(4);
  EXPECT_EQ(itf_->GetStyleBits(), 4) << "a negative word is replaced";
  itf_->SetStyleBits(8);
  EXPECT_EQ(itf_->GetStyleBits(), 12);
  itf_->SetStyleBits(-3);
  EXPECT_EQ(itf_->GetStyleBits(), 0);
  itf_->SetBaseStyle(2);
  EXPECT_EQ(itf_->GetBaseStyle(), 2);
  EXPECT_EQ(itf_->GetStyleBits(), 2);
}

TEST_F(XiInterfaceTest, AppendedTextsAreJoinedByNewlines) {
  itf_->AppendText(XiString("first"));
  itf_->AppendText(XiString("second"));
  EXPECT_STREQ(itf_->InterfaceDefinition()->interface_text, "first\nsecond");
  EXPECT_EQ(itf_->GetAppendedTexts().size(), 2u);
}

TEST_F(XiInterfaceTest, MovingTheFocusToTheFocusControlAnswersTrueWithoutNotice) {
  const XiControl button(new XiTestButtonImp(5));
  itf_->AddChild(button);
  Create();
  EXPECT_TRUE(button->SetFocus(0));
  EXPECT_EQ(itf_->GetFocusControl().Get(), button.Get());
  EXPECT_TRUE(itf_->MoveFocus(button, 0));
  EXPECT_FALSE(itf_->IsFocusChanging());
}

TEST_F(XiInterfaceTest, AFocusControlThatTakesNativeEventsCanRefuseToLetGo) {
  const XiHandle<XiTestNativeImp> holder(new XiTestNativeImp(5));
  const XiControl button(new XiTestButtonImp(6));
  itf_->AddChild(XiControl(holder.Get()));
  itf_->AddChild(button);
  Create();
  ASSERT_TRUE(holder->SetFocus(0));
  ASSERT_EQ(itf_->GetFocusControl().Get(), holder.Get());
  holder->refuseLeave = true;
  const int32_t leavesBefore = holder->leaves;
  EXPECT_FALSE(button->SetFocus(0));
  EXPECT_GT(holder->leaves, leavesBefore) << "the holder was asked";
  EXPECT_EQ(itf_->GetFocusControl().Get(), holder.Get()) << "the focus stays";
  EXPECT_FALSE(itf_->IsFocusChanging()) << "the flag is cleared on every way out";
  holder->refuseLeave = false;
  EXPECT_TRUE(button->SetFocus(0));
  EXPECT_EQ(itf_->GetFocusControl().Get(), button.Get());
}

TEST_F(XiInterfaceTest, NextControlIdPassesTheIdsInUse) {
  itf_->AddChild(XiControl(new XiTestButtonImp(2)));
  itf_->AddChild(XiControl(new XiTestButtonImp(3)));
  EXPECT_EQ(itf_->NextControlId(), 4);
  EXPECT_EQ(itf_->NextControlId(), 5);
}

} // namespace
