/*
 * Walks a tree of import items over the text, each group passing the source to its children in
 * order while repeats loop and switches choose one case. The statuses steer the walk: kGoOn
 * continues, kRecordError is remembered by a plain group while its siblings go on, and other
 * statuses return to the parent at once. Begin and End bracket the passes with transactions, and
 * Recheck walks the same text again for record-set links. Parse on the definition must come before
 * Recheck, because it sets the progress scale both passes use.
 */
#include "impexp/XiDbImportGroup.h"

#include "core/XiErrorGroup.h"
#include "core/XiResVariableContext.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbReading.h"
#include "database/model/XiDbTable.h"
#include "database/views/XiDbView.h"
#include "impexp/XiDbImpExpInternal.h"

#include <climits>
#include <string>

XI_DEFINE_IDENTITY(XiDbImportGroupImp)
XI_DEFINE_IDENTITY(XiDbImportRepeatImp)
XI_DEFINE_IDENTITY(XiDbImportCaseImp)
XI_DEFINE_IDENTITY(XiDbImportSwitchImp)
XI_DEFINE_IDENTITY(XiDbImportDefinitionImp)

using xiimpexp::Message;
using xiimpexp::ReportMessage;

namespace {

bool IsIndent(int character) { return character == ' ' || character == '\t'; }

} // namespace

// ---- groups

XiDbImportGroupImp::XiDbImportGroupImp(XiDbImportExportImp* parent)
    : XiDbImportItemImp(parent, XiError(new XiErrorGroupImp(0))) {
  // The run itself is the root and has nothing to inherit.
  if (!parent)
    return;
  // Table and name are copied as the parent has them at this moment; the group's own elements,
  // read afterwards, may replace them.
  table_ = parent->GetTable();
  name_ = parent->GetName();
}

// Null when the parent is missing or is an item of another kind; the class test is what makes the
// cast valid.
XiDbImportGroupImp* XiDbImportGroupImp::ParentGroup() const {
  XiDbImportItemImp* parent = ParentItem();
  return parent && parent->IsKindOf(XiDbImportGroupImp::StaticClassId()) ? static_cast<XiDbImportGroupImp*>(parent)
                                                                          : nullptr;
}

// The question climbs from group to group until the run's override answers; a chain that breaks
// off gives an empty handle.
XiDbTable XiDbImportGroupImp::GetErrorValueTable() {
  XiDbImportGroupImp* parent = ParentGroup();
  return parent ? parent->GetErrorValueTable() : XiDbTable();
}

XiDbTable XiDbImportGroupImp::GetErrorLogTable() {
  XiDbImportGroupImp* parent = ParentGroup();
  return parent ? parent->GetErrorLogTable() : XiDbTable();
}

// The pointers are not counted: the group's own handles keep the items alive, so use the list only
// while the children stay unchanged.
std::vector<XiDbImportItemImp*> XiDbImportGroupImp::Members() const {
  std::vector<XiDbImportItemImp*> members;
  members.reserve(static_cast<size_t>(children_.Count()));
  for (int32_t index = 0; index < children_.Count(); ++index)
    members.push_back(ChildAt(index).Get());
  return members;
}

// Stops at the first member that fails; an empty group passes.
bool XiDbImportGroupImp::Check(int32_t argument) {
  for (XiDbImportItemImp* member : Members()) {
    if (!member->Check(argument))
      return false;
  }
  return true;
}

// Goes through Members, so a switch's default is asked too. The answer decides whether a second
// pass runs and whether the progress range is doubled.
bool XiDbImportGroupImp::HasSetCheck() {
  for (XiDbImportItemImp* member : Members()) {
    if (member->HasSetCheck())
      return true;
  }
  return false;
}

bool XiDbImportGroupImp::EditorFlag() {
  for (XiDbImportItemImp* member : Members()) {
    if (member->EditorFlag())
      return true;
  }
  return false;
}

// Compares identity, not names; -1 when the item is not a child.
int32_t XiDbImportGroupImp::IndexOfChild(const XiDbImportItemImp* child) const {
  for (int32_t index = 0; index < children_.Count(); ++index) {
    if (ChildAt(index).Get() == child)
      return index;
  }
  return -1;
}

// Mode 0 ends only with the data, mode 1 at a line feed, mode 2 at a line feed whose next line is
// not indented. In mode 2, with the lines "a", " b" and "c", the line feed after "a" does not end
// the record and the one after " b" does.
bool XiDbImportGroupImp::AtRecordEnd(XiDbImportSource& source) {
  if (source.AtEnd())
    return true;
  if (endMode_ == 0 || source.Peek() != '\n')
    return false;
  if (endMode_ == 1)
    return true;
  (void)source.NextChar();
  // After a final line feed the source stays at the end of the data, so later calls answer true by
  // the first test.
  if (source.AtEnd())
    return true;
  const int next = source.Peek();
  // The look past the line feed is undone, so the caller still stands on it.
  source.StepBack();
  return !IsIndent(next);
}

int32_t XiDbImportGroupImp::Parse(XiDbImportSource& source, XiDbProgressBarImp* progress) {
  // Nothing left for even the first child: kEnded sets this apart from kShort, where the text ran
  // out partway.
  if (AtRecordEnd(source))
    return kEnded;
  bool ended = false;
  int32_t result = kGoOn;
  for (int32_t index = 0; index < children_.Count(); ++index) {
    XiDbImportItemImp& child = *ChildAt(index);
    int32_t status = kGoOn;
    // Children that read no text are parsed even after the record has ended, since they do not
    // depend on what is left.
    if (!child.ReadsText()) {
      status = child.Parse(source, progress);
    } else if (ended) {
      child.MarkMissing();
    } else if (AtRecordEnd(source)) {
      // From here on each text-reading child is marked missing without touching the source. With
      // three such children and text for one, the first is parsed, the other two are marked, and
      // the group returns kShort.
      child.MarkMissing();
      ended = true;
    } else {
      status = child.Parse(source, progress);
    }
    // A record error lets the remaining children run and is returned at the end. Any other status
    // but kGoOn, a nested group's kShort or kEnded included, leaves the loop at once.
    if (status == kRecordError)
      result = kRecordError;
    else if (status != kGoOn)
      return status;
    // Asked after each child, so a cancelled run stops between items and not inside one.
    if (Cancelled(progress))
      return kStop;
  }
  // kShort takes precedence over a remembered record error.
  return ended ? kShort : result;
}

int32_t XiDbImportGroupImp::Recheck(XiDbImportSource& source, XiDbProgressBarImp* progress) {
  for (int32_t index = 0; index < children_.Count(); ++index) {
    XiDbImportItemImp& child = *ChildAt(index);
    // Text-reading children past the record's end are skipped silently: the first pass has already
    // marked them missing.
    if (child.ReadsText() && AtRecordEnd(source))
      continue;
    const int32_t status = child.Recheck(source, progress);
    // Unlike Parse, this returns a record error at once too.
    if (status != kGoOn)
      return status;
    if (Cancelled(progress))
      return kStop;
  }
  return kGoOn;
}

void XiDbImportGroupImp::Merge(XiDbRowImp& stored, XiDbRowImp& parsed) {
  for (int32_t index = 0; index < children_.Count(); ++index)
    ChildAt(index)->Merge(stored, parsed);
}

// Opens the group's transaction and then begins the members, or leaves nothing open and returns
// false. Groups inherit their parent's table, so nested groups can each begin a transaction on the
// same database; inTransaction_ records which ones have one to commit.
bool XiDbImportGroupImp::Begin() {
  XiDbDatabaseImp* database = table_ ? table_->GetDatabase() : nullptr;
  if (database) {
    if (!database->BeginTransaction(true)) {
      // The database's error goes both to the item's sink and to the run's sink, whichever are
      // set.
      const XiError& error = database->GetErrorRef();
      if (const XiError& sink = GetErrorSink())
        (void)error->ReportTo(sink);
      if (const XiError run = GetRunErrorSink())
        (void)error->ReportTo(run);
      return false;
    }
    inTransaction_ = 1;
  }
  const std::vector<XiDbImportItemImp*> members = Members();
  for (size_t index = 0; index < members.size(); ++index) {
    if (members[index]->Begin())
      continue;
    // Ends only the members that had begun, last first: if member 2 fails, 1 and then 0 are ended.
    // The failing member is not ended here, so its own Begin must clean up before returning false,
    // as this one does.
    for (size_t back = index; back > 0; --back)
      members[back - 1]->End();
    // The group's own transaction ends too: a pass that cannot begin leaves none open.
    EndOwnTransaction();
    return false;
  }
  return true;
}

void XiDbImportGroupImp::EndOwnTransaction() {
  if (!inTransaction_)
    return;
  // Cleared before the commit, so a repeated End does not commit twice.
  inTransaction_ = 0;
  if (XiDbDatabaseImp* database = table_ ? table_->GetDatabase() : nullptr)
    (void)database->CommitTransaction(true);
}

void XiDbImportGroupImp::End() {
  EndOwnTransaction();
  for (XiDbImportItemImp* member : Members())
    member->End();
}

void XiDbImportGroupImp::Prepare() {
  for (XiDbImportItemImp* member : Members())
    member->Prepare();
}

// An unknown name is reported and gives an empty handle; callers then keep what they had.
XiDbTable XiDbImportGroupImp::ReadTableName(XiResNodeReader& reader, XiResVariableContextImp* context) {
  const XiString name = reader.GetName();
  const XiDbDatabase database = GetDatabase();
  const XiDbTable table = LookupInDatabaseContext(context, name, database.Get());
  if (!table)
    ReportMessage(reader, kMsgNoTable, name.GetText());
  return table;
}

// Returns true once the element is dealt with, even if its value was refused, and false when
// neither the group nor a maker took it. The group's own ids are tested first, so a maker
// registered under one of them is not reached from here.
bool XiDbImportGroupImp::ReadGroupProperty(XiResNodeReader& reader, XiResVariableContextImp* context) {
  switch (reader.GetPropertyId()) {
  case kNameId: name_ = reader.GetName(); return true;
  case kTableId:
    if (const XiDbTable table = ReadTableName(reader, context))
      SetTable(table);
    return true;
  case kEndModeId:
    switch (reader.GetKeyword()) {
    case kEndAtDataEnd: endMode_ = 0; break;
    case kEndAtLineFeed: endMode_ = 1; break;
    case kEndUnlessIndented: endMode_ = 2; break;
    // An unknown keyword is reported and the former end mode stays.
    default: (void)reader.ReportInvalidValue(); break;
    }
    return true;
  default: break;
  }
  XiDbImportExport child;
  if (!MakeImportItem(child, reader, this, context))
    return false;
  // The cast relies on the import list: each maker registered there must make a kind of
  // XiDbImportItemImp.
  AddChild(XiDbImportItem(static_cast<XiDbImportItemImp*>(child.Get())));
  return true;
}

// ---- repeats

XiDbImportRepeatImp::XiDbImportRepeatImp(XiResNodeReader& reader, XiDbImportExportImp* parent,
                                         XiResVariableContextImp* context)
    : XiDbImportGroupImp(parent) {
  (void)xidb::ReadComposite(reader, [&] { return ReadGroupProperty(reader, context); });
}

// Runs the children once per round until the record ends. Any status but kGoOn, kRecordError
// included, leaves the repeat and goes to the parent.
int32_t XiDbImportRepeatImp::Parse(XiDbImportSource& source, XiDbProgressBarImp* progress) {
  while (!AtRecordEnd(source)) {
    const int64_t before = source.Tell();
    const int32_t status = XiDbImportGroupImp::Parse(source, progress);
    if (status != kGoOn)
      return status;
    ShowProgress(progress, source.Tell());
    // A round that reads nothing would never reach the end: the repeat ends.
    if (source.Tell() == before)
      return kGoOn;
  }
  return kGoOn;
}

int32_t XiDbImportRepeatImp::Recheck(XiDbImportSource& source, XiDbProgressBarImp* progress) {
  // The second pass is shown in the upper half of the bar. With a 1000-byte text and a range of
  // 2000, half is 1000, so byte 250 appears at 1250.
  const int32_t half = progress ? progress->GetRange() / 2 : 0;
  while (!AtRecordEnd(source)) {
    const int64_t before = source.Tell();
    const int32_t status = XiDbImportGroupImp::Recheck(source, progress);
    if (status != kGoOn)
      return status;
    // Links are checked after the whole round has been walked again; one failure stops the pass,
    // and Run then returns false.
    for (int32_t index = 0; index < ChildCount(); ++index) {
      if (!ChildAt(index)->CheckSetLink(source))
        return kStop;
    }
    if (progress)
      progress->SetPosition(static_cast<int32_t>(source.Tell() >> ProgressShift()) + half);
    if (source.Tell() == before)
      return kGoOn;
  }
  return kGoOn;
}

XiString XiDbImportRepeatImp::Describe() {
  const XiString name = GetName();
  return name.IsEmpty() ? DescribeByPosition(kMsgByPosition) : Message(kMsgNamed, name.GetText());
}

// ---- cases and switches

XiDbImportCaseImp::XiDbImportCaseImp(XiResNodeReader& reader, XiDbImportExportImp* parent,
                                     XiResVariableContextImp* context)
    : XiDbImportGroupImp(parent) {
  (void)xidb::ReadComposite(reader, [&] {
    if (reader.GetPropertyId() != kValueId)
      return ReadGroupProperty(reader, context);
    // The value is kept as the case's name, because Select compares the text read with the
    // children's names.
    SetName(reader.GetString());
    hasValue_ = 1;
    return true;
  });
}

XiDbImportSwitchImp::XiDbImportSwitchImp(XiResNodeReader& reader, XiDbImportExportImp* parent,
                                         XiResVariableContextImp* context)
    : XiDbImportGroupImp(parent) {
  (void)xidb::ReadComposite(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kCaseId: AddChild(XiDbImportItem(new XiDbImportCaseImp(reader, this, context))); return true;
    // The default is a case as well, but it is held apart from the children so that Select never
    // compares its name. A second default element replaces the first.
    case kDefaultId: default_ = XiDbImportGroup(new XiDbImportCaseImp(reader, this, context)); return true;
    default: return ReadItemProperty(reader);
    }
  });
}

// Adds the default, which is not a child, so that Begin, End, Prepare and the queries reach it as
// they reach the cases.
std::vector<XiDbImportItemImp*> XiDbImportSwitchImp::Members() const {
  std::vector<XiDbImportItemImp*> members = XiDbImportGroupImp::Members();
  if (default_)
    members.push_back(default_.Get());
  return members;
}

// Reads the deciding text and sets selected_ to the first case of that name, ignoring case, else
// to the default. With cases "A" and "B", the text "b" picks the second; "c" picks the default or,
// without one, reports an error.
bool XiDbImportSwitchImp::Select(XiDbImportSource& source) {
  XiString text;
  // Cleared first, so that a failed read does not leave the previous record's case selected for
  // Merge.
  selected_.Clear();
  if (!ReadText(source, text))
    return false;
  for (int32_t index = 0; index < ChildCount(); ++index) {
    if (ChildAt(index)->GetName().Compare(text, 1) == 0) {
      selected_ = XiDbImportGroup(static_cast<XiDbImportGroupImp*>(ChildAt(index).Get()));
      return true;
    }
  }
  selected_ = default_;
  if (selected_)
    return true;
  (void)ReportError(source, kCodeNoCase, Message(kMsgNoCase, text.GetText()));
  return false;
}

int32_t XiDbImportSwitchImp::Parse(XiDbImportSource& source, XiDbProgressBarImp* progress) {
  // Without a case it is unknown how to read what follows, so the whole pass stops.
  if (!Select(source))
    return kStop;
  return selected_->Parse(source, progress);
}

int32_t XiDbImportSwitchImp::Recheck(XiDbImportSource& source, XiDbProgressBarImp* progress) {
  // The choice is made anew: the selection left from the first pass belongs to the last record
  // read there, and the deciding text has to be consumed again anyway.
  if (!Select(source))
    return kStop;
  return selected_->Recheck(source, progress);
}

// Follows the latest selection, so it must run before Select reads the next record.
void XiDbImportSwitchImp::Merge(XiDbRowImp& stored, XiDbRowImp& parsed) {
  if (selected_)
    selected_->Merge(stored, parsed);
}

XiString XiDbImportSwitchImp::Describe() {
  const XiString name = GetName();
  return name.IsEmpty() ? DescribeByPosition(kMsgByPosition) : Message(kMsgNamed, name.GetText());
}

// ---- definitions

XiDbImportDefinitionImp::XiDbImportDefinitionImp(XiResNodeReader& reader, XiDbImportExportImp* parent,
                                                 XiResVariableContextImp* context)
    : XiDbImportGroupImp(parent) {
  (void)xidb::ReadComposite(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kFileNameId: fileName_.ReadFrom(reader); return true;
    case kPrerequisitesId: ReadPrerequisites(reader, context); return true;
    case kSuspendId: ReadSuspendedCheck(reader, context); return true;
    case kDescriptionId: description_ = reader.GetString(); return true;
    case kNoEscapesId: noEscapes_ = reader.GetBool() ? 1 : 0; return true;
    default: return ReadGroupProperty(reader, context);
    }
  });
}

void XiDbImportDefinitionImp::ReadPrerequisites(XiResNodeReader& reader, XiResVariableContextImp* context) {
  if (!reader.IsComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kTableId:
      if (const XiDbTable table = ReadTableName(reader, context))
        prerequisiteTables_.push_back(table);
      break;
    case kId: {
      const XiString name = reader.GetName();
      // A definition joins the run only after its constructor returns. A prerequisite can thus
      // name only a definition that stands earlier in the resource, never itself, and no circle
      // can form.
      XiDbImportItemImp* found = FindDefinitionItem(name);
      if (found && found->IsKindOf(XiDbImportDefinitionImp::StaticClassId()))
        prerequisiteDefinitions_.emplace_back(static_cast<XiDbImportDefinitionImp*>(found));
      else
        ReportMessage(reader, kMsgNoDefinition, name.GetText());
      break;
    }
    default: xidb::PassOver(reader); break;
    }
  }
}

void XiDbImportDefinitionImp::ReadSuspendedCheck(XiResNodeReader& reader, XiResVariableContextImp* context) {
  const std::string text = reader.GetName().GetText();
  // The first point splits table from check: "Orders.Limit" means check "Limit" of table "Orders".
  // A name without a point is sought in the table the definition has at this moment, so its table
  // element has to come first.
  const size_t point = text.find('.');
  XiDbTable table = GetTable();
  std::string checkName = text;
  if (point != std::string::npos) {
    const std::string tableName = text.substr(0, point);
    checkName = text.substr(point + 1);
    table = LookupInDatabaseContext(context, XiString(tableName.c_str()), GetDatabase().Get());
    if (!table) {
      ReportMessage(reader, kMsgNoTable, tableName.c_str());
      return;
    }
  }
  const XiDbIntegrityCheck check = table ? table->FindIntegrityCheck(XiString(checkName.c_str())) : XiDbIntegrityCheck();
  if (!check) {
    ReportMessage(reader, kMsgNoCheck, checkName.c_str());
    return;
  }
  suspendedChecks_.push_back(check);
}

int32_t XiDbImportDefinitionImp::Parse(XiDbImportSource& source, XiDbProgressBarImp* progress) {
  // Set before any reading, so a pass that stops partway still counts as run for definitions that
  // depend on this one.
  ran_ = 1;
  (void)source.Seek(0, XiDbImportSource::kFromEnd);
  int64_t size = source.Tell();
  (void)source.Seek(0, XiDbImportSource::kFromStart);
  // Two passes read the text twice, so the bar needs twice the length.
  if (HasSetCheck())
    size *= 2;
  progressShift_ = 0;
  // The bar takes 32-bit values, so sizes are halved until they fit. A text of 1,610,612,736 bytes
  // with a second pass doubles to 3,221,225,472, and one shift brings it back to 1,610,612,736.
  // Positions must be shifted by the same amount.
  while ((size >> progressShift_) > INT32_MAX)
    ++progressShift_;
  if (progress)
    progress->SetMaximum(static_cast<int32_t>(size >> progressShift_));
  return XiDbImportGroupImp::Parse(source, progress);
}

int32_t XiDbImportDefinitionImp::Recheck(XiDbImportSource& source, XiDbProgressBarImp* progress) {
  // The first pass left the source where it stopped reading; the second has to start from the
  // beginning.
  source.Rewind();
  return XiDbImportGroupImp::Recheck(source, progress);
}

XiString XiDbImportDefinitionImp::Describe() { return Message(kMsgDescribe, GetName().GetText()); }

bool XiDbImportDefinitionImp::PrerequisiteTablesFilled() {
  // An empty list answers false, not true, so that a definition without prerequisite tables is
  // judged by its prerequisite definitions.
  if (prerequisiteTables_.empty())
    return false;
  for (const XiDbTable& table : prerequisiteTables_) {
    const XiDbView view(new XiDbViewImp(*table));
    XiDbRowGroup rows;
    // One row is enough; a view made for the test looks for the first.
    if (!view->First(rows))
      return false;
  }
  return true;
}

// Either way suffices: rows in all prerequisite tables, or all prerequisite definitions already
// run. A definition without prerequisites passes because the loop finds nothing to object to.
bool XiDbImportDefinitionImp::IsRunnable() {
  if (PrerequisiteTablesFilled())
    return true;
  for (const XiHandle<XiDbImportDefinitionImp>& definition : prerequisiteDefinitions_) {
    if (!definition->HasRun())
      return false;
  }
  return true;
}

void XiDbImportDefinitionImp::SetChecksEnabled(bool flag) {
  for (const XiDbIntegrityCheck& check : suspendedChecks_)
    check->SetEnabled(flag);
}

XiString XiDbImportDefinitionImp::GetTitle() { return description_.IsEmpty() ? GetName() : description_; }

XiString XiDbImportDefinitionImp::GetFileName() {
  if (!fileName_.GetExpression())
    return XiString();
  // The expression is evaluated in a fresh context of its own, not in the run's. No expression or
  // no value gives an empty name.
  const XiResVariableContext scope(new XiResVariableContextImp());
  const XiValue value = fileName_.Evaluate(*scope, false);
  return value ? value.AsString() : XiString();
}
