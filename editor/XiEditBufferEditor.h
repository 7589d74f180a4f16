// What an edit buffer asks of the text editor control attached to it: the
// buffer holds the control as a plain pointer (the control owns the buffer)
// and refreshes it after undo and redo.
#pragma once

#include <cstdint>

class XiEditBufferEditor {
public:
  virtual ~XiEditBufferEditor() = default;

  //! Recomputes the content extent and the line layout after the text changed.
  virtual void RecomputeLayout() = 0;
  //! Clears the selection, places the caret at the position and keeps it visible.
  virtual void MoveCaretTo(int32_t position) = 0;
  //! Invalidates the control's whole rectangle.
  virtual void RepaintAll() = 0;
  //! Takes the read-only flag the buffer's owner hands over.
  virtual void SetReadOnly(bool flag) = 0;
};
