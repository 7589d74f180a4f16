#include "resources/project/XiResBuiltinSchemas.h"

namespace {

// Every child of the built-in schemas takes a position of its own unless the
// table of definitions says it shares one with the next child.
constexpr bool kOwn = false;
constexpr bool kShares = true;

XiResBaseProperty Simple(const char* name, int32_t id, XiResKind kind) {
  return XiResBaseProperty(new XiResPropertyImp(XiString(name), id, kind));
}

XiResBaseProperty Simple(int32_t textId, int32_t id, XiResKind kind, bool multiple = false) {
  XiResProperty property(new XiResPropertyImp(textId, id, kind));
  property->SetMultiple(multiple);
  return property;
}

XiResCompositeProperty Composite(const char* name, int32_t id, bool multiple) {
  XiResCompositeProperty composite(new XiResCompositePropertyImp(XiString(name), id));
  composite->SetMultiple(multiple);
  return composite;
}

XiResCompositeProperty Composite(int32_t textId, int32_t id, bool multiple) {
  XiResCompositeProperty composite(new XiResCompositePropertyImp(textId, id));
  composite->SetMultiple(multiple);
  return composite;
}

XiResCompositeProperty ResInfo() {
  XiResCompositeProperty info = Composite("ResInfo", 0, false);
  (void)info->AddChild(Simple("Name", 2, XiResKind::Name), kOwn);
  (void)info->AddChild(Simple("FileName", 26, XiResKind::String), kOwn);
  (void)info->AddChild(Simple("ResourceType", 1, XiResKind::Name), kOwn);
  (void)info->AddChild(Simple("Offset", 30, XiResKind::Long), kOwn);
  (void)info->AddChild(Simple("Timestamp", 38, XiResKind::String), kOwn);
  (void)info->AddChild(Simple("ProperyId", 34, XiResKind::Long), kOwn);
  (void)info->AddChild(Simple("Comment", 46, XiResKind::String), kOwn);
  (void)info->AddChild(Simple("ResultType", 47, XiResKind::Name), kOwn);
  (void)info->AddChild(Simple("GeneratedBy", 48, XiResKind::Name), kOwn);
  return info;
}

// The type keywords of a property definition (catalogue id, keyword id), in
// the order they are added; the first one is the default type.
constexpr int32_t kTypeKeywords[][2] = {
    {509, 10}, {510, 11}, {511, 12}, {512, 13}, {529, 31}, {513, 14},
    {514, 15}, {516, 39}, {521, 17}, {533, 33}, {515, 16}, {536, 45},
};

XiResBaseProperty TypeKeywords() {
  XiResKeywordProperty type(new XiResKeywordPropertyImp(503, 4));
  for (const auto& [textId, number] : kTypeKeywords)
    (void)type->AddKeyword(XiResKeyword(new XiResKeywordImp(textId, number)));
  return type;
}

XiResBaseProperty KeywordElement() {
  XiResCompositeProperty keyword = Composite(506, 7, true);
  (void)keyword->AddChild(Simple(501, 2, XiResKind::Name), kOwn);
  (void)keyword->AddChild(Simple(502, 3, XiResKind::Short), kOwn);
  (void)keyword->AddChild(Simple(535, 36, XiResKind::Bool), kOwn);
  return keyword;
}

// The children of the property definition P. P's nested definitions (500 and
// the alternatives of 528) include P itself, so a definition can nest freely.
void FillPropertyDefinition(const XiResCompositeProperty& definition) {
  (void)definition->AddChild(Simple(501, 2, XiResKind::Name), kOwn);
  (void)definition->AddChild(Simple(502, 3, XiResKind::Short), kOwn);
  (void)definition->AddChild(Simple(523, 19, XiResKind::String), kOwn);
  (void)definition->AddChild(Simple(524, 20, XiResKind::Bool), kOwn);
  (void)definition->AddChild(Simple(525, 21, XiResKind::Bool), kOwn);
  (void)definition->AddChild(Simple(504, 5, XiResKind::Bool), kOwn);
  (void)definition->AddChild(Simple(527, 22, XiResKind::Bool), kOwn);
  (void)definition->AddChild(Simple(532, 32, XiResKind::String), kOwn);
  (void)definition->AddChild(Simple(534, 35, XiResKind::Bool), kOwn);
  (void)definition->AddChild(Simple(535, 36, XiResKind::Bool), kOwn);
  (void)definition->AddChild(Simple(537, 44, XiResKind::Short), kOwn);
  (void)definition->AddChild(TypeKeywords(), kOwn);
  (void)definition->AddChild(KeywordElement(), kOwn);
  (void)definition->AddChild(Simple(505, 6, XiResKind::Name, true), kShares);

  XiResCompositeProperty nested = Composite(500, 1, true);
  (void)nested->AddInclude(definition, 0);
  (void)definition->AddChild(nested, kShares);

  XiResCompositeProperty alternatives = Composite(528, 29, true);
  (void)alternatives->AddInclude(definition, 0);
  (void)alternatives->AddChild(Simple(505, 6, XiResKind::Name, true), kOwn);
  (void)definition->AddChild(alternatives, kOwn);
}

XiResBaseProperty KeywordSet(const XiResCompositeProperty& definition) {
  XiResCompositeProperty keywordSet = Composite(507, 8, true);
  (void)keywordSet->AddChild(Simple(508, 9, XiResKind::Name), kOwn);
  (void)keywordSet->AddChild(definition, kOwn);
  return keywordSet;
}

XiResBaseProperty ActionSet(const XiResCompositeProperty& definition) {
  XiResCompositeProperty actions = Composite(539, 51, true);
  (void)actions->AddChild(Simple(502, 3, XiResKind::Short), kOwn);
  (void)actions->AddChild(Simple(501, 2, XiResKind::Name), kOwn);

  XiResCompositeProperty holder = Composite(540, 50, true);
  (void)holder->AddChild(definition, kOwn);
  (void)actions->AddChild(holder, kOwn);

  XiResCompositeProperty named = Composite(541, 49, true);
  (void)named->AddChild(Simple(501, 2, XiResKind::Name), kOwn);
  (void)named->AddChild(definition, kOwn);
  (void)actions->AddChild(named, kOwn);
  return actions;
}

} // namespace

XiResCompositeProperty ProjectFileSchema() {
  XiResCompositeProperty root(new XiResCompositePropertyImp());
  (void)root->AddChild(Simple("IncludePath", 24, XiResKind::String), kOwn);
  (void)root->AddChild(Simple("Description", 46, XiResKind::String), kOwn);

  // ResInfo is the root's own child, so the root keeps it alive: includes
  // hold no reference of their own.
  const XiResCompositeProperty info = ResInfo();
  XiResCompositeProperty stringResource = Composite("StringResource", 27, true);
  (void)stringResource->AddInclude(info, 0);
  (void)root->AddChild(stringResource, kOwn);

  (void)root->AddChild(Simple("ScriptDefinition", 23, XiResKind::String), kOwn);
  (void)root->AddChild(Simple("Version", 18, XiResKind::String), kOwn);
  (void)root->AddChild(Simple("ApplicationName", 43, XiResKind::String), kOwn);
  (void)root->AddChild(info, kOwn);

  XiResCompositeProperty resource = Composite("Resource", 25, true);
  (void)resource->AddInclude(info, 0);
  (void)root->AddChild(resource, kOwn);

  root->Renumber();
  return root;
}

XiResCompositeProperty StringTableSchema() {
  XiResCompositeProperty root(new XiResCompositePropertyImp());
  XiResCompositeProperty strings = Composite("Strings", 0, false);
  XiResCompositeProperty string = Composite("String", 14, true);
  (void)string->AddChild(Simple("Id", 3, XiResKind::Short), kOwn);
  // A Text may be a string or the expression that gives it at each lookup.
  const XiResBaseProperty text = Simple("Text", 28, XiResKind::String);
  text->SetTextMayBeExpression(true);
  (void)string->AddChild(text, kOwn);
  (void)strings->AddChild(string, kOwn);
  (void)root->AddChild(strings, kOwn);
  root->Renumber();
  return root;
}

XiResCompositeProperty ScriptDefinitionSchema() {
  XiResCompositeProperty root(new XiResCompositePropertyImp());
  XiResCompositeProperty definition = Composite(500, 1, true);
  FillPropertyDefinition(definition);

  (void)root->AddChild(Simple(522, 18, XiResKind::String, true), kOwn);
  (void)root->AddChild(definition, kShares);
  (void)root->AddChild(KeywordSet(definition), kOwn);
  (void)root->AddChild(ActionSet(definition), kOwn);
  root->Renumber();
  return root;
}
