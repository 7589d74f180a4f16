// Master and detail windows: a master window owns the detail windows opened
// for it (in the order they were added) and keeps them in step: they are
// shown and hidden with it, hidden while it is minimized, and closed with it
// (a detail that refuses a normal close makes the master refuse too). Its
// resource may list Detail actions (3018), which open their details as soon
// as the master is created; with the single-detail switch (3162) opening a
// detail first closes the details that are shown.
//
// A detail window is itself a master window (it may have details of its own)
// that points back to its master through a tracked pointer, so a detail that
// outlives its master finds it gone. It leaves its master's list when it
// closes; its close script runs in its own context.
//
// The detail buttons of the master's interface that name a detail follow its
// open state. Main thread only.
#pragma once

#include "client/browser/XiBrWindow.h"
#include "database/model/XiDbTrackedPointer.h"
#include "script/actions/XiResActionRegistry.h"

#include <cstdint>
#include <vector>

class XiBrMasterWindowImp : public XiBrWindowImp, public XiDynamicObject<XiBrMasterWindowImp> {
  XI_CHAINED_IDENTITY(XiBrMasterWindowImp, XiBrWindowImp)
public:
  static constexpr int32_t kElementId = 3127;
  static constexpr const char* kTypeName = "MasterWindow";
  static constexpr int32_t kDetailActionId = 3018;
  static constexpr int32_t kSingleDetailId = 3162;

  //! A window of the name with a clone of the close group as its close script; nothing read yet.
  XiBrMasterWindowImp(const XiString& name, const XiResAction& closeGroup, const XiResAction& opening);
  ~XiBrMasterWindowImp() override;
  //! A new master window read from the window element (see XiBrWindowImp::Read).
  static XiHandle<XiBrMasterWindowImp, XiWindow> Read(XiResNodeReader& reader, const XiString& name,
                                                      const XiResAction& closeGroup, const XiResAction& opening);
  //! The maker of the Detail actions (3018) that master windows read, the Detail action's own:
  //! the actions stand above the windows and register it at start-up.
  static void SetDetailActionMaker(XiResActionMaker maker);

  //! The first detail of the name, letter case ignored; empty when none.
  XiWindow FindDetail(const XiString& name) const;
  //! Closes the shown details first in single-detail mode, then attaches the detail.
  void AddDetail(const XiWindow& detail);
  //! Takes the detail out of the list (its detail buttons then show it closed); nothing when not listed.
  void RemoveDetail(const XiWindowImp* detail);
  int32_t GetDetailCount() const { return static_cast<int32_t>(details_.size()); }
  const XiWindow& DetailAt(int32_t index) const { return details_[static_cast<size_t>(index)]; }
  int32_t GetDetailActionCount() const { return static_cast<int32_t>(detailActions_.size()); }
  bool IsSingleDetail() const { return singleDetail_ != 0; }

  void OnClose() override;
  void Show(bool visible) override;
  bool CanClose(bool force) override;
  void OnCreated() override;
  void OnDestroy() override;
  bool OnSize(XiSizeEvent& event) override;
  bool ReadProperty(XiResNodeReader& reader) override;

protected:
  //! Closes, with force, every detail of a snapshot of the list that is still listed.
  void CloseDetails();
  //! Every detail's master becomes null and the list empties.
  void DetachDetails();

private:
  std::vector<XiWindow> details_;
  std::vector<XiResAction> detailActions_;
  uint8_t minimized_ = 0;
  uint8_t singleDetail_ = 0;
};
using XiBrMasterWindow = XiHandle<XiBrMasterWindowImp, XiWindow>;

class XiBrDetailWindowImp : public XiBrMasterWindowImp {
  XI_CHAINED_IDENTITY(XiBrDetailWindowImp, XiBrMasterWindowImp)
public:
  using XiBrMasterWindowImp::XiBrMasterWindowImp;
  ~XiBrDetailWindowImp() override = default;
  static XiHandle<XiBrDetailWindowImp, XiWindow> Read(XiResNodeReader& reader, const XiString& name,
                                                      const XiResAction& closeGroup, const XiResAction& opening);

  //! The master (null for a window that is none); not counted.
  void SetMaster(XiBrMasterWindowImp* master) { master_.Assign(master); }
  XiBrMasterWindowImp* GetMaster() const { return master_.Get(); }
  bool IsDetached() const { return detached_ != 0; }

  void OnClose() override;
  void OnDestroy() override;

private:
  //! Leaves the master's list once.
  void Detach();

  TrackedPointer<XiBrMasterWindowImp> master_;
  uint8_t detached_ = 0;
};
using XiBrDetailWindow = XiHandle<XiBrDetailWindowImp, XiWindow>;
