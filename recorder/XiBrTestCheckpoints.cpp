// The checkpoints of the test recorder: events that save what the application
// shows at that moment into the data folder (the contents of every browser
// window or of the active one as resource trees in the text form, a copy of a
// file database, a copy of a file, a screen image) and the recorded pause.
// Each file is made new and empty first under a unique name of its prefix;
// an event's rows are stored only when what it saves was written whole.
#include "recorder/XiBrTestRecorder.h"
#include "recorder/XiBrTestRecorderSupport.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrDatabaseDefinition.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrWindow.h"
#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/model/XiDbDatabase.h"
#include "framework/app/XiApplication.h"
#include "framework/app/XiWindow.h"
#include "host/native/XinBitmapWindow.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "host/services/XinDialogs.h"
#include "host/services/XinFileDialogs.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/project/XiResProject.h"
#include "resources/text/XiResOutputText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

using Tables = XiBrTestSuiteTables;
using recordersupport::CurrentFolder;
using recordersupport::FindSchemaDatabase;
using recordersupport::IsFileDatabase;

namespace {

constexpr int32_t kCopyBlock = 8192;

} // namespace

// Answers the full path of a new, empty file that the caller then fills. The answer is empty
// without a data folder, when a file cannot be created, or when all 65536 names of the prefix are
// taken, so callers test it before they store the name.
XiString XiBrTestRecorderImp::MakeCheckpointFile(const char* prefix, const char* extension) const {
  if (tables_.dataFolder.IsEmpty())
    return XiString();
  const std::string folder = tables_.dataFolder.GetText();
  // Names of the prefix and four hexadecimal digits, tried from a random start until one is new.
  uint32_t number = QRandomGenerator::global()->bounded(0x10000u);
  // The mask wraps the number from FFFF to 0000, so each name is tried once wherever the search
  // starts.
  for (int32_t tried = 0; tried < 0x10000; ++tried, number = (number + 1) & 0xFFFFu) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%04X%s", prefix, static_cast<unsigned>(number), extension);
    const std::string path = folder + "/" + name;
    // O_EXCL makes the test for an existing file and the creation one step: two recorders sharing
    // a folder cannot both get the same name.
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor >= 0) {
      (void)::close(descriptor);
      return XiString(path.c_str());
    }
    // Only a taken name is worth another try; an error such as a missing folder would meet the
    // next name as well.
    if (errno != EEXIST)
      return XiString();
  }
  return XiString();
}

// Builds the tree in memory, for the checkpoints here and for a playback that compares it with a
// saved one. With a browser window given, its description goes directly under the root; with null,
// each open window gets an element of its own. The node is empty when the main project lacks the
// definition.
XiResNode XiBrTestRecorderImp::BuildWindowState(const char* definitionName, XiWindowImp* only) const {
  const XiResProject project = application_.FindProjectForName(XiString());
  const XiResCompositeProperty& schema = project ? project->GetSchema() : XiResCompositeProperty();
  const XiResBaseProperty definition = schema ? schema->FindChild(XiString(definitionName), nullptr)
                                              : XiResBaseProperty();
  if (!definition)
    return XiResNode();
  XiResNodeWriter writer(definition);
  if (XiBrWindowImp* window = XiBrWindowOf(only)) {
    (void)window->BrInterface().WriteDescription(writer);
  } else if (!only) {
    XiApplicationWindowIter iter;
    for (bool more = iter.First(); more; more = iter.Next()) {
      XiBrWindowImp* open = XiBrWindowOf(iter.Current());
      // Harness windows belong to the test script, so they stay out of the state. BeginById is
      // tested last because it opens an element, which must be closed by the End below; a skipped
      // window must not open one.
      if (!open || open->IsClosed() || IsHarnessWindow(open->GetNativeWindow()) ||
          !writer.BeginById(kWindowElementId))
        continue;
      (void)open->BrInterface().WriteDescription(writer);
      (void)writer.End(kWindowElementId);
    }
  }
  return writer.GetRoot();
}

bool XiBrTestRecorderImp::WriteStateFile(const XiString& file, const XiResNode& root) {
  // The writer's own faults are collected here and not reported; only a file not written whole fails.
  const XiErrorGroup errors(new XiErrorGroupImp(0));
  const XiResOutputText output(new XiResOutputTextImp(file, XiError(errors.Get()), XiResOutputTextImp::kCreate));
  const bool written = root->Write(XiResOutput(output.Get()), false, false);
  // Finish stands first so that it runs even when the tree was not written; the other order would
  // skip it.
  return output->Finish() && written;
}

bool XiBrTestRecorderImp::WriteWindowState(const XiString& file, const char* definitionName,
                                           XiWindowImp* only) const {
  const XiResNode root = BuildWindowState(definitionName, only);
  return root && WriteStateFile(file, root);
}

// Also allowed while paused, unlike the checkpoint of one window. The rows are filled first but
// count for nothing until InsertEventRows, so each early return leaves no event behind.
void XiBrTestRecorderImp::CheckpointAllWindows() {
  if (GetState() != kRecording && GetState() != kPaused)
    return;
  ForgetMenuCommand(kTagAllWindowsCheckpoint);
  const EventRows rows = PrepareEventRows(XinMainWindowGet(), false);
  SetEvent(rows, Tables::kEventType, kEventAllWindows);
  const XiString file = MakeCheckpointFile("app");
  if (file.IsEmpty())
    return;
  SetEvent(rows, Tables::kFileName, file);
  if (WriteWindowState(file, "ApplicationState", nullptr))
    (void)InsertEventRows(rows);
}

void XiBrTestRecorderImp::CheckpointWindow() {
  if (GetState() != kRecording)
    return;
  ForgetMenuCommand(kTagWindowCheckpoint);
  XinWindow* active = XinActiveWindowGet();
  const EventRows rows = PrepareEventRows(active, false);
  SetEvent(rows, Tables::kEventType, kEventWindow);
  // The active native window may be absent or be no browser window; both are sorted out before a
  // file is made.
  const XiWindow window = active ? XiWindowImp::FindByNativeWindow(active) : XiWindow();
  if (!window || !XiBrWindowOf(window.Get()))
    return;
  const XiString file = MakeCheckpointFile("win");
  if (file.IsEmpty())
    return;
  SetEvent(rows, Tables::kFileName, file);
  if (WriteWindowState(file, "WindowState", window.Get()))
    (void)InsertEventRows(rows);
}

// Copies the file set of a file database into the data folder. An open database is closed for the
// copy and opened again; for a closed one the user is asked which file to take. The row names the
// original by its path and the copy by its file name alone, which the playback joins to the data
// folder again.
void XiBrTestRecorderImp::CheckpointDatabase(const XiString& name) {
  if (GetState() != kRecording && GetState() != kPaused)
    return;
  ForgetMenuCommand(kTagDatabaseCheckpoint);
  const EventRows rows = PrepareEventRows(XinMainWindowGet(), false);
  SetEvent(rows, Tables::kEventType, kEventDatabase);
  const XiDbDatabase database = FindSchemaDatabase(application_, name);
  if (!database || !IsFileDatabase(*database) || tables_.dataFolder.IsEmpty())
    return;
  const bool wasOpen = database->IsOpen();
  QString location, openFolder, source;
  if (wasOpen) {
    // Closing stores the database's working copy where it lives; that file set is copied.
    location = database->GetLocation().ToQString();
    openFolder = database->GetOpenDirectory().ToQString();
    // A relative location counts from the folder the database was opened in: "../db/main" opened
    // in /work/app gives /work/db/main.
    source = QDir::cleanPath(QDir(openFolder).absoluteFilePath(location));
    if (!database->Close(false))
      return;
  } else {
    XiString question;
    XinDialogNote("%s", GetString(question, kMsgChooseDatabase).GetText());
    XinFileSpec chosen{};
    chosen.extension = "dat";
    if (XinDialogFile("Choose database file", &chosen, 0) != kXinDialogChosen)
      return;
    QString file = QFileInfo(QString::fromLocal8Bit(chosen.name)).fileName();
    // The file set is addressed by its base name, so "main.dat" becomes "main".
    file.chop(4); // the extension
    source = QDir::cleanPath(QDir(QString::fromLocal8Bit(chosen.directory)).filePath(file));
  }
  const QString folder = tables_.dataFolder.ToQString();
  const XiString copy = database->MakeTableFileName(XiString(folder + '/' + database->GetName().ToQString()), 0);
  const bool copied = database->CopyFiles(XiString(source), copy);
  // Reopening comes before the test of the copy, so that a failed copy does not leave the
  // application with its database closed. The folder is set for the call because the location may
  // be relative to it.
  if (wasOpen) {
    const CurrentFolder current(openFolder);
    (void)database->Open(XiString(location), XiString(), XiString(), XiString());
  }
  if (!copied)
    return;
  SetEvent(rows, Tables::kFileName, XiString(source));
  SetEvent(rows, Tables::kCopyFileName, XiString(QFileInfo(copy.ToQString()).fileName()));
  SetEvent(rows, Tables::kDatabaseName, name);
  (void)InsertEventRows(rows);
}

void XiBrTestRecorderImp::CheckpointFile(const XiString& path) {
  if (GetState() != kRecording && GetState() != kPaused)
    return;
  ForgetMenuCommand(kTagFileCheckpoint);
  // A trial opening: an unreadable file ends the checkpoint before an empty copy is made for it.
  QFile readable(path.ToQString());
  if (!readable.open(QIODevice::ReadOnly))
    return;
  readable.close();
  const EventRows rows = PrepareEventRows(XinMainWindowGet(), false);
  SetEvent(rows, Tables::kEventType, kEventFile);
  SetEvent(rows, Tables::kFileName, path);
  const XiString copy = MakeCheckpointFile("fil");
  if (copy.IsEmpty())
    return;
  // The full path is stored here, as the playback opens this copy by the name in the row.
  SetEvent(rows, Tables::kCopyFileName, copy);
  if (CopyFileContents(path, copy))
    (void)InsertEventRows(rows);
}

void XiBrTestRecorderImp::InsertPause(int32_t length) {
  if (GetState() != kRecording && GetState() != kPaused)
    return;
  ForgetMenuCommand(kTagPause);
  const EventRows rows = PrepareEventRows(XinMainWindowGet(), false);
  SetEvent(rows, Tables::kEventType, kEventPause);
  // The length is stored as given, with no range check here.
  SetEvent(rows, Tables::kPauseLength, length);
  (void)InsertEventRows(rows);
}

void XiBrTestRecorderImp::CheckpointScreenImage(int32_t area) {
  if (GetState() != kRecording && GetState() != kPaused)
    return;
  ForgetMenuCommand(kTagScreenImage);
  const EventRows rows = PrepareEventRows(XinMainWindowGet(), false);
  SetEvent(rows, Tables::kEventType, kEventScreenImage);
  // Area 0 is the main window, 1 the active one and 2 the screen. Another number gives null and
  // ends the checkpoint, as does a missing active window.
  XinWindow* window = area == 0 ? XinMainWindowGet() : area == 1 ? XinActiveWindowGet()
                                                     : area == 2 ? XinScreenWindowGet() : nullptr;
  if (!window)
    return;
  const XiString file = MakeCheckpointFile("bmp", ".bmp"); // the bitmap writer goes by the extension
  if (file.IsEmpty())
    return;
  SetEvent(rows, Tables::kFileName, file);
  SetEvent(rows, Tables::kEventKeyMode, area);
  XinRect rect{};
  (void)XinWindowOuterRectGet(window, &rect);
  // The rectangle is moved to the origin with its size kept: top 100, left 50, bottom 700, right
  // 850 becomes 0, 0, 600, 800.
  rect = XinRect{0, 0, rect.bottom - rect.top, rect.right - rect.left};
  if (XinWindowSnapshotSave(window, file.GetText(), &rect, &rect)) {
    (void)InsertEventRows(rows);
    return;
  }
  (void)QFile::remove(file.ToQString()); // no row names it
}

// True only when every byte was read and written. If the source does not open, the target is
// neither truncated nor removed.
bool XiBrTestRecorderImp::CopyFileContents(const XiString& source, const XiString& target) {
  std::ifstream in(source.GetText(), std::ios::binary);
  std::ofstream out;
  if (in.is_open())
    out.open(target.GetText(), std::ios::binary | std::ios::trunc);
  const bool targetOpened = out.is_open();
  bool copied = in.is_open() && targetOpened;
  char block[kCopyBlock];
  // The last read usually comes up short and ends the stream, yet its bytes are still written. A
  // file of 20000 bytes goes as 8192, 8192 and 3616; an empty one writes nothing and counts as
  // copied.
  while (copied && in) {
    in.read(block, kCopyBlock);
    const std::streamsize got = in.gcount();
    if (in.bad() || (got > 0 && !out.write(block, got)))
      copied = false;
  }
  // Closing flushes what is still buffered, so a full disk may show only here; the result is
  // therefore tested after it.
  if (targetOpened)
    out.close();
  if (copied && !out.fail())
    return true;
  // A copy cut short is no copy: the target made here goes.
  if (targetOpened)
    (void)std::remove(target.GetText());
  return false;
}
