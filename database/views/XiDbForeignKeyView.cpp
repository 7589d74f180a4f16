/*
 * Keeps the base class's condition_ composed of two parts held separately, the view's own
 * condition and the master term. SetMaster replaces the term and Bind renews the own part, and
 * both rebuild the whole through ApplyMasterTerm. The foreign key must be set before SetMaster,
 * which otherwise returns without effect. Cloning passes on the key but no master row.
 */
#include "database/views/XiDbForeignKeyView.h"

#include "database/model/XiDbTable.h"
#include "resources/nodes/XiResNodeWriter.h"

XI_DEFINE_IDENTITY(XiDbForeignKeyViewImp)

XiDbTable XiDbForeignKeyViewImp::GetMasterTable() {
  return foreignKey_ ? XiDbTable(foreignKey_->GetReferencedTable()) : XiDbTable();
}

void XiDbForeignKeyViewImp::ApplyMasterTerm() {
  if (!masterTerm_)
    return;
  // Built from ownCondition_ and not from condition_, which may already contain an earlier master
  // term.
  condition_ = ownCondition_ ? ownCondition_.MakeAnd(masterTerm_) : masterTerm_;
}

void XiDbForeignKeyViewImp::SetMaster(const XiDbRow& row) {
  if (!foreignKey_)
    return;
  // An empty masterTerm_ means condition_ is still free of any term, so it can be saved. On later
  // calls it already includes one and must not be taken as the own condition.
  if (!masterTerm_)
    ownCondition_ = condition_;
  masterRow_ = row;
  const XiDbRow main = rowGroup_ ? rowGroup_->GetMainRow() : XiDbRow();
  // Each call replaces the term of the previous master, so a new master never
  // narrows the view to the records of both; no master shows no records.
  masterTerm_ = row && main ? foreignKey_->MakeJoinCondition(*row, *main) : XiExpr();
  // Also catches an empty join condition. The term is thus never empty after this point, which the
  // test above and Bind rely on.
  if (!masterTerm_)
    masterTerm_ = XiExpr::MakeLiteral(XiValue::InitFromBool(0));
  ApplyMasterTerm();
  if (MainTable() && clientRegistered_)
    MainTable()->SetClientCondition(client_.Get(), GetClientCondition());
  Refresh();
  if (MainTable())
    NotifyChanged(MainTable(), false);
}

bool XiDbForeignKeyViewImp::Bind(const XiResVariableContext& context) {
  // Read before the base call, which may change the bound state.
  const bool wasBound = IsBound();
  const bool usable = XiDbViewImp::Bind(context);
  // A master given before binding was combined with the unbound condition. The newly bound one
  // becomes the own condition and the term is added again.
  if (!wasBound && masterTerm_) {
    ownCondition_ = condition_;
    ApplyMasterTerm();
    if (MainTable() && clientRegistered_)
      MainTable()->SetClientCondition(client_.Get(), GetClientCondition());
    Refresh();
  }
  return usable;
}

bool XiDbForeignKeyViewImp::ReadProperty(XiResNodeReader& reader, XiExprContextImp* context,
                                         XiDbDatabaseImp* database) {
  if (!AcceptsOnFixed(reader, {kNameSuffixId, kBaseViewId, kNamePrefixId}))
    return false; // the reader reports the property as not allowed, too
  if (reader.GetPropertyId() != kForeignKeyId)
    return XiDbViewImp::ReadProperty(reader, context, database);
  if (!MainTable())
    return true; // the table must come first
  const XiDbForeignKey foreignKey = MainTable()->FindForeignKey(reader.GetName());
  // An unknown name is reported and leaves the previous key in place. The property still counts as
  // handled.
  if (!foreignKey)
    reader.ReportInvalidValue();
  else
    foreignKey_ = foreignKey;
  return true;
}

void XiDbForeignKeyViewImp::CopyDefinitionTo(XiDbViewImp& target, const XiString& prefix, const XiString& suffix) {
  XiDbViewImp::CopyDefinitionTo(target, prefix, suffix);
  // The target may be of another view class, so the cast needs this check.
  if (target.IsKindOf(StaticClassId()))
    static_cast<XiDbForeignKeyViewImp&>(target).foreignKey_ = foreignKey_;
}

void XiDbForeignKeyViewImp::WriteClassProperties(XiResNodeWriter& writer) {
  if (!foreignKey_)
    return;
  writer.Begin(kForeignKeyId, XiResKind::Name);
  writer.AddValue(XiValue::InitFromString(foreignKey_->GetName()));
}

XiDbView XiDbForeignKeyViewImp::Clone(const XiString& prefix, const XiString& suffix) {
  const XiDbView copy(new XiDbForeignKeyViewImp());
  CopyDefinitionTo(*copy, prefix, suffix);
  return copy;
}
