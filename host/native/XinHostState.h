// The host's process-wide state: one set of fields that the host application,
// the main frame, the window core and the native functions read and write.
// Main thread only.
#pragma once

#include "host/contract/XinContract.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <cstdint>

class CMainFrame;
class CROVEDOApp;

struct XinHostState {
  QPointer<CMainFrame> main_frame;        //!< the one main frame
  QPointer<QWidget> mdi_client;           //!< the frame's MDI client (its viewport's owner)
  CROVEDOApp* application = nullptr;      //!< the host application object
  XinWindow* screen_window = nullptr;     //!< record of kind 4, no host
  int32_t main_alive = 0;                 //!< 1 once the main window's records exist
  int32_t starting = 0;                   //!< 1 while the frame is shown and its first event runs
  int32_t first_event_running = 0;        //!< 1 while the first event is being delivered
  int32_t exit_requested = 0;             //!< set by XinAppQuit
  int32_t modal_depth = 0;                //!< running modal window loops
  int16_t modal_end = 0;                  //!< the innermost modal loop is to end
  int32_t timer_counter = 0;              //!< last timer id handed out
  QByteArray class_name;                  //!< private copy of the application name
  XinSystemSetup* setup = nullptr;        //!< the start-up record
  int32_t wait_cursor_shown = 0;          //!< the application's wait cursor shows
  int32_t cursor_refresh = 0;             //!< set while idle sends the synthetic mouse move
  int32_t application_started = 0;        //!< the application has finished starting
  int32_t application_active = 1;         //!< the application is the active one
  int32_t focus_just_lost = 0;            //!< a mode-3 popup was just closed by losing the focus
  int32_t activation_suppressed = 0;      //!< activation changes are ignored while positive
  int32_t caret_repaint_toggle = 1;
  XinWindow* active_mdi_window = nullptr; //!< MDI child or docking view that last got the focus
  XinWindow* active_docked_window = nullptr; //!< docking bar, child window or docking view
  XinWindow* focused_document = nullptr;  //!< the focused document window (kind 1)
  XinWindow* hot_key_holder = nullptr;    //!< the window whose hot keys are registered
  XinWindow* focused_popup = nullptr;     //!< the focused popup window
  void (*restart_thread)() = nullptr;     //!< starts the next copy of the client when the application object goes
};

//! The one host state of the process.
XinHostState& XinHost();
//! Clears the host state (tests and the end of the host application).
void XinHostReset();
