/*
 * Answers script questions about database schemas. A Make function builds an action from a
 * resource node, Bind prepares its arguments against a context, and Execute then evaluates the
 * inputs, finds the object and fills the outputs. The five actions with arguments share a base
 * that keeps them by property id and treats an argument that was left out or did not bind as
 * absent. Two smaller actions have no argument list and answer only through their result. An
 * object that is not found shows in the result value, while the status stays Normal.
 */
#include "dbrules/XiDbInfoActions.h"

#include "core/XiStringTableList.h"
#include "core/XiValueType.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbTable.h"
#include "script/actions/XiResActionRegistry.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiDbActionInfoBaseImp)
XI_DEFINE_IDENTITY(XiDbActionDatabaseInfoImp)
XI_DEFINE_IDENTITY(XiDbActionTableInfoImp)
XI_DEFINE_IDENTITY(XiDbActionFieldInfoImp)
XI_DEFINE_IDENTITY(XiDbActionKeyInfoImp)
XI_DEFINE_IDENTITY(XiDbActionKeyFieldInfoImp)
XI_DEFINE_IDENTITY(XiDbActionDatabaseIsChangedImp)
XI_DEFINE_IDENTITY(XiDbActionDatabaseCountImp)

namespace {

XiValueType TypeOf(XiTypeCode code) { return XiValueType(XiValueTypeImp::InitOfCode(code)); }

//! The outermost database context of the run's chain, or null.
XiDbContextImp* OutermostDatabaseContext(XiExprContextImp& context) {
  // The search starts at the nearest context and then goes to the outer end of its chain, so
  // positions and counts refer to the same database list however deeply the script is nested.
  XiDbContextImp* nearest = FindDatabaseContext(&context);
  return nearest ? &nearest->GetOutermost() : nullptr;
}

//! The position of the first name in the list that equals the name ignoring case, or -1.
template <typename NameAt>
int32_t PositionOf(const XiString& name, int32_t count, NameAt nameAt) {
  // An empty list gives -1 without calling nameAt, and nameAt only receives positions from 0 to
  // count - 1. Callers can therefore dereference the element at that position without a range
  // check of their own.
  for (int32_t position = 0; position < count; ++position) {
    if (nameAt(position).Compare(name, 1) == 0)
      return position;
  }
  return -1;
}

bool InRange(int32_t position, int32_t count) { return position >= 0 && position < count; }

template <typename Action>
XiResAction MakeRead(XiResNodeReader& reader, int32_t nameId, int32_t positionId, int32_t message) {
  auto* action = new Action();
  const XiResAction handle(action);
  // Problems found while reading go to the reader; the action is returned in either case, so
  // Execute has to cope with missing arguments itself.
  action->ReadArguments(reader, nameId, positionId, message);
  return handle;
}

} // namespace

// The shared base -----------------------------------------------------------------------------

XiDbActionInfoBaseImp::XiDbActionInfoBaseImp(std::initializer_list<int32_t> ids,
                                             std::initializer_list<int32_t> alwaysBound)
    : ids_(ids), alwaysBound_(alwaysBound) {
  SetResultType(TypeOf(XiTypeCode::Boolean));
  // Creates one argument per id in the order of ids_. Find relies on this pairing, so the two
  // vectors must keep the same length and order for the life of the action.
  for (size_t index = 0; index < ids_.size(); ++index)
    arguments_.push_back(std::make_unique<XiResActionArgument>());
}

XiDbActionInfoBaseImp::XiDbActionInfoBaseImp(const XiDbActionInfoBaseImp& other)
    : XiResActionImp(other), ids_(other.ids_), alwaysBound_(other.alwaysBound_) {
  // The arguments are held by unique_ptr and cannot be copied as a vector, so each gets a new
  // object filled by InitCopy. Going through them in order keeps them matched to the copied ids_.
  // The Clone methods of the derived actions depend on this constructor.
  for (const auto& argument : other.arguments_) {
    arguments_.push_back(std::make_unique<XiResActionArgument>());
    arguments_.back()->InitCopy(*argument);
  }
}

// Turns the id's place in ids_ into the index of its argument. An id that the derived constructor
// did not list gives null; Text and Number dereference the result unchecked, so they may only be
// called with listed ids.
XiResActionArgument* XiDbActionInfoBaseImp::Find(int32_t id) {
  const auto at = std::find(ids_.begin(), ids_.end(), id);
  return at == ids_.end() ? nullptr : arguments_[static_cast<size_t>(at - ids_.begin())].get();
}

const XiResActionArgument* XiDbActionInfoBaseImp::Find(int32_t id) const {
  // Reuses the search of the other overload, which changes nothing, and hands the result back as a
  // pointer to const.
  return const_cast<XiDbActionInfoBaseImp*>(this)->Find(id);
}

void XiDbActionInfoBaseImp::ReadArguments(XiResNodeReader& reader, int32_t nameId, int32_t positionId, int32_t message) {
  if (reader.ExpectComposite()) {
    while (reader.Next()) {
      if (XiResActionArgument* argument = Find(reader.GetPropertyId()))
        argument->ReadFrom(reader);
      else
        (void)reader.ReportUnexpectedProperty(); // the reading goes on
    }
  }
  // Nothing is bound at this stage, so the test looks at the source expressions instead of
  // IsGiven. It also runs when the node was not composite. A TableInfo node with neither 2520 nor
  // 2503 reports message 2151; one of the two is enough. The zero test comes first and ends the
  // check for KeyFieldInfo.
  if (message == 0 || Find(nameId)->GetSourceExpression() || Find(positionId)->GetSourceExpression())
    return;
  XiString text;
  (void)reader.ReportError(GetString(text, message));
}

void XiDbActionInfoBaseImp::Bind(XiExprContextImp& context) {
  for (size_t index = 0; index < ids_.size(); ++index) {
    XiResActionArgument& argument = *arguments_[index];
    // TableInfo lists 2080 and 2503, so these two go through Bind even when the node leaves them
    // out. DatabaseInfo has an empty list, and there an argument without an expression is skipped.
    const bool always = std::find(alwaysBound_.begin(), alwaysBound_.end(), ids_[index]) != alwaysBound_.end();
    if (!argument.GetSourceExpression() && !always)
      continue;
    // Clearing the expression makes IsGiven false for this argument. One failed binding therefore
    // does not stop the others: a failed output is skipped later, and a failed input counts as
    // absent.
    if (!argument.Bind(context))
      argument.SetExpression(XiExpr());
  }
}

// Execute uses this test to choose between name and position, and Write uses it to skip outputs.
// It needs a bound expression that is also valid, so it is meaningful only after Bind. An unlisted
// id gives false.
bool XiDbActionInfoBaseImp::IsGiven(int32_t id) const {
  const XiResActionArgument* argument = Find(id);
  return argument && argument->GetExpression() && argument->IsValid();
}

// Evaluates the argument anew on each call, so callers keep the text in a local when they need it
// twice. A null value becomes the empty string.
XiString XiDbActionInfoBaseImp::Text(int32_t id, XiExprContextImp& context) {
  const XiValue value = Find(id)->Evaluate(context, false);
  return value ? value.AsString() : XiString();
}

// A null value becomes 0, which is also the first position. Callers that must tell a missing
// argument from position 0 have to ask IsGiven first.
int32_t XiDbActionInfoBaseImp::Number(int32_t id, XiExprContextImp& context) {
  const XiValue value = Find(id)->Evaluate(context, false);
  return value ? value.AsInt() : 0;
}

// Each output passes through here. The outcome of the evaluation is dropped, so an output that
// cannot be stored neither stops the following ones nor changes the action's result.
void XiDbActionInfoBaseImp::Write(int32_t id, XiExprContextImp& context, const XiValue& value) {
  if (IsGiven(id))
    (void)Find(id)->EvaluateInto(context, value);
}

void XiDbActionInfoBaseImp::WriteText(int32_t id, XiExprContextImp& context, const XiString& text) {
  Write(id, context, XiValue::InitFromString(text));
}

void XiDbActionInfoBaseImp::WriteNumber(int32_t id, XiExprContextImp& context, int32_t number) {
  Write(id, context, XiValue::InitFromLong(number));
}

void XiDbActionInfoBaseImp::WriteFlag(int32_t id, XiExprContextImp& context, bool flag) {
  Write(id, context, XiValue::InitFromBool(flag ? 1 : 0));
}

XiDbDatabase XiDbActionInfoBaseImp::FindDatabase(XiExprContextImp& context) {
  return FindDatabaseInContext(&context, Text(kDatabaseNameId, context));
}

// A caller that does not want the answer passes a null result, and then only the outputs carry
// information. The value is copied into the existing result object, which the caller already
// holds.
XiResActionStatus XiDbActionInfoBaseImp::Finish(const XiValue& result, bool found) {
  if (result)
    result->CopyFrom(*XiValue::InitFromBool(found ? 1 : 0));
  return XiResActionStatus::Normal;
}

// DatabaseInfo --------------------------------------------------------------------------------

XiDbActionDatabaseInfoImp::XiDbActionDatabaseInfoImp()
    : XiDbActionInfoBaseImp({kDatabaseNameId, kPositionId, kNameId, kFileNameId, kVersionId, kDomainCountId,
                             kTableCountId, kHiddenId},
                            {}) {}

XiResAction XiDbActionDatabaseInfoImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeRead<XiDbActionDatabaseInfoImp>(reader, kDatabaseNameId, kPositionId, kMsgNotNamed);
}

XiResAction XiDbActionDatabaseInfoImp::Clone() const { return XiResAction(new XiDbActionDatabaseInfoImp(*this)); }

XiResActionStatus XiDbActionDatabaseInfoImp::Execute(XiExprContextImp& context, const XiValue& result) {
  XiDbDatabase database;
  // The name takes precedence: when it is given but matches no database, the position is not tried
  // and the run ends as not found.
  if (IsGiven(kDatabaseNameId)) {
    database = FindDatabase(context);
  } else if (IsGiven(kPositionId)) {
    XiDbContextImp* outermost = OutermostDatabaseContext(context);
    const int32_t position = Number(kPositionId, context);
    // Positions count from 0. With two open databases 0 and 1 are accepted, while 2 or -1 leaves
    // the database null and leads to the not-found exit below.
    if (outermost && InRange(position, outermost->GetDatabaseCount()))
      database = outermost->DatabaseAt(position);
  }
  if (!database)
    return Finish(result, false);
  WriteText(kNameId, context, database->GetName());
  WriteText(kFileNameId, context, database->GetLocation());
  WriteText(kVersionId, context, database->GetVersion());
  WriteNumber(kDomainCountId, context, database->GetDomainCount());
  WriteNumber(kTableCountId, context, database->GetTableCount());
  WriteFlag(kHiddenId, context, database->IsHidden());
  return Finish(result, true);
}

// TableInfo -----------------------------------------------------------------------------------

XiDbActionTableInfoImp::XiDbActionTableInfoImp()
    : XiDbActionInfoBaseImp({kDatabaseNameId, kTableNameId, kPositionId, kNameId, kFieldCountId, kKeyCountId,
                             kKeyCountAgainId, kForeignKeyCountId, kHiddenId},
                            {kDatabaseNameId, kPositionId}) {}

XiResAction XiDbActionTableInfoImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeRead<XiDbActionTableInfoImp>(reader, kTableNameId, kPositionId, kMsgNotNamed);
}

XiResAction XiDbActionTableInfoImp::Clone() const { return XiResAction(new XiDbActionTableInfoImp(*this)); }

XiResActionStatus XiDbActionTableInfoImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // Unlike DatabaseInfo, this action has no position to fall back on for the database; without a
  // name the run ends here.
  const XiDbDatabase database = IsGiven(kDatabaseNameId) ? FindDatabase(context) : XiDbDatabase();
  if (!database)
    return Finish(result, false);
  // The start value matters: when neither table name nor position is given, position 0 selects the
  // first table, provided the database has one.
  int32_t position = 0;
  XiDbTable table;
  if (IsGiven(kTableNameId)) {
    const XiString name = Text(kTableNameId, context);
    table = database->FindTable(name);
    // The table itself comes from FindTable; this scan only supplies the number that is reported
    // for it.
    position = PositionOf(name, database->GetTableCount(),
                          [&](int32_t at) { return database->TableAt(at)->GetName(); });
  } else {
    if (IsGiven(kPositionId))
      position = Number(kPositionId, context);
    if (InRange(position, database->GetTableCount()))
      table = database->TableAt(position);
  }
  if (!table)
    return Finish(result, false);
  // The position argument is input and output at once. Its old value has been read into a local by
  // now, so a script that named the table gets its position back, ready to pass to FieldInfo,
  // which takes the table by position under the same id 2503.
  WriteNumber(kPositionId, context, position);
  WriteText(kNameId, context, table->GetName());
  WriteNumber(kFieldCountId, context, table->GetFieldCount());
  WriteNumber(kKeyCountId, context, table->GetKeyCount());
  // Ids 2505 and 2506 receive the same count, and each is skipped on its own when not given.
  WriteNumber(kKeyCountAgainId, context, table->GetKeyCount());
  WriteNumber(kForeignKeyCountId, context, table->GetForeignKeyCount());
  WriteFlag(kHiddenId, context, table->IsHidden());
  return Finish(result, true);
}

// FieldInfo -----------------------------------------------------------------------------------

XiDbActionFieldInfoImp::XiDbActionFieldInfoImp()
    : XiDbActionInfoBaseImp({kDatabaseNameId, kTablePositionId, kFieldNameId, kPositionId, kNameId, kAllowsNullId,
                             kHeadingId, kDescriptionId, kTypeNameId, kTypeCodeId, kLengthId, kScaleId,
                             kScientificId, kHiddenId},
                            {kDatabaseNameId, kTablePositionId, kPositionId, kFieldNameId}) {}

XiResAction XiDbActionFieldInfoImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeRead<XiDbActionFieldInfoImp>(reader, kFieldNameId, kPositionId, kMsgNotNamed);
}

XiResAction XiDbActionFieldInfoImp::Clone() const { return XiResAction(new XiDbActionFieldInfoImp(*this)); }

XiResActionStatus XiDbActionFieldInfoImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // The table is addressed by position only, so both arguments are required before anything is
  // evaluated.
  if (!IsGiven(kDatabaseNameId) || !IsGiven(kTablePositionId))
    return Finish(result, false);
  const XiDbDatabase database = FindDatabase(context);
  const int32_t tablePosition = Number(kTablePositionId, context);
  // The null test must come first, because the range test dereferences the database.
  if (!database || !InRange(tablePosition, database->GetTableCount()))
    return Finish(result, false);
  const XiDbTable table = database->TableAt(tablePosition);
  if (!table)
    return Finish(result, false);
  // Starts outside the valid range, whereas TableInfo and KeyInfo start at 0 and so default to the
  // first entry.
  int32_t position = -1;
  XiDbField field;
  if (IsGiven(kFieldNameId)) {
    const XiString name = Text(kFieldNameId, context);
    field = table->FindField(name);
    position = PositionOf(name, table->GetFieldCount(), [&](int32_t at) { return table->FieldAt(at)->GetName(); });
  } else if (IsGiven(kPositionId)) {
    // Without either way to name the field there is no position: the run fails.
    position = Number(kPositionId, context);
    // A table with three fields accepts 0 to 2. Any other position leaves the field null, which is
    // what ends the run below.
    if (InRange(position, table->GetFieldCount()))
      field = XiDbField(table->FieldAt(position));
  }
  if (!field)
    return Finish(result, false);
  WriteNumber(kPositionId, context, position);
  WriteText(kNameId, context, field->GetName());
  WriteFlag(kAllowsNullId, context, field->GetAllowNull());
  WriteText(kHeadingId, context, field->GetHeading());
  WriteText(kDescriptionId, context, field->GetDescription());
  // A field without a type still counts as found: its type name is written as empty, its code,
  // length and scale as 0, and the scientific flag as false.
  const XiValueType& type = field->GetType();
  WriteText(kTypeNameId, context, type ? type->GetName() : XiString());
  WriteNumber(kTypeCodeId, context, type ? static_cast<int32_t>(type->GetTypeCode()) : 0);
  WriteNumber(kLengthId, context, type ? type->GetLength() : 0);
  WriteNumber(kScaleId, context, type ? type->GetScale() : 0);
  WriteFlag(kScientificId, context, type && type->GetGeneralFormat());
  WriteFlag(kHiddenId, context, field->IsHidden());
  return Finish(result, true);
}

// KeyInfo -------------------------------------------------------------------------------------

XiDbActionKeyInfoImp::XiDbActionKeyInfoImp()
    : XiDbActionInfoBaseImp({kDatabaseNameId, kTableNameId, kIndexNameId, kPositionId, kNameId, kFieldCountId},
                            {kDatabaseNameId, kTableNameId, kIndexNameId, kPositionId, kNameId, kFieldCountId}) {}

XiResAction XiDbActionKeyInfoImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeRead<XiDbActionKeyInfoImp>(reader, kIndexNameId, kPositionId, kMsgNotNamed);
}

XiResAction XiDbActionKeyInfoImp::Clone() const { return XiResAction(new XiDbActionKeyInfoImp(*this)); }

XiResActionStatus XiDbActionKeyInfoImp::Execute(XiExprContextImp& context, const XiValue& result) {
  if (!IsGiven(kDatabaseNameId) || !IsGiven(kTableNameId))
    return Finish(result, false);
  const XiDbDatabase database = FindDatabase(context);
  // A missing database and a missing table both end as a null table, so one test covers them. The
  // table name is evaluated only once the database is known.
  const XiDbTable table = database ? database->FindTable(Text(kTableNameId, context)) : XiDbTable();
  if (!table)
    return Finish(result, false);
  // With neither index name nor position this stays 0 and selects the first index of the table.
  int32_t position = 0;
  if (IsGiven(kIndexNameId)) {
    const XiString name = Text(kIndexNameId, context);
    position = PositionOf(name, table->GetIndexCount(), [&](int32_t at) { return table->IndexAt(at)->GetName(); });
  } else if (IsGiven(kPositionId)) {
    position = Number(kPositionId, context);
  }
  // Also catches an index name without a match, since PositionOf then gives -1. A table without
  // indexes fails here for every position.
  if (!InRange(position, table->GetIndexCount()))
    return Finish(result, false);
  const XiDbIndex index = table->IndexAt(position);
  WriteNumber(kPositionId, context, position);
  // Writes the name as the index holds it, which can differ in case from the name the script
  // passed in.
  WriteText(kNameId, context, index->GetName());
  WriteNumber(kFieldCountId, context, index->FieldCount());
  return Finish(result, true);
}

// KeyFieldInfo --------------------------------------------------------------------------------

XiDbActionKeyFieldInfoImp::XiDbActionKeyFieldInfoImp()
    : XiDbActionInfoBaseImp({kDatabaseNameId, kTableNameId, kIndexNameId, kPositionId, kFieldNameId},
                            {kDatabaseNameId, kTableNameId, kIndexNameId, kPositionId, kFieldNameId}) {}

XiResAction XiDbActionKeyFieldInfoImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  // Message 0 turns off the check for a missing name and position at reading time. Execute tests
  // for them instead.
  return MakeRead<XiDbActionKeyFieldInfoImp>(reader, kIndexNameId, kPositionId, 0);
}

XiResAction XiDbActionKeyFieldInfoImp::Clone() const { return XiResAction(new XiDbActionKeyFieldInfoImp(*this)); }

XiResActionStatus XiDbActionKeyFieldInfoImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // All four inputs are required and there is no choice between name and position: the name
  // selects the index, and the position selects a field within it.
  if (!IsGiven(kDatabaseNameId) || !IsGiven(kTableNameId) || !IsGiven(kPositionId) || !IsGiven(kIndexNameId))
    return Finish(result, false);
  const XiDbDatabase database = FindDatabase(context);
  const XiDbTable table = database ? database->FindTable(Text(kTableNameId, context)) : XiDbTable();
  if (!table)
    return Finish(result, false);
  const int32_t indexPosition = PositionOf(Text(kIndexNameId, context), table->GetIndexCount(),
                                           [&](int32_t at) { return table->IndexAt(at)->GetName(); });
  // This test must precede IndexAt, because -1 is no position in the list.
  if (indexPosition < 0)
    return Finish(result, false);
  const XiDbIndex index = table->IndexAt(indexPosition);
  const int32_t position = Number(kPositionId, context);
  // The position counts the fields of the index and not those of the table: an index over two
  // fields accepts 0 and 1, however many fields the table has.
  if (!InRange(position, index->FieldCount()))
    return Finish(result, false);
  // The entry's field can be null, which is reported as not found. Otherwise its name is the only
  // output of this action.
  const XiDbFieldImp* field = index->IndexFieldAt(position).GetField().Get();
  if (!field)
    return Finish(result, false);
  WriteText(kFieldNameId, context, field->GetName());
  return Finish(result, true);
}

// DatabaseIsChanged and DatabaseCount ---------------------------------------------------------

XiDbActionDatabaseIsChangedImp::XiDbActionDatabaseIsChangedImp(const XiString& name) : name_(name) {
  SetResultType(TypeOf(XiTypeCode::Boolean));
}

XiResAction XiDbActionDatabaseIsChangedImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  // The name is taken from the node once, at reading time. It is fixed text and not an expression,
  // so this action needs no Bind of its own, and a clone simply copies it.
  return XiResAction(new XiDbActionDatabaseIsChangedImp(reader.GetName()));
}

XiResAction XiDbActionDatabaseIsChangedImp::Clone() const {
  return XiResAction(new XiDbActionDatabaseIsChangedImp(*this));
}

XiResActionStatus XiDbActionDatabaseIsChangedImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // The result is the only output here, so without one the lookup would serve no purpose.
  if (!result)
    return XiResActionStatus::Normal;
  const XiDbDatabase database = FindDatabaseInContext(&context, name_);
  // A database that is not found gives 0, the same answer as an unchanged one. The null test
  // guards the call behind it.
  result->CopyFrom(*XiValue::InitFromBool(database && database->IsSchemaChanged() ? 1 : 0));
  return XiResActionStatus::Normal;
}

XiDbActionDatabaseCountImp::XiDbActionDatabaseCountImp() { SetResultType(TypeOf(XiTypeCode::ShortInt)); }

XiResAction XiDbActionDatabaseCountImp::Make(XiResNodeReader&, const XiResVariableContext&) {
  return XiResAction(new XiDbActionDatabaseCountImp());
}

XiResAction XiDbActionDatabaseCountImp::Clone() const { return XiResAction(new XiDbActionDatabaseCountImp(*this)); }

XiResActionStatus XiDbActionDatabaseCountImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // Without a result the context search is skipped. Without a database context the result keeps
  // the value it came with; no 0 is written.
  XiDbContextImp* outermost = result ? OutermostDatabaseContext(context) : nullptr;
  if (outermost)
    result->CopyFrom(*XiValue::InitFromLong(outermost->GetDatabaseCount()));
  return XiResActionStatus::Normal;
}

// Each call ties a class's kId to the Make of the same class. The pairs must stay matched, or a
// node with that id would be built as a different action and read with the wrong property ids.
void RegisterDatabaseInfoActions() {
  ReplaceActionMaker(XiDbActionDatabaseInfoImp::kId, &XiDbActionDatabaseInfoImp::Make);
  ReplaceActionMaker(XiDbActionTableInfoImp::kId, &XiDbActionTableInfoImp::Make);
  ReplaceActionMaker(XiDbActionFieldInfoImp::kId, &XiDbActionFieldInfoImp::Make);
  ReplaceActionMaker(XiDbActionDatabaseIsChangedImp::kId, &XiDbActionDatabaseIsChangedImp::Make);
  ReplaceActionMaker(XiDbActionKeyInfoImp::kId, &XiDbActionKeyInfoImp::Make);
  ReplaceActionMaker(XiDbActionKeyFieldInfoImp::kId, &XiDbActionKeyFieldInfoImp::Make);
  ReplaceActionMaker(XiDbActionDatabaseCountImp::kId, &XiDbActionDatabaseCountImp::Make);
}
