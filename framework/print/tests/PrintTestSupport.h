// What the print tests share: reading PDF files with poppler-utils and waiting
// for the file the private CUPS PDF queue writes for a job.
#pragma once

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <sstream>
#include <string>

namespace print_test {

//! Whether the private CUPS PDF queue of the tests runs (its server and output folder are named).
inline ::testing::AssertionResult QueueRunning() {
  if (qEnvironmentVariableIsEmpty("CUPS_SERVER"))
    return ::testing::AssertionFailure()
           << "no CUPS server: start one with eval \"$(scripts/cups-pdf-queue)\" (scripts/test does)";
  if (qEnvironmentVariableIsEmpty("KR_CUPS_PDF_OUT"))
    return ::testing::AssertionFailure() << "KR_CUPS_PDF_OUT names no output folder of the queue";
  return ::testing::AssertionSuccess();
}

//! The output of a poppler tool, or an empty text when it cannot run.
inline std::string Poppler(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0)
    return std::string();
  return process.readAllStandardOutput().toStdString();
}

//! The page count pdfinfo gives, or -1.
inline int PdfPages(const QString& file) {
  std::istringstream info(Poppler(QStringLiteral("pdfinfo"), {file}));
  for (std::string line; std::getline(info, line);)
    if (line.rfind("Pages:", 0) == 0)
      return std::stoi(line.substr(6));
  return -1;
}

//! The text of the whole file, laid out as on the page.
inline std::string PdfText(const QString& file) {
  return Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

//! The text of one page (1-based), laid out as on the page.
inline std::string PdfText(const QString& file, int page) {
  return Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                               QStringLiteral("-l"), QString::number(page), file,
                                               QStringLiteral("-")});
}

//! One page (1-based) rendered by pdftoppm at the given resolution, or a null image.
//! Without smoothing every pixel of a glyph has the text's own colour.
inline QImage PdfPageImage(const QString& file, int page, int dpi = 50, bool smooth = true) {
  const QString prefix = file + QStringLiteral(".page");
  const QString number = QString::number(page);
  QStringList arguments{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), number,
                        QStringLiteral("-l"), number, QStringLiteral("-singlefile"), QStringLiteral("-png")};
  if (!smooth)
    arguments << QStringLiteral("-aa") << QStringLiteral("no") << QStringLiteral("-aaVector") << QStringLiteral("no");
  if (Poppler(QStringLiteral("pdftoppm"), arguments << file << prefix).size() != 0)
    return QImage();
  return QImage(prefix + QStringLiteral(".png"));
}

//! How many pixels of the image have exactly the colour (0xRRGGBB).
inline int PixelsOf(const QImage& image, uint32_t rgb) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFFu) == rgb)
        ++count;
  return count;
}

//! Waits up to a minute for a non-empty PDF matching the pattern in the queue's
//! output folder (KR_CUPS_PDF_OUT); its path, or an empty text. A found file is
//! given a moment more, since the queue may still be writing it.
inline QString QueuedPdf(const QString& pattern) {
  const QDir out(qEnvironmentVariable("KR_CUPS_PDF_OUT"));
  QString found;
  for (QDeadlineTimer deadline(60000); found.isEmpty() && !deadline.hasExpired(); QThread::msleep(200)) {
    const QStringList files = out.entryList({pattern}, QDir::Files);
    if (!files.isEmpty() && QFileInfo(out.filePath(files.first())).size() > 0)
      found = out.filePath(files.first());
  }
  if (!found.isEmpty())
    QThread::msleep(500);
  return found;
}

} // namespace print_test
