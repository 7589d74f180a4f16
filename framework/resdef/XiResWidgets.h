// The resource-defined variants of the framework's further controls: icons,
// animations, ActiveX containers, consoles, folder tabs with their tabs,
// shortcut bars with their sections and entries, and images.
//
//   icon          1510 hidden, 1570 icon id
//   animation     1046 video file (located), 1766 repeat, 1897 keep aspect
//   ActiveX       1076 program id
//   console       1677 inset, 1678/1679 horizontal and vertical scroll-bar
//                 ids, 1572 title, 1557 font; of the common ones only the id
//                 and the defined rectangle
//   folder tabs   1540 tab side, 1768 tab flag, 1769 tab { 1050 id, 1065
//                 text, 1504 disabled, 1616 (ignored), 1704 bitmap file, 1765
//                 tip, 1762 status text, 1884/1885 page }, 1884/1885 pages
//   shortcut bar  1004/1065 title, 1690/1691 fill height and width; of the
//                 common ones 1050, 1510, 1513-1516, 1727-1730
//   section       1050 id, 1004/1065 title, 1765 tip, 1510 hidden
//   entry         1050 id, 1004/1065 text, 1765 tip, 1510 hidden, 1772 large
//                 and 1771 small bitmap
//   image         1510 hidden, 1731/1732 sizes, 1892-1895 limits, 1897 keep aspect
#pragma once

#include "framework/XiResControlFactory.h"
#include "framework/widgets/XiActiveX.h"
#include "framework/widgets/XiAnimation.h"
#include "framework/widgets/XiConsole.h"
#include "framework/widgets/XiFolderTabs.h"
#include "framework/widgets/XiIcon.h"
#include "framework/widgets/XiImage.h"
#include "framework/widgets/XiShortcutBar.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>

class XiResIconImp : public XiIconImp {
  XI_CHAINED_IDENTITY(XiResIconImp, XiIconImp)
public:
  XiResIconImp();
  bool ReadProperty(XiResNodeReader& reader);
};

class XiResAnimationImp : public XiAnimationImp {
  XI_CHAINED_IDENTITY(XiResAnimationImp, XiAnimationImp)
public:
  XiResAnimationImp();
  bool ReadProperty(XiResNodeReader& reader);
};

class XiResActiveXImp : public XiActiveXImp {
  XI_CHAINED_IDENTITY(XiResActiveXImp, XiActiveXImp)
public:
  XiResActiveXImp();
  bool ReadProperty(XiResNodeReader& reader);
};

class XiResConsoleImp : public XiConsoleImp {
  XI_CHAINED_IDENTITY(XiResConsoleImp, XiConsoleImp)
public:
  XiResConsoleImp();
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf);

private:
  void AddScrollBar(XiResNodeReader& reader, const XiHandle<XiImp>& itf, bool horizontal);
};

class XiResFolderTabsImp : public XiFolderTabsImp {
  XI_CHAINED_IDENTITY(XiResFolderTabsImp, XiFolderTabsImp)
public:
  XiResFolderTabsImp();
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf);

protected:
  //! One property of a tab; false for an id of no tab property.
  bool ReadTabProperty(XiResNodeReader& reader, XiFolderTabsTabImp& tab, const XiHandle<XiImp>& itf);

private:
  void ReadTab(XiResNodeReader& reader, const XiHandle<XiImp>& itf);
};

class XiResShortcutBarImp : public XiShortcutBarImp {
  XI_CHAINED_IDENTITY(XiResShortcutBarImp, XiShortcutBarImp)
public:
  XiResShortcutBarImp();
  bool ReadProperty(XiResNodeReader& reader);
};

class XiResShortcutBarSectionImp : public XiShortcutBarSectionImp {
  XI_CHAINED_IDENTITY(XiResShortcutBarSectionImp, XiShortcutBarSectionImp)
public:
  bool ReadProperty(XiResNodeReader& reader);
};

class XiResShortcutBarEntryImp : public XiShortcutBarEntryImp {
  XI_CHAINED_IDENTITY(XiResShortcutBarEntryImp, XiShortcutBarEntryImp)
public:
  bool ReadProperty(XiResNodeReader& reader);
};

class XiResImageImp : public XiImageImp {
  XI_CHAINED_IDENTITY(XiResImageImp, XiImageImp)
public:
  XiResImageImp();
  bool ReadProperty(XiResNodeReader& reader);
};

XiControl& MakeResIcon(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);
XiControl& MakeResAnimation(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);
XiControl& MakeResActiveX(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);
XiControl& MakeResConsole(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);
XiControl& MakeResFolderTabs(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);
XiControl& MakeResShortcutBar(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);
XiControl& MakeResImage(XiControl&, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&);

//! The registration routines of the icon and animation kinds (start-up passes 1631 and 1767).
void RegisterResIcon(int32_t controlTypeId);
void RegisterResAnimation(int32_t controlTypeId);
