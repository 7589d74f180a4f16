/*
 * Works out how a stored database becomes the current schema, as table entries holding field, key,
 * index and foreign-key entries. ReadDefinitions keeps the renames and table definitions of each
 * schema name; FindSchemaDatabase finds the schema of the stored version and hands back the name
 * under which RenamesOf and TablesOf look them up. Prepare then puts the definition's entries and
 * those of a plain comparison into one EntryList, which settles overlaps. The order matters:
 * renames come first, because table definitions and foreign-key comparisons read the entries made
 * before them. The finished conversion is turned into text by ReportText or applied by Convert.
 */
#include "client/browser/application/XiBrSchemaConversion.h"

#include "database/filedb/XiDbCDM2Database.h"
#include "client/browser/XiBrContext.h"
#include "core/XiErrorGroup.h"
#include "database/model/XiDbKinds.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"
#include "script/XiResExprParser.h"
#include "script/actions/XiResActionArgument.h"
#include "core/XiResVariableContext.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

std::string Quoted(const XiString& name) { return std::string("'") + name.GetText() + "'"; }

// Tables are matched this way, so a table Orders continues ORDERS. Fields, keys and indexes are
// compared with Equals instead, where a change of case counts as another name.
bool SameNameIgnoringCase(const XiString& a, const XiString& b) { return a.Compare(b, 1) == 0; }

//! "Key" as "key", "Foreign key" as "foreign key".
std::string Lower(const char* what) {
  std::string text(what);
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  if (!text.empty())
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

//! The element of the name (exact) among count elements; empty when none.
template <typename Object, typename At>
Object FindNamed(int32_t count, At at, const XiString& name) {
  for (int32_t index = 0; index < count; ++index)
    if (at(index)->GetName().Equals(name))
      return Object(at(index));
  return Object();
}

//! The position of the table of the name in the database's list (case ignored), or -1.
int32_t TablePosition(const XiDbDatabaseImp& database, const XiString& name) {
  for (int32_t index = 0; index < database.GetTableCount(); ++index)
    if (SameNameIgnoringCase(database.TableAt(index)->GetName(), name))
      return index;
  return -1;
}

// Conflicts between entries and names that are not found are reported under this code; a failing
// field expression has its own, kCodeExpression.
constexpr int32_t kCodeConversion = 206;

// Used for drops, adds and plain renames, which need only the table handles. The row groups stay
// empty here; CompareTables is what makes them for a rebuild.
XiDbCvtTableImp TableEntry(int32_t kind, const XiDbTable& old, const XiDbTable& table) {
  XiDbCvtTableImp step;
  step.kind = kind;
  step.oldTable = old;
  step.newTable = table;
  return step;
}

// The error sink and origin are taken before the properties are read, because a wrong name shows
// only later, when the databases are compared, and must still be reported at this item. An item
// without a new name is later taken as a drop of the old table.
XiBrTableRename ReadRename(XiResNodeReader& reader) {
  XiBrTableRename rename{XiString(), XiString(), reader.MakeError(), reader.GetOrigin()};
  if (!reader.ExpectComposite())
    return rename;
  while (reader.Next()) {
    if (reader.GetPropertyId() == XiBrSchemaConversion::kOldNameId)
      rename.oldName = reader.GetName();
    else if (reader.GetPropertyId() == XiBrSchemaConversion::kNewNameId)
      rename.newName = reader.GetName();
    else
      (void)reader.ReportUnexpectedProperty();
  }
  return rename;
}

// The place's oldName holds the name of the added field, which is looked up in the new table; its
// newName stays empty.
XiBrTableDefinition::AddedField ReadAddedField(XiResNodeReader& reader) {
  XiBrTableDefinition::AddedField added{{XiString(), XiString(), reader.MakeError(), reader.GetOrigin()}, XiValue()};
  if (!reader.ExpectComposite())
    return added;
  while (reader.Next()) {
    if (reader.GetPropertyId() == XiBrSchemaConversion::kTableNameId) {
      added.place.oldName = reader.GetName();
    } else if (reader.GetPropertyId() == XiBrSchemaConversion::kInitialValueId) {
      // A constant: bound in an empty scope and evaluated once, now.
      XiResActionArgument argument;
      argument.ReadFrom(reader);
      // The scope has no variables, so the value cannot depend on any record. If there is no
      // expression or the binding fails, initial stays empty and the field is later added without
      // an initial value.
      const XiResVariableContext scope(new XiResVariableContextImp());
      if (argument.GetSourceExpression() && argument.Bind(*scope))
        added.initial = argument.Evaluate(*scope, false);
    } else {
      (void)reader.ReportUnexpectedProperty();
    }
  }
  return added;
}

//! The table entries in the making, with each one's automatic flag; a new entry is checked
//! against the earlier ones: it may replace one, be dropped, or come at the end.
class EntryList {
public:
  // The sink may be empty: overlaps are then settled in the same way but not reported.
  explicit EntryList(const XiError& conflicts) : conflicts_(conflicts) {}

  // Earlier entries are tried in the order they were made, and the first Replace or Discard ends
  // the walk, so a new entry takes the place of at most one. The flag says whether the plain
  // comparison made the entry (true) or the definition did (false).
  void Add(XiDbCvtTableImp entry, bool automatic) {
    for (size_t index = 0; index < entries_.size(); ++index) {
      switch (Decide(entries_[index], automatic_[index], entry, automatic)) {
      case Decision::Replace:
        entries_[index] = std::move(entry);
        // The flag must change with its entry, since Decide reads both lists at the same index.
        automatic_[index] = automatic;
        return;
      case Decision::Discard: return;
      // None only means that this earlier entry does not settle the matter, even if a conflict was
      // reported; the walk goes on, and without a later match the new entry is appended.
      case Decision::None: break;
      }
    }
    entries_.push_back(std::move(entry));
    automatic_.push_back(automatic);
  }
  // Moves the entries out but leaves the flags behind, so the two lists no longer match and
  // nothing may be added afterwards.
  std::vector<XiDbCvtTableImp> Take() { return std::move(entries_); }
  const std::vector<XiDbCvtTableImp>& Entries() const { return entries_; }

private:
  // Replace puts the new entry where the earlier one stood, Discard keeps the earlier one and
  // forgets the new, and None leaves both.
  enum class Decision { None, Replace, Discard };

  void Report(int32_t message, const XiDbTable& table) const {
    // The table can be empty, for instance the new table of a drop, and then there is no name to
    // put into the message.
    if (!conflicts_ || !table)
      return;
    XiString text;
    (void)conflicts_->Report(kCodeConversion, GetString(text, message, table->GetName().GetText()));
  }
  //! The first matching row of the conflict table for the new entry's kind.
  Decision Decide(const XiDbCvtTableImp& e, bool eAutomatic, const XiDbCvtTableImp& n, bool nAutomatic) const {
    // Tables are compared as objects, not by name. The test for an empty handle keeps two adds,
    // which both lack an old table, from passing as entries of the same old table.
    const bool sameOld = n.oldTable && e.oldTable.Get() == n.oldTable.Get();
    const bool sameNew = n.newTable && e.newTable.Get() == n.newTable.Get();
    switch (n.kind) {
    case XiDbCvtTableImp::kAdded:
      // An add claims its new table outright: whatever entry held the table before is reported and
      // replaced.
      if (sameNew) {
        Report(XiBrSchemaConversion::kMsgTableTaken, e.newTable);
        return Decision::Replace;
      }
      return Decision::None;
    case XiDbCvtTableImp::kDrop:
      // A table that is dropped needs neither a rebuild nor a rename, so the drop takes over
      // without a report.
      if (sameOld && (e.kind == XiDbCvtTableImp::kRebuild || e.kind == XiDbCvtTableImp::kRename))
        return Decision::Replace;
      if (sameOld)
        Report(XiBrSchemaConversion::kMsgTableTaken, e.oldTable);
      return Decision::None;
    case XiDbCvtTableImp::kRename:
      // A rebuild of the same old table already leads to its new table, so a separate rename would
      // add nothing.
      if (sameOld && e.kind == XiDbCvtTableImp::kRebuild)
        return Decision::Discard;
      // Of two renames of one old table the later one stands, and the conflict is reported.
      if (sameOld && e.kind == XiDbCvtTableImp::kRename) {
        Report(XiBrSchemaConversion::kMsgTwoEntries, e.oldTable);
        return Decision::Replace;
      }
      if (sameNew)
        Report(XiBrSchemaConversion::kMsgTableTaken, e.oldTable);
      return Decision::None;
    // This branch handles a rebuild, the entry that carries field and key changes.
    default:
      if (sameOld && e.kind == XiDbCvtTableImp::kRebuild) {
        // What the definition says about a table wins over the plain comparison. Prepare compares
        // every current table, also those that have a definition, and this line drops the second
        // rebuild silently.
        if (!eAutomatic && nAutomatic)
          return Decision::Discard;
        Report(XiBrSchemaConversion::kMsgTwoEntries, e.newTable);
        return Decision::None;
      }
      // A rebuild covers the rename it meets. With Orders renamed to Sales and a field added as
      // well, the rename entry is replaced by one rebuild from Orders to Sales.
      if (sameNew && (e.kind == XiDbCvtTableImp::kRename || e.kind == XiDbCvtTableImp::kAdded))
        return Decision::Replace;
      if (sameNew || sameOld)
        Report(XiBrSchemaConversion::kMsgTableTaken, e.oldTable);
      return Decision::None;
    }
  }

  XiError conflicts_;
  std::vector<XiDbCvtTableImp> entries_;
  std::vector<bool> automatic_;
};

//! The old name an entry's old name stands for after the earlier entries.
XiString ResolveBackwards(const std::vector<XiBrTableRename>& renames, size_t at, XiString name) {
  // The walk starts just before the entry itself, so the first entry keeps its name. With A to B
  // followed by B to C, the second entry's B becomes A, the name the stored database knows.
  for (size_t index = at; index-- > 0;)
    if (SameNameIgnoringCase(renames[index].newName, name))
      name = renames[index].oldName;
  return name;
}

//! The new name an entry's new name ends as after the later entries.
XiString ResolveForwards(const std::vector<XiBrTableRename>& renames, size_t at, XiString name) {
  // With A to B followed by B to C, the first entry's B becomes C, the name to look for in the
  // current database. A later entry that has no new name leaves the result empty.
  for (size_t index = at + 1; index < renames.size(); ++index)
    if (SameNameIgnoringCase(renames[index].oldName, name))
      name = renames[index].newName;
  return name;
}

//! The definition's renames and recreations as entries; the old tables they name are accounted for.
void ApplyRenames(XiDbDatabaseImp& stored, XiDbDatabaseImp& current, const std::vector<XiBrTableRename>& renames,
                  std::vector<bool>& accounted, EntryList& entries) {
  for (size_t index = 0; index < renames.size(); ++index) {
    const XiBrTableRename& rename = renames[index];
    // The old name is written as it stood after the earlier entries, so it is traced back before
    // it is looked up among the stored tables.
    const int32_t position = TablePosition(stored, ResolveBackwards(renames, index, rename.oldName));
    if (position < 0) {
      rename.ReportError(XiBrSchemaConversion::kMsgNoOldTable, rename.oldName);
      continue;
    }
    // Marked before the new name is checked: a rename whose new table is missing is reported, but
    // the old table is not dropped by the last loop of Prepare as well.
    accounted[static_cast<size_t>(position)] = true;
    // A table to be recreated arrives here without a new name. Only its drop is entered; the add
    // follows in Prepare, where OldTablePosition finds no old table for that name.
    if (rename.newName.IsEmpty()) {
      entries.Add(TableEntry(XiDbCvtTableImp::kDrop, stored.TableAt(position), XiDbTable()), false);
      continue;
    }
    const int32_t target = TablePosition(current, ResolveForwards(renames, index, rename.newName));
    if (target < 0) {
      rename.ReportError(XiBrSchemaConversion::kMsgNoNewTable, rename.newName);
      continue;
    }
    entries.Add(TableEntry(XiDbCvtTableImp::kRename, stored.TableAt(position), current.TableAt(target)), false);
  }
}

//! The position of the old table a current table continues: the renames walked from the last, a
//! name given away or recreated continuing none.
int32_t OldTablePosition(const XiDbDatabaseImp& stored, const std::vector<XiBrTableRename>& renames,
                         XiString name) {
  // With Orders renamed to Sales, the current table Sales is traced to the stored Orders. A
  // current table called Orders gives -1 and is a new table, even though the stored database has
  // an Orders, because that one has become Sales.
  for (size_t index = renames.size(); index-- > 0;) {
    if (SameNameIgnoringCase(renames[index].oldName, name))
      return -1;
    if (SameNameIgnoringCase(renames[index].newName, name))
      name = renames[index].oldName;
  }
  return TablePosition(stored, name);
}

// Declared ahead because the functions that apply a definition use it before its body appears.
XiDbCvtFieldImp FieldEntry(int32_t kind, const XiDbField& source, const XiDbField& target);

// A place is a rename with both names empty, used for its error sink and origin. The readers put
// the name of the table or field the item is about into oldName, although it names something in
// the current schema.
XiBrTableRename ItemPlace(XiResNodeReader& reader) {
  return {XiString(), XiString(), reader.MakeError(), reader.GetOrigin()};
}

// The expression is kept as read. It cannot be resolved yet, since the stored table whose fields
// it names is known only when the databases are compared.
XiBrTableDefinition::ConvertedField ReadConvertedField(XiResNodeReader& reader) {
  XiBrTableDefinition::ConvertedField converted{ItemPlace(reader), XiExpr()};
  if (!reader.ExpectComposite())
    return converted;
  while (reader.Next()) {
    if (reader.GetPropertyId() == XiBrSchemaConversion::kTableNameId)
      converted.place.oldName = reader.GetName();
    else if (reader.GetPropertyId() == XiBrSchemaConversion::kExpressionId)
      converted.expression = reader.GetExpression(); // bound against the old record later
    else
      (void)reader.ReportUnexpectedProperty();
  }
  return converted;
}

//! The statement texts of every group of the list, in resource order.
void ReadStatements(XiResNodeReader& reader, std::vector<XiString>& statements) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    // The composite test is reached only for a statement group, so a foreign property is reported
    // without being entered.
    if (reader.GetPropertyId() != XiBrSchemaConversion::kStatementGroupId || !reader.ExpectComposite()) {
      (void)reader.ReportUnexpectedProperty();
      continue;
    }
    // The inner loop uses the same reader: it runs to the end of the group, after which the outer
    // loop goes on with the next group. The groups themselves are not kept, only one flat list of
    // statements.
    while (reader.Next()) {
      if (reader.GetPropertyId() == XiBrSchemaConversion::kStatementId)
        statements.push_back(reader.GetString());
      else
        (void)reader.ReportUnexpectedProperty();
    }
  }
}

// The place names the field as the new table has it, which is how AttachStatements looks for it.
XiBrTableDefinition::ChangedField ReadChangedField(XiResNodeReader& reader) {
  XiBrTableDefinition::ChangedField changed{ItemPlace(reader), {}};
  if (!reader.ExpectComposite())
    return changed;
  while (reader.Next()) {
    if (reader.GetPropertyId() == XiBrSchemaConversion::kChangedFieldNameId)
      changed.place.oldName = reader.GetName();
    else if (reader.GetPropertyId() == XiBrSchemaConversion::kStatementListId)
      ReadStatements(reader, changed.statements);
    else
      (void)reader.ReportUnexpectedProperty();
  }
  return changed;
}

// The definition names its table as the current database does; the stored name is worked out later
// by OldNameOf. Each kind of item goes into a list of its own, so the order between kinds is not
// kept and ApplyTableDefinition applies them in its own fixed order.
XiBrTableDefinition ReadTableDefinition(XiResNodeReader& reader) {
  XiBrTableDefinition table{ItemPlace(reader), {}, {}, {}, {}, {}, {}, {}};
  if (!reader.ExpectComposite())
    return table;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case XiBrSchemaConversion::kTableNameId: table.place.oldName = reader.GetName(); break;
    case XiBrSchemaConversion::kFieldRenameId: table.fieldRenames.push_back(ReadRename(reader)); break;
    case XiBrSchemaConversion::kKeyRenameId: table.keyRenames.push_back(ReadRename(reader)); break;
    case XiBrSchemaConversion::kIndexRenameId: table.indexRenames.push_back(ReadRename(reader)); break;
    case XiBrSchemaConversion::kForeignKeyRenameId: table.foreignKeyRenames.push_back(ReadRename(reader)); break;
    case XiBrSchemaConversion::kAddedFieldId: table.addedFields.push_back(ReadAddedField(reader)); break;
    case XiBrSchemaConversion::kConvertedFieldId: table.convertedFields.push_back(ReadConvertedField(reader)); break;
    case XiBrSchemaConversion::kChangedFieldId: table.changedFields.push_back(ReadChangedField(reader)); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  return table;
}

//! Adds the field entry after removing those it supersedes: a drop supersedes drops of its old
//! field; an add or rename, adds of its new field and drops of its old one.
void AddFieldConversion(XiDbCvtTableImp& step, XiDbCvtFieldImp entry) {
  // The kinds are 0 for convert, 1 for drop, 2 for add and 3 for rename. If the comparison found a
  // drop of Name and an add of Title, a rename from Name to Title removes both and is left as the
  // only entry for the two fields.
  std::erase_if(step.fields, [&entry](const XiDbCvtFieldImp& field) {
    // A convert entry is only appended; it supersedes nothing.
    if (entry.kind == 0)
      return false;
    // An entry without a source or target must not match on that side, hence the tests for empty
    // handles.
    const bool dropsOld = field.kind == 1 && entry.source && field.source.Get() == entry.source.Get();
    const bool addsNew = field.kind == 2 && entry.target && field.target.Get() == entry.target.Get();
    return dropsOld || (entry.kind != 1 && addsNew);
  });
  step.fields.push_back(std::move(entry));
}

//! The old name of a current table after the entries made so far: an add or drop of it gives none.
XiString OldNameOf(const std::vector<XiDbCvtTableImp>& entries, const XiString& name) {
  // The latest entry decides. After a rename from Orders to Sales the name Sales gives Orders; a
  // name that no entry mentions is taken to be the same in the stored database.
  for (size_t index = entries.size(); index-- > 0;) {
    const XiDbCvtTableImp& entry = entries[index];
    if (entry.kind == XiDbCvtTableImp::kDrop && entry.oldTable && SameNameIgnoringCase(entry.oldTable->GetName(), name))
      return XiString();
    if (entry.newTable && SameNameIgnoringCase(entry.newTable->GetName(), name))
      return entry.oldTable ? entry.oldTable->GetName() : XiString();
  }
  return name;
}

//! A key, index or foreign-key rename entry, superseding the add of its new element and the drop
//! of its old one that the comparison found.
template <typename Entry, typename Object>
void AddRenameEntry(std::vector<Entry>& entries, const Object& source, const Object& target) {
  // The comparison sees a renamed key as one dropped and one added. Both entries go, so that the
  // key is not removed and built again next to its rename.
  std::erase_if(entries, [&](const Entry& entry) {
    return (entry.kind == 2 && entry.target.Get() == target.Get()) ||
           (entry.kind == 1 && entry.source.Get() == source.Get());
  });
  Entry entry;
  entry.kind = 3;
  entry.source = source;
  entry.target = target;
  entries.push_back(entry);
}

//! Each rename of the list: both elements found by name give a rename entry; else the missing
//! new (first) or old name is reported.
template <typename Entry, typename FindOld, typename FindNew>
void ApplyRenameList(const std::vector<XiBrTableRename>& renames, FindOld findOld, FindNew findNew, int32_t noOld,
                     int32_t noNew, std::vector<Entry>& entries) {
  // A faulty item is reported and passed over; the others in the list still take effect.
  for (const XiBrTableRename& rename : renames) {
    const auto from = findOld(rename.oldName);
    const auto to = findNew(rename.newName);
    if (!to)
      rename.ReportError(noNew, rename.newName);
    else if (!from)
      rename.ReportError(noOld, rename.oldName);
    else
      AddRenameEntry(entries, from, to);
  }
}

// Both tables are searched by exact name. Key renames have a loop of their own because each may
// take an index along, while index and foreign-key renames share ApplyRenameList.
void ApplyElementRenames(const XiDbTableImp& old, const XiDbTableImp& table, const XiBrTableDefinition& definition,
                         XiDbCvtTableImp& step) {
  using S = XiBrSchemaConversion;
  const auto findKey = [](const XiDbTableImp& in, const XiString& name) {
    return FindNamed<XiDbKey>(in.GetKeyCount(), [&in](int32_t i) { return in.KeyAt(i); }, name);
  };
  const auto findIndex = [](const XiDbTableImp& in, const XiString& name) {
    return FindNamed<XiDbIndex>(in.GetIndexCount(), [&in](int32_t i) { return in.IndexAt(i); }, name);
  };
  for (const XiBrTableRename& rename : definition.keyRenames) {
    const XiDbKey from = findKey(old, rename.oldName);
    const XiDbKey to = findKey(table, rename.newName);
    // The new name is checked first, so an item with both names wrong gives one report, about the
    // new one.
    if (!to) {
      rename.ReportError(S::kMsgNoNewKey, rename.newName);
      continue;
    }
    if (!from) {
      rename.ReportError(S::kMsgNoOldKey, rename.oldName);
      continue;
    }
    AddRenameEntry(step.keys, from, to);
    // The index that carries the key has the key's name and is renamed with it.
    const XiDbIndex fromIndex = findIndex(old, rename.oldName);
    // The index follows only if both tables have one under the key's names; otherwise the key
    // alone is renamed, without a report.
    const XiDbIndex toIndex = findIndex(table, rename.newName);
    if (fromIndex && toIndex)
      AddRenameEntry(step.indexes, fromIndex, toIndex);
  }
  ApplyRenameList(
      definition.indexRenames, [&](const XiString& name) { return findIndex(old, name); },
      [&](const XiString& name) { return findIndex(table, name); }, S::kMsgNoOldIndex, S::kMsgNoNewIndex, step.indexes);
  ApplyRenameList(
      definition.foreignKeyRenames, [&](const XiString& name) { return old.FindForeignKey(name); },
      [&](const XiString& name) { return table.FindForeignKey(name); }, S::kMsgNoOldForeignKey,
      S::kMsgNoNewForeignKey, step.foreignKeys);
}

//! A converted field: its expression, cloned, reads the old record through the entry's old row
//! group; one that does not resolve or check is reported (code 109) and adds no entry.
void ApplyConvertedField(XiDbCvtTableImp& step, const XiBrTableDefinition::ConvertedField& converted) {
  // The name is that of the field in the new table, the one that receives the result.
  const XiDbField field = step.newTable->FindField(converted.place.oldName);
  if (!field) {
    converted.place.ReportError(XiBrSchemaConversion::kMsgNoNewField, converted.place.oldName);
    return;
  }
  // Without an expression there is nothing to convert with, and without the old row group there is
  // no record to resolve its names against.
  if (!converted.expression || !step.oldGroup)
    return;
  // The parser looks names up in the context of the old row group, so a field name in the
  // expression means the field of the stored table.
  const XiHandle<XiResExprParserImp> parser(
      new XiResExprParserImp(XiResVariableContext(&step.oldGroup->GetContext()), 0));
  // The definition is kept and may be applied again, so a copy is resolved and the expression that
  // was read stays unresolved.
  const XiExpr resolved = converted.expression->Clone()->ResolveNames(*parser);
  const XiExprErrorSink& parserErrors = parser->GetErrorSink();
  if (parserErrors->HasError() || !resolved) {
    converted.place.ReportText(XiBrSchemaConversion::kCodeExpression, parserErrors->GetMessage());
    return;
  }
  // Resolving and checking are two stages with separate error sinks; the entry is made only after
  // both succeed.
  const XiError checked(new XiErrorImp());
  if (!resolved->Check(checked)) {
    converted.place.ReportText(XiBrSchemaConversion::kCodeExpression, checked->GetMessage());
    return;
  }
  // The entry has no source field, as the expression may read several old fields or none. Kind 0
  // without a source is valid only with an expression; AppendFieldText relies on this when it
  // picks the name to print.
  XiDbCvtFieldImp entry = FieldEntry(0, XiDbField(), field);
  entry.expression = resolved;
  AddFieldConversion(step, std::move(entry));
}

//! A changed field's statements go to the first field entry of its new field (exact name).
void AttachStatements(XiDbCvtTableImp& step, const XiBrTableDefinition::ChangedField& changed) {
  // Only entries with a target count, so drops are passed over. If the field has no entry in this
  // step, the statements are attached to nothing.
  for (XiDbCvtFieldImp& entry : step.fields) {
    if (!entry.target || !entry.target->GetName().Equals(changed.place.oldName))
      continue;
    entry.statements.insert(entry.statements.end(), changed.statements.begin(), changed.statements.end());
    return;
  }
}

//! One table definition as a convert entry of the definition: its field renames replace the drop
//! and add the comparison found, keys being compared again over them; its added fields carry
//! their initial values.
void ApplyTableDefinition(XiDbDatabaseImp& stored, XiDbDatabaseImp& current, const XiBrTableDefinition& definition,
                          EntryList& entries) {
  const XiString& name = definition.place.oldName;
  const XiString oldName = OldNameOf(entries.Entries(), name);
  // An empty old name means that the earlier entries drop or newly add the table, so there is no
  // stored table to convert from and the definition is reported below.
  const XiDbTable old = oldName.IsEmpty() ? XiDbTable() : stored.FindTable(oldName);
  const XiDbTable table = current.FindTable(name);
  if (!old) {
    definition.place.ReportError(XiBrSchemaConversion::kMsgNoOldTable, name);
    return;
  }
  if (!table) {
    definition.place.ReportError(XiBrSchemaConversion::kMsgNoNewTable, name);
    return;
  }
  // The plain comparison comes first, and the definition then corrects it: renames, initial values
  // and expressions replace or extend the entries found here.
  XiDbCvtTableImp step = XiBrSchemaConversion::CompareTables(old, table, entries.Entries());
  for (const XiBrTableRename& rename : definition.fieldRenames) {
    const XiDbField from = old->FindField(rename.oldName);
    const XiDbField to = table->FindField(rename.newName);
    if (!to)
      rename.ReportError(XiBrSchemaConversion::kMsgNoNewField, rename.newName);
    else if (!from)
      rename.ReportError(XiBrSchemaConversion::kMsgNoOldField, rename.oldName);
    else
      AddFieldConversion(step, FieldEntry(3, from, to));
  }
  // Without this second pass a key over Name would count as different from the same key over
  // Title, although Name was just renamed to Title. The first comparison ran before the rename
  // entries existed.
  if (!definition.fieldRenames.empty())
    XiBrSchemaConversion::CompareKeys(*old, *table, step, entries.Entries()); // keys over a renamed field, as over its new name
  // Must come after the comparison of keys, which empties the key, index and foreign-key lists and
  // would lose the rename entries made here.
  ApplyElementRenames(*old, *table, definition, step);
  for (const XiBrTableDefinition::AddedField& added : definition.addedFields) {
    const XiDbField field = table->FindField(added.place.oldName);
    if (!field) {
      added.place.ReportError(XiBrSchemaConversion::kMsgNoNewField, added.place.oldName);
      continue;
    }
    // Takes the place of the plain add that the comparison found for the same new field, so the
    // field is added once, with its initial value if there is one.
    XiDbCvtFieldImp entry = FieldEntry(2, XiDbField(), field);
    if (added.initial)
      entry.expression = XiExpr::MakeLiteral(added.initial);
    AddFieldConversion(step, std::move(entry));
  }
  for (const XiBrTableDefinition::ConvertedField& converted : definition.convertedFields)
    ApplyConvertedField(step, converted);
  // Comes last because statements are attached to existing entries, including those made by the
  // added and converted fields above.
  for (const XiBrTableDefinition::ChangedField& changed : definition.changedFields)
    AttachStatements(step, changed);
  // Entered even if it holds no change, and marked as not automatic, so the rebuild that Prepare
  // later finds for the same table is discarded.
  entries.Add(std::move(step), false);
}

// A different table name is not counted, as a rename has its own entry. A table whose name changed
// only in case and is otherwise equal therefore gets no entry at all.
bool HasChanges(const XiDbCvtTableImp& step) {
  return !step.fields.empty() || !step.keys.empty() || !step.indexes.empty() || !step.foreignKeys.empty() ||
         step.recreateView != 0;
}

// Length and scale count as well: two fields of one type code with lengths 20 and 30 differ and
// need a convert entry.
bool SameType(const XiValueType& a, const XiValueType& b) {
  return a->GetTypeCode() == b->GetTypeCode() && a->GetLength() == b->GetLength() && a->GetScale() == b->GetScale();
}

//! Whether a value of the old type, with its initial contents, converts into the new type.
bool Converts(const XiValueType& from, const XiValueType& to) {
  const XiValue source = XiValue::InitOfType(from);
  const XiValue target = XiValue::InitOfType(to);
  if (!source || !target)
    return false;
  // Null is cleared on both sides so that the conversion is tried on an actual value. Only the
  // initial contents are tried, so the answer concerns the pair of types and not what the records
  // hold.
  source->SetNull(false);
  target->SetNull(false);
  return ConvertValue(source, target);
}

// A drop has only a source, an add only a target, and a rename both. A convert has both when the
// type changed, or the target alone when an expression supplies the value.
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
  // With old fields A, B, C and new fields A, D, C: A matches; B is not in the new table and is
  // dropped; C is, so D is added first; then C meets C. The result is a drop of B and an add of D.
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
          // When the types do not convert, the field is given up and made anew under the same
          // name, as two entries, the drop before the add.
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
  // Each pass moves at least one of the two positions on, so the walk ends after at most oldCount
  // plus newCount passes.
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
      // Only elements of the same name reach differ; an equal pair leaves no entry.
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
  // The rename entry has the final word: once Name has become Title, the old Name no longer
  // corresponds to a new field that is again called Name.
  for (const XiDbCvtFieldImp& entry : step.fields)
    if (entry.kind == 3 && entry.source.Get() == old)
      return entry.target.Get() == field;
  return old && field && old->GetName().Equals(field->GetName());
}

// The order of the fields counts, so lists over A, B and over B, A differ. The direction of each
// field is compared only when descending is set, which foreign keys leave off.
bool FieldListsDiffer(const XiDbCvtTableImp& step, const XiDbIndexFieldList& a, const XiDbIndexFieldList& b,
                      bool descending) {
  // Equal counts are settled first because the loop reads both lists at the same index.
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

//! A convert or rename entry of the old table decides which current table continues it; without
//! one, the table of the same name does.
bool TablesCorrespond(const std::vector<XiDbCvtTableImp>& entries, const XiDbTableImp* old,
                      const XiDbTableImp* table) {
  // Records that an entry sends the old table elsewhere. After a rename from Orders to Sales, a
  // reference to the old Orders matches one to Sales, and no longer one to a new table called
  // Orders.
  bool entered = false;
  for (const XiDbCvtTableImp& entry : entries) {
    if ((entry.kind != XiDbCvtTableImp::kRebuild && entry.kind != XiDbCvtTableImp::kRename) ||
        entry.oldTable.Get() != old)
      continue;
    if (entry.newTable.Get() == table)
      return true;
    entered = true;
  }
  // A missing table on either side never matches by name, so a foreign key without its referenced
  // table is seen as changed.
  return !entered && old && table && SameNameIgnoringCase(old->GetName(), table->GetName());
}

// Depends on the entries made so far: a foreign key whose referenced table was only renamed stays
// equal because the rename is already entered when the comparison runs.
bool ForeignKeysDiffer(const XiDbCvtTableImp& step, const std::vector<XiDbCvtTableImp>& entries,
                       const XiDbForeignKeyImp& a, const XiDbForeignKeyImp& b) {
  return a.GetNullsAllowed() != b.GetNullsAllowed() ||
         !TablesCorrespond(entries, a.GetReferencedTable(), b.GetReferencedTable()) ||
         FieldListsDiffer(step, a.GetFields(), b.GetFields(), false);
}

//! A SQL Server database told to leave the server's foreign keys alone keeps them out of the comparison.
bool ComparesForeignKeys(const XiDbTableImp& table) {
  // The cast gives null for a database that is not reached through ODBC, and its foreign keys are
  // compared as usual.
  const auto* database = dynamic_cast<const XiDbODBCDatabaseImp*>(table.GetDatabase());
  return !database || database->GetDialect() != kOdbcSqlServer || !database->IgnoresServerForeignKeys();
}

// Each kind reads only the names its entries have: a drop has no target and an add has no source.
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
  // The text is taken once for both uses below, the converting expression and the initial value;
  // it stays empty for an entry without an expression.
  const XiString expression = entry.expression ? entry.expression->GetTextInStyle(XiExprStyle::Script) : XiString();
  switch (entry.kind) {
  case 0:
    // Kind 0 covers two cases. With an expression the target is named, since such an entry may
    // lack a source; without one it is a plain change of type, which has both fields.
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

// Each table's text starts with a line break, which sets the sections of the report apart. The
// tables read in each branch are those its kind carries: no new one for a drop, no old one for an
// add.
void AppendTableText(std::string& text, const XiDbCvtTableImp& step) {
  switch (step.kind) {
  case XiDbCvtTableImp::kRebuild:
    text += "\nConversions for table " + Quoted(step.oldTable->GetName()) + ":\n";
    if (step.recreateView)
      text += "Recreating view " + Quoted(step.newTable->GetName()) + ".\n";
    // This test is exact, so a name that changed only in case is also shown once the table is
    // rebuilt for another reason.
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

void XiBrTableRename::ReportError(int32_t message, const XiString& name) const {
  XiString text;
  (void)GetString(text, message, name.GetText());
  ReportText(kCodeConversion, text);
}

// Without an error sink the report is dropped. With an origin the text is extended by where the
// item stands in the resource, otherwise it goes out as it is.
void XiBrTableRename::ReportText(int32_t code, const XiString& text) const {
  if (error)
    (void)error->Report(code, origin ? origin->Describe(text) : text);
}

// Each definition adds one element to each of three lists, so an index stands for the same
// definition in all of them. Calling it again adds to what was read before.
void XiBrSchemaConversion::ReadDefinitions(XiResource& reader) {
  while (reader->Next()) {
    if (reader->GetPropertyId() != kDefinitionId || !reader->ExpectComposite()) {
      (void)reader->ReportUnexpectedProperty();
      continue;
    }
    XiString name;
    std::vector<XiBrTableRename> renames;
    std::vector<XiBrTableDefinition> tables;
    while (reader->Next()) {
      switch (reader->GetPropertyId()) {
      case kSchemaNameId: name = reader->GetName(); break;
      case kTableId: tables.push_back(ReadTableDefinition(*reader)); break;
      // Recreations share the list with the renames, as items without a new name. Their order
      // among each other is kept, which the resolving of names through earlier and later entries
      // depends on.
      case kRecreateId: renames.push_back({reader->GetName(), XiString(), reader->MakeError(), reader->GetOrigin()}); break;
      case kTableRenameId: renames.push_back(ReadRename(*reader)); break;
      default: (void)reader->ReportUnexpectedProperty(); break;
      }
    }
    schemaNames_.push_back(name);
    renames_.push_back(std::move(renames));
    tables_.push_back(std::move(tables));
  }
}

// The result refers into the stored lists, so it holds only until ReadDefinitions adds another
// definition.
const std::vector<XiBrTableDefinition>& XiBrSchemaConversion::TablesOf(const XiString& schemaName) const {
  // Static because a reference to it is returned and must outlive the call.
  static const std::vector<XiBrTableDefinition> kNone;
  // Searched from the end, so of two definitions with one schema name the later is used, the same
  // one that RenamesOf picks.
  for (size_t index = schemaNames_.size(); index-- > 0;)
    if (schemaNames_[index].Equals(schemaName))
      return tables_[index];
  return kNone;
}

const std::vector<XiBrTableRename>& XiBrSchemaConversion::RenamesOf(const XiString& schemaName) const {
  static const std::vector<XiBrTableRename> kNone;
  for (size_t index = schemaNames_.size(); index-- > 0;)
    if (schemaNames_[index].Equals(schemaName))
      return renames_[index];
  return kNone;
}

// Tries the schemas from the last one read to the first, and makes a database of each until one
// has the stored version. With schemas of versions 1, 2 and 3 and a stored version 2, the third is
// made and removed again, the second is returned and the first is never loaded.
XiDbDatabase XiBrSchemaConversion::FindSchemaDatabase(const XiResProject& project, const XiString& storedVersion,
                                                      int32_t kind, XiBrContextImp& context,
                                                      XiString& definitionName, const XiError& skipped) const {
  if (!project)
    return XiDbDatabase();
  for (auto name = schemaNames_.rbegin(); name != schemaNames_.rend(); ++name) {
    // Each schema reports into a sink of its own, replayed into skipped when it is passed over.
    const XiError sink = project->GetErrorSink();
    const XiErrorGroup reports(new XiErrorGroupImp(0));
    // The project's sink is exchanged only while the resource is fetched and put back on the next
    // line, so no later report of the project ends up in this schema's group.
    project->SetErrorSink(XiError(reports.Get()));
    XiResource schema = project->GetResource(*name, kSchemaKind, XiString(kSchemaKindName), true);
    project->SetErrorSink(sink);
    const XiDbDatabase database =
        schema ? MakeDatabase(kind, *schema, &context, kSchemaOnlyMode, XiString()) : XiDbDatabase();
    if (!database || reports->HasError() || !database->GetVersion().Equals(storedVersion)) {
      // The database was made in the context; one that is passed over has to leave it again, or
      // each failed try would stay behind.
      if (database)
        (void)context.RemoveDatabase(database.Get()); // the browser context's own removal drops its links too
      // A schema passed over only for its version has no errors and leaves no trace in skipped.
      if (skipped && reports->HasError())
        (void)reports->ReportTo(skipped);
      continue;
    }
    // Set only on success, so the caller's name is untouched when no schema fits. It is the key
    // for RenamesOf and TablesOf.
    definitionName = *name;
    return database;
  }
  return XiDbDatabase();
}

void XiBrSchemaConversion::Prepare(XiDbDatabaseImp& stored, XiDbDatabaseImp& current, XiDbConversionImp& conversion,
                                   const std::vector<XiBrTableRename>& renames, const XiError& conflicts,
                                   const std::vector<XiBrTableDefinition>& tables) {
  // With Orders and Temp stored, Sales and Items current, and Orders renamed to Sales, the outcome
  // is a rename of Orders, or a rebuild if its fields or keys changed too, an add of Items and a
  // drop of Temp.
  EntryList entries(conflicts);
  // One flag for each stored table, by position; a table still unmarked at the end is dropped.
  std::vector<bool> accounted(static_cast<size_t>(stored.GetTableCount()), false);
  ApplyRenames(stored, current, renames, accounted, entries);
  // Applied before the plain comparison, so that the comparison meets the definition's rebuilds
  // and gives way to them.
  for (const XiBrTableDefinition& table : tables)
    ApplyTableDefinition(stored, current, table, entries);
  for (int32_t index = 0; index < current.GetTableCount(); ++index) {
    const XiDbTable table = current.TableAt(index);
    const int32_t position = OldTablePosition(stored, renames, table->GetName());
    if (position < 0) {
      entries.Add(TableEntry(XiDbCvtTableImp::kAdded, XiDbTable(), table), true);
      continue;
    }
    // Marked before the comparison, since a table without changes gets no entry but must still not
    // be dropped.
    accounted[static_cast<size_t>(position)] = true;
    XiDbCvtTableImp step = CompareTables(stored.TableAt(position), table, entries.Entries());
    if (HasChanges(step))
      entries.Add(std::move(step), true);
  }
  // Comes last, when both the renames and the current tables have marked the stored tables they
  // continue.
  for (int32_t index = 0; index < stored.GetTableCount(); ++index)
    if (!accounted[static_cast<size_t>(index)])
      entries.Add(TableEntry(XiDbCvtTableImp::kDrop, stored.TableAt(index), XiDbTable()), true);
  // The steps go into the conversion in the order of the list, where a replacing entry stands at
  // the place of the one it replaced.
  for (XiDbCvtTableImp& step : entries.Take())
    conversion.AddStep(std::move(step));
}

XiDbCvtTableImp XiBrSchemaConversion::CompareTables(const XiDbTable& old, const XiDbTable& table,
                                                    const std::vector<XiDbCvtTableImp>& entries) {
  XiDbCvtTableImp step;
  step.kind = XiDbCvtTableImp::kRebuild;
  step.oldTable = old;
  step.newTable = table;
  // Made before any return, so each rebuild has its row groups; converted fields resolve their
  // expressions against the old one.
  step.oldGroup = XiDbRowGroup(new XiDbRowGroupImp(*old));
  step.newGroup = XiDbRowGroup(new XiDbRowGroupImp(*table));
  step.oldRow = step.oldGroup->GetMainRow();
  step.newRow = step.newGroup->GetMainRow();
  // The statements are compared without regard to case, so a change of letter case alone does not
  // recreate the view.
  if (!SameNameIgnoringCase(old->GetCreationStatement(), table->GetCreationStatement())) {
    step.recreateView = 1; // the view is made anew from its statement: nothing else to compare
    return step;
  }
  CompareFields(*old, *table, step);
  // No field rename is known at this point, so key fields are matched by name; a definition with
  // field renames repeats this call after entering them.
  CompareKeys(*old, *table, step, entries);
  return step;
}

// Starts from empty lists so that it can be run again on the same step. The field entries are left
// alone and are read to match renamed fields.
void XiBrSchemaConversion::CompareKeys(const XiDbTableImp& oldTable, const XiDbTableImp& newTable,
                                       XiDbCvtTableImp& step, const std::vector<XiDbCvtTableImp>& entries) {
  const XiDbTableImp* old = &oldTable;
  const XiDbTableImp* table = &newTable;
  step.keys.clear();
  step.indexes.clear();
  step.foreignKeys.clear();
  CompareElements<XiDbKey, XiDbCvtKeyImp>(
      old->GetKeyCount(), table->GetKeyCount(), [&](int32_t i) { return old->KeyAt(i); },
      [&](int32_t i) { return table->KeyAt(i); }, [&](const XiString& name) { return static_cast<bool>(FindNamed<XiDbKey>(table->GetKeyCount(), [&](int32_t i) { return table->KeyAt(i); }, name)); },
      [&](const XiDbKey& a, const XiDbKey& b) { return KeysDiffer(step, *a, *b); }, step.keys);
  CompareElements<XiDbIndex, XiDbCvtIndexImp>(
      old->GetIndexCount(), table->GetIndexCount(), [&](int32_t i) { return old->IndexAt(i); },
      [&](int32_t i) { return table->IndexAt(i); }, [&](const XiString& name) { return static_cast<bool>(FindNamed<XiDbIndex>(table->GetIndexCount(), [&](int32_t i) { return table->IndexAt(i); }, name)); },
      [&](const XiDbIndex& a, const XiDbIndex& b) { return IndexesDiffer(step, *a, *b); }, step.indexes);
  // The list was emptied above, so foreign keys left out of the comparison appear as unchanged.
  if (!ComparesForeignKeys(newTable))
    return;
  CompareElements<XiDbForeignKey, XiDbCvtForeignKeyImp>(
      old->GetForeignKeyCount(), table->GetForeignKeyCount(), [&](int32_t i) { return old->ForeignKeyAt(i); },
      [&](int32_t i) { return table->ForeignKeyAt(i); },
      [&](const XiString& name) { return static_cast<bool>(table->FindForeignKey(name)); },
      [&](const XiDbForeignKey& a, const XiDbForeignKey& b) { return ForeignKeysDiffer(step, entries, *a, *b); },
      step.foreignKeys);
}

// Prepares a conversion only to describe it; nothing is applied to either database. It passes no
// renames or definitions, and the casts are there because Prepare takes both databases as
// non-const.
XiString XiBrSchemaConversion::Analyze(const XiDbDatabaseImp& stored, const XiDbDatabaseImp& current) {
  XiDbConversionImp conversion;
  Prepare(const_cast<XiDbDatabaseImp&>(stored), const_cast<XiDbDatabaseImp&>(current), conversion);
  return ReportText(conversion);
}

// A conversion without steps gives an empty text.
XiString XiBrSchemaConversion::ReportText(const XiDbConversionImp& conversion) {
  std::string text;
  for (const XiDbCvtTableImp& step : conversion.GetSteps())
    AppendTableText(text, step);
  return XiString(text.c_str());
}

// True means that the whole text is in the file. False covers both a text short enough to need no
// file and a file that could not be written, so the caller still has the text to show in either
// case.
bool XiBrSchemaConversion::WriteLongAnalysis(const XiString& text) {
  if (std::strlen(text.GetText()) <= kAnalysisFileThreshold)
    return false;
  // An earlier analysis in the file is overwritten.
  std::FILE* file = std::fopen(kAnalysisFile, "w");
  if (!file)
    return false;
  const bool written = std::fputs(text.GetText(), file) >= 0;
  // The file is closed first, whether or not the writing succeeded, and a failure on closing
  // counts too, because buffered text may be written only then.
  return std::fclose(file) == 0 && written;
}

bool XiBrSchemaConversion::Convert(XiDbDatabaseImp& stored, XiDbConversionImp& conversion, XiDbDatabaseImp& current,
                                   XiDbProgressBarImp* progress) {
  // Both databases have to be of the file kind, since the stored one takes the current one as its
  // model; with any other kind the result is false and nothing has been changed.
  auto* storedFile = dynamic_cast<XiDbFileDatabaseImp*>(&stored);
  auto* currentFile = dynamic_cast<XiDbFileDatabaseImp*>(&current);
  if (!storedFile || !currentFile)
    return false; // only the file database converts its tables in place
  return storedFile->ApplySchemaConversion(conversion, *currentFile, progress);
}
