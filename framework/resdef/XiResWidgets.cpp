/*
 * Fills the framework's further controls from resource elements. A maker hands a fresh control to
 * MakeResRead with a lambda that passes the reader on to the control's ReadProperty; this switches
 * on the property id, applies the value and returns true, or returns false for an id it does not
 * take. Values act in the order in which they are read, so a console's rectangle has to come
 * before its scroll bars and an image's size before its limits. Consoles and folder tabs also
 * receive the interface, because their scroll bars and pages become children of it.
 */
#include "framework/resdef/XiResWidgets.h"

#include "framework/resdef/XiResControls.h"
#include "framework/resdef/XiResProperties.h"
#include "framework/resdef/XiResWindow.h"
#include "host/native/XinApp.h"
#include "host/services/XinFiles.h"
#include "xi/XiPrefs.h"

XI_DEFINE_IDENTITY(XiResIconImp)
XI_DEFINE_IDENTITY(XiResAnimationImp)
XI_DEFINE_IDENTITY(XiResActiveXImp)
XI_DEFINE_IDENTITY(XiResConsoleImp)
XI_DEFINE_IDENTITY(XiResFolderTabsImp)
XI_DEFINE_IDENTITY(XiResShortcutBarImp)
XI_DEFINE_IDENTITY(XiResShortcutBarSectionImp)
XI_DEFINE_IDENTITY(XiResShortcutBarEntryImp)
XI_DEFINE_IDENTITY(XiResImageImp)

namespace {

// These numbers are matched against the ids stored in resources, so a constant may be renamed but
// its value must stay.
enum : int32_t {
  kName = 1004,
  kId = 1050,
  kText = 1065,
  kDisabled = 1504,
  kHidden = 1510,
  kIconId = 1570,
  kVideoFile = 1046,
  kRepeat = 1766,
  kKeepAspect = 1897,
  kProgId = 1076,
  kInset = 1677,
  kHorizontalBar = 1678,
  kVerticalBar = 1679,
  kTitle = 1572,
  kFont = 1557,
  kTabSide = 1540,
  kTabFlag = 1768,
  kTab = 1769,
  kTabIgnored = 1616,
  kTabBitmap = 1704,
  kTip = 1765,
  kStatusText = 1762,
  // Both box ids occur at two levels: inside a tab they give that tab's page, directly under the
  // folder tabs they give one more layer of pages.
  kHorizontalBox = 1884,
  kVerticalBox = 1885,
  kFillHeight = 1690,
  kFillWidth = 1691,
  kLargeBitmap = 1772,
  kSmallBitmap = 1771,
  kWidth = 1731,
  kHeight = 1732,
  kMinWidth = 1892,
  kMaxWidth = 1893,
  kMinHeight = 1894,
  kMaxHeight = 1895,
};

//! The id and the defined rectangle's sides (and their second rectangle's, when asked).
bool IsPlaceProperty(int32_t id, bool second) {
  // With second false, 1727 is refused although 1513 passes; the console asks this way, the
  // shortcut bar asks with second true.
  return id == kId || (id >= 1513 && id <= 1516) || (second && id >= 1727 && id <= 1730);
}

//! True when the native file locator finds the name (searching the folder when one is given).
bool Locate(const XiString& name, const XiString* folder) {
  // With no folder given, the locator's search folder is left as it stands.
  if (folder)
    XinFileSearchFolderSet(folder->GetText());
  char* path = XinFileLocate(name.GetText(), 1);
  if (!path)
    return false;
  // The path only proves that the file can be found. It has to be freed here, and callers go on to
  // store the name, not this path.
  XinMemoryFree(path);
  return true;
}

//! A layout box made and placed by the interface; empty when it makes none.
XiHandle<XiBoxImp> MakeBox(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  XiResInterfaceImp* owner = ResInterfaceOf(itf);
  // CreateChildControl has already made the control a child of the interface when it returns, so
  // callers only give the box its role as a page.
  const XiControl made = owner ? owner->CreateChildControl(reader) : XiControl();
  // The class test guards the downcast below; a control of another class gives an empty handle.
  if (!made || !made->IsKindOf(XiBoxImp::StaticClassId()))
    return XiHandle<XiBoxImp>();
  return XiHandle<XiBoxImp>(static_cast<XiBoxImp*>(made.Get()));
}

//! Reads a text that may be given as 1004 or 1065.
bool IsTitle(int32_t id) { return id == kName || id == kText; }

} // namespace

// Icon.

XiResIconImp::XiResIconImp() : XiIconImp(0, 0, XiRect()) {}

// Hidden is applied inverted: a true 1510 calls SetShown(false). Ids without a case here go to the
// shared control properties, whose answer is passed on.
bool XiResIconImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kHidden: SetShown(!reader.GetBool()); return true;
  case kIconId: SetIconId(reader.GetShort()); return true;
  default: return ReadResControlProperties(reader, XiControl(this));
  }
}

// Animation.

XiResAnimationImp::XiResAnimationImp() : XiAnimationImp(0, XiRect(), XiString(), false) {}

bool XiResAnimationImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kVideoFile: {
    const XiString name = reader.GetString();
    // The file is looked for before its name is stored, so a name that cannot be found is reported
    // and the animation keeps the one it had. The result is true either way, since the id itself
    // was known.
    if (Locate(name, nullptr))
      SetFileName(name);
    else
      (void)reader.ReportInvalidValue();
    return true;
  }
  case kRepeat: SetRepeat(reader.GetBool()); return true;
  case kKeepAspect: SetKeepAspect(reader.GetBool()); return true;
  default: return ReadResControlProperties(reader, XiControl(this));
  }
}

// ActiveX container.

XiResActiveXImp::XiResActiveXImp() : XiActiveXImp(0, XiRect(), XiString()) {}

bool XiResActiveXImp::ReadProperty(XiResNodeReader& reader) {
  if (reader.GetPropertyId() != kProgId)
    return ReadResControlProperties(reader, XiControl(this));
  SetProgId(reader.GetString());
  return true;
}

// Console.

XiResConsoleImp::XiResConsoleImp() : XiConsoleImp(0, XiRect()) {}

// Places the bar against the console's defined rectangle as it stands at this moment. The sides
// 1513 to 1516 must therefore have been read before 1678 or 1679; a side read later does not move
// a bar already made.
void XiResConsoleImp::AddScrollBar(XiResNodeReader& reader, const XiHandle<XiImp>& itf, bool horizontal) {
  const int32_t id = reader.GetShort();
  XiRect rect = GetDefinedRect();
  if (horizontal) {
    // The bar lies below the console and keeps its left and right. If the console's bottom is 200,
    // preference 16 is 2 and preference 18 is 16, the bar runs from 202 to 218.
    rect.top = rect.bottom + int32_t(xi_get_pref(16));
    rect.bottom = rect.top + int32_t(xi_get_pref(18));
  } else {
    // The same to the right of the console, keeping its top and bottom, with preference 17 as the
    // bar's width.
    rect.left = rect.right + int32_t(xi_get_pref(16));
    rect.right = rect.left + int32_t(xi_get_pref(17));
  }
  // The defined rectangle is in pixels: the bar takes it as its pixel rectangle.
  const XiHandle<XiConsoleScrollImp> bar(
      new XiConsoleScrollImp(id, XiRect(), horizontal, XiHandle<XiConsoleImp>(this)));
  bar->SetPixelRect(rect);
  if (horizontal)
    SetHorizontalBar(bar.Get());
  else
    SetVerticalBar(bar.Get());
  // The console is told of its bar in any case; only with an interface does the bar also become a
  // child there.
  if (XiResInterfaceImp* owner = ResInterfaceOf(itf))
    owner->AddChild(XiControl(bar.Get()));
}

bool XiResConsoleImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  const int32_t id = reader.GetPropertyId();
  switch (id) {
  case kInset:
    // Giving an inset also switches on showing before creation, whatever the value, 0 included.
    SetInset(reader.GetShort());
    ShowBeforeCreation(true);
    return true;
  case kHorizontalBar: AddScrollBar(reader, itf, true); return true;
  case kVerticalBar: AddScrollBar(reader, itf, false); return true;
  case kTitle: SetTitle(reader.GetString()); return true;
  case kFont: {
    XiFont font;
    // The font is set only when the definition could be read; otherwise the console keeps the font
    // it had.
    if (ReadResFont(reader, font))
      SetFont(font);
    return true;
  }
  // The filter comes first, so that common properties a console does not take, such as 1504 or
  // 1510, yield false instead of being applied.
  default: return IsPlaceProperty(id, false) && ReadResControlProperties(reader, XiControl(this));
  }
}

// Folder tabs.

XiResFolderTabsImp::XiResFolderTabsImp() : XiFolderTabsImp(0, XiRect()) {}

bool XiResFolderTabsImp::ReadTabProperty(XiResNodeReader& reader, XiFolderTabsTabImp& tab,
                                         const XiHandle<XiImp>& itf) {
  switch (reader.GetPropertyId()) {
  case kId: tab.SetId(reader.GetShort()); return true;
  case kText: tab.SetText(reader.GetString()); return true;
  case kDisabled: tab.SetEnabled(!reader.GetBool()); return true;
  // The element is stepped over with all it holds and counts as read, so its contents are not
  // taken for further tab properties.
  case kTabIgnored: SkipResElement(reader); return true;
  case kTabBitmap: {
    const XiString name = reader.GetString();
    const XiString folder = ResApplicationName();
    // The name is searched for in the application's folder, and the tab is given the same name and
    // folder pair that was just found to work.
    if (Locate(name, &folder))
      tab.SetBitmap(name, folder);
    else
      (void)reader.ReportInvalidValue();
    return true;
  }
  case kTip: tab.SetTipText(reader.GetString()); return true;
  case kStatusText: tab.SetStatusText(reader.GetString()); return true;
  case kHorizontalBox:
  case kVerticalBox: {
    const XiHandle<XiBoxImp> page = MakeBox(reader, itf);
    // Without a box the tab stays without a page from this element, yet the property counts as
    // read.
    if (page)
      tab.SetPage(page, XiControl(ResInterfaceOf(itf)));
    return true;
  }
  default: return false;
  }
}

void XiResFolderTabsImp::ReadTab(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  // The tab is added before its properties are read, so tabs are added in the order of the
  // resource.
  const XiHandle<XiFolderTabsTabImp> tab = AddTab();
  // Should no tab have been made, the lambda answers false for its children and never dereferences
  // the empty handle.
  ReadResElement(reader, [&] { return tab && ReadTabProperty(reader, *tab, itf); });
}

bool XiResFolderTabsImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf) {
  switch (reader.GetPropertyId()) {
  case kTabSide:
    // The positions do not follow the keyword numbers: top is 0, bottom 1, left 2 and right 3, so
    // 1515 gives 1 while 1514 gives 2.
    switch (reader.GetKeyword()) {
    case 1513: SetTabPosition(0); break;
    case 1515: SetTabPosition(1); break;
    case 1514: SetTabPosition(2); break;
    case 1516: SetTabPosition(3); break;
    default: (void)reader.ReportInvalidValue(); break;
    }
    return true;
  case kTabFlag: SetTabFlag(reader.GetBool()); return true;
  case kTab: ReadTab(reader, itf); return true;
  case kHorizontalBox:
  case kVerticalBox: {
    // The box joins the pages' layered boxes as one more layer instead of replacing them: replaced,
    // the tabs' pages would be placed by no control, or would all show side by side in a plain box.
    const XiHandle<XiBoxImp> pages = MakeBox(reader, itf);
    if (pages) {
      pages->SetInBox(true);
      AddPage(pages, XiControl(ResInterfaceOf(itf)));
    }
    return true;
  }
  default: return ReadResControlProperties(reader, XiControl(this));
  }
}

// Shortcut bar, its sections and entries.

XiResShortcutBarImp::XiResShortcutBarImp() = default;

bool XiResShortcutBarImp::ReadProperty(XiResNodeReader& reader) {
  const int32_t id = reader.GetPropertyId();
  // Titles are taken before the switch and as plain strings, whereas the common control properties
  // treat 1065 as an expression.
  if (IsTitle(id)) {
    SetTitle(reader.GetString());
    return true;
  }
  switch (id) {
  case kFillHeight: SetFillHeight(reader.GetBool()); return true;
  case kFillWidth: SetFillWidth(reader.GetBool()); return true;
  // Only the listed common properties get through; 1504, for example, gives false and leaves the
  // bar unchanged.
  default: return (id == kHidden || IsPlaceProperty(id, true)) && ReadResControlProperties(reader, XiControl(this));
  }
}

// Sections and entries have no fallback to the common control properties, so a side such as 1513
// gives false here.
bool XiResShortcutBarSectionImp::ReadProperty(XiResNodeReader& reader) {
  const int32_t id = reader.GetPropertyId();
  if (IsTitle(id)) {
    title = reader.GetString();
    return true;
  }
  switch (id) {
  // The local id, the property's number, hides the member of the same name, hence the explicit
  // this.
  case kId: this->id = reader.GetShort(); return true;
  case kTip: tipText = reader.GetString(); return true;
  case kHidden: SetShown(!reader.GetBool()); return true;
  default: return false;
  }
}

bool XiResShortcutBarEntryImp::ReadProperty(XiResNodeReader& reader) {
  const int32_t id = reader.GetPropertyId();
  if (IsTitle(id)) {
    text = reader.GetString();
    return true;
  }
  switch (id) {
  case kId: this->id = reader.GetShort(); return true;
  case kTip: tipText = reader.GetString(); return true;
  case kHidden: SetShown(!reader.GetBool()); return true;
  case kLargeBitmap:
    ReadResBitmap(reader, ResApplicationName(), largeBitmap, true);
    // An entry with only a large bitmap uses it as the small one too. A small bitmap read earlier
    // is kept.
    if (!smallBitmap)
      smallBitmap = largeBitmap;
    return true;
  case kSmallBitmap: ReadResBitmap(reader, ResApplicationName(), smallBitmap, true); return true;
  default: return false;
  }
}

// Image.

XiResImageImp::XiResImageImp() = default;

bool XiResImageImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kHidden: SetShown(!reader.GetBool()); return true;
  case kWidth: {
    // The width also sets its limits to half and double: 101 gives a minimum of 50 (the division
    // drops the remainder) and a maximum of 202. Limits read earlier are overwritten, so 1892 and
    // 1893 take effect only after 1731.
    const int32_t width = reader.GetShort();
    preferredWidth = width;
    minWidth = width / 2;
    maxWidth = width * 2;
    return true;
  }
  case kHeight: {
    // The height sets its limits in the same way, so 1894 and 1895 have to follow 1732.
    const int32_t height = reader.GetShort();
    preferredHeight = height;
    minHeight = height / 2;
    maxHeight = height * 2;
    return true;
  }
  case kMinWidth: minWidth = reader.GetShort(); return true;
  case kMaxWidth: maxWidth = reader.GetShort(); return true;
  case kMinHeight: minHeight = reader.GetShort(); return true;
  case kMaxHeight: maxHeight = reader.GetShort(); return true;
  case kKeepAspect: SetKeepAspect(reader.GetBool()); return true;
  default: return ReadResControlProperties(reader, XiControl(this));
  }
}

// Makers.

XiControl& MakeResIcon(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&, const XiHandle<XiImp>&) {
  // The makers share one signature so that a pointer to any of them fits the factory; handles a
  // maker does not need stay unnamed.
  return MakeResRead(result, reader, new XiResIconImp(), [&](XiResIconImp& c) { return c.ReadProperty(reader); });
}

XiControl& MakeResAnimation(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                            const XiHandle<XiImp>&) {
  return MakeResRead(result, reader, new XiResAnimationImp(),
                     [&](XiResAnimationImp& c) { return c.ReadProperty(reader); });
}

XiControl& MakeResActiveX(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                          const XiHandle<XiImp>&) {
  return MakeResRead(result, reader, new XiResActiveXImp(), [&](XiResActiveXImp& c) { return c.ReadProperty(reader); });
}

XiControl& MakeResConsole(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                          const XiHandle<XiImp>& itf) {
  // The lambda captures the interface by reference, which holds because the handle belongs to the
  // caller and outlives this call.
  return MakeResRead(result, reader, new XiResConsoleImp(),
                     [&](XiResConsoleImp& c) { return c.ReadProperty(reader, itf); });
}

XiControl& MakeResFolderTabs(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                             const XiHandle<XiImp>& itf) {
  return MakeResRead(result, reader, new XiResFolderTabsImp(),
                     [&](XiResFolderTabsImp& c) { return c.ReadProperty(reader, itf); });
}

XiControl& MakeResShortcutBar(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                              const XiHandle<XiImp>&) {
  return MakeResRead(result, reader, new XiResShortcutBarImp(),
                     [&](XiResShortcutBarImp& c) { return c.ReadProperty(reader); });
}

XiControl& MakeResImage(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&, const XiHandle<XiImp>&) {
  return MakeResRead(result, reader, new XiResImageImp(), [&](XiResImageImp& c) { return c.ReadProperty(reader); });
}

// The type id comes from the caller, so the maker itself does not know under which number it is
// found.
void RegisterResIcon(int32_t controlTypeId) { RegisterResClassFactory(controlTypeId, &MakeResIcon); }
void RegisterResAnimation(int32_t controlTypeId) { RegisterResClassFactory(controlTypeId, &MakeResAnimation); }
