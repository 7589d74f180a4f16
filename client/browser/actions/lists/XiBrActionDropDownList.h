// DropDownList opens a small selection window over the focus control of the
// window that runs it and returns at once (it never writes its result). The
// window holds one list over the action's data source, with copies of the
// action's columns (inside a box, 10 rows high, when the focus control lies in
// a box; the opener's tool bars stay); it opens on the row whose key holds
// the key values, and a
// pick (a double click on a row) runs the pick actions, then closes
// the window.
//
//   DropDownList (3596)  3591 the pick actions; the data source: 3008 a table
//                        name, 3152 an in-line view definition, or an in-line
//                        table definition of a registered kind; 1602 the list's
//                        headings hidden; 3123 a column (any number); 3109 the
//                        key values (3022 each); 1723 the type-ahead column by
//                        id (1724) or position counted from 1 (1725)
//
// Reader messages (code 101): 3053 no data source, 3050 a second one, 602 a
// table name that names no table, 3254 (view, key fields, values given) key
// values that do not match the view's key, 672 a second search column. Key
// values that fail to bind are all dropped: the window then opens without a
// current row. A run whose window raises errors while it is built shows them,
// drops the data source (every later run does nothing) and opens nothing.
#pragma once

#include "client/browser/lists/XiBrColumn.h"
#include "database/views/XiDbView.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>
#include <memory>
#include <vector>

class XiBrInterfaceImp;
class XiBrListImp;

class XiBrActionDropDownListImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionDropDownListImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3596;
  static constexpr int32_t kPickActionsId = 3591;
  static constexpr int32_t kTableId = 3008;
  static constexpr int32_t kViewId = 3152;
  static constexpr int32_t kHeadingsHiddenId = 1602;
  static constexpr int32_t kColumnId = 3123;
  static constexpr int32_t kKeyValuesId = 3109;
  static constexpr int32_t kKeyValueId = 3022;
  static constexpr int32_t kSearchId = 1723;
  static constexpr int32_t kSearchByIdId = 1724;
  static constexpr int32_t kSearchByPositionId = 1725;
  static constexpr int32_t kMsgSecondSource = 3050;
  static constexpr int32_t kMsgNoSource = 3053;
  static constexpr int32_t kMsgKeyValues = 3254; //!< %s view, %d its key fields, %d values given
  static constexpr int32_t kMsgSecondSearchColumn = 672;
  //! The column attribute that keeps the focus out of a cell: the list is for picking, not editing.
  static constexpr int32_t kNoFocusAttribute = 0x4000;
  //! The list's height (the list manager's minimum applies on top): form units on its own, rows in a box.
  static constexpr int32_t kListHeight = 80;
  static constexpr int32_t kBoxedListHeight = 10;
  static constexpr int32_t kBoxId = 1;
  //! The framework's box draws no frame: it only lays the list out, and its second constructor
  //! argument is its direction. A row gives the list its horizontal margins.
  static constexpr bool kBoxHorizontal = true;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  ~XiBrActionDropDownListImp() override;
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDropDownListImp(*this)); }

  const XiDbView& GetDataSource() const { return view_; }
  int32_t ColumnCount() const { return static_cast<int32_t>(columns_.size()); }
  int32_t KeyValueCount() const { return static_cast<int32_t>(keyValues_.size()); }

private:
  XiBrActionDropDownListImp();
  XiBrActionDropDownListImp(const XiBrActionDropDownListImp& other);

  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! Whether a data source exists already (message 3050 reported then).
  bool RefuseSecondSource(XiResNodeReader& reader);
  void ReadTableName(XiResNodeReader& reader, const XiResVariableContext& scope);
  bool ReadInlineTable(XiResNodeReader& reader, const XiResVariableContext& scope);
  void ReadKeyValues(XiResNodeReader& reader);
  void ReadSearchColumn(XiResNodeReader& reader);
  void SetSource(const XiDbView& view, XiResNodeReader& reader);
  //! The list inside a box of its own in the window when the opener's current control (a cell: its list) lies in one.
  static void BoxLikeAnchor(XiBrInterfaceImp& opener, XiBrInterfaceImp& itf, const XiControl& list);
  //! The new window's list: the columns' copies, the settings, the data source and the pick actions.
  void SetUpList(XiBrListImp& list) const;
  //! The key values, each evaluated once into a variable "v1", "v2", ... that the list reads.
  void GiveKeyValues(XiBrListImp& list, XiExprContextImp& context);

  XiResActionGroup pickActions_;
  XiDbView view_;
  XiDbTable ownedTable_; //!< an in-line table the data source shows
  XiResErrorReference origin_;
  uint8_t headingsHidden_ = 0;
  uint8_t searchGiven_ = 0;
  int32_t searchColumn_ = -1;
  uint8_t searchIsId_ = 0;
  std::vector<XiHandle<XiBrColumnImp>> columns_;
  std::vector<std::unique_ptr<XiResActionArgument>> keyValues_;
  //! Only while the element is read: the list and interface the columns are made against.
  XiHandle<XiImp> workingInterface_;
  XiHandle<XiImp> workingList_;
};
