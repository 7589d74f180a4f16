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
#pragma once

#include "resources/project/XiResResourceList.h"
#include "resources/nodes/XiResSchema.h"

#include <memory>

class XiResourceImp;
using XiResNodeReader = XiResourceImp;

//! The entry of the element the reader stands on. With schemaMode a
//! ProperyId names the schema's child of that id (possibly none); without,
//! it gives a placeholder definition of that id. Element errors are
//! reported through the reader; the entry keeps what was read.
std::unique_ptr<ResourceEntry> ReadResourceEntry(XiResNodeReader& reader,
                                                 const XiResCompositeProperty& schema,
                                                 bool isStringTable, bool schemaMode);

//! The placeholder definition of an entry whose type is not known.
XiResBaseProperty PlaceholderDefinition(int32_t propertyId);
