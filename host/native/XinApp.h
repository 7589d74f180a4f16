// The native layer's base services: memory, the error function with its
// installable handler, the quit protocol and the immediate exit, pending
// events, the beep, shell opening, events posted to the main window, the
// shared message buffer, the exit clean-up and the wait indicator.
// Main thread only.
#pragma once

#include "host/contract/XinContract.h"

#include <cstddef>
#include <cstdint>

//! The exit code of a process ended by a fatal error.
inline constexpr int kXinFatalExitCode = 1;
//! Size of the shared message buffer.
inline constexpr size_t kXinMessageBufferSize = 3200;

void* XinMemoryAlloc(size_t size);
void* XinMemoryZeroAlloc(size_t size);
//! Resizes; a null block stays null and nothing is allocated.
void* XinMemoryRealloc(void* block, size_t size);
void XinMemoryFree(void* block);

//! Reports an error of the native or portable layer; may end the process.
void XinError(int32_t code, int32_t severity, int32_t line);
void XinErrorHandlerSet(XinErrorHandler handler);
XinErrorHandler XinErrorHandlerGet();

//! One row of the error table; a table ends with code 0.
struct XinErrorText {
  int32_t code;
  const char* text;
};
//! The table of error texts of the portable and native layers, closed by code 0.
extern const XinErrorText kXinErrorTexts[];
//! Installs another table of error texts (null: the layers' own table).
void XinErrorTextTableSet(const XinErrorText* table);
//! The text of a code, or "XIN Error %d" formatted into one static buffer.
const char* XinErrorTextGet(int32_t code);
//! The host's default handler: shows the text (severity 1) or asks Continue or Terminate.
int16_t XinErrorReport(int32_t code, int32_t severity, int32_t line);

//! Asks the application to end (the quit protocol).
void XinAppQuit();
//! Clears the main frame's quit-query mark.
void XinAppQuitAllow();
//! Ends the process at once with exit code 0.
[[noreturn]] void XinAppExit();
//! Delivers every event waiting in the main thread's queue.
void XinPendingEventsProcess();
bool XinPendingEventsBusy();
void XinBeep();
//! Opens a document or address; the result is above 32 on success.
intptr_t XinShellOpen(const char* path);
//! Opens a file (relative to the current directory; it must exist) or, for a name with "://", an address.
int16_t XinFileActivate(const char* path);
//! A new temporary file name with the prefix "KR" (the file is created empty), or null.
char* XinTempFileNameGet();
void XinMainWindowUserEventPost();
void XinMainWindowEvent38Post();
void XinMainWindowEvent39Post();
void XinMessageBufferInit();
//! The shared message buffer of 3,200 bytes, valid until its next user writes it.
char* XinMessageBuffer();
void XinAppCleanup();
void XinVisualStylesInit();

void XinWaitBegin();
void XinWaitEnd();
void XinWaitTextSet(const char* text);
void XinWaitProgressSet(int32_t done, int32_t total);
//! Whether a wait dialog is shown now (the wait indicator's own window).
bool XinWaitDialogShown();

//! The interface layer's flush of pending work, run after input events (installable).
using XinPendingFlush = void (*)();
void XinPendingFlushSet(XinPendingFlush flush);
void XinPendingFlushRun();
