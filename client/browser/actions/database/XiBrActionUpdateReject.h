// UpdateReject (3257) applies again an update that was rejected earlier and
// recorded in two tables of the open database without a name: the row shows
// a record of the rejected updates (position 1 its status, 2 the target
// table, "database.table" or a plain name); the rejected values (position 1
// a field name, 2 its value) refer to it through their foreign key. The
// values go into the target table's record (updated when it exists, else
// inserted) and the status becomes "(corrected)" or the table's error. The
// tables and the foreign key are named by the catalogue (2071, 2072, 2078).
// The Boolean result tells whether the target was written.
#pragma once

#include "client/browser/XiBrRowArgument.h"
#include "database/model/XiDbTable.h"
#include "script/actions/XiResAction.h"

#include <cstdint>

class XiBrActionUpdateRejectImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionUpdateRejectImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3257;
  //! Catalogue names: the rejected updates, the rejected values and the values' foreign key.
  static constexpr int32_t kMsgUpdatesTable = 2071;
  static constexpr int32_t kMsgValuesTable = 2072;
  static constexpr int32_t kMsgValuesKey = 2078;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override { row_.Bind(context, true); }
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionUpdateRejectImp(*this)); }

private:
  XiBrActionUpdateRejectImp(XiResNodeReader& reader, XiExprContextImp* scope);
  XiBrActionUpdateRejectImp(const XiBrActionUpdateRejectImp& other)
      : XiResActionImp(other), row_(other.row_), updates_(other.updates_), values_(other.values_) {}
  //! Writes the recorded values of the rejected record into the target table.
  bool Apply(XiExprContextImp& context, XiDbRowImp& rejected);

  XiBrRowArgument row_;
  XiDbTable updates_;
  XiDbTable values_;
};
