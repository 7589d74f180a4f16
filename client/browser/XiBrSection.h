// A section of a window: a form whose controls share one place of the
// window with the other sections of its layer number, of which one is shown
// at a time (the interface's ShowSection switches between them). It reads
// its name (3024), its layer number (3025), nested sections (3112, made by
// the interface like its own), fields as a form does and other controls
// (texts, buttons, lists), which stand on the interface. The other controls
// and the nested sections are shown only while the section is: hiding it
// hides them too, whichever of the nested ones their own layer shows.
#pragma once

#include "client/browser/XiBrForm.h"

#include <vector>

class XiBrInterfaceImp;

class XiBrSectionImp : public XiBrFormImp {
  XI_CHAINED_IDENTITY(XiBrSectionImp, XiBrFormImp)
public:
  static constexpr int32_t kTypeId = 3112;

  XiBrSectionImp() = default;
  ~XiBrSectionImp() override = default;

  //! A section read from the element the reader stands on, for the interface.
  static XiHandle<XiBrSectionImp> Make(XiResNodeReader& reader, XiBrInterfaceImp& itf);

  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;

  //! A form has no place of its own: the section keeps whether it is shown and shows or hides its controls.
  void SetShown(bool shown) override;
  bool IsShown() const override { return shown_ != 0; }
  //! The outer section (or the window) was shown or hidden: the controls and the nested sections follow.
  void SetParentShown(bool shown) override;

  const XiString& GetSectionName() const { return name_; }
  int32_t GetLayer() const { return layer_; }

private:
  bool ReadSectionProperty(XiResNodeReader& reader, XiBrInterfaceImp& itf);
  //! A control other than a field, made by the interface and held by the section; false for a field
  //! kind or an id that names no control.
  bool ReadHeldControl(XiResNodeReader& reader, XiBrInterfaceImp& itf);
  //! Tells the held controls and nested sections whether this one is visible: shown itself and inside
  //! a visible one.
  void ShowHeldControls();

  XiString name_;
  //! The nested sections and the controls other than fields read inside this one; the interface
  //! holds them, as all its controls, while it lives.
  std::vector<XiControlImp*> held_;
  int32_t layer_ = 0;
  uint8_t shown_ = 1;
  uint8_t outerShown_ = 1; // the outer section (or the window) is visible
};

//! The section's part in the hook walk. Its fields are its own children only (the form holds them; the
//! interface does not), so the walk reaches them through the section alone and the hook passes every
//! operation on, as the base does. Its other controls and nested sections stand on the interface and
//! are held here without being children: the walk reaches them once, from the interface.
class XiBrSectionHookImp : public XiBrHookImp {
  XI_CHAINED_IDENTITY(XiBrSectionHookImp, XiBrHookImp)
public:
  explicit XiBrSectionHookImp(XiBrSectionImp* section) : XiBrHookImp(section) {}
};
