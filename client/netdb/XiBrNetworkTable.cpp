/*
 * Turns each record operation into one request and judges its reply, while registrations and
 * change notices also go on to the table base. Where column names lead a request, it is opened
 * without the database and 4005 is added after them, so the order of the calls matters. Insert,
 * read and emptying check first that the database is open; update and delete go straight to the
 * request and need a database to be set. Server errors on records are reported under code 209, a
 * closed database under 210.
 */
#include "client/netdb/XiBrNetworkTable.h"

#include "client/link/KRMessageNodes.h"
#include "client/netdb/XiBrNetworkDatabase.h"
#include "client/netdb/XiBrNetworkRequest.h"
#include "client/netdb/XiBrNetworkTableRange.h"
#include "client/netdb/XiBrServerLink.h"
#include "core/XiResVariableContext.h"
#include "database/model/XiDbMessages.h"

XI_DEFINE_IDENTITY(XiBrNetworkTableImp)

namespace {

constexpr int32_t kInsertId = 4537;
constexpr int32_t kUpdateId = 4539;
constexpr int32_t kDeleteId = 4538;
constexpr int32_t kDeleteAllId = 4579;
constexpr int32_t kReadId = 4541;
constexpr int32_t kWatchId = 4567;
constexpr int32_t kUnwatchId = 4568;
constexpr int32_t kChangedId = 4570;
constexpr int32_t kKeepKeyId = 4578;
constexpr int32_t kOldNamesId = 4577;
constexpr int32_t kOldValuesId = 4540;
constexpr int32_t kChangeId = 4514;
constexpr int32_t kPositionId = 4542;
// Shares its number with kPositionId: inside a 4514 change 4542 is a short column position, in a
// read request it is the name of the key.
constexpr int32_t kKeyNameId = 4542;

// Writes the values in the row's own column order, one element per column. The receiver can match
// them only by that order, so names written beforehand must come from the same row.
void WriteValues(netdb::Request& request, int32_t id, const XiDbRowImp& row) {
  request.Begin(id);
  for (int32_t index = 0; index < row.GetColumnCount(); ++index)
    request.Value(row.ColumnAt(index)->GetValue());
  request.End(id);
}

} // namespace

XiBrNetworkTableImp::XiBrNetworkTableImp(XiBrNetworkDatabaseImp* database) : XiDbTableImp(database) {}

// Gives null without a database or with one of another kind, which makes NotifiesServer answer
// false.
XiBrNetworkDatabaseImp* XiBrNetworkTableImp::NetworkDatabase() const {
  XiDbDatabaseImp* database = GetDatabase();
  return database && database->IsKindOf(XiBrNetworkDatabaseImp::StaticClassId())
             ? static_cast<XiBrNetworkDatabaseImp*>(database)
             : nullptr;
}

bool XiBrNetworkTableImp::IsOpen() { return GetDatabase() && GetDatabase()->IsOpen(); }

XiDbRange XiBrNetworkTableImp::MakeRange(XiDbRangeArgumentsImp& arguments) {
  // The handle holds the range while it opens.
  XiDbRange range(new XiBrNetworkTableRangeImp(*this));
  // Opening only prepares the range; the query is sent by the first First or Count.
  range->Open(arguments);
  return range;
}

// Reports the closed database twice, on the table and on the database, so that a listener on
// either one hears of it.
bool XiBrNetworkTableImp::CheckOpen() {
  if (OpenStorage())
    return true;
  const XiString text = xidb::Message(XiBrNetworkDatabaseImp::kMsgNotOpen);
  ReportError(netdb::kCodeServer, text);
  if (GetDatabase())
    GetDatabase()->ReportError(netdb::kCodeServer, text);
  return false;
}

int32_t XiBrNetworkTableImp::GetRecordCount() {
  (void)CheckOpen(); // the count is unknown either way
  return -1;
}

// A missing reply fails without a report here; only a 4711 reply gives one.
bool XiBrNetworkTableImp::ReadStatus(const XiResNode& reply) {
  if (!reply)
    return false;
  XiString text;
  if (!netdb::IsError(reply, text))
    return true;
  ReportError(netdb::kCodeTable, text);
  return false;
}

void XiBrNetworkTableImp::WriteColumnNames(XiResNodeWriter& writer, const XiDbRowImp& row, int32_t propertyId) {
  // The test compares counts only. With five fields, a row of three columns writes three names,
  // while a row of five writes none, whatever the order of its columns.
  if (row.GetColumnCount() == GetFieldCount())
    return;
  for (int32_t index = 0; index < row.GetColumnCount(); ++index) {
    (void)writer.Begin(propertyId, XiResKind::Name);
    (void)writer.AddValue(XiValue::InitFromString(row.ColumnAt(index)->GetName()));
  }
}

bool XiBrNetworkTableImp::DriverInsert(XiDbRowImp& row, bool keepGivenKey) {
  if (!CheckOpen())
    return false;
  netdb::Request request(kInsertId);
  WriteColumnNames(request.Writer(), row, netdb::kColumnNameId);
  request.Name(netdb::kDatabaseNameId, GetDatabase()->GetName());
  // The flag is the mere presence of the element; nothing is written when the server may choose
  // the key.
  if (keepGivenKey)
    request.Flag(kKeepKeyId);
  request.Name(netdb::kTableNameId, GetName());
  WriteValues(request, netdb::kValuesId, row);
  const XiResNode reply = request.Send();
  if (!ReadStatus(reply))
    return false;
  // Without a sequential primary key the reply holds nothing to take over, and the insert is
  // complete.
  const XiDbKey key = GetPrimaryKey();
  if (!key || !key->IsSequential() || key->FieldCount() == 0)
    return true;
  // A sequential key must come back: a record stored under no number is no success.
  const XiResNode first = netdb::FirstChild(reply);
  const XiValue number = first ? first->GetValue() : XiValue();
  if (!number || number->IsNull()) {
    ReportError(netdb::kCodeTable, kNoKeyText);
    return false;
  }
  // The new key goes back into the caller's row, so that the row afterwards identifies the stored
  // record. A row without the key's column is left as it is, and the insert still succeeds.
  const XiDbColumn column = row.GetColumn(key->FieldAt(0)->GetPosition());
  if (column)
    (void)column->GetVariable()->SetValue(XiValue::InitFromLong(number.AsString().ToLong()));
  return true;
}

// Sends the old row in full but of the new row only the columns that differ. Changing (7, "a", 3)
// to (7, "b", 3) sends three old values and a single change with position 1 and value "b". With no
// difference the request still goes out, with an empty 4531.
bool XiBrNetworkTableImp::DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  netdb::Request request(kUpdateId);
  WriteColumnNames(request.Writer(), oldRow, kOldNamesId);
  WriteColumnNames(request.Writer(), newRow, netdb::kColumnNameId);
  request.Name(netdb::kDatabaseNameId, GetDatabase()->GetName());
  request.Name(netdb::kTableNameId, GetName());
  WriteValues(request, kOldValuesId, oldRow);
  request.Begin(netdb::kValuesId);
  for (int32_t index = 0; index < newRow.GetColumnCount(); ++index) {
    const XiValue value = newRow.ColumnAt(index)->GetValue();
    const XiDbColumn old = oldRow.GetColumn(index);
    // A column counts as unchanged only when both values exist and compare equal; if either is
    // missing, the new value is sent.
    const XiValue oldValue = old ? old->GetValue() : XiValue();
    if (oldValue && value && value->Compare(*oldValue, 1) == 0)
      continue;
    request.Begin(kChangeId);
    // Since unchanged columns are left out, each change must carry its index in the new row; the
    // order of the elements no longer tells it.
    request.Short(kPositionId, index);
    request.Value(value);
    request.End(kChangeId);
  }
  request.End(netdb::kValuesId);
  return ReadStatus(request.Send());
}

bool XiBrNetworkTableImp::DriverDelete(XiDbRowImp& row) {
  netdb::Request request(kDeleteId, GetDatabase()->GetName());
  request.Name(netdb::kTableNameId, GetName());
  WriteValues(request, netdb::kValuesId, row);
  return ReadStatus(request.Send());
}

bool XiBrNetworkTableImp::EmptyTable() {
  if (!CheckOpen())
    return false;
  netdb::Request request(kDeleteAllId, GetDatabase()->GetName());
  request.Name(netdb::kTableNameId, GetName());
  const XiResNode reply = request.Send();
  const int32_t first = krlink::IdOf(netdb::FirstChild(reply));
  if (first == netdb::kErrorId) {
    (void)ReadStatus(reply);
    return false;
  }
  // Only 4702 as the first element proves that the table was emptied. A missing or different
  // answer fails, and then neither the clients nor the database are told of a change.
  if (first != netdb::kDoneId)
    return false;
  // Calls NotifyClients directly, since this class's NotifyRefresh would send a 4570 request as
  // well.
  NotifyClients(XiDbTableChange(kChangeRefresh, this, nullptr, nullptr, XiHandleBase()));
  MarkDatabaseChanged();
  return true;
}

// Fetches the record whose index fields equal those in keyRow and fills the columns of result in
// their order. The names of the result's columns are sent when it does not have one column per
// field, so the reply's values line up with result and not with the table.
bool XiBrNetworkTableImp::ReadByKey(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result, bool report) {
  if (!CheckOpen())
    return false;
  netdb::Request request(kReadId);
  WriteColumnNames(request.Writer(), result, netdb::kColumnNameId);
  request.Name(netdb::kDatabaseNameId, GetDatabase()->GetName());
  request.Name(netdb::kTableNameId, GetName());
  request.Name(kKeyNameId, index.GetName());
  request.Begin(netdb::kValuesId);
  for (int32_t field = 0; field < index.FieldCount(); ++field) {
    const XiDbFieldImp* keyField = index.IndexFieldAt(field).GetField().Get();
    const XiDbColumn column = keyField ? keyRow.GetColumn(keyField->GetPosition()) : XiDbColumn();
    // A key field that keyRow lacks still writes an element, because the values are matched to the
    // key's fields by order and a gap would shift the later ones.
    request.Value(column ? column->GetValue() : XiValue());
  }
  request.End(netdb::kValuesId);
  const XiResNode reply = request.Send();
  if (!reply)
    return false;
  const XiResNode first = netdb::FirstChild(reply);
  if (krlink::IdOf(first) == netdb::kValuesId) {
    XiResVariableContext context(new XiResVariableContextImp());
    int32_t column = 0;
    for (int32_t child = 0; child < first->ChildCount(); ++child) {
      const XiResNode element = first->ChildAt(child);
      if (krlink::IdOf(element) != netdb::kValueId)
        continue;
      // Values beyond the last column of result are passed over. Elements with other ids do not
      // advance the column number.
      if (XiDbColumnImp* target = column < result.GetColumnCount() ? result.ColumnAt(column) : nullptr)
        netdb::ReadValue(element, *target, *context);
      ++column;
    }
    return true;
  }
  if (krlink::IdOf(first) == netdb::kErrorId) {
    // The report flag silences only the message; the clients get the delete notice in both cases.
    if (report)
      ReportError(netdb::kCodeTable, krlink::TextOf(first));
    // The record is gone: whoever shows it hears so.
    NotifyClients(XiDbTableChange(kChangeDelete, this, &keyRow, nullptr, XiHandleBase()));
    return false;
  }
  return true;
}

// The request names just the database and the table, so the server learns neither the row nor the
// condition of an observer. A table without a database sends an empty database name.
void XiBrNetworkTableImp::SendTableRequest(int32_t kind) {
  netdb::Request request(kind, GetDatabase() ? GetDatabase()->GetName() : XiString());
  request.Name(netdb::kTableNameId, GetName());
  (void)request.Send(); // the server's answer is not read
}

bool XiBrNetworkTableImp::NotifiesServer() const {
  const XiBrNetworkDatabaseImp* database = NetworkDatabase();
  return database && database->GetNotifyFlag();
}

// Unlike AddClient, this registers the client here even when there is no link.
void XiBrNetworkTableImp::AddRecordClient(const XiDbClient& client, const XiDbRowImp& row) {
  if (NotifiesServer())
    SendTableRequest(kWatchId);
  XiDbTableImp::AddRecordClient(client, row);
}

void XiBrNetworkTableImp::AddClient(const XiDbClient& client, const XiDbRow& row, const XiExpr& condition,
                                    int32_t kinds) {
  if (NotifiesServer()) {
    if (!XiBrServerLink::CurrentIsConnected())
      return; // without the link the registration is left out entirely
    // The server is told first; the row, condition and kinds that narrow the notices are kept by
    // the base registration below.
    SendTableRequest(kWatchId);
  }
  XiDbTableImp::AddClient(client, row, condition, kinds);
}

void XiBrNetworkTableImp::RemoveClient(const XiDbClientImp* client) {
  if (NotifiesServer()) {
    if (!XiBrServerLink::CurrentIsConnected())
      return; // the observer stays registered here
    SendTableRequest(kUnwatchId);
  }
  XiDbTableImp::RemoveClient(client);
}

// The 4570 request goes out whether or not the database's change-notification flag is set; that
// flag governs only the registration of observers.
void XiBrNetworkTableImp::NotifyRefresh() {
  SendTableRequest(kChangedId);
  XiDbTableImp::NotifyRefresh();
}
