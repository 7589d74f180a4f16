// The store's file set and the table of open stores.
//
// A store with base path B is the files B".idx" (index B-tree), B".dat" (data
// pages), B".inf" (space table), B".def" (definition B-tree) and B".err" (the
// check report). Several stores can be open at once; exactly one is current,
// and every table, record and index operation acts on the current one.
#pragma once

#include "database/store/CdmBtreeFile.h"
#include "database/store/CdmDataFile.h"
#include "database/store/CdmIndex.h"
#include "database/store/CdmJournal.h"
#include "database/store/CdmTables.h"

#include <memory>
#include <string>

namespace cdm {

//! The marker of a data switch under way (see Store::ReplaceData).
inline constexpr const char* kSwitchMarker = ".swt";

//! Everything one open store needs: its files, its table selection and index cursor.
class Store {
public:
  //! A store that is not writable only reads its files: it opens them for
  //! reading, starts no journal and writes nothing when it closes.
  explicit Store(std::string base, bool writable = true);
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  //! Replays a journal left by a stopped store, then opens (creating the
  //! B-trees when asked) the file set; openResult gets the last B-tree open's
  //! result, -1 when the journal is damaged.
  //! A store that is not writable opens only a complete file set that needs no
  //! recovery and no repair.
  [[nodiscard]] bool Open(bool create, int* openResult);
  //! Flushes the index, data and definition files, then closes them: false at
  //! the first failure. A failed flush leaves the journal for the next open.
  bool Close();
  //! In write-through mode, writes the index, data and definition files in
  //! that order; once all three are on disk the journal is emptied.
  [[nodiscard]] bool Flush();
  void SetWriteThrough(bool on) {
    writeThrough_ = on;
    data_.SetWriteThrough(on);
  }
  //! Forces every file to disk and empties the journal, whatever the write-through mode.
  [[nodiscard]] bool Commit() { return FlushAll(); }
  //! Puts the complete data pair dataName and spaceName (B".tmp" and B".tmi")
  //! in place of the store's own: flushes the index, which must already name
  //! the new pair's records, writes the switch marker B".swt", renames the new
  //! pair over the old one, reopens it, commits and removes the marker.
  //! switching tells whether the marker was written: a failure before it
  //! leaves the old pair in place, and the caller puts the old numbers back.
  [[nodiscard]] bool ReplaceData(const std::string& dataName, const std::string& spaceName, bool* switching);
  //! A switch stopped after its marker: renames what is left of the new pair,
  //! drops the journal (the index before the renumbering) and the marker.
  //! True when there was no marker or the switch is finished.
  [[nodiscard]] bool FinishDataSwitch();
  bool WasRepaired() const { return data_.IsRepaired(); }

  const std::string& Base() const { return base_; }
  //! A number no other store object of the process has: while the current store has the one a
  //! caller noted, it is the same store, on the same files.
  uint64_t Serial() const { return serial_; }
  bool IsWritable() const { return writable_; }
  std::string Name(const char* extension) const { return base_ + extension; }
  DataFile& Data() { return data_; }
  BtreeFile& Index() { return index_; }
  BtreeFile& Definitions() { return definitions_; }
  IndexLayer& Indexes() { return layer_; }
  StoreTables& Tables() { return tables_; }

private:
  bool FlushAll();
  void Watch(Journal* journal);
  bool OpenTree(BtreeFile& tree, const std::string& name, bool create, BtreeCompare compare, BtreeEntrySize size,
                int* openResult);

  std::string base_;
  uint64_t serial_;
  Journal journal_;
  DataFile data_;
  BtreeFile index_;
  BtreeFile definitions_;
  IndexLayer layer_{index_, definitions_};
  StoreTables tables_{data_, index_, definitions_, layer_};
  bool writeThrough_ = false;
  bool writable_ = true;
};

//! Opens base (a null base is "db") and makes it current; a base already open is only made current. 1 or 0.
int cdm_open_store(int create, const char* base);
//! Opens base for reading only, as a store of its own that no other open matches,
//! and makes it current: 1, or 0 when the set is incomplete, has a journal to
//! replay or would need a repair (a caller can then read a copy of it).
int cdm_open_store_read_only(const char* base);
//! Closes the current store; the store before it becomes current. 1 or 0 (0 also with no store open).
int cdm_close_store();
//! 0 when the last B-tree open succeeded, -1 when a file could not be opened or read, -3 when it is not a store file.
int cdm_open_result();
void cdm_set_write_through(int flag);
int cdm_flush();
int cdm_store_was_repaired();
//! The current store, or nullptr.
Store* cdm_current_store();

} // namespace cdm
