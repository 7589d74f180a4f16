// The tables of the test-suite database "KRTestSuite" through which the test
// recorder keeps what it records: one row per recorded event in TestSubItem,
// its tie to the test in TestCycleSubItem, the differences a playback finds in
// ReplayError, the tests' timing modes in TestItem, and the application's
// schemas in Schemas. The project defines the tables; the recorder finds them
// by their dotted names in the application's root context and their columns by
// exact name, once. Beside them lives the data folder "TestSuiteData" of the
// checkpoint files, in the main project's folder.
#pragma once

#include "core/XiString.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"

#include <cstdint>
#include <span>
#include <vector>

class XiBrApplication;
class XiDbDatabaseImp;
class XiExprContextImp;

//! One test-suite table: its handle, a row made on it and the indexes of the columns the recorder
//! uses (-1 for a column the table lacks), in the order of the names it was resolved with.
class XiBrTestTable {
public:
  //! Resolves the dotted name in the context; when it resolves, makes the row and finds the
  //! columns. False when the table did not resolve (everything stays empty).
  bool Resolve(XiExprContextImp* context, const char* dottedName, std::span<const char* const> columns);

  bool IsResolved() const { return static_cast<bool>(table_); }
  const XiDbTable& Table() const { return table_; }
  const XiDbRow& Row() const { return row_; }
  const char* Name() const { return name_; }
  XiDbDatabaseImp* Database() const { return table_ ? table_->GetDatabase() : nullptr; }
  //! The index of the column listed at the position, -1 when the table lacks it.
  int32_t Column(int32_t which) const;
  //! The first listed column the table lacks; null when it has them all (or did not resolve).
  const char* FirstMissingColumn() const;

  //! A new row on the table holding the values of the template row; empty when unresolved.
  XiDbRow NewRowLike(const XiDbRowImp& source) const;

  //! The value into the listed column of the row (nothing when the table lacks the column);
  //! false when it does not convert to the column's type.
  bool Set(XiDbRowImp& row, int32_t which, int32_t number) const;
  bool Set(XiDbRowImp& row, int32_t which, const XiString& text) const;
  bool Set(XiDbRowImp& row, int32_t which, const char* text) const { return Set(row, which, XiString(text)); }
  //! The column's value as a number or a text (0 or empty when null or missing).
  int32_t GetNumber(const XiDbRowImp& row, int32_t which) const;
  XiString GetText(const XiDbRowImp& row, int32_t which) const;
  bool IsNull(const XiDbRowImp& row, int32_t which) const;

private:
  XiDbTable table_;
  XiDbRow row_;
  const char* name_ = "";
  std::span<const char* const> names_;
  std::vector<int32_t> columns_;
};

class XiBrTestSuiteTables {
public:
  //! Columns of TestSubItem, in the order of its names.
  enum EventColumn : int32_t {
    kTestClassID, kTestItemID, kTestSubItemSequenceNbr, kEventType, kEventTime, kEventMouseType, kEventMouseX,
    kEventMouseY, kEventMouseButton, kEventMouseDelta, kEventKeyMode, kEventKey, kEventMenuTag, kEventWindow,
    kEventWindowInstance, kEventMinimize, kEventControlID, kEventControlTabID, kEventControlTabChanging,
    kEventControlScrollPosition, kEventControlScrollAction, kFileName, kCopyFileName, kPauseLength, kDatabaseName,
    kFileFilter, kFileType, kDialogTitle, kFinalFileName, kApplicationID, kChosenColor,
  };
  static constexpr const char* kEventColumns[] = {
      "TestClassID", "TestItemID", "TestSubItemSequenceNbr", "EventType", "EventTime", "EventMouseType",
      "EventMouseX", "EventMouseY", "EventMouseButton", "EventMouseDelta", "EventKeyMode", "EventKey",
      "EventMenuTag", "EventWindow", "EventWindowInstance", "EventMinimize", "EventControlID", "EventControlTabID",
      "EventControlTabChanging", "EventControlScrollPosition", "EventControlScrollAction", "FileName",
      "CopyFileName", "PauseLength", "DatabaseName", "FileFilter", "FileType", "DialogTitle", "FinalFileName",
      "ApplicationID", "ChosenColor"};
  //! Columns of TestCycleSubItem.
  enum CycleColumn : int32_t {
    kCycleTestCycleID, kCycleTestClassID, kCycleTestItemID, kCycleBuildID, kCycleSequenceNbr, kCycleTestStatus,
    kCycleApplicationID,
  };
  static constexpr const char* kCycleColumns[] = {"TestCycleID", "TestClassID", "TestItemID", "BuildID",
                                                  "TestSubItemSequenceNbr", "TestStatus", "ApplicationID"};
  //! Columns of ReplayError.
  enum ReplayErrorColumn : int32_t {
    kErrorType, kMessage, kSavedFile, kNewFile, kNodeInfo, kDiffFile, kBitmapHeight, kBitmapWidth,
  };
  static constexpr const char* kReplayErrorColumns[] = {"ErrorType", "Message",    "SavedFile",    "NewFile",
                                                        "NodeInfo",  "DiffFile", "BitmapHeight", "BitmapWidth"};
  //! Columns of TestItem.
  enum TestItemColumn : int32_t { kItemTestClassID, kItemTestItemID, kItemTimingMode, kItemApplicationID };
  static constexpr const char* kTestItemColumns[] = {"TestClassID", "TestItemID", "TimingMode", "ApplicationID"};

  static constexpr const char* kSuiteName = "KRTestSuite";
  //! The foreign key of TestCycleSubItem that leads to the TestSubItem row of the same event.
  static constexpr const char* kEventTieName = "TestCycleSubItem2TestSubItem";
  static constexpr const char* kDataFolderName = "TestSuiteData";
  //! The schema entry that never reaches the Schemas table (compared exactly).
  static constexpr const char* kLocalSchemaName = "KRTestSuite.KRTestLocalOne";
  //! The kind of the schema entries the Schemas table lists.
  static constexpr int32_t kListedSchemaKind = 1;

  //! Resolves the tables in the application's root context, makes the data folder and fills
  //! Schemas; a TestSubItem that does not resolve stops it right after its lookup.
  void Build(XiBrApplication& application);

  //! The first table, or "table.column", that recording writes and the suite lacks; empty when
  //! the suite has them all (TestItem and ReplayError are not needed for recording).
  XiString MissingForRecording() const;
  //! True when one of the four tables is a table of the database (the same object).
  bool Uses(const XiDbDatabaseImp& database) const;

  XiBrTestTable events;       //!< TestSubItem
  XiBrTestTable cycles;       //!< TestCycleSubItem
  XiBrTestTable replayErrors; //!< ReplayError
  XiBrTestTable testItems;    //!< TestItem
  XiDbTable schemas;          //!< Schemas
  XiString dataFolder;        //!< empty when it could not be made

private:
  //! The main project's folder + "/TestSuiteData", made when missing; empty when it cannot be.
  static XiString MakeDataFolder(XiBrApplication& application);
  //! One row per listed schema entry of the root context, its name in the second column.
  void FillSchemas(XiBrApplication& application);
};
