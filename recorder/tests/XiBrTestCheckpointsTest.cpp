// The checkpoints recorded into a real suite on the file database: the window
// states of all browser windows (the harness windows left out and hidden while
// recording) and of the active one, copies of a file database (open, or chosen
// through the file dialog when closed) and of files, pauses and screen images,
// each stored only when what it saves was written whole, and each forgetting
// the recorder's own menu command that asked for it.
#include "recorder/tests/RecorderTestSupport.h"

#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "host/tests/XinFileDialogChoice.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace recordercheckpointtest {

using recordertest::RecorderTest;
using T = XiBrTestSuiteTables;
using R = XiBrTestRecorderImp;

//! Runs the action on the next modal window that the test takes, from a timer inside its loop.
void OnModal(std::function<bool(QWidget*)> takes, std::function<void(QWidget*)> action) {
  // The timer lives on the heap without a parent because OnModal returns before it fires. It
  // deletes itself once it has served one dialog, so every expected dialog needs its own OnModal
  // call, made before the blocking call that opens the dialog.
  auto* timer = new QTimer;
  timer->setInterval(10);
  // The two functions are captured by value, since the parameters of OnModal are gone when the
  // first tick comes.
  QObject::connect(timer, &QTimer::timeout, [timer, takes, action] {
    QWidget* dialog = QApplication::activeModalWidget();
    // A tick that finds no modal window, one not yet shown, or one that the test does not take
    // leaves the timer running, so the next look comes 10 ms later.
    if (!dialog || !dialog->isVisible() || !takes(dialog))
      return;
    // Stopped before the action runs: the action may close the dialog or run an event loop, and a
    // further tick would then act a second time. deleteLater is used because this code runs inside
    // the timer's own signal.
    timer->stop();
    timer->deleteLater();
    action(dialog);
  });
  timer->start();
}

bool IsFileDialog(QWidget* dialog) { return qobject_cast<QFileDialog*>(dialog) != nullptr; }
// Takes whatever modal window is not a file dialog, so the note shown before the file dialog is
// told apart without knowing its class.
bool IsMessage(QWidget* dialog) { return !IsFileDialog(dialog); }

QByteArray Contents(const std::string& path) {
  QFile file(QString::fromStdString(path));
  // The marker keeps a missing file from passing as an empty one: a check for empty contents fails
  // on it.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

XinEvent CommandEvent(int32_t tag) {
  XinEvent event{};
  event.type = XinEventMenuCommand;
  event.command.command = tag;
  return event;
}

class CheckpointTest : public RecorderTest {
protected:
  //! The suite and the file database "Shop" (kept in the folder's "shop"), open.
  void StartSuiteAndShop() {
    // The definitions go in before PrepareDatabases, which is to open both databases, and the
    // recorder is fetched only after that succeeded.
    StartApplication();
    AddDefinition("KRTestSuite", kFileKind, "suite");
    AddDefinition("Shop", kFileKind, "shop");
    ASSERT_TRUE(application_->GetContext()->PrepareDatabases(sink_))
        << (lines_->lines.empty() ? "" : lines_->lines.front());
    recorder_ = XiBrTestRecorderImp::Of(*application_);
    ASSERT_NE(recorder_, nullptr);
  }
  XiDbDatabase Shop() const {
    XiBrContextImp& context = *application_->GetContext();
    // A linear search by exact name. Without a match the result is a null handle, so callers test
    // the handle before they use it.
    for (int32_t index = 0; index < context.GetDefinitionCount(); ++index)
      if (context.DefinitionAt(index).name == XiString("Shop"))
        return context.DefinitionAt(index).database;
    return XiDbDatabase();
  }
  //! The rows of the event type.
  std::vector<XiDbRow> EventsOf(int32_t type) const {
    std::vector<XiDbRow> rows;
    for (const XiDbRow& row : Events())
      if (Number(row, T::kEventType) == type)
        rows.push_back(row);
    return rows;
  }
  QString DataFile(const QString& name) const { return recorder_->GetDataFolder().ToQString() + "/" + name; }
  // Feeds the command straight to the recorder as an event of the main window and runs no menu
  // handler. It only leaves the row that the checkpoint called next has to remove.
  void Command(int32_t tag) { recorder_->RecordNativeEvent(XinMainWindowGet(), CommandEvent(tag)); }
  //! The menu tags of the recorded menu commands.
  std::vector<int32_t> Commands() const {
    std::vector<int32_t> tags;
    for (const XiDbRow& row : EventsOf(R::kEventMenuCommand))
      tags.push_back(Number(row, T::kEventMenuTag));
    return tags;
  }
};

TEST_F(CheckpointTest, AllWindowsWritesOneElementPerBrowserWindowAndLeavesTheHarnessOut) {
  StartSuite();
  OpenWindow("Orders");
  XiBrWindowImp& tools = OpenWindow("Tools");
  recorder_->AddWindow(tools.GetNativeWindow());
  recorder_->AddWindow(XinMainWindowGet()); // never a harness window
  // The count is 1 after two calls of AddWindow, so the main window was refused.
  EXPECT_EQ(recorder_->GetHarnessWindowCount(), 1);
  ASSERT_TRUE(Begin(1));
  EXPECT_FALSE(tools.IsVisible()); // hidden while recording
  // No checkpoint was asked for here: Begin itself records the state of all windows as the
  // recording starts, which gives the one row.
  const std::vector<XiDbRow> checkpoints = EventsOf(R::kEventAllWindows);
  ASSERT_EQ(checkpoints.size(), 1U);
  const QByteArray text = Contents(Text(checkpoints[0], T::kFileName));
  // Orders and Tools are both open, so a single element shows that the harness window was left
  // out.
  EXPECT_EQ(text.count("Window {"), 1) << text.constData();
  EXPECT_TRUE(text.contains("Name(")) << text.constData(); // what the window's interface writes
  recorder_->EndRecording();
  EXPECT_TRUE(tools.IsVisible());
  // A harness window that closed leaves the list when the list is shown next.
  (void)tools.Close(true);
  browsertest::Pump();
  recorder_->ShowHarnessWindows(true);
  EXPECT_EQ(recorder_->GetHarnessWindowCount(), 0);
}

TEST_F(CheckpointTest, AllWindowsWithoutAWindowStoresTheEmptyRootAndWorksWhilePaused) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  // The checkpoint that Begin writes is the first row of the recording, ahead of anything that the
  // test does.
  const std::string first = Text(Events()[0], T::kFileName);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(first)));
  // No browser window is open, so the root has nothing to write. The file must exist all the same,
  // which the line before checks, as a missing file would read as the marker text.
  EXPECT_TRUE(Contents(first).trimmed().isEmpty());
  Command(R::kTagAllWindowsCheckpoint);
  // The command was recorded before the pause and the checkpoint comes after it, so the forgetting
  // has to work in the paused state as well.
  recorder_->PauseRecording(0, false);
  recorder_->CheckpointAllWindows();
  // One row from Begin and one from the call made while paused.
  EXPECT_EQ(EventsOf(R::kEventAllWindows).size(), 2U);
  EXPECT_TRUE(Commands().empty()); // the command that asked for it went
  recorder_->EndRecording();
  recorder_->CheckpointAllWindows(); // idle: nothing
  EXPECT_EQ(EventsOf(R::kEventAllWindows).size(), 2U);
}

TEST_F(CheckpointTest, AWindowCheckpointSavesTheActiveBrowserWindowOnly) {
  StartSuite();
  XiBrWindowImp& window = OpenWindow("Orders");
  ASSERT_TRUE(Begin(1));
  XinWindowFocusSet(window.GetNativeWindow());
  // The focus change may take effect only after events have been handled. Without the wait the
  // checkpoint could find another window active and store nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    browsertest::Pump();
    return XinActiveWindowGet() == window.GetNativeWindow();
  })) << "the window did not become the active one";
  Command(R::kTagWindowCheckpoint);
  recorder_->CheckpointWindow();
  const std::vector<XiDbRow> rows = EventsOf(R::kEventWindow);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(Text(rows[0], T::kEventWindow), "Orders");
  EXPECT_EQ(Number(rows[0], T::kEventWindowInstance), 1);
  EXPECT_TRUE(QFileInfo(QString::fromStdString(Text(rows[0], T::kFileName))).fileName().startsWith("win"));
  // The file holds the window's own properties directly under the root, unlike the file for all
  // windows, which wraps each window in an element.
  const QByteArray text = Contents(Text(rows[0], T::kFileName));
  EXPECT_FALSE(text.contains("Window {")) << text.constData(); // the window's state is the root's
  EXPECT_TRUE(text.contains("Name(")) << text.constData();
  EXPECT_TRUE(Commands().empty());
}

TEST_F(CheckpointTest, AWindowCheckpointOfTheMainWindowStoresNothingAndWhilePausedDoesNothing) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  // With the main window active there is no browser window to save, so the checkpoint gets as far
  // as forgetting its command and then stores no row.
  XinWindowFocusSet(XinMainWindowGet());
  browsertest::Pump();
  Command(R::kTagWindowCheckpoint);
  recorder_->CheckpointWindow();
  EXPECT_TRUE(EventsOf(R::kEventWindow).empty());
  EXPECT_TRUE(Commands().empty()); // forgotten all the same
  // This command stays in the recording: while paused a window checkpoint returns before it
  // touches any row, whereas the checkpoint of all windows still works then.
  Command(R::kTagWindowCheckpoint);
  recorder_->PauseRecording(0, false);
  recorder_->CheckpointWindow();
  EXPECT_EQ(Commands(), std::vector<int32_t>{R::kTagWindowCheckpoint}); // not even forgotten
}

TEST_F(CheckpointTest, AnOpenDatabaseIsCopiedIntoTheDataFolderAndOpenedAgain) {
  StartSuiteAndShop();
  ASSERT_TRUE(Shop() && Shop()->IsOpen());
  ASSERT_TRUE(Begin(1));
  Command(R::kTagDatabaseCheckpoint);
  recorder_->CheckpointDatabase(XiString("Shop"));
  recorder_->PauseRecording(0, false);
  recorder_->CheckpointDatabase(XiString("Shop")); // paused: recorded too
  const std::vector<XiDbRow> rows = EventsOf(R::kEventDatabase);
  ASSERT_EQ(rows.size(), 2U);
  // The row names the file set by its path without an extension, while the copy is named without
  // its folder: the database name and a four-digit number that counts up, Shop0000 and then
  // Shop0001.
  EXPECT_EQ(Text(rows[0], T::kFileName), Path("shop"));
  EXPECT_EQ(Text(rows[0], T::kDatabaseName), "Shop");
  EXPECT_EQ(Text(rows[0], T::kCopyFileName), "Shop0000");
  EXPECT_EQ(Text(rows[1], T::kCopyFileName), "Shop0001");
  // A file database is a set of four files, and the copy counts only when all of them have
  // arrived.
  for (const char* extension : {".dat", ".inf", ".idx", ".def"})
    EXPECT_TRUE(QFile::exists(DataFile(QString("Shop0000") + extension))) << extension;
  EXPECT_TRUE(Shop()->IsOpen());
  EXPECT_TRUE(Commands().empty());
}

TEST_F(CheckpointTest, ADatabaseCheckpointOfAnUnknownDatabaseOrAFailedCopyStoresNothing) {
  StartSuiteAndShop();
  ASSERT_TRUE(Begin(1));
  Command(R::kTagDatabaseCheckpoint);
  recorder_->CheckpointDatabase(XiString("Nowhere"));
  EXPECT_TRUE(Commands().empty()); // forgotten all the same
  // "shop" is the name of the files on disk and "Shop" that of the database, so this lookup finds
  // nothing.
  recorder_->CheckpointDatabase(XiString("shop")); // names compare exactly
  // A file set of which only the data file is there cannot be copied: its row is not stored.
  ASSERT_TRUE(Shop()->Close(false));
  Write("ghost.dat", "");
  // Must be armed before CheckpointDatabase, which does not return while its dialogs are open. The
  // handlers form a chain: the first answers the note and arms the second for the file dialog that
  // follows.
  OnModal(IsMessage, [this](QWidget* note) {
    note->findChild<QPushButton*>(QStringLiteral("1"))->click();
    // Copied into the inner handler by value, because this local is gone when the file dialog
    // appears.
    const QString chosen = QString::fromStdString(Path("ghost.dat"));
    OnModal(IsFileDialog, [chosen](QWidget* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      XinChooseInFileDialog(files, chosen);
      static_cast<QDialog*>(files)->accept(); // the file dialog's own accept, through the public one
    });
  });
  recorder_->CheckpointDatabase(XiString("Shop"));
  // Covers all three attempts of the test: the unknown name, the name in the wrong case and the
  // copy that failed.
  EXPECT_TRUE(EventsOf(R::kEventDatabase).empty());
  // The copy that failed must not leave a part of its file set behind either.
  EXPECT_TRUE(QDir(recorder_->GetDataFolder().ToQString()).entryList({"Shop*"}, QDir::Files).isEmpty());
}

TEST_F(CheckpointTest, AClosedDatabaseIsChosenThroughTheFileDialog) {
  StartSuiteAndShop();
  ASSERT_TRUE(Shop()->Close(false));
  ASSERT_TRUE(Begin(1));
  QString noted;
  OnModal(IsMessage, [&](QWidget* note) {
    noted = QStringLiteral("shown");
    note->findChild<QPushButton*>(QStringLiteral("1"))->click();
    // The note's modal loop cannot return before this handler does, so arming after the click is
    // still in time for the file dialog.
    OnModal(IsFileDialog, [](QWidget* dialog) { qobject_cast<QFileDialog*>(dialog)->reject(); });
  });
  recorder_->CheckpointDatabase(XiString("Shop"));
  // Shows that the note really came up; the empty list below would also result if the checkpoint
  // had asked nothing.
  EXPECT_EQ(noted, QStringLiteral("shown"));
  EXPECT_TRUE(EventsOf(R::kEventDatabase).empty()); // cancelled

  OnModal(IsMessage, [this](QWidget* note) {
    note->findChild<QPushButton*>(QStringLiteral("1"))->click();
    const QString chosen = QString::fromStdString(Path("shop.dat"));
    OnModal(IsFileDialog, [chosen](QWidget* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      XinChooseInFileDialog(files, chosen);
      static_cast<QDialog*>(files)->accept(); // the file dialog's own accept, through the public one
    });
  });
  recorder_->CheckpointDatabase(XiString("Shop"));
  const std::vector<XiDbRow> rows = EventsOf(R::kEventDatabase);
  ASSERT_EQ(rows.size(), 1U);
  // The file chosen was shop.dat; the row drops the extension and so reads the same as for an open
  // database.
  EXPECT_EQ(Text(rows[0], T::kFileName), Path("shop"));
  // The number is still 0000: the cancelled attempt used none up.
  EXPECT_EQ(Text(rows[0], T::kCopyFileName), "Shop0000");
  EXPECT_FALSE(Shop()->IsOpen()); // it stays as it was
}

TEST_F(CheckpointTest, AFileIsCopiedWholeAndAMissingOneStoresNothing) {
  StartSuite();
  std::string large(10000, '\0');
  // As 7 is odd, the bytes run through all 256 values before they repeat: index 1 gives 7 and
  // index 37 gives 259, stored as 3. Zero bytes and line ends are among them, so a copy that
  // stopped at a zero or translated line ends would show.
  for (size_t index = 0; index < large.size(); ++index)
    large[index] = static_cast<char>(index * 7);
  Write("large.bin", large);
  Write("empty.txt", "");
  ASSERT_TRUE(Begin(1));
  Command(R::kTagFileCheckpoint);
  recorder_->CheckpointFile(XiString(Path("large.bin").c_str()));
  recorder_->CheckpointFile(XiString(Path("empty.txt").c_str()));
  Command(R::kTagFileCheckpoint);
  recorder_->CheckpointFile(XiString(Path("missing.txt").c_str()));
  const std::vector<XiDbRow> rows = EventsOf(R::kEventFile);
  ASSERT_EQ(rows.size(), 2U);
  // Unlike a database row, a file row keeps the extension, and its copy is named with the full
  // path, which Contents can open as it stands.
  EXPECT_EQ(Text(rows[0], T::kFileName), Path("large.bin"));
  const QString copy = QString::fromStdString(Text(rows[0], T::kCopyFileName));
  EXPECT_TRUE(QFileInfo(copy).fileName().startsWith("fil"));
  // The size is passed along because the data begins with a zero byte, at which a plain C string
  // would end.
  EXPECT_EQ(Contents(copy.toStdString()), QByteArray(large.data(), static_cast<int>(large.size())));
  EXPECT_TRUE(Contents(Text(rows[1], T::kCopyFileName)).isEmpty());
  EXPECT_TRUE(Commands().empty()); // both commands forgotten, the missing file's too
}

TEST_F(CheckpointTest, ACopyThatCannotBeMadeLeavesNoTargetAndHarmsNoFile) {
  StartSuite();
  Write("source.txt", "text");
  Write("kept.txt", "kept");
  EXPECT_FALSE(R::CopyFileContents(XiString(Path("source.txt").c_str()), XiString(Path("nowhere/copy.txt").c_str())));
  // The target exists here and the source does not, so the source has to be opened first; opening
  // the target for writing before that would empty kept.txt.
  EXPECT_FALSE(R::CopyFileContents(XiString(Path("missing.txt").c_str()), XiString(Path("kept.txt").c_str())));
  EXPECT_EQ(Contents(Path("kept.txt")), QByteArray("kept"));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("folder"))));
  // A folder exists but cannot be read as a file, so the failure may show only after the target
  // was created. The target must then be gone again.
  EXPECT_FALSE(R::CopyFileContents(XiString(Path("folder").c_str()), XiString(Path("copy.txt").c_str())));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("copy.txt"))));
  EXPECT_TRUE(R::CopyFileContents(XiString(Path("source.txt").c_str()), XiString(Path("copy.txt").c_str())));
  EXPECT_EQ(Contents(Path("copy.txt")), QByteArray("text"));
}

TEST_F(CheckpointTest, APauseIsRecordedWhileRecordingOrPausedOnly) {
  StartSuite();
  // The length 9 must turn up in no row: the two rows below are those of 5 and 7.
  recorder_->InsertPause(9); // idle
  ASSERT_TRUE(Begin(1));
  Command(R::kTagPause);
  recorder_->InsertPause(5);
  recorder_->PauseRecording(0, false);
  recorder_->InsertPause(7);
  const std::vector<XiDbRow> rows = EventsOf(R::kEventPause);
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(Number(rows[0], T::kPauseLength), 5);
  EXPECT_EQ(Number(rows[1], T::kPauseLength), 7);
  // No browser window is open in this test, and the row still carries a window name.
  EXPECT_EQ(Text(rows[0], T::kEventWindow), "TaskWindow");
  EXPECT_TRUE(Commands().empty());
}

TEST_F(CheckpointTest, AScreenImageOfTheMainWindowIsA24BitBitmapOfItsSize) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  Command(R::kTagScreenImage);
  recorder_->CheckpointScreenImage(0);
  recorder_->CheckpointScreenImage(5); // no such area: nothing, and no file left
  const std::vector<XiDbRow> rows = EventsOf(R::kEventScreenImage);
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(Number(rows[0], T::kEventKeyMode), 0);
  const std::string file = Text(rows[0], T::kFileName);
  EXPECT_TRUE(QFileInfo(QString::fromStdString(file)).fileName().startsWith("bmp"));
  const QByteArray bytes = Contents(file);
  // 54 bytes are the two headers of a bitmap file, 14 and 40 long. The check has to stop the test,
  // as the lines below index into the data.
  ASSERT_GT(bytes.size(), 54);
  EXPECT_EQ(bytes.left(2), QByteArray("BM"));
  // The bit count lies 14 bytes into the second header, hence at 14 + 14 = 28; its low byte is
  // enough for 24.
  EXPECT_EQ(static_cast<uint8_t>(bytes[28]), 24); // bits per pixel
  // The outer rectangle includes the frame, so the image has to cover the whole window and not
  // just its client area.
  XinRect outer{};
  (void)XinWindowOuterRectGet(XinMainWindowGet(), &outer);
  const QImage image(QString::fromStdString(file));
  EXPECT_EQ(image.width(), outer.right - outer.left);
  EXPECT_EQ(image.height(), outer.bottom - outer.top);
  EXPECT_TRUE(Commands().empty());
  int32_t bitmaps = 0;
  for (const QString& name : QDir(recorder_->GetDataFolder().ToQString()).entryList(QDir::Files))
    bitmaps += name.startsWith("bmp") ? 1 : 0;
  // One file for one row: the refused area 5 left no bitmap behind.
  EXPECT_EQ(bitmaps, 1);
}

} // namespace recordercheckpointtest
