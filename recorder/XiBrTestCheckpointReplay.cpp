// The checkpoints a playback takes again: the file checkpoint compares the
// application's file with the copy saved at recording time, line by line.
#include "recorder/XiBrTestRecorder.h"

#include "core/XiStringTableList.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int32_t kMsgCannotOpen = 3139;
constexpr int32_t kMsgFilesDiffer = 3140;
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
