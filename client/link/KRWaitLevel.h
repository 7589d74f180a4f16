// One level of the wait dialog (host/native/XinApp.h) for the length of a
// scope: opened with its text formatted with a name, closed on every way out.
// Levels nest; only the outermost shows the dialog.
#pragma once

#include "core/XiString.h"
#include "host/native/XinApp.h"

class KRWaitLevel {
public:
  //! Opens the level with the text, "%s" in it replaced by the name.
  KRWaitLevel(const char* format, const XiString& name) {
    XinWaitBegin();
    SetText(format, name);
  }
  explicit KRWaitLevel(const char* text) : KRWaitLevel(text, XiString()) {}
  ~KRWaitLevel() { XinWaitEnd(); }
  KRWaitLevel(const KRWaitLevel&) = delete;
  KRWaitLevel& operator=(const KRWaitLevel&) = delete;

  //! Replaces the level's text.
  void SetText(const char* format, const XiString& name) {
    XiString text;
    text.Format(format, name.GetText());
    XinWaitTextSet(text.GetText());
  }
  void SetText(const char* text) { SetText(text, XiString()); }
};
