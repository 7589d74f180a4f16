#include "host/menus/XinShortcutBar.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/XinWCore.h"
#include "host/native/XinApp.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinHostState.h"
#include "host/native/XinSystem.h"
#include "host/native/XinWindowRecord.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

#include <cstring>

namespace {

constexpr char kMenuSelection[] = "MenuSelection";
constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

QColor ColorOf(int32_t color) {
  return QColor((color >> 16) & 0xFF, (color >> 8) & 0xFF, color & 0xFF);
}

// The core of the nearest enclosing host window of a widget (the main
// window's for the frame's MDI area), or null.
XinWCore* EnclosingCore(QWidget* widget) {
  for (QWidget* at = widget; at; at = at->parentWidget()) {
    if (XinWCore* core = XinWCoreOf(at); core && core->Window())
      return core;
    if (at == XinHost().mdi_client)
      return XinMainCore();
  }
  return nullptr;
}

} // namespace

int XinShortcutImageList::Add(const QImage& image, int32_t key) {
  QImage keyed = (image.isNull() ? QImage(size, QImage::Format_ARGB32) : image)
                     .convertToFormat(QImage::Format_ARGB32);
  if (image.isNull())
    keyed.fill(Qt::transparent);
  const QRgb transparent = QRgb(uint32_t(key) & 0xFFFFFF);
  for (int y = 0; y < keyed.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x)
      if ((line[x] & 0xFFFFFF) == transparent)
        line[x] = 0;
  }
  if (keyed.size() != size)
    keyed = keyed.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  images.push_back(QPixmap::fromImage(keyed));
  return int(images.size()) - 1;
}

QByteArray XinShortcutDragText(int32_t list, int32_t entry) {
  return QStringLiteral("DragEntry {\n  Section( %1 )\n  Entry( %2 )\n}\n").arg(list).arg(entry).toLatin1();
}

bool XinShortcutDropAcceptable(const QMimeData* data) {
  if (!data)
    return false;
  if (data->hasFormat(QLatin1String(kXinListDropMime)))
    return true;
  return data->hasText() && data->text().startsWith(QLatin1String(kMenuSelection));
}

CXINShortcutListCtrl::CXINShortcutListCtrl(QWidget* parent) : QListWidget(parent) {
  setViewMode(QListView::IconMode);
  setIconSize(QSize(32, 32));
  setMovement(QListView::Static);
  setFlow(QListView::TopToBottom);
  setResizeMode(QListView::Adjust);
  setDragEnabled(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(true);
  connect(this, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { (void)NotifyParent(kXinShortcutNotify, item); });
}

void CXINShortcutListCtrl::SetImageLists(const XinShortcutImageList* normal, const XinShortcutImageList* small) {
  normal_images_ = normal;
  small_images_ = small;
}

void CXINShortcutListCtrl::ShowImage(QListWidgetItem* item) const {
  const XinShortcutImageList* images = icon_view_ ? normal_images_ : small_images_;
  const int index = item->data(kImageRole).isValid() ? item->data(kImageRole).toInt() : -1;
  if (!images || index < 0 || size_t(index) >= images->images.size()) {
    item->setIcon(QIcon());
    return;
  }
  item->setIcon(QIcon(images->images[size_t(index)]));
}

void CXINShortcutListCtrl::SetIconStyle(bool icons) {
  icon_view_ = icons;
  setViewMode(icons ? QListView::IconMode : QListView::ListMode);
  setIconSize(icons ? QSize(32, 32) : QSize(16, 16));
  setFlow(QListView::TopToBottom);
  for (int row = 0; row < count(); ++row)
    ShowImage(item(row));
}

int CXINShortcutListCtrl::NotifyParent(int32_t code, QListWidgetItem* entry) {
  if (!notify_window_ || !XinWindowRecordAlive(notify_window_) || !notify_window_->core)
    return notify_result_;
  // Only the entry notification has a native event; the window answers others with 0.
  if (code != kXinShortcutNotify) {
    notify_result_ = 0;
    return notify_result_;
  }
  const intptr_t data = entry ? intptr_t(entry->data(kDataRole).value<qlonglong>()) : -1;
  notify_result_ = notify_window_->core->OnNotify1101(int16_t(data));
  return notify_result_;
}

void CXINShortcutListCtrl::AddEntryTip(intptr_t data, const char* text) {
  const int row = RowOf(data);
  if (row >= 0)
    item(row)->setToolTip(QString::fromLocal8Bit(text ? text : ""));
}

void CXINShortcutListCtrl::RemoveEntryTip(intptr_t data) {
  const int row = RowOf(data);
  if (row >= 0)
    item(row)->setToolTip(QString());
}

void CXINShortcutListCtrl::SetColors(int32_t color) {
  QPalette palette = this->palette();
  palette.setColor(QPalette::Base, ColorOf(color));
  palette.setColor(QPalette::Window, ColorOf(color));
  setPalette(palette);
  viewport()->update();
}

int CXINShortcutListCtrl::RowOf(intptr_t data) const {
  for (int row = 0; row < count(); ++row)
    if (item(row)->data(kDataRole).value<qlonglong>() == data)
      return row;
  return -1;
}

void CXINShortcutListCtrl::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
  if (event->button() != Qt::RightButton)
    return;
  XinWCore* core = EnclosingCore(parentWidget());
  if (!core)
    return;
  // Only the entry's icon or label counts as a hit.
  QListWidgetItem* hit = itemAt(event->position().toPoint());
  const int entry = hit && visualItemRect(hit).contains(event->position().toPoint()) ? row(hit) : -1;
  const QPoint at = viewport()->mapTo(core->Surface(), event->position().toPoint());
  XinEvent shortcut;
  std::memset(&shortcut, 0, sizeof shortcut);
  shortcut.type = XinEventShortcut;
  shortcut.shortcut.v = at.y();
  shortcut.shortcut.h = at.x();
  shortcut.shortcut.list = Identity();
  shortcut.shortcut.entry = entry;
  (void)core->Deliver(shortcut); // the answer of a shortcut event is not read
}

void CXINShortcutListCtrl::contextMenuEvent(QContextMenuEvent* event) {
  event->accept(); // the right-button release reaches the application instead of a menu
}

QMimeData* CXINShortcutListCtrl::DragData(int row) const {
  auto* data = new QMimeData;
  data->setData(QLatin1String(kXinListDropMime), XinShortcutDragText(Identity(), row) + '\0');
  return data;
}

void CXINShortcutListCtrl::startDrag(Qt::DropActions) {
  QListWidgetItem* current = currentItem();
  if (!current)
    return;
  auto* drag = new QDrag(this);
  drag->setMimeData(DragData(row(current)));
  drag->exec(Qt::CopyAction | Qt::MoveAction);
}

void CXINShortcutListCtrl::dragEnterEvent(QDragEnterEvent* event) {
  if (section_data_ == 0 || !XinShortcutDropAcceptable(event->mimeData())) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void CXINShortcutListCtrl::dragMoveEvent(QDragMoveEvent* event) {
  if (section_data_ == 0 || !XinShortcutDropAcceptable(event->mimeData())) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

int CXINShortcutListCtrl::InsertionIndex(const QPoint& at) const {
  for (int row = 0; row < count(); ++row)
    if (at.y() < visualItemRect(item(row)).center().y())
      return row;
  return count();
}

void CXINShortcutListCtrl::dropEvent(QDropEvent* event) {
  const QMimeData* mime = event->mimeData();
  const QPoint at = event->position().toPoint();
  const bool ownEntry = mime && mime->hasFormat(QLatin1String(kXinListDropMime));
  // A drop onto an entry lands nowhere; entries of a list land between them, other data below them.
  if (section_data_ == 0 || !XinShortcutDropAcceptable(mime) || (!ownEntry && itemAt(at))) {
    event->ignore();
    return;
  }
  XinWCore* core = EnclosingCore(parentWidget());
  if (!core) {
    event->ignore();
    return;
  }
  const QByteArray privateData = ownEntry ? mime->data(QLatin1String(kXinListDropMime)) : QByteArray();
  const QByteArray text = mime->hasText() ? mime->text().toLocal8Bit() : QByteArray();
  const QPoint point = viewport()->mapTo(core->Surface(), at);
  XinEvent drop;
  std::memset(&drop, 0, sizeof drop);
  drop.type = XinEventDrop;
  drop.drag.v = point.y();
  drop.drag.h = point.x();
  drop.drag.data = privateData.isEmpty() ? nullptr : privateData.constData();
  drop.drag.text = text.isEmpty() ? nullptr : text.constData();
  drop.drag.copy = 1;
  drop.drag.list = Identity();
  drop.drag.index = InsertionIndex(at);
  const int answer = core->Deliver(drop) ? drop.drag.answer : 0;
  if (!answer) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  doItemsLayout();
  viewport()->update();
}

XinShortcutBar* XinShortcutBarCreate(XinWindow* parent, int32_t id, const XinRect* rect) {
  if (!parent || !XinWindowRecordAlive(parent) || !parent->host || !rect)
    return nullptr;
  // Made with new (zero-filled by value initialisation), as the record holds a guarded pointer.
  auto* bar = new XinShortcutBar{};
  bar->large_images = new XinShortcutImageList{QSize(32, 32), {}};
  bar->small_images = new XinShortcutImageList{QSize(16, 16), {}};
  bar->parent = parent;
  QWidget* host = parent->core ? parent->core->Surface() : parent->host.data();
  auto* box = new QToolBox(host);
  box->setObjectName(QStringLiteral("ShortcutBar-%1").arg(id));
  box->setGeometry(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Window, ColorOf(XinColorSystemGet(2)));
  box->setPalette(palette);
  box->setAutoFillBackground(true);
  box->show();
  bar->bar = box;
  return bar;
}

namespace {

// The list (or the bar) may be running the click whose notification lets it go: it goes once that returns.
void ReleaseLater(QWidget* widget) {
  if (!widget)
    return;
  widget->hide();
  widget->deleteLater();
}

} // namespace

void XinShortcutBarDestroy(XinShortcutBar* bar) {
  if (!bar)
    return;
  for (int32_t index = bar->group_count - 1; index >= 0; --index) {
    ReleaseLater(bar->groups[index]->list.data());
    delete bar->groups[index];
  }
  XinMemoryFree(bar->groups);
  ReleaseLater(bar->bar.data());
  delete bar->large_images;
  delete bar->small_images;
  delete bar;
}

void XinShortcutBarRectSet(XinShortcutBar* bar, const XinRect* rect) {
  if (!bar || !bar->bar || !rect)
    return;
  bar->bar->setGeometry(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  bar->bar->update();
}

XinShortcutGroup* XinShortcutGroupAdd(XinShortcutBar* bar, int32_t position, const char* label, int16_t open,
                                      intptr_t list_option) {
  if (!bar || !bar->bar)
    return nullptr;
  auto* group = new XinShortcutGroup{};
  group->owner = bar;
  const size_t bytes = sizeof(XinShortcutGroup*) * static_cast<size_t>(bar->group_count + 1);
  bar->groups = static_cast<XinShortcutGroup**>(bar->groups ? XinMemoryRealloc(bar->groups, bytes)
                                                            : XinMemoryAlloc(bytes));
  auto* list = new CXINShortcutListCtrl(bar->bar);
  list->SetSectionData(list_option);
  list->SetImageLists(bar->large_images, bar->small_images);
  list->SetNotifyWindow(bar->parent);
  group->list = list;
  const QString text = QString::fromLocal8Bit(label ? label : "");
  if (position < 0 || position >= bar->group_count) {
    bar->groups[bar->group_count] = group;
    bar->bar->addItem(list, text);
  } else {
    std::memmove(bar->groups + position + 1, bar->groups + position,
                 sizeof(XinShortcutGroup*) * static_cast<size_t>(bar->group_count - position));
    bar->groups[position] = group;
    bar->bar->insertItem(position, list, text);
  }
  ++bar->group_count;
  if (open)
    bar->bar->setCurrentWidget(list);
  return group;
}

void XinShortcutGroupRemove(XinShortcutBar* bar, int32_t position) {
  if (!bar || position < 0 || position >= bar->group_count)
    return;
  XinShortcutGroup* group = bar->groups[position];
  std::memmove(bar->groups + position, bar->groups + position + 1,
               sizeof(XinShortcutGroup*) * static_cast<size_t>(bar->group_count - position - 1));
  if (--bar->group_count == 0) {
    XinMemoryFree(bar->groups);
    bar->groups = nullptr;
  }
  if (bar->bar)
    bar->bar->removeItem(position);
  ReleaseLater(group->list.data());
  delete group;
}

void XinShortcutGroupLabelSet(XinShortcutGroup* group, const char* text) {
  if (!group || !group->list || !group->owner->bar)
    return;
  QToolBox* box = group->owner->bar;
  box->setItemText(box->indexOf(group->list), QString::fromLocal8Bit(text ? text : ""));
}

int16_t XinShortcutGroupIsList(XinShortcutGroup* group, const QWidget* window) {
  return group && window && group->list.data() == window ? 1 : 0;
}

void XinShortcutGroupIconView(XinShortcutGroup* group, int16_t icons) {
  if (group && group->list)
    group->list->SetIconStyle(icons != 0);
}

void XinShortcutGroupColorSet(XinShortcutGroup* group, int32_t color) {
  if (group && group->list)
    group->list->SetColors(color);
}

void XinShortcutItemAdd(XinShortcutGroup* group, intptr_t data, const char* label, int32_t position,
                        XinBitmap* small_bitmap, XinBitmap* large_bitmap, intptr_t value) {
  if (!group || !group->list)
    return;
  XinShortcutBar* bar = group->owner;
  // The two lists grow in step, so the large image's index names the small one too.
  const int image = bar->large_images->Add(large_bitmap ? large_bitmap->image : QImage(), XinColorSystemGet(2));
  (void)bar->small_images->Add(small_bitmap ? small_bitmap->image : QImage(), 0);
  auto* item = new QListWidgetItem(QString::fromLocal8Bit(label ? label : ""));
  item->setData(kDataRole, QVariant::fromValue(qlonglong(data)));
  item->setData(kImageRole, image);
  const int row = position < 0 || position > group->list->count() ? group->list->count() : position;
  group->list->insertItem(row, item);
  group->list->ShowImage(item);
  group->list->values[data] = value;
}

void XinShortcutEntryAdd(XinShortcutGroup* group, intptr_t data, const char* label, int32_t position,
                         XinBitmap* small_bitmap, XinBitmap* large_bitmap, const char* tip) {
  XinShortcutItemAdd(group, data, label, position, small_bitmap, large_bitmap, 0);
  if (group && group->list && tip && *tip)
    group->list->AddEntryTip(data, tip);
}

void XinShortcutItemRemove(XinShortcutGroup* group, intptr_t data) {
  if (!group || !group->list)
    return;
  const int row = group->list->RowOf(data);
  if (row < 0)
    return;
  group->list->RemoveEntryTip(data);
  delete group->list->takeItem(row);
  group->list->values.erase(data);
}

void XinShortcutItemTextSet(XinShortcutGroup* group, intptr_t data, const char* text) {
  if (!group || !group->list)
    return;
  const int row = group->list->RowOf(data);
  if (row >= 0)
    group->list->item(row)->setText(QString::fromLocal8Bit(text ? text : ""));
}
