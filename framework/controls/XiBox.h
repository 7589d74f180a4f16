// The layout container: an invisible control that arranges its children in
// one row (horizontal box) or one column (vertical box). The size pass runs
// bottom-up (CalcSize: preferred, minimum and maximum sizes, a maximum of 0
// meaning none), the layout pass top-down (Layout stores each child's cell,
// ApplyRect moves the XI objects there). Spacing around each child stretches
// and shrinks like the children. A homogeneous box gives every child one
// size; a grid box aligns the cells of its row boxes into common columns; a
// column of labelled rows gives their labels one common width.
//
// The box does not own its children: they belong to the control tree that
// the box lays out, and must outlive the box's use of them. So a window's
// teardown collects the box alone (its children are collected, and lose
// their reference, through the tree that holds them).
#pragma once

#include "framework/controls/XiSelfDrawn.h"

#include <memory>
#include <vector>

class XiLayeredBoxesImp;

class XiBoxImp : public XiSelfDrawnImp {
  XI_CHAINED_IDENTITY(XiBoxImp, XiSelfDrawnImp)
public:
  //! The column tables of a grid box, shared with its row boxes.
  struct ColumnTables {
    std::vector<int32_t> sizes, minimums, maximums;
    //! Grows to at least n columns (0, 0 and -1, not yet set).
    void Reserve(size_t n);
  };

  XiBoxImp(int32_t id, bool horizontal);

  bool IsShown() const override;
  int32_t ChildCount() const override;
  XiControl GetChild(int32_t index) const override;
  bool WantsNativeEvents() const override;
  void AddChild(const XiControl& child) override;
  void CollectTree(std::vector<XiControl>& tree) override;
  void Redraw(const XiRect& rect) override;
  void CalcSize(const XiHandle<XiWindowImp>& reference) override;
  void Layout(const XiRect& rect, bool homogeneousParent) override;
  void ApplyRect() override;
  void SetLayoutValue(int32_t width) override;
  void OnSize(XiSizeEvent& event) override;
  int32_t GetTabStopId() override;
  int32_t ChainTabStop(int32_t nextId) override;
  void SetVisible(bool show) override;
  void LinkTabOrder() override;

  bool IsHorizontal() const { return horizontal_ != 0; }
  void SetLabelBox(bool on) { labelBox_ = on ? 1 : 0; }
  void SetHomogeneous(bool on) { homogeneous_ = on ? 1 : 0; }
  void SetGrid(bool on) { grid_ = on ? 1 : 0; }
  //! All three spacings at once.
  void SetSpacing(int32_t spacing) { preferredSpacing_ = minimumSpacing_ = maximumSpacing_ = spacing; }
  void SetPreferredSpacing(int32_t spacing) { preferredSpacing_ = spacing; }
  void SetMinimumSpacing(int32_t spacing) { minimumSpacing_ = spacing; }
  void SetMaximumSpacing(int32_t spacing) { maximumSpacing_ = spacing; }
  //! The layered-boxes control that holds this box as one of its layers.
  void SetLayerOwner(XiLayeredBoxesImp* owner) { layerOwner_ = owner; }
  int32_t GetPreferredSpacing() const { return preferredSpacing_; }
  int32_t GetMinimumSpacing() const { return minimumSpacing_; }
  int32_t GetMaximumSpacing() const { return maximumSpacing_; }
  //! The column tables this box owns (grid) or uses (row of a grid); null otherwise.
  const ColumnTables* GetColumnTables() const { return columns_.get(); }

private:
  struct Axis;
  //! The passes differ in when a child box takes part.
  enum class Pass { Size, Layout, Columns };
  bool IsCounted(const XiControlImp& child, Pass pass) const;
  void AccumulateChild(const XiControlImp& child, const Axis& main, const Axis& cross);
  void FinishHomogeneous(const Axis& main, const Axis& cross, int32_t count);
  void AlignLabels();
  void ApplyGridColumns();
  void AccumulateColumns(const std::shared_ptr<ColumnTables>& tables);
  void TakeColumnSizes();
  void StoreSize();
  void LayoutChildren(const XiRect& rect);

  uint8_t shown_ = 1;
  uint8_t horizontal_;
  uint8_t labelBox_ = 0;
  uint8_t homogeneous_ = 0;
  uint8_t grid_ = 0;
  int32_t preferredSpacing_, minimumSpacing_, maximumSpacing_;
  std::vector<XiControlImp*> children_;
  XiLayeredBoxesImp* layerOwner_ = nullptr;
  int32_t rowLabelWidth_ = 0;
  int32_t averageSize_ = 0, largestMinimum_ = 0, maximumLimit_ = 0;
  bool unlimitedWidth_ = false, unlimitedHeight_ = false;
  std::shared_ptr<ColumnTables> columns_;
  //! The cells of the layout's current repetition.
  std::vector<XiRect> cells_;
  //! The positions of the children that the layout counts.
  std::vector<size_t> counted_;
};
