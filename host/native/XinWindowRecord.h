// The native window record behind every XinWindow handle: what the native
// layer and the window core keep per window. Only the host library sees it.
#pragma once

#include "host/contract/XinContract.h"

#include <QCursor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class XIDC;
class XinWCore;
struct XinWindowMenuState;

struct XinWindow {
  XinNativeKind kind = XinNativeKind::Main;    //!< native kind
  int32_t definition_kind = 0;                 //!< the reported definition kind
  QPointer<QWidget> host;                      //!< host widget; null for the screen window or once gone
  XinWCore* core = nullptr;                    //!< the host's window core
  int16_t tag = 0;                             //!< 1000 for records made by the native layer
  int16_t control_id = 0;                      //!< sign-extended when read
  int32_t alive = 1;                           //!< cleared when a posted teardown is pending
  XinEventHandler event_function = nullptr;
  int32_t busy = 0;                            //!< deliveries in progress
  int32_t active = 1;                          //!< takes part in focus and painting
  int32_t in_creation = 0;
  int32_t destroy_requested = 0;
  int32_t rect_set = 0;                        //!< the program set the rectangle
  int32_t min_track_width = 0, min_track_height = 0;
  intptr_t app_data = 0;
  QCursor cursor{Qt::ArrowCursor};
  bool has_cursor = true;
  int32_t back_color = 0xFFFFFF;
  int32_t uses_main_menu = 0;                  //!< the menu is inherited from the main frame
  std::shared_ptr<XinWindowMenuState> menu_state; //!< the window's own menu, once it has one
  int32_t made_during_startup = 0;
  int32_t close_box = 0;
  int32_t minimize_box = 1;
  int32_t mode = 0;                            //!< window mode of popups
  std::array<uint8_t, 36> hot_keys{};          //!< 0-9 digits, 10-35 letters
  struct Caret {
    int32_t wanted = 0, x = 0, top = 0, height = 0, shown = 0, created = 0;
  } caret;
  int32_t shift = 0, control = 0, alt = 0;     //!< modifier state as the core last saw it
  int32_t mouse_down_x = 0, mouse_down_y = 0, mouse_down_button = 0;
  int32_t was_sized = 0;
  int32_t child_count = 0;
  XinWindow* first_child = nullptr;
  XinWindow* next_sibling = nullptr;
  XinWindow* parent = nullptr;
  XinWindow* own_vertical_bar = nullptr;
  XinWindow* own_horizontal_bar = nullptr;
  int32_t dock_size_applied = 0;
  QString pending_title;
  QString second_text;
  QString title;
  std::string status_text;                     //!< the status text a control keeps with the window
  int32_t printing = 0;
  int32_t print_abort = 0;
  XinPrintJob* print_job = nullptr;            //!< a print window's job
  XinBitmap* bitmap = nullptr;                 //!< a bitmap window's bitmap
  XIDC* draw_context = nullptr;                //!< the host's drawing context, found once
  const QWidget* draw_context_host = nullptr;  //!< the host it was found for
};

//! The tag of records made by the native layer.
inline constexpr int16_t kXinWindowTag = 1000;

//! Makes a record of a kind with its reported definition kind.
XinWindow* XinWindowRecordCreate(XinNativeKind kind, QWidget* host);
//! Frees a record (its texts go with it).
void XinWindowRecordDestroy(XinWindow* window);
//! Whether a record is still alive (made and not yet freed).
bool XinWindowRecordAlive(const XinWindow* window);
//! The record stored in a widget's user data, or null.
XinWindow* XinWindowRecordOf(const QWidget* widget);
//! Stores the record in the widget's user data (null clears it).
void XinWindowRecordStore(QWidget* widget, XinWindow* window);
//! The reported definition kind for a native kind.
int32_t XinDefinitionKindFor(XinNativeKind kind);
