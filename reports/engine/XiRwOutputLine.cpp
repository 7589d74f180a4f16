/*
 * Measures and outputs one line of report columns along two separate routes. The Qt route,
 * MeasureHeight and Paint, lays out rich and wrapped texts with QTextDocument and moves the
 * caller's rectangle down past the line. The native route, GetLineHeight and Draw, uses the font
 * metrics that MapToWindow stores, so MapToWindow has to run before Draw. Column widths are in
 * hundredths of an inch and are scaled to the density of the target on both routes.
 */
#include "reports/engine/XiRwOutputLine.h"

#include "host/native/XinDraw.h"
#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <optional>
#include <string>

XI_DEFINE_IDENTITY(XiRwOutputLineImp)
XI_DEFINE_IDENTITY(XiRwOutputColumnImp)

namespace {

// The mark has no closing bracket, so a longer doctype declaration matches too. The search is
// case-sensitive and finds the mark anywhere in the text, not only at its start.
const char* const kRichTextMark = "<!DOCTYPE html";
//! The gap between painted columns, in device units.
constexpr int32_t kPaintGap = 3;

bool IsRichText(const QString& text) { return text.contains(QLatin1String(kRichTextMark)); }

//! Report texts are 8-bit: Latin-1, as every Qt string of the report model.
QString QtText(const XiString& text) { return text.ToQString(); }

//! The next piece of the text no wider than the width in the native font,
//! broken after the last blank that keeps it in; one character at least. The
//! text keeps the rest, without the blanks the break consumed.
std::string NextNativePiece(std::string& text, int32_t width, XinFont* font) {
  // Each round measures the whole prefix, not single characters. At 10 units a character and width
  // 60, "TOTAL SUM DUE" stops at the S with the last blank at index 5; the piece is "TOTAL" and
  // "SUM DUE" remains.
  size_t fits = 0;
  size_t lastBreak = std::string::npos;
  while (fits < text.size() && text[fits] != '\n' && text[fits] != '\r') {
    if (XinFontTextWidthGet(font, text.c_str(), static_cast<int32_t>(fits + 1)) > width)
      break;
    if (text[fits] == ' ')
      lastBreak = fits;
    ++fits;
  }
  size_t cut = fits;
  if (fits < text.size() && text[fits] != '\n' && text[fits] != '\r' && lastBreak != std::string::npos)
    cut = lastBreak + 1;
  // One character is taken even if none fits the width; otherwise the text would never get shorter
  // and the loop in Draw would not end.
  cut = std::max<size_t>(cut, std::min<size_t>(1, text.size()));
  std::string piece = text.substr(0, cut);
  size_t rest = cut;
  // A carriage return and line feed pair counts as one break: "AB\r\nCD" gives "AB" and leaves
  // "CD".
  if (rest < text.size() && text[rest] == '\r')
    ++rest;
  if (rest < text.size() && text[rest] == '\n')
    ++rest;
  text.erase(0, rest);
  while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\r' || piece.back() == '\n'))
    piece.pop_back();
  return piece;
}

//! The text up to its first carriage return, line feed or form feed.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find_first_of("\r\n\f")); }

// The arguments run top, left, bottom, right, the field order of XinRect, unlike Qt's rectangles,
// which begin with left.
void ClipTo(XinWindow* window, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  const XinRect clip{top, left, bottom, right};
  XinWindowClipSet(window, &clip);
}

} // namespace

int32_t XiRwScaleHundredths(int32_t unitsPerInch, int32_t hundredths) {
  // The product is formed in 64 bits so that large widths cannot overflow it. The division drops
  // the fraction: 33 hundredths at 96 units per inch is 31.68 and gives 31.
  return static_cast<int32_t>(static_cast<int64_t>(hundredths) * unitsPerInch / 100);
}

void XiRwOutputLineImp::SetMetrics(int16_t leading, int16_t ascent, int16_t descent) {
  leading_ = leading;
  ascent_ = ascent;
  descent_ = descent;
}

void XiRwOutputLineImp::MapToWindow(XinWindow* window) {
  if (!window)
    return;
  XinFont* font = GetNativeFont()->GetNativeFont();
  // The font is mapped to the window before its metrics are read. Once mapped_ is set, TextWidth
  // measures with the native font instead of Qt's.
  XinWindowFontMap(window, font);
  int32_t leading = 0, ascent = 0, descent = 0;
  XinFontMetricsGet(font, &leading, &ascent, &descent);
  SetMetrics(static_cast<int16_t>(leading), static_cast<int16_t>(ascent), static_cast<int16_t>(descent));
  mapped_ = 1;
}

// Built on first use and then kept, so a change of font_ reaches native output only if nativeFont_
// is emptied. Qt reports a point size of -1 for a font sized in pixels, which becomes 0 here.
const XiFont& XiRwOutputLineImp::GetNativeFont() const {
  if (!nativeFont_)
    nativeFont_ = XiFont(new XiFontImp(0, font_.pointSize() > 0 ? font_.pointSize() : 0, font_.bold(), font_.italic(),
                                       font_.underline()));
  return nativeFont_;
}

// A line without columns counts as blank too.
bool XiRwOutputLineImp::IsBlank() const {
  for (int32_t index = 0; index < columns_.Count(); ++index)
    if (!(*columns_.SlotAt(index))->IsEmpty())
      return false;
  return true;
}

int32_t XiRwOutputLineImp::GetFontHeight() const { return QFontMetrics(font_).height(); }

// Until native metrics are set their sum is zero, and the height of the Qt font stands in.
int32_t XiRwOutputLineImp::DeviceLineHeight() const {
  const int32_t metrics = leading_ + ascent_ + descent_;
  return metrics > 0 ? metrics : GetFontHeight();
}

int32_t XiRwOutputLineImp::TextWidth(const XiString& text) const {
  if (mapped_)
    return XinFontTextWidthGet(GetNativeFont()->GetNativeFont(), text.GetText(), text.GetLength());
  return QFontMetrics(font_).horizontalAdvance(QtText(text));
}

// The number of lines is estimated from the full text width, without breaking the text into
// pieces. The tallest wrapped column (alignment 3) decides; the other columns count as one line.
int32_t XiRwOutputLineImp::GetLineHeight(int32_t unitsPerInch) const {
  int32_t lines = 1;
  for (int32_t index = 0; index < columns_.Count(); ++index) {
    const XiRwOutputColumnImp& column = **columns_.SlotAt(index);
    if (column.GetAlignment() != 3)
      continue;
    const int32_t width = XiRwScaleHundredths(unitsPerInch, column.GetWidth());
    // Also keeps the division below from dividing by zero.
    if (width <= 0)
      continue;
    const int32_t text = TextWidth(column.GetText());
    // Rounds up: a text of 250 units in a column of 100 needs 3 lines, one of 200 needs 2.
    lines = std::max(lines, (text + width - 1) / width);
  }
  return lines * DeviceLineHeight();
}

int32_t XiRwOutputLineImp::MeasureHeight(QPaintDevice* device) const {
  if (!device)
    return 0;
  const std::pair<int32_t, int32_t> density(device->logicalDpiX(), device->logicalDpiY());
  // The cached height is keyed by device and density only. Code that changes a column's text, font
  // or width has to reset the cache as well, or the old height comes back.
  if (measuredDevice_ == device && measuredDensity_ == density)
    return measuredHeight_;
  // Only rich and word-wrapped texts need a layout: the document is made for the first of them.
  std::optional<QTextDocument> document;
  qreal height = 0;
  for (int32_t index = 0; index < columns_.Count(); ++index) {
    const XiRwOutputColumnImp& column = **columns_.SlotAt(index);
    const QString text = QtText(column.GetText());
    const bool rich = IsRichText(text);
    if (!rich && column.GetAlignment() != 3) {
      height = std::max(height, static_cast<qreal>(QFontMetrics(column.GetFont(), device).lineSpacing()));
      continue;
    }
    if (!document) {
      document.emplace();
      // The layout needs the device before the size is asked for, so that point sizes are resolved
      // at its density and not at the screen's.
      document->documentLayout()->setPaintDevice(device);
    }
    document->setDefaultFont(column.GetFont());
    document->setTextWidth(XiRwScaleHundredths(density.first, column.GetWidth()));
    if (rich)
      document->setHtml(text);
    else
      document->setPlainText(text);
    height = std::max(height, document->size().height());
  }
  measuredDevice_ = device;
  measuredDensity_ = density;
  // The fraction is cut off: 17.6 becomes 17.
  measuredHeight_ = static_cast<int32_t>(height);
  return measuredHeight_;
}

// The rectangle is both input and output: its top moves down by the height of this line, so the
// same rectangle can be passed on to the next line.
void XiRwOutputLineImp::Paint(QPainter& painter, QRectF& rect) const {
  const QPen pen = painter.pen();
  const QFont font = painter.font();
  QPaintDevice* device = painter.device();
  const int32_t density = device ? device->logicalDpiX() : 96;
  QRectF cell(rect.left(), rect.top(), rect.width(), MeasureHeight(device));
  // The brush fills the line's own band: the rectangle below it is the next lines' room.
  painter.fillRect(cell, brush_);
  for (int32_t index = 0; index < columns_.Count(); ++index) {
    const XiRwOutputColumnImp& column = **columns_.SlotAt(index);
    painter.setFont(column.GetFont());
    // A column without a valid colour of its own takes the line's text colour.
    painter.setPen(column.GetColor().isValid() ? column.GetColor() : textColor_);
    cell.setWidth(XiRwScaleHundredths(density, column.GetWidth()));
    const QString text = QtText(column.GetText());
    if (IsRichText(text)) {
      // drawContents paints from the origin, so the painter is shifted to the cell; save and
      // restore keep that shift from reaching the next column.
      painter.save();
      QTextDocument document;
      document.setDefaultFont(column.GetFont());
      document.documentLayout()->setPaintDevice(device);
      document.setTextWidth(cell.width());
      document.setHtml(text);
      painter.translate(cell.topLeft());
      document.drawContents(&painter);
      painter.restore();
    } else {
      int flags = Qt::AlignLeft | Qt::AlignTop;
      if (column.GetAlignment() == 1)
        flags = Qt::AlignRight;
      else if (column.GetAlignment() == 2)
        flags = Qt::AlignHCenter | Qt::AlignVCenter;
      else if (column.GetAlignment() == 3)
        flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
      painter.drawText(cell, flags, text);
    }
    // The next cell begins after the gap: at 96 units per inch a first column of 100 hundredths
    // covers 0 to 96 and the second starts at 99.
    cell.moveLeft(cell.right() + kPaintGap);
  }
  rect.setTop(rect.top() + cell.height());
  // The pen and font were set for each column outside save and restore, so the caller's own are
  // put back here.
  painter.setFont(font);
  painter.setPen(pen);
}

void XiRwOutputLineImp::Draw(XinWindow* window, int32_t unitsPerInch, int32_t left, int32_t top,
                             int32_t background) const {
  // Kinds outside the range from kPageHeader to kDetail draw nothing, not even their background.
  if (!window || kind_ < kPageHeader || kind_ > kDetail)
    return;
  XinRect client{0, 0, 0, 0};
  XinWindowRectGet(window, &client);
  const int32_t height = GetLineHeight(unitsPerInch);
  // With 0xFFFFFF no band is filled and whatever the window shows there stays. Any other value
  // fills the full client width over the estimated line height.
  if (background != 0xFFFFFF) {
    const XinRect band{top, client.left, top + height, client.right};
    XinWindowClipSet(window, &band);
    XinDrawTools fill;
    XinDrawToolsDefaultInit(&fill);
    fill.pen.pattern = 0;
    fill.brush.pattern = 1;
    fill.brush.color = background;
    XinWindowDrawToolsSet(window, &fill);
    XinWindowRectDraw(window, &band);
  }
  // Fresh default tools replace those of the fill before any text is drawn.
  XinDrawTools tools;
  XinDrawToolsDefaultInit(&tools);
  XinWindowDrawToolsSet(window, &tools);
  XinFont* font = GetNativeFont()->GetNativeFont();
  // Text is placed by its baseline. With leading 2, ascent 11 and descent 3, a line at top 100 has
  // its baseline at 113, and the third wrapped piece lies two steps of 16 lower, at 145.
  const int32_t y = top + leading_ + ascent_;
  const int32_t step = leading_ + ascent_ + descent_;
  int32_t before = 0;
  for (int32_t index = 0; index < columns_.Count(); ++index) {
    const XiRwOutputColumnImp& column = **columns_.SlotAt(index);
    // Edges are scaled from the running total, so rounding does not add up. Three columns of 33
    // hundredths at 96 units per inch end at 31, 63 and 95; adding 31 three times would end at 93.
    const int32_t x0 = left + XiRwScaleHundredths(unitsPerInch, before);
    before += column.GetWidth();
    const int32_t x1 = left + XiRwScaleHundredths(unitsPerInch, before);
    std::string text(column.GetText().GetText());
    if (column.GetAlignment() == 3) {
      // Wrapped text may run down to the bottom of the window, since the line height is only an
      // estimate. The right edge stops one unit before the next column.
      ClipTo(window, top, x0, client.bottom, x1 - 1);
      // An empty piece draws nothing but still advances the line count, so the pieces after it
      // keep their vertical place.
      for (int32_t line = 0; !text.empty(); ++line) {
        const std::string piece = NextNativePiece(text, x1 - x0, font);
        if (!piece.empty())
          XinWindowTextDraw(window, font, x0, y + line * step, piece.c_str(), static_cast<int32_t>(piece.size()));
      }
      continue;
    }
    ClipTo(window, top, x0, y + descent_, x1 - 1);
    // Columns that do not wrap show only the text before the first line break or form feed.
    text = FirstLine(text);
    const auto length = static_cast<int32_t>(text.size());
    const int32_t width = XinFontTextWidthGet(font, text.c_str(), length);
    // For edges 0 and 100 and a text of 40, right alignment starts at 59 and centring at 29. A
    // text wider than its column starts left of x0 when right-aligned, and the clip cuts off its
    // beginning.
    int32_t x = x0;
    if (column.GetAlignment() == 1)
      x = x1 - 1 - width;
    else if (column.GetAlignment() == 2)
      x = (x0 + x1 - 1 - width) / 2;
    XinWindowTextDraw(window, font, x, y, text.c_str(), length);
  }
  // Removes the clip of the last column, which would otherwise confine whatever is drawn in the
  // window next.
  XinWindowClipSet(window, nullptr);
}
