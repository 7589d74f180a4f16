/*
 * Draws one layout-tree row for the view's paint call. Paint fills the background the item
 * carries, builds a Picture for the cell and lets the line's kind choose the drawing; kinds with
 * no picture fall back to Caption. A Picture cuts the cell height into thirds for query-open rows
 * and halves for section rows, and places its parts by pixel offsets from the cell's corner.
 * Height gives out the heights those cuts are made from, so the two have to change together.
 */
#include "qtreports/RWRowPicture.h"

#include "qtreports/RWEditorSupport.h"
#include "qtreports/TreeModel.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportDetail.h"
#include "reports/engine/XiRwReportQueryOpen.h"

#include <QApplication>
#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPen>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextOption>
#include <QWidget>

#include <iterator>

namespace {

using Q = XiRwReportQueryOpenImp;

//! The window mode whose query-open rows show two summaries only.
constexpr int kLayoutOnlyMode = 1;

//! The section-open line's properties.
enum SectionProperty : int32_t { kSectionFilter = 0, kSectionRequired = 1, kSectionNested = 2 };

QString TextOf(const XiRwReportLine& line, int32_t property) {
  return QString::fromLatin1(line->GetProperty(property).AsString().GetText());
}

QString NameOf(const XiRwReportLine& line) { return QString::fromLatin1(line->GetName().GetText()); }

//! Draws the controls and texts of one row: the cell's option, its corner
//! and its height with the thirds and halves of that height.
class Picture {
public:
  // The members are initialised in the order they are declared, so h_ has to stay declared ahead
  // of t_ and s_, which divide it. Integer division drops the remainder: a 77 pixel cell gives
  // thirds of 25 and halves of 38.
  Picture(QPainter& painter, const QStyleOptionViewItem& option)
      : painter_(painter), cell_(option), style_(*QApplication::style()), x_(option.rect.x()), y_(option.rect.y()),
        h_(option.rect.height()), t_(h_ / 3), s_(h_ / 2), bottom_(option.rect.bottom()) {}

  void QueryOpen(const XiRwReportLine& line, int mode);
  void SectionOpen(const XiRwReportLine& line);
  void Detail(const XiRwReportDetailImp& detail, int dpi);

private:
  //! The rectangle at the offsets from the cell's corner.
  QRect At(int left, int top, int width, int height) const { return QRect(x_ + left, y_ + top, width, height); }
  //! The same reaching down to the cell's bottom edge.
  QRect Down(int left, int top, int width) const {
    // A QRect made from two points contains both corners, hence the - 1: left 125 and width 200
    // end at offset 324. Using bottom_ also picks up the pixels lost in rounding h_ / 3.
    return QRect(QPoint(x_ + left, y_ + top), QPoint(x_ + left + width - 1, bottom_));
  }

  void Text(const QRect& box, const QString& text) { painter_.drawText(QRectF(box), text, QTextOption()); }
  void BoldText(const QRect& box, const QString& text) {
    const QFont kept = painter_.font();
    QFont bold(kept);
    bold.setBold(true);
    painter_.setFont(bold);
    Text(box, text);
    painter_.setFont(kept);
  }
  //! A line-edit frame drawn with the cell's option, the text some pixels in.
  void CellFrame(const QRect& box, const QString& text, int in) {
    // Starting from the cell's option hands the row's state and palette to the style; FreshFrame
    // passes neither.
    QStyleOption frame(cell_);
    frame.rect = box;
    style_.drawPrimitive(QStyle::PE_FrameLineEdit, &frame, &painter_, nullptr);
    Text(box.adjusted(in, 0, 0, 0), text);
  }
  //! A line-edit frame drawn with a fresh option, the text some pixels in.
  void FreshFrame(const QRect& box, const QString& text, int in) {
    QStyleOptionComboBox frame;
    frame.rect = box;
    style_.drawPrimitive(QStyle::PE_FrameLineEdit, &frame, &painter_, nullptr);
    Text(box.adjusted(in, 0, 0, 0), text);
  }
  // The complex control paints the frame and arrow but not the text, which needs the label control
  // afterwards. The option is returned so that a caller can go on drawing with it, as Standard
  // does for the index arrow.
  QStyleOptionComboBox Combo(const QRect& box, const QString& text) {
    QStyleOptionComboBox combo;
    combo.rect = box;
    combo.currentText = text;
    style_.drawComplexControl(QStyle::CC_ComboBox, &combo, &painter_, nullptr);
    style_.drawControl(QStyle::CE_ComboBoxLabel, &combo, &painter_, nullptr);
    return combo;
  }
  void Check(const QRect& box, bool on) {
    QStyleOptionButton button;
    button.rect = box;
    if (on)
      button.state = QStyle::State_On;
    style_.drawControl(QStyle::CE_CheckBox, &button, &painter_, nullptr);
  }

  // The boxes every query style shares.
  void NameBox(const XiRwReportLine& line) { CellFrame(At(75, 0, 150, t_), NameOf(line), 3); }
  void TableBox(const QString& text) { (void)Combo(At(315, 0, 150, t_), text); }
  void ForceBox(const XiRwReportLine& line) {
    Check(At(820, 0, 25, t_), line->GetProperty(Q::kForceOutputFlag).AsBool());
  }
  // With toBottom the box takes the second and third strips, for a style with nothing below it.
  // Otherwise it is the middle strip plus the rounding remainder: 27 pixels in a 77 pixel cell.
  void FilterBox(const QString& text, bool toBottom) {
    CellFrame(toBottom ? Down(75, t_, 780) : At(75, t_, 780, h_ - 2 * t_), text, 3);
  }
  void RequiredBox(const XiRwReportLine& line) {
    CellFrame(Down(175, 2 * t_, 500), TextOf(line, Q::kRequiredChildren), 0);
  }

  //! The first text line of the styles but Standard, 4 pixels down: the
  //! bold "Query Name", the name box, the table label at its place and the table box.
  void Heading(const XiRwReportLine& line, const char* tableLabel, int tableLabelLeft, const QString& table) {
    BoldText(At(0, 4, 73, t_ - 4), QStringLiteral("Query Name"));
    NameBox(line);
    Text(At(tableLabelLeft, 4, 80, t_ - 4), QString::fromLatin1(tableLabel));
    TableBox(table);
  }
  //! The "Force Output" label at its place, 4 pixels down, and its check box.
  void Force(const XiRwReportLine& line, int labelLeft) {
    Text(At(labelLeft, 4, 73, t_ - 4), QStringLiteral("Force Output"));
    ForceBox(line);
  }

  void Standard(const XiRwReportLine& line);
  void Aggregate(const XiRwReportLine& line);
  void Script(const XiRwReportLine& line);
  void Template(const XiRwReportLine& line);
  void Marker(const char* word, int left, Qt::GlobalColor color);

  QPainter& painter_;
  const QStyleOption cell_;
  const QStyle& style_;
  const int x_;
  const int y_;
  const int h_;
  const int t_;
  const int s_;
  const int bottom_;
};

void Picture::QueryOpen(const XiRwReportLine& line, int mode) {
  // The summary mode is handled ahead of the style, so in it a template or script query shows the
  // same two texts as a standard one. They use the whole cell height, since Height gives such a
  // row a single base height.
  if (mode == kLayoutOnlyMode) {
    const QFont kept = painter_.font();
    QFont bold(kept);
    bold.setBold(true);
    painter_.setFont(bold);
    Text(At(0, 0, 250, h_), QStringLiteral("Query Name: ") + NameOf(line));
    Text(At(300, 0, 250, h_), QStringLiteral("Table Name: ") + TextOf(line, Q::kTableName));
    painter_.setFont(kept);
    return;
  }
  switch (line->GetProperty(Q::kStyleFlag).AsShort()) {
  case Q::kStandard: return Standard(line);
  case Q::kAggregate: return Aggregate(line);
  case Q::kScript: return Script(line);
  case Q::kTemplate: return Template(line);
  default: return;
  }
}

void Picture::Standard(const XiRwReportLine& line) {
  BoldText(At(0, 0, 73, t_), QStringLiteral("Query Name"));
  NameBox(line);
  Text(At(250, 0, 80, t_), QStringLiteral("Base Table"));
  TableBox(TextOf(line, Q::kTableName));
  Text(At(495, 0, 80, t_), QStringLiteral("Index"));
  QStyleOptionComboBox index = Combo(At(540, 0, 150, t_), TextOf(line, Q::kIndexName));
  // The returned option is reused with a narrow rectangle to paint a drop-down arrow at offsets
  // 675 to 684, inside the right end of the index box, which covers 540 to 689.
  index.rect = At(675, 0, 10, t_);
  style_.drawPrimitive(QStyle::PE_IndicatorButtonDropDown, &index, &painter_, nullptr);
  Text(At(745, 0, 73, t_), QStringLiteral("Force Output"));
  ForceBox(line);
  Text(At(0, t_, 73, t_), QStringLiteral("Filter"));
  FilterBox(TextOf(line, Q::kFilterString), false);
  Text(At(75, 2 * t_, 110, t_), QStringLiteral("Required Children"));
  RequiredBox(line);
}

void Picture::Aggregate(const XiRwReportLine& line) {
  Heading(line, "Base Table", 250, TextOf(line, Q::kTableName));
  Force(line, 725);
  Text(At(0, t_ + 4, 73, t_), QStringLiteral("Filter"));
  FilterBox(TextOf(line, Q::kFilterString), false);
  // The third strip starts 4 pixels late, in step with the labels above it. In a 75 pixel cell t_
  // is 25, so the boxes run from 54 down to 74.
  const int third = 2 * t_ + 4;
  Text(At(75, third, 60, t_), QStringLiteral("Group By"));
  FreshFrame(Down(125, third, 200), TextOf(line, Q::kGroupBy), 0);
  Text(At(335, third, 60, t_), QStringLiteral("Sort By"));
  FreshFrame(Down(385, third, 200), TextOf(line, Q::kSortBy), 0);
  Text(At(605, third, 70, t_), QStringLiteral("Aggregates"));
  FreshFrame(Down(675, third, 250), TextOf(line, Q::kAggregates), 0);
}

void Picture::Script(const XiRwReportLine& line) {
  // "Base Table" 20 pixels right of the name box.
  Heading(line, "Base Table", 244, TextOf(line, Q::kTableName));
  Force(line, 745);
  Text(At(0, t_ + 4, 73, t_), QStringLiteral("Script"));
  FilterBox(TextOf(line, Q::kViewString), true);
}

void Picture::Template(const XiRwReportLine& line) {
  Heading(line, "Template", 250, TextOf(line, Q::kTemplateName));
  Text(At(475, 4, 80, t_ - 4), QStringLiteral("Prefix"));
  FreshFrame(At(520, 4, 80, t_ - 4), TextOf(line, Q::kPrefix), 3);
  Text(At(615, 4, 80, t_ - 4), QStringLiteral("Suffix"));
  FreshFrame(At(650, 4, 80, t_ - 4), TextOf(line, Q::kSuffix), 5);
  Force(line, 745);
  Text(At(0, t_ + 4, 73, t_), QStringLiteral("Filter"));
  FilterBox(TextOf(line, Q::kFilterString), false);
  Text(At(75, 2 * t_ + 4, 110, t_), QStringLiteral("Required Children"));
  RequiredBox(line);
}

// The row has two strips of s_ pixels. At a cell height of 55, s_ is 27: the first frame covers 4
// to 26 and the second runs from 31 to the bottom edge at 54.
void Picture::SectionOpen(const XiRwReportLine& line) {
  Text(At(0, 4, 138, s_ - 4), QStringLiteral("Section: Nested Children:"));
  Check(At(132, 4, 25, s_ - 4), line->GetProperty(kSectionNested).AsBool());
  Text(At(180, 4, 130, s_), QStringLiteral("Required Children:"));
  CellFrame(At(290, 4, 450, s_ - 4), TextOf(line, kSectionRequired), 3);
  Text(At(180, s_ + 4, 88, s_), QStringLiteral("Filter:"));
  CellFrame(Down(290, s_ + 4, 450), TextOf(line, kSectionFilter), 3);
}

//! The drawText flags of the column alignment codes 0 to 3.
constexpr int kColumnFlags[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter | Qt::AlignVCenter,
                                Qt::TextWordWrap};

//! The drawText flags for a column text in a box: a text wider than its box
//! starts at the box's left edge, as in the column's editor, so that its
//! beginning (a field's opening brace) shows and the cut falls at its end.
int FlagsFor(int flags, const QFontMetrics& metrics, const QString& text, const QRect& box) {
  // The text is measured with the flags it would be drawn with, so a word-wrapped text is judged
  // by its wrapped width and not by its full length.
  if (metrics.boundingRect(box, flags, text).width() <= box.width())
    return flags;
  // The swap touches the horizontal part alone: a centred text of 80 pixels in a 50 pixel box
  // becomes left aligned but stays vertically centred, and a word-wrap flag survives as well.
  return (flags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
}

// Columns are laid out from left to right by moving one rectangle along. setLeft leaves the right
// edge where it was, and setWidth then sets it anew from the left edge. A first column of 100
// pixels covers 0 to 99, so the next starts at 103, leaving a gap of 3 pixels.
void Picture::Detail(const XiRwReportDetailImp& detail, int dpi) {
  const QPen keptPen = painter_.pen();
  const QFont keptFont = painter_.font();
  QRect box = Down(0, 10, 1);
  for (int32_t at = 0; at < detail.GetColumnCount(); ++at) {
    const XiRwReportColumnImp& column = *detail.GetColumnAt(at);
    const QString text = QString::fromLatin1(column.GetTextString().GetText());
    // The font has to be set before the text is measured below, as FlagsFor is given the painter's
    // current metrics.
    painter_.setFont(column.GetFont());
    painter_.setPen(column.GetColor());
    if (at > 0)
      box.setLeft(box.left() + 4);
    box.setWidth(rweditor::PixelsOf(column.GetWidth(), dpi));
    painter_.fillRect(box, detail.GetBackground());
    QStyleOptionFrame frame;
    frame.rect = box;
    frame.state = QStyle::State_Horizontal;
    style_.drawPrimitive(QStyle::PE_FrameLineEdit, &frame, &painter_, nullptr);
    const int32_t alignment = column.GetAlignment();
    // A code outside 0 to 3 leaves the frame without text; the check also keeps the index inside
    // kColumnFlags.
    if (alignment >= 0 && alignment < int32_t(std::size(kColumnFlags)))
      painter_.drawText(box, FlagsFor(kColumnFlags[alignment], painter_.fontMetrics(), text, box), text);
    box.setLeft(box.right());
  }
  // The markers come after the columns because FOOTER lies over the first box, and before the
  // restore below because Marker leaves its own font and pen set.
  if (!detail.GetHeaderName().isEmpty())
    Marker("HEADER", -8, Qt::darkBlue);
  if (detail.IsFooter())
    Marker("FOOTER", 4, Qt::darkGreen);
  painter_.setFont(keptFont);
  painter_.setPen(keptPen);
}

// A box 6 pixels wide that may wrap anywhere forces breaks between the letters, which is what
// turns the word downwards.
void Picture::Marker(const char* word, int left, Qt::GlobalColor color) {
  QTextOption downwards(Qt::AlignLeft);
  downwards.setWrapMode(QTextOption::WrapAnywhere);
  painter_.setFont(QFont(QStringLiteral("Arial"), 6));
  painter_.setPen(color);
  painter_.drawText(QRectF(At(left, 0, 6, h_)), QString::fromLatin1(word), downwards);
}

//! The resolution column widths are shown at: the view's screen, else the main screen.
int DpiOf(const QStyleOptionViewItem& option) {
  // The view's own widget decides when the option names one; 96 is used when there is no screen to
  // ask either.
  if (option.widget)
    return option.widget->logicalDpiX();
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? int(screen->logicalDotsPerInchX()) : 96;
}

} // namespace

namespace rwrowpicture {

QString Caption(const XiRwReportLine& line) {
  switch (XiRwLineKindOf(line)) {
  case XiRwLineKind::QueryOpen: return QStringLiteral("Query Open");
  case XiRwLineKind::SectionOpen: return QStringLiteral("Section Open");
  case XiRwLineKind::ReportStart: return QStringLiteral("Report Start");
  case XiRwLineKind::ReportEnd: return QStringLiteral("Report End");
  case XiRwLineKind::PageBreak: return QStringLiteral("Page Break");
  case XiRwLineKind::ClearHeaders: return QStringLiteral("Clear Headers");
  case XiRwLineKind::QueryClose: {
    const XiRwReportImp* report = line->GetReport();
    // With no report, open stays empty, and XiRwLineKindOf turns an empty line into a kind that
    // matches neither case below.
    const XiRwReportLine open = report ? report->FindOpenLineBefore(line->IndexInGroup()) : XiRwReportLine();
    switch (XiRwLineKindOf(open)) {
    case XiRwLineKind::QueryOpen: return QStringLiteral("Query Close ( ") + NameOf(open) + QStringLiteral(" )");
    case XiRwLineKind::SectionOpen: return QStringLiteral("Section Close");
    default: return QStringLiteral("Extra Close Query/Section");
    }
  }
  default: return QString();
  }
}

void Paint(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index,
           const XiRwReportLine& line) {
  const QRect& cell = option.rect;
  const QVariant background = index.data(Qt::BackgroundRole);
  // TreeModel gives detail items no brush, so their rows skip the fill. Where there is one, it
  // goes 75 pixels past the cell's right edge and 2 below its bottom.
  if (background.canConvert<QBrush>())
    painter.fillRect(QRect(cell.x(), cell.y(), cell.width() + 75, cell.height() + 2), background.value<QBrush>());
  Picture picture(painter, option);
  switch (XiRwLineKindOf(line)) {
  case XiRwLineKind::QueryOpen: return picture.QueryOpen(line, index.data(TreeModel::kModeRole).toInt());
  case XiRwLineKind::Detail:
    return picture.Detail(static_cast<const XiRwReportDetailImp&>(*line), DpiOf(option));
  case XiRwLineKind::SectionOpen: return picture.SectionOpen(line);
  default: painter.drawText(QRectF(cell), Caption(line), QTextOption()); return;
  }
}

// The extra pixels belong to the pictures. With a base height of 20 a detail row is 70 high, its
// boxes starting 10 down and keeping 60; a full query row is 75, giving strips of 25; a section
// row is 55.
int Height(const XiRwReportLine& line, int mode, int baseHeight) {
  switch (XiRwLineKindOf(line)) {
  case XiRwLineKind::Detail: return 3 * baseHeight + 10;
  case XiRwLineKind::QueryOpen: return mode == 0 ? 3 * baseHeight + 15 : baseHeight;
  case XiRwLineKind::SectionOpen: return 2 * baseHeight + 15;
  default: return baseHeight;
  }
}

} // namespace rwrowpicture
