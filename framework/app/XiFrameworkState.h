// The framework's process-wide state: the application, the chain of open
// windows, window creation in turn and mouse-rest tracking. Main thread only.
#pragma once

#include "core/XiHandle.h"

#include <cstdint>
#include <deque>

class XiApplication;
class XiWindowImp;

struct XiFrameworkState {
  XiApplication* application = nullptr;
  int32_t mouseRestTimer = 0;                 //!< the tracking window's 600 ms timer
  XiHandle<XiWindowImp> trackingWindow;       //!< the window that last saw a mouse move
  XiHandle<XiWindowImp> firstWindow;          //!< the chain's first window
  XiHandle<XiWindowImp> pendingWindow;        //!< the window whose XI interface is being created
  std::deque<XiHandle<XiWindowImp>> creationQueue; //!< windows waiting for their turn, in call order
  XiHandle<XiWindowImp> taskWindow;           //!< the window over the task window
};

XiFrameworkState& XiFramework();
//! Empties the chain, the queue and the tracking state (the application's end, and tests).
void XiFrameworkReset();
