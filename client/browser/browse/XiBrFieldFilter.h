// The field filter: FieldFilter (3182) evaluates a whole filter text, reads it
// as a script expression in the scope of a named view's rows and makes it that
// view's filter; per-table texts become the filters of single access rows.
//
//   3495 expression  the filter text (an empty text removes the view's filter)
//   3350 name        the view (3152 names it too, refused with 3079 after a 3350)
//   2130 { 3664 name  an access row of the view, for the texts that follow
//          3495 expression  that access row's filter text }
//
// A view name that names no view: 2029; a table name that is no access row of
// the view: 2115; a text that does not parse or bind: false, the view keeps its
// filter (the errors shown once).
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"
#include "database/views/XiDbView.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <memory>
#include <vector>

//! A view named in an action's node, found among the current rows of the browser contexts.
class XiBrViewNameArgument {
public:
  static constexpr int32_t kMsgNoView = 2029; //!< %s the name

  void ReadFromNode(XiResNodeReader& reader);
  //! The view of the name in the context chain, else among the views given to the action that opened
  //! the window; 2029 reported when none has it and report is set.
  bool Bind(XiExprContextImp& context, bool report);
  const XiString& GetName() const { return name_; }
  const XiDbView& GetView() const { return view_; }

private:
  XiString name_;
  XiDbView view_;
  XiError errorRef_;
};

//! An access row's filter text of a field filter.
struct XiBrFieldFilterItem {
  XiString tableName;
  XiResActionArgument textArgument;
};

class XiBrActionFieldFilterImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionFieldFilterImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3182;
  static constexpr int32_t kTextId = 3495;
  static constexpr int32_t kViewId = 3350;
  static constexpr int32_t kViewDefinitionId = 3152;
  static constexpr int32_t kItemsId = 2130;
  static constexpr int32_t kTableNameId = 3664;
  static constexpr int32_t kMsgSecondView = 3079;
  static constexpr int32_t kMsgNoAccessRow = 2115; //!< %s the name

  XiBrActionFieldFilterImp();
  XiBrActionFieldFilterImp(const XiBrActionFieldFilterImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionFieldFilterImp(*this)); }
  const XiDbView& GetView() const { return view_; }

private:
  bool ReadProperty(XiResNodeReader& reader);
  void ReadItems(XiResNodeReader& reader);

  XiResActionArgument textArgument_;
  XiBrViewNameArgument viewName_;
  XiDbView view_;
  uint8_t viewNameSet_ = 0;
  std::vector<std::unique_ptr<XiBrFieldFilterItem>> items_;
};
