// What the report's file operations and output commands share: a keeper that
// gives the current directory back when it goes, and the catalogue messages
// shown through the report's error box.
#pragma once

#include "core/XiString.h"
#include "core/XiStringTableList.h"
#include "reports/engine/XiRwReport.h"

#include <QDir>
#include <QString>

#include <cstdint>

namespace xirwcommand {

//! Gives the current directory back when it goes out of scope.
class CurrentDirectoryKeeper {
public:
  CurrentDirectoryKeeper() : saved_(QDir::currentPath()) {}
  ~CurrentDirectoryKeeper() { Restore(); }
  CurrentDirectoryKeeper(const CurrentDirectoryKeeper&) = delete;
  CurrentDirectoryKeeper& operator=(const CurrentDirectoryKeeper&) = delete;
  void Restore() const { (void)QDir::setCurrent(saved_); }

private:
  QString saved_;
};

//! Shows the catalogue message, formatted with the argument, in the report's error box.
inline void ShowMessage(int32_t id, const XiString& argument = XiString()) {
  XiString text;
  XiRwReportImp::ReportErrorMessage(GetString(text, id, argument.GetText()));
}

} // namespace xirwcommand
