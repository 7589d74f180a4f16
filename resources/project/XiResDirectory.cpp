#include "resources/project/XiResDirectory.h"

XiResBaseProperty PlaceholderDefinition(int32_t propertyId) {
  return XiResBaseProperty(new XiResCompositePropertyImp(XiString("dummy"), propertyId));
}

const XiResBaseProperty& XiResPlaceholders::Of(int32_t propertyId) {
  if (last_ && lastId_ == propertyId)
    return *last_;
  XiResBaseProperty& made = made_[propertyId];
  if (!made)
    made = PlaceholderDefinition(propertyId);
  lastId_ = propertyId;
  last_ = &made; // the map's elements stay where they are while others are added
  return made;
}
