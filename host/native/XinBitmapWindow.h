// Bitmap windows and window snapshots. A bitmap window is a hidden print-kind
// window whose drawing goes into a bitmap of the size it was made with
// (white at first); a snapshot copies a rectangle of a window's screen
// content, stretched into a bitmap of the target rectangle's size, into a
// file. Main thread only.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

XinWindow* XinBitmapWindowCreate(int32_t width, int32_t height);
int16_t XinBitmapWindowSave(XinWindow* window, const char* file, int32_t resolution);
void XinBitmapWindowDestroy(XinWindow* window);
int16_t XinWindowSnapshotSave(XinWindow* window, const char* file, const XinRect* source, const XinRect* target);
