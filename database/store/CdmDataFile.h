// The store's data file pair: records live as parts in fixed-size pages of the
// data file (".dat"); the space file (".inf") holds how many bytes of each page
// are in use.
//
// Page (16-bit little-endian words):
//   +0          slot count N (5 in a new page)
//   +2i         slot i (1..N): offset of a record part in the page, 0xFFFF free
//   +2N+2 ...   record parts packed without gaps, up to the page's used count
// A record number is page number x page size + slot number (slot 0 is never used).
//
// Space file:
//   +0   u16  0xFFFF, format marker
//   +2   u16  format version, 2
//   +4   u32  page count P
//   +8   u16  page size (4096 for new files, 1024 for converted ones)
//   +10  6    zero
//   +16  2P   used bytes of page 0, 1, ... (u16 each)
// Old format (read and converted only): +0 u16 page count, +2 the used table,
// page size 1024.
#pragma once

#include "database/store/CdmBlockCache.h"
#include "database/store/CdmFile.h"
#include "database/store/CdmRecordFormat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cdm {

class DataFile {
public:
  //! Pages a data file keeps in memory: at most 32 MB of 4 KB pages, every
  //! page of a table of a million short records.
  static constexpr int kCacheCapacity = 8192;
  static constexpr int kNewPageSize = 4096;

  //! Opens the pair, creating what is missing, converting an old space file
  //! and cleaning damaged slot offsets (cdm_data_open). Not writable, both files
  //! must exist and the open fails wherever it would have to write.
  [[nodiscard]] bool Open(const std::string& dataName, const std::string& spaceName, bool writable = true);
  //! Writes every changed page, then the space file, then forces both to disk (cdm_data_flush).
  [[nodiscard]] bool Flush();
  //! Has the journal keep the flushed images of what the next flush overwrites
  //! (changed pages, the space table or its changed entries) without forcing it yet.
  [[nodiscard]] bool PreserveChanged();
  //! Closes both files and drops the cache without writing (cdm_data_close).
  bool Close();
  bool IsOpen() const { return data_.IsOpen(); }
  //! Sets how many pages the cache keeps (at least 1); a smaller cache gives up its surplus as it loads.
  void SetCacheCapacity(int pages) { cache_.SetCapacity(static_cast<size_t>(pages < 1 ? 1 : pages)); }
  //! Has journal keep the flushed image of pages and space entries before they are overwritten.
  void Watch(Journal* journal);

  //! In write-through mode a flush writes the changed entries of the space
  //! table (and the page count when it changed) after the pages; otherwise it
  //! writes the whole table. Between flushes the space file keeps what the
  //! last flush wrote, which is also what the journal puts back after a stop.
  void SetWriteThrough(bool on) { writeThrough_ = on; }
  bool IsRepaired() const { return repaired_; }
  //! A number that changes with every change of a page and at every open and close; no two
  //! files or opens share one, so a record read under one number holds while it stays.
  uint64_t Changes() const { return changes_; }
  int PageSize() const { return pageSize_; }
  int32_t PageCount() const { return static_cast<int32_t>(used_.size()); }
  int UsedBytes(int32_t page) const { return used_[static_cast<size_t>(page)]; }

  //! Writes a record as a chain of parts; record is -1 for a new record, else
  //! the free slot it must take. Answers the first part's record number or -1.
  [[nodiscard]] int32_t WriteRecord(FieldLayout layout, CdmVec* const* values, int32_t record = -1);
  [[nodiscard]] bool ReadRecord(FieldLayout layout, int32_t record, CdmVec* const* values);
  //! Rewrites a record keeping its record number; -1 on failure.
  [[nodiscard]] int32_t RewriteRecord(FieldLayout layout, int32_t record, CdmVec* const* values);
  [[nodiscard]] bool DeleteRecord(int32_t record);

  //! The cached image of a page, loaded when needed; nullptr when it cannot be read.
  [[nodiscard]] uint8_t* LoadPage(int32_t page);
  //! Notes that page is about to change: called before its cached image changes, which the journal
  //! then keeps while it is still the file's.
  void MarkChanged(int32_t page);
  //! Places a part of |L| bytes in a page with room: its record number or -1.
  [[nodiscard]] int32_t StorePart(const uint8_t* part);
  //! Puts a part into the free slot of record number record.
  [[nodiscard]] bool PutPart(int32_t record, const uint8_t* part);
  [[nodiscard]] bool RemovePart(int32_t record);

private:
  bool ReadSpaceFile();
  bool WriteSpaceHeader();
  bool WriteSpaceEntry(int32_t page);
  bool SetUsed(int32_t page, int used);
  //! Notes that the space entry of page changed since the last flush.
  void NoteSpaceChange(int32_t page);
  //! Writes the noted entries, in runs over each journal chunk they share, and the page count when it changed.
  bool WriteChangedSpace();
  //! The journal chunk of the space file that holds the entry of page.
  int64_t SpaceEntryChunk(int32_t page) const;
  void ForgetSpaceChanges();
  bool WritePage(int32_t page, const uint8_t* image);
  //! Has the journal keep the flushed images of the changed pages, without forcing it yet.
  bool PreserveChangedPages();
  //! Writes every changed page, all of them still changed when a write fails.
  bool WriteChangedPages();
  //! Caches image as the page's, or a buffer of its own (the victim's when the cache is full) when image is null.
  uint8_t* AddToCache(int32_t page, std::unique_ptr<uint8_t[]> image);
  int32_t NewPage();
  //! The part of a record: its page image and offset, after checking the slot and the part's bounds.
  uint8_t* LocatePart(int32_t record, int* offset);
  bool HasRoom(int32_t page, int bytes) const;
  //! A cached page with room for bytes (changed pages first, most recently used first), or -1.
  int32_t CachedWithRoom(int bytes);
  //! The lowest page with room for bytes, or -1.
  int32_t FirstWithRoom(int bytes) const;
  void RebuildRoom();
  void UpdateRoom(int32_t page);
  bool CleanPage(int32_t page);
  bool LinkPrevious(int32_t previous, int32_t next);
  //! Draws a number of Changes() not given out before.
  void NoteChange();

  File data_;
  File space_;
  std::vector<uint16_t> used_;        //!< the space table
  //! A max-tree of the free bytes of every page (leaves from roomLeaves_ on),
  //! so the first page with room is found without scanning the space table.
  std::vector<uint16_t> room_;
  size_t roomLeaves_ = 0;
  BlockCache<std::unique_ptr<uint8_t[]>> cache_{kCacheCapacity};
  std::vector<uint8_t> scratch_;      //!< one page, the part being encoded
  int pageSize_ = kNewPageSize;
  int countOffset_ = 4;               //!< page count in the space file (0 in the old format)
  int tableOffset_ = 16;              //!< space table in the space file (2 in the old format)
  bool writeThrough_ = false;
  std::vector<int32_t> changedSpace_; //!< pages whose space entry changed since the last flush
  std::vector<uint8_t> spaceMarks_;   //!< 1 for the pages in changedSpace_
  bool spaceCountChanged_ = false;    //!< pages were added since the last flush
  bool repaired_ = false;
  uint64_t changes_ = 0;
  //! Where the last part stored went, for the next one: while nothing changed since (Changes()
  //! still the one it left), every slot of that page below slotHintFrom_ is in use.
  int32_t slotHintPage_ = -1;
  int slotHintFrom_ = 1;
  uint64_t slotHintChanges_ = 0;
};

} // namespace cdm
