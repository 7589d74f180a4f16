// The block container over a disk file: the raw operations of
// XiResBinaryDataImp on a buffered file, and the file's share mode.
//
// A file opened writable denies others reading and writing it; one opened
// read-only denies others writing it. On this platform the share modes are
// flock locks taken without waiting: an exclusive lock for a writable file, a
// shared one otherwise, so readers may share a file that no writer holds.
//
// A file opened only for reading is read through buffers of its own with
// positioned reads: the container reads a project as many small pieces (a
// record head, a length, a text), each of which would otherwise be a locked
// call into the buffered file, and a seek only moves a position. The file is
// read in aligned pieces of 64 KiB, each read once and kept (up to a limit),
// so that lookups here and there in the file read each piece once, not a
// buffer's worth of bytes for every small node.
#pragma once

#include "resources/binary/XiResBinaryData.h"
#include "resources/binary/XiResRetainedBlocks.h"

#include <cstdio>
#include <vector>

class XiResBinaryFileImp : public XiResBinaryDataImp {
  XI_CHAINED_IDENTITY(XiResBinaryFileImp, XiResBinaryDataImp)
public:
  enum class ShareMode : int32_t {
    DenyWrite,     //!< others may read the file while it is open
    DenyReadWrite, //!< nobody else may open the file while it is open
  };

  //! Opens the file (see Open): an existing one read-only or for update, or a
  //! new one (mode Create, which truncates an existing file). A file that is
  //! missing or cannot be opened reports message 605 with code 102; one that
  //! exists but is read-only or locked by another, message 735 with code 111.
  XiResBinaryFileImp(const XiString& fileName, XiResBinaryMode mode, const XiError& sink,
                     bool writable);
  //! Closes the file, which ends its share mode.
  ~XiResBinaryFileImp() override;

  XiString GetFileName() const override { return fileName_; }
  ShareMode GetShareMode() const { return shareMode_; }

protected:
  int32_t RawWrite(const uint8_t* bytes, uint32_t count) override;
  int64_t RawTell() override;
  int32_t RawSeek(uint32_t offset, bool fromEnd) override;
  int32_t RawRead(uint8_t* bytes, uint32_t count) override;
  bool RawOpen(XiResBinaryMode mode) override;
  int32_t RawFlush() override;
  int32_t RawSync() override;
  int RawWriteError() const override { return writeError_; }
  void RawDiscard() override;

private:
  //! Remembers errno of a failed write and gives the failure's result.
  int32_t WriteFailed();

  //! Opens, locks and (for a new file) truncates the file; -1 and errno on failure.
  int OpenLocked(XiResBinaryMode mode, int& error) const;
  //! Message 605 (code 102) or 735 (code 111) for an open that failed with the error.
  void ReportOpenFailure(int error) const;
  //! Makes the kept piece that holds the offset the current one, reading it
  //! when it is not kept; false at the file's end or on failure.
  bool FillBuffer(uint64_t offset);
  //! Forgets every piece read.
  void DropPieces();

  //! A piece of a read-only file: empty until read.
  struct Piece {
    //! Read over at once, so not cleared first; the block is kept for the next file's pieces.
    std::vector<uint8_t, XiResRetainedAllocator<uint8_t, false>> bytes;
  };

  std::FILE* file_ = nullptr; //!< the open buffered file, null when closed
  XiString fileName_;         //!< Latin-1, as reported
  ShareMode shareMode_;       //!< what others may do while the file is open
  int writeError_ = 0;        //!< errno of the last failed write, flush or sync
  bool readOnly_ = false;     //!< opened without update: reads go through buffer_
  uint64_t position_ = 0;     //!< the offset of the next read of a read-only file
  uint64_t bufferStart_ = 0;  //!< the file offset of the current piece
  std::vector<Piece> pieces_; //!< by offset / piece size; read when first needed
  size_t keptPieces_ = 0;     //!< pieces read and kept
  const Piece* current_ = nullptr; //!< the piece last read from, or null
};

using XiResBinaryFile = XiHandle<XiResBinaryFileImp, XiResBinaryData>;
