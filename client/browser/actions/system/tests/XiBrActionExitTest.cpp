// The Exit action: read from its element, it ends the application when the
// application agrees (the rest of the script is abandoned) and leaves it
// running when the exit action refuses; the question it asks (its own, the
// application's or none) and the answer Cancel; on the started host the end
// is a posted request, and inside a modal window's loop only a flag; its
// question answered with Escape (or the close box) keeps the application;
// a real window that refuses to close keeps it too, forced or not, and the
// script goes on.
#include "client/browser/actions/system/XiBrActionExit.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/actions/tests/BrowserActionSupport.h"
#include "client/browser/actions/tests/ModalBoxSupport.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "client/browser/windows/tests/BrowserWindowSupport.h"
#include "host/native/XinHostState.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/tests/ActionTestSupport.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class ExitApplication : public XiBrApplication {
public:
  void RequestApplicationEnd() override { ++ends; }
  int ends = 0;
};

//! The Exit element (3126) with its Boolean properties.
XiResource ExitElement(std::initializer_list<std::pair<int32_t, bool>> flags, const XiError& sink) {
  XiResNodeWriter writer{XiResBaseProperty(new XiResCompositePropertyImp())};
  EXPECT_TRUE(writer.Begin(XiBrActionExitImp::kId, XiResKind::Composite));
  for (const auto& [id, flag] : flags) {
    EXPECT_TRUE(writer.Begin(id, XiResKind::Bool));
    EXPECT_TRUE(writer.AddValue(XiValue::InitFromBool(flag ? 1 : 0)));
  }
  (void)writer.End(XiBrActionExitImp::kId);
  XiResource reader(new XiResourceImp(writer.GetRoot(), sink));
  EXPECT_TRUE(reader->Next());
  return reader;
}

struct ExitCase {
  const char* name;
  bool force;
  bool runExitAction;
  XiResActionStatus exitStatus; //!< what the application's exit action answers
  bool ends;
};

const ExitCase kExitCases[] = {
    {"ForcedEnds", true, true, XiResActionStatus::Normal, true},
    {"AnExitActionThatAbortsKeepsItRunning", false, true, XiResActionStatus::Abort, false},
    {"TheExitActionSkippedEnds", false, false, XiResActionStatus::Abort, true},
    {"AnExitActionThatGoesOnEnds", false, true, XiResActionStatus::Normal, true},
};

class XiBrActionExitTest : public actiontest::ActionTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(XiBrActionExitTest, TheApplicationEndsWhenItAgrees) {
  ExitApplication application;
  application.SetExitAction(XiResAction(new actiontest::StatusActionImp(GetParam().exitStatus)));
  const XiError sink(new XiErrorImp());
  const XiResource reader = ExitElement({{XiBrActionExitImp::kForceId, GetParam().force},
                                         {XiBrActionExitImp::kRunExitActionId, GetParam().runExitAction}},
                                        sink);
  const XiResAction action = XiBrActionExitImp::Make(*reader, XiResVariableContext(application.GetContext().Get()));
  ASSERT_TRUE(action);
  EXPECT_FALSE(sink->HasError());
  action->Bind(*application.GetContext());
  const XiResActionStatus status = action->Execute(*application.GetContext(), XiValue::InitFromBool(1));
  EXPECT_EQ(application.ends, GetParam().ends ? 1 : 0);
  EXPECT_EQ(status, GetParam().ends ? XiResActionStatus::Abort : XiResActionStatus::Normal);
}

INSTANTIATE_TEST_SUITE_P(Answers, XiBrActionExitTest, ::testing::ValuesIn(kExitCases),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

TEST(XiBrActionExitReadTest, AnUnknownPropertyIsReportedAndTheDefaultsStand) {
  const XiError sink(new XiErrorImp());
  const XiResource reader = ExitElement({{1999, true}}, sink);
  const XiResAction action = XiBrActionExitImp::Make(*reader, XiResVariableContext());
  ASSERT_TRUE(action);
  EXPECT_TRUE(sink->HasError());
  const auto& exit = static_cast<const XiBrActionExitImp&>(*action);
  EXPECT_FALSE(exit.IsForced());
  EXPECT_TRUE(exit.RunsExitAction());
}

TEST(XiBrActionExitReadTest, WithoutAnApplicationNothingEnds) {
  const XiError sink(new XiErrorImp());
  const XiResource reader = ExitElement({{XiBrActionExitImp::kForceId, true}}, sink);
  const XiResAction action = XiBrActionExitImp::Make(*reader, XiResVariableContext());
  const XiResVariableContext scope(new XiResVariableContextImp());
  EXPECT_EQ(action->Execute(*scope, XiValue::InitFromBool(1)), XiResActionStatus::Normal);
}

// ---- the question

//! Boxes answered by the test controller; the application's own exit question settable.
class QuestionApplication : public bractiontest::BoxApplication {
public:
  void SetExitQuestion(const char* question) { exitQuestion = question; }
};

struct QuestionCase {
  const char* name;
  const char* message;   //!< the action's question; null: none given
  bool unbound;          //!< the question names no variable: it fails to bind
  bool force;
  const char* ownQuestion; //!< the application's exit question
  int16_t answer;        //!< 0 OK, 1 Cancel
  const char* shown;     //!< the question asked; empty: none
  bool ends;
};

const QuestionCase kQuestionCases[] = {
    {"TheScriptsQuestionAnsweredOkEnds", "Close 100% of the shop?", false, false, "Quit Orders?", 0,
     "ask:Close 100% of the shop?|OK|Cancel|(none)", true},
    {"CancelKeepsTheApplication", "Close the shop?", false, false, "", 1, "ask:Close the shop?|OK|Cancel|(none)",
     false},
    {"WithoutAQuestionTheApplicationsIsAsked", nullptr, false, false, "Quit Orders?", 0,
     "ask:Quit Orders?|OK|Cancel|(none)", true},
    {"AnEmptyQuestionAsksTheApplicationsToo", "", false, false, "Quit Orders?", 1, "ask:Quit Orders?|OK|Cancel|(none)",
     false},
    {"AQuestionThatFailsToBindIsDropped", "Nowhere", true, false, "Quit Orders?", 0,
     "ask:Quit Orders?|OK|Cancel|(none)", true},
    {"NoQuestionAtAllAsksNothing", nullptr, false, false, "", 1, "", true},
    {"ForcedAsksNothing", "Close the shop?", false, true, "Quit Orders?", 1, "", true},
};

class XiBrActionExitQuestionTest : public bractiontest::ChildActionTest,
                                   public ::testing::WithParamInterface<QuestionCase> {
protected:
  QuestionApplication application_;
};

TEST_P(XiBrActionExitQuestionTest, TheQuestionDecides) {
  const QuestionCase& question = GetParam();
  application_.SetExitQuestion(question.ownQuestion);
  application_.Answer(XiBrTestControllerImp::Dialog::Ask, question.answer);
  bractiontest::ActionElement element(XiBrActionExitImp::kId);
  element.Bool(XiBrActionExitImp::kForceId, question.force);
  if (question.message)
    element.Expr(XiBrActionExitImp::kMessageId,
                 question.unbound ? actiontest::Id(question.message) : Text(question.message));
  const XiResAction action = Bound(element);
  ASSERT_TRUE(action);
  const XiResActionStatus status = action->Execute(*root_, XiValue());
  EXPECT_EQ(status, question.ends ? XiResActionStatus::Abort : XiResActionStatus::Normal);
  EXPECT_EQ(application_.ends, question.ends ? 1 : 0);
  if (*question.shown)
    EXPECT_EQ(application_.shown, std::vector<std::string>{question.shown});
  else
    EXPECT_TRUE(application_.shown.empty()) << application_.shown.front();
}

INSTANTIATE_TEST_SUITE_P(Questions, XiBrActionExitQuestionTest, ::testing::ValuesIn(kQuestionCases),
                         [](const ::testing::TestParamInfo<QuestionCase>& info) { return info.param.name; });

// ---- on the started host

class XiBrActionExitOnHostTest : public bractiontest::ChildActionTest {
protected:
  void SetUp() override {
    bractiontest::ChildActionTest::SetUp();
    host_ = browsertest::StartHost();
    ASSERT_TRUE(host_) << "the offscreen host did not start";
    application_ = std::make_unique<XiBrApplication>();
  }
  void TearDown() override {
    application_.reset();
    browsertest::StopHost(host_);
    bractiontest::ChildActionTest::TearDown();
  }
  //! A forced Exit: no question.
  XiResAction ForcedExit() {
    bractiontest::ActionElement element(XiBrActionExitImp::kId);
    element.Bool(XiBrActionExitImp::kForceId, true);
    return Bound(element);
  }

  //! An Exit that asks its own question first.
  XiResAction AskingExit() {
    bractiontest::ActionElement element(XiBrActionExitImp::kId);
    element.Bool(XiBrActionExitImp::kForceId, false);
    element.Expr(XiBrActionExitImp::kMessageId, Text("Quit the shop?"));
    return Bound(element);
  }

  std::unique_ptr<CROVEDOApp> host_;
  std::unique_ptr<XiBrApplication> application_;
};

//! Ends the question box that opens next, from a timer inside its loop: with a key sent to the
//! focused widget, as a user's would be, or with the close box when no key is given.
void EndNextBox(int key) {
  bractiontest::OnNextModal([key](QWidget* box) {
    if (!key) {
      box->close();
      return;
    }
    QWidget* target = box->focusWidget() ? box->focusWidget() : box;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    (void)QApplication::sendEvent(target, &press);
  });
}

TEST_F(XiBrActionExitOnHostTest, TheQuestionEndedWithEscapeOrTheCloseBoxKeepsTheApplication) {
  for (int key : {int(Qt::Key_Escape), 0}) {
    const XiResAction action = AskingExit();
    ASSERT_TRUE(action);
    EndNextBox(key);
    EXPECT_EQ(action->Execute(*root_, XiValue()), XiResActionStatus::Normal) << key;
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(XinHost().exit_requested, 0) << key;
    EXPECT_EQ(XinHost().main_alive, 1) << key;
  }
}

TEST_F(XiBrActionExitOnHostTest, TheQuestionAnsweredWithEnterEnds) {
  const XiResAction action = AskingExit();
  ASSERT_TRUE(action);
  EndNextBox(Qt::Key_Return);
  EXPECT_EQ(action->Execute(*root_, XiValue()), XiResActionStatus::Abort);
  EXPECT_EQ(XinHost().exit_requested, 1);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(XinHost().main_alive, 0);
}

TEST_F(XiBrActionExitOnHostTest, TheEndIsAPostedRequestThatEndsTheMainWindow) {
  const XiResAction action = ForcedExit();
  ASSERT_TRUE(action);
  EXPECT_EQ(action->Execute(*root_, XiValue()), XiResActionStatus::Abort);
  EXPECT_EQ(XinHost().exit_requested, 1);
  EXPECT_EQ(XinHost().main_alive, 1); // not yet: the request waits in the queue
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(XinHost().main_alive, 0);
}

TEST_F(XiBrActionExitOnHostTest, InsideAModalWindowsLoopTheEndIsOnlyFlagged) {
  const XiResAction action = ForcedExit();
  ASSERT_TRUE(action);
  ++XinHost().modal_depth; // a modal window's loop runs the script
  EXPECT_EQ(action->Execute(*root_, XiValue()), XiResActionStatus::Abort);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(XinHost().exit_requested, 1);
  EXPECT_EQ(XinHost().main_alive, 1); // the main window ends once the loop is left
  --XinHost().modal_depth;
  // Once the loop is left, the host's next idle moment posts the end.
  (void)host_->OnIdle(0);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(XinHost().main_alive, 0);
}

} // namespace

// ---- against a window that refuses to close

namespace xibractionexitwindowtest {

namespace {

class XiBrActionExitWindowTest : public windowtest::WindowTest, public ::testing::WithParamInterface<bool> {
protected:
  //! An Exit, forced or not, read and bound in the application's context.
  XiResAction Exit(bool force) {
    XiResNodeWriter writer{XiResBaseProperty(new XiResCompositePropertyImp())};
    EXPECT_TRUE(writer.Begin(XiBrActionExitImp::kId, XiResKind::Composite));
    EXPECT_TRUE(writer.Begin(XiBrActionExitImp::kForceId, XiResKind::Bool));
    EXPECT_TRUE(writer.AddValue(XiValue::InitFromBool(force ? 1 : 0)));
    (void)writer.End(XiBrActionExitImp::kId);
    const XiError sink(new XiErrorImp());
    const XiResource reader(new XiResourceImp(writer.GetRoot(), sink));
    EXPECT_TRUE(reader->Next());
    const XiResAction action =
        XiBrActionExitImp::Make(*reader, XiResVariableContext(application_->GetContext().Get()));
    EXPECT_FALSE(sink->HasError());
    if (action)
      action->Bind(*application_->GetContext());
    return action;
  }
};

TEST_P(XiBrActionExitWindowTest, AWindowThatRefusesToCloseKeepsTheApplicationRunning) {
  // The window's close script counts its questions and agrees only once Seen is set.
  const XiBrWindow window =
      OpenWindow("Stubborn", "Window { CloseActions { Do( Count = Count + 1 ) Return( Seen ) } }");
  ASSERT_FALSE(window->IsClosed());
  const XiResAction exit = Exit(GetParam());
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->Execute(*application_->GetContext(), XiValue()), XiResActionStatus::Normal);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(Number("Count"), 1);
  EXPECT_FALSE(window->IsClosed());
  EXPECT_TRUE(application_->questions.empty()) << application_->questions.front();
  EXPECT_EQ(XinHost().exit_requested, 0);
  EXPECT_EQ(XinHost().main_alive, 1);
  // The refusal left no exit under way: once the window agrees, the next Exit ends.
  (void)application_->GetContext()->FindVariable(XiString("Seen"))->SetValue(XiValue::InitFromLong(1));
  EXPECT_EQ(exit->Execute(*application_->GetContext(), XiValue()), XiResActionStatus::Abort);
  EXPECT_EQ(Number("Count"), 2);
  EXPECT_TRUE(window->IsClosed());
  EXPECT_EQ(XinHost().exit_requested, 1);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(XinHost().main_alive, 0);
}

INSTANTIATE_TEST_SUITE_P(Forced, XiBrActionExitWindowTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Forced" : "Asking");
                         });

} // namespace

} // namespace xibractionexitwindowtest
