// libFuzzer target: the input is a file for the edit buffer and an edit script.
// The first two bytes give the file's length (little-endian, cut to what
// follows); the file is loaded through LoadFile and the rest of the input runs
// as a script of three-byte steps: an operation and a 16-bit argument, from
// which the positions and lengths are taken, most of them inside the text and
// some anywhere (the buffer must refuse or clamp those). Steps insert, append,
// delete, insert stretches of either text again, split, group, undo, redo,
// switch, remove and compact lists, and load again. After every step the text
// read back must have the buffer's length and line-feed count, and a save must
// write exactly that text; nothing may crash, hang or leak.
#include "editor/XiEditBuffer.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void Check(bool condition) {
  if (!condition)
    std::abort();
}

// Mostly a position inside 0..length, sometimes the argument as it stands.
int32_t PositionOf(uint16_t argument, int32_t length) {
  if ((argument & 0x8000u) != 0)
    return static_cast<int16_t>(argument) * 4099;
  return static_cast<int32_t>(argument % static_cast<uint32_t>(length + 1));
}

void CheckConsistent(XiEditBufferImp& buffer) {
  const std::string text = buffer.GetText(0, buffer.GetLength());
  if (!buffer.GetCurrentList() || !buffer.GetCurrentList()->IsInitialized()) {
    Check(text.empty());
    return;
  }
  Check(static_cast<int32_t>(text.size()) == buffer.GetLength());
  Check(buffer.CountNewlines() == static_cast<int32_t>(std::count(text.begin(), text.end(), '\n')));
  std::ostringstream saved;
  Check(buffer.SaveFile(saved));
  Check(saved.str() == text);
  Check(!buffer.IsModified());
}

void Step(XiEditBufferImp& buffer, uint8_t operation, uint16_t argument, const uint8_t* bytes, size_t available) {
  const int32_t length = buffer.GetLength();
  const int32_t position = PositionOf(argument, length);
  const int32_t count = argument & 0x3F;
  switch (operation % 16) {
  case 0:
    (void)buffer.InsertChar(static_cast<char>(argument >> 8), position);
    break;
  case 1: {
    const size_t size = std::min<size_t>(available, static_cast<size_t>(count));
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    (void)buffer.InsertText(XiString(QByteArray::fromStdString(text)), position, (argument & 0x40) != 0);
    break;
  }
  case 2:
    (void)buffer.AppendText(XiString("tail\r\n"));
    break;
  case 3:
  case 4:
    (void)buffer.Delete(position, (argument & 0x4000) != 0 ? argument : count, (argument & 0x40) != 0);
    break;
  case 5: {
    const XiEditKind kind = (argument & 1) != 0 ? XiEditKind::Added : XiEditKind::Stored;
    (void)buffer.InsertPiece(position, count, kind, static_cast<int32_t>(argument >> 7) - 16);
    break;
  }
  case 6:
    (void)buffer.SplitAt(position);
    break;
  case 7:
    buffer.BeginChangeGroup();
    break;
  case 8:
    buffer.EndChangeGroup();
    break;
  case 9:
    (void)buffer.Undo();
    break;
  case 10:
    (void)buffer.Redo();
    break;
  case 11:
    (void)buffer.SelectDescriptorList(static_cast<int16_t>(argument) % 6, XiString((argument & 0x100) != 0 ? "a" : "b"));
    break;
  case 12:
    buffer.RemoveDescriptorList(argument % 4);
    break;
  case 13:
    buffer.Compact();
    break;
  case 14:
    if ((argument & 7) == 0) {
      buffer.Reset();
      break;
    }
    (void)buffer.GetChar(position);
    (void)buffer.GetText(position, position + count);
    (void)buffer.Locate(position);
    break;
  default: {
    std::istringstream stream(std::string(reinterpret_cast<const char*>(bytes), std::min<size_t>(available, count)));
    (void)buffer.LoadFile(stream, (argument & 1) != 0);
    break;
  }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2)
    return 0;
  const size_t fileLength = std::min<size_t>(size - 2, static_cast<size_t>(data[0] | (data[1] << 8)));
  const XiEditBuffer buffer(new XiEditBufferImp());
  buffer->Reset();
  std::istringstream file(std::string(reinterpret_cast<const char*>(data) + 2, fileLength));
  Check(buffer->LoadFile(file, true));
  buffer->Reset();
  CheckConsistent(*buffer);
  size_t at = 2 + fileLength;
  for (int32_t steps = 0; at + 3 <= size && steps < 2000; at += 3, ++steps) {
    const uint16_t argument = static_cast<uint16_t>(data[at + 1] | (data[at + 2] << 8));
    Step(*buffer, data[at], argument, data + at + 3, size - at - 3);
    CheckConsistent(*buffer);
  }
  return 0;
}
