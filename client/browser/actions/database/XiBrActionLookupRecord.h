// LookupRecord (3266) looks one record of a current row's table up by a
// condition and key fields and, when it finds one, makes the row show it:
//
//   3266 LookupRecord { 3148 row  3142 condition (expr)  3263 key field ...
//                       3264 not-found message (expr)  3265 fail when not found (bool, true) }
//
// A key field is a field name, alone or after the row's own name and a dot;
// it matches when the found record's field equals the row's current value.
// The search condition (built at Bind) is the condition, the filter of the
// row's view, one equality per key field and the table's own condition. The
// Boolean result tells whether a record was found (always true when the flag
// is false).
#pragma once

#include "client/browser/XiBrRowArgument.h"
#include "core/XiError.h"
#include "core/XiExpr.h"
#include "database/access/XiDbRowGroup.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <vector>

class XiBrActionLookupRecordImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionLookupRecordImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3266;
  static constexpr int32_t kConditionId = 3142;
  static constexpr int32_t kRowId = 3148;
  static constexpr int32_t kKeyFieldId = 3263;
  static constexpr int32_t kNotFoundMessageId = 3264;
  static constexpr int32_t kFailId = 3265;
  //! A key field name that names another row, or a field the row lacks (%s, code 101).
  static constexpr int32_t kMsgNoName = 2029;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionLookupRecordImp(*this)); }

  const XiExpr& GetSearchCondition() const { return searchCondition_; }

private:
  explicit XiBrActionLookupRecordImp(XiResNodeReader& reader);
  XiBrActionLookupRecordImp(const XiBrActionLookupRecordImp& other);
  void Report(const XiString& name) const;
  void And(const XiExpr& part);
  //! The key fields' equalities; false when a name names another row (Bind ends).
  bool AddKeyFields(const XiDbAccessRowImp& first);

  XiError errorReference_;
  std::vector<XiString> keyFields_;
  XiResActionArgument condition_;
  XiBrRowArgument row_;
  XiDbRowGroup searchGroup_;
  XiExpr searchCondition_;
  XiResActionArgument notFoundMessage_;
  uint8_t failWhenNotFound_ = 1;
};
