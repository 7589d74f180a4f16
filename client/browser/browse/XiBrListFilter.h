// The list filter: ListFilter (3181) reads a filter text per column from a
// column list (its column table: column id 3022, heading 3024, text 3025),
// makes every non-empty text a condition on the target list's column of that
// id, ANDs them in the column list's order and makes the result the filter of
// the target list's view (a browse list joins its fixed condition) and of
// further named views.
//
//   3168 short       the column list's id      3349 short  the target list's id
//   3402 expression  exact matching (no trailing wildcard on texts)
//   3384 expression  the date and time picture
//   3350 name        a further view (repeatable), 3369 Boolean: the opener's views too
//
// A text that makes no condition is reported (3052 with the column's heading
// and the error's text) and adds nothing; the other columns still apply. The
// errors of one run are shown once, at its end. The result is false when
// nothing was applied (the focus control refused its pending value, or the
// column list has no view).
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "core/XiValueType.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

//! The typed filter text in script syntax: a lone "=" becomes "==", and for a column of neither text nor
//! date nor time type a run of digits and points loses its leading zeros ("007" 7, "0.5" .5, "000" 0);
//! quoted parts (a quote after a backslash does not end one) stay as they are.
XiString NormalizeFilterText(const XiString& text, XiTypeCode typeCode);

class XiBrActionListFilterImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionListFilterImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3181;
  static constexpr int32_t kColumnListId = 3168;
  static constexpr int32_t kTargetListId = 3349;
  static constexpr int32_t kExactId = 3402;
  static constexpr int32_t kPictureId = 3384;
  static constexpr int32_t kViewId = 3350;
  static constexpr int32_t kInheritId = 3369;
  static constexpr int32_t kMsgNotAColumnList = 3042;
  static constexpr int32_t kMsgBadFilter = 3052; //!< %s the heading, %s the error's text

  explicit XiBrActionListFilterImp(const XiError& errorRef = XiError());
  //! The list arguments unbound, the expressions with their bound flag clear, a new empty view list.
  XiBrActionListFilterImp(const XiBrActionListFilterImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionListFilterImp(*this)); }

private:
  bool ReadProperty(XiResNodeReader& reader);
  //! The combined condition of the column list's texts; the columns take their conditions.
  XiExpr CombineColumnConditions(XiExprContextImp& context);

  XiBrListArgument columnList_;
  XiBrListArgument targetList_;
  XiResActionArgument exactArgument_;
  XiResActionArgument pictureArgument_;
  XiBrFilterArgument views_;
};
