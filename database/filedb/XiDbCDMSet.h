// Build 1's record sets: a set links records of its owner table (the first
// table) to records of its member table (the second), the store keeping the
// links in the link field of both records: in the owner's the group
// (link number, member table) lists its members, in a member's the group
// (-link number, owner table) lists its owners.
//
// The link number is derived from the set's definition (its name and the
// names of its two tables), so links stored before a reopen or a restart are
// found again by the set that made them.
#pragma once

#include "database/model/XiDbAccess.h"

#include <cstdint>
#include <vector>

class XiDbFileTableImp;

class XiDbCDMSetImp : public XiDbSetImp {
  XI_CHAINED_IDENTITY(XiDbCDMSetImp, XiDbSetImp)
public:
  XiDbCDMSetImp(const XiString& name, XiDbTableImp* owner, XiDbTableImp* member);
  ~XiDbCDMSetImp() override = default;
  //! The set of the record-set definition the reader stands on, its tables
  //! looked up in the database; the link number follows from what was read.
  static XiHandle<XiDbCDMSetImp> ReadFrom(XiResNodeReader& reader, XiDbDatabaseImp* database);

  //! The number for a set of that name between those tables: 1 to 32767.
  static int16_t LinkNumberFor(const XiString& name, const XiString& owner, const XiString& member);
  int16_t GetLinkNumber() const { return linkNumber_; }

  //! Links the member row's record to the owner row's record: false when a
  //! table is missing, a row has no stored record or the store refuses.
  bool Link(XiDbRowImp& owner, XiDbRowImp& member);
  bool Unlink(XiDbRowImp& owner, XiDbRowImp& member);
  //! Decodes the member's first owner into out.
  bool FindOwner(XiDbRowImp& member, XiDbRowImp& out) override;
  //! Links the pair (first row: the owner).
  bool Connect(XiDbRowImp& firstRow, XiDbRowImp& secondRow) override { return Link(firstRow, secondRow); }
  //! The record numbers linked to the row's record: the members of an owner
  //! row, or with reverse the owners of a member row; empty when there are none.
  std::vector<int32_t> LinkedRecords(XiDbRowImp& row, bool reverse);
  //! The members of an owner row, or (from the second table) the owners of a member row.
  XiDbRange MakeRelatedRange(XiDbRowImp& row, bool fromSecondTable) override;
  //! Unlinks the pair (first row: the owner).
  bool Disconnect(XiDbRowImp& firstRow, XiDbRowImp& secondRow) override { return Unlink(firstRow, secondRow); }

private:
  bool ChangeLink(int mode, XiDbRowImp& owner, XiDbRowImp& member);
  int16_t linkNumber_ = 0;
};
