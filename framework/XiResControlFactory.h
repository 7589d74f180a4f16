// The registry of resource-defined control kinds and the readers of the
// properties that controls share.
//
// A control kind is registered under the property id of its definition
// element; making a control from an element takes the first record of the
// element's id and calls its maker with the definition reader (standing on
// the element) and the object that asks for the control. An element of an id
// without a record makes no control.
//
// Four lists are kept: the main list (the controls of a window's interface),
// the button kinds (the members of a button container), the field kinds (the
// fields of a form) and the column kinds of lists (filled and emptied by the
// browser lists); each finds the first record of an id.
//
// The properties common to all controls are read by the installed reader
// (SetResControlPropertiesReader); without one, by the common reader of the
// resource-defined controls (framework/resdef/XiResProperties.h).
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

enum class XiResFactoryList { Main, Buttons, Fields, Columns };

//! Appends a record to the list; an id already present is not checked.
void RegisterMakeInfo(XiResFactoryList list, int32_t controlTypeId, XiResControlMaker maker);
//! The control made by the first record of the id in the list; empty (and no message) without one.
XiControl MakeByType(XiResFactoryList list, int32_t controlTypeId, XiResNodeReader& reader,
                     const XiHandle<XiImp>& parent, const XiHandle<XiImp>& itf);
//! True when the list holds a record of the id.
bool HasResFactory(XiResFactoryList list, int32_t controlTypeId);

//! Appends a record; an id already present is not checked.
void RegisterResClassFactory(int32_t controlTypeId, XiResControlMaker maker);
void RegisterResButtonFactory(int32_t controlTypeId, XiResControlMaker maker);
void RegisterResFieldFactory(int32_t controlTypeId, XiResControlMaker maker);
//! Empties the main list, the button kinds and the field kinds.
void ClearResClassFactories();
//! Empties one list.
void ClearResFactoryList(XiResFactoryList list);
//! The control of the reader's current element through the first record of
//! its property id; empty without one.
XiControl MakeResControl(XiResNodeReader& reader, const XiHandle<XiImp>& owner, const XiHandle<XiImp>& typedOwner);

//! Applies the reader's current child to the control when it is a common
//! control property (true); false otherwise.
using XiResControlPropertiesReader = bool (*)(XiResNodeReader& reader, const XiControl& control);
void SetResControlPropertiesReader(XiResControlPropertiesReader reader);
bool ReadResControlProperties(XiResNodeReader& reader, const XiControl& control);

//! Font definition properties: the family keyword, the size, and the bold,
//! italic and underline flags.
inline constexpr int32_t kResFontFamilyId = 1517;
inline constexpr int32_t kResFontSizeId = 1518;
inline constexpr int32_t kResFontBoldId = 1523;
inline constexpr int32_t kResFontItalicId = 1524;
inline constexpr int32_t kResFontUnderlineId = 1797;

//! Opens the current child (600 when it is not composite) and reads it as a
//! font definition (ReadResFontDefinition). Always true.
bool ReadResFont(XiResNodeReader& reader, XiFont& font);
