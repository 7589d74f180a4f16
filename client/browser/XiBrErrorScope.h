// The guard of a piece of work whose errors are collected and shown together:
// while a scope is open the application's errors go to its collecting group;
// the work ends with XiBrApplication::FlushCollectedErrors before the scope
// closes. Scopes nest; only the outermost switches the sink.
#pragma once

#include "client/browser/XiBrApplication.h"

class XiBrErrorScope {
public:
  explicit XiBrErrorScope(XiBrApplication* application) : application_(application) {
    if (application_)
      application_->EnterErrorScope();
  }
  ~XiBrErrorScope() {
    if (application_)
      application_->LeaveErrorScope();
  }
  XiBrErrorScope(const XiBrErrorScope&) = delete;
  XiBrErrorScope& operator=(const XiBrErrorScope&) = delete;

private:
  XiBrApplication* application_;
};
