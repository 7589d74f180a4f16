// The transaction actions and statements: BeginTransaction, EndTransaction
// and AbortTransaction open, end and roll back one level of a database's
// transaction; DatabaseExecute hands a statement text to a database. The
// database is named in the node (looked up when the action is made); without
// one they take the window's context database (3038 given) or the
// application's.
//
//   3332 BeginTransaction { 3024 name  3038  3335 collect notifications (bool, false) }
//   3333 EndTransaction   { 3024 name  3038  3336 send notifications (bool, true) }
//   3334 AbortTransaction { 3024 name  3038 }
//   3383 DatabaseExecute  { 3024 name  3378 statement (expr) }
//
// Each gives a Boolean result: whether the database did it.
#pragma once

#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbTrackedPointer.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

namespace brdbaction {
inline constexpr int32_t kDatabaseNameId = 3024;
inline constexpr int32_t kContextLookupId = 3038;
} // namespace brdbaction

class XiBrActionBeginTransactionImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionBeginTransactionImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3332;
  static constexpr int32_t kCollectId = 3335;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! A database that was still unresolved is looked up again first; a refused begin leaves the
  //! database's error in the script's last error.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionBeginTransactionImp(*this)); }
  XiDbDatabaseImp* GetDatabase() const { return database_.Get(); }
  bool Collects() const { return collect_ != 0; }

private:
  XiBrActionBeginTransactionImp(XiResNodeReader& reader, XiExprContextImp* scope);
  XiBrActionBeginTransactionImp(const XiBrActionBeginTransactionImp& other) = default;

  XiDbDatabase database_; //!< counted: the database stays while the action exists
  uint8_t collect_ = 0;
  uint8_t contextLookup_ = 0;
};

class XiBrActionEndTransactionImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionEndTransactionImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3333;
  static constexpr int32_t kSendId = 3336;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionEndTransactionImp(*this)); }
  XiDbDatabaseImp* GetDatabase() const { return database_.Get(); }
  bool Sends() const { return send_ != 0; }

private:
  XiBrActionEndTransactionImp(XiResNodeReader& reader, XiExprContextImp* scope);
  XiBrActionEndTransactionImp(const XiBrActionEndTransactionImp& other) = default;

  TrackedPointer<XiDbDatabaseImp> database_;
  uint8_t send_ = 1;
  uint8_t contextLookup_ = 0;
};

class XiBrActionAbortTransactionImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionAbortTransactionImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3334;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionAbortTransactionImp(*this)); }
  XiDbDatabaseImp* GetDatabase() const { return database_.Get(); }

private:
  XiBrActionAbortTransactionImp(XiResNodeReader& reader, XiExprContextImp* scope);
  XiBrActionAbortTransactionImp(const XiBrActionAbortTransactionImp& other) = default;

  TrackedPointer<XiDbDatabaseImp> database_;
  uint8_t contextLookup_ = 0;
};

class XiBrActionDatabaseExecuteImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionDatabaseExecuteImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3383;
  static constexpr int32_t kStatementId = 3378;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! Runs the statement's text when its expression is whole; a failure stays in the database's error.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDatabaseExecuteImp(*this)); }
  XiDbDatabaseImp* GetDatabase() const { return database_.Get(); }

protected:
  //! One child of the node; false for one it does not know.
  virtual bool ReadChild(XiResNodeReader& reader, XiExprContextImp* scope);

private:
  XiBrActionDatabaseExecuteImp(XiResNodeReader& reader, XiExprContextImp* scope);
  XiBrActionDatabaseExecuteImp(const XiBrActionDatabaseExecuteImp& other);

  TrackedPointer<XiDbDatabaseImp> database_;
  XiResActionArgument statement_;
};
