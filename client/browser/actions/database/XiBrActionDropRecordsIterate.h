// DropRecordsIterate: the body of actions runs once for every record of the
// current drop (the rows dragged onto a control whose drop target accepted
// them), inside one transaction of the database of the accepted table. The
// dropped record is shown in the named row (its values saved), so that the
// record actions in the body address it. No progress window unless asked for.
//
//   3695 DropRecordsIterate { base children (see XiBrActionIterate.h); 3148 the row's name }
#pragma once

#include "client/browser/actions/XiBrActionIterate.h"
#include "client/browser/XiBrRowArgument.h"

#include <cstdint>

class XiBrActionDropRecordsIterateImp : public XiBrActionBaseIterateImp {
  XI_CHAINED_IDENTITY(XiBrActionDropRecordsIterateImp, XiBrActionBaseIterateImp)
public:
  static constexpr int32_t kId = 3695;
  static constexpr int32_t kRowId = 3148;
  //! Run-time messages (code 106, into the script's last error): no current drop; the row is of another
  //! table than the dropped records (%s the row's table, %s the dropped records' table).
  static constexpr int32_t kMsgNoDrop = 3098;
  static constexpr int32_t kMsgOtherTable = 3099;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The loop, then the row (reported when it does not bind).
  void Bind(XiExprContextImp& context) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDropRecordsIterateImp(*this)); }

  int32_t Count() override;
  bool First() override;
  bool Next() override;
  void Finish(bool cancelled) override;

  const XiBrRowArgument& GetRow() const { return row_; }

private:
  XiBrActionDropRecordsIterateImp(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The row copied unbound.
  XiBrActionDropRecordsIterateImp(const XiBrActionDropRecordsIterateImp& other);


  XiBrRowArgument row_;
  XiDbTable accepted_; //!< the table the drop was accepted for, while a run lasts
  XiDbView view_;      //!< over the dropped records, while a run lasts
  XiDbRowGroup working_;
};
