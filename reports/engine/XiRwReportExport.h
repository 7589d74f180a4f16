// The text export consumer: writes the detail output of a report run into a
// text file, one row per output row, each column padded or cut to the number
// of characters its width gives at the export density (characters per inch).
// Columns are not separated; rows end in a carriage return and a line feed.
// A word-wrapped column breaks its text over as many rows as it needs; the
// other columns hold spaces in the rows after the first.
//
// The consumer does all its work while it is made (Make): it opens the file
// (asking for a name in the save dialog when it has none), runs the whole
// report into it, ends the run and closes the file.
#pragma once

#include "core/XiHandle.h"
#include "core/XiString.h"
#include "reports/engine/XiRwReportConsumer.h"

#include <QString>

#include <cstdint>
#include <fstream>
#include <memory>

class XiRwReportExportImp : public XiRwReportConsumerImp {
  XI_CHAINED_IDENTITY(XiRwReportExportImp, XiRwReportConsumerImp)
public:
  //! The file cannot be created or written.
  static constexpr int32_t kWriteFailedMessage = 812;
  //! The chosen folder cannot be entered.
  static constexpr int32_t kNoFolderMessage = 804;
  static constexpr const char* kDialogTitle = "Export as...";
  static constexpr const char* kProposedName = "unknown.txt";

  //! The export of the report at the density into the file (relative to the
  //! current directory); an empty name asks in the save dialog, which starts
  //! in the folder. Make it with Make, which runs the whole export.
  XiRwReportExportImp(const XiRwReport& report, const XiString& folder, int32_t charsPerInch,
                      const XiString& fileName);
  ~XiRwReportExportImp() override;

  //! Writes a detail line; every other kind writes nothing. False (the run
  //! stops) when a write fails.
  bool ConsumeLine(const XiRwOutputLine& line) override;

  //! The width in characters of a column of the width (hundredths of an
  //! inch) at the density, truncated, as a signed 16-bit count.
  static int16_t CharacterWidth(uint16_t width, int32_t charsPerInch);
  //! The cell of exactly the width: the text cut, or filled with spaces by the alignment.
  static XiString BuildCell(const XiString& text, int16_t width, int32_t alignment);

protected:
  void OnRunStarted() override;

private:
  bool OpenFile();
  //! Opens the file into the stream; false (message 812, no stream) when it
  //! cannot. A file the open made is deleted again when it fails.
  bool OpenStream(const QString& path);
  void CloseFile();
  //! Message 812, and the file closed; a file this export made is deleted.
  bool FailWrite();

  XiString folder_;
  std::unique_ptr<std::ofstream> stream_;
  XiString fileName_;
  int32_t charsPerInch_;
  QString openedPath_;
  bool madeFile_ = false;
};

using XiRwReportExport = XiHandle<XiRwReportExportImp>;
