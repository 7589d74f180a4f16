// The native window layer's contract: the records and numbers that the layers
// above the host see. Nothing here names a Qt or platform type.
//
// Records copied whole by the layers above (XinEvent into the interface
// layer's event, XinRect and XinPoint everywhere) have fixed-width members and
// compile-time checks of their layout; 16-bit words stay int16_t, never bool.
//
// XinEvent, 48 bytes on a 64-bit build:
//
//   offset  size  field
//   0       4     type      native event type (XinEventType)
//   4       2     refused   the receiver writes non-zero to refuse the event
//   6       2     (padding)
//   8       40    payload   one of the payload records below, by type
//
// Native window kinds: 9 is a window in a docking bar and 14 a docked document
// window (docking view), as the window record's creators number them; every
// native operation tells the two apart by these numbers, whatever it calls
// them: the docked document window (14) takes a docked size from
// XinWindowRectSet, keeps a title given while it is made until it is shown,
// and has a menu; the docking bar (9) is sized and placed by its bar alone.
#pragma once

#include <cstddef>
#include <cstdint>

//! Rectangle in the order top, left, bottom, right (32-bit each).
struct XinRect {
  int32_t top;    //!< top edge, included
  int32_t left;   //!< left edge, included
  int32_t bottom; //!< bottom edge, excluded
  int32_t right;  //!< right edge, excluded
};
static_assert(sizeof(XinRect) == 16);

//! Point in the order vertical, horizontal (32-bit each).
struct XinPoint {
  int32_t v; //!< vertical (y)
  int32_t h; //!< horizontal (x)
};
static_assert(sizeof(XinPoint) == 8);

//! The native window record; the layers above only pass it on and compare it.
struct XinWindow;
//! The native menu record (menus are built by the menu layer).
struct XinMenu;
//! A native font record.
struct XinFont;
//! A native bitmap (an image of the host, from the bitmap cache or made by its owner).
struct XinBitmap;
//! A native icon (from the bitmap cache).
struct XinIcon;
//! A print job of the host: a printer's or a PDF file's.
struct XinPrintJob;

//! Pen of the drawing tools: pattern 0 hollow, 2 dashed, any other solid.
struct XinPen {
  int16_t width;   //!< pixels (16 bits in a 32-bit slot)
  int32_t pattern; //!< 0 hollow, 2 dashed, else solid (1)
  int32_t color;   //!< 0x00RRGGBB; 0x80000000 is the default (black)
};
static_assert(sizeof(XinPen) == 12 && offsetof(XinPen, pattern) == 4);

//! Brush of the drawing tools: 0 hollow, 1 solid, 2-7 hatches, any other solid.
struct XinBrush {
  int32_t pattern; //!< 2 cross, 3 diagonal cross, 4 forward diagonal, 5 backward diagonal, 6 horizontal, 7 vertical
  int32_t color;   //!< 0x00RRGGBB
};
static_assert(sizeof(XinBrush) == 8);

//! The drawing tools of a window's drawing context.
struct XinDrawTools {
  XinPen pen;
  XinBrush brush;
  int32_t draw_mode;  //!< 0 copy, 1 not-xor, 2 xor
  int32_t fore_color; //!< text colour
  int32_t back_color; //!< text background colour
  int16_t opaque;     //!< text background painted (non-zero) or transparent
  int32_t reserved;   //!< copied with the record, unused
};
static_assert(sizeof(XinDrawTools) == 40 && offsetof(XinDrawTools, reserved) == 36);

//! Print settings (the defaults come from XinPrintRecordInit).
struct XinPrintRecord {
  int32_t copies;            //!< below 1 is raised to 1
  int16_t to_file_allowed;   //!< false hides the dialog's print-to-file box
  int16_t to_file;           //!< in: check the box; out: the user's choice
  char printer_name[256];    //!< in: the printer, empty for the default; out: the chosen device
  int32_t paper_width;       //!< tenths of a millimetre; used above 0
  int32_t paper_length;      //!< tenths of a millimetre; used above 0
  int32_t landscape;         //!< 1 landscape, stored back as 0 otherwise
  int32_t status;            //!< out: 0 done, 1 cancelled, 2 no printer device context
  int16_t show_dialog;       //!< ask with the print dialog
};
static_assert(offsetof(XinPrintRecord, printer_name) == 8 && offsetof(XinPrintRecord, show_dialog) == 280);

//! What a clipboard check callback is asked about a picture on the clipboard.
struct XinClipboardCheckRecord {
  intptr_t data;      //!< the caller's callback data
  int32_t image_size; //!< bytes of the picture's pixel rows
};
//! A clipboard check callback: false refuses the picture.
using XinClipboardCheck = int16_t (*)(const XinClipboardCheckRecord* record);

//! A named print driver's factory: a job of its own kind for the record, or null.
using XinPrintDriverFactory = XinPrintJob* (*)(XinPrintRecord* record);

//! Native event types: the `type` word of XinEvent.
enum XinEventType : int32_t {
  XinEventCreate = 0,
  XinEventDestroy = 1,
  XinEventFocus = 2,
  XinEventMove = 3,
  XinEventSize = 4,
  XinEventUpdate = 5,
  XinEventClose = 6,
  XinEventMouseDown = 7,
  XinEventMouseUp = 8,
  XinEventMouseMove = 9,
  XinEventMouseDouble = 10,
  XinEventChar = 11,
  XinEventKey = 12,
  XinEventKeyUp = 13,
  XinEventVScroll = 14,
  XinEventHScroll = 15,
  XinEventMenuCommand = 16,
  XinEventControl = 17,
  XinEventTimer = 18,
  XinEventQuery = 19,
  XinEventHelp = 20,
  XinEventUser = 22,
  XinEventMouseWheel = 23,
  XinEventPair = 24,
  XinEventDockShow = 27,
  XinEventDragEnter = 28,
  XinEventDragOver = 29,
  XinEventDrop = 30,
  XinEventDragLeave = 31,
  XinEventActiveX = 32,
  XinEventPropertyRequest = 33,
  XinEventPropertyChanged = 34,
  XinEventHelpClick = 35,
  XinEventNotify = 36,
  XinEventShortcut = 37,
  XinEventLinkClosed = 38,
  XinEventLinkMessage = 39,
  XinEventFocusLost = 40,
  XinEventButtonDrawQuery = 42,
  XinEventButtonDraw = 43,
  XinEventDeferredUpdate = 44,
  XinEventButtonHot = 45,
};

//! Key codes of character events besides plain characters.
enum XinKeyCode : int16_t {
  XinKeyBackspace = 8,
  XinKeyTab = 9,
  XinKeyEnter = 13,
  XinKeyEscape = 27,
  XinKeyDelete = 127,
  XinKeyUp = 301,
  XinKeyDown = 302,
  XinKeyRight = 303,
  XinKeyLeft = 304,
  XinKeyPageUp = 305,
  XinKeyPageDown = 306,
  XinKeyHome = 307,
  XinKeyEnd = 308,
  XinKeyInsert = 312,
  XinKeyWordLeft = 313,
  XinKeyWordRight = 314,
  XinKeyBackTab = 315,
  XinKeyF1 = 331,
  XinKeyF12 = 342,
};

//! Native window kinds of the window record.
enum class XinNativeKind : int32_t {
  Main = 0,
  MdiChild = 1,
  Popup = 2,
  ScrollBar = 3,
  Screen = 4,
  PushButton = 5,
  RadioButton = 6,
  CheckBox = 7,
  DockBar = 9,
  Animation = 11,
  ActiveX = 12,
  Child = 13,
  DockView = 14,
  TabControl = 15,
};

struct XinMousePayload {
  int32_t v;           //!< y in client pixels (of the MDI client for the main window)
  int32_t h;           //!< x in client pixels
  int16_t shift;       //!< 1 while Shift is down
  int16_t control;     //!< 1 while Ctrl is down
  int16_t alt;         //!< 1 while Alt is down
  int16_t button;      //!< 0 left, 1 right
  const char* status_text; //!< null when built; the receiver may leave a status-bar text
};
struct XinFocusPayload {
  int16_t active; //!< 1 gained, 0 lost
};
struct XinMovePayload {
  int16_t x, y;
};
struct XinSizePayload {
  int16_t minimized, maximized; //!< 0 or 1
  int16_t height, width;
};
struct XinUpdatePayload {
  int32_t id; //!< -1 for painting; a deferred update's first parameter
  int32_t top, left, bottom, right;
};
struct XinKeyPayload {
  int16_t key; //!< a character, a XinKeyCode or a virtual-key code
  int16_t shift, control, alt;
  int16_t access_key_used; //!< set by the interface layer when an access key used the event
};
struct XinScrollPayload {
  int32_t action;   //!< 1 line up, 2 line down, 3 page up, 4 page down, 5 thumb position, 6 thumb track, 0 other
  int16_t position;
};
struct XinCommandPayload {
  int32_t command;
  int16_t shift, control; //!< both 0
};
struct XinControlPayload {
  int16_t id;              //!< the control's id
  int32_t control_kind;    //!< 7/8 scroll bars, 13 tab control, 4/5/6 buttons
  XinWindow* control_window; //!< null for tab controls
  int32_t action;          //!< scroll action, selected tab's data, 0 for buttons
  int16_t position;        //!< scroll position; tab: 1 before, 0 after; 0xFFFF for buttons
  int16_t refuse;          //!< answer: non-zero refuses a tab change
};
struct XinTimerPayload {
  int32_t id;
};
struct XinQueryPayload {
  int16_t ask; //!< 1 ask, 0 tell
};
struct XinHelpPayload {
  XinWindow* window;
  int32_t a, b; //!< both 0
};
struct XinWheelPayload {
  int16_t shift, control;
  int16_t left_down, middle_down, right_down;
  int32_t delta; //!< signed wheel distance, positive away from the user
  int32_t y, x;  //!< screen coordinates
};
struct XinPairPayload {
  int32_t a, b;
};
struct XinDockPayload {
  int16_t shown;
};
struct XinDragPayload {
  int32_t v, h;
  const void* data;  //!< dragged private-format data, or null
  const char* text;  //!< dragged text, or null
  int16_t copy;      //!< the copy switch
  int16_t answer;    //!< answer: non-zero accepts
  int16_t answer2, answer3; //!< further answer words the core does not read
  int32_t list, index;
};
struct XinActiveXParameter;
struct XinActiveXPayload {
  const char* name;
  int32_t count;
  XinActiveXParameter* parameters;
};
struct XinPropertyPayload {
  int32_t dispatch_id;
  const char* name;
  int16_t answer; //!< preset 1 = allow
};
struct XinNotifyPayload {
  int16_t word;
};
struct XinShortcutPayload {
  int32_t v, h;
  int32_t list;
  int32_t entry; //!< -1 for none
};
struct XinDrawQueryPayload {
  void* record; //!< the button's draw-query record
};
struct XinButtonDrawPayload {
  int32_t id;
  int32_t top, left, bottom, right;
  uint8_t enabled, focused, pressed;
};
struct XinHotPayload {
  int32_t id;
  int16_t entered;
};

//! The native event record, built by the window core for one delivery.
struct XinEvent {
  int32_t type;    //!< XinEventType
  int16_t refused; //!< 0 when built; non-zero refuses
  union {
    XinMousePayload mouse;
    XinFocusPayload focus;
    XinMovePayload move;
    XinSizePayload size;
    XinUpdatePayload update;
    XinKeyPayload key;
    XinScrollPayload scroll;
    XinCommandPayload command;
    XinControlPayload control;
    XinTimerPayload timer;
    XinQueryPayload query;
    XinHelpPayload help;
    XinWheelPayload wheel;
    XinPairPayload pair;
    XinDockPayload dock;
    XinDragPayload drag;
    XinActiveXPayload activex;
    XinPropertyPayload property;
    XinNotifyPayload notify;
    XinShortcutPayload shortcut;
    XinDrawQueryPayload draw_query;
    XinButtonDrawPayload button_draw;
    XinHotPayload hot;
  };
};
static_assert(offsetof(XinEvent, refused) == 4);
static_assert(offsetof(XinEvent, mouse) == 8);
static_assert(offsetof(XinMousePayload, status_text) == 16);
static_assert(offsetof(XinControlPayload, control_window) == 8);
static_assert(offsetof(XinWheelPayload, delta) == 12);
static_assert(sizeof(XinDragPayload) == 40);
static_assert(sizeof(XinEvent) == 48);

//! The event function of a native window.
using XinEventHandler = void (*)(XinWindow* window, XinEvent* event);

//! Definition kinds of XinWindowDef::kind.
enum XinWindowDefKind : int32_t {
  XinDefDocument = 0,
  XinDefPrint = 1,
  XinDefMain = 2,
  XinDefPushButton = 4,
  XinDefRadioButton = 5,
  XinDefCheckBox = 6,
  XinDefHScrollBar = 7,
  XinDefVScrollBar = 8,
  XinDefAnimation = 14,
  XinDefActiveX = 15,
};

//! Window definition given to XinWindowCreate; all fields zero unless set.
struct XinWindowDef {
  int32_t id;                     //!< control id; for a docking bar the wanted bar id
  int32_t kind;                   //!< XinWindowDefKind
  XinRect* rect;                  //!< wanted client rectangle; rewritten for frame windows
  const char* title;              //!< title; an animation's file; an ActiveX window name
  const char* control_class;      //!< ActiveX class id or programmatic id
  const char* toolbars;           //!< toolbar names separated by "\n"
  const char* icon_file;          //!< icon file
  int32_t border;                 //!< border style 0..6
  int16_t vertical_scroll_bar;
  int16_t horizontal_scroll_bar;
  int16_t close_box;
  int16_t help_box;
  int16_t visible;
  int16_t enabled;
  int16_t minimize_box;
  int16_t start_minimized;
  int16_t start_maximized;
  int16_t sheet_tab;
  int16_t caption;
  int32_t dock_sides;             //!< bits 1 top, 2 bottom, 4 left, 8 right; 16 or negative: all
  int32_t dock_side;              //!< 0 floating, 1 top, 2 bottom, 4 left, 8 right
  int32_t dock_row;
  int32_t dock_column;
  int32_t mode;                   //!< window mode 0..4
  XinWindow* parent;              //!< popups: owner; controls: holder
  XinMenu* menu;                  //!< menu bar; null inherits the main frame's
  int32_t icon_id;
  intptr_t app_data;              //!< application data word (holds object pointers)
  XinEventHandler handler;
  int32_t text_color;             //!< buttons: 0x00RRGGBB, 0 default
  int32_t back_color;             //!< 0x00RRGGBB
  XinFont* font;
  int16_t no_maximize_box;
  int16_t own_scroll_bar;
  int16_t centered;
  int16_t host_value;
  int32_t design_mode;
  int16_t erase;
  int16_t text_left;
  int16_t top_level;
  int16_t default_button;
  int32_t hot_track;
};

//! The host's start-up record, filled by the host and the client start-up.
struct XinSystemSetup {
  const char* title;
  const char* app_name;
  XinEventHandler event_handler;
  int32_t* initial_rect;          //!< four 32-bit integers: top, left, bottom, right
  int16_t has_system_menu;
  int16_t has_minimize_box;
  int16_t start_minimized;
  int16_t start_maximized;
  int16_t window_menu;
  int16_t workbook_mode;
  int16_t custom_caption;
  int16_t single_instance;
  int16_t status_bar;
  int16_t hosted;
  int16_t status_bar_extra_pane;
  int32_t workbook_tab_limit;
  int32_t argc;
  char** argv;
  int16_t paint_background;       //!< the application paints the main window's background itself
  uint8_t start_actions = 1;      //!< the application's start actions run; on unless a caller clears it
};

//! An error handler: (code, severity, line) → non-zero ends the process.
using XinErrorHandler = int16_t (*)(int32_t code, int32_t severity, int32_t line);
