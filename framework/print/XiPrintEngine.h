// The print and preview engine: a job description (an interface, two fonts,
// two page layouts of items and switches) becomes printed pages, a PDF file or
// a comma-separated text file. A layout holds objects of the interface (fields,
// texts, at most one list), rectangles and free texts, in eighths of a
// character cell. The list's records come from the interface's handler through
// the list's record events; they flow in rows over as many vertical pages as
// needed, and columns that do not fit across the page go to further
// horizontal pages. Everything is drawn through the native layer's drawing
// functions on the print window of a print job.
//
// Also here: the four process-wide settings, the check of the layouts' list
// items and the preview metrics file ("%d %d %d %d %d": page height, page
// width, character width, line pitch, line height, all in printer pixels).
#pragma once

#include "core/XiString.h"
#include "host/contract/XinContract.h"
#include "xi/XiFont.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct XI_OBJ;
struct XI_EVENT;
struct XiPrintEngine;

struct XiPrintJobDesc;
//! Called with the job description when a preview ends.
using XiPrintCloseCallback = void (*)(XiPrintJobDesc* job);
//! A free text's callback: the text to print (valid until the next call).
using XiPrintTextCallback = const char* (*)(XiPrintEngine* engine, intptr_t argument);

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
  XiFont printer_font; //!< empty: the job's
  XiFont screen_font;  //!< empty: the job's
  int16_t wrap = 0;       //!< kinds 0 and 2: wrap the text to the rectangle (a list: its cells to their columns)
  int16_t own_font = 0;   //!< kind 0: the object's own font (a list: the cells' fonts)
  int16_t colors = 0;     //!< kind 0: the object's colours (a list item's switch applies to the layout)
  int16_t extra_line = 0; //!< kind 0: one more line of height per list row
  int16_t frame = 0;      //!< kinds 0 and 2: a frame on the rectangle
  XiPrintTextCallback text_callback = nullptr; //!< kind 2: when set, its result is the text
  intptr_t text_argument = 0;
  XiString text;          //!< kind 2: the fixed text
  int32_t attrib = 0;     //!< kind 2: 0x10 right, 0x10000 centred, 0x2000 vertically centred
};

using XiPrintLayout = std::vector<XiPrintLayoutItem>;

//! What a print job hands to the engine.
struct XiPrintJobDesc {
  XI_OBJ* itf = nullptr;                             //!< the interface the layouts name
  void (*handler)(XI_OBJ* itf, XI_EVENT* event) = nullptr; //!< its handler: the list's record events
  XiFont printer_font;
  XiFont screen_font;
  XiString title;        //!< the print job's name
  XiString metrics_file; //!< optional
  XinPrintRecord* record = nullptr; //!< optional: the engine makes its own when null
  int16_t toolbar = 1;
  int16_t marked_columns = 1;  //!< only the columns marked for printing (all when none is)
  int16_t selected_only = 0;   //!< only the records the application marks selected
  int16_t visible_columns = 0; //!< only the fixed and the visible scrolling columns
  int16_t loaded_rows = 0;     //!< the list's loaded rows instead of asking the application
  XiString export_title; //!< optional first line of a text export
  XiString watermark;    //!< optional
  XiPrintLayout first;   //!< the first page's layout
  XiPrintLayout other;   //!< the other pages' layout
};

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
//! An engine destroyed while its print window is open (outside a preview).
inline constexpr int32_t kXiPrintWindowOpen = 11031;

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
//! The same over the file's text: five integers, each positive and within 32 bits.
bool XiPrintPreviewMetricsParse(const std::string& text, XiPrintPreviewMetrics& metrics);
bool XiPrintPreviewMetricsWrite(const XiString& file, const XiPrintPreviewMetrics& metrics);

//! An engine for the job (which must outlive it), or null when its layouts are
//! misused. With a list, the column table holds every column, or only the
//! marked ones, or the visible ones, as the job asks.
XiPrintEngine* XiPrintEngineCreate(XiPrintJobDesc* job);
//! Releases the records still held; the engine is gone afterwards.
void XiPrintEngineDestroy(XiPrintEngine* engine);
//! Prints on a printer: the given record, the job's, or a new one.
bool XiPrintEnginePrint(XiPrintEngine* engine, XinPrintRecord* record);
//! Opens the preview window on the vertical and horizontal page, or shows that
//! page in the open one; false, and nothing laid out, when the page does not
//! exist. The window is modal: the first call returns when the preview ends,
//! which destroys the engine and calls `close` with the job; so does a window that cannot be made.
int16_t XiPrintEnginePreview(XiPrintEngine* engine, int32_t vpage, int32_t hpage, XiPrintCloseCallback close);
//! The preview's tool bar commands.
inline constexpr int32_t kXiPreviewPrev = 2;
inline constexpr int32_t kXiPreviewNext = 3;
inline constexpr int32_t kXiPreviewClose = 4;
inline constexpr int32_t kXiPreviewPrint = 5;
//! The preview's window (null when none) and its tool bar's interface.
XinWindow* XiPrintEnginePreviewWindow(const XiPrintEngine* engine);
XI_OBJ* XiPrintEnginePreviewToolbar(const XiPrintEngine* engine);
//! Writes the job as a PDF file.
bool XiPrintEnginePrintPdf(XiPrintEngine* engine, const char* file);
//! Writes the list as comma-separated text; the result of closing the file.
bool XiPrintEngineExportText(XiPrintEngine* engine, const char* file);
//! The vertical and the horizontal page being drawn.
int32_t XiPrintEnginePreviewPage(const XiPrintEngine* engine);
int32_t XiPrintEnginePreviewColumnPage(const XiPrintEngine* engine);
//! The printed columns' list indexes and their horizontal pages (1, 2, ...), in order.
std::vector<std::pair<int32_t, int32_t>> XiPrintEngineColumns(const XiPrintEngine* engine);
//! The printed columns' widths in pixels, in order (placed by the last print or preview).
std::vector<int32_t> XiPrintEngineColumnWidths(const XiPrintEngine* engine);

//! Wraps the text at blanks to the width in the font (a word wider than the
//! width is cut at its widest prefix that fits; line breaks stay); the number of lines.
int32_t XiPrintWrapText(XinFont* font, std::string& text, int32_t width);
