// A database-state rule of the application definition: the action group run
// when the named database has been opened (an on-open rule) or closed (an
// on-close rule).
#pragma once

#include "core/XiString.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"

class XiBrContextImp;

struct XiBrDatabaseStateRule {
  //! Children of a rule element: the database's name and the action group.
  static constexpr int32_t kDatabaseId = 3494;
  static constexpr int32_t kActionsId = 3294;

  XiString databaseName;
  XiResAction action;
  bool whenOpen = false;

  //! The rule of the composite element the reader stands on: 3494 names the
  //! database (a name the context does not know is an invalid value, 602),
  //! 3294 is the action group; any other child is unexpected (618).
  static XiBrDatabaseStateRule Read(XiResNodeReader& reader, XiBrContextImp& context, bool whenOpen);
  //! Binds the action group in the context.
  void Bind(XiBrContextImp& context) const;
  //! Runs the action group in the context when the database stands as the
  //! rule asks: found and open for an on-open rule, missing or closed for an
  //! on-close one. The action's own failures are its own.
  void Run(XiBrContextImp& context) const;
};
