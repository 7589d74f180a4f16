/*
 * Reads a section and passes visibility down to the controls and nested sections it holds. Reading
 * tries the section's own properties first, then controls other than fields, and leaves the rest
 * to the form. Two flags, the section's own and its surroundings', together decide what the held
 * controls are told.
 */
#include "client/browser/XiBrSection.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "framework/XiResControlFactory.h"

XI_DEFINE_IDENTITY(XiBrSectionImp)
XI_DEFINE_IDENTITY(XiBrSectionHookImp)

namespace {

constexpr int32_t kNameId = 3024;
constexpr int32_t kLayerId = 3025;

} // namespace

XiHandle<XiBrSectionImp> XiBrSectionImp::Make(XiResNodeReader& reader, XiBrInterfaceImp& itf) {
  const XiHandle<XiBrSectionImp> section(new XiBrSectionImp());
  ReadResElement(reader, [&] { return section->ReadSectionProperty(reader, itf); });
  return section;
}

bool XiBrSectionImp::ReadSectionProperty(XiResNodeReader& reader, XiBrInterfaceImp& itf) {
  switch (reader.GetPropertyId()) {
  case kNameId: name_ = reader.GetString(); return true;
  case kLayerId: layer_ = reader.GetShort(); return true;
  case kTypeId:
    // The section was read with its own flag already set, so it still has to learn whether its
    // surroundings are visible.
    if (XiBrSectionImp* nested = itf.ReadSection(reader)) {
      held_.push_back(nested);
      nested->SetParentShown(shown_ != 0 && outerShown_ != 0);
    }
    return true;
  default: return ReadHeldControl(reader, itf) || ReadProperty(reader, XiHandle<XiImp>(&itf));
  }
}

bool XiBrSectionImp::ReadHeldControl(XiResNodeReader& reader, XiBrInterfaceImp& itf) {
  if (HasResFactory(XiResFactoryList::Fields, reader.GetPropertyId()))
    return false; // the section's form holds its fields
  const XiControl control = itf.MakeControl(reader);
  if (!control)
    return false;
  // A form holds fields only: a text, button or list of the section stands on the interface, and the
  // section shows and hides it with itself.
  itf.AddChild(control);
  // This is a plain pointer: it outlives the local handle only because the interface took the
  // control as a child just before.
  held_.push_back(control.Get());
  control->SetParentShown(shown_ != 0 && outerShown_ != 0);
  return true;
}

XiHandle<XiHookImp> XiBrSectionImp::MakeHook(XiClassId hookClass) {
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrSectionHookImp(this));
  return XiBrFormImp::MakeHook(hookClass);
}

void XiBrSectionImp::SetShown(bool shown) {
  // The flag is stored before ShowHeldControls runs, because that method computes the visibility
  // from it.
  shown_ = shown ? 1 : 0;
  XiBrFormImp::SetShown(shown);
  ShowHeldControls();
}

void XiBrSectionImp::SetParentShown(bool shown) {
  XiBrFormImp::SetParentShown(shown);
  outerShown_ = shown ? 1 : 0;
  ShowHeldControls();
}

void XiBrSectionImp::ShowHeldControls() {
  // Both flags must be set: with shown_ 1 and outerShown_ 0 the controls are told false. A nested
  // section stores that as its outer flag and keeps its own, so it reappears with the outer
  // section only if it was itself shown.
  for (XiControlImp* control : held_)
    control->SetParentShown(shown_ != 0 && outerShown_ != 0);
}
