// The XI preference table: 63 process-wide settings of the portable interface
// layer (keys, colours, sizes, cursor and bitmap names, behaviour switches),
// read by index. Values are pointer-sized so that entry 23, the file name of
// the drop-down button bitmap, can hold its text; every other entry holds a
// 32-bit value (colours 0x00RRGGBB, 0x80000000 sign-extended). Indexes outside
// 0 to 62 are a caller's fault. Main thread only.
#pragma once

#include <cstdint>

//! Number of entries.
inline constexpr int32_t kXiPrefCount = 63;

//! Indexes the layer reads by name.
enum XiPref : int32_t {
  XI_PREF_FETCH_EXTRA = 0,
  XI_PREF_FORWARD_KEY = 1,
  XI_PREF_BACKWARD_KEY = 2,
  XI_PREF_3D_LOOK = 4,
  XI_PREF_ITF_APP_DATA = 5,
  XI_PREF_PASSWORD_CHAR = 9,
  XI_PREF_WHEEL_ROWS = 13,
  XI_PREF_VSCROLL_WIDTH = 17,
  XI_PREF_HSCROLL_HEIGHT = 18,
  XI_PREF_CURSOR_2 = 19,
  XI_PREF_CURSOR_3 = 20,
  XI_PREF_CURSOR_6 = 21,
  XI_PREF_CURSOR_7 = 22,
  XI_PREF_COMBO_BITMAP = 23,
  XI_PREF_COLOR_LIGHT = 25,
  XI_PREF_COLOR_CTRL = 26,
  XI_PREF_COLOR_DARK = 27,
  XI_PREF_COLOR_5 = 28,
  XI_PREF_NATIVE_BUTTONS = 35,
  XI_PREF_ITF_MARGIN_H = 38,
  XI_PREF_ITF_MARGIN_V = 39,
  XI_PREF_VIEW_MARGIN_H = 40,
  XI_PREF_VIEW_MARGIN_V = 41,
  XI_PREF_COLOR_DISABLED_TEXT = 45,
  XI_PREF_EMPTY_HEIGHT = 46,
  XI_PREF_ITF_MIN_TOP = 50,
  XI_PREF_ITF_MIN_LEFT = 51,
  XI_PREF_CHAR_WIDTHS = 52,
  XI_PREF_STRICT_CID = 53,
  XI_PREF_BUTTON_INSIDE = 54,
  XI_PREF_ITF_FACE_COLOR = 55,
};

intptr_t xi_get_pref(int32_t index);
void xi_set_pref(int32_t index, intptr_t value);
//! Stores the platform's colours and scroll-bar sizes in their entries.
void xi_pref_system_init();
//! Puts every entry back to its default (tests and the layer's own reset).
void xi_pref_defaults_restore();
