/*
 * Describes one aggregate of a query (sum, average, minimum, maximum or count) and carries it
 * between resource nodes, SQL text and result columns. Reading fills the name, the argument and
 * the distinct flag; the kind is fixed beforehand and decides which properties are accepted. The
 * bound argument then drives the rest: without it there is no SQL text, and only a count still
 * adds a result column.
 */
#include "database/model/XiDbAggregate.h"

#include "core/XiExprTextInfo.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbRow.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/actions/XiResActionArgument.h"

XI_DEFINE_IDENTITY(XiDbAggregateImp)
XI_DEFINE_IDENTITY(XiDbAggregateListImp)

namespace {

bool IsFloatingCode(XiTypeCode code) {
  return code == XiTypeCode::Float || code == XiTypeCode::Double || code == XiTypeCode::Numeric;
}

} // namespace

// Distinct is kept for a count only; for the other kinds the flag is dropped, so later code can
// test it alone.
XiDbAggregateImp::XiDbAggregateImp(const XiString& name, int32_t kind, const XiExpr& argumentSource,
                                   const XiExpr& argument, bool distinct)
    : name_(name), kind_(kind), argument_(argument), distinct_(kind == kCount && distinct ? 1 : 0),
      argumentSource_(argumentSource) {}

// Never returns null: a node that is not composite gives an aggregate with just its kind, without
// name or argument.
XiDbAggregate XiDbAggregateImp::ReadFrom(int32_t kind, XiResNodeReader& reader, XiExprContextImp& context) {
  XiDbAggregate aggregate(new XiDbAggregateImp(XiString(), kind, XiExpr(), XiExpr(), false));
  if (reader.ExpectComposite()) {
    while (reader.Next())
      aggregate->ReadProperty(reader, context);
  }
  return aggregate;
}

void XiDbAggregateImp::ReadProperty(XiResNodeReader& reader, XiExprContextImp& context) {
  switch (reader.GetPropertyId()) {
  case kNameId: name_ = reader.GetName(); return;
  case kArgumentId: {
    XiResActionArgument argument;
    argument.ReadFrom(reader);
    argumentSource_ = argument.GetSourceExpression();
    // The source expression is kept even when binding fails; the bound argument then stays as it
    // was, which is empty for an aggregate being read.
    if (argument.Bind(context))
      argument_ = argument.GetExpression();
    return;
  }
  case kDistinctId:
    if (kind_ != kCount) {
      reader.ReportUnexpectedProperty();
      return;
    }
    distinct_ = reader.GetBool() ? 1 : 0;
    return;
  case kArgumentTextId: argumentText_ = reader.GetString(); return;
  default: reader.ReportUnexpectedProperty(); return;
  }
}

int32_t XiDbAggregateImp::ElementIdOf(int32_t kind) {
  switch (kind) {
  case kSum: return kSumId;
  case kAverage: return kAverageId;
  case kMinimum: return kMinimumId;
  case kMaximum: return kMaximumId;
  case kCount: return kCountId;
  default: return 0;
  }
}

// Searches through ElementIdOf, so the two mappings cannot drift apart. The loop needs the kinds
// to be consecutive from kSum to kCount.
int32_t XiDbAggregateImp::KindOfElement(int32_t elementId) {
  for (int32_t kind = kSum; kind <= kCount; ++kind) {
    if (ElementIdOf(kind) == elementId)
      return kind;
  }
  return -1;
}

void XiDbAggregateImp::WriteProperties(XiResNodeWriter& writer) const {
  const int32_t elementId = ElementIdOf(kind_);
  // An unknown kind has no element id and writes nothing, not even an empty composite.
  if (elementId == 0)
    return;
  writer.Begin(elementId, XiResKind::Composite);
  writer.Begin(kNameId, XiResKind::Name);
  writer.AddValue(XiValue::InitFromString(name_));
  writer.Begin(kArgumentId, XiResKind::Expression);
  writer.SetExpression(argument_);
  // Written only when set, since reading starts from false.
  if (distinct_) {
    writer.Begin(kDistinctId, XiResKind::Bool);
    writer.AddValue(XiValue::InitFromBool(1));
  }
  writer.End(elementId);
}

XiString XiDbAggregateImp::GetSqlText(XiExprTextInfoImp& textInfo) const {
  if (!argument_)
    return XiString();
  if (kind_ == kCount && !distinct_)
    return XiString("COUNT(*)");
  // Indexed by kind, so the order must follow the kind numbers; the range check below guards the
  // access. With the argument text Qty, a sum gives SUM(Qty) and a distinct count COUNT(DISTINCT
  // Qty).
  static const char* const functions[] = {"SUM", "AVG", "MIN", "MAX", "COUNT"};
  if (kind_ < kSum || kind_ > kCount)
    return XiString();
  // A text given by the definition wins over the one generated from the expression.
  const XiString argumentText = argumentText_.IsEmpty() ? argument_->GetText(textInfo) : argumentText_;
  XiString text(functions[kind_]);
  text += kind_ == kCount ? "(DISTINCT " : "(";
  text += argumentText;
  text += ")";
  return text;
}

XiTypeCode XiDbAggregateImp::GetResultTypeCode() const {
  if (kind_ == kCount || !argument_)
    return XiTypeCode::LongInt;
  // The average of whole numbers has a fraction: it is a Double whatever the
  // argument's type, so that AVG over integers does not truncate.
  if (kind_ == kAverage)
    return XiTypeCode::Double;
  return ToTypeCode(argument_->GetTypeCode());
}

XiValueType XiDbAggregateImp::MakeResultDomain() const {
  const XiTypeCode code = GetResultTypeCode();
  XiHandle<XiDbDomainImp> domain(new XiDbDomainImp(XiString(), true));
  // Float and Numeric results are widened to Double; other codes pass unchanged.
  domain->SetTypeCode(IsFloatingCode(code) ? XiTypeCode::Double : code);
  return XiValueType(domain.Get());
}

void XiDbAggregateImp::AddResultColumn(XiDbRowImp& row) const {
  if (kind_ == kCount) {
    row.AddColumn(name_, XiValueTypeImp::InitOfCode(GetResultTypeCode()), false, XiDbColumnInfo());
    return;
  }
  if (!argument_)
    return;
  const XiValueType argumentType = argument_->GetType();
  // Sum, minimum and maximum take over the argument's own type when it has one. An average cannot,
  // as its result is Double even over whole numbers.
  const bool keepsArgumentType = argumentType && kind_ != kAverage;
  row.AddColumn(name_, keepsArgumentType ? argumentType : MakeResultDomain(), false, XiDbColumnInfo());
}

void XiDbAggregateListImp::WriteProperties(XiResNodeWriter& writer) const {
  for (int32_t index = 0; index < Count(); ++index)
    At(index)->WriteProperties(writer);
}
