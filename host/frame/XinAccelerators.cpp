/*
 * Turns a menu's shortcut list into a flat table and looks key presses up in it, first match
 * first. The table holds copies of the values, so a later FindAndEnable shows only in a table
 * built after it.
 */
#include "host/frame/XinAccelerators.h"

#include "host/frame/XinKeys.h"

#include <QKeyEvent>

XI_DEFINE_IDENTITY(CXinMenuAcceleratorImp)
XI_DEFINE_IDENTITY(CXinMenuAcceleratorListImp)

void CXinMenuAcceleratorListImp::FindAndEnable(uint16_t command, int32_t enabled) {
  for (int32_t index = 0; index < items_.Count(); ++index) {
    const CXinMenuAccelerator& item = *items_.SlotAt(index);
    if (item.IsSet() && item->command == command) {
      item->enabled = enabled;
      return;
    }
  }
}

std::vector<XinAcceleratorEntry> XinAcceleratorTableBuild(const CXinMenuAcceleratorListImp* list) {
  std::vector<XinAcceleratorEntry> table;
  if (!list)
    return table;
  for (int32_t index = 0; index < list->Count(); ++index) {
    const CXinMenuAccelerator& item = list->At(index);
    if (item.IsSet() && item->enabled)
      table.push_back(XinAcceleratorEntry{item->flags, item->key, item->command});
  }
  return table;
}

int32_t XinAcceleratorTranslate(const std::vector<XinAcceleratorEntry>& table, const QKeyEvent& event) {
  if (table.empty())
    return -1;
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  uint8_t held = 0;
  if (modifiers & Qt::ShiftModifier)
    held |= kXinAccelShift;
  if (modifiers & Qt::ControlModifier)
    held |= kXinAccelControl;
  if (modifiers & Qt::AltModifier)
    held |= kXinAccelAlt;
  const int vk = XinVirtualKeyOf(event);
  const int character = XinCharacterOf(event);
  for (const XinAcceleratorEntry& entry : table) {
    if (entry.flags & kXinAccelVirtKey) {
      // The modifiers must match exactly: an entry with flags 9 (virtual key, Ctrl) leaves 8,
      // which equals held for Ctrl alone but not the 12 of Ctrl with Shift. A vk of 0 matches no
      // entry.
      if (vk != 0 && entry.key == vk && (entry.flags & ~kXinAccelVirtKey) == held)
        return entry.command;
    } else if (character >= 0 && entry.key == character) {
      // Here only the character counts; the entry's modifier flags are not compared.
      return entry.command;
    }
  }
  return -1;
}
