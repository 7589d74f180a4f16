// Folder tabs: a row of tabs drawn by the native tab control above an area
// that shows one page at a time. Each tab owns one page, a vertical box of
// the page's controls; the pages are the layers of one layered-boxes control,
// which keeps exactly one of them visible. The control keeps its tabs' texts,
// ids, states and bitmaps in the native tab description and re-creates the
// native tabs from its own list whenever a tab is shown or hidden; a hidden
// tab has no native entry. Which page shows when the user picks a tab is the
// run-time variant's choice (on the tab-change event).
#pragma once

#include "framework/controls/XiBox.h"
#include "framework/controls/XiGroup.h"
#include "framework/controls/XiSelfDrawn.h"
#include "host/menus/XinTabs.h"

#include <vector>

class XiFolderTabsTabImp;

class XiFolderTabsImp : public XiSelfDrawnImp {
  XI_CHAINED_IDENTITY(XiFolderTabsImp, XiSelfDrawnImp)
public:
  XiFolderTabsImp(int32_t id, const XiRect& rect);
  ~XiFolderTabsImp() override;

  XiControl FindControl(int32_t id) override;
  XiHandle<XiImp> FindPart(int32_t id) override;
  bool WantsNativeEvents() const override;
  int32_t GetTabKind() const override;
  void SetEnabled(bool enabled) override;
  void SetRect(const XiRect& rect, bool redraw) override;
  void Draw(const XiRect& clip) override;
  void Remove() override;
  void CalcSize(const XiHandle<XiWindowImp>& reference) override;
  void Layout(const XiRect& rect, bool flag) override;
  void ApplyRect() override;
  void OnSize(XiSizeEvent& event) override;
  void OnXi46(const XiRect& rect) override;
  int32_t GetTabStopId() override;
  int32_t ChainTabStop(int32_t nextId) override;
  void AssignIds(XiIdListImp& list) override;
  void SetVisible(bool show) override;
  void AttachXiObject(XI_OBJ* object) override;

  //! A new tab with its native entry (the description is made by the first tab).
  XiHandle<XiFolderTabsTabImp> AddTab();
  //! Only before the XI objects exist: 0 top, 1 bottom, 2 left, 3 right.
  void SetTabPosition(int32_t code);
  void SetTabFlag(bool flag);
  //! Adds the page as a layer; the first page makes the layered boxes, added to the parent.
  void AddPage(const XiHandle<XiBoxImp>& page, const XiControl& parent);
  //! Selects the tab; the native layer reports the change as an event.
  void SelectTab(int32_t id);
  //! Re-creates the native tabs of the shown tabs, keeping the current tab while it is shown.
  void RebuildTabs();

  XinTabControl* GetTabRecord() const { return tabRecord_; }
  int32_t TabCount() const { return int32_t(tabs_.size()); }
  const XiHandle<XiFolderTabsTabImp>& TabAt(int32_t index) const { return tabs_.at(size_t(index)); }
  const XiHandle<XiLayeredBoxesImp>& GetPages() const { return pages_; }
  int32_t GetTabPosition() const { return tabPosition_; }
  bool PagesPlaced() const { return pagesPlaced_ != 0; }

protected:
  //! The object of a new tab over its native entry; kinds of tabs with more to them make their own.
  virtual XiHandle<XiFolderTabsTabImp> MakeTab(XinTab* entry);

private:
  bool HasNative() const { return GetXiObject() && tabRecord_; }
  void PlacePages(const XiRect& rect);

  XinTabControl* tabRecord_ = nullptr;
  int32_t tabPosition_ = 0;
  uint8_t tabFlag_ = 0;
  uint8_t shown_ = 1;
  std::vector<XiHandle<XiFolderTabsTabImp>> tabs_;
  XiHandle<XiLayeredBoxesImp> pages_;
  uint8_t pagesPlaced_ = 0;
};

class XiFolderTabsTabImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiFolderTabsTabImp, XiControlImp)
public:
  XiFolderTabsTabImp(XiFolderTabsImp* owner, XinTab* entry);

  int32_t GetId() const override;
  void SetId(int32_t id) override;
  bool IsEnabled() override;
  void SetEnabled(bool enabled) override;
  XiString GetText() override;
  void SetText(const XiString& text) override;
  bool IsShown() const override;
  XiControl GetParent() override;
  XiRect GetRect() override;
  void SetVisible(bool show) override;
  int32_t GetTabStopId() override;
  int32_t ChainTabStop(int32_t nextId) override;

  void SetTipText(const XiString& text);
  void SetStatusText(const XiString& text);
  using XiControlImp::SetBitmap;
  void SetBitmap(const XiString& name, const XiString& path);
  void SetPage(const XiHandle<XiBoxImp>& page, const XiControl& parent);
  //! A vertical box made the tab's page when it has none.
  void AddToPage(const XiControl& parent);
  void ShowPage();

  //! Writes every property into a new native entry (the owner's rebuild).
  void FillEntry(XinTab* entry);
  XinTab* GetEntry() const { return entry_; }
  void ForgetEntry() { entry_ = nullptr; }
  const XiHandle<XiBoxImp>& GetPage() const { return page_; }
  const XiString& GetTipText() const { return tipText_; }
  const XiString& GetStatusText() const { return statusText_; }

private:
  XiFolderTabsImp* owner_;
  XinTab* entry_;
  uint8_t shown_ = 1;
  XiString text_, tipText_, statusText_, bitmapName_, bitmapPath_;
  uint8_t enabled_ = 1;
  int32_t tabId_ = 0;
  XiHandle<XiBoxImp> page_;
};
