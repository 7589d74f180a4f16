#include "resources/project/XiResDirectory.h"

#include "resources/nodes/XiResource.h"

namespace {

enum EntryElement : int32_t {
  kResourceType = 1,
  kName = 2,
  kFileName = 26,
  kOffset = 30,
  kPropertyId = 34,
  kTimestamp = 38,
  kComment = 46,
  kResultType = 47,
  kGeneratedBy = 48,
};

void ReadResultType(XiResNodeReader& reader, const XiResCompositeProperty& schema,
                    ResourceEntry& entry) {
  entry.resultType = reader.GetName();
  // The descriptor's own schemas (id -1) only store the type.
  if (entry.resultType.Compare(XiString("None"), 1) == 0 || schema->GetId() == -1)
    return;
  if (schema->FindChild(entry.resultType, nullptr).IsSet())
    return;
  entry.resultType = XiString();
  (void)reader.ReportInvalidValue();
}

void ReadElement(XiResNodeReader& reader, const XiResCompositeProperty& schema, bool schemaMode,
                 ResourceEntry& entry) {
  switch (reader.GetPropertyId()) {
  case kResourceType:
    entry.definition = schema->FindChild(reader.GetName(), nullptr);
    if (!entry.definition.IsSet())
      (void)reader.ReportInvalidValue();
    return;
  case kName: entry.name = reader.GetName(); return;
  case kFileName: entry.fileName = reader.GetString(); return;
  case kOffset: entry.offset = reader.GetLong(); return;
  case kPropertyId: {
    const int32_t id = reader.GetLong();
    entry.definition = schemaMode ? schema->FindChildById(id, nullptr) : PlaceholderDefinition(id);
    return;
  }
  case kTimestamp: entry.timestamp = reader.GetString(); return;
  case kComment: entry.comment = reader.GetString(); return;
  case kResultType: ReadResultType(reader, schema, entry); return;
  case kGeneratedBy: entry.generatedBy = reader.GetName(); return;
  default: (void)reader.ReportUnexpectedProperty(); return;
  }
}

} // namespace

XiResBaseProperty PlaceholderDefinition(int32_t propertyId) {
  return XiResBaseProperty(new XiResCompositePropertyImp(XiString("dummy"), propertyId));
}

std::unique_ptr<ResourceEntry> ReadResourceEntry(XiResNodeReader& reader,
                                                 const XiResCompositeProperty& schema,
                                                 bool isStringTable, bool schemaMode) {
  auto entry = std::make_unique<ResourceEntry>(isStringTable);
  if (reader.ExpectComposite()) {
    while (reader.Next())
      ReadElement(reader, schema, schemaMode, *entry);
  }
  if (!entry->definition.IsSet())
    entry->definition = PlaceholderDefinition(-1);
  return entry;
}
