// The run-time menus of the browser: a menu built from a "MenuBar" resource
// (the application's main menu, a browser window's menu bar, and through its
// subclass a pop-up menu) that runs the actions bound to its command tags in
// an evaluation context of its own.
//
// On top of the resource menu (the native item tree and the tool bars the
// definition declares) a run-time menu keeps:
//   context   its own browser context; its parent is the owner's context,
//             set at construction, at Bind and at every RunCommand;
//   actions   one action group per bound tag, in reading order (the first
//             action of a tag is the one that runs);
//   rules     the change rules of its items (text, second text, check mark,
//             disabled state given by expressions that are not constant) and
//             its no-record rules;
//   groups    menu groups: sets of item tags enabled and disabled together;
//   ids       the id list from which every item and tool-bar button without
//             a tag of its own takes one (windows and the application start
//             it at 32768, so menu commands never meet control ids).
//
//   menu      3009/3010 item, 1507 separator, 1764 tool bar, 3007 no-record
//             rule, 3148 row definition, 3955 view definition (in the global
//             database scope); any other id is a script declaration
//             of the menu's context (variables, functions)
//   item      1065 text, 1762 second text, 1506 check mark, 1504 disabled
//             (each an expression), 1507 separator, 3009/3010 sub-item,
//             3035 menu group, 3294 actions; the resource item's properties
//             (tag, checkable, accelerator, plain sub-items) otherwise
//   tool bar  1625/1634/1626 push, radio and check buttons (3294 actions),
//             the resource tool bar's properties otherwise (1004 the name)
//
// Reader messages: 618 for a child that no reader knows, 760 for a tool-bar
// button with tag 0, 3082 (with the tag) for a second action on one tag.
// Main thread only.
#pragma once

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrMenuRules.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiResVariableContext.h"
#include "framework/control/XiIdList.h"
#include "framework/resdef/XiResMenu.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionGroup.h"

#include <cstdint>
#include <vector>

class XiWindowImp;
class XiBrMenuImp;
using XiBrMenu = XiHandle<XiBrMenuImp>;

//! Item tags enabled and disabled together.
class XiBrMenuGroupImp : public XiImp {
  XI_ROOT_IDENTITY(XiBrMenuGroupImp)
public:
  explicit XiBrMenuGroupImp(int32_t id) : id_(id) {}

  void AddTag(int32_t tag) { tags_.push_back(tag); }
  //! Every entry of the one tag becomes the other.
  void ReplaceTag(int32_t from, int32_t to);
  //! -1 for an index outside 0 to count - 1.
  int32_t TagAt(int32_t index) const;
  int32_t TagCount() const { return static_cast<int32_t>(tags_.size()); }
  const std::vector<int32_t>& Tags() const { return tags_; }
  int32_t GetId() const { return id_; }
  //! Every tag of the group in the window's menu object (XiBrFindWindowMenu)
  //! and native menu bar, else in the window's native menu bar alone. Without
  //! a window the owner's menu object (may be null) changes, to be shown once
  //! it is attached.
  void SetEnabled(XiWindowImp* window, bool enabled, XiMenuImp* owner);

private:
  int32_t id_;
  std::vector<int32_t> tags_;
};
using XiBrMenuGroup = XiHandle<XiBrMenuGroupImp>;

//! Menu groups by id; a copy shares the group objects.
class XiBrMenuGroupList {
public:
  //! The first group of the id, or a new empty one appended.
  XiBrMenuGroup FindOrAdd(int32_t id);
  void AddTag(int32_t id, int32_t tag) { FindOrAdd(id)->AddTag(tag); }
  void SetEnabled(XiWindowImp* window, int32_t id, bool enabled, XiMenuImp* owner) {
    FindOrAdd(id)->SetEnabled(window, enabled, owner);
  }
  //! Removes the first group of the id, when there is one.
  void Remove(int32_t id);
  int32_t Count() const { return static_cast<int32_t>(groups_.size()); }
  const XiBrMenuGroup& At(int32_t index) const { return groups_[static_cast<size_t>(index)]; }

private:
  std::vector<XiBrMenuGroup> groups_;
};

//! The action group bound to a command tag.
class XiBrMenuActionImp : public XiImp {
  XI_ROOT_IDENTITY(XiBrMenuActionImp)
public:
  XiBrMenuActionImp(int32_t tag, const XiResActionGroup& group) : tag_(tag), group_(group) {}
  //! The same tag and an unbound clone of the group.
  XiBrMenuActionImp(const XiBrMenuActionImp& other);

  void Bind(XiExprContextImp& context) { group_.BindIfSet(context); }
  //! Runs the group in the context; its status is not used.
  void Execute(XiExprContextImp& context);
  int32_t GetTag() const { return tag_; }
  void SetTag(int32_t tag) { tag_ = tag; }
  const XiResActionGroup& GetGroup() const { return group_; }

private:
  int32_t tag_;
  XiResActionGroup group_;
};
using XiBrMenuAction = XiHandle<XiBrMenuActionImp>;

//! An item of a run-time menu; its state lives in its native item.
class XiBrMenuItemImp : public XiResMenuItemImp {
  XI_CHAINED_IDENTITY(XiBrMenuItemImp, XiResMenuItemImp)
public:
  //! Takes the next free tag of the menu's id list, then reads the item's
  //! element (the reader stands on it) into the item and the menu's lists.
  XiBrMenuItemImp(XiResNodeReader& reader, XiBrMenuImp& menu);
  //! A separator with the next free tag of the list.
  explicit XiBrMenuItemImp(XiIdListImp& ids) : XiResMenuItemImp(ids) {}

private:
  bool ReadChild(XiResNodeReader& reader, XiBrMenuImp& menu);
  //! A text, second text, check mark or disabled state: applied at once when
  //! constant, else kept as a rule of the menu.
  void ReadStateExpression(XiResNodeReader& reader, XiBrMenuImp& menu);
};

//! A tool-bar button of a run-time menu.
class XiBrToolBarButtonImp : public XiResToolBarButtonImp {
  XI_CHAINED_IDENTITY(XiBrToolBarButtonImp, XiResToolBarButtonImp)
public:
  //! Reads the button's element (the reader stands on it); a button still
  //! without a tag then takes the next free one of the menu's list.
  XiBrToolBarButtonImp(XiResNodeReader& reader, int32_t kind, XiBrMenuImp& menu);
};

class XiBrMenuImp : public XiResMenuImp {
  XI_CHAINED_IDENTITY(XiBrMenuImp, XiResMenuImp)
public:
  //! The first tag of the menus of windows and of the application.
  static constexpr int32_t kWindowFirstId = 32768;
  //! The message of a second action on one tag (with the tag).
  static constexpr int32_t kMsgSecondAction = 3082;

  //! Reads the menu from the reader's current composite (or, before the
  //! first element, from the resource's root); the context's parent is the
  //! parent given, the id list hands out tags from firstId (at least 1).
  XiBrMenuImp(const XiString& name, XiResNodeReader& reader, const XiResVariableContext& parent, int32_t firstId);
  //! An empty menu of the name whose context has no parent and whose next free id is 32768.
  explicit XiBrMenuImp(const XiString& name = XiString());
  //! Shares the groups; copies the context and the id list; clones every
  //! action and rule. The copy must be bound again.
  XiBrMenuImp(const XiBrMenuImp& other);
  ~XiBrMenuImp() override;
  XiBrMenuImp& operator=(const XiBrMenuImp&) = delete;

  //! The parent becomes the context's parent; the context's declarations
  //! start and its rows are fetched; then the rules and the actions bind.
  virtual void Bind(const XiResVariableContext& parent);
  //! A new unbound copy.
  virtual XiBrMenu Clone() const;

  //! Runs the first action bound to the tag in the menu's context (below the
  //! parent) and answers true, whatever status it gave; false, running
  //! nothing, when no action has the tag. The menu becomes the current menu either way.
  virtual bool RunCommand(int32_t tag, const XiResVariableContext& parent);
  //! Applies every rule to the window's menu bar, in the context of the
  //! window's browser interface (the menu's own for any other window).
  virtual void ApplyRulesToWindow(XiWindowImp& window);
  //! Applies every rule to this menu object, in the menu's context.
  void ApplyRulesToMenu();
  //! Enables or disables the items of the group (an unknown id makes an empty group).
  virtual void SetGroupEnabled(XiWindowImp* window, int32_t group, bool enabled);
  //! Appends the other menu's top-level items, then its actions and rules
  //! (after this menu's own, so this menu's action wins for a tag both
  //! bind), then its groups' tags to this menu's groups of the same ids.
  void MergeFrom(const XiBrMenuImp& other);
  //! Removes the first action of the same tag, then appends the action.
  void AddOrReplaceAction(const XiBrMenuAction& action);
  //! Shows the menu as the window's native menu bar.
  void AttachToWindow(const XiWindowImp& window) { SetOnWindow(window, true); }

  //! The menu that ran the last command; kept alive until cleared.
  static const XiBrMenu& CurrentMenu();
  //! With an empty handle the current menu is released; any other handle changes nothing.
  static void ClearCurrentMenu(const XiBrMenu& menu);

  // ---- what the items, buttons and rules read into
  //! Appends an action group read from the reader's current element for the
  //! tag; a tag that already has an action is reported (3082) and the
  //! action is still added.
  void ReadAction(XiResNodeReader& reader, int32_t tag);
  void AddRule(const XiBrChange& rule) { rules_.push_back(rule); }
  //! The actions, item rules and group entries of one tag move to another
  //! (an item whose own tag is read after them).
  void RetagCommands(int32_t from, int32_t to);
  XiBrMenuGroupList& Groups() { return groups_; }
  const XiBrMenuGroupList& Groups() const { return groups_; }
  XiIdListImp& Ids() { return *ids_; }
  const XiBrContext& GetContext() const { return context_; }
  //! The context as a scope handle, for the readers and the declarations.
  XiResVariableContext GetScope() const { return XiResVariableContext(context_.Get()); }
  int32_t ActionCount() const { return static_cast<int32_t>(actions_.size()); }
  const XiBrMenuAction& ActionAt(int32_t index) const { return actions_[static_cast<size_t>(index)]; }
  int32_t RuleCount() const { return static_cast<int32_t>(rules_.size()); }
  const XiBrChange& RuleAt(int32_t index) const { return rules_[static_cast<size_t>(index)]; }

protected:
  //! One child of the menu's element; false for an id that no reader takes.
  bool ReadChild(XiResNodeReader& reader);

private:
  void ReadToolBarChildren(XiResNodeReader& reader);

  std::vector<XiBrMenuAction> actions_;
  std::vector<XiBrChange> rules_;
  XiBrMenuGroupList groups_;
  XiBrContext context_;
  XiHandle<XiIdListImp> ids_;
};
