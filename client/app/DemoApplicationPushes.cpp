// The requests the server pushes, and the loss of the link.
//
//   4537 row inserted   { 4005 database, 4511 table, 4531 { 4532 value per column } }
//   4538 row deleted    the same, the values of the deleted row
//   4539 row updated    { 4005, 4511, 4540 old row, 4531 new row }
//   4570 table changed  { 4005, 4511 }
//   4573 refresh        every open window refreshes
//   4575 quit           a text to show; then the application ends
//   4712 are you there  answered with 4563 at once, without waiting
//
// The table's clients hear of row commands with the kinds 1 (inserted), 2
// (updated) and 4 (deleted), of 4570 with kind 8. Names that are not found
// change nothing.
//
// A connection the server resets while the socket-thread link waits ends the
// run at once with message 3246; one that closes while nobody waits is the
// lost link of ConnectionLost (message 3157, the local databases closed).
#include "client/app/DemoApplication.h"

#include "client/link/CXINSocketThread.h"
#include "client/link/KRClientSocket.h"
#include "client/link/KRMessageNodes.h"
#include "core/XiResVariableContext.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"
#include "framework/app/XiWindow.h"
#include "host/native/XinApp.h"
#include "xi/ctl/XiEditCommands.h"

namespace {

using krlink::IdOf;
using krlink::TextOf;

constexpr int32_t kRowInsertedId = 4537;
constexpr int32_t kRowDeletedId = 4538;
constexpr int32_t kRowUpdatedId = 4539;
constexpr int32_t kTableChangedId = 4570;
constexpr int32_t kRefreshId = 4573;
constexpr int32_t kQuitId = 4575;
constexpr int32_t kPresenceId = 4712;
constexpr int32_t kPresentId = 4563;
constexpr int32_t kDatabaseNameId = 4005;
constexpr int32_t kTableNameId = 4511;
constexpr int32_t kNewRowId = 4531;
constexpr int32_t kOldRowId = 4540;
constexpr int32_t kValueId = 4532;
constexpr const char* kConnectionResetDefault = "Connection to Application Server was lost.  Exiting.";

//! A new row of the table with the composite's 4532 values in its columns, in order.
XiDbRow ReadRow(XiDbTableImp& table, const XiResNode& composite) {
  XiDbRow row = XiDbRowImp::MakeForTable(table);
  const XiResVariableContext scope(new XiResVariableContextImp());
  int32_t column = 0;
  for (int32_t index = 0; index < composite->ChildCount(); ++index) {
    const XiResNode value = composite->ChildAt(index);
    if (IdOf(value) != kValueId || column >= row->GetColumnCount())
      continue;
    const XiValue taken = value->GetExpression() ? value->GetExpression()->Evaluate(*scope.Get()) : value->GetValue();
    (void)row->ColumnAt(column++)->GetVariable()->SetValue(taken);
  }
  return row;
}

} // namespace

void DemoApplication::RunServerCommands() {
  for (XiResource message = TakeQueuedPush(); message.IsSet(); message = TakeQueuedPush())
    ServeServerMessage(message);
  // What the commands changed is drawn once the queue is served.
  xi_flush_pending();
}

void DemoApplication::ServeServerMessage(const XiResource& message) {
  const XiResNode& root = message->GetRoot();
  for (int32_t index = 0; root && index < root->ChildCount(); ++index) {
    const XiResNode command = root->ChildAt(index);
    switch (IdOf(command)) {
    case kRowInsertedId:
    case kRowDeletedId:
    case kRowUpdatedId: RunRowCommand(command); break;
    case kTableChangedId: RunTableCommand(command); break;
    case kRefreshId: XiWindowImp::RefreshAllWindows(); break;
    case kQuitId:
      quitRequested = 1;
      ShowNote("%s", TextOf(command).GetText());
      RequestQuit();
      break;
    case kPresenceId: {
      XiResNodeWriter writer = krlink::NewMessage();
      (void)writer.Begin(kPresentId, XiResKind::TextOnly);
      PostMessage(writer.GetRoot());
      break;
    }
    default: break;
    }
  }
}

XiResource DemoApplication::TakeQueuedPush() {
  // The socket thread's own take never waits; its NextMessage would wait for the next message.
  if (socketThread)
    return socketThread->TakeQueued();
  if (qtSocket)
    return qtSocket->TakeMessage();
  return XiResource();
}

void DemoApplication::RunRowCommand(const XiResNode& command) {
  XiDbDatabase database;
  XiDbTable table;
  XiDbRow newRow;
  XiDbRow oldRow;
  const int32_t kind = IdOf(command);
  for (int32_t index = 0; index < command->ChildCount(); ++index) {
    const XiResNode child = command->ChildAt(index);
    switch (IdOf(child)) {
    case kDatabaseNameId: database = context->FindDatabase(TextOf(child)); break;
    case kTableNameId:
      if (database)
        table = database->FindTable(TextOf(child));
      break;
    case kNewRowId:
      if (table)
        newRow = ReadRow(*table, child);
      break;
    case kOldRowId:
      if (table && kind == kRowUpdatedId)
        oldRow = ReadRow(*table, child);
      break;
    default: break;
    }
  }
  if (!table)
    return;
  if (kind == kRowUpdatedId) {
    table->NotifyClients(XiDbTableChange(kChangeUpdate, table.Get(), oldRow.Get(), newRow.Get(), XiHandleBase()));
    return;
  }
  if (!newRow)
    return;
  if (kind == kRowInsertedId)
    table->NotifyClients(XiDbTableChange(kChangeInsert, table.Get(), nullptr, newRow.Get(), XiHandleBase()));
  else
    table->NotifyClients(XiDbTableChange(kChangeDelete, table.Get(), newRow.Get(), nullptr, XiHandleBase()));
}

void DemoApplication::RunTableCommand(const XiResNode& command) {
  XiDbDatabase database;
  XiDbTable table;
  for (int32_t index = 0; index < command->ChildCount(); ++index) {
    const XiResNode child = command->ChildAt(index);
    if (IdOf(child) == kDatabaseNameId)
      database = context->FindDatabase(TextOf(child));
    else if (IdOf(child) == kTableNameId && database)
      table = database->FindTable(TextOf(child));
  }
  if (table)
    table->NotifyClients(XiDbTableChange(kChangeRefresh, table.Get(), nullptr, nullptr, XiHandleBase()));
}

bool DemoApplication::TakeLinkLoss() {
  if (!linked_ || quitRequested)
    return false;
  // A link lost while the start runs ends the start instead (FinishLinkedStart).
  if (starting_) {
    lostWhileStarting_ = true;
    return false;
  }
  linked_ = false;
  return true;
}

void DemoApplication::ConnectionLost() {
  if (!TakeLinkLoss())
    return;
  XiString text;
  ShowNote("%s", GetStringDefault(text, kConnectionLostMessage, "The connection to the application server was lost.").GetText());
  // The local databases keep what they saved; the cache commits what it fetched.
  (void)End();
  mainProject.Clear();
  ProcessHooks().exit(kLinkLostExitCode);
}

void DemoApplication::EndIfConnectionReset() {
  if (!connectionReset_.exchange(false) || !TakeLinkLoss())
    return;
  XiString text;
  ShowError("%s", GetStringDefault(text, kConnectionResetMessage, kConnectionResetDefault).GetText());
  ProcessHooks().exit(kLinkLostExitCode);
}

void DemoApplication::RequestQuit() { XinAppQuit(); }
