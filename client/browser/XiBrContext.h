// The browser evaluation context, in the part the application object needs
// so far: the database context of the application, which finds its databases
// by name and closes them all at the end of a run.
#pragma once

#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"

class XiBrContextImp : public XiDbContextImp {
  XI_CHAINED_IDENTITY(XiBrContextImp, XiDbContextImp)
public:
  XiBrContextImp() = default;
  ~XiBrContextImp() override = default;

  //! The database of the name (case ignored) in this context and the
  //! enclosing ones, nearest first; empty when none has it.
  XiDbDatabase FindDatabase(const XiString& name) const;
  //! Closes every database of the context, keeping what it saved, and drops
  //! them from the list; true when every close succeeded.
  bool CloseAndRemoveDatabases();
};

using XiBrContext = XiHandle<XiBrContextImp>;
