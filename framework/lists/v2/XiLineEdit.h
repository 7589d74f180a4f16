// The single-line editor that the self-drawn list opens in place of a cell:
// a framework object (neither control nor native window) that paints itself
// into the list's window inside its rectangle, keeps a caret and a selection
// and takes the keys the list passes on. Typed characters go in at the caret,
// replacing the selection; the owner reads the text back when editing ends.
// The first shown character stays 0: text past the right edge is cut off.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "framework/control/XiEventRecords.h"
#include "framework/control/XiGeometry.h"
#include "xi/XiFont.h"

#include <cstdint>

class XiWindowImp;

class XiLineEditImp : public XiImp {
  XI_ROOT_IDENTITY(XiLineEditImp)
public:
  //! The rectangle is in the coordinates of the window's interface. The editor does not hold the
  //! window: its owner (a list of that window) dies first.
  XiLineEditImp(const XiHandle<XiWindowImp>& window, const XiRect& rect, const XiFont& font);

  void SetText(const XiString& text) { text_ = text; }
  void SetTextColor(XiColor color) { textColor_ = color; }
  void SetBackColor(XiColor color) { backColor_ = color; }

  virtual void Draw();
  //! The editor takes the keyboard and puts its caret up; true.
  virtual bool Activate();
  //! Takes the caret down and lets the keyboard go; true.
  virtual bool Deactivate();
  virtual void SelectAll();
  //! Left and Right (with Shift) and printable characters; always false (consumed).
  virtual bool KeyPressed(const XiCharEvent& event);
  virtual void OnCharInput(const XiCharEvent&) {}
  virtual bool OnMouseUp(XiMouseEvent&) { return true; }
  virtual bool OnMouseDown(XiMouseEvent&) { return true; }
  virtual bool OnMouseDoubleClick(XiMouseEvent&) { return true; }
  virtual bool OnMouseMove(XiMouseEvent&) { return true; }

  const XiString& GetText() const { return text_; }
  const XiRect& GetRect() const { return rect_; }
  XiColor GetTextColor() const { return textColor_; }
  XiColor GetBackColor() const { return backColor_; }
  bool IsActive() const { return active_ != 0; }
  bool IsCaretShown() const { return caretShown_ != 0; }
  int32_t GetAnchor() const { return anchor_; }
  int32_t GetSelectionStart() const { return selectionStart_; }
  int32_t GetSelectionEnd() const { return selectionEnd_; }
  bool HasSelection() const { return selectionStart_ >= 0; }
  int32_t GetCaret() const { return caret_; }
  int32_t GetCaretOffset() const { return caretOffset_; }

private:
  void ShowCaret();
  void HideCaret();
  void MoveCaret(int32_t index);
  void SelectToward(int32_t index, int32_t proposedAnchor);
  void ClearSelection();
  void Repaint();
  void KeyRight(bool shift);
  void KeyLeft(bool shift);
  void Type(char character);
  //! The pixel width of the first characters (those past the end count 0).
  int32_t PrefixWidth(int32_t characters) const;

  XiString text_;
  XiRect rect_;
  XiColor textColor_;
  XiColor backColor_;
  XiFont font_;
  XiWindowImp* window_;
  uint8_t active_ = 0;
  uint8_t caretShown_ = 0;
  int32_t anchor_ = -1;
  int32_t selectionStart_ = -1;
  int32_t selectionEnd_ = -1;
  int32_t caret_ = 0;
  int32_t caretOffset_ = 0;
  int32_t firstShown_ = 0;
  int32_t caretHeight_ = 0;
};
