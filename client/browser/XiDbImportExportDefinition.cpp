/*
 * Checks the kind of a resource's root element and appends those that fit to one process-wide
 * list, which the other two functions empty or hand out.
 */
#include "client/browser/XiDbImportExportDefinition.h"

#include "resources/nodes/XiResSchema.h"

#include <cstdio>

namespace {

constexpr int32_t kNotADefinitionCode = 101;

std::vector<XiDbImportExportDefinition>& Definitions() {
  static std::vector<XiDbImportExportDefinition> definitions;
  return definitions;
}

} // namespace

bool DeclareImportExportDefinition(const XiString& name, const XiResourceImp& reader) {
  const XiResNode& root = reader.GetRoot();
  // A missing root or definition gives kind 0, which the test below turns away.
  const int32_t kind = root && root->GetDefinition() ? root->GetDefinition()->GetId() : 0;
  if (kind != XiDbImportExportDefinition::kImportKind && kind != XiDbImportExportDefinition::kExportKind) {
    char text[512];
    std::snprintf(text, sizeof text, "The resource %s is no DatabaseImport or DatabaseExport definition.",
                  name.GetText());
    if (reader.GetErrorSink())
      (void)reader.GetErrorSink()->Report(kNotADefinitionCode, XiString(text));
    return false;
  }
  // Names are not compared, so declaring one twice adds two entries. Growth can move the entries:
  // keep no reference across a declaration.
  Definitions().push_back({name, kind, root});
  return true;
}

void ReleaseImportExportDefinitions() { Definitions().clear(); }

const std::vector<XiDbImportExportDefinition>& ImportExportDefinitions() { return Definitions(); }
