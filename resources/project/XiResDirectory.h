// Reading the resource directory of a project descriptor: each Resource or
// StringResource element becomes one ResourceEntry, which says where the
// resource's data lies and which definition of the project's schema types it.
//
//   id  element       kind    effect
//   1   ResourceType  name    definition := the schema's child of that name
//   2   Name          name    name
//   26  FileName      string  fileName
//   30  Offset        long    offset
//   34  ProperyId     long    definition by id (schema mode) or a placeholder
//   38  Timestamp     string  timestamp
//   46  Comment       string  comment
//   47  ResultType    name    resultType (checked against a typed schema)
//   48  GeneratedBy   name    generatedBy
//
// An entry always has a definition: without one of its own it gets the
// placeholder "dummy" with id -1.
//
// The reader is the node reader of a descriptor tree or the record reader of
// a binary descriptor (XiResBinaryDirectory.h); both give the element
// accessors and reports below.
#pragma once

#include "resources/project/XiResResourceList.h"
#include "resources/nodes/XiResSchema.h"

#include <memory>
#include <unordered_map>

//! The placeholder definition of an entry whose type is not known.
XiResBaseProperty PlaceholderDefinition(int32_t propertyId);

//! The placeholders of one reading of a descriptor, made once per id: the
//! entries of one kind share theirs instead of making one each (nothing
//! changes a placeholder once made).
class XiResPlaceholders {
public:
  const XiResBaseProperty& Of(int32_t propertyId);

private:
  std::unordered_map<int32_t, XiResBaseProperty> made_;
  int32_t lastId_ = 0;
  const XiResBaseProperty* last_ = nullptr; //!< the one asked for last: a run of one kind finds it at once
};

namespace xidirectory {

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

template <class Reader>
void ReadResultType(Reader& reader, const XiResCompositeProperty& schema, ResourceEntry& entry) {
  entry.resultType = reader.GetName();
  // The descriptor's own schemas (id -1) only store the type.
  if (entry.resultType.Compare(XiString("None"), 1) == 0 || schema->GetId() == -1)
    return;
  if (schema->FindChild(entry.resultType, nullptr).IsSet())
    return;
  entry.resultType = XiString();
  (void)reader.ReportInvalidValue();
}

//! A placeholder of the id: the reading's shared one, or a new one without a set.
inline XiResBaseProperty Placeholder(XiResPlaceholders* placeholders, int32_t propertyId) {
  return placeholders ? placeholders->Of(propertyId) : PlaceholderDefinition(propertyId);
}

template <class Reader>
void ReadElement(Reader& reader, const XiResCompositeProperty& schema, bool schemaMode,
                 ResourceEntry& entry, XiResPlaceholders* placeholders) {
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
    entry.definition = schemaMode ? schema->FindChildById(id, nullptr) : Placeholder(placeholders, id);
    return;
  }
  case kTimestamp: entry.timestamp = reader.GetString(); return;
  case kComment: entry.comment = reader.GetString(); return;
  case kResultType: ReadResultType(reader, schema, entry); return;
  case kGeneratedBy: entry.generatedBy = reader.GetName(); return;
  default: (void)reader.ReportUnexpectedProperty(); return;
  }
}

} // namespace xidirectory

//! Fills the new entry (of its string-table switch only) from the element
//! the reader stands on. With schemaMode a ProperyId names the schema's
//! child of that id (possibly none); without, it gives a placeholder
//! definition of that id. Element errors are reported through the reader;
//! the entry keeps what was read. Placeholders come from the set when one is
//! given.
template <class Reader>
void ReadResourceEntryInto(Reader& reader, const XiResCompositeProperty& schema, bool schemaMode,
                           ResourceEntry& entry, XiResPlaceholders* placeholders = nullptr) {
  if (reader.ExpectComposite()) {
    while (reader.Next())
      xidirectory::ReadElement(reader, schema, schemaMode, entry, placeholders);
  }
  if (!entry.definition.IsSet())
    entry.definition = xidirectory::Placeholder(placeholders, -1);
}

//! The entry of the element the reader stands on (see ReadResourceEntryInto).
template <class Reader>
std::unique_ptr<ResourceEntry> ReadResourceEntry(Reader& reader, const XiResCompositeProperty& schema,
                                                 bool isStringTable, bool schemaMode,
                                                 XiResPlaceholders* placeholders = nullptr) {
  auto entry = std::make_unique<ResourceEntry>(isStringTable);
  ReadResourceEntryInto(reader, schema, schemaMode, *entry, placeholders);
  return entry;
}
