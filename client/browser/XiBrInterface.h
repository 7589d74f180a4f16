// The browser interface: the root control of one window's content. It owns
// the window's evaluation context (a browser context whose parent scope is
// the application's), in which every action, expression and data-bound
// control of the window runs; it reads the window resource's table
// references and row definitions into that context, makes browser forms for
// the fields placed on it, and walks its controls through the browser hook
// tree: the context to every control once the resource is read, then Bind
// and Open when the window opens, and Refresh with every change.
//
// The browser context calls only the four operations of the first group.
#pragma once

#include "core/XiHandle.h"
#include "core/XiValue.h"
#include "core/XiVariableList.h"
#include "framework/resdef/XiResWindow.h"

class XiBrContextImp;
class XiBrHookImp;
class XiDbViewListImp;

class XiBrInterfaceImp : public XiResInterfaceImp {
  XI_CHAINED_IDENTITY(XiBrInterfaceImp, XiResInterfaceImp)
public:
  //! Messages of the reading (code 101, on the reader).
  static constexpr int32_t kMsgNoTable = 2007;   //!< %s: the table's name
  static constexpr int32_t kMsgTableTaken = 3047; //!< %s: the table's name

  //! Makes the context; its parent is the application's context when there is an application.
  XiBrInterfaceImp();
  ~XiBrInterfaceImp() override;

  // ---- what the browser context asks of its owner
  //! Whether the focused control's pending input is acceptable; true here.
  virtual bool CheckPendingInput() { return true; }
  //! Runs the interface's change action when its context has modified rows.
  virtual void RunPendingChangeAction() {}
  //! Whether the interface refreshes its controls after a copy into it.
  virtual bool HasCopyRefreshHandler() const { return false; }
  //! Brings the controls up to date after a copy into the window.
  virtual void CopyRefresh() {}

  // ---- what the script actions ask of the window that runs them
  //! Lets the focus control go (its pending input is checked first); false when it refuses.
  bool CheckFocusLeave() { return CheckPendingInput(); }
  //! Shows the first section of the name (letter case ignored) and hides the
  //! other sections of its group; false when none is shown. A plain interface has no sections.
  virtual bool ShowSection(const XiString&) { return false; }
  //! The evaluation context of the window this one was opened from; null when none opened it.
  virtual XiBrContextImp* GetOpenerContext() const { return nullptr; }
  //! The list control of the action that opened the window; null when it has none.
  virtual XiControlImp* GetOpeningActionList() const { return nullptr; }
  //! The views of the filter of the action that opened the window; null when it has none.
  virtual const XiDbViewListImp* GetOpeningActionFilter() const { return nullptr; }

  // ---- the interface's own operations
  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  //! A child added to a created interface is opened at once.
  void AddChild(const XiControl& child) override;
  //! A browser form.
  XiControl NewForm() override;
  //! Table references (3008), row definitions (3148) and calculated views (3367) go to the context; the rest to the base.
  bool ReadProperty(XiResNodeReader& reader) override;
  //! The context's variables start again and its rows are bound (views positioned).
  void UpdateContext(bool full);
  //! Passes the changes to every control through the hook tree; nothing once the window is closing.
  virtual void Refresh(const XiVariableList& changes);
  //! The context's change cycle over the changes (its rows' change actions,
  //! the dependent rows, the views), then the controls take them (Refresh).
  void ApplyChanges(XiVariableList& changes);
  //! Runs the operations posted to the interface, round by round, once; a
  //! call while they run does nothing (the running pass takes what is posted).
  void RunPendingUpdates();
  //! Gives the context to every control of the tree.
  void BindHookContext();
  //! Binds every control in the context, then opens them; the context joins the application's open contexts.
  void BindAndOpen();
  //! While off, leaving a control asks no checks (fields switch it off while their change actions run).
  void SetFocusCheck(bool on) { focusCheck_ = on ? 1 : 0; }
  bool GetFocusCheck() const { return focusCheck_ != 0; }
  bool IsBound() const { return bound_ != 0; }
  //! The control whose event actions are running (empty clears it).
  void SetEventControl(const XiControl& control) { eventControl_ = control; }
  const XiControl& GetEventControl() const { return eventControl_; }
  //! A control's context menu: the pop-up menu of the name at the point, for
  //! the caller's id. Opening the named menu is the window's; the request is taken (true).
  using XiResInterfaceImp::ShowPopupMenu;
  virtual bool ShowPopupMenu(const XiString& name, const XiPoint& point, int32_t callerId);

  XiBrContextImp& GetContext() const { return *context_; }
  //! The interface's evaluation context, in which its controls run their actions.
  XiExprContextImp* GetActionContext() override;

  //! The scope in which a control's action groups are read: the interface's context when the
  //! control is read for a browser interface, else the application's, else a plain scope of its own.
  static XiResVariableContext ReadingScopeFor(const XiHandle<XiImp>& itf);
  //! Builds a window from a window resource into a new browser interface:
  //! the resource read, the context given to the controls and updated.
  static XiResWindow BuildWindow(XiResNodeReader& reader);
  //! Creates the built window, then binds and opens its controls; false when the window was not created.
  static bool OpenWindow(const XiResWindow& window);

private:
  void ReadTableReference(XiResNodeReader& reader);

  XiHandle<XiBrContextImp> context_;
  XiControl eventControl_;
  uint8_t focusCheck_ = 1;
  uint8_t bound_ = 0;
  uint8_t attached_ = 0;
  uint8_t runningUpdates_ = 0;
};

using XiBrInterface = XiHandle<XiBrInterfaceImp>;

//! A value as the user reads it (fields, columns and lists): the value read as a string (a null
//! value gives the empty text).
XiString FormatValueForDisplay(const XiValue& value);
