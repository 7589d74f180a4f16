#include "client/browser/application/XiBrSchemaConversion.h"

#include "database/filedb/XiDbCDM2Database.h"
#include "client/browser/XiBrContext.h"
#include "core/XiErrorGroup.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"

#include <cstdio>
#include <cstring>

namespace {

bool HasField(const XiDbTableImp& table, const XiString& name) { return static_cast<bool>(table.FindField(name)); }

void AppendLine(std::string& text, const std::string& line) {
  text += line;
  text += "\n";
}

} // namespace

void XiBrSchemaConversion::ReadDefinitions(XiResource& reader) {
  while (reader->Next()) {
    if (reader->GetPropertyId() != kDefinitionId || !reader->ExpectComposite()) {
      (void)reader->ReportUnexpectedProperty();
      continue;
    }
    XiString name;
    while (reader->Next()) {
      if (reader->GetPropertyId() == kSchemaNameId)
        name = reader->GetName();
      else
        (void)reader->ReportUnexpectedProperty();
    }
    schemaNames_.push_back(name);
  }
}

XiDbDatabase XiBrSchemaConversion::FindSchemaDatabase(const XiResProject& project, const XiString& storedVersion,
                                                      int32_t kind, XiBrContextImp& context,
                                                      XiString& definitionName, const XiError& skipped) const {
  if (!project)
    return XiDbDatabase();
  for (auto name = schemaNames_.rbegin(); name != schemaNames_.rend(); ++name) {
    // Each schema reports into a sink of its own, replayed into skipped when it is passed over.
    const XiError sink = project->GetErrorSink();
    const XiErrorGroup reports(new XiErrorGroupImp(0));
    project->SetErrorSink(XiError(reports.Get()));
    XiResource schema = project->GetResource(*name, kSchemaKind, XiString(kSchemaKindName), true);
    project->SetErrorSink(sink);
    const XiDbDatabase database =
        schema ? MakeDatabase(kind, *schema, &context, kSchemaOnlyMode, XiString()) : XiDbDatabase();
    if (!database || reports->HasError() || !database->GetVersion().Equals(storedVersion)) {
      if (database)
        (void)context.RemoveDatabase(database.Get()); // the browser context's own removal drops its links too
      if (skipped && reports->HasError())
        (void)reports->ReportTo(skipped);
      continue;
    }
    definitionName = *name;
    return database;
  }
  return XiDbDatabase();
}

void XiBrSchemaConversion::Prepare(XiDbDatabaseImp& stored, XiDbDatabaseImp& current, XiDbConversionImp& conversion) {
  for (int32_t index = 0; index < stored.GetTableCount(); ++index) {
    const XiDbTable old = stored.TableAt(index);
    const XiDbTable target = current.FindTable(old->GetName());
    XiDbCvtTableImp step;
    step.oldTable = old;
    if (!target) {
      step.kind = XiDbCvtTableImp::kDrop;
    } else {
      step.kind = XiDbCvtTableImp::kRebuild;
      step.newTable = target;
      step.oldRow = XiDbRowImp::MakeForTable(*old);
      step.newRow = XiDbRowImp::MakeForTable(*target);
    }
    conversion.AddStep(std::move(step));
  }
}

XiString XiBrSchemaConversion::Analyze(const XiDbDatabaseImp& stored, const XiDbDatabaseImp& current) {
  std::string text;
  AppendLine(text, std::string("Database ") + current.GetName().GetText() + ": version " + stored.GetVersion().GetText() +
                       " to version " + current.GetVersion().GetText());
  for (int32_t index = 0; index < stored.GetTableCount(); ++index) {
    const XiDbTable old = stored.TableAt(index);
    const XiDbTable target = current.FindTable(old->GetName());
    const std::string table = std::string("Table ") + old->GetName().GetText();
    if (!target) {
      AppendLine(text, table + ": dropped");
      continue;
    }
    AppendLine(text, table + ": converted");
    for (int32_t field = 0; field < old->GetFieldCount(); ++field) {
      const XiString& name = old->FieldAt(field)->GetName();
      if (!HasField(*target, name))
        AppendLine(text, std::string("  Field ") + name.GetText() + ": dropped");
    }
    for (int32_t field = 0; field < target->GetFieldCount(); ++field) {
      const XiString& name = target->FieldAt(field)->GetName();
      if (!HasField(*old, name))
        AppendLine(text, std::string("  Field ") + name.GetText() + ": added");
    }
  }
  for (int32_t index = 0; index < current.GetTableCount(); ++index) {
    const XiDbTable table = current.TableAt(index);
    if (!stored.FindTable(table->GetName()))
      AppendLine(text, std::string("Table ") + table->GetName().GetText() + ": added");
  }
  return XiString(text.c_str());
}

bool XiBrSchemaConversion::WriteLongAnalysis(const XiString& text) {
  if (std::strlen(text.GetText()) <= kAnalysisFileThreshold)
    return false;
  std::FILE* file = std::fopen(kAnalysisFile, "w");
  if (!file)
    return false;
  const bool written = std::fputs(text.GetText(), file) >= 0;
  return std::fclose(file) == 0 && written;
}

bool XiBrSchemaConversion::Convert(XiDbDatabaseImp& stored, XiDbConversionImp& conversion, XiDbDatabaseImp& current,
                                   XiDbProgressBarImp* progress) {
  auto* storedFile = dynamic_cast<XiDbFileDatabaseImp*>(&stored);
  auto* currentFile = dynamic_cast<XiDbFileDatabaseImp*>(&current);
  if (!storedFile || !currentFile)
    return false; // only the file database converts its tables in place
  return storedFile->ApplySchemaConversion(conversion, *currentFile, progress);
}
