// The two error sinks that show an error at once: the note always lets the
// work go on, the dialog only when the user chose "Continue"; both show the
// message through "%s", keep the last code and message, forward them to the
// global sink unless they are it, and clone themselves; the application shows
// what script actions report while they run as notes.
#include "client/browser/XiBrErrorDialog.h"

#include "client/browser/controls/tests/BrowserControlsSupport.h"
#include "script/actions/XiResAction.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

namespace {

//! The application of the tests: its questions are answered with `answer`, its notes kept.
class NotingApplication : public controlstest::AskingApplication {
public:
  // Keeps the format and the finished text, joined by "|". A message passed as the format itself
  // would show up on the left, where "%s" is expected.
  void ShowNote(const char* format, ...) override {
    // vsnprintf cuts longer notes to 1023 characters and the closing null.
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    (void)std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    notes.push_back(std::string(format) + "|" + text);
  }
  std::vector<std::string> notes;
};

//! Keeps what reaches it as the global sink.
class CountingSinkImp : public XiErrorImp {
public:
  // Counts first, then lets the base class keep the error and decide the result.
  bool Report(int32_t code, const XiString& message) override {
    ++reports;
    return XiErrorImp::Report(code, message);
  }
  int32_t reports = 0;
};

class XiBrErrorDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    host_ = browsertest::StartHost();
    // Stops the set-up here, before an application is made without a running host.
    ASSERT_NE(host_, nullptr) << "the offscreen host did not start";
    application_ = std::make_unique<NotingApplication>();
    // The global sink is shared by the whole program, so the earlier one is kept and put back in
    // TearDown.
    previousGlobal_ = XiErrorImp::GetGlobalSink();
    XiErrorImp::SetGlobalSink(XiError(global_));
  }
  void TearDown() override {
    // Taken down in reverse order: the sink first, then the application, and the host it ran on
    // last.
    XiErrorImp::SetGlobalSink(previousGlobal_);
    application_.reset();
    browsertest::StopHost(host_);
  }

  std::unique_ptr<CROVEDOApp> host_;
  std::unique_ptr<NotingApplication> application_;
  XiError previousGlobal_;
  // Must stay above globalHandle_, which is made from it. The handle keeps the object alive even
  // when a test installs another global sink, so reports can be read to the end.
  CountingSinkImp* global_ = new CountingSinkImp();
  XiError globalHandle_{global_};
};

TEST_F(XiBrErrorDialogTest, TheNoteShowsTheMessageAsItIsAndLetsTheWorkGoOn) {
  const XiHandle<XiBrErrorNoteImp> note(new XiBrErrorNoteImp());
  // The text contains "% d" and "%s", which would be read as conversions if it were used as a
  // format.
  EXPECT_TRUE(note->Report(106, XiString("100% done %s")));
  EXPECT_EQ(application_->notes, (std::vector<std::string>{"%s|100% done %s"}));
  EXPECT_EQ(note->GetCode(), 106);
  EXPECT_STREQ(note->GetMessage().GetText(), "100% done %s");
  // The note forwarded the error once to the global sink.
  EXPECT_EQ(global_->reports, 1);
}

// The dialog's answer by the button the user chose.
struct AnswerCase {
  const char* name;
  // Number of the chosen button: 0 is Continue, 1 is Cancel, and -1 means that none was chosen.
  int16_t answer;
  bool goesOn;
};

// Only 0 lets the work go on; a question closed without a choice stops it just as Cancel does.
const AnswerCase kAnswers[] = {
    {"ContinueGoesOn", 0, true},
    {"CancelStops", 1, false},
    {"AClosedQuestionStops", -1, false},
};

class XiBrErrorDialogAnswerTest : public XiBrErrorDialogTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(XiBrErrorDialogAnswerTest, TheDialogAsksContinueOrCancel) {
  application_->answer = GetParam().answer;
  const XiHandle<XiBrErrorDialogImp> dialog(new XiBrErrorDialogImp());
  EXPECT_EQ(dialog->Report(7, XiString("50% off")), GetParam().goesOn);
  // The two button texts, an empty third one, and the message with its percent sign unchanged.
  EXPECT_EQ(application_->questions, (std::vector<std::string>{"Continue|Cancel||50% off"}));
  EXPECT_EQ(dialog->GetCode(), 7);
}

INSTANTIATE_TEST_SUITE_P(Answers, XiBrErrorDialogAnswerTest, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST_F(XiBrErrorDialogTest, ADialogThatIsTheGlobalSinkAsksOnceAndDoesNotForwardToItself) {
  const XiHandle<XiBrErrorDialogImp> dialog(new XiBrErrorDialogImp());
  // The dialog now takes the place of global_. Forwarding would call its own Report again, so one
  // question and no report at global_ show that it left this step out.
  XiErrorImp::SetGlobalSink(XiError(dialog.Get()));
  EXPECT_TRUE(dialog->Report(3, XiString("once")));
  EXPECT_EQ(application_->questions.size(), 1U);
  EXPECT_EQ(global_->reports, 0);
}

TEST_F(XiBrErrorDialogTest, ClonesKeepTheClassCodeAndMessage) {
  const XiHandle<XiBrErrorDialogImp> dialog(new XiBrErrorDialogImp());
  (void)dialog->Report(9, XiString("kept"));
  // The copy is made after the report, so it has a code and a message to take over.
  const XiError dialogCopy = dialog->Clone();
  ASSERT_TRUE(dialogCopy);
  EXPECT_TRUE(dialogCopy->IsKindOf(XiBrErrorDialogImp::StaticClassId()));
  EXPECT_EQ(dialogCopy->GetCode(), 9);
  EXPECT_STREQ(dialogCopy->GetMessage().GetText(), "kept");
  const XiHandle<XiBrErrorNoteImp> note(new XiBrErrorNoteImp());
  (void)note->Report(4, XiString("noted"));
  const XiError noteCopy = note->Clone();
  ASSERT_TRUE(noteCopy);
  EXPECT_TRUE(noteCopy->IsKindOf(XiBrErrorNoteImp::StaticClassId()));
  EXPECT_EQ(noteCopy->GetCode(), 4);
  // One report each from the dialog and the note; making the copies added none.
  EXPECT_EQ(global_->reports, 2); // copies report nothing
}

TEST_F(XiBrErrorDialogTest, ClearEmptiesTheDialogWithoutTellingTheGlobalSink) {
  const XiHandle<XiBrErrorDialogImp> dialog(new XiBrErrorDialogImp());
  (void)dialog->Report(9, XiString("gone"));
  dialog->Clear();
  EXPECT_EQ(dialog->GetCode(), 0);
  EXPECT_TRUE(dialog->GetMessage().IsEmpty());
  // The single report is the one made before Clear.
  EXPECT_EQ(global_->reports, 1);
}

TEST_F(XiBrErrorDialogTest, WhatActionsReportWhileTheyRunIsShownAsANote) {
  const XiError sink = GetActionErrorSink();
  ASSERT_TRUE(sink) << "the application installs a note as the action error sink";
  EXPECT_TRUE(sink->IsKindOf(XiBrErrorNoteImp::StaticClassId()));
  // No note is addressed here: the error reaches the application through the installed action
  // error sink.
  ReportActionError(kScriptRunErrorCode, XiString("No control 12 (100%)"));
  EXPECT_EQ(application_->notes, (std::vector<std::string>{"%s|No control 12 (100%)"}));
  // Destroying the application early is harmless to TearDown, which then resets an empty pointer.
  application_.reset();
  EXPECT_FALSE(GetActionErrorSink()); // it goes with the application
}

TEST_F(XiBrErrorDialogTest, AnActionErrorSinkInstalledBeforeTheApplicationStays) {
  // The application from SetUp has installed its own note as the sink, so it has to go before the
  // recorder can be the first one there.
  application_.reset();
  const XiError recorder(new XiErrorImp());
  SetActionErrorSink(recorder);
  application_ = std::make_unique<NotingApplication>();
  // The new application finds a sink in place and leaves it, so the report below reaches the
  // recorder and no note is shown.
  EXPECT_EQ(GetActionErrorSink().Get(), recorder.Get());
  ReportActionError(kScriptRunErrorCode, XiString("kept"));
  EXPECT_TRUE(application_->notes.empty());
  application_.reset();
  // The application removes only a sink it installed itself; the recorder outlasts it.
  EXPECT_EQ(GetActionErrorSink().Get(), recorder.Get());
  // The sink is shared between tests. Left in place, it would keep the next test's application
  // from installing its note.
  SetActionErrorSink(XiError());
}

} // namespace
