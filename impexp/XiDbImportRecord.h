// The record of an import definition: the group that turns one record of the
// file into one row of its table. Its fields and expressions write into the
// main row of its row group; at the record's end the row is stored by the
// write mode (1 insert only, 2 insert or update, 3 merge: only the columns the
// record's items address replace the stored ones), or the record is logged
// in the run's error tables when an item or the table refused it. In the
// second pass the record is read again and its record-set links are checked.
//
// A record's errors reach the definition resource's error sink (the Import
// action's collecting group), which each record empties at its start; what
// the record reports itself collects in its own group first.
#pragma once

#include "impexp/XiDbImportGroup.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>

class XiDbImportRecordImp : public XiDbImportGroupImp {
  XI_CHAINED_IDENTITY(XiDbImportRecordImp, XiDbImportGroupImp)
public:
  static constexpr int32_t kId = 2099;
  static constexpr int32_t kNoTableId = 2092;
  static constexpr int32_t kUpdateOnlyId = 2131;
  static constexpr int32_t kSuspendChecksId = 2136;
  static constexpr int32_t kKeepKeysId = 2138;
  static constexpr int32_t kActionsId = 2205;
  static constexpr int32_t kModeId = 2213;
  //! Mode keywords: insert only, insert or update, merge.
  static constexpr int32_t kModeInsertOnly = 2147;
  static constexpr int32_t kModeInsertOrUpdate = 2214;
  static constexpr int32_t kModeMerge = 2215;
  //! Codes and messages: a record that read nothing but has records inside; a record
  //! its actions rejected; a merge without stored row under update only; reading:
  //! a record without table.
  static constexpr int32_t kCodeNothingRead = 209;
  static constexpr int32_t kMsgNothingRead = 2158;
  static constexpr int32_t kMsgRejected = 2124;
  static constexpr int32_t kCodeNoStoredRow = 204;
  static constexpr int32_t kMsgNoStoredRow = 2089;
  static constexpr int32_t kMsgNoTable = 2005;
  static constexpr int32_t kMsgNamed = 2069;
  static constexpr int32_t kMsgByPosition = 2062;

  XiDbImportRecordImp(XiResNodeReader& reader, XiDbImportExportImp* parent, XiResVariableContextImp* context);
  //! A record without resource (the definition editor's), over the parent's table.
  XiDbImportRecordImp(XiDbImportExportImp* parent, const XiError& sink);
  ~XiDbImportRecordImp() override = default;

  //! The mode a record takes when neither the run nor the record gives one (the application's settings).
  static int32_t GetDefaultMode();
  static void SetDefaultMode(int32_t mode);

  XiDbRowGroup GetRowGroup() override { return rowGroup_; }
  //! The row group's context, else the parent's.
  XiResVariableContextImp* GetContext() override;
  int32_t Parse(XiDbImportSource& source, XiDbProgressBarImp* progress) override;
  int32_t Recheck(XiDbImportSource& source, XiDbProgressBarImp* progress) override;
  void NoteValue() override { hasData_ = 1; }
  void Prepare() override;
  void SetTable(const XiDbTable& table) override;
  XiString Describe() override;

  //! Past the end of the current record (nothing in end mode 0).
  void SkipToRecordEnd(XiDbImportSource& source);
  //! Counts the error and writes the record into the run's error tables.
  void LogErrors();

  int32_t GetWriteMode() const { return writeMode_; }
  const XiError& GetRecordSink() const { return recordSink_; }

private:
  bool ReadRecordProperty(XiResNodeReader& reader, XiResVariableContextImp* context);
  //! A new row group over the table whose context sees the parent's.
  void MakeRowGroup(const XiDbTable& table);
  void StartRecord(XiDbImportSource& source);
  bool HasRecordChild() const;
  //! The record's own errors into the record's sink.
  void PassOwnErrors();
  //! The row by the write mode; refusals reported through the record.
  void Store(XiDbImportSource& source);
  void StoreMerged(XiDbImportSource& source, XiDbTableImp& table, XiDbRowImp& row);
  void StoreInserted(XiDbImportSource& source, XiDbTableImp& table, XiDbRowImp& row);
  void ReportTableError(XiDbImportSource& source, const XiDbTableImp& table);
  //! The run's error count has reached its limit.
  bool AtErrorLimit();
  //! Finishes a record that failed: logged, then past its end; 4 at the error limit.
  int32_t Fail(XiDbImportSource& source, XiDbProgressBarImp* progress, bool moveProgress);

  int32_t startLine_ = 0;
  XiError recordSink_;
  XiDbRowGroup rowGroup_;
  XiResActionGroup actions_;
  uint8_t noTable_ = 0;
  uint8_t updateOnly_ = 0;
  uint8_t suspendChecks_ = 0;
  uint8_t keepKeys_ = 0;
  uint8_t hasData_ = 0;
  int32_t ownMode_;
  int32_t writeMode_ = 0;
};
