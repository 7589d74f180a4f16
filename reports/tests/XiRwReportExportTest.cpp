/*
 * Runs the text export on small reports built in memory and compares the written file byte for
 * byte. Column widths are turned into character counts by the density, cells are padded or cut to
 * that count, and wrapped columns spread a line over several rows. The fixture's AddLine and
 * AddBody build the report, Export starts the run, and Contents reads the result. With an empty
 * file name the export asks the save dialog, which is answered from fields that a test sets
 * beforehand; failures show up as recorded error boxes.
 */
#include "reports/engine/XiRwReportExport.h"

#include "host/services/XinFileDialogs.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportColumn.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/tests/ReportTestSupport.h"
#include "resources/tests/ResTestSupport.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace XiRwReportExportTest {

// The width is in hundredths of an inch and the density in characters per inch, so at the default
// density of 10 a width of 60 gives 6 characters.
struct Column {
  const char* text;
  uint16_t width;
  int32_t alignment;
};

//! Error boxes recorded; the save dialog answered from the fields.
class ExportDialogs : public rwtest::BoxRecorder {
public:
  // Stores what the export offered before answering, so a cancelled call is counted too. The
  // parameters hide the fields of the same name, hence this->. A null extension is stored as an
  // empty string.
  int16_t ChooseFile(const char* title, XinFileSpec* file, int16_t save) override {
    ++asked;
    this->title = title;
    this->save = save;
    startFolder = file->directory;
    proposedName = file->name;
    extension = file->extension ? file->extension : "";
    if (cancel)
      return kXinDialogCancelled;
    std::snprintf(file->directory, sizeof file->directory, "%s", chosenFolder.c_str());
    std::snprintf(file->name, sizeof file->name, "%s", chosenName.c_str());
    return kXinDialogChosen;
  }

  int32_t asked = 0;
  bool cancel = false;
  int16_t save = 0;
  std::string title, startFolder, proposedName, extension, chosenFolder, chosenName;
};

class ReportExportTest : public ::testing::Test {
protected:
  ReportExportTest() : started_(QDir::currentPath()) {
    rwtest::ReportApplication();
    InstallExprNodeMakers();
  }
  // A test that changes the current directory itself has to put it back before it ends, or this
  // check fails.
  ~ReportExportTest() override { EXPECT_EQ(QDir::currentPath(), started_); }

  //! A detail line of the kind with the columns, before the report end.
  void AddLine(int32_t kind, std::initializer_list<Column> columns) {
    XiRwReportLineGroupImp& group = report->LineGroup();
    XiRwReportLine line;
    // Slot Count() - 2 is the line just before the report end, so the new line lands between the
    // two and the end stays last.
    group.InsertDetailAfter(line, *group.LineSlotAt(group.Count() - 2), kind);
    auto& detail = static_cast<XiRwReportDetailImp&>(*line);
    bool first = true;
    for (const Column& column : columns) {
      // A new detail already has its first column, so the first entry fills that one in and later
      // entries are appended. Appending them all would leave an extra column in front.
      if (first) {
        detail.SetProperty(0, XiValue::InitFromText(column.text));
        detail.GetColumnAt(0)->SetWidth(column.width);
        detail.GetColumnAt(0)->SetAlignment(column.alignment);
        first = false;
        continue;
      }
      detail.AppendColumn(
          XiRwReportColumn(new XiRwReportColumnImp(XiString(column.text), column.width, column.alignment)));
    }
  }
  void AddBody(std::initializer_list<Column> columns) { AddLine(XiRwReportDetailImp::kBody, columns); }

  //! Runs the export into the file name (empty: ask) at the density.
  void Export(const std::string& fileName, int32_t cpi = 10) {
    (void)XiRwReportConsumerImp::Make<XiRwReportExportImp>(report, XiString(folder.path().toLocal8Bit().constData()),
                                                           cpi, XiString(fileName.c_str()));
  }

  std::string Contents(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string Path(const char* name) const { return folder.filePath(name).toStdString(); }

  ExportDialogs dialogs;
  restest::CatalogueTexts texts{{{804, "no folder %s"}, {812, "cannot write %s"}}};
  QTemporaryDir folder;
  XiRwReport report{new XiRwReportImp()};

private:
  QString started_;
};

// The width is signed here, unlike in Column, so that the table can hold zero and negative widths.
struct CellCase {
  const char* text;
  int16_t width;
  int32_t alignment;
  const char* cell;
};

// GoogleTest finds this by argument lookup and uses it to describe a case, for example "abc" in 6;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const CellCase& c, std::ostream* out) { *out << '"' << c.text << "\" in " << c.width; }

// Centred text starts at half the width minus half the length, each rounded down. "ab" in 5 starts
// at 2 - 1 = 1 and has the larger gap on the right, while "abc" in 6 starts at 3 - 1 = 2 and has
// it on the left. Text that is too long loses its end, even when aligned right.
const CellCase kCells[] = {
    {"abc", 6, XiRwReportColumnImp::AlignRight, "   abc"},
    {"ab", 5, XiRwReportColumnImp::AlignCenter, " ab  "},
    {"abc", 6, XiRwReportColumnImp::AlignCenter, "  abc "},
    {"abcdefgh", 5, XiRwReportColumnImp::AlignLeft, "abcde"},
    {"abcdefgh", 5, XiRwReportColumnImp::AlignRight, "abcde"},
    {"ab", 4, XiRwReportColumnImp::AlignLeft, "ab  "},
    {"ab", 4, XiRwReportColumnImp::AlignWrap, "ab  "},
    {"", 3, XiRwReportColumnImp::AlignRight, "   "},
    {"ab", 5, 7, "ab"}, // an unknown alignment fills nothing
    {"abc", 0, XiRwReportColumnImp::AlignLeft, ""},
    {"abc", -4, XiRwReportColumnImp::AlignLeft, ""},
};

class ExportCellTest : public ::testing::TestWithParam<CellCase> {};

TEST_P(ExportCellTest, TheCellHasExactlyItsWidth) {
  const CellCase& c = GetParam();
  // STREQ compares the characters; EXPECT_EQ on two char pointers would compare addresses.
  EXPECT_STREQ(XiRwReportExportImp::BuildCell(XiString(c.text), c.width, c.alignment).GetText(), c.cell);
}

INSTANTIATE_TEST_SUITE_P(Cells, ExportCellTest, ::testing::ValuesIn(kCells));

// The count is width times density divided by 100, with the fraction dropped: 125 at 10 gives
// 12.5, so 12. In the last case 655350 does not fit in 16 bits and wraps to -10, since 10 * 65536
// is 655360. BuildCell turns such a negative width into an empty cell.
TEST(ReportExportWidth, WidthsInCharactersAreTruncated) {
  EXPECT_EQ(XiRwReportExportImp::CharacterWidth(750, 12), 90);
  EXPECT_EQ(XiRwReportExportImp::CharacterWidth(125, 10), 12);
  EXPECT_EQ(XiRwReportExportImp::CharacterWidth(99, 1), 0);
  // Taken as a signed 16-bit count: a huge density gives a negative width.
  EXPECT_EQ(XiRwReportExportImp::CharacterWidth(65535, 1000), static_cast<int16_t>(655350));
}

TEST_F(ReportExportTest, DetailRowsAreFixedWidthWithCrLf) {
  ASSERT_TRUE(folder.isValid());
  AddLine(XiRwReportDetailImp::kPageHeader, {{"Header", 100, XiRwReportColumnImp::AlignLeft}});
  // Widths 60 and 50 become 6 and 5 characters, which gives "   abc" followed by " ab  ".
  AddBody({{"abc", 60, XiRwReportColumnImp::AlignRight}, {"ab", 50, XiRwReportColumnImp::AlignCenter}});
  // The first text is cut to 5 characters. The expression in braces is evaluated, and its result
  // 3.0 exactly fills the 3 characters of the second column.
  AddBody({{"abcdefgh", 50, XiRwReportColumnImp::AlignLeft}, {"{1+2}", 30, XiRwReportColumnImp::AlignLeft}});
  AddLine(XiRwReportDetailImp::kPageFooter, {{"Footer", 100, XiRwReportColumnImp::AlignLeft}});
  XiRwReportLine pageBreak;
  // The page break must leave no trace in the file, like the page header and footer around the
  // body lines.
  report->LineGroup().InsertPageBreakAfter(pageBreak, *report->LineGroup().LineSlotAt(1));
  Export(Path("out.txt"));
  EXPECT_TRUE(dialogs.errors.empty());
  // A name was given, so the dialog must not appear.
  EXPECT_EQ(dialogs.asked, 0);
  EXPECT_EQ(Contents(Path("out.txt")), "   abc ab  \r\nabcde3.0\r\n");
}

// The widths are 2, 5 and 2 characters. "one two" needs 7, so each word gets a row of its own. The
// other columns print their text in the first row and are filled with blanks after that, which
// keeps all three rows 9 characters long.
TEST_F(ReportExportTest, AWrapColumnBreaksTheLineIntoRows) {
  AddBody({{"X", 20, XiRwReportColumnImp::AlignLeft},
           {"one two three", 50, XiRwReportColumnImp::AlignWrap},
           {"R", 20, XiRwReportColumnImp::AlignRight}});
  Export(Path("wrap.txt"));
  EXPECT_EQ(Contents(Path("wrap.txt")), "X one   R\r\n  two    \r\n  three  \r\n");
}

// An empty text has no words to wrap, yet the line must not vanish: 3 blanks stand for the wrap
// column and "A" follows in the same row.
TEST_F(ReportExportTest, AnEmptyWrapColumnStillGivesOneRow) {
  AddBody({{"", 30, XiRwReportColumnImp::AlignWrap}, {"A", 10, XiRwReportColumnImp::AlignLeft}});
  Export(Path("empty.txt"));
  EXPECT_EQ(Contents(Path("empty.txt")), "   A\r\n");
}

TEST_F(ReportExportTest, ARelativeNameIsWrittenInTheCurrentDirectory) {
  AddBody({{"rel", 30, XiRwReportColumnImp::AlignLeft}});
  {
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    Export("relative.txt");
    // Restored inside the test, before the fixture's destructor compares directories and the
    // temporary folder is removed.
    ASSERT_TRUE(QDir::setCurrent(before));
  }
  EXPECT_EQ(Contents(Path("relative.txt")), "rel\r\n");
}

TEST_F(ReportExportTest, WithoutANameTheSaveDialogAsksAndItsFolderIsUsed) {
  (void)QDir(folder.path()).mkpath("chosen");
  // A subfolder, so that the file's place shows that the dialog's answer was used and not the
  // folder the export started from.
  dialogs.chosenFolder = Path("chosen") + "/";
  dialogs.chosenName = "picked.txt";
  AddBody({{"dialog", 60, XiRwReportColumnImp::AlignLeft}});
  Export("");
  EXPECT_EQ(dialogs.asked, 1);
  EXPECT_EQ(dialogs.title, "Export as...");
  EXPECT_EQ(dialogs.proposedName, "unknown.txt");
  EXPECT_EQ(dialogs.extension, "txt");
  EXPECT_EQ(dialogs.save, 1);
  // The export was given the folder without a trailing slash, but the dialog receives it with one.
  EXPECT_EQ(dialogs.startFolder, folder.path().toStdString() + "/");
  EXPECT_EQ(Contents(Path("chosen/picked.txt")), "dialog\r\n");
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(ReportExportTest, ACancelledDialogWritesNothing) {
  dialogs.cancel = true;
  AddBody({{"x", 60, XiRwReportColumnImp::AlignLeft}});
  Export("");
  EXPECT_EQ(dialogs.asked, 1);
  EXPECT_TRUE(dialogs.errors.empty());
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

// The chosen folder was never created. The export reports this instead of creating it, and writes
// nothing.
TEST_F(ReportExportTest, AChosenFolderThatCannotBeEnteredShowsMessage804) {
  dialogs.chosenFolder = Path("missing") + "/";
  dialogs.chosenName = "never.txt";
  AddBody({{"x", 60, XiRwReportColumnImp::AlignLeft}});
  Export("");
  ASSERT_EQ(dialogs.errors.size(), 1u);
  // rfind with position 0 can match only at the start, so this tests the prefix; the rest of the
  // message is left open because the temporary path differs between runs.
  EXPECT_EQ(dialogs.errors[0].rfind("no folder ", 0), 0u);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("missing/never.txt"))));
}

TEST_F(ReportExportTest, AnUnwritablePathShowsMessage812AndLeavesNoFile) {
  AddBody({{"x", 60, XiRwReportColumnImp::AlignLeft}});
  Export(Path("no/such/folder/out.txt"));
  ASSERT_EQ(dialogs.errors.size(), 1u);
  // The message names the file alone, without the folders before it.
  EXPECT_EQ(dialogs.errors[0], "cannot write out.txt");
  // Checking the topmost missing folder shows that none of the path was created.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("no"))));
}

TEST_F(ReportExportTest, AnExistingNameThatCannotBeOpenedChosenInTheDialogIsKept) {
  // A folder of the chosen name cannot be opened as a file (whoever runs the
  // test); what was there before stays.
  ASSERT_TRUE(QDir(folder.path()).mkpath("kept.txt"));
  const std::string inside = Path("kept.txt/inside.txt");
  { std::ofstream(inside) << "old contents"; }
  dialogs.chosenFolder = folder.path().toStdString() + "/";
  dialogs.chosenName = "kept.txt";
  AddBody({{"x", 60, XiRwReportColumnImp::AlignLeft}});
  Export("");
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0], "cannot write kept.txt");
  // The file inside the folder is still readable with its old text, so the failed export neither
  // removed nor replaced what had the chosen name.
  EXPECT_EQ(Contents(inside), "old contents");
}

// On Linux, /dev/full can be opened but fails each write as if the disk were full, so this reaches
// the write error and not the open error. Three rows are added so that a run which carried on
// after the first failure would show more than one box.
TEST_F(ReportExportTest, AFailedWriteStopsTheRunWithMessage812) {
  for (int32_t row = 0; row < 3; ++row)
    AddBody({{"row", 60, XiRwReportColumnImp::AlignLeft}});
  Export("/dev/full");
  ASSERT_EQ(dialogs.errors.size(), 1u) << "the first failing row stops the run";
  EXPECT_EQ(dialogs.errors[0], "cannot write full");
}

} // namespace XiRwReportExportTest
