// The text editor's paint pass onto a Qt painter whose coordinates are those
// of the editor's window: the background left of the scroll-bar column, the
// frame, the visible rows with each piece's colours and the selection (white
// on black), the splitter and the caret.
//
//   row:  a b c → ␉ · · · x y ¶        a tab widens to the next multiple of
//         0 1 2 3 4         5 6 7      kTabWidth columns when drawn, but
//         (columns of the caret)       counts one column for the caret
#pragma once

#include "editor/XiTextEditorCore.h"

#include <QFont>
#include <QPainter>

namespace xitexteditor {

//! The width of a tab in columns, both for drawing and for the key input's tab
//! stops: one value, whatever else would set it.
constexpr int32_t kTabWidth = 4;
//! The caret's width in pixels.
constexpr int32_t kCaretWidth = 2;

//! The font the editor draws with: the given one when every character has the
//! width of "X", else the system's fixed-pitch font in its size and style, its
//! characters spaced to whole pixels. The layout, the caret, the mouse and the
//! scrolling count columns of one width in pixels, so a proportional font would
//! draw the text off the columns they count.
QFont GridFont(const QFont& font);
//! The font's metrics as the layout takes them.
XiTextMetrics MetricsOf(const QFont& font);
//! The caret's rectangle, cut to the text area; empty when it lies outside.
XinRect CaretRect(const XiTextEditorView& view, int32_t leftColumn);
//! Paints the whole editor (inside the painter's clip, when it has one) and lays
//! its rows out again; the caret is drawn too unless the window shows its own.
void Paint(QPainter& painter, XiTextEditorCore& editor, const QFont& font, bool drawCaret = true);

} // namespace xitexteditor
