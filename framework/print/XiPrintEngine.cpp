#include "framework/print/XiPrintEngine.h"

#include "host/native/XinApp.h"
#include "xi/XiDefs.h"
#include "xi/XiObject.h"
#include "xi/XiQuery.h"

#include <array>
#include <cstdio>

namespace {

std::array<int32_t, 4>& Settings() {
  static std::array<int32_t, 4> settings{30, 4, 6, 6};
  return settings;
}

//! The layout's one list object; false when it names two.
bool ListOf(XI_OBJ* itf, const XiPrintLayout& layout, XI_OBJ** list) {
  *list = nullptr;
  for (const XiPrintLayoutItem& item : layout) {
    if (item.kind != XiPrintLayoutItem::kObject)
      continue;
    XI_OBJ* object = itf ? xi_get_obj(itf, item.object_id) : nullptr;
    if (!object || object->type != XIT_LIST)
      continue;
    if (*list)
      return false;
    *list = object;
  }
  return true;
}

} // namespace

int32_t XiPrintEngineSettingGet(int32_t index) {
  return index >= 0 && index < 4 ? Settings()[static_cast<size_t>(index)] : 0;
}

void XiPrintEngineSettingSet(int32_t index, int32_t value) {
  if (index >= 0 && index < 4)
    Settings()[static_cast<size_t>(index)] = value;
}

bool XiPrintEngineLayoutList(XI_OBJ* itf, const XiPrintLayout& first, const XiPrintLayout& other, XI_OBJ** list) {
  XI_OBJ* firstList = nullptr;
  XI_OBJ* otherList = nullptr;
  if (!ListOf(itf, first, &firstList) || !ListOf(itf, other, &otherList)) {
    XinError(kXiPrintTwoLists, 1, __LINE__); // shown, not fatal: the job is refused
    return false;
  }
  if (firstList != otherList) {
    XinError(kXiPrintListsDiffer, 1, __LINE__);
    return false;
  }
  *list = firstList;
  return true;
}

bool XiPrintPreviewMetricsRead(const XiString& file, XiPrintPreviewMetrics& metrics) {
  std::FILE* in = file.IsEmpty() ? nullptr : std::fopen(file.GetText(), "r");
  if (!in)
    return false;
  XiPrintPreviewMetrics read;
  const int count = std::fscanf(in, "%d %d %d %d %d", &read.page_height, &read.page_width, &read.char_width,
                                &read.line_pitch, &read.line_height);
  std::fclose(in);
  if (count != 5 || read.page_height <= 0 || read.page_width <= 0 || read.char_width <= 0 ||
      read.line_pitch <= 0 || read.line_height <= 0)
    return false;
  metrics = read;
  return true;
}

bool XiPrintPreviewMetricsWrite(const XiString& file, const XiPrintPreviewMetrics& metrics) {
  std::FILE* out = file.IsEmpty() ? nullptr : std::fopen(file.GetText(), "w");
  if (!out)
    return false;
  const bool written = std::fprintf(out, "%d %d %d %d %d\n", metrics.page_height, metrics.page_width,
                                    metrics.char_width, metrics.line_pitch, metrics.line_height) > 0;
  return std::fclose(out) == 0 && written;
}
