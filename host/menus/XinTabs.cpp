#include "host/menus/XinTabs.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/XinTabControl.h"
#include "host/frame/XinWCore.h"
#include "host/menus/XinMenus.h"
#include "host/native/XinApp.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinHostState.h"
#include "host/native/XinWindowRecord.h"

#include <QWidget>

namespace {

// The tab controls that hold a window's: the main frame's for the main
// window, the host's for document, print, docking-view and docking-bar windows.
XinTabControlSet* SetOf(XinWindow* window) {
  if (!window || !XinWindowRecordAlive(window))
    return nullptr;
  switch (window->kind) {
  case XinNativeKind::Main:
    return XinHost().main_frame ? &XinHost().main_frame->Core()->TabControls() : nullptr;
  case XinNativeKind::MdiChild:
  case XinNativeKind::Popup:
  case XinNativeKind::DockView:
  case XinNativeKind::DockBar:
    return window->core ? &window->core->TabControls() : nullptr;
  default:
    return nullptr;
  }
}

CXinTabControl* ControlOf(XinWindow* window, const XinTabControl* control) {
  XinTabControlSet* set = SetOf(window);
  return set && control ? set->Find(control->id) : nullptr;
}

void FreeTab(XinTab* tab) {
  XinMemoryFree(tab->text);
  XinMemoryFree(tab->text2);
  XinMemoryFree(tab->text3);
  XinBitmapDestroy(tab->bitmap);
  XinMemoryFree(tab);
}

void Replace(char*& slot, const char* text) {
  char* copy = XinTextDuplicate(text);
  XinMemoryFree(slot);
  slot = copy;
}

// Inserts the record's tabs at the end, each with its tooltip, status-bar
// text and enabled word, and makes the first selected one current.
bool AddTabs(XinTabControlSet& set, const XinTabControl& control) {
  for (int32_t index = 0; index < control.tab_count; ++index) {
    const XinTab& tab = *control.tabs[index];
    if (!tab.text || !*tab.text)
      continue; // the control's records follow the shown tabs
    int32_t data = tab.id;
    const QImage* picture = tab.bitmap ? &tab.bitmap->image : nullptr;
    const XinTabRecord::Entry record{QString::fromLocal8Bit(tab.text2), QString::fromLocal8Bit(tab.text3),
                                     tab.enabled};
    if (!set.InsertTab(control.id, QString::fromLocal8Bit(tab.text), &data, picture, &record))
      return false;
  }
  // The first selected tab among the shown ones: one left out for its empty text cannot be current.
  for (int32_t index = 0; index < control.tab_count; ++index) {
    const XinTab& tab = *control.tabs[index];
    if (tab.selected && tab.text && *tab.text) {
      (void)set.SelectTab(control.id, tab.id); // the tab was just inserted
      break;
    }
  }
  return true;
}

} // namespace

XinTabControl* XinTabControlDefCreate(int32_t id, const XinRect* rect, int16_t flag, int32_t style) {
  if (id < -1)
    return nullptr;
  auto* control = static_cast<XinTabControl*>(XinMemoryZeroAlloc(sizeof(XinTabControl)));
  control->id = id;
  control->flag = flag;
  control->style = style;
  if (rect)
    control->rect = *rect;
  return control;
}

XinTab* XinTabAdd(XinTabControl* control) {
  if (!control)
    return nullptr;
  const size_t bytes = sizeof(XinTab*) * static_cast<size_t>(control->tab_count + 1);
  auto* grown = static_cast<XinTab**>(control->tabs ? XinMemoryRealloc(control->tabs, bytes) : XinMemoryAlloc(bytes));
  if (!grown)
    return nullptr;
  control->tabs = grown;
  auto* tab = static_cast<XinTab*>(XinMemoryZeroAlloc(sizeof(XinTab)));
  tab->enabled = 1;
  tab->selected = 1;
  control->tabs[control->tab_count++] = tab;
  return tab;
}

void XinTabIdSet(XinTab* tab, int32_t id) {
  if (tab)
    tab->id = id;
}

void XinTabTextSet(XinTab* tab, const char* text) {
  if (tab)
    Replace(tab->text, text);
}

void XinTabText2Set(XinTab* tab, const char* text) {
  if (tab)
    Replace(tab->text2, text);
}

void XinTabText3Set(XinTab* tab, const char* text) {
  if (tab)
    Replace(tab->text3, text);
}

void XinTabBitmapSet(XinTab* tab, const char* name, const char* folder) {
  if (!tab)
    return;
  XinBitmapDestroy(tab->bitmap);
  tab->bitmap = XinBitmapLoad(name, folder, 0, nullptr, nullptr);
}

void XinTabSelectedSet(XinTab* tab, int16_t selected) {
  if (tab)
    tab->selected = selected;
}

void XinTabControlTabSelectedSet(XinWindow*, XinTabControl* control, int32_t tab_id, int16_t selected) {
  if (!control)
    return;
  for (int32_t index = 0; index < control->tab_count; ++index)
    if (control->tabs[index]->id == tab_id) {
      control->tabs[index]->selected = selected;
      return;
    }
}

int16_t XinTabControlCreate(XinWindow* window, XinTabControl* control) {
  XinTabControlSet* set = SetOf(window);
  if (!set || !control || control->id < 1)
    return 0;
  XinTabRecord definition;
  definition.id = control->id;
  definition.rect = control->rect;
  // The style word names the side of the tab row (0 top, 1 bottom, 2 left, 3 right), the flag multi-line rows.
  definition.side = control->style >= 0 && control->style <= 3 ? control->style : 0;
  definition.multi_line = control->flag;
  if (!set->AddTabControl(&definition))
    return 0;
  return AddTabs(*set, *control) ? 1 : 0;
}

int16_t XinTabControlTabsAdd(XinWindow* window, XinTabControl* control) {
  XinTabControlSet* set = SetOf(window);
  if (!set || !control || !set->Find(control->id))
    return 0;
  return AddTabs(*set, *control) ? 1 : 0;
}

void XinTabControlTabsRemove(XinWindow* window, XinTabControl* control) {
  if (!control)
    return;
  for (int32_t index = control->tab_count - 1; index >= 0; --index)
    FreeTab(control->tabs[index]);
  if (XinTabControlSet* set = SetOf(window))
    set->DeleteAllTabs(control->id);
  XinMemoryFree(control->tabs);
  control->tabs = nullptr;
  control->tab_count = 0;
}

void XinTabControlDestroy(XinWindow* window, XinTabControl* control) {
  if (XinTabControlSet* set = SetOf(window); set && control)
    set->RemoveTabControl(control->id);
}

void XinTabControlFree(XinTabControl* control) {
  if (!control)
    return;
  for (int32_t index = 0; index < control->tab_count; ++index)
    FreeTab(control->tabs[index]);
  XinMemoryFree(control->tabs);
  XinMemoryFree(control);
}

void XinTabControlShow(XinWindow* window, XinTabControl* control, int16_t show) {
  XinTabControlSet* set = SetOf(window);
  if (!set || !control)
    return;
  set->Show(control->id, show != 0);
  if (QWidget* owner = set->Owner())
    owner->update();
}

int16_t XinTabControlRectGet(XinWindow* window, XinTabControl* control, XinRect* rect) {
  CXinTabControl* platform = ControlOf(window, control);
  if (!platform || !rect)
    return 0;
  const QRect geometry = platform->geometry();
  *rect = XinRect{geometry.top(), geometry.left(), geometry.top() + geometry.height(),
                  geometry.left() + geometry.width()};
  return 1;
}

void XinTabControlRectSet(XinWindow* window, XinTabControl* control, const XinRect* rect) {
  XinTabControlSet* set = SetOf(window);
  if (set && control && rect)
    set->SetRect(control->id, *rect);
}

int16_t XinTabControlDisplayRectGet(XinWindow* window, XinTabControl* control, XinRect* rect) {
  CXinTabControl* platform = ControlOf(window, control);
  QRect area;
  if (!platform || !rect || !platform->GetDisplayRect(&area))
    return 0;
  *rect = XinRect{area.top(), area.left(), area.top() + area.height(), area.left() + area.width()};
  return 1;
}

void XinTabControlTabEnable(XinWindow* window, XinTabControl* control, int32_t tab_id, int16_t enabled) {
  if (!control)
    return;
  for (int32_t index = 0; index < control->tab_count; ++index)
    if (control->tabs[index]->id == tab_id)
      control->tabs[index]->enabled = enabled ? 1 : 0;
  if (CXinTabControl* platform = ControlOf(window, control))
    platform->SetTabEnabled(tab_id, enabled != 0);
}

int32_t XinTabControlSelectedGet(XinWindow* window, XinTabControl* control) {
  return ControlOf(window, control) ? SetOf(window)->CurrentTab(control->id) : -1;
}

void XinTabControlSelect(XinWindow* window, XinTabControl* control, int32_t tab_id) {
  // The control reports the selection to the window as its control event, also when the tab was current.
  if (XinTabControlSet* set = SetOf(window); set && control)
    (void)set->SelectAndReport(control->id, tab_id); // a tab that is not there selects nothing
}
