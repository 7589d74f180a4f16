// The fixtures of the self-drawn list's tests: an in-memory record source of
// numbered records that counts its calls, rows that fill each cell with
// "R<record>C<column id>" and may have a fixed height (so layout figures do
// not depend on fonts), and a list in a created window of the framework's
// test host.
#pragma once

#include "framework/lists/v2/XiListV2.h"
#include "framework/tests/XiFrameworkTestWindow.h"
#include "host/frame/XIDC.h"
#include "host/native/XinDraw.h"

#include <array>
#include <string>

//! A row of the counting source: its record number, an optional fixed height, counted fetches.
class XiTestRowV2Imp : public XiRowV2Imp {
  XI_CHAINED_IDENTITY(XiTestRowV2Imp, XiRowV2Imp)
public:
  XiTestRowV2Imp(int32_t record, int32_t fixedHeight) : record_(record), fixedHeight_(fixedHeight) {}
  void FetchCell(int32_t index, XiCellSourceImp& column) override {
    ++fetches;
    if (XiCellV2Imp* cell = CellAt(index)) {
      cell->text = XiString(("R" + std::to_string(record_) + "C" + std::to_string(column.id)).c_str());
      cell->fetched = 1;
    }
  }
  void Measure(const XiHandle<XiWindowImp>& window, XiListV2Imp& list, int32_t maximum) override {
    if (fixedHeight_ == 0) {
      XiRowV2Imp::Measure(window, list, maximum);
      return;
    }
    height = fixedHeight_ < maximum ? fixedHeight_ : maximum;
  }
  int32_t Record() const { return record_; }
  int32_t fetches = 0;

private:
  int32_t record_;
  int32_t fixedHeight_;
};

//! Records 0 to count - 1; every call is counted by kind.
class XiCountingSourceImp : public XiRecordSourceImp {
  XI_CHAINED_IDENTITY(XiCountingSourceImp, XiRecordSourceImp)
public:
  XiCountingSourceImp(int32_t count, int32_t rowHeight) : count_(count), rowHeight_(rowHeight) {}
  XiRowV2 GetRecord(int32_t kind, const XiRowV2& relative, int32_t position) override {
    ++calls;
    if (kind >= 0 && kind <= 4)
      ++callsByKind[size_t(kind)];
    int32_t record = -1;
    switch (kind) {
    case kFirst: record = 0; break;
    case kLast: record = count_ - 1; break;
    case kNext: record = relative ? RecordOf(relative) + 1 : -1; break;
    case kPrevious: record = relative ? RecordOf(relative) - 1 : -1; break;
    case kAt: record = position; break;
    default: break;
    }
    if (record < 0 || record >= count_)
      return {};
    return XiRowV2(new XiTestRowV2Imp(record, rowHeight_));
  }
  int32_t Compare(const XiRowV2& a, const XiRowV2& b) override {
    const int32_t x = RecordOf(a), y = RecordOf(b);
    return x == y ? kSame : (x < y ? kBefore : kAfter);
  }
  int32_t GetCount() override { return count_; }
  int32_t GetPosition(const XiRowV2& row) override { return RecordOf(row); }
  static int32_t RecordOf(const XiRowV2& row) { return static_cast<XiTestRowV2Imp*>(row.Get())->Record(); }
  void SetCount(int32_t count) { count_ = count; }

  int32_t calls = 0;
  std::array<int32_t, 5> callsByKind{};

private:
  int32_t count_;
  int32_t rowHeight_;
};

class XiListV2Test : public XiFrameworkWindowTest {
protected:
  //! A list at the rectangle with columns of the widths (ids 1, 2...) over a source of records.
  void MakeList(const XiRect& rect, int32_t records, int32_t rowHeight, std::initializer_list<int32_t> widths) {
    list_ = XiHandle<XiListV2Imp>(new XiListV2Imp(7, rect));
    list_->SetPixelRect(rect);
    source_ = XiHandle<XiCountingSourceImp>(new XiCountingSourceImp(records, rowHeight));
    list_->SetRecordSource(XiRecordSource(source_.Get()));
    int32_t id = 1;
    for (int32_t width : widths) {
      const XiCellSource column(new XiCellSourceImp(id++));
      column->width = width;
      column->headingHeight = 20;
      list_->AddColumn(column);
    }
  }
  //! Creates the window that holds the list (its viewports and bars are built then).
  void Create() {
    MakeWindow();
    itf_->AddChild(XiControl(list_.Get()));
    ASSERT_TRUE(window_->Create());
    XiFrameworkTestHost::Pump();
  }
  XiListRowViewportImp& Rows() { return *list_->GetRowViewport(); }
  //! Puts the edit cell at the row and column with single moves, wherever the focus left it.
  void MoveEditTo(int32_t row, int32_t column) {
    if (Rows().GetEditRow() == -1) {
      ASSERT_TRUE(Rows().MoveEditCell(*list_, XiListViewportImp::kNext));
    }
    while (Rows().GetEditRow() > row)
      ASSERT_TRUE(Rows().MoveEditCell(*list_, XiListViewportImp::kUp));
    while (Rows().GetEditRow() < row)
      ASSERT_TRUE(Rows().MoveEditCell(*list_, XiListViewportImp::kDown));
    while (Rows().GetEditColumn() != column)
      ASSERT_TRUE(Rows().MoveEditCell(*list_, XiListViewportImp::kRightInRow));
  }
  //! Ends the editing that the focus may have begun when the window was created.
  void LeaveFocus() {
    XiFocusLeaveEvent leave;
    EXPECT_TRUE(list_->OnFocusLeave(leave));
  }
  int32_t RecordAt(int32_t index) { return XiCountingSourceImp::RecordOf(list_->GetRow(index)); }
  int32_t FirstRecord() { return RecordAt(Rows().GetFirstRow()); }
  XIDC* WhiteSurface() {
    XIDC* dc = XinWindowDrawContextGet(window_->GetNativeWindow());
    if (dc)
      dc->Surface().fill(Qt::white);
    return dc;
  }
  static uint32_t Pixel(XIDC* dc, int32_t h, int32_t v) { return dc->Surface().pixel(h, v) & 0xFFFFFFu; }
  static XiCharEvent Key(int32_t code, bool shift = false) {
    XiCharEvent event;
    event.code = code;
    event.shift = shift ? 1 : 0;
    return event;
  }

  XiHandle<XiListV2Imp> list_;
  XiHandle<XiCountingSourceImp> source_;
};
