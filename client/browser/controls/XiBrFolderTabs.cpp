#include "client/browser/controls/XiBrFolderTabs.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "core/XiResElementWriter.h"
#include "framework/XiResControlFactory.h"
#include "framework/resdef/XiResControls.h"
#include "framework/resdef/XiResProperties.h"
#include "framework/resdef/XiResWindow.h"
#include "host/menus/XinTabs.h"

XI_DEFINE_IDENTITY(XiBrFolderTabsTabImp)
XI_DEFINE_IDENTITY(XiBrFolderTabsImp)
XI_DEFINE_IDENTITY(XiBrFolderTabsHookImp)
static_assert(sizeof(XiBrFolderTabsHookImp) <= XiBrHookImp::kPooledBytes, "the hook fits a pooled block");

namespace {

//! Whether the control that holds the interface's focus lets it go: asked only of a created
//! interface whose focus check is on; otherwise it may.
bool CanLeaveFocus(XiBrInterfaceImp& itf) {
  if (!itf.IsCreated() || !itf.GetFocusCheck())
    return true;
  return itf.CheckFocusLeave();
}

} // namespace

void XiBrFolderTabsImp::Register(int32_t controlTypeId) { RegisterResClassFactory(controlTypeId, &Make); }

XiControl& XiBrFolderTabsImp::Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>&,
                                   const XiHandle<XiImp>& itf) {
  const XiResVariableContext scope = XiBrInterfaceImp::ReadingScopeFor(itf);
  return MakeResRead(result, reader, new XiBrFolderTabsImp(),
                     [&](XiBrFolderTabsImp& tabs) { return tabs.ReadProperty(reader, itf, scope); });
}

bool XiBrFolderTabsImp::ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf,
                                     const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case xi_br_props::kBinding: currentTab_.ReadFrom(reader); return true;
  case kTabId: ReadTab(reader, itf, scope); return true;
  case xi_br_props::kPopupMenu: menuName_ = reader.GetName(); return true;
  default: return XiResFolderTabsImp::ReadProperty(reader, itf);
  }
}

XiHandle<XiFolderTabsTabImp> XiBrFolderTabsImp::MakeTab(XinTab* entry) {
  return XiHandle<XiFolderTabsTabImp>(new XiBrFolderTabsTabImp(this, entry));
}

void XiBrFolderTabsImp::ReadTab(XiResNodeReader& reader, const XiHandle<XiImp>& itf,
                                const XiResVariableContext& scope) {
  const XiHandle<XiFolderTabsTabImp> made = AddTab();
  auto& tab = static_cast<XiBrFolderTabsTabImp&>(*made);
  ReadResElement(reader, [&] { return ReadTabProperty(reader, tab, itf, scope); });
  tab.AddToPage(XiControl(ResInterfaceOf(itf))); // an empty page for a tab the resource gave none
}

bool XiBrFolderTabsImp::ReadTabProperty(XiResNodeReader& reader, XiBrFolderTabsTabImp& tab,
                                        const XiHandle<XiImp>& itf, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case xi_br_props::kActions: XiResActionGroup::Create(tab.Actions(), reader, scope); return true;
  case kInitiallyCurrentId: tab.SetInitiallyCurrent(reader.GetBool()); return true;
  case kTabValueId: {
    // A constant of the resource: evaluated once in an empty scope; one that does not bind gives no value.
    XiValue value;
    if (EvaluateResExpression(reader, value))
      tab.SetTabValue(value);
    return true;
  }
  default: return XiResFolderTabsImp::ReadTabProperty(reader, tab, itf);
  }
}

XiHandle<XiHookImp> XiBrFolderTabsImp::MakeHook(XiClassId hookClass) {
  if (hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>(new XiBrFolderTabsHookImp(this));
  return XiResFolderTabsImp::MakeHook(hookClass);
}

void XiBrFolderTabsImp::SetEnabled(bool enabled) {
  enabledWanted_ = enabled ? 1 : 0;
  XiResFolderTabsImp::SetEnabled(enabled && writable_);
}

bool XiBrFolderTabsImp::ShowPopupMenu() { return XiBrShowKeyMenu(*this, menuName_); }

void XiBrFolderTabsImp::OnContextClick(XiPointEvent& event) {
  if (!XiBrShowContextMenu(*this, menuName_, &event.point))
    XiResFolderTabsImp::OnContextClick(event);
}

void XiBrFolderTabsImp::Redraw(const XiRect& rect) {
  if (const XiHandle<XiLayeredBoxesImp>& pages = GetPages())
    pages->Redraw(rect);
}

bool XiBrFolderTabsImp::OnNativeControl(XiControlEvent& event) {
  if (event.kind != kTabNotice)
    return XiResFolderTabsImp::OnNativeControl(event);
  if (event.tabChanging) {
    XiBrInterfaceImp* itf = XiBrInterfaceOf(*this);
    event.refuse = itf && !CanLeaveFocus(*itf) ? 1 : 0; // a veto keeps the current tab
    return true;
  }
  TabChanged(event.tabIndex);
  return true;
}

int32_t XiBrFolderTabsImp::CurrentTabId() const {
  return GetXiObject() && GetTabRecord() ? XinTabControlSelectedGet(GetNativeWindow(), GetTabRecord()) : -1;
}

void XiBrFolderTabsImp::StoreTabValue(const XiBrFolderTabsTabImp& tab) {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (context && currentTab_.GetExpression() && tab.GetTabValue())
    (void)currentTab_.EvaluateInto(*context, tab.GetTabValue()); // a value that yields nothing stores nothing
}

void XiBrFolderTabsImp::BindTabActions(XiBrContextImp& context) {
  for (int32_t index = 0; index < TabCount(); ++index)
    Tab(index).Actions().BindIfSet(context);
}

void XiBrFolderTabsImp::RunTabActions(XiBrFolderTabsTabImp& tab) {
  if (tab.Actions())
    (void)XiBrRunEventActions(*this, tab.Actions(), false); // the status is not looked at
}

bool XiBrFolderTabsImp::SelectTabNumber(int32_t number) {
  if (number < 1 || number > TabCount())
    return false;
  const int32_t id = Tab(number - 1).GetId();
  if (id != CurrentTabId())
    SelectTab(id); // the native tab set reports the selection: TabChanged runs
  return true;
}

void XiBrFolderTabsImp::TabChanged(int32_t tabId) {
  const XiControl hold(this);
  for (int32_t index = 0; index < TabCount(); ++index) {
    XiBrFolderTabsTabImp& tab = Tab(index);
    if (tab.GetId() != tabId)
      continue;
    const XiHandle<XiFolderTabsTabImp> keep(&tab);
    tab.ShowPage(); // the page container hides the other pages
    RunTabActions(tab); // they still see the previous value
    if (!IsTornDown())
      StoreTabValue(tab);
    return;
  }
}

void XiBrFolderTabsImp::SyncCurrentTab() {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (!IsCreated() || !context || !currentTab_.GetExpression())
    return;
  const XiValue value = currentTab_.Evaluate(*context, false);
  if (!value || value->IsNull())
    return;
  for (int32_t index = 0; index < TabCount(); ++index) {
    const XiBrFolderTabsTabImp& tab = Tab(index);
    if (!tab.GetTabValue() || tab.GetTabValue()->Compare(*value, kNullsFirst) != 0)
      continue;
    if (tab.GetId() != CurrentTabId() && tab.GetEntry())
      SelectTab(tab.GetId());
    return; // the first tab of the value
  }
}

void XiBrFolderTabsImp::UpdateEditable() {
  XiBrContextImp* context = XiBrContextOf(*this);
  // Only a binding to a field of a row that is found decides.
  if (!context || !currentTab_.GetExpression() || XiBrBoundColumn(currentTab_, *context) == -1)
    return;
  writable_ = XiBrBoundEditable(currentTab_, *context, writable_ != 0) ? 1 : 0;
  XiResFolderTabsImp::SetEnabled(writable_ && enabledWanted_);
}

void XiBrFolderTabsImp::OnBind(XiBrContextImp& context) {
  XiBrBindArgument(currentTab_, context);
  BindTabActions(context);
}

void XiBrFolderTabsImp::OnRefresh() {
  const XiControl hold(this);
  for (int32_t index = 0; index < TabCount(); ++index) {
    XiBrFolderTabsTabImp& tab = Tab(index);
    if (!tab.IsInitiallyCurrent())
      continue;
    StoreTabValue(tab);
    if (tab.GetEntry())
      SelectTab(tab.GetId()); // reported even when current: the tab's page, actions and value again
    break; // only the first marked tab
  }
  if (!IsTornDown())
    UpdateEditable();
}

void XiBrFolderTabsImp::OnValueChanged(const XiVariableList& changes) {
  XiBrContextImp* context = XiBrContextOf(*this);
  if (context && XiBrDependsOn(currentTab_, changes, *context))
    SyncCurrentTab();
}

void XiBrFolderTabsImp::OnWriteState(XiResElementWriter& writer) {
  // A writer that refuses an element leaves it out; the tabs have nothing to add to that.
  (void)writer.BeginById(kStateId);
  (void)writer.BeginById(xi_br_props::kId);
  (void)writer.AddValue(XiValue::InitFromLong(GetId()));
  if (GetTabRecord()) {
    (void)writer.BeginById(kInitiallyCurrentId);
    (void)writer.AddValue(XiValue::InitFromLong(CurrentTabId()));
  }
  (void)writer.End(kStateId);
}
