// Printing text files: lines wrapped at blanks to the page width, long words
// cut, form feeds ending pages, checked in PDF files with poppler-utils, and
// one file on the private CUPS PDF queue.
#include "framework/print/XiFilePrint.h"

#include "framework/files/XiFsDiskFile.h"
#include "framework/print/tests/PrintTestSupport.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "host/native/XinPrint.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using print_test::Poppler;
using print_test::PdfPages;

//! The lines of one page's text, blank lines left out.
std::vector<std::string> PageLines(const QString& file, int page) {
  std::istringstream text(Poppler(QStringLiteral("pdftotext"),
                                  {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                   QString::number(page), file, QStringLiteral("-")}));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\f'))
      line.pop_back();
    if (line.find_first_not_of("\f ") != std::string::npos)
      lines.push_back(line.substr(line.find_first_not_of('\f')));
  }
  return lines;
}

//! Prints into a PDF file instead of asking for a printer.
class PdfFilePrint : public XiFilePrintImp {
public:
  PdfFilePrint(const XiString& file, const QString& pdf) : XiFilePrintImp(file), pdf_(pdf.toLocal8Bit()) {}

protected:
  XinPrintJob* CreateJob(XinPrintRecord*) override { return XinPrintFileJobCreate(nullptr, pdf_.constData(), nullptr); }

private:
  QByteArray pdf_;
};

class XiFilePrintTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    XiFsDiskFileImp::RegisterScheme();
  }
  QString Path(const char* name) const { return folder_.filePath(QLatin1String(name)); }
  //! Writes the text file and prints it into "out.pdf"; the printer object's result.
  bool PrintText(const std::string& text) {
    const QString file = Path("in.txt");
    std::ofstream(file.toStdString(), std::ios::binary) << text;
    printer_ = std::make_unique<PdfFilePrint>(XiString(file.toLocal8Bit().constData()), Pdf());
    return printer_->Print();
  }
  QString Pdf() const { return Path("out.pdf"); }
  //! As many lines as fill one page, learnt from a first run.
  int32_t LinesPerPage() {
    EXPECT_TRUE(PrintText("x\n"));
    return printer_->LinesPerPage();
  }

  XiFrameworkTestHost host_;
  QTemporaryDir folder_;
  std::unique_ptr<PdfFilePrint> printer_;
};

TEST_F(XiFilePrintTest, PrintsTheLinesOfAFile) {
  ASSERT_TRUE(PrintText("first line\nsecond line\n\nfourth line"));
  EXPECT_EQ(PdfPages(Pdf()), 1);
  EXPECT_EQ(PageLines(Pdf(), 1), (std::vector<std::string>{"first line", "second line", "fourth line"}));
}

TEST_F(XiFilePrintTest, ALongLineBreaksAfterTheLastBlankThatFits) {
  std::string words;
  for (int i = 0; i < 200; ++i)
    words += "word" + std::to_string(i % 10) + " ";
  ASSERT_TRUE(PrintText(words + "\nafter"));
  const std::vector<std::string> lines = PageLines(Pdf(), 1);
  ASSERT_GT(lines.size(), 3u);
  std::string joined;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    // every line holds whole words
    std::istringstream tokens(lines[i]);
    for (std::string token; tokens >> token;) {
      EXPECT_EQ(token.size(), 5u) << lines[i];
      joined += token + " ";
    }
  }
  EXPECT_EQ(joined, words);
  EXPECT_EQ(lines.back(), "after");
}

TEST_F(XiFilePrintTest, AWordWiderThanThePageIsCutWhereItStopsFitting) {
  const std::string word(600, 'm');
  ASSERT_TRUE(PrintText(word + "\nend"));
  const std::vector<std::string> lines = PageLines(Pdf(), 1);
  ASSERT_GT(lines.size(), 2u);
  std::string joined;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (i + 2 < lines.size()) {
      EXPECT_EQ(lines[i].size(), lines[0].size()) << "every full piece is as wide as the page allows";
    }
    joined += lines[i];
  }
  EXPECT_EQ(joined, word);
  EXPECT_EQ(lines.back(), "end");
}

TEST_F(XiFilePrintTest, AFormFeedEndsThePageAfterTheLineItCloses) {
  ASSERT_TRUE(PrintText("one\ntwo\fthree\nfour\n"));
  ASSERT_EQ(PdfPages(Pdf()), 2);
  EXPECT_EQ(PageLines(Pdf(), 1), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(PageLines(Pdf(), 2), (std::vector<std::string>{"three", "four"}));
}

struct PageCase {
  const char* name;
  int32_t extra;   //!< lines beyond whole pages (-1: none at all, an empty file)
  int32_t pages;   //!< whole pages of lines before them
  int expected;
};

class XiFilePrintPagesTest : public XiFilePrintTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(XiFilePrintPagesTest, CountsPagesAsTheLinesFillThem) {
  const PageCase& c = GetParam();
  const int32_t perPage = LinesPerPage();
  ASSERT_GT(perPage, 1);
  std::string text;
  for (int32_t i = 0; i < c.pages * perPage + std::max(0, c.extra); ++i)
    text += "line " + std::to_string(i) + "\n";
  ASSERT_TRUE(PrintText(text));
  EXPECT_EQ(PdfPages(Pdf()), c.expected);
}

const PageCase kPageCases[] = {
    {"AnEmptyFilePrintsOneBlankPage", -1, 0, 1},
    {"AFullLastPageIsFollowedByABlankPage", 0, 1, 2},
    {"OneLineMoreStartsASecondPage", 1, 1, 2},
    {"OneLineLessFitsOnePage", 0, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Pages, XiFilePrintPagesTest, ::testing::ValuesIn(kPageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiFilePrintTest, AFileThatCannotBeReadPrintsNothing) {
  PdfFilePrint printer(XiString(Path("missing.txt").toLocal8Bit().constData()), Pdf());
  EXPECT_FALSE(printer.Print());
  EXPECT_FALSE(QFileInfo::exists(Pdf()));
  PdfFilePrint unknown(XiString("nowhere://file"), Pdf());
  EXPECT_FALSE(unknown.Print());
}

//! The default printer without the print dialog.
class QueuePrint : public XiFilePrintImp {
public:
  using XiFilePrintImp::XiFilePrintImp;

protected:
  XinPrintJob* CreateJob(XinPrintRecord* record) override {
    record->show_dialog = 0;
    return XiFilePrintImp::CreateJob(record);
  }
};

TEST_F(XiFilePrintTest, PrintsOnTheCupsQueue) {
  ASSERT_TRUE(print_test::QueueRunning());
  // The queue cuts the file's name at 64 characters, and the title holds the whole path: a short name.
  const QString name = QStringLiteral("kr-text-%1").arg(QCoreApplication::applicationPid());
  const QString file = Path((name + QStringLiteral(".txt")).toLocal8Bit().constData());
  std::ofstream(file.toStdString()) << "page one\fpage two\n";
  QueuePrint printer(XiString(file.toLocal8Bit().constData()));
  ASSERT_TRUE(printer.Print());
  // The queue names its file after the job's title, which starts with the words "Printing file".
  const QString found = print_test::QueuedPdf(QStringLiteral("*") + name + QStringLiteral("*.pdf"));
  ASSERT_FALSE(found.isEmpty()) << "the queue wrote no PDF for " << name.toStdString();
  EXPECT_EQ(PdfPages(found), 2);
  if (!HasFailure())
    QFile::remove(found);
}

} // namespace
