// Window timers by the native layer's own consecutive ids, over Qt timers
// owned by the window's host widget.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

class QObject;

void XinTimerStart(QObject* owner, XinWindow* window, int32_t id, int32_t milliseconds);
void XinWindowTimerStop(QObject* owner, int32_t id);
