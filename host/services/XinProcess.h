// The machine's identifier and the programs that scripts start: launching a
// program with a show mode, acting on a started program's window, and the
// copy of the client that is to start once this one ends. Main thread only.
//
// Programs start from their path and their arguments apart, so a path with
// blanks names that one program; the arguments text is split like a command
// line by the rules of XinCommandLineSplit. Windows of other processes are
// not reachable here: of the window actions only the close is carried out, as
// a termination request to a process this one started.
#pragma once

#include <QStringList>

#include <cstdint>

class CROVEDOApp;

//! What starts a program detached; a fuzzing harness puts in one that starts nothing.
using XinProcessStarter = bool (*)(const QString& program, const QStringList& arguments, const QString& folder,
                                   qint64* id);
//! Installs the starter; null puts QProcess::startDetached back.
void XinProcessStarterSet(XinProcessStarter starter);
//! The machine's identifier as a GUID in braces; an empty text when the platform has none.
const char* XinMachineIdGet();
//! The new process's id, 0 when the program is null or cannot be started.
//! Show modes 1 minimised, 2 maximised, others normal (the window system decides here).
int32_t XinProcessLaunch(const char* program, const char* arguments, int32_t show_mode);
//! The program and arguments of a command line split as the Windows start-up code does: the
//! program up to the next blank, or quoted without escapes; then blanks separate the arguments,
//! double quotes group, 2n backslashes before a quote give n and open or close a quote,
//! 2n+1 give n and a quote, and a doubled quote inside a quote is one quote.
QStringList XinCommandLineSplit(const QString& command_line);
//! The program of a command line split as XinCommandLineSplit does, started with the others as
//! its argument vector (no shell sees the text) in the folder, the current one when empty.
//! The new process's id, 0 when the line names no program or the start fails.
int32_t XinProcessLaunchCommandLine(const char* command_line, const char* directory, int32_t show_mode);
//! What runs a command line through the command interpreter and waits for it: true when it
//! ended with status 0; for an empty line, whether there is an interpreter at all.
using XinCommandRunner = bool (*)(const QString& command_line);
//! Installs the runner; null puts the platform's "/bin/sh -c" back.
void XinCommandRunnerSet(XinCommandRunner runner);
//! The command line run by the command interpreter ("/bin/sh -c"), which reads it whole: the
//! caller's text is the command. True as the runner answers.
bool XinCommandLineRun(const char* command_line);
//! Actions 0 show, 1 minimise, 2 maximise, 3 restore, other values close; 1 when carried out.
int32_t XinProcessWindowShow(int32_t process_id, int32_t action);
//! Keeps the start of the next copy of the client, run when the application object goes.
CROVEDOApp* XinRestartThreadSet(void (*restart)());
