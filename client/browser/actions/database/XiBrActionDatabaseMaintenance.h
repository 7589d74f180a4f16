// The maintenance actions of the system's own file database, and the run-time
// change of a field's texts: DatabaseFileCheck checks the stored files,
// DatabaseCompress rewrites the store compactly, DatabaseSchemaCompare compares
// the stored table definitions with the application's, FieldAdjust changes a
// field's alias (stored name), heading and description in memory.
//
//   3191 DatabaseFileCheck      { 3058 path (expr) | 3494 database (expr) }   -> Boolean
//   2996 DatabaseCompress       { 3058 path (expr) | 3494 database (expr) }   -> Boolean
//   3158 DatabaseSchemaCompare  database (expr)                               -> Boolean
//   3159 FieldAdjust            { 3494 database  3008 table  3002 field  2207 alias  2119 heading
//                                 2120 description } (all expr)
//
// A path names a file database that the action opens for the run only (with
// no name check; exclusively for the compress). When its lock is held, the
// database the application has open at that very path (compared exactly) is
// used instead, and left open. Every run-time error goes into the script's
// last error (code 106), placed at the action's element.
#pragma once

#include "client/browser/XiBrContext.h"
#include "core/XiString.h"
#include "database/model/XiDbDatabase.h"
#include "resources/nodes/XiResErrorReference.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

namespace brdbmaintenance {
inline constexpr int32_t kPathId = 3058;
inline constexpr int32_t kDatabaseId = 3494;
inline constexpr int32_t kMsgNoDatabase = 2097;  //!< %s: the name
inline constexpr int32_t kMsgPathAndName = 3295; //!< a path and a name given together (code 101)
inline constexpr int32_t kMsgNotFileDatabase = 3296; //!< %s: the database's name
} // namespace brdbmaintenance

//! What DatabaseFileCheck and DatabaseCompress share: the path or database name, and the choice
//! of the database a run works on.
class XiBrActionFileDatabaseImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionFileDatabaseImp, XiResActionImp)
public:
  void Bind(XiExprContextImp& context) override;
  //! Chooses the database, applies the file-database test, runs Maintain and stores its answer;
  //! a database opened from the path is closed again.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;

protected:
  explicit XiBrActionFileDatabaseImp(XiResNodeReader& reader);
  //! The copy starts from a fresh action base.
  XiBrActionFileDatabaseImp(const XiBrActionFileDatabaseImp& other);
  //! Whether a database opened from a path is opened for exclusive use.
  virtual bool OpensExclusively() const = 0;
  //! The maintenance itself; true when it succeeded.
  virtual bool Maintain(XiDbDatabaseImp& database) = 0;
  //! After a failed run on a database the action opened itself.
  virtual void CloseAfterFailure(XiDbDatabaseImp& database) { (void)database.Close(true); }

private:
  //! The database opened from the path, or the open one at that path when its lock is held;
  //! owned tells which. Empty, the error recorded, when neither is there.
  XiDbDatabase OpenFromPath(const XiString& path, bool& owned);

  XiResActionArgument path_;
  XiResActionArgument database_;
  XiResErrorReference origin_;
  XiBrContext pathContext_; //!< holds a database opened from the path for the run
};

class XiBrActionDatabaseFileCheckImp : public XiBrActionFileDatabaseImp {
  XI_CHAINED_IDENTITY(XiBrActionDatabaseFileCheckImp, XiBrActionFileDatabaseImp)
public:
  static constexpr int32_t kId = 3191;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResAction Clone() const override { return XiResAction(new XiBrActionDatabaseFileCheckImp(*this)); }

private:
  explicit XiBrActionDatabaseFileCheckImp(XiResNodeReader& reader) : XiBrActionFileDatabaseImp(reader) {}
  XiBrActionDatabaseFileCheckImp(const XiBrActionDatabaseFileCheckImp& other) = default;
  bool OpensExclusively() const override { return false; }
  bool Maintain(XiDbDatabaseImp& database) override { return database.CheckFiles(); }
};

class XiBrActionDatabaseCompressImp : public XiBrActionFileDatabaseImp {
  XI_CHAINED_IDENTITY(XiBrActionDatabaseCompressImp, XiBrActionFileDatabaseImp)
public:
  static constexpr int32_t kId = 2996;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResAction Clone() const override { return XiResAction(new XiBrActionDatabaseCompressImp(*this)); }

private:
  explicit XiBrActionDatabaseCompressImp(XiResNodeReader& reader) : XiBrActionFileDatabaseImp(reader) {}
  XiBrActionDatabaseCompressImp(const XiBrActionDatabaseCompressImp& other) = default;
  bool OpensExclusively() const override { return true; }
  //! A compressed working copy is kept as the database when it closes.
  bool Maintain(XiDbDatabaseImp& database) override;
  //! Only the working copy the open made is discarded, never the stored database.
  void CloseAfterFailure(XiDbDatabaseImp& database) override;
};

class XiBrActionDatabaseSchemaCompareImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionDatabaseSchemaCompareImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3158;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! Each difference found replaces the one before in the script's last error.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDatabaseSchemaCompareImp(*this)); }

private:
  explicit XiBrActionDatabaseSchemaCompareImp(XiResNodeReader& reader);
  XiBrActionDatabaseSchemaCompareImp(const XiBrActionDatabaseSchemaCompareImp& other);

  XiResActionArgument database_;
  XiResErrorReference origin_;
};

class XiBrActionFieldAdjustImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionFieldAdjustImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3159;
  static constexpr int32_t kTableId = 3008;
  static constexpr int32_t kFieldId = 3002;
  static constexpr int32_t kAliasId = 2207;
  static constexpr int32_t kHeadingId = 2119;
  static constexpr int32_t kDescriptionId = 2120;
  static constexpr int32_t kMsgNoTable = 3074;    //!< %s: the table
  static constexpr int32_t kMsgNoField = 2203;    //!< %s %s: the field, the table
  static constexpr int32_t kMsgAliasTaken = 2126; //!< %s %s %s: the alias, the field, the table

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionFieldAdjustImp(*this)); }

private:
  explicit XiBrActionFieldAdjustImp(XiResNodeReader& reader);
  XiBrActionFieldAdjustImp(const XiBrActionFieldAdjustImp& other);

  XiResActionArgument database_;
  XiResActionArgument table_;
  XiResActionArgument field_;
  XiResActionArgument alias_;
  XiResActionArgument heading_;
  XiResActionArgument description_;
  XiResErrorReference origin_;
};
