// The run-time folder tabs: resource folder tabs bound to a current-tab value
// (property 3495, a variable or a database field). Each tab (1769) may have a
// value that stands for it (3599, a constant of the resource), actions run
// when the user makes it current (3294) and a mark that the window's opening
// makes it current (1616). When a tab becomes current its page is shown, its
// actions run (they still see the previous value) and the value takes the
// tab's; when the value changes, the first tab of that value becomes current.
// Leaving the current tab is refused while the control that holds the focus
// refuses to give it up. The control is enabled for input only while both the
// program (SetEnabled) and the data (the bound field's database is not
// write-protected) allow it. 3627 names its context menu.
#pragma once

#include "client/browser/XiBrHook.h"
#include "framework/resdef/XiResWidgets.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>

class XiBrFolderTabsTabImp : public XiFolderTabsTabImp {
  XI_CHAINED_IDENTITY(XiBrFolderTabsTabImp, XiFolderTabsTabImp)
public:
  using XiFolderTabsTabImp::XiFolderTabsTabImp;
  ~XiBrFolderTabsTabImp() override = default;

  XiResActionGroup& Actions() { return actions_; }
  const XiValue& GetTabValue() const { return value_; }
  void SetTabValue(const XiValue& value) { value_ = value; }
  bool IsInitiallyCurrent() const { return initiallyCurrent_ != 0; }
  void SetInitiallyCurrent(bool on) { initiallyCurrent_ = on ? 1 : 0; }

private:
  XiResActionGroup actions_;
  XiValue value_;
  uint8_t initiallyCurrent_ = 0;
};

class XiBrFolderTabsImp : public XiResFolderTabsImp {
  XI_CHAINED_IDENTITY(XiBrFolderTabsImp, XiResFolderTabsImp)
public:
  static constexpr int32_t kTypeId = 1770;
  static constexpr int32_t kStateId = 3713;
  static constexpr int32_t kTabId = 1769;
  static constexpr int32_t kTabValueId = 3599;
  static constexpr int32_t kInitiallyCurrentId = 1616;
  //! The native notice of a tab selection.
  static constexpr int32_t kTabNotice = 13;

  XiBrFolderTabsImp() = default;
  ~XiBrFolderTabsImp() override = default;

  //! Enters the maker under the type id in the main list.
  static void Register(int32_t controlTypeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  bool ReadProperty(XiResNodeReader& reader, const XiHandle<XiImp>& itf, const XiResVariableContext& scope);

  //! Makes tab n (from 1, in list order) current unless it is; false, changing nothing, for another n.
  bool SelectTabNumber(int32_t number);
  //! The tab of the id became current: its page shows, its actions run, the value takes the tab's.
  void TabChanged(int32_t tabId);
  //! The value decides the tab: the first tab of that value becomes current.
  void SyncCurrentTab();

  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! What the program asks; the data may still keep the tabs disabled.
  void SetEnabled(bool enabled) override;
  bool ShowPopupMenu() override;
  void OnContextClick(XiPointEvent& event) override;
  //! The page container redraws; without one nothing does.
  void Redraw(const XiRect& rect) override;
  //! Tab notices: a change is vetoed while the focus control refuses to let go; a selection is taken.
  bool OnNativeControl(XiControlEvent& event) override;
  void UpdateEditable() override;

  // ---- the hook's operations
  void OnBind(XiBrContextImp& context);
  void OnRefresh();
  void OnValueChanged(const XiVariableList& changes);
  void OnWriteState(XiResElementWriter& writer);

  bool IsWritable() const { return writable_ != 0; }

protected:
  XiHandle<XiFolderTabsTabImp> MakeTab(XinTab* entry) override;

private:
  void ReadTab(XiResNodeReader& reader, const XiHandle<XiImp>& itf, const XiResVariableContext& scope);
  bool ReadTabProperty(XiResNodeReader& reader, XiBrFolderTabsTabImp& tab, const XiHandle<XiImp>& itf,
                       const XiResVariableContext& scope);
  XiBrFolderTabsTabImp& Tab(int32_t index) const { return static_cast<XiBrFolderTabsTabImp&>(*TabAt(index)); }
  //! The tab's value into the current-tab value (when both exist).
  void StoreTabValue(const XiBrFolderTabsTabImp& tab);
  void BindTabActions(XiBrContextImp& context);
  void RunTabActions(XiBrFolderTabsTabImp& tab);
  int32_t CurrentTabId() const;

  XiResActionArgument currentTab_;
  XiString menuName_;
  uint8_t enabledWanted_ = 1;
  uint8_t writable_ = 1;
};

class XiBrFolderTabsHookImp : public XiBrKindHookImp<XiBrFolderTabsImp> {
  XI_CHAINED_IDENTITY(XiBrFolderTabsHookImp, XiBrHookImp)
public:
  using XiBrKindHookImp::XiBrKindHookImp;

  void Bind(XiBrContextImp& context) override { Owner().OnBind(context); }
  void Open() override { Owner().OnRefresh(); }
  void Refresh(const XiVariableList& changes) override { Owner().OnValueChanged(changes); }
  void WriteDescription(XiResElementWriter& writer) override { Owner().OnWriteState(writer); }
};
