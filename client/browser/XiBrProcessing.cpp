/*
 * Runs scripts around the row changes of a table, either before the write, with the chance to
 * alter the row, or after it. Both kinds share XiBrProcessingScript: reading the resource fills
 * its switches, names and actions, Prepare calls Bind to build the private context, and a change
 * then goes through Run. Run loads copies of the rows into the row groups, so what a script
 * assigns to them reaches the real row only through the copy back that the rule asks for. The
 * change handlers answer true whatever the script does.
 */
#include "client/browser/XiBrProcessing.h"

#include "client/browser/XiBrApplication.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbTable.h"
#include "script/XiResScriptVariable.h"

XI_DEFINE_IDENTITY(XiBrComplexProcessingImp)
XI_DEFINE_IDENTITY(XiBrPostChangeProcessingImp)

namespace {

constexpr int32_t kKindInsert = 0;
constexpr int32_t kKindUpdate = 1;
constexpr int32_t kKindDelete = 2;

// Empty when no application exists; the callers then go on without an outer scope.
XiBrContext ApplicationContext() {
  XiBrApplication* application = XiBrApplication::Instance();
  return application ? application->GetContext() : XiBrContext();
}

XiResVariable MakeVariable(const XiString& name, XiTypeCode code) {
  return XiResVariable(new XiResScriptVariableImp(name, XiValueTypeImp::InitOfCode(code)));
}

} // namespace

// The rule argument tells the two kinds apart: the flag variable and the field groups belong to
// the rule, so for post-change processing they answer false and the caller reports them as
// unexpected.
bool XiBrProcessingScript::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& actionScope, bool rule) {
  switch (reader.GetPropertyId()) {
  case kOnInsertId: onInsert = reader.GetBool() ? 1 : 0; return true;
  case kOnUpdateId: onUpdate = reader.GetBool() ? 1 : 0; return true;
  case kOnDeleteId: onDelete = reader.GetBool() ? 1 : 0; return true;
  case kRowNameId: rowName = reader.GetName(); return true;
  case kOldRowNameId: oldRowName = reader.GetName(); return true;
  case kKindVariableId: kindVariableName = reader.GetName(); return true;
  case kActionsId: XiResActionGroup::Create(actions, reader, actionScope); return true;
  case kFlagVariableId:
    if (!rule)
      return false;
    flagVariableName = reader.GetName();
    return true;
  case kFieldGroupId: {
    if (!rule)
      return false;
    // A field group that is not a composite still counts as handled, but adds no group.
    if (!reader.ExpectComposite())
      return true;
    std::vector<XiString> group;
    while (reader.Next()) {
      if (reader.GetPropertyId() == kFieldId)
        group.push_back(reader.GetName());
      else
        (void)reader.ReportUnexpectedProperty();
    }
    // An empty composite adds an empty group, which AnyGroupFires takes as fired because no field
    // in it can fail.
    fieldGroups.push_back(std::move(group));
    return true;
  }
  default: return false;
  }
}

// Starts from a fresh context and declares what the definition names. An empty name declares
// nothing and leaves its handle unset, which is why Run tests each handle before using it.
void XiBrProcessingScript::Bind(XiDbTableImp& table, bool rule) {
  context = XiBrContext(new XiBrContextImp());
  if (const XiBrContext outer = ApplicationContext())
    context->SetParent(XiResVariableContext(outer.Get()));
  // A name declared already keeps its variable: the script sees that one, and
  // the value set into the refused variable reaches nobody.
  if (!kindVariableName.IsEmpty()) {
    kindVariable = MakeVariable(kindVariableName, XiTypeCode::ShortInt);
    (void)context->AddVariable(kindVariable);
  }
  if (rule && !flagVariableName.IsEmpty()) {
    flagVariable = MakeVariable(flagVariableName, XiTypeCode::Boolean);
    (void)context->AddVariable(flagVariable);
  }
  const auto makeGroup = [&](const XiString& name) {
    const XiDbRowGroup group(new XiDbRowGroupImp(XiDbAccessRow(new XiDbAccessRowImp(name, &table))));
    context->DeclareVariable(group, XiDbView(), nullptr, XiError(new XiErrorImp()), XiResAction());
    return group;
  };
  if (!rowName.IsEmpty())
    rowGroup = makeGroup(rowName);
  if (!oldRowName.IsEmpty())
    oldRowGroup = makeGroup(oldRowName);
  // Bound last, so that the actions can find the variables and rows declared above.
  actions.BindIfSet(*context);
}

// Does nothing until Bind has made the context. For an update, first is the new row and second the
// stored one; inserts and deletes pass null as second.
void XiBrProcessingScript::Run(int32_t kind, bool flag, XiDbRowImp* first, XiDbRowImp* second, bool copyBack) {
  if (!context)
    return;
  if (kindVariable)
    (void)kindVariable->SetValue(XiValue::InitFromLong(kind));
  if (flagVariable)
    (void)flagVariable->SetValue(XiValue::InitFromBool(flag ? 1 : 0));
  if (rowGroup && first && rowGroup->GetMainRow())
    rowGroup->GetMainRow()->CopyValuesFrom(*first);
  if (oldRowGroup && second && oldRowGroup->GetMainRow())
    oldRowGroup->GetMainRow()->CopyValuesFrom(*second);
  (void)actions.ExecuteIfSet(*context, XiValue()); // a failing script never stops the table's change
  if (copyBack && rowGroup && first && rowGroup->GetMainRow() && rowGroup->GetMainRow()->CompareValues(*first) != 0)
    first->CopyValuesFrom(*rowGroup->GetMainRow());
}

// An element that is not a composite leaves a rule with all three switches off, so its checks run
// nothing.
XiBrComplexProcessingImp::XiBrComplexProcessingImp(XiResNodeReader& reader, XiDbTableImp& table)
    : XiDbIntegrityCheckImp(XiString()), table_(&table) {
  if (!reader.IsComposite())
    return;
  // The actions are read in the application's context, whereas post-change processing reads them
  // in the context its caller passes.
  const XiBrContext applicationContext = ApplicationContext();
  const XiResVariableContext scope(applicationContext.Get());
  (void)reader.ExpectComposite();
  while (reader.Next()) {
    if (script_.ReadProperty(reader, scope, true))
      continue;
    if (reader.GetPropertyId() == XiDbTableImp::kNameId)
      ruleName_ = reader.GetName();
    else
      (void)reader.ReportUnexpectedProperty();
  }
}

XiDbIntegrityCheck XiBrComplexProcessingImp::FindByName(const XiString& name) {
  return ruleName_.Compare(name, 1) == 0 ? XiDbIntegrityCheck(this) : XiDbIntegrityCheck();
}

XiDbIntegrityCheck XiBrComplexProcessingImp::Make(XiResNodeReader& reader, XiDbTableImp& table, XiExprContextImp*) {
  return XiDbIntegrityCheck(new XiBrComplexProcessingImp(reader, table));
}

bool XiBrComplexProcessingImp::Prepare() {
  script_.Bind(*table_, true);
  return true;
}

bool XiBrComplexProcessingImp::CheckInsert(XiDbTableImp&, XiDbRowImp& row) {
  if (script_.onInsert && IsEnabled())
    script_.Run(kKindInsert, false, &row, nullptr, true);
  return true;
}

bool XiBrComplexProcessingImp::CheckDelete(XiDbTableImp&, XiDbRowImp& row) {
  if (script_.onDelete && IsEnabled())
    script_.Run(kKindDelete, false, &row, nullptr, true);
  return true;
}

// Without field groups any update runs the script; with them at least one group has to fire. The
// new row goes first, so it is the one that receives the copy back.
bool XiBrComplexProcessingImp::CheckUpdate(XiDbTableImp&, XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  if (!script_.onUpdate || !IsEnabled())
    return true;
  if (script_.fieldGroups.empty() || AnyGroupFires(oldRow, newRow))
    script_.Run(kKindUpdate, false, &newRow, &oldRow, true);
  return true;
}

// Groups are alternatives, while the fields inside one group are all required. With groups {A, B}
// and {C}, an update that changes only A does not fire, but changing both A and B, or C alone,
// does. A field missing from either row counts as unchanged.
bool XiBrComplexProcessingImp::AnyGroupFires(const XiDbRowImp& oldRow, const XiDbRowImp& newRow) const {
  for (const std::vector<XiString>& group : script_.fieldGroups) {
    bool fires = true;
    for (const XiString& name : group) {
      const XiDbColumnImp* before = oldRow.FindColumn(name);
      const XiDbColumnImp* after = newRow.FindColumn(name);
      if (!before || !after || before->GetValue()->Compare(*after->GetValue(), kNullsFirst) == 0) {
        fires = false;
        break;
      }
    }
    if (fires)
      return true;
  }
  return false;
}

XiBrPostChangeProcessingImp::XiBrPostChangeProcessingImp(XiResNodeReader& reader, XiDbTableImp& table,
                                                         XiExprContextImp* context)
    : table_(&table) {
  if (reader.ExpectComposite())
    ReadChildren(reader, context);
}

// The InsideElement tag picks the form for a reader that is already inside the composite:
// ExpectComposite is left out and the remaining children are read.
XiBrPostChangeProcessingImp::XiBrPostChangeProcessingImp(InsideElement, XiResNodeReader& reader, XiDbTableImp& table,
                                                         XiExprContextImp* context)
    : table_(&table) {
  ReadChildren(reader, context);
}

void XiBrPostChangeProcessingImp::ReadChildren(XiResNodeReader& reader, XiExprContextImp* context) {
  XiResVariableContext scope;
  // The class is checked before the cast; a context of another kind, or none, leaves the scope
  // empty.
  if (context && context->IsKindOf(XiResVariableContextImp::StaticClassId()))
    scope = XiResVariableContext(static_cast<XiResVariableContextImp*>(context));
  while (reader.Next()) {
    if (!script_.ReadProperty(reader, scope, false))
      (void)reader.ReportUnexpectedProperty();
  }
}

XiDbPostChangeProcessing XiBrPostChangeProcessingImp::Make(XiResNodeReader& reader, XiDbTableImp& table,
                                                           XiExprContextImp* context) {
  return XiDbPostChangeProcessing(new XiBrPostChangeProcessingImp(reader, table, context));
}

XiDbPostChangeProcessing XiBrPostChangeProcessingImp::MakeFromRest(XiResNodeReader& reader, XiDbTableImp& table,
                                                                   XiExprContextImp* context) {
  return XiDbPostChangeProcessing(new XiBrPostChangeProcessingImp(InsideElement{}, reader, table, context));
}

bool XiBrPostChangeProcessingImp::Prepare() {
  script_.Bind(*table_, false);
  return true;
}

// The row is written already, so this and the two handlers below ask for no copy back; what the
// script assigns stays in the row group.
bool XiBrPostChangeProcessingImp::AfterInsert(XiDbRowImp& row) {
  if (script_.onInsert && IsEnabled())
    script_.Run(kKindInsert, false, &row, nullptr, false);
  return true;
}

// The new row fills the row group and the stored row fills the old row group, as in the rule's
// update check.
bool XiBrPostChangeProcessingImp::AfterUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  if (script_.onUpdate && IsEnabled())
    script_.Run(kKindUpdate, false, &newRow, &oldRow, false);
  return true;
}

bool XiBrPostChangeProcessingImp::AfterDelete(XiDbRowImp& row) {
  if (script_.onDelete && IsEnabled())
    script_.Run(kKindDelete, false, &row, nullptr, false);
  return true;
}
