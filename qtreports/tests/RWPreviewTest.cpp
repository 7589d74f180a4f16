/*
 * Works the preview dialog as a user would, with mouse clicks and keys on its buttons and level
 * box, while ModalSteps answers the menus and dialogs that come up. The fixture builds a report of
 * a heading over a group of orders, and printed output is read back from the PDF as text, page
 * size or picture. The view fetches rows only as it needs them, so tests let events settle or
 * scroll to the end before they rely on rows. Reported errors collect in boxes.errors, which tells
 * a reported failure from a silent one.
 */
#include "qtreports/RWPreview.h"

#include "framework/print/tests/PrintTestSupport.h"
#include "qtreports/preview_model.h"
#include "qtreports/tests/QtReportsModalSteps.h"
#include "qtreports/tests/QtReportsRunSupport.h"
#include "qtreports/tests/QtReportsTestSupport.h"
#include "reports/engine/XiRwReportWriterStatics.h"
#include "reports/engine/XiRwReportTextForm.h"
#include "reports/qt/XiRwPreviewOpener.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace RWPreviewTest {

using qtrwtest::Choose;
using qtrwtest::Modal;
using qtrwtest::ModalSteps;
using qtrwtest::PopupMenu;
using qtrwtest::PressEscape;
using qtrwtest::TypeFileName;

//! The button of the dialog's button box with the text.
QPushButton* Button(const RWPreview& preview, const char* text) {
  // The whole text is compared, ampersand included, so "&Print" does not find "&Print PDF".
  // Without a match the result is null, which Press turns into a failure.
  for (QAbstractButton* button : preview.buttonBox->buttons())
    if (button->text() == QLatin1String(text))
      return qobject_cast<QPushButton*>(button);
  return nullptr;
}

std::vector<std::string> Names(const QMenu& menu) {
  // Each entry reads "object name=text" in menu order. Tests pick entries by the object name and
  // users see the text, so both are pinned.
  std::vector<std::string> names;
  for (const QAction* action : menu.actions())
    names.push_back(action->objectName().toStdString() + "=" + action->text().toStdString());
  return names;
}

//! The page size line of pdfinfo ("612 x 792 pts (letter)").
std::string PageSize(const QString& file) {
  // rfind with position 0 tests only whether the line starts with the label. The label has 10
  // characters, so the value is sought from index 10 on, past the padding. Without such a line the
  // result is empty.
  std::istringstream info(print_test::Poppler(QStringLiteral("pdfinfo"), {file}));
  for (std::string line; std::getline(info, line);)
    if (line.rfind("Page size:", 0) == 0)
      return line.substr(line.find_first_not_of(' ', 10));
  return std::string();
}

//! The mean difference of grey levels (0 to 255) between the view's image and
//! the page rendered at the screen's density, from the corner where the
//! page's ink begins, over the part of the image the page holds; 255 for a
//! page without ink.
double Difference(const QImage& page, const QImage& view) {
  const QImage paper = page.convertToFormat(QImage::Format_Grayscale8);
  const QImage shown = view.convertToFormat(QImage::Format_Grayscale8);
  // Starting at the full width and height means that a page without ink leaves nothing to compare,
  // which leads to the 255 below.
  int left = paper.width();
  int top = paper.height();
  for (int y = 0; y < paper.height(); ++y)
    for (int x = 0; x < paper.width(); ++x)
      if (paper.pixelColor(x, y).value() < 250) {
        // Grey levels from 250 up count as paper, so faint smoothing does not move the corner. The
        // smallest x and y are taken apart and may come from different pixels.
        left = std::min(left, x);
        top = std::min(top, y);
      }
  // Only the overlap is compared: for a page 600 wide with ink from x 50 and a view 900 wide,
  // these are 550 columns.
  const int width = std::min(shown.width(), paper.width() - left);
  const int height = std::min(shown.height(), paper.height() - top);
  if (width <= 0 || height <= 0)
    return 255;
  double sum = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      sum += std::abs(paper.pixelColor(left + x, top + y).value() - shown.pixelColor(x, y).value());
  return sum / (static_cast<double>(width) * height);
}

//! The first page of the PDF at the density of the screen, as the view was painted.
QImage ScreenPage(const QString& file) {
  // Rendering at the printer's screen resolution makes one pixel of the page match one of the
  // view; at another density Difference would compare shifted content.
  return print_test::PdfPageImage(file, 1, QPrinter(QPrinter::ScreenResolution).resolution());
}

//! A report of a heading "Orders" at level 0 over a group per order: the
//! order's heading row, its total and its end of record.
//! The most a page may differ from the image of the view it shows.
constexpr double kSameView = 8;

// The constructor's calls must stay in this order: what lies between Query and Close belongs to
// the query and repeats per order. The second argument of Detail is the header name that the level
// box lists, so the total line, which has none, never appears there.
class RWPreviewTest : public qtrwtest::SalesReportTest {
protected:
  RWPreviewTest() {
    Detail("Orders", "Top");
    Query("Orders");
    // The masks pad with zeros, which gives the texts "Order 001" and "Total 0010" that the tests
    // look for.
    Detail("Order {Orders.Id,999}", "Order");
    Detail("Total {Orders.Total,9999}");
    Close();
  }

  QString Pdf() const { return folder.filePath(QStringLiteral("out.pdf")); }
  //! Shows the preview and lets its view fetch what it shows.
  static void Show(RWPreview& preview) {
    preview.show();
    qtrwtest::Settle();
  }
  // Counts only the rows directly below the root. With the heading in place the orders lie beneath
  // it, so this counts orders only in the flat report.
  static int TopRows(const RWPreview& preview) { return preview.GetPreviewConsumer()->GetModel()->rowCount(); }
  //! Expansion marks ("+" or "-") of the heading row and its first two orders.
  static std::string Expansion(const RWPreview& preview) {
    // "+--" means that the heading is open and its first two orders are closed. A row that is not
    // there yet also reads as "-", so the view must have settled first.
    const QAbstractItemModel& model = *preview.rpt_view->model();
    const QModelIndex top = model.index(0, 0);
    std::string marks(1, preview.rpt_view->isExpanded(top) ? '+' : '-');
    for (int row = 0; row < 2; ++row)
      marks += preview.rpt_view->isExpanded(model.index(row, 0, top)) ? '+' : '-';
    return marks;
  }
  //! Presses the button and answers the steps of its menu and dialogs.
  static bool Press(QPushButton* button, ModalSteps& steps) {
    if (!button)
      return false;
    // The click opens the button's menu, and the dialogs may follow after the click has returned.
    // The loop therefore keeps handling events until every step is done or 15 seconds have passed.
    QTest::mouseClick(button, Qt::LeftButton);
    for (QDeadlineTimer deadline(15000); !steps.Done() && !deadline.hasExpired();)
      qtrwtest::Settle();
    return steps.Done() && !steps.Missed();
  }
  //! Writes a PDF through the menu entry, naming the file in the file dialog.
  static bool WritePdf(RWPreview& preview, const char* entry, const QString& file) {
    ModalSteps steps;
    // The menu step must come first, since choosing its entry is what brings up the file dialog.
    steps.Then(&PopupMenu, Choose(entry)).Then(&Modal<QFileDialog>, TypeFileName(file));
    return Press(Button(preview, "&Print PDF"), steps);
  }

  QTemporaryDir folder;
};

TEST_F(RWPreviewTest, TheFormHoldsItsWidgetsTextsAndOutputButtons) {
  RWPreview preview(report);
  EXPECT_STREQ(preview.metaObject()->className(), "RWPreview");
  EXPECT_EQ(preview.objectName(), QStringLiteral("RWPreview"));
  EXPECT_EQ(preview.size(), QSize(938, 847));
  EXPECT_EQ(preview.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  EXPECT_EQ(preview.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
  EXPECT_EQ(preview.sizePolicy().horizontalStretch(), 13);
  EXPECT_EQ(preview.windowTitle(), QStringLiteral("Report Preview"));
  EXPECT_EQ(preview.toolTip(), QStringLiteral("Preview reports"));
  EXPECT_TRUE(preview.isSizeGripEnabled());
  EXPECT_EQ(preview.ExpandLabel->text(), QStringLiteral("Expand Level"));
  EXPECT_EQ(preview.ExpandLabel->buddy(), preview.expand_select);
  EXPECT_EQ(preview.expand_select->maximumWidth(), 361);
  EXPECT_EQ(preview.expand_select->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
  EXPECT_EQ(preview.layoutButton->text(), QStringLiteral("Report Layout"));
  EXPECT_EQ(preview.rpt_view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(preview.rpt_view->autoExpandDelay(), -1);
  EXPECT_EQ(preview.rpt_view->indentation(), 10);
  EXPECT_FALSE(preview.rpt_view->wordWrap());
  EXPECT_FALSE(preview.rpt_view->header()->stretchLastSection());

  ASSERT_NE(preview.buttonBox->button(QDialogButtonBox::Close), nullptr);
  QPushButton* print = Button(preview, "&Print");
  QPushButton* pdf = Button(preview, "&Print PDF");
  ASSERT_NE(print, nullptr);
  ASSERT_NE(pdf, nullptr);
  // Without autoDefault, Enter in the dialog does not trigger an output button that happens to
  // have the focus.
  for (QPushButton* button : {print, pdf}) {
    EXPECT_EQ(preview.buttonBox->buttonRole(button), QDialogButtonBox::ActionRole);
    EXPECT_FALSE(button->autoDefault());
  }
  ASSERT_EQ(print->menu(), preview.GetPrintMenu());
  ASSERT_EQ(pdf->menu(), preview.GetPdfMenu());
  EXPECT_EQ(Names(*print->menu()), (std::vector<std::string>{"PrintReport=Report", "PrintViewport=Visible Page"}));
  EXPECT_EQ(Names(*pdf->menu()), (std::vector<std::string>{"PdfReport=Report", "PdfViewport=Visible Page"}));
  // The menus have no parent, so no parent deletes them, and their actions belong to the dialog
  // instead of the menu.
  for (QMenu* menu : {print->menu(), pdf->menu()}) {
    EXPECT_EQ(menu->parent(), nullptr);
    for (const QAction* action : menu->actions())
      EXPECT_EQ(action->parent(), &preview);
  }

  std::vector<std::string> slots;
  const QMetaObject& meta = *preview.metaObject();
  // Starting at methodOffset() leaves out inherited methods. The list is in order of declaration,
  // so adding, renaming or moving a slot changes it.
  for (int index = meta.methodOffset(); index < meta.methodCount(); ++index)
    if (meta.method(index).methodType() == QMetaMethod::Slot)
      slots.push_back(meta.method(index).methodSignature().toStdString());
  EXPECT_EQ(slots, (std::vector<std::string>{"expandAll()", "collapseAll()", "changeExpand(QString)",
                                             "reportOpen(QString)", "reportPrint()", "reportPrintPDF()",
                                             "reportLayout()"}));
}

TEST_F(RWPreviewTest, TheWindowIconIsTheLogoFileWhateverTheCaseOfItsName) {
  ASSERT_TRUE(folder.isValid());
  const QString previous = QDir::currentPath();
  // The logo is looked up in the current folder, so the test moves into its empty one.
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  // The results are kept in variables until the old folder is restored: a failing ASSERT returns
  // at once and would leave the later tests in the wrong folder.
  const bool bare = RWPreview(report).windowIcon().pixmap(16, 16).isNull();
  QImage logo(16, 16, QImage::Format_ARGB32);
  logo.fill(Qt::red);
  const bool saved = logo.save(folder.filePath(QStringLiteral("krlogo.ico")), "ICO");
  const bool found = !RWPreview(report).windowIcon().pixmap(16, 16).isNull();
  ASSERT_TRUE(QDir::setCurrent(previous));
  EXPECT_TRUE(bare) << "no logo file, no icon";
  ASSERT_TRUE(saved);
  EXPECT_TRUE(found);
}

// A level set on the report and the index it must select; -1 means that no item is current.
struct LevelCase {
  const char* title;
  const char* level;
  int current;
};

// The indexes follow the list All, None, Top, Order, Top. "TOP" therefore gives 2 and not 4, and
// "Ord" gives -1 although "Order" begins with it.
const LevelCase kLevelCases[] = {
    {"AHeaderNameIsChosen", "Order", 3},
    {"AllIsChosen", "All", 0},
    {"NoneIsChosen", "None", 1},
    {"ALevelNoItemHasLeavesNoItemCurrent", "Missing", -1},
    {"TheLevelIsMatchedInAnyCase", "order", 3},
    {"AllIsMatchedInAnyCase", "aLL", 0},
    {"TheFirstOfANameListedTwiceIsChosenInAnyCase", "TOP", 2},
    {"OnlyTheWholeNameMatches", "Ord", -1},
};

class RWPreviewLevelTest : public RWPreviewTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(RWPreviewLevelTest, TheLevelsAreAllNoneAndTheHeaderNamesWithTheReportsLevelCurrent) {
  Detail("Again", "Top"); // a name again is listed again
  Detail("Plain");
  // The level is set before the preview is built, because the constructor fills the box and
  // chooses the current item.
  report->SetDefaultExpandHeader(QString::fromLatin1(GetParam().level));
  RWPreview preview(report);
  QStringList items;
  for (int index = 0; index < preview.expand_select->count(); ++index)
    items << preview.expand_select->itemText(index);
  EXPECT_EQ(items, (QStringList{"All", "None", "Top", "Order", "Top"}));
  EXPECT_EQ(preview.expand_select->currentIndex(), GetParam().current);
  // The level keeps its own spelling: with "order" the item "Order" is current, yet the report
  // still says "order".
  EXPECT_EQ(report->GetDefaultExpandHeader(), QString::fromLatin1(GetParam().level))
      << "the initial choice changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Levels, RWPreviewLevelTest, ::testing::ValuesIn(kLevelCases),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.title); });

struct ChoiceCase {
  const char* title;
  int downs; //!< presses of the down key from "All"
  const char* level;
  const char* expansion;
};

// From All at index 0, one press reaches None, two reach Top and three Order.
const ChoiceCase kChoiceCases[] = {
    {"NoneCollapsesEveryRow", 1, "None", "---"},
    {"AHeaderNameExpandsOnlyItsRows", 2, "Top", "+--"},
    {"AHeaderNameExpandsItsRowsAndTheirParents", 3, "Order", "+++"},
};

class RWPreviewChoiceTest : public RWPreviewTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(RWPreviewChoiceTest, ChoosingALevelSetsTheTreeAndTheReportsLevel) {
  RWPreview preview(report);
  Show(preview);
  ASSERT_TRUE(preview.GetPreviewConsumer());
  EXPECT_EQ(Expansion(preview), "+++") << "the report opened with All";
  preview.expand_select->setFocus();
  // Every press chooses a level of its own, so "Order" is reached through None and Top. The result
  // must depend on the last level alone and not on the rows opened on the way.
  for (int press = 0; press < GetParam().downs; ++press)
    QTest::keyClick(preview.expand_select, Qt::Key_Down);
  EXPECT_EQ(preview.expand_select->currentText(), QString::fromLatin1(GetParam().level));
  EXPECT_EQ(Expansion(preview), GetParam().expansion);
  EXPECT_EQ(report->GetDefaultExpandHeader(), QString::fromLatin1(GetParam().level));
  for (int press = 0; press < GetParam().downs; ++press)
    QTest::keyClick(preview.expand_select, Qt::Key_Up);
  EXPECT_EQ(Expansion(preview), "+++") << "All expands every row again";
  EXPECT_EQ(report->GetDefaultExpandHeader(), QStringLiteral("All"));
}

INSTANTIATE_TEST_SUITE_P(Choices, RWPreviewChoiceTest, ::testing::ValuesIn(kChoiceCases),
                         [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.title); });

//! The orders without their heading: the view shows a row per order and
//! fetches no more than it shows.
class RWPreviewFlatTest : public RWPreviewTest {
protected:
  // Runs after the base constructor and takes out the "Orders" heading it added, so the orders
  // become top-level rows.
  RWPreviewFlatTest() { Group().RemoveLine(Group().LineAt(1)); }
};

TEST_F(RWPreviewFlatTest, RowsFetchedLaterFollowTheLevelThePreviewOpenedWith) {
  report->SetDefaultExpandHeader(QStringLiteral("None"));
  RWPreview preview(report);
  Show(preview);
  const QAbstractItemModel& model = *preview.rpt_view->model();
  // Marks the border between rows fetched before and after the choice: row before - 1 is the last
  // one present when the level changes.
  const int before = model.rowCount();
  ASSERT_GT(before, 2);
  ASSERT_LT(before, 198) << "the run has rows left";
  // End goes straight to the last item, so the rows present are opened for "Order" in one step.
  QTest::keyClick(preview.expand_select, Qt::Key_End);
  EXPECT_EQ(preview.expand_select->currentText(), QStringLiteral("Order"));
  EXPECT_TRUE(preview.rpt_view->isExpanded(model.index(before - 1, 0)));
  qtrwtest::ScrollToTheEnd(*preview.rpt_view);
  // Scrolling must have fetched all 198 orders, so index 197 below is the last row and one that
  // was not there when the level was chosen.
  ASSERT_EQ(model.rowCount(), 198);
  EXPECT_TRUE(preview.rpt_view->isExpanded(model.index(before - 1, 0)));
  EXPECT_FALSE(preview.rpt_view->isExpanded(model.index(197, 0)))
      << "later rows follow None, the level the preview opened with";
  EXPECT_EQ(report->GetDefaultExpandHeader(), QStringLiteral("Order"));
}

TEST_F(RWPreviewTest, ExpandMatchingStopsAtItsHitLimitAndSearchesChildrenOnlyWhenRecursive) {
  RWPreview preview(report);
  Show(preview);
  preview.collapseAll();
  const QAbstractItemModel& model = *preview.rpt_view->model();
  const QModelIndex top = model.index(0, 0);
  // Without the recursive flag only rows beside the start are searched, and the heading there
  // carries the name "Top".
  EXPECT_EQ(preview.expandMatching(model.index(0, 0), RWPreview::kHeaderNameRole, QStringLiteral("Order"), -1, {}),
            0)
      << "the orders lie under the heading";
  EXPECT_EQ(Expansion(preview), "---");
  // With a limit of 1 the search stops at the first order. The heading above it is opened as well
  // but not counted, hence "++-" with a result of 1.
  EXPECT_EQ(preview.expandMatching(model.index(0, 0), RWPreview::kHeaderNameRole, QStringLiteral("Order"), 1,
                                   Qt::MatchRecursive),
            1);
  EXPECT_EQ(Expansion(preview), "++-");
  EXPECT_EQ(preview.expandMatching(model.index(1, 0, top), RWPreview::kHeaderNameRole, QStringLiteral("order"), -1,
                                   Qt::MatchRecursive),
            0)
      << "compared case-sensitively";
  // An invalid start index finds nothing, even when the search is recursive.
  EXPECT_EQ(preview.expandMatching(QModelIndex(), RWPreview::kHeaderNameRole, QStringLiteral("Order"), -1,
                                   Qt::MatchRecursive),
            0);
}

// A level with one text that the PDF must hold and one it must not; an empty hidden text means
// that nothing is ruled out.
struct PdfCase {
  const char* title;
  const char* level;
  const char* shown;
  const char* hidden;
};

const PdfCase kPdfCases[] = {
    {"NoneShowsTheHeadingAlone", "None", "Orders", "Order 001"},
    {"TheHeadingsLevelShowsTheOrders", "Top", "Order 001", "Total 0010"},
    {"TheOrdersLevelShowsTheirTotals", "Order", "Total 0010", ""},
};

class RWPreviewPdfTest : public RWPreviewTest, public ::testing::WithParamInterface<PdfCase> {};

TEST_P(RWPreviewPdfTest, ThePdfOfTheReportHoldsTheRowsTheTreeShowsExpanded) {
  ASSERT_TRUE(folder.isValid());
  RWPreview preview(report);
  Show(preview);
  // Calls the slot directly, since only the expansion matters here; the key presses are covered by
  // the choice tests.
  preview.changeExpand(QString::fromLatin1(GetParam().level));
  ASSERT_TRUE(WritePdf(preview, "PdfReport", Pdf()));
  ASSERT_TRUE(QFile::exists(Pdf()));
  // 612 x 792 points is upright Letter paper. Only the start of the line is compared, so a paper
  // name after it does not matter.
  EXPECT_EQ(PageSize(Pdf()).rfind("612 x 792", 0), 0u) << PageSize(Pdf());
  const std::string text = print_test::PdfText(Pdf());
  EXPECT_NE(text.find(GetParam().shown), std::string::npos) << text;
  // An empty string is found at position 0 of any text, so without this guard the last case would
  // always fail.
  if (*GetParam().hidden) {
    EXPECT_EQ(text.find(GetParam().hidden), std::string::npos) << text;
  }
  EXPECT_TRUE(boxes.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, RWPreviewPdfTest, ::testing::ValuesIn(kPdfCases),
                         [](const ::testing::TestParamInfo<PdfCase>& info) { return std::string(info.param.title); });

struct PageCase {
  const char* title;
  uint16_t width;
  int32_t orientation;
  const char* size;
};

// The border lies between the widths 800 and 801: up to 800 the report alone decides, from 801 the
// page turns whatever the orientation. The 750 case shows that orientation 1 turns a narrow report
// too.
const PageCase kPageCases[] = {
    {"ANarrowPortraitReportStaysUpright", 800, 0, "612 x 792"},
    {"AWideReportTurnsAcross", 801, 0, "792 x 612"},
    {"ALandscapeReportTurnsAcross", 750, 1, "792 x 612"},
};

class RWPreviewPageTest : public RWPreviewTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(RWPreviewPageTest, ThePdfOfTheVisiblePageShowsTheViewOnPaperTurnedByTheReport) {
  ASSERT_TRUE(folder.isValid());
  // Width and orientation are set before the preview is built, so the run and the page both see
  // them.
  report->SetLineWidth(GetParam().width);
  report->SetOrientation(GetParam().orientation);
  RWPreview preview(report);
  Show(preview);
  ASSERT_TRUE(WritePdf(preview, "PdfViewport", Pdf()));
  EXPECT_EQ(print_test::PdfPages(Pdf()), 1);
  EXPECT_EQ(PageSize(Pdf()).rfind(GetParam().size, 0), 0u) << PageSize(Pdf());
  // The page has been through a PDF and back, so equality of pixels is out of reach; a mean of
  // less than kSameView grey levels passes.
  EXPECT_LT(Difference(ScreenPage(Pdf()), preview.rpt_view->grab().toImage()), kSameView);
}

INSTANTIATE_TEST_SUITE_P(Pages, RWPreviewPageTest, ::testing::ValuesIn(kPageCases),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.title); });

TEST_F(RWPreviewTest, TheVisiblePageIsWhatTheViewShowsScrolledAsItIs) {
  ASSERT_TRUE(folder.isValid());
  RWPreview preview(report);
  Show(preview);
  const QImage top = preview.rpt_view->grab().toImage();
  preview.rpt_view->scrollToBottom();
  qtrwtest::Settle();
  // If everything fitted into the view, nothing would scroll and the two pictures would be the
  // same.
  ASSERT_GT(preview.rpt_view->verticalScrollBar()->value(), 0);
  const QImage scrolled = preview.rpt_view->grab().toImage();
  ASSERT_TRUE(WritePdf(preview, "PdfViewport", Pdf()));
  const QImage page = ScreenPage(Pdf());
  const double same = Difference(page, scrolled);
  EXPECT_LT(same, kSameView);
  // The page must be more than twice as far from the unscrolled view as from the scrolled one:
  // with a mean of 3 for the right picture, the other has to exceed 6.
  EXPECT_GT(Difference(page, top), 2 * same) << "the page shows the rows scrolled to";
}

TEST_F(RWPreviewTest, ACancelledFileDialogWritesNothing) {
  ASSERT_TRUE(folder.isValid());
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder.path()));
  RWPreview preview(report);
  Show(preview);
  bool answered = false;
  QString proposed;
  for (const char* entry : {"PdfReport", "PdfViewport"}) {
    ModalSteps steps;
    // The folder is read while the dialog is still open, and Escape then cancels it.
    steps.Then(&PopupMenu, Choose(entry)).Then(&Modal<QFileDialog>, [&proposed](QWidget* window) {
      proposed = static_cast<QFileDialog*>(window)->directory().absolutePath();
      PressEscape(window);
    });
    answered = Press(Button(preview, "&Print PDF"), steps);
    // Leaves the loop instead of the test, so the old folder is restored before the failure is
    // reported.
    if (!answered)
      break;
  }
  ASSERT_TRUE(QDir::setCurrent(previous));
  EXPECT_TRUE(answered);
  EXPECT_EQ(proposed, QDir(folder.path()).absolutePath()) << "the dialog starts in the current folder";
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(RWPreviewTest, AnUnwritablePdfIsReportedAndNothingIsWritten) {
  ASSERT_TRUE(folder.isValid());
  RWPreview preview(report);
  Show(preview);
  // The subfolder is never created, so no file can be opened at this path.
  const QString file = folder.filePath(QStringLiteral("missing/out.pdf"));
  for (const char* entry : {"PdfReport", "PdfViewport"}) {
    // Cleared for each entry; otherwise the error of the first would be counted with that of the
    // second.
    boxes.errors.clear();
    ASSERT_TRUE(WritePdf(preview, entry, file)) << entry;
    EXPECT_FALSE(QFile::exists(file)) << entry;
    ASSERT_EQ(boxes.errors.size(), 1u) << entry;
    EXPECT_NE(boxes.errors[0].find("cannot be written to " + file.toStdString()), std::string::npos)
        << boxes.errors[0];
  }
}

TEST_F(RWPreviewTest, AReportThatCannotBePreparedOpensWithAnEmptyView) {
  // Adds a second query to the fixture's report, on a table that does not exist, so the run fails
  // although the orders alone would work.
  Query("Missing");
  Detail("{Missing.Id,9}");
  Close();
  RWPreview preview(report);
  Show(preview);
  EXPECT_FALSE(preview.GetPreviewConsumer());
  EXPECT_EQ(preview.rpt_view->model(), nullptr);
  EXPECT_FALSE(boxes.errors.empty()) << "the failing line says why";
  // All, None, Top and Order: the box is filled from the report's lines and needs no successful
  // run.
  EXPECT_EQ(preview.expand_select->count(), 4) << "the other controls still work";
  ASSERT_TRUE(WritePdf(preview, "PdfReport", Pdf()));
  EXPECT_FALSE(QFile::exists(Pdf())) << "no rows, no page begun";
}

struct PrintCase {
  const char* title;
  const char* entry;
  // Whether the printed PDF must have exactly one page.
  bool onePage;
};

//! The heading's tree, all fetched and expanded, fills several pages; the view one.
const PrintCase kPrintCases[] = {{"TheReport", "PrintReport", false}, {"TheVisiblePage", "PrintViewport", true}};

class RWPreviewPrintTest : public RWPreviewTest, public ::testing::WithParamInterface<PrintCase> {};

TEST_P(RWPreviewPrintTest, PrintsOnTheQueueConfirmedInThePrintDialog) {
  // The test needs a running print queue that writes PDF files, and stops here without one.
  ASSERT_TRUE(print_test::QueueRunning());
  // Case title and process number make the job name distinct, so the search below does not pick up
  // the output of another case or of a test process running alongside.
  const QString job = QStringLiteral("krcorvel-rwpreview-%1-%2")
                          .arg(QLatin1String(GetParam().title))
                          .arg(QCoreApplication::applicationPid());
  RWPreview preview(report);
  Show(preview);
  QString title;
  ModalSteps steps;
  steps.Then(&PopupMenu, Choose(GetParam().entry)).Then(&Modal<QPrintDialog>, [&](QWidget* window) {
    auto* dialog = static_cast<QPrintDialog*>(window);
    title = dialog->windowTitle();
    // The name is set on the dialog's printer before Return accepts it, since the queue's file is
    // found by this name.
    dialog->printer()->setDocName(job);
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  ASSERT_TRUE(Press(Button(preview, "&Print"), steps));
  EXPECT_EQ(title, QStringLiteral("Print Report"));
  const QString found = print_test::QueuedPdf(QStringLiteral("*") + job + QStringLiteral("*.pdf"));
  ASSERT_FALSE(found.isEmpty()) << "the queue wrote no PDF for " << job.toStdString();
  // Compares two truth values: the visible page must give exactly 1 page, while for the report a
  // count of 1 is the failure.
  EXPECT_EQ(print_test::PdfPages(found) == 1, GetParam().onePage) << print_test::PdfPages(found);
  EXPECT_TRUE(boxes.errors.empty());
  // The PDF is removed only when the test has passed; after a failure it stays in the queue's
  // folder for inspection.
  if (!HasFailure())
    QFile::remove(found);
}

INSTANTIATE_TEST_SUITE_P(Entries, RWPreviewPrintTest, ::testing::ValuesIn(kPrintCases),
                         [](const ::testing::TestParamInfo<PrintCase>& info) { return std::string(info.param.title); });

struct LayoutCase {
  const char* title;
  bool allowed;
};

const LayoutCase kLayoutCases[] = {{"IsShownWhenTheReportAllowsEditing", true},
                                   {"IsHiddenWhenTheReportDoesNotAllowEditing", false}};

class RWPreviewLayoutTest : public RWPreviewTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RWPreviewLayoutTest, TheLayoutButton) {
  // The permission is set before the preview is built from the report.
  report->SetAllowPreviewEdit(GetParam().allowed);
  RWPreview preview(report);
  Show(preview);
  // isVisible() is false for every child of a window not yet shown, so the preview has to be shown
  // for the hidden case to mean anything.
  EXPECT_EQ(preview.layoutButton->isVisible(), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(Permission, RWPreviewLayoutTest, ::testing::ValuesIn(kLayoutCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.title); });

TEST_F(RWPreviewFlatTest, TheReportEntryPrintsTheWholeReportNotOnlyTheRowsFetched) {
  ASSERT_TRUE(folder.isValid());
  RWPreview preview(report);
  Show(preview);
  // The test proves something only while rows are missing from the view, so that printing has to
  // fetch the rest.
  ASSERT_LT(TopRows(preview), 198) << "the run has rows left";
  ASSERT_TRUE(WritePdf(preview, "PdfReport", Pdf()));
  const int pages = print_test::PdfPages(Pdf());
  ASSERT_GT(pages, 0);
  // The first order on the first page and the last one on the last page show that the output
  // covers both ends of the run.
  const std::string first = print_test::PdfText(Pdf(), 1);
  const std::string last = print_test::PdfText(Pdf(), pages);
  EXPECT_NE(first.find("Order 001"), std::string::npos) << first;
  EXPECT_NE(last.find("Order 198"), std::string::npos) << last;
  EXPECT_EQ(TopRows(preview), 198) << "the view holds the rows printed";
  EXPECT_TRUE(boxes.errors.empty());
}

TEST_F(RWPreviewFlatTest, ClosingTheWindowStopsFetchingAndTheNextPreviewRunsFromTheStart) {
  {
    RWPreview preview(report);
    Show(preview);
    const int fetched = TopRows(preview);
    ASSERT_LT(fetched, 198) << "the run has rows left";
    ASSERT_TRUE(preview.close());
    // Closing ends the run early: it counts as finished with rows still unfetched, and the model
    // offers no more.
    EXPECT_TRUE(report->IsRunFinished());
    EXPECT_EQ(report->GetCurrentLine(), 0) << "the run was reset";
    EXPECT_FALSE(preview.rpt_view->model()->canFetchMore(QModelIndex()));
    // The closed window is shown again and scrolled to its end, which would fetch more rows if the
    // run were still connected.
    preview.show();
    qtrwtest::ScrollToTheEnd(*preview.rpt_view);
    EXPECT_EQ(TopRows(preview), fetched) << "no more rows were fetched";
  }
  // The first preview is destroyed by now. The report must no longer count as finished, or the
  // next preview would have nothing to run.
  EXPECT_FALSE(report->IsRunFinished());
  RWPreview again(report);
  Show(again);
  ASSERT_TRUE(again.GetPreviewConsumer());
  EXPECT_GT(TopRows(again), 0);
  // The first row is order 001 again, so the second run did not go on where the first one stopped.
  EXPECT_EQ(qtrwtest::RowText(again.rpt_view->model()->index(0, 0)), "D1:Order=Order 001");
}

//! Reports read from files written beside the test.
class RWPreviewFileTest : public RWPreviewTest {
protected:
  RWPreviewFileTest() { ReleaseReportSchema(); }
  ~RWPreviewFileTest() override { ReleaseReportSchema(); }

  //! Writes the report of one detail line of the text into the file.
  QString WriteReport(const char* name, const char* text) {
    XiRwReportImp written(report->GetViews(), false);
    XiRwReportLineGroupImp& group = written.LineGroup();
    XiRwReportLine line;
    // The slot at Count() - 2 holds the last line but one, so the detail lands just before the
    // line that ends the group.
    group.InsertDetailAfter(line, *group.LineSlotAt(group.Count() - 2), XiRwReportDetailImp::kBody);
    line->SetProperty(0, XiValue::InitFromText(text));
    const QString file = folder.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(xirwtextform::WriteTextForm(written, XiString(file.toLocal8Bit().constData())));
    return file;
  }
  //! Writes a report whose query reads a table no database has: it does not load.
  QString WriteUnloadableReport(const char* name) {
    // Query, Detail and Close work on the fixture's report, so it is swapped for a new one while
    // the lines are added and put back at the end. A failed EXPECT does not return, so the way
    // back is always taken.
    const XiRwReport kept = report;
    report = XiRwReport(new XiRwReportImp(kept->GetViews(), false));
    Query("Missing");
    Detail("{Missing.Id,9}");
    Close();
    const QString file = folder.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(xirwtextform::WriteTextForm(*report, XiString(file.toLocal8Bit().constData())));
    report = kept;
    return file;
  }
  static void Open(RWPreview& preview, const QString& file) {
    // The slot is called by name, so it must keep its name and its QString parameter. A failing
    // ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(QMetaObject::invokeMethod(&preview, "reportOpen", Q_ARG(QString, file)));
  }
  static std::string Rows(const RWPreview& preview) { return qtrwtest::TreeText(*preview.rpt_view->model()); }

  restest::CatalogueTexts names{qtrwtest::ReportNames()};
};

TEST_F(RWPreviewFileTest, OpeningAFileShowsItInANewRunAndAMissingFileKeepsTheRows) {
  ASSERT_TRUE(folder.isValid());
  const QString second = WriteReport("second.rpt", "Second report");
  // Held by pointer because the test destroys the preview before its last check.
  auto preview = std::make_unique<RWPreview>(report);
  Show(*preview);
  ASSERT_TRUE(preview->GetPreviewConsumer());
  Open(*preview, second);
  qtrwtest::ScrollToTheEnd(*preview->rpt_view);
  EXPECT_EQ(Rows(*preview), "D0=Second report") << (boxes.errors.empty() ? "" : boxes.errors[0]);
  EXPECT_NE(preview->GetReport().Get(), report.Get());
  EXPECT_STREQ(preview->GetReport()->GetReportFileName().GetText(), "second.rpt");
  EXPECT_EQ(preview->GetReport()->GetViews().Get(), report->GetViews().Get()) << "the views are shared";
  // The second report has no header names, yet the box still holds the four entries of the first.
  EXPECT_EQ(preview->expand_select->count(), 4) << "the levels are not refilled";

  Open(*preview, folder.filePath(QStringLiteral("missing.rpt")));
  EXPECT_EQ(Rows(*preview), "D0=Second report") << "the old rows stay";
  // Rows and report part ways here: the view keeps the old run, while the dialog already holds the
  // replacement.
  EXPECT_TRUE(preview->GetReport()->GetReportFileName().IsEmpty()) << "the dialog's report is a new, empty one";

  // A file that does not load leaves the new report empty, and its run shows nothing.
  boxes.errors.clear();
  Open(*preview, WriteUnloadableReport("unloadable.rpt"));
  ASSERT_EQ(boxes.errors.size(), 1u);
  EXPECT_NE(boxes.errors[0].find("Table Missing not found"), std::string::npos) << boxes.errors[0];
  qtrwtest::ScrollToTheEnd(*preview->rpt_view);
  // Unlike a missing file, one that fails to load does replace the rows, with those of an empty
  // run.
  EXPECT_EQ(Rows(*preview), "");
  EXPECT_TRUE(preview->GetReport()->GetReportFileName().IsEmpty());
  // The rows shown belong to a report the dialog alone still holds.
  qtrwtest::Settle();
  // Destroys the preview after it has moved on to other reports; the report it was opened with
  // must have its run back at the start.
  preview.reset();
  EXPECT_EQ(report->GetCurrentLine(), 0);
}

TEST_F(RWPreviewFileTest, TheReportCommandsShowTheInstalledPreviewOrElseTheListPreview) {
  ASSERT_TRUE(folder.isValid());
  (void)WriteReport("run.rpt", "Run report");
  const XiString directory(folder.path().toLocal8Bit().constData());
  std::vector<std::string> shown;
  // Notes the class of the window before closing it, since the class tells which preview came up.
  // RunReportFile can return only once the window is closed.
  const auto close = [&shown](QWidget* window) {
    shown.push_back(window->metaObject()->className());
    window->close();
  };
  RWPreview::Install();
  EXPECT_NE(XiRwGetPreviewOpener(), nullptr);
  {
    ModalSteps steps;
    // RWPreview is a QDialog as well, so the same step catches both previews.
    steps.Then(&Modal<QDialog>, close);
    const XiRwReport run(new XiRwReportImp());
    EXPECT_TRUE(run->RunReportFile(directory, XiString("run.rpt"), 2, XiString(), nullptr));
  }
  // The opener is shared by the whole program. Clearing it brings up the list preview, a plain
  // QDialog, and also leaves no opener behind for later tests.
  XiRwSetPreviewOpener(nullptr);
  {
    ModalSteps steps;
    steps.Then(&Modal<QDialog>, close);
    const XiRwReport run(new XiRwReportImp());
    EXPECT_TRUE(run->RunReportFile(directory, XiString("run.rpt"), 2, XiString(), nullptr));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"RWPreview", "QDialog"}));
}

} // namespace RWPreviewTest
