// The browser window: a window built from a "Window" resource whose content
// is one browser interface. On top of the resource window it keeps
//
//   menu set      the window's run-time menu (from a "MenuBar" resource named
//                 by 3011, or a clone of the application's menu bar); none
//                 with 3012, window kind 5, or when the application has none
//   parent        the window it was opened from (kept only by windows with a
//                 window option: a plain window does not hold on to its opener)
//   close script  a copy of the opening action's close group: run when the
//                 window closes without force, in its opener's context (in its
//                 own when it has no opener)
//   scripts       3670 resized, 3735 moved
//   rules         3013/3014 enabling, 3006 menu texts; 3015 menu actions
//   drop-down     3209: opens below the opener's focus control
//   handlers      3732 key handlers, 3852 user event handlers
//
// The window's own scripts are bound once the native window exists
// (OnCreated) inside one error scope; a window whose scripts raised errors
// shows them, marks its opening action as failed and closes again at once.
// The controls are bound and opened after that; their faults are reported
// and the window stays.
//
// Closing: Close (force) -> CanClose asks the controls, then (unless forced)
// lets the interface take the focus (a control that keeps it makes the user
// answer the close question) and lets the interface's close scripts veto;
// OnDestroy runs the close script unless the close was forced.
//
// Reader messages: 3125 menu texts or actions in a window that may have no
// menus, 3097 menu texts or actions without a menu set, 602 a menu text rule
// for an unknown command id. Enabling rules are kept in every window (they
// switch controls as well as menu items). Main thread only.
#pragma once

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrMenu.h"
#include "core/XiHandle.h"
#include "core/XiString.h"
#include "framework/resdef/XiResWindow.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

//! A window script that reacts to keys: the keys it takes with their modifier masks.
class XiBrWindowKeyHandler {
public:
  static constexpr int32_t kSlots = 200;
  //! Modifier masks: neither, Control only, Shift only, Shift and Control.
  static constexpr uint8_t kPlain = 1, kControl = 2, kShift = 4, kShiftControl = 8;

  //! Reads the handler's element (the reader stands on it); the actions are read in the scope.
  XiBrWindowKeyHandler(XiResNodeReader& reader, const XiResVariableContext& scope);

  //! ORs the mask into the code's slot (or the first free one); dropped when every slot is taken.
  void AddKey(uint16_t code, uint8_t mask);
  //! Whether the code with these modifiers is one the handler reacts to.
  bool Takes(int32_t code, bool shift, bool control) const;
  void Bind(XiExprContextImp& context);
  //! Assigns the key and modifiers, runs the actions: true when the key is taken.
  bool Handle(int32_t code, bool shift, bool control, XiExprContextImp& context);

private:
  void ReadKeys(XiResNodeReader& reader);

  std::array<uint16_t, kSlots> keys_{};
  std::array<uint8_t, kSlots> masks_{};
  XiResActionArgument key_;
  XiResActionArgument shift_;
  XiResActionArgument control_;
  XiResActionGroup actions_;
};

//! A window script that reacts to one user event id.
class XiBrWindowUserEventHandler {
public:
  XiBrWindowUserEventHandler(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context);
  int32_t GetEventId() const { return eventId_; }
  //! The text into the text variable (when there is one), then the actions.
  void Handle(const XiString& text, XiExprContextImp& context);

private:
  int32_t eventId_ = 0;
  XiResActionArgument text_;
  XiResActionGroup actions_;
};

class XiBrWindowImp : public XiResWindowImp {
  XI_CHAINED_IDENTITY(XiBrWindowImp, XiResWindowImp)
public:
  static constexpr int32_t kElementId = 3113;
  static constexpr const char* kTypeName = "Window";
  //! Messages of the reading (through the reader).
  static constexpr int32_t kMsgNoMenusHere = 3125;
  static constexpr int32_t kMsgNoMenuSet = 3097;
  //! The close question when a control keeps the focus.
  static constexpr int32_t kMsgCloseQuestion = 3129;
  //! The native events after which the application's update pass runs.
  static constexpr int32_t kUpdateEvents[] = {0, 7, 8, 10, 11, 16, 17, 21, 30, 36};
  //! The key codes offered to the key handlers.
  static bool IsHandlerKey(int32_t code);

  //! A window of the name over a new browser interface that keeps the
  //! opening action; nothing read yet.
  XiBrWindowImp(const XiWindow& parent, const XiString& name, const XiResAction& opening,
                const XiResAction& closeScript);
  //! An empty window over a new browser interface (for windows that build their content themselves).
  explicit XiBrWindowImp(const XiResAction& opening = XiResAction());
  //! A new window read from the window element (the reader stands on it, or
  //! before the resource's first element).
  static XiHandle<XiBrWindowImp, XiWindow> Read(XiResNodeReader& reader, const XiWindow& parent, const XiString& name,
                                                const XiResAction& opening, const XiResAction& closeScript);
  ~XiBrWindowImp() override;

  // ---- the framework window's operations
  bool Close(bool force) override;
  bool CanClose(bool force) override;
  void OnCreated() override;
  void OnDestroy() override;
  bool OnMenuCommand(XiMenuEvent& event) override;
  bool OnWindowChar(XiCharEvent& event) override;
  bool OnSize(XiSizeEvent& event) override;
  bool OnMove(XiMoveEvent& event) override;
  //! A docked window being hidden runs its interface's hide group.
  void OnDockShow(bool shown) override;
  void OnXiEvent(XI_EVENT& event) override;
  bool ReadProperty(XiResNodeReader& reader) override;

  // ---- its own
  //! Takes a menu set, attaches it, creates the window; false when it was not
  //! created. (The framework's Open is the window's own step once its
  //! interface exists.)
  virtual bool OpenWindow();
  //! With a menu set and a native window: the menu set's rules, then every rule of the interface, apply.
  virtual void RefreshMenus();
  //! Whether the window's kind and option allow menus.
  bool CanHaveMenus() const;
  //! Without the no-menu-bar switch or menus of its own: a clone of the application's menu bar.
  void EnsureMenuSet();
  void SetNoMenuBar(bool on) { noMenuBar_ = on ? 1 : 0; }
  //! A drop-down (3209): placed at the opener's focus control, in the opener's frame.
  void PlaceAtOpenersFocus();
  //! A drop-down built in code: placed at the opener's control, in the opener's frame; nothing without one.
  void PlaceAtOpenersControl(const XiControl& control);
  //! The popup menu that serves the next menu command (once); its actions are the window's too.
  void SetPopupMenu(const XiBrMenu& menu);
  //! The popup menu that serves the next menu command; empty once it served one.
  const XiBrMenu& GetPopupMenu() const { return popupMenu_; }
  //! Offers the event to the user event handlers: the first of the id takes it.
  void HandleUserEvent(int32_t eventId, const XiString& text);

  XiBrInterfaceImp& BrInterface() const { return static_cast<XiBrInterfaceImp&>(*GetInterface()); }
  XiBrContextImp& GetContext() const { return BrInterface().GetContext(); }
  const XiBrMenu& GetMenuSet() const { return menuSet_; }
  bool MenusBuilt() const { return menusBuilt_ != 0; }
  bool HasNoMenuBar() const { return noMenuBar_ != 0; }
  bool WasForcedClose() const { return forcedClose_ != 0; }
  const XiWindow& GetParentWindow() const { return parent_; }
  const XiResAction& GetCloseScript() const { return closeScript_; }
  void DropCloseScript() { closeScript_ = XiResAction(); }
  int32_t GetKeyHandlerCount() const { return static_cast<int32_t>(keyHandlers_.size()); }
  int32_t GetUserEventHandlerCount() const { return static_cast<int32_t>(userEventHandlers_.size()); }
  int32_t GetMenuActionCount() const { return static_cast<int32_t>(menuActions_.size()); }

protected:
  //! The context the close script runs in: the opener's, else the window's own.
  XiExprContextImp& CloseScriptContext() const;
  //! Reads every child of the window element, then gives the hook tree the
  //! context and brings the context up to date.
  void ReadWindow(XiResNodeReader& reader);

private:
  //! A window that keeps its opener belongs to the opener's native window (a dependent window can be
  //! made only over a document window); nothing when the opener has none or the window is placed already.
  void BelongToOpener();
  void ReadMenuBar(XiResNodeReader& reader);
  void ReadMenuRule(XiResNodeReader& reader);
  void ReadMenuText(XiResNodeReader& reader);
  void ReadMenuAction(XiResNodeReader& reader);
  //! Binds the window's own scripts in one error scope; false, the errors
  //! shown and the window closed, when binding raised any.
  bool BindScripts();

  XiBrMenu menuSet_;
  uint8_t noMenuBar_ = 0;
  uint8_t menusBuilt_ = 0;
  uint8_t forcedClose_ = 0;
  XiWindow parent_;
  XiBrMenu popupMenu_;
  XiResAction closeScript_;
  XiResActionGroup resized_;
  XiResActionGroup moved_;
  std::vector<XiBrMenuAction> menuActions_;
  std::vector<std::unique_ptr<XiBrWindowKeyHandler>> keyHandlers_;
  std::vector<std::unique_ptr<XiBrWindowUserEventHandler>> userEventHandlers_;
};
using XiBrWindow = XiHandle<XiBrWindowImp, XiWindow>;

//! Enables or greys the group in the menus of every open browser window that
//! built its menus (XiBrApplication::UpdateMenuEnabling then does the main window's).
void XiBrApplyEnablingToWindows(int32_t group, bool enabled);

//! Tells a window-opening action that the window it opened failed to bind
//! its scripts (nothing for another action).
void XiBrNoteOpeningFailed(XiResActionImp& opening);

//! The browser window of a window handle; null when it is none.
XiBrWindowImp* XiBrWindowOf(XiWindowImp* window);

//! What a layer above the core does with a window that has just opened: the detail buttons'
//! kind, once registered, checks the buttons that name the window and unchecks them when it closes.
using XiBrOpenedWindowWatch = void (*)(const XiWindow& window);
void XiBrSetOpenedWindowWatch(XiBrOpenedWindowWatch watch);
//! Hands a window that has just opened to the watch; nothing without one.
void XiBrWatchOpenedWindow(const XiWindow& window);
