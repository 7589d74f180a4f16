// The schema conversion of an application's database whose stored schema is
// older than the project's: the conversion definitions of the project's
// "DatabaseConversion" resource, each naming the "DatabaseSchema" resource of
// one older version; the database built on the schema of the stored
// version; the conversion of its tables to the current schema, and the
// analysis text that tells what the conversion will do.
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "database/filedb/XiDbConversion.h"
#include "database/model/XiDbDatabase.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResource.h"
#include "resources/project/XiResProject.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class XiBrContextImp;

//! A table rename of a conversion definition, or a table to recreate (no new name); its reports
//! go to the definition reader's error object, placed at its element.
struct XiBrTableRename {
  XiString oldName;
  XiString newName;
  XiError error;
  XiResErrorReference origin;
  //! The catalogue message with the name, code 206, placed at the element.
  void ReportError(int32_t message, const XiString& name) const;
  //! The text with the code, placed at the element.
  void ReportText(int32_t code, const XiString& text) const;
};

//! A table definition of a conversion definition: the current table's name, its field, key,
//! index and foreign-key renames, its added fields with their initial values (constants fixed
//! when the definition is read), its converted fields with their expressions (bound against the
//! old record when the conversion is built) and its changed fields with their SQL statements.
struct XiBrTableDefinition {
  struct AddedField {
    XiBrTableRename place; //!< the field's name as oldName, and where the element stands
    XiValue initial;       //!< empty when none (or when its expression did not bind)
  };
  struct ConvertedField {
    XiBrTableRename place; //!< the field's name as oldName, and where the element stands
    XiExpr expression;     //!< as read, not yet bound
  };
  struct ChangedField {
    XiBrTableRename place; //!< the field's name as oldName, and where the element stands
    std::vector<XiString> statements;
  };
  XiBrTableRename place; //!< the table's name as oldName, and where the element stands
  std::vector<XiBrTableRename> fieldRenames;
  std::vector<XiBrTableRename> keyRenames;
  std::vector<XiBrTableRename> indexRenames;
  std::vector<XiBrTableRename> foreignKeyRenames;
  std::vector<AddedField> addedFields;
  std::vector<ConvertedField> convertedFields;
  std::vector<ChangedField> changedFields;
};

class XiBrSchemaConversion {
public:
  // The resource forms of the conversion definitions.
  static constexpr int32_t kConversionKind = 2195;
  static constexpr const char* kConversionKindName = "DatabaseConversion";
  static constexpr int32_t kSchemaKind = 2192;
  static constexpr const char* kSchemaKindName = "DatabaseSchema";
  static constexpr int32_t kDefinitionId = 2174;
  static constexpr int32_t kSchemaNameId = 2172;
  static constexpr int32_t kTableRenameId = 2175;
  static constexpr int32_t kOldNameId = 2176;
  static constexpr int32_t kNewNameId = 2177;
  static constexpr int32_t kRecreateId = 2212;
  static constexpr int32_t kTableId = 2033;
  static constexpr int32_t kTableNameId = 2011;
  static constexpr int32_t kFieldRenameId = 2178;
  static constexpr int32_t kAddedFieldId = 2182;
  static constexpr int32_t kInitialValueId = 2170;
  static constexpr int32_t kKeyRenameId = 2179;
  static constexpr int32_t kIndexRenameId = 2180;
  static constexpr int32_t kForeignKeyRenameId = 2181;
  static constexpr int32_t kConvertedFieldId = 2183;
  static constexpr int32_t kExpressionId = 2102;
  static constexpr int32_t kChangedFieldId = 2010;
  static constexpr int32_t kChangedFieldNameId = 2026;
  static constexpr int32_t kStatementListId = 2027;
  static constexpr int32_t kStatementGroupId = 2028;
  static constexpr int32_t kStatementId = 2191;
  // Messages of table definitions, code 206: no old field (%s), no new field (%s).
  static constexpr int32_t kMsgNoOldField = 2104;
  static constexpr int32_t kMsgNoNewField = 2105;
  // No old key (%s), no new key, no old index, no new index, no old foreign key, no new foreign key.
  static constexpr int32_t kMsgNoOldKey = 2106;
  static constexpr int32_t kMsgNoNewKey = 2107;
  static constexpr int32_t kMsgNoOldIndex = 2108;
  static constexpr int32_t kMsgNoNewIndex = 2109;
  static constexpr int32_t kMsgNoOldForeignKey = 2110;
  static constexpr int32_t kMsgNoNewForeignKey = 2111;
  //! A converted field's expression that does not bind or check against the old record.
  static constexpr int32_t kCodeExpression = 109;
  // Messages, code 206: no old table (%s), no new table (%s), two entries of one table (%s),
  // an entry that takes another's table (%s).
  static constexpr int32_t kMsgNoOldTable = 2102;
  static constexpr int32_t kMsgNoNewTable = 2103;
  static constexpr int32_t kMsgTwoEntries = 2112;
  static constexpr int32_t kMsgTableTaken = 2207;
  //! The mode in which a database is built from a schema without opening anything.
  static constexpr int32_t kSchemaOnlyMode = 2;

  //! Reads the names of the definitions of the resource in order; other
  //! elements are reported as unexpected through the reader.
  void ReadDefinitions(XiResource& reader);
  const std::vector<XiString>& GetSchemaNames() const { return schemaNames_; }
  //! The table renames and recreations of the definition of the schema name, in resource order.
  const std::vector<XiBrTableRename>& RenamesOf(const XiString& schemaName) const;
  //! The table definitions of the definition of the schema name, in resource order.
  const std::vector<XiBrTableDefinition>& TablesOf(const XiString& schemaName) const;

  //! Tries the definitions from the last to the first: the first whose
  //! schema resource declares the stored version gives a database of the
  //! kind built on that schema (it joins the context); the name of its
  //! definition goes into definitionName. A definition whose schema is
  //! missing or cannot be read is skipped and its look-up's report goes to
  //! skipped, apart from the project's sink, so that it does not stop the
  //! conversion another definition allows. Empty when none applies.
  XiDbDatabase FindSchemaDatabase(const XiResProject& project, const XiString& storedVersion, int32_t kind,
                                  XiBrContextImp& context, XiString& definitionName, const XiError& skipped) const;

  //! The entries that take the stored schema's database to the current one,
  //! found by comparing them: for each current table, in its list order, a
  //! convert entry when the old table of its name (case ignored) differs in
  //! fields, keys, indexes or foreign keys, else an add entry; then a drop
  //! entry for every old table no current table continues.
  //! The definition's table renames and recreations come first: a renamed table continues its
  //! old one, a recreated one is dropped and added anew. Conflicts between entries go to the sink.
  static void Prepare(XiDbDatabaseImp& stored, XiDbDatabaseImp& current, XiDbConversionImp& conversion,
                      const std::vector<XiBrTableRename>& renames = {}, const XiError& conflicts = XiError(),
                      const std::vector<XiBrTableDefinition>& tables = {});
  //! The convert entry of the two tables, with its field, key, index and foreign-key entries; the
  //! entries made so far tell which tables foreign keys refer to correspond. Tables whose creation
  //! statements differ (case ignored) get the recreate-view flag and nothing else.
  static XiDbCvtTableImp CompareTables(const XiDbTable& old, const XiDbTable& table,
                                       const std::vector<XiDbCvtTableImp>& entries = {});
  //! The key, index and foreign-key entries of the step made again, over its field renames. A SQL
  //! Server database that leaves the server's foreign keys alone gets no foreign-key entries.
  static void CompareKeys(const XiDbTableImp& old, const XiDbTableImp& table, XiDbCvtTableImp& step,
                          const std::vector<XiDbCvtTableImp>& entries = {});
  //! The report of the conversion the comparison gives.
  static XiString Analyze(const XiDbDatabaseImp& stored, const XiDbDatabaseImp& current);
  //! The texts of all table entries in list order.
  static XiString ReportText(const XiDbConversionImp& conversion);
  //! An analysis longer than this also goes to the file.
  static constexpr size_t kAnalysisFileThreshold = 1000;
  static constexpr const char* kAnalysisFile = "analyze.txt";
  //! Writes an analysis longer than the threshold to "analyze.txt" in the
  //! current folder; false when it is short or the file cannot be written
  //! (the analysis is shown anyway).
  static bool WriteLongAnalysis(const XiString& text);
  //! The stored schema's database converts its tables in place to the current
  //! schema; false (the reason in its error object) when it cannot.
  static bool Convert(XiDbDatabaseImp& stored, XiDbConversionImp& conversion, XiDbDatabaseImp& current,
                      XiDbProgressBarImp* progress);

private:
  std::vector<XiString> schemaNames_;
  std::vector<std::vector<XiBrTableRename>> renames_; //!< per definition, beside its schema name
  std::vector<std::vector<XiBrTableDefinition>> tables_;
};
