// A view over the selection of a browser list: it stands for the rows that
// the list has selected, over a copy of the view that the list shows, and
// answers that view's filter once bound. Report filters ask for it by class.
#pragma once

#include "database/views/XiDbView.h"

class XiBrListSelectionViewImp : public XiDbViewImp {
  XI_CHAINED_IDENTITY(XiBrListSelectionViewImp, XiDbViewImp)
public:
  //! A selection over the list's view; the filter is the view's.
  explicit XiBrListSelectionViewImp(const XiDbViewImp& listView) : XiDbViewImp(listView) {}
};
