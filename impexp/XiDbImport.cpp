/*
 * Builds an import run from its resource element and drives one definition over a text file.
 * Construction readies the error tables, reads the definitions as children and settles the error
 * limit. Run then brackets the reading: integrity checks off, Prepare, Begin, one or two passes,
 * End, checks on again. During the passes the items below ask this object, the root of their tree,
 * for the database, write mode, error tables and error count.
 */
#include "impexp/XiDbImport.h"

#include "core/XiResVariableContext.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbReading.h"
#include "impexp/XiDbImpExpInternal.h"
#include "impexp/XiDbImportSource.h"

#include <initializer_list>
#include <utility>

XI_DEFINE_IDENTITY(XiDbImportImp)

using xiimpexp::Message;

namespace {

//! The foreign key's cascade rule for updates and deletes.
constexpr int32_t kCascade = 1;

// The type code sits in an unnamed domain made for this one field, because the field's value type
// is built from a domain.
XiDbField NewField(int32_t nameMessage, XiTypeCode code) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiDbField(new XiDbFieldImp(Message(nameMessage), XiValueType(domain.Get())));
}

// Finds the field by the same catalogue text NewField named it with, so the field must already be
// in the table.
XiDbIndexField KeyField(XiDbTableImp& table, int32_t nameMessage) {
  return XiDbIndexField(new XiDbIndexFieldImp(table.FindField(Message(nameMessage)), false));
}

//! The table of the name in the database, emptied; else a new memory table
//! with the fields and a key "Primary" on the first key fields; made tells which.
XiDbTable ErrorTable(XiDbDatabaseImp& database, int32_t nameMessage,
                     std::initializer_list<std::pair<int32_t, XiTypeCode>> fields, int32_t keyFields, bool& made) {
  const XiString name = Message(nameMessage);
  // The search goes by catalogue text, so a table of an earlier run is found again only while the
  // catalogue gives the same name. A table found this way keeps its own fields and key; the
  // requested ones are not compared with it.
  if (const XiDbTable found = database.FindTable(name)) {
    (void)found->EmptyTable();
    made = false;
    return found;
  }
  const XiDbTable table(new XiDbMemoryTableImp(name, &database));
  for (const auto& [fieldName, code] : fields)
    (void)table->AddField(NewField(fieldName, code), true);
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  // The key takes the leading fields, so the order of the list matters: with keyFields 2 the value
  // table is keyed by number and column, which allows one row per column of a failed record.
  int32_t count = 0;
  for (const auto& field : fields) {
    if (count++ < keyFields)
      key->AddField(KeyField(*table, field.first));
  }
  (void)table->AddKey(key);
  (void)database.AddTable(table);
  made = true;
  return table;
}

} // namespace

// The base gets a null parent because the run is the root. Definitions are made in the body, not
// earlier, since their constructors already call back for the database and for definitions by
// name, which needs the members initialised.
XiDbImportImp::XiDbImportImp(const XiDbDatabase& database, const XiDbImportExportChecker& checker,
                             XiResNodeReader& reader, const XiResVariableContext& context,
                             const XiError& definitionSink)
    : XiDbImportGroupImp(nullptr), database_(database), checker_(checker), definitionSink_(definitionSink),
      context_(context) {
  MakeErrorTables();
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case XiDbImportDefinitionImp::kId:
      AddChild(XiDbImportItem(new XiDbImportDefinitionImp(reader, this, context_.Get())));
      break;
    case kLimitId:
      limit_.ReadFrom(reader);
      // A limit that cannot be bound, or that comes without a context, is dropped, and the default
      // then stands.
      if (limit_.GetExpression() && (!context_ || !limit_.Bind(*context_)))
        limit_.SetExpression(XiExpr());
      break;
    case kIgnoredId: xidb::PassOver(reader); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  if (limit_.GetExpression() && context_) {
    const XiValue value = limit_.Evaluate(*context_, false);
    // Null and values below 1 fall back to the default: 0 or -3 gives 25, while 3 stays 3. A limit
    // of 0 would make Run refuse at once, as the count starts at 0.
    errorLimit_ = value && !value->IsNull() ? value.AsLong() : 0;
    if (errorLimit_ < 1)
      errorLimit_ = kDefaultLimit;
  }
}

void XiDbImportImp::MakeErrorTables() {
  // Without a database in the context both table handles stay empty.
  const XiDbDatabase database = GetFromDatabaseContext(context_.Get());
  if (!database)
    return;
  bool madeLog = false;
  bool madeValues = false;
  logTable_ = ErrorTable(*database, kMsgLogTable,
                         {{kMsgLogNumber, XiTypeCode::ShortInt},
                          {kMsgLogMessage, XiTypeCode::VarString},
                          {kMsgLogTableName, XiTypeCode::VarString}},
                         1, madeLog);
  valueTable_ = ErrorTable(*database, kMsgValueTable,
                           {{kMsgValueNumber, XiTypeCode::ShortInt},
                            {kMsgValueColumn, XiTypeCode::VarString},
                            {kMsgValueText, XiTypeCode::VarString},
                            {kMsgValueLabel, XiTypeCode::VarString}},
                           2, madeValues);
  // When both tables were found, no key is added, so repeated runs do not pile up the same foreign
  // key. One new table is enough to need it.
  if (!madeLog && !madeValues)
    return;
  const XiDbForeignKey key(new XiDbForeignKeyImp(Message(kMsgForeignKey), logTable_.Get()));
  key->AddField(KeyField(*valueTable_, kMsgValueNumber));
  key->SetRules(kCascade, kCascade);
  key->SetOwningTable(valueTable_.Get());
  // The log table learns of the reference only after the value table has accepted the key, so it
  // never lists a rejected one.
  if (valueTable_->AddForeignKey(key))
    logTable_->AddReferencingKey(key);
}

XiDbImportDefinitionImp* XiDbImportImp::FindDefinition(const XiString& name) const {
  for (int32_t index = 0; index < ChildCount(); ++index) {
    const XiDbImportItem& child = ChildAt(index);
    // The first match wins among equal names. The cast holds because the constructor adds nothing
    // but definitions as children.
    if (child->GetName().Compare(name, 1) == 0)
      return static_cast<XiDbImportDefinitionImp*>(child.Get());
  }
  return nullptr;
}

XiDbImportItemImp* XiDbImportImp::FindDefinitionItem(const XiString& name) { return FindDefinition(name); }

XiString XiDbImportImp::GetDefinitionFileName(const XiString& name) {
  XiDbImportDefinitionImp* definition = FindDefinition(name);
  return definition ? definition->GetFileName() : XiString();
}

bool XiDbImportImp::Run(const XiString& definitionName, const XiString& fileName, XiDbProgressBarImp* progress,
                        int32_t mode) {
  // Run does not reset the count, so errors of earlier calls on this object use up the same limit.
  if (errorCount_ >= errorLimit_)
    return false;
  XiDbImportDefinitionImp* definition = FindDefinition(definitionName);
  if (!definition || !definition->IsRunnable()) {
    if (error_)
      (void)error_->Report(kCodeNoDefinition, Message(kMsgNoDefinition, definitionName.GetText()));
    return false;
  }
  XiDbImportSource source(error_);
  if (!source.Open(fileName))
    return false;
  if (progress) {
    progress->SetPosition(0);
    progress->SetStep(100);
    progress->SetTitle(definition->GetTitle());
    progress->SetText(Message(kMsgReading));
  }
  mode_ = mode;
  // Checks go off before anything is prepared or begun, and every return below this point must
  // turn them on again.
  definition->SetChecksEnabled(false);
  definition->Prepare();
  // A failed Begin has already ended what it opened, so only the checks are left to restore.
  if (!definition->Begin()) {
    definition->SetChecksEnabled(true);
    return false;
  }
  const bool done = RunPasses(*definition, source, progress) != kStop;
  // End also follows a stopped pass, and it commits: rows written before the stop are kept. The
  // checks come back only after that.
  definition->End();
  definition->SetChecksEnabled(true);
  return done;
}

int32_t XiDbImportImp::RunPasses(XiDbImportDefinitionImp& definition, XiDbImportSource& source,
                                 XiDbProgressBarImp* progress) {
  const int32_t status = definition.Parse(source, progress);
  // The first pass alone decides the result unless a field checks record-set links; a stopped pass
  // is not followed by a second.
  if (status == kStop || !definition.HasSetCheck())
    return status;
  return definition.Recheck(source, progress);
}
