// The reader an import run takes its characters from: a file read through a
// window of 8,202 bytes with the line number of the position.
//
// The file is read as text: CR LF reaches the parser as one line feed, a lone
// CR stays a character and a byte 26 (Ctrl-Z) ends the data. Characters are
// the byte values 0 to 255; the end of the data is -1. When the window is
// refilled it keeps up to five bytes behind the position, so that a parser may
// step back that far. Offsets are 64-bit: a run that reads a file twice
// doubles its size for the progress range.
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"

#include <cstdint>
#include <vector>

class XiDbImportSource {
public:
  static constexpr int32_t kCapacity = 8202;
  //! The bytes a refill keeps behind the position.
  static constexpr int32_t kKeep = 5;
  static constexpr int kEnd = -1;
  //! Code and message of a file that cannot be opened (%s: the path).
  static constexpr int32_t kCodeFile = 102;
  static constexpr int32_t kMsgFile = 2027;
  //! The frame of every report: line, file name, text.
  static constexpr int32_t kMsgFrame = 610;

  //! Origins of Seek.
  enum Origin { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2 };

  explicit XiDbImportSource(const XiError& sink);
  ~XiDbImportSource();
  XiDbImportSource(const XiDbImportSource&) = delete;
  XiDbImportSource& operator=(const XiDbImportSource&) = delete;

  //! Opens the file read-only with an empty window; a failure is reported (102, 2027).
  bool Open(const XiString& path);
  void Close();
  bool IsOpen() const { return file_ >= 0; }

  //! The next character, or -1 at the end of the data.
  int NextChar() {
    if (position_ < limit_)
      return buffer_[static_cast<size_t>(position_++)];
    return NextAfterRefill();
  }
  //! NextChar, counting a line feed as a new line.
  int NextCharCountingLines() {
    const int character = NextChar();
    if (character == '\n')
      ++line_;
    return character;
  }
  //! The character at the position, without moving.
  int Peek();
  //! Back by one character (never before the kept bytes).
  void StepBack() {
    if (position_ > 0)
      --position_;
  }
  bool AtEnd() { return Peek() == kEnd; }
  //! Moves the file position and empties the window; false when the file refuses.
  bool Seek(int64_t offset, int32_t origin);
  //! Line 1, the start of the file.
  void Rewind();
  //! The file offset of the position (for progress: CR LF pairs count as one byte).
  int64_t Tell() const;
  //! Reports the code with message 610 (line, file name, text); the sink's answer.
  bool ReportError(int32_t code, const XiString& text);

  int32_t GetLine() const { return line_; }
  const XiString& GetFileName() const { return fileName_; }
  const XiError& GetErrorSink() const { return sink_; }

private:
  int NextAfterRefill();
  void Refill();
  //! The next byte of the file as text, or -1 at the end of the data.
  int TextByte();
  int RawByte();
  int RawPeek();
  bool FillRaw();

  int file_ = -1;
  XiString fileName_;
  int32_t line_ = 1;
  XiError sink_;
  std::vector<unsigned char> buffer_;
  int32_t filled_ = 0;
  int32_t limit_ = 0;
  int32_t position_ = 0;
  //! The raw bytes read from the file ahead of the text translation.
  std::vector<unsigned char> raw_;
  int32_t rawFilled_ = 0;
  int32_t rawPosition_ = 0;
  //! The file offset of the next read from the file.
  int64_t fileOffset_ = 0;
  //! A byte 26 or the file's end was met: nothing more is read until a seek.
  uint8_t ended_ = 0;
};
