// Query by form: FormFilter (3283) turns what the user typed into the query
// fields of the running window into one condition per named view and makes it
// that view's filter, so the lists that show the view show only the matching
// rows.
//
//   3142 expression  an extra condition, joined on last
//   3350 name        a view (repeatable), 3369 Boolean: the opener's views too
//
// The query fields taking part are those of the window's forms (and those
// standing on the window itself); each field with text adds the condition its
// text makes on its column (the field's query name, looked up in the view's
// rows, a row's second name allowed), the fields joined with AND in the order
// of the controls. Typed values become expression nodes, never filter text.
// A view whose fields all are empty and that has no extra condition loses its
// filter; a joined condition that does not bind shows no rows. Failures of a
// run (a column the view lacks: 3081; a text that makes no condition: 3052)
// are shown together at its end.
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiBrQueryFieldImp;
class XiDbViewImp;

class XiBrActionFormFilterImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionFormFilterImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3283;
  static constexpr int32_t kExtraConditionId = 3142;
  static constexpr int32_t kViewId = 3350;
  static constexpr int32_t kInheritId = 3369;
  static constexpr int32_t kMsgNoColumn = 2029;     //!< %s the column's name
  static constexpr int32_t kMsgColumnNotInView = 3081; //!< %s the column's name, %s the view's name
  static constexpr int32_t kMsgBadText = 3052;      //!< %s the column's name, %s the failure's text

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The views, the extra condition in the first view's rows, and the check of the forms' query fields.
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionFormFilterImp(*this)); }

private:
  explicit XiBrActionFormFilterImp(XiResNodeReader& reader);
  //! The extra condition unbound, a new empty view list.
  XiBrActionFormFilterImp(const XiBrActionFormFilterImp& other);

  //! The condition of the field's text for the view, joined onto the condition.
  static void AddFieldCondition(XiBrQueryFieldImp& field, XiDbViewImp& view, XiExprContextImp& context,
                                XiExpr& condition);

  XiResActionArgument extra_;
  XiBrFilterArgument views_;
};
