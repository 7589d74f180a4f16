// A row entry of a browser context: one record of a window (a row group,
// the main table's access row first), the view that feeds it, the client
// registered on that view for a calculated row, and the change action that
// runs when the group's modified state flips. A view entry holds only a view.
#pragma once

#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbRange.h"
#include "database/views/XiDbView.h"
#include "script/actions/XiResAction.h"

#include <cstdint>

class XiBrContextImp;

class XiBrContextRow {
public:
  XiBrContextRow(const XiDbRowGroup& group, const XiDbView& view, bool calculated, const XiDbClient& client,
                 const XiResAction& changeAction)
      : rowGroup(group), view(view), calculated(calculated ? 1 : 0), client(client), changeAction(changeAction) {}
  //! Releases the change action, the client, the view and the row group, in that order.
  ~XiBrContextRow();
  XiBrContextRow(const XiBrContextRow&) = delete;
  XiBrContextRow& operator=(const XiBrContextRow&) = delete;

  //! The change action binds its names in the context.
  void Bind(XiBrContextImp& context);
  //! Runs the change action when the group's modified state flipped since the
  //! last check; true when it ran.
  bool RunChangeAction(XiBrContextImp& context);
  XiDbView GetView() const { return view; }
  //! The name of the main access row; empty without a row group.
  XiString MainName() const;
  //! The main access row; empty without one.
  XiDbAccessRow MainAccessRow() const;

  XiDbRowGroup rowGroup;    //!< the record; empty in a view entry
  XiDbView view;            //!< the view that fills the group, or empty
  uint8_t calculated = 0;   //!< recomputed from its view, never edited
  XiDbClient client;        //!< the calculated row's view client, or empty
  XiResAction changeAction; //!< runs when the modified state flips, or empty
  uint8_t lastModified = 0; //!< the modified state at the last check
  uint8_t ownerBinds = 0;   //!< the view is bound by its owner in a scope of its own, not here
};
