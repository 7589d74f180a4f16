// System colours and metrics by the portable layer's index numbers, native
// button colours and check states, sounds, animation windows, the
// arrangement of the document windows in the main frame's MDI area, and the
// automation interface of ActiveX control windows.
//
// Colours come from the application's palette (the Fusion style's):
//
//   index  system colour            palette role
//   0      app workspace            Mid
//   1      window                   Base
//   2      button face              Button
//   3      button highlight         Light
//   4      button shadow            Dark
//   5      3-D dark shadow          Shadow
//   6      grey text                Text, disabled
//   7      window text              WindowText
//   8      button text              ButtonText
//   9      scroll bar               Midlight
//   10/11  (in)active caption       Highlight, active / inactive
//   12/13  (in)active caption text  HighlightedText, active / inactive
//   14     gradient active caption  Highlight, lighter
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

//! The automation interface of an ActiveX control; none exist on this platform.
struct XinDispatch;

//! The system colour of an index as 0x00RRGGBB; 0 for other indexes.
int32_t XinColorSystemGet(int32_t index);
void XinButtonColorSet(XinWindow* window, int32_t which, int32_t color);
void XinButtonCheckSet(XinWindow* window, int16_t checked);
void XinRadioButtonsCheck(XinWindow* selected, XinWindow** windows, int32_t count);
void XinSoundPlay(const char* file, int16_t repeat);
void XinSoundStop();
//! The program that plays sounds (aplay), whether it is playing now.
bool XinSoundPlaying();
//! 0 and the frame size of an AVI file, or the platform's error of opening it.
int32_t XinAviSizeGet(const char* file, int32_t* width, int32_t* height);
//! Reads the frame size from the bytes of an AVI file (its main header); false when they are none.
bool XinAviHeaderRead(const char* bytes, int64_t size, int32_t* width, int32_t* height);
void XinAnimationPlay(XinWindow* window, int16_t repeat, const char* file);
void XinAnimationStop(XinWindow* window);
void XinMdiCascade();
void XinMdiTile(int16_t horizontal);
void XinMdiArrangeIcons();
void XinMdiMinimizeAll();
void XinMdiRestoreAll();
XinDispatch* XinActiveXDispatchGet(XinWindow* window);

//! The errors of opening an AVI file: it cannot be opened, or it is no AVI file.
inline constexpr int32_t kXinAviErrorFileOpen = int32_t(0x8004406Fu);
inline constexpr int32_t kXinAviErrorBadFormat = int32_t(0x80044066u);
