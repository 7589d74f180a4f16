// Copy items: what applying a copy or accept definition leaves in the
// browser contexts of two windows. A row copy makes the target row take the
// source row's record; a field copy assigns an expression of one context to
// a field or variable of the other. The contexts keep the items in their
// copy-definition, foreign-copy and accept-definition lists and run them
// when the source row changes or the window accepts.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiValue.h"
#include "database/access/XiDbAccessRow.h"

class XiBrContextImp;
class XiBrInterfaceImp;

class XiBrCopyImp : public XiImp {
  XI_ROOT_IDENTITY(XiBrCopyImp)
public:
  ~XiBrCopyImp() override = default;

  //! The access row whose changes run the item again; empty for field copies.
  virtual XiDbAccessRow GetSourceRow() const = 0;
  //! Whether the value object is one that the item copies into.
  virtual bool Accepts(const XiValue& value) = 0;
  //! Copies; a window whose controls must refresh afterwards is appended.
  virtual void Run(XiTypedPtrArray<XiBrInterfaceImp>& controls, XiBrContextImp& context) = 0;
};

using XiBrCopy = XiHandle<XiBrCopyImp>;
