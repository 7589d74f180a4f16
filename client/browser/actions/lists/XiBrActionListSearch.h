// The actions that find rows of a browser list: ListFocusSearch moves the
// list's focus to the first row whose text in a column fits a search text, and
// ListRowSelect marks the records of current rows selected or not.
//
//   ListFocusSearch (3642)       3166 the list's id, 3171 the searched column's id, 3774 the
//                                focus column's id, 3643 exact, 3644 the search mode, 3645 the
//                                text; Boolean result: whether a row was found
//   ListRowSelect (3675, 3805)   3166 the list's id, 3148 a row (repeated), 3638 select
//
// The search is a wildcard match without regard to case ("*" any run, "?" any
// one character); unless exact, the text only has to begin the cell's text.
// Both find their list again in the running window each time they run, so a
// copy that outlives its window reaches no list.
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "client/browser/XiBrRowArgument.h"
#include "core/XiError.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <memory>
#include <vector>

class XiBrColumnImp;
class XiBrListImp;

class XiBrActionListFocusSearchImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionListFocusSearchImp)
public:
  static constexpr int32_t kId = 3642;
  static constexpr int32_t kSearchColumnId = 3171;
  static constexpr int32_t kFocusColumnId = 3774;
  static constexpr int32_t kExactId = 3643;
  static constexpr int32_t kModeId = 3644;
  static constexpr int32_t kTextId = 3645;
  static constexpr int32_t kMsgNoColumn = 3002; //!< %d: the id

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! Whether a row matched (its cell in the focus column then has the focus).
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionListFocusSearchImp(*this)); }

private:
  explicit XiBrActionListFocusSearchImp(XiResNodeReader& reader);
  XiBrActionListFocusSearchImp(const XiBrActionListFocusSearchImp& other);

  //! The column of the argument's id among the list's controls; null, 3002 with the id reported, for none.
  XiBrColumnImp* FindColumn(XiBrListImp& list, XiResActionArgument& id, XiExprContextImp& context);

  XiBrListArgument list_;
  XiResActionArgument searchColumnId_;
  XiResActionArgument focusColumnId_;
  XiResActionArgument exact_;
  XiResActionArgument searchMode_;
  XiResActionArgument searchText_;
  XiError focusColumnRef_;
};

class XiBrActionListRowSelectImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionListRowSelectImp)
public:
  static constexpr int32_t kId = 3675;
  static constexpr int32_t kSecondId = 3805;
  static constexpr int32_t kRowId = 3148;
  static constexpr int32_t kSelectId = 3638;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionListRowSelectImp(*this)); }

private:
  explicit XiBrActionListRowSelectImp(XiResNodeReader& reader);
  //! Every row argument copied unbound.
  XiBrActionListRowSelectImp(const XiBrActionListRowSelectImp& other);

  XiBrListArgument list_;
  std::vector<std::unique_ptr<XiBrRowArgument>> rows_;
  XiResActionArgument select_;
};
