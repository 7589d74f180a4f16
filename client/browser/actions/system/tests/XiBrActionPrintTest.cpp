// The print actions on a browser window whose list shows a file database's
// customers and whose print definitions lay that list out: the text file
// (every field quoted, a quote inside doubled), the PDF file read back with
// pdftotext, the printer through the private CUPS PDF queue ("Printing failed"
// for a printer that does not exist), the preview
// window, the choice of the definition by name, by expression or the first,
// the switches kept on the definition, the print record's fields, and the
// messages of reading, binding and running.
#include "client/browser/actions/system/XiBrActionPrint.h"

#include "client/browser/registration/XiBrActionRegistration.h"
#include "client/browser/lists/tests/ListTestSupport.h"
#include "framework/print/XiResPrint.h"
#include "framework/print/tests/PrintTestSupport.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinPrint.h"
#include "host/native/XinWindowRecord.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace xibractionprinttest {

namespace {

//! The window: a List (3121) of Columns over a table, and print definitions (3173) whose
//! pages hold the list (PrintControl 1652) and a text.
const XiResCompositeProperty& PrintWindowDefinition() {
  // Built once, on the first call, and then handed out by reference, so the tests share one
  // definition tree and must not depend on changing it.
  static const XiResCompositeProperty root = [] {
    const auto value = &browsertest::AddValueProperty;
    const auto composite = &browsertest::AddCompositeProperty;
    // List, PrintControl and PrintText take the same id and four edges, so the five properties are
    // added in one place.
    auto place = [&](const XiResCompositeProperty& owner) {
      value(owner, "Id", 1050, XiResKind::Short);
      value(owner, "Top", 1513, XiResKind::Short);
      value(owner, "Left", 1514, XiResKind::Short);
      value(owner, "Bottom", 1515, XiResKind::Short);
      value(owner, "Right", 1516, XiResKind::Short);
    };
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = listtest::AddPlacedWindow(top);
    const XiResCompositeProperty list = composite(window, "List", 3121);
    place(list);
    value(list, "Table", 3008, XiResKind::Name);
    const XiResCompositeProperty column = composite(list, "Column", 3123);
    value(column, "Value", 3022, XiResKind::Expression);
    value(column, "Hidden", 1510, XiResKind::Bool);
    // Print hangs beside List under the same window, so one window text can hold the list and the
    // definitions that print it.
    const XiResCompositeProperty print = composite(window, "Print", 3173);
    value(print, "Name", 1004, XiResKind::String);
    value(print, "Title", 1649, XiResKind::Expression);
    value(print, "ExportTitle", 1673, XiResKind::Expression);
    value(print, "VisibleOnly", 1645, XiResKind::Bool);
    const XiResCompositeProperty page = composite(print, "Page", 1647);
    const XiResCompositeProperty control = composite(page, "PrintControl", 1652);
    place(control);
    const XiResCompositeProperty text = composite(page, "PrintText", 1065);
    place(text);
    value(text, "Text", 1065, XiResKind::Expression);
    return top;
  }();
  return root;
}

//! The statements of the print actions.
const XiResCompositeProperty& PrintStatements() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty statements(new XiResCompositePropertyImp("Script", -1));
    // The four statements get the same properties, File included, even for Print. That lets a
    // Print with a File get through the parser, so the unexpected-property test reaches the
    // action's own check.
    for (const auto& [name, id] : {std::pair{"Print", 3174}, std::pair{"PrintPreview", 3175},
                                   std::pair{"PrintToDisk", 3368}, std::pair{"PrintToPDF", 2999}}) {
      const XiResCompositeProperty action = browsertest::AddCompositeProperty(statements, name, id);
      // Name is written bare, as in Name( Orders ), and is resolved at binding. The eight
      // arguments below are expressions, which is how NameExpr( which ) can read a variable at run
      // time.
      browsertest::AddValueProperty(action, "Name", 3024, XiResKind::Name);
      browsertest::AddValueProperty(action, "Parent", 3005, XiResKind::Bool);
      for (const auto& [argument, argumentId] :
           {std::pair{"NameExpr", 3877}, std::pair{"Printer", 3936}, std::pair{"Copies", 3579},
            std::pair{"Orientation", 3482}, std::pair{"Dialog", 3178}, std::pair{"VisibleOnly", 3318},
            std::pair{"Loaded", 3317}, std::pair{"File", 3058}})
        browsertest::AddValueProperty(action, argument, argumentId, XiResKind::Expression);
    }
    return statements;
  }();
  return root;
}

//! A file read whole; empty when it is missing.
std::string ReadFile(const QString& path) {
  // The stream buffer iterators keep blanks and line ends, so contents can be compared exactly. A
  // stream that did not open gives the end iterator at once, hence the empty string, and the
  // starts-with checks below then fail as they should.
  std::ifstream in(path.toStdString());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

//! The window's two definitions: "Plain" first (a title of its own), then "Orders".
std::string TwoDefinitions(const std::string& title = "\"plain\"") {
  // The title is spliced in as an expression, so a caller must bring its own quotes, as the
  // default does. Only Orders has an ExportTitle, and the page texts differ too, so the output
  // tells which definition was used. Both PrintControls carry Id 20, the id of the list in
  // OpenPrinting, and the numbers must stay equal.
  return "Print { Name( \"Plain\" ) Title( " + title +
         " ) Page { PrintControl { Id( 20 ) Top( 40 ) Left( 8 ) Bottom( -8 ) Right( -8 ) }"
         " PrintText { Top( 8 ) Left( 8 ) Bottom( 24 ) Right( 600 ) Text( \"Plain page\" ) } } }"
         " Print { Name( \"Orders\" ) ExportTitle( \"Our customers\" ) Page { PrintControl { Id( 20 ) Top( 40 ) "
         "Left( 8 ) Bottom( -8 ) Right( -8 ) } PrintText { Top( 8 ) Left( 8 ) Bottom( 24 ) Right( 600 ) "
         "Text( \"Orders page\" ) } } }";
}

//! The first modal window (the preview) closed from a timer; whether one was seen.
void ClosePreviewSoon(bool& seen) {
  // The timer lives on the heap because it has to outlast this function: it is started before the
  // statement runs and fires while the preview is open. The flag is captured by reference, so the
  // caller's variable must still exist then.
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, &seen] {
    QWidget* preview = QApplication::activeModalWidget();
    // No modal window yet: the timer keeps running and looks again 20 ms later.
    if (!preview)
      return;
    // Stopped before the window is destroyed, so that no further tick closes some other modal
    // window.
    timer->stop();
    EXPECT_FALSE(preview->inherits("QPrintDialog")) << "the preview asked for a printer";
    // Deleted later and not at once, since this code runs inside the timer's own signal.
    timer->deleteLater();
    seen = true;
    XinWindowDestroy(XinWindowRecordOf(preview));
  });
  timer->start();
}

//! A Print that keeps the print record it would print with instead of printing.
class RecordingPrintImp : public XiBrActionPrintImp {
public:
  // Makes and reads the action directly, because FindActionMaker would give the registered Print
  // and not this subclass. The reader must already stand on the statement, that is, after Next().
  static XiHandle<RecordingPrintImp> Read(XiResNodeReader& reader) {
    const XiHandle<RecordingPrintImp> action(new RecordingPrintImp());
    action->ReadNode(reader);
    return action;
  }
  // A copy of the record as it stood when Output was called; zeroed until then.
  XinPrintRecord seen{};
  // Counts the calls of Output, so a test can tell a record that was filled from one that is still
  // zeroed.
  int32_t outputs = 0;

protected:
  // Takes the place of the step that would print, and does not call the base, so neither a printer
  // nor a dialog is needed. The record is copied by value so that its fields can still be read
  // once Execute has returned.
  void Output(XiBrInterfaceImp&, XiExprContextImp&) override {
    seen = *printRecord_;
    ++outputs;
  }
};

// OpenPrinting has to come first in a test: Itf, Context, Read and Run all go through the window
// it leaves in window_. Read stops after binding, for tests that look at the job or the messages
// between binding and running; Run goes on to execute.
class XiBrActionPrintTest : public listtest::ListTest {
protected:
  // The base goes first because Insert needs the database it prepares. The print makers are
  // cleared before they are registered, so the set is the same whatever ran earlier.
  void SetUp() override {
    ListTest::SetUp();
    RegisterBrowserActions();
    XiResPrintClearMakers();
    XiResPrintRegisterMakers();
    // The quotes inside the first name are there for the quote doubling in the text file.
    Insert(1, "Ada \"the first\"", "London");
    Insert(2, "Blaise", "Clermont");
  }
  // The makers and the action group factory are set through free functions and not held by the
  // fixture, so they are taken back here, before the base's own clean-up.
  void TearDown() override {
    XiResPrintClearMakers();
    SetActionGroupFactory(nullptr);
    ListTest::TearDown();
  }
  //! The window of the customers' list with the print definitions given.
  void OpenPrinting(const std::string& prints) {
    // ASSERT_TRUE needs a function returning void, so the reader and the window are handed over in
    // members. The columns have no titles in this text; the exported headings "Name" and "City"
    // match their fields.
    reader_ = ParseText(PrintWindowDefinition(),
                        ("Window { Title( \"Customers\" ) Top( 10 ) Left( 10 ) Bottom( 400 ) Right( 500 ) List { "
                         "Id( 20 ) Top( 8 ) Left( 8 ) Bottom( 300 ) Right( 400 ) Table( Shop.Customers ) Column { "
                         "Value( Customers.Name ) } Column { Value( Customers.City ) } } " +
                         prints + " }")
                            .c_str());
    ASSERT_TRUE(reader_->Next());
    window_ = XiBrInterfaceImp::BuildWindow(*reader_);
    ASSERT_TRUE(window_);
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window_));
    browsertest::Pump();
  }
  // The cast is unchecked and window_ is dereferenced, so this holds only after OpenPrinting has
  // succeeded.
  XiBrInterfaceImp& Itf() const { return static_cast<XiBrInterfaceImp&>(*window_->GetInterface()); }
  XiExprContextImp& Context() const { return Itf().GetContext(); }
  //! The statement read in the window's context and bound there.
  XiResAction Read(const std::string& text) {
    // Each call replaces the reader of the statement before.
    statement_ = ParseText(PrintStatements(), text.c_str());
    EXPECT_TRUE(statement_->Next()) << text;
    // The reader must have been moved onto the statement by Next(). The window's context is passed
    // so that names in the arguments can be looked up there.
    const XiResAction action = FindActionMaker(*statement_, XiResVariableContext(&Itf().GetContext()));
    EXPECT_TRUE(action) << text;
    // With no maker found the failure is already noted and the empty action is returned; callers
    // check it before they use it.
    if (action)
      action->Bind(Context());
    return action;
  }
  //! The statement read, bound and run in the window's context.
  XiResActionStatus Run(const std::string& text) {
    const XiResAction action = Read(text);
    // Abort is a status that no test here expects, so an unreadable statement also fails the
    // caller's status check.
    if (!action)
      return XiResActionStatus::Abort;
    const XiResActionStatus status = action->Execute(Context(), XiValue());
    browsertest::Pump();
    return status;
  }
  QString Path(const char* name) const { return dir_.Path() + QLatin1Char('/') + QLatin1String(name); }
  std::string PathText(const char* name) const { return Path(name).toStdString(); }
  // The codes in the order they were reported, so that a single comparison checks their number,
  // order and values.
  std::vector<int32_t> ActionCodes() const {
    std::vector<int32_t> codes;
    for (const actiontest::Report& report : ActionErrors())
      codes.push_back(report.code);
    return codes;
  }

  // The reader of the last statement, kept apart from reader_, which read the window.
  XiResource statement_;
};

// The statement says orders while the definition is called Orders, so the lookup must not depend
// on case.
TEST_F(XiBrActionPrintTest, PrintToDiskWritesTheNamedDefinitionsListWithItsQuotesDoubled) {
  OpenPrinting(TwoDefinitions());
  ASSERT_EQ(Itf().GetPrintCount(), 2);
  EXPECT_EQ(Run("PrintToDisk { Name( orders ) File( \"" + PathText("out.csv") + "\" ) }"), XiResActionStatus::Normal);
  // The export title stands alone and unquoted on the first line, then come the headings and the
  // rows. Ada "the first" ends in three quotes: two for the doubled inner one and one that closes
  // the field.
  EXPECT_EQ(ReadFile(Path("out.csv")), "Our customers\n"
                                       "\"Name\",\"City\"\n"
                                       "\"Ada \"\"the first\"\"\",\"London\"\n"
                                       "\"Blaise\",\"Clermont\"\n");
  EXPECT_EQ(Reported(), "");
  EXPECT_TRUE(ActionErrors().empty());
}

// The job is looked at between binding and running, which shows that the first definition is
// already chosen at binding.
TEST_F(XiBrActionPrintTest, WithoutANameTheFirstDefinitionPrints) {
  OpenPrinting(TwoDefinitions());
  const XiResAction action = Read("PrintToDisk { File( \"" + PathText("first.csv") + "\" ) }");
  ASSERT_TRUE(action);
  EXPECT_EQ(static_cast<XiBrActionPrintImp&>(*action).GetJob().Get(), Itf().PrintAt(0).Get());
  (void)action->Execute(Context(), XiValue());
  // rfind with position 0 is a starts-with test. Plain has a Title but no ExportTitle, and the
  // file begins with the headings, so the Title does not stand in for it.
  EXPECT_EQ(ReadFile(Path("first.csv")).rfind("\"Name\",\"City\"\n", 0), 0u) << "no export title of its own";
}

// Having nothing to print is no error: the status is Normal, and there is neither a file nor a
// message.
TEST_F(XiBrActionPrintTest, AWindowWithoutPrintDefinitionsPrintsNothing) {
  OpenPrinting("");
  EXPECT_EQ(Run("PrintToDisk { File( \"" + PathText("none.csv") + "\" ) }"), XiResActionStatus::Normal);
  EXPECT_FALSE(QFile::exists(Path("none.csv")));
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiBrActionPrintTest, TheNameExpressionChoosesTheDefinitionWhenItRuns) {
  OpenPrinting(TwoDefinitions());
  // The variable has to exist before the statement is read, since the expression refers to it by
  // name. Its capitals show that this lookup ignores case as well.
  AddVariable("which", XiValue::InitFromString(XiString("ORDERS")));
  const XiResAction action = Read("PrintToDisk { NameExpr( which ) File( \"" + PathText("chosen.csv") + "\" ) }");
  ASSERT_TRUE(action);
  EXPECT_FALSE(static_cast<XiBrActionPrintImp&>(*action).GetJob()) << "chosen at run time";
  (void)action->Execute(Context(), XiValue());
  EXPECT_EQ(ReadFile(Path("chosen.csv")).rfind("Our customers\n", 0), 0u);
  // The definition found while running stays on the action as its job.
  EXPECT_EQ(static_cast<XiBrActionPrintImp&>(*action).GetJob().Get(), Itf().PrintAt(1).Get());
}

// An unknown name in an expression shows up while running, as an action error with code 106, and
// the status stays Normal. The bare name in the next test is found out at binding, as a read error
// with code 101.
TEST_F(XiBrActionPrintTest, AnExpressionNamingNoDefinitionIsReportedWhenItRuns) {
  OpenPrinting(TwoDefinitions());
  EXPECT_EQ(Run("PrintToDisk { NameExpr( \"Missing\" ) File( \"" + PathText("missing.csv") + "\" ) }"),
            XiResActionStatus::Normal);
  EXPECT_EQ(ActionCodes(), std::vector<int32_t>{106});
  EXPECT_FALSE(QFile::exists(Path("missing.csv")));
}

TEST_F(XiBrActionPrintTest, ANameNamingNoDefinitionIsReportedAtBinding) {
  OpenPrinting(TwoDefinitions());
  const XiResAction action = Read("PrintToDisk { Name( Missing ) File( \"" + PathText("missing.csv") + "\" ) }");
  ASSERT_TRUE(action);
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0].code, 101);
  // Only the message number is looked for, so the wording around it may change.
  EXPECT_NE(ReadErrors()[0].message.find("2029"), std::string::npos) << ReadErrors()[0].message;
  (void)action->Execute(Context(), XiValue());
  EXPECT_FALSE(QFile::exists(Path("missing.csv")));
}

// The expression names Plain, at index 0, and the bare name Orders, at index 1, so the job at
// index 1 shows which one won. The action is never run, so the file x is not written.
TEST_F(XiBrActionPrintTest, ANameAndANameExpressionTogetherAreReportedAndTheNameWinsAtBinding) {
  OpenPrinting(TwoDefinitions());
  const XiResAction action = Read("PrintToDisk { Name( Orders ) NameExpr( \"Plain\" ) File( \"x\" ) }");
  ASSERT_TRUE(action);
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0].code, 109);
  EXPECT_NE(ReadErrors()[0].message.find("3234"), std::string::npos) << ReadErrors()[0].message;
  EXPECT_EQ(static_cast<XiBrActionPrintImp&>(*action).GetJob().Get(), Itf().PrintAt(1).Get());
}

// The message is raised by the run but lands among the read errors, where the binding messages go
// too, so ActionErrors is the wrong place to look for it.
TEST_F(XiBrActionPrintTest, AnEmptyFileNameIsReportedAndNothingIsWritten) {
  OpenPrinting(TwoDefinitions());
  EXPECT_EQ(Run("PrintToPDF { File( \"\" ) }"), XiResActionStatus::Normal);
  ASSERT_EQ(ReadErrors().size(), 1u) << "reported through the file name's element";
  EXPECT_EQ(ReadErrors()[0].code, 101);
  EXPECT_NE(ReadErrors()[0].message.find("3068"), std::string::npos) << ReadErrors()[0].message;
}

// Without a name the three statements use Plain. The first turns both switches on, the second
// mentions neither and leaves them on, and the third turns off Loaded alone. An argument left out
// therefore means "as before" and not "off".
TEST_F(XiBrActionPrintTest, TheSwitchesStayOnTheDefinitionForTheNextAction) {
  OpenPrinting(TwoDefinitions());
  // A reference to the window's own definition, so each check sees what the last action left
  // there.
  const XiPrint& plain = Itf().PrintAt(0);
  EXPECT_FALSE(plain->GetSwitch(XiPrintImp::kVisibleColumns));
  EXPECT_FALSE(plain->GetSwitch(XiPrintImp::kLoadedRows));
  (void)Run("PrintToDisk { VisibleOnly( True ) Loaded( True ) File( \"" + PathText("one.csv") + "\" ) }");
  EXPECT_TRUE(plain->GetSwitch(XiPrintImp::kVisibleColumns));
  EXPECT_TRUE(plain->GetSwitch(XiPrintImp::kLoadedRows));
  (void)Run("PrintToDisk { File( \"" + PathText("two.csv") + "\" ) }");
  EXPECT_TRUE(plain->GetSwitch(XiPrintImp::kVisibleColumns));
  (void)Run("PrintToDisk { Loaded( False ) File( \"" + PathText("three.csv") + "\" ) }");
  EXPECT_FALSE(plain->GetSwitch(XiPrintImp::kLoadedRows));
  EXPECT_TRUE(plain->GetSwitch(XiPrintImp::kVisibleColumns));
}

TEST_F(XiBrActionPrintTest, PrintToPDFWritesTheDefinitionsPages) {
  OpenPrinting(TwoDefinitions());
  EXPECT_EQ(Run("PrintToPDF { Name( Orders ) File( \"" + PathText("orders.pdf") + "\" ) }"),
            XiResActionStatus::Normal);
  // Each column is as wide as its field: one page of columns each.
  EXPECT_EQ(print_test::PdfPages(Path("orders.pdf")), 2);
  const std::string text = print_test::PdfText(Path("orders.pdf"));
  // The page text shows that Orders was used; Blaise comes from the first column and Clermont from
  // the second, so both pages of columns are covered.
  EXPECT_NE(text.find("Orders page"), std::string::npos) << text;
  EXPECT_NE(text.find("Blaise"), std::string::npos) << text;
  EXPECT_NE(text.find("Clermont"), std::string::npos) << text;
}

TEST_F(XiBrActionPrintTest, ANameWithBackslashesReachesTheSameFile) {
  OpenPrinting(TwoDefinitions());
  // The path is changed in two steps. First each slash becomes a backslash: /tmp/back.csv turns
  // into \tmp\back.csv.
  std::string name = PathText("back.csv");
  for (char& c : name)
    if (c == '/')
      c = '\\';
  std::string escaped;
  for (const char c : name)
    escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  (void)Run("PrintToDisk { File( \"" + escaped + "\" ) }");
  EXPECT_TRUE(QFile::exists(Path("back.csv")));
}

TEST_F(XiBrActionPrintTest, ThePreviewOpensOnTheDefinition) {
  OpenPrinting(TwoDefinitions());
  bool seen = false;
  // Has to be armed before the run, because the statement does not return while the preview is
  // open.
  ClosePreviewSoon(seen);
  EXPECT_EQ(Run("PrintPreview { Name( Orders ) }"), XiResActionStatus::Normal);
  EXPECT_TRUE(seen) << "no preview window opened";
}

TEST_F(XiBrActionPrintTest, PrintPrintsOnTheNamedPrinterThroughCups) {
  ASSERT_TRUE(print_test::QueueRunning());
  // The queue's PDF is found by a file name that begins with the print title. The process id keeps
  // it apart from files that other runs left in the same folder.
  const QString title = QStringLiteral("krcorvel-printaction-%1").arg(QCoreApplication::applicationPid());
  OpenPrinting(TwoDefinitions("\"" + title.toStdString() + "\""));
  // Dialog( 0 ) keeps the print dialog away, which would otherwise wait for an answer;
  // Orientation( 2 ) asks for landscape.
  EXPECT_EQ(Run("Print { Printer( \"KrPdf\" ) Dialog( 0 ) Copies( 1 ) Orientation( 2 ) }"), XiResActionStatus::Normal);
  const QString found = print_test::QueuedPdf(title + QStringLiteral("*.pdf"));
  ASSERT_FALSE(found.isEmpty()) << "the queue wrote no PDF for " << title.toStdString();
  EXPECT_EQ(print_test::PdfPages(found), 2);
  // Removed only after success, so a failed test leaves its PDF to be looked at.
  if (!HasFailure())
    QFile::remove(found);
}

TEST_F(XiBrActionPrintTest, WithoutAPrinterNameTheDefaultPrinterPrints) {
  ASSERT_TRUE(print_test::QueueRunning());
  // The process id is the same as in the test before, so the wording of the title has to differ,
  // or one test could find the other's PDF.
  const QString title = QStringLiteral("krcorvel-printdefault-%1").arg(QCoreApplication::applicationPid());
  OpenPrinting(TwoDefinitions("\"" + title.toStdString() + "\""));
  EXPECT_EQ(Run("Print { Printer( \"\" ) Dialog( 0 ) }"), XiResActionStatus::Normal);
  const QString found = print_test::QueuedPdf(title + QStringLiteral("*.pdf"));
  ASSERT_FALSE(found.isEmpty()) << "the default queue wrote no PDF for " << title.toStdString();
  if (!HasFailure())
    QFile::remove(found);
}

TEST_F(XiBrActionPrintTest, APrinterThatDoesNotExistShowsPrintingFailed) {
  OpenPrinting(TwoDefinitions());
  // Each message box is noted and closed.
  QStringList boxes;
  QTimer answer;
  // The box is modal and holds up the statement, so it is answered from a timer while Run is still
  // waiting.
  QObject::connect(&answer, &QTimer::timeout, [&boxes] {
    QWidget* modal = QApplication::activeModalWidget();
    // The box is recognised by its parts' object names: 1002 is the message text and 1 the button.
    // With no such text showing, the tick does nothing and the next one looks again.
    auto* text = modal ? modal->findChild<QPlainTextEdit*>(QStringLiteral("1002")) : nullptr;
    if (!text)
      return;
    boxes << text->toPlainText();
    if (auto* button = modal->findChild<QPushButton*>(QStringLiteral("1")))
      button->click();
  });
  answer.start(20);
  EXPECT_EQ(Run("Print { Printer( \"krcorvel-no-such-printer\" ) Dialog( 0 ) }"), XiResActionStatus::Normal);
  answer.stop();
  // The whole list is compared, so a second box fails the test just as a different text would.
  EXPECT_EQ(boxes, QStringList{QStringLiteral("Printing failed")});
  EXPECT_TRUE(ActionErrors().empty()) << "the failure is the print engine's own box";
}

// Binding reports 106 once and the run reports it again, so the codes grow from one to two. The
// list is checked after each step to tell the two reports apart.
TEST_F(XiBrActionPrintTest, TheParentWindowFlagWithoutAParentIsReportedAndPrintsNothing) {
  OpenPrinting(TwoDefinitions());
  const XiResAction action = Read("PrintToDisk { Parent( True ) File( \"" + PathText("parent.csv") + "\" ) }");
  ASSERT_TRUE(action);
  EXPECT_EQ(ActionCodes(), std::vector<int32_t>{106}) << "reported at binding";
  (void)action->Execute(Context(), XiValue());
  EXPECT_EQ(ActionCodes(), (std::vector<int32_t>{106, 106})) << "and again when it runs";
  ASSERT_FALSE(ActionErrors().empty());
  EXPECT_NE(ActionErrors().back().message.find("3292"), std::string::npos) << ActionErrors().back().message;
  EXPECT_FALSE(QFile::exists(Path("parent.csv")));
}

TEST_F(XiBrActionPrintTest, AnUnexpectedPropertyIsReportedAndTheRestIsRead) {
  OpenPrinting(TwoDefinitions());
  // File stands before Name on purpose: that Orders is still found shows that reading goes on
  // after the property that was refused.
  statement_ = ParseText(PrintStatements(), ("Print { File( \"x\" ) Name( Orders ) }"));
  ASSERT_TRUE(statement_->Next());
  const XiResAction action = FindActionMaker(*statement_, XiResVariableContext(&Itf().GetContext()));
  ASSERT_TRUE(action);
  action->Bind(Context());
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_NE(ReadErrors()[0].message.find("618"), std::string::npos) << ReadErrors()[0].message;
  EXPECT_EQ(static_cast<XiBrActionPrintImp&>(*action).GetJob().Get(), Itf().PrintAt(1).Get());
}

// The clone has the job before its own Bind, so it took it over from the bound original. It must
// also keep the class of the original, or it would not write a file.
TEST_F(XiBrActionPrintTest, ACloneSharesTheJobAndPrintsAfterItsOwnBinding) {
  OpenPrinting(TwoDefinitions());
  const XiResAction action = Read("PrintToDisk { Name( Orders ) File( \"" + PathText("clone.csv") + "\" ) }");
  ASSERT_TRUE(action);
  const XiResAction clone = action->Clone();
  ASSERT_TRUE(clone);
  EXPECT_TRUE(clone->IsKindOf(XiBrActionPrintToDiskImp::StaticClassId()));
  EXPECT_EQ(static_cast<XiBrActionPrintImp&>(*clone).GetJob().Get(), Itf().PrintAt(1).Get());
  clone->Bind(Context());
  (void)clone->Execute(Context(), XiValue());
  EXPECT_EQ(ReadFile(Path("clone.csv")).rfind("Our customers\n", 0), 0u);
}

TEST_F(XiBrActionPrintTest, TheArgumentsFillThePrintRecord) {
  OpenPrinting(TwoDefinitions());
  // Longer than the record's printer name may be: of the 300 characters the first 255 are expected
  // to arrive.
  const std::string longName(300, 'p');
  struct Case {
    std::string arguments;
    int32_t copies;
    std::string printer;
    int32_t landscape;
    int16_t dialog;
  };
  // The first row gives the defaults: one copy, no printer name, portrait and the dialog shown. Of
  // the orientations 0 to 3, only 2 sets landscape; 3 falls back to portrait.
  const Case cases[] = {
      {"", 1, "", 0, 1},
      {"Orientation( 0 )", 1, "", 0, 1},
      {"Orientation( 1 )", 1, "", 0, 1},
      {"Orientation( 2 )", 1, "", 1, 1},
      {"Orientation( 3 )", 1, "", 0, 1},
      {"Copies( 3 ) Dialog( 0 ) Printer( \"KrPdf\" )", 3, "KrPdf", 0, 0},
      {"Printer( \"" + longName + "\" )", 1, longName.substr(0, 255), 0, 1},
  };
  for (const Case& test : cases) {
    statement_ = ParseText(PrintStatements(), ("Print { " + test.arguments + " }").c_str());
    ASSERT_TRUE(statement_->Next()) << test.arguments;
    // A new action for each case, so outputs starts at 0 and nothing is carried over from the case
    // before.
    const XiHandle<RecordingPrintImp> action = RecordingPrintImp::Read(*statement_);
    action->Bind(Context());
    EXPECT_EQ(action->Execute(Context(), XiValue()), XiResActionStatus::Normal);
    // Checked before the fields: if Output was not called, the record would be all zeros and the
    // comparisons below would mislead.
    ASSERT_EQ(action->outputs, 1) << test.arguments;
    EXPECT_EQ(action->seen.copies, test.copies) << test.arguments;
    EXPECT_EQ(std::string(action->seen.printer_name), test.printer) << test.arguments;
    EXPECT_EQ(action->seen.landscape, test.landscape) << test.arguments;
    EXPECT_EQ(action->seen.show_dialog, test.dialog) << test.arguments;
  }
  // Neither the orientation 3 nor the shortened printer name gives a message.
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_TRUE(ActionErrors().empty());
}

} // namespace

} // namespace xibractionprinttest
