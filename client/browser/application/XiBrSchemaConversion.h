// The schema conversion of an application's database whose stored schema is
// older than the project's: the conversion definitions of the project's
// "DatabaseConversion" resource, each naming the "DatabaseSchema" resource of
// one older version; the database built on the schema of the stored
// version; the conversion of its tables to the current schema, and the
// analysis text that tells what the conversion will do.
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"
#include "database/filedb/XiDbConversion.h"
#include "database/model/XiDbDatabase.h"
#include "resources/nodes/XiResource.h"
#include "resources/project/XiResProject.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class XiBrContextImp;

class XiBrSchemaConversion {
public:
  // The resource forms of the conversion definitions.
  static constexpr int32_t kConversionKind = 2195;
  static constexpr const char* kConversionKindName = "DatabaseConversion";
  static constexpr int32_t kSchemaKind = 2192;
  static constexpr const char* kSchemaKindName = "DatabaseSchema";
  static constexpr int32_t kDefinitionId = 2174;
  static constexpr int32_t kSchemaNameId = 2172;
  //! The mode in which a database is built from a schema without opening anything.
  static constexpr int32_t kSchemaOnlyMode = 2;

  //! Reads the names of the definitions of the resource in order; other
  //! elements are reported as unexpected through the reader.
  void ReadDefinitions(XiResource& reader);
  const std::vector<XiString>& GetSchemaNames() const { return schemaNames_; }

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
  static void Prepare(XiDbDatabaseImp& stored, XiDbDatabaseImp& current, XiDbConversionImp& conversion);
  //! The convert entry of the two tables, with its field, key, index and foreign-key entries.
  static XiDbCvtTableImp CompareTables(const XiDbTable& old, const XiDbTable& table);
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
};
