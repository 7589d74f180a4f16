// The element operations through which core objects write themselves into a
// resource tree: a scope writes its variables, a script object its members.
// The resource layer's node writer (resources/XiResNodeWriter.h) provides
// them, so core code writes resources without linking to that layer.
#pragma once

#include "core/XiValue.h"

#include <cstdint>

class XiResElementWriter {
public:
  //! Begins the element of that property id under the open composite.
  [[nodiscard]] virtual bool BeginById(int32_t propertyId) = 0;
  //! Stores the value in the element just begun.
  [[nodiscard]] virtual bool AddValue(const XiValue& value) = 0;
  //! Closes the open composite.
  virtual bool End(int32_t propertyId) = 0;

protected:
  ~XiResElementWriter() = default;
};
