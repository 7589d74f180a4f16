/*
 * Keeps the lists of control makers and turns a definition element into a control. Registration
 * appends records, FindRecord searches a list from the front, and MakeByType calls the maker it
 * finds. A separately installed function can take over the reading of common properties.
 */
#include "framework/XiResControlFactory.h"

#include "core/XiArray.h"
#include "framework/resdef/XiResProperties.h"

namespace {

using FactoryList = XiTypedArray<XiHandle<XiResMakeInfoImp>>;

// The lists are created on first use, so start-up registration can run before anything else here
// is initialised. The enum value is the index: a new list kind needs another array entry.
FactoryList& Factories(XiResFactoryList list = XiResFactoryList::Main) {
  static FactoryList lists[4] = {FactoryList(10), FactoryList(10), FactoryList(10), FactoryList(10)};
  return lists[static_cast<int>(list)];
}

// The earliest usable record of an id wins. The list keeps ownership, so the pointer must not be
// held across a clearing of the list.
const XiResMakeInfoImp* FindRecord(XiResFactoryList list, int32_t id) {
  const FactoryList& factories = Factories(list);
  for (int32_t index = 0; index < factories.Count(); ++index) {
    const XiHandle<XiResMakeInfoImp>& record = *factories.SlotAt(index);
    // A record without a creator cannot build anything; it is passed over rather than called.
    if (record && record->GetId() == id && record->GetMaker())
      return record.Get();
  }
  return nullptr;
}

// Returned by reference so that the setter can assign it; null selects the built-in reader.
XiResControlPropertiesReader& CommonReader() {
  static XiResControlPropertiesReader reader = nullptr;
  return reader;
}

} // namespace

void RegisterMakeInfo(XiResFactoryList list, int32_t controlTypeId, XiResControlMaker maker) {
  Factories(list).Append(XiHandle<XiResMakeInfoImp>(new XiResMakeInfoImp(controlTypeId, maker)));
}

XiControl MakeByType(XiResFactoryList list, int32_t controlTypeId, XiResNodeReader& reader,
                     const XiHandle<XiImp>& parent, const XiHandle<XiImp>& itf) {
  XiControl result;
  const XiResMakeInfoImp* record = FindRecord(list, controlTypeId);
  return record ? record->GetMaker()(result, reader, parent, itf) : result;
}

bool HasResFactory(XiResFactoryList list, int32_t controlTypeId) { return FindRecord(list, controlTypeId) != nullptr; }

void RegisterResClassFactory(int32_t controlTypeId, XiResControlMaker maker) {
  RegisterMakeInfo(XiResFactoryList::Main, controlTypeId, maker);
}

void RegisterResButtonFactory(int32_t controlTypeId, XiResControlMaker maker) {
  RegisterMakeInfo(XiResFactoryList::Buttons, controlTypeId, maker);
}

void RegisterResFieldFactory(int32_t controlTypeId, XiResControlMaker maker) {
  RegisterMakeInfo(XiResFactoryList::Fields, controlTypeId, maker);
}

// The column kinds stay registered, as this leaves their list alone.
void ClearResClassFactories() {
  ClearResFactoryList(XiResFactoryList::Main);
  ClearResFactoryList(XiResFactoryList::Buttons);
  ClearResFactoryList(XiResFactoryList::Fields);
}

void ClearResFactoryList(XiResFactoryList list) { Factories(list).RemoveAll(); }

XiControl MakeResControl(XiResNodeReader& reader, const XiHandle<XiImp>& owner, const XiHandle<XiImp>& typedOwner) {
  return MakeByType(XiResFactoryList::Main, reader.GetPropertyId(), reader, owner, typedOwner);
}

void SetResControlPropertiesReader(XiResControlPropertiesReader reader) { CommonReader() = reader; }

// An installed reader replaces the built-in one entirely and receives even an empty control; the
// built-in path answers false for that.
bool ReadResControlProperties(XiResNodeReader& reader, const XiControl& control) {
  const XiResControlPropertiesReader common = CommonReader();
  if (common)
    return common(reader, control);
  return control && ReadResCommonProperties(reader, control);
}

bool ReadResFont(XiResNodeReader& reader, XiFont& font) { return ReadResFontDefinition(reader, font); }
