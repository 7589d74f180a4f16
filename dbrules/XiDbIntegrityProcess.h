// Master-detail processing: an insert or update of a master record walks the
// detail records that belong to it in another table and updates each with
// assignments that may read the master record, or deletes them. Made by the
// browser's variant (2127), which shows the walk in a progress window.
//
// The walk runs before the master record is stored, and a detail write that
// is refused refuses the master's change with the detail's error: the detail
// records changed so far are put back. When the master write fails after the
// walk, its undo puts every processed detail record back as it was. A change
// of the master that the walk itself causes is not processed again.
#pragma once

#include "core/XiExpr.h"
#include "database/access/XiDbRowGroup.h"
#include "database/filedb/XiDbConversion.h"
#include "database/model/XiDbDomain.h"

#include <cstdint>
#include <memory>
#include <vector>

//! One assignment of the processing: the value goes into the target column.
class XiDbProcessItem {
public:
  XiDbProcessItem() = default;
  virtual ~XiDbProcessItem() = default;
  XiDbProcessItem(const XiDbProcessItem&) = delete;
  XiDbProcessItem& operator=(const XiDbProcessItem&) = delete;

  //! Evaluates the value in the context and copies it, converted, into the target.
  void Apply(XiExprContextImp& context) const;

  const XiDbColumn& GetTarget() const { return target_; }
  const XiExpr& GetValue() const { return value_; }

protected:
  XiDbColumn target_; //!< empty: the item does nothing
  XiExpr value_;      //!< bound; empty: the item does nothing
};

//! The item master-detail processing reads: its target is a column of the
//! master row group (only that copy of the master changes) or of the detail
//! row group, its value bound in the detail row group's context.
class XiDbProcessMasterItem : public XiDbProcessItem {
public:
  static constexpr int32_t kTargetId = 2026;
  static constexpr int32_t kValueId = 2102;
  //! Message of a target that neither row group has: its name.
  static constexpr int32_t kMsgNoColumn = 2029;

  //! Reads the item's composite.
  void ReadFrom(XiResNodeReader& reader, XiDbRowGroupImp& master, XiDbRowGroupImp& detail);
};

//! The detail side: the table, the records the condition selects and what is done to them.
class XiDbProcessTable {
public:
  XiDbProcessTable() = default;
  virtual ~XiDbProcessTable() = default;
  XiDbProcessTable(const XiDbProcessTable&) = delete;
  XiDbProcessTable& operator=(const XiDbProcessTable&) = delete;

  XiDbTableImp* GetDetailTable() const { return detailTable_; }
  const XiExpr& GetCondition() const { return condition_; }
  const XiString& GetTitle() const { return title_; }
  bool DeletesRecords() const { return deleteFlag_ != 0; }
  bool IsBatch() const { return batchFlag_ != 0; }
  int32_t ItemCount() const { return static_cast<int32_t>(items_.size()); }

protected:
  XiDbTableImp* detailTable_ = nullptr; //!< not counted: the database owns its tables
  XiDbRowGroup selectGroup_;  //!< receives the selected records; the condition reads it
  XiDbRowGroup detailGroup_;  //!< the record the items write
  XiExpr condition_;          //!< bound; empty: every record of the table
  XiString title_;
  uint8_t deleteFlag_ = 0;
  uint8_t batchFlag_ = 0;
  std::vector<std::unique_ptr<XiDbProcessMasterItem>> items_;
};

//! One detail write of a run, kept to put it back.
struct XiDbProcessedRecord {
  XiDbRow before;
  XiDbRow after; //!< empty for a deleted record
};

class XiDbProcessMaster : public XiDbProcessTable {
public:
  static constexpr int32_t kDetailTableId = 2033;
  static constexpr int32_t kConditionId = 2076;
  static constexpr int32_t kItemId = 2114;
  static constexpr int32_t kTitleId = 2125;
  static constexpr int32_t kDeleteId = 2126;
  static constexpr int32_t kBatchId = 2136;
  //! The status text of the progress window.
  static constexpr int32_t kMsgProcessing = 2001;

  //! One property of the rule's composite; false for one it does not know.
  bool ReadProperty(XiResNodeReader& reader, XiDbTableImp& master, XiExprContextImp* context);
  void SetMasterGroup(const XiDbRowGroup& group) { masterGroup_ = group; }

  //! Walks the selected detail records with the master record in the master
  //! group; false when a detail write is refused (the records done so far are
  //! put back and the detail's error is in its table).
  bool Run(XiDbProgressBarImp* progress);
  //! Puts the records of the last run back, the last first.
  void TakeBack();

private:
  std::vector<XiDbRow> SelectRecords();
  bool Process(const XiDbRowImp& record);

  XiDbRowGroup masterGroup_;
  std::vector<XiDbProcessedRecord> done_; //!< the last run's writes
};

class XiDbIntegrityProcessImp : public XiDbIntegrityCheckImp {
  XI_CHAINED_IDENTITY(XiDbIntegrityProcessImp, XiDbIntegrityCheckImp)
public:
  //! Reads the rule's composite for the master table.
  XiDbIntegrityProcessImp(XiResNodeReader& reader, XiDbTableImp& master, XiExprContextImp* context);
  ~XiDbIntegrityProcessImp() override = default;

  //! The progress of a run; none here.
  virtual std::unique_ptr<XiDbProgressBarImp> MakeProgress() { return nullptr; }

  bool CheckInsert(XiDbTableImp& table, XiDbRowImp& row) override { return RunFor(table, row); }
  bool CheckUpdate(XiDbTableImp& table, XiDbRowImp&, XiDbRowImp& newRow) override { return RunFor(table, newRow); }
  //! Deletes of the master are not processed.
  bool CheckDelete(XiDbTableImp&, XiDbRowImp&) override { return true; }
  //! The master write failed: the detail records go back as they were.
  bool UndoInsert(XiDbTableImp& table, XiDbRowImp& row) override;
  bool UndoUpdate(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  bool UndoDelete(XiDbTableImp&, XiDbRowImp&) override { return true; }

  const XiDbProcessMaster& GetProcessMaster() const { return process_; }

private:
  bool RunFor(XiDbTableImp& master, XiDbRowImp& row);

  XiDbRowGroup masterGroup_;
  XiDbProcessMaster process_;
  //! Set while a walk runs: a detail's rules that change the master again
  //! (a running total of the details) do not start the walk over.
  uint8_t running_ = 0;
};
