// The actions on a database as a whole rather than on its records:
// DatabaseResolve makes a declared placeholder database a real one of the kind
// the script names at run time; DatabaseUnregister removes an open database's
// data-source registration; DatabaseWriteProtect switches a database's
// write protection and lets every control of every open window take it up;
// DatabaseServerMessage hands a text to the context database's server and
// gives back the answer.
//
//   3850 DatabaseResolve       { 3494 database (name)  3222 kind (expr) }     -> Boolean
//   3648 DatabaseUnregister    database (name)                               -> Boolean
//   3969 DatabaseWriteProtect  { 3024 database (name)  3970 protect (expr) }
//   3816 DatabaseServerMessage message (expr)                                -> VarString
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbTrackedPointer.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiBrActionDatabaseResolveImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionDatabaseResolveImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3850;
  static constexpr int32_t kDatabaseId = 3494;
  static constexpr int32_t kKindId = 3222;
  //! An unknown kind name (code 106, %s: the text).
  static constexpr int32_t kMsgUnknownKind = 3155;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDatabaseResolveImp(*this)); }
  //! The database kind of a kind name (compared exactly), or -1 for a name it does not know.
  static int32_t KindOfName(const XiString& name);

private:
  XiBrActionDatabaseResolveImp(XiResNodeReader& reader, XiExprContextImp* scope);
  XiBrActionDatabaseResolveImp(const XiBrActionDatabaseResolveImp& other);
  //! After the checks: the kind named and the application asked to make the database.
  bool Resolve(XiExprContextImp& context, const XiDbDatabase& database);

  XiString databaseName_; //!< looked up again at every run: resolving replaces the database
  XiResActionArgument kind_;
};

class XiBrActionDatabaseUnregisterImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionDatabaseUnregisterImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3648;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDatabaseUnregisterImp(*this)); }

private:
  XiBrActionDatabaseUnregisterImp(XiResNodeReader& reader, XiExprContextImp* scope);
  XiBrActionDatabaseUnregisterImp(const XiBrActionDatabaseUnregisterImp& other) = default;

  XiDbDatabase database_; //!< found when the action is made; shared by clones
};

class XiBrActionDatabaseWriteProtectImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionDatabaseWriteProtectImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3969;
  static constexpr int32_t kDatabaseId = 3024;
  static constexpr int32_t kProtectId = 3970;
  //! No database of the name (code 101 at bind, code 106 at run time; %s: the name).
  static constexpr int32_t kMsgNoDatabase = 2097;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! Nothing when the flag is already as asked: no control refreshes.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDatabaseWriteProtectImp(*this)); }
  XiDbDatabaseImp* GetDatabase() const { return database_.Get(); }

private:
  explicit XiBrActionDatabaseWriteProtectImp(XiResNodeReader& reader);
  XiBrActionDatabaseWriteProtectImp(const XiBrActionDatabaseWriteProtectImp& other);

  XiResActionArgument protect_;
  XiString databaseName_;
  TrackedPointer<XiDbDatabaseImp> database_; //!< set by Bind
  XiError errorReference_;                   //!< places the name's report at its element
};

class XiBrActionDatabaseServerMessageImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionDatabaseServerMessageImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3816;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! The server's answer as text; null without a context database or a message.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDatabaseServerMessageImp(*this)); }

private:
  explicit XiBrActionDatabaseServerMessageImp(XiResNodeReader& reader);
  XiBrActionDatabaseServerMessageImp(const XiBrActionDatabaseServerMessageImp& other);

  XiResActionArgument message_;
};
