// A database-state rule of the application definition: the action group run
// when the named database has been opened (an on-open rule) or closed (an
// on-close rule).
#pragma once

#include "core/XiString.h"
#include "script/actions/XiResAction.h"

class XiBrContextImp;

struct XiBrDatabaseStateRule {
  XiString databaseName;
  XiResAction action;
  bool whenOpen = false;

  //! Runs the action group in the context when the database stands as the
  //! rule asks: found and open for an on-open rule, missing or closed for an
  //! on-close one. The action's own failures are its own.
  void Run(XiBrContextImp& context) const;
};
