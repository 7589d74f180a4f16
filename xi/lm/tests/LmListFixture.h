// An offscreen interface with one list over an in-memory record source
// (records 1 to count, each with one text per column) for the tests of the
// list's focus cell, keys and selection. Every XI event is logged.
#pragma once

#include "host/native/XinFocus.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinWindowRecord.h"
#include "xi/XiDefs.h"
#include "xi/XiEvent.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"
#include "xi/tests/XiTestHost.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace lmtest {

inline constexpr int32_t kList = 30, kFirstColumn = 31;

//! The records' texts: texts[record - 1][column].
struct Source {
  std::vector<std::vector<std::string>> texts;
  std::function<void(XI_EVENT*)> extra; //!< runs after the answer (null: none)

  static Source& Get() {
    static Source source;
    return source;
  }
  int32_t Count() const { return int32_t(texts.size()); }

  static void Handler(XI_OBJ* itf, XI_EVENT* event) {
    XiTestHost::Handler(itf, event);
    Source& source = Get();
    LM_CALLBACK_RECORD* callback = event->object.list.callback;
    switch (event->type) {
    case XIE_CELL_REQUEST: {
      const int32_t record = event->object.list.record, column = event->object.list.column;
      std::string text;
      if (record >= 1 && record <= source.Count() && column < int32_t(source.texts[record - 1].size()))
        text = source.texts[record - 1][column];
      std::snprintf(callback->v.cell.text, size_t(callback->v.cell.buffer_size) + 1, "%s", text.c_str());
      break;
    }
    case XIE_GET_FIRST:
      if (source.Count() == 0)
        event->refused = 1;
      else
        callback->v.rec.record = 1 + callback->v.rec.percent * (source.Count() - 1) / 100;
      break;
    case XIE_GET_LAST:
      if (source.Count() == 0)
        event->refused = 1;
      else
        callback->v.rec.record = source.Count();
      break;
    case XIE_GET_PERCENT:
      callback->v.percent.percent =
          source.Count() > 1 ? (event->object.list.record - 1) * 100 / (source.Count() - 1) : 0;
      break;
    case 35: {
      LmCompareData& compare = callback->v.compare;
      compare.answer = compare.sought_record < compare.held_record   ? 0
                       : compare.sought_record > compare.held_record ? 1
                                                                     : 2;
      break;
    }
    default: (void)XiTestHost::AnswerNeighbourRecord(event, source.Count()); break;
    }
    if (source.extra)
      source.extra(event);
  }
};

//! "R<record>C<column>" for records 1 to count and the columns.
inline std::vector<std::vector<std::string>> Numbered(int32_t count, int32_t columns) {
  std::vector<std::vector<std::string>> texts;
  for (int32_t r = 1; r <= count; ++r) {
    std::vector<std::string> row;
    for (int32_t c = 0; c < columns; ++c)
      row.push_back("R" + std::to_string(r) + "C" + std::to_string(c));
    texts.push_back(row);
  }
  return texts;
}

//! Records the rectangles that the window is asked to paint, while it lives, and passes the
//! events on to the window's own handler.
class PaintRecorder {
public:
  explicit PaintRecorder(XinWindow* window) : window_(window) {
    Forward() = window->event_function;
    Painted().clear();
    window->event_function = Recording;
  }
  ~PaintRecorder() {
    window_->event_function = Forward();
    Forward() = nullptr;
  }
  PaintRecorder(const PaintRecorder&) = delete;
  PaintRecorder& operator=(const PaintRecorder&) = delete;
  static std::vector<XinRect>& Painted() {
    static std::vector<XinRect> painted;
    return painted;
  }

private:
  static XinEventHandler& Forward() {
    static XinEventHandler forward = nullptr;
    return forward;
  }
  static void Recording(XinWindow* window, XinEvent* event) {
    if (event->type == XinEventUpdate)
      Painted().push_back(XinRect{event->update.top, event->update.left, event->update.bottom, event->update.right});
    Forward()(window, event);
  }
  XinWindow* window_;
};

//! One list of three focusable columns (buffers of 12), about five rows high.
class ListFixture : public ::testing::Test {
protected:
  void SetUp() override {
    xi_pref_defaults_restore();
    Source::Get().texts = Numbered(40, 3);
    Source::Get().extra = nullptr;
  }
  //! Builds the interface; the column attributes and list attributes as given.
  void Build(int32_t list_attrib = XI_ATR_FOCUSABLE, std::vector<int32_t> column_attribs = {}) {
    if (column_attribs.empty())
      column_attribs = {XI_ATR_FOCUSABLE, XI_ATR_FOCUSABLE, XI_ATR_FOCUSABLE};
    static const XinRect kWindow{20, 20, 320, 420};
    XI_OBJ_DEF* def = xi_create_itf_def(100, Source::Handler, &kWindow, "List keys", 0);
    XI_OBJ_DEF* list = xi_add_list_def(def, kList, 16, 16, 100, list_attrib, 0x202020, 0, 0xFFFFFF, 0, 0, kList);
    for (size_t i = 0; i < column_attribs.size(); ++i)
      xi_add_column_def(list, kFirstColumn + int32_t(i), column_attribs[i], int32_t(10 * (i + 1)), 48, 12,
                        "Col");
    if (list_def_)
      list_def_(list);
    itf_ = xi_create(nullptr, def);
    xi_def_free(def);
    ASSERT_NE(itf_, nullptr);
    XiTestHost::Pump();
  }
  void TearDown() override {
    if (itf_ && xi_itf_is_registered(itf_))
      xi_delete(itf_);
    XiTestHost::Pump();
    Source::Get().extra = nullptr;
    xi_pref_defaults_restore();
  }
  XI_OBJ* List() { return xi_get_obj(itf_, kList); }
  LM_RECORD* Lm() { return List()->v.list->lm; }
  QWidget* Input() { return XinInputWidget(xi_get_window(itf_)); }
  //! Paints what is owed first: the layer drops up and down keys while a repaint is pending.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    XinWindowHostGet(xi_get_window(itf_), nullptr)->repaint();
    QTest::keyClick(Input(), key, modifiers);
    XiTestHost::Pump();
  }
  void Type(const char* text) {
    QTest::keyClicks(Input(), text);
    XiTestHost::Pump();
  }
  //! The focus cell's row and column, or -1, -1 when the focus is not a cell.
  std::pair<int32_t, int32_t> Focus() {
    XI_OBJ* focus = xi_get_focus(itf_);
    if (!focus || focus->type != XIT_CELL)
      return {-1, -1};
    return {focus->v.cell.row, focus->v.cell.column};
  }
  int32_t FocusRecord() { return lm_get_rec(Lm(), Focus().first); }
  //! The window as shown once everything is painted anew.
  QImage Shown() {
    QWidget* host = XinWindowHostGet(xi_get_window(itf_), nullptr);
    host->repaint();
    XiTestHost::Pump();
    return host->grab().toImage();
  }
  //! Cell (row, column) in window pixels: its row without the row line, its column with the gap after it.
  XinRect CellRect(int32_t row, int32_t column) {
    LM_RECORD* lm = Lm();
    const XiIntRowImp* held = lm->rows->RowAt(row);
    const int32_t top = lm->rows_area_top + held->top, left = lm->left + lm->columns[column]->x;
    return XinRect{top, left, top + held->height - 1, left + lm->columns[column]->width + lm_column_spacing() - 1};
  }
  //! The count of pixels of the rectangle that differ between two pictures.
  static int32_t Differing(const QImage& a, const QImage& b, const XinRect& rect) {
    int32_t differing = 0;
    for (int32_t v = rect.top; v < rect.bottom; ++v)
      for (int32_t h = rect.left; h < rect.right; ++h)
        differing += a.pixel(h, v) != b.pixel(h, v);
    return differing;
  }
  size_t Count(int32_t type) {
    size_t n = 0;
    for (int32_t recorded : XiTestHost::Types())
      n += recorded == type;
    return n;
  }

  XiTestHost host_;
  XI_OBJ* itf_ = nullptr;
  std::function<void(XI_OBJ_DEF* list)> list_def_; //!< changes the list's definition (columns made) before creation
};

} // namespace lmtest
