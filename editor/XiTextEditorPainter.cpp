/*
 * Draws the editor in one pass: fresh metrics and layout first, then background and frame, rows,
 * splitter, and the caret last. The rows come from the view's lineStarts, their colours from the
 * buffer's descriptor list, which is followed alongside the text from top to bottom. Text is
 * placed on a grid of charWidth by lineHeight pixels, so Paint needs a font such as GridFont
 * returns, or glyphs and columns part. Painting also writes to the editor: the metrics, the layout
 * and splitterRect, which mouse presses are tested against afterwards.
 */
#include "editor/XiTextEditorPainter.h"

#include "host/native/XinText.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <vector>

namespace xitexteditor {

namespace {

constexpr QRgb kSelectionText = 0xFFFFFF;
constexpr QRgb kSelectionBack = 0x000000;
//! What a piece without a colour of its own is drawn in.
constexpr QRgb kPlainText = 0x000000;

QColor ColorOf(uint32_t value) { return QColor(QRgb(value & 0xFFFFFFu)); }

QRect RectOf(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  return QRect(left, top, right - left, bottom - top);
}

// A stretch of text [start, end) in buffer positions. The descriptor still belongs to the buffer's
// list, so a Piece is good only until that list changes.
struct Piece {
  int32_t start;
  int32_t end;
  const XiEditDescriptor* descriptor;
};

std::vector<Piece> PiecesOf(XiEditBufferImp& buffer, int32_t from, int32_t to) {
  std::vector<Piece> pieces;
  const XiDescriptorListInfo* list = buffer.GetCurrentList();
  if (!list || !list->IsInitialized())
    return pieces;
  int32_t start = 0;
  // Descriptors carry lengths, not positions, so the walk has to begin at the first one even for
  // rows far down. Lengths 4, 0 and 6 asked for 5..8 give the single piece 4..10.
  for (const XiEditDescriptor* piece = list->GetFirst(); piece && start < to; piece = piece->GetNext()) {
    const int32_t end = start + piece->GetLength();
    if (end > from && piece->GetLength() > 0)
      pieces.push_back(Piece{start, end, piece});
    start = end;
  }
  return pieces;
}

//! Draws the rows of the laid-out table.
class RowPainter {
public:
  RowPainter(QPainter& painter, XiTextEditorCore& editor, const QFont& font)
      : painter_(painter), editor_(editor), view_(editor.view), font_(font) {
    emphasized_ = font;
    // Bold is inverted rather than set, so emphasis still stands out in a font that is bold
    // already.
    emphasized_.setBold(!font.bold());
    emphasized_.setItalic(true);
  }

  void PaintRows() {
    XiEditBufferImp& buffer = *editor_.buffer;
    const int32_t length = buffer.GetLength();
    // Each row lies between two neighbouring entries: starts 0, 5, 9 make the rows 0..5 and 5..9,
    // and a single entry makes none.
    if (view_.lineStartCount < 2)
      return;
    const int32_t first = view_.lineStarts[0];
    const int32_t last = std::min(view_.lineStarts[static_cast<size_t>(view_.lineStartCount - 1)], length);
    pieces_ = PiecesOf(buffer, first, last);
    const int32_t lineStartX = view_.textRect.left - editor_.leftColumn * view_.charWidth;
    for (int32_t row = 0; row + 1 < view_.lineStartCount; ++row) {
      const int32_t start = view_.lineStarts[static_cast<size_t>(row)];
      const int32_t end = std::min(view_.lineStarts[static_cast<size_t>(row + 1)], length);
      PaintRow(buffer.GetText(start, end), start, lineStartX, view_.textRect.top + row * view_.lineHeight);
    }
  }

private:
  struct Colors {
    QColor fore;
    QColor back;
    bool opaque;
    bool emphasized;
  };

  bool Selected(int32_t position) const {
    return view_.selStart >= 0 && position >= view_.selStart && position < view_.selEnd;
  }

  const Piece* PieceAt(int32_t position) {
    // The index only moves forward, which avoids a search for each run but requires positions that
    // never decrease: rows and runs are painted in text order, and a RowPainter serves one pass.
    while (pieceIndex_ < pieces_.size() && pieces_[pieceIndex_].end <= position)
      ++pieceIndex_;
    return pieceIndex_ < pieces_.size() && pieces_[pieceIndex_].start <= position ? &pieces_[pieceIndex_]
                                                                                  : nullptr;
  }

  Colors ColorsAt(int32_t position) {
    const Piece* piece = PieceAt(position);
    const XiEditDescriptor* descriptor = piece ? piece->descriptor : nullptr;
    const bool emphasized = descriptor && descriptor->IsEmphasized();
    // The selection overrides both colours of the piece but keeps its emphasis.
    if (Selected(position))
      return Colors{QColor(kSelectionText), QColor(kSelectionBack), true, emphasized};
    if (!descriptor)
      return Colors{QColor(kPlainText), QColor(), false, false};
    const uint32_t fore = descriptor->GetForeColor();
    return Colors{fore == XiEditDescriptor::kColorNotSet ? QColor(kPlainText) : ColorOf(fore),
                  ColorOf(descriptor->GetBackColor()), descriptor->HasBackColor(), emphasized};
  }

  //! Where the colours may change next: the end of the piece or a selection edge.
  int32_t NextBoundary(int32_t position) {
    const Piece* piece = PieceAt(position);
    // With a piece 10..20 and a selection 14..16, runs end at 14, 16 and 20. The result is always
    // beyond position, without a piece by at most one character, so PaintRow's loop advances.
    int32_t boundary = piece ? piece->end : position + 1;
    for (int32_t edge : {view_.selStart, view_.selEnd}) {
      if (edge > position)
        boundary = std::min(boundary, edge);
    }
    return boundary;
  }

  void PaintRow(const std::string& text, int32_t start, int32_t lineStartX, int32_t top) {
    int32_t column = 0;
    const int32_t width = view_.charWidth;
    size_t at = 0;
    while (at < text.size()) {
      const int32_t position = start + static_cast<int32_t>(at);
      const char character = text[at];
      const int32_t x = lineStartX + column * width;
      // The line end has no glyph, so a selected one shows as a filled cell one column wide.
      if (character == '\n') {
        const Colors colors = ColorsAt(position);
        if (colors.opaque)
          painter_.fillRect(QRect(x, top, width, view_.lineHeight), colors.back);
        return;
      }
      if (character == '\t') {
        // A tab at column 2 adds 2 and one at column 4 adds 4, so the next character starts at a
        // multiple of kTabWidth.
        column += kTabWidth - column % kTabWidth;
        ++at;
        continue;
      }
      const size_t limit = std::min(text.size(), static_cast<size_t>(NextBoundary(position) - start));
      size_t runEnd = at;
      while (runEnd < limit && text[runEnd] != '\n' && text[runEnd] != '\t')
        ++runEnd;
      const int32_t count = static_cast<int32_t>(runEnd - at);
      if (x + count * width > 0)
        PaintRun(QByteArray(text.data() + at, static_cast<qsizetype>(count)), ColorsAt(position), x, top);
      column += count;
      at = runEnd;
    }
  }

  void PaintRun(const QByteArray& bytes, const Colors& colors, int32_t x, int32_t top) {
    // One byte takes one column here, and the run is drawn in a single call, so the fill matches
    // the text only if each character advances charWidth pixels.
    if (colors.opaque)
      painter_.fillRect(QRect(x, top, static_cast<int>(bytes.size()) * view_.charWidth, view_.lineHeight),
                        colors.back);
    const QFont& font = colors.emphasized ? emphasized_ : font_;
    painter_.setFont(font);
    painter_.setPen(colors.fore);
    const QFontMetrics metrics(font);
    painter_.drawText(x, top + metrics.leading() + metrics.ascent(), XinTextFrom(bytes));
  }

  QPainter& painter_;
  XiTextEditorCore& editor_;
  XiTextEditorView& view_;
  QFont font_;
  QFont emphasized_;
  std::vector<Piece> pieces_;
  size_t pieceIndex_ = 0;
};

//! Back to the painter's clip as it came (none, or the area to paint).
void RestoreClip(QPainter& painter, bool clipped, const QRegion& area) {
  // Needed between two clipped areas: under IntersectClip the next rectangle would otherwise be
  // cut down to its overlap with the previous one.
  if (clipped)
    painter.setClipRegion(area);
  else
    painter.setClipping(false);
}

void PaintSplitter(QPainter& painter, XiTextEditorCore& editor, const XinRect& r, bool clipped) {
  const int32_t w = XiTextEditorCore::kScrollBarWidth;
  const int32_t top = r.top + editor.splitPos + 1;
  const int32_t bottom = r.top + editor.splitPos + 7;
  // An open split gets a bar across the editor; without one, a short handle at the top of the
  // scroll-bar column can be dragged to open it.
  const QRect bar = editor.splitPos > 0 ? RectOf(top, r.left + 1, bottom, r.right - 1)
                                        : RectOf(top, r.right - w - 1, bottom, r.right - 1);
  // QRect::bottom() is top + height - 1, so the exclusive edges are computed from the height and
  // width.
  editor.splitterRect = XinRect{bar.top(), bar.left(), bar.top() + bar.height(), bar.left() + bar.width()};
  const QPalette palette = QGuiApplication::palette();
  painter.setClipRect(bar, clipped ? Qt::IntersectClip : Qt::ReplaceClip);
  painter.fillRect(bar, palette.color(QPalette::Button));
  painter.setPen(palette.color(QPalette::Light));
  painter.drawLine(bar.topLeft(), bar.topRight());
  painter.drawLine(bar.topLeft(), bar.bottomLeft());
  painter.setPen(palette.color(QPalette::Shadow));
  painter.drawLine(bar.bottomLeft(), bar.bottomRight());
  painter.drawLine(bar.topRight(), bar.bottomRight());
}

//! Whether every character of the font has the width of "X".
bool HasOneWidth(const QFont& font) {
  // Three letters stand in for the whole font: in a proportional one, i is narrow and W wide.
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(QLatin1Char('X'));
  return metrics.horizontalAdvance(QLatin1Char('i')) == width && metrics.horizontalAdvance(QLatin1Char('W')) == width;
}

//! The fixed-pitch font in the size and style of the font.
QFont FixedLike(QFont fixed, const QFont& font) {
  // A QFont sized in pixels reports -1 as its point size, and one sized in points reports -1 as
  // its pixel size, so the unit in use is the one copied.
  if (font.pixelSize() > 0)
    fixed.setPixelSize(font.pixelSize());
  else if (font.pointSizeF() > 0)
    fixed.setPointSizeF(font.pointSizeF());
  fixed.setBold(font.bold());
  fixed.setItalic(font.italic());
  fixed.setUnderline(font.underline());
  return fixed;
}

//! The font with each character a whole number of pixels wide: a fixed-pitch font whose advance
//! has a fraction would drift off the columns, a fraction of a pixel at each character.
QFont WholePixels(QFont font) {
  const qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('X'));
  const qreal whole = std::round(advance);
  // An advance of 7.6 becomes 8 with 0.4 added after each character; 8.3 becomes 8 with 0.3 taken
  // away.
  if (whole != advance)
    font.setLetterSpacing(QFont::AbsoluteSpacing, whole - advance);
  return font;
}

//! A fixed-pitch font in the size and style of the font.
QFont FixedPitch(const QFont& font) {
  if (HasOneWidth(font))
    return font;
  const QFont system = FixedLike(QFontDatabase::systemFont(QFontDatabase::FixedFont), font);
  if (HasOneWidth(system))
    return system;
  // A platform without a fixed-pitch system font: the font matcher's monospace family.
  QFont monospace(QStringLiteral("monospace"));
  monospace.setStyleHint(QFont::TypeWriter);
  monospace.setFixedPitch(true);
  return FixedLike(monospace, font);
}

} // namespace

QFont GridFont(const QFont& font) { return WholePixels(FixedPitch(font)); }

XiTextMetrics MetricsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  return XiTextMetrics{metrics.leading(), metrics.ascent(), metrics.descent(),
                       metrics.horizontalAdvance(QLatin1Char('X'))};
}

XinRect CaretRect(const XiTextEditorView& view, int32_t leftColumn) {
  const XinRect& text = view.textRect;
  const int32_t x = text.left + (view.caretColumn - leftColumn) * view.charWidth;
  // Row 2 at a lineHeight of 16 spans 32..48 below text.top. A row cut by the lower edge keeps its
  // visible part; one wholly outside ends with top at or past bottom and gives the empty
  // rectangle.
  const int32_t bottom = text.top + (view.caretRow + 1) * view.lineHeight;
  XinRect caret{std::max(bottom - view.lineHeight, text.top), x, std::min(bottom, text.bottom), x + kCaretWidth};
  if (x < text.left || x >= text.right || caret.top >= caret.bottom)
    return XinRect{0, 0, 0, 0};
  return caret;
}

void Paint(QPainter& painter, XiTextEditorCore& editor, const QFont& font, bool drawCaret) {
  const bool caretWasOn = editor.view.caretShown;
  editor.CaretOff();
  // The order matters: Relayout works with these metrics, and the drawing below reads the text
  // area and line starts it leaves.
  editor.metrics = MetricsOf(font);
  editor.Relayout();
  if (editor.contentDirty)
    editor.UpdateContentMetrics();

  const XinRect r = editor.GetRect();
  const int32_t w = XiTextEditorCore::kScrollBarWidth;
  painter.save();
  // Inside a paint the painter's clip is the area to paint: the editor's own clips narrow it.
  const bool clipped = painter.hasClipping();
  const QRegion area = painter.clipRegion();
  painter.setClipRect(RectOf(r.top, r.left, r.bottom, r.right), clipped ? Qt::IntersectClip : Qt::ReplaceClip);
  const QColor back = ColorOf(editor.view.backgroundColor);
  painter.fillRect(RectOf(r.top, r.left, r.bottom - editor.hScrollHeight, r.right - w), back);
  if (editor.hScrollHeight > 0)
    painter.fillRect(RectOf(r.bottom - editor.hScrollHeight - 1, r.right - w - 2, r.bottom, r.right), back);
  painter.setPen(QPen(ColorOf(editor.frameColor), 1));
  painter.setBrush(Qt::NoBrush);
  // A one-pixel outline covers one pixel more than the QRect's size, hence the - 1: the frame's
  // last column is r.right - 1.
  painter.drawRect(QRect(r.left, r.top, r.right - r.left - 1, r.bottom - r.top - 1));

  const XinRect& text = editor.view.textRect;
  RestoreClip(painter, clipped, area);
  painter.setClipRect(RectOf(text.top, text.left, text.bottom, text.right), clipped ? Qt::IntersectClip : Qt::ReplaceClip);
  RowPainter(painter, editor, font).PaintRows();

  // Cleared first, so a rectangle from an earlier paint does not outlive a splitter that is no
  // longer allowed.
  editor.splitterRect = XinRect{-1, -1, -1, -1};
  if (editor.splitAllowed) {
    RestoreClip(painter, clipped, area);
    PaintSplitter(painter, editor, r, clipped);
  }
  RestoreClip(painter, clipped, area);
  if (caretWasOn)
    editor.CaretOn();
  if (drawCaret && editor.IsCaretVisible()) {
    const XinRect caret = CaretRect(editor.view, editor.leftColumn);
    // XOR with white inverts the pixels beneath, black to white and white to black, so the caret
    // shows over plain and selected text alike. It has to come after everything it inverts.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(RectOf(caret.top, caret.left, caret.bottom, caret.right), Qt::white);
  }
  painter.restore();
}

} // namespace xitexteditor
