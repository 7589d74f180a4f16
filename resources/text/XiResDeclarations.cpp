#include "resources/text/XiResDeclarations.h"

#include "core/XiStringTableList.h"

using namespace XiResDeclaration;

namespace {

constexpr int32_t kContentError = 101;
constexpr int32_t kInvalidValue = 602;
constexpr int32_t kDuplicateType = 645;
constexpr int32_t kNoTypeYet = 648;
constexpr int32_t kStringWithoutLength = 682;
constexpr int32_t kVarStringWithLength = 687;

struct TypeKeyword {
  int32_t keyword;
  XiTypeCode code;
};

constexpr TypeKeyword kTypeKeywords[] = {
    {1007, XiTypeCode::String},   {1008, XiTypeCode::ShortInt}, {1009, XiTypeCode::LongInt},
    {1010, XiTypeCode::Float},    {1011, XiTypeCode::Double},   {1012, XiTypeCode::Numeric},
    {1013, XiTypeCode::DateTime}, {1014, XiTypeCode::Date},     {1015, XiTypeCode::Time},
    {1016, XiTypeCode::Boolean},  {1017, XiTypeCode::VarString}, {1066, XiTypeCode::Binary},
};

//! Reports the catalogue's text of the message at the element last read.
void ReportMessage(XiResNodeReader& reader, int32_t message, const char* argument) {
  XiString text;
  ::GetString(text, message, argument);
  (void)reader.ReportError(text); // reading goes on whatever the sink answers
}

void ReadTypeKeyword(XiResNodeReader& reader, XiValueType& type) {
  XiTypeCode code = XiTypeCode::String;
  if (!TypeCodeOfKeyword(reader.GetKeyword(), code)) {
    (void)reader.ReportInvalidValue(); // the type stays as it was
    return;
  }
  // A new type: whatever was set before the keyword is lost.
  type = XiValueTypeImp::InitOfCode(code);
}

//! The value of a length, scale or dimension; false when it was refused.
bool ReadCount(XiResNodeReader& reader, const XiValueType& type, int32_t least, int32_t& count) {
  count = reader.GetShort();
  if (count < least) {
    (void)reader.ReportInvalidValue();
    return false;
  }
  if (!type) {
    ReportMessage(reader, kNoTypeYet, "");
    return false;
  }
  return true;
}

//! Adds a dimension of the count: the type becomes an array of it, or, when it
//! is an array already, its innermost array gets arrays of the count as elements.
void AddDimension(XiValueType& type, int32_t count) {
  const XiValueType array = XiValueTypeImp::InitNamed(type->GetName(), XiTypeCode::Array, 0);
  array->SetLength(count);
  if (type->GetTypeCode() != XiTypeCode::Array) {
    array->SetElementType(type);
    type = array;
    return;
  }
  XiValueType innermost = type;
  while (innermost->GetElementType() && innermost->GetElementType()->GetTypeCode() == XiTypeCode::Array)
    innermost = innermost->GetElementType();
  array->SetElementType(innermost->GetElementType());
  innermost->SetElementType(array);
}

//! A String type needs a length, a VarString type may have none.
bool CheckDeclaredLength(XiResNodeReader& reader, const XiValueType& type) {
  if (type->GetTypeCode() == XiTypeCode::String && type->GetLength() < 1) {
    ReportMessage(reader, kStringWithoutLength, type->GetName().GetText());
    return false;
  }
  if (type->GetTypeCode() == XiTypeCode::VarString && type->GetLength() > 0) {
    ReportMessage(reader, kVarStringWithLength, type->GetName().GetText());
    return false;
  }
  return true;
}

} // namespace

bool XiResDeclaration::TypeCodeOfKeyword(int32_t keyword, XiTypeCode& code) {
  for (const TypeKeyword& entry : kTypeKeywords) {
    if (entry.keyword == keyword) {
      code = entry.code;
      return true;
    }
  }
  return false;
}

bool ReadValueTypeProperty(XiResNodeReader& reader, XiValueType& type) {
  int32_t count = 0;
  switch (reader.GetPropertyId()) {
  case kTypeKeywordId:
    ReadTypeKeyword(reader, type);
    return true;
  case kLengthId:
    if (ReadCount(reader, type, 0, count))
      type->SetLength(count);
    return true;
  case kScaleId:
    if (ReadCount(reader, type, 0, count))
      type->SetScale(count);
    return true;
  case kDimensionId:
    if (ReadCount(reader, type, 1, count))
      AddDimension(type, count);
    return true;
  default:
    return false;
  }
}

void ReadTypeDefinition(XiResVariableContextImp& scope, XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  XiValueType type;
  while (reader.Next()) {
    if (reader.GetPropertyId() == kNameId) {
      // A name before the type keyword has no type to name.
      if (type)
        type->SetName(reader.GetName());
      continue;
    }
    if (!ReadValueTypeProperty(reader, type))
      (void)reader.ReportUnexpectedProperty();
  }
  if (!type || !CheckDeclaredLength(reader, type))
    return;
  if (!scope.AddType(type))
    ReportMessage(reader, kDuplicateType, type->GetName().GetText());
}

bool XiResDeclarationWriter::BeginById(int32_t propertyId) { return writer_.BeginById(propertyId); }

bool XiResDeclarationWriter::AddValue(const XiValue& value) {
  const XiResNode& current = writer_.GetCurrent();
  if (!current || current->GetKind() != XiResKind::Keyword || !value)
    return writer_.AddValue(value);
  const XiResBaseProperty& definition = current->GetDefinition();
  const XiTypeCode code = value->GetTypeCode();
  if (code == XiTypeCode::String || code == XiTypeCode::VarString) {
    // The node writer looks names up in VarString values only.
    if (definition->FindKeyword(value.AsString()) && writer_.AddValue(XiValue::InitFromString(value.AsString())))
      return true;
    ReportInvalid(value.AsString(), XiResourceImp::PropertyNameOf(definition));
    return false;
  }
  // Keywords travel as 16-bit numbers, and the text form writes them by name.
  const int32_t number = value.AsLong();
  if (number == static_cast<int16_t>(number) && !definition->GetKeywordName(number).IsEmpty())
    return writer_.AddValue(value);
  XiString text;
  text.Format("%d", static_cast<int>(number));
  ReportInvalid(text, XiResourceImp::PropertyNameOf(definition));
  return false;
}

bool XiResDeclarationWriter::End(int32_t propertyId) { return writer_.End(propertyId); }

void XiResDeclarationWriter::ReportInvalid(const XiString& valueText, const XiString& label) {
  if (!sink_)
    return;
  XiString text;
  ::GetString(text, kInvalidValue, valueText.GetText(), label.GetText());
  (void)sink_->Report(kContentError, text); // the write fails whatever the sink answers
}
