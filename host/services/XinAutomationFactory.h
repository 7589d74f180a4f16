// The class factory of the automation object on the in-process automation
// registry. Every normal start writes the factory's keys:
//
//   KR.Corvel\CLSID                        = {class id}
//   CLSID\{class id}\ProgID                = KR.Corvel
//   CLSID\{class id}\LocalServer32         = "<program>" /Automation
//
// and keeps its creator. Like a multiple-instance local server, each creation
// starts a server process of its own (the program with the switch
// "/Automation"), waits until that process has published its object on the
// session bus, and answers an object that forwards the members bVisible (1),
// StartCorvel (2) and ProcessCorvelScript (3) to it. When the last reference
// goes, a server whose main frame does not show (the user never took it over)
// is ended.
#pragma once

#include "platform/XinAutomation.h"

#include <QString>

inline constexpr const char* kXinCorvelProgId = "KR.Corvel";
inline constexpr const char* kXinCorvelClassId = "{6A3F2C1E-8B4D-4E7A-9C5B-2D1E0F3A4B5C}";
//! How long a creation waits for its server to publish its object.
inline constexpr int kXinCorvelServerWaitMs = 15000;

//! Writes the factory's keys with the server program's path and keeps its creator.
void XinAutomationFactoriesUpdate(const QString& program);

//! Starts a server process of the program and answers its object (count 1),
//! or null when the process cannot start or does not publish within the wait.
XinDispatch* XinCorvelServerCreate(const QString& program, int wait_ms = kXinCorvelServerWaitMs);

//! Whether the process runs (an ended one not yet reaped does not).
bool XinProcessAlive(qint64 process);

//! The process id of the server behind an object this factory made; 0 for other objects.
qint64 XinCorvelServerProcess(XinDispatch* object);
