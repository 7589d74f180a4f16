/*
 * Turns presses, drags, releases, double clicks and wheel turns into caret, selection, scrolling
 * and splitter changes. A left press starts one of two drags, and the flag it sets, splitDragging
 * or mouseCaptured, decides what the moves do until the release clears it. Points become text
 * positions through the view's current layout, so Relayout runs before a hit is computed. The
 * press leaves the fixed end of the selection in dragAnchor, from which each later move rebuilds
 * it.
 */
#include "editor/XiTextEditorMouse.h"

#include "editor/XiTextEditorSearch.h"

#include <algorithm>

namespace xitexteditor {

namespace {

bool Contains(const XinRect& rect, const XinPoint& point) {
  return point.v >= rect.top && point.v <= rect.bottom && point.h >= rect.left && point.h <= rect.right;
}

struct Hit {
  int32_t position;
  int32_t row;
  int32_t column;
};

Hit HitAt(XiTextEditorCore& editor, const XinPoint& point) {
  Hit hit{};
  hit.position = editor.view.PositionFromPoint(*editor.buffer, point.h + editor.view.charWidth * editor.leftColumn,
                                               point.v, &hit.column, &hit.row);
  return hit;
}

void SetCaretAt(XiTextEditorCore& editor, const Hit& hit) {
  editor.view.SetCaret(hit.position, hit.row, hit.column, hit.column);
  editor.ShowStatus();
}

//! In word mode the moving end goes to the edge of its word away from the other end.
void ToWordEdges(XiEditBufferImp& buffer, int32_t* other, int32_t* position, int32_t reference) {
  int32_t start = 0;
  int32_t end = 0;
  // With "foo bar baz" and the other end at 5, pointing at 9 selects 4..11 and pointing at 1
  // selects 0..7. The second test uses reference because *other may already have moved to a word
  // edge. An end without a word stays where it is.
  const int32_t pointed = *position;
  if (WordBounds(buffer, *other, &start, &end))
    *other = pointed < *other ? end : start;
  if (WordBounds(buffer, pointed, &start, &end))
    *position = pointed < reference ? start : end;
}

void Select(XiTextEditorCore& editor, int32_t anchor, int32_t position) {
  editor.ClearSelection();
  editor.SetSelection(anchor, position);
}

} // namespace

int32_t PaneAt(const XiTextEditorCore& editor, int32_t y) {
  const XinRect r = editor.GetRect();
  // With top 0, bottom 200 and splitPos 100, 0..100 is the upper pane, 106..200 the lower and
  // 101..105 neither. Without a split the upper pane reaches r.bottom and the lower test cannot
  // succeed.
  const int32_t upperBottom = editor.splitPos > 0 ? r.top + editor.splitPos : r.bottom;
  if (y >= r.top && y <= upperBottom)
    return XiTextEditorCore::kUpperPane;
  if (y >= upperBottom + 6 && y <= r.bottom)
    return XiTextEditorCore::kLowerPane;
  return -1;
}

bool MouseDown(XiTextEditorCore& editor, const MouseEvent& event) {
  if (!Contains(editor.GetRect(), event.point))
    return false;
  // Only the left and right buttons act; another press is taken so that nothing else acts on it.
  if (event.button != 0 && event.button != 1)
    return true;
  editor.SetCaretWanted(true);
  if (event.button == 0 && editor.splitAllowed && Contains(editor.splitterRect, event.point)) {
    editor.splitDragging = true;
    return true;
  }
  if (editor.splitPos > 0 && PaneAt(editor, event.point.v) > 0)
    editor.activePane = PaneAt(editor, event.point.v);
  // Must follow the choice of pane: the hit below is looked up in the rows of the pane just made
  // active.
  editor.Relayout();
  XiTextEditorView& view = editor.view;
  const Hit hit = HitAt(editor, event.point);
  if (event.button != 0) {
    // A right press inside the selection keeps it for the window's menu.
    if (!editor.HasSelection() || hit.position < view.selStart || hit.position > view.selEnd) {
      editor.ClearSelection();
      SetCaretAt(editor, hit);
      editor.CaretOn();
      editor.buffer->FlushChanges();
    }
    return false;
  }
  editor.mouseCaptured = true;
  int32_t position = hit.position;
  // Not rounded to a word edge, since MouseMove works out the edges afresh from it.
  editor.dragAnchor = position;
  int32_t anchor = event.shift ? view.caretPos : position;
  if (event.shift)
    editor.dragAnchor = view.caretPos;
  else
    SetCaretAt(editor, hit);
  if (event.control) {
    ToWordEdges(*editor.buffer, &anchor, &position, anchor);
    if (!event.shift)
      editor.ClearSelection();
  }
  if (event.shift || position != anchor)
    Select(editor, anchor, position);
  else
    editor.ClearSelection();
  editor.CaretOn();
  editor.dragScrollCount = 0;
  editor.buffer->FlushChanges();
  return true;
}

bool MouseMove(XiTextEditorCore& editor, const MouseEvent& event) {
  const XinRect r = editor.GetRect();
  if (!editor.mouseCaptured) {
    if (!Contains(r, event.point))
      return false;
    // For a height of 200 the split stays within 1..193, so a drag never yields 0, which stands
    // for no split. The inner max keeps the upper limit from falling below the lower, as
    // std::clamp requires.
    if (editor.splitDragging)
      editor.splitPos = static_cast<int16_t>(std::clamp(event.point.v - r.top, 1, std::max(1, r.bottom - r.top - 7)));
    return true;
  }
  XiTextEditorView& view = editor.view;
  editor.Relayout();
  const Hit hit = HitAt(editor, event.point);
  int32_t position = hit.position;
  // Keys may have shortened the text since the press.
  editor.dragAnchor = std::min(editor.dragAnchor, editor.buffer->GetLength());
  int32_t other = editor.dragAnchor;
  if (event.control)
    ToWordEdges(*editor.buffer, &other, &position, editor.dragAnchor);
  Select(editor, other, position);
  SetCaretAt(editor, hit);
  // Outside the text area a line is scrolled every few repeat events, the more
  // often the farther out the pointer is.
  ++editor.dragScrollCount;
  const XinRect& text = view.textRect;
  int32_t kind = -1;
  int32_t distance = 0;
  if (event.point.v < text.top) {
    kind = 0;
    distance = event.point.v - (text.top - 16);
  } else if (event.point.v >= text.bottom) {
    kind = 1;
    distance = text.bottom - event.point.v + 16;
  }
  // One pixel above the text gives distance 15 and a threshold of 2, so every third event scrolls;
  // from 24 pixels above, the threshold is 0 or less and each event does.
  if (kind >= 0 && distance / 8 + 1 < editor.dragScrollCount) {
    editor.dragScrollCount = 0;
    editor.ScrollVertical(kind);
  }
  return true;
}

bool MouseUp(XiTextEditorCore& editor, const MouseEvent& event) {
  if (event.button != 0)
    return true;
  if (editor.splitDragging) {
    editor.splitDragging = false;
    editor.RepaintAll();
    return true;
  }
  if (!editor.mouseCaptured)
    return false;
  editor.mouseCaptured = false;
  return true;
}

bool MouseDouble(XiTextEditorCore& editor, const MouseEvent& event) {
  if (!Contains(editor.GetRect(), event.point))
    return false;
  int32_t start = 0;
  int32_t end = 0;
  // The word is looked up at caretPos, not at event.point, so the result depends on the caret
  // having been placed beforehand.
  if (WordBounds(*editor.buffer, editor.view.caretPos, &start, &end))
    Select(editor, start, end);
  return true;
}

bool MouseWheel(XiTextEditorCore& editor, const MouseEvent& event) {
  if (editor.splitDragging || !Contains(editor.GetRect(), event.point))
    return false;
  const int32_t pane = PaneAt(editor, event.point.v);
  if (pane < 0)
    return true;
  const int32_t active = editor.activePane;
  // The pane under the pointer is made active just for the scroll; the final Relayout returns the
  // view to the rows of the pane that was active.
  editor.activePane = pane;
  editor.ScrollVertical(event.delta >= 1 ? 0 : 1);
  editor.activePane = active;
  editor.Relayout();
  return true;
}

} // namespace xitexteditor
