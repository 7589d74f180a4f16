// Helpers shared by the definition readers of the object model.
#pragma once

#include "resources/nodes/XiResource.h"

namespace xidb {

//! Steps over the current element without a report: a composite's content is
//! read and dropped, so that its children are not taken for the caller's.
inline void PassOver(XiResNodeReader& reader) {
  if (!reader.IsComposite())
    return;
  while (reader.Next())
    PassOver(reader);
}

//! Reads the children of the composite the reader stands on with the
//! property reader; a child it refuses is reported as unexpected. False when
//! the current element is not a composite (reported).
template <class ReadProperty>
bool ReadComposite(XiResNodeReader& reader, ReadProperty readProperty) {
  if (!reader.ExpectComposite())
    return false;
  while (reader.Next()) {
    if (!readProperty())
      (void)reader.ReportUnexpectedProperty();
  }
  return true;
}

} // namespace xidb
