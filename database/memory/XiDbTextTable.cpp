/*
 * Keeps a memory table's rows in a text file between uses. Scans, key reads, counts, inserts,
 * updates and deletes start with OpenStorage, which loads the file on first use and marks the
 * table open. Loading turns lines into rows and sends them through InsertRow, so it passes through
 * this class's own DriverInsert. A write that succeeds sets modified_; CloseStorage rewrites the
 * whole file from the first index's list when that flag is set, then lets the rows go.
 */
#include "database/memory/XiDbTextTable.h"

#include "core/XiDateTime.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbReading.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <string>

XI_DEFINE_IDENTITY(XiDbTextTableImp)

namespace {

bool IsDateCode(XiTypeCode code) {
  return code == XiTypeCode::DateTime || code == XiTypeCode::Date || code == XiTypeCode::Time;
}

//! Texts, dates and times stand between double quotes.
bool IsQuoted(XiTypeCode code) {
  return code == XiTypeCode::String || code == XiTypeCode::VarString || IsDateCode(code);
}

//! The text a value is written as: a date-time with neither date nor time (what
//! an empty date reads as) is empty again, so that it reads back the same.
std::string WrittenText(XiTypeCode code, const XiValue& value) {
  if (!value || value->IsNull())
    return std::string();
  if (IsDateCode(code)) {
    const XiDateTime moment = value.AsDateTime();
    if (moment->IsDateless() && moment->IsTimeless())
      return std::string();
  }
  return value.AsString().GetText();
}

// A field without a type counts as text, so it is written and read between quotes.
XiTypeCode FieldCode(const XiDbFieldImp& field) {
  return field.GetType() ? field.GetType()->GetTypeCode() : XiTypeCode::VarString;
}

} // namespace

XiDbTextTableImp::XiDbTextTableImp(const XiString& name, XiDbDatabaseImp* database, const XiString& fileName)
    : XiDbMemoryTableImp(name, database), fileName_(fileName) {}

XiDbTable XiDbTextTableImp::MakeFromDefinition(XiResNodeReader& reader, XiDbDatabaseImp* database,
                                               XiDbContextImp* context) {
  const XiHandle<XiDbTextTableImp> table(new XiDbTextTableImp("TextTable", database, XiString()));
  (void)xidb::ReadComposite(reader, [&] { return table->ReadDefinitionProperty(reader, context); });
  return table->CheckDefinitionHasKey(reader) ? XiDbTable(table.Get()) : XiDbTable();
}

void XiDbTextTableImp::RegisterKind() { RegisterTableKind(kKindId, &MakeFromDefinition); }

bool XiDbTextTableImp::ReadDefinitionProperty(XiResNodeReader& reader, XiDbContextImp* context) {
  if (reader.GetPropertyId() != kFileNameId)
    return XiDbMemoryTableImp::ReadDefinitionProperty(reader, context);
  fileName_ = reader.GetName();
  return true;
}

void XiDbTextTableImp::Report(int32_t code, int32_t message) {
  ReportError(code, xidb::Message(message, fileName_.GetText()));
}

XiDbRange XiDbTextTableImp::MakeRange(XiDbRangeArgumentsImp& arguments) {
  (void)OpenStorage(); // a table whose file did not load is read as it stands
  return XiDbMemoryTableImp::MakeRange(arguments);
}

int32_t XiDbTextTableImp::GetRecordCount() { return OpenStorage() ? XiDbMemoryTableImp::GetRecordCount() : 0; }

bool XiDbTextTableImp::CreateStorage() {
  (void)QFile::remove(QString::fromLatin1(fileName_.GetText()));
  // An open table is not loaded again. modified_ is left alone, so a new table closed without a
  // write gets no file.
  open_ = 1;
  return true;
}

bool XiDbTextTableImp::OpenStorage() {
  if (open_)
    return true;
  const QString path = QString::fromLatin1(fileName_.GetText());
  if (!QFileInfo::exists(path)) {
    open_ = 1; // only a missing file is an empty table
    return true;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Report(kCodeNoFile, kMsgNoFile); // the file is kept as it is
    return false;
  }
  // Set before the load, not after it: the inserts of LoadFrom reach DriverInsert, which calls
  // OpenStorage again and would otherwise start another load without end.
  open_ = 1;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    Report(kCodeMalformed, kMsgNotLoaded);
    // No row has gone in yet, so a partly read file adds nothing, and the next use tries the whole
    // file again.
    open_ = 0;
    return false;
  }
  LoadFrom(bytes);
  return true;
}

void XiDbTextTableImp::LoadFrom(const QByteArray& bytes) {
  XiDbDatabaseImp* database = GetDatabase();
  if (database)
    (void)database->BeginLocalTransaction(true);
  const char* at = bytes.constData();
  const char* const end = at + bytes.size();
  while (at < end) {
    const char* lineEnd = std::find(at, end, '\n');
    // A CR is cut off only right before the line's end; the test on lineEnd keeps lineEnd[-1] from
    // reaching back before an empty line.
    const char* textEnd = lineEnd > at && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
    if (textEnd > at) { // an empty line holds no row
      const XiDbRow row = XiDbRowImp::MakeForTable(*this);
      ReadLine(at, textEnd, *row);
      (void)InsertRow(*row, false); // a refused row is left out; the rest is read
    }
    at = lineEnd == end ? end : lineEnd + 1;
  }
  if (database)
    (void)database->EndLocalTransaction(false);
  // The inserts above set the flag through DriverInsert. Clearing it keeps a table that was merely
  // read from being rewritten on close.
  modified_ = 0;
}

void XiDbTextTableImp::ReadLine(const char* at, const char* end, XiDbRowImp& row) {
  for (int32_t position = 0; position < GetFieldCount(); ++position) {
    const XiDbFieldImp& field = *FieldAt(position);
    const XiTypeCode code = FieldCode(field);
    const bool quoted = IsQuoted(code);
    if (quoted && (at == end || *at++ != '"'))
      return;
    const char* start = at;
    // A quoted text ends at its closing quote only, so it may hold commas.
    while (at < end && (quoted ? *at != '"' : *at != ','))
      ++at;
    const std::string text(start, at);
    if (quoted) {
      if (at == end)
        return; // no closing quote
      ++at;
    }
    const bool lastOfLine = at == end;
    // Between a value and the next one only a comma may stand. At "a"b the line is given up before
    // this field is stored.
    if (!lastOfLine && *at != ',')
      return;
    if (!lastOfLine)
      ++at;
    const XiValue column = row.ColumnAt(field.GetPosition())->GetValue();
    if (IsDateCode(code)) {
      XiDateTime value(new XiDateTimeImp());
      if (text.empty()) {
        value->SetDateless(true);
        value->SetTimeless(true);
      } else {
        (void)value->Parse(XiString(text.c_str()), XiString(), true);
      }
      column->CopyFrom(*XiValue::InitFromDateTime(value));
    } else if (!quoted && text.empty()) {
      column->SetNull(true); // an empty number stands for no value, as it was written
    } else {
      column->CopyFrom(*XiValue::InitFromString(XiString(text.c_str())));
    }
    if (lastOfLine)
      return;
  }
}

bool XiDbTextTableImp::CheckWritable(const XiDbRowImp& row) {
  for (int32_t position = 0; position < GetFieldCount(); ++position) {
    const XiDbFieldImp& field = *FieldAt(position);
    const XiValue value = row.ColumnAt(field.GetPosition())->GetValue();
    if (!value || value->IsNull())
      continue;
    const std::string text = value.AsString().GetText();
    // The forbidden characters depend on the quoting: 5,5 is fine in a text field, but in an
    // unquoted one it would read back as two fields.
    const char* refused = IsQuoted(FieldCode(field)) ? "\"\r\n" : ",\r\n";
    if (text.find_first_of(refused) != std::string::npos) {
      Report(kCodeNotWritten, kMsgNotWritten);
      return false;
    }
  }
  return true;
}

QByteArray XiDbTextTableImp::Serialize() {
  QByteArray bytes;
  if (GetIndexCount() == 0)
    return bytes;
  XiSkipListIter iter(IndexListAt(0));
  for (bool more = iter.First(); more; more = iter.Next()) {
    const XiDbRowImp& row = *static_cast<XiDbMemoryRowEntry*>(iter.Current())->row;
    for (int32_t position = 0; position < GetFieldCount(); ++position) {
      const XiDbFieldImp& field = *FieldAt(position);
      const XiValue value = row.ColumnAt(field.GetPosition())->GetValue();
      const bool quoted = IsQuoted(FieldCode(field));
      if (position > 0)
        bytes += ',';
      if (quoted)
        bytes += '"';
      bytes += WrittenText(FieldCode(field), value);
      if (quoted)
        bytes += '"';
    }
    bytes += "\r\n";
  }
  return bytes;
}

bool XiDbTextTableImp::CloseStorage() {
  if (modified_) {
    QSaveFile file(QString::fromLatin1(fileName_.GetText()));
    const QByteArray bytes = Serialize();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
      Report(kCodeNotWritten, kMsgNotWritten); // the rows and the old file stay
      return false;
    }
    modified_ = 0;
  }
  // The memory table's EmptyTable is called by its class name because this class's own one would
  // delete the file just written. This point is reached only after a successful write or without
  // changes, so a failed write keeps the rows and modified_ for another close.
  open_ = 0;
  (void)XiDbMemoryTableImp::CloseStorage();
  (void)XiDbMemoryTableImp::EmptyTable();
  return true;
}

bool XiDbTextTableImp::EmptyTable() {
  const QString path = QString::fromLatin1(fileName_.GetText());
  // The file goes first: if it cannot be removed, the rows stay too.
  if (QFileInfo::exists(path) && !QFile::remove(path))
    return false;
  return XiDbMemoryTableImp::EmptyTable();
}

bool XiDbTextTableImp::ReadByKey(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result, bool flag) {
  return OpenStorage() && XiDbMemoryTableImp::ReadByKey(index, keyRow, result, flag);
}

bool XiDbTextTableImp::DriverInsert(XiDbRowImp& row, bool keepGivenKey) {
  // The order matters: the file's rows must be in the lists before the duplicate check can see
  // them, and a row the format cannot hold is refused before it enters a list.
  if (!OpenStorage() || !CheckWritable(row) || !XiDbMemoryTableImp::DriverInsert(row, keepGivenKey))
    return false;
  modified_ = 1;
  return true;
}

bool XiDbTextTableImp::DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  if (!OpenStorage() || !CheckWritable(newRow) || !XiDbMemoryTableImp::DriverUpdate(oldRow, newRow))
    return false;
  modified_ = 1;
  return true;
}

bool XiDbTextTableImp::DriverDelete(XiDbRowImp& row) {
  if (!OpenStorage() || !XiDbMemoryTableImp::DriverDelete(row))
    return false;
  modified_ = 1;
  return true;
}
