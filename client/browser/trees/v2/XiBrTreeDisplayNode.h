// One visible row of the self-drawn tree: its node, its own deep copy of the
// view index that names it, its elements (expand box first), its number in
// display order (-1 while not placed) and the state the user changes:
// expanded, selected, focused, disabled. keepCount counts what holds the row
// (panes, selection, focus, an expansion that differs from the node's
// default); the tree drops cached rows whose count is below 1, and -100 marks
// a row whose record is gone.
#pragma once

#include "client/browser/trees/v2/XiBrTreeViewIndex.h"
#include "client/browser/trees/v2/XiNodeElementV2.h"

#include <vector>

class XiBrTreeDisplayNodeImp : public XiImp {
  XI_ROOT_IDENTITY(XiBrTreeDisplayNodeImp)
public:
  //! Where a drop would go, as the pane gives it.
  enum DropMark : int32_t { kNoDrop = 0, kDropOnto = 1, kDropAbove = 2, kDropBelow = 3 };
  static constexpr int32_t kStale = -100;
  //! Pixels of indentation per level and between elements.
  static constexpr int32_t kIndent = 15;
  static constexpr int32_t kGap = 2;

  //! The row of the index: its elements made from the node and measured.
  explicit XiBrTreeDisplayNodeImp(XiBrTreeViewIndexImp& index);
  ~XiBrTreeDisplayNodeImp() override;

  XiBrTreeScriptNodeV2Imp* GetNode() const { return node_.Get(); }
  XiBrTreeViewIndexImp& GetViewIndex() const { return *viewIndex_; }
  const XiBrTreeViewIndex& GetViewIndexHandle() const { return viewIndex_; }
  const XiDbRowGroup& GetRows() const;
  int32_t GetRowNumber() const { return rowNumber_; }
  void SetRowNumber(int32_t number) { rowNumber_ = number; }
  int32_t GetKeepCount() const { return keepCount_; }
  //! Adds (or, negative, takes) pins.
  void Keep(int32_t delta) { keepCount_ += delta; }
  void MarkStale() { keepCount_ = kStale; }

  int32_t GetWidth() const;
  //! The tallest element + 4.
  int32_t GetHeight() const;
  XiNodeElementV2Imp* FindElement(XiClassId classId) const;
  XiNodeTextElementV2Imp* GetTextElement() const;
  XiNodeExpandBoxElementV2Imp* GetExpandBox() const;
  XiNodeBitmapElementV2Imp* GetBitmapElement() const;
  const std::vector<XiNodeElementV2>& Elements() const { return elements_; }
  bool IsExpanded() const;
  bool IsFocused() const { return focused_ != 0; }
  bool IsDisabled() const { return disabled_ != 0; }
  bool IsSelected() const { return selected_ != 0; }
  bool IsExpansionKept() const { return expansionKept_ != 0; }
  bool HasNextRow();

  //! The element at the point (relative to the row's top-left corner); empty when none.
  XiNodeElementV2 ElementAt(const XiPoint& point) const;
  void Draw(XiDrawContext& dc, const XiPoint& origin, int32_t dropMark);
  bool Refresh(const XiVariableList& changes);
  //! Unplaced, relocated; a row whose record is gone is marked stale, else refreshed.
  void Revalidate();
  void SetExpanded(bool expand, bool record);
  //! Expanding opens the row and the rows down to levels below it; collapsing closes the rows from levels
  //! below it down (the row itself too for 0). The depth is unsigned: 40000 levels reach every row.
  void ExpandToDepth(bool expand, uint16_t levels);
  void SetDisabled(bool disabled, bool redraw);
  void SetSelected(bool selected);
  void SetFocused(bool focused);
  //! The node is made current on this row.
  void PositionNode();
  void RunActivate();
  bool RunTextClick();
  void RunButton();
  void RunSelect();
  bool CanDrag();
  XiString GetSecondaryText();
  //! The row of the enclosing row; empty at the top level.
  XiBrTreeDisplayNode GetParentRow();
  //! Enter activates, space runs the text-click actions or toggles; false when the key was used.
  bool KeyDown(const XiCharEvent& event);

private:
  //! The node's level as indentation from the row's left edge.
  int32_t Indent() const;
  void DrawLines(XiDrawContext& dc, const XiPoint& origin, int32_t x0, int32_t innerHeight);
  void DrawMarks(XiDrawContext& dc, const XiPoint& origin, int32_t x0, int32_t xEnd, int32_t innerHeight,
                 int32_t dropMark);

  XiBrTreeScriptNodeV2 node_;
  int32_t rowNumber_ = -1;
  std::vector<XiNodeElementV2> elements_;
  int32_t keepCount_ = 0;
  uint8_t expansionKept_ = 0;
  uint8_t disabled_ = 0;
  uint8_t selected_ = 0;
  uint8_t focused_ = 0;
  XiBrTreeViewIndex viewIndex_;
};
