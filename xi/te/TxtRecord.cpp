#include "xi/te/TxtRecord.h"

#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "xi/XiCoords.h"
#include "xi/XiFieldEditor.h"
#include "xi/XiFont.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiTree.h"
#include "xi/lm/LmFocus.h"
#include "xi/te/TxtEdit.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kGrowStep = 32;
constexpr int32_t kLineStep = 5;
// The native measure refuses texts from 3,200 bytes on: longer ones are measured in pieces.
constexpr int32_t kMeasurePiece = 3000;

XI_TEXT* g_snapshot = nullptr;

XinFont* NativeOf(const XI_TEXT* text) {
  return text->font && *text->font ? (*text->font)->GetNativeFont() : nullptr;
}

int32_t PieceWidth(XinFont* font, const char* bytes, int32_t length) {
  const int32_t width = XinFontTextWidthGet(font, bytes, length);
  return width > 0 ? width : 0;
}

bool Blank(char byte) {
  return byte == ' ' || byte == '\n';
}

int32_t ScrollBarWidth(XI_TEXT* text) {
  if (text->scroll_bar_width == 0)
    text->scroll_bar_width = int32_t(xi_get_pref(XI_PREF_VSCROLL_WIDTH));
  return text->scroll_bar_width;
}

void TextWidthCompute(XI_TEXT* text) {
  text->text_width = text->scroll_bar ? text->width - ScrollBarWidth(text) - 3 : text->width;
}

void ClampSelection(XI_TEXT* text) {
  const int32_t length = txt_length(text);
  text->sel_start = std::clamp(text->sel_start, 0, length);
  text->sel_end = std::clamp(text->sel_end, 0, length);
  text->anchor = std::clamp(text->anchor, 0, length);
}

//! Appends a line with no selection marks; false when the table could not grow.
bool LineAdd(XI_TEXT* text, int32_t start, int32_t width) {
  if (text->line_count == text->line_capacity) {
    const int32_t capacity = text->line_capacity + kLineStep;
    void* grown = xi_tree_alloc_or_resize(text->lines, size_t(capacity) * sizeof(XI_TEXT_LINE), text);
    if (!grown)
      return false;
    text->lines = static_cast<XI_TEXT_LINE*>(grown);
    text->line_capacity = capacity;
  }
  text->lines[text->line_count++] = XI_TEXT_LINE{start, -1, -1, -2, width};
  return true;
}

void LinesMeasure(XI_TEXT* text) {
  for (int32_t i = 0; i < text->line_count; ++i)
    if (text->lines[i].pixel_width == 0)
      text->lines[i].pixel_width = txt_width(text, text->text + text->lines[i].start, txt_line_length(text, i));
}

//! The old line starts and widths from the restart on, kept to meet them again after one edit.
struct OldLines {
  std::vector<XI_TEXT_LINE> lines;
  size_t next = 0;
};

//! Cuts the text at the offset when the line limit is reached; true when the break must stop.
bool LineLimitReached(XI_TEXT* text, int32_t offset, int32_t length) {
  if (text->max_lines <= 0 || text->line_count < text->max_lines || offset >= length)
    return false;
  txt_buffer_resize(text, offset + 1, 1);
  text->text[offset] = '\0';
  text->sel_start = std::min(text->sel_start, offset);
  text->sel_end = std::min(text->sel_end, offset);
  text->anchor = std::min(text->anchor, offset);
  LinesMeasure(text);
  return true;
}

//! After the change: when the offset meets an old line start moved by the change, the old lines follow.
bool Resynchronised(XI_TEXT* text, OldLines* old, int32_t offset, int32_t change, int32_t position) {
  if (offset <= position)
    return false;
  while (old->next < old->lines.size() && old->lines[old->next].start + change < offset)
    ++old->next;
  if (old->next >= old->lines.size() || old->lines[old->next].start + change != offset)
    return false;
  // The old lines would pass the line limit: the break goes on and cuts the text there.
  if (text->max_lines > 0 && text->line_count + int32_t(old->lines.size() - old->next) > text->max_lines)
    return false;
  for (size_t i = old->next; i < old->lines.size(); ++i)
    if (!LineAdd(text, old->lines[i].start + change, old->lines[i].pixel_width))
      break;
  LinesMeasure(text);
  return true;
}

} // namespace

int32_t txt_length(const XI_TEXT* text) {
  return text->text ? int32_t(std::strlen(text->text)) : 0;
}

int32_t txt_line_length(const XI_TEXT* text, int32_t line) {
  if (line < 0 || line >= text->line_count)
    return 0;
  const int32_t end = line + 1 < text->line_count ? text->lines[line + 1].start : txt_length(text);
  return std::max(0, end - text->lines[line].start);
}

int32_t txt_line_of(const XI_TEXT* text, int32_t offset) {
  for (int32_t i = 0; i + 1 < text->line_count; ++i)
    if (text->lines[i + 1].start > offset)
      return i;
  return std::max(0, text->line_count - 1);
}

int32_t txt_width(XI_TEXT* text, const char* bytes, int32_t length) {
  XinFont* font = NativeOf(text);
  if (!font || length <= 0)
    return 0;
  int32_t width = 0;
  // Line feeds measure as spaces: measured through a copy of the pieces that hold one.
  char piece[kMeasurePiece];
  for (int32_t done = 0; done < length; done += kMeasurePiece) {
    const int32_t count = std::min(kMeasurePiece, length - done);
    const char* from = bytes + done;
    if (std::memchr(from, '\n', size_t(count))) {
      std::memcpy(piece, from, size_t(count));
      std::replace(piece, piece + count, '\n', ' ');
      from = piece;
    }
    width += PieceWidth(font, from, count);
  }
  return width;
}

void txt_font_apply(XI_TEXT* text) {
  XinFont* font = NativeOf(text);
  if (!font || !text->window)
    return;
  XinWindowFontMap(text->window, font);
  XinFontMetricsGet(font, &text->leading, &text->ascent, &text->descent);
  text->line_height = text->leading + text->ascent + text->descent;
  if (text->line_height <= 0)
    text->line_height = 1;
}

bool txt_itf_destroying(const XI_TEXT* text) {
  XI_ITF_DATA* data = text->itf ? xi_itf_data(text->itf) : nullptr;
  return data && (data->destroyed || data->closing);
}

XI_TEXT* txt_create(XinWindow* window, int32_t width, const XiFont& font, void* owner_block, int16_t multi_line,
                    int32_t scroll_bar_cid, int16_t external_scroll_bar) {
  auto* text = static_cast<XI_TEXT*>(XiTreeAlloc(sizeof(XI_TEXT), owner_block));
  if (!text)
    return nullptr;
  text->window = window;
  text->itf = window ? xi_itf_from_window(window) : nullptr;
  text->font = new XiFont(font);
  text->width = width;
  text->text_width = width;
  text->multi_line = multi_line;
  text->scroll_bar_cid = scroll_bar_cid;
  text->external_scroll_bar = external_scroll_bar;
  text->visible = 1;
  text->visible_lines = 1;
  text->sb_last_proportion = -1;
  text->sb_last_position = -1;
  return text;
}

void txt_destroy(XI_TEXT* text) {
  if (!text)
    return;
  if (g_snapshot && text->active)
    txt_snapshot_drop();
  if (text->timer_set && text->window)
    XinWindowTimerKill(text->window, text->timer);
  if (text->scroll_bar_window && !txt_itf_destroying(text))
    txt_scroll_bar_destroy(text);
  delete text->font;
  text->font = nullptr;
  XiTreeFree(text);
}

void txt_set_buffer(XI_TEXT* text, char* block) {
  if (text->text && text->text != block)
    XiTreeFree(text->text);
  text->text = block;
  // The tree keeps no block sizes: what is known to be there is the text and its terminator.
  text->allocated = block ? txt_length(text) + 1 : 0;
  if (block)
    XiTreeReparent(block, text);
  txt_save_text(text);
}

void txt_save_text(XI_TEXT* text) {
  if (!text->text) {
    if (text->saved_text)
      text->saved_text[0] = '\0';
    return;
  }
  if (text->saved_text && std::strcmp(text->saved_text, text->text) == 0)
    return;
  const size_t size = std::strlen(text->text) + 1;
  void* block = xi_tree_alloc_or_resize(text->saved_text, size, text);
  if (!block)
    return;
  text->saved_text = static_cast<char*>(block);
  std::memcpy(text->saved_text, text->text, size);
}

int32_t txt_buffer_resize(XI_TEXT* text, int32_t wanted, int16_t shrink) {
  int32_t size = wanted;
  if (!shrink) {
    if (size < text->buffer_size)
      size = text->buffer_size;
    if (!text->growable && size > text->buffer_size && text->buffer_size > 0)
      size = text->buffer_size;
  }
  size = std::max(size, text->min_size);
  size = std::max(size, 1);
  const int32_t allocation = text->growable ? (size + kGrowStep - 1) / kGrowStep * kGrowStep : size;
  if (allocation != text->allocated || !text->text) {
    const int32_t before = text->text ? text->allocated : 0;
    void* block = xi_tree_alloc_or_resize(text->text, size_t(allocation), text);
    if (block) {
      text->text = static_cast<char*>(block);
      if (allocation > before)
        std::memset(text->text + before, 0, size_t(allocation - before));
      text->text[allocation - 1] = '\0';
      text->allocated = allocation;
    }
  }
  // A shrunk buffer keeps its text terminated inside the new size.
  if (shrink && text->text && size <= text->allocated)
    text->text[size - 1] = '\0';
  text->buffer_size = size;
  // A failed allocation leaves the old block: never more than it holds.
  return std::min({wanted, size, text->text ? text->allocated : 0});
}

void txt_break_lines(XI_TEXT* text, int16_t incremental, int32_t first_line, int32_t length_change,
                     int32_t change_position) {
  // A single line scrolls sideways instead: it has no line table.
  if (!text->multi_line) {
    text->line_count = 0;
    return;
  }
  if (!text->text)
    txt_buffer_resize(text, 1, 0);
  if (!text->text)
    return;
  // One line back, since an edit can pull a word up onto the line before or add blanks that a wrap
  // there skips. A line that ends in a line feed after a character that is not blank held its whole
  // paragraph (a wrap would have left blanks before the feed), and no later edit moves it.
  int32_t restart = std::max(0, first_line - 1);
  if (incremental && first_line > 0 && first_line < text->line_count) {
    const int32_t start = text->lines[first_line].start;
    if (start >= 2 && start - 2 >= text->lines[first_line - 1].start && text->text[start - 1] == '\n' &&
        !Blank(text->text[start - 2]))
      restart = first_line;
  }
  if (incremental && (restart >= text->line_count || (text->max_lines > 0 && restart >= text->max_lines)))
    incremental = 0;
  OldLines old;
  int32_t offset = 0;
  if (incremental) {
    old.lines.assign(text->lines + restart + 1, text->lines + text->line_count);
    offset = text->lines[restart].start;
    text->line_count = restart;
  } else {
    if (text->lines)
      XiTreeFree(text->lines);
    text->lines = nullptr;
    text->line_count = 0;
    text->line_capacity = 0;
  }
  txt_font_apply(text);
  const int32_t length = txt_length(text);
  const int32_t average = std::max(1, XinFontAverageWidthGet(NativeOf(text)));
  const int32_t estimate = std::max(1, text->text_width / average);
  const int32_t space = txt_width(text, " ", 1);
  const char* bytes = text->text;
  while (true) {
    if (offset >= length) {
      if (text->line_count == 0)
        LineAdd(text, 0, 0);
      LinesMeasure(text);
      return;
    }
    if (incremental && Resynchronised(text, &old, offset, length_change, change_position))
      return;
    const char* feed = static_cast<const char*>(std::memchr(bytes + offset, '\n', size_t(length - offset)));
    const int32_t paragraph = feed ? int32_t(feed - bytes) - offset : length - offset;
    if (feed) {
      const int32_t width = txt_width(text, bytes + offset, paragraph);
      if (width < text->text_width) {
        if (!LineAdd(text, offset, width + space))
          return;
        offset += paragraph + 1;
        if (LineLimitReached(text, offset, length))
          return;
        continue;
      }
    }
    if (!feed && txt_width(text, bytes + offset, paragraph) < text->text_width) {
      LineAdd(text, offset, 0);
      LinesMeasure(text);
      return;
    }
    int32_t count = std::min(estimate, paragraph);
    while (count < paragraph && txt_width(text, bytes + offset, count + 1) < text->text_width)
      ++count;
    while (count > 1 && txt_width(text, bytes + offset, count) >= text->text_width)
      --count;
    count = std::max(count, 1);
    // A word that ends exactly at the width stays on its line (backing up to the blank before it would
    // push a word that fits onto a line of its own); else back to the last blank in the piece.
    int32_t cut = count;
    if (offset + count >= length || !Blank(bytes[offset + count]))
      for (int32_t i = count - 1; i > 0; --i)
        if (Blank(bytes[offset + i])) {
          cut = i + 1;
          break;
        }
    if (!LineAdd(text, offset, 0))
      return;
    offset += cut;
    while (offset < length && Blank(bytes[offset]))
      ++offset;
    if (LineLimitReached(text, offset, length))
      return;
  }
}

void txt_scroll_bar_update(XI_TEXT* text, int16_t force) {
  if (txt_itf_destroying(text) || !text->scroll_bar_window)
    return;
  int32_t proportion = 0, position = 0;
  if (text->line_count > 0) {
    proportion = std::min<int32_t>(1000, int32_t(int64_t(text->visible_lines) * 1000 / text->line_count));
    position = int32_t(int64_t(text->top_line) * 1000 / text->line_count);
  }
  if (!force && proportion == text->sb_last_proportion && position == text->sb_last_position)
    return;
  XinScrollBarSet(text->scroll_bar_window, 1, 0, 1000, proportion, position);
  text->sb_last_proportion = proportion;
  text->sb_last_position = position;
}

void txt_scroll_bar_create(XI_TEXT* text) {
  txt_scroll_bar_destroy(text);
  if (!text->window)
    return;
  XinWindowDef def;
  std::memset(&def, 0, sizeof def);
  const int32_t left = text->rect.left + text->text_width + 3;
  XinRect place{text->rect.top, left, text->rect.bottom, left + ScrollBarWidth(text)};
  xi_itf_to_window_rect(text->window, &place);
  def.kind = XinDefVScrollBar;
  def.id = text->scroll_bar_cid;
  def.rect = &place;
  def.visible = text->visible;
  def.enabled = 1;
  def.parent = text->window;
  XinWindow* made = nullptr;
  if (XinWindowCreate(&made, &def))
    text->scroll_bar_window = made;
  text->sb_last_proportion = -1;
  text->sb_last_position = -1;
}

void txt_scroll_bar_destroy(XI_TEXT* text) {
  if (!text->scroll_bar_window)
    return;
  XinWindowDestroy(text->scroll_bar_window);
  text->scroll_bar_window = nullptr;
}

void txt_text_changed(XI_TEXT* text, int16_t keep_selection) {
  text->text_set = 1;
  const bool was_active = text->active;
  txt_deactivate(text, keep_selection);
  // The owner may have handed over another block: only the text and its terminator are known to be there.
  text->allocated = txt_length(text) + 1;
  TextWidthCompute(text);
  ClampSelection(text);
  txt_break_lines(text, 0, 0, 0, 0);
  txt_scroll_bar_update(text, 0);
  txt_save_text(text);
  if (!was_active)
    return;
  txt_activate(text);
  if (text->owner && (xi_obj_attrib(text->owner) & 0x04))
    txt_select(text, 0, txt_length(text), 0, 1, 1, 1);
}

void txt_set_text(XI_TEXT* text, const char* value) {
  if (!value)
    value = "";
  if (text->text_set && text->text && std::strcmp(text->text, value) == 0) {
    txt_save_text(text);
    return;
  }
  text->text_set = 1;
  const bool was_active = text->active;
  txt_deactivate(text, 0);
  txt_font_apply(text);
  const int32_t length = int32_t(std::strlen(value));
  const int32_t room = txt_buffer_resize(text, length + 1, 0);
  if (!text->text)
    return;
  const int32_t copied = std::max(0, std::min(length, room - 1));
  std::memmove(text->text, value, size_t(copied));
  text->text[copied] = '\0';
  TextWidthCompute(text);
  ClampSelection(text);
  if (text->multi_line)
    txt_break_lines(text, 0, 0, 0, 0);
  txt_scroll_bar_update(text, 0);
  if (!was_active) {
    txt_save_text(text);
    return;
  }
  txt_activate(text);
  if (text->owner && (xi_obj_attrib(text->owner) & 0x04)) {
    const int32_t end = txt_length(text);
    if (text->right_justify)
      txt_select(text, 0, end, 0, 1, 1, 1);
    else
      txt_select(text, 0, end, end, 1, 1, 1);
  }
}

void txt_set_text_width(XI_TEXT* text, const char* value, int32_t width, int16_t set_font) {
  const bool same_text = text->text && std::strcmp(text->text, value ? value : "") == 0;
  if (text->text_set && same_text && (width < 0 || width == text->width))
    return;
  if (width >= 0)
    text->width = width;
  if (set_font)
    txt_font_apply(text);
  TextWidthCompute(text);
  if (text->text_set && same_text) {
    // Only the width changed: the same text breaks into new lines.
    if (text->multi_line)
      txt_break_lines(text, 0, 0, 0, 0);
    txt_scroll_bar_update(text, 0);
    return;
  }
  txt_set_text(text, value);
}

void txt_set_width(XI_TEXT* text, int32_t width) {
  if (width == text->width && text->text_set)
    return;
  const bool was_active = text->active;
  txt_deactivate(text, 1);
  txt_font_apply(text);
  text->width = width;
  TextWidthCompute(text);
  txt_break_lines(text, 0, 0, 0, 0);
  txt_scroll_bar_update(text, 0);
  if (was_active)
    txt_activate(text);
}

void txt_set_rect(XI_TEXT* text, const XinRect* rect) {
  const bool changed = std::memcmp(&text->rect, rect, sizeof(XinRect)) != 0;
  text->rect = *rect;
  if (text->line_height == 0)
    txt_font_apply(text);
  text->visible_lines = std::max(1, (rect->bottom - rect->top) / std::max(1, text->line_height));
  text->width = rect->right - rect->left;
  if (text->scroll_bar) {
    TextWidthCompute(text);
    if (!changed)
      return;
    txt_font_apply(text);
    txt_break_lines(text, 0, 0, 0, 0);
    if (text->scroll_bar_window || text->external_scroll_bar) {
      txt_scroll_bar_create(text);
      txt_scroll_bar_update(text, 1);
    }
    return;
  }
  text->text_width = text->width;
  if (changed && text->multi_line) {
    txt_font_apply(text);
    txt_break_lines(text, 0, 0, 0, 0);
  }
}

void txt_set_font(XI_TEXT* text, const XiFont& font) {
  const bool was_active = text->active;
  txt_deactivate(text, 1);
  *text->font = font;
  txt_font_apply(text);
  text->visible_lines = std::max(1, (text->rect.bottom - text->rect.top) / text->line_height);
  if (text->multi_line)
    txt_break_lines(text, 0, 0, 0, 0);
  txt_scroll_bar_update(text, 0);
  if (was_active)
    txt_activate(text);
}

void txt_refresh(XI_TEXT* text) {
  const bool was_active = text->active;
  txt_deactivate(text, 0);
  txt_font_apply(text);
  TextWidthCompute(text);
  txt_break_lines(text, 0, 0, 0, 0);
  txt_scroll_bar_update(text, 0);
  if (was_active)
    txt_activate(text);
}

void txt_set_buffer_size(XI_TEXT* text, int32_t size) {
  const bool was_active = text->active;
  const int32_t start = text->sel_start, end = text->sel_end, anchor = text->anchor;
  if (size < text->buffer_size)
    text->text_set = 0;
  text->buffer_size = size;
  txt_buffer_resize(text, size, 1);
  txt_refresh(text);
  if (!was_active)
    return;
  const int32_t last = std::max(0, size - 1);
  text->sel_start = std::min(start, last);
  text->sel_end = std::min(end, last);
  text->anchor = std::min(anchor, last);
  ClampSelection(text);
}

void txt_set_visible(XI_TEXT* text, int16_t visible) {
  text->visible = visible;
  if (text->scroll_bar_window)
    XinWindowShow(text->scroll_bar_window, visible);
}

XI_TEXT* txt_current(XinWindow* window) {
  XI_OBJ* itf = window ? xi_itf_from_window(window) : nullptr;
  XI_ITF_DATA* data = itf ? xi_itf_data(itf) : nullptr;
  XI_OBJ* focus = data ? data->focus : nullptr;
  if (focus && focus->type == XIT_CELL && focus->parent && focus->parent->type == XIT_LIST &&
      focus->parent->v.list && focus->parent->v.list->lm)
    return lm_focus_editor(focus->parent->v.list->lm);
  if (!focus || focus->type != XIT_FIELD || !focus->v.field || !focus->v.field->editor)
    return nullptr;
  return xi_field_editor_engine(static_cast<XI_FIELD_EDITOR*>(focus->v.field->editor));
}

XI_TEXT* txt_snapshot() {
  return g_snapshot;
}

void txt_snapshot_take(XI_TEXT* text) {
  txt_snapshot_drop();
  auto* copy = static_cast<XI_TEXT*>(XiTreeAlloc(sizeof(XI_TEXT), nullptr));
  if (!copy)
    return;
  *copy = XI_TEXT{};
  const int32_t length = txt_length(text);
  copy->text = static_cast<char*>(XiTreeAlloc(size_t(length) + 1, copy));
  if (copy->text && text->text)
    std::memcpy(copy->text, text->text, size_t(length) + 1);
  copy->font = new XiFont(*text->font);
  if (text->line_count > 0) {
    copy->lines = static_cast<XI_TEXT_LINE*>(XiTreeAlloc(size_t(text->line_count) * sizeof(XI_TEXT_LINE), copy));
    if (copy->lines) {
      std::memcpy(copy->lines, text->lines, size_t(text->line_count) * sizeof(XI_TEXT_LINE));
      copy->line_count = text->line_count;
    }
  }
  copy->sel_start = text->sel_start;
  copy->sel_end = text->sel_end;
  copy->anchor = text->anchor;
  copy->top_line = text->top_line;
  copy->scroll_offset = text->scroll_offset;
  copy->password = text->password;
  g_snapshot = copy;
}

void txt_snapshot_drop() {
  if (!g_snapshot)
    return;
  delete g_snapshot->font;
  XiTreeFree(g_snapshot);
  g_snapshot = nullptr;
}
