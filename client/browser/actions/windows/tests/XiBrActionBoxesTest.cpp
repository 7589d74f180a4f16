// The message and question boxes and the section action: texts shown as
// data, the answer choosing the group whose status Ask answers, the focus
// check, AskString's entry into a variable cut to its display width, and one
// note and one question shown for real on the offscreen host, answered from a
// timer through the active modal window.
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/windows/XiBrActionBoxes.h"
#include "client/browser/actions/XiBrActionGroup.h"
#include "client/browser/actions/tests/BrowserActionSupport.h"
#include "client/browser/actions/tests/ModalBoxSupport.h"
#include "client/browser/tests/BrowserHostSupport.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using actiontest::ScriptBuilder;
using bractiontest::BoxApplication;
using bractiontest::OnNextModal;
using Dialog = XiBrTestControllerImp::Dialog;

//! A window interface whose focus control gives up the focus or refuses, and
//! whose sections are named.
class FocusInterface : public XiBrInterfaceImp {
public:
  // Counts a call whether or not it is refused, so a test can tell an action that asks the focus
  // to leave from one that does not. The answer is whatever letsGo holds at that moment, so a test
  // may switch it between two runs of the same window.
  bool CheckPendingInput() override {
    ++focusChecks;
    return letsGo;
  }
  // Compares without regard to case but keeps the name as the caller spelled it: "MAIN" is found
  // and recorded as "MAIN". A name that is not found leaves shownSection as it was.
  bool ShowSection(const XiString& name) override {
    const bool found = QString(name.GetText()).compare("Main", Qt::CaseInsensitive) == 0;
    if (found)
      shownSection = name.GetText();
    return found;
  }
  bool letsGo = true;
  int32_t focusChecks = 0;
  std::string shownSection;
};

class XiBrActionBoxesTest : public bractiontest::BrowserActionTest {
protected:
  XiExprContextImp& Window() { return window_->GetContext(); }
  // Binds in the window's context before executing there, on each call, so one action can be run
  // several times. The default result is an empty handle, which stands for a caller that wants no
  // result.
  XiResActionStatus RunInWindow(const XiResAction& action, const XiValue& result = XiValue()) {
    action->Bind(Window());
    return action->Execute(Window(), result);
  }
  // Builds an Ask statement with one label per entry and, however many labels there are, three
  // groups. Group n holds a status action with the value n + 1, so the status that comes back
  // tells which group ran: 1 gives Break, 2 Continue, 3 Abort.
  XiResAction AskScript(const std::vector<const char*>& labels, bool thirdAbsent = false) {
    ScriptBuilder script;
    // The per cent sequence is there on purpose: used as a format, the question would no longer
    // come out as "Save 100%s?".
    script.Open(XiBrActionAskImp::kId).Expr(XiBrActionAskImp::kQuestionId, Text("Save 100%s?"));
    int32_t id = XiBrActionAskImp::kFirstLabelId;
    for (const char* label : labels) {
      // An absent third label is left out of the script altogether, which is not the same as an
      // empty one: the box records "(none)" for the first and an empty text for the second.
      if (!(thirdAbsent && id == XiBrActionAskImp::kFirstLabelId + 2))
        script.Expr(id, Text(label));
      // The id moves on for a skipped label too, so a label's id depends on its position in the
      // list and not on how many were written before it.
      ++id;
    }
    for (int32_t group = 0; group < 3; ++group) {
      script.Open(XiBrActionAskImp::kFirstGroupId + group).Expr(actiontest::StatusActionImp::kId, Long(group + 1));
      script.Close(XiBrActionAskImp::kFirstGroupId + group);
    }
    script.Close(XiBrActionAskImp::kId);
    return Read(script);
  }

  BoxApplication application_;
  XiHandle<FocusInterface> window_{new FocusInterface()};
};

TEST_F(XiBrActionBoxesTest, NoteAndErrorShowTheirTextsLiterally) {
  ScriptBuilder note;
  note.Expr(XiBrActionNoteImp::kId, Text("%s and %d stay"));
  EXPECT_EQ(RunInWindow(Read(note)), XiResActionStatus::Normal);
  ScriptBuilder error;
  error.Expr(XiBrActionErrorImp::kId, Text("100% wrong"));
  EXPECT_EQ(RunInWindow(Read(error)), XiResActionStatus::Normal);
  // Both boxes are compared in one list, which also fixes their order and that neither appeared
  // twice.
  EXPECT_EQ(application_.shown, (std::vector<std::string>{"note:%s and %d stay", "error:100% wrong"}));
  EXPECT_EQ(window_->focusChecks, 1); // the note asks the focus to leave, the error does not
}

// The refusal does not hold the note back, unlike Ask, which stays silent in the same situation.
// The second note has an empty expression for its text and adds no entry, so the list still holds
// just the first.
TEST_F(XiBrActionBoxesTest, ANoteShowsWhenTheFocusRefusesAndNothingWithoutAText) {
  window_->letsGo = false;
  ScriptBuilder note;
  note.Expr(XiBrActionNoteImp::kId, Text("shown"));
  (void)RunInWindow(Read(note));
  ScriptBuilder empty;
  empty.Expr(XiBrActionNoteImp::kId, XiExpr());
  (void)RunInWindow(Read(empty));
  EXPECT_EQ(application_.shown, std::vector<std::string>{"note:shown"});
}

struct AskCase {
  const char* name;
  std::vector<const char*> labels;
  bool thirdAbsent;
  // Counted from 0, so it is also the offset of the group to run: answer 2 leads to kFirstGroupId
  // + 2.
  int16_t answer;
  XiResActionStatus status;
  const char* shown; //!< the box's text and labels; empty: no box
};

// Traced for the second row: answer 2 picks the third group, whose status action holds 3, and Ask
// gives back Abort. Answer 7 has no group, so the status stays Normal although the box was shown.
// With three empty labels no box comes up, and the prepared answer 0 must not run the first group
// either.
const AskCase kAskCases[] = {
    {"FirstAnswerRunsTheFirstGroup", {"Yes", "No", "Later"}, false, 0, XiResActionStatus::Break,
     "ask:Save 100%s?|Yes|No|Later"},
    {"ThirdAnswerRunsTheThirdGroup", {"Yes", "No", "Later"}, false, 2, XiResActionStatus::Abort,
     "ask:Save 100%s?|Yes|No|Later"},
    {"AnAbsentThirdLabelIsPassedAsMissing", {"Yes", "No", ""}, true, 1, XiResActionStatus::Continue,
     "ask:Save 100%s?|Yes|No|(none)"},
    {"OnlyTheSecondLabel", {"", "Go", ""}, false, 1, XiResActionStatus::Continue, "ask:Save 100%s?||Go|"},
    {"AnUnknownAnswerRunsNothing", {"Yes", "No"}, false, 7, XiResActionStatus::Normal, "ask:Save 100%s?|Yes|No|(none)"},
    {"NoLabelShowsNoBox", {"", "", ""}, false, 0, XiResActionStatus::Normal, ""},
};

class XiBrActionAskTest : public XiBrActionBoxesTest, public ::testing::WithParamInterface<AskCase> {};

TEST_P(XiBrActionAskTest, TheAnswerChoosesTheGroupWhoseStatusAskAnswers) {
  const AskCase& ask = GetParam();
  // The answer has to be in place before the action runs, because the box takes it while Execute
  // is still under way.
  application_.Answer(Dialog::Ask, ask.answer);
  const XiResAction action = AskScript(ask.labels, ask.thirdAbsent);
  ASSERT_TRUE(action);
  // A missing third label, or a list of just two, must read without a message.
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_EQ(RunInWindow(action), ask.status);
  // Looks at the first character: an empty expected text means that no box may have been recorded
  // at all.
  if (*ask.shown)
    EXPECT_EQ(application_.shown, std::vector<std::string>{ask.shown});
  else
    EXPECT_TRUE(application_.shown.empty());
}

// The row's name becomes the last part of the test's name, and gtest wants such names to be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Answers, XiBrActionAskTest, ::testing::ValuesIn(kAskCases),
                         [](const ::testing::TestParamInfo<AskCase>& info) { return info.param.name; });

TEST_F(XiBrActionBoxesTest, AskAsksNothingWhenTheFocusRefusesAndItsClonesOwnTheirGroups) {
  window_->letsGo = false;
  const XiResAction action = AskScript({"Yes", "No"});
  EXPECT_EQ(RunInWindow(action), XiResActionStatus::Normal);
  EXPECT_TRUE(application_.shown.empty());
  // No box is not enough: a refused Ask must not run a group on some default answer either.
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 0);
  window_->letsGo = true;
  // The copy is taken from an action that has already been bound and run. Answer 1 must lead it to
  // its second group, which holds 2 and so gives Continue.
  const XiResAction copy = action->Clone();
  application_.Answer(Dialog::Ask, 1);
  EXPECT_EQ(RunInWindow(copy), XiResActionStatus::Continue);
}

// Asks two actions about the same changed variable. The one with just a literal label must answer
// 0, the one whose question names Amount anything but 0; the exact number is left open.
TEST_F(XiBrActionBoxesTest, AskDependsOnTheVariablesOfItsTextsAndGroups) {
  actiontest::TestVariable& amount = Declare("Amount", 1);
  XiVariableList changed;
  changed.Append(XiVariable(&amount));
  ScriptBuilder literal;
  literal.Open(XiBrActionAskImp::kId).Expr(XiBrActionAskImp::kFirstLabelId, Text("Yes")).Close(XiBrActionAskImp::kId);
  const XiResAction fixed = Read(literal);
  fixed->Bind(*root_);
  EXPECT_EQ(fixed->DependsOn(changed, *root_, root_.Get()), 0);
  ScriptBuilder named;
  named.Open(XiBrActionAskImp::kId).Expr(XiBrActionAskImp::kQuestionId, actiontest::Id("Amount"));
  named.Close(XiBrActionAskImp::kId);
  const XiResAction depending = Read(named);
  depending->Bind(*root_);
  EXPECT_NE(depending->DependsOn(changed, *root_, root_.Get()), 0);
}

// The unknown child does not cost the whole statement: Read still gives an action, and a single
// message is kept.
TEST_F(XiBrActionBoxesTest, AnUnknownChildOfAskIsReportedAndSkipped) {
  ScriptBuilder script;
  script.Open(XiBrActionAskImp::kId).Expr(1999, Long(1)).Close(XiBrActionAskImp::kId);
  ASSERT_TRUE(Read(script));
  ASSERT_EQ(ReadErrors().size(), 1u);
  // A backward search from position 0 can match only at the very start, so this tests that the
  // message begins with "618 ".
  EXPECT_EQ(ReadErrors()[0].message.rfind("618 ", 0), 0u);
}

// ---- AskString

class XiBrActionAskStringTest : public XiBrActionBoxesTest {
protected:
  // The base set-up comes first. The starting value 7 shows up again as the text the prompt offers
  // and as the value a cancelled entry must leave.
  void SetUp() override {
    XiBrActionBoxesTest::SetUp();
    Declare("Amount", 7);
  }
  // The action comes back already bound to the root context, and RunFor executes it there without
  // binding again. A target of any expression is accepted here, so tests can pass a constant or an
  // unknown name.
  XiResAction AskString(const XiExpr& target) {
    ScriptBuilder script;
    script.Open(XiBrActionAskStringImp::kId).Expr(XiBrActionAskStringImp::kPromptId, Text("How many?"));
    script.Expr(XiBrActionAskStringImp::kVariableId, target).Close(XiBrActionAskStringImp::kId);
    const XiResAction action = Read(script);
    action->Bind(*root_);
    return action;
  }
  // The result starts as true, so a false answer shows that the action wrote it and did not just
  // leave it alone.
  bool RunFor(const XiResAction& action) {
    const XiValue result = XiValue::InitFromBool(1);
    EXPECT_EQ(action->Execute(*root_, result), XiResActionStatus::Normal);
    return result.AsBool();
  }
};

TEST_F(XiBrActionAskStringTest, OkPutsTheEntryIntoTheVariableCutToItsWidth) {
  const XiResAction action = AskString(actiontest::Id("Amount"));
  EXPECT_EQ(action->GetResultTypeCode(), 6);
  // Answer 1 stands for OK, with the text typed in; 0 in the cancel test stands for the other
  // button.
  application_.Answer(Dialog::Prompt, 1, "42");
  EXPECT_TRUE(RunFor(action));
  EXPECT_EQ(ValueOf("Amount"), 42);
  // A LongInt shows at most 11 characters: the buffer holds 11 and the end.
  EXPECT_EQ(application_.shown, std::vector<std::string>{"prompt:How many?|7|12"});
  application_.Answer(Dialog::Prompt, 1, "123456789012345");
  EXPECT_TRUE(RunFor(action));
  // The 11 characters kept, "12345678901", lie past the LongInt range: the value copy saturates.
  EXPECT_EQ(ValueOf("Amount"), 2147483647);
}

TEST_F(XiBrActionAskStringTest, CancelLeavesTheVariableAndAConstantShowsNoBox) {
  // The prepared entry "99" must be dropped with the cancel, so Amount keeps its 7.
  application_.Answer(Dialog::Prompt, 0, "99");
  EXPECT_FALSE(RunFor(AskString(actiontest::Id("Amount"))));
  EXPECT_EQ(ValueOf("Amount"), 7);
  EXPECT_EQ(application_.shown.size(), 1u);
  // A constant cannot take the entry and "Unknown" is not declared. Both give false, and the count
  // of boxes stays at the one from the cancelled prompt, so neither asked the user first.
  EXPECT_FALSE(RunFor(AskString(Long(3))));
  EXPECT_FALSE(RunFor(AskString(actiontest::Id("Unknown"))));
  EXPECT_EQ(application_.shown.size(), 1u);
}

TEST_F(XiBrActionBoxesTest, SectionShowsANameThatDiffersInCaseAndIsFalseOutsideAWindow) {
  ScriptBuilder script;
  script.Name(XiBrActionSectionImp::kId, "MAIN");
  const XiResAction action = Read(script);
  // Starts as false here and as true further down, the opposite of what is expected each time, so
  // both results must have been written by the action.
  const XiValue inWindow = XiValue::InitFromBool(0);
  EXPECT_EQ(RunInWindow(action, inWindow), XiResActionStatus::Normal);
  EXPECT_TRUE(inWindow.AsBool());
  EXPECT_EQ(window_->shownSection, "MAIN");
  const XiValue outside = XiValue::InitFromBool(1);
  // The same action, bound to the window before, is now executed in the root context. Having no
  // window there is no error: the status stays Normal and just the result says that nothing was
  // shown.
  EXPECT_EQ(action->Execute(*root_, outside), XiResActionStatus::Normal);
  EXPECT_FALSE(outside.AsBool());
  EXPECT_EQ(action->Execute(*root_, XiValue()), XiResActionStatus::Normal); // no result wanted
}

TEST_F(XiBrActionBoxesTest, TheBooleanGoesIntoAHeldValueOfAnotherTypeThatKeepsItsType) {
  ScriptBuilder script;
  script.Name(XiBrActionSectionImp::kId, "main");
  const XiResAction shown = Read(script);
  // The 7 is neither of the two numbers a boolean turns into, so an untouched value would be
  // noticed: true must arrive as 1, and the second run must turn that 1 into 0.
  const XiValue number = XiValue::InitFromLong(7);
  // Kept to compare identity: the action has to change the value object in place, since a caller
  // holding it would not see a replacement.
  const XiValueImp* held = number.Get();
  EXPECT_EQ(RunInWindow(shown, number), XiResActionStatus::Normal);
  EXPECT_EQ(number.Get(), held); // the caller's value object stays
  EXPECT_EQ(number->GetType()->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_EQ(number.AsLong(), 1);
  ScriptBuilder other;
  other.Name(XiBrActionSectionImp::kId, "Elsewhere");
  EXPECT_EQ(RunInWindow(Read(other), number), XiResActionStatus::Normal);
  EXPECT_EQ(number->GetType()->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_EQ(number.AsLong(), 0);
}

// ---- shown for real

//! Presses Enter in the window, as the user would.
void PressEnter(QWidget* dialog) {
  // A key goes to the focus widget, as a typed one would; a window without one gets the key
  // itself.
  QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
  // The event can live on the stack because sendEvent delivers it before returning.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  (void)QApplication::sendEvent(target, &press);
}

//! Presses Escape in the window.
void PressEscape(QWidget* dialog) {
  QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  (void)QApplication::sendEvent(target, &press);
}

class XiBrActionBoxesOnScreenTest : public bractiontest::BrowserActionTest {
protected:
  // The host is started before the application object is made, and TearDown goes the other way
  // round. If the host does not start, the assertion leaves before the application is created.
  void SetUp() override {
    bractiontest::BrowserActionTest::SetUp();
    host_ = browsertest::StartHost();
    ASSERT_TRUE(host_);
    application_ = std::make_unique<XiBrApplication>();
  }
  void TearDown() override {
    application_.reset();
    browsertest::StopHost(host_);
    bractiontest::BrowserActionTest::TearDown();
  }
  std::unique_ptr<CROVEDOApp> host_;
  std::unique_ptr<XiBrApplication> application_;
};

TEST_F(XiBrActionBoxesOnScreenTest, TheNoteShowsPerCentSignsAndEnterAnswersTheFirstLabel) {
  QString shown;
  // The answer must be arranged before Run, because the box is modal and Run does not come back
  // until it has been ended. That also makes it sound to capture shown by reference.
  OnNextModal([&](QWidget* dialog) {
    // The text is looked up by the control's object name. Should it not be found, shown stays
    // empty and the comparison below fails, while Enter still ends the box.
    if (auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("1002")))
      shown = text->toPlainText();
    PressEnter(dialog);
  });
  ScriptBuilder note;
  note.Expr(XiBrActionNoteImp::kId, Text("50%d done %s"));
  const XiResAction action = ReadBound(note);
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(shown, QStringLiteral("50%d done %s"));

  OnNextModal([](QWidget* dialog) { PressEnter(dialog); });
  ScriptBuilder ask;
  ask.Open(XiBrActionAskImp::kId).Expr(XiBrActionAskImp::kQuestionId, Text("Go on?"));
  ask.Expr(XiBrActionAskImp::kFirstLabelId, Text("Yes")).Expr(XiBrActionAskImp::kFirstLabelId + 1, Text("No"));
  // The group's value 4 gives Return, a status the other groups in these tests do not use.
  ask.Open(XiBrActionAskImp::kFirstGroupId).Expr(actiontest::StatusActionImp::kId, Long(4));
  ask.Close(XiBrActionAskImp::kFirstGroupId).Close(XiBrActionAskImp::kId);
  EXPECT_EQ(Run(ReadBound(ask)), XiResActionStatus::Return);
}

//! How the box is ended.
enum class KeyEnd { Enter, Escape, CloseBox };

struct KeyCase {
  const char* name;
  std::vector<const char*> labels; //!< an empty label: the argument absent
  KeyEnd end;
  XiResActionStatus status;        //!< the answer's group answers the answer + 1
};

// Enter answers as the first button that has a label, Escape and the close box
// as the last one that has a label.
const KeyCase kKeyCases[] = {
    {"OnlyTheSecondLabelEnter", {"", "Go"}, KeyEnd::Enter, XiResActionStatus::Continue},
    {"OnlyTheSecondLabelEscape", {"", "Go"}, KeyEnd::Escape, XiResActionStatus::Continue},
    {"TwoLabelsEnterAnswersTheFirst", {"Yes", "No"}, KeyEnd::Enter, XiResActionStatus::Break},
    {"TwoLabelsEscapeAnswersTheSecond", {"Yes", "No"}, KeyEnd::Escape, XiResActionStatus::Continue},
    {"TwoLabelsCloseBoxAnswersTheSecond", {"Yes", "No"}, KeyEnd::CloseBox, XiResActionStatus::Continue},
    {"ThreeLabelsEnterAnswersTheFirst", {"Yes", "No", "Later"}, KeyEnd::Enter, XiResActionStatus::Break},
    {"ThreeLabelsEscapeAnswersTheThird", {"Yes", "No", "Later"}, KeyEnd::Escape, XiResActionStatus::Abort},
    {"ThreeLabelsCloseBoxAnswersTheThird", {"Yes", "No", "Later"}, KeyEnd::CloseBox, XiResActionStatus::Abort},
};

class XiBrActionAskKeysTest : public XiBrActionBoxesOnScreenTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(XiBrActionAskKeysTest, EnterAndEscapeChooseTheGroupByTheBoxsRules) {
  const KeyCase& keys = GetParam();
  const KeyEnd end = keys.end;
  // The way of ending is captured by value, as the box is answered later from the event loop.
  OnNextModal([end](QWidget* dialog) {
    if (end == KeyEnd::CloseBox)
      dialog->close();
    else
      end == KeyEnd::Escape ? PressEscape(dialog) : PressEnter(dialog);
  });
  ScriptBuilder ask;
  ask.Open(XiBrActionAskImp::kId).Expr(XiBrActionAskImp::kQuestionId, Text("Which?"));
  for (size_t index = 0; index < keys.labels.size(); ++index) {
    // An empty label is left out but still uses up its index: {"", "Go"} writes just kFirstLabelId
    // + 1. "Go" therefore has to answer 1 and give Continue; counted among the visible buttons it
    // would answer 0 and give Break.
    if (*keys.labels[index])
      ask.Expr(XiBrActionAskImp::kFirstLabelId + static_cast<int32_t>(index), Text(keys.labels[index]));
  }
  // Groups are written for all three answers, whatever the labels, so a wrong answer shows as
  // another status.
  for (int32_t group = 0; group < 3; ++group) {
    ask.Open(XiBrActionAskImp::kFirstGroupId + group).Expr(actiontest::StatusActionImp::kId, Long(group + 1));
    ask.Close(XiBrActionAskImp::kFirstGroupId + group);
  }
  ask.Close(XiBrActionAskImp::kId);
  EXPECT_EQ(Run(ReadBound(ask)), keys.status);
}

INSTANTIATE_TEST_SUITE_P(Keys, XiBrActionAskKeysTest, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

} // namespace
