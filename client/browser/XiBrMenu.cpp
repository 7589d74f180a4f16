/*
 * Builds run-time menus from resource elements and runs their commands. The command tag ties the
 * parts together: items and buttons take one from the menu's id list, and the actions, item rules
 * and group entries read below them are filed in the menu under that tag, not in the item. Bind
 * then gives the context its parent and binds rules and actions to it. After that RunCommand looks
 * up an action by tag, and the ApplyRules methods let the rules update a window's menu bar or the
 * menu object.
 */
#include "client/browser/XiBrMenu.h"

#include "client/browser/XiBrInterface.h"
#include "client/browser/XiBrScope.h"
#include "core/XiStringTableList.h"
#include "framework/app/XiWindow.h"
#include "framework/resdef/XiResProperties.h"
#include "script/XiResDeclaration.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiBrMenuGroupImp)
XI_DEFINE_IDENTITY(XiBrMenuActionImp)
XI_DEFINE_IDENTITY(XiBrMenuItemImp)
XI_DEFINE_IDENTITY(XiBrToolBarButtonImp)
XI_DEFINE_IDENTITY(XiBrMenuImp)

namespace {

enum : int32_t {
  kItem = 3009,
  kSecondItem = 3010,
  kSeparator = 1507,
  kToolBar = 1764,
  kNoRecordRule = 3007,
  kRowDefinition = 3148,
  kViewDefinition = 3955,
  kText = 1065,
  kSecondText = 1762,
  kChecked = 1506,
  kDisabled = 1504,
  kGroup = 3035,
  kActions = 3294,
  kPushButton = 1625,
  kRadioButton = 1634,
  kCheckButton = 1626,
};

//! The menu that ran the last command.
XiBrMenu& CurrentMenuSlot() {
  // Created on first use, so it does not depend on the order in which static objects are set up.
  static XiBrMenu current;
  return current;
}

} // namespace

// Groups.

int32_t XiBrMenuGroupImp::TagAt(int32_t index) const {
  if (index < 0 || index >= TagCount())
    return -1;
  return tags_[static_cast<size_t>(index)];
}

void XiBrMenuGroupImp::ReplaceTag(int32_t from, int32_t to) {
  // Tags are not kept unique: 5 and 7 with 7 replaced by 5 become 5 and 5, and SetEnabled then
  // sets that item twice to the same state. Menus that share the group see the change too.
  std::replace(tags_.begin(), tags_.end(), from, to);
}

void XiBrMenuGroupImp::SetEnabled(XiWindowImp* window, bool enabled, XiMenuImp* owner) {
  // The owner counts only without a window: a window that has no menu object does not fall back to
  // it. With neither, nothing changes.
  XiMenuImp* menu = window ? XiBrFindWindowMenu(window) : owner;
  for (const int32_t tag : tags_) {
    if (menu)
      (void)menu->EnableItem(window, tag, enabled);
    else if (window)
      window->EnableMenuItem(tag, enabled);
  }
}

// Groups are appended nowhere else, so an id occurs at most once in a list. The handle is returned
// by value and stays good when a later addition moves the vector's storage.
XiBrMenuGroup XiBrMenuGroupList::FindOrAdd(int32_t id) {
  for (const XiBrMenuGroup& group : groups_) {
    if (group->GetId() == id)
      return group;
  }
  groups_.emplace_back(new XiBrMenuGroupImp(id));
  return groups_.back();
}

void XiBrMenuGroupList::Remove(int32_t id) {
  const auto found = std::find_if(groups_.begin(), groups_.end(),
                                  [id](const XiBrMenuGroup& group) { return group->GetId() == id; });
  if (found != groups_.end())
    groups_.erase(found);
}

// Actions.

XiBrMenuActionImp::XiBrMenuActionImp(const XiBrMenuActionImp& other)
    : XiImp(other), tag_(other.tag_), group_(other.group_.CloneGroup()) {}

void XiBrMenuActionImp::Execute(XiExprContextImp& context) {
  // A menu command has no one to refuse: the status of the actions is not used.
  (void)group_.ExecuteIfSet(context, XiValue::InitFromBool(1));
}

// Items.

XiBrMenuItemImp::XiBrMenuItemImp(XiResNodeReader& reader, XiBrMenuImp& menu)
    : XiResMenuItemImp(menu.Ids().TakeNextId()) {
  // Children are filed under this tag until the item's own is read. If the item takes 32768, reads
  // its actions and then its own tag 120, those actions move from 32768 to 120; whatever is read
  // after the tag uses 120 directly.
  const int32_t taken = GetTag();
  ReadResChildren(reader, [&] {
    if (!ReadChild(reader, menu))
      (void)reader.ReportUnexpectedProperty();
  });
  // A tag of its own read after the item's actions, rules or groups: they follow it.
  if (GetTag() != taken)
    menu.RetagCommands(taken, GetTag());
}

bool XiBrMenuItemImp::ReadChild(XiResNodeReader& reader, XiBrMenuImp& menu) {
  switch (reader.GetPropertyId()) {
  case kText:
  case kSecondText:
  case kChecked:
  case kDisabled: ReadStateExpression(reader, menu); return true;
  case kSeparator: {
    // The element is passed over unread, but the separator still uses up an id: after an item with
    // 32768 and a separator with 32769, the next item gets 32770.
    SkipResElement(reader);
    const XiHandle<XiBrMenuItemImp> separator(new XiBrMenuItemImp(menu.Ids()));
    (void)InsertSubItem(*separator, -1);
    return true;
  }
  case kItem:
  case kSecondItem: {
    // The constructor reads the whole element, deeper sub-items included, before the item is
    // inserted; -1 appends it.
    const XiHandle<XiBrMenuItemImp> item(new XiBrMenuItemImp(reader, menu));
    (void)InsertSubItem(*item, -1);
    return true;
  }
  case kGroup: menu.Groups().AddTag(reader.GetShort(), GetTag()); return true;
  case kActions: menu.ReadAction(reader, GetTag()); return true;
  default: return ReadProperty(reader, menu.Ids());
  }
}

void XiBrMenuItemImp::ReadStateExpression(XiResNodeReader& reader, XiBrMenuImp& menu) {
  const int32_t id = reader.GetPropertyId();
  XiResActionArgument argument;
  argument.ReadFrom(reader);
  // Without an expression the item keeps its state and no rule is added.
  if (!argument.GetSourceExpression())
    return;
  XiExprContextImp& context = *menu.GetContext();
  // Only a probe for a constant: names the context declares later bind with
  // the rule, and a real failure is reported then.
  XiResActionArgument bound(argument);
  // Only the copy is bound and silenced; the untouched argument is what goes into a rule below.
  bound.SetErrorSink(XiError());
  if (bound.Bind(context) && bound.GetExpression() && bound.GetExpression()->IsConstant()) {
    const XiValue value = bound.Evaluate(context, false);
    // A constant that yields an empty value is not applied; it becomes a rule like any other
    // expression.
    if (value) {
      switch (id) {
      case kText: SetText(value.AsString()); return;
      case kSecondText: SetSecondText(value.AsString()); return;
      case kChecked: SetChecked(value.AsBool()); return;
      // The expression states "disabled" but the item stores "enabled", hence the negation: a
      // constant 1 disables the item.
      default: SetEnabled(!value.AsBool()); return;
      }
    }
  }
  // The tag given to the rule may still be the provisional one; RetagCommands corrects it if the
  // item's own tag follows. The last argument of the text rules picks the text (0) or the second
  // text (1).
  switch (id) {
  case kText: menu.AddRule(XiBrChange(new XiBrMenuTextExprImp(GetTag(), argument, 0))); return;
  case kSecondText: menu.AddRule(XiBrChange(new XiBrMenuTextExprImp(GetTag(), argument, 1))); return;
  case kChecked: menu.AddRule(XiBrChange(new XiBrMenuCheckExprImp(GetTag(), argument))); return;
  default: menu.AddRule(XiBrChange(new XiBrMenuDisableExprImp(GetTag(), argument))); return;
  }
}

// Tool-bar buttons.

XiBrToolBarButtonImp::XiBrToolBarButtonImp(XiResNodeReader& reader, int32_t buttonKind, XiBrMenuImp& menu) {
  kind = buttonKind;
  ReadResChildren(reader, [&] {
    if (reader.GetPropertyId() == kActions) {
      // The actions need the button's tag: a button without one takes it now.
      if (tag == -1)
        tag = menu.Ids().TakeNextId();
      menu.ReadAction(reader, tag);
      return;
    }
    if (!ReadProperty(reader, menu.Ids()))
      (void)reader.ReportUnexpectedProperty();
  });
  // Reached with -1 only by a button that has neither a tag nor actions, so a button uses up one
  // id at most.
  if (tag == -1)
    tag = menu.Ids().TakeNextId();
}

// Menus.

XiBrMenuImp::XiBrMenuImp(const XiString& name, XiResNodeReader& reader, const XiResVariableContext& parent,
                         int32_t firstId)
    : XiResMenuImp(name), context_(new XiBrContextImp()), ids_(new XiIdListImp(1)) {
  // Parent and first id must be set before any child is read: the probe for constants binds in
  // this context, and the first item takes its tag at once. The list starts at 1, so a firstId of
  // 0 still gives 1.
  context_->SetParent(parent);
  ids_->SetNextAtLeast(firstId);
  ReadResChildren(reader, [&] {
    if (!ReadChild(reader))
      (void)reader.ReportUnexpectedProperty();
  });
}

XiBrMenuImp::XiBrMenuImp(const XiString& name)
    : XiResMenuImp(name), context_(new XiBrContextImp()), ids_(new XiIdListImp(kWindowFirstId)) {}

XiBrMenuImp::XiBrMenuImp(const XiBrMenuImp& other)
    : XiResMenuImp(other), groups_(other.groups_), context_(XiBrContext::Cast(other.context_->Clone())),
      ids_(new XiIdListImp(*other.ids_)) {
  // Cloned rather than shared, because Bind ties actions and rules to one menu's context; binding
  // the copy leaves the original's alone.
  for (const XiBrMenuAction& action : other.actions_)
    actions_.emplace_back(new XiBrMenuActionImp(*action));
  for (const XiBrChange& rule : other.rules_)
    rules_.push_back(rule->Clone());
}

XiBrMenuImp::~XiBrMenuImp() = default;

bool XiBrMenuImp::ReadChild(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kItem:
  case kSecondItem: {
    const XiHandle<XiBrMenuItemImp> item(new XiBrMenuItemImp(reader, *this));
    (void)InsertItem(*item, -1);
    return true;
  }
  case kSeparator: {
    SkipResElement(reader);
    const XiHandle<XiBrMenuItemImp> separator(new XiBrMenuItemImp(*ids_));
    (void)InsertItem(*separator, -1);
    return true;
  }
  case kToolBar: ReadToolBarChildren(reader); return true;
  case kNoRecordRule: AddRule(XiBrChange(new XiBrMenuChangeNoRecordImp(reader, this))); return true;
  case kRowDefinition: context_->ReadRowDefinition(reader, this); return true;
  case kViewDefinition: context_->AddViewFromProperties(reader, GetGlobalScopeHandle().Get()); return true;
  default: return DeclareScriptDefinition(reader, GetScope());
  }
}

void XiBrMenuImp::ReadToolBarChildren(XiResNodeReader& reader) {
  // Buttons file their actions in the same list as the items, so a button with an item's tag runs
  // the same command.
  ReadToolBarButtons(reader, [&](int32_t kind) {
    return XiHandle<XiResToolBarButtonImp>(new XiBrToolBarButtonImp(reader, kind, *this));
  });
}

void XiBrMenuImp::ReadAction(XiResNodeReader& reader, int32_t tag) {
  // Stops at the first match, so a third action on one tag is reported once, not twice.
  for (const XiBrMenuAction& action : actions_) {
    if (action->GetTag() != tag)
      continue;
    XiString text;
    (void)reader.ReportError(GetString(text, kMsgSecondAction, static_cast<int>(tag)));
    break;
  }
  XiResActionGroup group;
  XiResActionGroup::Create(group, reader, GetScope());
  actions_.emplace_back(new XiBrMenuActionImp(tag, group));
}

void XiBrMenuImp::RetagCommands(int32_t from, int32_t to) {
  // Every action of the tag moves, duplicates included, and their order stays, so the same one
  // still runs.
  for (const XiBrMenuAction& action : actions_) {
    if (action->GetTag() == from)
      action->SetTag(to);
  }
  for (const XiBrChange& rule : rules_) {
    // The cast is empty for a rule of another class, which is passed over.
    const XiHandle<XiBrMenuExprRuleImp> itemRule = XiHandle<XiBrMenuExprRuleImp>::Cast(rule);
    if (itemRule && itemRule->GetTag() == from)
      itemRule->SetTag(to);
  }
  for (int32_t index = 0; index < groups_.Count(); ++index)
    groups_.At(index)->ReplaceTag(from, to);
}

void XiBrMenuImp::Bind(const XiResVariableContext& parent) {
  // The order matters: variables may start from names in the parent, and rules and actions bind
  // last, when the variables and rows they may name are in place.
  context_->SetParent(parent);
  context_->PropagateToChildren(GetScope());
  context_->InitialiseVariables();
  context_->BindRows();
  for (const XiBrChange& rule : rules_)
    rule->Bind(*context_);
  for (const XiBrMenuAction& action : actions_)
    action->Bind(*context_);
}

XiBrMenu XiBrMenuImp::Clone() const { return XiBrMenu(new XiBrMenuImp(*this)); }

bool XiBrMenuImp::RunCommand(int32_t tag, const XiResVariableContext& parent) {
  // The parent stays set after the command, so a later ApplyRulesToMenu works below it as well.
  context_->SetParent(parent);
  // Set before the search, so the actions can already find this menu through CurrentMenu while
  // they run.
  CurrentMenuSlot() = XiBrMenu(this);
  for (const XiBrMenuAction& action : actions_) {
    if (action->GetTag() != tag)
      continue;
    // The handle keeps the action alive should its own group replace the menu.
    const XiBrMenuAction running = action;
    running->Execute(*context_);
    return true;
  }
  return false;
}

void XiBrMenuImp::ApplyRulesToWindow(XiWindowImp& window) {
  // The rules see the data of the window they change.
  XiExprContextImp* context = context_.Get();
  const XiHandle<XiInterfaceImp>& itf = window.GetInterface();
  if (itf && itf->IsKindOf(XiBrInterfaceImp::StaticClassId()))
    context = &static_cast<XiBrInterfaceImp&>(*itf).GetContext();
  // Rules run in the order they were added; if two set the same state of one item, the later one
  // decides.
  for (const XiBrChange& rule : rules_)
    rule->ApplyToWindow(window, *context);
}

void XiBrMenuImp::ApplyRulesToMenu() {
  for (const XiBrChange& rule : rules_)
    rule->ApplyToMenu(*this, *context_);
}

void XiBrMenuImp::SetGroupEnabled(XiWindowImp* window, int32_t group, bool enabled) {
  groups_.SetEnabled(window, group, enabled, this);
}

void XiBrMenuImp::MergeFrom(const XiBrMenuImp& other) {
  // The other menu may be this one: its items are counted first, and each is
  // copied before the insertion moves the record's items.
  const int32_t count = other.GetNative()->count;
  for (int32_t index = 0; index < count; ++index) {
    const XiMenuItemImp view(&other.GetNative()->items[index]);
    const XiMenuItemImp item(view);
    (void)InsertItem(item, -1);
  }
  // Copied first: the other menu may be this one.
  const std::vector<XiBrMenuAction> actions = other.actions_;
  const std::vector<XiBrChange> rules = other.rules_;
  // These are the other menu's own objects, not clones: a later Bind or RetagCommands on either
  // menu changes them for both.
  actions_.insert(actions_.end(), actions.begin(), actions.end());
  rules_.insert(rules_.end(), rules.begin(), rules.end());
  // A copy of a menu shares its group objects: each group's tags are taken
  // before any is added, or adding to the shared group would never end.
  const XiBrMenuGroupList groups = other.groups_;
  for (int32_t index = 0; index < groups.Count(); ++index) {
    const XiBrMenuGroup& group = groups.At(index);
    // Merging a menu with itself turns a group of 5 and 7 into 5, 7, 5, 7 and ends there.
    const std::vector<int32_t> tags = group->Tags();
    for (const int32_t tag : tags)
      groups_.AddTag(group->GetId(), tag);
  }
}

void XiBrMenuImp::AddOrReplaceAction(const XiBrMenuAction& action) {
  const auto found = std::find_if(actions_.begin(), actions_.end(), [&](const XiBrMenuAction& held) {
    return held->GetTag() == action->GetTag();
  });
  // RunCommand takes the first match, so an old action left in front would hide the new one at the
  // end.
  if (found != actions_.end())
    actions_.erase(found);
  actions_.push_back(action);
}

const XiBrMenu& XiBrMenuImp::CurrentMenu() { return CurrentMenuSlot(); }

void XiBrMenuImp::ClearCurrentMenu(const XiBrMenu& menu) {
  // Releasing the slot destroys the menu when no other handle holds it.
  if (!menu)
    CurrentMenuSlot().Clear();
}
