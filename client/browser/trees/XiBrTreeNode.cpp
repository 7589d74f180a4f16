/*
 * Builds, fills, refreshes and searches the nodes of a browser tree from definitions read out of a
 * resource. A definition is read property by property and can be cloned; Bind ties its expressions
 * to a context, and BuildElements turns their values into the elements of the node's line. Later,
 * UpdateElements evaluates again without asking what changed, while RefreshElements touches what
 * depends on the given variables. Database rows come from a sub-definition held beside the child
 * list, and filled_ records that a node's children have been brought in. Nodes keep raw pointers
 * to the definitions they are registered in, so they unregister before they go.
 */
#include "client/browser/XiBrContext.h"
#include "client/browser/controls/XiBrRunTime.h"
#include "client/browser/trees/XiBrTree.h"
#include "client/browser/trees/XiBrTreeDatabaseNode.h"
#include "core/XiResElementWriter.h"
#include "core/XiStringTableList.h"
#include "framework/XiResControlFactory.h"
#include "framework/resdef/XiResProperties.h"

#include <algorithm>
#include <cctype>

XI_DEFINE_IDENTITY(XiBrTreeAbstractNodeImp)
XI_DEFINE_IDENTITY(XiBrTreeActionNodeImp)
XI_DEFINE_IDENTITY(XiBrTreeExpressionBitmapImp)

using namespace xi_tree_props;

namespace {

//! The object as the class when it is one of it, else null.
template <class T, class S>
T* NodeAs(S* object) {
  // The static_cast checks nothing itself; the kind test before it is what makes it valid. A null
  // object comes out as null, so callers can pass parent or child pointers straight in.
  return object && object->IsKindOf(T::StaticClassId()) ? static_cast<T*>(object) : nullptr;
}
template <class T, class S>
const T* NodeAs(const S* object) {
  return object && object->IsKindOf(T::StaticClassId()) ? static_cast<const T*>(object) : nullptr;
}

// Ids used in the saved state and in the description. WriteStateRecord writes the state ids and
// SetStateFromMessage reads them back, so a change on one side has to be matched on the other.
constexpr int32_t kStatePath = 3637;
constexpr int32_t kDescribedSelected = 1616;
constexpr int32_t kDescribedText = 1065;
constexpr int32_t kStateEnabled = 3460;
constexpr int32_t kStateHidden = 3634;

//! A value of the expression that was set, in the context; empty when none is set or yields none.
XiValue ValueOf(XiResActionArgument& argument, XiExprContextImp* context) {
  // Callers rely on the empty value to tell "no result" from a false or an empty text:
  // UpdateElements, for one, leaves the state as it is when nothing comes back.
  if (!context || !argument.GetExpression())
    return XiValue();
  return argument.Evaluate(*context, false);
}

//! An expression whose form as read is a literal is evaluated once: emptied after its first use.
void DropLiteral(XiResActionArgument& argument) {
  // The check goes to the source expression, while the one emptied is the expression in use. After
  // that ValueOf yields nothing for the argument, so later updates leave the drawn text alone and
  // StepText has to read it from the element.
  const XiExpr& source = argument.GetSourceExpression();
  if (argument.GetExpression() && source && source->IsConstant())
    argument.SetExpression(XiExpr());
}

// An argument without an expression, including one emptied by DropLiteral, depends on nothing.
bool ArgumentDependsOn(const XiResActionArgument& argument, const XiVariableList& changes, XiExprContextImp& context) {
  return argument.GetExpression() && argument.DependsOn(changes, context, nullptr) != 0;
}

//! A colour value read as an integer; a null colour means no colour.
XiColor ColorOf(const XiValue& value) {
  // A missing value is treated like a null one and gives the default colour.
  return value && !value->IsNull() ? XiColor(static_cast<uint32_t>(value.AsLong())) : XiColor(XiColor::kDefault);
}

// Hands over the expression in use and nothing else of the source argument.
void Share(XiResActionArgument& target, const XiResActionArgument& source) { target.SetExpression(source.GetExpression()); }

//! A node's bitmap is drawn at the start of its line: the centring its definition may ask for is cleared.
void ReadBitmap(XiResNodeReader& reader, XiBitmap& bitmap) {
  ReadResBitmap(reader, ResApplicationName(), bitmap, true);
  if (!bitmap)
    return;
  // Cleared after the read, because reading may have set the centring; an empty bitmap has already
  // returned above.
  bitmap->SetCenterH(false);
  bitmap->SetCenterV(false);
}

//! The step's text with "/" written "\/" and a "\" that ends the step or stands before "/" doubled.
XiString EscapeStep(const XiString& text) {
  // For example the text a/b becomes a\/b, so that StepEnd does not take its slash for the end of
  // the step. A backslash elsewhere in the text stays single, since the character StepEnd skips
  // after it is then no separator.
  std::string out;
  const int32_t length = text.GetLength();
  for (int32_t i = 0; i < length; ++i) {
    const char c = *text.CharAt(i);
    if (c == '/')
      out += "\\/";
    else if (c == '\\' && (i + 1 == length || *text.CharAt(i + 1) == '/'))
      out += "\\\\";
    else
      out += c;
  }
  return XiString(out.c_str());
}

//! Where the path's first step ends: the first "/" that an unescaped "\" does not precede.
int32_t StepEnd(const XiString& path) {
  const int32_t length = path.GetLength();
  for (int32_t i = 0; i < length; ++i) {
    const char c = *path.CharAt(i);
    // Skips the escaped character along with its backslash. In a\/b/c the slash at index 2 is
    // passed over and 4 is returned; a path without a free slash gives its full length.
    if (c == '\\')
      ++i;
    else if (c == '/')
      return i;
  }
  return length;
}

// The end is exclusive here, while Mid is handed the index of the last character. A start at or
// past the end gives an empty string: for the path ab the step ends at 2, and the rest, from 3 to
// 2, comes out empty.
XiString Part(const XiString& text, int32_t start, int32_t end) {
  if (start >= end)
    return XiString();
  return text.Mid(start, end - 1);
}

} // namespace

// ---- the condition bitmap

XiBrTreeExpressionBitmapImp::XiBrTreeExpressionBitmapImp(XiResNodeReader& reader) {
  // A block without contents leaves the bitmap and the condition empty, and Test then answers
  // false.
  if (!reader.IsComposite())
    return;
  while (reader.Next()) {
    if (reader.GetPropertyId() == kBitmap)
      ReadBitmap(reader, bitmap_);
    else if (reader.GetPropertyId() == kCondition)
      condition_.ReadFrom(reader);
    else
      reader.SkipRest();
  }
}

// The bitmap handle and the condition's expression are taken over as they are, which is what Clone
// builds on.
XiBrTreeExpressionBitmapImp::XiBrTreeExpressionBitmapImp(const XiBitmap& bitmap, const XiResActionArgument& condition)
    : bitmap_(bitmap) {
  Share(condition_, condition);
}

XiBrTreeExpressionBitmap XiBrTreeExpressionBitmapImp::Clone() const {
  return XiBrTreeExpressionBitmap(new XiBrTreeExpressionBitmapImp(bitmap_, condition_));
}

void XiBrTreeExpressionBitmapImp::Bind(XiExprContextImp& context) { XiBrBindArgument(condition_, context); }

bool XiBrTreeExpressionBitmapImp::DependsOn(const XiVariableList& changes, XiExprContextImp& context) const {
  return ArgumentDependsOn(condition_, changes, context);
}

// A condition that is unset or yields no value counts as not met, so ChooseBitmap moves on to the
// next one.
bool XiBrTreeExpressionBitmapImp::Test(XiExprContextImp& context) {
  const XiValue value = ValueOf(condition_, &context);
  return value && value.AsBool();
}

// ---- the abstract node: construction and reading

XiBrTreeAbstractNodeImp::XiBrTreeAbstractNodeImp(XiBrTreeImp* tree, bool isRoot) : XiHierNodeImp(tree, isRoot) {
  // The element list holds the expand box, and lineControl_ is a plain pointer to the same object.
  // Whatever clears the elements must therefore keep the box alive and put it back, as StartLine
  // does.
  const XiNodeElement box(new XiNodeExpandBoxElementImp(this));
  lineControl_ = static_cast<XiNodeExpandBoxElementImp*>(box.Get());
  AddElement(box);
}

XiBrTreeAbstractNodeImp::XiBrTreeAbstractNodeImp(XiResNodeReader&, XiBrTreeImp* tree, bool isRoot)
    : XiBrTreeAbstractNodeImp(tree, isRoot) {
  // A node read from a definition starts collapsed; an expanded expression can open it later, at
  // the end of BuildElements.
  XiHierNodeImp::SetExpanded(false);
}

// Makes a node from a definition. Delegating first gives the copy its own expand box and leaves
// what belongs to one drawn node, such as filled_ and the registrations, at its starting value.
// Expressions, groups, fonts and bitmaps are taken over, and the child nodes are cloned.
XiBrTreeAbstractNodeImp::XiBrTreeAbstractNodeImp(const XiBrTreeAbstractNodeImp& definition)
    : XiBrTreeAbstractNodeImp(definition.GetTree(), definition.IsRoot()) {
  XiHierNodeImp::SetExpanded(definition.IsExpanded());
  XiHierNodeImp::SetEnabled(definition.IsEnabled());
  // The database sub-definition is shared and not cloned: copies of one definition fill themselves
  // through the same object, which is handed the node to fill.
  databaseNode_ = definition.databaseNode_;
  activate_ = definition.activate_;
  textClick_ = definition.textClick_;
  select_ = definition.select_;
  font_ = definition.font_;
  popupMenu_ = definition.popupMenu_;
  dropInfo_ = definition.dropInfo_;
  // The copy starts without a drop marker (markerSide_ -1): copies are made of definitions, which are
  // never drawn, so a definition never holds a marker to hand on.
  bitmap_ = definition.bitmap_;
  for (auto [target, source] : {std::pair{&text_, &definition.text_}, {&textColor_, &definition.textColor_},
                                {&backColor_, &definition.backColor_}, {&expanded_, &definition.expanded_},
                                {&disabled_, &definition.disabled_}, {&secondaryText_, &definition.secondaryText_},
                                {&toolTip_, &definition.toolTip_}, {&key_, &definition.key_},
                                {&mnemonic_, &definition.mnemonic_}})
    Share(*target, *source);
  // A plain pointer, so the definition has to outlive its copies. RowDefinition later tests it to
  // learn whether this node is a database row.
  definition_ = &definition;
  // The handles are copied, so the copy tests the same condition bitmap objects as its definition.
  conditionBitmaps_ = definition.conditionBitmaps_;
  furtherBitmaps_ = definition.furtherBitmaps_;
  for (const XiHierNode& child : definition.Children()) {
    const auto* node = NodeAs<XiBrTreeAbstractNodeImp>(child.Get());
    // The class is named in the call because this runs in a constructor, where an override in a
    // derived class would not be reached anyway.
    if (const XiBrTreeNode copy = node ? node->Clone() : XiBrTreeNode())
      (void)XiBrTreeAbstractNodeImp::AddChild(copy);
  }
}

XiBrTreeAbstractNodeImp::~XiBrTreeAbstractNodeImp() {
  // The loop runs over a copy: a call back into NoteUnregistered would erase from registeredIn_
  // and invalidate the iteration.
  const std::vector<XiBrTreeDatabaseNodeImp*> registered = registeredIn_;
  for (XiBrTreeDatabaseNodeImp* definition : registered)
    definition->RemoveInstance(*this);
  furtherBitmaps_.clear();
  conditionBitmaps_.clear();
  databaseNode_.Clear();
  lineControl_ = nullptr;
}

// Reads one property and answers false for an id it does not take, so that a derived class or the
// reading loop can deal with it. Plain expressions and action groups are only picked in the
// switch; the shared code below it reads them.
bool XiBrTreeAbstractNodeImp::ReadNodeProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  XiResActionArgument* expression = nullptr;
  XiResActionGroup* group = nullptr;
  switch (reader.GetPropertyId()) {
  case kBitmap: {
    XiBitmap bitmap;
    ReadBitmap(reader, bitmap);
    // The first bitmap that is not empty becomes the one that conditions may replace; those read
    // after it are drawn behind it in a fixed order.
    if (!bitmap_)
      bitmap_ = bitmap;
    else
      furtherBitmaps_.push_back(bitmap);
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
  case kFont: return ReadResFont(reader, font_);
  case kPopupMenu: popupMenu_ = reader.GetName(); return true;
  case kDragDrop: dropInfo_ = XiHandle<XiBrDropInfoImp>(new XiBrDropInfoImp(reader, scope)); return true;
  case kConditionBitmap:
    conditionBitmaps_.emplace_back(new XiBrTreeExpressionBitmapImp(reader));
    return true;
  case kActionNode: {
    // The child is read even when it is refused, because its block has to be consumed before the
    // reader can go on. A node that already has a database sub-definition takes no action nodes.
    const bool refused = bool(databaseNode_);
    const XiBrTreeNode child = XiBrTreeActionNodeImp::Read(reader, scope, GetTree());
    if (refused)
      ReportDefinitionError(reader, kMsgMixedKinds);
    else
      (void)AddChild(child);
    return true;
  }
  case kDatabaseNode:
    SetDatabaseSubNode(XiBrTreeDatabaseNodeImp::Read(reader, scope, GetTree()));
    return true;
  default: return false;
  }
  if (expression)
    expression->ReadFrom(reader);
  else
    XiResActionGroup::Create(*group, reader, scope);
  return true;
}

void XiBrTreeAbstractNodeImp::ReportDefinitionError(XiResNodeReader& reader, int32_t messageId) {
  XiString text;
  (void)reader.ReportError(GetString(text, messageId));
}

// The sub-definition is not among Children(), so walks over the children have to visit it
// separately, as Bind, BindData and ConnectContexts do. Its parent is set so that it can look
// upwards like a child. A null handle removes it.
void XiBrTreeAbstractNodeImp::SetDatabaseSubNode(const XiHandle<XiBrTreeDatabaseNodeImp, XiHierNode>& node) {
  databaseNode_ = node;
  if (node)
    node->SetParent(XiHierNode(this));
  UpdateChildFlag();
}

// ---- children

XiBrTreeImp* XiBrTreeAbstractNodeImp::GetTree() const { return static_cast<XiBrTreeImp*>(GetControl()); }

XiHandle<XiNodeExpandBoxElementImp, XiNodeElement> XiBrTreeAbstractNodeImp::LineControl() const {
  return XiHandle<XiNodeExpandBoxElementImp, XiNodeElement>(lineControl_);
}

void XiBrTreeAbstractNodeImp::StartLine() {
  // This handle keeps the box alive while the list that holds it is cleared; without it
  // lineControl_ would be left pointing to a destroyed object.
  const XiNodeElement box = LineControl();
  ClearElements();
  AddElement(box);
}

// Decides whether the expand box is shown as having something to open. One visible child is
// enough. With none, a node not yet filled still counts as a parent as long as its database
// definition may bring rows; once filled, what is there decides.
bool XiBrTreeAbstractNodeImp::HasChildren() const {
  for (const XiHierNode& child : Children())
    if (!child->IsHidden())
      return true;
  return !filled_ && mayHaveRows_ && (databaseNode_ || RecursiveDefinition());
}

// Has to be called after any change to the children, their hidden state, filled_ or mayHaveRows_,
// since the box keeps its own copy of the answer.
void XiBrTreeAbstractNodeImp::UpdateChildFlag() {
  if (const auto box = LineControl())
    box->SetHasChildren(HasChildren());
}

bool XiBrTreeAbstractNodeImp::AddChild(const XiHierNode& node) {
  const bool added = XiHierNodeImp::AddChild(node);
  UpdateChildFlag();
  return added;
}

bool XiBrTreeAbstractNodeImp::InsertChildAfter(const XiHierNode& after, const XiHierNode& node) {
  const bool added = XiHierNodeImp::InsertChildAfter(after, node);
  UpdateChildFlag();
  return added;
}

bool XiBrTreeAbstractNodeImp::RemoveChild(const XiHierNode& node) {
  // Detaching comes before the removal, while the child is certain to exist. The index test keeps
  // a node that belongs elsewhere from losing its registrations through a call on the wrong
  // parent.
  if (auto* child = NodeAs<XiBrTreeAbstractNodeImp>(node.Get()); child && IndexOfChild(child) >= 0)
    child->DetachFromDefinitions();
  const bool removed = XiHierNodeImp::RemoveChild(node);
  UpdateChildFlag();
  return removed;
}

void XiBrTreeAbstractNodeImp::RemoveAllChildren() {
  // The whole subtree below is unregistered first, because dropping the list may release the
  // nodes.
  for (const XiHierNode& child : Children())
    if (auto* node = NodeAs<XiBrTreeAbstractNodeImp>(child.Get()))
      node->DetachFromDefinitions();
  XiHierNodeImp::RemoveAllChildren();
  UpdateChildFlag();
  MarkLayoutDirty();
}

void XiBrTreeAbstractNodeImp::SetHidden(bool hide) {
  XiHierNodeImp::SetHidden(hide);
  // Hiding the last visible child takes the parent's expand mark away, and showing one brings it
  // back.
  if (auto* parent = NodeAs<XiBrTreeAbstractNodeImp>(ParentPointer()))
    parent->UpdateChildFlag();
}

// Opening fills the children on first use. The early return also ends the circle with
// StoreExpanded: storing the state may cause a refresh that evaluates the same variable, and by
// then the node already has that state.
void XiBrTreeAbstractNodeImp::SetExpanded(bool expand) {
  if (expand == IsExpanded())
    return;
  XiHierNodeImp::SetExpanded(expand);
  if (expand && !filled_)
    (void)FillChildren(XiVariableList(), false);
  StoreExpanded(expand);
  if (expand && GetTree() && GetTree()->HasNodeToolTips())
    RefitToolTips(true);
}

// Writes the new state back when the expanded expression is a plain variable, so that the variable
// and the node agree. Any other expression, such as a comparison, cannot be assigned to and is
// left alone.
void XiBrTreeAbstractNodeImp::StoreExpanded(bool expand) {
  XiExprContextImp* context = GetEvaluationContext();
  const XiExpr& expression = expanded_.GetExpression();
  if (!context || !expression || !expanded_.IsValid() || !expression->IsVariable())
    return;
  (void)expanded_.EvaluateInto(*context, XiValue::InitFromBool(expand)); // nothing to store into: the node keeps its state
}

void XiBrTreeAbstractNodeImp::SetEnabled(bool enabled) {
  // Beyond saving work, this protects savedExpanded_: disabling twice would otherwise overwrite
  // the remembered true with the false of the collapsed node.
  if (enabled == IsEnabled())
    return;
  if (enabled) {
    // Uses SetExpanded, not the base class, so that reopening also fills the children if needed
    // and updates a bound variable.
    SetExpanded(savedExpanded_);
  } else {
    savedExpanded_ = IsExpanded();
    SetExpanded(false);
    // A disabled node must not stay the tree's current one, so the focus is taken away from it.
    if (XiBrTreeImp* tree = GetTree(); tree && tree->CurrentNodePointer() == this)
      tree->SetFocusNode(XiBrTreeNode());
  }
  XiHierNodeImp::SetEnabled(enabled);
}

// ---- binding and the node line

XiExprContextImp* XiBrTreeAbstractNodeImp::GetEvaluationContext() {
  // The nearest parent answers first, so a level above can supply its own context; the tree's
  // context is the end of the chain. Null means there is no tree, and callers then evaluate
  // nothing.
  if (auto* parent = NodeAs<XiBrTreeAbstractNodeImp>(ParentPointer()))
    return parent->GetEvaluationContext();
  XiBrTreeImp* tree = GetTree();
  return tree ? tree->GetEvaluationContext() : nullptr;
}

// Binds this node and all that hangs below it, the database sub-definition included.
void XiBrTreeAbstractNodeImp::Bind(XiExprContextImp& context) {
  XiBrBindArgument(text_, context);
  activate_.BindIfSet(context);
  select_.BindIfSet(context);
  textClick_.BindIfSet(context);
  for (XiResActionArgument* argument : {&expanded_, &disabled_, &textColor_, &backColor_})
    XiBrBindArgument(*argument, context);
  // With node tool tips in the tree the secondary text is dropped for good, so BuildElements finds
  // no value for it and sets no tooltip text from it.
  if (GetTree() && GetTree()->HasNodeToolTips())
    secondaryText_.SetExpression(XiExpr());
  else
    XiBrBindArgument(secondaryText_, context);
  for (XiResActionArgument* argument : {&toolTip_, &key_, &mnemonic_})
    XiBrBindArgument(*argument, context);
  if (dropInfo_)
    dropInfo_->Bind(context);
  for (const XiBrTreeExpressionBitmap& bitmap : conditionBitmaps_)
    bitmap->Bind(context);
  for (const XiHierNode& child : Children())
    if (auto* node = NodeAs<XiBrTreeAbstractNodeImp>(child.Get()))
      node->Bind(context);
  if (databaseNode_)
    databaseNode_->Bind(context);
}

// The node's own font wins over the tree's. Without a tree the reference is to the node's empty
// font, so the result may be unset.
const XiFont& XiBrTreeAbstractNodeImp::LineFont() const {
  if (font_ || !GetTree())
    return font_;
  return GetTree()->GetTreeFont();
}

XiNodeTextElementImp* XiBrTreeAbstractNodeImp::FindTextElement() const {
  for (const XiNodeElement& element : Elements())
    if (auto* text = NodeAs<XiNodeTextElementImp>(element.Get()))
      return text;
  return nullptr;
}

// Finds the first bitmap on the line. BuildElements adds the replaceable one before the further
// ones, and ShowBitmap depends on that order.
XiNodeBitmapElementImp* XiBrTreeAbstractNodeImp::FindBitmapElement() const {
  for (const XiNodeElement& element : Elements())
    if (auto* bitmap = NodeAs<XiNodeBitmapElementImp>(element.Get()))
      return bitmap;
  return nullptr;
}

// The conditions are tried in the order in which they were read and the first that holds wins.
// With none holding, or no context to test them in, the plain bitmap is used, which may be empty.
XiBitmap XiBrTreeAbstractNodeImp::ChooseBitmap() {
  if (XiExprContextImp* context = GetEvaluationContext())
    for (const XiBrTreeExpressionBitmap& bitmap : conditionBitmaps_)
      if (bitmap->Test(*context))
        return bitmap->GetBitmap();
  return bitmap_;
}

// Exchanges the drawn bitmap when the conditions now choose another one, and returns true only
// then. The comparison goes by name, with an empty name standing for no bitmap, so two bitmaps of
// the same name count as equal.
bool XiBrTreeAbstractNodeImp::ShowBitmap() {
  XiNodeBitmapElementImp* element = FindBitmapElement();
  if (!element)
    return false;
  const XiBitmap chosen = ChooseBitmap();
  const XiString name = chosen ? chosen->GetName() : XiString();
  if (!name.NotEquals(shownBitmap_))
    return false;
  shownBitmap_ = name;
  element->SetBitmap(chosen);
  return true;
}

// The list of changes may be null only while onlyChanged is false, as it is dereferenced
// otherwise. A colour without an expression is not touched, so the element keeps what it has.
void XiBrTreeAbstractNodeImp::ApplyTextColors(XiExprContextImp& context, bool onlyChanged,
                                              const XiVariableList* changes) {
  XiNodeTextElementImp* text = FindTextElement();
  if (!text)
    return;
  if (textColor_.GetExpression() && (!onlyChanged || ArgumentDependsOn(textColor_, *changes, context)))
    text->SetForeColor(ColorOf(ValueOf(textColor_, &context)));
  if (backColor_.GetExpression() && (!onlyChanged || ArgumentDependsOn(backColor_, *changes, context)))
    text->SetBackColor(ColorOf(ValueOf(backColor_, &context)));
}

void XiBrTreeAbstractNodeImp::BuildElements() {
  // Starts from the bare expand box, so building a second time replaces the line and does not
  // append to it.
  StartLine();
  UpdateChildFlag();
  XiExprContextImp* context = GetEvaluationContext();
  if (bitmap_ || !conditionBitmaps_.empty()) {
    const XiBitmap chosen = ChooseBitmap();
    // Remembered so that ShowBitmap can tell later whether the choice has changed.
    shownBitmap_ = chosen ? chosen->GetName() : XiString();
    AddElement(XiNodeElement(new XiNodeBitmapElementImp(chosen)));
  }
  for (const XiBitmap& bitmap : furtherBitmaps_)
    AddElement(XiNodeElement(new XiNodeBitmapElementImp(bitmap)));
  if (const XiValue text = ValueOf(text_, context)) {
    AddElement(XiNodeElement(new XiNodeTextElementImp(this, text.AsString(), LineFont())));
    // Must follow the evaluation above: a literal is gone after this call, and the text element is
    // then the place where the text lives.
    DropLiteral(text_);
    if (context)
      ApplyTextColors(*context, false, nullptr);
  }
  // New elements do not know that the node was disabled earlier. They are set one by one because
  // SetEnabled(false) on the node would return at once.
  if (!IsEnabled())
    for (const XiNodeElement& element : Elements())
      element->SetEnabled(false);
  if (const XiValue disabled = ValueOf(disabled_, context); disabled && disabled.AsBool())
    SetEnabled(false);
  if (FindTextElement())
    if (const XiValue tip = ValueOf(secondaryText_, context))
      SetTooltipText(tip.AsString());
  for (const XiHierNode& child : Children())
    if (auto* node = NodeAs<XiBrTreeAbstractNodeImp>(child.Get()))
      node->BuildElements();
  // Comes last, when the line and the existing children are built, because opening the node may
  // fill in more children.
  if (const XiValue expanded = ValueOf(expanded_, context))
    SetExpanded(expanded.AsBool());
}

void XiBrTreeAbstractNodeImp::UpdateElements() {
  XiExprContextImp* context = GetEvaluationContext();
  if (XiNodeTextElementImp* text = FindTextElement())
    if (const XiValue value = ValueOf(text_, context))
      text->SetText(value.AsString());
  if (const XiValue expanded = ValueOf(expanded_, context); expanded && expanded.AsBool() != IsExpanded())
    SetExpanded(expanded.AsBool());
  // The two values are opposites, so equality means a conflict: disabled true with an enabled
  // node, or false with a disabled one. In both cases the state is flipped to match the
  // expression.
  if (const XiValue disabled = ValueOf(disabled_, context); disabled && disabled.AsBool() == IsEnabled())
    SetEnabled(!disabled.AsBool());
  if (context)
    ApplyTextColors(*context, false, nullptr);
  (void)ShowBitmap();
  for (const XiHierNode& child : Children())
    if (auto* node = NodeAs<XiBrTreeAbstractNodeImp>(child.Get()))
      node->UpdateElements();
}

// Evaluates just those properties whose expressions depend on the changed variables, then goes on
// to the children. The result covers the whole subtree, and it is true as soon as a property
// depended on a change, even if its new value is the same; a bitmap counts only when another one
// is shown.
bool XiBrTreeAbstractNodeImp::RefreshElements(const XiVariableList& changes) {
  bool changed = false;
  if (XiExprContextImp* context = GetEvaluationContext()) {
    XiNodeTextElementImp* text = FindTextElement();
    if (text && ArgumentDependsOn(text_, changes, *context)) {
      if (const XiValue value = ValueOf(text_, context))
        text->SetText(value.AsString());
      changed = true;
    }
    if (ArgumentDependsOn(expanded_, changes, *context)) {
      if (const XiValue expanded = ValueOf(expanded_, context); expanded && expanded.AsBool() != IsExpanded())
        SetExpanded(expanded.AsBool());
      changed = true;
    }
    if (ArgumentDependsOn(disabled_, changes, *context)) {
      if (const XiValue disabled = ValueOf(disabled_, context); disabled && disabled.AsBool() == IsEnabled())
        SetEnabled(!disabled.AsBool());
      changed = true;
    }
    if (ArgumentDependsOn(textColor_, changes, *context) || ArgumentDependsOn(backColor_, changes, *context)) {
      ApplyTextColors(*context, true, &changes);
      changed = true;
    }
    bool bitmapDepends = false;
    for (const XiBrTreeExpressionBitmap& bitmap : conditionBitmaps_)
      bitmapDepends = bitmapDepends || bitmap->DependsOn(changes, *context);
    // ShowBitmap stands on the left of the or so that it runs even when something has already
    // changed. The same holds for the call on the children below.
    if (bitmapDepends)
      changed = ShowBitmap() || changed;
  }
  if (changed)
    MarkChanged();
  for (const XiHierNode& child : Children())
    if (auto* node = NodeAs<XiBrTreeAbstractNodeImp>(child.Get()))
      changed = node->RefreshElements(changes) || changed;
  return changed;
}

void XiBrTreeAbstractNodeImp::Update() {
  UpdateChildFlag();
  MarkChanged();
}

// Marking the layout alone would not do after a new text or bitmap: the elements must be measured
// again so that their new widths are used.
void XiBrTreeAbstractNodeImp::MarkChanged() {
  for (const XiNodeElement& element : Elements())
    element->SetNeedsMeasure(true);
  MarkLayoutDirty();
}

// False means the node has no tooltip expression. True with an unchanged result means it has one
// that gave no value now, so the caller should set up the string beforehand.
bool XiBrTreeAbstractNodeImp::GetToolTip(XiString& result) {
  const XiValue value = ValueOf(toolTip_, GetEvaluationContext());
  if (!toolTip_.GetExpression())
    return false;
  if (value)
    result = value.AsString();
  return true;
}

// ---- filling

XiBrTreeDatabaseNodeImp* XiBrTreeAbstractNodeImp::RowDefinition() const {
  // Null unless this node was copied from a database definition. The const is cast away because
  // filling works on the definition through this pointer.
  return const_cast<XiBrTreeDatabaseNodeImp*>(NodeAs<XiBrTreeDatabaseNodeImp>(definition_));
}

XiBrTreeDatabaseNodeImp* XiBrTreeAbstractNodeImp::RecursiveDefinition() const {
  return IsRecursive() ? RowDefinition() : nullptr;
}

// Brings the children up to date and tells whether anything changed. A database sub-definition has
// precedence over a recursive one; a node with neither merely counts as filled, which is reported
// as a change the first time.
bool XiBrTreeAbstractNodeImp::FillChildren(const XiVariableList& changes, bool force) {
  if (withoutChildren_)
    return false;
  bool changed = false;
  if (databaseNode_) {
    changed = databaseNode_->RefreshLevel(*this, changes, force);
  } else if (XiBrTreeDatabaseNodeImp* recursion = RecursiveDefinition()) {
    changed = recursion->RefreshRecursiveRow(*this, changes, force);
  } else {
    changed = !filled_;
    filled_ = true;
  }
  // A copy of the list, since filling a child may alter the list being walked. The force flag is
  // not passed on, so it applies to this level alone.
  const std::vector<XiHierNode> children = Children();
  for (const XiHierNode& child : children)
    if (auto* node = NodeAs<XiBrTreeAbstractNodeImp>(child.Get()))
      changed = node->FillChildren(changes, false) || changed;
  UpdateChildFlag();
  return changed;
}

void XiBrTreeAbstractNodeImp::Populate(bool force) {
  if (withoutChildren_)
    return;
  XiBrTreeDatabaseNodeImp* recursion = RecursiveDefinition();
  // A collapsed node has its rows counted and not loaded, which is enough to decide on the expand
  // mark. filled_ stays untouched here, so that opening the node later still fills it.
  if (!IsExpanded() && !force) {
    if (databaseNode_) {
      databaseNode_->CountRows(*this);
    } else if (recursion) {
      recursion->CountRecursiveRows(*this);
    } else {
      // A node without database rows of its own has nothing to load, but nodes below it may have,
      // so they are visited to have their rows counted.
      filled_ = true;
      for (const XiHierNode& child : Children())
        if (auto* node = NodeAs<XiBrTreeAbstractNodeImp>(child.Get()))
          node->Populate(false);
    }
    UpdateChildFlag();
    return;
  }
  if (recursion)
    recursion->FillRecursive(*this);
  if (databaseNode_)
    databaseNode_->FillFromDefinition(*this);
  filled_ = true;
  const std::vector<XiHierNode> children = Children();
  // Unlike in FillChildren, force is passed on here, so a forced call populates the whole branch,
  // collapsed nodes included.
  for (const XiHierNode& child : children)
    if (auto* node = NodeAs<XiBrTreeAbstractNodeImp>(child.Get()))
      node->Populate(force);
  UpdateChildFlag();
}

void XiBrTreeAbstractNodeImp::ShowWithoutChildren() {
  // The expressions go first. Otherwise collapsing below would store false in a bound variable,
  // and a later refresh could enable or open the node again.
  DropExpansionExpressions();
  SetEnabled(false);
  // Not redundant: if the node was disabled before, SetEnabled returns early and does not collapse
  // it.
  SetExpanded(false);
  // From here on FillChildren and Populate return at once, so no rows can be brought in again.
  withoutChildren_ = true;
  filled_ = true;
  mayHaveRows_ = false;
  UpdateChildFlag();
}

void XiBrTreeAbstractNodeImp::DropExpansionExpressions() {
  expanded_.SetExpression(XiExpr());
  disabled_.SetExpression(XiExpr());
}

// ---- the database rows

const XiDbView& XiBrTreeAbstractNodeImp::GetView() const {
  // One shared empty view, so that a node without data can still return a reference.
  static const XiDbView none;
  return none;
}

void XiBrTreeAbstractNodeImp::BindData() {
  const std::vector<XiHierNode> children = Children();
  for (const XiHierNode& child : children)
    if (auto* node = NodeAs<XiBrTreeAbstractNodeImp>(child.Get()))
      node->BindData();
  if (databaseNode_)
    databaseNode_->BindData();
}

void XiBrTreeAbstractNodeImp::BindDataContext(bool force) {
  if (auto* parent = NodeAs<XiBrTreeAbstractNodeImp>(ParentPointer()))
    parent->BindDataContext(force);
}

void XiBrTreeAbstractNodeImp::PublishRow(bool) {
  // The argument is ignored, and the parent is given false whatever the caller passed.
  if (auto* parent = NodeAs<XiBrTreeAbstractNodeImp>(ParentPointer()))
    parent->PublishRow(false);
}

void XiBrTreeAbstractNodeImp::ConnectContexts() {
  for (const XiHierNode& child : Children())
    if (auto* node = NodeAs<XiBrTreeAbstractNodeImp>(child.Get()))
      node->ConnectContexts();
  if (databaseNode_)
    databaseNode_->ConnectContexts();
}

bool XiBrTreeAbstractNodeImp::GetSelectedViewName(XiString& result) {
  // A selected node of this kind has no view, so it answers true with an empty name. False is kept
  // for the case where nothing in the subtree is selected.
  if (!IsRoot() && IsSelected()) {
    result = XiString();
    return true;
  }
  for (const XiHierNode& child : Children())
    if (auto* node = NodeAs<XiBrTreeAbstractNodeImp>(child.Get()))
      if (node->GetSelectedViewName(result))
        return true;
  return false;
}

// Unregisters this node and its descendants, which has to happen before a branch is taken out of
// the tree. The list is copied for the same reason as in the destructor.
void XiBrTreeAbstractNodeImp::DetachFromDefinitions() {
  const std::vector<XiBrTreeDatabaseNodeImp*> registered = registeredIn_;
  for (XiBrTreeDatabaseNodeImp* definition : registered)
    definition->RemoveInstance(*this);
  for (const XiHierNode& child : Children())
    if (auto* node = NodeAs<XiBrTreeAbstractNodeImp>(child.Get()))
      node->DetachFromDefinitions();
}

void XiBrTreeAbstractNodeImp::NoteRegistered(XiBrTreeDatabaseNodeImp* definition) {
  // A definition is noted once however often it registers the node, so the node is removed from it
  // once.
  if (std::find(registeredIn_.begin(), registeredIn_.end(), definition) == registeredIn_.end())
    registeredIn_.push_back(definition);
}

void XiBrTreeAbstractNodeImp::NoteUnregistered(XiBrTreeDatabaseNodeImp* definition) {
  registeredIn_.erase(std::remove(registeredIn_.begin(), registeredIn_.end(), definition), registeredIn_.end());
}

// ---- keys and mnemonics

bool XiBrTreeAbstractNodeImp::OnKey(int32_t key) {
  // Key 13 leads to the activate group and key 32 to the text click group. False tells the caller
  // that a group was found and started; an unset group gives true, just like any other key.
  const XiResActionGroup* group = key == 13 ? &activate_ : key == 32 ? &textClick_ : nullptr;
  if (!group || !*group)
    return true;
  RunActionGroup(*group);
  return false;
}

// Looks among the direct children for one whose mnemonic starts with the key, ignoring case, and
// takes the first match. Besides returning the node it moves the focus there and scrolls it into
// view.
XiBrTreeAbstractNodeImp* XiBrTreeAbstractNodeImp::FindByMnemonic(char key) {
  const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  for (const XiHierNode& child : Children()) {
    auto* node = NodeAs<XiBrTreeAbstractNodeImp>(child.Get());
    if (!node || node->IsHidden())
      continue;
    const XiValue value = ValueOf(node->mnemonic_, node->GetEvaluationContext());
    const XiString text = value ? value.AsString() : XiString();
    if (text.IsEmpty() || std::toupper(static_cast<unsigned char>(*text.CharAt(0))) != wanted)
      continue;
    if (XiBrTreeImp* tree = GetTree()) {
      // A node without text still has its expand box, which then receives the focus.
      const XiNodeElement focus = node->FindTextElement() ? XiNodeElement(node->FindTextElement())
                                                          : XiNodeElement(node->LineControl().Get());
      (void)tree->SetFocusElement(child, focus);
      tree->EnsureVisible(child);
      tree->Invalidate(false);
    }
    return node;
  }
  return nullptr;
}

// ---- the action group

void XiBrTreeAbstractNodeImp::RunActionGroup(const XiResActionGroup& group) {
  XiBrTreeImp* tree = GetTree();
  XiExprContextImp* context = GetEvaluationContext();
  if (!group || !tree || !context)
    return;
  // An action may take this node out of the tree; the handle keeps it, and the group that belongs
  // to it, alive until the run is over.
  const XiBrTreeNode keep(this);
  // Tells the tree which node is acting while the group runs. The pop below must match it on the
  // same tree, so no return may be put between the two.
  tree->PushActingNode(keep);
  (void)group.ExecuteIfSet(*context, XiValue());
  tree->PopActingNode();
}

// ---- paths

XiString XiBrTreeAbstractNodeImp::StepText() {
  // The key comes first, then the text expression, then the text as drawn. The last is needed for
  // literal texts, whose expression is emptied once the line has been built.
  XiExprContextImp* context = GetEvaluationContext();
  if (const XiValue key = ValueOf(key_, context))
    return key.AsString();
  if (const XiValue text = ValueOf(text_, context))
    return text.AsString();
  const XiNodeTextElementImp* element = FindTextElement();
  return element ? element->GetText() : XiString();
}

XiString XiBrTreeAbstractNodeImp::OwnStep() { return EscapeStep(StepText()); }

XiString XiBrTreeAbstractNodeImp::GetPath(bool withParents) {
  // The empty path of the root makes full paths begin with a slash: a node b under a gives /a/b.
  // Without parents the result is the bare step.
  if (IsRoot())
    return XiString();
  auto* parent = NodeAs<XiBrTreeAbstractNodeImp>(ParentPointer());
  if (!withParents || !parent)
    return OwnStep();
  return parent->GetPath(true).ConcatText("/").Concat(OwnStep());
}

// Collects the nodes whose steps match the path. For a/b a node first compares itself with a and,
// on a match, sends b on to its children; the node that matches the last step is added and its own
// children are not searched. With deep set, the first step may match at any depth.
bool XiBrTreeAbstractNodeImp::FindByPath(const XiString& path, std::vector<XiBrTreeNode>& found, bool firstOnly,
                                         bool deep) {
  XiString rest = path;
  if (!IsRoot()) {
    const int32_t end = StepEnd(path);
    const XiString step = Part(path, 0, end);
    rest = Part(path, end + 1, path.GetLength());
    if (!OwnStep().MatchesPattern(step, 0)) {
      if (!deep)
        return false;
      // In a deep search a node that does not match passes the unshortened path down to its
      // children.
      rest = path;
    } else {
      // Once the first step has matched, the rest must follow directly level by level.
      deep = false;
      if (end >= path.GetLength()) {
        found.emplace_back(this);
        return true;
      }
    }
  } else if (!rest.IsEmpty() && *rest.CharAt(0) == '/') {
    // Drops the leading slash that GetPath writes, which would otherwise give an empty first step.
    rest = Part(rest, 1, rest.GetLength());
  }
  // The search has to see rows not loaded yet, so it fills the node even when it is collapsed.
  // Looking up a path can therefore load data.
  if (!filled_)
    (void)FillChildren(XiVariableList(), true);
  bool any = false;
  const std::vector<XiHierNode> children = Children();
  for (const XiHierNode& child : children) {
    auto* node = NodeAs<XiBrTreeAbstractNodeImp>(child.Get());
    if (node && node->FindByPath(rest, found, firstOnly, deep)) {
      any = true;
      if (firstOnly)
        return true;
    }
  }
  return any;
}

void XiBrTreeAbstractNodeImp::SetHiddenByPath(const XiString& path, bool hide, bool deep) {
  std::vector<XiBrTreeNode> found;
  (void)FindByPath(path, found, false, deep);
  for (const XiBrTreeNode& node : found)
    node->SetHidden(hide);
}

void XiBrTreeAbstractNodeImp::ExpandByPath(const XiString& path, int32_t levels, bool expand, bool deep) {
  // A disabled or hidden node is passed over together with its whole branch.
  if (!IsEnabled() || IsHidden())
    return;
  if (!path.IsEmpty()) {
    std::vector<XiBrTreeNode> found;
    (void)FindByPath(path, found, false, deep);
    // The found nodes are called with an empty path, which selects the part below that does the
    // actual opening or closing.
    for (const XiBrTreeNode& node : found)
      node->ExpandByPath(XiString(), levels, expand, false);
    RevealFound(found);
    return;
  }
  // Expanding with levels 1 opens the node and its children: 1 falls to 0, then to -1, where the
  // descent stops. Collapsing with levels 0 closes the node and goes on through the whole branch.
  // The root is neither opened nor counted.
  if (!IsRoot() && ((expand && levels >= 0) || (!expand && levels < 1))) {
    SetExpanded(expand);
    --levels;
  }
  if (expand && levels == -1)
    return;
  // Copied after the expansion, so that children filled in by it are visited as well.
  const std::vector<XiHierNode> children = Children();
  for (const XiHierNode& child : children)
    if (auto* node = NodeAs<XiBrTreeAbstractNodeImp>(child.Get()))
      node->ExpandByPath(XiString(), levels, expand, false);
}

void XiBrTreeAbstractNodeImp::RevealFound(const std::vector<XiBrTreeNode>& found) {
  XiBrTreeImp* tree = GetTree();
  if (!tree || found.empty())
    return;
  // The lines stand where the new expansions put them before the view follows them.
  tree->RecomputeLayout();
  for (const XiBrTreeNode& node : found)
    tree->EnsureVisible(XiHierNode(node.Get()));
}

// Depth first, in the order of the children; the root is never reported even if it is marked as
// selected.
XiBrTreeNode XiBrTreeAbstractNodeImp::FindSelected() {
  if (!IsRoot() && IsSelected())
    return XiBrTreeNode(this);
  for (const XiHierNode& child : Children())
    if (auto* node = NodeAs<XiBrTreeAbstractNodeImp>(child.Get()))
      if (XiBrTreeNode selected = node->FindSelected())
        return selected;
  return XiBrTreeNode();
}

// Goes on below a selected node too, so a parent and its descendant can both be in the result, the
// parent first.
void XiBrTreeAbstractNodeImp::CollectSelected(std::vector<XiBrTreeNode>& selected) {
  if (!IsRoot() && IsSelected())
    selected.emplace_back(this);
  for (const XiHierNode& child : Children())
    if (auto* node = NodeAs<XiBrTreeAbstractNodeImp>(child.Get()))
      node->CollectSelected(selected);
}

bool XiBrTreeAbstractNodeImp::GetSelectedPath(XiString& result) {
  const XiBrTreeNode selected = FindSelected();
  if (!selected)
    return false;
  result = selected->GetPath(true);
  return true;
}

// ---- state

void XiBrTreeAbstractNodeImp::WriteStateRecord(XiResElementWriter& writer) {
  (void)writer.BeginById(kStatePath);
  (void)writer.AddValue(XiValue::InitFromString(GetPath(true)));
  (void)writer.BeginById(kExpanded);
  (void)writer.AddValue(XiValue::InitFromBool(IsExpanded()));
  (void)writer.BeginById(kStateEnabled);
  (void)writer.AddValue(XiValue::InitFromBool(IsEnabled()));
  (void)writer.BeginById(kStateHidden);
  (void)writer.AddValue(XiValue::InitFromBool(IsHidden()));
}

// A plain node writes nothing for itself and just gives its children the chance to do so.
void XiBrTreeAbstractNodeImp::SaveState(XiResElementWriter& writer) {
  for (const XiHierNode& child : Children())
    if (auto* node = NodeAs<XiBrTreeAbstractNodeImp>(child.Get()))
      node->SaveState(writer);
}

void XiBrTreeAbstractNodeImp::RestoreState(XiResNodeReader& reader, int32_t) {
  // A node that keeps no state of the entry's kind passes over it.
  reader.SkipRest();
  (void)reader.Next();
}

void XiBrTreeAbstractNodeImp::WriteDescription(XiResElementWriter& writer) {
  if (!IsRoot()) {
    XiExprContextImp* context = GetEvaluationContext();
    if (IsExpanded()) {
      (void)writer.BeginById(kExpanded);
      (void)writer.AddValue(XiValue::InitFromBool(1));
    }
    if (IsSelected()) {
      (void)writer.BeginById(kDescribedSelected);
      (void)writer.AddValue(XiValue::InitFromBool(1));
    }
    const XiValue key = ValueOf(key_, context);
    // Written when the key expression gives a value. If there is no key expression at all, the
    // text takes its place further down; a key expression without a result leaves the key out.
    if (key) {
      (void)writer.BeginById(kKey);
      (void)writer.AddValue(key);
    }
    XiValue text = ValueOf(text_, context);
    // As in StepText, a literal text is no longer in the expression and is taken from the drawn
    // element.
    if (!text) {
      const XiNodeTextElementImp* element = FindTextElement();
      text = XiValue::InitFromString(element ? element->GetText() : XiString());
    }
    (void)writer.BeginById(kDescribedText);
    (void)writer.AddValue(text);
    if (!key_.GetExpression()) {
      (void)writer.BeginById(kKey);
      (void)writer.AddValue(text);
    }
  }
  for (const XiHierNode& child : Children())
    if (auto* node = NodeAs<XiBrTreeAbstractNodeImp>(child.Get()))
      node->WriteDescription(writer);
}

// Applies one property through the public setters, so their side effects follow, such as
// collapsing on disabling or updating the parent's mark. False leaves an unknown id to the caller.
bool XiBrTreeAbstractNodeImp::SetStateFromMessage(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kStateEnabled: SetEnabled(reader.GetBool()); return true;
  case kExpanded: SetExpanded(reader.GetBool()); return true;
  case kStateHidden: SetHidden(reader.GetBool()); return true;
  default: return false;
  }
}

// ---- the action node

XiBrTreeNode XiBrTreeActionNodeImp::Read(XiResNodeReader& reader, const XiResVariableContext& scope,
                                         XiBrTreeImp* tree) {
  // The handle owns the new node while it is being read. A block without contents still gives a
  // node, with default state.
  const XiHandle<XiBrTreeActionNodeImp, XiHierNode> node(new XiBrTreeActionNodeImp(reader, tree, false));
  if (reader.IsComposite())
    while (reader.Next())
      if (!node->ReadActionNodeProperty(reader, scope))
        (void)reader.ReportUnexpectedProperty();
  return XiBrTreeNode(node.Get());
}

XiBrTreeActionNodeImp::XiBrTreeActionNodeImp(const XiBrTreeActionNodeImp& other)
    : XiBrTreeAbstractNodeImp(other), buttonFont_(other.buttonFont_), buttonActions_(other.buttonActions_),
      actions_(other.actions_) {
  Share(buttonText_, other.buttonText_);
}

XiBrTreeActionNodeImp::~XiBrTreeActionNodeImp() { actions_.Clear(); }

bool XiBrTreeActionNodeImp::ReadActionNodeProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  // The button block belongs to this class; everything else goes to the base class, whose false
  // makes Read report the property.
  if (reader.GetPropertyId() != kButton)
    return ReadNodeProperty(reader, scope);
  ReadButtonBlock(reader, scope);
  return true;
}

void XiBrTreeActionNodeImp::ReadButtonBlock(XiResNodeReader& reader, const XiResVariableContext& scope) {
  if (!reader.IsComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    // Inside the button block the text and font ids mean those of the button, although the same
    // ids outside it set the node's own.
    case kText: buttonText_.ReadFrom(reader); break;
    case kFont: (void)ReadResFont(reader, buttonFont_); break;
    case kButtonActions: XiResActionGroup::Create(buttonActions_, reader, scope); break;
    default: (void)reader.ReportUnexpectedProperty();
    }
  }
}

XiBrTreeNode XiBrTreeActionNodeImp::Clone() const { return XiBrTreeNode(new XiBrTreeActionNodeImp(*this)); }

XiNodeTextButtonElementImp* XiBrTreeActionNodeImp::FindButtonElement() const {
  for (const XiNodeElement& element : Elements())
    if (auto* button = NodeAs<XiNodeTextButtonElementImp>(element.Get()))
      return button;
  return nullptr;
}

void XiBrTreeActionNodeImp::BuildElements() {
  // Has to run first, because it clears the line; a button added earlier would be lost.
  XiBrTreeAbstractNodeImp::BuildElements();
  // Without actions no button is shown, even if a button text was read.
  if (!buttonActions_)
    return;
  XiExprContextImp* context = GetEvaluationContext();
  const XiValue text = ValueOf(buttonText_, context);
  const XiFont& font = buttonFont_ ? buttonFont_ : LineFont();
  auto* button = new XiNodeTextButtonElementImp(text ? text.AsString() : XiString(), font);
  const XiNodeElement element(button);
  button->SetAction(buttonActions_);
  AddElement(element);
  // From now on a literal button text lives in the element alone.
  DropLiteral(buttonText_);
}

void XiBrTreeActionNodeImp::ShowButtonText(XiExprContextImp& context) {
  XiNodeTextButtonElementImp* button = FindButtonElement();
  if (!button)
    return;
  // Sets an empty text when there is no value, so it must not be called for a literal that has
  // been dropped; both callers check for an expression first.
  const XiValue text = ValueOf(buttonText_, &context);
  button->SetText(text ? text.AsString() : XiString());
}

void XiBrTreeActionNodeImp::Bind(XiExprContextImp& context) {
  buttonActions_.BindIfSet(context);
  actions_.BindIfSet(context);
  XiBrBindArgument(buttonText_, context);
  XiBrTreeAbstractNodeImp::Bind(context);
}

void XiBrTreeActionNodeImp::UpdateElements() {
  XiBrTreeAbstractNodeImp::UpdateElements();
  XiExprContextImp* context = GetEvaluationContext();
  if (context && buttonText_.GetExpression())
    ShowButtonText(*context);
}

// The base class has already marked its own changes; the button text is handled here with its own
// call to MarkChanged.
bool XiBrTreeActionNodeImp::RefreshElements(const XiVariableList& changes) {
  bool changed = XiBrTreeAbstractNodeImp::RefreshElements(changes);
  XiExprContextImp* context = GetEvaluationContext();
  if (context && ArgumentDependsOn(buttonText_, changes, *context)) {
    ShowButtonText(*context);
    MarkChanged();
    changed = true;
  }
  return changed;
}

// The record is closed before the children write theirs, so the records of a branch stand one
// after another and not inside each other.
void XiBrTreeActionNodeImp::SaveState(XiResElementWriter& writer) {
  (void)writer.BeginById(kActionNode);
  WriteStateRecord(writer);
  (void)writer.End(kActionNode);
  XiBrTreeAbstractNodeImp::SaveState(writer);
}

void XiBrTreeActionNodeImp::RestoreState(XiResNodeReader& reader, int32_t id) {
  // An entry of another kind is left to the base class, which passes over it.
  if (id != kActionNode) {
    XiBrTreeAbstractNodeImp::RestoreState(reader, id);
    return;
  }
  while (reader.Next())
    if (reader.GetPropertyId() != kStatePath && !SetStateFromMessage(reader))
      (void)reader.ReportUnexpectedProperty();
}

void XiBrTreeActionNodeImp::WriteDescription(XiResElementWriter& writer) {
  (void)writer.BeginById(kActionNode);
  // Here the children are written inside the parent's element, so the description mirrors the
  // shape of the tree, unlike the saved state.
  XiBrTreeAbstractNodeImp::WriteDescription(writer);
  (void)writer.End(kActionNode);
}
