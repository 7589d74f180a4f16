#include "qtreports/RWPreviewDelegate.h"

#include "reports/qt/XiRwOutputLineMetaType.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>

#include <optional>

namespace {

const QLatin1String kRichTextMark("<!DOCTYPE html");
//! The gap between painted columns, counted from the last pixel of a column.
constexpr int kColumnGap = 3;
//! The height of a clear-headers or end-of-pass row.
constexpr int kMarkRowHeight = 2;

bool IsColumnLine(int32_t kind) {
  return kind == XiRwOutputLineImp::kPageHeader || kind == XiRwOutputLineImp::kPageFooter ||
         kind == XiRwOutputLineImp::kDetail;
}

//! A device of the screen's density, on which rows are measured as a text
//! document without a device of its own would lay them out. It lives as long
//! as the program, so the height a line keeps for it stays valid.
QPaintDevice* ScreenMetrics() {
  static QImage screen(1, 1, QImage::Format_RGB32);
  return &screen;
}

void DrawPlainText(QPainter& painter, const QRect& rect, int32_t alignment, const QString& text) {
  switch (alignment) {
  case 1: painter.drawText(rect, Qt::AlignRight, text); return;
  case 2: painter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter, text); return;
  case 3: painter.drawText(rect, Qt::TextWordWrap, text); return;
  default: painter.drawText(QRectF(rect), text, QTextOption()); return;
  }
}

void DrawRichText(QPainter& painter, QTextDocument& document, const QRect& rect, const XiRwOutputColumnImp& column,
                  const QString& text) {
  painter.save();
  // As when the row is measured and on paper: text without a font of its own takes the column's.
  document.setDefaultFont(column.GetFont());
  document.setHtml(text);
  document.setTextWidth(column.GetWidth());
  painter.translate(rect.topLeft());
  document.drawContents(&painter);
  painter.restore();
}

void PaintColumns(QPainter& painter, QRect rect, const QBrush& background, const XiRwOutputLineImp& line) {
  const QPen pen = painter.pen();
  const QFont font = painter.font();
  painter.fillRect(rect, background);
  std::optional<QTextDocument> document;
  for (int32_t index = 0; index < line.GetColumnCount(); ++index) {
    const XiRwOutputColumnImp& column = *line.GetColumn(index);
    painter.setFont(column.GetFont());
    painter.setPen(column.GetColor().isValid() ? column.GetColor() : line.GetTextColor());
    rect.setWidth(column.GetWidth());
    const QString text = column.GetDisplayText().ToQString();
    if (text.contains(kRichTextMark)) {
      if (!document)
        document.emplace();
      DrawRichText(painter, *document, rect, column, text);
    } else {
      DrawPlainText(painter, rect, column.GetAlignment(), text);
    }
    rect.setLeft(rect.right() + kColumnGap);
  }
  painter.setFont(font);
  painter.setPen(pen);
}

void PaintPageBreak(QPainter& painter, const QRect& rect) {
  const QPen pen = painter.pen();
  painter.setPen(Qt::blue);
  painter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter, QString::fromLatin1(RWPreviewDelegate::kPageBreakText));
  painter.setPen(pen);
}

} // namespace

RWPreviewDelegate::RWPreviewDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

RWPreviewDelegate::~RWPreviewDelegate() = default;

void RWPreviewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const XiRwOutputLine line = XiRwOutputLineFromVariant(index.data(Qt::DisplayRole));
  if (!line) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  const int32_t kind = line->OutputLineKind();
  if (IsColumnLine(kind))
    PaintColumns(*painter, option.rect, index.data(Qt::BackgroundRole).value<QBrush>(), *line);
  else if (kind == XiRwOutputLineImp::kPageBreak)
    PaintPageBreak(*painter, option.rect);
}

QSize RWPreviewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  const XiRwOutputLine line = XiRwOutputLineFromVariant(index.data(Qt::DisplayRole));
  if (!line)
    return size;
  const int32_t kind = line->OutputLineKind();
  if (IsColumnLine(kind))
    size.setHeight(line->MeasureHeight(ScreenMetrics()));
  else if (kind == XiRwOutputLineImp::kClearHeaders || kind == XiRwOutputLineImp::kEndOfRecord)
    size.setHeight(kMarkRowHeight);
  return size;
}
