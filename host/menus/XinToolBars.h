// The native layer's toolbars and status bar: toolbar description records
// with their buttons, which the main frame turns into toolbars; showing,
// hiding, deleting and finding them; enabling and checking buttons together
// with the menu items of the same command; the status bar's texts; and the
// saved layout of toolbars and docking windows. Without a main frame every
// operation does nothing. Main thread only.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

//! Button kinds: 4 plain, 5 radio, 6 check (bitmap buttons), 12 separator.
inline constexpr int32_t kXinButtonPlain = 4, kXinButtonRadio = 5, kXinButtonCheck = 6, kXinButtonSeparator = 12;

struct XinToolBarButton {
  int32_t command;
  int32_t kind;          //!< 4, 5, 6 or 12
  XinBitmap* bitmap;     //!< null for a separator
  XinBitmap* bitmap2;    //!< the same as bitmap when no second one is given
  char* tooltip;
  char* status_text;     //!< the status-bar prompt
  int16_t state;         //!< first state word, kept as given
  int16_t enabled;       //!< second state word
  int16_t checked;       //!< third state word
  int16_t saved_state, saved_enabled, saved_checked; //!< the second copy of the words
};

struct XinToolBar {
  char* name;            //!< toolbars are found by it (letter case aside)
  int16_t listed;        //!< listed in the frame's "&Toolbars" pop-up
  int16_t owned;         //!< belongs to one window: only its owner may hide it
  XinWindow* owner;      //!< the window that last showed it (set by the frame)
  int32_t button_count;
  int32_t position;      //!< allowed dock sides: 1 top, 2 bottom, 4 left, 8 right, 16 all
  int32_t placement[3];  //!< dock side (0 floating, 1, 2, 4, 8, 16), row, column
  int16_t persistent;    //!< made during start-up: its state goes into the saved layout
  XinToolBarButton* buttons;
};

XinToolBar* XinToolBarCreate(const char* name, int32_t position, int32_t side, int32_t row, int32_t column,
                             int16_t owned);
int16_t XinToolBarButtonAdd(XinToolBar* toolbar, int32_t command, int32_t kind, const char* bitmap,
                            const char* bitmap2, const char* folder, const char* tooltip, const char* status_text,
                            int16_t state, int16_t enabled, int16_t checked);
int16_t XinToolBarDelete(const char* name);
void XinToolBarFree(XinToolBar* toolbar);
void XinToolBarShow(const char* name, int16_t show, int32_t position);
//! Shows the toolbar for the owner, or hides it unless it is window-bound and another window showed it.
void XinToolBarShowFor(const char* name, int16_t show, XinWindow* owner);
XinToolBar* XinToolBarGet(const char* name);
int16_t XinToolBarButtonExists(int32_t command);
void XinToolBarControlEnable(int32_t command, int16_t enabled);
void XinToolBarButtonCheck(int32_t command, int16_t checked);
void XinToolBarConfigure();
void XinToolBarStateLoad();
//! Loads the saved layout; shows the listed windows (null-terminated) whose bars it has visible.
void XinDockStateLoad(XinWindow** windows);
void XinDockStateSave();

void XinStatusBarTextSet(const char* text);
//! The kept status text (empty without a main frame).
const char* XinStatusBarTextGet();
void XinStatusBarTextShow(const char* text);
//! Stores a copy of the text in the owner's status-text field (freeing the
//! previous one) and shows it in the second pane.
void XinStatusPaneTextSet(char** owner_text, const char* text);
