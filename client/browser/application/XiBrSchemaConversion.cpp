#include "client/browser/application/XiBrSchemaConversion.h"

#include "database/filedb/XiDbCDM2Database.h"
#include "client/browser/XiBrContext.h"
#include "core/XiErrorGroup.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

std::string Quoted(const XiString& name) { return std::string("'") + name.GetText() + "'"; }

bool SameNameIgnoringCase(const XiString& a, const XiString& b) { return a.Compare(b, 1) == 0; }

//! "Key" as "key", "Foreign key" as "foreign key".
std::string Lower(const char* what) {
  std::string text(what);
  if (!text.empty())
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

//! The element of the name (exact) among count elements.
template <typename At>
bool HasElementNamed(int32_t count, At at, const XiString& name) {
  for (int32_t index = 0; index < count; ++index)
    if (at(index)->GetName().Equals(name))
      return true;
  return false;
}

//! The position of the table of the name in the database's list (case ignored), or -1.
int32_t TablePosition(const XiDbDatabaseImp& database, const XiString& name) {
  for (int32_t index = 0; index < database.GetTableCount(); ++index)
    if (SameNameIgnoringCase(database.TableAt(index)->GetName(), name))
      return index;
  return -1;
}

bool HasChanges(const XiDbCvtTableImp& step) {
  return !step.fields.empty() || !step.keys.empty() || !step.indexes.empty() || !step.foreignKeys.empty() ||
         step.recreateView != 0;
}

bool SameType(const XiValueType& a, const XiValueType& b) {
  return a->GetTypeCode() == b->GetTypeCode() && a->GetLength() == b->GetLength() && a->GetScale() == b->GetScale();
}

//! Whether a value of the old type, with its initial contents, converts into the new type.
bool Converts(const XiValueType& from, const XiValueType& to) {
  const XiValue source = XiValue::InitOfType(from);
  const XiValue target = XiValue::InitOfType(to);
  if (!source || !target)
    return false;
  source->SetNull(false);
  target->SetNull(false);
  return ConvertValue(source, target);
}

XiDbCvtFieldImp FieldEntry(int32_t kind, const XiDbField& source, const XiDbField& target) {
  XiDbCvtFieldImp entry;
  entry.kind = kind;
  entry.source = source;
  entry.target = target;
  return entry;
}

//! The fields of both tables walked side by side: same names compared by type, the others added
//! or dropped as the new table has the old field's name or not.
void CompareFields(const XiDbTableImp& old, const XiDbTableImp& table, XiDbCvtTableImp& step) {
  int32_t o = 0;
  int32_t n = 0;
  while (o < old.GetFieldCount() || n < table.GetFieldCount()) {
    if (o >= old.GetFieldCount()) {
      step.fields.push_back(FieldEntry(2, XiDbField(), XiDbField(table.FieldAt(n++))));
      continue;
    }
    const XiDbField oldField(old.FieldAt(o));
    if (n >= table.GetFieldCount()) {
      step.fields.push_back(FieldEntry(1, oldField, XiDbField()));
      ++o;
      continue;
    }
    const XiDbField newField(table.FieldAt(n));
    if (oldField->GetName().Equals(newField->GetName())) {
      if (!SameType(oldField->GetType(), newField->GetType())) {
        if (Converts(oldField->GetType(), newField->GetType())) {
          step.fields.push_back(FieldEntry(0, oldField, newField));
        } else {
          step.fields.push_back(FieldEntry(1, oldField, XiDbField()));
          step.fields.push_back(FieldEntry(2, XiDbField(), newField));
        }
      }
      ++o;
      ++n;
    } else if (!table.FindField(oldField->GetName())) {
      step.fields.push_back(FieldEntry(1, oldField, XiDbField()));
      ++o;
    } else {
      step.fields.push_back(FieldEntry(2, XiDbField(), newField));
      ++n;
    }
  }
}

//! The same walk over keys, indexes or foreign keys: kind 0 for two of one name that differ.
template <typename Object, typename Entry, typename OldAt, typename NewAt, typename FindNew, typename Differ>
void CompareElements(int32_t oldCount, int32_t newCount, OldAt oldAt, NewAt newAt, FindNew findNew, Differ differ,
                     std::vector<Entry>& entries) {
  int32_t o = 0;
  int32_t n = 0;
  const auto add = [&entries](int32_t kind, const Object& source, const Object& target) {
    Entry entry;
    entry.kind = kind;
    entry.source = source;
    entry.target = target;
    entries.push_back(entry);
  };
  while (o < oldCount || n < newCount) {
    if (o >= oldCount) {
      add(2, Object(), newAt(n++));
      continue;
    }
    const Object oldElement = oldAt(o);
    if (n >= newCount) {
      add(1, oldElement, Object());
      ++o;
      continue;
    }
    const Object newElement = newAt(n);
    if (oldElement->GetName().Equals(newElement->GetName())) {
      if (differ(oldElement, newElement))
        add(0, oldElement, newElement);
      ++o;
      ++n;
    } else if (!findNew(oldElement->GetName())) {
      add(1, oldElement, Object());
      ++o;
    } else {
      add(2, Object(), newElement);
      ++n;
    }
  }
}

//! A field renamed in the step corresponds to its new field; any other to the field of its name.
bool FieldsCorrespond(const XiDbCvtTableImp& step, const XiDbFieldImp* old, const XiDbFieldImp* field) {
  for (const XiDbCvtFieldImp& entry : step.fields)
    if (entry.kind == 3 && entry.source.Get() == old)
      return entry.target.Get() == field;
  return old && field && old->GetName().Equals(field->GetName());
}

bool FieldListsDiffer(const XiDbCvtTableImp& step, const XiDbIndexFieldList& a, const XiDbIndexFieldList& b,
                      bool descending) {
  if (a.Count() != b.Count())
    return true;
  for (int32_t index = 0; index < a.Count(); ++index) {
    const XiDbIndexFieldImp& x = **a.SlotAt(index);
    const XiDbIndexFieldImp& y = **b.SlotAt(index);
    if ((descending && x.IsDescending() != y.IsDescending()) ||
        !FieldsCorrespond(step, x.GetField().Get(), y.GetField().Get()))
      return true;
  }
  return false;
}

bool KeysDiffer(const XiDbCvtTableImp& step, const XiDbKeyImp& a, const XiDbKeyImp& b) {
  return a.IsAlternate() != b.IsAlternate() || FieldListsDiffer(step, a.GetFields(), b.GetFields(), true);
}

bool IndexesDiffer(const XiDbCvtTableImp& step, const XiDbIndexImp& a, const XiDbIndexImp& b) {
  return a.IsUnique() != b.IsUnique() || FieldListsDiffer(step, a.GetFields(), b.GetFields(), true);
}

bool ForeignKeysDiffer(const XiDbCvtTableImp& step, const XiDbForeignKeyImp& a, const XiDbForeignKeyImp& b) {
  const XiDbTableImp* x = a.GetReferencedTable();
  const XiDbTableImp* y = b.GetReferencedTable();
  const bool tablesCorrespond = x == y || (x && y && SameNameIgnoringCase(x->GetName(), y->GetName()));
  return a.GetNullsAllowed() != b.GetNullsAllowed() || !tablesCorrespond ||
         FieldListsDiffer(step, a.GetFields(), b.GetFields(), false);
}

template <typename Entry>
void AppendElementTexts(std::string& text, const std::vector<Entry>& entries, const char* what) {
  for (const Entry& entry : entries) {
    switch (entry.kind) {
    case 0: text += std::string(what) + " definition changed for " + Quoted(entry.source->GetName()) + ".\n"; break;
    case 1: text += "Dropping " + Lower(what) + " " + Quoted(entry.source->GetName()) + ".\n"; break;
    case 2: text += "Adding " + Lower(what) + " " + Quoted(entry.target->GetName()) + ".\n"; break;
    default:
      text += "Renaming " + Lower(what) + " " + Quoted(entry.source->GetName()) + " to " +
              Quoted(entry.target->GetName()) + ".\n";
      break;
    }
  }
}

void AppendFieldText(std::string& text, const XiDbCvtFieldImp& entry) {
  const XiString expression = entry.expression ? entry.expression->GetTextInStyle(XiExprStyle::Script) : XiString();
  switch (entry.kind) {
  case 0:
    text += entry.expression ? "Converting field " + Quoted(entry.target->GetName()) + " using expression " +
                                   Quoted(expression) + ".\n"
                             : "Converting data type for field " + Quoted(entry.source->GetName()) + ".\n";
    break;
  case 1: text += "Dropping field " + Quoted(entry.source->GetName()) + ".\n"; break;
  case 2:
    text += "Adding field " + Quoted(entry.target->GetName()) +
            (entry.expression ? " with initial value " + Quoted(expression) : std::string()) + ".\n";
    break;
  default:
    text += "Renaming field " + Quoted(entry.source->GetName()) + " to " + Quoted(entry.target->GetName()) + ".\n";
    break;
  }
}

void AppendTableText(std::string& text, const XiDbCvtTableImp& step) {
  switch (step.kind) {
  case XiDbCvtTableImp::kRebuild:
    text += "\nConversions for table " + Quoted(step.oldTable->GetName()) + ":\n";
    if (step.recreateView)
      text += "Recreating view " + Quoted(step.newTable->GetName()) + ".\n";
    if (!step.oldTable->GetName().Equals(step.newTable->GetName()))
      text += "Rename to " + Quoted(step.newTable->GetName()) + ".\n";
    for (const XiDbCvtFieldImp& entry : step.fields)
      AppendFieldText(text, entry);
    AppendElementTexts(text, step.keys, "Key");
    AppendElementTexts(text, step.indexes, "Index");
    AppendElementTexts(text, step.foreignKeys, "Foreign key");
    break;
  case XiDbCvtTableImp::kDrop: text += "\nDropping table " + Quoted(step.oldTable->GetName()) + ".\n"; break;
  case XiDbCvtTableImp::kAdded: text += "\nAdding table " + Quoted(step.newTable->GetName()) + ".\n"; break;
  default:
    text += "\nRenaming table " + Quoted(step.oldTable->GetName()) + " to " + Quoted(step.newTable->GetName()) +
            ".\n";
    break;
  }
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
  std::vector<bool> accounted(static_cast<size_t>(stored.GetTableCount()), false);
  for (int32_t index = 0; index < current.GetTableCount(); ++index) {
    const XiDbTable table = current.TableAt(index);
    const int32_t position = TablePosition(stored, table->GetName());
    if (position < 0) {
      XiDbCvtTableImp step;
      step.kind = XiDbCvtTableImp::kAdded;
      step.newTable = table;
      conversion.AddStep(std::move(step));
      continue;
    }
    accounted[static_cast<size_t>(position)] = true;
    XiDbCvtTableImp step = CompareTables(stored.TableAt(position), table);
    if (HasChanges(step))
      conversion.AddStep(std::move(step));
  }
  for (int32_t index = 0; index < stored.GetTableCount(); ++index) {
    if (accounted[static_cast<size_t>(index)])
      continue;
    XiDbCvtTableImp step;
    step.kind = XiDbCvtTableImp::kDrop;
    step.oldTable = stored.TableAt(index);
    conversion.AddStep(std::move(step));
  }
}

XiDbCvtTableImp XiBrSchemaConversion::CompareTables(const XiDbTable& old, const XiDbTable& table) {
  XiDbCvtTableImp step;
  step.kind = XiDbCvtTableImp::kRebuild;
  step.oldTable = old;
  step.newTable = table;
  step.oldRow = XiDbRowImp::MakeForTable(*old);
  step.newRow = XiDbRowImp::MakeForTable(*table);
  CompareFields(*old, *table, step);
  CompareElements<XiDbKey, XiDbCvtKeyImp>(
      old->GetKeyCount(), table->GetKeyCount(), [&](int32_t i) { return old->KeyAt(i); },
      [&](int32_t i) { return table->KeyAt(i); }, [&](const XiString& name) { return HasElementNamed(table->GetKeyCount(), [&](int32_t i) { return table->KeyAt(i); }, name); },
      [&](const XiDbKey& a, const XiDbKey& b) { return KeysDiffer(step, *a, *b); }, step.keys);
  CompareElements<XiDbIndex, XiDbCvtIndexImp>(
      old->GetIndexCount(), table->GetIndexCount(), [&](int32_t i) { return old->IndexAt(i); },
      [&](int32_t i) { return table->IndexAt(i); }, [&](const XiString& name) { return HasElementNamed(table->GetIndexCount(), [&](int32_t i) { return table->IndexAt(i); }, name); },
      [&](const XiDbIndex& a, const XiDbIndex& b) { return IndexesDiffer(step, *a, *b); }, step.indexes);
  CompareElements<XiDbForeignKey, XiDbCvtForeignKeyImp>(
      old->GetForeignKeyCount(), table->GetForeignKeyCount(), [&](int32_t i) { return old->ForeignKeyAt(i); },
      [&](int32_t i) { return table->ForeignKeyAt(i); },
      [&](const XiString& name) { return static_cast<bool>(table->FindForeignKey(name)); },
      [&](const XiDbForeignKey& a, const XiDbForeignKey& b) { return ForeignKeysDiffer(step, *a, *b); },
      step.foreignKeys);
  return step;
}

XiString XiBrSchemaConversion::Analyze(const XiDbDatabaseImp& stored, const XiDbDatabaseImp& current) {
  XiDbConversionImp conversion;
  Prepare(const_cast<XiDbDatabaseImp&>(stored), const_cast<XiDbDatabaseImp&>(current), conversion);
  return ReportText(conversion);
}

XiString XiBrSchemaConversion::ReportText(const XiDbConversionImp& conversion) {
  std::string text;
  for (const XiDbCvtTableImp& step : conversion.GetSteps())
    AppendTableText(text, step);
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
