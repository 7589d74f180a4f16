/*
 * Builds the four actions from their resource nodes and runs them against a database chosen while
 * the node is read. The three transaction actions share one node reader, which takes the context's
 * or the application's database when the node yields none; the statement action reads its own
 * children and falls back to the application's only. Make passes the construction scope to the
 * constructor, and Execute works later on the pointer kept from then. Every Execute stores a
 * Boolean result, false when there is no database, and returns Normal either way, so a script
 * learns of a failure from the result and not from the status.
 */
#include "client/browser/actions/database/XiBrActionTransactions.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "database/model/XiDbUnresolved.h"

XI_DEFINE_IDENTITY(XiBrActionBeginTransactionImp)
XI_DEFINE_IDENTITY(XiBrActionEndTransactionImp)
XI_DEFINE_IDENTITY(XiBrActionAbortTransactionImp)
XI_DEFINE_IDENTITY(XiBrActionDatabaseExecuteImp)

namespace {

//! The database of an action that names none: with 3038 the construction scope's own context
//! database, else the application's. The empty name is how a script means "this context's
//! database"; no declared database is named empty, so a lookup of it by name would find nothing.
XiDbDatabase FallbackDatabase(XiExprContextImp* scope, bool contextLookup) {
  if (contextLookup)
    return XiBrContextImp::GetContextDatabase(scope);
  const XiBrApplication* application = XiBrApplication::Instance();
  // Without an application object the answer is a null database, which the Execute methods turn
  // into a false result.
  return application ? application->GetContextDatabase() : XiDbDatabase();
}

//! The children shared by the three transaction actions; the flag child (collect or send) goes
//! into flag. The database is taken from the name child, else the fallback.
XiDbDatabase ReadTransactionNode(XiResNodeReader& reader, XiExprContextImp* scope, int32_t flagId, uint8_t& flag,
                                 uint8_t& contextLookup) {
  XiDbDatabase database;
  if (reader.ExpectComposite()) {
    while (reader.Next()) {
      // A flagId of 0 means the action has no flag: a child with id 0 is then reported as
      // unexpected and flag is left alone. A missing flag child leaves the caller's default too,
      // which is 0 for collect and 1 for send.
      const int32_t id = reader.GetPropertyId();
      if (id == brdbaction::kDatabaseNameId)
        database = XiDbDatabase(brdbaction::ReadDatabase(reader, scope, false));
      else if (id == brdbaction::kContextLookupId)
        contextLookup = 1;
      else if (id == flagId && flagId != 0)
        flag = reader.GetBool() ? 1 : 0;
      else
        (void)reader.ReportUnexpectedProperty();
    }
  }
  // The fallback is chosen only after the loop, so 3038 counts wherever it stands among the
  // children. A name that gave a null database ends here as well, after ReadDatabase has reported
  // it.
  return database ? database : FallbackDatabase(scope, contextLookup != 0);
}

} // namespace

// ---- BeginTransaction

XiBrActionBeginTransactionImp::XiBrActionBeginTransactionImp(XiResNodeReader& reader, XiExprContextImp* scope) {
  SetResultType(BooleanResultType());
  // The member initialisers have already run here, so collect_ and contextLookup_ hold 0 unless a
  // child changes them.
  database_ = ReadTransactionNode(reader, scope, kCollectId, collect_, contextLookup_);
}

XiResAction XiBrActionBeginTransactionImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return XiResAction(new XiBrActionBeginTransactionImp(reader, scope.Get()));
}

XiResActionStatus XiBrActionBeginTransactionImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // A database that was only a placeholder when the node was read may be known by now. The one
  // found replaces the placeholder in this action, so later runs use it directly.
  if (database_ && database_->IsKindOf(XiDbUnresolvedDatabaseImp::StaticClassId()))
    database_ = XiBrContextImp::FindDatabase(&context, database_->GetName());
  bool began = false;
  if (database_) {
    brdbaction::BeginWait();
    began = database_->BeginTransaction(collect_ != 0);
    // Only a refusal by the database is recorded; a run without a database gives false and leaves
    // the last error as it was.
    if (!began)
      brdbaction::RecordHeld(database_->GetErrorRef());
  }
  StoreBooleanResult(result, began);
  return XiResActionStatus::Normal;
}

// ---- EndTransaction and AbortTransaction

XiBrActionEndTransactionImp::XiBrActionEndTransactionImp(XiResNodeReader& reader, XiExprContextImp* scope) {
  SetResultType(BooleanResultType());
  database_.Assign(ReadTransactionNode(reader, scope, kSendId, send_, contextLookup_).Get());
}

XiResAction XiBrActionEndTransactionImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return XiResAction(new XiBrActionEndTransactionImp(reader, scope.Get()));
}

XiResActionStatus XiBrActionEndTransactionImp::Execute(XiExprContextImp&, const XiValue& result) {
  bool ended = false;
  // The tracked pointer is asked again at each run, and a null one skips the commit and the wait
  // cursor.
  if (XiDbDatabaseImp* database = database_.Get()) {
    brdbaction::BeginWait();
    ended = database->CommitTransaction(send_ != 0);
  }
  StoreBooleanResult(result, ended);
  return XiResActionStatus::Normal;
}

XiBrActionAbortTransactionImp::XiBrActionAbortTransactionImp(XiResNodeReader& reader, XiExprContextImp* scope) {
  SetResultType(BooleanResultType());
  // Only fills the reader's flag parameter; with flagId 0 nothing is written to it.
  uint8_t noFlag = 0;
  database_.Assign(ReadTransactionNode(reader, scope, 0, noFlag, contextLookup_).Get());
}

XiResAction XiBrActionAbortTransactionImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return XiResAction(new XiBrActionAbortTransactionImp(reader, scope.Get()));
}

XiResActionStatus XiBrActionAbortTransactionImp::Execute(XiExprContextImp&, const XiValue& result) {
  bool aborted = false;
  if (XiDbDatabaseImp* database = database_.Get()) {
    brdbaction::BeginWait();
    aborted = database->RollbackTransaction();
  }
  StoreBooleanResult(result, aborted);
  return XiResActionStatus::Normal;
}

// ---- DatabaseExecute

XiBrActionDatabaseExecuteImp::XiBrActionDatabaseExecuteImp(XiResNodeReader& reader, XiExprContextImp* scope) {
  SetResultType(BooleanResultType());
  if (reader.ExpectComposite()) {
    while (reader.Next()) {
      // Called from a constructor, so this class's own ReadChild runs here, even while an object
      // of a derived class is being built.
      if (!ReadChild(reader, scope))
        (void)reader.ReportUnexpectedProperty();
    }
  }
  // Passing false means this action never asks for the scope's context database; 3038 is no child
  // it knows and is reported as unexpected.
  if (!database_.Get())
    database_.Assign(FallbackDatabase(scope, false).Get());
}

XiBrActionDatabaseExecuteImp::XiBrActionDatabaseExecuteImp(const XiBrActionDatabaseExecuteImp& other)
    : XiResActionImp(other), database_(other.database_), statement_(other.statement_) {}

bool XiBrActionDatabaseExecuteImp::ReadChild(XiResNodeReader& reader, XiExprContextImp* scope) {
  switch (reader.GetPropertyId()) {
  case brdbaction::kDatabaseNameId: database_.Assign(brdbaction::ReadDatabase(reader, scope, false)); return true;
  case kStatementId: statement_.ReadFrom(reader); return true;
  default: return false;
  }
}

XiResAction XiBrActionDatabaseExecuteImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return XiResAction(new XiBrActionDatabaseExecuteImp(reader, scope.Get()));
}

void XiBrActionDatabaseExecuteImp::Bind(XiExprContextImp& context) { BindOptionalArgument(statement_, context); }

XiResActionStatus XiBrActionDatabaseExecuteImp::Execute(XiExprContextImp& context, const XiValue& result) {
  bool executed = false;
  XiDbDatabaseImp* database = database_.Get();
  // An expression with a name that did not resolve is not run.
  if (database && statement_.GetExpression() && !statement_.IsUnresolved()) {
    brdbaction::BeginWait();
    // The text is evaluated anew at each run, so it follows the current values of whatever the
    // expression names.
    const XiValue text = statement_.Evaluate(context, false);
    // The tests go from left to right: no value at all, then a null value, each ends with false
    // before the database is called.
    executed = text && !text->IsNull() && database->ExecuteStatement(text.AsString());
  }
  StoreBooleanResult(result, executed);
  return XiResActionStatus::Normal;
}
