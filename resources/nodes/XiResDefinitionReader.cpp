// Reading the schema from the definition elements of a script definition: one
// definition per element, its children read by the ReadProperty operation of
// the definition's class, keywords by XiResKeywordImp::ReadNew, child
// definitions, includes and groups of alternatives by
// XiResCompositePropertyImp::ReadChild.
#include "resources/nodes/XiResSchema.h"

#include "core/XiStringTableList.h"
#include "resources/nodes/XiResource.h"

namespace {

constexpr int32_t kContentErrorCode = 101;
constexpr int32_t kNotCompositeMessage = 600;

//! Property ids of the elements of a definition element.
enum DefinitionElement : int32_t {
  kChildDefinitionId = 1, //!< a child definition, itself a definition element
  kNameId = 2,
  kIdId = 3,
  kTypeId = 4,
  kMultipleId = 5,
  kIncludeId = 6,         //!< an include of a composite by name
  kKeywordId = 7,         //!< a keyword element
  kTextId = 19,
  kRequiredId = 20,
  kOption21Id = 21,
  kIsLabelId = 22,
  kAlternativesId = 29,   //!< a group of alternatives
  kText32Id = 32,
  kOption35Id = 35,
  kHiddenId = 36,
  kNumber44Id = 44,
};

//! The type keyword that makes a definition a composite.
constexpr int32_t kCompositeType = 10;

//! What a type keyword makes of a simple property.
struct TypeRule {
  int32_t keyword;
  XiResKind kind;
  bool expressionMayBeEmpty;
  bool argumentRequired;
};

constexpr TypeRule kTypeRules[] = {
    {10, XiResKind::Composite, false, false},  {11, XiResKind::Name, false, false},
    {12, XiResKind::Short, false, false},      {13, XiResKind::Long, false, false},
    {14, XiResKind::String, false, false},     {15, XiResKind::Bool, false, false},
    {16, XiResKind::TextOnly, false, false},   {17, XiResKind::Expression, false, false},
    {31, XiResKind::Double, false, false},     {33, XiResKind::Expression, true, false},
    {45, XiResKind::Expression, false, true},
};

const TypeRule* FindTypeRule(int32_t keyword) {
  for (const TypeRule& rule : kTypeRules) {
    if (rule.keyword == keyword)
      return &rule;
  }
  return nullptr;
}

//! Every definition class answers IsKindOf for its own id only, so this is
//! a test of the exact class.
bool IsExactly(const XiResBaseProperty& definition, XiClassId id) {
  return definition->IsKindOf(id);
}

//! Reads the children of the reader's current composite element into the
//! object; a child it refuses is reported as unexpected.
template <class ReadOne>
void ReadChildren(XiResNodeReader& reader, ReadOne readOne) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (!readOne())
      (void)reader.ReportUnexpectedProperty(); // reading goes on with the next child
  }
}

XiResBaseProperty AsComposite(const XiResBaseProperty& definition) {
  if (IsExactly(definition, XiResCompositePropertyImp::StaticClassId()))
    return definition;
  return XiResBaseProperty(new XiResCompositePropertyImp(*definition));
}

XiResBaseProperty AsKeywordProperty(const XiResBaseProperty& definition) {
  if (IsExactly(definition, XiResKeywordPropertyImp::StaticClassId()))
    return definition;
  return XiResBaseProperty(new XiResKeywordPropertyImp(*definition));
}

//! The definition in the form the next child element needs.
XiResBaseProperty FormFor(const XiResBaseProperty& definition, int32_t propertyId) {
  switch (propertyId) {
  case kChildDefinitionId:
  case kIncludeId:
  case kAlternativesId: return AsComposite(definition);
  case kKeywordId: return AsKeywordProperty(definition);
  default: return definition;
  }
}

} // namespace

// ---------------------------------------------------------------- definition

XiResBaseProperty ReadDefinition(XiResNodeReader& reader, const XiResBaseProperty& root) {
  XiResBaseProperty definition(new XiResPropertyImp());
  ReadChildren(reader, [&] {
    definition = FormFor(definition, reader.GetPropertyId());
    const bool read = definition->ReadProperty(reader, root);
    // A type keyword 10 makes a simple property a composite.
    if (definition->GetKind() == XiResKind::Composite)
      definition = AsComposite(definition);
    return read;
  });
  return definition;
}

// ---------------------------------------------------------------- keyword

bool XiResKeywordImp::ReadKeywordProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kNameId: name_ = reader.GetName(); return true;
  case kIdId: id_ = reader.GetShort(); return true;
  case kTextId: text_ = reader.GetString(); return true;
  case kHiddenId: hidden_ = reader.GetBool() ? 1 : 0; return true;
  default: return false;
  }
}

XiResKeyword XiResKeywordImp::ReadNew(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return XiResKeyword();
  XiResKeyword keyword(new XiResKeywordImp(XiString(), -1));
  ReadChildren(reader, [&] { return keyword->ReadKeywordProperty(reader); });
  return keyword;
}

// ---------------------------------------------------------------- base property

bool XiResBasePropertyImp::ReadProperty(XiResNodeReader& reader, const XiResBaseProperty&) {
  switch (reader.GetPropertyId()) {
  case kMultipleId: SetMultiple(reader.GetBool()); return true;
  case kRequiredId: SetRequired(reader.GetBool()); return true;
  case kOption21Id: SetOption21(reader.GetBool()); return true;
  case kIsLabelId: SetLabel(reader.GetBool()); return true;
  case kText32Id: text32_ = reader.GetString(); return true;
  case kOption35Id: SetOption35(reader.GetBool()); return true;
  case kNumber44Id: number44_ = reader.GetShort(); return true;
  default: return ReadKeywordProperty(reader);
  }
}

// ---------------------------------------------------------------- simple property

bool XiResPropertyImp::ReadProperty(XiResNodeReader& reader, const XiResBaseProperty& root) {
  if (reader.GetPropertyId() != kTypeId)
    return XiResBasePropertyImp::ReadProperty(reader, root);
  const TypeRule* rule = FindTypeRule(reader.GetKeyword());
  if (!rule) {
    (void)reader.ReportInvalidValue(); // the kind stays as it was
    return true;
  }
  kind_ = rule->kind;
  if (rule->expressionMayBeEmpty)
    expressionMayBeEmpty_ = 1;
  if (rule->argumentRequired)
    argumentRequired_ = 1;
  return true;
}

// ---------------------------------------------------------------- keyword property

bool XiResKeywordPropertyImp::ReadProperty(XiResNodeReader& reader, const XiResBaseProperty& root) {
  if (reader.GetPropertyId() != kKeywordId)
    return XiResBasePropertyImp::ReadProperty(reader, root);
  (void)AddKeyword(XiResKeywordImp::ReadNew(reader)); // a repeated name keeps the first keyword
  return true;
}

// ---------------------------------------------------------------- composite

bool XiResCompositePropertyImp::ReadProperty(XiResNodeReader& reader, const XiResBaseProperty& root) {
  switch (reader.GetPropertyId()) {
  case kTypeId: CheckCompositeType(reader); return true;
  case kChildDefinitionId:
  case kIncludeId: return ReadChild(reader, root, false);
  case kAlternativesId: ReadAlternatives(reader, root); return true;
  default: return XiResBasePropertyImp::ReadProperty(reader, root);
  }
}

void XiResCompositePropertyImp::CheckCompositeType(XiResNodeReader& reader) {
  if (reader.GetKeyword() == kCompositeType)
    return;
  // Straight into the reader's sink, without the element's place; the
  // definition stays a composite and reading goes on.
  XiString message;
  GetString(message, kNotCompositeMessage, reader.GetPropertyLabel().GetText());
  if (reader.GetErrorSink())
    (void)reader.GetErrorSink()->Report(kContentErrorCode, message);
}

bool XiResCompositePropertyImp::ReadChild(XiResNodeReader& reader, const XiResBaseProperty& root,
                                          bool share) {
  switch (reader.GetPropertyId()) {
  case kChildDefinitionId:
    (void)AddChild(ReadDefinition(reader, root), share); // a definition just read is never refused
    return true;
  case kIncludeId: ReadInclude(reader, root, share); return true;
  default: return false;
  }
}

void XiResCompositePropertyImp::ReadInclude(XiResNodeReader& reader, const XiResBaseProperty& root,
                                            bool share) {
  const XiString name = reader.GetName();
  // Only a composite can be included: a definition of that name of another
  // kind leaves the include pending, like the resolution in AddChild does.
  const XiResCompositeProperty found =
      XiResCompositeProperty::Cast(root ? root->FindChild(name, nullptr) : XiResBaseProperty());
  if (found)
    (void)AddInclude(found, nextPosition_); // always true for a composite
  else if (root)
    root->AddPendingInclude(XiResCompositeProperty(this), name, reader.GetErrorSink(), nextPosition_);
  if (!share)
    ++nextPosition_;
}

void XiResCompositePropertyImp::ReadAlternatives(XiResNodeReader& reader,
                                                 const XiResBaseProperty& root) {
  ReadChildren(reader, [&] { return ReadChild(reader, root, true); });
  ++nextPosition_;
}
