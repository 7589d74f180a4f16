// The shortcut bar: groups of large-icon items, one group open at a time (a
// QToolBox of the native window's host), each group a list window of its own
// (CXINShortcutListCtrl) that reports right-clicks as shortcut events and
// drops as drop events to the nearest enclosing host window, a left click on
// an entry as notification 1101 (native event 36 with the entry's data) to
// the bar's parent window, shows each entry's tooltip, and drags its entries
// as a "DragEntry" text in the bar's private clipboard format.
//
// The bar keeps two image lists, 32 x 32 and 16 x 16, that grow in step: an
// item's large and small bitmap are added together (the large one keyed on
// the button face colour, the small one on black, those pixels made
// transparent), and the one index names the item's picture in both. A list in
// icon view shows the large images, in report view the small ones.
// Main thread only.
#pragma once

#include "host/contract/XinContract.h"

#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QToolBox>

#include <cstdint>
#include <map>
#include <vector>

//! The MIME type of dragged shortcut entries, the private clipboard format between bars.
inline constexpr char kXinListDropMime[] = "application/x-kr-corvel-listdrop";

//! The drag text of an entry of a list.
QByteArray XinShortcutDragText(int32_t list, int32_t entry);
//! Whether dropped data may land on a shortcut list: the private format, or a
//! text that begins with "MenuSelection".
bool XinShortcutDropAcceptable(const QMimeData* data);

//! One of the bar's image lists: pictures of one size, by index.
struct XinShortcutImageList {
  QSize size;
  std::vector<QPixmap> images;
  //! Adds the bitmap's picture, pixels of the key colour (0x00RRGGBB) made transparent; its index.
  int Add(const QImage& image, int32_t key);
};

//! The notification code of an entry click, as the parent window's core hears it.
inline constexpr int32_t kXinShortcutNotify = 1101;

//! The list window of one group.
class CXINShortcutListCtrl : public QListWidget {
public:
  explicit CXINShortcutListCtrl(QWidget* parent);

  //! The bar's image lists, for icon view and report view.
  void SetImageLists(const XinShortcutImageList* normal, const XinShortcutImageList* small);
  //! The window that hears the list's notifications (the bar's parent window).
  void SetNotifyWindow(XinWindow* window) { notify_window_ = window; }
  //! Sends a notification with the entry's item data (-1 without an entry); the answer is kept.
  int NotifyParent(int32_t code, QListWidgetItem* entry);
  int LastNotifyResult() const { return notify_result_; }
  //! The tooltip of the entry with that item data (nothing without one).
  void AddEntryTip(intptr_t data, const char* text);
  void RemoveEntryTip(intptr_t data);
  //! Shows the item's picture of the current view's image list.
  void ShowImage(QListWidgetItem* item) const;
  //! What a drag of the entry at the row offers: its drag text, zero-terminated, in the private format.
  QMimeData* DragData(int row) const;

  //! The value of the group's section: the list's identity in its events; drops are refused while it is 0.
  void SetSectionData(intptr_t value) { section_data_ = value; }
  intptr_t SectionData() const { return section_data_; }
  //! Icon view (flag set) or report view.
  void SetIconStyle(bool icons);
  void SetColors(int32_t color);
  //! The row of the first entry with that item data, or -1.
  int RowOf(intptr_t data) const;
  //! The value handed over with an entry's data.
  std::map<intptr_t, intptr_t> values;

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void startDrag(Qt::DropActions actions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  int32_t Identity() const { return int32_t(section_data_); }
  int InsertionIndex(const QPoint& at) const;

  intptr_t section_data_ = 0;
  const XinShortcutImageList* normal_images_ = nullptr;
  const XinShortcutImageList* small_images_ = nullptr;
  bool icon_view_ = true;
  XinWindow* notify_window_ = nullptr;
  int notify_result_ = 0;
};

struct XinShortcutBar;

struct XinShortcutGroup {
  QPointer<CXINShortcutListCtrl> list; //!< the group's list window (the bar owns it)
  XinShortcutBar* owner;
};

struct XinShortcutBar {
  QPointer<QToolBox> bar;
  int32_t group_count;
  XinShortcutGroup** groups; //!< in display order
  XinShortcutImageList* large_images; //!< 32 x 32
  XinShortcutImageList* small_images; //!< 16 x 16
  XinWindow* parent;                  //!< the window the bar was made in
};

XinShortcutBar* XinShortcutBarCreate(XinWindow* parent, int32_t id, const XinRect* rect);
void XinShortcutBarDestroy(XinShortcutBar* bar);
void XinShortcutBarRectSet(XinShortcutBar* bar, const XinRect* rect);
XinShortcutGroup* XinShortcutGroupAdd(XinShortcutBar* bar, int32_t position, const char* label, int16_t open,
                                      intptr_t list_option);
void XinShortcutGroupRemove(XinShortcutBar* bar, int32_t position);
void XinShortcutGroupLabelSet(XinShortcutGroup* group, const char* text);
int16_t XinShortcutGroupIsList(XinShortcutGroup* group, const QWidget* window);
void XinShortcutGroupIconView(XinShortcutGroup* group, int16_t icons);
void XinShortcutGroupColorSet(XinShortcutGroup* group, int32_t color);
void XinShortcutItemAdd(XinShortcutGroup* group, intptr_t data, const char* label, int32_t position,
                        XinBitmap* small_bitmap, XinBitmap* large_bitmap, intptr_t value);
//! As XinShortcutItemAdd, the entry's tooltip text (or null) in place of its value.
void XinShortcutEntryAdd(XinShortcutGroup* group, intptr_t data, const char* label, int32_t position,
                         XinBitmap* small_bitmap, XinBitmap* large_bitmap, const char* tip);
void XinShortcutItemRemove(XinShortcutGroup* group, intptr_t data);
void XinShortcutItemTextSet(XinShortcutGroup* group, intptr_t data, const char* text);
