// ClearTable (3145) removes every record of the table its node names (a plain
// or "database.table" name). The table is found when the action is made; a
// name that finds none is reported then (602). A table of a database that is
// still unresolved at that time is looked up again at the first run after the
// database was resolved, and then stays bound. The action gives no result.
#pragma once

#include "database/model/XiDbTable.h"
#include "script/actions/XiResAction.h"

#include <cstdint>

class XiBrActionClearTableImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionClearTableImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3145;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! Finds the table again when it has none; then, with the wait cursor, empties it.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionClearTableImp(*this)); }

  XiDbTableImp* GetTable() const { return table_.Get(); }
  const XiString& GetTableName() const { return tableName_; }

private:
  XiBrActionClearTableImp(XiResNodeReader& reader, XiExprContextImp* scope);
  XiBrActionClearTableImp(const XiBrActionClearTableImp& other) = default;

  XiDbTable table_; //!< empty until found
  XiString tableName_;
};
