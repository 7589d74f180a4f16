/*
 * Matches dragged rows against the drop targets of a control and keeps the process-wide current
 * drop that drop actions draw on. A definition is read from its node tree and must be bound to a
 * context before DragOver or Drop can evaluate its arguments and actions. Both decode the dragged
 * description, compare it with the targets and record the current drop before they run actions, so
 * that those can call GetDroppedRows. The rows themselves are decoded only at that call and then
 * kept until the current drop is set anew or cleared.
 */
#include "client/browser/controls/XiBrDropInfo.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrEndHooks.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/controls/XiBrDragRows.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"

XI_DEFINE_IDENTITY(XiBrDropInfoImp)

namespace {

//! The current drop: the accepting target's table, a copy of the dragged
//! bytes and the rows read from them.
struct CurrentDrop {
  XiDbTable accepted;
  std::vector<uint8_t> dragged;
  // An empty handle means the rows have not been read yet; GetDroppedRows relies on this to read
  // them just once.
  XiDbTable rows;
};

CurrentDrop& Current() {
  // A drop's rows and table go as the application ends, before the databases they belong to.
  static CurrentDrop current = [] {
    // The initializer runs on the first call only, so the hook is registered once however often
    // the current drop is used.
    XiBrAddEndHook(XiBrEndStage::kAfterMenus, &XiBrDropInfoImp::ClearCurrentDrop);
    return CurrentDrop();
  }();
  return current;
}

//! Drag events come with every move of the pointer: what bad data they
//! carry is not shown to the user, it only matches no target.
XiError QuietSink() { return XiError(new XiErrorImp()); }

} // namespace

// Lists every member by hand, so a member added to the struct must be added here too or Clone will
// lose it.
XiBrDropTarget::XiBrDropTarget(const XiBrDropTarget& other)
    : accepted(other.accepted), dropEffect(other.dropEffect), stored(other.stored), position(other.position),
      keyState(other.keyState), acceptActions(other.acceptActions), dropActions(other.dropActions) {}

// Comparing the field counts first keeps the index below within both lists. Names must agree by
// position: ID, Name matches id, NAME but not Name, ID. Field types are not compared.
bool XiBrDropTarget::Accepts(const XiBrDraggedTable& dragged) const {
  if (!accepted || accepted->GetName().Compare(dragged.name, 1) != 0 ||
      accepted->GetFieldCount() != static_cast<int32_t>(dragged.fields.size()))
    return false;
  for (int32_t index = 0; index < accepted->GetFieldCount(); ++index) {
    if (accepted->FieldAt(index)->GetName().Compare(dragged.fields[static_cast<size_t>(index)], 1) != 0)
      return false;
  }
  return true;
}

XiBrDropInfoImp::XiBrDropInfoImp(XiResNodeReader& reader, const XiResVariableContext& scope) {
  // Without a composite the definition stays empty, with no condition and no targets.
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kConditionId: condition_.ReadFrom(reader); break;
    case kTargetId:
      // ReadTarget returns false only when the target is not a composite; problems inside one are
      // reported there.
      if (!ReadTarget(reader, scope))
        (void)reader.ReportUnexpectedProperty();
      break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

bool XiBrDropInfoImp::ReadTarget(XiResNodeReader& reader, const XiResVariableContext& scope) {
  if (!reader.IsComposite())
    return false;
  auto target = std::make_unique<XiBrDropTarget>();
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kTableId:
      target->accepted =
          XiBrContextImp::ResolveDottedName(scope.Get(), reader.GetName(), GetGlobalScopeHandle().Get());
      // A table name that does not resolve is reported, but the target is still added. Its empty
      // handle makes Accepts refuse all data, so it can never match.
      if (!target->accepted)
        (void)reader.ReportInvalidValue();
      break;
    case kDropActionsId: XiResActionGroup::Create(target->dropActions, reader, scope); break;
    case kDropEffectId: target->dropEffect = reader.GetBool() ? 1 : 0; break;
    case kPositionId: target->position.ReadFrom(reader); break;
    case kStoredId: target->stored = reader.GetBool() ? 1 : 0; break;
    case kKeyStateId: target->keyState.ReadFrom(reader); break;
    case kAcceptActionsId: XiResActionGroup::Create(target->acceptActions, reader, scope); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  // Targets are stored in the order they are read, which is the order DragOver tries them in.
  targets_.push_back(std::move(target));
  return true;
}

// Every target becomes a new object, so binding a clone works on its own targets and not on those
// of the original.
XiBrDropInfoImp::XiBrDropInfoImp(const XiBrDropInfoImp& other) : XiImp(), condition_(other.condition_) {
  for (const auto& target : other.targets_)
    targets_.push_back(std::make_unique<XiBrDropTarget>(*target));
}

XiHandle<XiBrDropInfoImp> XiBrDropInfoImp::Clone() const { return XiBrDropInfo(new XiBrDropInfoImp(*this)); }

void XiBrDropInfoImp::Bind(XiExprContextImp& context) {
  (void)condition_.Bind(context);
  for (const auto& target : targets_) {
    (void)target->position.Bind(context);
    (void)target->keyState.Bind(context);
    target->acceptActions.BindIfSet(context);
    target->dropActions.BindIfSet(context);
  }
}

std::span<const uint8_t> XiBrDropInfoImp::DraggedBytes(const XiDragEvent& event) {
  if (!event.data)
    return {};
  // The native layer hands on a block only when it holds what its length word says.
  const auto* bytes = static_cast<const uint8_t*>(event.data);
  // The length word is lowest byte first and leaves out its own four bytes: 2C 01 00 00 means 300,
  // giving a span of 304 bytes.
  const uint32_t length = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
  return {bytes, size_t{length} + 4};
}

namespace {

//! Stores the value into the argument when it is bound.
void Tell(XiResActionArgument& argument, XiExprContextImp& context, bool flag) {
  if (argument.GetExpression())
    (void)argument.EvaluateInto(context, XiValue::InitFromBool(flag ? 1 : 0));
}

//! A memory table of the table's fields and keys (its lists made as each
//! key is added), numbering no keys of its own.
XiHandle<XiDbMemoryTableImp> MemoryTableLike(XiDbTableImp& table) {
  const XiHandle<XiDbMemoryTableImp> copy(new XiDbMemoryTableImp(table.GetName(), table.GetDatabase()));
  for (int32_t index = 0; index < table.GetFieldCount(); ++index)
    (void)copy->AddField(XiDbFieldImp::MakeCopy(*table.FieldAt(index)), false);
  // Keys follow the fields, and each key copy is made for the new table rather than the source.
  for (int32_t index = 0; index < table.GetKeyCount(); ++index)
    (void)copy->AddKey(XiDbKeyImp::MakeCopy(*table.KeyAt(index), *copy));
  // Switched off so that rows read from a drop keep the key values they were dragged with.
  copy->SetNumberKeysOnInsert(false);
  return copy;
}

} // namespace

// The first matching target decides alone: if its accept actions refuse, later targets are not
// asked. The drop effect is set in the event even then.
bool XiBrDropInfoImp::DragOver(XiDragEvent& event, XiExprContextImp& context, bool position) {
  const std::span<const uint8_t> dragged = DraggedBytes(event);
  XiBrDraggedTable description;
  if (dragged.empty() || !ReadDraggedTable(dragged, QuietSink(), description))
    return false;
  for (const auto& target : targets_) {
    if (!target->Accepts(description))
      continue;
    // Set before the accept actions run, so that they can already look at the dragged rows.
    SetCurrentDrop(target->accepted, dragged);
    Tell(target->position, context, !position);
    bool accepted = true;
    if (target->acceptActions) {
      const XiValue result = XiValue::InitFromBool(1);
      // The actions can change the answer only by ending with a Return status; otherwise, or with
      // no actions set, the match itself is enough to accept.
      if (target->acceptActions.ExecuteIfSet(context, result) == XiResActionStatus::Return)
        accepted = result.AsBool();
    }
    event.answer2 = target->dropEffect;
    return accepted;
  }
  ClearCurrentDrop();
  return false;
}

void XiBrDropInfoImp::Drop(XiDragEvent& event, XiExprContextImp& context, bool position) {
  const std::span<const uint8_t> dragged = DraggedBytes(event);
  XiBrDraggedTable description;
  if (dragged.empty() || !ReadDraggedTable(dragged, QuietSink(), description))
    return;
  // Unlike DragOver, this goes on after a match, so one drop can run the actions of several
  // targets, and answer2 ends up with the effect of the last one. The accept actions are not run
  // again.
  for (const auto& target : targets_) {
    if (!target->Accepts(description))
      continue;
    // Repeated for each match, since the rows have to be read into a table like that target's own.
    SetCurrentDrop(target->accepted, dragged);
    Tell(target->position, context, !position);
    Tell(target->keyState, context, event.copy != 0);
    (void)target->dropActions.ExecuteIfSet(context, XiValue());
    event.answer2 = target->dropEffect;
  }
}

void XiBrDropInfoImp::SetCurrentDrop(const XiDbTable& accepted, std::span<const uint8_t> dragged) {
  CurrentDrop& current = Current();
  current.accepted = accepted;
  current.dragged.assign(dragged.begin(), dragged.end());
  // The rows came from the previous bytes and table, so they are dropped and read again when next
  // asked for.
  current.rows.Clear();
}

void XiBrDropInfoImp::ClearCurrentDrop() {
  CurrentDrop& current = Current();
  current.accepted.Clear();
  current.dragged.clear();
  // Clearing alone would keep the vector's capacity, and a large drag could hold on to its memory
  // until the next one.
  current.dragged.shrink_to_fit();
  current.rows.Clear();
}

XiDbTable XiBrDropInfoImp::GetCurrentDropDefinition() { return Current().accepted; }

XiDbTable XiBrDropInfoImp::GetDroppedRows() {
  CurrentDrop& current = Current();
  // Returns the rows already read, or an empty handle when there is no current drop.
  if (current.rows || !current.accepted)
    return current.rows;
  XiDbTableImp& accepted = *current.accepted;
  XiDbDatabaseImp* database = accepted.GetDatabase();
  const XiHandle<XiDbMemoryTableImp> rows = MemoryTableLike(accepted);
  // When the transaction does not start, nothing is stored in the current drop, so a later call
  // tries again. A table without a database is filled without a transaction.
  if (database && !database->BeginLocalTransaction(false))
    return XiDbTable();
  (void)ReadDraggedRows(current.dragged, QuietSink(), *rows);
  if (database)
    (void)database->EndLocalTransaction(true);
  // Stored even if no row could be read, so bad data gives a table without rows and is not decoded
  // a second time.
  current.rows = XiDbTable(rows.Get());
  return current.rows;
}
