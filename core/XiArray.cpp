/*
 * Instantiates the slot arrays the header declares extern, and gives string arrays an exact linear
 * search and a case-blind binary one.
 */
#include "core/XiArray.h"

template class XiSlotArray<XiHandleBase>;
template class XiSlotArray<void*>;
template class XiSlotArray<XiString>;

int32_t XiStringArray::Find(const XiString& text) const {
  return FindIndex(text, [](const XiString& element, const XiString& key) {
    return element.Equals(key) ? 0 : 1;
  });
}

int32_t XiStringArray::FindSorted(const XiString& text) const {
  int32_t low = 0;
  int32_t high = Count() - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const int32_t order = SlotAt(middle)->Compare(text, 1);
    // Among elements differing only in case, the first one probed wins, not necessarily the lowest
    // index.
    if (order == 0)
      return middle;
    if (order < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return -1;
}

XiString XiStringArray::Lookup(const XiString& text) const {
  const int32_t index = Find(text);
  // SlotAt checks no index, so -1 must be caught here.
  return index < 0 ? XiString() : *SlotAt(index);
}
