// Set access rows: a table of a row group reached from its master through a
// record set. The row asks the set for the records linked to the master's
// current record and shows the first of them; it follows every change of
// its master.
#pragma once

#include "database/access/XiDbAccessRow.h"
#include "database/model/XiDbAccess.h"

#include <cstdint>

class XiDbSetAccessRowImp : public XiDbAccessRowImp {
  XI_CHAINED_IDENTITY(XiDbSetAccessRowImp, XiDbAccessRowImp)
public:
  //! A row of the table following the master through the set, entered among
  //! the master's dependents.
  XiDbSetAccessRowImp(const XiString& name, const XiDbAccessRow& master, const XiDbSet& set, XiDbTableImp* table);
  ~XiDbSetAccessRowImp() override = default;

  bool DependsOn(const XiDbAccessRowImp& other) const override;
  XiDbAccessRow GetMaster() const override { return XiDbAccessRow(master_); }
  XiDbAccessRowImp* CloneInto(const XiDbAccessRow& master, XiDbRowGroupImp& group) override;
  //! Reads again whatever changed in the master, then tells the dependents.
  void OnMasterChanged() override;
  //! Reads again only when a column of the master is in the list.
  void CollectChanges(XiVariableList& changed) override;
  //! 2011, 2033 and the set's name (2064), then the tail: the set is written
  //! so that the definition reads back as a set row.
  bool WriteProperties(XiResNodeWriter& writer) override;

  //! The first record the set links to the master's current record (none:
  //! the row empties) and the columns whose values changed.
  void Refetch(XiVariableList& changed);

  const XiDbSet& GetSet() const { return set_; }

private:
  XiDbSet set_;
  XiDbAccessRowImp* master_; //!< not counted: the master holds this row among its dependents
};
