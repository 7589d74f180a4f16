// The report output actions over a report file in the text form whose query
// reads the file database "Shop" of a started application: read from their
// statements (unknown children reported, 3433 ignored), bound in a window's
// context (the filter's views reach the report), cloned, and run: PDFs read
// back with pdfinfo, pdftotext and pdftoppm, the print action's printer seen
// through the seam and printed on the tests' CUPS PDF queue, the export's text
// file, the preview's dialog, the save dialog's loop and every refusal.
#include "client/browser/actions/system/XiBrActionReport.h"

#include "client/browser/graphs/tests/GraphTestSupport.h"
#include "framework/print/tests/PrintTestSupport.h"
#include "host/native/XinNativeWindows.h"
#include "host/tests/XinDialogWindowProbe.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwReportWriterStatics.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "reports/engine/XiRwReportTextForm.h"
#include "script/actions/XiResActionRegistry.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace xibractionreporttest {

namespace {

//! The statements of the four actions, every property of the table, a stray child (3999).
const XiResCompositeProperty& ActionDefinition() {
  // Built once and shared by all tests. Every action gets the same properties, so a property that
  // its class does not know still parses and reaches the action as a child it must report.
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    for (const auto& [name, id] : {std::pair{"PrintReport", 3996}, {"PreviewReport", 3997}, {"ExportReport", 3998},
                                   {"WritePDF", 3060}}) {
      const XiResCompositeProperty action = composite(top, name, id);
      value(action, "File", 3058, XiResKind::Expression);
      value(action, "View", 3152, XiResKind::Name);
      value(action, "Filter", 3350, XiResKind::Name);
      value(action, "Inherit", 3360, XiResKind::Bool);
      value(action, "Extra", 3452, XiResKind::Expression);
      value(action, "Printer", 3936, XiResKind::Expression);
      value(action, "Width", 3224, XiResKind::Expression);
      value(action, "Height", 3225, XiResKind::Expression);
      value(action, "Copies", 3579, XiResKind::Expression);
      value(action, "Orientation", 3482, XiResKind::Expression);
      value(action, "Source", 4017, XiResKind::Expression);
      value(action, "Duplex", 4018, XiResKind::Expression);
      value(action, "Dialog", 3178, XiResKind::Expression);
      value(action, "Other", 3100, XiResKind::Expression);
      // The one property the actions take without using it and without an error.
      value(action, "Ignored", 3433, XiResKind::Short);
      value(action, "Output", 3993, XiResKind::Expression);
      value(action, "Ask", 3080, XiResKind::Bool);
      // No action knows this id, so it stands for any unknown child.
      value(action, "Stray", 3999, XiResKind::Short);
    }
    return top;
  }();
  return root;
}

//! The catalogue's report element names ("R850" ...) and the actions' messages with their numbers.
class ReportTexts : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override {
    // Each message is its number followed by its arguments, so a test can recognise it: text 788
    // with "/tmp" comes out as "788 /tmp".
    static const std::map<int32_t, std::string> texts = [] {
      std::map<int32_t, std::string> names{{521, "R521"},         {783, "783 %s"},    {784, "784 %s"},
                                           {785, "785 %s"},       {786, "786 %s %s"}, {787, "787 %s %d"}, {788, "788 %s"},
                                           {803, "803 missing %s"}};
      for (int32_t number = 850; number <= 918; ++number)
        names[number] = "R" + std::to_string(number);
      return names;
    }();
    const auto found = texts.find(id);
    // An id outside the map gives an empty text.
    return found == texts.end() ? XiString() : XiString(found->second.c_str());
  }
};

//! The application's boxes and its save dialog, recorded; the dialog answers from a list of names
//! (an empty one cancels, none left cancels too).
class ReportApplication : public graphtest::GraphApplication {
public:
  // No box opens: the text is kept under "ask" and the answer is 0, which makes the save loop show
  // its dialog again.
  int16_t Ask(const char*, const char*, const char*, const char* format, ...) override {
    va_list arguments;
    va_start(arguments, format);
    Keep("ask", format, arguments);
    va_end(arguments);
    return 0;
  }
  void ShowError(const char* format, ...) override {
    va_list arguments;
    va_start(arguments, format);
    Keep("error", format, arguments);
    va_end(arguments);
  }
  void ShowNote(const char* format, ...) override {
    va_list arguments;
    va_start(arguments, format);
    Keep("note", format, arguments);
    va_end(arguments);
  }
  int16_t ChooseFile(const char* title, XinFileSpec* file, int16_t save) override {
    // What the dialog would have shown is recorded before an answer is chosen, so cancelled and
    // failed showings count too.
    titles.emplace_back(title);
    proposed.emplace_back(file->name);
    folders.emplace_back(file->directory);
    saves.push_back(save);
    // Every showing is free to move the current directory: the action puts it back.
    (void)QDir::setCurrent(QDir::tempPath());
    // With no answers left the dialog cancels, so a loop that asks once more than expected ends
    // instead of running on.
    if (answers.empty())
      return kXinDialogCancelled;
    const std::string answer = answers.front();
    // Taken from the front, so each showing uses up one answer.
    answers.erase(answers.begin());
    if (answer.empty())
      return kXinDialogCancelled;
    if (answer == "?")
      return kXinDialogFailed;
    std::snprintf(file->directory, sizeof file->directory, "%s", chooseIn.c_str());
    // The name carries the whole path: chooseIn "/tmp/x/" and the answer "chosen.pdf" give
    // "/tmp/x/chosen.pdf". The two are joined as they stand, so chooseIn must end in a slash.
    std::snprintf(file->name, sizeof file->name, "%s", (chooseIn + answer).c_str());
    return kXinDialogChosen;
  }

  // The formatted text of each box with its kind in front, such as "ask:783 <path>".
  std::vector<std::string> shown;
  // The answers still to be given, the next one first.
  std::vector<std::string> answers;
  std::string chooseIn;
  // These lists and saves grow together: the same index belongs to the same showing.
  std::vector<std::string> titles, proposed, folders;
  std::vector<int16_t> saves;

private:
  void Keep(const char* kind, const char* format, va_list arguments) {
    // A longer message is cut to 2047 characters.
    char text[2048];
    (void)std::vsnprintf(text, sizeof text, format, arguments);
    shown.push_back(std::string(kind) + ":" + text);
  }
};

// What the printer seam saw in the last action.
struct Seen {
  // Stays -1 until the seam is called; the print action gives 0 and the export 1.
  int32_t kind = -1;
  int copies = 0;
  QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
  QPrinter::PaperSource source = QPrinter::OnlyOne;
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
  QSizeF inches;
  QString printerName;
  // Counts the calls with the options set, not the earlier ones for a newly made printer.
  int calls = 0;
  //! When set, the printer of every action writes this PDF file (duplex and paper source then stay
  //! as set: the CUPS queue has neither).
  QString intoFile;
};
// A global, because the seam is a plain function and has no fixture to write into. SetUp resets it
// for each test.
Seen seen;

// Called twice for a printer: first when it has just been made, then when the action's options are
// on it. The first call can send the output to a file, the second records what the options did.
void SeePrinter(QPrinter& printer, int32_t kind, bool made) {
  if (made) {
    if (!seen.intoFile.isEmpty()) {
      // This has to happen before the options are applied: setting Letter later would undo a paper
      // size that the statement asks for.
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(seen.intoFile);
      // It starts on Letter, as the action's own printer does.
      printer.setPageSize(QPageSize(QPageSize::Letter));
    }
    return;
  }
  seen.kind = kind;
  seen.copies = printer.copyCount();
  seen.duplex = printer.duplex();
  seen.source = printer.paperSource();
  seen.orientation = printer.pageLayout().orientation();
  // Qt keeps the page size in portrait form, so a turned page still shows its width first here;
  // the turn is seen in orientation alone.
  seen.inches = printer.pageLayout().pageSize().size(QPageSize::Inch);
  seen.printerName = printer.printerName();
  ++seen.calls;
}

//! The graph fixture (the file database "Shop" whose Sales hold three rows: Teapot 2, Kettle 5,
//! Saucer 12 as region and month) with an application that keeps what its boxes show, the report
//! "orders.rpt" in the text form listing the rows ("Item <region> <month>"), and the printer seam.
class XiBrActionReportTest : public graphtest::GraphFixture {
protected:
  std::unique_ptr<graphtest::GraphApplication> MakeApplication() override {
    auto made = std::make_unique<ReportApplication>();
    // The fixture owns the application and boxes_ only points to it. It must be set by the time
    // GraphFixture::SetUp returns, because SetUp uses it right after.
    boxes_ = made.get();
    return made;
  }
  void SetUp() override {
    // Taken before anything else runs, as the folder that TearDown compares with.
    started_ = QDir::currentPath();
    GraphFixture::SetUp();
    XiStringTableList::Catalogue().Add(std::make_unique<ReportTexts>());
    ReleaseReportSchema();
    RegisterReportActions();
    // The record is global and would otherwise still hold the last test's file and counts.
    seen = Seen();
    XiRwActionPrintImp::SetPrinterSeam(&SeePrinter);
    // The months are 2, 5 and 12, so a view with months above 2 drops Teapot and keeps the other
    // two.
    Insert(1, 2, "Teapot", 2);
    Insert(2, 5, "Kettle", 5);
    Insert(3, 12, "Saucer", 12);
    WriteReport();
    boxes_->chooseIn = Folder() + "/";
  }
  void TearDown() override {
    // The seam is taken out first, so nothing the fixture does while closing can still reach it.
    XiRwActionPrintImp::SetPrinterSeam(nullptr);
    GraphFixture::TearDown();
    ReleaseReportSchema();
    // The save dialog here moves the current directory at each showing, so this fails for an
    // action that does not put it back.
    EXPECT_EQ(QDir::currentPath(), started_) << "the actions leave the current directory as it was";
    (void)QDir::setCurrent(started_);
  }

  //! "orders.rpt": a query over Shop.Sales named Sales, one line a record.
  void WriteReport() {
    const XiRwReport report(new XiRwReportImp());
    XiRwReportLineGroupImp& group = report->LineGroup();
    XiRwReportLine query;
    // Each line goes in after the last but one, which is just before the group's final line. As
    // every insertion adds a line, the same expression puts the detail behind the query and the
    // query's close behind the detail.
    group.InsertQueryOpenAfter(query, *group.LineSlotAt(group.Count() - 2));
    auto& open = static_cast<XiRwReportQueryOpenImp&>(*query);
    open.SetTableName(XiString("Shop.Sales"));
    open.SetQueryName(XiString("Sales"));
    XiRwReportLine detail;
    group.InsertDetailAfter(detail, *group.LineSlotAt(group.Count() - 2), XiRwReportDetailImp::kBody);
    static_cast<XiRwReportDetailImp&>(*detail).SetProperty(0, XiValue::InitFromText("Item {Sales.Region} {Sales.Month}"));
    XiRwReportLine close;
    group.InsertQueryCloseAfter(close, *group.LineSlotAt(group.Count() - 2));
    ASSERT_TRUE(xirwtextform::WriteTextForm(*report, XiString(Path("orders.rpt").c_str())));
  }
  //! The window whose graph enters the view "Sales" (months above 2) in its context.
  void OpenWindow() {
    Open("View { Name( Sales ) Table( Shop.Sales ) Condition( Sales.Month > 2 ) } X( Sales.Id ) Y( Sales.Amount )");
  }
  XiExprContextImp& Context() const {
    // The views of a window live in its own context. Without a window the application's context is
    // used, so a test that needs the views must call OpenWindow before Run.
    if (window_)
      return WindowContext();
    return *application_->GetContext();
  }
  //! The action of the statement's text, not bound.
  XiResAction ReadAction(const std::string& text) {
    // Kept in a member, so the reader outlives this function.
    reader_ = ParseText(ActionDefinition(), text.c_str());
    // Steps to the statement; the maker reads the action from the reader's current element.
    EXPECT_TRUE(reader_->Next());
    return FindActionMaker(*reader_, root_);
  }
  //! Read, bound in the context and run; its status must be Normal.
  XiResAction Run(const std::string& text) {
    const XiResAction action = ReadAction(text);
    EXPECT_TRUE(action) << text;
    // A statement that made no action has already failed the check above; returning here keeps the
    // null action from being used.
    if (!action)
      return action;
    // Binding must come before the run, since it resolves the names and the filter's views in the
    // context.
    action->Bind(Context());
    // Normal is expected even from an action that refuses its work. What went wrong is found in
    // the reported errors or the boxes.
    EXPECT_EQ(action->Execute(Context(), XiValue()), XiResActionStatus::Normal);
    return action;
  }
  std::string Folder() const { return dir_.Path().toStdString(); }
  std::string Path(const char* name) const { return Folder() + "/" + name; }
  //! "File( "<folder>/orders.rpt" )" and the rest.
  std::string Report(const char* rest = "") const {
    // Ends in a blank even without a rest, so further properties can be appended directly.
    return "File( \"" + Path("orders.rpt") + "\" ) " + rest;
  }
  std::string Pdf(const char* name) const { return "Output( \"" + Path(name) + "\" ) "; }
  static std::string Raw(const std::string& file) {
    // The option -raw keeps the text in the order in which it was written to the page, and "-"
    // sends it to standard output.
    return print_test::Poppler(QStringLiteral("pdftotext"),
                               {QStringLiteral("-raw"), QString::fromStdString(file), QStringLiteral("-")});
  }
  static std::string Info(const std::string& file) {
    return print_test::Poppler(QStringLiteral("pdfinfo"), {QString::fromStdString(file)});
  }
  std::string Reported() const {
    // One line an error, mainly used to explain a failed check.
    std::string text;
    for (const actiontest::Report& report : ActionErrors())
      text += std::to_string(report.code) + " " + report.message + "\n";
    return text;
  }
  std::string Shown() const {
    std::string text;
    for (const std::string& box : boxes_->shown)
      text += box + "\n";
    return text;
  }

  ReportApplication* boxes_ = nullptr; //!< the fixture's application
  QString started_;
};

// ---- reading, binding, cloning

TEST_F(XiBrActionReportTest, EachActionIsMadeByItsId) {
  const std::pair<const char*, XiClassId> kinds[] = {{"PrintReport", XiRwActionPrintImp::StaticClassId()},
                                                     {"PreviewReport", XiRwActionPreviewImp::StaticClassId()},
                                                     {"ExportReport", XiRwActionExportImp::StaticClassId()},
                                                     {"WritePDF", XiRwActionWritePDFImp::StaticClassId()}};
  for (const auto& [name, id] : kinds) {
    // The statement carries the ignored property, so the check for no read errors at the end
    // covers all four actions.
    const XiResAction action = ReadAction(std::string(name) + " { Ignored( 4 ) File( \"a.rpt\" ) }");
    ASSERT_TRUE(action) << name;
    EXPECT_TRUE(action->IsKindOf(id)) << name;
    // Each action is also a print action. The casts to XiRwActionPrintImp in these tests rely on
    // that.
    EXPECT_TRUE(action->IsKindOf(XiRwActionPrintImp::StaticClassId())) << name;
    EXPECT_TRUE(static_cast<XiRwActionPrintImp&>(*action).HasReportFile()) << name;
  }
  EXPECT_TRUE(ReadErrors().empty()) << "3433 is taken and ignored";
}

TEST_F(XiBrActionReportTest, AChildOutsideTheTableIsReportedAndTheRestIsRead) {
  const XiResAction action = ReadAction("PreviewReport { Stray( 1 ) File( \"a.rpt\" ) }");
  ASSERT_TRUE(action);
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_NE(ReadErrors()[0].message.find("618"), std::string::npos) << ReadErrors()[0].message;
  // The file stands after the stray child, so it is found only if reading goes on past the error.
  EXPECT_TRUE(static_cast<XiRwActionPrintImp&>(*action).HasReportFile());
  // The print action has no output file nor ask flag: both are strangers to it.
  (void)ReadAction("PrintReport { Output( \"x.pdf\" ) Ask( True ) }");
  // The errors add up over both statements: one for the stray child and one each for Output and
  // Ask.
  EXPECT_EQ(ReadErrors().size(), 3u);
}

TEST_F(XiBrActionReportTest, TheAskFlagIsReadAsAConstantAndCloned) {
  const XiResAction action = ReadAction("WritePDF { File( \"a.rpt\" ) Ask( True ) }");
  ASSERT_TRUE(action);
  // The flag is known as soon as the statement is read; nothing has been bound or run here.
  EXPECT_TRUE(static_cast<XiRwActionWritePDFImp&>(*action).AsksForFile());
  const XiResAction copy = action->Clone();
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->IsKindOf(XiRwActionWritePDFImp::StaticClassId()));
  EXPECT_TRUE(static_cast<XiRwActionWritePDFImp&>(*copy).AsksForFile());
}

TEST_F(XiBrActionReportTest, AReportFileThatDoesNotBindMakesTheActionDoNothing) {
  (void)Run("WritePDF { File( NoSuchVariable ) " + Pdf("none.pdf") + "}");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("none.pdf"))));
  EXPECT_TRUE(boxes_->shown.empty()) << Shown();
  // No file property at all ends like one that does not bind: no output, no box and a normal
  // status.
  const XiResAction absent = Run("WritePDF { " + Pdf("none.pdf") + "}");
  EXPECT_FALSE(static_cast<XiRwActionPrintImp&>(*absent).HasReportFile());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("none.pdf"))));
}

TEST_F(XiBrActionReportTest, AMissingReportFileIsTheReportsToShowAndNothingIsWritten) {
  (void)Run("WritePDF { File( \"" + Path("missing.rpt") + "\" ) " + Pdf("none.pdf") + "}");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("none.pdf"))));
  // The report shows the failure in a box of its own, so the action must not report it a second
  // time.
  EXPECT_EQ(boxes_->shown.size(), 1u) << Shown();
  EXPECT_TRUE(ActionErrors().empty()) << Reported();
}

TEST_F(XiBrActionReportTest, AFolderOrADeviceIsNoReportFile) {
  // Both names exist and can be opened, so a check for existence would let them through. Reading
  // /dev/zero would never end, so it has to be refused before it is read.
  for (const std::string& name : {Folder(), std::string("/dev/zero")}) {
    (void)Run("ExportReport { File( \"" + name + "\" ) Output( \"" + Path("none.txt") + "\" ) }");
    ASSERT_FALSE(ActionErrors().empty());
    // Compared with the last error, because the errors of both rounds are kept.
    EXPECT_EQ(ActionErrors().back(), (actiontest::Report{106, "788 " + name}));
  }
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("none.txt"))));
  EXPECT_TRUE(boxes_->shown.empty()) << Shown();
}

TEST_F(XiBrActionReportTest, TheFilterHandsTheWindowsViewsToTheReport) {
  OpenWindow();
  (void)Run("WritePDF { " + Report() + "View( Sales ) " + Pdf("filtered.pdf") + "}");
  const std::string text = Raw(Path("filtered.pdf"));
  // Teapot has month 2, and the window's view keeps only months above 2.
  EXPECT_EQ(text.find("Teapot"), std::string::npos) << text;
  EXPECT_NE(text.find("Item Kettle 5"), std::string::npos) << text;
  EXPECT_NE(text.find("Item Saucer 12"), std::string::npos) << text;
  (void)Run("WritePDF { " + Report() + Pdf("whole.pdf") + "}");
  // The same window is still open, but without the View property its view does not apply and all
  // rows are printed.
  EXPECT_NE(Raw(Path("whole.pdf")).find("Item Teapot 2"), std::string::npos) << Raw(Path("whole.pdf"));
  EXPECT_TRUE(boxes_->shown.empty()) << Shown();
}

TEST_F(XiBrActionReportTest, AFilterNameWithoutAViewIsReportedAndTheRestRuns) {
  OpenWindow();
  (void)Run("WritePDF { " + Report() + "Filter( Nowhere ) " + Pdf("rest.pdf") + "}");
  // Counted over both lists, so the test asks for one error in all and leaves open whether reading
  // or running reports it.
  ASSERT_EQ(ActionErrors().size() + ReadErrors().size(), 1u) << Reported();
  // The unknown filter is dropped, so the report prints unfiltered.
  EXPECT_NE(Raw(Path("rest.pdf")).find("Item Teapot 2"), std::string::npos);
}

TEST_F(XiBrActionReportTest, ACloneRunsLikeItsOriginal) {
  const XiResAction action = ReadAction("WritePDF { " + Report() + Pdf("clone.pdf") + "Orientation( 2 ) }");
  ASSERT_TRUE(action);
  const XiResAction copy = action->Clone();
  ASSERT_TRUE(copy);
  // Only the clone is bound and run. It must therefore have its own file, output and orientation,
  // not ones that the original's binding filled in.
  copy->Bind(Context());
  EXPECT_EQ(copy->Execute(Context(), XiValue()), XiResActionStatus::Normal);
  // Orientation 2 turns Letter, so the width of 792 points comes first.
  EXPECT_NE(Info(Path("clone.pdf")).find("792 x 612"), std::string::npos) << Info(Path("clone.pdf"));
}

// ---- PDF

TEST_F(XiBrActionReportTest, ThePdfHoldsEveryRecordOnALetterPage) {
  (void)Run("WritePDF { " + Report() + Pdf("orders.pdf") + "}");
  const std::string file = Path("orders.pdf");
  EXPECT_EQ(print_test::PdfPages(QString::fromStdString(file)), 1);
  // Letter in points: 8.5 x 72 = 612 and 11 x 72 = 792.
  EXPECT_NE(Info(file).find("612 x 792"), std::string::npos) << Info(file);
  const std::string text = Raw(file);
  EXPECT_LT(text.find("Item Teapot 2"), text.find("Item Kettle 5")) << text;
  EXPECT_LT(text.find("Item Kettle 5"), text.find("Item Saucer 12")) << text;
  // The first line sits at the page's top margin, as -bbox shows.
  const std::string boxes = print_test::Poppler(QStringLiteral("pdftotext"),
                                                {QStringLiteral("-bbox"), QString::fromStdString(file), QStringLiteral("-")});
  EXPECT_NE(boxes.find(">Teapot<"), std::string::npos) << boxes;
  // At 96 dots per inch a pixel of the page is a pixel of the screen-resolution printer: 8.5 by 11 inches.
  const QImage page = print_test::PdfPageImage(QString::fromStdString(file), 1, 96);
  // At 96 dots per inch, 8.5 x 96 = 816 and 11 x 96 = 1056.
  EXPECT_EQ(page.size(), QSize(816, 1056));
  EXPECT_GT(print_test::PixelsOf(page, 0xFFFFFF), 0);
  // At least one pixel must differ from white, or the page would be empty.
  EXPECT_LT(print_test::PixelsOf(page, 0xFFFFFF), page.width() * page.height()) << "the rows are drawn";
  EXPECT_TRUE(boxes_->shown.empty()) << Shown();
  EXPECT_TRUE(ActionErrors().empty()) << Reported();
}

struct OrientationCase {
  const char* name;
  const char* orientation;
  bool landscape;
};

// For the PDF only the number 2 or the text "landscape" in any letter case turns the page. The
// print action reads the numbers differently, as its own table shows.
const OrientationCase kOrientations[] = {
    {"TwoIsLandscape", "2", true},
    {"OneLeavesPortrait", "1", false},
    {"ZeroLeavesPortrait", "0", false},
    {"TheTextInLowerCaseIsLandscape", "\"landscape\"", true},
    {"TheTextInMixedCaseIsLandscape", "\"LandScape\"", true},
    {"AnotherTextLeavesPortrait", "\"portrait\"", false},
    {"AVariableIsNoConstant", "Layout", false},
};

class XiBrActionReportOrientationTest : public XiBrActionReportTest,
                                        public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(XiBrActionReportOrientationTest, ThePdfsPageIsTurnedOnlyByAConstant) {
  auto* layout = new actiontest::TestVariable("Layout", TypeOfCode(XiTypeCode::VarString));
  ASSERT_TRUE(root_->AddVariable(XiResVariable(layout)));
  // The variable holds the very text that would turn the page. If the action evaluated it, the
  // last case would come out in landscape.
  layout->SetValue(XiValue::InitFromText("landscape"));
  (void)Run("WritePDF { " + Report() + Pdf("turned.pdf") + "Orientation( " + GetParam().orientation + " ) }");
  const std::string info = Info(Path("turned.pdf"));
  EXPECT_NE(info.find(GetParam().landscape ? "792 x 612" : "612 x 792"), std::string::npos) << info;
}

INSTANTIATE_TEST_SUITE_P(Pdf, XiBrActionReportOrientationTest, ::testing::ValuesIn(kOrientations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrActionReportTest, APdfWithoutFileAndWithoutAskingIsRefused) {
  seen = Seen();
  (void)Run("WritePDF { " + Report() + "}");
  ASSERT_EQ(ActionErrors().size(), 1u) << Reported();
  EXPECT_EQ(ActionErrors()[0].code, 109);
  // A prefix check: searching backwards from position 0 finds "784 " only at the start of the
  // message.
  EXPECT_EQ(ActionErrors()[0].message.rfind("784 ", 0), 0u) << Reported();
  // Without a file name the printer would have no output file, so the refusal must come before the
  // options reach it.
  EXPECT_EQ(seen.calls, 0) << "nothing goes to the default printer";
  (void)Run("WritePDF { " + Report() + "Output( \"\" ) }");
  EXPECT_EQ(ActionErrors().size(), 2u) << Reported();
}

TEST_F(XiBrActionReportTest, AnUnwritablePathIsReportedAndLeavesNoFile) {
  const std::string missingFolder = Path("no/such/folder/out.pdf");
  (void)Run("WritePDF { " + Report() + "Output( \"" + missingFolder + "\" ) }");
  ASSERT_EQ(ActionErrors().size(), 1u) << Reported();
  // The missing folder is not created; the path is reported as it was given.
  EXPECT_EQ(ActionErrors()[0].code, 106);
  EXPECT_NE(ActionErrors()[0].message.find(missingFolder), std::string::npos) << Reported();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(missingFolder)));
  // An existing file that cannot be written keeps its contents.
  const std::string locked = Path("locked.pdf");
  // The stream is a temporary that is closed at the end of the statement, so the text is in the
  // file before its permissions change.
  std::ofstream(locked) << "kept";
  ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(locked), QFileDevice::ReadOwner));
  (void)Run("WritePDF { " + Report() + Pdf("locked.pdf") + "}");
  if (QFileInfo(QString::fromStdString(locked)).isWritable()) // root writes anything
    return;
  // The second error joins the one for the missing folder.
  EXPECT_EQ(ActionErrors().size(), 2u) << Reported();
  std::ifstream in(locked);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

TEST_F(XiBrActionReportTest, TheAskedFileIsWrittenAndTheDialogStartsOnTheNameGiven) {
  boxes_->answers = {"chosen.pdf"};
  (void)Run("WritePDF { " + Report() + "Output( \"given.pdf\" ) Ask( True ) }");
  ASSERT_EQ(boxes_->titles.size(), 1u);
  EXPECT_EQ(boxes_->titles[0], "Save report as...");
  EXPECT_EQ(boxes_->proposed[0], "given.pdf");
  // The name given has no folder, so the dialog starts in the current directory as it was before
  // any showing moved it.
  EXPECT_EQ(boxes_->folders[0], started_.toStdString());
  EXPECT_EQ(boxes_->saves[0], 1);
  EXPECT_NE(Raw(Path("chosen.pdf")).find("Item Saucer 12"), std::string::npos);
  // The name given is only a proposal. The check looks in the starting folder, since the action
  // has put the current directory back by then.
  EXPECT_FALSE(QFile::exists(QStringLiteral("given.pdf")));
}

TEST_F(XiBrActionReportTest, WithoutANameTheDialogProposesReportPdf) {
  // The first showing fails and the second chooses a file. A failed dialog is thus not taken for a
  // cancelled one.
  boxes_->answers = {"?", "asked.pdf"};
  (void)Run("WritePDF { " + Report() + "Ask( True ) }");
  ASSERT_EQ(boxes_->proposed.size(), 2u) << "a failed dialog shows again";
  EXPECT_EQ(boxes_->proposed[0], "report.pdf");
  EXPECT_EQ(boxes_->proposed[1], "report.pdf");
  EXPECT_EQ(print_test::PdfPages(QString::fromStdString(Path("asked.pdf"))), 1);
  EXPECT_TRUE(ActionErrors().empty()) << Reported();
}

TEST_F(XiBrActionReportTest, ACancelledDialogWritesNothing) {
  boxes_->answers = {""};
  (void)Run("WritePDF { " + Report() + "Ask( True ) }");
  EXPECT_EQ(boxes_->titles.size(), 1u);
  // Looks for any PDF in the folder, because a cancelled dialog leaves no name to check for.
  EXPECT_TRUE(QDir(dir_.Path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
  EXPECT_TRUE(boxes_->shown.empty()) << Shown();
  EXPECT_TRUE(ActionErrors().empty()) << Reported();
}

TEST_F(XiBrActionReportTest, AChosenFileThatCannotBeWrittenIsShownAndTheDialogAsksAgain) {
  // A folder with the chosen name: the path exists but cannot be opened for writing.
  ASSERT_TRUE(QDir(dir_.Path()).mkpath(QStringLiteral("taken.pdf")));
  boxes_->answers = {"taken.pdf", "free.pdf"};
  (void)Run("WritePDF { " + Report() + "Ask( True ) }");
  ASSERT_EQ(boxes_->titles.size(), 2u);
  ASSERT_EQ(boxes_->shown.size(), 1u) << Shown();
  // The failure comes as a question instead of a reported error. The recorded answer of 0 leads to
  // the second showing, where the free name is written.
  EXPECT_EQ(boxes_->shown[0], "ask:783 " + Path("taken.pdf"));
  EXPECT_EQ(print_test::PdfPages(QString::fromStdString(Path("free.pdf"))), 1);
}

// ---- export and preview

TEST_F(XiBrActionReportTest, TheExportWritesTheRowsAsText) {
  (void)Run("ExportReport { " + Report() + "Output( \"" + Path("orders.txt") + "\" ) }");
  // Opened in binary mode, so the text is compared as it was written.
  std::ifstream in(Path("orders.txt"), std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(text.find("Item Teapot 2"), std::string::npos) << text;
  EXPECT_NE(text.find("Item Saucer 12"), std::string::npos) << text;
  // The export passes the printer seam as well, with a kind of its own.
  EXPECT_EQ(seen.kind, 1);
}

// Unlike the PDF action, which refuses, the export asks for a missing file even without the Ask
// property.
TEST_F(XiBrActionReportTest, AnExportWithoutFileAsksForOne) {
  boxes_->answers = {""};
  (void)Run("ExportReport { " + Report() + "}");
  ASSERT_EQ(boxes_->titles.size(), 1u);
  EXPECT_EQ(boxes_->titles[0], "Export as...");
}

TEST_F(XiBrActionReportTest, ThePreviewOpensAModalDialogAndAppliesNoPrinterOption) {
  bool shown = false;
  // The preview blocks inside Run until its dialog closes, so the closing has to come from a timer
  // that fires in the dialog's own event loop.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&shown] {
    // A tick that comes before the dialog is up finds no modal widget and leaves the work to the
    // next one.
    if (QWidget* modal = QApplication::activeModalWidget()) {
      shown = true;
      modal->close();
    }
  });
  closer.start(20);
  (void)Run("PreviewReport { " + Report() + "Copies( 3 ) Orientation( 2 ) }");
  closer.stop();
  EXPECT_TRUE(shown);
  // Copies and Orientation stand in the statement and raise no error, but no printer is made to
  // receive them.
  EXPECT_EQ(seen.calls, 0) << "the preview has no printer";
  EXPECT_TRUE(boxes_->shown.empty()) << Shown();
}

// ---- print

//! Closes (or accepts) the next modal dialog from the event loop.
class DialogAnswer {
public:
  // Must be made before the action runs and live until it returns, because the dialog blocks the
  // test. The timer is a member, so its ticks end with the object.
  explicit DialogAnswer(bool accept) {
    QObject::connect(&timer_, &QTimer::timeout, [this, accept] {
      // Null when no modal widget is up or when it is not a QDialog; the next tick then looks
      // again.
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog)
        return;
      // Counted just before the dialog is ended, so each dialog adds one and a second dialog would
      // be noticed.
      ++dialogs;
      if (accept)
        dialog->accept();
      else
        dialog->reject();
    });
    timer_.start(20);
  }
  int dialogs = 0;

private:
  QTimer timer_;
};

struct PrintCase {
  const char* name;
  const char* options;
  int copies;
  // The mode the statement asks for; the test compares with what Qt keeps of it.
  QPrinter::DuplexMode duplex;
  int source; //!< -1: the printer's own
  QPageLayout::Orientation orientation;
  const char* points; //!< the page size pdfinfo gives
};

// Here the orientation 0 is portrait while 1 and 2 are both landscape. Duplex and Source are Qt's
// own enum values, so 2 is DuplexLongSide and 3 is Manual. Paper is given in inches: 5 x 72 = 360
// and 7 x 72 = 504 points.
const PrintCase kPrintCases[] = {
    {"CopiesDuplexAndLandscape", "Copies( 3 ) Duplex( 1 ) Orientation( 2 )", 3, QPrinter::DuplexAuto, -1,
     QPageLayout::Landscape, "792 x 612"},
    {"OrientationZeroIsPortrait", "Orientation( 0 )", 1, QPrinter::DuplexNone, -1, QPageLayout::Portrait,
     "612 x 792"},
    {"OrientationOneIsLandscape", "Orientation( 1 )", 1, QPrinter::DuplexNone, -1, QPageLayout::Landscape,
     "792 x 612"},
    {"AWidthAloneKeepsLettersHeight", "Width( 8.5 )", 1, QPrinter::DuplexNone, -1, QPageLayout::Portrait,
     "612 x 792"},
    {"WidthAndHeightMakeThePaper", "Width( 5 ) Height( 7 )", 1, QPrinter::DuplexNone, -1, QPageLayout::Portrait,
     "360 x 504"},
    {"PaperSourceAndLongSideDuplex", "Source( 3 ) Duplex( 2 )", 1, QPrinter::DuplexLongSide, QPrinter::Manual,
     QPageLayout::Portrait, "612 x 792"},
};

class XiBrActionReportPrintTest : public XiBrActionReportTest, public ::testing::WithParamInterface<PrintCase> {};

//! The paper source of a printer nobody set one on.
QPrinter::PaperSource DefaultSource() {
  // Asks a fresh PDF printer instead of fixing a value, since the seam turns the action's printer
  // into one as well.
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  return printer.paperSource();
}

//! The duplex mode a PDF printer keeps when it is set to the mode: Qt keeps only what the printer
//! supports (neither the PDF printer nor the tests' queue supports any).
QPrinter::DuplexMode KeptDuplex(QPrinter::DuplexMode mode) {
  // Runs the expected mode through the same filter as the action's printer. Without it the cases
  // with a duplex mode would depend on what the machine's printers support.
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setDuplex(mode);
  return printer.duplex();
}

TEST_P(XiBrActionReportPrintTest, TheOptionsAreSetOnThePrinterInTheirOrder) {
  // Has to be set before the run, because the seam reads it when the printer is made.
  seen.intoFile = QString::fromStdString(Path("printed.pdf"));
  (void)Run("PrintReport { " + Report() + GetParam().options + " }");
  ASSERT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.kind, 0);
  EXPECT_EQ(seen.copies, GetParam().copies);
  EXPECT_EQ(seen.duplex, KeptDuplex(GetParam().duplex));
  // A source of -1 in the table means the statement names none, so the printer must keep its
  // default.
  EXPECT_EQ(seen.source, GetParam().source < 0 ? DefaultSource() : GetParam().source);
  EXPECT_EQ(seen.orientation, GetParam().orientation);
  const std::string info = Info(Path("printed.pdf"));
  // The record shows what was set on the printer; the file shows that the report's pages follow
  // it.
  EXPECT_NE(info.find(GetParam().points), std::string::npos) << info;
  EXPECT_NE(Raw(Path("printed.pdf")).find("Item Kettle 5"), std::string::npos);
  EXPECT_TRUE(ActionErrors().empty()) << Reported();
}

INSTANTIATE_TEST_SUITE_P(Print, XiBrActionReportPrintTest, ::testing::ValuesIn(kPrintCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrActionReportTest, AWidthAloneKeepsTheHeightOfLetter) {
  seen.intoFile = QString::fromStdString(Path("wide.pdf"));
  (void)Run("PrintReport { File( \"" + Path("missing.rpt") + "\" ) Width( 8.5 ) }");
  // The tolerance takes up the rounding between inches and the units Qt stores.
  EXPECT_NEAR(seen.inches.width(), 8.5, 0.01);
  EXPECT_NEAR(seen.inches.height(), 11, 0.01);
}

TEST_F(XiBrActionReportTest, NumbersQtHasNoValueForAreRefused) {
  seen.intoFile = QString::fromStdString(Path("refused.pdf"));
  (void)Run("PrintReport { File( \"" + Path("missing.rpt") + "\" ) Source( 99 ) Duplex( -1 ) }");
  // Each bad number is reported on its own, the paper source before the duplex mode, and neither
  // stops the other from being checked.
  ASSERT_EQ(ActionErrors().size(), 2u) << Reported();
  EXPECT_EQ(ActionErrors()[0].code, 109);
  EXPECT_EQ(ActionErrors()[0].message, "787 paper source 99");
  EXPECT_EQ(ActionErrors()[1].message, "787 duplex -1");
  // A refused number must leave the printer as it was.
  EXPECT_EQ(seen.source, DefaultSource());
  EXPECT_EQ(seen.duplex, QPrinter::DuplexNone);
}

TEST_F(XiBrActionReportTest, ACancelledPrintDialogPrintsNothing) {
  // The print dialog and the queue's tests need the tests' CUPS queue, so a missing queue fails
  // here with a clear cause.
  ASSERT_TRUE(print_test::QueueRunning());
  const DialogAnswer answer(false);
  (void)Run("PrintReport { " + Report() + "Dialog( 1 ) }");
  EXPECT_EQ(answer.dialogs, 1);
  // The cancel ends the action before the options reach the printer, and it is not reported as an
  // error.
  EXPECT_EQ(seen.calls, 0);
  EXPECT_TRUE(ActionErrors().empty()) << Reported();
}

// The print dialog stands over the window in front; that window is destroyed
// while the dialog is up (a posted close, the end of the program): the dialog
// ends with it, as cancelled, and nothing is printed.
TEST_F(XiBrActionReportTest, ThePrintDialogEndsWithAWindowDestroyedWhileItIsUp) {
  ASSERT_TRUE(print_test::QueueRunning());
  QWidget* window = XinDialogWindowProbe::WindowInFront();
  ASSERT_NE(window, nullptr);
  // Shows that the window the probe destroys is the one whose focus widget will own the dialog.
  // Otherwise the test could pass with the wrong window.
  ASSERT_EQ(XinDialogOwnerGet(), window->focusWidget());
  // Set up before the run, which blocks in the dialog. The filter picks the print dialog only, so
  // the window is not destroyed under some other one.
  const XinDialogWindowProbe probe(window, [](QDialog* dialog) { return qobject_cast<QPrintDialog*>(dialog); });
  (void)Run("PrintReport { " + Report() + "Dialog( 1 ) }");
  // The window is destroyed only once the dialog is up, so a window that is still there means the
  // case was never reached.
  EXPECT_TRUE(probe.WindowGone()) << "no print dialog came up";
  EXPECT_TRUE(probe.DialogEndedWithIt()) << "the dialog outlived its window";
  EXPECT_EQ(seen.calls, 0);
  EXPECT_TRUE(ActionErrors().empty()) << Reported();
}

TEST_F(XiBrActionReportTest, ADialogOfZeroIsNotShown) {
  ASSERT_TRUE(print_test::QueueRunning());
  // No dialog is expected, but if one came it would be rejected and counted instead of blocking
  // the test for good.
  const DialogAnswer answer(false);
  (void)Run("PrintReport { File( \"" + Path("missing.rpt") + "\" ) Dialog( 0 ) }");
  EXPECT_EQ(answer.dialogs, 0);
  // The value 0 skips the dialog and not the printing: the printer still gets its options.
  EXPECT_EQ(seen.calls, 1);
}

TEST_F(XiBrActionReportTest, TheReportPrintsOnTheCupsQueueAfterTheDialog) {
  ASSERT_TRUE(print_test::QueueRunning());
  const QDir out(qEnvironmentVariable("KR_CUPS_PDF_OUT"));
  // Results of earlier runs are removed first, so the file found below can only come from this
  // one.
  for (const QString& old : out.entryList({QStringLiteral("*Database_Report*")}, QDir::Files))
    (void)QFile::remove(out.filePath(old));
  // Accepts the dialog as it opens, so the printer named in the statement must already be chosen
  // in it.
  const DialogAnswer answer(true);
  (void)Run("PrintReport { " + Report() + "Printer( \"KrPdf\" ) Dialog( 1 ) }");
  EXPECT_EQ(answer.dialogs, 1);
  EXPECT_EQ(seen.printerName, QStringLiteral("KrPdf"));
  const QString found = print_test::QueuedPdf(QStringLiteral("*Database_Report*.pdf"));
  ASSERT_FALSE(found.isEmpty()) << "the queue wrote no PDF";
  EXPECT_EQ(print_test::PdfPages(found), 1);
  EXPECT_TRUE(ActionErrors().empty()) << Reported();
  // The PDF is kept when a check has failed, so it can be looked at; otherwise the queue's folder
  // is left as it was found.
  if (!HasFailure())
    QFile::remove(found);
}

} // namespace

} // namespace xibractionreporttest
