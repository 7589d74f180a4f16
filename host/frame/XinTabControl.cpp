/*
 * Runs a tab control as a widget with a QTabBar along one side, and keeps a window's controls in a
 * set that finds them by id. A press goes through the bar, which may pass it to the parent
 * surface, then asks the parent's core for leave; the resulting change of the current tab is
 * reported back to that core. Painting fills the face around the page, draws themed tabs there and
 * posts one deferred update for the page, with no further one until the pending flag is cleared.
 * Tabs are addressed from outside by the parameter stored as tab data, and inside by index. The
 * definition's entries and the image places are parallel to the bar's tabs, so insertion and
 * deletion must keep all three in step.
 */
#include "host/frame/XinTabControl.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/XinWCore.h"
#include "host/native/XinHostState.h"
#include "host/native/XinPrivateEvent.h"
#include "host/native/XinQtRect.h"
#include "host/native/XinThemed.h"

#include <QFont>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include <algorithm>

// The tab bar of a tab control: a press on another tab first asks the
// parent's core whether the selection may change.
class XinTabBar : public QTabBar {
public:
  explicit XinTabBar(CXinTabControl* control) : QTabBar(control), control_(control) {}

protected:
  // The order matters: change_allowed is set from the tab's record first, so the parent can
  // already read it while it handles the forwarded click, and only then is the core asked about
  // the change.
  void mousePressEvent(QMouseEvent* event) override {
    const int index = tabAt(event->position().toPoint());
    control_->change_allowed = 1;
    if (index >= 0 && index < int(control_->definition_.entries.size()) &&
        control_->definition_.entries[size_t(index)].enabled == 0)
      control_->change_allowed = 0;
    if (QWidget* surface = control_->ParentSurface();
        surface && control_->definition_.pass_clicks && event->button() != Qt::MiddleButton) {
      // The press is re-expressed in the surface's coordinates and sent synchronously, so the
      // parent has handled it before the selection can change.
      const QPoint at = surface->mapFromGlobal(event->globalPosition().toPoint());
      QMouseEvent forwarded(event->type(), at, event->globalPosition(), event->button(), event->buttons(),
                            event->modifiers());
      QCoreApplication::sendEvent(surface, &forwarded);
    }
    // Returning without the base call is what refuses the change, because the bar then never sees
    // the press. Other buttons, the current tab and empty bar space ask nothing and go straight to
    // the bar.
    if (event->button() == Qt::LeftButton && index >= 0 && index != currentIndex() && !control_->AllowChangeTo(index))
      return;
    QTabBar::mousePressEvent(event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    HotSet(tabAt(event->position().toPoint()));
    QTabBar::mouseMoveEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    HotSet(-1);
    QTabBar::leaveEvent(event);
  }
  // Keys are the parent window's: it takes the focus and hears them; the tab
  // bar itself never moves the selection by key.
  void keyPressEvent(QKeyEvent* event) override { KeyForward(event); }
  void keyReleaseEvent(QKeyEvent* event) override { KeyForward(event); }
  void paintEvent(QPaintEvent* event) override {
    // The themed look is the control's to paint, under the bar.
    if (!XinVisualStylesAvailable())
      QTabBar::paintEvent(event);
  }
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ToolTip) {
      auto* help = static_cast<QHelpEvent*>(event);
      const int index = tabAt(help->pos());
      if (index >= 0 && index < int(control_->definition_.entries.size())) {
        const XinTabRecord::Entry& entry = control_->definition_.entries[size_t(index)];
        if (CMainFrame* frame = XinHost().main_frame.data(); frame && !entry.status_text.isEmpty())
          frame->SetStatusText(entry.status_text.toLocal8Bit().constData());
        QToolTip::showText(help->globalPos(), entry.tip.left(79), this);
      }
      // The event counts as handled even where no tab was hit, so the bar's own tooltip handling
      // does not run.
      return true;
    }
    return QTabBar::event(event);
  }

private:
  // Moves the focus first, so that later keys reach the parent without this detour, then sends a
  // copy of the current key synchronously. Without a parent surface the key is dropped.
  void KeyForward(QKeyEvent* event) {
    QWidget* parent = control_->ParentSurface();
    if (!parent)
      return;
    parent->setFocus(Qt::OtherFocusReason);
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                   event->nativeVirtualKey(), event->nativeModifiers(), event->text(), event->isAutoRepeat(),
                   quint16(event->count()));
    QCoreApplication::sendEvent(parent, &copy);
  }
  // Repaints the control, not the bar, since in the themed look the control draws the hot tab. The
  // early return spares a repaint for each mouse move within one tab.
  void HotSet(int index) {
    if (control_->hot_tab == index)
      return;
    control_->hot_tab = index;
    control_->update();
  }

  CXinTabControl* control_;
};

CXinTabControl::CXinTabControl(QWidget* parent, const XinTabRecord& definition)
    : QWidget(parent), definition_(definition), control_id_(definition.id), bar_(new XinTabBar(this)),
      core_(std::make_unique<XinWCore>(this)) {
  // The core is registered for this widget and attached to a fresh window record before the bar is
  // set up. The parent is stored in the core because ParentCore looks it up there.
  XinWCoreOwnerSet(this, core_.get());
  window_ = XinWindowRecordCreate(XinNativeKind::TabControl, this);
  window_->tag = kXinWindowTag;
  window_->control_id = int16_t(definition.id);
  window_->in_creation = 0;
  core_->Attach(window_, 0, 1, 0, 0);
  core_->parent = parent;
  static const QTabBar::Shape kShapes[] = {QTabBar::RoundedNorth, QTabBar::RoundedSouth, QTabBar::RoundedWest,
                                           QTabBar::RoundedEast};
  // The shapes are indexed by side, 0 to 3 for top, bottom, left and right; any other side falls
  // back to the top, as the default branches of LayOut and GetDisplayRect do.
  bar_->setShape(kShapes[definition.side >= 0 && definition.side <= 3 ? definition.side : 0]);
  // QTabBar lays its tabs out in one row (scroll buttons when they do not fit): no row layout takes multi_line.
  bar_->setExpanding(false);
  bar_->setDrawBase(false);
  bar_->setMouseTracking(true); // the tab under the mouse is drawn hot
  // Runs for a change by mouse and for one by SelectTab, but not while a QSignalBlocker holds the
  // bar during insertion or deletion.
  QObject::connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
    const int previous = previous_selection;
    previous_selection = index;
    if (previous >= 0 && previous != index && parentWidget()) {
      // The selected tab is painted 2 pixels larger on its sides, so the area of the tab that lost
      // the selection is widened by the same 2 pixels and mapped to the parent's coordinates for
      // repainting.
      QRect area = bar_->tabRect(previous).adjusted(-2, -2, 2, 2);
      area.translate(bar_->mapTo(parentWidget(), QPoint(0, 0)));
      parentWidget()->update(area);
    }
    ReportSelected();
  });
  SetRect(definition.rect);
  show();
}

CXinTabControl::~CXinTabControl() {
  // The core is told while the widget's members, the core itself included, still exist; they are
  // destroyed only after this body.
  core_->OnDestroy();
}

XinWCore* CXinTabControl::ParentCore() const {
  XinWCore* parentCore = core_->parent ? XinWCoreOf(core_->parent) : nullptr;
  // The main window's tab controls lie on the MDI area, which carries no core of its own.
  if (!parentCore && core_->parent && core_->parent == XinHost().mdi_client)
    parentCore = XinMainCore();
  return parentCore;
}

// The MDI area is a scroll area, whose mouse input and contents belong to its viewport, so the
// viewport stands in for it. Any other parent is its own surface.
QWidget* CXinTabControl::ParentSurface() const {
  QWidget* parent = parentWidget();
  if (CMainFrame* frame = XinHost().main_frame.data(); parent && frame && parent == frame->MdiClient())
    return frame->MdiClient()->viewport();
  return parent;
}

// Needs change_allowed set by the press beforehand. The core is asked even when the pressed tab is
// disabled, because the flag is tested second; without a parent core the flag alone decides.
bool CXinTabControl::AllowChangeTo(int index) {
  XinWCore* parentCore = ParentCore();
  if (!parentCore)
    return change_allowed != 0;
  // The core answers 1 when the change is refused.
  return parentCore->OnTabNotify(control_id_, true) == 0 && change_allowed;
}

bool CXinTabControl::InsertTab(const QString& text, int32_t parameter, const QImage* picture,
                               const XinTabRecord::Entry* record) {
  if (text.isEmpty())
    return false;
  // The picture is stored before the tab is added, so an empty picture leaves the bar unchanged.
  if (picture && !AddImage(*picture))
    return false;
  // The first tab added to an empty bar becomes current by itself. With signals blocked this is
  // not reported, which is why previous_selection is set by hand below.
  const QSignalBlocker quiet(bar_);
  const int image = picture ? int(images_.size()) - 1 : -1;
  const int index = image >= 0 ? bar_->addTab(QIcon(QPixmap::fromImage(images_.back())), text) : bar_->addTab(text);
  tab_images_.insert(tab_images_.begin() + std::min(size_t(index), tab_images_.size()), image);
  bar_->setTabData(index, parameter);
  // The list grows only when the definition has no record at this position. With 2 records and a
  // tab added at index 2, it grows to 3 and the new record is enabled by default.
  if (size_t(index) >= definition_.entries.size())
    definition_.entries.resize(size_t(index) + 1);
  if (record)
    definition_.entries[size_t(index)] = *record;
  // The bar's own tab starts enabled whatever its record says. A disabled record takes effect
  // through mousePressEvent, which refuses the change, and through the disabled flag in
  // PaintThemed.
  bar_->setTabEnabled(index, true);
  if (previous_selection < 0)
    previous_selection = bar_->currentIndex();
  LayOut();
  return true;
}

void CXinTabControl::DeleteTab(int32_t parameter) {
  const int index = FindByParameter(parameter);
  if (index < 0)
    return;
  // Removing the current tab makes the bar choose another; the blocker keeps that from being
  // reported to the parent's core.
  const QSignalBlocker quiet(bar_);
  bar_->removeTab(index);
  // Only the tab's place in the image list goes. The picture stays in images_, because erasing it
  // would shift the indexes that other tabs hold.
  if (size_t(index) < tab_images_.size())
    tab_images_.erase(tab_images_.begin() + index);
  if (size_t(index) < definition_.entries.size())
    definition_.entries.erase(definition_.entries.begin() + index);
}

// The image list and its size survive, so pictures added afterwards are still fitted to the size
// of the first one.
void CXinTabControl::DeleteAllTabs() {
  const QSignalBlocker quiet(bar_);
  while (bar_->count())
    bar_->removeTab(0);
  tab_images_.clear();
  definition_.entries.clear();
  previous_selection = -1;
}

void CXinTabControl::SetTabEnabled(int32_t parameter, bool enabled) {
  const int index = FindByParameter(parameter);
  if (index < 0)
    return;
  bar_->setTabEnabled(index, enabled);
  if (size_t(index) < definition_.entries.size())
    definition_.entries[size_t(index)].enabled = enabled ? 1 : 0;
  update();
}

bool CXinTabControl::AddImage(const QImage& picture) {
  if (picture.isNull())
    return false;
  if (!images_created) {
    image_size_ = picture.size();
    images_created = 1;
    bar_->setIconSize(image_size_);
  }
  // Each picture is drawn unscaled at the top left of a transparent image of the common size. With
  // a 16 by 16 list, a 20 by 20 picture loses 4 pixels at the right and bottom, and a 12 by 12 one
  // gains a transparent margin there.
  QImage image(image_size_, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.drawImage(0, 0, picture);
  }
  images_.push_back(image);
  return true;
}

const QImage* CXinTabControl::TabImage(int index) const {
  if (index < 0 || size_t(index) >= tab_images_.size() || tab_images_[size_t(index)] < 0)
    return nullptr;
  return &images_[size_t(tab_images_[size_t(index)])];
}

// Success means that the tab exists, not that the selection changed. The parent's core is not
// asked for leave here; it only hears the report when the current tab changes.
bool CXinTabControl::SelectTab(int32_t parameter) {
  const int index = FindByParameter(parameter);
  if (index < 0)
    return false;
  bar_->setCurrentIndex(index);
  return true;
}

void CXinTabControl::ReportSelected() {
  if (XinWCore* parentCore = ParentCore())
    parentCore->OnTabNotify(control_id_, false);
}

bool CXinTabControl::SelectAndReport(int32_t parameter) {
  const int index = FindByParameter(parameter);
  if (index < 0)
    return false;
  if (index != bar_->currentIndex()) {
    bar_->setCurrentIndex(index); // the bar reports the change
    return true;
  }
  ReportSelected();
  return true;
}

int32_t CXinTabControl::CurrentTab() const {
  const int index = bar_->currentIndex();
  return index < 0 ? -1 : bar_->tabData(index).toInt();
}

// Tabs with the same parameter are not told apart: the one with the lowest index answers.
int CXinTabControl::FindByParameter(int32_t parameter) const {
  for (int index = 0; index < bar_->count(); ++index)
    if (bar_->tabData(index).toInt() == parameter)
      return index;
  return -1;
}

// Answers from the record, not from the bar, and gives 0 for an unknown parameter too.
int16_t CXinTabControl::IsTabEnabled(int32_t parameter) const {
  const int index = FindByParameter(parameter);
  if (index < 0 || size_t(index) >= definition_.entries.size())
    return 0;
  return definition_.entries[size_t(index)].enabled;
}

int CXinTabControl::GetItemCount() const {
  return bar_->count();
}

// Takes the bar's size hint off the bar's side, the same hint LayOut uses, so page and bar meet.
// In a control 200 high with a bar 24 high at the bottom, the page ends at row 199 - 24 = 175 and
// the bar starts at 176.
bool CXinTabControl::GetDisplayRect(QRect* rect) const {
  if (width() <= 0)
    return false;
  QRect page = this->rect();
  const QSize bar = bar_->sizeHint();
  switch (definition_.side) {
  case 1: page.setBottom(page.bottom() - bar.height()); break;
  case 2: page.setLeft(page.left() + bar.width()); break;
  case 3: page.setRight(page.right() - bar.width()); break;
  default: page.setTop(page.top() + bar.height()); break;
  }
  *rect = page;
  return true;
}

void CXinTabControl::SetRect(const XinRect& rect) {
  definition_.rect = rect;
  setGeometry(XinRectToQt(rect));
  // Qt holds back the resize event of a hidden widget and sends none when only the position
  // changes, so the bar is laid out here directly.
  LayOut();
  update();
}

void CXinTabControl::LayOut() {
  const QSize hint = bar_->sizeHint();
  switch (definition_.side) {
  case 1: bar_->setGeometry(0, height() - hint.height(), width(), hint.height()); break;
  case 2: bar_->setGeometry(0, 0, hint.width(), height()); break;
  case 3: bar_->setGeometry(width() - hint.width(), 0, hint.width(), height()); break;
  default: bar_->setGeometry(0, 0, width(), hint.height()); break;
  }
}

void CXinTabControl::resizeEvent(QResizeEvent*) {
  LayOut();
}

void CXinTabControl::paintEvent(QPaintEvent*) {
  QRect page;
  if (!GetDisplayRect(&page))
    return;
  // The page area is the parent's to paint: ask it with a deferred update.
  QPainter painter(this);
  // The clip leaves the page out of both the fill and the themed layer, so nothing drawn here
  // covers what the parent paints there.
  QRegion face(rect());
  face -= QRegion(page);
  painter.setClipRegion(face);
  painter.fillRect(rect(), palette().color(QPalette::Button));
  PaintThemed(&painter, page);
  // At most one deferred update is outstanding: further paints post nothing until ClearPending
  // resets the flag. Without that reset the page is not asked for again.
  if (page_paint_pending)
    return;
  // The page is moved into the parent's coordinates, since the parent receives it. Qt takes
  // ownership of the posted event.
  page_rect = page.translated(pos());
  if (QWidget* parent = parentWidget()) {
    auto* event = new XinPrivateEvent(XinMessage::DeferredUpdate, control_id_);
    event->rect = page_rect;
    QCoreApplication::postEvent(parent, event);
    page_paint_pending = 1;
  }
}

bool CXinTabControl::PaintThemed(QPainter* painter, const QRect& page) {
  static bool painting = false; // the painter may pump; one control paints at a time
  if (painting || !window_ || !XinVisualStylesAvailable())
    return false;
  painting = true;
  // The tab painter draws through the control's drawing context into a layer
  // that is laid over the face, the page area still left out by the clip.
  QImage layer(size(), QImage::Format_ARGB32_Premultiplied);
  layer.fill(Qt::transparent);
  {
    QPainter onLayer(&layer);
    dc_.SetExternalPainter(&onLayer, false);
    const int32_t side = definition_.side;
    const XinRect area = XinRectFromQt(page);
    XinRect pane = XinRectFromQt(rect());
    // The pane follows the page's edge on the bar's side, with a small offset. With tabs on top
    // and a page starting at 24, the pane starts at 22 and takes the rest of the control.
    switch (side) {
    case 1: pane.bottom = area.bottom + 3; break;
    case 2: pane.left = area.left - 1; break;
    case 3: pane.right = area.right + 3; break;
    default: pane.top = area.top - 2; break;
    }
    // The side becomes two flag bits: top 0, bottom 8, left 16, right 24. Added to them are 1 for
    // the pane, 2 for the selected tab, 4 for the hot tab and 32 for a disabled one.
    const int32_t sideFlags = (side == 1 || side == 3 ? 8 : 0) | (side == 2 || side == 3 ? 16 : 0);
    XinDrawThemedTab(window_, -1, nullptr, &pane, sideFlags | 1);
    // Tab rectangles are relative to the bar, while the layer covers the whole control, hence the
    // shift by the bar's position.
    const auto tabRect = [this](int index) { return XinRectFromQt(bar_->tabRect(index).translated(bar_->pos())); };
    const auto disabled = [this](int index) {
      return size_t(index) < definition_.entries.size() && definition_.entries[size_t(index)].enabled == 0 ? 32 : 0;
    };
    const auto text = [this](int index) { return bar_->tabText(index).left(127).toLocal8Bit(); };
    const int selected = bar_->currentIndex();
    for (int index = 0; index < bar_->count(); ++index) {
      if (index == selected)
        continue;
      XinRect tab = tabRect(index);
      if (side == 2)
        tab.right += 1;
      XinDrawThemedTab(window_, index, text(index).constData(), &tab,
                       sideFlags | (index == hot_tab ? 4 : 0) | disabled(index));
    }
    if (selected >= 0) {
      XinRect tab = tabRect(selected);
      // The grown tab overlaps its neighbours, so it has to be drawn after them. One spanning 60
      // to 120 is drawn from 58 to 122; with tabs on top the bottom edge gains only 1.
      tab.top -= 2, tab.left -= 2, tab.bottom += 2, tab.right += 2;
      if (side == 0)
        tab.bottom -= 1;
      XinDrawThemedTab(window_, selected, text(selected).constData(), &tab, sideFlags | 2 | disabled(selected));
    }
    // The drawing context must let go of the painter before the block ends, because onLayer is
    // destroyed there. That also finishes painting on the layer before it is drawn below.
    dc_.SetExternalPainter(nullptr, false);
  }
  painter->drawImage(0, 0, layer);
  painting = false;
  return true;
}

void XinTabControlSet::SetOwner(QWidget* owner) {
  owner_ = owner;
}

// The owner becomes the control's Qt parent and may delete it, so the set holds QPointers that
// turn null by themselves. Ids are not checked for duplicates; Find returns the control added
// first.
bool XinTabControlSet::AddTabControl(const XinTabRecord* definition) {
  if (!owner_ || !definition)
    return false;
  auto* control = new CXinTabControl(owner_, *definition);
  // Arial at weight 400, 11-pixel characters: Liberation Sans is its metric twin on this platform.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  control->setFont(font);
  controls_.push_back(control);
  return true;
}

CXinTabControl* XinTabControlSet::Find(int32_t id) const {
  if (id <= 0)
    return nullptr;
  for (const QPointer<CXinTabControl>& control : controls_)
    if (control && control->ControlId() == id)
      return control;
  return nullptr;
}

void XinTabControlSet::RemoveTabControl(int32_t id) {
  CXinTabControl* control = Find(id);
  if (!control)
    return;
  // The control leaves the list before it is deleted, so a lookup made during its destruction no
  // longer finds it.
  std::erase(controls_, QPointer<CXinTabControl>(control));
  delete control;
}

// Parameters below 1 are refused here and ignored by DeleteTab, so tabs added through the set have
// positive ones, and -1 from CurrentTab cannot be mistaken for a tab.
bool XinTabControlSet::InsertTab(int32_t id, const QString& text, int32_t* data, const QImage* picture,
                                 const XinTabRecord::Entry* record) {
  CXinTabControl* control = Find(id);
  if (!control || text.isEmpty() || !data || *data < 1)
    return false;
  return control->InsertTab(text, *data, picture, record);
}

void XinTabControlSet::DeleteTab(int32_t id, int32_t data) {
  if (data < 1)
    return;
  if (CXinTabControl* control = Find(id))
    control->DeleteTab(data);
}

void XinTabControlSet::DeleteAllTabs(int32_t id) {
  if (CXinTabControl* control = Find(id))
    control->DeleteAllTabs();
}

// To be called once the deferred page update has been dealt with; the next paint of the control
// may then post a new one.
void XinTabControlSet::ClearPending(int32_t id) {
  if (CXinTabControl* control = Find(id))
    control->page_paint_pending = 0;
}

bool XinTabControlSet::GetDisplayRect(int32_t id, QRect* rect) {
  CXinTabControl* control = Find(id);
  // The control itself answers for any width; asked by id, an empty client
  // area (no width or no height) has no page area to give.
  if (!control || control->width() <= 0 || control->height() <= 0)
    return false;
  return control->GetDisplayRect(rect);
}

void XinTabControlSet::Show(int32_t id, bool visible) {
  if (CXinTabControl* control = Find(id))
    control->setVisible(visible);
}

void XinTabControlSet::SetRect(int32_t id, const XinRect& rect) {
  if (CXinTabControl* control = Find(id))
    control->SetRect(rect);
}

// Tells two failures apart: 0 for an id that can never match, -1 for an unknown control or one
// without a current tab.
int32_t XinTabControlSet::CurrentTab(int32_t id) {
  if (id < 1)
    return 0;
  CXinTabControl* control = Find(id);
  return control ? control->CurrentTab() : -1;
}

bool XinTabControlSet::SelectTab(int32_t id, int32_t data) {
  CXinTabControl* control = Find(id);
  return control && control->SelectTab(data);
}

bool XinTabControlSet::SelectAndReport(int32_t id, int32_t data) {
  CXinTabControl* control = Find(id);
  return control && control->SelectAndReport(data);
}

// An unknown control gives 1, so a missing control never blocks a change.
int32_t XinTabControlSet::ChangeAllowed(int32_t id) {
  CXinTabControl* control = Find(id);
  return control ? control->change_allowed : 1;
}

int32_t XinTabControlSet::ClickBeforeChange(int32_t id) {
  CXinTabControl* control = Find(id);
  return control ? control->Definition().pass_clicks : 0;
}

void XinTabControlSet::DeleteAll() {
  std::vector<QPointer<CXinTabControl>> controls;
  // The list is emptied before the first control is deleted, so code that runs during destruction
  // sees an empty set. Controls already deleted by their parent are null here, and deleting null
  // does nothing.
  controls.swap(controls_);
  for (QPointer<CXinTabControl>& control : controls)
    delete control.data();
}
