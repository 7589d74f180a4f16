// Variable scopes as the resource layer uses them: the scope class itself
// (core/XiResVariableContext.h) together with the schema whose definitions
// scopes keep, so that FindActionDefinition and the definition handles can be
// used in full. Resource code includes this header for scopes.
#pragma once

#include "core/XiResVariableContext.h"
#include "resources/nodes/XiResSchema.h"
