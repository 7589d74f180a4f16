// The screen-image comparison of a playback: a new screenshot of the area is
// compared pixel by pixel with the bitmap saved at recording time, and the
// pixels that differ are marked, red and green in turn, in a copy of the new
// image that the ReplayError row names.
#include "recorder/XiBrTestBitmap.h"
#include "recorder/XiBrTestRecorder.h"

#include "core/XiStringTableList.h"
#include "host/native/XinBitmapWindow.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"

#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

constexpr int32_t kMsgCannotOpen = 605;
constexpr int32_t kMsgSize = 3147;
constexpr int32_t kMsgDepth = 3148;
constexpr int32_t kMsgCompressed = 3149;
constexpr int32_t kMsgColours = 3150;
constexpr int32_t kMsgPixels = 3151;

//! The whole file; false when it cannot be opened or read.
bool ReadWhole(const XiString& path, std::vector<uint8_t>& bytes) {
  // Binary mode keeps the bytes as they are on disk; a text mode that translates line ends would
  // shift the pixel data.
  std::ifstream in(path.GetText(), std::ios::binary);
  if (!in.is_open())
    return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file does not set bad(), so an empty file gives true with no bytes,
  // and Parse has to judge it.
  return !in.bad();
}

XiString CannotOpen(const XiString& path) {
  XiString text;
  return GetStringDefault(text, kMsgCannotOpen, "The file %s cannot be opened.", path.GetText());
}

XiString Message(int32_t id, const char* defaultText) {
  XiString text;
  return GetStringDefault(text, id, defaultText);
}

//! The palette index of red (red) or green (not red): the last exact entry, else the first entry
//! within a tolerance that widens by 40 per pass; -1 when none is found at all.
int32_t FindMarkingEntry(std::span<const uint8_t> table, bool red) {
  // A table entry is four bytes: blue, green, red and one that is not looked at. For red the
  // wanted channel is byte 2, for green byte 1; the other two channels have to be low.
  const auto main = [red](const uint8_t* entry) { return red ? entry[2] : entry[1]; };
  const auto other = [red](const uint8_t* entry, int32_t which) {
    return which == 0 ? entry[0] : (red ? entry[1] : entry[2]);
  };
  const int32_t count = static_cast<int32_t>(table.size() / 4);
  int32_t found = -1;
  for (int32_t index = 0; index < count; ++index) {
    const uint8_t* entry = table.data() + index * 4;
    if (main(entry) == 255 && other(entry, 0) == 0 && other(entry, 1) == 0)
      found = index;
  }
  // Seven passes, 40 to 280. An entry with red 200 and no green or blue lies 55 off, so it fails
  // the first pass and matches in the second, at 80. At 280 every entry passes, since no channel
  // can be more than 255 off, so -1 is left only for a table without a whole entry.
  for (int32_t tolerance = 40; found < 0 && tolerance <= 280; tolerance += 40)
    for (int32_t index = 0; index < count && found < 0; ++index) {
      const uint8_t* entry = table.data() + index * 4;
      if (255 - main(entry) < tolerance && other(entry, 0) < tolerance && other(entry, 1) < tolerance)
        found = index;
    }
  return found;
}

} // namespace

void XiBrTestRecorderImp::CompareScreenImage(const XiString& savedFile, int32_t area, const XiString& title) {
  // Area 0 is the main window, 1 the active one and 2 the whole screen; another number compares
  // nothing.
  XinWindow* window = area == 0 ? XinMainWindowGet() : area == 1 ? XinActiveWindowGet()
                                                     : area == 2 ? XinScreenWindowGet() : nullptr;
  if (!window)
    return;
  const XiString newFile = MakeCheckpointFile("bmp", ".bmp");
  if (newFile.IsEmpty())
    return;
  XinRect rect{};
  (void)XinWindowOuterRectGet(window, &rect);
  // The outer rectangle is moved to the origin and keeps its size: top 50, left 20, bottom 350,
  // right 420 becomes 0, 0, 300, 400.
  rect = XinRect{0, 0, rect.bottom - rect.top, rect.right - rect.left};
  if (!XinWindowSnapshotSave(window, newFile.GetText(), &rect, &rect)) {
    (void)QFile::remove(newFile.ToQString());
    return;
  }
  CompareBitmapFiles(savedFile, newFile);
}

// The checks run from cheap to costly and each one is a precondition of the next: both files
// readable, headers sound, same size, same depth, no compression, same palette. Only then do equal
// positions and equal pixel values mean the same thing in both images.
void XiBrTestRecorderImp::CompareBitmapFiles(const XiString& savedFile, const XiString& newFile) {
  std::vector<uint8_t> savedBytes;
  std::vector<uint8_t> newBytes;
  if (!ReadWhole(savedFile, savedBytes)) {
    RecordFileReplayError(CannotOpen(savedFile), savedFile, newFile);
    return;
  }
  if (!ReadWhole(newFile, newBytes)) {
    RecordReplayError(CannotOpen(newFile));
    return;
  }
  XiBrTestBitmap saved;
  XiBrTestBitmap taken;
  // A header that does not fit its file would index past the pixels read.
  const auto parsed = [this](XiBrTestBitmap& bitmap, std::vector<uint8_t>& bytes, const XiString& path) {
    if (bitmap.Parse(std::move(bytes)))
      return true;
    XiString text;
    RecordReplayError(text.Format("The bitmap file %s is damaged: its header does not fit it.", path.GetText()));
    return false;
  };
  // The saved file is parsed first, and a failure there skips the other, so at most one damage
  // error is recorded.
  if (!parsed(saved, savedBytes, savedFile) || !parsed(taken, newBytes, newFile))
    return;
  if (saved.Width() != taken.Width() || saved.Height() != taken.Height()) {
    RecordFileReplayError(Message(kMsgSize, "The screen image differs in size from the saved one."), savedFile, newFile);
    return;
  }
  if (saved.BitCount() != taken.BitCount()) {
    RecordFileReplayError(Message(kMsgDepth, "The screen image differs in colour depth from the saved one."),
                          savedFile, newFile);
    return;
  }
  if (saved.Compression() != 0 || taken.Compression() != 0) {
    RecordReplayError(Message(kMsgCompressed, "A compressed screen image cannot be compared."));
    return;
  }
  const int32_t bits = saved.BitCount();
  // The marks are raw pixel values: an index at 1 bit, five bits per channel at 16 bits (0x7C00
  // red, 0x03E0 green), eight bits per channel above that. For the other palette depths the values
  // set here are replaced below.
  uint32_t red = bits == 1 ? 0 : bits == 16 ? 0x7C00 : 0xFF0000;
  uint32_t green = bits == 1 ? 1 : bits == 16 ? 0x03E0 : 0x00FF00;
  if (bits <= 8) {
    const std::span<const uint8_t> savedTable = saved.ColourTable();
    const std::span<const uint8_t> newTable = taken.ColourTable();
    // Up to 8 bits a pixel is only an index into the palette, so equal indexes mean equal colours
    // only when the two tables agree byte for byte.
    if (savedTable.size() != newTable.size() || !std::equal(savedTable.begin(), savedTable.end(), newTable.begin())) {
      RecordFileReplayError(Message(kMsgColours, "The screen image's colours differ from the saved ones."), savedFile,
                            newFile);
      return;
    }
    if (bits != 1) {
      // Without such entries the first and the last colour stand in.
      const int32_t redEntry = FindMarkingEntry(newTable, true);
      const int32_t greenEntry = FindMarkingEntry(newTable, false);
      red = static_cast<uint32_t>(redEntry >= 0 ? redEntry : 0);
      green = static_cast<uint32_t>(greenEntry >= 0 ? greenEntry : taken.ColourCount() - 1);
    }
  }
  // The marks are written into the parsed image in memory; the screenshot on disk stays unmarked,
  // so the error can name both.
  const bool differs = XiBrTestBitmap::MarkDifferences(saved, taken, red, green) > 0;
  if (!differs) {
    (void)QFile::remove(newFile.ToQString());
    return;
  }
  // The marked image gets a file of its own beside the plain screenshot.
  const XiString marked = MakeCheckpointFile("bmp", ".bmp");
  if (marked.IsEmpty())
    return;
  const std::vector<uint8_t>& bytes = taken.Bytes();
  std::ofstream out(marked.GetText(), std::ios::binary | std::ios::trunc);
  if (out.is_open())
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (out.is_open())
    out.close();
  // Tested after close(), so that a failed open, a failed write and a failed final flush all end
  // here.
  if (out.fail()) {
    RecordReplayError(CannotOpen(marked));
    return;
  }
  RecordImageReplayError(Message(kMsgPixels, "The screen image differs from the saved one."), savedFile, newFile,
                         marked, saved.Height(), saved.Width());
}
