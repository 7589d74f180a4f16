// The actions on the selection of a browser list: ListSelectionFill fills the
// selected cells from one selected row or column, the way a spreadsheet fills
// down or across; ListSelectAllRows selects every record of the list's view in
// the list's table of selected rows and every row the list shows.
//
//   ListSelectionFill (3752)   3166 the list's id; 3753 the source: 3754 the first selected
//                              row, 3755 the last, 3756 the last selected column, 3757 the first
//   ListSelectAllRows (3771)   the list's id as the element's value
//
// A fill whose text does not fit the selection is refused by the list (3119,
// 3120) and changes no cell; without the source keyword nothing is filled.
// Both find their list again in the running window each time they run.
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"

#include <cstdint>

class XiBrActionListSelectionFillImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionListSelectionFillImp)
public:
  static constexpr int32_t kId = 3752;
  static constexpr int32_t kModeId = 3753;
  static constexpr int32_t kFirstRowKeyword = 3754;
  static constexpr int32_t kLastRowKeyword = 3755;
  static constexpr int32_t kLastColumnKeyword = 3756;
  static constexpr int32_t kFirstColumnKeyword = 3757;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionListSelectionFillImp(*this)); }
  //! The list's copy mode of the source; 0 when no source keyword was read.
  int32_t GetFillMode() const { return fillMode_; }

private:
  explicit XiBrActionListSelectionFillImp(XiResNodeReader& reader);
  XiBrActionListSelectionFillImp(const XiBrActionListSelectionFillImp& other);

  XiBrListArgument list_;
  int32_t fillMode_ = 0;
};

class XiBrActionListSelectAllRowsImp : public XiResActionImp {
  XI_ROOT_IDENTITY(XiBrActionListSelectAllRowsImp)
public:
  static constexpr int32_t kId = 3771;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! Nothing when the focus control keeps the focus or the list keeps no table of selected rows.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionListSelectAllRowsImp(*this)); }

private:
  explicit XiBrActionListSelectAllRowsImp(XiResNodeReader& reader);
  XiBrActionListSelectAllRowsImp(const XiBrActionListSelectAllRowsImp& other) = default;

  XiBrListArgument list_;
};
