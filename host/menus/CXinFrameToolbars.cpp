/*
 * Builds a main frame's toolbars from the caller's descriptions and keeps the two in step. The
 * description holds the button states: setters change it first, then Sync copies it to the
 * actions. Button n of a description, entry n of button_ids and action n of the bar belong
 * together; Rebuild sets this up and the rest relies on it. The code also swaps toolbars as the
 * active window changes, offers and answers the Toolbars menu, and stores the layout with
 * QSettings. A button's click is routed to the frame as a command.
 */
#include "host/menus/CXinFrameToolbars.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/XinWCore.h"
#include "host/menus/XinMenuBar.h"
#include "host/menus/XinMenus.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinWindowRecord.h"
#include "host/services/XinModalDialog.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QMenu>
#include <QSettings>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// XinFrameToolbars finds the object that a frame already has by this name.
constexpr char kObjectName[] = "CXinFrameToolbars";

// Toolbar names match without regard to case; a null name matches nothing.
bool SameName(const QString& a, const char* b) {
  return b && a.compare(QString::fromLocal8Bit(b), Qt::CaseInsensitive) == 0;
}

// A side is a single value of 1, 2, 4 or 8, while the positions in AllowedOf add the same values
// up.
Qt::ToolBarArea AreaOf(int32_t side) {
  switch (side) {
  case 2: return Qt::BottomToolBarArea;
  case 4: return Qt::LeftToolBarArea;
  case 8: return Qt::RightToolBarArea;
  default: return Qt::TopToolBarArea; // 1, 16, and floating (a Qt toolbar cannot be made floating)
  }
}

// A negative position or one with bit 16 allows every side. Otherwise the bits add up: 5 is 1 + 4,
// top and left. 0 allows none, and CreateToolbar then adds the side it docks at.
Qt::ToolBarAreas AllowedOf(int32_t position) {
  if (position < 0 || (position & 16))
    return Qt::AllToolBarAreas;
  Qt::ToolBarAreas areas;
  if (position & 1)
    areas |= Qt::TopToolBarArea;
  if (position & 2)
    areas |= Qt::BottomToolBarArea;
  if (position & 4)
    areas |= Qt::LeftToolBarArea;
  if (position & 8)
    areas |= Qt::RightToolBarArea;
  return areas;
}

bool IsRadio(const XinToolBarButton& button) {
  return button.kind == kXinButtonRadio;
}

} // namespace

// Gives a frame one object: it is made on the first call, as a child that the frame deletes, and
// found again by its name afterwards.
CXinFrameToolbars* XinFrameToolbars(CMainFrame* frame) {
  if (!frame)
    return nullptr;
  if (auto* existing = frame->findChild<CXinFrameToolbars*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly))
    return existing;
  return new CXinFrameToolbars(frame);
}

CXinFrameToolbars::CXinFrameToolbars(CMainFrame* frame) : QObject(frame), frame_(frame) {
  setObjectName(QLatin1String(kObjectName));
}

// The bars are children of the frame and not of this object, so they would stay on without this.
CXinFrameToolbars::~CXinFrameToolbars() {
  DestroyToolbars();
}

// Keeps the pointer to the description and not a copy, so the description must live as long as the
// toolbar does. The answer is 0 without a description or a name, or once kMaxToolbars exist. A
// second toolbar of the same name is not refused, but lookups by name find the first.
int CXinFrameToolbars::CreateToolbar(XinToolBar* description, int32_t position, int32_t side, int32_t row,
                                     int32_t column) {
  (void)column; // Qt places toolbars of one row in the order they are added
  if (!description || !description->name || Count() >= kMaxToolbars)
    return 0;
  auto toolbar = std::make_unique<CXinToolBar>();
  toolbar->name = QString::fromLocal8Bit(description->name);
  toolbar->description = description;
  toolbar->id = kFirstToolbarId + Count();
  auto* bar = new QToolBar(toolbar->name, frame_);
  // The saved layout finds toolbars by object name.
  bar->setObjectName(QStringLiteral("ToolBar-") + toolbar->name);
  const Qt::ToolBarArea area = AreaOf(side);
  // The side it docks at is always allowed; side 16 docks at the top and allows every side.
  Qt::ToolBarAreas allowed = AllowedOf(position);
  if (side == 16)
    allowed = Qt::AllToolBarAreas;
  else if (side == 1 || side == 2 || side == 4 || side == 8)
    allowed |= area;
  bar->setAllowedAreas(allowed);
  // Row 0 joins the current line of the area; a higher row starts a new one.
  if (row > 0)
    frame_->addToolBarBreak(area);
  frame_->addToolBar(area, bar);
  bar->show(); // a child added to a shown frame stays hidden until shown
  toolbar->bar = bar;
  toolbar->visible = 1;
  Rebuild(*toolbar);
  toolbars_.push_back(std::move(toolbar));
  return 1;
}

void CXinFrameToolbars::DestroyToolbars() {
  while (!toolbars_.empty()) {
    // The record leaves the list before its bar is deleted, so whatever the deletion sets off no
    // longer finds it.
    std::unique_ptr<CXinToolBar> toolbar = std::move(toolbars_.front());
    toolbars_.erase(toolbars_.begin());
    delete toolbar->bar.data();
  }
}

// Gives the position of the first match, or -1. Positions move down when a toolbar before them is
// removed, so they should not be kept.
int32_t CXinFrameToolbars::FindToolbar(const char* name) const {
  for (int32_t position = 0; position < Count(); ++position)
    if (SameName(toolbars_[size_t(position)]->name, name))
      return position;
  return -1;
}

XinToolBar* CXinFrameToolbars::GetToolbarDescription(const char* name) const {
  CXinToolBar* toolbar = GetToolbar(name);
  return toolbar ? toolbar->description : nullptr;
}

CXinToolBar* CXinFrameToolbars::GetToolbar(const char* name) const {
  const int32_t position = FindToolbar(name);
  return position < 0 ? nullptr : At(position);
}

// The description is matched by name and may be another object than the one in use: it takes the
// old one's place, and its button states are the ones shown from then on.
int CXinFrameToolbars::UpdateToolbar(XinToolBar* description) {
  CXinToolBar* toolbar = description ? GetToolbar(description->name) : nullptr;
  if (!toolbar)
    return 0;
  toolbar->description = description;
  Rebuild(*toolbar);
  Layout();
  return 1;
}

// Each button but a separator needs both its bitmaps; if one is missing the answer is 0 before the
// bar is touched.
int CXinFrameToolbars::SetToolbarBitmaps(const char* name) {
  CXinToolBar* toolbar = GetToolbar(name);
  if (!toolbar || !toolbar->description)
    return 0;
  const XinToolBar& description = *toolbar->description;
  QSize small(1, 1), large(1, 1);
  for (int32_t index = 0; index < description.button_count; ++index) {
    const XinToolBarButton& button = description.buttons[index];
    if (button.kind == kXinButtonSeparator)
      continue;
    if (!button.bitmap || !button.bitmap2)
      return 0;
    // Width and height grow separately: images of 16 x 15 and 24 x 10 give an icon size of 24 x
    // 15.
    small = small.expandedTo(button.bitmap->image.size());
    large = large.expandedTo(button.bitmap2->image.size());
  }
  // A width or height still at 1 means that no real image was met. The small size is then not
  // applied, and the large one gives way to the small.
  if (small.width() != 1 && small.height() != 1 && toolbar->bar)
    toolbar->bar->setIconSize(large_buttons && large.width() != 1 && large.height() != 1 ? large : small);
  Rebuild(*toolbar);
  return 1;
}

// Showing makes the given window the toolbar's owner. Hiding an owned toolbar works only for that
// owner, so a window cannot hide what another has shown since. Without forget, hiding leaves the
// visible flag set: the bar is off the screen but still counts as wanted.
void CXinFrameToolbars::ShowToolbar(const char* name, bool show, XinWindow* owner, bool forget) {
  CXinToolBar* toolbar = GetToolbar(name);
  if (!toolbar)
    return;
  if (show) {
    if (toolbar->bar)
      toolbar->bar->show();
    toolbar->visible = 1;
    if (toolbar->description)
      toolbar->description->owner = owner;
  } else if (!(toolbar->description && toolbar->description->owned && toolbar->description->owner != owner)) {
    if (toolbar->bar)
      toolbar->bar->hide();
    if (forget)
      toolbar->visible = 0;
  }
  Layout();
}

void CXinFrameToolbars::DockHiddenToolbar(const char* name, int32_t side) {
  CXinToolBar* toolbar = GetToolbar(name);
  // A toolbar on the screen stays where it is; only a hidden one is moved.
  if (!toolbar || !toolbar->bar || !toolbar->bar->isHidden())
    return;
  if (side != 1 && side != 2 && side != 4 && side != 8)
    return;
  const Qt::ToolBarArea area = AreaOf(side);
  // The new side is allowed first, as the toolbar may have been made without it.
  toolbar->bar->setAllowedAreas(toolbar->bar->allowedAreas() | area);
  frame_->addToolBar(area, toolbar->bar);
}

void CXinFrameToolbars::RemoveToolbar(const char* name) {
  const int32_t position = FindToolbar(name);
  if (position < 0)
    return;
  // The record can go at once although the bar lives on: the actions' handlers hold this object
  // and a command number, nothing from the record.
  std::unique_ptr<CXinToolBar> toolbar = std::move(toolbars_[size_t(position)]);
  toolbars_.erase(toolbars_.begin() + position);
  if (toolbar->bar) {
    // One of its buttons may be running the command that removes it: it goes once that returns.
    frame_->removeToolBar(toolbar->bar);
    toolbar->bar->hide();
    toolbar->bar->deleteLater();
  }
}

// The first button with the command wins, in toolbar order. The index is written only on a match
// and counts separators, so it fits the description's buttons directly.
int32_t CXinFrameToolbars::FindToolbarButton(int32_t command, int32_t* index) const {
  for (int32_t position = 0; position < Count(); ++position) {
    const std::vector<int32_t>& ids = toolbars_[size_t(position)]->button_ids;
    for (size_t at = 0; at < ids.size(); ++at) {
      if (ids[at] != command)
        continue;
      if (index)
        *index = int32_t(at);
      return position;
    }
  }
  return -1;
}

// Changes the first button with the command and no others.
void CXinFrameToolbars::SetButtonEnabled(int32_t command, int16_t enabled) {
  int32_t index = 0;
  const int32_t position = FindToolbarButton(command, &index);
  if (position < 0 || !At(position)->description)
    return;
  // The index comes from button_ids, filled by the last Rebuild. A caller that changes the buttons
  // of a description must therefore call UpdateToolbar before it sets states.
  At(position)->description->buttons[index].enabled = enabled;
  Sync(*At(position));
}

void CXinFrameToolbars::SetButtonChecked(int32_t command, int32_t mode) {
  int32_t index = 0;
  const int32_t position = FindToolbarButton(command, &index);
  if (position < 0 || !At(position)->description)
    return;
  XinToolBar& description = *At(position)->description;
  XinToolBarButton& button = description.buttons[index];
  // Mode 1 unchecks and other modes check; mode 2 flips a check button, but for a radio button it
  // checks.
  const int16_t value = mode == 1 ? 0 : 1;
  if (button.kind == kXinButtonCheck) {
    button.checked = mode == 2 ? int16_t(!button.checked) : value;
  } else if (IsRadio(button)) {
    // The neighbours are cleared whatever the mode, so unchecking a radio button leaves its group
    // without a checked one.
    button.checked = value;
    // The other buttons of its group: the radio buttons next to it without a gap.
    for (int32_t before = index - 1; before >= 0 && IsRadio(description.buttons[before]); --before)
      description.buttons[before].checked = 0;
    for (int32_t after = index + 1; after < description.button_count && IsRadio(description.buttons[after]); ++after)
      description.buttons[after].checked = 0;
  }
  Sync(*At(position));
}

// Searches the descriptions and not button_ids, so it also answers for a toolbar whose bar is
// gone. The text is left alone when nothing matches.
int CXinFrameToolbars::GetButtonPrompt(int32_t command, QString* text) const {
  for (const auto& toolbar : toolbars_) {
    const XinToolBar* description = toolbar->description;
    for (int32_t index = 0; description && index < description->button_count; ++index) {
      if (description->buttons[index].command != command)
        continue;
      if (text)
        *text = QString::fromLocal8Bit(description->buttons[index].status_text);
      return 1;
    }
  }
  return 0;
}

QString CXinFrameToolbars::ToolTip(int32_t command) const {
  int32_t index = 0;
  const int32_t position = FindToolbarButton(command, &index);
  if (position < 0 || !At(position)->description)
    return QString();
  const char* tooltip = At(position)->description->buttons[index].tooltip;
  // Cut to 79 characters; a button without a tool tip gives an empty string.
  return tooltip ? QString::fromLocal8Bit(tooltip).left(79) : QString();
}

int CXinFrameToolbars::IsToolbarListed(const char* name) const {
  const XinToolBar* description = GetToolbarDescription(name);
  // An unknown name counts as listed.
  if (!GetToolbar(name))
    return 1;
  return description && description->listed ? 1 : 0;
}

int CXinFrameToolbars::SetToolbarVisibleFlag(int32_t visible, const char* name) {
  CXinToolBar* toolbar = GetToolbar(name);
  if (!toolbar)
    return 0;
  // Sets the flag alone; the bar on the screen is shown or hidden by ShowToolbar.
  toolbar->visible = visible;
  return 1;
}

void CXinFrameToolbars::SetToolbarWindow(XinWCore* core) {
  // Without its host the remembered window is dropped first, so that nothing below reads through
  // it.
  if (!toolbar_host_)
    toolbar_window_ = nullptr;
  if (core == toolbar_window_)
    return;
  if (core && core->Window()) {
    const XinNativeKind kind = core->Window()->kind;
    // Windows of other kinds leave the toolbars of the last window in place. A null core passes
    // this point and only hides them.
    if (kind != XinNativeKind::MdiChild && kind != XinNativeKind::Popup && kind != XinNativeKind::DockBar &&
        kind != XinNativeKind::Child && kind != XinNativeKind::DockView)
      return;
  }
  // Each window keeps its own button states on the toolbars it shares with others.
  if (XinWCore* previous = toolbar_window_)
    for (const QString& name : previous->toolbars) {
      // Two windows that share a toolbar share its description too. The states must therefore be
      // saved before RestoreStates writes the next window's over them.
      SaveStates(previous, name);
      // Not forgotten, so the flag stays set while another window is active.
      ShowToolbar(name.toLocal8Bit().constData(), false, previous->Window(), false);
    }
  toolbar_window_ = core;
  toolbar_host_ = core ? core->Host() : nullptr;
  if (core)
    for (const QString& name : core->toolbars) {
      RestoreStates(core, name);
      ShowToolbar(name.toLocal8Bit().constData(), true, core->Window(), false);
    }
}

// Copies three words of each button under the window's host and the toolbar's name.
void CXinFrameToolbars::SaveStates(XinWCore* core, const QString& name) {
  const QByteArray key = name.toLocal8Bit();
  const XinToolBar* description = GetToolbarDescription(key.constData());
  if (!description)
    return;
  // Drops the older entry for the same window and toolbar, and with it the entries whose host is
  // gone, so the list does not grow with every switch.
  std::erase_if(saved_states_, [&](const SavedStates& saved) {
    return !saved.host || (saved.host == core->Host() && saved.name.compare(name, Qt::CaseInsensitive) == 0);
  });
  SavedStates saved{core->Host(), name, {}};
  for (int32_t index = 0; index < description->button_count; ++index) {
    const XinToolBarButton& button = description->buttons[index];
    saved.words.push_back({button.state, button.enabled, button.checked});
  }
  saved_states_.push_back(std::move(saved));
}

// A window that has no saved entry leaves the description as it stands, with the states last set
// on it.
void CXinFrameToolbars::RestoreStates(XinWCore* core, const QString& name) {
  const QByteArray key = name.toLocal8Bit();
  CXinToolBar* toolbar = GetToolbar(key.constData());
  if (!toolbar || !toolbar->description)
    return;
  for (const SavedStates& saved : saved_states_) {
    if (!saved.host || saved.host != core->Host() || saved.name.compare(name, Qt::CaseInsensitive) != 0)
      continue;
    XinToolBar& description = *toolbar->description;
    // The description may have been replaced since the states were saved, so the shorter of the
    // two lengths counts: 5 saved buttons fill the first 5 of 8.
    for (int32_t index = 0; index < description.button_count && size_t(index) < saved.words.size(); ++index) {
      description.buttons[index].state = saved.words[size_t(index)][0];
      description.buttons[index].enabled = saved.words[size_t(index)][1];
      description.buttons[index].checked = saved.words[size_t(index)][2];
    }
    Sync(*toolbar);
    return;
  }
}

int CXinFrameToolbars::AddDockingWindow(XinWindow* window) {
  if (!window)
    return 0;
  // Added before the name is made, so the first window becomes DockingWindow-1. The names fit a
  // saved layout only if the windows are added in the same order in each run.
  docking_windows_.append(window);
  // The saved layout finds docking bars by object name: their place in creation order.
  if (QWidget* dock = DockOf(window); dock && dock->objectName().isEmpty())
    dock->setObjectName(QStringLiteral("DockingWindow-%1").arg(docking_windows_.size()));
  return 1;
}

// Nothing here takes a window out of docking_windows_ when it goes, so the record is checked
// before its host is read. The search climbs from the host to the nearest dock widget and ends at
// the frame; null means that there is none.
QWidget* CXinFrameToolbars::DockOf(XinWindow* window) const {
  if (!window || !XinWindowRecordAlive(window))
    return nullptr;
  for (QWidget* widget = window->host; widget && widget != frame_; widget = widget->parentWidget())
    if (qobject_cast<QDockWidget*>(widget))
      return widget;
  return nullptr;
}

// Gives the menu's entries their command numbers, which OnCommand turns back into windows and
// toolbars. The answer is false, and the menu stays as it was, when there would be nothing but the
// customize entry.
bool CXinFrameToolbars::BuildToolbarsMenu(QMenu* menu) {
  if (!menu)
    return false;
  auto* popup = new QMenu(QStringLiteral("&Toolbars"), menu);
  const auto add = [popup](const QString& text, int32_t command, bool checked) {
    QAction* action = popup->addAction(text);
    action->setData(command);
    action->setCheckable(true);
    action->setChecked(checked);
    // The frame is looked up at the click and not captured, so a frame that has gone by then is
    // passed over.
    QObject::connect(action, &QAction::triggered, action, [command] {
      if (CMainFrame* frame = XinHost().main_frame)
        frame->RouteCommand(command);
    });
    return action;
  };
  int32_t docking = 0;
  for (XinWindow* window : docking_windows_) {
    QWidget* dock = DockOf(window);
    const QString title = dock ? dock->windowTitle().left(99) : QString();
    if (title.isEmpty())
      continue;
    // Numbers run over titled docking windows only. OnCommand counts again with the same rule, so
    // the two loops must change together.
    add(title, kDockingCommand + docking++, dock->isVisible());
  }
  if (!docking_windows_.isEmpty() && !toolbars_.empty())
    popup->addSeparator();
  int32_t listed = 0;
  for (const auto& toolbar : toolbars_) {
    if (!toolbar->description || !toolbar->description->listed)
      continue;
    // isHidden asks about the bar's own state, where isVisible would also be false for a bar in a
    // frame that is not shown.
    const bool shown = toolbar->bar && !toolbar->bar->isHidden();
    // A bar that went off the screen while its flag stayed set loses the flag here, so the check
    // mark and the next click agree with what is seen.
    if (toolbar->visible && !shown)
      toolbar->visible = 0;
    // Stored in the toolbar, so OnCommand can compare it and needs no count of its own; the
    // numbers hold until the menu is built again.
    toolbar->menu_command = kToolbarCommand + listed++;
    add(toolbar->name, toolbar->menu_command, toolbar->visible && shown);
  }
  bool statusItem = false;
  const XinSystemSetup* setup = XinHost().setup;
  if (setup && setup->status_bar) {
    if (!docking_windows_.isEmpty() || listed > 0)
      popup->addSeparator();
    add(QStringLiteral("&Status Bar"), kStatusBarCommand, frame_->status_bar_shown != 0);
    statusItem = true;
  }
  const bool appended = !docking_windows_.isEmpty() || listed > 0 || statusItem;
  popup->addSeparator();
  QAction* customize = popup->addAction(QStringLiteral("&Customize..."));
  customize->setData(kCustomizeCommand);
  customize->setEnabled(listed > 0);
  QObject::connect(customize, &QAction::triggered, customize, [] {
    if (CMainFrame* frame = XinHost().main_frame)
      frame->RouteCommand(kCustomizeCommand);
  });
  if (!appended) {
    // It is already a child of the menu and would stay there unused until the menu goes.
    delete popup;
    return false;
  }
  menu->addMenu(popup);
  return true;
}

// Lets the user tick the toolbars to show; the choice is applied after OK, and Cancel changes
// nothing.
void CXinFrameToolbars::Customize() {
  if (toolbars_.empty())
    return;
  // The least customisation: every toolbar, shown or hidden, with its buttons' commands under it.
  // On the heap under a guard: a frame that goes while the dialog is up takes it along.
  XinModalDialog<QDialog> dialog(frame_);
  dialog->setObjectName(QStringLiteral("Customize"));
  dialog->setWindowTitle(QStringLiteral("Customize"));
  auto* tree = new QTreeWidget(dialog.Get());
  tree->setHeaderLabel(QStringLiteral("Commands"));
  for (const auto& toolbar : toolbars_) {
    auto* item = new QTreeWidgetItem(tree, QStringList(toolbar->name));
    item->setCheckState(0, toolbar->visible ? Qt::Checked : Qt::Unchecked);
    for (int32_t command : toolbar->button_ids)
      if (command != 0)
        new QTreeWidgetItem(item, QStringList(QString::number(command)));
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.Get());
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog.Get(), &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog.Get(), &QDialog::reject);
  auto* layout = new QVBoxLayout(dialog.Get());
  layout->addWidget(tree);
  layout->addWidget(buttons);
  // Gone with the frame, the dialog took its tree and the toolbars with it.
  if (dialog.Exec() != QDialog::Accepted || !dialog.Alive())
    return;
  // Row n of the tree stands for toolbar n. Both lengths are checked because the list can change
  // while the dialog is open.
  for (int32_t position = 0; position < Count() && position < tree->topLevelItemCount(); ++position) {
    const bool show = tree->topLevelItem(position)->checkState(0) == Qt::Checked;
    // Only a changed tick is acted on, since showing a toolbar again would give it a new owner.
    if (show != (At(position)->visible != 0))
      ShowToolbar(At(position)->name.toLocal8Bit().constData(), show, XinMainWindowGet(), true);
  }
}

// The application's name starts each settings key, so applications with different names keep
// separate layouts.
QString CXinFrameToolbars::Profile() const {
  const XinSystemSetup* setup = XinHost().setup;
  return QString::fromLocal8Bit(setup && setup->app_name ? setup->app_name : "ROVEDO");
}

// The toolbars and docking windows must exist by now: restoreState finds them by object name and
// cannot place one that is made later.
void CXinFrameToolbars::LoadStates() {
  QSettings settings;
  const QString profile = Profile();
  const QByteArray state = settings.value(profile + QStringLiteral("/ControlBars")).toByteArray();
  if (!state.isEmpty())
    (void)frame_->restoreState(state); // a layout of other bars leaves the current one
  settings.beginGroup(profile + QStringLiteral("-ToolBarManager"));
  // The current value is the default, so a key that was not saved changes nothing.
  tool_tips = settings.value(QStringLiteral("ToolTips"), tool_tips).toBool();
  cool_look = settings.value(QStringLiteral("CoolLook"), cool_look).toBool();
  large_buttons = settings.value(QStringLiteral("LargeButtons"), large_buttons).toBool();
  settings.endGroup();
  // restoreState shows and hides bars by itself, so the flags are taken from the bars afterwards.
  for (const auto& toolbar : toolbars_)
    if (toolbar->bar)
      toolbar->visible = toolbar->bar->isHidden() ? 0 : 1;
}

void CXinFrameToolbars::LoadToolbarState() {
  LoadStates();
}

// The array ends with a null entry, and a null array is accepted. Windows whose dock the layout
// left hidden are not touched.
void CXinFrameToolbars::LoadDockState(XinWindow** windows) {
  LoadStates();
  for (XinWindow** window = windows; window && *window; ++window)
    if (QWidget* dock = DockOf(*window); dock && !dock->isHidden())
      XinWindowShow(*window, 1);
}

void CXinFrameToolbars::SaveDockState() {
  // Only what start-up made belongs to the saved layout.
  for (XinWindow* window : docking_windows_)
    if (QWidget* dock = DockOf(window); dock && !window->made_during_startup) {
      // Hidden before saveState below, so the layout records it as hidden. What is hidden here is
      // not shown again, which suits a frame about to close.
      dock->hide();
      Layout();
    }
  for (const auto& toolbar : toolbars_)
    if (toolbar->bar && (!toolbar->description || !toolbar->description->persistent)) {
      toolbar->bar->hide();
      Layout();
    }
  QSettings settings;
  const QString profile = Profile();
  settings.setValue(profile + QStringLiteral("/ControlBars"), frame_->saveState());
  settings.beginGroup(profile + QStringLiteral("-ToolBarManager"));
  settings.setValue(QStringLiteral("ToolTips"), tool_tips);
  settings.setValue(QStringLiteral("CoolLook"), cool_look);
  settings.setValue(QStringLiteral("LargeButtons"), large_buttons);
  settings.endGroup();
}

// True means that the command was taken. An id in the range is taken even when its toolbar or
// window is gone, so it is not passed on to other handlers.
bool CXinFrameToolbars::OnCommand(int32_t id) {
  if (id < kToolbarCommand || id > kFirstToolbarId)
    return false;
  // This command and the status bar's are tested before the rest of the range is split at
  // kDockingCommand.
  if (id == kCustomizeCommand) {
    Customize();
    return true;
  }
  if (id == kStatusBarCommand) {
    const XinSystemSetup* setup = XinHost().setup;
    if (setup && setup->status_bar)
      frame_->ShowStatusBar(frame_->status_bar_shown == 0);
    return true;
  }
  if (id < kDockingCommand) {
    for (const auto& toolbar : toolbars_)
      if (toolbar->menu_command == id) {
        const QByteArray name = toolbar->name.toLocal8Bit();
        // Asks for the opposite of the flag, as the main window and with forget, so the choice
        // also lasts when the active window changes.
        ShowToolbar(name.constData(), toolbar->visible == 0, XinMainWindowGet(), true);
        return true;
      }
    return true;
  }
  int32_t k = 0;
  for (XinWindow* window : docking_windows_) {
    QWidget* dock = DockOf(window);
    if (!dock || dock->windowTitle().isEmpty())
      continue;
    // The count rises for titled docks only: with docks A, one without a title, and B, the id
    // kDockingCommand + 1 means B.
    if (kDockingCommand + k++ != id)
      continue;
    dock->setVisible(!dock->isVisible());
    Layout();
    return true;
  }
  return true;
}

void CXinFrameToolbars::Rebuild(CXinToolBar& toolbar) {
  // Emptied before the test for the bar, so a toolbar without one is not found by its old
  // commands.
  toolbar.button_ids.clear();
  if (!toolbar.bar)
    return;
  toolbar.bar->clear();
  const XinToolBar* description = toolbar.description;
  for (int32_t index = 0; description && index < description->button_count; ++index) {
    const XinToolBarButton& button = description->buttons[index];
    // Separators get an entry here and an action on the bar as well; leaving either out would
    // shift each later button by one.
    toolbar.button_ids.push_back(button.command);
    if (button.kind == kXinButtonSeparator) {
      toolbar.bar->addSeparator();
      continue;
    }
    QAction* action = toolbar.bar->addAction(QString::fromLocal8Bit(button.tooltip));
    if (button.bitmap)
      action->setIcon(QIcon(QPixmap::fromImage(button.bitmap->image)));
    action->setToolTip(ToolTip(button.command));
    action->setStatusTip(QString::fromLocal8Bit(button.status_text));
    action->setData(button.command);
    action->setCheckable(button.kind == kXinButtonRadio || button.kind == kXinButtonCheck);
    // A copy, since the handler runs later, when the description's buttons may have been replaced.
    const int32_t command = button.command;
    // Qt sends triggered for a click but not for setChecked, so Sync can set check marks without
    // routing commands.
    QObject::connect(action, &QAction::triggered, this, [this, command] {
      if (frame_)
        frame_->RouteCommand(command); // routing toggles the button first
    });
  }
  Sync(toolbar);
}

// Copies enabled and checked from the description to the actions, by position. It stops at the
// shorter of the two, so a description that has grown since the last Rebuild does not reach past
// the actions.
void CXinFrameToolbars::Sync(const CXinToolBar& toolbar) {
  if (!toolbar.bar || !toolbar.description)
    return;
  const QList<QAction*> actions = toolbar.bar->actions();
  for (int32_t index = 0; index < toolbar.description->button_count && index < actions.size(); ++index) {
    const XinToolBarButton& button = toolbar.description->buttons[index];
    actions[index]->setEnabled(button.enabled != 0);
    if (actions[index]->isCheckable())
      actions[index]->setChecked(button.checked != 0);
  }
}

// Chooses the window whose menu sets the button states: an active docked view first, then the
// active document window, then the main window. False means that the states should stay as they
// are; true may still come with a null window.
bool CXinFrameToolbars::DecidingWindow(XinWindow** window) const {
  XinWindow* docked = XinHost().active_docked_window;
  // A docked window whose record is gone, or which is not a view, counts as none.
  if (docked && (!XinWindowRecordAlive(docked) || docked->kind != XinNativeKind::DockView))
    docked = nullptr;
  *window = docked;
  if (docked)
    return true;
  if (QWidget* child = frame_ ? frame_->ActiveMDIChildHost() : nullptr) {
    // Only a document window decides; any other active child leaves the states alone.
    XinWindow* record = XinWindowRecordOf(child);
    if (!record || record->kind != XinNativeKind::MdiChild)
      return false;
    *window = record;
    return true;
  }
  *window = XinMainWindowGet();
  return true;
}

// Sets the actions from the menu of the deciding window and leaves the descriptions alone, so a
// later Sync puts the description's states back until this runs again.
void CXinFrameToolbars::UpdateCommandStates() {
  XinWindow* deciding = nullptr;
  if (!DecidingWindow(&deciding))
    return;
  XinMenu* menu = deciding ? XinWindowMenuRecordGet(deciding) : nullptr;
  for (const auto& toolbar : toolbars_) {
    if (!toolbar->bar || !toolbar->description)
      continue;
    const QList<QAction*> actions = toolbar->bar->actions();
    for (int32_t index = 0; index < toolbar->description->button_count && index < actions.size(); ++index) {
      const XinToolBarButton& button = toolbar->description->buttons[index];
      if (button.kind == kXinButtonSeparator || button.command < 0 || button.command > 55000)
        continue;
      QAction* action = actions[index];
      const XinMenuItem* item = menu ? XinMenuItemFindByCommand(menu->items, menu->count, button.command) : nullptr;
      // The menu has the first word. The button's own states below serve commands that the menu
      // lacks, or the case of no menu at all.
      if (item && !item->separator) {
        action->setEnabled(item->enabled != 0);
        if (action->isCheckable())
          action->setChecked(item->checked != 0);
        continue;
      }
      action->setEnabled(button.enabled != 0);
      if (action->isCheckable())
        action->setChecked(button.checked != 0);
    }
  }
}

void CXinFrameToolbars::Layout() {
  // Applies the pending layout now instead of on a later pass of the event loop.
  if (frame_ && frame_->layout())
    frame_->layout()->activate();
}
