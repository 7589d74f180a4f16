// The automation server: another program drives the client through the
// object "/Corvel" of interface "KR.Corvel" on the session bus (only the
// user's own programs reach it). Each server process takes the bus name
// "KR.Corvel.p<process id>", so every started server is an object of its own.
//
//   property bVisible (b, read and write)       the main frame exists and shows
//   StartCorvel(s command line, s working folder, b hosted, b visible) -> b
//                                                the host's reduced start-up
//   ProcessCorvelScript(s script)               the application runs the script
//
// Texts arrive as UTF-8 and are handed on in the local 8-bit form. Calls arrive
// on the main thread through its event loop.
#pragma once

#include "host/frame/CROVEDOApp.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>

//! The application's script run (the client application object installs it); its answer is dropped.
using XinScriptRunner = bool (*)(const char* script);
void XinAutomationScriptRunnerSet(XinScriptRunner runner);

//! The interface, object path and this process's bus name of the automation object.
inline constexpr const char* kXinAutomationInterface = "KR.Corvel";
inline constexpr const char* kXinAutomationPath = "/Corvel";
QString XinAutomationServiceName();

class CKRCorvel : public QDBusVirtualObject {
public:
  explicit CKRCorvel(XinRegisterAllClasses registration) : registration_(registration) {}

  bool Visible() const;
  void SetVisible(bool visible);
  bool StartCorvel(const QByteArray& command_line, const QByteArray& working_folder, bool hosted, bool visible);
  void ProcessCorvelScript(const QByteArray& script);

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
  XinRegisterAllClasses registration_;
};

//! Publishes the automation object on the session bus; false when the bus or the name is not to be had.
bool XinAutomationRegister(XinRegisterAllClasses registration);
//! Takes the object and the name off the bus.
void XinAutomationUnregister();
