// The column list (3168): a run-time list that shows a column table (the
// layout of XiBrListImp::MakeColumnTable: access row, column, heading, column
// id and a text per column of another list). Made from a node in a window that
// a ListWindow action opened, it shows the columns of that action's target list
// with a Boolean field (named by message 3023) that tells whether the target
// list shows the column now, sorted by the heading; ListConfig applies it back.
// The list filter reads the texts typed into it as filters of that other
// list's columns.
#pragma once

#include "client/browser/lists/XiBrList.h"

class XiBrColumnListImp : public XiBrListImp {
  XI_CHAINED_IDENTITY(XiBrColumnListImp, XiBrListImp)
public:
  static constexpr int32_t kTypeId = 3168;
  //! Catalogue messages that name the fields the list configuration reads.
  static constexpr int32_t kMsgIdField = 3022;
  static constexpr int32_t kMsgShownField = 3023;
  static constexpr int32_t kMsgHeadingField = 3024;

  using XiBrListImp::XiBrListImp;
  ~XiBrColumnListImp() override = default;

  static void Register(int32_t typeId);
  //! The column list of the target list of the window's opening action (no rows without one).
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  //! A memory copy of the column table with the shown flag added, one record per record of the table,
  //! becomes the list's data, sorted by the heading.
  void BuildColumnTable(XiDbTableImp& columns, const XiBrListImp& target, const XiResErrorReference& origin);
  //! False: without a target list the column list has no rows, which is no fault of its resource.
  bool NeedsView() const override { return false; }
};
