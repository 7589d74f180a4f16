#include "reports/engine/XiRwReportFile.h"

#include "core/XiStringTableList.h"
#include "framework/app/XiApplication.h"
#include "host/native/XinApp.h"
#include "host/services/XinFileDialogs.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwCommandSupport.h"
#include "reports/engine/XiRwReportBinaryForm.h"
#include "reports/engine/XiRwReportTextForm.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>
#include <QSaveFile>
#include <QSizeF>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace xirwfile {

using xirwcommand::CurrentDirectoryKeeper;
using xirwcommand::ShowMessage;

namespace {

QString Local(const XiString& text) { return QString::fromLocal8Bit(text.GetText()); }
XiString FromLocal(const QString& text) { return XiString(text.toLocal8Bit().constData()); }

//! Enters the directory, unless it is empty; false (message 804) when it cannot.
bool Enter(const XiString& directory) {
  if (directory.IsEmpty() || QDir::setCurrent(Local(directory)))
    return true;
  ShowMessage(kNoDirectoryMessage, directory);
  return false;
}

//! The binary form through a temporary file that replaces the old one only
//! when it is whole, so a failed write keeps the last good copy.
bool WriteBinaryFile(const XiRwReportImp& report, const QString& path) {
  std::ostringstream bytes;
  if (!xirwbinaryform::WriteBinaryForm(report, bytes))
    return false;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  const std::string data = bytes.str();
  if (file.write(data.data(), static_cast<qint64>(data.size())) != static_cast<qint64>(data.size())) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

//! The dialog record for a report file.
XinFileSpec FileSpec(const QString& directory, const XiString& name) {
  XinFileSpec fileDialog{};
  fileDialog.extension = "rpt";
  fileDialog.default_extension = "rpt";
  QString folder = directory;
  if (!folder.endsWith('/'))
    folder += '/';
  std::snprintf(fileDialog.directory, sizeof fileDialog.directory, "%s", folder.toLocal8Bit().constData());
  std::snprintf(fileDialog.name, sizeof fileDialog.name, "%s", name.GetText());
  return fileDialog;
}

//! Shows the file dialog over the directory and proposed name, the current
//! directory kept; false when cancelled or without an application. The
//! chosen name may come back as a whole path: it is split into its folder
//! and name.
bool ChooseReportFile(const char* title, const QString& directory, const XiString& proposed, bool save,
                      XiString& chosenDirectory, XiString& chosenName) {
  XiApplication* application = XiApplication::Instance();
  if (!application)
    return false;
  const CurrentDirectoryKeeper keeper;
  XinFileSpec fileDialog = FileSpec(directory, proposed);
  const int16_t answer = application->ChooseFile(title, &fileDialog, save ? 1 : 0);
  keeper.Restore();
  if (answer != kXinDialogChosen)
    return false;
  const QString name = QString::fromLocal8Bit(fileDialog.name);
  const QDir folder(QString::fromLocal8Bit(fileDialog.directory));
  // An empty name stays empty: split over the folder alone, it would give the
  // folder's last part as the file's name.
  if (name.isEmpty()) {
    chosenDirectory = FromLocal(folder.absolutePath());
    chosenName = XiString();
    return true;
  }
  const QFileInfo chosen(folder, name);
  chosenDirectory = FromLocal(chosen.absolutePath());
  chosenName = FromLocal(chosen.fileName());
  return true;
}

//! The next entry of a ";"-separated search path, its leading blanks and tabs
//! dropped; false when none is left.
bool NextSearchEntry(std::string& rest, XiString& entry) {
  const size_t start = rest.find_first_not_of(" \t");
  if (start == std::string::npos)
    return false;
  rest.erase(0, start);
  const size_t separator = rest.find(';');
  entry = XiString(rest.substr(0, separator).c_str());
  rest = separator == std::string::npos ? std::string() : rest.substr(separator + 1);
  return true;
}

//! An old binary report brought to the current form and saved again; a
//! failed save keeps the old file and the report as read.
void Upgrade(XiRwReportImp& report) {
  report.SetOrientation(report.GetLineWidth() <= 800 ? 0 : 1);
  report.SetLineWidth(DefaultPageLineWidth(report));
  report.FitColumnsToWidth();
  (void)Save(report, report.GetReportDirectory(), report.GetReportFileName());
}

} // namespace

uint16_t DefaultPageLineWidth(const XiRwReportImp& report) {
  const bool letter = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
  const QSizeF inches = QPageSize(letter ? QPageSize::Letter : QPageSize::A4).size(QPageSize::Inch);
  const double width = (inches.width() - report.GetLeftMargin() - report.GetRightMargin()) * 100.0;
  return static_cast<uint16_t>(width < 0 ? 0 : width + 0.5);
}

SaveAnswer AskToSave(const XiRwReportImp& report) {
  XiApplication* application = XiApplication::Instance();
  if (!application)
    return kCancel;
  const int16_t answer =
      application->Ask("Save", "Discard", "Cancel", "Save Changes to %s?", report.GetDisplayName().GetText());
  return answer == kSave ? kSave : answer == kDiscard ? kDiscard : kCancel;
}

bool NewReport(XiRwReportImp& report) {
  if (report.IsChanged()) {
    switch (AskToSave(report)) {
    case kSave:
      if (!Save(report, report.GetReportDirectory(), report.GetReportFileName()))
        return false;
      break;
    case kDiscard: break;
    case kCancel: return false;
    }
  }
  report.ClearReport();
  report.ClearChangedFlag();
  return true;
}

bool Save(XiRwReportImp& report, const XiString& directory, const XiString& fileName) {
  if (fileName.IsEmpty())
    return SaveAs(report, directory, fileName);
  const CurrentDirectoryKeeper keeper;
  if (!Enter(directory))
    return false;
  const QString path = QDir::current().absoluteFilePath(Local(fileName));
  const bool saved = report.IsTextForm() ? xirwtextform::WriteTextForm(report, FromLocal(path))
                                         : WriteBinaryFile(report, path);
  if (!saved) {
    // The old file stays as it was: both forms replace it only when whole.
    ShowMessage(kWriteFailedMessage, fileName);
    return false;
  }
  report.SetReportFile(directory, fileName);
  report.ClearChangedFlag();
  return true;
}

bool SaveAs(XiRwReportImp& report, const XiString& directory, const XiString& fileName) {
  XiString chosenDirectory;
  XiString chosenName;
  if (!ChooseReportFile("Save as...", directory.IsEmpty() ? QDir::currentPath() : Local(directory),
                        fileName.IsEmpty() ? XiString("unknown.rpt") : fileName, true, chosenDirectory, chosenName))
    return false;
  if (chosenName.IsEmpty()) {
    ShowMessage(kNotFoundMessage);
    return false;
  }
  if (!std::strchr(chosenName.GetText(), '.'))
    chosenName.Append(XiString(".rpt"));
  return Save(report, chosenDirectory, chosenName);
}

bool Open(XiRwReportImp& report, const XiString& directory, const XiString& fileName) {
  if (!NewReport(report))
    return false;
  const CurrentDirectoryKeeper keeper;
  XiString candidate = directory;
  std::string rest = report.GetSearchPath().GetText();
  bool found = false;
  for (;;) {
    if (!Enter(candidate))
      return false;
    if (QFileInfo(Local(fileName)).isReadable()) {
      found = true;
      break;
    }
    keeper.Restore();
    if (!NextSearchEntry(rest, candidate))
      break;
  }
  if (!found) {
    ShowMessage(kNotFoundMessage, fileName);
    return false;
  }
  std::ifstream in(Local(fileName).toLocal8Bit().constData(), std::ios::binary);
  if (!in) {
    ShowMessage(kNotFoundMessage, fileName);
    return false;
  }
  const XiString path = FromLocal(QDir::current().absoluteFilePath(Local(fileName)));
  if (!xirwtextform::ReadReportFile(report, path, in)) {
    report.ClearReport();
    return false;
  }
  report.SetReportFile(candidate.IsEmpty() ? XiString(".") : candidate, fileName);
  report.ClearChangedFlag();
  in.close();
  keeper.Restore();
  if (report.GetVersion() < xirwbinaryform::kCurrentVersion)
    Upgrade(report);
  return true;
}

bool OpenWithDialog(XiRwReportImp& report) {
  if (!NewReport(report))
    return false;
  XiString chosenDirectory;
  XiString chosenName;
  // What the closed menu or a dialog left to draw is handled before the dialog opens over it.
  XinPendingEventsProcess();
  return ChooseReportFile("Select a report file...", QDir::currentPath(), XiString("*.rpt"), false, chosenDirectory,
                          chosenName) &&
         Open(report, chosenDirectory, chosenName);
}

} // namespace xirwfile
