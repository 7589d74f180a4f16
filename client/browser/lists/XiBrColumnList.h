// The column list: a run-time list that shows a column table (the layout of
// XiBrListImp::MakeColumnTable: access row, column, heading, column id and a
// text per column of another list). The list filter reads the texts typed
// into it as filters of that other list's columns.
#pragma once

#include "client/browser/lists/XiBrList.h"

class XiBrColumnListImp : public XiBrListImp {
  XI_CHAINED_IDENTITY(XiBrColumnListImp, XiBrListImp)
public:
  using XiBrListImp::XiBrListImp;
  ~XiBrColumnListImp() override = default;
};
