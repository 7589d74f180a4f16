/*
 * Draws push buttons, tabs and tab panes in the look of the window's Qt style. One flag, shared by
 * the whole program, switches the styles: without it buttons get a plain classic drawing and tabs
 * are not drawn at all. A button is painted straight onto the given painter or the window's own. A
 * tab is first built in an image, because it may have to be mirrored for the bottom edge and
 * turned for a side, and only the finished image reaches the window.
 */
#include "host/native/XinThemed.h"

#include "host/frame/XIDC.h"
#include "host/frame/XinTabControl.h"
#include "host/native/XinDraw.h"
#include "host/native/XinQtRect.h"
#include "host/native/XinText.h"
#include "host/native/XinWindowRecord.h"

#include <QApplication>
#include <QPainter>
#include <qdrawutil.h>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QWidget>

#include <algorithm>

namespace {

bool g_styles = true;

// Right and bottom are excluded, so the plain difference is the size: left 10 and right 30 give a
// width of 20.
QRect Box(const XinRect& rect) {
  return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

QStyle* Style(XinWindow* window) {
  return window && window->host ? window->host->style() : QApplication::style();
}

// Draws in layers from the outside in: a black frame when focused, which shrinks the remaining
// area by a pixel on each side, then the face, the edge and the label. State 3 is the pressed
// button, with a flat dark edge instead of the raised one.
void ClassicButton(QPainter* painter, QRect area, const QString& text, int32_t state, bool focused,
                   bool disabled) {
  const QPalette palette = QApplication::palette();
  if (focused) {
    painter->setPen(Qt::black);
    painter->setBrush(Qt::NoBrush);
    // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width and
    // height, hence the smaller rectangle.
    painter->drawRect(area.adjusted(0, 0, -1, -1));
    area.adjust(1, 1, -1, -1);
  }
  painter->fillRect(area, palette.color(QPalette::Button));
  if (state == 3) {
    painter->setPen(palette.color(QPalette::Dark));
    painter->drawRect(area.adjusted(0, 0, -1, -1));
  } else {
    qDrawShadePanel(painter, area, palette, false, 2);
  }
  if (text.isEmpty())
    return;
  QRect textArea = area;
  // The label of a pressed button moves with it, one pixel right and down.
  if (state == 3)
    textArea.translate(1, 1);
  const int flags = Qt::AlignCenter | Qt::TextWordWrap;
  if (disabled) {
    // A disabled label looks engraved: a light copy goes one pixel right and down first, and the
    // dark text then covers most of it.
    painter->setPen(palette.color(QPalette::Light));
    painter->drawText(textArea.translated(1, 1), flags, text);
    painter->setPen(palette.color(QPalette::Dark));
  } else {
    painter->setPen(palette.color(QPalette::ButtonText));
  }
  painter->drawText(textArea, flags, text);
}

// Mirrors `count` scan lines of the image from line `first` top to bottom; the lines
// outside that band stay where they are.
void MirrorBand(QImage& image, int first, int count) {
  // The band is cut at the image's end: in an image of 20 lines, first 2 and count 30 leave 18.
  // With an odd count the middle line stays in place.
  count = std::min(count, image.height() - first);
  if (first < 0 || count < 2)
    return;
  const auto bytes = static_cast<size_t>(image.bytesPerLine());
  for (int line = 0; line < count / 2; ++line) {
    uchar* upper = image.scanLine(first + line);
    std::swap_ranges(upper, upper + bytes, image.scanLine(first + count - 1 - line));
  }
}

} // namespace

bool XinVisualStylesAvailable() {
  return g_styles;
}

void XinVisualStylesAvailableSet(bool available) {
  g_styles = available;
}

// The order of the tests is the priority: a pressed button gives 3 even when it is disabled, and
// the pointer over a focused button gives 2, not 5.
int32_t XinThemedButtonState(uint8_t pressed, uint8_t focused, uint8_t disabled, uint8_t is_default, uint8_t hot) {
  if (pressed)
    return 3;
  if (disabled)
    return 4;
  if (hot)
    return 2;
  if (focused || is_default)
    return 5;
  return 1;
}

// Answers 1 only when the visual style drew the button. The classic drawing also answers 0, so 0
// does not mean that nothing was painted. The content rectangle is written only on the styled
// path, and the window needs a draw context even when a painter is given.
int16_t XinDrawThemedButton(XinWindow* window, QPainter* given, const XinRect* rect, const char* text,
                            uint8_t pressed, uint8_t focused, uint8_t disabled, uint8_t is_default, uint8_t hot,
                            XinRect* content) {
  if (!rect || !XinWindowDrawContextGet(window))
    return 0;
  XinDrawCall call(given ? nullptr : window);
  QPainter* painter = given ? given : call.Painter();
  if (!painter)
    return 0;
  const QRect area = Box(*rect);
  const QString label = XinTextFrom(text, -1);
  const int32_t state = XinThemedButtonState(pressed, focused, disabled, is_default, hot);
  painter->save();
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter->setBackgroundMode(Qt::TransparentMode);
  if (!g_styles) {
    ClassicButton(painter, area, label, state, focused != 0, disabled != 0);
  } else {
    QStyle* style = Style(window);
    QStyleOptionButton option;
    option.rect = area;
    option.text = label;
    option.palette = QApplication::palette();
    option.state = QStyle::State_Raised;
    if (state != 4)
      option.state |= QStyle::State_Enabled;
    else
      option.palette.setCurrentColorGroup(QPalette::Disabled);
    // Sunken replaces raised, since the two flags describe opposite edges.
    if (state == 3)
      option.state = (option.state | QStyle::State_Sunken) & ~QStyle::State_Raised;
    if (state == 2)
      option.state |= QStyle::State_MouseOver;
    if (is_default)
      option.features |= QStyleOptionButton::DefaultButton;
    style->drawControl(QStyle::CE_PushButtonBevel, &option, painter);
    if (!label.isEmpty())
      style->drawControl(QStyle::CE_PushButtonLabel, &option, painter);
    if (content)
      *content = XinRectFromQt(style->subElementRect(QStyle::SE_PushButtonContents, &option));
  }
  if (focused) {
    QStyleOptionFocusRect focus;
    // The focus rectangle lies three pixels inside the edge and follows the focused argument, not
    // the state, so a pressed button with the focus shows it too.
    focus.rect = area.adjusted(3, 3, -3, -3);
    focus.palette = QApplication::palette();
    focus.state = QStyle::State_Enabled | QStyle::State_HasFocus;
    Style(window)->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
  }
  painter->restore();
  call.Shown(area);
  return g_styles ? 1 : 0;
}

int16_t XinDrawThemedTab(XinWindow* window, int32_t index, const char* text, const XinRect* rect, int32_t flags) {
  if (!rect || !XinWindowDrawContextGet(window) || !g_styles)
    return 0;
  // The flags combine: 10, for example, is 2 + 8, a selected tab at the bottom.
  const bool pane = flags & 1, selected = flags & 2, hot = flags & 4, bottom = flags & 8, vertical = flags & 16,
             disabled = flags & 32;
  int width = rect->right - rect->left, height = rect->bottom - rect->top;
  if (width <= 0 || height <= 0)
    return 0;
  // A vertical tab is drawn lying down and turned at the end.
  if (vertical)
    std::swap(width, height);
  // A selected tab is one line taller than its rectangle. The format has no transparency, so the
  // window colour is filled in first for the pixels that the style leaves alone.
  QImage image(width, height + (selected ? 1 : 0), QImage::Format_RGB32);
  image.fill(QApplication::palette().color(QPalette::Window));
  QStyle* style = Style(window);
  {
    // The inner block ends this painter before the image's lines are swapped below.
    QPainter painter(&image);
    const QRect local(0, 0, width, height + (selected ? 1 : 0));
    if (pane) {
      QStyleOptionTabWidgetFrame option;
      option.rect = local;
      option.palette = QApplication::palette();
      option.state = QStyle::State_Enabled;
      option.shape = QTabBar::RoundedNorth;
      style->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter);
    } else {
      QStyleOptionTab option;
      option.rect = local;
      option.palette = QApplication::palette();
      option.shape = QTabBar::RoundedNorth;
      option.state = disabled ? QStyle::State_None : QStyle::State_Enabled;
      if (selected)
        option.state |= QStyle::State_Selected;
      if (hot && !disabled)
        option.state |= QStyle::State_MouseOver;
      option.position = QStyleOptionTab::Middle;
      style->drawControl(QStyle::CE_TabBarTabShape, &option, &painter);
    }
  }
  // Tabs at the bottom are the top tabs mirrored top to bottom. A pane lying at the bottom
  // keeps its first three lines and its last one, so that its edge meets the tabs below it;
  // a standing pane at the bottom has a narrower band mirrored back once more.
  if (bottom) {
    const bool lyingPane = pane && !vertical;
    MirrorBand(image, lyingPane ? 3 : 0, lyingPane ? height - 4 : image.height());
    if (pane && vertical)
      MirrorBand(image, 2, height - 4);
  }
  // Text and picture are drawn after the mirroring, which would otherwise turn them upside down,
  // but before the turn, so that they run along a vertical tab.
  if (!pane && index >= 0 && text) {
    // The text's place inside the tab, as the platform's tab control lays it out.
    QRect area(0, 0, width, height);
    // Traced for an unselected top tab of 80 by 20: the area ends up from 4 to 74 across and from
    // 4 to 20 down, both ends included. Selected, it ends at 19 instead.
    area.setBottom(area.bottom() + (selected ? -1 : 2));
    area.setLeft(area.left() + (bottom ? 3 : 6));
    area.setTop(area.top() + (bottom ? 3 : 2) + (selected ? 1 : bottom ? 0 : 3));
    area.translate(-2, 0);
    area.setRight(area.right() - 3);
    area.translate(bottom ? -1 : 0, selected ? 1 : -1);
    QPainter painter(&image);
    // A tab control's tab shows its image at the left, the text after it.
    if (window->kind == XinNativeKind::TabControl)
      if (const QImage* picture = static_cast<CXinTabControl*>(window->host.data())->TabImage(index)) {
        // The picture is centred on the text area's height, and the text then gets what remains
        // after a gap of three pixels.
        painter.drawImage(area.left(), area.top() + (area.height() - picture->height()) / 2, *picture);
        area.setLeft(area.left() + picture->width() + 3);
      }
    painter.setFont(QApplication::font());
    painter.setPen(QApplication::palette().color(disabled ? QPalette::Disabled : QPalette::Active,
                                                 QPalette::ButtonText));
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, XinTextFrom(text, -1));
  }
  // Turned: row i of the result is column i of the tab lying down; a tab
  // (not the pane) is then stored bottom-up, so that its text reads upwards.
  if (vertical) {
    // This matrix exchanges x and y, so the pixel at (5, 2) lands at (2, 5) and the image regains
    // the upright proportions of the caller's rectangle.
    image = image.transformed(QTransform(0, 1, 1, 0, 0, 0));
    if (!pane)
      image = image.mirrored(false, true);
  }
  XinDrawCall call(window);
  QPainter* painter = call.Painter();
  if (!painter)
    return 0;
  painter->save();
  painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter->drawImage(rect->left, rect->top, image);
  painter->restore();
  // The image's own size is reported, not the rectangle's, because it includes the extra line of a
  // selected tab, which is a column once turned.
  call.Shown(QRect(rect->left, rect->top, image.width(), image.height()));
  return 1;
}
