// The import and export definitions that the application declares at its
// start: each is made from a "DatabaseImport or DatabaseExport" resource (its
// name, its kind and the tree of its elements, which the import and export
// items are read from when one runs) and kept in one list for the whole run,
// in the order declared, until the end of the process releases the list.
#pragma once

#include "core/XiString.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>
#include <vector>

struct XiDbImportExportDefinition {
  //! The resource kinds of the two definitions.
  static constexpr int32_t kImportKind = 2093;
  static constexpr int32_t kExportKind = 2193;

  XiString name;
  int32_t kind = 0;
  XiResNode tree;

  bool IsImport() const { return kind == kImportKind; }
};

//! Makes the definition of the resource named so (its kind is the resource's
//! element) and appends it to the list. A resource of another kind is
//! reported (code 101) to its reader's sink and not declared: false.
bool DeclareImportExportDefinition(const XiString& name, const XiResourceImp& reader);
//! Deletes every definition of the list.
void ReleaseImportExportDefinitions();
//! The declared definitions, in the order declared.
const std::vector<XiDbImportExportDefinition>& ImportExportDefinitions();
