// The checkpoints a playback takes again: the states of all windows or of
// one window are taken anew and compared with the trees saved at recording
// time, the file checkpoint compares the application's file with its saved
// copy line by line, and the database checkpoint puts the saved copy of a
// database's file set back in place.
#include "recorder/XiBrTestRecorder.h"

#include "client/browser/XiBrWindow.h"
#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "recorder/XiBrTestRecorderSupport.h"
#include "resources/nodes/XiResVariableContext.h"
#include "resources/nodes/XiResource.h"
#include "resources/text/XiResCharStream.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"

#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int32_t kMsgCannotOpen = 3139;
constexpr int32_t kMsgFilesDiffer = 3140;
constexpr int32_t kMsgNoBrowserWindow = 3141;
//! The longest piece of a line compared at a time.
constexpr size_t kPieceLength = 1999;

struct FileCloser {
  void operator()(std::FILE* file) const { (void)std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

//! The next piece of a line: up to and with its line feed, at most the piece length; false at the end.
bool ReadPiece(std::FILE* file, std::string& piece) {
  piece.clear();
  int character = 0;
  while (piece.size() < kPieceLength && (character = std::getc(file)) != EOF) {
    piece.push_back(static_cast<char>(character));
    if (character == '\n')
      break;
  }
  return !piece.empty();
}

} // namespace

void XiBrTestRecorderImp::ReplayFileCheckpoint(const XiString& fileName, const XiString& copyName) {
  XiString text;
  const File file(std::fopen(fileName.GetText(), "rb"));
  if (!file) {
    RecordReplayError(GetStringDefault(text, kMsgCannotOpen, "The file %s cannot be opened.", fileName.GetText()));
    return;
  }
  const File copy(std::fopen(copyName.GetText(), "rb"));
  if (!copy) {
    RecordReplayError(GetStringDefault(text, kMsgCannotOpen, "The file %s cannot be opened.", copyName.GetText()));
    return;
  }
  // Bytes are compared: a collation would take different bytes for the same text.
  std::string ours;
  std::string saved;
  int32_t lines = 0;
  for (;;) {
    const bool gotOurs = ReadPiece(file.get(), ours);
    const bool gotSaved = ReadPiece(copy.get(), saved);
    if (gotOurs && ours.back() == '\n')
      ++lines;
    if (!gotOurs && !gotSaved)
      return;
    if (!gotOurs || !gotSaved || ours != saved)
      break;
  }
  RecordFileReplayError(GetStringDefault(text, kMsgFilesDiffer, "The file %s differs from its copy %s at line %d.",
                                         fileName.GetText(), copyName.GetText(), lines),
                        copyName, fileName);
}

// States ----------------------------------------------------------------------------------------

void XiBrTestRecorderImp::ReplayApplicationState(const XiString& savedFile) {
  ReplayState(savedFile, "ApplicationState", "app", nullptr);
}

void XiBrTestRecorderImp::ReplayWindowState(const XiString& savedFile, XiWindowImp* window,
                                            const XiString& windowName) {
  if (!XiBrWindowOf(window)) {
    XiString text;
    RecordReplayError(GetStringDefault(text, kMsgNoBrowserWindow, "The window %s is not a browser window: its "
                                       "state cannot be compared.", windowName.GetText()));
    return;
  }
  ReplayState(savedFile, "WindowState", "win", window);
}

void XiBrTestRecorderImp::ReplayState(const XiString& savedFile, const char* definitionName, const char* prefix,
                                      XiWindowImp* only) {
  const XiResNode current = BuildWindowState(definitionName, only);
  if (!current) {
    XiString text;
    RecordReplayError(text.Format("The main project has no definition %s: the state is not compared.",
                                  definitionName));
    return;
  }
  // The state taken now stays in the data folder beside the saved one.
  const XiString file = MakeCheckpointFile(prefix);
  if (!file.IsEmpty())
    (void)WriteStateFile(file, current);
  const XiHandle<XiErrorGroupImp> errors(new XiErrorGroupImp(0));
  const XiError sink(errors.Get());
  const XiResCharStream chars(new XiResFileStreamImp(savedFile, XiString(), sink, nullptr, XiString()));
  const XiResStream parse(new XiResParseImp(chars, sink, false));
  if (errors->HasError()) {
    RecordReplayError(errors->GetMessage());
    return;
  }
  const XiResVariableContext scope(new XiResVariableContextImp());
  const XiResource saved(new XiResourceImp(parse, current->GetDefinition(), scope, sink, nullptr, false, true));
  if (errors->HasError()) {
    RecordReplayError(errors->GetMessage());
    return;
  }
  CompareNodes(saved->GetRoot(), current, XiString(), savedFile);
}

// The database -----------------------------------------------------------------------------------

void XiBrTestRecorderImp::ReplayDatabaseCheckpoint(const XiString& fileName, const XiString& copyName,
                                                   const XiString& databaseName) {
  const XiDbDatabase database = recordersupport::FindSchemaDatabase(application_, databaseName);
  if (!database || !recordersupport::IsFileDatabase(*database))
    return;
  const XiString target = XiDbFileDatabaseImp::StripFileSetExtension(fileName);
  const QString copy = QDir(tables_.dataFolder.ToQString()).filePath(copyName.ToQString());
  const bool wasOpen = database->IsOpen();
  const XiString location = wasOpen ? database->GetLocation() : XiString();
  const QString openFolder = wasOpen ? database->GetOpenDirectory().ToQString() : QString();
  XiString failure;
  if (wasOpen && !database->Close(false))
    failure.Format("The database %s could not be closed: its copy %s was not put back.", databaseName.GetText(),
                   copyName.GetText());
  else if (!ReplaceFileSet(*database, XiString(copy), target))
    failure.Format("The copy %s could not be put back over the database %s: its files were left as they were.",
                   copyName.GetText(), target.GetText());
  if (wasOpen && !database->IsOpen()) {
    const recordersupport::CurrentFolder current(openFolder);
    (void)database->Open(location, XiString(), XiString(), XiString());
  }
  if (!failure.IsEmpty())
    RecordReplayError(failure);
}

bool XiBrTestRecorderImp::ReplaceFileSet(XiDbDatabaseImp& database, const XiString& copy, const XiString& target) {
  // The copy is made beside the live set first: while it is incomplete the live set stays whole.
  const XiString staged = database.MakeTableFileName(XiString(target.ToQString() + "Restore"), 0);
  if (!database.CopyFiles(copy, staged))
    return false;
  const bool hadLive = QFileInfo::exists(target.ToQString() + ".dat") ||
                       QFileInfo::exists(target.ToQString() + ".def");
  const XiString aside = database.MakeTableFileName(XiString(target.ToQString() + "Replaced"), 0);
  if (hadLive && !database.RenameFiles(target, aside)) {
    (void)database.RemoveFiles(staged);
    return false;
  }
  if (!database.RenameFiles(staged, target)) {
    if (hadLive)
      (void)database.RenameFiles(aside, target);
    (void)database.RemoveFiles(staged);
    return false;
  }
  // Only now that the copy stands in its place do the former files go.
  if (hadLive)
    (void)database.RemoveFiles(aside);
  return true;
}
