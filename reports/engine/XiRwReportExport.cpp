/*
 * Turns the detail lines of a report run into rows of fixed-width text and writes them to a file
 * as they arrive. OnRunStarted drives the whole export: OpenFile settles the path, RunAll feeds
 * the lines to ConsumeLine, and the stream is closed once the run has ended. The methods share
 * stream_, which is null before an open succeeds, after a failed write and after closing;
 * ConsumeLine then refuses detail lines. OpenStream also records the path and whether the file is
 * new, which FailWrite needs.
 */
#include "reports/engine/XiRwReportExport.h"

#include "framework/app/XiApplication.h"
#include "host/services/XinFileDialogs.h"
#include "platform/XinHost.h"
#include "reports/engine/XiRwCommandSupport.h"
#include "reports/engine/XiRwReportColumn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <string>

XI_DEFINE_IDENTITY(XiRwReportExportImp)

using xirwcommand::CurrentDirectoryKeeper;
using xirwcommand::ShowMessage;

namespace {

//! The piece of the column text for the row (0 the first), cut afresh; empty once the pieces ran out.
XiString WrapPiece(const XiString& text, int16_t width, int32_t row) {
  XiString rest = text;
  XiString piece;
  // Row 2 takes three cuts from the full text and keeps the third, so no position has to be
  // carried between rows.
  for (int32_t at = 0; at <= row; ++at) {
    if (rest.IsEmpty())
      return XiString();
    piece = NextPieceByCharacters(rest, width);
  }
  return piece;
}

//! The number of pieces the text is cut into at the width: one at least.
int32_t WrapPieceCount(const XiString& text, int16_t width) {
  XiString rest = text;
  int32_t count = 0;
  // The loop body runs before the test, so an empty text still counts as one piece and its column
  // gets its row.
  do {
    const int32_t before = rest.GetLength();
    (void)NextPieceByCharacters(rest, width);
    ++count;
    if (rest.GetLength() >= before)
      break; // a cut that takes nothing would never end
  } while (!rest.IsEmpty());
  return count;
}

} // namespace

XiRwReportExportImp::XiRwReportExportImp(const XiRwReport& report, const XiString& folder, int32_t charsPerInch,
                                         const XiString& fileName)
    : XiRwReportConsumerImp(report), folder_(folder), fileName_(fileName), charsPerInch_(charsPerInch) {}

XiRwReportExportImp::~XiRwReportExportImp() {
  CloseFile();
  fileName_ = XiString();
  folder_ = XiString();
}

void XiRwReportExportImp::OnRunStarted() {
  if (!OpenFile())
    return;
  XinBeginWaitCursor();
  // The results of both calls are ignored: a run that stops early is still ended, and closing
  // again after FailWrite does nothing.
  GetReport()->RunAll(XiRwReportConsumer(this));
  GetReport()->EndRun();
  CloseFile();
}

bool XiRwReportExportImp::OpenStream(const QString& path) {
  const QFileInfo target(path);
  // Taken before the stream opens, because opening creates a missing file and the difference would
  // be lost.
  const bool existed = target.exists();
  // Binary mode keeps the row ends as ConsumeLine writes them; text mode on Windows would expand
  // the line feed once more.
  stream_ = std::make_unique<std::ofstream>(target.filePath().toLocal8Bit().constData(),
                                            std::ios::out | std::ios::trunc | std::ios::binary);
  if (stream_->good()) {
    // Kept absolute because OpenFile may have entered another folder only for the time of the
    // open.
    openedPath_ = target.absoluteFilePath();
    madeFile_ = !existed;
    return true;
  }
  stream_.reset();
  // Only a file that this open made goes again; one that was there stays as it was.
  if (!existed && target.exists())
    (void)QFile::remove(target.filePath());
  ShowMessage(kWriteFailedMessage, XiString(target.fileName().toLocal8Bit().constData()));
  return false;
}

bool XiRwReportExportImp::OpenFile() {
  if (!fileName_.IsEmpty())
    return OpenStream(QString::fromLocal8Bit(fileName_.GetText()));
  XiApplication* application = XiApplication::Instance();
  XinFileSpec file{};
  file.extension = "txt";
  file.default_extension = "txt";
  QString start = QString::fromLocal8Bit(folder_.GetText());
  if (!start.isEmpty() && !start.endsWith('/'))
    start += '/';
  std::snprintf(file.directory, sizeof file.directory, "%s", start.toLocal8Bit().constData());
  std::snprintf(file.name, sizeof file.name, "%s", kProposedName);
  const int16_t answer =
      application ? application->ChooseFile(kDialogTitle, &file, 1) : XinDialogFile(kDialogTitle, &file, 1);
  if (answer != kXinDialogChosen)
    return false;
  // Lives until after the OpenStream call in the return below, so the bare file name is resolved
  // in the chosen folder before the old directory comes back.
  const CurrentDirectoryKeeper keeper;
  const QFileInfo chosen(QDir(QString::fromLocal8Bit(file.directory)), QString::fromLocal8Bit(file.name));
  if (!QDir::setCurrent(chosen.absolutePath())) {
    ShowMessage(kNoFolderMessage, XiString(chosen.absolutePath().toLocal8Bit().constData()));
    return false;
  }
  return OpenStream(chosen.fileName());
}

void XiRwReportExportImp::CloseFile() { stream_.reset(); }

bool XiRwReportExportImp::FailWrite() {
  // Closed before the removal, since Windows does not delete a file that is still open; the null
  // stream also makes ConsumeLine refuse later detail lines.
  stream_.reset();
  // A half-written file that this export made is no export: it goes.
  if (madeFile_)
    (void)QFile::remove(openedPath_);
  ShowMessage(kWriteFailedMessage, XiString(QFileInfo(openedPath_).fileName().toLocal8Bit().constData()));
  return false;
}

int16_t XiRwReportExportImp::CharacterWidth(uint16_t width, int32_t charsPerInch) {
  // The product is formed in 32 bits before the division: a width of 125 at 10 characters per inch
  // gives 1250 / 100, so 12.
  return static_cast<int16_t>(static_cast<int32_t>(width) * charsPerInch / 100);
}

XiString XiRwReportExportImp::BuildCell(const XiString& text, int16_t width, int32_t alignment) {
  std::string cell;
  const std::string source(text.GetText(), static_cast<size_t>(text.GetLength()));
  // Each filling step adds one space, and a text longer than the width loses its end whatever the
  // alignment. A width of zero or less gives an empty cell.
  for (size_t at = 0; width > 0; ++at, --width) {
    if (at < source.size()) {
      cell += source[at];
      continue;
    }
    switch (alignment) {
    case XiRwReportColumnImp::AlignLeft:
    case XiRwReportColumnImp::AlignWrap:
      cell += ' ';
      break;
    case XiRwReportColumnImp::AlignRight:
      cell.insert(cell.begin(), ' ');
      break;
    case XiRwReportColumnImp::AlignCenter:
      // Spaces go alternately to the two ends by the parity of the current length: "abc" in 6
      // characters becomes two spaces, "abc" and one space.
      if (cell.size() % 2 == 0)
        cell += ' ';
      else
        cell.insert(cell.begin(), ' ');
      break;
    default:
      break;
    }
  }
  return XiString(cell.c_str());
}

bool XiRwReportExportImp::ConsumeLine(const XiRwOutputLine& line) {
  // Answering true lets the run go on past lines that have no place in the text.
  if (!line || line->OutputLineKind() != XiRwOutputLineImp::kDetail)
    return true;
  if (!stream_)
    return false;
  int32_t rows = 1;
  for (int32_t row = 0; row < rows; ++row) {
    std::string text;
    for (int32_t index = 0; index < line->GetColumnCount(); ++index) {
      const XiRwOutputColumnImp& column = *line->GetColumn(index);
      const int16_t width = CharacterWidth(column.GetWidth(), charsPerInch_);
      const bool wrap = column.GetAlignment() == XiRwReportColumnImp::AlignWrap;
      XiString cell;
      if (wrap) {
        // Raises the outer loop's bound while the first row is being built; with columns of 1 and
        // 3 pieces, three rows are written.
        if (row == 0)
          rows = std::max(rows, WrapPieceCount(column.GetText(), width));
        cell = WrapPiece(column.GetText(), width, row);
      } else if (row == 0) {
        // In later rows the cell stays empty and BuildCell fills it with spaces, which keeps the
        // following columns in place.
        cell = column.GetText();
      }
      const XiString built = BuildCell(cell, width, column.GetAlignment());
      text.append(built.GetText(), static_cast<size_t>(built.GetLength()));
    }
    text += "\r\n";
    stream_->write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing each row brings a write error to light here, so the run stops at that row and not
    // at closing.
    stream_->flush();
    if (!stream_->good())
      return FailWrite();
  }
  return true;
}
