// Views of the records a record set links to a master row: the set itself
// makes the view's range, one for every master row; without a master row the
// view has no range (or a constant FALSE filter) and shows nothing.
#pragma once

#include "core/BlockPool.h"
#include "database/model/XiDbAccess.h"
#include "database/views/XiDbView.h"

#include <cstdint>

class XiDbSetViewImp : public XiDbViewImp, public XiPooled<XiDbSetViewImp, 25> {
  XI_CHAINED_IDENTITY(XiDbSetViewImp, XiDbViewImp)
public:
  using XiPooled<XiDbSetViewImp, 25>::operator new;
  using XiPooled<XiDbSetViewImp, 25>::operator delete;

  //! ConstructDefault: no set.
  XiDbSetViewImp() = default;
  //! ConstructFromDefinition: the view being defined becomes a set view.
  explicit XiDbSetViewImp(const XiDbViewImp& source) : XiDbViewImp(source) {}
  //! ConstructForSet: a view over the table whose records the set links.
  XiDbSetViewImp(const XiDbSet& set, XiDbTableImp& table) : XiDbViewImp(table), set_(set) {}
  ~XiDbSetViewImp() override = default;

  //! The set's other table: its second when the main table is its first.
  XiDbTable GetMasterTable() override;
  //! The set's range for the row (an empty row: no records), refreshes and
  //! tells the clients; nothing without a set.
  void SetMaster(const XiDbRow& row) override;
  //! Empties the cache and opens the same range again with new arguments.
  void Refresh() override;
  //! 2064 names the set; a derived definition takes only 2220, 2067, 2221.
  bool ReadProperty(XiResNodeReader& reader, XiExprContextImp* context, XiDbDatabaseImp* database) override;
  XiDbView Clone(const XiString& prefix, const XiString& suffix) override;
  //! Orders by the main table's first key and builds the cache; never opens
  //! a range (only SetMaster gives one).
  void EnsureOpen() override;

  const XiDbSet& GetSet() const { return set_; }
  bool MainIsFirstTable() const { return mainIsFirstTable_ != 0; }

protected:
  //! 2064 with the set's name.
  void WriteClassProperties(XiResNodeWriter& writer) override;

private:
  XiDbSet set_;
  uint8_t mainIsFirstTable_ = 0;
  //! The filter was replaced by a constant FALSE for want of a master row.
  uint8_t noMasterFilter_ = 0;
  XiExpr filterBeforeNoMaster_;
};
