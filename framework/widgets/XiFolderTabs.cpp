/*
 * Drives a native tab control and the stacked pages that belong to its tabs. The first added tab
 * creates a native record that describes the tabs; it exists before the platform control, which is
 * made from it when the XI object is attached. Each tab object keeps its own texts, id and states
 * and copies them into its entry of the record, so the entries can be thrown away and filled again
 * when a tab is shown or hidden. The pages lie in one layered box, placed in the display area that
 * the native control reports.
 */
#include "framework/widgets/XiFolderTabs.h"

#include "framework/control/XiIdList.h"
#include "framework/controls/XiControlsLayout.h"

XI_DEFINE_IDENTITY(XiFolderTabsImp)
XI_DEFINE_IDENTITY(XiFolderTabsTabImp)

namespace {

// Turns an empty text into a null pointer for the tab setters; FillEntry leaves empty texts out
// instead.
const char* TextOrNull(const XiString& text) {
  return text.IsEmpty() ? nullptr : text.GetText();
}

} // namespace

// ---- the control ----

XiFolderTabsImp::XiFolderTabsImp(int32_t id, const XiRect& rect) : XiSelfDrawnImp(id, rect) {
  preferredWidth = preferredHeight = minWidth = minHeight = maxWidth = maxHeight = 0;
}

XiFolderTabsImp::~XiFolderTabsImp() {
  XinTabControlFree(tabRecord_);
}

// Looks at the control itself and then at its tabs, not into the pages. The first match wins, and
// an unknown id gives an empty handle.
XiControl XiFolderTabsImp::FindControl(int32_t id) {
  if (GetId() == id)
    return XiControl(this);
  for (const auto& tab : tabs_)
    if (tab->GetId() == id)
      return XiControl(tab.Get());
  return XiControl();
}

XiHandle<XiImp> XiFolderTabsImp::FindPart(int32_t) {
  return XiHandle<XiImp>();
}

bool XiFolderTabsImp::WantsNativeEvents() const {
  return true;
}

int32_t XiFolderTabsImp::GetTabKind() const {
  return 1;
}

void XiFolderTabsImp::SetEnabled(bool enabled) {
  XiSelfDrawnImp::SetEnabled(enabled);
  if (!tabRecord_)
    return;
  for (int32_t index = 0; index < tabRecord_->tab_count; ++index)
    tabRecord_->tabs[index]->enabled = enabled ? 1 : 0;
}

void XiFolderTabsImp::SetRect(const XiRect& rect, bool redraw) {
  XiSelfDrawnImp::SetRect(rect, redraw);
  if (HasNative())
    XinTabControlRectSet(GetNativeWindow(), tabRecord_, &rect);
}

void XiFolderTabsImp::Draw(const XiRect&) {
  // Makes up for a layout that could not place the pages because the native control gave no
  // display area. Once PlacePages has succeeded, drawing no longer does this work.
  if (pagesPlaced_ || !pages_)
    return;
  PlacePages(GetLayoutRect());
  XiSelfDrawnImp::ApplyRect();
  pages_->ApplyRect();
}

void XiFolderTabsImp::Remove() {
  XiSelfDrawnImp::Remove();
  // Only the platform control goes. The record stays until the destructor, so a later attach can
  // create the control from it again.
  if (GetNativeWindow() && tabRecord_)
    XinTabControlDestroy(GetNativeWindow(), tabRecord_);
}

void XiFolderTabsImp::CalcSize(const XiHandle<XiWindowImp>& reference) {
  if (!pages_) {
    preferredWidth = minWidth = 8;
    preferredHeight = minHeight = 28;
    maxWidth = maxHeight = 0;
    return;
  }
  pages_->CalcSize(reference);
  // The tab control adds 8 to the width and 28 to the height of its pages: pages that prefer 200 x
  // 100 give 208 x 128. Without pages, just these margins remain as the size.
  preferredWidth = pages_->preferredWidth + 8;
  minWidth = pages_->minWidth + 8;
  // A maximum of 0 is passed on as 0 and does not become 8.
  maxWidth = pages_->maxWidth == 0 ? 0 : pages_->maxWidth + 8;
  preferredHeight = pages_->preferredHeight + 28;
  minHeight = pages_->minHeight + 28;
  maxHeight = pages_->maxHeight == 0 ? 0 : pages_->maxHeight + 28;
}

void XiFolderTabsImp::Layout(const XiRect& rect, bool) {
  // The clamped rectangle is used for the control and the pages alike, so the pages cannot be laid
  // out for a larger area than the control takes.
  const XiRect placed = xi_controls::ClampToMaximum(*this, rect);
  SetLayoutRect(placed);
  PlacePages(placed);
}

void XiFolderTabsImp::PlacePages(const XiRect& rect) {
  XinRect display{};
  if (!pages_ || !XinTabControlDisplayRectGet(GetNativeWindow(), tabRecord_, &display))
    return;
  // Set only after the display area was obtained; as long as it is unset, Draw tries again. With
  // the control at top 10, left 20 and a display area from top 25, left 4, the pages start at top
  // 35, left 24.
  pagesPlaced_ = 1;
  // The display area is relative to the native control.
  pages_->Layout(XiRect(rect.top + display.top, rect.left + display.left, rect.top + display.bottom,
                        rect.left + display.right),
                 false);
}

void XiFolderTabsImp::ApplyRect() {
  XiSelfDrawnImp::ApplyRect();
  if (pages_)
    pages_->ApplyRect();
}

void XiFolderTabsImp::OnSize(XiSizeEvent& event) {
  // Inside a box the size does not follow the window directly, and a minimized window leaves the
  // last layout alone.
  if (IsInBox() || event.minimized)
    return;
  XiRect rect = GetRect();
  // Top and left stay where they are, while the bottom and right edges move to the window's height
  // and width.
  rect.bottom = event.height;
  rect.right = event.width;
  Layout(rect, false);
}

void XiFolderTabsImp::OnXi46(const XiRect&) {
  if (!HasNative())
    return;
  const XiRect rect = GetRect();
  XinTabControlRectSet(GetNativeWindow(), tabRecord_, &rect);
}

int32_t XiFolderTabsImp::GetTabStopId() {
  // The value -1 stands for no tab stop. The pages are asked first, then the tabs in order until
  // one has an id.
  int32_t id = pages_ ? pages_->GetTabStopId() : -1;
  for (size_t index = 0; id == -1 && index < tabs_.size(); ++index)
    id = tabs_[index]->GetTabStopId();
  return id;
}

int32_t XiFolderTabsImp::ChainTabStop(int32_t nextId) {
  if (pages_)
    nextId = pages_->ChainTabStop(nextId);
  // The chain is built from its end: each part is given the id that follows it and returns the one
  // its predecessor has to lead to, hence the reverse order.
  for (auto tab = tabs_.rbegin(); tab != tabs_.rend(); ++tab)
    nextId = (*tab)->ChainTabStop(nextId);
  return nextId;
}

void XiFolderTabsImp::AssignIds(XiIdListImp& list) {
  XiSelfDrawnImp::AssignIds(list);
  // Only tabs without an id get one, so an id set earlier is kept.
  for (const auto& tab : tabs_)
    if (tab->GetId() == 0)
      tab->SetId(list.TakeNextId());
}

void XiFolderTabsImp::SetVisible(bool show) {
  shown_ = show ? 1 : 0;
  if (HasNative())
    XinTabControlShow(GetNativeWindow(), tabRecord_, show ? 1 : 0);
  if (pages_)
    pages_->SetShown(show);
  XiSelfDrawnImp::SetVisible(show);
}

void XiFolderTabsImp::AttachXiObject(XI_OBJ* object) {
  XiSelfDrawnImp::AttachXiObject(object);
  // The record appears with the first tab, so a control without tabs makes no native control.
  if (!tabRecord_)
    return;
  // The id and the rectangle may have changed since the first AddTab put them into the record, so
  // both are renewed before creation.
  tabRecord_->id = GetId();
  tabRecord_->rect = GetRect();
  (void)XinTabControlCreate(GetNativeWindow(), tabRecord_); // without it the tabs stay a description
  // A SetVisible before creation could only store the state, so it is applied to the native
  // control here.
  if (!shown_)
    XinTabControlShow(GetNativeWindow(), tabRecord_, 0);
}

XiHandle<XiFolderTabsTabImp> XiFolderTabsImp::AddTab() {
  if (!tabRecord_) {
    // The record starts with the position and flag set so far; later changes are written to the
    // field and the record, until the XI object exists.
    const XiRect rect = GetRect();
    tabRecord_ = XinTabControlDefCreate(GetId(), &rect, tabFlag_, tabPosition_);
  }
  XiHandle<XiFolderTabsTabImp> tab = MakeTab(XinTabAdd(tabRecord_));
  tabs_.push_back(tab);
  return tab;
}

XiHandle<XiFolderTabsTabImp> XiFolderTabsImp::MakeTab(XinTab* entry) {
  return XiHandle<XiFolderTabsTabImp>(new XiFolderTabsTabImp(this, entry));
}

void XiFolderTabsImp::SetTabPosition(int32_t code) {
  // The position is fixed once the XI object exists. Before that it goes to the field, for a
  // record still to be made, and to the record if there is one.
  if (GetXiObject())
    return;
  tabPosition_ = code;
  if (tabRecord_)
    tabRecord_->style = code;
}

void XiFolderTabsImp::SetTabFlag(bool flag) {
  if (GetXiObject())
    return;
  tabFlag_ = flag ? 1 : 0;
  if (tabRecord_)
    tabRecord_->flag = tabFlag_;
}

void XiFolderTabsImp::AddPage(const XiHandle<XiBoxImp>& page, const XiControl& parent) {
  if (!pages_) {
    // All pages share one layered box. It is made and given to the parent with the first page; the
    // parent passed with later pages is not used here.
    pages_ = XiHandle<XiLayeredBoxesImp>(new XiLayeredBoxesImp(0));
    if (parent)
      parent->AddChild(XiControl(pages_.Get()));
  }
  pages_->AddLayer(page);
}

void XiFolderTabsImp::SelectTab(int32_t id) {
  // An id that belongs to none of the tabs is ignored and leaves the selection as it is.
  for (const auto& tab : tabs_)
    if (tab->GetId() == id) {
      XinTabControlSelect(GetNativeWindow(), tabRecord_, id);
      return;
    }
}

// Hiding or showing a tab means emptying the record and adding the visible tabs again in their
// order. The selected id is read before the removal, because it could not be asked for afterwards.
void XiFolderTabsImp::RebuildTabs() {
  if (!tabRecord_)
    return;
  // Before creation the window is null, and the calls below then work on the record alone.
  XinWindow* window = GetXiObject() ? GetNativeWindow() : nullptr;
  const int32_t current = XinTabControlSelectedGet(window, tabRecord_);
  XinTabControlTabsRemove(window, tabRecord_);
  bool currentShown = false;
  for (const auto& tab : tabs_) {
    if (!tab->IsShown()) {
      // The old entries went with the removal. A hidden tab has to drop its pointer, or its
      // setters would write to an entry that is gone.
      tab->ForgetEntry();
      continue;
    }
    tab->FillEntry(XinTabAdd(tabRecord_));
    if (tab->GetId() == current)
      currentShown = true;
  }
  (void)XinTabControlTabsAdd(window, tabRecord_); // no platform control before creation
  const int32_t now = XinTabControlSelectedGet(window, tabRecord_);
  if (currentShown) {
    // With tabs 1, 2 and 3 and tab 2 current, hiding tab 3 ends here, and tab 2 is selected again
    // only if the rebuild moved the selection. Hiding tab 2 itself goes on below.
    if (current != 0 && now != current)
      XinTabControlSelect(window, tabRecord_, current);
    return;
  }
  // The former current tab is gone: the new one is selected so that the change is reported.
  XinTabControlSelect(window, tabRecord_, now);
}

// ---- a tab ----

XiFolderTabsTabImp::XiFolderTabsTabImp(XiFolderTabsImp* owner, XinTab* entry)
    : XiControlImp(nullptr), owner_(owner), entry_(entry) {}

int32_t XiFolderTabsTabImp::GetId() const {
  return tabId_;
}

void XiFolderTabsTabImp::SetId(int32_t id) {
  // The id is kept in the tab as well as in its entry, so it survives a rebuild and can be set
  // while the tab is hidden.
  tabId_ = id;
  if (entry_)
    XinTabIdSet(entry_, id);
}

bool XiFolderTabsTabImp::IsEnabled() {
  return enabled_ != 0;
}

void XiFolderTabsTabImp::SetEnabled(bool enabled) {
  enabled_ = enabled ? 1 : 0;
  if (entry_)
    entry_->enabled = enabled_;
  // The entry only describes the tab, so an existing native control has to be told separately.
  if (owner_->GetXiObject() && owner_->GetNativeWindow())
    XinTabControlTabEnable(owner_->GetNativeWindow(), owner_->GetTabRecord(), tabId_, enabled_);
}

XiString XiFolderTabsTabImp::GetText() {
  return text_;
}

void XiFolderTabsTabImp::SetText(const XiString& text) {
  text_ = text;
  if (entry_)
    XinTabTextSet(entry_, TextOrNull(text));
}

bool XiFolderTabsTabImp::IsShown() const {
  return shown_ != 0;
}

XiControl XiFolderTabsTabImp::GetParent() {
  return XiControl(owner_);
}

XiRect XiFolderTabsTabImp::GetRect() {
  // A tab has no rectangle of its own and answers with that of the whole control.
  return owner_->GetRect();
}

void XiFolderTabsTabImp::SetVisible(bool show) {
  // Setting the same state again must not rebuild all tabs.
  if ((show ? 1 : 0) == shown_)
    return;
  shown_ = show ? 1 : 0;
  owner_->RebuildTabs();
}

int32_t XiFolderTabsTabImp::GetTabStopId() {
  return page_ ? page_->GetTabStopId() : -1;
}

int32_t XiFolderTabsTabImp::ChainTabStop(int32_t nextId) {
  // Without a page the id is handed through unchanged, so the chain skips this tab.
  return page_ ? page_->ChainTabStop(nextId) : nextId;
}

void XiFolderTabsTabImp::SetTipText(const XiString& text) {
  tipText_ = text;
  if (entry_)
    XinTabText2Set(entry_, TextOrNull(text));
}

void XiFolderTabsTabImp::SetStatusText(const XiString& text) {
  statusText_ = text;
  if (entry_)
    XinTabText3Set(entry_, TextOrNull(text));
}

void XiFolderTabsTabImp::SetBitmap(const XiString& name, const XiString& path) {
  // Both strings are stored so that a rebuild can set the bitmap again. A path takes precedence
  // over a name.
  bitmapName_ = name;
  bitmapPath_ = path;
  if (entry_)
    XinTabBitmapSet(entry_, path.IsEmpty() ? name.GetText() : path.GetText(), nullptr);
}

void XiFolderTabsTabImp::SetPage(const XiHandle<XiBoxImp>& page, const XiControl& parent) {
  // The tab keeps the page for its tab stops and for ShowPage, while the owner puts the same page
  // into its layered box for the layout.
  page_ = page;
  owner_->AddPage(page, parent);
}

void XiFolderTabsTabImp::AddToPage(const XiControl& parent) {
  // An existing page is kept, so repeated calls add only one box.
  if (page_)
    return;
  const XiHandle<XiBoxImp> page(new XiBoxImp(0, false));
  if (parent)
    parent->AddChild(XiControl(page.Get()));
  SetPage(page, parent);
}

void XiFolderTabsTabImp::ShowPage() {
  if (page_)
    page_->SetShown(true);
}

// Replays everything the tab has stored into a fresh entry, which knows nothing of the old one. A
// new property of a tab has to be added here too, or it is lost at the next rebuild.
void XiFolderTabsTabImp::FillEntry(XinTab* entry) {
  entry_ = entry;
  XinTabIdSet(entry, tabId_);
  entry->enabled = enabled_;
  if (owner_->GetXiObject() && owner_->GetNativeWindow())
    XinTabControlTabEnable(owner_->GetNativeWindow(), owner_->GetTabRecord(), tabId_, enabled_);
  if (!text_.IsEmpty())
    XinTabTextSet(entry, text_.GetText());
  if (!tipText_.IsEmpty())
    XinTabText2Set(entry, tipText_.GetText());
  if (!statusText_.IsEmpty())
    XinTabText3Set(entry, statusText_.GetText());
  if (!bitmapName_.IsEmpty() || !bitmapPath_.IsEmpty())
    XinTabBitmapSet(entry, bitmapPath_.IsEmpty() ? bitmapName_.GetText() : bitmapPath_.GetText(), nullptr);
}
