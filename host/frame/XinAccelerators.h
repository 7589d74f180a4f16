// Menu accelerators: one object per shortcut of a menu item, the list of a
// window's menu, and the table the window core translates key presses with.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "host/frame/XinWCore.h"

#include <cstdint>
#include <vector>

class QKeyEvent;

//! Accelerator flags: 1 virtual key, 4 Shift, 8 Ctrl, 16 Alt.
inline constexpr uint8_t kXinAccelVirtKey = 1, kXinAccelShift = 4, kXinAccelControl = 8, kXinAccelAlt = 16;

class CXinMenuAcceleratorImp : public XiImp {
  XI_ROOT_IDENTITY(CXinMenuAcceleratorImp)

public:
  CXinMenuAcceleratorImp(uint16_t command, int32_t enabled, uint16_t key, uint8_t flags)
      : command(command), enabled(enabled), key(key), flags(flags) {}

  uint16_t command; //!< the menu item's command id
  int32_t enabled;  //!< disabled accelerators are left out of the table
  uint16_t key;     //!< key code of the shortcut
  uint8_t flags;    //!< accelerator flags
};

using CXinMenuAccelerator = XiHandle<CXinMenuAcceleratorImp>;

class CXinMenuAcceleratorListImp : public XiImp {
  XI_ROOT_IDENTITY(CXinMenuAcceleratorListImp)

public:
  CXinMenuAcceleratorListImp() : items_(10) {}

  void Add(const CXinMenuAccelerator& accelerator) { items_.Append(accelerator); }
  //! Sets the enabled state of the first accelerator of that command.
  void FindAndEnable(uint16_t command, int32_t enabled);
  int32_t Count() const { return items_.Count(); }
  const CXinMenuAccelerator& At(int32_t index) const { return *items_.SlotAt(index); }

private:
  XiTypedArray<CXinMenuAccelerator> items_;
};

using CXinMenuAcceleratorList = XiHandle<CXinMenuAcceleratorListImp>;

//! The table of a list's enabled accelerators in list order; empty for none.
std::vector<XinAcceleratorEntry> XinAcceleratorTableBuild(const CXinMenuAcceleratorListImp* list);
//! The command of the table entry that a key press matches, or -1.
int32_t XinAcceleratorTranslate(const std::vector<XinAcceleratorEntry>& table, const QKeyEvent& event);
