// The registry of resource-defined control kinds and the readers of the
// properties that controls share.
//
// A control kind is registered under the property id of its definition
// element; making a control from an element takes the first record of the
// element's id and calls its maker with the definition reader (standing on
// the element) and the object that asks for the control. An element of an id
// without a record makes no control.
//
// The properties common to all controls are read by the installed reader
// (SetResControlPropertiesReader); without one no child is a common property.
#pragma once

#include "framework/control/XiControl.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiMakeInfo.h"
#include "xi/XiFont.h"

#include <cstdint>

//! Fills the result with the control made from the definition, or leaves it
//! empty; the owner handles are the object that asks for the control.
using XiResControlMaker = XiControl& (*)(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& owner,
                                         const XiHandle<XiImp>& typedOwner);

class XiResMakeInfoImp : public XiMakeInfoImp {
public:
  XiResMakeInfoImp(int32_t id, XiResControlMaker maker) : XiMakeInfoImp(id), maker_(maker) {}
  ~XiResMakeInfoImp() override = default;

  XiResControlMaker GetMaker() const { return maker_; }

private:
  XiResControlMaker maker_;
};

//! Appends a record; an id already present is not checked.
void RegisterResClassFactory(int32_t controlTypeId, XiResControlMaker maker);
void ClearResClassFactories();
//! The control of the reader's current element through the first record of
//! its property id; empty without one.
XiControl MakeResControl(XiResNodeReader& reader, const XiHandle<XiImp>& owner, const XiHandle<XiImp>& typedOwner);

//! Applies the reader's current child to the control when it is a common
//! control property (true); false otherwise.
using XiResControlPropertiesReader = bool (*)(XiResNodeReader& reader, const XiControl& control);
void SetResControlPropertiesReader(XiResControlPropertiesReader reader);
bool ReadResControlProperties(XiResNodeReader& reader, const XiControl& control);

//! Font definition properties: the family keyword (its number 0 to 4 names
//! the family; any other number asks for the interface layer's default
//! font), the size, and the bold, italic and underline flags.
inline constexpr int32_t kResFontFamilyId = 1517;
inline constexpr int32_t kResFontSizeId = 1518;
inline constexpr int32_t kResFontBoldId = 1523;
inline constexpr int32_t kResFontItalicId = 1524;
inline constexpr int32_t kResFontUnderlineId = 1797;

//! Opens the current child (600 when it is not composite) and reads it as a
//! font definition (618 for another child); the shared font of what it gives
//! and the defaults for the rest goes to the handle. Always true.
bool ReadResFont(XiResNodeReader& reader, XiFont& font);
