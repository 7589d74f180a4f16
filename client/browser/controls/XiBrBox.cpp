/*
 * Makes plain and layered boxes from the resource and fills them with their children. The register
 * functions enter the makers, which all go through MakeBox, and that hands each property to the
 * box's own ReadProperty. Both kinds get a child through MakeLayoutItem, but they treat an empty
 * result differently: a plain box passes the property on to the framework, a layered box reports
 * it.
 */
#include "client/browser/controls/XiBrBox.h"

#include "framework/XiResControlFactory.h"
#include "framework/resdef/XiResWindow.h"

XI_DEFINE_IDENTITY(XiBrBoxImp)
XI_DEFINE_IDENTITY(XiBrLayeredBoxesImp)

namespace {

//! The control the interface's maker makes of the reader's child, placed in the
//! interface's tree, and its layout item; empty when none is made.
XiControl MakeLayoutItem(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  // Children can only be made by a resource interface; without one the result is empty, just as
  // when the maker makes nothing of the property.
  XiResInterfaceImp* owner = ResInterfaceOf(itf);
  if (!owner)
    return XiControl();
  const XiControl made = owner->CreateChildControl(reader);
  return made ? made->ResolvePart(XiHandle<XiInterfaceImp>(owner)) : XiControl();
}

template <class Box>
XiControl& MakeBox(XiControl& result, XiResNodeReader& reader, Box* box, const XiHandle<XiImp>& itf) {
  // The lambda carries the interface along, since ReadProperty needs it for each child.
  return MakeResRead(result, reader, box, [&](Box& made) { return made.ReadProperty(reader, itf); });
}

} // namespace

void XiBrBoxImp::RegisterSet() { RegisterResClassFactory(kSetTypeId, &CreateSet); }

void XiBrBoxImp::RegisterClear() { RegisterResClassFactory(kClearTypeId, &CreateClear); }

XiControl& XiBrBoxImp::CreateSet(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                 const XiHandle<XiImp>& itf) {
  return MakeBox(result, reader, new XiBrBoxImp(true), itf);
}

XiControl& XiBrBoxImp::CreateClear(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                   const XiHandle<XiImp>& itf) {
  return MakeBox(result, reader, new XiBrBoxImp(false), itf);
}

bool XiBrBoxImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  if (const XiControl item = MakeLayoutItem(reader, itf)) {
    AddChild(item);
    return true;
  }
  return XiResBoxImp::ReadProperty(reader, itf);
}

void XiBrLayeredBoxesImp::Register() { RegisterResClassFactory(kTypeId, &Create); }

XiControl& XiBrLayeredBoxesImp::Create(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                       const XiHandle<XiImp>& itf) {
  return MakeBox(result, reader, new XiBrLayeredBoxesImp(), itf);
}

bool XiBrLayeredBoxesImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  const int32_t id = reader.GetPropertyId();
  // The id is tested before the maker is called, because the maker also places what it makes in
  // the interface's tree; a child of another kind would already be there when it was refused as a
  // layer.
  if (id != XiBrBoxImp::kSetTypeId && id != XiBrBoxImp::kClearTypeId)
    return XiResLayeredBoxesImp::ReadProperty(reader, itf);
  const XiControl item = MakeLayoutItem(reader, itf);
  // The class test makes the cast below valid.
  if (item && item->IsKindOf(XiBoxImp::StaticClassId()))
    AddLayer(XiHandle<XiBoxImp>(static_cast<XiBoxImp*>(item.Get())));
  else
    (void)reader.ReportUnexpectedProperty();
  // The property counts as handled even after a failure, so the report made here is not followed
  // by a second one.
  return true;
}
