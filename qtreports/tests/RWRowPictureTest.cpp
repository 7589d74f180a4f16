/*
 * Checks how rows of a report tree look: which controls are drawn where, how high a row is, what
 * its caption says and what its pixels are. A short script such as "Q:A D:a C" becomes a report,
 * Load puts a tree model over it, and Row or Line finds an entry by its token, so Load has to run
 * first. The row then goes through the delegate, either under a recording style that yields a list
 * of strings, or into an image compared by pixel. Recording swaps the style of the whole
 * application and puts Fusion back afterwards.
 */
#include "qtreports/RWDelegate.h"
#include "qtreports/RWRowPicture.h"

#include "qtreports/TreeModel.h"
#include "qtreports/tests/DesignerTestSupport.h"
#include "reports/engine/XiRwReportColumn.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportQueryOpen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QStyleOption>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace RWRowPictureTest {

using Q = XiRwReportQueryOpenImp;

//! Forwards everything to Fusion and notes the controls drawn from outside
//! the style (not those the style draws for itself), as "element rect extra".
class RecordingStyle : public QProxyStyle {
public:
  // Fusion is asked for by name, so the drawing does not depend on the desktop the tests run on.
  // QProxyStyle takes ownership of the style passed to it.
  RecordingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

  // The note comes before the depth guard, while the depth is still 0 for a call from outside.
  // Fusion sends its inner drawing back through the proxy, where the raised depth keeps it out of
  // the list. An element without a name of its own is noted as "primitive", so an unexpected one
  // makes a comparison fail instead of going unseen.
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    Note(element == PE_FrameLineEdit ? "frame" : element == PE_IndicatorButtonDropDown ? "drop" : "primitive",
         *option);
    // The guard needs a name: it has to live until the base call below returns, and a temporary
    // would be gone before that call starts.
    const Depth inner(depth_);
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    Note(control == CC_ComboBox ? "combo" : "complex", *option);
    const Depth inner(depth_);
    QProxyStyle::drawComplexControl(control, option, painter, widget);
  }
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    Note(element == CE_CheckBox ? "check" : element == CE_ComboBoxLabel ? "label" : "control", *option);
    const Depth inner(depth_);
    QProxyStyle::drawControl(element, option, painter, widget);
  }

  // Mutable because the drawing functions that fill it are const in QStyle. It dies with the style
  // object, so it has to be copied before the application gets another style.
  mutable std::vector<std::string> drawn;

private:
  // Counts nested drawing calls for the length of a scope. The destructor lowers the count again
  // however the scope is left, so the next call from outside starts at 0.
  struct Depth {
    explicit Depth(int& depth) : depth_(depth) { ++depth_; }
    ~Depth() { --depth_; }
    int& depth_;
  };
  // Builds one entry, for example "frame 175,20 150x16" for a line edit frame at x 175 and y 20,
  // 150 wide and 16 high. A combo box's text or a set check mark follows the size, as in "check
  // 920,20 25x16 on". The tests compare these strings literally, so a change of the format here
  // means changing their lists too.
  void Note(const char* what, const QStyleOption& option) const {
    if (depth_ > 0)
      return;
    const QRect& r = option.rect;
    std::string text = std::string(what) + " " + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
                       std::to_string(r.width()) + "x" + std::to_string(r.height());
    // The cast gives null for an option that is not a combo box's, and an empty text adds nothing.
    // A drop-down arrow drawn with a combo box option gets the text as well, hence "drop 775,20
    // 10x16 Primary".
    if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(&option);
        combo && !combo->currentText.isEmpty())
      text += " " + combo->currentText.toStdString();
    if (option.state & QStyle::State_On)
      text += " on";
    drawn.push_back(text);
  }
  mutable int depth_ = 0;
};

//! A report's lines in a layout tree of the mode, the delegate, and rows
//! painted into an image at a fixed cell.
class RWRowPictureTest : public qtrwtest::DesignerReportTest {
protected:
  // Replacing the model destroys the one before it, so an index taken before a second Load must
  // not be used after it. Mode 0 is full editing, mode 1 layout only. With an empty file name the
  // model shows the report just built.
  void Load(const std::string& script, int mode = 0) {
    Build(script);
    model = std::make_unique<TreeModel>(QString(), report, mode);
  }
  QModelIndex Row(const std::string& token) const { return qtrwtest::FindLine(*model, token); }
  XiRwReportLine Line(const std::string& token) const { return TreeModel::lineOf(Row(token)); }
  static void Set(const XiRwReportLine& line, int32_t property, const char* text) {
    line->SetProperty(property, XiValue::InitFromText(text));
  }
  // No view prepares this option, so the palette, font and metrics a view would supply are filled
  // in here. The metrics have to come from the same font, or text would be measured in one font
  // and drawn in another.
  static QStyleOptionViewItem Cell(int x, int y, int width, int height) {
    QStyleOptionViewItem option;
    option.rect = QRect(x, y, width, height);
    option.palette = QApplication::palette();
    option.font = QApplication::font();
    option.fontMetrics = QFontMetrics(option.font);
    return option;
  }
  //! The row painted on white into an image a little larger than the cell.
  QImage Paint(const QModelIndex& index, int height) const {
    // The cell starts at 20,2 and is 1000 wide, which leaves a white margin of 20 pixels on the
    // left, 80 on the right and 2 above and below. Drawing that leaves the cell shows up there.
    QImage image(1100, height + 4, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    delegate.paint(&painter, Cell(20, 2, 1000, height), index);
    return image;
  }
  //! What the recording style notes while the row is painted.
  std::vector<std::string> Drawn(const QModelIndex& index, const QStyleOptionViewItem& option) const {
    auto* recorder = new RecordingStyle();
    QApplication::setStyle(recorder);
    QImage image(1200, 200, QImage::Format_ARGB32);
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    // A copy, taken before Fusion is put back: the application owns the recorder and deletes it
    // when the next style is set.
    std::vector<std::string> drawn = recorder->drawn;
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    return drawn;
  }

  std::unique_ptr<TreeModel> model;
  RWDelegate delegate;
};

//! Compares the image with the golden image of the name; a different or
//! missing one is written into KR_GOLDEN_OUT when that folder is set.
void ExpectGolden(const QImage& image, const char* name) {
  const QString file = QStringLiteral(KR_TEST_DATA_DIR "/rows/%1.png").arg(QLatin1String(name));
  const QImage golden(file);
  // QImage takes images of different formats as unequal, and a file may load in another format
  // than the tests paint in, so the golden image is converted first. A file that cannot be loaded
  // gives a null image, which counts as different.
  const bool same = !golden.isNull() && golden.convertToFormat(QImage::Format_ARGB32) == image;
  if (!same && !qEnvironmentVariableIsEmpty("KR_GOLDEN_OUT"))
    (void)image.save(QDir(qEnvironmentVariable("KR_GOLDEN_OUT")).filePath(QLatin1String(name) + ".png"));
  EXPECT_TRUE(same) << name << (golden.isNull() ? ": no golden image" : ": differs from the golden image");
}

struct CaptionCase {
  const char* name;
  const char* script;
  const char* token; // the row, by its line's token; "C2" the second close
  const char* caption;
};

// A close is named by the block it ends, from the inside out: in "Q:A Q:B D:x C C" the first C
// ends Q:B and the second Q:A. In "S Q:B C C" the second C ends the section, although the query
// was opened last. A close with nothing open is an extra one. The empty script still has a Report
// Start and a Report End.
const CaptionCase kCaptionCases[] = {
    {"TheInnerCloseNamesTheInnerQuery", "Q:A Q:B D:x C C", "C", "Query Close ( B )"},
    {"TheOuterCloseNamesTheOuterQuery", "Q:A Q:B D:x C C", "C2", "Query Close ( A )"},
    {"ACloseAfterAnInnerQueryClosesTheSection", "S Q:B C C", "C2", "Section Close"},
    {"ACloseWithNoOpenerBeforeIt", "C D:x", "C", "Extra Close Query/Section"},
    {"AQueryOpen", "Q:A C", "Q:A", "Query Open"},
    {"ASectionOpen", "S C", "S", "Section Open"},
    {"APageBreak", "B", "B", "Page Break"},
    {"ClearHeaders", "H", "H", "Clear Headers"},
    {"TheReportStart", "", "<", "Report Start"},
    {"TheReportEnd", "", ">", "Report End"},
    {"ADetailLineHasNone", "D:x", "D:x", ""},
};

class RWRowCaptionTest : public RWRowPictureTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(RWRowCaptionTest, NamesTheLine) {
  const CaptionCase& test = GetParam();
  // The caption is made from the line alone, so the report is built without a tree model.
  Build(test.script);
  const XiRwReportLineGroupImp& group = report->LineGroup();
  XiRwReportLine line;
  int closes = 0;
  // One side has to be a std::string, or the two character pointers would be compared by address.
  const std::string token = test.token == std::string("C2") ? "C" : test.token;
  const int wanted = test.token == std::string("C2") ? 2 : 1;
  for (int32_t at = 0; at < group.Count() && !line; ++at) {
    // The count rises for a matching token and for no other, as && stops before it. For "C2" the
    // first C makes it 1 and is passed over, the second makes it 2 and ends the loop.
    if (qtrwtest::LineToken(group.LineAt(at)) == token && ++closes == wanted)
      line = group.LineAt(at);
  }
  ASSERT_TRUE(line);
  EXPECT_EQ(rwrowpicture::Caption(line).toStdString(), test.caption);
}

INSTANTIATE_TEST_SUITE_P(Lines, RWRowCaptionTest, ::testing::ValuesIn(kCaptionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RWRowPictureTest, RowHeightsFitThePicturesOfEachKindAndMode) {
  Load("Q:A S D:x B C C");
  TreeModel layout(QString(), report, 1);
  const QStyleOptionViewItem option = Cell(0, 0, 800, 20);
  QStandardItemModel plain;
  plain.appendRow(new QStandardItem(QStringLiteral("no line")));
  QStyledItemDelegate base;
  // The height wanted is the number of text lines times the base delegate's height, plus a fixed
  // extra. With a base height of 20, a detail is 3 * 20 + 10 = 70 high, a query 75 and a section
  // 55. In layout-only mode the same query takes a single line.
  const struct {
    QModelIndex index;
    int lines;
    int extra;
  } rows[] = {
      {Row("D:x"), 3, 10},
      {Row("Q:A"), 3, 15},
      {qtrwtest::FindLine(layout, "Q:A"), 1, 0},
      {Row("S"), 2, 15},
      {Row("B"), 1, 0},
      {Row("<"), 1, 0},
      {plain.index(0, 0), 1, 0},
  };
  for (const auto& row : rows) {
    ASSERT_TRUE(row.index.isValid());
    // Measuring against the base delegate's own hint keeps the test independent of the font in
    // use.
    const QSize given = base.sizeHint(option, row.index);
    const QSize size = delegate.sizeHint(option, row.index);
    EXPECT_EQ(size.width(), given.width());
    EXPECT_EQ(size.height(), row.lines * given.height() + row.extra)
        << qtrwtest::LineToken(TreeModel::lineOf(row.index));
  }
}

// Offsets count from the cell's left edge, so the first frame is at 100 + 75 = 175. The lines
// start at 20, 36 and 52. The last box runs to the cell's bottom at 70, so it is 18 high and takes
// the 2 pixels that 50 / 3 leaves over. The list is compared in drawing order.
TEST_F(RWRowPictureTest, AStandardQueryDrawsItsBoxesInThirdsOfTheRow) {
  Load("Q:A C");
  const XiRwReportLine line = Line("Q:A");
  line->SetProperty(Q::kForceOutputFlag, XiValue::InitFromLong(1));
  // A height of 50: thirds of 16, so the filter box reaches 2 pixels into the third line.
  EXPECT_EQ(Drawn(Row("Q:A"), Cell(100, 20, 900, 50)),
            (std::vector<std::string>{"frame 175,20 150x16", "combo 415,20 150x16 Orders", "label 415,20 150x16 Orders",
                                      "combo 640,20 150x16 Primary", "label 640,20 150x16 Primary",
                                      "drop 775,20 10x16 Primary", "check 920,20 25x16 on", "frame 175,36 780x18",
                                      "frame 275,52 500x18"}));
}

// The three known styles share the first frame, the combo box and the check box, and differ in the
// rest. Aggregate has three boxes in the last third, from 40 + 4 = 44 down to 60. Script has one
// box over two thirds, 40 high. Template shows the template's name in the combo box in place of
// "Orders".
TEST_F(RWRowPictureTest, EachQueryStyleDrawsItsOwnBoxes) {
  Load("Q:A C");
  const XiRwReportLine line = Line("Q:A");
  Set(line, Q::kTemplateName, "Tpl");
  const QStyleOptionViewItem cell = Cell(0, 0, 900, 60); // thirds of 20
  const struct {
    int16_t style;
    std::vector<std::string> drawn;
  } styles[] = {
      {Q::kAggregate,
       {"frame 75,0 150x20", "combo 315,0 150x20 Orders", "label 315,0 150x20 Orders", "check 820,0 25x20",
        "frame 75,20 780x20", "frame 125,44 200x16", "frame 385,44 200x16", "frame 675,44 250x16"}},
      {Q::kScript,
       {"frame 75,0 150x20", "combo 315,0 150x20 Orders", "label 315,0 150x20 Orders", "check 820,0 25x20",
        "frame 75,20 780x40"}},
      {Q::kTemplate,
       {"frame 75,0 150x20", "combo 315,0 150x20 Tpl", "label 315,0 150x20 Tpl", "frame 520,4 80x16",
        "frame 650,4 80x16", "check 820,0 25x20", "frame 75,20 780x20", "frame 175,40 500x20"}},
      {4, {}},
      {-1, {}},
  };
  // The styles 4 and -1 expect an empty list: an unknown style draws no control instead of falling
  // back to another style's boxes. The model stays the same in the loop, so the picture has to
  // follow the property as it is when painted.
  for (const auto& test : styles) {
    line->SetProperty(Q::kStyleFlag, XiValue::InitFromLong(test.style));
    EXPECT_EQ(Drawn(Row("Q:A"), cell), test.drawn) << test.style;
  }
}

TEST_F(RWRowPictureTest, ASectionDrawsItsFlagAndTwoBoxes) {
  Load("S C");
  Line("S")->SetProperty(2, XiValue::InitFromLong(1));
  // The upper box starts 4 pixels down and ends at the half, 4 + 18 = 22. The lower one starts at
  // 22 + 4 = 26 and runs to the bottom at 45, so it gets the odd pixel and is 19 high.
  EXPECT_EQ(Drawn(Row("S"), Cell(10, 0, 900, 45)), // halves of 22
            (std::vector<std::string>{"check 142,4 25x18 on", "frame 300,4 450x18", "frame 300,26 450x19"}));
}

TEST_F(RWRowPictureTest, DetailColumnsAreBoxesThreePixelsApart) {
  Load("D:a");
  auto& detail = static_cast<XiRwReportDetailImp&>(*Line("D:a"));
  detail.AddColumn(true, 0);
  detail.AddColumn(true, 1);
  // 125 and 50 hundredths of an inch at the pinned 96 dots per inch; a narrow third.
  const uint16_t widths[] = {125, 50, 25};
  for (int32_t at = 0; at < 3; ++at)
    detail.GetColumnAt(at)->SetWidth(widths[at]);
  // The widths come to 125 * 96 / 100 = 120, then 48 and 24 pixels. The boxes start at 30, at 30 +
  // 120 + 3 = 153 and at 153 + 48 + 3 = 204. The top 10 pixels of the row stay free, which gives y
  // 15 and height 40; they match the 10 extra pixels in a detail's row height.
  EXPECT_EQ(Drawn(Row("D:a"), Cell(30, 5, 900, 50)),
            (std::vector<std::string>{"frame 30,15 120x40", "frame 153,15 48x40", "frame 204,15 24x40"}));
  // Goes from the last column down, so removing one does not shift the index of the next.
  for (int32_t at = 2; at > 0; --at)
    detail.RemoveColumn(at);
  detail.RemoveColumn(0); // the only column stays
  EXPECT_EQ(Drawn(Row("D:a"), Cell(30, 5, 900, 50)).size(), 1u);
}

//! For each pixel column of the image, how many of its pixels are red.
std::vector<int> RedColumns(const QImage& image) {
  std::vector<int> columns(size_t(image.width()), 0);
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y) {
      // Blended edge pixels count once the ink prevails: red over white at coverage c has a green
      // of 255 * (1 - c), which is below 110 from about 57 percent on. White, gray and black
      // pixels fail at least one of the three conditions.
      const QColor pixel = image.pixelColor(x, y);
      columns[size_t(x)] += pixel.red() > 150 && pixel.green() < 110 && pixel.blue() < 110;
    }
  return columns;
}

struct TooWideCase {
  const char* name;
  int32_t alignment;
};

const TooWideCase kTooWideCases[] = {{"Right", 1}, {"Centred", 2}};

class RWRowTooWideTest : public RWRowPictureTest, public ::testing::WithParamInterface<TooWideCase> {
protected:
  //! The red columns of a one-column row whose field reference is wider than its box.
  std::vector<int> Drawn(int32_t alignment) {
    // A fresh report for each call, so that the two pictures a test compares differ in the
    // alignment and in nothing else.
    Load("D:a");
    const QModelIndex row = Row("D:a"); // before the text, which names the row, changes
    auto& detail = static_cast<XiRwReportDetailImp&>(*TreeModel::lineOf(row));
    detail.SetProperty(0, XiValue::InitFromText("{Orders.Quantity}"));
    XiRwReportColumnImp& column = *detail.GetColumnAt(0);
    column.SetWidth(60); // 58 pixels at the pinned 96 dots per inch, about half the text
    column.SetAlignment(alignment);
    column.SetFont(QFont(QStringLiteral("Arial"), 10));
    // RedColumns counts this ink, so the text needs a colour that nothing else in the row uses.
    column.SetColor(Qt::red);
    detail.SetBackground(QBrush(Qt::white));
    return RedColumns(Paint(row, 60));
  }
};

// Seen in its row, a text too wide for its column shows from its first
// character, as in the column's editor, whatever its alignment; the rest is
// cut at the box's right edge.
TEST_P(RWRowTooWideTest, ATextWiderThanItsBoxShowsItsBeginning) {
  // The left-aligned picture is the yardstick and is checked first: its ink starts at 20 to 22,
  // where 20 is the cell's left edge in Paint, and none is left from 20 + 58 = 78 on. Without
  // these checks two equally wrong pictures would still compare equal.
  const std::vector<int> left = Drawn(0);
  const auto inked = [](const std::vector<int>& columns) {
    // The position of the first column with ink. Without any ink it is the image's width, 1100,
    // and the upper bound below fails.
    return std::find_if(columns.begin(), columns.end(), [](int count) { return count > 0; }) - columns.begin();
  };
  ASSERT_GE(inked(left), 20) << "the left-aligned text starts inside its box";
  ASSERT_LE(inked(left), 20 + 2) << "the left-aligned text starts at its box's left edge";
  EXPECT_TRUE(std::all_of(left.begin() + 20 + 58, left.end(), [](int count) { return count == 0; }))
      << "the text runs past its box";
  // Column by column the same ink as the left-aligned text: its opening brace, cut at the box's right edge.
  EXPECT_EQ(Drawn(GetParam().alignment), left);
}

INSTANTIATE_TEST_SUITE_P(Alignments, RWRowTooWideTest, ::testing::ValuesIn(kTooWideCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RWRowPictureTest, AnIndexWithoutALineIsDrawnByTheBaseDelegate) {
  QStandardItemModel plain;
  plain.appendRow(new QStandardItem(QStringLiteral("plain")));
  QStyledItemDelegate base;
  QImage expected(300, 24, QImage::Format_ARGB32);
  expected.fill(Qt::white);
  // Both images start out equally white, and the blocks below end each painter before the images
  // are compared.
  QImage actual = expected;
  {
    QPainter painter(&expected);
    base.paint(&painter, Cell(0, 0, 300, 24), plain.index(0, 0));
  }
  {
    QPainter painter(&actual);
    delegate.paint(&painter, Cell(0, 0, 300, 24), plain.index(0, 0));
  }
  EXPECT_EQ(actual, expected);
}

TEST_F(RWRowPictureTest, PicturesGiveThePainterBackItsFontAndPen) {
  Load("Q:A D:a S C C B");
  auto& detail = static_cast<XiRwReportDetailImp&>(*Line("D:a"));
  detail.GetColumnAt(0)->SetFont(QFont(QStringLiteral("Arial"), 20, QFont::Bold));
  detail.GetColumnAt(0)->SetColor(Qt::red);
  detail.SetHeaderName(QStringLiteral("Top"));
  detail.SetFooter(true);
  TreeModel layout(QString(), report, 1);
  QImage image(1100, 80, QImage::Format_ARGB32);
  QPainter painter(&image);
  // Italic 9 point and a blue pen differ from the column's bold 20 point and red, so a font or pen
  // left behind is noticed. One painter serves all six rows without being reset, as in a view,
  // where a leftover would reach the next row.
  const QFont font(QStringLiteral("Arial"), 9, QFont::Normal, true);
  painter.setFont(font);
  painter.setPen(QPen(Qt::blue, 2));
  for (const QModelIndex& index : {Row("Q:A"), Row("D:a"), Row("S"), Row("C"), Row("B"),
                                   qtrwtest::FindLine(layout, "Q:A")}) {
    delegate.paint(&painter, Cell(20, 0, 1000, 60), index);
    EXPECT_EQ(painter.font(), font) << qtrwtest::LineToken(TreeModel::lineOf(index));
    EXPECT_EQ(painter.pen(), QPen(Qt::blue, 2)) << qtrwtest::LineToken(TreeModel::lineOf(index));
  }
}

struct GoldenCase {
  const char* name;
  const char* script;
  const char* token;
  int mode;
  int height;
};

// Several query cases share one script and token, and the name alone tells them apart: Fill picks
// the query style by it and ExpectGolden the image file. Renaming "aggregate", "script" or
// "template" would therefore change the picture too.
const GoldenCase kGoldenCases[] = {
    {"standard", "Q:A C", "Q:A", 0, 60},        {"aggregate", "Q:A C", "Q:A", 0, 60},
    {"script", "Q:A C", "Q:A", 0, 60},          {"template", "Q:A C", "Q:A", 0, 60},
    {"layoutquery", "Q:A D:a", "Q:A", 1, 20},   {"section", "S C", "S", 0, 45},
    {"detail", "D:a", "D:a", 0, 60},            {"close", "Q:A C", "C", 0, 20},
    {"extraclose", "C", "C", 0, 20},
};

class RWRowGoldenTest : public RWRowPictureTest, public ::testing::WithParamInterface<GoldenCase> {
protected:
  //! Fills every text the picture of the case shows.
  void Fill(const GoldenCase& test) {
    if (test.token == std::string("Q:A")) {
      const XiRwReportLine line = Line("Q:A");
      // Any other name gets the standard style, "layoutquery" included.
      const int16_t style = test.name == std::string("aggregate") ? Q::kAggregate
                            : test.name == std::string("script")  ? Q::kScript
                            : test.name == std::string("template") ? Q::kTemplate
                                                                   : Q::kStandard;
      line->SetProperty(Q::kStyleFlag, XiValue::InitFromLong(style));
      line->SetProperty(Q::kForceOutputFlag, XiValue::InitFromLong(1));
      Set(line, Q::kFilterString, "{A.Amount} > 10");
      Set(line, Q::kRequiredChildren, "B");
      Set(line, Q::kGroupBy, "Customer");
      Set(line, Q::kSortBy, "Total");
      Set(line, Q::kAggregates, "{SUM(Amount) Total}");
      Set(line, Q::kViewString, "select * from Orders");
      Set(line, Q::kTemplateName, "Monthly");
      Set(line, Q::kPrefix, "pre");
      Set(line, Q::kSuffix, "suf");
      // Set on the model's item and not on the line, so the model has to be loaded by now. It
      // replaces the light gray pattern the model gives to lines other than details.
      model->itemFromIndex(Row("Q:A"))->setData(QBrush(Qt::yellow, Qt::Dense6Pattern), Qt::BackgroundRole);
    }
    if (test.token == std::string("S")) {
      const XiRwReportLine line = Line("S");
      line->SetProperty(0, XiValue::InitFromText("{A.Amount} > 5"));
      line->SetProperty(1, XiValue::InitFromText("B, C"));
      line->SetProperty(2, XiValue::InitFromLong(1));
    }
    if (test.token == std::string("D:a")) {
      auto& detail = static_cast<XiRwReportDetailImp&>(*Line("D:a"));
      // The detail starts with one column, so four more make room for the five texts.
      for (int32_t at = 0; at < 4; ++at)
        detail.AddColumn(true, at);
      const char* texts[] = {"left", "right", "centre", "a wrapped text in a column", "hidden"};
      for (int32_t at = 0; at < 5; ++at) {
        detail.SetProperty(at, XiValue::InitFromText(texts[at]));
        XiRwReportColumnImp& column = *detail.GetColumnAt(at);
        // About 115 pixels at 96 dots per inch; five such boxes and four gaps of 3 take about 587
        // of the cell's 1000 pixels.
        column.SetWidth(120);
        // The column's position doubles as its alignment: 0 left, 1 right, 2 centre, 3 wrapped.
        // The last column takes 7, the hidden one.
        column.SetAlignment(at == 4 ? 7 : at);
        column.SetFont(QFont(QStringLiteral("Arial"), 8 + at, at == 1 ? QFont::Bold : QFont::Normal));
        column.SetColor(at == 2 ? QColor(Qt::darkRed) : QColor(Qt::black));
      }
      detail.SetBackground(QBrush(Qt::cyan));
      detail.SetHeaderName(QStringLiteral("Top"));
      detail.SetFooter(true);
    }
  }
};

TEST_P(RWRowGoldenTest, PaintsTheRowAsTheGoldenImage) {
  const GoldenCase& test = GetParam();
  Load(test.script, test.mode);
  // Looked up before Fill, which replaces the text that the token "D:a" is matched by. The index
  // stays good, as Fill changes data but adds or removes no rows.
  const QModelIndex row = Row(test.token);
  ASSERT_TRUE(row.isValid());
  Fill(test);
  ExpectGolden(Paint(row, test.height), test.name);
}

INSTANTIATE_TEST_SUITE_P(Rows, RWRowGoldenTest, ::testing::ValuesIn(kGoldenCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace RWRowPictureTest
