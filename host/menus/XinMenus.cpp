#include "host/menus/XinMenus.h"

#include "host/native/XinApp.h"

#include <cstring>

namespace {

// Virtual-key codes the accelerator table needs.
constexpr int16_t kVkBack = 0x08, kVkTab = 0x09, kVkEscape = 0x1B, kVkSpace = 0x20, kVkPrior = 0x21, kVkNext = 0x22,
                  kVkEnd = 0x23, kVkHome = 0x24, kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28,
                  kVkInsert = 0x2D, kVkDelete = 0x2E, kVkHelp = 0x2F, kVkNumpad0 = 0x60, kVkMultiply = 0x6A,
                  kVkAdd = 0x6B, kVkSubtract = 0x6D, kVkDivide = 0x6F, kVkF1 = 0x70;

// The virtual key of a portable key code, or 0 when the code is a character.
int16_t VirtualKeyOfCode(int16_t key) {
  if (key >= 318 && key <= 327)
    return static_cast<int16_t>(kVkNumpad0 + (key - 318));
  if (key >= 331 && key <= 354)
    return static_cast<int16_t>(kVkF1 + (key - 331));
  switch (key) {
  case 127: return kVkDelete;
  case 301: return kVkUp;
  case 302: return kVkDown;
  case 303: return kVkRight;
  case 304: return kVkLeft;
  case 305: return kVkPrior;
  case 306: return kVkNext;
  case 307:
  case 309: return kVkHome;
  case 308:
  case 310: return kVkEnd;
  case 312: return kVkInsert;
  case 315: return kVkTab; // back-tab: Tab with Shift (see XinAcceleratorKeyTranslate)
  case 316: return kVkHelp;
  case 317: return kVkEscape;
  case 372: return kVkMultiply;
  case 373: return kVkSubtract;
  case 374: return kVkAdd;
  case 375: return kVkDivide;
  default: return 0;
  }
}

// The low byte of the platform's character-to-key scan on the US layout: the
// virtual key of the key that types the character (0xFF for none).
int16_t VirtualKeyOfCharacter(int16_t character) {
  if (character >= 'a' && character <= 'z')
    return static_cast<int16_t>(character - 'a' + 'A');
  if ((character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9'))
    return character;
  static constexpr char kShiftedDigits[] = ")!@#$%^&*(";
  for (int16_t digit = 0; digit < 10; ++digit)
    if (character == kShiftedDigits[digit])
      return static_cast<int16_t>('0' + digit);
  struct Punctuation {
    char plain, shifted;
    int16_t key;
  };
  static constexpr Punctuation kPunctuation[] = {
      {';', ':', 0xBA}, {'=', '+', 0xBB}, {',', '<', 0xBC}, {'-', '_', 0xBD}, {'.', '>', 0xBE}, {'/', '?', 0xBF},
      {'`', '~', 0xC0}, {'[', '{', 0xDB}, {'\\', '|', 0xDC}, {']', '}', 0xDD}, {'\'', '"', 0xDE},
  };
  for (const Punctuation& entry : kPunctuation)
    if (character == entry.plain || character == entry.shifted)
      return entry.key;
  switch (character) {
  case ' ': return kVkSpace;
  case 8: return kVkBack;
  case 9: return kVkTab;
  case 27: return kVkEscape;
  default: return 0xFF;
  }
}

void CopyItemContents(XinMenuItem& item) {
  item.text = XinTextDuplicate(item.text);
  item.text2 = XinTextDuplicate(item.text2);
  if (item.accelerator_count != 0 && item.accelerators) {
    const size_t bytes = sizeof(XinMenuAccelerator) * static_cast<size_t>(item.accelerator_count);
    auto* copy = static_cast<XinMenuAccelerator*>(XinMemoryAlloc(bytes));
    std::memcpy(copy, item.accelerators, bytes);
    item.accelerators = copy;
  } else {
    item.accelerators = nullptr;
  }
  item.children = item.children ? XinMenuItemsCopy(item.child_count, item.children) : nullptr;
}

void FreeItemContents(XinMenuItem& item) {
  XinMemoryFree(item.text);
  XinMemoryFree(item.text2);
  XinMemoryFree(item.accelerators);
  if (item.children) {
    XinMenuItemsFree(item.child_count, item.children);
    XinMemoryFree(item.children);
  }
}

// Inserts a deep copy into an array of count items (which grows by one).
XinMenuItem* InsertInto(XinMenuItem*& items, int32_t& count, int32_t position, const XinMenuItem* item) {
  if (!item || position < 0 || position > count)
    return nullptr;
  const size_t bytes = sizeof(XinMenuItem) * static_cast<size_t>(count + 1);
  auto* grown = static_cast<XinMenuItem*>(items ? XinMemoryRealloc(items, bytes) : XinMemoryAlloc(bytes));
  if (!grown)
    return nullptr;
  items = grown;
  std::memmove(items + position + 1, items + position, sizeof(XinMenuItem) * static_cast<size_t>(count - position));
  items[position] = *item;
  CopyItemContents(items[position]);
  ++count;
  return &items[position];
}

void ReplaceText(char*& slot, const char* text) {
  char* copy = XinTextDuplicate(text);
  XinMemoryFree(slot);
  slot = copy;
}

} // namespace

char* XinTextDuplicate(const char* text) {
  if (!text)
    return nullptr;
  const size_t length = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(XinMemoryAlloc(length));
  std::memcpy(copy, text, length);
  return copy;
}

XinMenu* XinMenuCreate(const char* title) {
  auto* menu = static_cast<XinMenu*>(XinMemoryZeroAlloc(sizeof(XinMenu)));
  if (title && *title)
    menu->title = XinTextDuplicate(title);
  return menu;
}

XinMenu* XinMenuCopy(const XinMenu* menu) {
  if (!menu)
    return nullptr;
  XinMenu* copy = XinMenuCreate(menu->title);
  if (menu->count > 0 && menu->items) {
    copy->items = XinMenuItemsCopy(menu->count, menu->items);
    copy->count = menu->count;
  }
  return copy;
}

void XinMenuFree(XinMenu* menu) {
  if (!menu)
    return;
  if (menu->items) {
    XinMenuItemsFree(menu->count, menu->items);
    XinMemoryFree(menu->items);
  }
  XinMemoryFree(menu->title);
  XinMemoryFree(menu);
}

XinMenuItem* XinMenuItemInsert(XinMenu* menu, int32_t position, const XinMenuItem* item) {
  return menu ? InsertInto(menu->items, menu->count, position, item) : nullptr;
}

int16_t XinMenuItemRemove(XinMenu* menu, int32_t index) {
  if (!menu || index < 0 || index >= menu->count)
    return 0;
  std::memmove(menu->items + index, menu->items + index + 1,
               sizeof(XinMenuItem) * static_cast<size_t>(menu->count - index - 1));
  --menu->count;
  return 1;
}

XinMenuItem* XinMenuItemCreate(const char* text, const char* text2) {
  auto* item = static_cast<XinMenuItem*>(XinMemoryZeroAlloc(sizeof(XinMenuItem)));
  item->text = XinTextDuplicate(text);
  item->text2 = XinTextDuplicate(text2);
  return item;
}

XinMenuItem* XinMenuItemCopy(const XinMenuItem* item) {
  if (!item)
    return nullptr;
  auto* copy = static_cast<XinMenuItem*>(XinMemoryAlloc(sizeof(XinMenuItem)));
  *copy = *item;
  CopyItemContents(*copy);
  return copy;
}

void XinMenuItemFree(XinMenuItem* item) {
  if (!item)
    return;
  FreeItemContents(*item);
  XinMemoryFree(item);
}

XinMenuItem* XinMenuChildInsert(XinMenuItem* parent, int32_t position, const XinMenuItem* item) {
  return parent ? InsertInto(parent->children, parent->child_count, position, item) : nullptr;
}

int16_t XinMenuChildRemove(XinMenuItem* parent, int32_t index) {
  if (!parent || index < 0 || index >= parent->child_count)
    return 0;
  FreeItemContents(parent->children[index]);
  std::memmove(parent->children + index, parent->children + index + 1,
               sizeof(XinMenuItem) * static_cast<size_t>(parent->child_count - index - 1));
  if (--parent->child_count == 0) {
    XinMemoryFree(parent->children);
    parent->children = nullptr;
  }
  return 1;
}

void XinMenuItemTextSet(XinMenuItem* item, const char* text) {
  if (item)
    ReplaceText(item->text, text);
}

void XinMenuItemText2Set(XinMenuItem* item, const char* text) {
  if (item)
    ReplaceText(item->text2, text);
}

XinAcceleratorKey XinAcceleratorKeyTranslate(int16_t key, int16_t control, int16_t alt, int16_t shift) {
  // The back-tab code is Shift with Tab; mapped to Backspace it would fire on Backspace.
  if (key == XinKeyBackTab)
    return {VirtualKeyOfCode(key), 1, 1};
  if (const int16_t virtualKey = VirtualKeyOfCode(key))
    return {virtualKey, 1, shift};
  if (!control && !alt && !shift)
    return {key, 0, shift};
  return {VirtualKeyOfCharacter(key), 1, shift};
}

void XinMenuItemAcceleratorAdd(XinMenuItem* item, int16_t key, int16_t control, int16_t alt, int16_t shift) {
  if (!item)
    return;
  const size_t bytes = sizeof(XinMenuAccelerator) * static_cast<size_t>(item->accelerator_count + 1);
  auto* grown = static_cast<XinMenuAccelerator*>(item->accelerators ? XinMemoryRealloc(item->accelerators, bytes)
                                                                    : XinMemoryAlloc(bytes));
  if (!grown)
    return;
  item->accelerators = grown;
  const XinAcceleratorKey translated = XinAcceleratorKeyTranslate(key, control, alt, shift);
  item->accelerators[item->accelerator_count++] =
      XinMenuAccelerator{translated.key, control, alt, translated.shift, translated.virtual_};
}

XinMenuItem* XinMenuItemsCopy(int32_t count, const XinMenuItem* items) {
  if (count <= 0 || !items)
    return nullptr;
  auto* copy = static_cast<XinMenuItem*>(XinMemoryAlloc(sizeof(XinMenuItem) * static_cast<size_t>(count)));
  std::memcpy(copy, items, sizeof(XinMenuItem) * static_cast<size_t>(count));
  for (int32_t index = 0; index < count; ++index)
    CopyItemContents(copy[index]);
  return copy;
}

void XinMenuItemsFree(int32_t count, XinMenuItem* items) {
  if (!items)
    return;
  for (int32_t index = 0; index < count; ++index)
    FreeItemContents(items[index]);
}

XinMenuItem* XinMenuItemFindByCommand(XinMenuItem* items, int32_t count, int32_t command) {
  if (!items)
    return nullptr;
  for (int32_t index = 0; index < count; ++index) {
    if (items[index].command == command)
      return &items[index];
    if (items[index].children)
      if (XinMenuItem* found = XinMenuItemFindByCommand(items[index].children, items[index].child_count, command))
        return found;
  }
  return nullptr;
}
