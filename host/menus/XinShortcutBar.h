// The shortcut bar: groups of large-icon items, one group open at a time (a
// QToolBox of the native window's host), each group a list window of its own
// (CXINShortcutListCtrl) that reports right-clicks as shortcut events and
// drops as drop events to the nearest enclosing host window, and drags its
// entries as a "DragEntry" text in the bar's private clipboard format.
// Main thread only.
#pragma once

#include "host/contract/XinContract.h"

#include <QListWidget>
#include <QPointer>
#include <QToolBox>

#include <cstdint>
#include <map>

//! The private clipboard format of dragged shortcut entries, and its MIME type.
inline constexpr char kXinListDropFormatName[] = "CXIN_CF_LISTDROPTARGET";
inline constexpr char kXinListDropMime[] = "application/x-kr-corvel-listdrop";

//! The drag text of an entry of a list.
QByteArray XinShortcutDragText(int32_t list, int32_t entry);
//! Whether dropped data may land on a shortcut list: the private format, or a
//! text that begins with "MenuSelection".
bool XinShortcutDropAcceptable(const QMimeData* data);

//! The list window of one group.
class CXINShortcutListCtrl : public QListWidget {
public:
  explicit CXINShortcutListCtrl(QWidget* parent);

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
void XinShortcutItemRemove(XinShortcutGroup* group, intptr_t data);
void XinShortcutItemTextSet(XinShortcutGroup* group, intptr_t data, const char* text);
