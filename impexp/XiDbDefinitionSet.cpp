#include "impexp/XiDbDefinitionSet.h"

#include "core/XiErrorGroup.h"
#include "database/model/XiDbReading.h"
#include "resources/nodes/XiResSchema.h"

#include <memory>
#include <vector>

namespace {

using Set = XiDbImportExportDefinitionSet;

std::vector<std::unique_ptr<Set>>& Sets() {
  static std::vector<std::unique_ptr<Set>> sets;
  return sets;
}

//! Clears the set's building mark however the build ends.
class BuildingMark {
public:
  explicit BuildingMark(Set& set) : set_(set) { set_.building = 1; }
  ~BuildingMark() { set_.building = 0; }
  BuildingMark(const BuildingMark&) = delete;
  BuildingMark& operator=(const BuildingMark&) = delete;

private:
  Set& set_;
};

//! The root of a built resource: a composite of the kind's name and id.
XiResNode MakeRoot(int32_t kind) {
  const bool isExport = kind == Set::kExportId;
  const XiResBaseProperty definition(new XiResCompositePropertyImp(
      XiString(isExport ? "DatabaseExport" : "DatabaseImport"), isExport ? Set::kExportRootId : Set::kImportRootId));
  return XiResNodeImp::Create(definition, 0, true);
}

//! The argument as a node placed after the element: children are kept in the order of their positions.
XiResNode MakeArgumentNode(const XiExpr& expression, int32_t position) {
  const XiResBaseProperty definition(new XiResPropertyImp(XiString(), Set::kArgumentId, XiResKind::Expression));
  XiResNode node = XiResNodeImp::Create(definition, position, false);
  (void)node->SetExpression(expression);
  return node;
}

} // namespace

void RegisterDefinitionSet(XiResNodeReader& reader, const XiString& name) {
  auto set = std::make_unique<Set>();
  set->name = name;
  ReadDefinitionSet(*set, reader);
  Sets().push_back(std::move(set));
}

void ReadDefinitionSet(Set& set, XiResNodeReader& reader) {
  set.loading = 1;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case Set::kImportId:
    case Set::kExportId:
    case Set::kOtherImportId: ReadDefinitionEntry(set, reader); break;
    case Set::kArgumentId: set.argument.ReadFrom(reader); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  set.loading = 0;
}

void ReadDefinitionEntry(Set& set, XiResNodeReader& reader) {
  XiDbImportExportDefinitionEntry entry{XiString(), reader.GetCurrent(), reader.GetPropertyId()};
  if (reader.ExpectComposite()) {
    while (reader.Next()) {
      if (reader.GetPropertyId() == Set::kNameId) {
        entry.name = reader.GetName();
        reader.SkipRest();
      } else {
        // The other properties are read when the definition is built; a simple
        // one before the name is a valid property, so it is not reported as a
        // misplaced composite.
        xidb::PassOver(reader);
      }
    }
  }
  if (!entry.element)
    return;
  if (entry.name.IsEmpty()) {
    (void)reader.ReportError(XiString("Incomplete ImportDef property."));
    return;
  }
  const std::string key = entry.name.GetText();
  if (set.entries.count(key) != 0) {
    XiString text;
    text.Format("Duplicate ImportDef: %s", key.c_str());
    (void)reader.ReportError(text);
    return;
  }
  set.entries.emplace(key, std::move(entry));
}

void ClearDefinitionSets() { Sets().clear(); }

XiDbImportExportDefinitionSet* FindDefinitionSet(const XiString& setName) {
  for (const std::unique_ptr<Set>& set : Sets()) {
    if (set->name.Compare(setName, 1) == 0)
      return set.get();
  }
  return nullptr;
}

XiResource FindDefinitionResource(const XiString& setName, const XiString& definitionName,
                                  XiResVariableContextImp* schema) {
  Set* set = FindDefinitionSet(setName);
  return set ? BuildDefinitionResource(*set, definitionName, schema) : XiResource();
}

XiResource BuildDefinitionResource(Set& set, const XiString& definitionName, XiResVariableContextImp*) {
  if (set.loading || set.building)
    return XiResource();
  const BuildingMark mark(set);
  const auto found = set.entries.find(definitionName.GetText());
  if (found == set.entries.end() || !found->second.element)
    return XiResource();
  const XiDbImportExportDefinitionEntry& entry = found->second;
  // The element stays in the set's tree: the new root lists it without taking it over.
  const XiResNode root = MakeRoot(entry.kind);
  if (!root->AddChild(entry.element, false))
    return XiResource();
  if (const XiExpr& argument = set.argument.GetSourceExpression())
    (void)root->AddChild(MakeArgumentNode(argument, entry.element->GetPosition()), true);
  return XiResource(new XiResourceImp(root, XiError(new XiErrorGroupImp(0))));
}
