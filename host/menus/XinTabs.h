// Native tab strips on native windows: the caller describes a tab control
// and its tabs in plain records, and these operations make, fill, select,
// move, show and remove the window's platform tab control through the tab
// controls its window core keeps. Main thread only.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

//! One tab of a description (made zeroed by XinTabAdd).
struct XinTab {
  char* text;         //!< a tab without text is not shown
  int32_t id;         //!< the tab's data in the control
  XinBitmap* bitmap;  //!< from XinBitmapLoad, or null
  int32_t word;       //!< kept with the tab
  char* text2;        //!< the tab's tooltip
  char* text3;        //!< the tab's status-bar text
  int16_t enabled;    //!< starts true
  int16_t selected;   //!< starts true; the first selected tab becomes current
};

//! A tab-control description (made zeroed by XinTabControlDefCreate).
struct XinTabControl {
  int32_t id;         //!< at least -1; operations on ids below 1 do nothing
  int32_t style;      //!< kept with the record
  int16_t flag;       //!< kept with the record
  int32_t tab_count;
  XinRect rect;       //!< the control's place in the window
  XinTab** tabs;
};

XinTabControl* XinTabControlDefCreate(int32_t id, const XinRect* rect, int16_t flag, int32_t style);
XinTab* XinTabAdd(XinTabControl* control);
void XinTabIdSet(XinTab* tab, int32_t id);
void XinTabTextSet(XinTab* tab, const char* text);
void XinTabText2Set(XinTab* tab, const char* text);
void XinTabText3Set(XinTab* tab, const char* text);
void XinTabBitmapSet(XinTab* tab, const char* name, const char* folder);
void XinTabSelectedSet(XinTab* tab, int16_t selected);
void XinTabControlTabSelectedSet(XinWindow* window, XinTabControl* control, int32_t tab_id, int16_t selected);
int16_t XinTabControlCreate(XinWindow* window, XinTabControl* control);
int16_t XinTabControlTabsAdd(XinWindow* window, XinTabControl* control);
void XinTabControlTabsRemove(XinWindow* window, XinTabControl* control);
void XinTabControlDestroy(XinWindow* window, XinTabControl* control);
void XinTabControlFree(XinTabControl* control);
void XinTabControlShow(XinWindow* window, XinTabControl* control, int16_t show);
int16_t XinTabControlRectGet(XinWindow* window, XinTabControl* control, XinRect* rect);
void XinTabControlRectSet(XinWindow* window, XinTabControl* control, const XinRect* rect);
//! The page area of the control, relative to the control; false without a platform control of any width.
int16_t XinTabControlDisplayRectGet(XinWindow* window, XinTabControl* control, XinRect* rect);
//! Enables or disables the shown tab with that id on the platform control and in the description.
void XinTabControlTabEnable(XinWindow* window, XinTabControl* control, int32_t tab_id, int16_t enabled);
//! The id of the selected tab; -1 when there is none or no control.
int32_t XinTabControlSelectedGet(XinWindow* window, XinTabControl* control);
//! Selects the tab; the window receives the control event of the change.
void XinTabControlSelect(XinWindow* window, XinTabControl* control, int32_t tab_id);
