// The schema conversion of an ODBC database: every stored table that the
// conversion changes is checked before anything runs, each is then brought in
// line with its record, the added tables are created and the current
// definition's version is written to the version table, quoted as every
// other statement names it and bound as a parameter.
//
// While the tables change, the version table's row 2 holds the version the
// conversion leads to. A conversion that stops half way leaves the stored
// version as it was and that row in place: the next open of the older
// schema's database finds it, opens its tables without checking their
// stored forms, and the conversion runs again from where it stopped (each
// table's steps run only while still to do).
#include "database/filedb/XiDbConversion.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbMessages.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/odbc/XiDbODBCSchemaChange.h"
#include "database/odbc/XiDbODBCTable.h"

namespace {

//! The first record whose new table is the table.
const XiDbCvtTableImp* FindByNewTable(const XiDbConversionImp& conversion, const XiDbTableImp* table) {
  for (const XiDbCvtTableImp& step : conversion.GetSteps())
    if (table && step.newTable.Get() == table)
      return &step;
  return nullptr;
}

//! The table as an ODBC table; null for any other.
XiDbODBCTableImp* AsOdbc(XiDbTableImp* table) {
  return table && table->IsKindOf(XiDbODBCTableImp::StaticClassId()) ? static_cast<XiDbODBCTableImp*>(table)
                                                                        : nullptr;
}

} // namespace

bool XiDbODBCDatabaseImp::WriteDbInfo(void* conversion, XiDbDatabaseImp* current, void* progress) {
  if (!conversion || !current)
    return false;
  return WriteConversion(*static_cast<XiDbConversionImp*>(conversion), *current,
                         static_cast<XiDbProgressBarImp*>(progress));
}

bool XiDbODBCDatabaseImp::WriteConversion(XiDbConversionImp& conversion, XiDbDatabaseImp& current,
                                          XiDbProgressBarImp* progress) {
  if (!IsOpen()) {
    ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgNotOpen));
    return false;
  }
  std::vector<XiDbODBCTableImp*> converted;
  bool refused = false;
  XiString reason;
  for (int32_t index = 0; index < GetTableCount(); ++index) {
    XiDbTableImp& table = *TableAt(index);
    const XiDbCvtTableImp* step = table.IsKindOf(XiDbODBCTableImp::StaticClassId()) ? conversion.FindStep(table)
                                                                                     : nullptr;
    if (!step)
      continue;
    XiDbODBCTableImp& odbc = static_cast<XiDbODBCTableImp&>(table);
    XiString message;
    if (odbc.CanAlterInPlace(*step, message)) {
      converted.push_back(&odbc);
      continue;
    }
    if (reason.IsEmpty()) // an empty message keeps no reason: a later table's takes its place
      reason = message;
    refused = true;
  }
  if (refused) {
    ReportError(xidb::kCodeDriver, reason.IsEmpty() ? xidb::Message(xidb::kMsgCannotConvert)
                                                    : xidb::Message(xidb::kMsgConversionRefused, reason.GetText()));
    return false;
  }
  if (!converted.empty() && !NoteConversionUnderWay(current.GetVersion()))
    return false;
  if (progress) {
    progress->SetPosition(0);
    progress->SetStep(1);
    progress->SetMaximum(static_cast<int32_t>(converted.size()));
  }
  int32_t done = 0;
  for (XiDbODBCTableImp* table : converted) {
    if (progress)
      progress->SetText(table->GetName());
    XiDbCvtTableImp& step = *conversion.FindStep(*table);
    if (XiDbTableImp* next = step.newTable.Get()) {
      for (int32_t index = 0; index < next->GetForeignKeyCount(); ++index) {
        const XiDbTableImp* referenced = next->ForeignKeyAt(index)->GetReferencedTable();
        const XiDbCvtTableImp* added = FindByNewTable(conversion, referenced);
        if (added && added->kind == XiDbCvtTableImp::kAdded && !current.FindTable(referenced->GetName()))
          (void)CreateAddedTable(added->newTable.Get()); // not made now, it is made when it is first opened
      }
    }
    if (!table->ApplyTableConversion(step, GetUserName(), storedPassword_)) {
      ReportTableFailure(*table);
      return false;
    }
    if (progress)
      progress->SetPosition(++done);
  }
  for (const XiDbCvtTableImp& step : conversion.GetSteps()) {
    if (step.kind == XiDbCvtTableImp::kAdded && step.newTable && !current.FindTable(step.newTable->GetName()))
      (void)CreateAddedTable(step.newTable.Get()); // not made now, it is made when it is first opened
  }
  // The version is bound, not written into the text: a quote or backslash in it
  // would end the literal early.
  XiString update;
  update.Format("UPDATE %s SET version = ? WHERE id = 1", GetQuotedVersionTable().GetText());
  if (!ExecuteWithText(update, current.GetVersion()))
    return false;
  XiString clear;
  clear.Format("DELETE FROM %s WHERE id = %d", GetQuotedVersionTable().GetText(), kConversionRowId);
  (void)ExecuteStatement(clear); // a note left behind names the stored version: no conversion under way
  resumingConversion_ = false;
  return true;
}

void XiDbODBCDatabaseImp::ReportTableFailure(XiDbODBCTableImp& table) {
  if (table.GetErrorRef()->HasError()) {
    ReportError(table.GetErrorRef()->GetCode(), table.GetErrorRef()->GetMessage());
    return;
  }
  if (!GetErrorRef()->HasError()) // a catalogue read reports on the database itself
    ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgCannotConvert));
}

bool XiDbODBCDatabaseImp::CreateAddedTable(XiDbTableImp* table) {
  XiDbODBCTableImp* odbc = AsOdbc(table);
  OdbcStoredShape shape;
  if (!odbc || !ReadStoredShape(*odbc, odbc->GetName(), shape))
    return false;
  return shape.exists || odbc->CreateThrough(*this);
}

bool XiDbODBCDatabaseImp::NoteConversionUnderWay(const XiString& target) {
  XiString clear;
  clear.Format("DELETE FROM %s WHERE id = %d", GetQuotedVersionTable().GetText(), kConversionRowId);
  XiString insert;
  insert.Format("INSERT INTO %s VALUES( %d, ? )", GetQuotedVersionTable().GetText(), kConversionRowId);
  return ExecuteStatement(clear) && ExecuteWithText(insert, target);
}
