#include "core/XiArray.h"

template class XiSlotArray<XiHandleBase>;
template class XiSlotArray<void*>;
template class XiSlotArray<XiString>;

int32_t XiStringArray::Find(const XiString& text) const {
  return FindIndex(text, [](const XiString& element, const XiString& key) {
    return element.Equals(key) ? 0 : 1;
  });
}

XiString XiStringArray::Lookup(const XiString& text) const {
  const int32_t index = Find(text);
  return index < 0 ? XiString() : *SlotAt(index);
}
