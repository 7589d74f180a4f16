#include "impexp/XiDbImportItems.h"

#include "core/XiDateTime.h"
#include "core/XiErrorGroup.h"
#include "core/XiResVariableContext.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbReading.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"
#include "database/model/XiDbValidateDef.h"
#include "impexp/XiDbImpExpInternal.h"
#include "impexp/XiDbImportGroup.h"
#include "impexp/XiDbImportRecord.h"

#include <cctype>
#include <cstdlib>
#include <string>

XI_DEFINE_IDENTITY(XiDbImportFieldImp)
XI_DEFINE_IDENTITY(XiDbImportExpressionImp)
XI_DEFINE_IDENTITY(XiDbImportCheckImp)

using xiimpexp::Message;
using xiimpexp::ReportMessage;

namespace {

bool IsDateType(const XiValueImp& value) {
  const XiTypeCode code = value.GetTypeCode();
  return code == XiTypeCode::DateTime || code == XiTypeCode::Date || code == XiTypeCode::Time;
}

bool IsNumberType(const XiValueImp& value) {
  switch (value.GetTypeCode()) {
  case XiTypeCode::ShortInt:
  case XiTypeCode::LongInt:
  case XiTypeCode::Float:
  case XiTypeCode::Double:
  case XiTypeCode::Numeric: return true;
  default: return false;
  }
}

//! The whole text is one decimal number.
bool IsNumberText(const XiString& text) {
  const char* start = text.GetText();
  char* end = nullptr;
  (void)std::strtod(start, &end);
  return end != start && *end == '\0';
}

//! The domain of a value's type, or null.
XiDbDomainImp* DomainOf(const XiValueImp& value) {
  XiValueTypeImp* type = value.GetType().Get();
  return type && type->IsKindOf(XiDbDomainImp::StaticClassId()) ? static_cast<XiDbDomainImp*>(type) : nullptr;
}

//! Leading zeros dropped while a digit follows each: 007 gives 7, 0 and 0.5 stay.
XiString StripZeros(const XiString& text) {
  const char* start = text.GetText();
  while (start[0] == '0' && std::isdigit(static_cast<unsigned char>(start[1])))
    ++start;
  return XiString(start);
}

void AssignBool(XiValueImp& target, bool flag) { target.CopyFrom(*XiValue::InitFromBool(flag ? 1 : 0)); }

//! The text parsed by the date format; false (the target unchanged) when it does not match.
bool AssignDate(XiValueImp& target, const XiString& text, const XiString& format) {
  const XiDateTime parsed(new XiDateTimeImp());
  if (!parsed->Parse(text, ImportDatePicture(format), false))
    return false;
  target.CopyFrom(*XiValue::InitFromDateTime(parsed));
  return true;
}

//! The value of the column at the position of the row, or empty.
XiValue ValueAt(XiDbRowImp& row, int32_t index) {
  XiDbColumnImp* column = index >= 0 && index < row.GetColumnCount() ? row.ColumnAt(index) : nullptr;
  return column ? column->GetValue() : XiValue();
}

//! The column's value of the parsed row goes into the stored row.
void MergeColumn(const XiDbColumn& column, XiDbRowImp& stored, XiDbRowImp& parsed) {
  if (!column)
    return;
  const XiValue from = ValueAt(parsed, column->GetIndex());
  const XiValue into = ValueAt(stored, column->GetIndex());
  if (from && into)
    into->CopyFrom(*from);
}

//! The record of the table whose primary key the row holds, read into the row.
bool ReadByPrimaryKey(XiDbTableImp& table, XiDbRowImp& row) {
  return table.GetIndexCount() > 0 && table.ReadByKey(*table.IndexAt(0), row, row, false);
}

} // namespace

XiString ImportDatePicture(const XiString& format) {
  // d and y are upper case in pictures, t marks the day half; runs of three
  // or more M or d name the month or weekday.
  const std::string text = format.GetText();
  std::string picture;
  for (size_t index = 0; index < text.size();) {
    const char letter = text[index];
    size_t run = 1;
    while (index + run < text.size() && text[index + run] == letter)
      ++run;
    std::string out;
    switch (letter) {
    case 'd': out = run >= 3 ? std::string(run, 'W') : std::string(run, 'D'); break;
    case 'M': out = run >= 3 ? std::string(run, 'N') : std::string(run, 'M'); break;
    case 'y': out = std::string(run, 'Y'); break;
    case 't': out = std::string(run, 'A'); break;
    default: out = std::string(run, letter); break;
    }
    picture += out;
    index += run;
  }
  return XiString(picture.c_str());
}

// ---- fields

XiDbImportFieldImp::XiDbImportFieldImp(XiResNodeReader& reader, XiDbImportExportImp* parent,
                                       XiResVariableContextImp*)
    : XiDbImportItemImp(parent, DefinitionSinkFor(reader, parent)) {
  (void)xidb::ReadComposite(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kNameId: ReadName(reader); return true;
    case kSetId: ReadSet(reader); return true;
    case kTrueTextId: trueText_ = reader.GetString(); return true;
    case kFalseTextId: falseText_ = reader.GetString(); return true;
    case kDateFormatId: dateFormat_ = reader.GetString(); return true;
    case kStripZerosId:
      stripZeros_ = 1;
      xidb::PassOver(reader);
      return true;
    case kDefaultId: {
      default_.ReadFrom(reader);
      XiResVariableContextImp* context = ParentItem() ? ParentItem()->GetContext() : nullptr;
      if (default_.GetExpression() && (!context || !default_.Bind(*context)))
        default_.SetExpression(XiExpr());
      return true;
    }
    default: return ReadItemProperty(reader);
    }
  });
}

void XiDbImportFieldImp::ReadName(XiResNodeReader& reader) {
  name_ = reader.GetName();
  if (!ResolveTarget(name_, rowGroup_, column_, variable_))
    ReportMessage(reader, kMsgNoName, name_.GetText());
}

void XiDbImportFieldImp::ReadSet(XiResNodeReader& reader) {
  const XiString name = reader.GetName();
  const XiDbDatabase database = GetDatabase();
  set_ = database ? database->FindSet(name) : XiDbSet();
  if (!set_)
    ReportMessage(reader, kMsgNoSet, name.GetText());
}

XiValue XiDbImportFieldImp::Target() const { return column_ ? column_->GetValue() : variable_; }

XiString XiDbImportFieldImp::TargetName() const { return column_ ? column_->GetName() : name_; }

int32_t XiDbImportFieldImp::Parse(XiDbImportSource& source, XiDbProgressBarImp*) {
  if (!ReadText(source, text_))
    return kStop;
  XiValue target = Target();
  if (!target)
    return kGoOn;
  if (stripZeros_)
    text_ = StripZeros(text_);
  if (text_.IsEmpty())
    return ParseEmpty(source, *target);
  if (ParentItem())
    ParentItem()->NoteValue();
  if (!Convert(source, *target)) {
    // A text that does not convert would store a null in its place: the record has an error.
    return ReportError(source, kCodeValue, Message(kMsgRefusedValue, text_.GetText(), TargetName().GetText()))
               ? kRecordError
               : kStop;
  }
  return Validate(source, target);
}

int32_t XiDbImportFieldImp::ParseEmpty(XiDbImportSource& source, XiValueImp& target) {
  if (trueText_.EqualsText(" ") || falseText_.EqualsText(" ")) {
    AssignBool(target, trueText_.EqualsText(" "));
    if (ParentItem())
      ParentItem()->NoteValue();
    return kGoOn;
  }
  if (default_.GetExpression()) {
    AssignDefault(target);
    return kGoOn;
  }
  if (!column_ || (column_->GetInfo() && column_->GetInfo()->GetAllowNull())) {
    target.SetNull(true);
    return kGoOn;
  }
  // A column that takes no null: the record has an error and the run goes on
  // unless the sink has reached its limit.
  return ReportError(source, kCodeValue, Message(kMsgEmpty, TargetName().GetText())) ? kRecordError : kStop;
}

bool XiDbImportFieldImp::Convert(XiDbImportSource& source, XiValueImp& target) {
  if (IsDateType(target) && !dateFormat_.IsEmpty()) {
    if (!AssignDate(target, text_, dateFormat_))
      (void)ReportError(source, kCodeValue, Message(kMsgBadDate, text_.GetText(), TargetName().GetText()));
    return true;
  }
  if (!trueText_.IsEmpty() && trueText_.Equals(text_)) {
    AssignBool(target, true);
    return true;
  }
  if (!falseText_.IsEmpty() && falseText_.Equals(text_)) {
    AssignBool(target, false);
    return true;
  }
  if (IsNumberType(target) && !IsNumberText(text_))
    return false;
  target.CopyFrom(*XiValue::InitFromString(text_));
  return !target.IsNull();
}

int32_t XiDbImportFieldImp::Validate(XiDbImportSource& source, XiValue& target) {
  XiDbDomainImp* domain = DomainOf(*target);
  const XiDbValidateDef validation = domain ? domain->GetValidation() : XiDbValidateDef();
  if (!validation)
    return kGoOn;
  validation->GetErrorRef()->Clear();
  if (validation->ValidateValue(target))
    return kGoOn;
  const XiError& error = validation->GetErrorRef();
  const XiString message =
      error->HasError() ? Message(kMsgRefused, TargetName().GetText(), error->GetMessage().GetText())
                        : Message(kMsgRefusedValue, target.AsString().GetText(), TargetName().GetText());
  // A refused value is an error of its record: the run goes on with the next one.
  return ReportError(source, kCodeValue, message) ? kRecordError : kStop;
}

void XiDbImportFieldImp::AssignDefault(XiValueImp& target) {
  XiResVariableContextImp* context = ParentItem() ? ParentItem()->GetContext() : nullptr;
  if (!context)
    return;
  const XiValue value = default_.Evaluate(*context, false);
  if (value)
    target.CopyFrom(*value);
}

void XiDbImportFieldImp::MarkMissing() {
  const XiValue target = Target();
  if (default_.GetExpression() && target)
    AssignDefault(*target);
}

void XiDbImportFieldImp::Merge(XiDbRowImp& stored, XiDbRowImp& parsed) { MergeColumn(column_, stored, parsed); }

bool XiDbImportFieldImp::CheckSetLink(XiDbImportSource& source) {
  if (!set_)
    return true;
  XiDbTableImp* owner = set_->GetFirstTable();
  const XiDbKey key = owner ? owner->GetPrimaryKey() : XiDbKey();
  if (!key || key->FieldCount() == 0)
    return true;
  const XiDbRow ownerRow = XiDbRowImp::MakeForTable(*owner);
  const XiValue keyValue = ValueAt(*ownerRow, owner->FindFieldIndex(key->FieldAt(0)->GetName()));
  if (keyValue)
    keyValue->CopyFrom(*XiValue::InitFromString(text_));
  if (!ReadByPrimaryKey(*owner, *ownerRow))
    return ReportError(source, kCodeLink, Message(kMsgNoOwner, text_.GetText(), owner->GetName().GetText()));
  const XiDbTable table = GetTable();
  const XiDbRowGroup rows = GetRowGroup();
  const XiDbRow mainRow = rows ? rows->GetMainRow() : XiDbRow();
  if (!table || !mainRow)
    return true;
  if (!ReadByPrimaryKey(*table, *mainRow))
    return ReportError(source, kCodeLink, Message(kMsgNoStored, table->GetName().GetText()));
  // Linked: the owner the set gives the stored row is the row the text named.
  const XiDbRow linked = XiDbRowImp::MakeForTable(*owner);
  const int32_t position = owner->FindFieldIndex(key->FieldAt(0)->GetName());
  const XiValue found = set_->FindOwner(*mainRow, *linked) ? ValueAt(*linked, position) : XiValue();
  if (found && keyValue && found.AsString().Equals(keyValue.AsString()))
    return true;
  return ReportError(source, kCodeLink, Message(kMsgNotLinked));
}

XiString XiDbImportFieldImp::Describe() {
  if (!name_.IsEmpty())
    return Message(kMsgNamed, name_.GetText());
  if (set_)
    return Message(kMsgBySet, set_->GetName().GetText());
  return DescribeByPosition(kMsgByPosition);
}

// ---- expressions

XiDbImportExpressionImp::XiDbImportExpressionImp(XiResNodeReader& reader, XiDbImportExportImp* parent,
                                                 XiResVariableContextImp*)
    : XiDbImportExpressionImp(parent) {
  (void)xidb::ReadComposite(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kNameId: ReadName(reader); return true;
    case kDateFormatId: dateFormat_ = reader.GetString(); return true;
    case kExpressionId: {
      expression_.ReadFrom(reader);
      XiResVariableContextImp* context = GetContext();
      if (expression_.GetExpression() && (!context || !expression_.Bind(*context)))
        expression_.SetExpression(XiExpr());
      return true;
    }
    default: return false;
    }
  });
}

XiDbImportExpressionImp::XiDbImportExpressionImp(XiDbImportExportImp* parent)
    : XiDbImportItemImp(parent, XiError(new XiErrorGroupImp(0))) {}

void XiDbImportExpressionImp::ReadName(XiResNodeReader& reader) {
  const XiString name = reader.GetName();
  if (!ResolveTarget(name, rowGroup_, column_, variable_)) {
    ReportMessage(reader, XiDbImportFieldImp::kMsgNoName, name.GetText());
    return;
  }
  // Expressions over the row see the definition's scope around it.
  XiResVariableContextImp* outer = ParentItem() ? ParentItem()->GetContext() : nullptr;
  if (rowGroup_ && outer && outer != &rowGroup_->GetContext())
    rowGroup_->GetContext().SetParent(outer);
}

XiResVariableContextImp* XiDbImportExpressionImp::GetContext() {
  if (column_ && rowGroup_)
    return &rowGroup_->GetContext();
  return XiDbImportItemImp::GetContext();
}

int32_t XiDbImportExpressionImp::Parse(XiDbImportSource&, XiDbProgressBarImp*) {
  const XiValue target = column_ ? column_->GetValue() : variable_;
  XiResVariableContextImp* context = GetContext();
  if (!target || !context || !expression_.GetExpression())
    return kGoOn;
  const XiValue value = expression_.Evaluate(*context, false);
  if (!value)
    return kGoOn;
  if (IsDateType(*target) && !dateFormat_.IsEmpty()) {
    (void)AssignDate(*target, value.AsString(), dateFormat_);
    return kGoOn;
  }
  target->CopyFrom(*value);
  return kGoOn;
}

void XiDbImportExpressionImp::Merge(XiDbRowImp& stored, XiDbRowImp& parsed) {
  MergeColumn(column_, stored, parsed);
}

// ---- checks

XiDbImportCheckImp::XiDbImportCheckImp(XiResNodeReader& reader, XiDbImportExportImp* parent,
                                       XiResVariableContextImp*)
    : XiDbImportItemImp(parent, DefinitionSinkFor(reader, parent)), number_(reader.GetShort()),
      node_(reader.GetCurrent()) {}

bool XiDbImportCheckImp::Check(int32_t startLine) {
  const XiError answer(new XiErrorImp());
  const XiDbImportExportChecker checker = GetChecker();
  const XiError& sink = GetErrorSink();
  if (!checker) {
    if (sink)
      (void)sink->Report(kCodeNoChecker, Message(kMsgNoChecker));
    return true;
  }
  const XiDbTable table = GetTable();
  const XiDbRowGroup rows = GetRowGroup();
  const XiDbRow row = rows ? rows->GetMainRow() : XiDbRow();
  const int32_t result = checker->CheckInto(number_, table.Get(), row.Get(), node_, *answer);
  if (result == 0)
    return true;
  if (sink) {
    const int32_t code = answer->HasError() ? answer->GetCode() : kCodeNoChecker;
    (void)sink->Report(code, Message(kMsgFailed, startLine, answer->GetMessage().GetText()));
  }
  return result != XiDbImportExportCheckerImp::kFailed;
}

// ---- the kinds

void RegisterImportKinds() {
  RegisterImportMaker(XiDbImportFieldImp::kId, &MakeImportItemOf<XiDbImportFieldImp>);
  RegisterImportMaker(XiDbImportExpressionImp::kId, &MakeImportItemOf<XiDbImportExpressionImp>);
  RegisterImportMaker(XiDbImportCheckImp::kId, &MakeImportItemOf<XiDbImportCheckImp>);
  RegisterImportMaker(XiDbImportRepeatImp::kId, &MakeImportItemOf<XiDbImportRepeatImp>);
  RegisterImportMaker(XiDbImportSwitchImp::kId, &MakeImportItemOf<XiDbImportSwitchImp>);
  RegisterImportMaker(XiDbImportRecordImp::kId, &MakeImportItemOf<XiDbImportRecordImp>);
}
