// The print and preview engine's groundwork: the four process-wide settings,
// the layouts of a print job with the check of their list items, and the
// preview metrics file ("%d %d %d %d %d": page height, page width, character
// width, line pitch, line height, all in printer pixels).
#pragma once

#include "core/XiString.h"

#include <cstdint>
#include <vector>

struct XI_OBJ;

//! One item of a page layout, its rectangle in eighths of a character cell
//! (negative coordinates count back from the far edge of the page).
struct XiPrintLayoutItem {
  enum Kind : int32_t { kObject = 0, kRectangle = 1, kFreeText = 2 };
  int32_t kind = kObject;
  int32_t object_id = 0; //!< kind 0: the interface object's id
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

using XiPrintLayout = std::vector<XiPrintLayoutItem>;

//! The printer's measures that the preview scales by.
struct XiPrintPreviewMetrics {
  int32_t page_height = 0;
  int32_t page_width = 0;
  int32_t char_width = 0;
  int32_t line_pitch = 0;
  int32_t line_height = 0;
};

//! The layout errors (shown through the native layer's error report).
inline constexpr int32_t kXiPrintTwoLists = 11001;
inline constexpr int32_t kXiPrintListsDiffer = 11002;

//! Settings 0..3; an index outside reads 0 and writes nothing.
int32_t XiPrintEngineSettingGet(int32_t index);
void XiPrintEngineSettingSet(int32_t index, int32_t value);

//! The list object that the two layouts print (null when none), or false
//! when a layout names two lists or the layouts name different lists: the
//! job is refused with error 11001 or 11002 and the client goes on.
bool XiPrintEngineLayoutList(XI_OBJ* itf, const XiPrintLayout& first, const XiPrintLayout& other, XI_OBJ** list);

//! Reads the metrics file; false when it cannot be read or a value is not
//! positive (every value is a divisor of the preview's scaling).
bool XiPrintPreviewMetricsRead(const XiString& file, XiPrintPreviewMetrics& metrics);
bool XiPrintPreviewMetricsWrite(const XiString& file, const XiPrintPreviewMetrics& metrics);
