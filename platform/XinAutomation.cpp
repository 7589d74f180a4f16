/*
 * Implements the texts, integer arrays, value cells, counted objects and type information of the
 * automation layer. Memory is handed out as raw pointers that the caller gives back: texts through
 * SysFreeString, arrays through SafeArrayDestroy, objects through Release. VariantClear ties these
 * together by choosing the right one from the cell's type number.
 */
#include "platform/XinAutomation.h"

#include <cstring>

// Texts -----------------------------------------------------------------------------------------

XinBstr SysAllocString(const char16_t* text) {
  if (!text)
    return nullptr;
  const uint32_t length = SysStringLen(text);
  // One unit more holds the closing zero, which memcpy copies along: "ab" takes 3 units, 6 bytes.
  auto* copy = new char16_t[length + 1];
  std::memcpy(copy, text, (length + 1) * sizeof(char16_t));
  return copy;
}

void SysFreeString(XinBstr text) { delete[] text; }

uint32_t SysStringLen(const char16_t* text) {
  if (!text)
    return 0;
  uint32_t length = 0;
  while (text[length] != u'\0')
    ++length;
  return length;
}

// Arrays ----------------------------------------------------------------------------------------

namespace {

//! The element's position, or -1 when an index is outside its dimension.
int64_t ElementOffset(const XinSafeArray& array, const int32_t* indices) {
  // Works from the outermost dimension inwards. With counts {2, 3} and lower bounds {0, 1},
  // indices {1, 3} give 1, then 1 * 3 + 2 = 5, the last of six elements. The caller must pass one
  // index per dimension, as the length is not known here.
  int64_t offset = 0;
  for (size_t level = 0; level < array.counts.size(); ++level) {
    // Widened to 64 bits because an int32_t difference could overflow, as with 2147483647 and a
    // lower bound of -1.
    const int64_t index = static_cast<int64_t>(indices[level]) - array.lowerBounds[level];
    if (index < 0 || index >= array.counts[level])
      return -1;
    offset = offset * array.counts[level] + index;
  }
  return offset;
}

} // namespace

XinSafeArray* SafeArrayCreate(uint16_t elementType, uint32_t dimensions, const XinSafeArrayBound* bounds) {
  if ((elementType != kVtInt && elementType != kVtI4) || dimensions == 0 || !bounds)
    return nullptr;
  auto* array = new XinSafeArray();
  array->elementType = elementType;
  // Starts at 1 as a product; a dimension with count 0 makes it 0, and ElementOffset then refuses
  // every index.
  size_t total = 1;
  for (uint32_t level = 0; level < dimensions; ++level) {
    array->counts.push_back(static_cast<int32_t>(bounds[level].count));
    array->lowerBounds.push_back(bounds[level].lowerBound);
    total *= bounds[level].count;
  }
  array->elements.assign(total, 0);
  return array;
}

XinResult SafeArrayPutElement(XinSafeArray* array, const int32_t* indices, const void* value) {
  if (!array || !indices || !value)
    return kXinFail;
  const int64_t offset = ElementOffset(*array, indices);
  if (offset < 0)
    return kXinFail;
  std::memcpy(&array->elements[static_cast<size_t>(offset)], value, sizeof(int32_t));
  return kXinOk;
}

XinResult SafeArrayGetElement(const XinSafeArray* array, const int32_t* indices, void* value) {
  if (!array || !indices || !value)
    return kXinFail;
  const int64_t offset = ElementOffset(*array, indices);
  if (offset < 0)
    return kXinFail;
  std::memcpy(value, &array->elements[static_cast<size_t>(offset)], sizeof(int32_t));
  return kXinOk;
}

void SafeArrayDestroy(XinSafeArray* array) { delete array; }

// Cells -----------------------------------------------------------------------------------------

void VariantInit(XinVariant* cell) {
  cell->vt = kVtEmpty;
  cell->byref = nullptr;
}

void VariantClear(XinVariant* cell) {
  // A by-reference cell points at storage it does not own, so it is emptied without freeing. Array
  // cells carry the element type beside the flag, 0x2016 for kVtInt, hence the bit test instead of
  // an equality.
  if ((cell->vt & kVtByRef) == 0) {
    if (cell->vt == kVtBstr)
      SysFreeString(cell->bstrVal);
    else if (cell->vt == kVtDispatch && cell->pdispVal)
      cell->pdispVal->Release();
    else if ((cell->vt & kVtArray) != 0)
      SafeArrayDestroy(cell->parray);
  }
  VariantInit(cell);
}

void ClearExcepInfo(XinExcepInfo& info) {
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrDescription);
  // Resetting the pointers keeps a second call from freeing the same texts again.
  info = XinExcepInfo();
}

// Objects ---------------------------------------------------------------------------------------

uint32_t XinDispatch::Release() {
  // The new count is kept in a local because count_ is gone after the delete. The decrement is
  // atomic, so just one caller sees 0. Objects must come from new.
  const uint32_t left = --count_;
  if (left == 0)
    delete this;
  return left;
}

XinResult XinDispatch::QueryInterface(const char* iid, XinDispatch** out) {
  if (!out)
    return kXinFail;
  *out = nullptr;
  // std::string must not be built from null, so a null iid becomes empty text. Ids are compared as
  // exact text, letter case included.
  const std::string id(iid ? iid : "");
  if (id != kIidUnknown && id != kIidDispatch && !Implements(id))
    return kXinNoInterface;
  // The returned pointer is a reference of its own, so the caller owes a Release.
  AddRef();
  *out = this;
  return kXinOk;
}

bool XinDispatch::Implements(const std::string&) const { return false; }

XinResult XinDispatch::GetUserType(std::u16string&) { return kXinNoInterface; }

XinResult XinDispatch::GetClassInfo(std::shared_ptr<const XinTypeInfo>&) { return kXinNoInterface; }

// Type information -----------------------------------------------------------------------------

XinResult XinTypeInfo::GetImplTypeFlags(int32_t index, int32_t* flags) const {
  if (index < 0 || index >= ImplementedCount() || !flags)
    return kXinFail;
  *flags = implemented[static_cast<size_t>(index)].flags;
  return kXinOk;
}

XinResult XinTypeInfo::GetRefTypeInfo(int32_t index, std::shared_ptr<const XinTypeInfo>& info) const {
  // An entry without type information fails too, so success means a non-null info.
  if (index < 0 || index >= ImplementedCount() || !implemented[static_cast<size_t>(index)].info)
    return kXinFail;
  info = implemented[static_cast<size_t>(index)].info;
  return kXinOk;
}

XinResult XinTypeInfo::GetVarDesc(int32_t index, XinVarDesc* desc) const {
  if (index < 0 || index >= VariableCount() || !desc)
    return kXinFail;
  *desc = variables[static_cast<size_t>(index)].desc;
  return kXinOk;
}

XinResult XinTypeInfo::GetFuncDesc(int32_t index, XinFuncDesc* desc) const {
  if (index < 0 || index >= FunctionCount() || !desc || !functions[static_cast<size_t>(index)].describable)
    return kXinFail;
  *desc = functions[static_cast<size_t>(index)].desc;
  return kXinOk;
}

XinResult XinTypeInfo::GetNames(int32_t memberId, std::vector<std::u16string>& names, uint32_t max) const {
  names.clear();
  // Variables come first, so one with the same member id hides a function. A variable without a
  // name ends the search with a failure, whereas a function without names is passed over and a
  // later one with the same id can still answer.
  for (const Variable& variable : variables) {
    if (variable.desc.memberId != memberId)
      continue;
    if (variable.name.empty())
      return kXinFail;
    names.push_back(variable.name);
    return kXinOk;
  }
  for (const Function& function : functions) {
    if (function.desc.memberId != memberId || function.names.empty())
      continue;
    for (size_t index = 0; index < function.names.size() && index < max; ++index)
      names.push_back(function.names[index]);
    return kXinOk;
  }
  return kXinMemberNotFound;
}

XinResult XinTypeInfo::GetDocumentation(int32_t memberId, std::u16string& typeName, std::u16string& file,
                                        int32_t& context) const {
  // Single members have no documentation here, even when their id exists.
  if (memberId != kXinWholeType)
    return kXinMemberNotFound;
  typeName = name;
  file = helpFile;
  context = helpContext;
  return kXinOk;
}
