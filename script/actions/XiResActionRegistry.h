// The action registry: which maker builds the action for a node, by the node's
// numeric keyword id, and the routine that reads a node into an action slot.
//
// The registry is one array of maker records in registration order. It is not
// sorted on insertion: the class registration routine registers every action
// in strictly ascending id order, and FindActionMaker's binary search relies on
// that. An id registered out of order is then not reliably found, so the order
// is checked once at start-up, after every layer has registered its actions,
// and each offending id is reported (CheckActionMakerOrder).
//
// The registry is filled at start-up, before any project is read, and emptied
// by ClearActionMakers when the application shuts down.
#pragma once

#include "core/XiError.h"
#include "core/XiHandle.h"
#include "core/XiResVariableContext.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiMakeInfo.h"
#include "script/actions/XiResAction.h"

#include <cstdint>

//! Builds the action for the reader's current child, read in the scope; an
//! empty handle when it cannot.
using XiResActionMaker = XiResAction (*)(XiResNodeReader& reader, const XiResVariableContext& scope);

//! A registry entry: an action id and the maker of its class.
class ActionMakeInfoImp : public XiMakeInfoImp {
  XI_CHAINED_IDENTITY(ActionMakeInfoImp, XiMakeInfoImp)
public:
  ActionMakeInfoImp(int32_t id, XiResActionMaker maker) : XiMakeInfoImp(id), maker_(maker) {}
  ~ActionMakeInfoImp() override = default;

  XiResActionMaker GetMaker() const { return maker_; }

private:
  XiResActionMaker maker_; //!< never null in a registered record
};

using ActionMakeInfo = XiHandle<ActionMakeInfoImp>;

//! Appends a record for the id; a null maker is not registered.
void RegisterActionMaker(int32_t id, XiResActionMaker maker);
//! The id's record takes the maker (an application's class in place of the
//! script layer's); without a record for the id, one is inserted at its place
//! in ascending order. A null maker changes nothing.
void ReplaceActionMaker(int32_t id, XiResActionMaker maker);
//! The action for the reader's current child, by a binary search for its
//! property id; empty when no maker is registered for it or the maker made nothing.
XiResAction FindActionMaker(XiResNodeReader& reader, const XiResVariableContext& scope);
//! Releases every record.
void ClearActionMakers();
//! How many records the registry holds, and the record at 0 to count - 1.
int32_t ActionMakerCount();
ActionMakeInfo ActionMakerAt(int32_t index);
//! Reports (code 101) every record whose id is not above the one before it,
//! naming both ids; true when the registry is strictly ascending.
bool CheckActionMakerOrder(const XiError& sink);

//! Reads the reader's current child as an action into the slot (see
//! XiResAction::AddAction: a second action turns the slot into a group).
//! False, the slot unchanged, when no action could be made for the child; the
//! caller reports it.
bool CreateActionFromReader(XiResAction& slot, XiResNodeReader& reader,
                            const XiResVariableContext& scope);
