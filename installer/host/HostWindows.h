// The setup host's window system: the four Windows window functions over Qt widgets.
//
// The plug-in calls GetDlgItem, EnableWindow, ShowWindow and MessageBoxA (declared in
// installer/WindowApi.h). This unit defines them for the process, so the dynamic loader binds
// the plug-in's calls to them when the plug-in is opened; it is part of the host's shared
// library, whose definitions every program linked with it exposes to libraries opened later.
//
// A window handle is a small number that this registry handed out for one widget, never the
// widget's address: a handle of a destroyed widget, or one never handed out, finds nothing, and
// every function ignores it. A control is a direct child widget of its dialog whose "controlId"
// property holds its id. The functions work on the one HostWindows object alive at the time;
// with none, they find nothing.
#pragma once

#include "installer/WindowApi.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

//! One enable, disable, show or hide call that reached a control.
struct WindowCall {
  enum class Function { Enable, Show };
  Function function;
  int controlId;  //!< The control's id, -1 for a window without one.
  bool on;        //!< Enabled or shown by the call, else disabled or hidden.
  bool operator==(const WindowCall&) const = default;
};

//! One message box asked for.
struct MessageBoxRecord {
  QString text;
  QString caption;
  UINT type;
  bool ownerKnown;  //!< Whether the owner was a live window of this registry.
  bool operator==(const MessageBoxRecord&) const = default;
};

class HostWindows {
public:
  static constexpr const char* kControlIdProperty = "controlId";

  //! Becomes the registry that the window functions use until it is destroyed.
  HostWindows();
  ~HostWindows();
  HostWindows(const HostWindows&) = delete;
  HostWindows& operator=(const HostWindows&) = delete;

  static HostWindows* Current();

  //! The handle of `widget`, made on the first request; null for a null widget.
  HWND HandleOf(QWidget* widget);
  //! The live widget of `handle`, or null.
  QWidget* WidgetOf(HWND handle) const;

  //! When set, message boxes are recorded and answered with OK instead of being shown, so that
  //! nothing waits for a person.
  void SetRecordMessageBoxes(bool record) { recordMessageBoxes_ = record; }

  const std::vector<WindowCall>& Calls() const { return calls_; }
  const std::vector<MessageBoxRecord>& MessageBoxes() const { return messageBoxes_; }
  void ClearRecords();

  HWND ControlOf(HWND dialog, int controlId);
  BOOL Enable(HWND window, BOOL enable);
  BOOL Show(HWND window, int command);
  int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);

private:
  static int ControlIdOf(const QWidget* widget);

  QHash<quintptr, QPointer<QWidget>> widgets_;
  QHash<QWidget*, quintptr> handles_;
  quintptr nextHandle_ = 1;
  bool recordMessageBoxes_ = false;
  std::vector<WindowCall> calls_;
  std::vector<MessageBoxRecord> messageBoxes_;
  //! Receiver of the widgets' destroyed signals; declared last, so it goes first and no signal
  //! reaches a registry being destroyed.
  QObject signalContext_;
};
