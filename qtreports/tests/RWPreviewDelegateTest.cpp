/*
 * Compares pictures pixel by pixel to check the delegate that draws and sizes the rows of a report
 * preview. A test puts an output line into the fixture's item model, lets the delegate paint that
 * row on a white image, and paints the expected result with plain Qt calls on a second white
 * image. Both sides must use the same fonts, pens and rectangles, because a single differing pixel
 * fails the test. Height tests set size hints against QTextDocument and QFontMetrics in the same
 * way, and the last test runs the delegate inside a tree view fed by a preview consumer.
 */
#include "qtreports/RWPreviewDelegate.h"

#include "qtreports/XiQtPreview.h"
#include "qtreports/preview_model.h"
#include "qtreports/tests/QtReportsTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTextDocument>
#include <QTextOption>

#include <functional>
#include <string>

namespace RWPreviewDelegateTest {

// The alignment codes a column is built with; kAlignmentCases pairs each of them with the Qt flags
// its painting must equal.
enum : int32_t { kLeft = 0, kRight = 1, kCentre = 2, kWrap = 3 };

//! Where the tests paint a row.
const QRect kRow(10, 6, 460, 40);

QFont Sans(int size = 10) { return QFont(QStringLiteral("Arial"), size); }
QFont Serif() { return QFont(QStringLiteral("Times"), 12, QFont::Bold); }

// The text goes in twice: as the column's literal and as its display text, which is the one that
// gets painted. Without a colour the column holds an invalid QColor, and its text then takes the
// text colour of its line.
XiRwOutputColumn Column(uint16_t width, const char* text, int32_t alignment, const QFont& font,
                        const QColor& color = QColor()) {
  const XiRwOutputColumn column(new XiRwOutputColumnImp(width, qtrwtest::Literal(text), alignment, font, color));
  column->SetDisplayText(XiString(text));
  return column;
}

// The image leaves a margin on every side of kRow, which covers x 10 to 469 and y 6 to 45, so
// painting that strays outside the row counts as a difference too. RGB32 pixels read back opaque,
// which lets Inked compare them with the rgb() of white.
QImage White() {
  QImage image(480, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

//! The number of pixels in which the two pictures differ.
int Differing(const QImage& one, const QImage& other) {
  // The loop bounds come from the first picture, so the second must be at least as large. Each
  // comparison adds 1 when the pixels differ and 0 when they match.
  int count = 0;
  for (int y = 0; y < one.height(); ++y)
    for (int x = 0; x < one.width(); ++x)
      count += one.pixel(x, y) != other.pixel(x, y);
  return count;
}

//! True when a pixel of the area is not white.
bool Inked(const QImage& image, const QRect& area) {
  // The right and bottom of a QRect are its last pixels inside, hence the inclusive bounds:
  // QRect(45, 6, 40, 20) is searched over x 45 to 84 and y 6 to 25. The area must lie within the
  // image.
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) != QColor(Qt::white).rgb())
        return true;
  return false;
}

class PreviewDelegateTest : public ::testing::Test {
protected:
  // Fonts and view widgets need an application object, so it is requested before the body of a
  // test runs.
  PreviewDelegateTest() { qtrwtest::Application(); }

  //! A row of the model holding the line and, for a column line, its background.
  QModelIndex Row(const XiRwOutputLine& line, const QBrush& background = QBrush()) {
    auto* item = new QStandardItem();
    item->setData(XiRwOutputLineToVariant(line), Qt::DisplayRole);
    // A default brush has the style NoBrush, so a row made without a background carries no
    // background role at all, rather than one with an empty brush.
    if (background.style() != Qt::NoBrush)
      item->setData(background, Qt::BackgroundRole);
    // The model takes ownership of the item here; the returned index points into the model and is
    // usable as long as the model keeps the row.
    model.appendRow(item);
    return item->index();
  }
  static XiRwOutputLine Line(int32_t kind = XiRwOutputLineImp::kDetail) {
    return XiRwOutputLine(new XiRwOutputLineImp(kind, 1, Sans(), QBrush(Qt::white)));
  }
  // No view fills the option in here, so rectangle, font and state are set by hand. The base
  // delegate gets the same option in the comparisons; otherwise its sizes and pictures would not
  // be comparable.
  QStyleOptionViewItem Option(const QRect& rect = kRow) const {
    QStyleOptionViewItem option;
    option.rect = rect;
    option.font = Sans();
    option.state = QStyle::State_Enabled;
    return option;
  }
  //! The delegate's painting of the row on white.
  QImage Painted(const QModelIndex& index) {
    QImage image = White();
    QPainter painter(&image);
    delegate.paint(&painter, Option(), index);
    return image;
  }
  //! The picture the drawing paints on white.
  static QImage Expected(const std::function<void(QPainter&)>& draw) {
    // Starts from the same white image and default painter state as Painted, so a drawing sets
    // only what departs from the default font and black pen.
    QImage image = White();
    QPainter painter(&image);
    draw(painter);
    return image;
  }

  QStandardItemModel model;
  RWPreviewDelegate delegate;
};

// Painting.

struct AlignmentCase {
  const char* title;
  int32_t alignment;
  int flags; //!< -1: a default text option
};

// Code 7 lies outside the enum and must act as left. The default text option aligns left and wraps
// at words, while the right and centred flags draw a single line, so the long first text tells
// these cases apart.
const AlignmentCase kAlignmentCases[] = {
    {"LeftByDefault", kLeft, -1},
    {"AnyOtherCodeIsLeft", 7, -1},
    {"Right", kRight, Qt::AlignRight},
    {"Centred", kCentre, Qt::AlignHCenter | Qt::AlignVCenter},
    {"WordWrap", kWrap, Qt::TextWordWrap},
};

class PreviewAlignmentTest : public PreviewDelegateTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(PreviewAlignmentTest, TwoColumnsSideBySideInTheirFontsAndColours) {
  const XiRwOutputLine line = Line();
  line->SetTextColor(Qt::darkGreen);
  const char* words = "Tall words wrap when the column is narrow";
  // The first column brings its own red; the second has no colour and must fall back to the dark
  // green of the line.
  line->AppendColumn(Column(120, words, GetParam().alignment, Sans(), Qt::red));
  line->AppendColumn(Column(150, "Total", GetParam().alignment, Serif()));
  const QImage painted = Painted(Row(line, QBrush(Qt::yellow)));
  const QImage expected = Expected([&](QPainter& painter) {
    painter.fillRect(kRow, Qt::yellow);
    // The two drawText overloads lay text out differently, so the expected picture must go through
    // the same one as the delegate: the text option for left, the flags for the rest.
    const auto draw = [&](const QRect& rect, const QString& text) {
      if (GetParam().flags < 0)
        painter.drawText(QRectF(rect), text, QTextOption());
      else
        painter.drawText(rect, GetParam().flags, text);
    };
    painter.setFont(Sans());
    painter.setPen(Qt::red);
    draw(QRect(10, 6, 120, 40), QString::fromLatin1(words));
    // The next column starts 3 pixels after the last pixel of the first (x 129), in the line's colour.
    painter.setFont(Serif());
    painter.setPen(Qt::darkGreen);
    draw(QRect(132, 6, 150, 40), QStringLiteral("Total"));
  });
  EXPECT_EQ(Differing(painted, expected), 0);
  // Two blank pictures would also differ in 0 pixels; this makes sure that there was text to
  // compare.
  EXPECT_TRUE(Inked(painted, QRect(10, 6, 120, 40)));
}

INSTANTIATE_TEST_SUITE_P(Codes, PreviewAlignmentTest, ::testing::ValuesIn(kAlignmentCases),
                         [](const ::testing::TestParamInfo<AlignmentCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so a title must not contain spaces and must be unique in its
                           // table.
                           return std::string(info.param.title);
                         });

// The column is right aligned, yet the expected document is laid out without any alignment: rich
// text follows its own markup, not the column's code.
TEST_F(PreviewDelegateTest, RichTextIsLaidOutAtTheColumnsWidthAndNotClipped) {
  const char* html = "<!DOCTYPE html><p style=\"white-space:nowrap\"><b>Unbreakable</b> <i>words</i></p>";
  const XiRwOutputLine line = Line();
  line->AppendColumn(Column(30, html, kRight, Sans()));
  const QImage painted = Painted(Row(line, QBrush(Qt::white)));
  const QImage expected = Expected([&](QPainter& painter) {
    QTextDocument document;
    document.setDefaultFont(Sans());
    document.setHtml(QString::fromLatin1(html));
    document.setTextWidth(30);
    // drawContents paints from the painter's origin, so the origin is moved to the top left corner
    // of the row.
    painter.translate(10, 6);
    document.drawContents(&painter);
  });
  EXPECT_EQ(Differing(painted, expected), 0);
  // The column is 30 wide and ends at x 39. The search begins at x 45, so ink there can only come
  // from text that was not cut off at the column's edge.
  EXPECT_TRUE(Inked(painted, QRect(45, 6, 40, 20))) << "the word runs past its column";
}

// With the mark in small letters the text is no rich text, and its tags are painted as ordinary
// characters.
TEST_F(PreviewDelegateTest, TheRichTextMarkIsCaseSensitive) {
  const char* text = "<!doctype html><b>plain</b>";
  const XiRwOutputLine line = Line();
  line->AppendColumn(Column(300, text, kLeft, Sans()));
  const QImage painted = Painted(Row(line, QBrush(Qt::white)));
  const QImage expected = Expected([&](QPainter& painter) {
    painter.setFont(Sans());
    painter.setPen(Qt::black);
    painter.drawText(QRectF(10, 6, 300, 40), QString::fromLatin1(text), QTextOption());
  });
  EXPECT_EQ(Differing(painted, expected), 0);
}

TEST_F(PreviewDelegateTest, ARowPaintsTheTextsItsColumnsShowedWhenTaken) {
  const XiRwOutputLine line = Line();
  const XiRwOutputColumn column = Column(200, "shown", kLeft, Sans());
  // Replaces the display text that Column set; "shown" remains only as the literal and must not be
  // painted.
  column->SetDisplayText(XiString("taken"));
  line->AppendColumn(column);
  const QImage painted = Painted(Row(line, QBrush(Qt::white)));
  const QImage expected = Expected([&](QPainter& painter) {
    painter.setFont(Sans());
    painter.drawText(QRectF(10, 6, 200, 40), QStringLiteral("taken"), QTextOption());
  });
  EXPECT_EQ(Differing(painted, expected), 0);
}

// The expected picture sets the pen but no font, so the mark is drawn in the font the painter
// already has and not in that of the line.
TEST_F(PreviewDelegateTest, APageBreakShowsItsMarkInBlueCentred) {
  const QImage painted = Painted(Row(Line(XiRwOutputLineImp::kPageBreak)));
  const QImage expected = Expected([&](QPainter& painter) {
    painter.setPen(Qt::blue);
    painter.drawText(kRow, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("--- Page Break --"));
  });
  EXPECT_EQ(Differing(painted, expected), 0);
  EXPECT_TRUE(Inked(painted, kRow));
}

TEST_F(PreviewDelegateTest, OtherControlRowsAndUnknownKindsPaintNothing) {
  for (int32_t kind : {int32_t{XiRwOutputLineImp::kClearHeaders}, int32_t{XiRwOutputLineImp::kEndOfRecord},
                       int32_t{XiRwOutputLineImp::kEndOfReport}, qtrwtest::kUnknownKind}) {
    EXPECT_EQ(Differing(Painted(Row(Line(kind))), White()), 0) << kind;
  }
}

// A view paints many rows with one painter, so a pen or font left behind by one row would show in
// the next. The first row needs red and the serif font, the second a blue pen.
TEST_F(PreviewDelegateTest, PaintingLeavesThePaintersPenAndFont) {
  const XiRwOutputLine line = Line();
  line->AppendColumn(Column(100, "x", kLeft, Serif(), Qt::red));
  const QModelIndex index = Row(line);
  QImage image = White();
  QPainter painter(&image);
  painter.setPen(Qt::magenta);
  painter.setFont(Sans(20));
  delegate.paint(&painter, Option(), index);
  EXPECT_EQ(painter.pen().color(), QColor(Qt::magenta));
  EXPECT_EQ(painter.font(), Sans(20));
  delegate.paint(&painter, Option(), Row(Line(XiRwOutputLineImp::kPageBreak)));
  EXPECT_EQ(painter.pen().color(), QColor(Qt::magenta));
}

TEST_F(PreviewDelegateTest, RowsWithoutALineArePaintedAndSizedByTheBaseDelegate) {
  auto* item = new QStandardItem(QStringLiteral("Plain row"));
  model.appendRow(item);
  const QStyledItemDelegate base;
  QImage expected = White();
  {
    // The inner scope ends the painter before the picture is read for the comparison.
    QPainter painter(&expected);
    base.paint(&painter, Option(), item->index());
  }
  EXPECT_EQ(Differing(Painted(item->index()), expected), 0);
  EXPECT_TRUE(Inked(expected, kRow));
  EXPECT_EQ(delegate.sizeHint(Option(), item->index()), base.sizeHint(Option(), item->index()));
  // This row does hold a value made from an output line, but the handle in it is null; it must
  // take the same way as a row with plain text.
  const QModelIndex empty = Row(XiRwOutputLine());
  EXPECT_EQ(delegate.sizeHint(Option(), empty), base.sizeHint(Option(), empty)) << "an empty line is no line";
}

// Sizes.

TEST_F(PreviewDelegateTest, MarkRowsAreTwoPixelsHighAndTheOthersKeepTheBaseHeight) {
  const QStyledItemDelegate base;
  // The base delegate knows nothing of line kinds, so the size it gives for one row without
  // columns serves for all kinds. The short rows keep its width and change only the height.
  const QSize baseSize = base.sizeHint(Option(), Row(Line(XiRwOutputLineImp::kEndOfReport)));
  for (int32_t kind : {int32_t{XiRwOutputLineImp::kClearHeaders}, int32_t{XiRwOutputLineImp::kEndOfRecord}})
    EXPECT_EQ(delegate.sizeHint(Option(), Row(Line(kind))), QSize(baseSize.width(), 2)) << kind;
  for (int32_t kind : {int32_t{XiRwOutputLineImp::kPageBreak}, int32_t{XiRwOutputLineImp::kEndOfReport},
                       qtrwtest::kUnknownKind})
    EXPECT_EQ(delegate.sizeHint(Option(), Row(Line(kind))), baseSize) << kind;
}

TEST_F(PreviewDelegateTest, AColumnRowIsAsHighAsItsTallestColumnInScreenMetrics) {
  const char* words = "Tall words wrap when the column is narrow";
  const XiRwOutputLine line = Line();
  // The taller column comes second, so a height taken from the first column alone would fail.
  line->AppendColumn(Column(300, "one line", kLeft, Serif()));
  line->AppendColumn(Column(80, words, kWrap, Sans()));
  // The measure lays word-wrapped and rich text out at 0.96 of the column's width.
  QTextDocument wrapped;
  wrapped.setDefaultFont(Sans());
  // 80 * 0.96 is 76.8, cut to 76.
  wrapped.setTextWidth(76);
  wrapped.setPlainText(QString::fromLatin1(words));
  const int tall = static_cast<int>(wrapped.size().height());
  // Makes sure the wrapped text needs well over two lines of the other column; with similar
  // heights the test could not tell which column decided.
  ASSERT_GT(tall, 2 * QFontMetrics(Serif()).lineSpacing());
  const QModelIndex index = Row(line);
  EXPECT_EQ(delegate.sizeHint(Option(), index).height(), tall);
  EXPECT_EQ(delegate.sizeHint(Option(), index).height(), tall) << "kept by the line";

  const XiRwOutputLine single = Line();
  single->AppendColumn(Column(300, "one line", kLeft, Serif()));
  EXPECT_EQ(delegate.sizeHint(Option(), Row(single)).height(), QFontMetrics(Serif()).lineSpacing());
  EXPECT_EQ(delegate.sizeHint(Option(), Row(Line())).height(), 0) << "a line without columns has no height";
}

TEST_F(PreviewDelegateTest, TextsAreMeasuredAndPaintedAsLatin1) {
  // The literal is split before the last "e" because a hex escape takes in every hex digit that
  // follows: "\xE9e" would be read as one number too large for a char.
  const char* text = "Caf\xE9 cr\xE8me br\xFBl\xE9" "e \xE0 la carte, \xA3 and \xB0";
  const XiRwOutputLine line = Line();
  line->AppendColumn(Column(60, text, kWrap, Sans()));
  const QModelIndex index = Row(line, QBrush(Qt::white));
  QTextDocument wrapped;
  wrapped.setDefaultFont(Sans());
  // 60 * 0.96 is 57.6, cut to 57. The measure uses this width, while the painting below uses the
  // full 60.
  wrapped.setTextWidth(57);
  wrapped.setPlainText(QString::fromLatin1(text));
  EXPECT_EQ(delegate.sizeHint(Option(), index).height(), static_cast<int>(wrapped.size().height()));
  const QImage expected = Expected([&](QPainter& painter) {
    painter.setFont(Sans());
    painter.drawText(QRect(10, 6, 60, 40), Qt::TextWordWrap, QString::fromLatin1(text));
  });
  EXPECT_EQ(Differing(Painted(index), expected), 0);
}

// The delegate on a preview's view.

TEST_F(PreviewDelegateTest, TheViewOfAPreviewPaintsItsRowsWithOneDelegate) {
  const XiRwReport report(new XiRwReportImp());
  const XiQtPreview consumer = XiRwReportConsumerImp::Make<XiQtPreviewImp>(report);
  QTreeView view;
  view.resize(500, 300);
  consumer->SetView(&view);
  consumer->AttachView();
  auto* painter = qobject_cast<RWPreviewDelegate*>(view.itemDelegate());
  ASSERT_NE(painter, nullptr);
  EXPECT_STREQ(painter->metaObject()->className(), "RWPreviewDelegate");
  // A view does not own the delegate set on it, so the parent is what deletes the delegate
  // together with the view.
  EXPECT_EQ(painter->parent(), &view);
  const XiQtPreview next = XiRwReportConsumerImp::Make<XiQtPreviewImp>(report);
  next->SetView(&view);
  next->AttachView();
  EXPECT_EQ(view.itemDelegate(), painter) << "a second run keeps the view's delegate";

  const XiRwOutputLine line = Line();
  line->AppendColumn(Column(200, "Shown", kLeft, Serif()));
  // The lines go to the second consumer, since its model is the one the view shows after the later
  // AttachView.
  ASSERT_TRUE(next->ConsumeLine(line));
  ASSERT_TRUE(next->ConsumeLine(Line(XiRwOutputLineImp::kEndOfRecord)));
  view.show();
  // Showing and laying out the view happen through posted events, some of which post others, so a
  // few rounds run before the row heights are read.
  for (int round = 0; round < 5; ++round)
    QCoreApplication::processEvents();
  const QModelIndex first = next->GetModel()->index(0, 0);
  EXPECT_EQ(view.visualRect(first).height(), QFontMetrics(Serif()).lineSpacing());
  EXPECT_EQ(view.visualRect(next->GetModel()->index(1, 0)).height(), 2);
  // Inked needs RGB32 pixels, and the intersection below keeps its search inside the picture
  // should the row be wider than the viewport.
  const QImage shot = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_TRUE(Inked(shot, view.visualRect(first).intersected(shot.rect())));
}

} // namespace RWPreviewDelegateTest
