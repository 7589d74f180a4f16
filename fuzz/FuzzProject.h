// What the project fuzz targets share: every resource of an opened project
// read through the reading loop to its end and found again by its name.
#pragma once

#include "resources/nodes/XiResource.h"
#include "resources/project/XiResProject.h"

namespace fuzzproject {

inline void ReadEveryResource(const XiResProject& project) {
  for (int32_t index = 0; index < project->GetResourceCount(); ++index) {
    XiString name;
    bool table = false;
    const XiResource resource = project->OpenResourceAt(index, name, table);
    while (resource.IsSet() && resource->Next()) {
    }
    (void)project->GetResources().IndexOf(name);
  }
}

} // namespace fuzzproject
