// Sounds, animation controls, the running window's rectangle and the actions
// on every open window, run in browser windows on the offscreen host; a
// sound's player is a stand-in program that notes each start, so a looping
// sound is seen starting again without an audio device.
#include "client/browser/actions/windows/XiBrActionSoundWindow.h"

#include "client/browser/actions/tests/ControlActionSupport.h"
#include "framework/widgets/XiAnimation.h"
#include "host/media/CXinAnimateWindow.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinSystem.h"
#include "host/native/XinWindowRecord.h"
#include "host/services/XinFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace xibractionsoundwindowtest {

namespace {

//! The statements of these actions, by the ids they register under.
const XiResCompositeProperty& Statements() {
  // Built once, on the first call, and shared by the tests. The ids must be those the actions
  // register under, since a parsed statement is matched to its action by id.
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    // These four have no child properties and are written with empty braces, as in "Beep { }".
    for (const auto& [name, id] : {std::pair{"Beep", 3451}, std::pair{"SoundStop", 3601},
                                   std::pair{"AllWindowsFocusUpdate", 3768},
                                   std::pair{"AllWindowsPendingChangesCheck", 3769}})
      (void)composite(top, name, id);
    const XiResCompositeProperty sound = composite(top, "SoundPlay", 3600);
    value(sound, "File", 3058, XiResKind::String);
    value(sound, "Repeat", 3078, XiResKind::Bool);
    const XiResCompositeProperty play = composite(top, "AnimationPlay", 3766);
    value(play, "Control", 3004, XiResKind::Short);
    value(play, "Repeat", 3078, XiResKind::Bool);
    value(play, "File", 3058, XiResKind::String);
    // These two take the control's id directly, as in "AnimationStop( 9 )", so each is itself a
    // Short property and not a composite with children.
    for (const auto& [name, id] : {std::pair{"AnimationStop", 3767}, std::pair{"ListSelectAll", 3751}}) {
      const XiResProperty definition(new XiResPropertyImp(name, id, XiResKind::Short));
      definition->SetMultiple(true);
      (void)top->AddChild(definition, true);
    }
    // Both statements share the same four side ids. The sides are expressions because the reading
    // statement names variables to be filled, while the setting one gives values.
    for (const auto& [name, id] : {std::pair{"WindowRectangleGet", 3733}, std::pair{"WindowRectangleSet", 3734}}) {
      const XiResCompositeProperty rect = composite(top, name, id);
      for (const auto& [side, sideId] :
           {std::pair{"Top", 1513}, std::pair{"Left", 1514}, std::pair{"Bottom", 1515}, std::pair{"Right", 1516}})
        value(rect, side, sideId, XiResKind::Expression);
    }
    const XiResCompositeProperty post = composite(top, "UserEventPost", 3853);
    value(post, "Event", 3579, XiResKind::Expression);
    value(post, "Text", 3854, XiResKind::Expression);
    return top;
  }();
  return root;
}

// Runs a statement either in a window's context or in the application's. The action and its text
// are the same in both; what differs is whether the action finds a window around it.
class XiBrActionSoundWindowTest : public controlactiontest::ControlActionTest {
protected:
  XiResActionStatus RunIn(const XiBrWindow& window, const std::string& text) {
    return RunStatementIn(Statements(), window->GetContext(), text);
  }
  XiResActionStatus RunOutside(const std::string& text) {
    return RunStatementIn(Statements(), *application_->GetContext(), text);
  }
  // Two handlers for the same event in one window: the first counts and keeps the text, the second
  // would set Count to 700, so a second handler running could not go unseen. Button 5 also serves
  // other tests as a control of the wrong kind.
  static const char* Events() {
    return "Window { Button { Id( 5 ) Top( 8 ) Left( 8 ) Bottom( 24 ) Right( 80 ) Text( \"Go\" ) } "
           "UserEvent { Event( 7 ) Text( Said ) Actions { Do( Count = Count + 1 ) } } "
           "UserEvent { Event( 7 ) Actions { Do( Count = 700 ) } } }";
  }
};

TEST_F(XiBrActionSoundWindowTest, AUserEventIsOfferedToEveryBrowserWindowAtOnce) {
  const XiBrWindow first = OpenWindow("First", Events());
  const XiBrWindow second = OpenWindow("Second", Events());
  // The id is an expression, 3 + 4 = 7. The event is posted from the first window only, yet both
  // windows handle it, taking Count from 0 to 2.
  EXPECT_EQ(RunIn(first, "UserEventPost { Event( 3 + 4 ) Text( \"hello\" ) }"), XiResActionStatus::Normal);
  EXPECT_EQ(Number("Count"), 2) << "each window's first handler of the id, and only it";
  EXPECT_EQ(Text("Said"), "hello");
  RunOutside("UserEventPost { Event( 7 ) }");
  EXPECT_EQ(Number("Count"), 4);
  EXPECT_EQ(Text("Said"), "") << "without a text the windows receive the empty text";
  // Neither a post without an id nor one with an id that has no handler reaches a script: Count
  // stays at 4 and Said does not become "x".
  RunOutside("UserEventPost { Text( \"x\" ) }");
  RunOutside("UserEventPost { Event( 8 ) Text( \"x\" ) }");
  EXPECT_EQ(Number("Count"), 4);
  EXPECT_EQ(Text("Said"), "");
}

TEST_F(XiBrActionSoundWindowTest, TheRectangleIsReadInTheFrameAndSetAsGiven) {
  const XiBrWindow window = OpenWindow("Placed", Events());
  // The value -1 marks a variable as untouched, so a side that was not asked for can be told from
  // one that was written.
  for (const char* name : {"T", "L", "B", "R"})
    AddApplicationVariable(name, XiValue::InitFromLong(-1));
  RunIn(window, "WindowRectangleGet { Top( T ) Left( L ) }");
  XinWindow* native = window->GetNativeWindow();
  XinRect expected{};
  (void)XinWindowRectGet(native, &expected);
  // The expected position is worked out apart from the action: the window's rectangle, moved into
  // the coordinates of its frame.
  XinWindowRectTranslate(native, XinWindowFrameGet(native), &expected);
  EXPECT_EQ(ApplicationVariable("T").AsLong(), expected.top);
  EXPECT_EQ(ApplicationVariable("L").AsLong(), expected.left);
  EXPECT_EQ(ApplicationVariable("B").AsLong(), -1) << "not asked: left alone";

  // Right is left out. Had the three given sides been applied, the height would have become 120 -
  // 20 = 100.
  RunIn(window, "WindowRectangleSet { Top( 20 ) Left( 30 ) Bottom( 120 ) }");
  XinRect now{};
  (void)XinWindowRectGet(native, &now);
  EXPECT_EQ(now.bottom - now.top, expected.bottom - expected.top) << "one side missing: nothing changes";
  RunIn(window, "WindowRectangleSet { Top( 20 ) Left( 30 ) Bottom( 120 ) Right( 230 ) }");
  (void)XinWindowRectGet(native, &now);
  // With four sides the size follows from them: 120 - 20 = 100 high and 230 - 30 = 200 wide.
  EXPECT_EQ(now.bottom - now.top, 100);
  EXPECT_EQ(now.right - now.left, 200);
  RunIn(window, "WindowRectangleGet { Top( T ) Left( L ) Bottom( B ) Right( R ) }");
  // Only differences are compared, so the check holds wherever the frame's origin lies.
  EXPECT_EQ(ApplicationVariable("B").AsLong() - ApplicationVariable("T").AsLong(), 100);
  EXPECT_EQ(ApplicationVariable("R").AsLong() - ApplicationVariable("L").AsLong(), 200);
}

TEST_F(XiBrActionSoundWindowTest, AnAnimationIdIsCheckedEachTimeItRuns) {
  const XiBrWindow window = OpenWindow("Animated", Events());
  // Errors are counted from here on, so the checks below index just those that the two statements
  // add.
  const size_t before = ReadErrors().size();
  // The window has no control 9, while control 5 exists but is no animation. The two cases give
  // different messages, and both are found only when the action runs, not when it is read.
  RunIn(window, "AnimationPlay { Control( 9 ) File( \"clip.avi\" ) }");
  RunIn(window, "AnimationStop( 5 )"); // a button
  ASSERT_EQ(ReadErrors().size(), before + 2) << "through the action's own error reference";
  EXPECT_EQ(ReadErrors()[before].code, 101);
  EXPECT_NE(ReadErrors()[before].message.find("3002 9"), std::string::npos) << ReadErrors()[before].message;
  EXPECT_NE(ReadErrors()[before + 1].message.find("3123"), std::string::npos) << ReadErrors()[before + 1].message;
  EXPECT_EQ(RunOutside("AnimationStop( 5 )"), XiResActionStatus::Normal) << "outside any window: nothing";
}

TEST_F(XiBrActionSoundWindowTest, ASoundFileIsLocatedWhenReadAndAnEmptyOnePlaysNothing) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const size_t before = ReadErrors().size();
  // The missing file costs one error at reading; running the action afterwards starts no sound,
  // even though Repeat is set.
  RunOutside("SoundPlay { File( \"no-such-sound.wav\" ) Repeat( True ) }");
  EXPECT_EQ(ReadErrors().size(), before + 1) << "a file not found is reported when read";
  EXPECT_FALSE(XinSoundPlaying());
  RunOutside("SoundPlay { Repeat( True ) }");
  EXPECT_FALSE(XinSoundPlaying());
  RunOutside("SoundStop { }");
  // A beep is not counted as a playing sound, so the state checked below stays false.
  RunOutside("Beep { }");
  EXPECT_FALSE(XinSoundPlaying());
}

//! A GIF of 1 x 1 frames of 50 ms each, written into the folder under the name; its path.
std::string WriteClip(const QTemporaryDir& folder, const char* name, int frames) {
  // The lengths are given explicitly because the literals contain zero bytes, at which a plain C
  // string would end.
  QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
  gif += QByteArray("\xFF\x00\x00\x00\x00\xFF", 6);
  gif += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
  const QByteArray frame("\x21\xF9\x04\x00\x05\x00\x00\x00\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 18);
  // Two data blocks alternate by index, so neighbouring frames differ.
  for (int index = 0; index < frames; ++index)
    gif += frame + QByteArray(index % 2 ? "\x02\x02\x4C\x01\x00" : "\x02\x02\x44\x01\x00", 5);
  gif += ';';
  QFile file(folder.filePath(QString::fromLatin1(name)));
  // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
  // void.
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(gif);
  // The data is flushed and the file closed when the local QFile goes out of scope here, so the
  // caller gets the path of a complete file.
  return file.fileName().toStdString();
}

// The clips differ in length so that the end state tells them apart: two frames of 50 ms last 100
// ms and end on index 1, three last 150 ms and end on index 2.
TEST_F(XiBrActionSoundWindowTest, PlayAndStopDriveTheWindowsAnimationControl) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string first = WriteClip(folder, "first.gif", 2);
  const std::string second = WriteClip(folder, "second.gif", 3);
  const XiBrWindow window = OpenWindow(
      "Animated", "Window { Animation { Id( 9 ) Top( 8 ) Left( 8 ) Bottom( 40 ) Right( 40 ) File( \"" + first + "\" ) } }");
  const XiControl control = ControlOf(window, 9);
  // The kind is asserted before the static_cast below, which checks nothing itself.
  ASSERT_TRUE(control && control->IsKindOf(XiAnimationImp::StaticClassId()));
  XinWindow* native = static_cast<XiAnimationImp&>(*control).GetAnimationWindow();
  ASSERT_NE(native, nullptr) << "the control has its animation window";
  // A raw pointer used to the end of the test, also after another file has been given, so the test
  // relies on the control keeping the same animation window.
  auto* clip = static_cast<CXinAnimateWindow*>(native->host.data());
  // The play at opening has to be over first; otherwise Playing() below could be true without the
  // action having done anything.
  ASSERT_TRUE(QTest::qWaitFor([clip] { return !clip->Playing(); }, 3000)) << "the clip played once at open";
  const size_t before = ReadErrors().size();

  RunIn(window, "AnimationPlay { Control( 9 ) Repeat( True ) }");
  EXPECT_TRUE(clip->Playing()) << "without a file the clip open plays";
  QTest::qWait(300); // three times the clip's length
  EXPECT_TRUE(clip->Playing()) << "a looping clip starts again";
  RunIn(window, "AnimationStop( 9 )");
  EXPECT_FALSE(clip->Playing());
  // With the timer gone too, no later tick can move the clip on.
  EXPECT_FALSE(clip->TimerSet());

  RunIn(window, "AnimationPlay { Control( 9 ) File( \"" + second + "\" ) }");
  EXPECT_TRUE(QTest::qWaitFor([clip] { return !clip->TimerSet(); }, 3000)) << "not looping: it ends";
  // Frames count from 0, so index 2 is the last of the three in the second clip; the first clip
  // has no such frame.
  EXPECT_EQ(clip->CurrentFrame(), 2) << "on the last frame of the file given";
  EXPECT_EQ(ReadErrors().size(), before);
}

//! The sound player found first on the path: a script that notes each start in the folder's "starts" and
//! plays for a tenth of a second.
class XiBrActionSoundLoopTest : public XiBrActionSoundWindowTest {
protected:
  void SetUp() override {
    XiBrActionSoundWindowTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    QFile player(folder_.filePath(QStringLiteral("aplay")));
    ASSERT_TRUE(player.open(QIODevice::WriteOnly));
    // The player's second argument is the sound file, and each start appends it as one line to the
    // log. The short sleep keeps the process alive long enough for the sound to be seen as
    // playing.
    player.write(QStringLiteral("#!/bin/sh\necho \"$2\" >> '%1'\nsleep 0.1\n").arg(Log()).toUtf8());
    // Closed before it can be run, so that the whole script is on disk.
    player.close();
    ASSERT_TRUE(player.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    path_ = qgetenv("PATH");
    // The folder goes in front, so this script is found before an installed player. The old path
    // stays behind it, because the script itself needs to find sleep.
    qputenv("PATH", folder_.path().toLocal8Bit() + ":" + path_);
    QFile sound(folder_.filePath(QStringLiteral("ring.wav")));
    ASSERT_TRUE(sound.open(QIODevice::WriteOnly));
    // The script only notes the name, so the file needs to exist but not to hold a playable sound.
    sound.write("RIFF");
  }
  // The sound is stopped while the changed path still applies, so a looping sound cannot start
  // once more with a player from the restored path.
  void TearDown() override {
    XinSoundStop();
    qputenv("PATH", path_);
    XiBrActionSoundWindowTest::TearDown();
  }
  QString Log() const { return folder_.filePath(QStringLiteral("starts")); }
  //! The files the player was started with, one a start.
  QStringList Starts() const {
    QFile log(Log());
    // The log does not exist until the player has started once; that counts as no starts.
    if (!log.open(QIODevice::ReadOnly))
      return {};
    // Each line ends in a newline, so splitting leaves an empty last piece; skipping it keeps one
    // entry for each start.
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  std::string Sound() const { return folder_.filePath(QStringLiteral("ring.wav")).toStdString(); }

  QTemporaryDir folder_;
  QByteArray path_;
};

TEST_F(XiBrActionSoundLoopTest, ALoopingSoundStartsAgainUntilStopped) {
  RunOutside("SoundPlay { File( \"" + Sound() + "\" ) Repeat( True ) }");
  // Three starts mean that the sound was started again twice after its player ended. The wait
  // keeps the event loop running.
  ASSERT_TRUE(QTest::qWaitFor([this] { return Starts().size() >= 3; }, 5000)) << Starts().join(',').toStdString();
  EXPECT_EQ(Starts().front().toStdString(), Sound());
  RunOutside("SoundStop { }");
  EXPECT_FALSE(XinSoundPlaying());
  // Counted after the stop, then compared 300 ms later, about three times the length of one play,
  // in which a restart would have been logged.
  const qsizetype stopped = Starts().size();
  QTest::qWait(300);
  EXPECT_EQ(Starts().size(), stopped) << "no start after the stop";
}

TEST_F(XiBrActionSoundLoopTest, ASoundPlayedOnceIsNotStartedAgain) {
  RunOutside("SoundPlay { File( \"" + Sound() + "\" ) }");
  EXPECT_TRUE(XinSoundPlaying());
  ASSERT_TRUE(QTest::qWaitFor([] { return !XinSoundPlaying(); }, 5000));
  // Twice the script's playing time, so that a wrongly repeated start would show in the log before
  // it is counted.
  QTest::qWait(200);
  EXPECT_EQ(Starts().size(), 1);
}

TEST_F(XiBrActionSoundWindowTest, FocusUpdateAndPendingChangesGoOverEveryWindow) {
  const XiBrWindow first = OpenWindow("First", Events());
  const XiBrWindow second = OpenWindow("Second", Events());
  EXPECT_EQ(RunIn(first, "AllWindowsFocusUpdate { }"), XiResActionStatus::Normal);
  EXPECT_EQ(RunIn(first, "AllWindowsPendingChangesCheck { }"), XiResActionStatus::Normal);
  // Count also shows that going over the windows runs none of their user event handlers, which
  // would have raised it from 0.
  EXPECT_EQ(Number("Count"), 0) << "no window has a pending-changes script";
  EXPECT_FALSE(first->IsClosed());
  EXPECT_FALSE(second->IsClosed());
}

// Id 5 is a button and id 77 names no control; in both cases the action finishes normally.
TEST_F(XiBrActionSoundWindowTest, ListSelectAllWithoutAListDoesNothing) {
  const XiBrWindow window = OpenWindow("Plain", Events());
  EXPECT_EQ(RunIn(window, "ListSelectAll( 5 )"), XiResActionStatus::Normal);
  EXPECT_EQ(RunIn(window, "ListSelectAll( 77 )"), XiResActionStatus::Normal);
}

} // namespace

} // namespace xibractionsoundwindowtest
