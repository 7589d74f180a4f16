// The actions on a database as a whole: DatabaseVersionGet reads the version
// stored at a location, OpenDatabase opens (or creates) a declared database
// through the application with its version checks and conversion prompts,
// SaveDatabase saves it, CloseDatabase closes it, DeleteDatabase closes it and
// removes its stored files. The database is named in the node and looked up
// among the declared databases (open or not) when the action is made.
//
//   3101 DatabaseVersionGet { 3494 name  3058 location  3310 user  3258 password }
//        VarString result: the stored version text, null when none is read
//   3129 OpenDatabase { 3494 name  3058 location  3310 user  3258 password
//                       3988 exclusive (expr)  3474 option A (bool, true)
//                       3496 mode: 3497 existing, 3498 create, 3280 open or create (default)
//                       2011 server database  2231 record errors only (bool)  2232 option B (expr) }
//   3210 SaveDatabase   the same node; the database and the location (a new name) matter
//   3130 CloseDatabase  name       3214 DeleteDatabase  name
#pragma once

#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbTrackedPointer.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiBrActionDatabaseVersionGetImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionDatabaseVersionGetImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3101;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDatabaseVersionGetImp(*this)); }
  XiDbDatabaseImp* GetDatabase() const { return database_.Get(); }

private:
  XiBrActionDatabaseVersionGetImp(XiResNodeReader& reader, XiExprContextImp* scope);
  XiBrActionDatabaseVersionGetImp(const XiBrActionDatabaseVersionGetImp& other);

  TrackedPointer<XiDbDatabaseImp> database_;
  XiResActionArgument location_;
  XiResActionArgument user_;
  XiResActionArgument password_;
};

class XiBrActionOpenDatabaseImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionOpenDatabaseImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3129;
  static constexpr int32_t kDatabaseId = 3494;
  static constexpr int32_t kLocationId = 3058;
  static constexpr int32_t kUserId = 3310;
  static constexpr int32_t kPasswordId = 3258;
  static constexpr int32_t kExclusiveId = 3988;
  static constexpr int32_t kOptionAId = 3474;
  static constexpr int32_t kModeId = 3496;
  static constexpr int32_t kServerDatabaseId = 2011;
  static constexpr int32_t kRecordOnlyId = 2231;
  static constexpr int32_t kOptionBId = 2232;
  //! Keywords of 3496: modes 0, 1 and 2.
  static constexpr int32_t kExistingKeyword = 3497;
  static constexpr int32_t kCreateKeyword = 3498;
  static constexpr int32_t kOpenOrCreateKeyword = 3280;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionOpenDatabaseImp(*this)); }

  XiDbDatabaseImp* GetDatabase() const { return database_.Get(); }
  int32_t GetMode() const { return mode_; }
  bool GetOptionA() const { return optionA_ != 0; }
  bool RecordsErrorsOnly() const { return recordOnly_ != 0; }

protected:
  XiBrActionOpenDatabaseImp(XiResNodeReader& reader, XiExprContextImp* scope);
  XiBrActionOpenDatabaseImp(const XiBrActionOpenDatabaseImp& other);

  TrackedPointer<XiDbDatabaseImp> database_;
  XiResActionArgument location_;

private:
  void ReadMode(XiResNodeReader& reader);

  XiResActionArgument user_;
  XiResActionArgument password_;
  XiResActionArgument exclusive_;
  uint8_t optionA_ = 1;
  int32_t mode_ = 2;
  XiResActionArgument serverDatabase_;
  uint8_t recordOnly_ = 0;
  XiResActionArgument optionB_;
};

class XiBrActionSaveDatabaseImp : public XiBrActionOpenDatabaseImp {
  XI_CHAINED_IDENTITY(XiBrActionSaveDatabaseImp, XiBrActionOpenDatabaseImp)
public:
  static constexpr int32_t kId = 3210;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! Saves under the location's text when it gives one, else in place.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSaveDatabaseImp(*this)); }

private:
  using XiBrActionOpenDatabaseImp::XiBrActionOpenDatabaseImp;
};

class XiBrActionCloseDatabaseImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionCloseDatabaseImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3130;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! Closes through the application, which asks about unsaved changes.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionCloseDatabaseImp(*this)); }
  XiDbDatabaseImp* GetDatabase() const { return database_.Get(); }

protected:
  XiBrActionCloseDatabaseImp(XiResNodeReader& reader, XiExprContextImp* scope);
  XiBrActionCloseDatabaseImp(const XiBrActionCloseDatabaseImp& other);

  TrackedPointer<XiDbDatabaseImp> database_;
};

class XiBrActionDeleteDatabaseImp : public XiBrActionCloseDatabaseImp {
  XI_CHAINED_IDENTITY(XiBrActionDeleteDatabaseImp, XiBrActionCloseDatabaseImp)
public:
  static constexpr int32_t kId = 3214;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! Closes, then removes the files at the location the database was open at; a database that
  //! was not open has no location, and nothing is removed.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDeleteDatabaseImp(*this)); }

private:
  using XiBrActionCloseDatabaseImp::XiBrActionCloseDatabaseImp;
};
