// An engine drawing into a white bitmap window of 400 x 300, with helpers
// that send it keys and mouse presses and read its pixels.
#pragma once

#include "host/native/XinBitmapWindow.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinWindowRecord.h"
#include "xi/XiFont.h"
#include "xi/XiPrefs.h"
#include "xi/XiTree.h"
#include "xi/te/TxtEdit.h"
#include "xi/te/TxtPaint.h"
#include "xi/te/TxtRecord.h"
#include "xi/tests/XiTestApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Each test makes at most one engine through Make() and drives it with Key(), Type() and Mouse().
// The other helpers read the engine's record or the window's image directly, so a test can compare
// what was computed with what was painted.
class TxtTest : public ::testing::Test {
protected:
  static constexpr int32_t kBack = 0xFFFFFF;
  static constexpr int32_t kFore = 0x000000;

  void SetUp() override {
    XiTestApplication();
    xi_pref_defaults_restore();
    window_ = XinBitmapWindowCreate(400, 300);
    parent_ = XiTreeAlloc(8, nullptr);
    XiFont::Get(&font_, 3, 10, 0, 0, 0);
  }
  // The engine goes before the tree node it was allocated under and before the window it draws in.
  // text_ is still null here when a test never called Make().
  void TearDown() override {
    txt_snapshot_drop();
    txt_destroy(text_);
    XiTreeFree(parent_);
    XinBitmapWindowDestroy(window_);
  }

  //! A growable engine at (10, 10) of the width and height, not yet active.
  XI_TEXT* Make(int16_t multi_line, int32_t width, int32_t height, const char* value = "") {
    text_ = txt_create(window_, width, font_, parent_, multi_line, 0, 0);
    text_->growable = 1;
    text_->fore_color = kFore;
    text_->back_color = kBack;
    // XinRect lists top, left, bottom, right. A width of 100 and a height of 40 give {10, 10, 50,
    // 110}.
    const XinRect rect{10, 10, 10 + height, 10 + width};
    txt_set_rect(text_, &rect);
    text_->clip_rect = rect;
    txt_set_text(text_, value);
    return text_;
  }
  int16_t Key(int32_t key, int16_t shift = 0, int16_t* changed = nullptr) {
    XinEvent event{};
    event.type = XinEventChar;
    event.key.key = int16_t(key);
    event.key.shift = shift;
    return txt_event(text_, &event, 0, changed);
  }
  void Type(const char* keys) {
    // The cast keeps bytes above 127 positive where char is signed: 0xE9 arrives as key 233, not
    // -23.
    for (const char* at = keys; *at; ++at)
      Key(uint8_t(*at));
  }
  void Mouse(int32_t type, int32_t v, int32_t h, int16_t shift = 0, int16_t activating = 0) {
    XinEvent event{};
    event.type = type;
    event.mouse.v = v;
    event.mouse.h = h;
    event.mouse.shift = shift;
    txt_event(text_, &event, activating, nullptr);
  }
  std::vector<int32_t> Starts() const {
    std::vector<int32_t> starts;
    for (int32_t i = 0; i < text_->line_count; ++i)
      starts.push_back(text_->lines[i].start);
    return starts;
  }
  //! The line starts a full break of the text gives; the engine's own table is left as it was.
  std::vector<int32_t> FullBreakStarts() {
    // A copy by value, because the full break below rewrites the table that text_->lines points
    // to.
    const std::vector<XI_TEXT_LINE> kept(text_->lines, text_->lines + text_->line_count);
    txt_break_lines(text_, 0, 0, 0, 0);
    const std::vector<int32_t> full = Starts();
    // The break may have left a block of another size, so it is resized to the saved count before
    // copying back. The size is at least one line, so an empty table does not ask for zero bytes.
    void* table = xi_tree_alloc_or_resize(text_->lines, std::max<size_t>(1, kept.size()) * sizeof(XI_TEXT_LINE), text_);
    text_->lines = static_cast<XI_TEXT_LINE*>(table);
    text_->line_capacity = int32_t(std::max<size_t>(1, kept.size()));
    text_->line_count = int32_t(kept.size());
    std::copy(kept.begin(), kept.end(), text_->lines);
    return full;
  }
  std::vector<int32_t> Sel() const { return {text_->sel_start, text_->sel_end, text_->anchor}; }
  int32_t Width(const char* bytes) { return txt_width(text_, bytes, int32_t(std::string(bytes).size())); }
  QImage& Image() const { return window_->bitmap->image; }
  // Drops the alpha byte, so that a pixel compares equal to kBack and kFore.
  QRgb At(int x, int y) const { return Image().pixel(x, y) & 0xFFFFFF; }
  // True at the first pixel that differs from the background in any way, smoothed text edges
  // included. The right and bottom edges are excluded, and an empty area gives false.
  bool InkIn(int left, int top, int right, int bottom, QRgb background = kBack) const {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (At(x, y) != background)
          return true;
    return false;
  }
  //! Top of the k-th shown line.
  int32_t LineTop(int32_t k) const { return text_->rect.top + k * text_->line_height; }

  XinWindow* window_ = nullptr;
  void* parent_ = nullptr;
  XiFont font_;
  XI_TEXT* text_ = nullptr;
};
