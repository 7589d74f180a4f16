// The window-opening actions and their companions:
//
//   Window       (3113)  opens a browser window from a "Window" resource
//   MasterWindow (3127)  opens a master window from a "MasterWindow" resource
//   Detail       (3147)  opens a detail window of the running master window
//                        (its resource a "MasterWindow" or a "Window")
//   AcceptSel    (3146)  the running window hands its selection back to its opener
//   CloseDetail  (3161)  the element's name: closes that detail of the running master
//
// The three opening actions share their properties and their Execute:
//   3024 window name, 3718 name expression (replaces the name at each run),
//   3160 close group (each window gets a clone as its close script),
//   3377 accept group (run in the caller's context when the window accepts),
//   3350 filter view names (repeatable), 3369 filter inherit switch,
//   3900 the list id, 3153 to 3156 copy and accept definitions;
// Boolean result: the window opened (or an open window of the name that
// may be reused was brought forward).
//
// Messages: 3288 (reader) without a window name; 3083 (106) definitions that
// ask for acceptance from a window that can accept nothing; 3128 (106) a
// window that did not open for no other reported reason; 3031 (101) a Detail
// action bound outside a master window; 3058 (101) AcceptSel bound in a window
// without opener that is no detail window.
#pragma once

#include "client/browser/XiBrCopyDefinition.h"
#include "client/browser/XiBrOpeningAction.h"
#include "client/browser/lists/XiBrActionArgument.h"
#include "core/XiString.h"
#include "database/views/XiDbView.h"
#include "framework/app/XiWindow.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>
#include <memory>
#include <vector>

class XiBrContextImp;
class XiBrInterfaceImp;

class XiBrActionWindowImp : public XiResActionImp, public XiBrOpeningAction {
  XI_CHAINED_IDENTITY(XiBrActionWindowImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3113;
  static constexpr int32_t kNameId = 3024;
  static constexpr int32_t kCloseGroupId = 3160;
  static constexpr int32_t kAcceptGroupId = 3377;
  static constexpr int32_t kFilterId = 3350;
  static constexpr int32_t kInheritId = 3369;
  static constexpr int32_t kNameExpressionId = 3718;
  static constexpr int32_t kListId = 3900;
  static constexpr int32_t kMsgNoName = 3288;
  static constexpr int32_t kMsgCannotAccept = 3083;
  static constexpr int32_t kMsgNotOpened = 3128;

  explicit XiBrActionWindowImp(const XiString& name = XiString());
  //! The groups and definitions cloned, the arguments copied unbound; no caller context.
  XiBrActionWindowImp(const XiBrActionWindowImp& other);
  ~XiBrActionWindowImp() override;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionWindowImp(*this)); }

  //! The list control the action offers the opened window; none here.
  XiControlImp* GetListControl() const override { return nullptr; }
  //! The reader on the window resource of the name; empty when the project has none of the kind.
  virtual XiResource GetWindowResourceReader();
  //! The new window of the resource; empty when none can be made.
  virtual XiWindow MakeWindow(const XiWindow& parent, XiResNodeReader& reader);

  //! Runs the accept group in the caller's context with a Boolean result preset to
  //! true: false on Abort, or on Return with a false result.
  bool RunAcceptScript() override;
  //! The filter's view of the name (letter case ignored); empty when none.
  XiDbView GetFilterViewByName(const XiString& name) const { return filter_.GetViewHandle(name); }
  //! The filter's view at the index; without views the list's view for index 0; else empty.
  XiDbView GetFilterView(int32_t index) const override;
  //! How many views GetFilterView gives: the filter's, else the list's one view.
  int32_t GetFilterViewCount() const override;
  //! The browser context of the caller kept at the last opening; null when none was kept.
  XiBrContextImp* GetCallerContext() const;
  //! The views of the filter (the opened window's filters inherit them).
  const XiDbViewListImp& GetFilterViews() const override { return filter_.GetViews(); }
  //! Set by the opened window when its scripts failed to bind.
  void SetFailed() { failed_ = 1; }
  bool HasFailed() const { return failed_ != 0; }
  const XiString& GetWindowName() const override { return name_; }
  int32_t GetDefinitionCount() const { return static_cast<int32_t>(definitions_.size()); }
  const XiResActionGroup& GetCloseGroup() const { return closeGroup_; }
  const XiResActionGroup& GetAcceptGroup() const { return acceptGroup_; }

protected:
  //! The reader of the resource of the element and type in the name's project; empty when it holds errors.
  XiResource FindResource(int32_t element, const char* typeName) const;
  //! The property loop of the node constructors, then check 3288.
  static void ReadInto(XiBrActionWindowImp& action, XiResNodeReader& reader, const XiResVariableContext& scope);
  //! A property of a derived action, offered before the window action's own are refused; false: not taken.
  virtual bool ReadOwnProperty(XiResNodeReader&, const XiResVariableContext&) { return false; }
  //! Whether an action without window name and name expression is reported (3288).
  virtual bool RequiresWindowName() const { return true; }
  //! The filter whose views the opened window works on.
  XiBrFilterArgument& GetFilterArgument() { return filter_; }

  XiString name_;
  XiResActionGroup closeGroup_;

private:
  XiResActionGroup acceptGroup_;
  XiBrFilterArgument filter_;
  XiResActionArgument nameExpression_;
  uint8_t failed_ = 0;
  XiExprContext caller_;
  XiBrListArgument list_;
  uint8_t listGiven_ = 0;
  std::vector<std::unique_ptr<XiBrDefineCopy>> definitions_;
};

class XiBrActionMasterWindowImp : public XiBrActionWindowImp {
  XI_CHAINED_IDENTITY(XiBrActionMasterWindowImp, XiBrActionWindowImp)
public:
  static constexpr int32_t kId = 3127;

  using XiBrActionWindowImp::XiBrActionWindowImp;
  XiBrActionMasterWindowImp(const XiBrActionMasterWindowImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResAction Clone() const override { return XiResAction(new XiBrActionMasterWindowImp(*this)); }
  XiResource GetWindowResourceReader() override;
  //! A master window without opening action; the parent is not used.
  XiWindow MakeWindow(const XiWindow& parent, XiResNodeReader& reader) override;
};

class XiBrActionDetailImp : public XiBrActionWindowImp {
  XI_CHAINED_IDENTITY(XiBrActionDetailImp, XiBrActionWindowImp)
public:
  static constexpr int32_t kId = 3147;
  static constexpr int32_t kMsgNotInMaster = 3031;

  using XiBrActionWindowImp::XiBrActionWindowImp;
  XiBrActionDetailImp(const XiBrActionDetailImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The window action's binding; outside a master window 3031 is reported.
  void Bind(XiExprContextImp& context) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDetailImp(*this)); }
  //! A "MasterWindow" or "Window" resource, in the name's project, else in the main project.
  XiResource GetWindowResourceReader() override;
  //! A detail window added to the parent when that is a master window; else none.
  XiWindow MakeWindow(const XiWindow& parent, XiResNodeReader& reader) override;

private:
  XiResErrorReference origin_;
};

class XiBrActionAcceptSelImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionAcceptSelImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3146;
  static constexpr int32_t kMsgNoOpener = 3058;

  XiBrActionAcceptSelImp();
  XiBrActionAcceptSelImp(const XiBrActionAcceptSelImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionAcceptSelImp(*this)); }

private:
  XiResErrorReference origin_;
};

class XiBrActionCloseDetailImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionCloseDetailImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3161;

  explicit XiBrActionCloseDetailImp(const XiString& name = XiString()) : name_(name) {}
  XiBrActionCloseDetailImp(const XiBrActionCloseDetailImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionCloseDetailImp(*this)); }

private:
  XiString name_;
};

//! The window's selection handed back: the opening action's accept script may
//! refuse; then the accept definitions run. False when refused.
bool XiBrAcceptSelection(XiBrInterfaceImp& itf);
