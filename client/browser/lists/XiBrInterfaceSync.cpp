// The interface's side of its synchronised list sets: the sets are bound
// before the native objects are made, and the lists' column events and their
// requests for a resync are offered to them. One dispatch runs at a time: what
// a set does to the other lists of the window is not dispatched again.
#include "client/browser/XiBrInterface.h"

#include "client/browser/lists/XiBrList.h"
#include "client/browser/lists/XiBrSyncListSet.h"

#include <algorithm>

namespace {

//! Sets the flag for the dispatch's length.
class SyncDispatch {
public:
  // Guards do not nest: the inner one's end would clear the flag while the outer dispatch still
  // runs, so callers test the flag before making one.
  explicit SyncDispatch(uint8_t& busy) : busy_(busy) { busy_ = 1; }
  ~SyncDispatch() { busy_ = 0; }
  // A copy's destructor would clear the flag too early.
  SyncDispatch(const SyncDispatch&) = delete;
  SyncDispatch& operator=(const SyncDispatch&) = delete;

private:
  uint8_t& busy_;
};

} // namespace

static_assert(XiBrInterfaceImp::kSyncListSetId == XiBrSyncListSetImp::kPropertyId);

// Deleting happens here, where the include makes the set's type complete.
void XiBrInterfaceImp::SyncSetDelete::operator()(XiBrSyncListSetImp* set) const { delete set; }

void XiBrInterfaceImp::ReadSyncSet(XiResNodeReader& reader) {
  syncSets_.push_back(std::unique_ptr<XiBrSyncListSetImp, SyncSetDelete>(new XiBrSyncListSetImp(reader)));
}

void XiBrInterfaceImp::BindSyncSets() {
  for (const auto& set : syncSets_)
    set->BindColumns(*this);
  // A set left with fewer than two lists after binding has nothing to keep in step, so it is
  // dropped before events are offered to it.
  std::erase_if(syncSets_, [](const auto& set) { return set->ListCount() < 2; });
}

void XiBrInterfaceImp::OnBeforeCreate() {
  XiResInterfaceImp::OnBeforeCreate();
  for (const auto& set : syncSets_)
    set->Bind(*this);
}

// False means a set took the new width; true means none did, or that the sizing came from a
// dispatch already running.
bool XiBrInterfaceImp::OnColumnSized(const XiBrListImp& list, int32_t columnId, int32_t width) {
  if (syncBusy_)
    return true;
  const SyncDispatch dispatch(syncBusy_);
  for (const auto& set : syncSets_) {
    if (set->OnColumnSized(list.GetId(), columnId, width))
      return false;
  }
  return true;
}

void XiBrInterfaceImp::SyncLeftColumn(const XiBrListImp& list, int32_t leftColumn) {
  OfferToSyncSets([&](XiBrSyncListSetImp& set) { return set.OnLeftColumnChanged(list, leftColumn); });
}

// The first set whose offer returns true ends the round; later sets do not see the event.
template <class Offer>
void XiBrInterfaceImp::OfferToSyncSets(Offer offer) {
  if (syncBusy_)
    return;
  const SyncDispatch dispatch(syncBusy_);
  for (const auto& set : syncSets_) {
    if (offer(*set))
      return;
  }
}

void XiBrInterfaceImp::SyncColumnMoved(const XiBrListImp& list, int32_t columnId, int32_t position, bool fixed) {
  OfferToSyncSets([&](XiBrSyncListSetImp& set) { return set.OnColumnMoved(list, columnId, position, fixed); });
}

void XiBrInterfaceImp::SyncColumnRemoved(const XiBrListImp& list, int32_t columnId) {
  OfferToSyncSets([&](XiBrSyncListSetImp& set) { return set.OnColumnRemoved(list, columnId); });
}

void XiBrInterfaceImp::SyncColumnAdded(const XiBrListImp& list, int32_t columnId) {
  OfferToSyncSets([&](XiBrSyncListSetImp& set) { return set.OnColumnAdded(list, columnId); });
}

void XiBrInterfaceImp::RequestSync(XiBrListImp& list) {
  // A list asking several times before the next processing is queued once.
  if (std::find(pendingSyncs_.begin(), pendingSyncs_.end(), &list) == pendingSyncs_.end())
    pendingSyncs_.push_back(&list);
}

void XiBrInterfaceImp::NoteChangedControl(XiBrListImp& list) {
  const auto noted = [&list](const XiControl& control) { return control.Get() == &list; };
  if (std::none_of(changedControls_.begin(), changedControls_.end(), noted))
    changedControls_.emplace_back(&list);
}

void XiBrInterfaceImp::ProcessChangedControls() {
  std::vector<XiControl> local;
  // Swapped out first: a list noted while the rules update lands in the emptied member and waits
  // for the next call, leaving this loop's vector untouched.
  local.swap(changedControls_);
  for (const XiControl& control : local)
    static_cast<XiBrListImp&>(*control).UpdateChangeRules();
}

void XiBrInterfaceImp::ProcessPendingSyncs() {
  // Requests arriving during a dispatch stay queued for a later call.
  if (syncBusy_ || pendingSyncs_.empty())
    return;
  const SyncDispatch dispatch(syncBusy_);
  std::vector<XiBrListImp*> local;
  local.swap(pendingSyncs_);
  // With A, B and C pending and one set holding A and B, taking A also erases B, the set resyncs
  // once, and C follows on its own.
  while (!local.empty()) {
    XiBrListImp* list = local.front();
    local.erase(local.begin());
    // The loop goes on after a match, so a list belonging to two sets has both resynced.
    for (const auto& set : syncSets_) {
      if (!set->ContainsList(list))
        continue;
      // One resync covers every list of the set.
      std::erase_if(local, [&set](const XiBrListImp* other) { return set->ContainsList(other); });
      set->Resync(*this);
    }
  }
}
