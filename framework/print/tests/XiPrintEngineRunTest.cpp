// The engine's runs over a real interface with a list: the column table, the
// record events, rows flowing over vertical pages and columns over horizontal
// ones, PDF files checked with poppler-utils, the private CUPS PDF queue, and
// the comma-separated text export.
#include "framework/print/XiPrintEngine.h"

#include "framework/print/tests/PrintTestSupport.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "host/native/XinApp.h"
#include "host/native/XinFonts.h"
#include "host/native/XinHostState.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinPrint.h"
#include "xi/XiDefs.h"
#include "xi/XiEvent.h"
#include "xi/XiField.h"
#include "xi/XiFieldEditor.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/XiText.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmRecord.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

//! What the interface's handler answers and what it saw.
struct Records {
  // The number of records the handler pretends to have. With 0 the first request is refused, which
  // is how the tests get an empty list.
  int32_t count = 0;
  bool counting = false;          //!< only the engine's requests are counted
  bool evenSelected = false;      //!< even records carry the selected bit
  std::string cellText;           //!< when set, every cell's text
  // A multiset because the same record may be handed out more than once; each hand-out adds an
  // entry of its own and needs a release of its own.
  std::multiset<int32_t> held;    //!< records handed out and not yet released
  int32_t released = 0;
  // Counts the engine's first requests even when they are refused, so 0 proves that no record was
  // asked for at all.
  int32_t firstRequests = 0;
  int32_t selectedAsked = 0;      //!< first requests that asked for selected records only
};

// The handler is a plain function with no user data, so what it shares with the tests lives in one
// static object. It outlives a test, which is why SetUp assigns a fresh Records to it.
Records& State() {
  static Records records;
  return records;
}

// Notes one hand-out. The counterpart is the XIE_ROW_DELETE case of Handler, which takes one such
// entry out again.
void Hand(Records& state, int32_t record) {
  state.held.insert(record);
}

// Serves two askers: Build gives it to the interface definition and also to the job, so both the
// list on the screen and the print engine send their record requests here. Only the engine's
// requests, and only while counting is on, touch the bookkeeping; the answers are the same for
// both.
void Handler(XI_OBJ*, XI_EVENT* event) {
  Records& state = State();
  // The list part of the event is read for these types only. Other events leave the callback null
  // and the handler returns at once.
  const bool listEvent = event->type == XIE_GET_FIRST || event->type == XIE_GET_NEXT ||
                         event->type == XIE_GET_LAST || event->type == XIE_ROW_DELETE ||
                         event->type == XIE_CELL_REQUEST;
  LM_CALLBACK_RECORD* callback = listEvent ? event->object.list.callback : nullptr;
  if (!callback)
    return;
  // The list's own requests carry its window; the engine's carry none.
  const bool counting = state.counting && callback->window == nullptr;
  switch (event->type) {
  case XIE_GET_FIRST: {
    LmRecordData& rec = callback->v.rec;
    if (counting) {
      ++state.firstRequests;
      // Must come before row_attrib is overwritten below: on entry the field holds what the asker
      // wants, on return what the record has.
      state.selectedAsked += (rec.row_attrib & XI_ATR_SELECTED) ? 1 : 0;
    }
    // Refusing the first request is the answer for an empty list; nothing is handed out then, so
    // nothing has to be released.
    if (state.count == 0) {
      event->refused = 1;
      return;
    }
    rec.record = 1;
    // Record 1 is odd, so it loses the selected bit as soon as only even records carry it.
    // Otherwise all records count as selected.
    rec.row_attrib = state.evenSelected ? 0 : XI_ATR_SELECTED;
    if (counting)
      Hand(state, 1);
    return;
  }
  case XIE_GET_NEXT: {
    LmRecordData& rec = callback->v.rec;
    // ref_record is the record to go on from. With a count of 150, a reference of 149 still gives
    // 150, and a reference of 150 is refused, which ends the walk.
    if (rec.ref_record >= state.count) {
      event->refused = 1;
      return;
    }
    rec.record = rec.ref_record + 1;
    // The condition reads as (not evenSelected, or an even record). With evenSelected, record 3
    // gets 0 and record 4 gets the bit; without it both get the bit. An unselected record is still
    // handed out, so leaving it out is the engine's job.
    rec.row_attrib = !state.evenSelected || rec.record % 2 == 0 ? XI_ATR_SELECTED : 0;
    if (counting)
      Hand(state, rec.record);
    return;
  }
  case XIE_GET_LAST: callback->v.rec.record = state.count; return;
  // The release of a record. Each one must match an earlier hand-out, so a second release of the
  // same hand-out fails the test here and not merely in the final check that nothing is held.
  case XIE_ROW_DELETE:
    if (counting) {
      const auto found = state.held.find(callback->v.compare.held_record);
      ASSERT_NE(found, state.held.end()) << "released twice or never handed out: "
                                         << callback->v.compare.held_record;
      // Erases through the iterator on purpose: erasing by value would drop all equal entries and
      // hide a record that was handed out twice and released once.
      state.held.erase(found);
      ++state.released;
    }
    return;
  // The text names its own place, such as "R12C0" for record 12 in the first column, so the tests
  // can find a cell in a PDF or an export. Columns count from 0, records from 1.
  case XIE_CELL_REQUEST: {
    LmCellRequestData& cell = callback->v.cell;
    const std::string text = !state.cellText.empty()
                                 ? state.cellText
                                 : "R" + std::to_string(event->object.list.record) + "C" +
                                       std::to_string(event->object.list.column);
    // The length given to snprintf includes the terminator, so at most buffer_size characters are
    // written and longer text is cut.
    std::snprintf(cell.text, size_t(cell.buffer_size) + 1, "%s", text.c_str());
    return;
  }
  default: return;
  }
}

using print_test::PdfPages;
using print_test::PdfText;

// One column for Build. A width of 10 characters becomes 80 eighths in the definition; a units
// value other than 0 replaces that product and is passed on unchanged.
struct ColumnSpec {
  int32_t width; //!< characters
  const char* heading;
  int32_t attrib;
  int32_t units = 0; //!< when set, the definition's width as it stands (eighths, or characters with character widths)
};

//! An interface with a field (20) and a list (30) whose columns the test gives.
class XiPrintEngineRunTest : public ::testing::Test {
protected:
  // Only prepares the state, the fonts and the title. The interface and the engine come later,
  // from Build and then Create, so that a test can change the job or the record count in between.
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    State() = Records{};
    State().count = 100;
    XiFont::Get(&job_.printer_font, 3, 10, 0, 0, 0);
    XiFont::Get(&job_.screen_font, 3, 8, 0, 0, 0);
    job_.title = "Orders";
  }
  // Counting stops first, so releases made while things are torn down are no longer checked. The
  // engine goes before the interface its job points to, and the last pump lets events still
  // waiting run while the host exists.
  void TearDown() override {
    State().counting = false;
    if (engine_)
      XiPrintEngineDestroy(engine_);
    // The interface may already be gone when the test ends; deleting only a registered one avoids
    // a second deletion.
    if (itf_ && xi_itf_is_registered(itf_))
      xi_delete(itf_);
    XiFrameworkTestHost::Pump();
  }
  // Creates the interface and enters it in the job, so it must run before Create. A test that
  // wants more objects sets extra_ beforehand, since the definition is used up here.
  void Build(const std::vector<ColumnSpec>& columns) {
    static const XinRect kWindow{20, 20, 420, 620};
    XI_OBJ_DEF* def = xi_create_itf_def(100, Handler, &kWindow, "Orders", 0);
    auto* itf = static_cast<XI_INTERFACE_DEF*>(def->v);
    itf->type_set = 1;
    static const XinRect kText{4, 4, 20, 200};
    xi_add_text_def(def, 20, &kText, XI_ATR_VISIBLE | XI_ATR_ENABLED, "Order list");
    XI_OBJ_DEF* list = xi_add_list_def(def, 30, 24, 4, 300, XI_ATR_VISIBLE | XI_ATR_ENABLED, 0, 0, 0, 0, 0, 30);
    // Column ids count up from 31. Ten columns would reach 40, the id that the field colour test
    // gives its form.
    int32_t cid = 31;
    for (const ColumnSpec& column : columns) {
      xi_add_column_def(list, cid, XI_ATR_VISIBLE | XI_ATR_ENABLED | column.attrib, cid * 10,
                        column.units ? column.units : column.width * 8, 40, column.heading);
      ++cid;
    }
    // Additions have to reach the definition before xi_create turns it into objects; the
    // definition is freed right after.
    if (extra_)
      extra_(def);
    itf_ = xi_create(nullptr, def);
    xi_def_free(def);
    ASSERT_NE(itf_, nullptr);
    XiFrameworkTestHost::Pump();
    job_.itf = itf_;
    job_.handler = Handler;
  }
  //! A layout: the text at the top, the list filling the page below it (to the far edges less a margin).
  static XiPrintLayout Layout() {
    XiPrintLayoutItem text;
    text.kind = XiPrintLayoutItem::kObject;
    text.object_id = 20;
    text.top = 8;
    text.left = 16;
    text.bottom = 24;
    text.right = 400;
    XiPrintLayoutItem list;
    list.kind = XiPrintLayoutItem::kObject;
    list.object_id = 30;
    list.top = 32;
    list.left = 16;
    // Negative values count from the far edge of the page, so the list ends 16 units above the
    // foot whatever the paper's size.
    list.bottom = -16;
    list.right = -16;
    // The order matters to the tests: item 0 is the static text and item 1 the list, and switches
    // such as job_.first[1].colors or own_font are set by that index.
    return {text, list};
  }
  //! A free text at the foot of the page whose callback gives its text.
  static XiPrintLayoutItem FootText(XiPrintTextCallback callback) {
    XiPrintLayoutItem text;
    text.kind = XiPrintLayoutItem::kFreeText;
    text.text_callback = callback;
    // The strip from 12 to 4 units above the foot lies inside the 16 units that Layout leaves free
    // below its list, so the two do not overlap.
    text.top = -12;
    text.left = 16;
    text.bottom = -4;
    text.right = 400;
    return text;
  }
  // Last step of the preparation: fills in the default layout only if the test gave none. On
  // failure engine_ is null, which the tests check through the returned pointer.
  XiPrintEngine* Create() {
    if (job_.first.empty())
      job_.first = Layout();
    engine_ = XiPrintEngineCreate(&job_);
    // Switched on only after the engine exists, so requests sent before this point are left out of
    // the counts.
    State().counting = true;
    return engine_;
  }
  //! Prints the job to the PDF file before, applies the change to the job and
  //! prints it again with an engine of its own to the file after; false when
  //! an engine or a print fails.
  bool PrintBeforeAndAfter(const char* before, const char* after, const std::function<void()>& change) {
    if (!Create() || !XiPrintEnginePrintPdf(engine_, Path(before).toLocal8Bit().constData()))
      return false;
    // The job is shared with the engine by pointer, so the first engine goes before the job
    // changes. Until the next assignment engine_ points to a destroyed engine; the change must
    // touch the job only.
    XiPrintEngineDestroy(engine_);
    change();
    // Emptied so that no layout left for the further pages from the first run can apply to the
    // second; the changed job_.first is then the only one given.
    job_.other.clear();
    engine_ = XiPrintEngineCreate(&job_);
    return engine_ && XiPrintEnginePrintPdf(engine_, Path(after).toLocal8Bit().constData());
  }
  //! Names the job "krcorvel-<stem>-<process id>", which finds its output in the queue's folder.
  QString NameJob(const char* stem) {
    // The process id keeps runs apart that share the queue's folder, so a search for the title
    // followed by a wildcard finds only this run's files.
    const QString title = QStringLiteral("krcorvel-%1-%2").arg(QLatin1String(stem)).arg(QCoreApplication::applicationPid());
    job_.title = title.toLocal8Bit().constData();
    return title;
  }
  QString Path(const char* name) const { return folder_.filePath(QLatin1String(name)); }
  // Gives an empty string when the file cannot be opened, so a missing export shows up as a failed
  // comparison with the expected text.
  std::string Read(const char* name) const {
    std::ifstream in(Path(name).toStdString());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Declared first, so it is built before the other members and destroyed after them. The fonts
  // held by job_ are therefore let go while the host still exists.
  XiFrameworkTestHost host_;
  // Removed with its content when the test object is destroyed, so files printed or exported here
  // need no cleaning up. PDFs written by the queue lie elsewhere and are removed by their tests.
  QTemporaryDir folder_;
  std::function<void(XI_OBJ_DEF*)> extra_; //!< adds to the interface's definition
  XI_OBJ* itf_ = nullptr;
  XiPrintJobDesc job_;
  // Null whenever no engine is alive. Code that destroys it, or lets the preview do so, has to
  // reset it, because TearDown destroys whatever it finds here.
  XiPrintEngine* engine_ = nullptr;
};

// Together 42 characters wide, which fits across one page; tests that use these columns can take
// the number of PDF pages as the number of vertical pages.
const std::vector<ColumnSpec> kThreeColumns{{10, "Number", 0}, {20, "Customer", 0}, {12, "Amount", 0}};

// --- the column table ---------------------------------------------------------

struct ColumnCase {
  const char* name;
  int32_t marks[3];   //!< attribute of each column
  int16_t marked;     //!< the job asks for marked columns only
  // The indexes of the list's columns expected in the table, counted from 0 and in list order.
  std::vector<int32_t> printed;
  // The value the job's switch has once the engine is created; it differs from marked when the
  // engine clears it.
  int16_t markedAfter;
};

class XiPrintColumnTableTest : public XiPrintEngineRunTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(XiPrintColumnTableTest, PrintsTheColumnsTheJobAsksFor) {
  const ColumnCase& c = GetParam();
  Build({{10, "A", c.marks[0]}, {10, "B", c.marks[1]}, {10, "C", c.marks[2]}});
  job_.marked_columns = c.marked;
  ASSERT_NE(Create(), nullptr);
  std::vector<int32_t> printed;
  // The table pairs a column's index in the list with the horizontal page it falls on; only the
  // index matters here.
  for (const auto& [index, page] : XiPrintEngineColumns(engine_))
    printed.push_back(index);
  EXPECT_EQ(printed, c.printed);
  // Read back from the test's own job: creating the engine writes to the job it was given.
  EXPECT_EQ(job_.marked_columns, c.markedAfter);
}

// In the last case the job asks for marked columns and none is marked. Taken literally that would
// print no column at all; the expected result is all three columns and a switch changed from 1 to
// 0.
const ColumnCase kColumnCases[] = {
    {"AllWithoutTheSwitch", {0, XI_ATR_SELECTED, 0}, 0, {0, 1, 2}, 0},
    {"OnlyTheMarked", {XI_ATR_SELECTED, 0, XI_ATR_SELECTED}, 1, {0, 2}, 1},
    {"AllWhenNoneIsMarkedAndTheSwitchIsCleared", {0, 0, 0}, 1, {0, 1, 2}, 0},
};

// The case's name becomes part of the test's name, so it may hold only letters and digits and must
// be unique within its table.
INSTANTIATE_TEST_SUITE_P(Columns, XiPrintColumnTableTest, ::testing::ValuesIn(kColumnCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiPrintEngineRunTest, ColumnsWiderThanThePageGoToFurtherHorizontalPages) {
  Build({{60, "First", 0}, {60, "Second", 0}, {60, "Third", 0}, {10, "Fourth", 0}});
  ASSERT_NE(Create(), nullptr);
  // Set after Create and still in force, since the records are asked for while printing.
  State().count = 3;
  ASSERT_TRUE(XiPrintEnginePrintPdf(engine_, Path("wide.pdf").toLocal8Bit().constData()));
  std::vector<int32_t> pages;
  for (const auto& [index, page] : XiPrintEngineColumns(engine_))
    pages.push_back(page);
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages.front(), 1);
  // Three columns of 60 characters do not fit side by side, so the narrow fourth one must have
  // moved to a later page. The exact number depends on the font, which is why it is taken from the
  // table and not written down.
  EXPECT_GT(pages.back(), 1);
  const int horizontal = pages.back();
  EXPECT_EQ(PdfPages(Path("wide.pdf")), horizontal); // three records fit one vertical page
  EXPECT_NE(PdfText(Path("wide.pdf"), 1).find("R1C0"), std::string::npos);
  // Column 3 belongs to the last horizontal page alone: it is missing from the first PDF page and
  // found on the last.
  EXPECT_EQ(PdfText(Path("wide.pdf"), 1).find("R1C3"), std::string::npos);
  EXPECT_NE(PdfText(Path("wide.pdf"), horizontal).find("R1C3"), std::string::npos);
}

struct ColumnWidthCase {
  const char* name;
  bool characters;     //!< preference 52: the list's widths count in characters
  int32_t units[2];    //!< the two columns' definition widths
  //! The first column's printed width over the second's, in eighths: at least, at most (the
  //! screen's whole pixels and the printer's character width round it).
  double low, high;
};

// The ratio is multiplied by eight to keep fractions visible: 32 over 16 gives 16, and three
// characters over one give 24. The first case gives 12 only if a width of one and a half
// characters survives.
const ColumnWidthCase kColumnWidthCases[] = {
    {"EighthsOfACharacterCount", false, {12, 8}, 10, 12.5}, // whole characters would give 8
    {"WholeEighths", false, {32, 16}, 15, 17},
    {"WholeCharactersWithTheSwitch", true, {3, 1}, 23, 25},
};

class XiPrintColumnWidthTest : public XiPrintEngineRunTest, public ::testing::WithParamInterface<ColumnWidthCase> {
protected:
  // The preference is set without naming any interface, so it would stay on for the tests that
  // follow. It is reset here, also when the test has failed halfway.
  void TearDown() override {
    xi_set_pref(XI_PREF_CHAR_WIDTHS, 0);
    XiPrintEngineRunTest::TearDown();
  }
};

TEST_P(XiPrintColumnWidthTest, ColumnsPrintAsWideAsTheListCountsThem) {
  const ColumnWidthCase& c = GetParam();
  // Set before Build, so that the list is created with the preference already in force.
  xi_set_pref(XI_PREF_CHAR_WIDTHS, c.characters ? 1 : 0);
  Build({{0, "A", 0, c.units[0]}, {0, "B", 0, c.units[1]}});
  State().count = 2;
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(XiPrintEnginePrintPdf(engine_, Path("widths.pdf").toLocal8Bit().constData()));
  const std::vector<int32_t> widths = XiPrintEngineColumnWidths(engine_);
  ASSERT_EQ(widths.size(), 2u);
  ASSERT_GT(widths[1], 0);
  // The check of the second width above keeps this from dividing by zero. Widths of 120 and 80,
  // for instance, give 120 * 8 / 80 = 12.
  const double ratio = double(widths[0]) * 8 / widths[1];
  EXPECT_GE(ratio, c.low) << widths[0] << " / " << widths[1];
  EXPECT_LE(ratio, c.high) << widths[0] << " / " << widths[1];
}

INSTANTIATE_TEST_SUITE_P(Widths, XiPrintColumnWidthTest, ::testing::ValuesIn(kColumnWidthCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A free text's callback that destroys the very engine that is calling it, while the page is still
// being drawn. The returned text matters only if the destruction comes back.
const char* DestroyTheEngine(XiPrintEngine* engine, intptr_t) {
  XiPrintEngineDestroy(engine);
  return "gone";
}

TEST_F(XiPrintEngineRunTest, DestroyingAnEngineWhosePrintWindowIsOpenIsFatal) {
  // In this style the child process starts the test program anew and runs this test from its
  // beginning, SetUp included, instead of going on from a fork of a process that already runs Qt.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The statement runs in the child only, so nothing it changes is seen by the parent. The
  // _Exit(3) at its end is reached only if the print returns, which means that the destruction was
  // not fatal.
  EXPECT_EXIT(
      {
        XinErrorHandlerSet([](int32_t code, int32_t severity, int32_t) -> int16_t {
          // Written to stderr because that is the stream EXPECT_EXIT searches for the expected
          // message.
          std::fprintf(stderr, "error %d severity %d\n", code, severity);
          return 1;
        });
        Build(kThreeColumns);
        State().count = 3;
        job_.first = Layout();
        job_.first.push_back(FootText(&DestroyTheEngine));
        XiPrintEngine* engine = XiPrintEngineCreate(&job_);
        (void)XiPrintEnginePrintPdf(engine, Path("destroyed.pdf").toLocal8Bit().constData());
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(kXinFatalExitCode), "error 11031 severity 1");
}

// --- rows over vertical pages ---------------------------------------------------

TEST_F(XiPrintEngineRunTest, RecordsFlowOverPagesAndEveryRecordIsReleased) {
  Build(kThreeColumns);
  State().count = 150;
  ASSERT_NE(Create(), nullptr);
  const QString file = Path("orders.pdf");
  ASSERT_TRUE(XiPrintEnginePrintPdf(engine_, file.toLocal8Bit().constData()));
  const int pages = PdfPages(file);
  ASSERT_GT(pages, 1);
  std::string all;
  // The static text and the headings must appear on each page, not just on the first; the cells
  // are gathered over all pages, since the test does not fix which record falls on which page.
  for (int page = 1; page <= pages; ++page) {
    const std::string text = PdfText(file, page);
    EXPECT_NE(text.find("Order list"), std::string::npos) << "page " << page;
    EXPECT_NE(text.find("Customer"), std::string::npos) << "page " << page;
    all += text;
  }
  for (int32_t record = 1; record <= 150; ++record) {
    // The middle column is searched for together with the blank that separates it from the third,
    // so the cell must be whole and followed by its neighbour.
    const std::string cell = "R" + std::to_string(record) + "C1";
    const size_t at = all.find(cell + " ");
    EXPECT_NE(at, std::string::npos) << cell;
  }
  // After a run the engine's current page is the last one printed.
  EXPECT_EQ(XiPrintEnginePreviewPage(engine_), pages);
  // Destroyed here and not in TearDown, because records kept by the engine until its end must be
  // released before the check, and while counting is still on.
  XiPrintEngineDestroy(engine_);
  engine_ = nullptr;
  EXPECT_TRUE(State().held.empty()) << State().held.size() << " records still held";
  // A single first request shows that the run walked through the 150 records once and did not
  // start again for each page.
  EXPECT_EQ(State().firstRequests, 1);
}

TEST_F(XiPrintEngineRunTest, WithoutRecordsOnePageShowsTheOtherItems) {
  Build(kThreeColumns);
  // The first request is refused, yet a page has to come out, because the layout's other items do
  // not depend on records.
  State().count = 0;
  ASSERT_NE(Create(), nullptr);
  const QString file = Path("empty.pdf");
  ASSERT_TRUE(XiPrintEnginePrintPdf(engine_, file.toLocal8Bit().constData()));
  EXPECT_EQ(PdfPages(file), 1);
  const std::string text = PdfText(file, 1);
  EXPECT_NE(text.find("Order list"), std::string::npos);
  EXPECT_EQ(text.find("R1C"), std::string::npos);
}

// --- colours of fields and static texts -----------------------------------------

struct TextColorCase {
  const char* name;
  int16_t colors;       //!< the list item's colour switch
  bool enabled;         //!< the static text's enabled bit
  // Read only as zero or not zero, like the next field: 1 stands for a filled area of that colour,
  // not for one pixel.
  int own_back_pixels;  //!< >0: its own back colour shows; 0: it does not
  int grey_pixels;      //!< >0: the light grey of a disabled static text shows
};

// The disabled text has its own back colour set as well, but with the switch on the light grey is
// expected to take its place. With the switch off neither colour may show.
const TextColorCase kTextColorCases[] = {
    {"SwitchOffDrawsDefaultColours", 0, true, 0, 0},
    {"SwitchOnDrawsTheTextsOwnBackColour", 1, true, 1, 0},
    {"SwitchOnGivesADisabledTextLightGrey", 1, false, 0, 1},
    {"SwitchOffLeavesADisabledTextUncoloured", 0, false, 0, 0},
};

class XiPrintTextColorTest : public XiPrintEngineRunTest, public ::testing::WithParamInterface<TextColorCase> {};

TEST_P(XiPrintTextColorTest, TheListItemsColourSwitchAppliesToStaticTexts) {
  const TextColorCase& c = GetParam();
  constexpr uint32_t kOwnBack = 0xFF0000;
  Build(kThreeColumns);
  // Without records no cells are printed, so a coloured area on the page can only come from the
  // static text.
  State().count = 0;
  XI_OBJ* text = xi_get_obj(itf_, 20);
  ASSERT_NE(text, nullptr);
  // Changed on the live object after Build; the engine reads colour and enabled bit when it
  // prints.
  text->v.text->back_color = int32_t(kOwnBack);
  text->v.text->attrib = XI_ATR_VISIBLE | (c.enabled ? XI_ATR_ENABLED : 0);
  job_.first = Layout();
  // The switch sits on the list's item, not on the text's. The layout has to be filled in here
  // because Create supplies one only when there is none.
  job_.first[1].colors = c.colors;
  ASSERT_NE(Create(), nullptr);
  const QString file = Path("colours.pdf");
  ASSERT_TRUE(XiPrintEnginePrintPdf(engine_, file.toLocal8Bit().constData()));
  ASSERT_NE(PdfText(file, 1).find("Order list"), std::string::npos);
  const QImage page = print_test::PdfPageImage(file, 1);
  ASSERT_FALSE(page.isNull()) << "pdftoppm (poppler-utils) could not render the page";
  // A filled background covers many pixels; a few of one grey may come from smoothed glyph edges.
  constexpr int kFilled = 20;
  // Compares two truth values: enough pixels of the colour were found, and the case expects them.
  // An unexpected colour fails just as a missing one does.
  EXPECT_EQ(print_test::PixelsOf(page, kOwnBack) >= kFilled, c.own_back_pixels > 0);
  EXPECT_EQ(print_test::PixelsOf(page, 0xC0C0C0) >= kFilled, c.grey_pixels > 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiPrintTextColorTest, ::testing::ValuesIn(kTextColorCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FieldColorCase {
  const char* name;
  int16_t colors;  //!< the list item's colour switch
  bool enabled;    //!< the field's enabled bit
  uint32_t shown;  //!< the background that shows (0: none of the field's own)
  uint32_t text;   //!< the colour of the text's pixels (0: none of the field's own)
  bool framed = false; //!< the item's frame switch and the field's border attribute
};

// The field's two colour pairs: its own, and those it shows while disabled.
constexpr uint32_t kFieldFore = 0x0000C0, kFieldBack = 0xFFE000;
// All four colours differ from each other and from black and white, so a pixel's colour alone
// tells which of the field's settings was used.
constexpr uint32_t kDisabledFore = 0xC000C0, kDisabledBack = 0x00E0E0;

const FieldColorCase kFieldColorCases[] = {
    {"SwitchOffDrawsDefaultColours", 0, true, 0, 0},
    {"SwitchOffLeavesADisabledFieldUncoloured", 0, false, 0, 0},
    {"SwitchOnDrawsTheFieldsOwnColours", 1, true, kFieldBack, kFieldFore},
    {"SwitchOnDrawsADisabledFieldInItsDisabledColours", 1, false, kDisabledBack, kDisabledFore},
    {"AFrameLeavesTheColouredTextItFrames", 1, true, kFieldBack, kFieldFore, true},
};

class XiPrintFieldColorTest : public XiPrintEngineRunTest, public ::testing::WithParamInterface<FieldColorCase> {};

TEST_P(XiPrintFieldColorTest, TheListItemsColourSwitchAppliesToFields) {
  const FieldColorCase& c = GetParam();
  constexpr int32_t kField = 41;
  constexpr int32_t kBorder = 0x20;
  // Runs inside Build, while the locals it refers to are still alive. The field goes into a form
  // of its own, and its id 41 lies beyond the ids of the three columns.
  extra_ = [&](XI_OBJ_DEF* def) {
    XI_OBJ_DEF* form = xi_add_form_def(def, 40, 0);
    xi_add_field_def(form, kField, 4, 220, 120,
                     XI_ATR_VISIBLE | (c.enabled ? XI_ATR_ENABLED : 0) | (c.framed ? kBorder : 0), 0, 40, 0, 0, 0, 0,
                     0);
  };
  Build(kThreeColumns);
  State().count = 0;
  XI_OBJ* field = xi_get_obj(itf_, kField);
  ASSERT_NE(field, nullptr);
  xi_set_text(field, "WWWW MMMM");
  XI_FIELD_EDITOR* editor = xi_field_editor_of(field);
  ASSERT_NE(editor, nullptr);
  // The order is the numbering of the parts in the loop below: 0 and 1 are the enabled text and
  // background, 2 and 3 the disabled ones.
  const uint32_t colours[] = {kFieldFore, kFieldBack, kDisabledFore, kDisabledBack};
  for (int32_t part = 0; part < 4; ++part)
    (void)xi_field_editor_set_color(editor, part, int32_t(colours[part]));
  job_.first = Layout();
  job_.first[1].colors = c.colors;
  XiPrintLayoutItem item;
  item.kind = XiPrintLayoutItem::kObject;
  item.object_id = kField;
  item.top = 8;
  // Starts to the right of the static text, which ends at 400, so that neither item can cover the
  // other.
  item.left = 440;
  item.bottom = 24;
  item.right = 800;
  item.frame = c.framed ? 1 : 0;
  job_.first.push_back(item);
  ASSERT_NE(Create(), nullptr);
  const QString file = Path("fields.pdf");
  ASSERT_TRUE(XiPrintEnginePrintPdf(engine_, file.toLocal8Bit().constData()));
  ASSERT_NE(PdfText(file, 1).find("WWWW MMMM"), std::string::npos) << "the field's text is printed";
  const QImage page = print_test::PdfPageImage(file, 1, 100, false);
  ASSERT_FALSE(page.isNull()) << "pdftoppm (poppler-utils) could not render the page";
  constexpr int kFilled = 20; // a filled background or a text's strokes, not a stray pixel
  // Each of the four colours is checked, so the wrong pair showing is caught too. For a disabled
  // field with the switch on, 0xC000C0 and 0x00E0E0 must be there and the enabled pair must not;
  // with the switch off, shown and text are 0 and none of the four may appear.
  for (const uint32_t colour : colours) {
    const bool expected = colour == c.shown || colour == c.text;
    EXPECT_EQ(print_test::PixelsOf(page, colour) >= kFilled, expected) << std::hex << colour;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, XiPrintFieldColorTest, ::testing::ValuesIn(kFieldColorCases),
                         [](const auto& info) { return std::string(info.param.name); });

//! The black pixels of the first page of a run whose layout is the free text alone.
int BlackPixelsOfFreeText(XiPrintJobDesc& job, const QString& file, const char* text, int16_t frame) {
  // Uses an engine of its own and leaves the fixture's engine_ alone. Answers -1 when the engine,
  // the print or the rendering fails, which the callers' lower limits also catch.
  XiPrintLayoutItem item;
  item.kind = XiPrintLayoutItem::kFreeText;
  item.text = text;
  item.frame = frame;
  item.top = 16;
  item.left = 40;
  item.bottom = 64;
  item.right = 400;
  // Replaces the whole layout, so no list and no other item adds black pixels to the count.
  job.first = {item};
  job.other.clear();
  XiPrintEngine* engine = XiPrintEngineCreate(&job);
  if (!engine)
    return -1;
  const bool printed = XiPrintEnginePrintPdf(engine, file.toLocal8Bit().constData());
  // Destroyed whether the print succeeded or not; the image is made from the finished file and
  // needs no engine.
  XiPrintEngineDestroy(engine);
  const QImage page = printed ? print_test::PdfPageImage(file, 1, 100, false) : QImage();
  return page.isNull() ? -1 : print_test::PixelsOf(page, 0x000000);
}

// A frame is drawn around what it frames: it neither covers nor erases the text inside.
TEST_F(XiPrintEngineRunTest, AFreeTextsFrameLeavesItsText) {
  Build(kThreeColumns);
  // Three runs that differ in one thing each: the text alone, the frame alone, then both together.
  const int text = BlackPixelsOfFreeText(job_, Path("text.pdf"), "WWWW MMMM WWWW", 0);
  const int frame = BlackPixelsOfFreeText(job_, Path("frame.pdf"), "", 1);
  const int both = BlackPixelsOfFreeText(job_, Path("both.pdf"), "WWWW MMMM WWWW", 1);
  ASSERT_GT(text, 20);
  ASSERT_GT(frame, 20) << "the frame is drawn";
  // Both together should have about as many black pixels as the two separately, within a tenth.
  // With 600 of the text and 1,000 of the frame, 1,441 to 1,759 pass; a frame that wiped out its
  // text would leave about 1,000.
  EXPECT_GT(both, (text + frame) * 9 / 10) << text << " of the text, " << frame << " of the frame";
  EXPECT_LT(both, (text + frame) * 11 / 10) << "the frame is an outline, not a filled box";
}

TEST_F(XiPrintEngineRunTest, TheWatermarkStandsAtTheTopOfEachThirdOfEveryPage) {
  Build(kThreeColumns);
  State().count = 150;
  job_.watermark = "WATERMARK";
  ASSERT_NE(Create(), nullptr);
  const QString file = Path("marked.pdf");
  ASSERT_TRUE(XiPrintEnginePrintPdf(engine_, file.toLocal8Bit().constData()));
  const int pages = PdfPages(file);
  ASSERT_GT(pages, 1);
  for (int page = 1; page <= pages; ++page) {
    const std::string text = PdfText(file, page);
    int found = 0;
    // Each hit moves the search on by one character, so all occurrences on the page are counted
    // and the loop ends at the first miss.
    for (size_t at = text.find("WATERMARK"); at != std::string::npos; at = text.find("WATERMARK", at + 1))
      ++found;
    EXPECT_EQ(found, 3) << "page " << page;
  }
}

//! The rows of the first page of a run over 150 records (the cells "R<n>C0" it shows).
int RowsOnFirstPage(const QString& file) {
  // Each row shows exactly one cell of column 0, so counting "C0" counts rows. That holds as long
  // as the handler gives its default cell texts and no heading contains "C0".
  const std::string text = PdfText(file, 1);
  int rows = 0;
  for (size_t at = text.find("C0"); at != std::string::npos; at = text.find("C0", at + 1))
    ++rows;
  return rows;
}

TEST_F(XiPrintEngineRunTest, AColumnsOwnHeadingFontMakesTheHeadingsTallerWhenTheListAsksForOwnFonts) {
  Build({{10, "Tall\nheading\nhere", 0}, {20, "Name", 0}});
  State().count = 150;
  XiFont big;
  XiFont::Get(&big, 3, 48, 0, 0, 0);
  // Sets the font for the first column's heading on the list itself. It stays without effect in
  // the first print, as the list item has not yet asked for own fonts.
  lm_set_font(xi_get_obj(itf_, 30)->v.list->lm, 2, 0, 0, big);
  job_.first = Layout();
  ASSERT_TRUE(PrintBeforeAndAfter("plain.pdf", "own.pdf", [&] { job_.first[1].own_font = 1; }));
  const int plain = RowsOnFirstPage(Path("plain.pdf"));
  const int own = RowsOnFirstPage(Path("own.pdf"));
  EXPECT_GT(plain, 0);
  // Three heading lines of 48 points take about eight rows' room more than three of 10 points.
  EXPECT_LT(own, plain - 4) << plain << " rows without the heading font, " << own << " with it";
}

TEST_F(XiPrintEngineRunTest, TheExtraLineSwitchGivesEveryRowOneMoreLine) {
  Build(kThreeColumns);
  State().count = 150;
  job_.first = Layout();
  ASSERT_TRUE(PrintBeforeAndAfter("plain.pdf", "extra.pdf", [&] { job_.first[1].extra_line = 1; }));
  const int plain = RowsOnFirstPage(Path("plain.pdf"));
  const int extra = RowsOnFirstPage(Path("extra.pdf"));
  // A row of one line and its gaps grows by one line: the page holds a little over half the rows.
  EXPECT_GT(plain, 20);
  // With 40 plain rows, more than 18 and fewer than 28 must remain. Exactly half is not expected,
  // because the gaps around a row do not double with its lines.
  EXPECT_GT(extra, plain * 45 / 100) << plain << " rows plain, " << extra << " with the extra line";
  EXPECT_LT(extra, plain * 70 / 100) << plain << " rows plain, " << extra << " with the extra line";
  // The same 150 records with fewer rows a page must need more pages; this also shows that no rows
  // were dropped to make them fit.
  EXPECT_GT(PdfPages(Path("extra.pdf")), PdfPages(Path("plain.pdf")));
}

TEST_F(XiPrintEngineRunTest, TheFirstPageHasItsOwnLayout) {
  Build(kThreeColumns);
  State().count = 150;
  XiPrintLayoutItem banner;
  banner.kind = XiPrintLayoutItem::kFreeText;
  banner.text = "Front page";
  banner.top = 8;
  banner.left = 16;
  banner.bottom = 24;
  banner.right = 400;
  job_.first = Layout();
  // Replaces the static text of the first page by the banner and keeps the list, so page 1 still
  // shows records; the plain layout goes to job_.other for the further pages.
  job_.first[0] = banner;
  job_.other = Layout();
  ASSERT_NE(Create(), nullptr);
  const QString file = Path("front.pdf");
  ASSERT_TRUE(XiPrintEnginePrintPdf(engine_, file.toLocal8Bit().constData()));
  ASSERT_GT(PdfPages(file), 1);
  EXPECT_NE(PdfText(file, 1).find("Front page"), std::string::npos);
  EXPECT_EQ(PdfText(file, 1).find("Order list"), std::string::npos);
  EXPECT_EQ(PdfText(file, 2).find("Front page"), std::string::npos);
  EXPECT_NE(PdfText(file, 2).find("Order list"), std::string::npos);
}

//! A text callback that prints the page being drawn.
const char* PageNumber(XiPrintEngine* engine, intptr_t) {
  // Static because the caller gets only a pointer, which must stay valid after the return. The
  // next call overwrites the text, so the pointer is good for one page.
  static std::string text;
  text = "Page " + std::to_string(XiPrintEnginePreviewPage(engine));
  return text.c_str();
}

TEST_F(XiPrintEngineRunTest, AFreeTextsCallbackSeesTheCurrentPage) {
  Build(kThreeColumns);
  State().count = 150;
  job_.first = Layout();
  XiPrintLayoutItem number = FootText(&PageNumber);
  // The item carries both a fixed text and a callback; the callback must win, so this word may not
  // turn up on any page.
  number.text = "unused";
  job_.first.push_back(number);
  ASSERT_NE(Create(), nullptr);
  const QString file = Path("numbers.pdf");
  ASSERT_TRUE(XiPrintEnginePrintPdf(engine_, file.toLocal8Bit().constData()));
  const int pages = PdfPages(file);
  ASSERT_GT(pages, 1);
  for (int page = 1; page <= pages; ++page) {
    const std::string text = PdfText(file, page);
    EXPECT_NE(text.find("Page " + std::to_string(page)), std::string::npos) << text;
    EXPECT_EQ(text.find("unused"), std::string::npos);
  }
}

TEST_F(XiPrintEngineRunTest, OnlySelectedRecordsWhenAsked) {
  Build(kThreeColumns);
  State().count = 10;
  State().evenSelected = true;
  job_.selected_only = 1;
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(XiPrintEngineExportText(engine_, Path("selected.csv").toLocal8Bit().constData()));
  // Records 1 to 10 are handed out whether selected or not, and the odd ones come back without the
  // bit, so the engine has to leave them out itself.
  EXPECT_EQ(Read("selected.csv"), "\"Number\",\"Customer\",\"Amount\"\n"
                                  "\"R2C0\",\"R2C1\",\"R2C2\"\n\"R4C0\",\"R4C1\",\"R4C2\"\n"
                                  "\"R6C0\",\"R6C1\",\"R6C2\"\n\"R8C0\",\"R8C1\",\"R8C2\"\n"
                                  "\"R10C0\",\"R10C1\",\"R10C2\"\n");
  // Each first request must already ask for selected records, which lets a handler that can filter
  // do so.
  EXPECT_EQ(State().selectedAsked, State().firstRequests);
  // Checked while the engine is still alive: the export gives back its records, the skipped ones
  // included, before it returns.
  EXPECT_TRUE(State().held.empty());
}

// --- the text export ---------------------------------------------------------

TEST_F(XiPrintEngineRunTest, TheExportWritesTitleHeadingLinesAndRecordsWithTheirQuotesDoubled) {
  // The first heading has two lines and the second one, so the export needs two heading lines and
  // fills the gap with an empty pair of quotes.
  Build({{10, "Order\nnumber", 0}, {20, "Name", 0}});
  State().count = 2;
  State().cellText = "say \"hi\", then go";
  job_.export_title = "Orders of today";
  ASSERT_NE(Create(), nullptr);
  ASSERT_TRUE(XiPrintEngineExportText(engine_, Path("orders.csv").toLocal8Bit().constData()));
  // The title stands unquoted on its own line. In the cells each inner quote is written twice, so
  // "hi" in quotes becomes ""hi"", while the comma needs nothing more than the quotes around the
  // cell.
  EXPECT_EQ(Read("orders.csv"), "Orders of today\n"
                                "\"Order\",\"Name\"\n"
                                "\"number\",\"\"\n"
                                "\"say \"\"hi\"\", then go\",\"say \"\"hi\"\", then go\"\n"
                                "\"say \"\"hi\"\", then go\",\"say \"\"hi\"\", then go\"\n");
}

TEST_F(XiPrintEngineRunTest, AnExportThatCannotOpenItsFileSaysSoAndWritesNothing) {
  Build(kThreeColumns);
  ASSERT_NE(Create(), nullptr);
  QString shown;
  // The export blocks in the message box's modal loop, so the answer has to come from a timer that
  // was started before the call and ticks inside that loop.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, &shown] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog)
      return;
    // Stopped before the click, so that no further tick looks at the dialog while it is closing.
    timer->stop();
    timer->deleteLater();
    // The controls are found by object name: "1002" is the box's text, "1" the button that closes
    // it.
    if (auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("1002")))
      shown = text->toPlainText();
    if (auto* button = dialog->findChild<QPushButton*>(QStringLiteral("1")))
      button->click();
  });
  timer->start();
  // The folders do not exist, so opening must fail. The bytes are kept in a variable because both
  // the call and the expected message use them.
  const QByteArray file = Path("missing/folder/out.csv").toLocal8Bit();
  EXPECT_FALSE(XiPrintEngineExportText(engine_, file.constData()));
  EXPECT_EQ(shown, QStringLiteral("Could not open file '%1'.").arg(QString::fromLocal8Bit(file)));
  // No record was asked for, so the file is opened before the walk through the list begins.
  EXPECT_EQ(State().firstRequests, 0);
}

// --- the CUPS queue -----------------------------------------------------------

TEST_F(XiPrintEngineRunTest, PrintsOnThePrinterThroughCups) {
  ASSERT_TRUE(print_test::QueueRunning());
  Build(kThreeColumns);
  State().count = 5;
  const QString title = NameJob("engine");
  ASSERT_NE(Create(), nullptr);
  XinPrintRecord record;
  XinPrintRecordInit(&record);
  // With the dialog on, the call would wait for a user. Here the record's default printer is used
  // straight away.
  record.show_dialog = 0;
  ASSERT_TRUE(XiPrintEnginePrint(engine_, &record)) << "status " << record.status;
  const QString found = print_test::QueuedPdf(title + QStringLiteral("*.pdf"));
  ASSERT_FALSE(found.isEmpty()) << "the queue wrote no PDF for " << title.toStdString();
  EXPECT_EQ(PdfPages(found), 1);
  // The queue renders the page again with glyph fonts whose text does not
  // extract: count the printed lines instead (the title, the headings, five rows).
  std::istringstream text(PdfText(found, 1));
  int lines = 0;
  // Lines made up of blanks and form feeds do not count, so the page's end adds nothing to the
  // total.
  for (std::string line; std::getline(text, line);)
    lines += line.find_first_not_of(" \f") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 7);
  // A failed test leaves the queue's PDF where it is, so that it can still be looked at.
  if (!HasFailure())
    QFile::remove(found);
}

// --- wrapping -----------------------------------------------------------------

struct WrapCase {
  const char* name;
  const char* text;
  // Counting in characters keeps the cases free of pixel values: the test measures the real width
  // of that many "x" in the font in use.
  int32_t widthOf;      //!< the width is that of this many "x"
  const char* wrapped;
};

class XiPrintWrapTest : public ::testing::TestWithParam<WrapCase> {
protected:
  XiFrameworkTestHost host_;
};

TEST_P(XiPrintWrapTest, BreaksAtBlanksAndCutsLongWords) {
  const WrapCase& c = GetParam();
  XiFont font;
  XiFont::Get(&font, 3, 10, 0, 0, 0);
  XinFont* native = font->GetNativeFont();
  XinWindow* window = XinPrintHostCreate();
  ASSERT_NE(window, nullptr);
  // The font is mapped to a window before it is measured.
  XinWindowFontMap(window, native);
  const std::string probe(size_t(c.widthOf), 'x');
  const int32_t width = XinFontTextWidthGet(native, probe.data(), int32_t(probe.size()));
  ASSERT_GT(width, 0);
  std::string text = c.text;
  // The text is wrapped in place, by line breaks put into the string, and the number of lines is
  // returned.
  const int32_t lines = XiPrintWrapText(native, text, width);
  EXPECT_EQ(text, c.wrapped);
  // One line more than there are breaks, so an empty text still counts as one line.
  EXPECT_EQ(lines, int32_t(std::count(text.begin(), text.end(), '\n')) + 1);
  XinWindowDestroy(window);
}

// In the second case "xxx xxx xxx" is wider than eight "x" but fits up to the second blank, so the
// break comes after it. In the third the four letters already fill the width, and the blank stays
// although it reaches beyond. The fourth cuts ten letters into 4, 4 and 2.
const WrapCase kWrapCases[] = {
    {"FitsWhole", "xx xx", 8, "xx xx"},
    {"BreaksAfterTheLastBlankThatFits", "xxx xxx xxx", 8, "xxx xxx \nxxx"},
    {"ABlankStaysOnItsLine", "xxxx xxxx", 4, "xxxx \nxxxx"},
    {"ALongWordIsCut", "xxxxxxxxxx", 4, "xxxx\nxxxx\nxx"},
    {"LineBreaksStay", "xx\nxx", 8, "xx\nxx"},
    {"Empty", "", 4, ""},
};

INSTANTIATE_TEST_SUITE_P(Wrap, XiPrintWrapTest, ::testing::ValuesIn(kWrapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the preview ----------------------------------------------------------------

int g_closed = 0;
void Closed(XiPrintJobDesc*) {
  ++g_closed;
}

//! Presses a button of the preview's tool bar.
void Press(XiPrintEngine* engine, int32_t id) {
  // Sends the toolbar the event of a pressed button instead of moving a mouse. It needs a preview
  // that is open and has a tool bar; a failed check here ends this function, not the calling test.
  XI_OBJ* toolbar = XiPrintEnginePreviewToolbar(engine);
  ASSERT_NE(toolbar, nullptr);
  XI_OBJ* button = xi_get_obj(toolbar, id);
  ASSERT_NE(button, nullptr);
  XI_EVENT event = xi_event_make(XIE_BUTTON, button);
  (void)xi_event_send(toolbar, &event);
}

//! Runs the steps one after the other inside the preview's modal loop.
void RunInPreview(std::vector<std::function<void()>> steps) {
  // The timer is started before the preview opens and ticks in the preview's own modal loop. The
  // last step has to end the preview, or the call that opened it does not return.
  auto* timer = new QTimer;
  timer->setInterval(20);
  // Shared because the steps are needed long after this function has returned; the timer's
  // connection keeps them alive.
  auto remaining = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
  QObject::connect(timer, &QTimer::timeout, [timer, remaining] {
    if (remaining->empty()) {
      timer->stop();
      timer->deleteLater();
      return;
    }
    // The step is copied and removed before it runs. A step may open a dialog with a loop of its
    // own, in which this timer goes on ticking; a step still in the list would then be started a
    // second time.
    auto step = remaining->front();
    remaining->erase(remaining->begin());
    step();
  });
  timer->start();
}

class XiPrintPreviewTest : public XiPrintEngineRunTest {
protected:
  void SetUp() override {
    XiPrintEngineRunTest::SetUp();
    g_closed = 0;
    // The printer's measures: an A4 page at 1,200 dots per inch.
    job_.metrics_file = Path("metrics").toLocal8Bit().constData();
    // In the file's order these are the page's height and width, the character width and the line
    // pitch, in printer pixels, with one more figure after them. With a valid file the preview can
    // lay out its pages without asking a printer.
    std::ofstream(Path("metrics").toStdString()) << "14031 9921 80 200 194\n";
  }
  //! Opens the preview and runs the steps in it; the engine is gone afterwards.
  int16_t Preview(int32_t vpage, int32_t hpage, std::vector<std::function<void()>> steps) {
    // The steps are queued first, because the next call returns only when the preview has ended.
    RunInPreview(std::move(steps));
    const int16_t shown = XiPrintEnginePreview(engine_, vpage, hpage, &Closed);
    engine_ = nullptr; // the preview's end destroyed it
    return shown;
  }
};

TEST_F(XiPrintPreviewTest, NextWalksTheHorizontalPagesBeforeGoingDownAndPrevComesBack) {
  Build({{60, "First", 0}, {60, "Second", 0}, {60, "Third", 0}});
  State().count = 150;
  ASSERT_NE(Create(), nullptr);
  XiPrintEngine* engine = engine_;
  std::vector<std::pair<int32_t, int32_t>> seen;
  // Records where the preview stands as a pair of vertical and horizontal page, both counted from
  // 1.
  auto note = [&] { seen.emplace_back(XiPrintEnginePreviewPage(engine), XiPrintEnginePreviewColumnPage(engine)); };
  // With the file's character width of 80 pixels a column of 60 characters (4,800 pixels)
  // leaves no room for a second on the 9,921 pixels of the page: one column a page.
  const int32_t horizontal = 3;
  QImage shot;
  std::vector<std::function<void()>> steps{note, [&] {
                                             QWidget* host =
                                                 XinWindowHostGet(XiPrintEnginePreviewWindow(engine), nullptr);
                                             ASSERT_NE(host, nullptr);
                                             shot = host->grab().toImage();
                                           }};
  // Three presses of Next lead from (1,1) over (1,2) and (1,3) to (2,1): the third finds no
  // further column page, goes one page down and starts at the left again.
  for (int32_t i = 0; i < horizontal; ++i) {
    steps.push_back([&] { Press(engine, kXiPreviewNext); });
    steps.push_back(note);
  }
  steps.push_back([&] { Press(engine, kXiPreviewPrev); });
  steps.push_back(note);
  steps.push_back([&] { Press(engine, kXiPreviewPrev); });
  steps.push_back(note);
  steps.push_back([&] { Press(engine, kXiPreviewClose); });
  const int16_t shown = Preview(1, 1, steps);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(g_closed, 1);
  std::vector<std::pair<int32_t, int32_t>> expected{{1, 1}};
  for (int32_t h = 2; h <= horizontal; ++h)
    expected.emplace_back(1, h);
  expected.emplace_back(2, 1);
  // Going back from (2,1) leads to the last horizontal page of the page above, not to its first,
  // so that Prev exactly undoes Next.
  expected.emplace_back(1, horizontal);
  expected.emplace_back(1, horizontal - 1);
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(State().held.empty()) << State().held.size() << " records still held";
  // The page is white with dark text on it, the area around it is not.
  ASSERT_FALSE(shot.isNull());
  // Looks at every second pixel and leaves out a margin for the tool bar and the window's edges. A
  // grey value below 100 counts as text.
  int dark = 0;
  for (int y = 60; y < shot.height() - 20; y += 2)
    for (int x = 50; x < shot.width() - 20; x += 2)
      dark += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
  EXPECT_GT(dark, 20);
  // Setting the alpha bits on both sides compares the colour alone.
  EXPECT_EQ(shot.pixel(shot.width() / 2, shot.height() / 2) | 0xFF000000, 0xFFFFFFFFu) << "the page is white";
  EXPECT_NE(shot.pixel(10, shot.height() - 10) | 0xFF000000, 0xFFFFFFFFu) << "the area around the page is not";
}

// --- scrolling the preview ---------------------------------------------------------

//! A move of one of the preview's scroll bars, as the user makes it.
enum class Move { kLineDown, kLineUp, kPageDown, kPageUp, kThumb, kThumbPastTheEnd };

//! The preview's own scroll bar of that direction.
QScrollBar* BarOf(XinWindow* window, bool vertical) {
  // Looks among the host widget's children, so it works only while the preview window exists, and
  // gives null if there is no such bar.
  QWidget* host = XinWindowHostGet(window, nullptr);
  if (!host)
    return nullptr;
  for (QScrollBar* bar : host->findChildren<QScrollBar*>())
    if (bar->orientation() == (vertical ? Qt::Vertical : Qt::Horizontal))
      return bar;
  return nullptr;
}

constexpr int32_t kThumbAt = 57;

// Goes through Qt's slider actions, which send the same signals as a user's click or drag, so the
// preview's own scroll handling is part of the test.
void Make(QScrollBar* bar, Move move) {
  switch (move) {
  case Move::kLineDown: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); return;
  case Move::kLineUp: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); return;
  case Move::kPageDown: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); return;
  case Move::kPageUp: bar->triggerAction(QAbstractSlider::SliderPageStepSub); return;
  case Move::kThumb: bar->setSliderPosition(kThumbAt); return;            // tracking: a thumb move
  // Qt holds the position within the bar's range, so this amounts to dragging the thumb to the
  // very end.
  case Move::kThumbPastTheEnd: bar->setSliderPosition(bar->maximum() + 1000); return;
  }
}

//! What the preview scrolls by: a line, half the visible size, and the largest offset.
struct Steps {
  int32_t line = 0, half = 0, max = 0;
};

//! The printer of the scrolling tests: a page of 14031 x 19842 pixels (wider than the
//! preview window, as high as an A4 page), character width 80, line pitch 200.
constexpr int32_t kWideHeight = 14031, kWideWidth = 19842;
// Must agree with the two constants above and with the 200 and 80 that StepsOf divides by; a
// change here means a change there.
constexpr const char* kWideMetrics = "14031 19842 80 200 194\n";

// Works out from the font, the tool bar and the window what the preview should scroll by, without
// asking the preview for its own figures. It has to run as a step, while the window is open.
Steps StepsOf(XiPrintEngine* engine, const XiPrintJobDesc& job, bool vertical) {
  XinWindow* window = XiPrintEnginePreviewWindow(engine);
  XinFont* screen = job.screen_font->GetNativeFont();
  XinWindowFontMap(window, screen);
  int32_t leading = 0, ascent = 0, descent = 0;
  XinFontMetricsGet(screen, &leading, &ascent, &descent);
  const int32_t pitch = leading + ascent + descent + 6;
  // The average width over a sample of 42 characters, rounded down to whole pixels.
  const int32_t character = XinFontTextWidthGet(screen, "ABCDEFGHIJKLMNOPabcdefghijklmnopqrstuvwxyz", 42) / 42;
  int32_t toolbar = 0;
  XI_OBJ* bar = XiPrintEnginePreviewToolbar(engine);
  // The strip's height is taken from its lowest button plus 4 pixels. Without a tool bar it stays
  // 0.
  for (int32_t i = 0; bar && i < bar->nbr_children; ++i) {
    XinRect rect{};
    xi_get_rect(bar->children[i], &rect);
    toolbar = std::max(toolbar, rect.bottom + 4);
  }
  XinRect client{};
  XinWindowRectGet(window, &client);
  const int32_t visible = vertical ? client.bottom - client.top - toolbar : client.right - client.left;
  // Turns printer pixels into screen pixels through the ratio of the line pitches or character
  // widths, multiplying first to keep the fraction. With a screen pitch of 20 the height is 14031
  // * 20 / 200 = 1403, plus 80 for 40 pixels of surround on either side.
  const int32_t extent = vertical ? kWideHeight * pitch / 200 + 80 : kWideWidth * character / 80 + 80;
  // A page smaller than the window gives a largest offset of 0, not a negative one.
  return Steps{vertical ? pitch : character, visible / 2, std::max(0, extent - visible)};
}

struct ScrollCase {
  const char* name;
  bool vertical;
  std::vector<Move> moves;
};

class XiPrintPreviewScrollTest : public XiPrintPreviewTest, public ::testing::WithParamInterface<ScrollCase> {};

// Each move goes through the window's real scroll bar: the offset moves by a line, by half
// the visible size or to the thumb, never before the start nor past the page's end.
TEST_P(XiPrintPreviewScrollTest, TheScrollBarsMoveThePageByTheirSteps) {
  const ScrollCase& c = GetParam();
  // Overwrites the file that SetUp wrote, before the preview reads it.
  std::ofstream(Path("metrics").toStdString()) << kWideMetrics;
  Build(kThreeColumns);
  State().count = 150;
  ASSERT_NE(Create(), nullptr);
  XiPrintEngine* engine = engine_;
  Steps steps;
  std::vector<int32_t> seen, expected;
  // The first step fills in steps once the window exists. The later ones see the values because
  // they hold a reference, so this step has to stay in front.
  std::vector<std::function<void()>> run{[&] {
    steps = StepsOf(engine, job_, c.vertical);
    ASSERT_GT(steps.line, 0);
    ASSERT_GT(steps.max, 0) << "the page is larger than the preview window";
  }};
  for (const Move move : c.moves)
    run.push_back([&, move] {
      QScrollBar* bar = BarOf(XiPrintEnginePreviewWindow(engine), c.vertical);
      ASSERT_NE(bar, nullptr);
      // Each move starts from the offset expected after the one before, so the expected values do
      // not depend on what the preview reported.
      const int32_t before = expected.empty() ? 0 : expected.back();
      int32_t wanted = before;
      switch (move) {
      case Move::kLineDown: wanted += steps.line; break;
      case Move::kLineUp: wanted -= steps.line; break;
      case Move::kPageDown: wanted += steps.half; break;
      case Move::kPageUp: wanted -= steps.half; break;
      case Move::kThumb: wanted = kThumbAt; break;
      case Move::kThumbPastTheEnd: wanted = steps.max; break;
      }
      // The limits apply after each single move: a line up at the start stays at 0, and a line
      // down at the end stays at the largest offset.
      expected.push_back(std::clamp(wanted, 0, steps.max));
      Make(bar, move);
      seen.push_back(XinScrollBarPositionGet(XiPrintEnginePreviewWindow(engine), c.vertical ? 1 : 0));
      EXPECT_EQ(bar->value(), seen.back()) << "the thumb stands where the preview put it";
    });
  run.push_back([&] { Press(engine, kXiPreviewClose); });
  EXPECT_EQ(Preview(1, 1, run), 1);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(g_closed, 1);
}

// With a line of 20 pixels, down, down, up gives 20, 40, 20. The cases for the start and the end
// keep moving after the limit is reached, to show that the offset stays there.
const ScrollCase kScrollCases[] = {
    {"LinesDown", true, {Move::kLineDown, Move::kLineDown}},
    {"ALineUpComesBack", true, {Move::kLineDown, Move::kLineDown, Move::kLineUp}},
    {"NothingBeforeTheStart", true, {Move::kLineUp, Move::kPageUp}},
    {"PagesByHalfTheVisibleHeight", true, {Move::kPageDown, Move::kPageDown, Move::kPageUp}},
    {"TheThumb", true, {Move::kThumb, Move::kLineDown}},
    {"NothingPastTheEnd", true, {Move::kThumbPastTheEnd, Move::kLineDown, Move::kPageDown}},
    {"ColumnsAcross", false, {Move::kLineDown, Move::kLineDown, Move::kLineUp}},
    {"PagesAcross", false, {Move::kPageDown, Move::kPageUp, Move::kLineUp}},
    {"NothingPastTheRightEnd", false, {Move::kThumbPastTheEnd, Move::kLineDown}},
};

INSTANTIATE_TEST_SUITE_P(Moves, XiPrintPreviewScrollTest, ::testing::ValuesIn(kScrollCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiPrintPreviewTest, AResizedPreviewStartsAgainAtTheTopLeftWithNewRanges) {
  std::ofstream(Path("metrics").toStdString()) << kWideMetrics;
  Build(kThreeColumns);
  State().count = 150;
  ASSERT_NE(Create(), nullptr);
  XiPrintEngine* engine = engine_;
  // The later offsets start at -1, a value no scroll bar gives here, so a step that did not run
  // cannot pass for an offset of 0.
  int32_t scrolled = 0, across = 0, after = -1, afterAcross = -1;
  int pageBefore = 0, pageAfter = 0;
  const int16_t shown = Preview(
      1, 1,
      {[&] {
         XinWindow* window = XiPrintEnginePreviewWindow(engine);
         pageBefore = BarOf(window, true)->pageStep();
         Make(BarOf(window, true), Move::kPageDown);
         Make(BarOf(window, false), Move::kLineDown);
         scrolled = XinScrollBarPositionGet(window, 1);
         across = XinScrollBarPositionGet(window, 0);
       },
       [&] {
         // Resizes the top-level window around the preview, as a user would. The result is read in
         // the next step, so that the resize has been handled by then.
         QWidget* frame = XinWindowHostGet(XiPrintEnginePreviewWindow(engine), nullptr)->window();
         frame->resize(frame->width(), frame->height() - 100);
       },
       [&] {
         XinWindow* window = XiPrintEnginePreviewWindow(engine);
         after = XinScrollBarPositionGet(window, 1);
         afterAcross = XinScrollBarPositionGet(window, 0);
         pageAfter = BarOf(window, true)->pageStep();
       },
       [&] { Press(engine, kXiPreviewClose); }});
  EXPECT_EQ(shown, 1);
  ASSERT_GT(scrolled, 0);
  ASSERT_GT(across, 0);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(afterAcross, 0);
  EXPECT_LT(pageAfter, pageBefore) << "the vertical range's page is the new visible height";
}

struct FrameCloseCase {
  const char* name;
  int16_t toolbar;
};

class XiPrintPreviewFrameCloseTest : public XiPrintPreviewTest,
                                     public ::testing::WithParamInterface<FrameCloseCase> {};

// The preview's close box ends it as its Close button does, with or without a tool bar.
TEST_P(XiPrintPreviewFrameCloseTest, TheFramesCloseEndsThePreviewAndReleasesTheRecords) {
  Build(kThreeColumns);
  State().count = 150;
  // The switch belongs to the job and is set before the engine is created from it.
  job_.toolbar = GetParam().toolbar;
  ASSERT_NE(Create(), nullptr);
  XiPrintEngine* engine = engine_;
  QTimer guard; // a close that does not end the preview must not leave its loop running
  guard.setSingleShot(true);
  bool stuck = false;
  QObject::connect(&guard, &QTimer::timeout, [&] {
    stuck = true;
    // Destroying the window is the way out of the loop, so that a failure is reported instead of
    // hanging the run.
    XinWindowDestroy(XiPrintEnginePreviewWindow(engine));
  });
  const int16_t shown = Preview(1, 1,
                                {[&] {
                                   // Without a tool bar there is no button to press, and Press
                                   // would fail its check.
                                   if (job_.toolbar)
                                     Press(engine, kXiPreviewNext); // a second page laid out and held
                                 },
                                 [&] {
                                   // Started only with the close itself, so the five seconds do
                                   // not include laying out the pages.
                                   guard.start(5000);
                                   XinWindowHostGet(XiPrintEnginePreviewWindow(engine), nullptr)->window()->close();
                                 }});
  guard.stop();
  EXPECT_FALSE(stuck) << "the close box left the preview open";
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(g_closed, 1);
  // Back at 0, the preview has left its modal state along with its window.
  EXPECT_EQ(XinHost().modal_depth, 0);
  EXPECT_TRUE(State().held.empty()) << State().held.size() << " records still held";
}

const FrameCloseCase kFrameCloseCases[] = {{"WithTheToolBar", 1}, {"WithoutAToolBar", 0}};

INSTANTIATE_TEST_SUITE_P(Cases, XiPrintPreviewFrameCloseTest, ::testing::ValuesIn(kFrameCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

//! The first row, at the column, whose pixel is white (the page's top edge), or -1.
int PageTop(const QImage& shot, int x) {
  // Only the colour bits are compared. The column must cross the tool bar where nothing white is
  // drawn, or the bar would be taken for the page.
  for (int y = 0; y < shot.height(); ++y)
    if ((shot.pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu)
      return y;
  return -1;
}

//! The first column, at the row, whose pixel is white (the page's left edge), or -1.
int PageLeft(const QImage& shot, int y) {
  for (int x = 0; x < shot.width(); ++x)
    if ((shot.pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu)
      return x;
  return -1;
}

TEST_F(XiPrintPreviewTest, AScrolledPreviewDrawsThePageMovedByTheOffsets) {
  std::ofstream(Path("metrics").toStdString()) << kWideMetrics;
  Build(kThreeColumns);
  State().count = 150;
  ASSERT_NE(Create(), nullptr);
  XiPrintEngine* engine = engine_;
  QImage before, after;
  int32_t down = 0, across = 0;
  auto shoot = [&](QImage& shot) {
    QWidget* host = XinWindowHostGet(XiPrintEnginePreviewWindow(engine), nullptr);
    ASSERT_NE(host, nullptr);
    shot = host->grab().toImage();
  };
  const int16_t shown = Preview(1, 1, {[&] { shoot(before); },
                                       [&] {
                                         XinWindow* window = XiPrintEnginePreviewWindow(engine);
                                         Make(BarOf(window, true), Move::kLineDown);
                                         Make(BarOf(window, false), Move::kLineDown);
                                         down = XinScrollBarPositionGet(window, 1);
                                         across = XinScrollBarPositionGet(window, 0);
                                       },
                                       [&] { shoot(after); }, [&] { Press(engine, kXiPreviewClose); }});
  EXPECT_EQ(shown, 1);
  ASSERT_FALSE(before.isNull());
  ASSERT_FALSE(after.isNull());
  ASSERT_GT(down, 0);
  ASSERT_GT(across, 0);
  // Below the tool bar the page starts 40 pixels in; scrolled, it starts that much less far in.
  // (Looked at right of the tool bar's buttons, where the strip is plain.)
  const int x = before.width() * 3 / 4;
  const int top = PageTop(before, x);
  // The tool bar's height comes on top of the 40 pixels, so a value of 40 or less would mean that
  // something else was found.
  ASSERT_GT(top, 40);
  EXPECT_EQ(PageTop(after, x), top - down);
  // A row well inside the page, so that the search for its left edge cannot miss it. In the
  // scrolled picture the same row of the page lies higher by the vertical offset, hence y - down
  // below.
  const int y = top + 100;
  EXPECT_EQ(PageLeft(before, y), 40);
  EXPECT_EQ(PageLeft(after, y - down), 40 - across);
}

TEST_F(XiPrintPreviewTest, AHorizontalPageBeyondTheLayoutsShowsNothingAndAnswersFalse) {
  Build(kThreeColumns);
  State().count = 5;
  ASSERT_NE(Create(), nullptr);
  XiPrintEngine* engine = engine_;
  // The three columns take 42 * 80 = 3,360 of the 9,921 pixels, so there is one horizontal page
  // and a ninth cannot exist.
  const int16_t shown = Preview(1, 9, {[&] { Press(engine, kXiPreviewClose); }});
  EXPECT_EQ(shown, 0);
  // The close callback is called once even though no page was shown.
  EXPECT_EQ(g_closed, 1);
  EXPECT_EQ(State().firstRequests, 0) << "nothing was laid out";
}

TEST_F(XiPrintPreviewTest, AWrongMetricsFileFallsBackToADummyPrintOnTheJobsPrinter) {
  ASSERT_TRUE(print_test::QueueRunning());
  // Zero measures cannot describe a page, so the file is refused just as if it held nothing of
  // use.
  std::ofstream(Path("metrics").toStdString()) << "0 0 0 0 0\n";
  Build(kThreeColumns);
  State().count = 5;
  XinPrintRecord record;
  XinPrintRecordInit(&record);
  record.show_dialog = 0;
  // The dummy print goes through this record, and with its dialog off nothing stops to wait for an
  // answer.
  job_.record = &record;
  ASSERT_NE(Create(), nullptr);
  XiPrintEngine* engine = engine_;
  const int16_t shown = Preview(1, 1, {[&] { Press(engine, kXiPreviewClose); }});
  EXPECT_EQ(shown, 1);
  // The dummy print wrote the printer's measures into the file.
  XiPrintPreviewMetrics metrics;
  ASSERT_TRUE(XiPrintPreviewMetricsRead(job_.metrics_file, metrics));
  // The new figures describe an upright page, which the zeros written above could not satisfy.
  EXPECT_GT(metrics.page_height, metrics.page_width);
}

TEST_F(XiPrintPreviewTest, PrintClosesThePreviewAndPrintsTheJobOnTheChosenPrinter) {
  ASSERT_TRUE(print_test::QueueRunning());
  Build(kThreeColumns);
  State().count = 5;
  const QString title = NameJob("preview");
  ASSERT_NE(Create(), nullptr);
  XiPrintEngine* engine = engine_;
  // The print dialog that the new print record asks with is confirmed on the default queue.
  QTimer confirm;
  QObject::connect(&confirm, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()))
      dialog->accept();
  });
  // Started before the preview and repeated, since it is not known when the dialog opens. It ticks
  // inside the dialog's loop, while the step that pressed Print is still waiting.
  confirm.start(20);
  const int16_t shown = Preview(1, 1, {[&] { Press(engine, kXiPreviewPrint); }});
  confirm.stop();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(g_closed, 1);
  EXPECT_TRUE(State().held.empty()) << State().held.size() << " records still held";
  const QString found = print_test::QueuedPdf(title + QStringLiteral("*.pdf"));
  ASSERT_FALSE(found.isEmpty()) << "the queue wrote no PDF for " << title.toStdString();
  EXPECT_EQ(PdfPages(found), 1);
  if (!HasFailure())
    QFile::remove(found);
}

TEST_F(XiPrintPreviewTest, PrintWithACancelledPrintDialogEndsThePreviewAndPrintsNothing) {
  ASSERT_TRUE(print_test::QueueRunning());
  Build(kThreeColumns);
  State().count = 150;
  const QString title = NameJob("cancelled");
  // The job's own record (no dialog) stays the job's: Print asks with a new one.
  XinPrintRecord record;
  XinPrintRecordInit(&record);
  record.show_dialog = 0;
  // Handed over with its dialog off, so a dialog that appears later can only come from another
  // record.
  job_.record = &record;
  ASSERT_NE(Create(), nullptr);
  XiPrintEngine* engine = engine_;
  XinWindow* window = nullptr;
  // The print dialog is cancelled; a message box is noted and closed.
  int dialogs = 0;
  QStringList others;
  QTimer answer;
  // Looks at the topmost modal window on each tick and tells three cases apart: the print dialog
  // is rejected, a message box is noted and closed, and the preview itself is left alone.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
      ++dialogs;
      dialog->reject();
      return;
    }
    // (The preview itself is a modal window too: only message boxes count.)
    auto* text = modal ? modal->findChild<QPlainTextEdit*>(QStringLiteral("1002")) : nullptr;
    if (!text)
      return;
    others << text->toPlainText();
    if (auto* button = modal->findChild<QPushButton*>(QStringLiteral("1")))
      button->click();
  });
  answer.start(20);
  const int16_t shown = Preview(1, 1, {[&] {
                                         window = XiPrintEnginePreviewWindow(engine);
                                         Press(engine, kXiPreviewNext); // a second page is laid out and held
                                       },
                                       [&] { Press(engine, kXiPreviewPrint); }});
  // Runs what is still waiting while the answer timer is active, so that a late message box is
  // noted as well.
  XiFrameworkTestHost::Pump();
  answer.stop();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(others.isEmpty()) << "a cancelled choice of printer is no failure: "
                                 << others.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(g_closed, 1) << "the close callback gets the job once";
  EXPECT_TRUE(State().held.empty()) << State().held.size() << " records still held";
  EXPECT_NE(window, nullptr);
  EXPECT_EQ(XinHost().modal_depth, 0) << "the preview's loop has ended";
  // The record asked with is a passing one: the job still points to the test's own record, and its
  // dialog switch is unchanged.
  EXPECT_EQ(job_.record, &record) << "the job keeps the print record it brought";
  EXPECT_EQ(record.show_dialog, 0);
  // Nothing reaches the queue: give it a moment to show a job that should not be there.
  QThread::msleep(1500);
  const QDir out(qEnvironmentVariable("KR_CUPS_PDF_OUT"));
  // Searches for any file that begins with this run's title, not only for a PDF.
  EXPECT_TRUE(out.entryList({title + QStringLiteral("*")}, QDir::Files).isEmpty());
}

} // namespace
