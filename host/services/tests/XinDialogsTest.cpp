/*
 * Runs the host's modal boxes for real and works them from inside their own event loops. A test
 * first arms OnNextDialog with an action and then makes the blocking call; a timer finds the open
 * box and runs the action, which reads it and closes it, and the call returns the answer to check.
 * Buttons and fields are found by object names that are numbers. An action has to bring its box to
 * an end, or the call does not return. The tests cover message text, the rules for Enter, Esc and
 * the close box, the prompt, the colour and date choosers, and boxes whose owner window is
 * destroyed under them.
 */
#include "host/services/XinDialogs.h"

#include "host/frame/CMainFrame.h"
#include "host/native/XinApp.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinWindowRecord.h"
#include "host/services/CAboutDlg.h"
#include "host/services/CXinGenDialog.h"
#include "host/services/XinFileDialogs.h"
#include "host/tests/XinTestHost.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QColorDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Runs the action on the modal (or pop-up) window that opens next, from a timer inside its loop.
void OnNextDialog(std::function<void(QWidget*)> action) {
  // On the heap because it must outlive this function, which returns before the dialog opens; it
  // deletes itself once it has found one.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    QWidget* dialog = QApplication::activePopupWidget();
    if (!dialog)
      dialog = QApplication::activeModalWidget();
    if (!dialog)
      return;
    // Stopped before the action runs: an action may open another dialog with a loop of its own,
    // where a timer still running would apply the same action to that inner box.
    timer->stop();
    timer->deleteLater();
    action(dialog);
  });
  timer->start();
}

// Gives null when the box has no button of that name. Of the message box's buttons, "1" is the
// first, "1003" the second and "1000" the third.
QPushButton* Button(QWidget* dialog, const char* id) {
  return dialog->findChild<QPushButton*>(QString::fromLatin1(id));
}

struct FixCase {
  const char* in;
  const char* out;
};

// A tab becomes two spaces, the byte 0x95 a hyphen, and a line feed gains a carriage return unless
// it has one: "\r\n\n" keeps its first pair and only the second feed is completed, giving
// "\r\n\r\n".
const FixCase kFixCases[] = {
    {"a\tb\nc", "a  b\r\nc"},
    {"x\r\ny", "x\r\ny"},
    {"\x95 item", "- item"},
    {"\nx", "\r\nx"},
    {"plain", "plain"},
    {"\n\n", "\r\n\r\n"},
    {"\r\n\n", "\r\n\r\n"},
};

class XinMessageTextFixTest : public ::testing::TestWithParam<FixCase> {};

TEST_P(XinMessageTextFixTest, RewritesForTheMultiLineControl) {
  // Larger than the cases need, because the text is rewritten in place and can grow.
  char buffer[64];
  std::strcpy(buffer, GetParam().in);
  XinMessageTextFix(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Cases, XinMessageTextFixTest, ::testing::ValuesIn(kFixCases));

// Five tabs would become ten spaces, but 8 bytes hold seven characters and the terminator, so the
// result is cut to seven spaces.
TEST(XinMessageTextFixTest, NeverWritesPastTheBuffer) {
  char buffer[8];
  std::strcpy(buffer, "\t\t\t\t\t");
  XinMessageTextFix(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "       ");
}

class XinDialogsTest : public ::testing::Test {
protected:
  // The fixture is constructed anew for each test, so no test works on the host object of another.
  XinTestHost host_;
};

TEST_F(XinDialogsTest, AskWithOnlyTheFirstLabelShowsOneButton) {
  // The flags start as the opposite of what is expected, so the test fails if the action never
  // ran.
  bool secondShown = true, thirdShown = true;
  QString caption;
  OnNextDialog([&](QWidget* dialog) {
    caption = dialog->windowTitle();
    secondShown = Button(dialog, "1003")->isVisible();
    thirdShown = Button(dialog, "1000")->isVisible();
    Button(dialog, "1")->click();
  });
  // A null label and an empty one both hide their button, and clicking the remaining first button
  // answers 0. The caption comes from the host, since the call takes none.
  EXPECT_EQ(XinDialogAsk("Yes", nullptr, "", "Go on with %d rows?", 3), 0);
  EXPECT_FALSE(secondShown);
  EXPECT_FALSE(thirdShown);
  EXPECT_EQ(caption, QStringLiteral("Host test"));
}

// The answer is the index of the button: "1003" gives 1 and "1000" gives 2. Esc gives 0, the same
// answer as the first button, so a caller cannot tell the two apart.
TEST_F(XinDialogsTest, AskAnswersTheButtonIndexAndZeroWhenClosed) {
  OnNextDialog([](QWidget* dialog) { Button(dialog, "1000")->click(); });
  EXPECT_EQ(XinDialogAsk("Yes", "No", "Cancel", "%s", "Save?"), 2);
  OnNextDialog([](QWidget* dialog) { Button(dialog, "1003")->click(); });
  EXPECT_EQ(XinDialogAsk("Yes", "No", "Cancel", "%s", "Save?"), 1);
  OnNextDialog([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  EXPECT_EQ(XinDialogAsk("Yes", "No", "Cancel", "%s", "Save?"), 0);
}

TEST_F(XinDialogsTest, NoteShowsTheFixedTextWithOnlyOkAndFitsShortTexts) {
  QString shown;
  bool scrollBar = true, second = true;
  OnNextDialog([&](QWidget* dialog) {
    auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("1002"));
    shown = text->toPlainText();
    scrollBar = text->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    second = Button(dialog, "1003")->isVisible();
    EXPECT_EQ(Button(dialog, "1")->text(), QStringLiteral("OK"));
    Button(dialog, "1")->click();
  });
  // The text is a format: "%s" takes the "d", and the tab, the line feed and the byte 0x95 are
  // rewritten as in the table above.
  XinDialogNote("a\tb\nc \x95 %s", "d");
  // The control hands its text back with bare line feeds, while the message buffer keeps the
  // carriage returns, so the two expected strings differ.
  EXPECT_EQ(shown, QStringLiteral("a  b\nc - d"));
  EXPECT_STREQ(XinMessageBuffer(), "a  b\r\nc - d");
  EXPECT_FALSE(scrollBar);
  EXPECT_FALSE(second);
}

// Together with the next test this pins the limit: eight lines get a scroll bar, seven do not.
TEST_F(XinDialogsTest, ErrorOfEightLinesKeepsItsScrollBar) {
  bool scrollBar = false;
  OnNextDialog([&](QWidget* dialog) {
    scrollBar = dialog->findChild<QPlainTextEdit*>(QStringLiteral("1002"))->verticalScrollBarPolicy() ==
                Qt::ScrollBarAlwaysOn;
    Button(dialog, "1")->click();
  });
  XinDialogError("1\n2\n3\n4\n5\n6\n7\n8");
  EXPECT_TRUE(scrollBar);
}

TEST_F(XinDialogsTest, SevenLinesShowNoScrollBar) {
  bool scrollBar = true;
  OnNextDialog([&](QWidget* dialog) {
    scrollBar = dialog->findChild<QPlainTextEdit*>(QStringLiteral("1002"))->verticalScrollBarPolicy() !=
                Qt::ScrollBarAlwaysOff;
    Button(dialog, "1")->click();
  });
  XinDialogError("1\n2\n3\n4\n5\n6\n7");
  EXPECT_FALSE(scrollBar);
}

// A long line wraps: the box sizes to the lines shown, so that all of a short message shows without
// scrolling and a long one scrolls.
struct WrapCase {
  int words;
  bool scrolls;
};

// The words are joined into one line without breaks, so any further line on screen comes from
// wrapping. Of these lengths, 40 words must fit into the box and 400 must not.
const WrapCase kWrapCases[] = {{40, false}, {400, true}};

class XinMessageWrapTest : public XinDialogsTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(XinMessageWrapTest, TheBoxSizesToItsWrappedText) {
  QStringList words;
  for (int index = 0; index < GetParam().words; ++index)
    words << QStringLiteral("word%1").arg(index);
  const QByteArray message = words.join(QLatin1Char(' ')).toLatin1();
  // Starts as the wrong answer, so an action that did not run cannot pass.
  bool scrollBar = !GetParam().scrolls;
  int hidden = -1, linesShown = 0;
  OnNextDialog([&](QWidget* dialog) {
    auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("1002"));
    scrollBar = text->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    // The maximum of the scroll bar's range tells how much text lies out of view: 0 means that all
    // of it shows.
    hidden = text->verticalScrollBar()->maximum();
    // Integer division counts whole lines only; a line cut off at the bottom edge does not count.
    linesShown = text->viewport()->height() / text->fontMetrics().lineSpacing();
    Button(dialog, "1")->click();
  });
  // Passed as an argument so that the message is not itself read as a format.
  XinDialogError("%s", message.constData());
  EXPECT_EQ(scrollBar, GetParam().scrolls);
  if (GetParam().scrolls) {
    EXPECT_GT(hidden, 0);
    EXPECT_GE(linesShown, 8);
  } else {
    EXPECT_EQ(hidden, 0) << "part of the text is out of view";
    EXPECT_GE(linesShown, 2) << "the wrapped text shows on more than one line";
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, XinMessageWrapTest, ::testing::ValuesIn(kWrapCases));

// Enter does not depend on the first button being visible: with an empty first label that button
// is hidden, yet the answer is still 0.
TEST_F(XinDialogsTest, AskWithoutAFirstLabelHidesButtonOneAndEnterStillAnswersTheFirst) {
  bool firstShown = true;
  OnNextDialog([&](QWidget* dialog) {
    firstShown = Button(dialog, "1")->isVisible();
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  EXPECT_EQ(XinDialogAsk("", "No", "Cancel", "%s", "Save?"), 0);
  EXPECT_FALSE(firstShown);
}

// This is the rule without an XinDismissAnswersLast in scope: both keys answer 0 although a second
// and a third button are shown and the second has the focus.
TEST_F(XinDialogsTest, EnterAndEscAnswerTheFirstButtonOfAQuestion) {
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    OnNextDialog([key](QWidget* dialog) {
      Button(dialog, "1003")->setFocus(); // the focus aside, Enter and Esc follow their rules
      QTest::keyClick(dialog, key);
    });
    EXPECT_EQ(XinDialogAsk("Yes", "No", "Cancel", "%s", "Save?"), 0) << key;
  }
}

TEST_F(XinDialogsTest, EscClosesNeitherANoteNorAnError) {
  bool stillOpen = false;
  OnNextDialog([&](QWidget* dialog) {
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close(); // the close box follows the cancel rule too
    // Read after both Esc and the close call, so the box has withstood the two; the click below is
    // what ends the loop.
    stillOpen = dialog->isVisible();
    Button(dialog, "1")->click();
  });
  XinDialogNote("note");
  EXPECT_TRUE(stillOpen);
  stillOpen = false;
  OnNextDialog([&](QWidget* dialog) {
    QTest::keyClick(dialog, Qt::Key_Escape);
    stillOpen = dialog->isVisible();
    // Enter stands for the OK button here, so the error box ends by key where the note was ended
    // by a click.
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  XinDialogError("error");
  EXPECT_TRUE(stillOpen);
}

// A question asked while an XinDismissAnswersLast lives: Enter answers as the first button shown,
// Esc and the close box as the last one shown. Keys go where a user's would: to the focused widget.
enum class QuestionEnd { Enter, Esc, CloseBox };

// One question, the way it is ended and the answer it must give.
struct QuestionCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores and must
  // be unique in the table.
  const char* name;
  // A null or empty label leaves its button out.
  const char* labels[3];
  QuestionEnd end;
  // Counts the places of the labels, hidden ones included: with "Yes", an empty label and "Later",
  // Esc answers 2 and not 1.
  int16_t answer;
};

const QuestionCase kQuestionCases[] = {
    {"OnlyTheSecondEnter", {nullptr, "Go", nullptr}, QuestionEnd::Enter, 1},
    {"OnlyTheSecondEsc", {nullptr, "Go", ""}, QuestionEnd::Esc, 1},
    {"TwoEnter", {"Yes", "No", nullptr}, QuestionEnd::Enter, 0},
    {"TwoEsc", {"Yes", "No", nullptr}, QuestionEnd::Esc, 1},
    {"TwoCloseBox", {"Yes", "No", ""}, QuestionEnd::CloseBox, 1},
    {"ThreeEnter", {"Yes", "No", "Later"}, QuestionEnd::Enter, 0},
    {"ThreeEsc", {"Yes", "No", "Later"}, QuestionEnd::Esc, 2},
    {"ThreeCloseBox", {"Yes", "No", "Later"}, QuestionEnd::CloseBox, 2},
    {"OnlyTheFirstEsc", {"OK", nullptr, nullptr}, QuestionEnd::Esc, 0},
    {"FirstAndThirdEsc", {"Yes", "", "Later"}, QuestionEnd::Esc, 2},
};

class XinDismissAnswersLastTest : public XinDialogsTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(XinDismissAnswersLastTest, EnterAnswersTheFirstLabelAndEscTheLast) {
  const QuestionCase& question = GetParam();
  bool closed = false;
  OnNextDialog([&](QWidget* dialog) {
    // The box's own focus widget: the application's may still be another window's while a loaded
    // machine has not yet activated the box.
    QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    if (question.end == QuestionEnd::CloseBox)
      dialog->close();
    else
      QTest::keyClick(target, question.end == QuestionEnd::Enter ? Qt::Key_Return : Qt::Key_Escape);
    // Keys and the close call act at once, so a box still visible here did not react to them.
    closed = !dialog->isVisible();
    if (!closed)
      dialog->hide(); // a box left open fails below rather than hanging the test
  });
  const char* const* labels = question.labels;
  // Needs a name: an unnamed temporary would be gone at the end of this statement, before the
  // question is asked.
  const XinDismissAnswersLast last;
  EXPECT_EQ(XinDialogAsk(labels[0], labels[1], labels[2], "%s", "Go on?"), question.answer);
  EXPECT_TRUE(closed);
}

INSTANTIATE_TEST_SUITE_P(Keys, XinDismissAnswersLastTest, ::testing::ValuesIn(kQuestionCases),
                         [](const ::testing::TestParamInfo<QuestionCase>& info) { return info.param.name; });

TEST_F(XinDialogsTest, TheQuestionBoxShowsOnlyTheLabelledButtons) {
  // Each entry starts as the opposite of what is expected for its button, so the action must have
  // filled them.
  bool shown[3] = {true, false, true};
  QString second;
  OnNextDialog([&](QWidget* dialog) {
    const char* ids[3] = {"1", "1003", "1000"};
    for (int index = 0; index < 3; ++index)
      shown[index] = Button(dialog, ids[index])->isVisible();
    second = Button(dialog, "1003")->text();
    Button(dialog, "1003")->click();
  });
  {
    const XinDismissAnswersLast last;
    EXPECT_EQ(XinDialogAsk("", "Go", nullptr, "%d%%", 5), 1);
  }
  EXPECT_FALSE(shown[0]);
  EXPECT_TRUE(shown[1]);
  EXPECT_FALSE(shown[2]);
  EXPECT_EQ(second, QStringLiteral("Go"));
}

// Two questions are nested here. The scope's question is open when its action asks another one,
// which must keep the ordinary rule and answer Esc with 0, while the outer one, dismissed after
// it, must still answer 2 as the last of its three buttons.
TEST_F(XinDialogsTest, OnlyTheQuestionAskedInTheScopeAnswersEscWithItsLastButton) {
  int16_t inner = -1;
  OnNextDialog([&](QWidget* outer) {
    // A question asked while the scope's question waits keeps the first button's rule.
    OnNextDialog([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    inner = XinDialogAsk("Continue", "Terminate", nullptr, "%s", "Inner?");
    // Sent once the inner question has returned, which shows that it did not use up the rule meant
    // for the outer one.
    QTest::keyClick(outer, Qt::Key_Escape);
  });
  {
    const XinDismissAnswersLast last;
    EXPECT_EQ(XinDialogAsk("Yes", "No", "Later", "%s", "Outer?"), 2);
  }
  EXPECT_EQ(inner, 0);
  // Once the scope has gone, Esc answers as the first button again.
  OnNextDialog([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  EXPECT_EQ(XinDialogAsk("Yes", "No", "Later", "%s", "After?"), 0);
}

// The wait cursor is turned on and not turned off by the test, so the 0 at the end is the work of
// the dialog.
TEST_F(XinDialogsTest, DialogsEndTheWaitCursor) {
  host_.App().WaitCursorOn();
  OnNextDialog([](QWidget* dialog) { Button(dialog, "1")->click(); });
  XinDialogNote("done");
  EXPECT_EQ(XinHost().wait_cursor_shown, 0);
}

TEST_F(XinDialogsTest, PromptStartsWithTheBufferSelectedAndWritesWithinItsSize) {
  // Six bytes leave room for five characters and the terminator, hence the maximum length of 5 and
  // the cut of "abcdefgh" to "abcde".
  char buffer[6] = "old";
  OnNextDialog([](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("1004"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("old"));
    EXPECT_EQ(edit->maxLength(), 5);
    edit->setText(QStringLiteral("abcdefgh"));
    Button(dialog, "1")->click();
  });
  // The prompt answers with the caller's own buffer when confirmed and with null when cancelled,
  // in which case the buffer keeps its text.
  EXPECT_EQ(XinDialogPrompt("Name:", buffer, sizeof buffer), buffer);
  EXPECT_STREQ(buffer, "abcde");

  OnNextDialog([](QWidget* dialog) {
    dialog->findChild<QLineEdit*>(QStringLiteral("1004"))->setText(QStringLiteral("zz"));
    // Button "2" is Cancel here: the typed "zz" must not reach the buffer.
    Button(dialog, "2")->click();
  });
  EXPECT_EQ(XinDialogPrompt("Name:", buffer, sizeof buffer), nullptr);
  EXPECT_STREQ(buffer, "abcde");
}

// Colours travel as numbers with red in the high byte of three: 0x00FF0000 is pure red, and the
// parts 0x12, 0x34 and 0x56 make 0x00123456.
TEST_F(XinDialogsTest, ColourStartsAtTheInitialColourAndAnswersTheChosenOne) {
  QColor start;
  OnNextDialog([&](QWidget* dialog) {
    auto* chooser = qobject_cast<QColorDialog*>(dialog);
    ASSERT_NE(chooser, nullptr);
    start = chooser->currentColor();
    chooser->accept();
  });
  int32_t chosen = 0;
  EXPECT_EQ(XinDialogColor(0x00FF0000, &chosen), 1);
  EXPECT_EQ(start, QColor(255, 0, 0));
  EXPECT_EQ(chosen, 0x00FF0000);

  OnNextDialog([](QWidget* dialog) {
    auto* chooser = qobject_cast<QColorDialog*>(dialog);
    chooser->setCurrentColor(QColor(0x12, 0x34, 0x56));
    chooser->accept();
  });
  EXPECT_EQ(XinDialogColor(0, &chosen), 1);
  EXPECT_EQ(chosen, 0x00123456);

  OnNextDialog([](QWidget* dialog) { qobject_cast<QColorDialog*>(dialog)->reject(); });
  // A marker value: that it is still 7 afterwards shows that cancelling writes nothing to the
  // output.
  chosen = 7;
  EXPECT_EQ(XinDialogColor(0x00FF0000, &chosen), 0);
  EXPECT_EQ(chosen, 7);
}

// Day, month and year serve as input and output. They set the date the calendar opens on and
// receive the chosen one, or stay as they are when the answer is 0.
TEST_F(XinDialogsTest, DateIsChosenOnTheCalendarOrLeftAloneWhenCancelled) {
  int16_t day = 14, month = 3, year = 2024;
  QDate start;
  OnNextDialog([&](QWidget* dialog) {
    // The main frame points to the calendar window while it is up, and the pointer must be null
    // again after the call.
    EXPECT_EQ(XinHost().main_frame->active_popup_calendar.data(), dialog);
    auto* calendar = dialog->findChild<QCalendarWidget*>();
    start = calendar->selectedDate();
    calendar->setSelectedDate(QDate(2025, 12, 31));
    // Selecting a date alone chooses nothing, as the second half shows; the activated signal,
    // which a double click or Enter sends, is what ends the pop-up with an answer.
    Q_EMIT calendar->activated(calendar->selectedDate());
  });
  EXPECT_NE(XinDialogDate(&day, &month, &year, 100, 120), 0);
  EXPECT_EQ(start, QDate(2024, 3, 14));
  EXPECT_EQ(day, 31);
  EXPECT_EQ(month, 12);
  EXPECT_EQ(year, 2025);
  EXPECT_EQ(XinHost().main_frame->active_popup_calendar.data(), nullptr);

  OnNextDialog([](QWidget* dialog) {
    dialog->findChild<QCalendarWidget*>()->setSelectedDate(QDate(2000, 1, 1));
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  EXPECT_EQ(XinDialogDate(&day, &month, &year, 0, 0), 0);
  EXPECT_EQ(day, 31);
  EXPECT_EQ(month, 12);
  EXPECT_EQ(year, 2025);
}

//! One of the host's modal dialogs, run over the window that has the focus.
struct OwnerGoneCase {
  const char* name;
  int (*run)(const char* folder); //!< runs the dialog and gives its answer
  int answer;                     //!< the answer once the window went during the run
};

// A note has no answer of its own; the 0 only fits it to the table's function type.
int GoneNote(const char*) {
  XinDialogNote("The window goes while this note is up");
  return 0;
}

int GoneError(const char*) {
  XinDialogError("The window goes while this error is up");
  return 0;
}

int GoneAsk(const char*) {
  return XinDialogAsk("Yes", "No", "Cancel", "%s", "Save?");
}

// Turns the returned pointer into a number: 1 for a confirmed prompt, 0 for a cancelled one.
int GonePrompt(const char*) {
  char buffer[8] = "old";
  return XinDialogPrompt("Name:", buffer, sizeof buffer) != nullptr;
}

int GoneColour(const char*) {
  int32_t chosen = 0;
  return XinDialogColor(0x00FF0000, &chosen);
}

int GoneAbout(const char*) {
  XinAboutBoxShow();
  return 0;
}

// Clearing the record first leaves its other fields unset and provides the terminator, since the
// copy stops one byte before the end of the field.
XinFileSpec StartIn(const char* folder) {
  XinFileSpec start;
  std::memset(&start, 0, sizeof start);
  std::strncpy(start.directory, folder, sizeof start.directory - 1);
  return start;
}

int GoneFile(const char* folder) {
  XinFileSpec start = StartIn(folder);
  return XinDialogFile("Open", &start, 0);
}

int GoneFolder(const char* folder) {
  XinFileSpec start = StartIn(folder);
  return XinDialogFolder("Folder", &start);
}

// A question answers as its cancel rule would (Esc: the first button); a chooser answers cancelled.
const OwnerGoneCase kOwnerGoneCases[] = {
    {"Note", GoneNote, 0},
    {"Error", GoneError, 0},
    {"Ask", GoneAsk, 0},
    {"Prompt", GonePrompt, 0},
    {"Colour", GoneColour, 0},
    {"About", GoneAbout, 0},
    {"File", GoneFile, kXinDialogCancelled},
    {"Folder", GoneFolder, kXinDialogCancelled},
};

class XinDialogOwnerGoneTest : public ::testing::TestWithParam<OwnerGoneCase> {
protected:
  //! A document window with the focus: the owner of the dialogs.
  XinWindow* FocusedDocument() {
    // The window must be active before the focus is set, because a widget takes the keyboard focus
    // only in the active window. Each failure returns null, which the test asserts on before it
    // opens a dialog.
    XinHost().main_frame->show();
    XinHost().main_frame->activateWindow();
    if (!QTest::qWaitForWindowActive(XinHost().main_frame))
      return nullptr;
    XinRect rect{10, 10, 210, 310};
    XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
    XinWindow* document = nullptr;
    if (!XinWindowCreate(&document, &def))
      return nullptr;
    document->host->setFocus();
    return document;
  }

  XinTestHost host_;
  QTemporaryDir folder_;
};

// Runs each dialog with a document as its owner and destroys that document from inside the
// dialog's loop. The call must return by itself with the table's answer, and the dialog must be
// gone with its owner.
TEST_P(XinDialogOwnerGoneTest, ADialogWhoseWindowIsDestroyedWhileItRunsEndsWithIt) {
  ASSERT_TRUE(folder_.isValid());
  XinWindow* document = FocusedDocument();
  ASSERT_NE(document, nullptr);
  // Makes sure that the document really is the owner; otherwise its end would say nothing about
  // the dialog.
  ASSERT_EQ(XinDialogOwnerGet(), document->host.data());
  // A QPointer turns null when its widget is deleted, so it can be checked after the call without
  // touching a dead window.
  QPointer<QWidget> shown;
  // Nothing is clicked or closed here: only the loss of the owner can end the loop.
  OnNextDialog([document, &shown](QWidget* dialog) {
    shown = dialog;
    XinWindowDestroy(document);
  });
  EXPECT_EQ(GetParam().run(folder_.path().toLocal8Bit().constData()), GetParam().answer);
  EXPECT_FALSE(XinWindowRecordAlive(document));
  EXPECT_TRUE(shown.isNull()) << "the dialog outlived its window";
}

INSTANTIATE_TEST_SUITE_P(Dialogs, XinDialogOwnerGoneTest, ::testing::ValuesIn(kOwnerGoneCases),
                         [](const ::testing::TestParamInfo<OwnerGoneCase>& info) { return info.param.name; });

// No XinTestHost is built, only the application object and a reset host state, so there is no main
// frame to take a caption from and the box shows its own, "Dialog". Cancel then gives null as it
// does elsewhere.
TEST(XinDialogsNoFrameTest, PromptKeepsItsOwnCaptionWithoutTitleOrFrame) {
  XinTestApplication();
  XinHostReset();
  QString caption;
  OnNextDialog([&](QWidget* dialog) {
    caption = dialog->windowTitle();
    Button(dialog, "2")->click();
  });
  char buffer[8] = "";
  EXPECT_EQ(XinDialogPrompt("Name:", buffer, sizeof buffer), nullptr);
  EXPECT_EQ(caption, QStringLiteral("Dialog"));
}

// No action is armed, so a box that did open would block the test: that both calls return is part
// of the check. Without a main frame XinDialogFatal comes back instead of ending the process, and
// the date stays unchanged.
TEST(XinDialogsNoFrameTest, FatalAndDateDoNothingBeforeTheMainFrame) {
  XinTestApplication();
  XinHostReset();
  XinDialogFatal("not shown");
  int16_t day = 1, month = 2, year = 2003;
  EXPECT_EQ(XinDialogDate(&day, &month, &year, 0, 0), 0);
  EXPECT_EQ(day, 1);
}

TEST(XinDialogsDeathTest, FatalShowsTheTextAndEndsTheProcessAsAFailure) {
  // The threadsafe style starts the test program afresh for the child process instead of
  // continuing from a copy of this one, so the host is built inside the statement below.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The exit with 3 is reached only if XinDialogFatal returns. The click on OK lets the fatal box
  // end, after which the process must exit with the fatal code.
  EXPECT_EXIT(
      {
        XinTestHost host;
        OnNextDialog([](QWidget* dialog) { Button(dialog, "1")->click(); });
        XinDialogFatal("fatal %d", 1);
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(kXinFatalExitCode), "");
}

} // namespace
