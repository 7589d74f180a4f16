// The window functions that the installer plug-in calls on the setup program's pages.
//
// The plug-in was written against the Windows user-interface functions. On this platform no such
// library exists, so this header declares the four functions under their Windows names with the
// Windows types they take, and the process that loads the plug-in defines them (our setup host
// does so over Qt widgets). The plug-in links against no library for them: the dynamic loader
// binds them to the loading process's definitions when the plug-in is opened.
#pragma once

#include <cstdint>

// The Windows API calling convention, in which the called function removes its arguments, exists
// only on 32-bit x86; everywhere else the platform's one C calling convention is used.
#if defined(__i386__)
#define WINAPI __attribute__((stdcall))
#else
#define WINAPI
#endif

struct HWND__;
using HWND = HWND__*;  //!< An opaque window handle; null is the missing window.
using BOOL = int32_t;
using UINT = uint32_t;

constexpr UINT WM_INITDIALOG = 272;  //!< A dialog is about to be shown.
constexpr UINT WM_COMMAND = 273;     //!< A control notifies its dialog, such as a button click.
constexpr uint32_t BN_CLICKED = 0;   //!< The notification code of a button click.

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

constexpr UINT MB_OK = 0;  //!< A message box with one OK button.
constexpr int IDOK = 1;

//! The high and low 16 bits of a message parameter.
constexpr uint32_t HIWORD(uint32_t value) { return value >> 16; }
constexpr uint32_t LOWORD(uint32_t value) { return value & 0xFFFFu; }

extern "C" {
//! The control of `dialog` with id `controlId`, or null when the dialog has none.
HWND WINAPI GetDlgItem(HWND dialog, int controlId);
//! Enables or disables a window; nonzero when it was disabled before.
BOOL WINAPI EnableWindow(HWND window, BOOL enable);
//! Shows (SW_SHOW) or hides (SW_HIDE) a window; nonzero when it was visible before.
BOOL WINAPI ShowWindow(HWND window, int command);
//! Shows a modal message box owned by `owner`; the id of the button that closed it.
int WINAPI MessageBoxA(HWND owner, const char* text, const char* caption, UINT type);
}
