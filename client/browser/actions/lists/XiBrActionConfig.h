// ConfigList rearranges the columns of a list of the running window: it
// shows, hides, moves and sizes columns that the list's resource declares,
// entries with a position applied in the order of their positions.
//
//   ConfigList (3272)   3166 the list's id, 1611 the fixed columns (-1 leaves them),
//                       3811 remove every shown column first, 1637 a column entry
//                       { 1050 id, 1555 width, 1548 switch A, 1618 switch B, 1510 hide,
//                       1725 position }
//
// An entry whose id the list does not declare is reported (3033) and the
// others still apply.
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <vector>

class XiBrListImp;

//! One column entry of ConfigList.
class XiBrConfigListColumn {
public:
  static constexpr int32_t kEntryId = 1637;
  static constexpr int32_t kColumnId = 1050;
  static constexpr int32_t kWidthId = 1555;
  static constexpr int32_t kSwitchAId = 1548;
  static constexpr int32_t kSwitchBId = 1618;
  static constexpr int32_t kHideId = 1510;
  static constexpr int32_t kPositionId = 1725;
  static constexpr int32_t kSwitchAAttribute = 256;
  static constexpr int32_t kSwitchBAttribute = 16384;
  static constexpr int32_t kNotGiven = 2;
  static constexpr int32_t kMsgNoColumn = 3033; //!< %d: the id

  XiBrConfigListColumn() = default;
  XiBrConfigListColumn(const XiBrConfigListColumn& other) = default;
  XiBrConfigListColumn& operator=(const XiBrConfigListColumn&) = delete;

  void ReadFromNode(XiResNodeReader& reader);
  void Bind(XiExprContextImp& context);
  //! The entry's position when given and checked; -1 otherwise.
  int32_t Position(XiExprContextImp& context);
  //! Shows, hides, places and sizes the column of the id (3033 reported for an id the list does not declare).
  void Apply(XiBrListImp& list, XiExprContextImp& context, int32_t position);

private:
  XiResActionArgument columnId_;
  int32_t width_ = 0;
  int32_t switchA_ = kNotGiven;
  int32_t switchB_ = kNotGiven;
  XiResActionArgument hide_;
  XiResActionArgument position_;
};

class XiBrActionConfigListImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionConfigListImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3272;
  static constexpr int32_t kFixedColumnsId = 1611;
  static constexpr int32_t kRemoveAllId = 3811;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionConfigListImp(*this)); }

private:
  explicit XiBrActionConfigListImp(XiResNodeReader& reader);
  XiBrActionConfigListImp(const XiBrActionConfigListImp& other) = default;
  //! The remove-all switch, the entries in the order of their positions, then the fixed columns.
  void ChangeColumns(XiBrListImp& list, XiExprContextImp& context);

  XiBrListArgument list_;
  XiResActionArgument fixedColumns_;
  uint8_t removeAll_ = 0;
  std::vector<XiBrConfigListColumn> columns_;
};
