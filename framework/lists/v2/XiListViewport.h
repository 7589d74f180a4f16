// The viewports of the self-drawn list: rectangular parts of the control that
// lay out, scroll and paint their share. The row viewport shows a run of rows
// and columns with grid lines and owns the edit cell and its editor; the
// heading viewport shows the column headings and scrolls sideways with it.
// Rows are indexes into the list's row cache, columns indexes into its
// visible columns. A viewport works on the list each call gives it and keeps
// no reference to it.
#pragma once

#include "framework/lists/v2/XiRowV2.h"

#include <cstdint>

class XiListV2Imp;
class XiDrawContext;

//! The column state and column commands that both viewports share.
class XiViewportColumns {
public:
  //! Lays out from the first column: modes 1 and 2 fill rightwards, modes 0 and 1 leftwards.
  void Layout(XiListV2Imp& list, const XiRect& area, int32_t first, int32_t last, int32_t mode);
  //! The last whole column shown (the last column when all fit).
  int32_t LastVisible(XiListV2Imp& list, const XiRect& area) const;
  //! The line right of each shown column, from the area's top down to the bottom given.
  void DrawLines(XiDrawContext& context, XiListV2Imp& list, const XiRect& area, int32_t bottom) const;
  bool GoToFirst(XiListV2Imp& list, const XiRect& area);
  bool PageLeft(XiListV2Imp& list, const XiRect& area);
  bool PageRight(XiListV2Imp& list, const XiRect& area);
  bool Show(XiListV2Imp& list, const XiRect& area, int32_t column);
  bool Scroll(XiListV2Imp& list, const XiRect& area, int32_t delta);

  int32_t first = 0;
  uint8_t lastPartial = 0;
  XiRect rightFiller;
};

class XiListViewportImp : public XiImp {
  XI_ROOT_IDENTITY(XiListViewportImp)
public:
  enum Mode : int32_t { kFromBottom = 0, kFill = 1, kDownward = 2 };
  enum Direction : int32_t { kNext = 0, kPrevious = 1, kLeftInRow = 2, kRightInRow = 3, kUp = 4, kDown = 5 };

  void SetRect(const XiRect& rect) { rect_ = rect; }
  const XiRect& GetRect() const { return rect_; }

  virtual XiRowV2 GetFirstVisibleRow(XiListV2Imp&) { return {}; }
  virtual XiRowV2 GetLastVisibleRow(XiListV2Imp&) { return {}; }
  virtual int32_t GetFirstVisibleColumn(XiListV2Imp&) { return -1; }
  virtual int32_t GetLastVisibleColumn(XiListV2Imp&) { return -1; }
  virtual XiLineEdit GetEditor() { return {}; }
  virtual void Draw(const XiHandle<XiWindowImp>& window, XiListV2Imp& list, const XiRect& rect) = 0;
  virtual void LayoutRows(XiListV2Imp&, int32_t, int32_t, int32_t) {}
  virtual bool GoToFirstRow(XiListV2Imp&) { return true; }
  virtual bool PageUp(XiListV2Imp&) { return true; }
  virtual bool PageDown(XiListV2Imp&) { return true; }
  virtual bool GoToPosition(XiListV2Imp&, int32_t) { return true; }
  virtual int32_t ScrollRows(XiListV2Imp&, int32_t) { return 0; }
  virtual void RowRemoved(int32_t) {}
  virtual void RowInserted(int32_t) {}
  virtual void LayoutColumns(XiListV2Imp&, int32_t, int32_t, int32_t) {}
  virtual bool GoToFirstColumn(XiListV2Imp&) { return true; }
  virtual bool PageLeft(XiListV2Imp&) { return true; }
  virtual bool PageRight(XiListV2Imp&) { return true; }
  virtual bool ShowColumn(XiListV2Imp&, int32_t) { return true; }
  virtual bool ScrollColumns(XiListV2Imp&, int32_t) { return true; }
  virtual bool MoveEditCell(XiListV2Imp&, int32_t) { return false; }
  virtual void BeginEdit(XiListV2Imp&) {}
  virtual void EndEdit(XiListV2Imp&) {}

protected:
  XiRect rect_;
};
using XiListViewport = XiHandle<XiListViewportImp>;

class XiListRowViewportImp : public XiListViewportImp {
  XI_CHAINED_IDENTITY(XiListRowViewportImp, XiListViewportImp)
public:
  XiRowV2 GetFirstVisibleRow(XiListV2Imp& list) override;
  XiRowV2 GetLastVisibleRow(XiListV2Imp& list) override;
  int32_t GetFirstVisibleColumn(XiListV2Imp&) override { return columns_.first; }
  int32_t GetLastVisibleColumn(XiListV2Imp& list) override { return columns_.LastVisible(list, rect_); }
  XiLineEdit GetEditor() override { return editor_; }
  void Draw(const XiHandle<XiWindowImp>& window, XiListV2Imp& list, const XiRect& rect) override;
  void LayoutRows(XiListV2Imp& list, int32_t first, int32_t last, int32_t mode) override;
  bool GoToFirstRow(XiListV2Imp& list) override;
  bool PageUp(XiListV2Imp& list) override;
  bool PageDown(XiListV2Imp& list) override;
  bool GoToPosition(XiListV2Imp& list, int32_t position) override;
  int32_t ScrollRows(XiListV2Imp& list, int32_t delta) override;
  void RowRemoved(int32_t index) override;
  void RowInserted(int32_t index) override;
  void LayoutColumns(XiListV2Imp& list, int32_t first, int32_t last, int32_t mode) override;
  bool GoToFirstColumn(XiListV2Imp& list) override { return columns_.GoToFirst(list, rect_); }
  bool PageLeft(XiListV2Imp& list) override { return columns_.PageLeft(list, rect_); }
  bool PageRight(XiListV2Imp& list) override { return columns_.PageRight(list, rect_); }
  bool ShowColumn(XiListV2Imp& list, int32_t column) override { return columns_.Show(list, rect_, column); }
  bool ScrollColumns(XiListV2Imp& list, int32_t delta) override { return columns_.Scroll(list, rect_, delta); }
  //! Moves the edit cell; a move past the cached rows fetches the row first, or is refused.
  bool MoveEditCell(XiListV2Imp& list, int32_t direction) override;
  void BeginEdit(XiListV2Imp& list) override;
  //! Closes the editor and hands its text to the cell it edited.
  void EndEdit(XiListV2Imp& list) override;

  void HoldRows(XiListV2Imp& list);
  void ReleaseRows(XiListV2Imp& list);
  void UpdateRightFiller(XiListV2Imp& list);
  XiRect GetCellRect(XiListV2Imp& list, int32_t row, int32_t column);
  void StartEditor(XiListV2Imp& list, int32_t row, int32_t column);
  //! The edit row's shift when the list inserts a row into its cache outside a row layout.
  void EditRowInserted(int32_t index);

  int32_t GetFirstRow() const { return firstRow_; }
  int32_t GetLastRow() const { return lastRow_; }
  bool IsLastRowPartial() const { return lastRowPartial_ != 0; }
  int32_t GetFirstColumn() const { return columns_.first; }
  bool IsLastColumnPartial() const { return columns_.lastPartial != 0; }
  const XiRect& GetRightFiller() const { return columns_.rightFiller; }
  const XiRect& GetBottomFiller() const { return bottomFiller_; }
  int32_t GetEditRow() const { return editRow_; }
  int32_t GetEditColumn() const { return editColumn_; }

private:
  //! Lets the shown rows go, lays the rows out anew and purges what no viewport holds.
  void Relayout(XiListV2Imp& list, int32_t first, int32_t last, int32_t mode);
  //! Fetches the record before the first row; true when one came.
  bool FetchAbove(XiListV2Imp& list, int32_t& oldFirst, int32_t& oldLast);
  //! Brings the edit row inside the cache, fetching a row beyond either end; false when none.
  bool BoundEditRow(XiListV2Imp& list);
  //! Scrolls the cached rows, and every viewport's columns, so that the edit cell is shown whole.
  void ShowEditCell(XiListV2Imp& list);

  int32_t firstRow_ = -1;
  int32_t lastRow_ = -1;
  int32_t lastRowPartial_ = 0;
  XiViewportColumns columns_;
  XiRect bottomFiller_;
  int32_t editRow_ = -1;
  int32_t editColumn_ = -1;
  XiLineEdit editor_;
  XiCellV2 editCell_;
};

class XiListHeadingViewportImp : public XiListViewportImp {
  XI_CHAINED_IDENTITY(XiListHeadingViewportImp, XiListViewportImp)
public:
  int32_t GetFirstVisibleColumn(XiListV2Imp&) override { return columns_.first; }
  int32_t GetLastVisibleColumn(XiListV2Imp& list) override { return columns_.LastVisible(list, rect_); }
  void Draw(const XiHandle<XiWindowImp>& window, XiListV2Imp& list, const XiRect& rect) override;
  void LayoutColumns(XiListV2Imp& list, int32_t first, int32_t last, int32_t mode) override {
    columns_.Layout(list, rect_, first, last, mode);
  }
  bool GoToFirstColumn(XiListV2Imp& list) override { return columns_.GoToFirst(list, rect_); }
  bool PageLeft(XiListV2Imp& list) override { return columns_.PageLeft(list, rect_); }
  bool PageRight(XiListV2Imp& list) override { return columns_.PageRight(list, rect_); }
  bool ShowColumn(XiListV2Imp& list, int32_t column) override { return columns_.Show(list, rect_, column); }
  bool ScrollColumns(XiListV2Imp& list, int32_t delta) override { return columns_.Scroll(list, rect_, delta); }

  int32_t GetFirstColumn() const { return columns_.first; }
  const XiRect& GetRightFiller() const { return columns_.rightFiller; }

private:
  XiViewportColumns columns_;
};
