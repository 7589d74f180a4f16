// The import run: every import definition of one "DatabaseImport" resource,
// one of which Run reads, chosen by name, from a text file into tables in one
// pass, and in a second when some field checks record-set links. Records that
// fail are written into two memory tables of the context's database, which
// each new run finds again and empties: the log table holds one row per
// failed record (its error number, message and table), the value table one
// row per column of that record. The run answers the tree's questions for the
// database, the checker, the context, the write mode and the error count.
#pragma once

#include "core/XiError.h"
#include "impexp/XiDbImportGroup.h"

#include <cstdint>

class XiDbImportDefinitionImp;

class XiDbImportImp : public XiDbImportGroupImp {
  XI_CHAINED_IDENTITY(XiDbImportImp, XiDbImportGroupImp)
public:
  static constexpr int32_t kLimitId = 2095;
  static constexpr int32_t kIgnoredId = 2150;
  static constexpr int32_t kDefaultLimit = 25;
  //! No runnable definition of the name (%s); the status text while reading.
  static constexpr int32_t kCodeNoDefinition = 101;
  static constexpr int32_t kMsgNoDefinition = 2021;
  static constexpr int32_t kMsgReading = 2000;
  //! Catalogue texts of the error tables' names: the tables, their fields, the foreign key.
  static constexpr int32_t kMsgLogTable = 2071;
  static constexpr int32_t kMsgValueTable = 2072;
  static constexpr int32_t kMsgLogNumber = 2073;
  static constexpr int32_t kMsgLogMessage = 2074;
  static constexpr int32_t kMsgLogTableName = 2079;
  static constexpr int32_t kMsgValueNumber = 2075;
  static constexpr int32_t kMsgValueColumn = 2076;
  static constexpr int32_t kMsgValueText = 2077;
  static constexpr int32_t kMsgValueLabel = 2086;
  static constexpr int32_t kMsgForeignKey = 2078;

  //! Makes (or empties) the error tables in the context's database and reads every definition;
  //! the items report to the definition sink when one is given, else to the reader's sink.
  XiDbImportImp(const XiDbDatabase& database, const XiDbImportExportChecker& checker, XiResNodeReader& reader,
                const XiResVariableContext& context, const XiError& definitionSink = XiError());
  ~XiDbImportImp() override = default;

  void SetErrorObject(const XiError& error) { error_ = error; }
  //! Reads the file by the definition of the name in the write mode (0: each
  //! record's own). False when the error count has reached the limit, the
  //! definition is missing or not runnable (101), the file cannot be opened
  //! (102), a transaction cannot begin, or a pass stopped.
  bool Run(const XiString& definitionName, const XiString& fileName, XiDbProgressBarImp* progress, int32_t mode);
  //! The first definition of the name (ignoring case), or null.
  XiDbImportDefinitionImp* FindDefinition(const XiString& name) const;
  //! The file name the definition of the name gives; empty when there is none.
  XiString GetDefinitionFileName(const XiString& name);

  XiDbImportExportChecker GetChecker() override { return checker_; }
  XiDbDatabase GetDatabase() override { return database_; }
  XiResVariableContextImp* GetContext() override { return context_.Get(); }
  bool GetRunFlag() override { return runFlag_ != 0; }
  void SetRunFlag(bool flag) override { runFlag_ = flag ? 1 : 0; }
  int32_t GetErrorCount() override { return errorCount_; }
  int32_t GetErrorLimit() override { return errorLimit_; }
  int32_t GetMode() override { return mode_; }
  void CountError() override { ++errorCount_; }
  XiDbTable GetErrorValueTable() override { return valueTable_; }
  XiDbTable GetErrorLogTable() override { return logTable_; }
  XiDbImportItemImp* FindDefinitionItem(const XiString& name) override;
  XiError GetRunErrorSink() override { return error_; }
  XiError GetDefinitionSink() override { return definitionSink_; }

private:
  void MakeErrorTables();
  int32_t RunPasses(XiDbImportDefinitionImp& definition, XiDbImportSource& source, XiDbProgressBarImp* progress);

  XiDbDatabase database_;
  XiDbImportExportChecker checker_;
  int32_t errorLimit_ = kDefaultLimit;
  int32_t errorCount_ = 0;
  XiError error_;
  XiError definitionSink_;
  XiDbTable logTable_;
  XiDbTable valueTable_;
  XiResVariableContext context_;
  XiResActionArgument limit_;
  uint8_t runFlag_ = 0;
  int32_t mode_ = 0;
};
