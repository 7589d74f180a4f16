// Search access rows: a related table in which a query searches for records
// linked to its master's records, without joining it into the record. Fields
// of the row's table pair with fields of the master's table, through a
// foreign key of the row's table or through explicit pairs, and the row
// gives the link as script text, as the two sides of an IN subquery
// (master columns IN (SELECT own columns FROM own table ...)) and as array
// positions. It reads no records and is no dependent of its master.
//
// A link of several fields is written as a row value, "(a, b)" on the master
// side and "a, b" in the subquery's select list, so that the fields compare
// one by one: joining them into one text would let ('1', '23') meet ('12', '3').
#pragma once

#include "core/BlockPool.h"
#include "database/access/XiDbAccessRow.h"
#include "database/model/XiDbForeignKey.h"

#include <cstdint>

class XiDbSearchAccessRowImp : public XiDbAccessRowImp, public XiPooled<XiDbSearchAccessRowImp, 50> {
  XI_CHAINED_IDENTITY(XiDbSearchAccessRowImp, XiDbAccessRowImp)
public:
  using XiPooled<XiDbSearchAccessRowImp, 50>::operator new;
  using XiPooled<XiDbSearchAccessRowImp, 50>::operator delete;

  //! Message: the table cannot take searches (%s: its name).
  static constexpr int32_t kMsgCannotSearch = 2173;
  static constexpr int32_t kNameId = 2011;
  static constexpr int32_t kTableId = 2033;
  static constexpr int32_t kForeignKeyId = 2042;
  static constexpr int32_t kLabelId = 2196;
  static constexpr int32_t kPairId = 2203;
  static constexpr int32_t kOwnFieldId = 2201;
  static constexpr int32_t kMasterFieldId = 2202;

  //! Reads the row's definition the reader stands on; tables are looked up
  //! through the context's database context.
  XiDbSearchAccessRowImp(const XiDbAccessRow& master, XiResNodeReader& reader, XiExprContextImp* context);
  XiDbSearchAccessRowImp(const XiDbAccessRow& newMaster, const XiDbSearchAccessRowImp& source);
  ~XiDbSearchAccessRowImp() override = default;

  //! The base text, then "Master.field == Row.field" for every pair, joined by " && ".
  XiString GetRestrictionText() override;
  bool DependsOn(const XiDbAccessRowImp& other) const override;
  bool IsSearchRow() const override { return true; }
  //! The subquery's select list: the quoted own fields.
  XiString GetSearchText() const override;
  //! The master side: the quoted master fields, qualified with the master's name.
  XiString GetSearchConditionText() const override;
  XiDbAccessRow GetMaster() const override { return XiDbAccessRow(master_); }
  XiDbAccessRowImp* CloneInto(const XiDbAccessRow& master, XiDbRowGroupImp& group) override;
  bool ResolveTable(XiDbDatabaseImp& unresolved, XiDbDatabaseImp& resolved) override;
  bool WriteProperties(XiResNodeWriter& writer) override;

  //! One property of the definition; false for one it does not know.
  bool ReadProperty(XiResNodeReader& reader, XiExprContextImp* context);
  //! The positions of the master fields and of the own fields.
  void CollectSearchPositions(int32_t masterRowIndex, XiTypedArray<XiDbArrayPosition>& masterPositions,
                              int32_t ownRowIndex, XiTypedArray<XiDbArrayPosition>& ownPositions) const;

  const XiDbForeignKey& GetForeignKey() const { return foreignKey_; }
  int32_t OwnFieldCount() const { return ownFields_.Count(); }
  const XiDbField& OwnFieldAt(int32_t index) const { return *ownFields_.SlotAt(index); }
  int32_t MasterFieldCount() const { return masterFields_.Count(); }
  const XiDbField& MasterFieldAt(int32_t index) const { return *masterFields_.SlotAt(index); }

private:
  void ReadTable(XiResNodeReader& reader, XiExprContextImp* context);
  void ReadForeignKey(XiResNodeReader& reader);
  void ReadPair(XiResNodeReader& reader);
  void NoteKeyPending();
  //! The fields joined as the SQL text of one side; qualified with the master's name or not.
  XiString SideText(const XiTypedArray<XiDbField>& fields, bool qualified) const;

  XiDbAccessRowImp* master_; //!< not counted
  XiDbForeignKey foreignKey_;
  XiTypedArray<XiDbField> ownFields_{10};
  XiTypedArray<XiDbField> masterFields_{10};
};
