/*
 * Holds one process-wide table that is filled with fixed defaults on first use and then read and
 * written in place. xi_pref_system_init lays the platform's colours and scroll-bar sizes over
 * eight of those entries; xi_pref_defaults_restore wipes them along with every xi_set_pref change,
 * so the platform values need a new init after it.
 */
#include "xi/XiPrefs.h"

#include "host/native/XinGeometry.h"
#include "host/native/XinSystem.h"

#include <array>

namespace {

using Table = std::array<intptr_t, kXiPrefCount>;

// Negative as int32_t, so a 64-bit entry reads 0xFFFFFFFF80000000 and does not equal an unsigned
// 0x80000000u.
constexpr intptr_t kDefaultColour = int32_t(0x80000000u);

Table Defaults() {
  // Static because entry 23 keeps this address after the function returns; a local array would
  // leave it dangling.
  static const char kComboBitmap[] = "combo.bmp";
  return Table{
      1,      9,      315,      1,        1,     0,      0,  1,     1,     35,    // 0-9
      0,      0,      0xFFFF00, 1,        3,     2,      0,  16,    16,    8001,  // 10-19
      8002,   8003,   8004,     reinterpret_cast<intptr_t>(kComboBitmap), 1026, 0xFFFFFF, 0xC0C0C0, 0x808080,
      kDefaultColour, 1,                                                           // 28-29
      1,      500,    0x4000012E, 1,      5,     1,      333, 334,   16,    4,     // 30-39
      40,     20,     1,        1,        1,     0x808080, 12, 32,   16,    2,     // 40-49
      0,      0,      0,        0,        1,     0xC0C0C0, 0,  1,    1,     0,     // 50-59
      0,      10000,  10000,                                                       // 60-62
  };
}

Table& Prefs() {
  static Table table = Defaults();
  return table;
}

} // namespace

intptr_t xi_get_pref(int32_t index) {
  return Prefs()[size_t(index)];
}

void xi_set_pref(int32_t index, intptr_t value) {
  Prefs()[size_t(index)] = value;
}

void xi_pref_system_init() {
  Table& table = Prefs();
  table[XI_PREF_COLOR_LIGHT] = XinColorSystemGet(3);
  table[XI_PREF_COLOR_CTRL] = XinColorSystemGet(2);
  table[XI_PREF_COLOR_DARK] = XinColorSystemGet(4);
  table[XI_PREF_COLOR_5] = XinColorSystemGet(5);
  table[XI_PREF_COLOR_DISABLED_TEXT] = XinColorSystemGet(6);
  table[XI_PREF_ITF_FACE_COLOR] = XinColorSystemGet(2);
  table[XI_PREF_VSCROLL_WIDTH] = XinMetricGet(3);
  table[XI_PREF_HSCROLL_HEIGHT] = XinMetricGet(2);
}

void xi_pref_defaults_restore() {
  Prefs() = Defaults();
}
