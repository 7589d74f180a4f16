// Views restricted to the detail records of a master row through a foreign
// key of their main table: a master-detail list shows the orders of the
// current customer. The caller that owns the master record gives the view
// its row (SetMaster) whenever the master record changes.
//
// The view's condition is its own (bound) condition AND one master term:
// the key's fields equal to the master row's key columns, read from the
// row's current values, or a constant FALSE while there is no master.
#pragma once

#include "core/BlockPool.h"
#include "database/model/XiDbForeignKey.h"
#include "database/views/XiDbView.h"

class XiDbForeignKeyViewImp : public XiDbViewImp, public XiPooled<XiDbForeignKeyViewImp, 25> {
  XI_CHAINED_IDENTITY(XiDbForeignKeyViewImp, XiDbViewImp)
public:
  using XiPooled<XiDbForeignKeyViewImp, 25>::operator new;
  using XiPooled<XiDbForeignKeyViewImp, 25>::operator delete;

  //! ConstructDefault: no foreign key, no master.
  XiDbForeignKeyViewImp() = default;
  //! ConstructFromDefinition: the view being defined becomes a foreign-key view.
  explicit XiDbForeignKeyViewImp(const XiDbViewImp& source) : XiDbViewImp(source) {}
  ~XiDbForeignKeyViewImp() override = default;

  //! The foreign key's referenced table; empty without a key.
  XiDbTable GetMasterTable() override;
  //! The row last given; empty before the first SetMaster.
  XiDbRow GetMasterRow() override { return masterRow_; }
  //! Replaces the master term (an empty row shows no records), refreshes and
  //! tells the clients; nothing without a foreign key.
  void SetMaster(const XiDbRow& row) override;
  //! Binds as a plain view, then puts the master term back on the new condition.
  bool Bind(const XiResVariableContext& context) override;
  //! 2042 names the foreign key; a derived definition takes only 2220, 2067, 2221.
  bool ReadProperty(XiResNodeReader& reader, XiExprContextImp* context, XiDbDatabaseImp* database) override;
  void CopyDefinitionTo(XiDbViewImp& target, const XiString& prefix, const XiString& suffix) override;
  XiDbView Clone(const XiString& prefix, const XiString& suffix) override;
  //! The terms of the condition that need only the main table.
  XiExpr GetClientCondition() override { return MainTableTerms(GetCondition()); }

  const XiDbForeignKey& GetForeignKey() const { return foreignKey_; }
  void SetForeignKey(const XiDbForeignKey& foreignKey) { foreignKey_ = foreignKey; }

protected:
  //! 2042 with the foreign key's name.
  void WriteClassProperties(XiResNodeWriter& writer) override;

private:
  //! condition = own condition AND master term.
  void ApplyMasterTerm();

  XiDbForeignKey foreignKey_;
  XiDbRow masterRow_; //!< counted, so a master that goes leaves no dangling row
  XiExpr masterTerm_; //!< the term SetMaster put on the condition
  XiExpr ownCondition_; //!< the condition without the master term
};
