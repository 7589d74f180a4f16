// ListSelectionIterate: the body of actions runs once for every row selected
// in a list that keeps its selection in a table, inside one transaction of
// the database of the list's main table. The selected row is shown in the
// named row (its values saved), so that the record actions in the body address
// the record. No progress window unless asked for.
//
//   3669 ListSelectionIterate { base children (see XiBrActionIterate.h);
//                               3040 the opener's list, 3166 the list's id; 3148 the row's name }
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "client/browser/actions/XiBrActionIterate.h"
#include "client/browser/XiBrRowArgument.h"

#include <cstdint>

class XiBrListImp;

class XiBrActionListSelectionIterateImp : public XiBrActionBaseIterateImp {
  XI_CHAINED_IDENTITY(XiBrActionListSelectionIterateImp, XiBrActionBaseIterateImp)
public:
  static constexpr int32_t kId = 3669;
  static constexpr int32_t kRowId = 3148;
  //! Bind-time messages (code 101): the list keeps no selection table; the row is of another table
  //! (%s the row, %s the list's table); the row has no table but the list has one (%s the row); the
  //! two rows have different shapes (%s the row, %s the list's row).
  static constexpr int32_t kMsgNoSelectionTable = 3095;
  static constexpr int32_t kMsgOtherTable = 3096;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The loop, then the list in the current interface and the row; mismatches are reported.
  void Bind(XiExprContextImp& context) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionListSelectionIterateImp(*this)); }

  int32_t Count() override;
  bool First() override;
  bool Next() override;
  void Finish(bool cancelled) override;

  //! The bound list; null when none or not a browser list.
  XiBrListImp* GetList() const;
  const XiBrRowArgument& GetRow() const { return row_; }

private:
  XiBrActionListSelectionIterateImp(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The list and the row copied unbound.
  XiBrActionListSelectionIterateImp(const XiBrActionListSelectionIterateImp& other);

  //! The bind-time checks of the row against the list's view.
  void CheckRow(XiBrListImp& list, const XiDbAccessRow& row);
  XiDbDatabaseImp* ListDatabase() const;

  XiBrListArgument list_;
  XiBrRowArgument row_;
  XiDbView view_; //!< over the list's selection table, while a run lasts
  XiDbRowGroup working_;
};
