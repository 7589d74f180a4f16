// The self-drawn list: a control that shows the records of a record source,
// one row a record and one cell a column, through a heading viewport and a
// row viewport, with its own native scroll bars and a 2-pixel frame. It holds
// no data of its own: an ordered cache keeps the rows that a viewport shows,
// fetched on demand and purged as soon as no viewport holds them. Focus, keys,
// scroll-bar events and the mouse become viewport commands; Tab and Shift-Tab
// move an in-place editor from cell to cell.
#pragma once

#include "framework/controls/XiSelfDrawn.h"
#include "framework/lists/v2/XiListViewport.h"
#include "framework/lists/v2/XiRecordSource.h"

#include <array>
#include <cstdint>
#include <vector>

class XiListV2Imp : public XiSelfDrawnImp {
  XI_CHAINED_IDENTITY(XiListV2Imp, XiSelfDrawnImp)
public:
  static constexpr int32_t kMaximumRowHeight = 60;
  enum ScrollCommand : int32_t { kLineBack = 0, kLineForward = 1, kPageBack = 2, kPageForward = 3, kThumb = 4 };

  XiListV2Imp(int32_t id, const XiRect& rect);
  ~XiListV2Imp() override;

  // The control.
  bool WantsNativeEvents() const override { return true; }
  int32_t GetTabKind() const override { return 0; }
  //! Parts 0, 1: cell text and back; 5, 6: inactive text and back; 7: filler. Others change nothing.
  void SetColor(int32_t part, XiColor color) override;
  void SetFont(const XiFont& font) override { font_ = font; }
  //! The child also becomes a column with the child's id.
  void AddChild(const XiControl& child) override;
  void Draw(const XiRect& rect) override;
  XiHandle<XiImp> FindPart(int32_t id) override;
  XiControl FindControl(int32_t id) override;
  bool OnFocusLeave(XiFocusLeaveEvent& event) override;
  bool OnFocusEnter(const XiControl& control) override;
  bool OnChar(const XiControl& target, XiCharEvent& event) override;
  bool OnNativeControl(XiControlEvent& event) override;
  bool OnMouseUp(XiMouseEvent& event) override;
  bool OnMouseDown(XiMouseEvent& event) override;
  bool OnMouseDouble(XiMouseEvent& event) override;
  bool OnMouseMove(XiMouseEvent& event) override;
  void OnSize(XiSizeEvent& event) override;
  //! Ends editing and forgets the bars, which die with the native window.
  void OnDestroy() override;
  void AssignIds(XiIdListImp& list) override;
  void SetVisible(bool visible) override;
  //! Builds the viewports and scroll bars and shows the first rows.
  void AttachXiObject(XI_OBJ* object) override;

  // The data.
  void SetRecordSource(const XiRecordSource& source) { source_ = source; }
  const XiRecordSource& GetRecordSource() const { return source_; }
  //! The list's font, else the font in effect for the control.
  XiFont GetListFont();
  void AddColumn(const XiCellSource& column);
  int32_t ColumnCount() const { return int32_t(allColumns_.size()); }
  XiCellSourceImp* ColumnAt(int32_t index) const;
  int32_t VisibleColumnCount() const { return int32_t(visibleColumns_.size()); }
  XiCellSourceImp* VisibleColumnAt(int32_t index) const;
  //! The index of a row's cell for a visible column (hidden columns have cells too); -1 outside.
  int32_t CellIndexOfVisible(int32_t visibleIndex) const;
  int32_t RowCount() const { return int32_t(rows_.size()); }
  //! The cached row, or an empty handle outside the cache.
  XiRowV2 GetRow(int32_t index) const;
  //! The cache index of that very row object, or -1.
  int32_t FindRowIndex(const XiRowV2Imp* row) const;
  bool FetchFirstRow();
  bool FetchNextRow(int32_t index);
  bool FetchPreviousRow(int32_t index);
  //! The cache index of the row for the record position (a cached row stays), or -1.
  int32_t FetchRowAt(int32_t position);
  //! Binary search by record order: true with the row's index, or false with the insertion index.
  bool FindRowPosition(const XiRowV2& row, int32_t& index);
  //! Removes every row no viewport holds, telling the viewports each removed index.
  void PurgeRows();

  const std::vector<XiListViewport>& GetViewports() const { return viewports_; }
  XiListRowViewportImp* GetRowViewport() const { return rowViewport_.Get(); }
  XiHandle<XiWindowImp> GetWindow();

  void ScrollVertically(int32_t command, int32_t position);
  void ScrollHorizontally(int32_t command, int32_t position);
  void UpdateVerticalScrollBar();
  void UpdateHorizontalScrollBar();
  //! The record position a thumb position of the vertical bar stands for (the bar is scaled
  //! down when the source has more records than a 16-bit bar can count).
  int32_t ThumbToPosition(int32_t thumb);

  XinWindow* GetVerticalBar() const { return verticalBar_; }
  XinWindow* GetHorizontalBar() const { return horizontalBar_; }
  int32_t GetVerticalBarId() const { return verticalBarId_; }
  int32_t GetHorizontalBarId() const { return horizontalBarId_; }
  void SetVerticalBarId(int32_t id) { verticalBarId_ = id; }
  void SetHorizontalBarId(int32_t id) { horizontalBarId_ = id; }
  const XiRect& GetCornerRect() const { return cornerRect_; }
  int32_t GetMaximumRowHeight() const { return maximumRowHeight_; }

  // Settings (the resource variant sets them; the rest of the engine reads them).
  uint8_t followBottom = 0;
  uint8_t followRight = 0;
  uint8_t headingsHidden = 0;
  uint8_t verticalScrollBar = 0;
  int32_t horizontalScrollBar = 0;
  int32_t wrappedLineLimit = 5;
  uint8_t noSelectionColours = 0;
  XiColor inactiveBackColour;
  XiColor inactiveTextColour;
  XiColor cellBackColour;
  XiColor cellTextColour{XiColor::kDefault};
  XiColor fillerColour;
  XiColor selectedTextColour;
  XiColor selectedBackColour{XiColor::kDefault};
  //! Kept, not used by the list: colours 1 to 3, flag settings and number settings by number.
  std::array<XiColor, 4> reservedColour{XiColor::kDefault, XiColor::kDefault, XiColor::kDefault, XiColor::kDefault};
  std::array<uint8_t, 26> reservedFlag{0, 1, 1};
  std::array<int32_t, 26> reservedValue{};

private:
  bool Fetch(int32_t kind, const XiRowV2& relative, int32_t position, XiRowV2& row);
  void InsertRow(int32_t index, const XiRowV2& row);
  void ResetScrollBars();
  //! Both bars set from the viewports, and the control repainted.
  void UpdateScrollBars();
  void Repaint();
  bool IsControlVisible();

  XiRecordSource source_;
  std::vector<XiCellSource> allColumns_;
  std::vector<XiCellSource> visibleColumns_;
  std::vector<XiListViewport> viewports_;
  std::vector<XiRowV2> rows_;
  XiHandle<XiListRowViewportImp> rowViewport_;
  XiFont font_;
  bool visible_ = true;
  int32_t horizontalBarId_ = -1;
  int32_t verticalBarId_ = -1;
  uint8_t horizontalBarBuilt_ = 0;
  uint8_t verticalBarBuilt_ = 0;
  XinWindow* horizontalBar_ = nullptr;
  XinWindow* verticalBar_ = nullptr;
  XiRect cornerRect_;
  int32_t maximumRowHeight_ = kMaximumRowHeight;
  int32_t verticalBarScale_ = 1;
};
