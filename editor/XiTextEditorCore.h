// The text editor control apart from its native window: the buffer it owns,
// the view, the two panes with their top lines, the horizontal scroll shared
// by both, the geometry of the text area and the status text. The framework
// control hands it its rectangle and font metrics and shows what it asks for.
//
//   R.top ----------------------------------------------+
//   | topMargin                                      |sb|
//   | upper pane: upperTopLine at its top            |  |   splitPos from R.top
//   +== splitter (6 pixels) =========================+--+
//   | lower pane: lowerTopLine at its top            |  |
//   | bottomMargin, then the horizontal bar          |  |
//   R.bottom -------------------------------------------+
#pragma once

#include "core/XiString.h"
#include "editor/XiEditBuffer.h"
#include "editor/XiTextEditorView.h"

#include <cstdint>
#include <functional>
#include <string>

//! A scroll bar's settings: range 0 to maximum, the page and the thumb's position.
struct XiTextEditorBar {
  int32_t maximum = 0;
  int32_t page = 0;
  int32_t position = 0;
};

class XiTextEditorCore : public XiEditBufferEditor {
public:
  //! activePane values.
  static constexpr int32_t kUpperPane = 2;
  static constexpr int32_t kLowerPane = 1;
  //! The vertical scroll bar's width.
  static constexpr int32_t kScrollBarWidth = 16;

  //! A new empty buffer with this editor attached.
  XiTextEditorCore();
  XiTextEditorCore(const XiTextEditorCore&) = delete;
  XiTextEditorCore& operator=(const XiTextEditorCore&) = delete;
  //! Detaches from the buffer, which may outlive the editor.
  ~XiTextEditorCore() override;

  // What the buffer asks of its editor.
  void RecomputeLayout() override;
  void MoveCaretTo(int32_t position) override;
  void RepaintAll() override;
  void SetReadOnly(bool flag) override;

  //! Takes the buffer (the old one lets go of this editor); scroll positions and caret to 0.
  void SetBuffer(const XiEditBuffer& buffer);
  //! A new empty buffer in place of the old one; the caret to 0.
  void Clear();
  //! Appends at the end; repaints only when the end was in a visible row.
  void AppendText(const XiString& text);
  //! Reads the file into the buffer; false, changing nothing, when it cannot be read.
  bool LoadFile(const XiString& path);
  //! Writes the buffer to the loaded file as a whole: the file is replaced only once
  //! every byte is written, so a failed save leaves it as it was. False without a
  //! file name or when the save fails; the buffer stays modified then.
  bool SaveFile();

  //! The top line of the active pane.
  int32_t GetTopLine() const { return activePane == kUpperPane ? upperTopLine : lowerTopLine; }
  void SetTopLine(int32_t line) { (activePane == kUpperPane ? upperTopLine : lowerTopLine) = line; }
  //! The active pane's text area inside the rectangle.
  XinRect GetTextRect() const;
  //! The rectangle with the editor's own bottom and right.
  XinRect GetRect() const { return XinRect{rect.top, rect.left, bottom, right}; }
  void SetRect(const XinRect& rectangle);
  //! At least 40 pixels below the top.
  void SetBottom(int32_t y);
  //! At least 100 pixels right of the left edge, or minimumRight when that is kept.
  void SetRight(int32_t x);
  void SetMinimumRight(int32_t x);
  //! The natural size in pixels (columns × rows of the font).
  void ComputeSize(int32_t* width, int32_t* height) const;

  //! Sets the text area and lays out the active pane's visible rows.
  void Relayout();
  //! The content height ((newlines + 4) rows) and width (1024 columns).
  void UpdateContentMetrics();
  //! Shows "Line %d, Col %d" for the caret.
  void ShowStatus();
  //! The number of whole rows the active pane shows.
  int32_t VisibleRows() const;
  //! Brings a caret row outside the active pane to its middle, then scrolls the
  //! columns by steps of 12 until the caret's column is shown.
  void EnsureCaretVisible();

  // The caret: shown only while it is on, the editor holds the focus and its window is active.
  void CaretOn();
  void CaretOff();
  void SetCaretWanted(bool flag);
  void SetCaretAllowed(bool flag);
  bool IsCaretVisible() const { return view.caretShown && view.caretWanted && view.caretAllowed; }

  // The selection: [selStart, selEnd) between the anchor and the moving end.
  bool HasSelection() const { return view.selStart >= 0 && view.selStart < view.selEnd; }
  //! Keeps an anchor already set; an empty stretch leaves no selection.
  void SetSelection(int32_t anchor, int32_t position);
  void ClearSelection();
  //! Deletes the selected text, the caret at its start; false without a selection.
  bool DeleteSelection();
  //! Places the caret at the position with the goal column, scrolled into view.
  void PlaceCaret(int32_t position, int32_t goal);
  //! Sounds the beep (onBeep when set).
  void Beep();

  //! Scrolls the active pane: kind 0 a line up, 1 a line down, 2 a page up, 3 a
  //! page down, 4 to the line; the first line stays between 0 and the last line.
  //! The caret keeps its place in the text.
  void ScrollVertical(int32_t kind, int32_t line = 0);
  //! The same for the columns of both panes (kind 4 to the column): pages of the
  //! visible columns less 3, the left column at most contentColumns less them.
  void ScrollHorizontal(int32_t kind, int32_t column = 0);
  //! The columns of the text area (the width less the margins and the bar, in "X" widths).
  int32_t VisibleColumns() const;
  //! When the caret's row lies outside the active pane, scrolls so that it stands
  //! in the middle (never above line 0) and repaints the whole control.
  void CenterCaretLine();
  //! The pane's vertical bar: range 0 to the lines + 4 with the visible rows as
  //! page and the top line as position, or 0 to 100 with page 100 when the text is
  //! shorter than the pane. A top line past the range is pulled back first.
  XiTextEditorBar VerticalBar(int32_t pane);
  //! The horizontal bar: range 0 to contentColumns, page the visible columns, position leftColumn.
  XiTextEditorBar HorizontalBar() const;

  //! Asks for the rectangle to be painted again (onInvalidate when set).
  void Invalidate(const XinRect& area);
  //! Moves the text area's pixels by (dx, dy) through onScroll, which paints the
  //! uncovered strip; without it, or by a whole area or more, repaints the control.
  void ScrollTextArea(int32_t dx, int32_t dy);
  //! The text area's rows first to last of the active pane; -1 keeps the area's top (first)
  //! or bottom (last).
  void InvalidateRows(int32_t first, int32_t last);

  XiTextEditorView view;
  XiEditBuffer buffer;
  XiTextMetrics metrics;
  XiString fileName;
  //! The frame's pen; only the low 24 bits reach the device.
  uint32_t frameColor = 0x80000000u;
  bool readOnly = false;
  //! A typed character replaces the one at the caret.
  bool overwriteMode = false;
  bool contentDirty = true;
  bool metricsStale = true;
  bool keepMinimumRight = false;
  int32_t hScrollHeight = 0;
  int32_t upperTopLine = 0;
  int32_t lowerTopLine = 0;
  int32_t leftColumn = 0;
  int32_t contentHeight = 0;
  int32_t contentColumns = 0;
  int16_t splitPos = 0;
  bool splitDragging = false;
  //! Where the splitter was last painted; all -1 when none was.
  XinRect splitterRect{-1, -1, -1, -1};
  //! A drag selection holds the mouse; it began at dragAnchor.
  bool mouseCaptured = false;
  int32_t dragAnchor = 0;
  int32_t dragScrollCount = 0;
  bool splitAllowed = false;
  int32_t activePane = kUpperPane;
  int32_t columns = 80;
  int32_t rows = 20;
  //! Top and left; bottom and right are the editor's own below.
  XinRect rect{0, 0, 0, 0};
  int32_t bottom = 0;
  int32_t right = 0;
  int32_t minimumRight = 0;
  //! The status text last shown.
  std::string status;
  //! Counts the requests to repaint the whole control.
  int32_t repaintCount = 0;
  //! Called with every status text shown; may be empty.
  std::function<void(const std::string&)> onStatus;
  //! Called in place of the system beep when set.
  std::function<void()> onBeep;
  //! Called with every area to paint again; may be empty.
  std::function<void(const XinRect&)> onInvalidate;
  //! Called to move the pixels of an area by (dx, dy) and paint what they uncover; may be empty.
  std::function<void(const XinRect&, int32_t, int32_t)> onScroll;
  //! When the window is resized, the bottom (right edge) follows its height (width).
  bool followHeight = false;
  bool followWidth = false;
  //! The offset between the editor's rectangle and its window's scrolled origin.
  int32_t originH = 0;
  int32_t originV = 0;

private:
  void Attach(const XiEditBuffer& newBuffer);
};
