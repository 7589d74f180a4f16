// The change records that lists make when they store a user's change, so that
// the window's interface can undo and redo it: a changed row, an inserted row
// and a group of such records applied as one transaction.
#pragma once

#include "database/access/XiDbRowGroup.h"
#include "framework/app/XiInterface.h"

#include <vector>

class XiDbDatabaseImp;

//! A changed row: per access row the values before the change (saved rows)
//! and after it (current rows).
class XiBrDeltaRowChangeImp : public XiDeltaImp {
  XI_CHAINED_IDENTITY(XiBrDeltaRowChangeImp, XiDeltaImp)
public:
  //! The row group after the change: its saved rows hold the values before it.
  explicit XiBrDeltaRowChangeImp(const XiDbRowGroupImp& changed);

  //! Writes the values before the change back; true on success.
  bool Undo() override;
  //! Writes the values after the change again.
  bool Redo() override;

private:
  XiDbRowGroup change_;
  XiDbRowGroup reverse_; //!< made on the first undo
};

//! An inserted record: undo deletes it, redo inserts it again.
class XiBrDeltaRowInsertImp : public XiDeltaImp {
  XI_CHAINED_IDENTITY(XiBrDeltaRowInsertImp, XiDeltaImp)
public:
  //! The row group of the inserted record (its main row carries the values).
  explicit XiBrDeltaRowInsertImp(const XiDbRowGroupImp& inserted);

  bool Undo() override;
  bool Redo() override;

private:
  //! Deletes (insert false) or inserts the main row within a transaction of its database.
  bool Write(bool insert);

  XiDbRowGroup record_;
};

//! Records applied together in one transaction of the database: all or none.
class XiBrDeltaRowGroupImp : public XiDeltaImp {
  XI_CHAINED_IDENTITY(XiBrDeltaRowGroupImp, XiDeltaImp)
public:
  explicit XiBrDeltaRowGroupImp(XiDbDatabaseImp* database) : database_(database) {}

  void Add(const XiDelta& record) { records_.push_back(record); }
  int32_t Count() const { return int32_t(records_.size()); }

  bool Undo() override;
  bool Redo() override;

private:
  bool Apply(bool undo);

  std::vector<XiDelta> records_;
  XiDbDatabaseImp* database_; //!< not counted: the application's database outlives its windows
};
