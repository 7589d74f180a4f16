// The one application object of the client process: it starts the host,
// hands the start-up record to the client's class registration, creates the
// main frame with its native window records, shows it, delivers the first
// event and runs Qt's event loop. Idle processing (end of the wait cursor,
// first repaint, MDI child re-activation, the pending exit) runs whenever the
// event loop is about to wait, in nested loops too.
#pragma once

#include "host/contract/XinContract.h"
#include "platform/XinHost.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>

class CMainFrame;
struct XinCachedImage;

//! The client's class registration: fills the start-up record (subsystem 9).
using XinRegisterAllClasses = void (*)(XinSystemSetup* setup);

class CROVEDOApp : public XinHostApplication {
public:
  CROVEDOApp();
  ~CROVEDOApp() override;
  CROVEDOApp(const CROVEDOApp&) = delete;
  CROVEDOApp& operator=(const CROVEDOApp&) = delete;

  //! Start-up; true to run the main loop. A QApplication must exist.
  bool InitInstance(int argc, char** argv, XinRegisterAllClasses registration);
  //! The reduced start-up of the automation server's StartCorvel: true on success; what a
  //! failing step leaves made stays.
  bool StartAutomation(XinRegisterAllClasses registration, const char* command_line, const char* working_folder,
                       int16_t hosted, int16_t visible);
  //! Runs the event loop, SIGTERM and SIGHUP ending it through EndOnSignal; the process exit code.
  int Run();
  //! Idle processing; answers whether more idle time is wanted.
  bool OnIdle(int count);
  int ExitInstance();
  void WaitCursorOn();
  void WaitCursorOff();

  //! The single-instance check: true when start-up may go on (no other instance
  //! of the same application name runs); otherwise that instance's frame is
  //! brought to the front.
  bool ActivatePreviousInstance();

  //! The end asked by SIGTERM or SIGHUP: nobody is there to answer a question, so the dialogs
  //! that show end by their Cancel button (else as Escape ends them; a note by OK), the document
  //! windows go without their close question, and the
  //! main frame ends as File > Exit ends it (its application closes its databases and removes
  //! its working files), from the loop below the dismissed dialogs'.
  void EndOnSignal();

  bool IsWaitCursorShown() const override;
  void BeginWaitCursor() override;

  //! The graying bitmap 0 or 1 loaded at start-up, or null.
  const XinCachedImage* Graying(int which) const { return which == 0 || which == 1 ? graying_[which] : nullptr; }

  //! Started for automation only (no main frame).
  bool automation_only = false;
  //! The start stopped because another instance of the application runs (its frame was brought to the front).
  bool another_instance = false;
  XinSystemSetup setup{};

private:
  void ConnectFocus();
  void InstallIdle();
  void FreeArguments();
  //! EndOnSignal's second half, run from the event loop until the end is under way.
  void FinishEndOnSignal();
  void FinishEndOnSignalLater(int milliseconds);

  QPointer<CMainFrame> frame_;
  std::unique_ptr<QObject> instance_server_;
  XinCachedImage* graying_[2] = {nullptr, nullptr}; //!< the graying bitmaps, loaded once
  std::unique_ptr<QObject> filter_;
  QMetaObject::Connection idle_;
  QMetaObject::Connection focus_;
  QMetaObject::Connection session_;
  bool in_idle_ = false;
  std::unique_ptr<QObject> dismisser_; //!< dismisses every dialog that shows once a signal asked the end
};

//! The host's application-wide key filter: hot keys, then accelerators and key
//! routing of the host windows that hold the focus widget.
QObject* XinKeyFilterCreate();
