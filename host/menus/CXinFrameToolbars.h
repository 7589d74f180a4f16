// The main frame's toolbars and control bars: each native toolbar description
// becomes a QToolBar of the frame, found by name (letter case aside) and its
// buttons by command; the frame keeps the buttons' states, shows and hides
// the toolbars (also per owning window), builds the "&Toolbars" pop-up of
// docking windows, toolbars and the status bar, runs the customisation
// dialog, and saves and loads the layout of its control bars in the profile
// settings (QSettings): the frame's state under the profile name and the
// toolbar manager's values in the section "<profile>-ToolBarManager".
//
// One object per frame, a child of it, made on first use (XinFrameToolbars).
// Main thread only.
#pragma once

#include "host/contract/XinContract.h"
#include "host/menus/XinToolBars.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QToolBar>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CMainFrame;
class QMenu;
class XinWCore;

//! One toolbar of the frame.
struct CXinToolBar {
  QPointer<QToolBar> bar;            //!< the frame's toolbar it drives
  int32_t visible = 0;               //!< the toolbar is meant to be shown
  int32_t id = 0;                    //!< control id: 65000 + the toolbars that existed before it
  int32_t menu_command = 0;          //!< its command in the last "&Toolbars" pop-up
  QString name;                      //!< the description's name
  XinToolBar* description = nullptr; //!< the caller's record (not owned)
  std::vector<int32_t> button_ids;   //!< the buttons' commands in description order
};

class CXinFrameToolbars : public QObject {
public:
  //! Commands of the "&Toolbars" pop-up and the control bars.
  static constexpr int32_t kToolbarCommand = 64000, kDockingCommand = 64500, kStatusBarCommand = 64998,
                           kCustomizeCommand = 64999, kFirstToolbarId = 65000, kMaxToolbars = 224;

  explicit CXinFrameToolbars(CMainFrame* frame);
  ~CXinFrameToolbars() override;

  int CreateToolbar(XinToolBar* description, int32_t position, int32_t side, int32_t row, int32_t column);
  void DestroyToolbars();
  //! Position of the first toolbar with that name, or -1.
  int32_t FindToolbar(const char* name) const;
  XinToolBar* GetToolbarDescription(const char* name) const;
  CXinToolBar* GetToolbar(const char* name) const;
  int UpdateToolbar(XinToolBar* description);
  int SetToolbarBitmaps(const char* name);
  void ShowToolbar(const char* name, bool show, XinWindow* owner, bool forget);
  //! Moves a hidden toolbar to the side (1 top, 2 bottom, 4 left, 8 right) it is shown at
  //! next; a shown toolbar, or another side, keeps the place the user or the layout gave it.
  void DockHiddenToolbar(const char* name, int32_t side);
  void RemoveToolbar(const char* name);
  //! Position of the first toolbar with a button of the command (and its index), or -1.
  int32_t FindToolbarButton(int32_t command, int32_t* index) const;
  void SetButtonEnabled(int32_t command, int16_t enabled);
  //! Mode 0 sets, 1 clears, 2 toggles (check buttons) or sets (radio buttons).
  void SetButtonChecked(int32_t command, int32_t mode);
  int GetButtonPrompt(int32_t command, QString* text) const;
  int IsToolbarListed(const char* name) const;
  int SetToolbarVisibleFlag(int32_t visible, const char* name);
  void SetToolbarWindow(XinWCore* core);
  int AddDockingWindow(XinWindow* window);
  bool BuildToolbarsMenu(QMenu* menu);
  void Customize();
  void LoadToolbarState();
  void LoadDockState(XinWindow** windows);
  void SaveDockState();
  //! The command-state update of the toolbar buttons (commands 0 to 55000),
  //! run when the host is idle: a button whose command the deciding window's
  //! menu carries takes that item's enabled and checked words, any other its
  //! own. The deciding window: the focused docking view, else the active
  //! document window, else (with no active child) the main window.
  void UpdateCommandStates();
  //! Handles the commands 64000 to 65000; false for others.
  bool OnCommand(int32_t id);
  //! The tool-tip of the button with the command, cut to 79 characters.
  QString ToolTip(int32_t command) const;
  int32_t Count() const { return int32_t(toolbars_.size()); }
  CXinToolBar* At(int32_t position) const { return toolbars_.at(size_t(position)).get(); }

  //! The toolbar manager's settings.
  bool tool_tips = true, cool_look = true, large_buttons = false;

private:
  void Rebuild(CXinToolBar& toolbar);
  //! The window whose menu decides command states; false when none decides (the states stay).
  bool DecidingWindow(XinWindow** window) const;
  void Sync(const CXinToolBar& toolbar);
  void Layout();
  void LoadStates();
  QString Profile() const;
  QWidget* DockOf(XinWindow* window) const;

  CMainFrame* frame_;
  std::vector<std::unique_ptr<CXinToolBar>> toolbars_;
  QList<XinWindow*> docking_windows_;
  //! Button state words a window had on one of its toolbars when it was left.
  struct SavedStates {
    QPointer<QWidget> host;
    QString name;
    std::vector<std::array<int16_t, 3>> words;
  };
  void SaveStates(XinWCore* core, const QString& name);
  void RestoreStates(XinWCore* core, const QString& name);

  std::vector<SavedStates> saved_states_;
  XinWCore* toolbar_window_ = nullptr;
  QPointer<QWidget> toolbar_host_; //!< the host of toolbar_window_: a core gone with its host is forgotten
};

//! The toolbars of the frame (made on first use), or null without a frame.
CXinFrameToolbars* XinFrameToolbars(CMainFrame* frame);
