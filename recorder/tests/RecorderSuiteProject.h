// The texts of a small test-suite project in the text form, for the recorder's tests and its
// benchmark: the words of the definition language and the recorder's status texts, the
// definitions (the schema language, "ApplicationState" and "WindowState"), the schema
// "KRTestSuite" with its five tables (some of them left out on request), a second schema "Shop"
// and the project file naming them; and a test's event rows stored straight into the suite.
#pragma once

#include "database/model/XiDbDatabase.h"
#include "recorder/XiBrTestRecorder.h"
#include "recorder/XiBrTestSuiteTables.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace recordertest {

// The words of the script-definition language, and the recorder's status texts.
constexpr const char* kStrings = "String {\n Id( 500 )\n Text( \"Property\" )\n}\n"
                                 "String {\n Id( 501 )\n Text( \"Name\" )\n}\n"
                                 "String {\n Id( 502 )\n Text( \"Id\" )\n}\n"
                                 "String {\n Id( 503 )\n Text( \"Type\" )\n}\n"
                                 "String {\n Id( 504 )\n Text( \"Multiple\" )\n}\n"
                                 "String {\n Id( 506 )\n Text( \"Keyword\" )\n}\n"
                                 "String {\n Id( 509 )\n Text( \"Composite\" )\n}\n"
                                 "String {\n Id( 510 )\n Text( \"Word\" )\n}\n"
                                 "String {\n Id( 511 )\n Text( \"Short\" )\n}\n"
                                 "String {\n Id( 513 )\n Text( \"Text\" )\n}\n"
                                 "String {\n Id( 514 )\n Text( \"Boolean\" )\n}\n"
                                 "String {\n Id( 522 )\n Text( \"Version\" )\n}\n"
                                 "String {\n Id( 3138 )\n Text( \"Choose the database\" )\n}\n"
                                 "String {\n Id( 3144 )\n Text( \"Recording\" )\n}\n"
                                 "String {\n Id( 3145 )\n Text( \"Recording paused\" )\n}\n";

// The schema language (tables with fields, a key that may number itself, foreign keys) and the
// window states.
constexpr const char* kDefinition =
    "Version( \"1.0\" )\n"
    "Property {\n Name( DatabaseSchema )\n Id( 2192 )\n Type( Composite )\n"
    " Property {\n  Name( Name )\n  Id( 2011 )\n  Type( Word )\n }\n"
    " Property {\n  Name( Version )\n  Id( 2171 )\n  Type( Text )\n }\n"
    " Property {\n  Name( Domain )\n  Id( 2039 )\n  Type( Composite )\n  Multiple( True )\n"
    "  Property {\n   Name( Name )\n   Id( 2011 )\n   Type( Word )\n  }\n"
    "  Property {\n   Name( Type )\n   Id( 2012 )\n"
    "   Keyword {\n    Name( Long )\n    Id( 2002 )\n   }\n"
    "   Keyword {\n    Name( Text )\n    Id( 2009 )\n   }\n  }\n"
    " }\n"
    " Property {\n  Name( Table )\n  Id( 2033 )\n  Type( Composite )\n  Multiple( True )\n"
    "  Property {\n   Name( Name )\n   Id( 2011 )\n   Type( Word )\n  }\n"
    "  Property {\n   Name( Field )\n   Id( 2026 )\n   Type( Composite )\n   Multiple( True )\n"
    "   Property {\n    Name( Name )\n    Id( 2011 )\n    Type( Word )\n   }\n"
    "   Property {\n    Name( Domain )\n    Id( 2039 )\n    Type( Word )\n   }\n"
    "  }\n"
    "  Property {\n   Name( Key )\n   Id( 2041 )\n   Type( Composite )\n"
    "   Property {\n    Name( Field )\n    Id( 2026 )\n    Type( Word )\n    Multiple( True )\n   }\n"
    "   Property {\n    Name( Sequential )\n    Id( 2029 )\n    Type( Boolean )\n   }\n"
    "  }\n"
    "  Property {\n   Name( ForeignKey )\n   Id( 2042 )\n   Type( Composite )\n   Multiple( True )\n"
    "   Property {\n    Name( Name )\n    Id( 2011 )\n    Type( Word )\n   }\n"
    "   Property {\n    Name( Table )\n    Id( 2033 )\n    Type( Word )\n   }\n"
    "   Property {\n    Name( Field )\n    Id( 2026 )\n    Type( Word )\n    Multiple( True )\n   }\n"
    "  }\n"
    " }\n"
    "}\n"
    "Property {\n Name( ApplicationState )\n Id( 3838 )\n Type( Composite )\n"
    " Property {\n  Name( Window )\n  Id( 3839 )\n  Type( Composite )\n  Multiple( True )\n"
    "  Property {\n   Name( Name )\n   Id( 1812 )\n   Type( Text )\n  }\n"
    "  Property {\n   Name( Option )\n   Id( 1708 )\n"
    "   Keyword {\n    Name( None )\n    Id( 1709 )\n   }\n"
    "   Keyword {\n    Name( Modal )\n    Id( 1710 )\n   }\n"
    "   Keyword {\n    Name( Modeless )\n    Id( 1579 )\n   }\n  }\n"
    "  Property {\n   Name( Kind )\n   Id( 1573 )\n"
    "   Keyword {\n    Name( Main )\n    Id( 1580 )\n   }\n"
    "   Keyword {\n    Name( Document )\n    Id( 1520 )\n   }\n  }\n"
    "  Property {\n   Name( Title )\n   Id( 1572 )\n   Type( Text )\n  }\n"
    " }\n"
    "}\n"
    "Property {\n Name( WindowState )\n Id( 3840 )\n Type( Composite )\n"
    " Property {\n  Name( Name )\n  Id( 1812 )\n  Type( Text )\n }\n"
    " Property {\n  Name( Option )\n  Id( 1708 )\n"
    "  Keyword {\n   Name( None )\n   Id( 1709 )\n  }\n"
    "  Keyword {\n   Name( Modal )\n   Id( 1710 )\n  }\n"
    "  Keyword {\n   Name( Modeless )\n   Id( 1579 )\n  }\n }\n"
    " Property {\n  Name( Kind )\n  Id( 1573 )\n"
    "  Keyword {\n   Name( Main )\n   Id( 1580 )\n  }\n"
    "  Keyword {\n   Name( Document )\n   Id( 1520 )\n  }\n }\n"
    " Property {\n  Name( Title )\n  Id( 1572 )\n  Type( Text )\n }\n"
    "}\n";

//! The fields of a table of the suite's schema, each "name:domain".
inline std::string SchemaTable(const char* name, const std::vector<std::string>& fields,
                               const std::vector<std::string>& key, bool sequential = false,
                               const std::string& more = std::string()) {
  std::string text = "Table {\n Name( " + std::string(name) + " )\n";
  for (const std::string& field : fields) {
    const size_t colon = field.find(':');
    text += " Field {\n  Name( " + field.substr(0, colon) + " )\n  Domain( " + field.substr(colon + 1) + " )\n }\n";
  }
  text += " Key {\n";
  for (const std::string& field : key)
    text += "  Field( " + field + " )\n";
  if (sequential)
    text += "  Sequential( True )\n";
  return text + " }\n" + more + "}\n";
}

//! The columns of TestSubItem, each a text or a number as the project declares them.
inline std::vector<std::string> EventFields() {
  std::vector<std::string> fields;
  for (const char* name : XiBrTestSuiteTables::kEventColumns) {
    const std::string column = name;
    const bool text = column == "TestClassID" || column == "TestItemID" || column == "EventWindow" ||
                      column == "FileName" || column == "CopyFileName" || column == "DatabaseName" ||
                      column == "FileFilter" || column == "FileType" || column == "DialogTitle" ||
                      column == "FinalFileName" || column == "ApplicationID";
    fields.push_back(column + (text ? ":Label" : ":Number"));
  }
  return fields;
}

//! The suite's schema; a table named in the leaving-out list is not defined, a column named
//! "Table.Column" there is left out of its table, and the foreign key's name leaves it out.
inline std::string SuiteSchema(const std::vector<std::string>& leaveOut = {}) {
  const auto left = [&leaveOut](const std::string& name) {
    for (const std::string& entry : leaveOut)
      if (entry == name)
        return true;
    return false;
  };
  const auto fields = [&left](const char* table, const std::vector<std::string>& all) {
    std::vector<std::string> kept;
    for (const std::string& field : all)
      if (!left(std::string(table) + "." + field.substr(0, field.find(':'))))
        kept.push_back(field);
    return kept;
  };
  std::string text = "Name( KRTestSuite )\nVersion( \"1\" )\n"
                     "Domain {\n Name( Number )\n Type( Long )\n}\n"
                     "Domain {\n Name( Label )\n Type( Text )\n}\n";
  if (!left("TestSubItem"))
    text += SchemaTable("TestSubItem", fields("TestSubItem", EventFields()),
                        {"TestClassID", "TestItemID", "TestSubItemSequenceNbr"});
  if (!left("TestCycleSubItem"))
    text += SchemaTable("TestCycleSubItem",
                        fields("TestCycleSubItem", {"TestCycleID:Label", "TestClassID:Label", "TestItemID:Label",
                                                    "BuildID:Label", "TestSubItemSequenceNbr:Number",
                                                    "TestStatus:Label", "ApplicationID:Label"}),
                        {"TestCycleID", "TestClassID", "TestItemID", "BuildID", "TestSubItemSequenceNbr"}, false,
                        left("TestSubItem") || left(XiBrTestSuiteTables::kEventTieName)
                            ? std::string()
                            : " ForeignKey {\n  Name( TestCycleSubItem2TestSubItem )\n"
                              "  Table( TestSubItem )\n  Field( TestClassID )\n"
                              "  Field( TestItemID )\n  Field( TestSubItemSequenceNbr )\n }\n");
  if (!left("ReplayError"))
    text += SchemaTable("ReplayError",
                        {"Id:Number", "ErrorType:Number", "Message:Label", "SavedFile:Label", "NewFile:Label",
                         "NodeInfo:Number", "DiffFile:Label", "BitmapHeight:Number", "BitmapWidth:Number"},
                        {"Id"}, true);
  if (!left("TestItem"))
    text += SchemaTable("TestItem",
                        {"TestClassID:Label", "TestItemID:Label", "TimingMode:Number", "ApplicationID:Label"},
                        {"TestClassID", "TestItemID"});
  if (!left("Schemas"))
    text += SchemaTable("Schemas", {"Note:Label", "SchemaName:Label"}, {"SchemaName"});
  return text;
}

constexpr const char* kProject = "StringResource {\n Name( Strings )\n FileName( \"strings.res\" )\n"
                                 " ResourceType( Strings )\n}\n"
                                 "ScriptDefinition( \"suite.krr\" )\n"
                                 "Resource {\n Name( KRTestSuite )\n FileName( \"suite.res\" )\n"
                                 " ResourceType( DatabaseSchema )\n}\n"
                                 "Resource {\n Name( Shop )\n FileName( \"shop.res\" )\n"
                                 " ResourceType( DatabaseSchema )\n}\n";

//! A database of the application besides the suite.
constexpr const char* kShopSchema = "Name( Shop )\nVersion( \"1\" )\n"
                                    "Domain {\n Name( Number )\n Type( Long )\n}\n"
                                    "Table {\n Name( Customers )\n Field {\n  Name( Id )\n  Domain( Number )\n }\n"
                                    " Key {\n  Field( Id )\n }\n}\n";

//! Stores character events of the main window for the test item ("App", "Class", the item,
//! "Cycle", "Build"), sequence numbers first, first + 1, ..., each with its TestCycleSubItem row,
//! in one transaction; the key of each event is its sequence number. False when a row is refused.
inline bool StoreEvents(const XiBrTestSuiteTables& tables, const char* item, int32_t first, int32_t count) {
  using T = XiBrTestSuiteTables;
  const XiBrTestTable& events = tables.events;
  const XiBrTestTable& cycles = tables.cycles;
  XiDbDatabaseImp* database = events.Database();
  if (!database || !cycles.IsResolved() || !database->BeginTransaction(false))
    return false;
  const XiDbRow event = XiDbRowImp::MakeForTable(*events.Table());
  const XiDbRow cycle = XiDbRowImp::MakeForTable(*cycles.Table());
  using Texts = std::initializer_list<std::pair<int32_t, const char*>>;
  using Numbers = std::initializer_list<std::pair<int32_t, int32_t>>;
  bool stored = true;
  for (int32_t sequence = first; stored && sequence < first + count; ++sequence) {
    event->Clear();
    cycle->Clear();
    for (const auto& [column, text] : Texts{{T::kTestClassID, "Class"}, {T::kTestItemID, item},
                                            {T::kApplicationID, "App"},
                                            {T::kEventWindow, XiBrTestRecorderImp::kMainWindowName}})
      stored = stored && events.Set(*event, column, text);
    for (const auto& [column, number] : Numbers{{T::kTestSubItemSequenceNbr, sequence},
                                                {T::kEventType, XiBrTestRecorderImp::kEventCharacter},
                                                {T::kEventKey, sequence}, {T::kEventWindowInstance, -1}})
      stored = stored && events.Set(*event, column, number);
    for (const auto& [column, text] : Texts{{T::kCycleTestClassID, "Class"}, {T::kCycleTestItemID, item},
                                            {T::kCycleApplicationID, "App"}, {T::kCycleTestCycleID, "Cycle"},
                                            {T::kCycleBuildID, "Build"}})
      stored = stored && cycles.Set(*cycle, column, text);
    stored = stored && cycles.Set(*cycle, T::kCycleSequenceNbr, sequence) &&
             events.Table()->InsertRow(*event, true) && cycles.Table()->InsertRow(*cycle, true);
  }
  if (!stored) {
    (void)database->RollbackTransaction();
    return false;
  }
  return database->CommitTransaction(true);
}

} // namespace recordertest
