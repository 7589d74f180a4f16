// Change signals and integrity switches:
//
//   3450 SignalDbChange         the databases' data changed: the application
//                               tells the application server (when it is
//                               linked to one) and every open window refreshes
//   3590 SignalTableChange      (name: [database.]table) the table's clients
//                               hear of a refresh; the table is found when the
//                               action is made (3074 when none)
//   3462 EnableIntegrityChecks  { 3460 enable (bool, true)  3461 check name ...
//                                 3463 database name ... } switches the named
//                               integrity checks of every table of the named
//                               databases (none named: those of the contexts)
//   3592 InitialValueAssign     { 3002 row.field  3022 value (expr) } stores the
//                               value in the field of a current record, in its
//                               row and its saved row, so the record holds it
//                               as read
//   3595 RelatedRowsRead        (name: row) the access rows that depend on the
//                               current record read their related records again
//
// None gives a result.
#pragma once

#include "client/browser/XiBrRowArgument.h"
#include "core/XiError.h"
#include "core/XiString.h"
#include "database/model/XiDbTable.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <vector>

class XiBrActionSignalDbChangeImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionSignalDbChangeImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3450;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp&) override {}
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSignalDbChangeImp(*this)); }

private:
  XiBrActionSignalDbChangeImp() = default;
  XiBrActionSignalDbChangeImp(const XiBrActionSignalDbChangeImp& other) = default;
};

class XiBrActionSignalTableChangeImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionSignalTableChangeImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3590;
  //! No table of the name (%s: the name).
  static constexpr int32_t kMsgNoTable = 3074;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp&) override {}
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSignalTableChangeImp(*this)); }

  XiDbTableImp* GetTable() const { return table_.Get(); }

private:
  XiBrActionSignalTableChangeImp(XiResNodeReader& reader, XiExprContextImp* scope);
  XiBrActionSignalTableChangeImp(const XiBrActionSignalTableChangeImp& other) = default;

  XiDbTable table_; //!< may be empty
};

class XiBrActionEnableIntegrityChecksImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionEnableIntegrityChecksImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3462;
  static constexpr int32_t kEnableId = 3460;
  static constexpr int32_t kCheckId = 3461;
  static constexpr int32_t kDatabaseId = 3463;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionEnableIntegrityChecksImp(*this)); }

private:
  explicit XiBrActionEnableIntegrityChecksImp(XiResNodeReader& reader);
  XiBrActionEnableIntegrityChecksImp(const XiBrActionEnableIntegrityChecksImp& other) = default;
  void Switch(XiDbDatabaseImp& database) const;

  std::vector<XiString> checks_;
  uint8_t enable_ = 1;
  std::vector<XiString> databases_;
};

class XiBrActionInitialValueAssignImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionInitialValueAssignImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3592;
  static constexpr int32_t kFieldId = 3002;
  static constexpr int32_t kValueId = 3022;
  //! Messages (code 101): no row of the name (%s), no field in the row (%s %s: field, row),
  //! no field of the name (%s).
  static constexpr int32_t kMsgNoRow = 3075;
  static constexpr int32_t kMsgNoColumn = 3076;
  static constexpr int32_t kMsgNoField = 3077;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! Binds the value; a name that finds no field in the browser contexts is reported (3077).
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionInitialValueAssignImp(*this)); }

private:
  explicit XiBrActionInitialValueAssignImp(XiResNodeReader& reader);
  XiBrActionInitialValueAssignImp(const XiBrActionInitialValueAssignImp& other);
  void Report(int32_t message, const XiString& first, const XiString& second = XiString()) const;

  XiResActionArgument value_;
  XiString fieldName_; //!< row.field
  XiError errorReference_;
};

class XiBrActionRelatedRowsReadImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionRelatedRowsReadImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3595;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override { row_.Bind(context, true); }
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionRelatedRowsReadImp(*this)); }

private:
  explicit XiBrActionRelatedRowsReadImp(XiResNodeReader& reader) { row_.ReadFromNode(reader); }
  XiBrActionRelatedRowsReadImp(const XiBrActionRelatedRowsReadImp& other) : XiResActionImp(other), row_(other.row_) {}

  XiBrRowArgument row_;
};
