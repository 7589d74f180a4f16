// One node of the hierarchy control: a line of node elements laid side by
// side, plus ordered children. The node lays out its line and its expanded
// subtree in content coordinates (y 0 at the top of the first line), paints
// its line in one or both panes of the control, finds the node under a
// vertical position and the element under a point, hands the mouse to its
// elements and walks the tree in display order.
//
// A node holds its children and elements by counted handles; the parent and
// control pointers are plain, so a tree dies from its root down.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "framework/control/XiEventRecords.h"
#include "framework/control/XiGeometry.h"

#include <cstdint>
#include <vector>

class XiHierControlImp;
class XiHierNodeImp;
class XiNodeElementImp;
class XiWindowImp;
using XiHierNode = XiHandle<XiHierNodeImp>;
using XiNodeElement = XiHandle<XiNodeElementImp>;

//! What one paint or layout pass of the tree reads.
struct XiHierPaintInfo {
  XiRect clip;
  int32_t scrollV = 0;
  int32_t scrollH = 0;
  XiHierNode firstVisible;
  XiHierNode lastVisible;
  XiHierNode current;
  bool flag = false;
  //! The part of the window a paint covers; all zero: the whole panes.
  XiRect update;
};

class XiHierNodeImp : public XiImp {
  XI_ROOT_IDENTITY(XiHierNodeImp)
public:
  //! Line geometry: elements start 2 pixels in, 4 apart; a level indents 14 pixels.
  static constexpr int32_t kElementStart = 2;
  static constexpr int32_t kElementGap = 4;
  static constexpr int32_t kIndent = 14;

  XiHierNodeImp(XiHierControlImp* control, bool isRoot);
  ~XiHierNodeImp() override;

  virtual bool IsExpandable() { return true; }
  virtual void SetExpanded(bool expand);
  virtual void SetEnabled(bool enabled);
  virtual bool AddChild(const XiHierNode& node);
  virtual bool InsertChildAfter(const XiHierNode& after, const XiHierNode& node);
  virtual bool RemoveChild(const XiHierNode& node);
  virtual void RemoveAllChildren();
  virtual void SetHidden(bool hide);
  virtual void DrawLine(XiHierControlImp& control);
  //! Paints the lines of the subtree that lie in the panes; true.
  virtual bool DrawSubtree(const XiHandle<XiWindowImp>& window, const XiHierPaintInfo& info);
  virtual bool KeyDown(XiHierControlImp&, XiCharEvent&) { return true; }
  virtual void CharInput(XiHierControlImp&, XiCharEvent&) {}
  virtual void MouseUp(XiHierControlImp& control, XiMouseEvent& event);
  virtual bool MouseDown(XiHierControlImp& control, XiMouseEvent& event);
  virtual void DoubleClick(XiHierControlImp& control, XiMouseEvent& event);
  virtual bool MouseDrag(XiHierControlImp& control, XiMouseEvent& event);
  virtual void Command(XiHierControlImp&, int32_t) {}
  virtual void AfterScroll() {}
  virtual void BeforeScroll() {}
  virtual bool IdleInput(int32_t value);
  virtual void Refresh() {}
  virtual bool SelectRange(XiHierNodeImp* target, XiHierNodeImp* anchor, bool exclusive, int32_t value);
  virtual void DrawCurrentBackground(const XiHandle<XiWindowImp>& window, const XiRect& rect);
  virtual void DrawBackground(const XiHandle<XiWindowImp>& window, const XiRect& rect);

  XiHierControlImp* GetControl() const { return control_; }
  XiHierNode GetParent() const;
  XiHierNodeImp* ParentPointer() const { return parent_; }
  void SetParent(const XiHierNode& parent) { parent_ = parent.Get(); }
  bool IsRoot() const { return isRoot_; }
  bool IsExpanded() const { return expanded_; }
  bool IsEnabled() const { return enabled_; }
  bool IsHidden() const { return hidden_; }
  bool IsSelected() const { return selected_; }
  const XiRect& GetLineRect() const { return rect_; }
  int32_t GetLineHeight() const { return lineHeight_; }
  const XiString& GetTooltipText() const { return tooltipText_; }
  void SetTooltipText(const XiString& text) { tooltipText_ = text; }
  const std::vector<XiNodeElement>& Elements() const { return elements_; }
  const std::vector<XiHierNode>& Children() const { return children_; }
  //! Puts the children into the order given, which must hold exactly the same nodes; false (and no
  //! change) otherwise.
  bool ReorderChildren(const std::vector<XiHierNode>& order);
  XiNodeElement GetPressedElement() const { return pressedElement_; }

  void AddElement(const XiNodeElement& element);
  //! Empties the line, so that it can be built again; a focus element of the line is let go.
  void ClearElements();
  bool SetExpandedRecursive(bool expand, bool includeSelf);
  void SetSelected(bool select, bool recurse, bool redraw);
  int32_t IndexOfChild(const XiHierNodeImp* node) const;
  bool ContainsNode(const XiHierNodeImp* node) const;
  bool IsShown();
  XiRect LayoutSubtree(const XiHandle<XiWindowImp>& window, const XiRect& start);
  void MeasureWidth(const XiHierPaintInfo& info, int32_t& maxRight) const;
  bool FindNodesInBand(int32_t y1, int32_t y2, XiHierNode& first, XiHierNode& last);
  void RedrawBranch(XiHierControlImp& control);
  XiHierNode FindNodeAtY(int32_t y, bool fromWindow);
  XiNodeElement FindElementAt(const XiPoint& content) const;
  XiHierNode FindNextNode(const XiHierNodeImp* from, bool siblingsOnly);
  XiHierNode FindPreviousNode(const XiHierNodeImp* from, bool siblingsOnly);
  void ClickSelect(XiHierNodeImp* target, XiHierNodeImp* anchor, bool exclusive);
  void PublishLineRect();
  //! The rectangle of element i of the line, in content coordinates.
  XiRect ElementRect(size_t index) const;
  //! Tells the control that its lines must be laid out again.
  void MarkLayoutDirty();
  //! Marks every element of the subtree to be measured again at the next layout (the font changed).
  void MarkRemeasure();

private:
  //! A pane a paint pass draws in: its number, rectangle and vertical scroll position.
  struct PaneView {
    int32_t pane;
    XiRect rect;
    int32_t scroll;
  };
  //! Paints the line and the expanded subtree; false once a line lies below every pane.
  bool DrawInPanes(const XiHandle<XiWindowImp>& window, const XiHierPaintInfo& info, const std::vector<PaneView>& panes);
  void DrawLineIn(const XiHandle<XiWindowImp>& window, const XiRect& line, const XiRect& pane, bool current);
  void RedrawTextElements(const XiHandle<XiWindowImp>& window);
  bool WalkNext(const XiHierNodeImp* from, bool& passed, XiHierNode& found);
  bool WalkPrevious(const XiHierNodeImp* from, XiHierNode& last, bool& done);
  XiHierNode FindSibling(const XiHierNodeImp* from, int32_t step);
  void ForgetIfControlHolds(XiHierNodeImp* node);

  bool isRoot_;
  bool expanded_ = true;
  bool selected_ = false;
  bool enabled_ = true;
  bool hidden_ = false;
  XiRect rect_;
  XiNodeElement pressedElement_;
  XiHierControlImp* control_;
  int32_t lineHeight_ = 10;
  XiString tooltipText_;
  std::vector<XiNodeElement> elements_;
  std::vector<XiHierNode> children_;
  XiHierNodeImp* parent_ = nullptr;
};
