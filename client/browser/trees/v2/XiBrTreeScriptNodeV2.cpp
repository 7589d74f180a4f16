/*
 * Implements the behaviour shared by the nodes that define a tree: reading their properties,
 * counting and finding rows, and evaluating texts, colours, flags and actions for a row. Questions
 * about records and positions climb through parent_, while counting, binding and notices of change
 * go down through children_. Expressions run in a context found by climbing to the tree and see
 * whichever row is current there, so PositionOnIndex has to come before evaluating for a row.
 * SetLevel decides whether the expanded and disabled flags are cached for the node or evaluated
 * per row, so it comes before they are asked.
 */
#include "client/browser/trees/v2/XiBrTreeScriptNodeV2.h"

#include "client/browser/controls/XiBrRunTime.h"
#include "client/browser/trees/v2/XiBrTreeActionNodeV2.h"
#include "client/browser/trees/v2/XiBrTreeDatabaseNodeV2.h"
#include "client/browser/trees/v2/XiBrTreeV2.h"
#include "client/browser/trees/v2/XiBrTreeViewIndex.h"
#include "core/XiStringTableList.h"
#include "database/views/XiDbView.h"
#include "framework/XiResControlFactory.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/resdef/XiResProperties.h"
#include "host/native/XinSystem.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiBrTreeScriptNodeV2Imp)

using namespace xi_tree_props;

namespace {

//! The system colour of text when a node gives none.
constexpr int32_t kSystemTextColor = 7;

void ShareExpression(XiResActionArgument& target, const XiResActionArgument& source) {
  target.SetExpression(source.GetSourceExpression());
}

// An unset group stays unset, because RunForRow takes an empty group to mean that the node has no
// such action.
XiResActionGroup CloneIfSet(const XiResActionGroup& group) { return group ? group.CloneGroup() : XiResActionGroup(); }

bool DependsOnChanges(const XiResActionArgument& argument, const XiVariableList& changes, XiExprContextImp& context) {
  return argument.GetExpression() && argument.DependsOn(changes, context, nullptr) != 0;
}

//! Whether the view's condition or a restriction of its access rows uses an item of the changes.
bool ViewDependsOn(XiDbViewImp& view, const XiVariableList& changes, XiExprContextImp& context) {
  if (changes.IsReferencedBy(view.GetCondition(), context))
    return true;
  const XiDbRowGroup rows = view.GetRowGroup();
  for (int32_t index = 0; rows && index < rows->AccessRowCount(); ++index)
    if (changes.IsReferencedBy(rows->AccessRowAt(index)->GetRestriction(), context))
      return true;
  return false;
}

} // namespace

const XiFont& XiTreeV2PlainFont() {
  static const XiFont plain(new XiFontImp(static_cast<XinFont*>(nullptr)));
  return plain;
}

// ---- construction and reading

XiBrTreeScriptNodeV2Imp::XiBrTreeScriptNodeV2Imp(XiBrTreeV2Imp* tree, XiBrTreeScriptNodeV2Imp* parent)
    : tree_(tree), parent_(parent), font_(tree ? tree->GetFont() : XiTreeV2PlainFont()) {}

// Makes a copy one level below its definition. Plain bitmaps and the font are copied as handles,
// whereas condition bitmaps, drop information and action groups are cloned. The definition's
// parent_ and children_ are not taken over.
XiBrTreeScriptNodeV2Imp::XiBrTreeScriptNodeV2Imp(const XiBrTreeScriptNodeV2Imp& definition)
    : XiImp(), tree_(definition.tree_), bitmaps_(definition.bitmaps_), font_(definition.font_),
      popupMenuName_(definition.popupMenuName_), instanceCount_(definition.instanceCount_),
      level_(static_cast<int16_t>(definition.level_ + 1)), expandedPerRow_(definition.expandedPerRow_),
      expandedCached_(definition.expandedCached_), disabledPerRow_(definition.disabledPerRow_),
      disabledCached_(definition.disabledCached_) {
  for (const XiBrTreeExpressionBitmap& bitmap : definition.conditionBitmaps_)
    conditionBitmaps_.push_back(bitmap->Clone());
  if (definition.dropInfo_)
    dropInfo_ = definition.dropInfo_->Clone();
  activate_ = CloneIfSet(definition.activate_);
  textClick_ = CloneIfSet(definition.textClick_);
  select_ = CloneIfSet(definition.select_);
  buttonActions_ = CloneIfSet(definition.buttonActions_);
  // An expression property added to the class needs an entry here as well as in ReadProperty and
  // Bind, or copies come out without it.
  for (auto [target, source] :
       {std::pair{&expanded_, &definition.expanded_}, {&disabled_, &definition.disabled_}, {&key_, &definition.key_},
        {&toolTip_, &definition.toolTip_}, {&mnemonic_, &definition.mnemonic_}, {&text_, &definition.text_},
        {&backColor_, &definition.backColor_}, {&textColor_, &definition.textColor_},
        {&secondaryText_, &definition.secondaryText_}})
    ShareExpression(*target, *source);
}

XiBrTreeScriptNodeV2Imp::~XiBrTreeScriptNodeV2Imp() {
  conditionBitmaps_.clear();
  bitmaps_.clear();
  children_.clear();
}

// Expression and action properties only choose a target in the switch and are read once below it;
// the other cases read their data themselves and return. An unknown property returns false with
// nothing read, which leaves it to the caller.
bool XiBrTreeScriptNodeV2Imp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& context) {
  XiResActionArgument* expression = nullptr;
  XiResActionGroup* group = nullptr;
  switch (reader.GetPropertyId()) {
  case kBitmap: {
    XiBitmap bitmap;
    ReadResBitmap(reader, ResApplicationName(), bitmap, true);
    // A bitmap that could not be read is not appended, so the list has no empty entry; the row's
    // constructor stops at the first empty bitmap and would miss those behind it.
    if (bitmap) {
      bitmap->SetCenterH(false);
      bitmap->SetCenterV(false);
      bitmaps_.push_back(bitmap);
    }
    return true;
  }
  case kSecondaryText: expression = &secondaryText_; break;
  case kText: expression = &text_; break;
  case kDisabled: expression = &disabled_; break;
  case kKey: expression = &key_; break;
  case kTextColor: expression = &textColor_; break;
  case kBackColor: expression = &backColor_; break;
  case kToolTip: expression = &toolTip_; break;
  case kExpanded: expression = &expanded_; break;
  case kMnemonic: expression = &mnemonic_; break;
  case kActivate: group = &activate_; break;
  case kTextClick: group = &textClick_; break;
  case kSelect: group = &select_; break;
  case kFont: {
    XiFont font = XiTreeV2PlainFont();
    if (ReadResFont(reader, font) && font)
      font_ = font;
    return true;
  }
  case kActionNode:
    AddChild(XiBrTreeScriptNodeV2(new XiBrTreeActionNodeV2Imp(reader, context, tree_, this)));
    return true;
  case kDatabaseNode:
    AddChild(XiBrTreeScriptNodeV2(new XiBrTreeDatabaseNodeV2Imp(reader, context, tree_, this)));
    return true;
  case kConditionBitmap: conditionBitmaps_.emplace_back(new XiBrTreeExpressionBitmapImp(reader)); return true;
  case kPopupMenu: popupMenuName_ = reader.GetName(); return true;
  case xi_tree_v2_props::kDropInfo: dropInfo_ = XiHandle<XiBrDropInfoImp>(new XiBrDropInfoImp(reader, context)); return true;
  default: return false;
  }
  if (expression)
    expression->ReadFrom(reader);
  else
    XiResActionGroup::Create(*group, reader, context);
  return true;
}

void XiBrTreeScriptNodeV2Imp::AddChild(const XiBrTreeScriptNodeV2& child) {
  if (child)
    children_.push_back(child);
}

// Checks the deepest levels first and stops at the first failure. The children of one node must
// share the class of the first child: two action nodes followed by a database node fail at the
// third, even if that child has no error origin to report through.
bool XiBrTreeScriptNodeV2Imp::CheckChildKinds() {
  for (const XiBrTreeScriptNodeV2& child : children_)
    if (!child->CheckChildKinds())
      return false;
  if (children_.empty())
    return true;
  const XiClassId first = children_.front()->ClassId();
  for (const XiBrTreeScriptNodeV2& child : children_) {
    if (child->ClassId().Equals(first))
      continue;
    XiString text;
    (void)GetString(text, kMsgMixedKinds);
    if (const XiError& origin = child->GetErrorOrigin())
      (void)origin->Report(101, text);
    return false;
  }
  return true;
}

// ---- the node operations

XiExprContextImp* XiBrTreeScriptNodeV2Imp::GetContext() {
  if (parent_)
    return parent_->GetContext();
  return tree_ ? tree_->GetEvaluationContext() : nullptr;
}

// CountChildRows, GetRowAt and LocateRow share this expanded test and this child order; changing
// one alone would make row counts and row numbers disagree. A cached row's state counts here, so
// what the user opened or closed is respected.
int32_t XiBrTreeScriptNodeV2Imp::CountChildRows(XiBrTreeViewIndexImp& index) {
  if (children_.empty() || !IsExpandedAt(index, true))
    return 0;
  int32_t count = 0;
  for (const XiBrTreeScriptNodeV2& child : children_)
    count += child->CountRows(index);
  return count;
}

int32_t XiBrTreeScriptNodeV2Imp::CountRows(XiBrTreeViewIndexImp& index) { return CountChildRows(index); }

XiDbRowGroupImp* XiBrTreeScriptNodeV2Imp::GetCurrentRows() { return parent_ ? parent_->GetCurrentRows() : nullptr; }

XiString XiBrTreeScriptNodeV2Imp::GetButtonText() { return XiString(); }

const XiFont& XiBrTreeScriptNodeV2Imp::GetButtonFont() { return XiTreeV2PlainFont(); }

XiBrTreeScriptNodeV2Imp* XiBrTreeScriptNodeV2Imp::GetRecordSourceNode() {
  return parent_ ? parent_->GetRecordSourceNode() : nullptr;
}

void XiBrTreeScriptNodeV2Imp::Recount() {
  if (instanceCount_ == 0)
    return;
  for (const XiBrTreeScriptNodeV2& child : children_)
    child->Recount();
}

// A node without records of its own is named by the entry of the node above, which the row's
// GetParentRow relies on.
XiBrTreeViewIndex XiBrTreeScriptNodeV2Imp::MakeIndex(const XiBrTreeViewIndex& parent, int32_t) { return parent; }

XiBrTreeDisplayNode XiBrTreeScriptNodeV2Imp::GetRowAt(int32_t& remaining, XiBrTreeViewIndexImp& index) {
  if (children_.empty() || !IsExpandedAt(index, true))
    return XiBrTreeDisplayNode();
  for (const XiBrTreeScriptNodeV2& child : children_) {
    // remaining is passed by reference, so each child carries on from what the children before it
    // left.
    XiBrTreeDisplayNode row = child->GetRowAt(remaining, index);
    if (row)
      return row;
  }
  return XiBrTreeDisplayNode();
}

bool XiBrTreeScriptNodeV2Imp::LocateRow(XiBrTreeDisplayNodeImp& row, XiBrTreeViewIndexImp& index,
                                        int32_t& rowNumber) {
  if (children_.empty() || !IsExpandedAt(index, true))
    return false;
  for (const XiBrTreeScriptNodeV2& child : children_)
    if (child->LocateRow(row, index, rowNumber))
      return true;
  return false;
}

int32_t XiBrTreeScriptNodeV2Imp::RowCount(int32_t) { return 1; }

XiHandle<XiWindowImp> XiBrTreeScriptNodeV2Imp::GetWindow() const {
  const XiHandle<XiInterfaceImp> itf = tree_ ? tree_->GetInterface() : XiHandle<XiInterfaceImp>();
  return itf ? itf->GetOwnerWindow() : XiHandle<XiWindowImp>();
}

int32_t XiBrTreeScriptNodeV2Imp::FirstRow(int32_t) { return 0; }

bool XiBrTreeScriptNodeV2Imp::HasNextRow(XiBrTreeViewIndexImp&) { return false; }

// Works from the row's node upwards. Each level shifts what the deeper ones have set before its
// parent can add a bit, so a top bit shifted twice arrives as 0x20000000, which DrawLines reads as
// level 2. The root and its direct children do not shift.
void XiBrTreeScriptNodeV2Imp::BuildLineMask(XiBrTreeViewIndexImp& index, bool, uint32_t& mask) {
  if (!parent_ || !parent_->parent_)
    return;
  mask >>= 1;
  parent_->BuildLineMask(index, false, mask);
}

void XiBrTreeScriptNodeV2Imp::RefreshRow(XiBrTreeDisplayNodeImp& row) {
  row.PositionNode();
  if (XiNodeTextElementV2Imp* element = row.GetTextElement()) {
    // A property without a value leaves the element as it is, whereas UpdateRow sets the fallback
    // text or colour.
    if (const XiValue text = ValueOf(text_))
      element->SetText(text.AsString());
    if (const XiValue color = ValueOf(backColor_))
      element->SetBackColor(XiColor(static_cast<uint32_t>(color.AsLong())));
    if (const XiValue color = ValueOf(textColor_))
      element->SetForeColor(XiColor(static_cast<uint32_t>(color.AsLong())));
  }
  if (XiNodeExpandBoxElementV2Imp* box = row.GetExpandBox())
    box->SetHasChildren(HasChildrenAt(row.GetViewIndex().GetPosition()));
}

void XiBrTreeScriptNodeV2Imp::PositionOnIndex(XiBrTreeViewIndexImp& index) {
  if (parent_)
    parent_->PositionOnIndex(index);
}

void XiBrTreeScriptNodeV2Imp::MoveToRow(int32_t position) {
  if (parent_)
    parent_->MoveToRow(position);
}

int32_t XiBrTreeScriptNodeV2Imp::FindRowPosition(int32_t parentPosition, XiDbRowGroupImp* rows) {
  return parent_ ? parent_->FindRowPosition(parentPosition, rows) : -1;
}

void XiBrTreeScriptNodeV2Imp::InvalidateRows() {
  for (const XiBrTreeScriptNodeV2& child : children_)
    child->InvalidateRows();
}

void XiBrTreeScriptNodeV2Imp::Bind() {
  if (XiExprContextImp* context = GetContext()) {
    XiBrBindArgument(text_, *context);
    activate_.BindIfSet(*context);
    select_.BindIfSet(*context);
    textClick_.BindIfSet(*context);
    for (XiResActionArgument* argument :
         {&expanded_, &disabled_, &textColor_, &backColor_, &secondaryText_, &toolTip_, &key_, &mnemonic_})
      XiBrBindArgument(*argument, *context);
    if (dropInfo_)
      dropInfo_->Bind(*context);
    for (const XiBrTreeExpressionBitmap& bitmap : conditionBitmaps_)
      bitmap->Bind(*context);
  }
  for (const XiBrTreeScriptNodeV2& child : children_)
    child->Bind();
}

void XiBrTreeScriptNodeV2Imp::SetRowDependence(XiResActionArgument& argument, uint8_t& perRow, int8_t& cached,
                                               int8_t fallback) {
  // A property that was not given takes the fallback as its fixed value, which below the root is
  // 0: neither expanded nor disabled.
  if (!argument.IsValid()) {
    cached = fallback;
    return;
  }
  XiBrTreeScriptNodeV2Imp* source = GetRecordSourceNode();
  XiDbRowGroupImp* rows = source ? source->GetCurrentRows() : nullptr;
  if (!rows)
    return;
  // The record source declares its rows (P) in its own context: a field of them (P.Id) is a member there.
  const XiExpr& expression = argument.GetExpression();
  XiExprContextImp* declaring = source->GetContext();
  auto* scope = declaring && declaring->IsKindOf(XiResVariableContextImp::StaticClassId())
                    ? static_cast<XiResVariableContextImp*>(declaring)
                    : nullptr;
  // An expression that uses the source's rows, directly or through the context declaring them, can
  // differ from row to row and must not be cached. Otherwise perRow is 0 and CachedFlag evaluates
  // the expression once for the whole node.
  perRow = expression->RefersToScope(&rows->GetContext()) ||
                   (scope && (expression->RefersToScope(scope) || expression->RefersToScopeMember(scope)))
               ? 1
               : 0;
}

void XiBrTreeScriptNodeV2Imp::SetLevel(int16_t level) {
  level_ = level;
  const int8_t fallback = parent_ ? 0 : 1;
  SetRowDependence(expanded_, expandedPerRow_, expandedCached_, fallback);
  SetRowDependence(disabled_, disabledPerRow_, disabledCached_, fallback);
  for (const XiBrTreeScriptNodeV2& child : children_)
    child->SetLevel(static_cast<int16_t>(level + 1));
}

// ---- children

XiBrTreeScriptNodeV2 XiBrTreeScriptNodeV2Imp::ChildAt(int32_t index) const {
  if (index < 0 || index >= ChildCount())
    return XiBrTreeScriptNodeV2();
  return children_[static_cast<size_t>(index)];
}

// Hidden siblings are skipped: with A, a hidden B and C, the one after A is C. A node that is not
// among the children gives an empty handle.
XiBrTreeScriptNodeV2 XiBrTreeScriptNodeV2Imp::NextVisibleSibling(const XiBrTreeScriptNodeV2Imp* child) const {
  auto at = children_.begin();
  while (at != children_.end() && at->Get() != child)
    ++at;
  if (at == children_.end())
    return XiBrTreeScriptNodeV2();
  for (++at; at != children_.end(); ++at)
    if (!(*at)->IsHidden())
      return *at;
  return XiBrTreeScriptNodeV2();
}

bool XiBrTreeScriptNodeV2Imp::HasNextVisibleSibling(const XiBrTreeScriptNodeV2Imp* child) const {
  return bool(NextVisibleSibling(child));
}

void XiBrTreeScriptNodeV2Imp::NotifyChange(const XiVariableList& changes) {
  XiDbViewImp* view = GetView();
  XiExprContextImp* context = GetContext();
  // The dirty mark is set on the whole tree, so once this node's view is affected the children are
  // not asked.
  if (view && context && ViewDependsOn(*view, changes, *context)) {
    if (tree_)
      tree_->MarkDirty();
    return;
  }
  for (const XiBrTreeScriptNodeV2& child : children_)
    child->NotifyChange(changes);
}

// ---- expressions per row

XiValue XiBrTreeScriptNodeV2Imp::ValueOf(XiResActionArgument& argument) {
  // An empty value can mean no context or no valid expression, and callers put their own default
  // in its place. Nothing is positioned here, so the result belongs to the row that is current.
  XiExprContextImp* context = GetContext();
  if (!context || !argument.IsValid())
    return XiValue();
  return argument.Evaluate(*context, false);
}

XiString XiBrTreeScriptNodeV2Imp::GetText() {
  const XiValue value = ValueOf(text_);
  return value ? value.AsString() : XiString();
}

XiColor XiBrTreeScriptNodeV2Imp::GetTextColor() {
  if (const XiValue value = ValueOf(textColor_))
    return XiColor(static_cast<uint32_t>(value.AsLong()));
  return XiColor(static_cast<uint32_t>(XinColorSystemGet(kSystemTextColor)));
}

XiColor XiBrTreeScriptNodeV2Imp::GetBackColor() {
  if (const XiValue value = ValueOf(backColor_))
    return XiColor(static_cast<uint32_t>(value.AsLong()));
  return tree_ ? tree_->GetBackColor() : XiColor(XiColor::kWhite);
}

// The key is preferred to the text as a node's part, and the root contributes nothing. A node with
// key a, holding one with only the text b, gives the path /a/b; a node with neither still adds its
// slash.
XiString XiBrTreeScriptNodeV2Imp::GetPath() {
  if (!parent_)
    return XiString();
  XiValue part = ValueOf(key_);
  if (!part)
    part = ValueOf(text_);
  const std::string own = part ? std::string(part.AsString().GetText()) : std::string();
  const std::string path = std::string(parent_->GetPath().GetText()) + "/" + own;
  return XiString(path.c_str());
}

XiString XiBrTreeScriptNodeV2Imp::GetToolTipText(XiBrTreeDisplayNodeImp& row) {
  row.PositionNode();
  const XiValue value = ValueOf(toolTip_);
  return value ? value.AsString() : XiString();
}

XiString XiBrTreeScriptNodeV2Imp::GetSecondaryText(XiBrTreeViewIndexImp& index) {
  PositionOnIndex(index);
  const XiValue value = ValueOf(secondaryText_);
  return value ? value.AsString() : XiString();
}

const XiBitmap& XiBrTreeScriptNodeV2Imp::GetBitmap(int32_t index) {
  static const XiBitmap none;
  // The first condition that holds wins; if none does, the plain bitmap at 0 is used. Past the end
  // the static empty bitmap is returned, which ends the loop in the row's constructor.
  if (index == 0 && !conditionBitmaps_.empty()) {
    if (XiExprContextImp* context = GetContext())
      for (const XiBrTreeExpressionBitmap& bitmap : conditionBitmaps_)
        if (bitmap->Test(*context))
          return bitmap->GetBitmap();
  }
  if (index >= 0 && index < BitmapCount())
    return bitmaps_[static_cast<size_t>(index)];
  return none;
}

// Every child is asked, not only a single one: a row whose children are all hidden (or give no rows
// below it) shows no expand box that would open onto nothing.
bool XiBrTreeScriptNodeV2Imp::HasChildrenAt(int32_t parentPosition) {
  return std::any_of(children_.begin(), children_.end(),
                     [&](const XiBrTreeScriptNodeV2& child) { return child->RowCount(parentPosition) != 0; });
}

bool XiBrTreeScriptNodeV2Imp::CachedFlag(XiResActionArgument& argument, int8_t& cached) {
  // -1 marks a flag not evaluated yet. A missing value becomes 0, and the result then holds for
  // all rows of the node until UpdateRow changes it.
  if (cached == -1) {
    const XiValue value = ValueOf(argument);
    cached = value && value.AsBool() ? 1 : 0;
  }
  return cached != 0;
}

bool XiBrTreeScriptNodeV2Imp::RowFlag(XiResActionArgument& argument, XiBrTreeViewIndexImp& index) {
  // An index without a position names no record, so there is nothing to evaluate. Otherwise the
  // node stays positioned on the index afterwards.
  if (index.GetPosition() == -1)
    return false;
  PositionOnIndex(index);
  const XiValue value = ValueOf(argument);
  return value && value.AsBool();
}

bool XiBrTreeScriptNodeV2Imp::IsExpandedAt(XiBrTreeViewIndexImp& index, bool useRow) {
  if (!parent_)
    return true;
  // A cached row knows what the user did, so it overrides the expression; a disabled row counts as
  // closed even if its box is open.
  if (useRow && index.GetPosition() != -1 && tree_)
    if (const XiBrTreeDisplayNode row = tree_->FindCachedRow(index))
      return row->IsExpanded() && !row->IsDisabled();
  // The cached flag is tested first, as it can settle the answer without moving to a record. The
  // per-row expression is evaluated last, and only for a row that is not disabled.
  if (!expandedPerRow_ && !CachedFlag(expanded_, expandedCached_))
    return false;
  if (IsDisabledAt(index))
    return false;
  if (!expandedPerRow_)
    return true;
  return RowFlag(expanded_, index);
}

bool XiBrTreeScriptNodeV2Imp::IsDisabledAt(XiBrTreeViewIndexImp& index) {
  if (!disabledPerRow_)
    return CachedFlag(disabled_, disabledCached_);
  return RowFlag(disabled_, index);
}

// Reads again only the properties whose expressions use a changed item. The result tells whether
// the row itself changed; effects on other rows go to the tree through RenumberRows and MarkDirty.
bool XiBrTreeScriptNodeV2Imp::UpdateRow(const XiVariableList& changes, XiBrTreeDisplayNodeImp& row) {
  PositionOnIndex(row.GetViewIndex());
  XiExprContextImp* context = GetContext();
  if (!context)
    return false;
  bool changed = false;
  if (XiNodeTextElementV2Imp* element = row.GetTextElement()) {
    if (DependsOnChanges(text_, changes, *context)) {
      element->SetText(GetText());
      changed = true;
    }
    if (DependsOnChanges(backColor_, changes, *context)) {
      element->SetBackColor(GetBackColor());
      changed = true;
    }
    if (DependsOnChanges(textColor_, changes, *context)) {
      element->SetForeColor(GetTextColor());
      changed = true;
    }
  }
  bool defaultChanged = false;
  int8_t newExpansion = -1;
  const XiNodeExpandBoxElementV2Imp* box = row.GetExpandBox();
  if (box && box->HasChildren() && DependsOnChanges(expanded_, changes, *context)) {
    const XiValue value = ValueOf(expanded_);
    const bool expanded = value && value.AsBool();
    if (expanded != box->IsExpanded()) {
      newExpansion = expanded ? 1 : 0;
      changed = true;
    }
    // The cached default holds for all rows of the node, so a new value can alter which rows show,
    // and the tree has to number them again.
    if (!expandedPerRow_ && expandedCached_ != (expanded ? 1 : 0)) {
      expandedCached_ = expanded ? 1 : 0;
      defaultChanged = true;
    }
  }
  int8_t newDisabled = -1;
  if (DependsOnChanges(disabled_, changes, *context)) {
    const XiValue value = ValueOf(disabled_);
    const bool disabled = value && value.AsBool();
    if (disabled != row.IsDisabled()) {
      newDisabled = disabled ? 1 : 0;
      changed = true;
    }
    if (!disabledPerRow_ && disabledCached_ != (disabled ? 1 : 0)) {
      disabledCached_ = disabled ? 1 : 0;
      defaultChanged = true;
    }
  }
  // SetBitmap stands before the || so that it runs even when changed is already true.
  if (!conditionBitmaps_.empty())
    if (XiNodeBitmapElementV2Imp* bitmap = row.GetBitmapElement())
      changed = bitmap->SetBitmap(GetBitmap(0)) || changed;
  // Applied only after the row's expressions have been read, because both calls can reach into the
  // tree. record is false: the state comes from the expression, so the row needs no pin for it.
  if (newExpansion != -1)
    row.SetExpanded(newExpansion != 0, false);
  if (newDisabled != -1)
    row.SetDisabled(newDisabled != 0, false);
  if (defaultChanged && tree_)
    tree_->RenumberRows();
  XiDbViewImp* view = GetView();
  if (view && tree_ && ViewDependsOn(*view, changes, *context))
    tree_->MarkDirty();
  return changed;
}

bool XiBrTreeScriptNodeV2Imp::StoreExpanded(bool state) {
  XiExprContextImp* context = GetContext();
  const XiExpr& expression = expanded_.GetExpression();
  // Only a plain variable can take the state. For a constant or a computed expression the result
  // is false, and SetExpanded has the row keep the state itself.
  if (!context || !expanded_.IsValid() || expression->IsConstant() || !expression->IsVariable())
    return false;
  return expanded_.EvaluateInto(*context, XiValue::InitFromBool(state));
}

// ---- the actions of a row

bool XiBrTreeScriptNodeV2Imp::RunForRow(const XiResActionGroup& group, XiBrTreeDisplayNodeImp& row) {
  // False means only that the node has no such action, and RunActivate and KeyDown may then toggle
  // the row. Without a context nothing runs, yet the result is true, so that fallback does not
  // happen.
  if (!group)
    return false;
  XiExprContextImp* context = GetContext();
  if (!context)
    return true;
  PositionOnIndex(row.GetViewIndex());
  // The handle keeps the row alive while the actions run, even if the tree drops it from its cache
  // meanwhile. The row is the tree's event row for just that time, so the push needs its pop.
  const XiBrTreeDisplayNode held(&row);
  if (tree_)
    tree_->PushEventRow(held);
  (void)group.ExecuteIfSet(*context, XiValue());
  if (tree_)
    tree_->PopEventRow();
  return true;
}

void XiBrTreeScriptNodeV2Imp::RunActivate(XiBrTreeDisplayNodeImp& row) {
  // Toggling is the fallback for a node with neither action; a node with text-click actions keeps
  // its expansion here.
  if (RunForRow(activate_, row) || textClick_)
    return;
  row.SetExpanded(!row.IsExpanded(), false);
}

bool XiBrTreeScriptNodeV2Imp::RunTextClick(XiBrTreeDisplayNodeImp& row) { return RunForRow(textClick_, row); }

void XiBrTreeScriptNodeV2Imp::RunButton(XiBrTreeDisplayNodeImp& row) { (void)RunForRow(buttonActions_, row); }

void XiBrTreeScriptNodeV2Imp::RunSelect(XiBrTreeDisplayNodeImp& row) { (void)RunForRow(select_, row); }

bool XiBrTreeScriptNodeV2Imp::QueryDrop(XiDragEvent& event, XiBrTreeDisplayNodeImp& row) {
  XiExprContextImp* context = GetContext();
  // Without drop information or a context the event's answer is left untouched. Otherwise the
  // verdict of DragOver goes both into the event and to the caller.
  if (!dropInfo_ || !context)
    return false;
  PositionOnIndex(row.GetViewIndex());
  const bool accepted = dropInfo_->DragOver(event, *context);
  event.answer = accepted ? 1 : 0;
  return accepted;
}

void XiBrTreeScriptNodeV2Imp::Drop(XiDragEvent& event, int32_t) {
  XiExprContextImp* context = GetContext();
  if (dropInfo_ && context)
    dropInfo_->Drop(event, *context);
}
