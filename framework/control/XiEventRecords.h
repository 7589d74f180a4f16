// The records that the interface event dispatch builds on the stack for each
// event kind and passes by reference to the window operation, which passes
// them on to the control operation. Fields marked "answer" are filled by the
// receiver and copied back into the XI or native event by the dispatch.
#pragma once

#include "core/XiHandle.h"
#include "core/XiString.h"
#include "framework/control/XiGeometry.h"
#include "xi/XiFont.h"

#include <cstdint>

struct XI_OBJ;
class XiControlImp;
class XiBitmapImp;
using XiControl = XiHandle<XiControlImp>;

// Records built from native events.

struct XiCharEvent {
  int32_t code = 0;        //!< the character or key code; the receiver may change it (answer)
  uint8_t shift = 0;
  uint8_t control = 0;
  uint8_t alt = 0;
  uint8_t fourth = 0;
};

struct XiMouseEvent {
  XiMouseEvent();          //!< empties the program's status text
  XiPoint point;           //!< v, h in the window's client pixels
  uint8_t shift = 0;
  uint8_t control = 0;
  int16_t button = 0;      //!< 0 left, 1 right, 2 the wheel
  int16_t extra = 0;       //!< the wheel: the low 16 bits of the signed delta
};

struct XiSizeEvent {
  int32_t width = 0, height = 0;
  uint8_t minimized = 0, maximized = 0;
};

struct XiMoveEvent {
  int32_t x = 0, y = 0;
};

struct XiTimerEvent {
  int32_t id = 0;
};

struct XiScrollEvent {
  int32_t action = 0;
  uint16_t position = 0;
};

struct XiControlEvent {
  int16_t id = 0;
  int32_t kind = 0;               //!< 7 and 8 scroll bars, 13 tab control
  XinWindow* window = nullptr;
  int16_t scrollPosition = 0;     //!< kinds 7 and 8
  int32_t scrollAction = 0;       //!< kinds 7 and 8
  int32_t tabIndex = 0;           //!< kind 13
  uint8_t tabChanging = 0;        //!< kind 13
  uint8_t refuse = 0;             //!< answer (copied back for tabs)
};

struct XiUpdateEvent {
  XiRect rectangle;
};

struct XiDeferredUpdateEvent {
  XiRect rectangle;
  int32_t word = 0;               //!< the deferred update's control id or 0
};

struct XiNative24Event {
  int32_t first = 0, second = 0;
};

struct XiDragEvent {
  XiPoint point;
  uint32_t word = 0;              //!< the dragged data's address, cut to 32 bits as the record holds it
  XiString text;
  uint8_t copy = 0;
  uint8_t answer = 0, answer2 = 0, answer3 = 0; //!< answers
  int32_t list = 0, index = 0;
  const void* data = nullptr;     //!< the dragged data whole (a 32-bit word cannot hold a pointer here)
};

struct XiShortcutEvent {
  XiPoint point;
  int32_t list = 0, entry = 0;
};

struct XiFontEvent {
  XiFont font;
};

// Records built from XI events.

struct XiFocusLeaveEvent {
  XiControl control;              //!< the control that loses the focus
  XI_OBJ* next = nullptr;         //!< the XI object that receives it, when the layer tells
  int32_t code = 0;               //!< why the focus leaves: the XI layer's reason (12, 15, 16 end a field's Enter sequence)
};

struct XiMenuEvent {
  int32_t tag = 0;
  uint8_t first = 0, second = 0;
  uint8_t handled = 0; //!< a control took the command: the focus object's own edit does not act on it
};

struct XiRowRequest {
  int32_t referenceRow = 0;
  int32_t row = 0;                //!< answer
  int32_t data = 0;               //!< answer
  XiColor color;                  //!< answer
  int32_t word = 0;
  uint16_t height = 0;
  uint8_t zero = 0;
  uint8_t first = 0, second = 0;
  uint8_t refused = 0;            //!< answer: the list has no such record
  uint8_t selectedOnly = 0;       //!< only the selected records are asked for (a print of the selection)
};

struct XiPercentRequest {
  int32_t reference = 0;
  int16_t percent = 50;           //!< answer
  uint8_t flag = 0;
  int32_t result = 0;             //!< answer
};

struct XiCellRequest {
  int32_t row = 0;
  //! The record of the cell: the list's own requests give the record of the row, a print
  //! run's requests a record it asked for that no row of the list need hold; 0 when unknown.
  int32_t record = 0;
  uint16_t column = 0;
  int16_t maximumLength = 0;      //!< answer: a new length for a text of variable length
  XiString text;                  //!< answer
  int32_t attributes = 0;
  XiHandle<XiBitmapImp> bitmap;   //!< answer: the cell's bitmap
  int32_t word = 0;               //!< answer: the cell's icon id
  XiColor color, backColor;       //!< answers
  uint8_t fontGiven = 0;          //!< answer: the font is in XiCellFont
  int32_t alignment = 0;          //!< answer: the cell button's kind, 1, 2 or 3
  uint8_t flag = 0;               //!< answer: the cell button's flag
  int32_t secondWord = 0;         //!< answer: the cell button's icon id
  XiHandle<XiBitmapImp> secondBitmap; //!< answer: the cell button's bitmap
  XiString toolTip;               //!< answer
  uint8_t first = 0, second = 0;
  uint8_t textWanted = 0;         //!< a cell with an icon shows its text beside it
  uint8_t newRowLine = 0;         //!< the row is the list's new-row line
  XiString secondText;            //!< answer: the cell's second text
};

struct XiListEvent {
  int32_t first = 0, second = 0;
  uint8_t flag = 0;
};

struct XiColumnEvent {
  int32_t first = 0, second = 0;
};

struct XiRowFreeEvent {
  int32_t first = 0, second = 0;
  int32_t answer = 2;             //!< answer
};

struct XiRowAllocateEvent {
  int32_t word = 0;
};

struct XiRowSelectEvent {
  uint8_t flag1 = 0, flag2 = 0, flag3 = 0, flag4 = 0;
  int32_t word = 0;
  uint8_t flag5 = 0;
};

struct XiNineEvent {
  uint8_t flag = 0;
  int32_t first = 0, second = 0;
};

//! Rows dropped on a list: the control the event names (the list the rows came from), the record dragged
//! (its number in that list), the record dropped on (0 for none) and the list manager's four flags.
struct XiFortyOneEvent {
  XiControl control;
  int32_t first = 0, second = 0;
  uint8_t flag1 = 0, flag2 = 0, flag3 = 0, flag4 = 0;
};

struct XiPointEvent {
  XiPoint point;
};

struct XiFortyFiveEvent {
  XiString text;
  int32_t word = 0;
  uint8_t flag = 0;
};

struct XiFortyEightEvent {
  int32_t word = 0;
  uint8_t flag = 0;
};

//! The program's one status text: every mouse record's construction empties it; a control that
//! handles a mouse move may set it, and the dispatch hands it to the native event.
XiString& XiStatusText();
//! The font a cell request's answer gives (with its font-given flag set); the shutdown empties it.
XiFont& XiCellFont();
