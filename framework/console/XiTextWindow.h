// The console text window: a scrolling output window of text lines over a
// native window, for the console control and the script actions that open a
// console. Lines are appended at the bottom and the view follows them; each
// line is drawn in the window's font or in a font of its own, with inline
// markers of three characters ("{b}" bold, "{n}" normal, any other letter in
// braces keeps the current style) that are not drawn. A line capacity turns
// the window into a ring that drops its oldest lines; the remaining lines keep
// their places, so the space above them stays empty when scrolled back.
//
// Scroll positions are percentages of the scroll range. A top-level console
// uses its own window's scroll bars; a console inside a window makes the
// scroll-bar controls 501 (vertical, right edge) and 502 (horizontal, bottom
// edge) that its caller asked for, or is handed scroll bars made elsewhere.
//
// Every function looks the window up in the process-wide list of consoles
// first and does nothing for any other window. Main thread only.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>
#include <deque>
#include <string>

//! One line of a console.
struct XiTextLine {
  std::string text;
  int32_t top = 0;    //!< pixels from the top of the text
  int32_t height = 0;
  XinFont* font = nullptr; //!< the line's own font (mapped to the window), or null
  int32_t ascent = 0, descent = 0, leading = 0; //!< of the own font
};

//! What a console keeps: the record held as its window's application data.
struct XiTextWindowRecord {
  int32_t capacity = -1;    //!< lines kept; -1 unlimited
  XinFont* font = nullptr;  //!< a copy of the font given at creation
  int32_t leading = 1, ascent = 0, descent = 0, lineHeight = 1;
  int32_t averageWidth = 1;
  int16_t hold = 0;         //!< while set, appending does not repaint
  std::deque<XiTextLine> lines;
  int32_t visibleHeight = 0, visibleWidth = 0;
  int32_t hOffset = 0, vOffset = 0;
  int32_t textHeight = 0;   //!< the bottom of the last line
  int32_t textWidth = 0;    //!< 120 average characters
  XinWindow* window = nullptr;
  XinWindow* parent = nullptr;       //!< null for a top-level console
  XinWindow* hBar = nullptr;         //!< the window itself for a top-level console
  XinWindow* vBar = nullptr;
  bool askedHBar = false, askedVBar = false;
  int32_t hBarHeight = 0, vBarWidth = 0;
  int16_t closeDestroys = 0;
  int16_t keep = 0;         //!< a close or destroy only hides the window
};

//! Control ids of the scroll-bar controls of a console inside a window.
inline constexpr int32_t kXiTextWindowVBarId = 501, kXiTextWindowHBarId = 502;
//! The menu command that asks the application to quit.
inline constexpr int32_t kXiTextWindowQuitCommand = 32009;
//! The console's background colour.
inline constexpr int32_t kXiTextWindowBackground = 0xC0C0C0;

//! A console window; null when the native window cannot be made. The rectangle is in the parent's client
//! coordinates (the main window's client area for a top-level console).
XinWindow* TextWindowCreate(const char* title, const XinFont* font, int32_t capacity, XinWindow* parent,
                            const XinRect* rect, int16_t closeDestroys, int16_t horizontalBar, int16_t verticalBar,
                            int16_t keep);
//! Appends a line in the window's font, or (font not null) in a copy of that font.
void TextWindowAddLine(XinWindow* window, const char* text, const XinFont* font);
void TextWindowHold(XinWindow* window);
//! Ends a hold: the view returns to the first line and the window repaints whole.
void TextWindowRelease(XinWindow* window);
void TextWindowSetHScrollBar(XinWindow* window, XinWindow* bar);
void TextWindowSetVScrollBar(XinWindow* window, XinWindow* bar);
//! With the keep flag only hides the window; otherwise frees the console and destroys its window.
void TextWindowDestroy(XinWindow* window);
void TextWindowForceDestroy(XinWindow* window);
//! The console's event handling (also for scroll events of bars made elsewhere).
void TextWindowEvent(XinWindow* window, XinEvent* event);

//! The console's record, or null when the window is not a console.
XiTextWindowRecord* TextWindowRecordGet(XinWindow* window);
//! The number of open consoles.
int32_t TextWindowCount();
//! Destroys every console made with the keep flag (the consoles that scripts open, which a close only
//! hides) with its window, at the end of the run; consoles inside windows go with their controls.
void CloseAllConsoles();

//! A line's text cut into its style segments: each segment's text and whether it is bold.
struct XiTextSegment {
  std::string text;
  bool bold = false;
};
//! At most 20 segments; what follows the twentieth marker stays in the last segment.
std::deque<XiTextSegment> TextWindowSegments(const std::string& text);
