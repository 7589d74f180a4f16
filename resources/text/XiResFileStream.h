// The character sources of the text form: a text file that may include
// further files found along an include path, and a text held in memory.
//
// The file stream reads the current file through a block buffer and keeps the
// files suspended by #include, outermost first:
//
//   suspended: [outermost] [..] [includer]   current: [file being read]
//
// Each file counts its lines for messages: a line keeps its number up to and
// including its line feed, and the number rises when the next character is
// read. A carriage return directly before a line feed is dropped (files
// written on Windows), while positions stay byte offsets into the file, so a
// saved position leads back to the same byte.
//
// A file is never included into itself, by whatever name or path it is
// reached: each open file is known by its device and inode. Includes nest at
// most kMaxIncludeDepth files deep.
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"
#include "resources/text/XiResCharStream.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResOrigin.h"

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

//! One open file of a file stream, with its place and its read buffer.
class XiResFileEntry {
public:
  static constexpr int32_t kBufferSize = 64 * 1024;

  //! The entry for the regular file at the path; null when it does not open.
  static std::unique_ptr<XiResFileEntry> Open(const XiString& path);
  //! Closes the file.
  ~XiResFileEntry();
  XiResFileEntry(const XiResFileEntry&) = delete;
  XiResFileEntry& operator=(const XiResFileEntry&) = delete;

  //! The next character (0-255) or -1 at the end, counting lines.
  int32_t ReadChar() {
    if (newlinePending_) {
      ++line_;
      newlinePending_ = 0;
    }
    int32_t c = NextByte();
    if (c == '\r' && PeekByte() == '\n')
      c = NextByte();
    if (c == '\n')
      newlinePending_ = 1;
    return c;
  }

  const XiString& GetPath() const { return path_; }
  int32_t GetLine() const { return line_; }
  //! The byte offset of the next byte to be read.
  int64_t GetOffset() const { return bufferOffset_ + next_; }
  //! Reads on from the byte offset; the line number is kept. False when the
  //! file cannot seek there. atLineStart tells whether the offset is the start
  //! of the file or follows a line feed.
  bool Seek(int64_t offset, bool& atLineStart);
  //! The bytes from the next one that ReadChar gives back as they are: up
  //! to the buffer's end or its next carriage return (which ReadChar may
  //! drop). Line feeds among them are counted when MoveTo passes them. False
  //! when there are none.
  bool Ahead(const uint8_t*& begin, const uint8_t*& end);
  //! Reading goes on at next, a byte of the buffer that Ahead gave; the lines
  //! of the bytes passed are counted as ReadChar would have counted them.
  void MoveTo(const uint8_t* next);
  //! Whether both entries are the same file.
  bool IsSameFile(const XiResFileEntry& other) const { return device_ == other.device_ && inode_ == other.inode_; }

private:
  XiResFileEntry(FILE* file, const XiString& path, dev_t device, ino_t inode);

  int32_t NextByte() {
    if (next_ == end_ && !Fill())
      return -1;
    return buffer_[next_++];
  }
  int32_t PeekByte() {
    if (next_ == end_ && !Fill())
      return -1;
    return buffer_[next_];
  }
  //! Reads the next block after the bytes consumed; false at the end.
  bool Fill();

  FILE* file_;                       //!< the open file
  XiString path_;                    //!< the path under which the file was opened
  int32_t line_ = 1;                 //!< the line of the last character read
  uint8_t newlinePending_ = 0;       //!< a line feed was read: the next read starts a line
  dev_t device_;                     //!< the file's device and inode: its identity
  ino_t inode_;
  std::unique_ptr<uint8_t[]> buffer_; //!< kBufferSize bytes read ahead
  int32_t next_ = 0;                 //!< index of the next byte in the buffer
  int32_t end_ = 0;                  //!< bytes in the buffer
  //! Index of the buffer's first carriage return at or after the last one
  //! looked for, or end_ when it has none: each is searched for once.
  int32_t returnAt_ = -1;
  int64_t bufferOffset_ = 0;         //!< file offset of the buffer's first byte
};

class XiResFileStreamImp : public XiResCharStreamImp {
  XI_ROOT_IDENTITY(XiResFileStreamImp)
public:
  //! Open files at most: the outermost one and the ones it includes, nested.
  static constexpr int32_t kMaxIncludeDepth = 64;

  //! Opens the file (searched along the include path when the bare name does
  //! not open). When it cannot be opened, message 605 goes to the error sink
  //! with the code 102 and the stream is made but not open.
  XiResFileStreamImp(const XiString& fileName, const XiString& includePath, const XiError& errorSink,
                     XiImp* owner, const XiString& resourceName);
  ~XiResFileStreamImp() override;

  bool IsOpen() const override { return currentFile_ != nullptr; }
  //! The path under which the current file was opened; empty without one.
  XiString GetSourceName() const override;
  int32_t ReadRawChar() override;
  //! Suspends the current file and reads the named one instead. False when it
  //! cannot be opened, when it is a file an include has suspended (message
  //! 739, code 101) or includes nest too deeply (message 576, code 109).
  bool OpenInclude(const XiString& fileName) override;
  bool ResumeOuterInput() override;
  //! File, line and resource name of the current place.
  XiResErrorReference MakeErrorReference() override;
  //! The byte offset of the current file; empty without one.
  XiResOffset GetPosition() override;
  //! Closes every include, resets the tokenizer and seeks the outermost file
  //! to the offset; false when that is not possible. A position at the start
  //! of a line starts a line again, so that a directive there is one.
  bool SetPosition(const XiResOffset& offset) override;

  //! Opens the name unchanged, else in each directory of the include path in
  //! turn, and makes it the current file; false when none opens.
  bool OpenFile(const XiString& name);

  const XiString& GetIncludePath() const { return includePath_; }
  int32_t SuspendedCount() const { return static_cast<int32_t>(suspended_.size()); }

private:
  //! Takes back the bytes offered ahead: the current file goes on after those read.
  void CloseWindow();
  std::unique_ptr<XiResFileEntry> FindFile(const XiString& name) const;
  //! Whether the file is one that an include has suspended.
  bool IsSuspended(const XiResFileEntry& entry) const;

  XiString includePath_;                                //!< directories separated by ";" or ","
  std::unique_ptr<XiResFileEntry> currentFile_;         //!< the file being read; null when none
  std::vector<std::unique_ptr<XiResFileEntry>> suspended_; //!< suspended by #include, outermost first
  XiString resourceName_;                               //!< the resource being read, for messages
};

class XiResStringStreamImp : public XiResCharStreamImp {
  XI_ROOT_IDENTITY(XiResStringStreamImp)
public:
  //! Reads a copy of the text, from its start, up to its terminating zero.
  XiResStringStreamImp(const XiString& text, const XiError& errorSink);
  ~XiResStringStreamImp() override = default;

  bool IsOpen() const override { return true; }
  int32_t ReadRawChar() override;
  //! A text cannot include files: always false.
  bool OpenInclude(const XiString& fileName) override;
  bool ResumeOuterInput() override;

private:
  XiString text_;
  const char* position_; //!< the next character of text_
};

using XiResFileStream = XiHandle<XiResFileStreamImp>;
using XiResStringStream = XiHandle<XiResStringStreamImp>;
