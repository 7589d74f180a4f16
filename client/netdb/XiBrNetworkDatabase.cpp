/*
 * Works a database that lives on a server. Its definition is read from a message into tables of
 * the network kind, and its operations are sent as requests that carry the database's name. Create
 * and Open both go through Connect, where the reply sets the open flag and the capabilities; the
 * other operations get a plain status reply, and flags such as the schema mark are cleared only
 * once it is good. Transaction levels are counted here, so that nested begins and commits stay
 * local and only the outermost pair reaches the server.
 */
#include "client/netdb/XiBrNetworkDatabase.h"

#include "client/link/KRMessageNodes.h"
#include "client/netdb/XiBrNetworkRequest.h"
#include "client/netdb/XiBrNetworkTable.h"
#include "client/netdb/XiBrServerLink.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbReading.h"

XI_DEFINE_IDENTITY(XiBrNetworkDatabaseImp)

namespace {

// Requests and their elements.
constexpr int32_t kCreateId = 4557;
constexpr int32_t kOpenId = 4504;
constexpr int32_t kCloseId = 4509;
constexpr int32_t kDiscardId = 4556;
// Reopen sends this one, and kDiscardId is sent by CloseDiscard.
constexpr int32_t kSaveId = 4554;
constexpr int32_t kSaveAsId = 4555;
constexpr int32_t kRemoveId = 4558;
constexpr int32_t kStatementId = 4543;
constexpr int32_t kBeginId = 4534;
constexpr int32_t kEndId = 4535;
constexpr int32_t kAbortId = 4536;
constexpr int32_t kLocationId = 4007;
constexpr int32_t kUserId = 4507;
constexpr int32_t kPasswordId = 4508;
constexpr int32_t kOptionsId = 4591;
constexpr int32_t kNotifyId = 4574;
// Carries the target of SaveAs and also the location whose files RemoveFiles wants gone.
constexpr int32_t kNewLocationId = 4002;
constexpr int32_t kStatementTextId = 4544;
constexpr int32_t kKeepLogId = 4571;
// Holds the notify argument of CommitTransaction.
constexpr int32_t kCommitId = 4572;
// The open reply.
constexpr int32_t kOpenBlockId = 4701;
constexpr int32_t kColumnSelectionId = 4582;
constexpr int32_t kFirstCapabilityId = 4703;
constexpr int32_t kSecondCapabilityId = 4704;

// The kind is ignored, since one class serves whatever kinds are registered with this maker. The
// local handle holds the new object while its definition is read.
XiDbDatabase MakeNetworkDatabase(XiResNodeReader& reader, XiDbContextImp* context, int32_t, const XiString& name) {
  XiHandle<XiBrNetworkDatabaseImp> database(new XiBrNetworkDatabaseImp());
  database->ReadDefinition(reader, context, name);
  return XiDbDatabase(database.Get());
}

// A missing or null value counts as false, and both are ruled out before AsBool is called. The
// node itself must not be null.
bool BoolOf(const XiResNode& node) {
  const XiValue& value = node->GetValue();
  return value && !value->IsNull() && value.AsBool();
}

} // namespace

// The order matters: the base is constructed before anything is read into it, the name is settled
// after the definition has supplied its own, and references are looked at last, when all tables
// are there.
void XiBrNetworkDatabaseImp::ReadDefinition(XiResNodeReader& reader, XiDbContextImp* context,
                                            const XiString& name) {
  ConstructBase("database", context, 0);
  SetSequenceTableName(kSequenceTable);
  // The outermost context opens its default database at this moment.
  if (context)
    (void)context->GetFirstDatabase();
  (void)xidb::ReadComposite(reader, [&] { return ReadSchemaProperty(reader, context); });
  if (!name.IsEmpty()) {
    // The name from the definition is saved before it is replaced. A definition named "Stock" read
    // under the name "Stock2" keeps "Stock" as its definition name and answers to "Stock2".
    SetDefinitionName(GetName());
    SetName(name);
  }
  if (!context || !context->DefersReferences())
    ReportUnresolvedReferences();
}

void XiBrNetworkDatabaseImp::RegisterKind(int32_t kind) { RegisterDatabaseKind(kind, &MakeNetworkDatabase); }

// Table elements become network tables; any other property is left to the base. The table reads
// its whole definition before it is added to the database.
bool XiBrNetworkDatabaseImp::ReadSchemaProperty(XiResNodeReader& reader, XiDbContextImp* context) {
  if (reader.GetPropertyId() != kTableElementId)
    return ReadProperty(reader, context, 0);
  XiHandle<XiBrNetworkTableImp> table(new XiBrNetworkTableImp(this));
  table->ReadDefinition(reader, context);
  (void)AddTableFromDefinition(reader, XiDbTable(table.Get())); // a refused table has been reported
  // True even for a refused table, so one bad table does not count as a failure to read this
  // property.
  return true;
}

// Reports the missing link itself, so callers need only return false.
bool XiBrNetworkDatabaseImp::CheckConnected() {
  if (XiBrServerLink::CurrentIsConnected())
    return true;
  ReportError(netdb::kCodeServer, xidb::Message(netdb::kMsgNoLink, GetName().GetText()));
  return false;
}

// Three outcomes: no reply is a failure without a report from here, an error reply is reported
// with its text, and any other reply counts as success.
bool XiBrNetworkDatabaseImp::ReadStatusReply(const XiResNode& reply) {
  if (!reply)
    return false;
  XiString text;
  if (!netdb::IsError(reply, text))
    return true;
  ReportError(netdb::kCodeServer, text);
  return false;
}

bool XiBrNetworkDatabaseImp::ReadOpenReply(const XiResNode& reply) {
  if (!reply)
    return false;
  // Reset before the reply is read, so a reply that does not mention column selection leaves it
  // off.
  columnSelection_ = false;
  const XiResNode first = netdb::FirstChild(reply);
  if (krlink::IdOf(first) == netdb::kErrorId) {
    ReportError(netdb::kCodeServer, krlink::TextOf(first));
    return false;
  }
  if (krlink::IdOf(first) == kOpenBlockId) {
    for (int32_t index = 0; index < first->ChildCount(); ++index) {
      const XiResNode child = first->ChildAt(index);
      // Elements with other ids are passed over. The whole block is optional too: without it the
      // database still counts as open.
      switch (krlink::IdOf(child)) {
      case kColumnSelectionId: columnSelection_ = BoolOf(child); break;
      case kFirstCapabilityId: firstCapability_ = BoolOf(child); break;
      case kSecondCapabilityId: secondCapability_ = BoolOf(child); break;
      default: break;
      }
    }
  }
  SetOpenFlag(true);
  return true;
}

// The kind decides two details: a creation also records the opened location, and an opening also
// tells the server the notify flag. Location and user are set before the link is checked, so they
// stay set when the attempt fails.
bool XiBrNetworkDatabaseImp::Connect(int32_t kind, const XiString& location, const XiString& user,
                                     const XiString& password, const XiString& options) {
  if (GetName().IsEmpty() || location.IsEmpty()) {
    ReportError(xidb::kCodeOpen, xidb::Message(xidb::kMsgNoNameOrLocation));
    return false;
  }
  SetLocation(location);
  // Only a database made here keeps the second copy of its location.
  if (kind == kCreateId)
    SetOpenedLocation(location);
  SetSchemaChanged(false);
  SetUser(user);
  if (!CheckConnected())
    return false;
  netdb::Request request(kind, GetName());
  request.String(kLocationId, location);
  request.String(kUserId, user);
  request.String(kPasswordId, password);
  request.String(kOptionsId, options);
  if (kind == kOpenId)
    request.Bool(kNotifyId, GetNotifyFlag());
  return ReadOpenReply(request.Send());
}

bool XiBrNetworkDatabaseImp::Create(const XiString& location, const XiString& user, const XiString& password,
                                    const XiString& options) {
  // Creating over an open database is an error, whereas Open just answers true in that state.
  if (IsOpen()) {
    ReportError(xidb::kCodeOpen, xidb::Message(xidb::kMsgCreateOpen));
    return false;
  }
  return Connect(kCreateId, location, user, password, options);
}

bool XiBrNetworkDatabaseImp::Open(const XiString& location, const XiString& user, const XiString& password,
                                  const XiString& options) {
  // The arguments are not looked at when the database is already open, so asking for another
  // location does not switch to it.
  if (IsOpen())
    return true;
  return Connect(kOpenId, location, user, password, options);
}

// Closing a closed database succeeds without a request. If the server refuses, the open flag and
// the schema mark stay as they were.
bool XiBrNetworkDatabaseImp::Close(bool) {
  if (!IsOpen())
    return true;
  if (!ReadStatusReply(netdb::Request(kCloseId, GetName()).Send()))
    return false;
  SetOpenFlag(false);
  SetSchemaChanged(false);
  return true;
}

bool XiBrNetworkDatabaseImp::CloseDiscard(bool) {
  // Without a link the check stops the condition, and no request is made.
  if (!CheckConnected() || !ReadStatusReply(netdb::Request(kDiscardId, GetName()).Send()))
    return false;
  SetSchemaChanged(false);
  return true;
}

// Sends the save request and, once it is accepted, clears the schema mark. The open flag is not
// touched.
bool XiBrNetworkDatabaseImp::Reopen() {
  if (!CheckConnected() || !ReadStatusReply(netdb::Request(kSaveId, GetName()).Send()))
    return false;
  SetSchemaChanged(false);
  return true;
}

bool XiBrNetworkDatabaseImp::SaveAs(const XiString& target) {
  if (!CheckConnected())
    return false;
  netdb::Request request(kSaveAsId, GetName());
  request.String(kNewLocationId, target);
  if (!ReadStatusReply(request.Send()))
    return false;
  SetSchemaChanged(false);
  // The location moves only after the server has accepted, so a refused SaveAs leaves the old one
  // in place.
  SetLocation(target);
  return true;
}

bool XiBrNetworkDatabaseImp::RemoveFiles(const XiString& location) {
  if (!CheckConnected())
    return false;
  netdb::Request request(kRemoveId, GetName());
  request.String(kNewLocationId, location);
  return ReadStatusReply(request.Send());
}

// The result says only whether the server accepted the statement; nothing else from the reply is
// passed on.
bool XiBrNetworkDatabaseImp::ExecuteStatement(const XiString& text) {
  netdb::Request request(kStatementId, GetName());
  request.String(kStatementTextId, text);
  return ReadStatusReply(request.Send());
}

// A level that wants the change log kept can be nested only in one that keeps it. Begin(false)
// then Begin(true) reports an error and returns false, yet the depth is 2 and both levels must be
// closed. Begin(true) then Begin(false) is fine. A local transaction needs neither an open
// database nor the server.
bool XiBrNetworkDatabaseImp::BeginTransaction(bool keepLog) {
  if (!IsOpen() && !IsLocalTransaction()) {
    ReportError(netdb::kCodeServer, xidb::Message(kMsgNotOpen));
    return false;
  }
  if (depth_ == 0) {
    aborted_ = false;
    keepLog_ = false;
    if (!IsLocalTransaction()) {
      netdb::Request request(kBeginId, GetName());
      request.Bool(kKeepLogId, keepLog);
      if (!ReadStatusReply(request.Send()))
        return false;
    }
  }
  // Counted only after the server has agreed, so a refused outermost begin leaves no level to
  // close.
  ++depth_;
  (void)XiDbDatabaseImp::BeginDriverTransaction(keepLog); // the base's level keeps the change log
  if (!keepLog)
    return true;
  if (depth_ > 1 && !keepLog_) {
    ReportError(netdb::kCodeServer, xidb::Message(kMsgKeepLogNested));
    return false; // the level stays open, as the server's does
  }
  keepLog_ = true;
  return true;
}

bool XiBrNetworkDatabaseImp::CommitTransaction(bool notify) {
  if (depth_ <= 0)
    return false;
  // From depth 2 the first commit goes to 1 and returns true without asking the server; the second
  // reaches 0 and sends the end request.
  if (--depth_ > 0) {
    (void)XiDbDatabaseImp::CommitDriverTransaction(notify); // an inner level hands nothing over
    return true;
  }
  if (!IsLocalTransaction()) {
    netdb::Request request(kEndId, GetName());
    request.Bool(kCommitId, notify);
    // The depth is already 0 here, so a failed commit ends the transaction: the caller has no
    // level left to roll back.
    if (!ReadStatusReply(request.Send())) {
      (void)RollbackDriverLevel(true); // what the server kept is not known
      return false;
    }
  }
  // The outermost level hands the logged changes to the tables' clients (or drops them).
  (void)XiDbDatabaseImp::CommitDriverTransaction(notify);
  return true;
}

// The abort goes to the server from inner levels too, where a commit would only count down. Each
// call closes one level.
bool XiBrNetworkDatabaseImp::RollbackTransaction() {
  if (depth_ <= 0)
    return false;
  // Both are set before the request, so they hold even when the server does not answer.
  --depth_;
  aborted_ = true;
  if (!ReadStatusReply(netdb::Request(kAbortId, GetName()).Send())) {
    (void)RollbackDriverLevel(false); // the level is closed here either way
    return false;
  }
  // The server took back the whole transaction: so do the tables' records.
  (void)RollbackDriverLevel(true);
  return true;
}
