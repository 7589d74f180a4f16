// A list of views, kept by applications, interfaces, reports and filter
// actions, found by name without regard to letter case.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "database/views/XiDbView.h"

#include <cstdint>

class XiDbViewListImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbViewListImp)
public:
  XiDbViewListImp() = default;
  ~XiDbViewListImp() override = default;

  void Add(const XiDbView& view) { views_.Append(view); }
  int32_t Count() const { return views_.Count(); }
  //! No range check: the caller stays below Count.
  const XiDbView& At(int32_t index) const { return *views_.SlotAt(index); }
  //! The first view whose name equals the text ignoring case; empty when none.
  XiDbView FindByName(const XiString& name) const;

private:
  XiTypedArray<XiDbView> views_{10};
};

using XiDbViewList = XiHandle<XiDbViewListImp>;
