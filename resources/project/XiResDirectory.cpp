#include "resources/project/XiResDirectory.h"

XiResBaseProperty PlaceholderDefinition(int32_t propertyId) {
  return XiResBaseProperty(new XiResCompositePropertyImp(XiString("dummy"), propertyId));
}
