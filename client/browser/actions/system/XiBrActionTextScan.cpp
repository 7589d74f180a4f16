/*
 * Formats a value through a validate definition, cuts a text into fields that are stored in
 * targets, and compares two database rows. An action is filled from its resource node by the
 * constructor, bound to a context and then executed; a scan or comparison that fails gives a false
 * result while the status stays Normal. The scan takes one piece after another off the front of
 * the remaining text, and the field object trims, checks and converts the piece before storing it.
 * The remaining text is carried from field to field and can be written back to the source, so that
 * a later scan goes on from there.
 */
#include "client/browser/actions/system/XiBrActionTextScan.h"

#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "core/XiDateTime.h"
#include "database/model/XiDbRow.h"
#include "script/actions/XiResActionRegistry.h"

#include <algorithm>
#include <string_view>

XI_DEFINE_IDENTITY(XiBrActionFormatImp)
XI_DEFINE_IDENTITY(XiBrActionScanStringImp)
XI_DEFINE_IDENTITY(XiBrActionCompareRowsImp)

namespace brtextscan {

//! The argument's value as text; empty when absent.
std::string TextOf(XiResActionArgument& argument, XiExprContextImp& context) {
  // Absent, null and empty all read as empty text, so a caller that must tell an absent argument
  // apart tests GetExpression itself, as Store does.
  if (!argument.GetExpression())
    return std::string();
  const XiValue value = argument.Evaluate(context, false);
  return value && !value->IsNull() ? std::string(value.AsString().GetText()) : std::string();
}

// An absent or null flag counts as off.
bool FlagOf(XiResActionArgument& argument, XiExprContextImp& context) {
  if (!argument.IsValid())
    return false;
  const XiValue value = argument.Evaluate(context, false);
  return value && !value->IsNull() && value.AsBool();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace brtextscan

// ---- Format

XiBrActionFormatImp::XiBrActionFormatImp(XiResNodeReader& reader) {
  // Set before the node is checked, so an action made from a node that is not composite still has
  // its result type.
  SetResultType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    const int32_t id = reader.GetPropertyId();
    // Two properties fill the same definition. The id is tested first, so the definition is read
    // only for those two, and one that cannot be read is reported like an unknown property.
    if (id == kValueId)
      value_.ReadFrom(reader);
    else if ((id != kTemplateId && id != kPictureId) || !ReadValidateDefinition(definition_, reader, XiValueType()))
      (void)reader.ReportUnexpectedProperty();
  }
}

XiBrActionFormatImp::XiBrActionFormatImp(const XiBrActionFormatImp& other)
    : XiResActionImp(other), value_(other.value_), definition_(other.definition_) {}

XiResAction XiBrActionFormatImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionFormatImp(reader));
}

void XiBrActionFormatImp::Bind(XiExprContextImp& context) { BindOptionalArgument(value_, context); }

XiResActionStatus XiBrActionFormatImp::Execute(XiExprContextImp& context, const XiValue& result) {
  if (!value_.IsValid()) {
    StoreNullResult(result);
    return XiResActionStatus::Normal;
  }
  // Without a definition the result keeps what it held, whereas a missing value above sets it to
  // null.
  if (!definition_ || !result)
    return XiResActionStatus::Normal;
  definition_->Bind(context);
  // The error is reported through the value argument and does not stop the formatting.
  if (definition_->GetErrorRef() && definition_->GetErrorRef()->HasError())
    value_.ReportError(definition_->GetErrorRef()->GetMessage());
  XiString text;
  (void)XiDbValidateDefImp::FormatValueText(*definition_, text, value_.EvaluateValid(context, false));
  StoreTextResult(result, text);
  return XiResActionStatus::Normal;
}

// ---- the fields of a scan

XiBrScanField::XiBrScanField(const XiBrScanField& other)
    : target_(other.target_), datePicture_(other.datePicture_), trueText_(other.trueText_),
      falseText_(other.falseText_), quoted_(other.quoted_), required_(other.required_), width_(other.width_) {}

void XiBrScanField::ReadFromNode(XiResNodeReader& reader) {
  ReadArguments(reader, {{kTargetId, &target_},
                         {kDatePictureId, &datePicture_},
                         {kTrueTextId, &trueText_},
                         {kFalseTextId, &falseText_},
                         {kQuotedId, &quoted_},
                         {kRequiredId, &required_},
                         {kWidthId, &width_}});
}

void XiBrScanField::Bind(XiExprContextImp& context) {
  for (XiResActionArgument* argument :
       {&target_, &datePicture_, &trueText_, &falseText_, &quoted_, &required_, &width_})
    BindOptionalArgument(*argument, context);
}

bool XiBrScanField::IsQuoted(XiExprContextImp& context) { return brtextscan::FlagOf(quoted_, context); }

// Zero stands for no width. One field with a width below 1 makes Execute cut the whole text by
// delimiter, not just the piece for that field.
int32_t XiBrScanField::GetWidth(XiExprContextImp& context) {
  if (!width_.IsValid())
    return 0;
  const XiValue value = width_.Evaluate(context, false);
  return value && !value->IsNull() ? value.AsLong() : 0;
}

// Answers whether the scan may go on. A false present means the text had run out before this
// field; it matters only for an empty piece, which then fails if the field is required.
bool XiBrScanField::Store(XiExprContextImp& context, const std::string& field, bool present) {
  size_t begin = 0, end = field.size();
  while (begin < end && brtextscan::IsBlank(field[begin]))
    ++begin;
  while (end > begin && brtextscan::IsBlank(field[end - 1]))
    --end;
  std::string_view trimmed = std::string_view(field).substr(begin, end - begin);
  // The length test keeps a lone quote as text, since that character is both first and last.
  // Blanks inside the quotes are not trimmed again here.
  if (trimmed.size() >= 2 && trimmed.front() == '"' && trimmed.back() == '"' && IsQuoted(context))
    trimmed = trimmed.substr(1, trimmed.size() - 2);
  const std::string text(trimmed);
  if (text.empty()) {
    if (target_.GetExpression()) {
      // The null takes the type of the target's current value, or text when there is none. It is
      // stored even when the field then fails as missing.
      const XiValue current = target_.Evaluate(context, false);
      const XiValue null = current ? XiValue::InitNullOfType(current->GetType(), true)
                                   : XiValue::InitNullOfType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString), true);
      if (!target_.EvaluateInto(context, null))
        return false;
    }
    return present || !brtextscan::FlagOf(required_, context);
  }
  const std::string picture = brtextscan::TextOf(datePicture_, context);
  if (!target_.GetExpression()) {
    // Nothing is stored: only a date picture checks the field; the true and false texts give no value here.
    const XiDateTime date = XiDateTime::InitNowOrZero(0);
    return !datePicture_.GetExpression() || date->Parse(XiString(text.c_str()), XiString(picture.c_str()), false);
  }
  XiValue value;
  // The order decides: with true text Y, false text N and a date picture, Y and N give booleans
  // and any other text must parse as a date or the field fails. The comparison is exact, so y is
  // not Y.
  if (trueText_.GetExpression() && text == brtextscan::TextOf(trueText_, context)) {
    value = XiValue::InitFromBool(1);
  } else if (falseText_.GetExpression() && text == brtextscan::TextOf(falseText_, context)) {
    value = XiValue::InitFromBool(0);
  } else if (datePicture_.GetExpression()) {
    const XiDateTime date = XiDateTime::InitNowOrZero(0);
    if (!date->Parse(XiString(text.c_str()), XiString(picture.c_str()), false))
      return false;
    value = XiValue::InitFromDateTime(date);
  } else {
    value = XiValue::InitFromText(text.c_str());
  }
  return target_.EvaluateInto(context, value);
}

// ---- ScanString

XiBrActionScanStringImp::XiBrActionScanStringImp(XiResNodeReader& reader) {
  SetResultType(BooleanResultType());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kDelimiterId: delimiter_.ReadFrom(reader); break;
    case kMergeId: merge_.ReadFrom(reader); break;
    case kKeepSourceId: keepSource_.ReadFrom(reader); break;
    case kSourceId: source_.ReadFrom(reader); break;
    // Fields are kept in node order, which is also the order in which they take their pieces of
    // the text.
    case XiBrScanField::kId:
      fields_.push_back(std::make_unique<XiBrScanField>());
      fields_.back()->ReadFromNode(reader);
      break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiBrActionScanStringImp::XiBrActionScanStringImp(const XiBrActionScanStringImp& other)
    : XiResActionImp(other), delimiter_(other.delimiter_), merge_(other.merge_), keepSource_(other.keepSource_),
      source_(other.source_) {
  // The copy gets field objects of its own, in the same order.
  for (const auto& field : other.fields_)
    fields_.push_back(std::make_unique<XiBrScanField>(*field));
}

XiResAction XiBrActionScanStringImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionScanStringImp(reader));
}

void XiBrActionScanStringImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(delimiter_, context);
  BindOptionalArgument(merge_, context);
  BindOptionalArgument(keepSource_, context);
  // A source that cannot be bound loses its expression: the scan then sees an empty text and
  // writes nothing back.
  if (!source_.Bind(context))
    source_.SetExpression(XiExpr());
  for (const auto& field : fields_)
    field->Bind(context);
}

// Removes one field and its delimiter from the front of rest and returns the field. The delimiter
// must not be empty: with merge on, an empty one would match forever.
std::string XiBrActionScanStringImp::TakeDelimited(std::string& rest, const std::string& delimiter, bool merge,
                                                   bool quoted) {
  auto dropDelimiters = [&] {
    while (merge && rest.compare(0, delimiter.size(), delimiter) == 0)
      rest.erase(0, delimiter.size());
  };
  // A delimiter at the very front means an empty field. From ",,a" this leaves ",a", so the next
  // field is empty too; with merge both commas go and "a" is left.
  if (rest.compare(0, delimiter.size(), delimiter) == 0) {
    rest.erase(0, delimiter.size());
    dropDelimiters();
    return std::string();
  }
  // For a text of blanks only the search gives npos, which min turns into the length.
  const size_t start = std::min(rest.find_first_not_of(' '), rest.size());
  const std::string_view view(rest);
  std::string text;
  if (quoted && start < rest.size() && rest[start] == '"') {
    const size_t close = view.find('"', start + 1);
    // Without a closing quote the whole rest becomes the field, opening quote included.
    if (close == std::string_view::npos) {
      text.swap(rest);
      return text;
    }
    text = view.substr(start + 1, close - start - 1);
    // Delimiters inside the quotes do not count, and text between the closing quote and the next
    // delimiter is dropped: "a,b" x,c gives a,b and leaves c.
    const size_t after = view.find(delimiter, close + 1);
    rest = after == std::string_view::npos ? std::string() : std::string(view.substr(after + delimiter.size()));
    return text;
  }
  const size_t end = view.find(delimiter, start);
  // The last piece keeps its leading blanks here; Store trims them.
  if (end == std::string_view::npos) {
    text.swap(rest);
    return text;
  }
  text = view.substr(start, end - start);
  rest = std::string(view.substr(end + delimiter.size()));
  dropDelimiters();
  return text;
}

XiResActionStatus XiBrActionScanStringImp::Execute(XiExprContextImp& context, const XiValue& result) {
  (void)brdbaction::AcceptFocusInput(context); // the answer does not stop the scan
  std::string rest = brtextscan::TextOf(source_, context);
  std::string delimiter = brtextscan::TextOf(delimiter_, context);
  // An empty delimiter would take nothing off the text: it means a comma.
  if (delimiter.empty())
    delimiter.push_back(',');
  // Fixed widths are used only when no delimiter is given and every field has a width of at least
  // 1.
  bool delimited = static_cast<bool>(delimiter_.GetExpression());
  for (size_t index = 0; !delimited && index < fields_.size(); ++index)
    delimited = fields_[index]->GetWidth(context) < 1;
  const bool merge = brtextscan::FlagOf(merge_, context);
  bool wasEmpty = rest.empty();
  for (const auto& field : fields_) {
    bool present = true;
    std::string text;
    // The first field after the text runs out still counts as present, the later ones do not: for
    // the source "a" and three fields, the second is present and the third missing. With an empty
    // source the first is already missing.
    if (delimited && rest.empty()) {
      present = !wasEmpty;
      wasEmpty = true;
    } else if (delimited) {
      text = TakeDelimited(rest, delimiter, merge, field->IsQuoted(context));
    } else if (rest.empty()) {
      present = false;
    } else {
      // The check above leaves only widths of 1 or more here. Widths 2 and 3 cut "AB123" into "AB"
      // and "123"; a shorter text gives a shorter last piece.
      const size_t width = size_t(field->GetWidth(context));
      text = rest.substr(0, width);
      rest.erase(0, std::min(width, rest.size()));
    }
    // The first failing field ends the scan. Targets filled before it keep their new values, and
    // the source is not written.
    if (!field->Store(context, text, present)) {
      StoreBooleanResult(result, false);
      return XiResActionStatus::Normal;
    }
  }
  // Only a complete scan shortens the source to the text no field has taken, unless the script
  // asks to keep it.
  if (!brtextscan::FlagOf(keepSource_, context) && source_.GetExpression())
    (void)source_.EvaluateInto(context, XiValue::InitFromText(rest.c_str()));
  StoreBooleanResult(result, true);
  return XiResActionStatus::Normal;
}

// ---- CompareRows

XiBrActionCompareRowsImp::XiBrActionCompareRowsImp(XiResNodeReader& reader) {
  SetResultType(BooleanResultType());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (reader.GetPropertyId() == kFirstId)
      first_.ReadFromNode(reader);
    else if (reader.GetPropertyId() == kSecondId)
      second_.ReadFromNode(reader);
    else
      (void)reader.ReportUnexpectedProperty();
  }
}

XiResAction XiBrActionCompareRowsImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionCompareRowsImp(reader));
}

void XiBrActionCompareRowsImp::Bind(XiExprContextImp& context) {
  first_.Bind(context, true);
  second_.Bind(context, true);
}

XiResActionStatus XiBrActionCompareRowsImp::Execute(XiExprContextImp&, const XiValue& result) {
  const XiDbRow first = first_.GetMainRow();
  const XiDbRow second = second_.GetMainRow();
  // A missing row makes the result false, even when both are missing.
  StoreBooleanResult(result, first && second && first->CompareValues(*second) == 0);
  return XiResActionStatus::Normal;
}
