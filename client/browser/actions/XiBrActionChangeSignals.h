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
//
// None gives a result.
#pragma once

#include "core/XiString.h"
#include "database/model/XiDbTable.h"
#include "script/actions/XiResAction.h"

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
