/*
 * Turns one key event into a caret move, a selection change or an edit of the editor's buffer.
 * KeyInput makes sure there is a buffer and hands the event to a KeyHandler that lives for that
 * one key. Movement keys find the new position in the text, place the caret there and extend or
 * drop the selection by the Shift state. Editing keys run inside Edit: the body changes the buffer
 * and leaves the caret's destination in target_, then Edit closes the change group, places the
 * caret and chooses what to repaint.
 */
#include "editor/XiTextEditorKeys.h"

#include "editor/XiTextEditorPainter.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace xitexteditor {

namespace {

// The keys the native layer has no name for.
constexpr int32_t kLineFeed = 10;
constexpr int32_t kMatchBracket = 29;

// Includes the newline, so word moves run across line ends.
bool IsSpace(char character) { return character == ' ' || (character >= 9 && character <= 13); }

//! Opens one change group for one key, marked as the editor's own edit.
class EditBracket {
public:
  explicit EditBracket(XiEditBufferImp& buffer) : buffer_(buffer) {
    buffer_.SetEditorEditing(true);
    buffer_.BeginChangeGroup();
  }
  // The group ends while the edit is still marked as the editor's own.
  ~EditBracket() {
    buffer_.EndChangeGroup();
    buffer_.SetEditorEditing(false);
  }
  EditBracket(const EditBracket&) = delete;
  EditBracket& operator=(const EditBracket&) = delete;

private:
  XiEditBufferImp& buffer_;
};

class KeyHandler {
public:
  KeyHandler(XiTextEditorCore& editor, const XiKeyEvent& event)
      : editor_(editor), view_(editor.view), buffer_(*editor.buffer), event_(event),
        shift_(event.shift != 0), control_(event.control != 0) {}

  void Handle() {
    const int32_t key = event_.key;
    if (key >= 32 && key <= 126) {
      if (control_ && !shift_ && event_.alt == 0 && (key == 'S' || key == 's')) {
        buffer_.FlushChanges();
        (void)editor_.SaveFile();
        return;
      }
      return Edit([&] { Type(static_cast<char>(key)); });
    }
    switch (key) {
    case XinKeyRight: return Right();
    case XinKeyLeft: return Left();
    case XinKeyUp: return Vertical(-1);
    case XinKeyDown: return Vertical(1);
    case XinKeyHome: return control_ ? ToEnd(0) : Home();
    case XinKeyEnd: return control_ ? ToEnd(buffer_.GetLength()) : End();
    case XinKeyPageUp: return Page(-1);
    case XinKeyPageDown: return Page(1);
    case XinKeyWordLeft: return Word(false);
    case XinKeyWordRight: return Word(true);
    case XinKeyEnter:
    case kLineFeed: return Edit([&] { NewLine(); });
    case XinKeyBackspace: return Edit([&] { Backspace(); });
    case XinKeyDelete: return Edit([&] { Delete(); });
    case XinKeyTab:
    case XinKeyBackTab: return Edit([&] { Tab(); });
    case XinKeyInsert: editor_.overwriteMode = !editor_.overwriteMode; return;
    case kMatchBracket:
      if (control_)
        MatchBracket();
      return;
    default: return;
    }
  }

private:
  int32_t Caret() const { return view_.caretPos; }
  int32_t Length() const { return buffer_.GetLength(); }
  char At(int32_t position) { return buffer_.GetChar(position); }

  // For ab, newline, cd, position 4 gives 3, and position 2, the newline itself, gives 0: a
  // newline belongs to the line it ends. LineEnd gives 2 from 0 and 5, the length, from 3.
  int32_t LineStart(int32_t position) {
    while (position > 0 && At(position - 1) != '\n')
      --position;
    return position;
  }
  int32_t LineEnd(int32_t position) {
    while (position < Length() && At(position) != '\n')
      ++position;
    return position;
  }

  //! With Shift the selection runs from the anchor to the position, else there is none.
  void ShiftRule(int32_t anchor, int32_t position) {
    if (shift_)
      editor_.SetSelection(anchor, position);
    else
      editor_.ClearSelection();
  }
  void MoveTo(int32_t position, int32_t goal) {
    editor_.PlaceCaret(position, goal);
    editor_.CaretOn();
  }

  //! An editing key: one change group.
  template <typename Body>
  void Edit(Body body) {
    // Rows, line count and scroll position are noted before the edit, because the change and the
    // new caret position replace them.
    const int32_t firstRow = view_.selStart >= 0 ? std::min(view_.caretRow, view_.RowOfPosition(view_.selStart))
                                                 : view_.caretRow;
    const int32_t lastRow = std::max(view_.caretRow, view_.RowOfPosition(view_.selEnd));
    const int32_t lines = buffer_.CountNewlines();
    const int32_t top = editor_.GetTopLine();
    const int32_t left = editor_.leftColumn;
    {
      EditBracket bracket(buffer_);
      body();
    }
    editor_.UpdateContentMetrics();
    editor_.PlaceCaret(target_, -1);
    editor_.CaretOn();
    if (repaintAll_)
      editor_.RepaintAll();
    else
      RepaintTouchedRows(firstRow, lastRow, lines, top, left);
  }

  //! An edit that kept the lines and the scroll repaints the rows it touched; one
  //! that added or removed lines, everything below the first of them; one that
  //! scrolled, the whole control.
  void RepaintTouchedRows(int32_t firstRow, int32_t lastRow, int32_t lines, int32_t top, int32_t left) {
    if (editor_.GetTopLine() != top || editor_.leftColumn != left) {
      editor_.RepaintAll();
      return;
    }
    // The new caret row counts as well: a Backspace at the start of row 5 joins it to row 4, and
    // painting then runs from 4 to the bottom. A selection that began above the pane gives -1, the
    // area's top.
    const int32_t first = firstRow < 0 ? -1 : std::min(firstRow, view_.caretRow);
    if (buffer_.CountNewlines() != lines || lastRow < 0) {
      editor_.InvalidateRows(first, -1);
      return;
    }
    editor_.InvalidateRows(first, std::max(lastRow, view_.caretRow));
  }

  void Right() {
    // Without Shift a selection collapses to its end instead of the caret moving on: from [3, 7)
    // the caret goes to 7, and Left goes to 3.
    if (!shift_ && editor_.HasSelection())
      return editor_.MoveCaretTo(view_.selEnd);
    const int32_t before = Caret();
    if (before >= Length())
      return;
    MoveTo(before + 1, -1);
    ShiftRule(before, before + 1);
    buffer_.FlushChanges();
  }

  void Left() {
    if (!shift_ && editor_.HasSelection())
      return editor_.MoveCaretTo(view_.selStart);
    const int32_t before = Caret();
    if (before <= 0)
      return;
    MoveTo(before - 1, -1);
    ShiftRule(before, before - 1);
    buffer_.FlushChanges();
  }

  // Without Shift the move starts at the selection's start or end. The goal column survives the
  // move, so going down from column 10 through a line of 3 characters stops at 3 and returns to 10
  // on the next longer line.
  void Vertical(int32_t direction) {
    int32_t start = Caret();
    int32_t goal = view_.goalColumn;
    const bool selection = editor_.HasSelection();
    if (!shift_ && selection) {
      const int32_t edge = direction < 0 ? view_.selStart : view_.selEnd;
      if (edge != start) {
        start = edge;
        goal = start - LineStart(start);
      }
    }
    const int32_t anchor = start;
    int32_t lineStart = -1;
    if (direction < 0) {
      const int32_t current = LineStart(start);
      if (current > 0)
        lineStart = LineStart(current - 1);
    } else {
      const int32_t end = LineEnd(start);
      // An end before the text's length is a newline, so a next line exists, even an empty one at
      // the very end.
      if (end < Length())
        lineStart = end + 1;
    }
    // No line lies beyond, but the selection must still go: up takes the caret to its start,
    // marked by -2, and down stays in the last line.
    if (lineStart < 0 && selection && !shift_)
      lineStart = direction < 0 ? -2 : LineStart(start);
    if (lineStart == -2) {
      MoveTo(view_.selStart, goal);
      editor_.ClearSelection();
    } else if (lineStart >= 0) {
      const int32_t target = WalkToColumn(lineStart, goal);
      MoveTo(target, goal);
      ShiftRule(anchor, target);
    }
    buffer_.FlushChanges();
  }

  // Each character counts as one column, a tab too, and a short line stops the walk at its end.
  int32_t WalkToColumn(int32_t lineStart, int32_t goal) {
    int32_t position = lineStart;
    for (int32_t column = 0; column < goal && position < Length() && At(position) != '\n'; ++column)
      ++position;
    return position;
  }

  void Home() {
    const int32_t before = Caret();
    const int32_t start = LineStart(before);
    // Already at the start: the selection stays, but a later vertical move aims at column 0.
    if (start == before) {
      view_.goalColumn = 0;
      return;
    }
    ShiftRule(before, start);
    MoveTo(start, 0);
    buffer_.FlushChanges();
  }

  void End() {
    const int32_t before = Caret();
    const int32_t end = LineEnd(before);
    if (end == before)
      return;
    ShiftRule(before, end);
    MoveTo(end, -1);
    buffer_.FlushChanges();
  }

  void ToEnd(int32_t target) {
    // Read before MoveCaretTo, which clears the anchor along with the selection. With anchor 5 and
    // a length of 40, Control+Shift+End selects [5, 40).
    const int32_t anchor = view_.selAnchor >= 0 ? view_.selAnchor : Caret();
    editor_.MoveCaretTo(target);
    ShiftRule(anchor, target);
    editor_.CaretOn();
    buffer_.FlushChanges();
  }

  void Page(int32_t direction) {
    const int32_t caretLine = editor_.GetTopLine() + view_.caretRow;
    editor_.ScrollVertical(direction < 0 ? 2 : 3);
    if (control_)
      return;
    const int32_t visible = editor_.VisibleRows();
    const int32_t lastLine = buffer_.CountNewlines();
    const int32_t goal = view_.goalColumn;
    const int32_t anchor = view_.selAnchor >= 0 ? view_.selAnchor : Caret();
    int32_t lineStart = 0;
    (void)XiFindLineStart(buffer_, std::clamp(caretLine + direction * visible, 0, lastLine), &lineStart);
    const int32_t target = WalkToColumn(lineStart, goal);
    editor_.MoveCaretTo(target);
    if (shift_)
      editor_.SetSelection(anchor, target);
    view_.goalColumn = goal;
    editor_.CaretOn();
  }

  // Runs of word characters and runs of other marks are separate stops. In foo.bar baz, Right goes
  // from 0 to 3, 4 and 8, passing the blanks after a run; Left skips blanks first and goes from 8
  // to 4.
  void Word(bool right) {
    const int32_t before = Caret();
    int32_t position = before;
    if (right) {
      if (position < Length() && !IsSpace(At(position))) {
        const bool word = IsWordChar(At(position));
        while (position < Length() && !IsSpace(At(position)) && IsWordChar(At(position)) == word)
          ++position;
      }
      while (position < Length() && IsSpace(At(position)))
        ++position;
    } else {
      bool passed = false;
      bool word = false;
      while (position > 0) {
        const char character = At(position - 1);
        if (IsSpace(character)) {
          if (passed)
            break;
        } else if (!passed) {
          passed = true;
          word = IsWordChar(character);
        } else if (IsWordChar(character) != word) {
          break;
        }
        --position;
      }
    }
    if (position != before) {
      MoveTo(position, -1);
      ShiftRule(before, position);
    }
    buffer_.FlushChanges();
  }

  void Type(char character) {
    // A deleted selection already made room, so overwrite mode then takes no further character. At
    // the end of the text there is nothing to replace.
    const bool deleted = editor_.DeleteSelection();
    const int32_t caret = Caret();
    if (editor_.overwriteMode && !deleted && caret < Length()) {
      // Overwriting a newline joins two lines: every row below moves up.
      repaintAll_ = At(caret) == '\n';
      (void)buffer_.Delete(caret, 1, true);
    }
    (void)buffer_.InsertChar(character, caret);
    int32_t count = 1;
    if (character == '}' && !editor_.overwriteMode)
      count += Reindent(caret);
    target_ = caret + count;
  }

  //! Gives the closing brace typed at the position the indentation of its block;
  //! the change in length before it.
  int32_t Reindent(int32_t brace) {
    // Works only when nothing but spaces stands between the brace and a newline, so the first line
    // is left alone. If the automatic indent is 8 and kIndentStep 4, a brace after 8 spaces loses
    // 4 and the result is -4, which Type adds to the caret's destination.
    int32_t scan = brace - 1;
    while (scan >= 0 && At(scan) == ' ')
      --scan;
    if (scan < 0 || At(scan) != '\n')
      return 0;
    const int32_t spaces = brace - scan - 1;
    const std::string indent = buffer_.GetAutoIndent(scan).GetText();
    const int32_t wanted = std::max(0, static_cast<int32_t>(indent.size()) - kIndentStep);
    if (spaces < wanted) {
      (void)buffer_.InsertText(XiString(indent.substr(0, static_cast<size_t>(wanted - spaces)).c_str()), brace,
                               true);
    } else if (spaces > wanted) {
      (void)buffer_.Delete(scan + 1 + wanted, spaces - wanted, true);
    }
    return wanted - spaces;
  }

  void NewLine() {
    (void)editor_.DeleteSelection();
    // The caret is read after the deletion, which moved it to the selection's start. Newline and
    // indent go in as one text; an indent of 4 puts the caret 5 further on.
    const int32_t caret = Caret();
    std::string text(1, '\n');
    text += buffer_.GetAutoIndent(caret).GetText();
    (void)buffer_.InsertText(XiString(text.c_str()), caret, true);
    target_ = caret + static_cast<int32_t>(text.size());
  }

  void Backspace() {
    target_ = Caret();
    if (editor_.DeleteSelection() || Caret() == 0) {
      target_ = Caret();
      return;
    }
    (void)buffer_.Delete(Caret() - 1, 1, true);
    target_ = Caret() - 1;
  }

  void Delete() {
    target_ = Caret();
    if (editor_.DeleteSelection()) {
      target_ = Caret();
      return;
    }
    if (Caret() >= Length()) {
      editor_.Beep();
      return;
    }
    (void)buffer_.Delete(Caret(), 1, true);
  }

  bool SelectionHoldsNewline() {
    if (!editor_.HasSelection())
      return false;
    for (int32_t position = view_.selStart; position < view_.selEnd; ++position) {
      if (At(position) == '\n')
        return true;
    }
    return false;
  }

  void Tab() {
    target_ = Caret();
    // A selection that includes a newline indents whole lines; one inside a single line is
    // replaced by blanks, or left as it is with Shift.
    if (SelectionHoldsNewline())
      return IndentBlock();
    if (shift_)
      return;
    (void)editor_.DeleteSelection();
    const int32_t caret = Caret();
    // Fills to the next tab stop: with a width of 4, column 6 takes 2 blanks and column 8 a full
    // 4.
    const int32_t count = kTabWidth - view_.caretColumn % kTabWidth;
    (void)buffer_.InsertText(XiString(std::string(static_cast<size_t>(count), ' ').c_str()), caret, true);
    target_ = caret + count;
  }

  void IndentBlock() {
    const int32_t first = LineStart(view_.selStart);
    // Using selEnd - 1 keeps out a line that the selection only touches at its start. The value
    // moves with each change: for ab, newline, cd, newline, fully selected, it goes from 5 to 9
    // and 13 at a width of 4, and the new selection is [0, 14).
    int32_t last = LineEnd(view_.selEnd - 1);
    const std::string unit(static_cast<size_t>(kTabWidth), ' ');
    for (int32_t line = first;;) {
      if (shift_)
        last -= Unindent(line);
      else if (buffer_.InsertText(XiString(unit.c_str()), line, true))
        last += kTabWidth;
      const int32_t end = LineEnd(line);
      if (end >= Length() || end + 1 >= last)
        break;
      line = end + 1;
    }
    const int32_t end = std::min(last + 1, Length());
    // SetSelection would keep the old anchor, so it is cleared first.
    editor_.ClearSelection();
    editor_.SetSelection(first, end);
    target_ = end;
  }

  //! Removes up to a tab width of leading spaces, or fewer spaces and one tab; what it removed.
  int32_t Unindent(int32_t line) {
    int32_t count = 0;
    while (count < kTabWidth && line + count < Length() && At(line + count) == ' ')
      ++count;
    // With a width of 4, two blanks and a tab are removed together, while four blanks leave a tab
    // after them in place.
    if (count < kTabWidth && line + count < Length() && At(line + count) == '\t')
      ++count;
    if (count > 0)
      (void)buffer_.Delete(line, count, true);
    return count;
  }

  void MatchBracket() {
    buffer_.FlushChanges();
    static constexpr std::string_view kBrackets = "()[]{}"; // each opening one before its partner
    int32_t at = -1;
    for (int32_t candidate : {Caret(), Caret() - 1}) {
      if (candidate >= 0 && candidate < Length() && kBrackets.find(At(candidate)) != std::string_view::npos) {
        at = candidate;
        break;
      }
    }
    if (at < 0)
      return;
    const char bracket = At(at);
    const size_t index = kBrackets.find(bracket);
    const bool forward = index % 2 == 0;
    const char partner = kBrackets[forward ? index + 1 : index - 1];
    // Only the bracket's own kind is counted. In (a(b)c) from 0 the depth goes 1, 2, 1, 0 and the
    // search stops at 6. Without a partner the caret stays.
    int32_t depth = 1;
    for (int32_t position = forward ? at + 1 : at - 1; position >= 0 && position < Length();
         position += forward ? 1 : -1) {
      const char character = At(position);
      depth += character == bracket ? 1 : character == partner ? -1 : 0;
      if (depth == 0) {
        editor_.MoveCaretTo(position);
        editor_.CaretOn();
        return;
      }
    }
  }

  XiTextEditorCore& editor_;
  XiTextEditorView& view_;
  XiEditBufferImp& buffer_;
  const XiKeyEvent& event_;
  bool shift_;
  bool control_;
  //! Where the caret goes after an edit.
  int32_t target_ = 0;
  //! The edit asks for the whole control to be painted again.
  bool repaintAll_ = false;
};

} // namespace

// ASCII only, whatever the locale; other characters form runs with punctuation in Word.
bool IsWordChar(char character) {
  return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
         (character >= '0' && character <= '9') || character == '_';
}

bool KeyInput(XiTextEditorCore& editor, const XiKeyEvent& event) {
  // KeyHandler dereferences the buffer in its constructor, so one must exist by then.
  if (!editor.buffer)
    editor.SetBuffer(XiEditBuffer(new XiEditBufferImp()));
  KeyHandler(editor, event).Handle();
  return false;
}

} // namespace xitexteditor
