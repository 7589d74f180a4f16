/*
 * Keeps a resource as a tree of nodes, each with a schema definition and either a value, an
 * expression, a blob or children. Children stay sorted by their definition's position, while a
 * separate number records arrival order. Setters store first, drop the source text that no longer
 * matches and then post a notice, which goes to the node's clients and climbs from parent to
 * parent. Scope, clients, held notices and similar extras live in a watch object made on first
 * need. Readers take shorter paths that fill a null value directly while no notice can arrive.
 */
#include "resources/nodes/XiResNode.h"

#include "core/XiError.h"
#include "core/XiStringTableList.h"
#include "core/XiValueType.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

XI_DEFINE_IDENTITY(XiResNodeImp)

namespace {

// One hook for all nodes. The creating functions call it with each new node, and Attached links
// variable scopes only while it is set.
XiResNodeHook nodeHook = nullptr;

//! The value type a node of the kind holds; false for kinds without a value.
bool ValueTypeOfKind(XiResKind kind, XiTypeCode& code) {
  // A keyword is held as its number, so it shares LongInt with Long. For composite, expression,
  // binary and text-only kinds the code is left untouched and must not be used.
  switch (kind) {
  case XiResKind::Name:
  case XiResKind::String:
    code = XiTypeCode::VarString;
    return true;
  case XiResKind::Keyword:
  case XiResKind::Long:
    code = XiTypeCode::LongInt;
    return true;
  case XiResKind::Short:
    code = XiTypeCode::ShortInt;
    return true;
  case XiResKind::Double:
    code = XiTypeCode::Double;
    return true;
  case XiResKind::Bool:
    code = XiTypeCode::Boolean;
    return true;
  default:
    return false;
  }
}

XiString Quoted(const XiString& text) {
  XiString quoted("\"");
  quoted += text;
  quoted += '"';
  return quoted;
}

XiResNodeUpdate MakeUpdate(int32_t code, const XiResNode& node, const XiResNode& other) {
  return XiResNodeUpdate(new XiResNodeUpdateImp(code, node, other, node));
}

//! Whether copying the value into another of its type gives the value again:
//! a value that is not null (a null one keeps the old payload) of a text or
//! plain scalar type.
bool IsReplaceable(const XiValueImp& value) {
  if (value.IsNull())
    return false;
  switch (value.GetTypeCode()) {
  case XiTypeCode::VarString:
  case XiTypeCode::LongInt:
  case XiTypeCode::ShortInt:
  case XiTypeCode::Double:
  case XiTypeCode::Boolean: return true;
  default: return false;
  }
}

} // namespace

// ---------------------------------------------------------------- children

XiResNodeImp::ChildArray::~ChildArray() {
  // The member is emptied before the handles go, because releasing a child can run its destructor,
  // and whatever looks at this array meanwhile must not find half-destroyed slots.
  Block* block = std::exchange(block_, nullptr);
  if (block)
    FreeBlock(block);
}

XiResNodeImp::ChildArray::Block* XiResNodeImp::ChildArray::MakeBlock(int32_t capacity) {
  // Header and slots share one allocation. Only the first count slots ever hold constructed
  // handles; the rest up to capacity is raw memory.
  const size_t bytes = sizeof(Block) + static_cast<size_t>(capacity) * sizeof(XiResNode);
  // From malloc, so that Fit can cut a block down in place.
  void* memory = std::malloc(bytes);
  if (!memory)
    throw std::bad_alloc(); // as the global operator new would
  auto* block = static_cast<Block*>(memory);
  block->count = 0;
  block->capacity = capacity;
  return block;
}

void XiResNodeImp::ChildArray::FreeBlock(Block* block) {
  XiResNode* slots = block->Slots();
  for (int32_t index = 0; index < block->count; ++index)
    slots[index].~XiResNode();
  std::free(block);
}

// An index outside 0..count appends. The handle passed in must not lie in this array's own block,
// since growing can move the block before the handle is copied.
void XiResNodeImp::ChildArray::Insert(const XiResNode& node, int32_t index) {
  const int32_t count = Count();
  if (index < 0 || index > count)
    index = count;
  if (!block_) {
    // Room for two: most composites of a resource hold few children, and a
    // reader's Fit then finds nothing to cut.
    constexpr int32_t kFirstCapacity = 2;
    block_ = MakeBlock(kFirstCapacity);
  } else if (count == block_->capacity) {
    // The handles move with their block's bytes, as in Fit.
    const size_t bytes = sizeof(Block) + static_cast<size_t>(count) * 2 * sizeof(XiResNode);
    void* grown = std::realloc(block_, bytes);
    if (!grown)
      throw std::bad_alloc(); // as the global operator new would; the block stays as it was
    block_ = static_cast<Block*>(grown);
    // Doubling works because a block never has capacity 0: the first has 2, and Fit frees an empty
    // one. A block fitted to 5 children grows to 10 on the next insert.
    block_->capacity = count * 2;
  }
  XiResNode* slots = block_->Slots();
  if (index == count) {
    new (slots + count) XiResNode(node);
  } else {
    // The slot past the end is raw memory, so it is constructed; the others hold handles and are
    // assigned. Inserting at 1 among three children constructs slot 3 from slot 2, moves slot 1
    // into slot 2, then puts the node into slot 1.
    new (slots + count) XiResNode(std::move(slots[count - 1]));
    for (int32_t at = count - 1; at > index; --at)
      slots[at] = std::move(slots[at - 1]);
    slots[index] = node;
  }
  ++block_->count;
}

// The index is not checked and must name an existing child. The handle taken out lives until the
// method returns, so a node that dies with it does so when the array is already in order again.
void XiResNodeImp::ChildArray::RemoveAt(int32_t index) {
  XiResNode* slots = block_->Slots();
  const XiResNode removed = std::move(slots[index]);
  const int32_t last = --block_->count;
  for (int32_t at = index; at < last; ++at)
    slots[at] = std::move(slots[at + 1]);
  slots[last].~XiResNode();
}

void XiResNodeImp::ChildArray::Fit() {
  if (!block_ || block_->count == block_->capacity)
    return;
  if (block_->count == 0) {
    // With a count of 0 there are no handles to destroy. Cutting the block to its bare header
    // instead would leave capacity 0, which doubling in Insert could never raise.
    std::free(std::exchange(block_, nullptr));
    return;
  }
  // A handle is one pointer with nothing pointing at it, so the handles may
  // move with their block's bytes; malloc cuts a block down where it stands.
  const size_t bytes = sizeof(Block) + static_cast<size_t>(block_->count) * sizeof(XiResNode);
  void* cut = std::realloc(block_, bytes);
  if (!cut)
    return; // the block stays as it was, room and all
  block_ = static_cast<Block*>(cut);
  block_->capacity = block_->count;
}

// ---------------------------------------------------------------- construction

XiResNodeImp::XiResNodeImp(const XiResBaseProperty& definition, int32_t position, bool isRoot,
                           XiResNodeTypes* types)
    : isRoot_(isRoot ? 1 : 0), definition_(definition), position_(position) {
  // The expression and the value are constructed by hand, just one of them per node. The flag
  // holdsExpression_ records which, and the destructor relies on it, so it must not change during
  // the node's life.
  const XiResKind kind = definition_->GetKind();
  if (kind == XiResKind::Expression) {
    holdsExpression_ = 1;
    new (&expression_) XiExpr();
    return;
  }
  new (&value_) XiValue();
  XiTypeCode code = XiTypeCode::String;
  if (ValueTypeOfKind(kind, code))
    value_ = XiValue::InitOfType(types ? types->Of(code) : XiValueTypeImp::InitOfCode(code));
}

// Leaves holdsExpression_ alone and constructs the value, so it must not be called for a
// definition of kind Expression.
XiResNodeImp::XiResNodeImp(const XiResBaseProperty& definition, int32_t position, XiValue value)
    : isRoot_(0), definition_(definition), position_(position) {
  new (&value_) XiValue(std::move(value));
}

XiResNode XiResNodeImp::Create(const XiResBaseProperty& definition, int32_t position, bool isRoot,
                               XiResNodeTypes* types) {
  if (!definition)
    return XiResNode();
  XiResNode node(new XiResNodeImp(definition, position, isRoot, types));
  // The handle already holds the node here, so a hook that takes and drops a handle of its own
  // does not destroy it.
  if (nodeHook)
    nodeHook(node);
  return node;
}

XiResNode XiResNodeImp::CreateWithText(const XiResBaseProperty& definition, int32_t position,
                                       XiResNodeTypes& types, const char* text, size_t length) {
  if (!definition)
    return XiResNode();
  const XiResKind kind = definition->GetKind();
  // Names and strings get their value built from the text in one step, so the hook sees it already
  // in place. For the other kinds Create calls the hook first and the text is converted
  // afterwards.
  if (kind != XiResKind::Name && kind != XiResKind::String) {
    XiResNode node = Create(definition, position, false, &types);
    (void)node->SetValueOfText(text, length);
    return node;
  }
  XiResNode node(new XiResNodeImp(
      definition, position, XiValue::InitTextOfType(types.Of(XiTypeCode::VarString), text, length)));
  if (nodeHook)
    nodeHook(node);
  return node;
}

XiResNode XiResNodeImp::CreateWithLong(const XiResBaseProperty& definition, int32_t position,
                                       XiResNodeTypes& types, int32_t number) {
  if (!definition)
    return XiResNode();
  if (definition->GetKind() != XiResKind::Long) {
    XiResNode node = Create(definition, position, false, &types);
    // A node of another kind first tries to take the number as it is; if that is refused, SetValue
    // converts it to the node's type. A kind that holds no value stays without one.
    if (!node->SetReadNumber(XiTypeCode::LongInt, &number))
      (void)node->SetValue(XiValue::InitFromLong(number));
    return node;
  }
  XiValue value = XiValue::InitOfType(types.Of(XiTypeCode::LongInt));
  (void)value->StoreScalar(XiTypeCode::LongInt, &number); // a new value of the code always takes it
  XiResNode node(new XiResNodeImp(definition, position, std::move(value)));
  if (nodeHook)
    nodeHook(node);
  return node;
}

// Clients are told first, while the children and the value are still there. Children may outlive
// this node through other handles, so those that name it as parent lose that plain pointer;
// children owned elsewhere keep theirs.
XiResNodeImp::~XiResNodeImp() {
  ReleaseKeptText();
  for (int32_t index = 0; index < ClientCount(); ++index)
    (*watch_->clients.SlotAt(index))->NodeDestroyed();
  for (int32_t index = 0; index < children_.Count(); ++index) {
    XiResNodeImp* child = Child(index);
    if (child->parent_ == this)
      child->SetParentPointer(nullptr);
  }
  if (holdsExpression_)
    expression_.~XiExpr();
  else
    value_.~XiValue();
}

const XiResNodeImp::Watch& XiResNodeImp::NoWatch() {
  // A single empty object that lives as long as the program, so a reference to it can be answered
  // without making a watch for the node.
  static const Watch none;
  return none;
}

const XiValue& XiResNodeImp::NoValue() {
  static const XiValue none;
  return none;
}

const XiExpr& XiResNodeImp::NoExpression() {
  static const XiExpr none;
  return none;
}

// Makes the watch on first use. Code that only clears something tests watch_ first, so that a node
// without extras does not gain a watch just to store an empty entry.
XiResNodeImp::Watch& XiResNodeImp::Watched() {
  if (!watch_)
    watch_ = std::make_unique<Watch>();
  return *watch_;
}

void XiResNodeImp::SetScope(const XiResVariableContext& scope) {
  if (scope || watch_)
    Watched().scope = scope;
}

void XiResNodeImp::SetNodeHook(XiResNodeHook hook) { nodeHook = hook; }
XiResNodeHook XiResNodeImp::GetNodeHook() { return nodeHook; }

// ---------------------------------------------------------------- structure

XiResNode XiResNodeImp::FindChildById(int32_t propertyId) const {
  // Ids may repeat among children; the first in slot order is answered.
  for (int32_t index = 0; index < children_.Count(); ++index) {
    if (Child(index)->definition_->GetId() == propertyId)
      return ChildAt(index);
  }
  return XiResNode();
}

XiResNode XiResNodeImp::FindChildByNumber(uint16_t number) const {
  if (number >= children_.Count())
    return XiResNode();
  // The search runs from the end, so where children share a number the last one in slot order is
  // answered.
  for (int32_t index = children_.Count() - 1; index >= 0; --index) {
    if (Child(index)->number_ == number)
      return ChildAt(index);
  }
  return XiResNode();
}

int32_t XiResNodeImp::IndexOf(const XiResNodeImp* node) const {
  if (!node)
    return -1;
  // The child remembers the slot where it was last found. Inserts and removals do not update that,
  // and a child may sit under two parents, so the hint is used only if the slot really holds the
  // node. After slot 2 is removed, a child hinted at 5 is found at 4 by the scan and the hint is
  // renewed.
  const int32_t hint = node->indexHint_;
  if (hint >= 0 && hint < children_.Count() && Child(hint) == node)
    return hint;
  for (int32_t index = 0; index < children_.Count(); ++index) {
    if (Child(index) == node) {
      node->indexHint_ = index;
      return index;
    }
  }
  return -1;
}

int32_t XiResNodeImp::IndexOfChild(const XiResNode& node) const { return IndexOf(node.Get()); }

bool XiResNodeImp::IsChild(const XiResNode& node) const {
  if (!node)
    return false;
  // The parent pointer answers for owned children without a search, which keeps adding to a large
  // composite quick. Only a node that has ever taken a child without owning it needs to look
  // through the array.
  if (node->parent_ == this)
    return true;
  return mayHoldForeign_ && IndexOf(node.Get()) >= 0;
}

bool XiResNodeImp::Contains(const XiResNode& node) const {
  if (!node)
    return false;
  // Searches the whole subtree depth first, through children held without ownership too. The node
  // itself does not count as contained.
  for (int32_t index = 0; index < children_.Count(); ++index) {
    const XiResNode& child = *children_.SlotAt(index);
    if (child.Get() == node.Get() || child->Contains(node))
      return true;
  }
  return false;
}

XiResNode XiResNodeImp::GetParent() const { return XiResNode(parent_); }

XiResNode XiResNodeImp::GetRoot() const {
  // A node without a parent is its own root. The walk ends because the adding methods refuse a
  // node that is this one or an ancestor of it.
  const XiResNodeImp* top = this;
  while (top->parent_)
    top = top->parent_;
  return XiResNode(const_cast<XiResNodeImp*>(top));
}

bool XiResNodeImp::Equals(const XiResNode& other) const {
  if (!other)
    return false;
  const XiResBasePropertyImp& mine = *definition_;
  const XiResBasePropertyImp& theirs = *other->definition_;
  const XiResKind kind = mine.GetKind();
  if (kind != theirs.GetKind())
    return false;
  // Different names are still accepted when one of them is empty and the ids agree: an unnamed
  // definition with id 7 matches a named one with id 7, but two different names never match.
  if (!mine.GetName().Equals(theirs.GetName())) {
    const bool oneUnnamed = mine.GetName().IsEmpty() || theirs.GetName().IsEmpty();
    if (!oneUnnamed || mine.GetId() != theirs.GetId())
      return false;
  }
  if (kind == XiResKind::Composite) {
    if (children_.Count() != other->children_.Count())
      return false;
    // Children are compared pairwise in slot order, so the same children in another order make the
    // nodes unequal. Arrival numbers and source texts play no part.
    for (int32_t index = 0; index < children_.Count(); ++index) {
      if (!Child(index)->Equals(other->ChildAt(index)))
        return false;
    }
    return true;
  }
  if (kind == XiResKind::Expression) {
    const XiExpr& mineExpression = GetExpression();
    const XiExpr& theirExpression = other->GetExpression();
    if (!mineExpression || !theirExpression)
      return !mineExpression && !theirExpression;
    return mineExpression->Equals(theirExpression);
  }
  const XiValue& mineValue = GetValue();
  const XiValue& theirValue = other->GetValue();
  if (!mineValue || !theirValue)
    return !mineValue && !theirValue;
  return mineValue->Compare(*theirValue, kNullsFirst) == 0;
}

// ---------------------------------------------------------------- values

bool XiResNodeImp::TakesFirstValue() const {
  // Asks for a value object that exists and is null, and that no client could hear about; only
  // then may a setter skip the conversion, the comparison and the notice.
  return !holdsExpression_ && value_ && value_->IsNull() && !NoticeCanArrive();
}

// Answers false when the node cannot hold the value. An equal value answers true too, but then the
// source text stays and nothing is posted.
bool XiResNodeImp::SetValue(const XiValue& value) {
  if (holdsExpression_ || !value_ || !value)
    return false;
  // A value of the node's own code into a null value nobody would hear of
  // (a node just made): it differs from the null one, and converting it
  // first would give it again. A source text goes, as on every change.
  if (TakesFirstValue() && value_->StoreSameCode(*value)) {
    ClearSourceText();
    return true;
  }
  // The conversion goes into a scratch value of the node's type, so a value that cannot be
  // converted leaves the present one as it was.
  const XiValue converted = XiValue::InitOfType(value_->GetType());
  if (!converted || !value->AssignTo(*converted))
    return false;
  if (converted->Compare(*value_, kNullsFirst) == 0)
    return true;
  if (!NoticeCanArrive()) {
    // Nobody would see the notice or the value before it. A value that only
    // this node holds takes the converted one's place: copying it would give
    // that very value again.
    if (value_->ReferenceCount() == 1 && IsReplaceable(*converted))
      value_ = converted;
    else
      value_->CopyFrom(*converted);
    ClearSourceText();
    return true;
  }
  // CopyFrom overwrites the value in place, so the old one has to be copied before it. The copy
  // can be asked for just while Post runs and is dropped right after.
  Watched().previousValue = XiValue::InitCopy(*value_);
  value_->CopyFrom(*converted);
  ClearSourceText();
  Post(kResNodeChanged, XiResNode(this), XiResNode());
  watch_->previousValue.Clear();
  return true;
}

// False means nothing was stored or cleared, so a caller can still go the slower way through
// SetValue, as SetValueOfText does.
bool XiResNodeImp::SetReadText(const char* text, size_t length) {
  if (!TakesFirstValue() || !value_->StoreText(text, length))
    return false;
  ClearSourceText();
  return true;
}

bool XiResNodeImp::SetValueOfText(const char* text, size_t length) {
  // The text is given by its length and need not end in a null character; the std::string supplies
  // the ending that InitFromText needs.
  return SetReadText(text, length) || SetValue(XiValue::InitFromText(std::string(text, length).c_str()));
}

// The pointer must lead to a scalar of the type the code names, such as an int32_t for LongInt in
// CreateWithLong.
bool XiResNodeImp::SetReadNumber(XiTypeCode code, const void* number) {
  if (!TakesFirstValue() || !value_->StoreScalar(code, number))
    return false;
  ClearSourceText();
  return true;
}

bool XiResNodeImp::SetExpression(const XiExpr& expression) {
  if (!holdsExpression_)
    return false;
  if (!expression_ && !expression)
    return true;
  // An equal expression counts as no change: the old object and the source text stay, and no
  // notice is posted.
  if (expression_ && expression && expression_->Equals(expression))
    return true;
  expression_ = expression;
  ClearSourceText();
  Post(kResNodeChanged, XiResNode(this), XiResNode());
  return true;
}

bool XiResNodeImp::SetBinary(const XiBlob& blob) {
  if (GetKind() != XiResKind::Binary)
    return false;
  // The blob lives in the watch, and clearing one that was never set makes no watch. Blobs are not
  // compared, so each accepted call drops the source text and posts a change.
  if (blob || watch_)
    Watched().binary = blob;
  ClearSourceText();
  Post(kResNodeChanged, XiResNode(this), XiResNode());
  return true;
}

void XiResNodeImp::SetText(const XiString& text) {
  if (text.Equals(GetSourceText()))
    return;
  // A source text is held either as a pointer into a store or as a string in the watch, never
  // both, so the kept one goes before the string is set.
  ReleaseKeptText();
  Watched().text = text;
  hasText_ = 1;
  Post(kResNodeChanged, XiResNode(this), XiResNode());
}

void XiResNodeImp::SetText(XiResSourceTexts& store, const char* text, int32_t length) {
  // Keep answers null when the store does not take the text; the node then holds a string of its
  // own through the other SetText.
  const char* kept = store.Keep(text, length);
  if (!kept) {
    SetText(XiString(std::string(text, static_cast<size_t>(length)).c_str()));
    return;
  }
  // The present text is looked up in whichever of the two places holds it; a node with neither
  // compares as empty.
  const bool same = keptText_ ? std::strcmp(keptText_, kept) == 0
                              : (watch_ ? watch_->text : XiString()).EqualsText(kept);
  if (same) {
    // The node stays with the text it has, so the one just kept must be given back here or the
    // store would hold it with no owner.
    XiResSourceTexts::Release(kept);
    return;
  }
  ReleaseKeptText();
  if (watch_)
    watch_->text.Release();
  keptText_ = kept;
  hasText_ = 1;
  Post(kResNodeChanged, XiResNode(this), XiResNode());
}

void XiResNodeImp::ReleaseText() {
  // The pointer is set to null so that the text is given back only once. The flag hasText_ is left
  // to the caller, which either sets a new text or clears it.
  XiResSourceTexts::Release(keptText_);
  keptText_ = nullptr;
}

// Setters call this after a change of value, because Write prefers the source text and would
// otherwise write the old wording instead of the new value.
void XiResNodeImp::ClearSourceText() {
  if (!hasText_)
    return;
  ReleaseKeptText();
  if (watch_)
    watch_->text.Release();
  hasText_ = 0;
}

const XiResErrorReference& XiResNodeImp::GetErrorReference() const {
  if (line_ == kOwnReference)
    return errorReference_;
  // Made once: from then on the node answers the same reference.
  const auto& shared = static_cast<const XiResFileReferenceImp&>(*errorReference_);
  if (shared.GetLine() != line_)
    errorReference_ = XiResErrorReference(
        new XiResFileReferenceImp(shared.GetFileName(), line_, shared.GetResourceName()));
  line_ = kOwnReference;
  return errorReference_;
}

void XiResNodeImp::SetLineReference(const XiResErrorReference& shared, int32_t line) {
  // GetErrorReference later casts the shared reference to a file reference without checking, so
  // anything else is stored directly. So is a line equal to kOwnReference, which could not be told
  // from that mark.
  if (!shared || line == kOwnReference || !shared->IsKindOf(XiResFileReferenceImp::StaticClassId())) {
    SetErrorReference(shared);
    return;
  }
  errorReference_ = shared;
  line_ = line;
}

void XiResNodeImp::SetDefaultValue() {
  // A value the node's type cannot take leaves it null; a default is only a
  // starting point for the user.
  if (holdsExpression_) {
    // The default is stored directly, without a notice and without touching a source text.
    // AddMissingRequired calls this before the node has a parent.
    expression_ = XiExprFactory::MakeIdentifier("default_value");
    return;
  }
  switch (GetKind()) {
  case XiResKind::Name:
  case XiResKind::String:
    (void)ConvertValue(XiValue::InitFromText("default_value"), value_);
    return;
  case XiResKind::Keyword:
    (void)ConvertValue(XiValue::InitFromLong(definition_->GetDefaultKeywordNumber()), value_);
    return;
  case XiResKind::Short:
  case XiResKind::Long:
  case XiResKind::Double:
  case XiResKind::Bool:
    (void)ConvertValue(XiValue::InitFromLong(0), value_);
    return;
  default:
    return;
  }
}

// ---------------------------------------------------------------- texts

XiString XiResNodeImp::ValueAsText() const {
  const XiValue& value = GetValue();
  return value ? value->ToString() : XiString();
}

XiString XiResNodeImp::ExpressionText() const {
  const XiExpr& expression = GetExpression();
  return expression ? expression->GetTextInStyle(XiExprStyle::Script) : XiString();
}

XiString XiResNodeImp::KeywordNameOfValue() const {
  return definition_->GetKeywordName(GetValue().AsLong());
}

XiString XiResNodeImp::ElementName() const {
  if (!definition_->GetName().IsEmpty())
    return definition_->GetName();
  // A definition without a name is shown by its id, so id 42 gives PROP42.
  XiString name;
  name.Format("PROP%ld", static_cast<long>(definition_->GetId()));
  return name;
}

XiString XiResNodeImp::GetText() const {
  // The wording from the source is preferred; an empty one falls back to the text made from the
  // value.
  const XiString text = GetSourceText();
  return text.IsEmpty() ? GetValueText() : text;
}

XiString XiResNodeImp::GetValueText() const {
  switch (GetKind()) {
  case XiResKind::Composite:
    // A composite is represented by its first label child. If that child is itself a composite,
    // the search goes on among its children; without a label the text is empty.
    for (int32_t index = 0; index < children_.Count(); ++index) {
      if (Child(index)->definition_->IsLabel())
        return Child(index)->GetValueText();
    }
    return XiString();
  case XiResKind::Keyword:
    return KeywordNameOfValue();
  case XiResKind::String:
    return Quoted(ValueAsText());
  case XiResKind::Short:
  case XiResKind::Long:
    return ValueAsText();
  case XiResKind::Bool:
    return CatalogueText(GetValue().AsBool() ? 530 : 531);
  default:
    // Names and doubles end up here with a value. An expression node has none and shows its script
    // text.
    if (GetValue())
      return ValueAsText();
    return ExpressionText();
  }
}

XiString XiResNodeImp::GetQuotedValueText() const {
  // Names, keywords and expressions stay bare here, unlike in GetValueText, which quotes strings
  // only. The remaining kinds are quoted, and one without a value gives an empty pair of quotes.
  switch (GetKind()) {
  case XiResKind::TextOnly:
    return XiString();
  case XiResKind::Name:
    return ValueAsText();
  case XiResKind::Keyword:
    return KeywordNameOfValue();
  case XiResKind::Expression:
    return ExpressionText();
  default:
    return GetValue() ? Quoted(ValueAsText()) : XiString("\"\"");
  }
}

XiString XiResNodeImp::ToText(int32_t mode, int32_t depth) const {
  // A node with id 0 is written as a comment, whatever its kind and without its children.
  if (definition_->GetId() == 0) {
    XiString comment("/* ");
    comment += GetValueText();
    comment += " */";
    return comment;
  }
  const char* separator = mode == 1 ? "\n" : " ";
  XiString indent;
  if (mode == 1) {
    for (int32_t level = 0; level < depth; ++level)
      indent += "  ";
  }
  const XiResKind kind = GetKind();
  XiString text;
  // The root adds neither a name nor braces but still counts as a level. In mode 1 at depth 0 its
  // child composite is indented by two spaces, the values in that by four, and the closing brace
  // by two again. Other modes put everything on one line.
  if (!isRoot_) {
    text = indent;
    text += ElementName();
    if (kind == XiResKind::Composite) {
      text += " {";
    } else if (kind == XiResKind::TextOnly) {
      text += "()";
    } else {
      text += "( ";
      text += GetValueText();
      text += " )";
    }
  }
  for (int32_t index = 0; index < children_.Count(); ++index) {
    text += separator;
    text += Child(index)->ToText(mode, depth + 1);
  }
  if (kind == XiResKind::Composite && !isRoot_) {
    text += separator;
    text += indent;
    text += "}";
  }
  return text;
}

// ---------------------------------------------------------------- children

bool XiResNodeImp::AddChild(const XiResNode& node, bool owned) {
  // Taking in itself or an ancestor would close a ring, and the walks along the parent pointers
  // and down the children would never end.
  if (!node || IsChild(node) || IsSelfOrAncestor(node.Get()))
    return false;
  // Searching from the end puts a node behind those of equal position, and quickly so when
  // children arrive in order. Adding position 3 to children at 1, 3, 3, 5 gives slot 3, before the
  // 5.
  int32_t index = children_.Count();
  while (index > 0 && Child(index - 1)->position_ > node->position_)
    --index;
  InsertChildAt(index, node);
  // A child held without ownership keeps the number it already has. The number is given before
  // Attached posts, so clients see it.
  if (owned)
    node->number_ = nextNumber_++;
  Attached(node, owned);
  return true;
}

// The index is a wish: the node goes there only if the children stay sorted by position, otherwise
// to the nearest slot that keeps them so.
bool XiResNodeImp::InsertAt(int32_t index, const XiResNode& node, bool owned) {
  if (!node || IsChild(node) || IsSelfOrAncestor(node.Get()))
    return false;
  const int32_t count = children_.Count();
  if (index > count)
    return false;
  // A negative index means the slot of the last child, not the end. In an empty node it stays -1
  // and the node goes into slot 0.
  if (index < 0)
    index = count - 1;
  node->number_ = nextNumber_++;
  const int32_t position = node->position_;
  int32_t slot = count;
  if (count > 0 && index >= 0) {
    slot = index;
    // No child stands at the end, so the last one decides: if its position is higher, the walk
    // back starts from it, otherwise the -1 becomes a plain append.
    if (slot == count)
      slot = Child(count - 1)->position_ > position ? count - 1 : -1;
    if (slot < 0) {
      slot = count;
    } else if (Child(slot)->position_ > position) {
      // With children at positions 1, 2, 2, 4 and a new node of position 2, index 4 leads back to
      // slot 3, index 0 leads forward to slot 1, and index 2 is kept because the positions are
      // equal.
      while (slot > 0 && Child(slot - 1)->position_ > position)
        --slot;
    } else if (Child(slot)->position_ < position) {
      while (slot < count && Child(slot)->position_ < position)
        ++slot;
    }
  }
  InsertChildAt(slot, node);
  Attached(node, owned);
  return true;
}

bool XiResNodeImp::InsertAfter(const XiResNode& previous, const XiResNode& node, bool owned) {
  // Without a previous node the wish is the front. The position order still overrules either wish,
  // and a previous node that is not a child here is refused.
  if (!previous)
    return InsertAt(0, node, owned);
  const int32_t index = IndexOf(previous.Get());
  if (index < 0)
    return false;
  return InsertAt(index + 1, node, owned);
}

bool XiResNodeImp::InsertWithNumber(uint16_t number, const XiResNode& node, bool owned, bool byAdd) {
  const int32_t count = children_.Count();
  if (number > count)
    number = static_cast<uint16_t>(count);
  if (byAdd) {
    if (!AddChild(node, owned))
      return false;
  } else {
    if (!node || IsChild(node) || IsSelfOrAncestor(node.Get()))
      return false;
    const int32_t position = node->position_;
    int32_t slot = 0;
    while (slot < count && Child(slot)->position_ < position)
      ++slot;
    // Among children of the same position, those with lower numbers stay in front of the new one.
    while (slot < count && Child(slot)->position_ == position && Child(slot)->number_ < number)
      ++slot;
    InsertChildAt(slot, node);
    // The numbers from k on move up by one, so the next free number does too.
    ++nextNumber_;
    Attached(node, owned);
  }
  // Makes room for the number. Inserting as 1 among children numbered 0, 1, 2 turns them into 0,
  // 2, 3. The new node is in the array too and may be counted up with them, which is why its own
  // number is set last.
  for (int32_t index = children_.Count() - 1; index >= 0; --index) {
    if (Child(index)->number_ >= number)
      ++Child(index)->number_;
  }
  node->number_ = number;
  return true;
}

bool XiResNodeImp::RemoveChild(const XiResNode& node) {
  const int32_t index = IndexOf(node.Get());
  if (index < 0)
    return false;
  // The caller's reference may be the very slot that RemoveAt shifts, so a handle of its own keeps
  // the node known and alive up to the notice.
  const XiResNode removed = node;
  // Closes the gap: after removing number 1 from 0, 1, 2, 3 the others have 0, 1, 2, and the next
  // free number goes down with them.
  for (int32_t at = 0; at < children_.Count(); ++at) {
    if (Child(at)->number_ > removed->number_)
      --Child(at)->number_;
  }
  --nextNumber_;
  // A child owned by another parent keeps that parent and its scopes.
  const bool ownedHere = removed->parent_ == this;
  if (ownedHere)
    removed->SetParentPointer(nullptr);
  children_.RemoveAt(index);
  // A null scope unhooks the scopes in the removed subtree from those above it.
  if (ownedHere)
    removed->LinkScopes(XiResVariableContext());
  Post(kResChildRemoved, removed, XiResNode(this));
  return true;
}

void XiResNodeImp::Delete() {
  // Taking this node out of its parent may drop the last other handle, so it holds itself until
  // the end.
  const XiResNode self(this);
  std::vector<XiResNode> children;
  for (int32_t index = 0; index < children_.Count(); ++index)
    children.push_back(ChildAt(index));
  for (const XiResNode& child : children) {
    // Clients hear of each removal and may change the children meanwhile. The loop therefore runs
    // over a copy and looks up every child again, passing over those already gone.
    const int32_t index = IndexOf(child.Get());
    if (index < 0)
      continue;
    if (child->parent_ == this)
      child->SetParentPointer(nullptr);
    children_.RemoveAt(index);
    Post(kResChildRemoved, child, self);
  }
  // The parent posts the removal of this node. A root without a parent has nobody to do that and
  // tells its own clients.
  if (parent_)
    (void)parent_->RemoveChild(self); // this node is its child: always true
  else if (isRoot_)
    Post(kResChildRemoved, self, XiResNode());
}

void XiResNodeImp::Attached(const XiResNode& node, bool owned) {
  // Set before anything else can ask IsChild, which would miss a child with another parent if this
  // flag were not up.
  if (!owned && node->parent_ != this)
    mayHoldForeign_ = true;
  if (owned) {
    node->SetParentPointer(this);
    if (nodeHook) {
      if (XiResVariableContextImp* scope = NearestScope())
        node->LinkScopes(XiResVariableContext(scope));
    }
  }
  // Posted last, so that clients find the child in the array with its parent and scopes already
  // linked.
  Post(kResChildInserted, node, XiResNode());
}

XiResVariableContextImp* XiResNodeImp::NearestScope() const {
  // The search begins at this node itself, so its own scope comes before those of its ancestors.
  for (const XiResNodeImp* walk = this; walk; walk = walk->parent_) {
    if (walk->watch_ && walk->watch_->scope)
      return walk->watch_->scope.Get();
  }
  return nullptr;
}

void XiResNodeImp::LinkScopes(const XiResVariableContext& scope) {
  // The walk stops at the first scope on each branch: deeper scopes hang below that one and must
  // keep it as their parent. Nodes without a scope pass the call to their children.
  if (watch_ && watch_->scope) {
    watch_->scope->SetParent(scope);
    return;
  }
  for (int32_t index = 0; index < children_.Count(); ++index)
    Child(index)->LinkScopes(scope);
}

void XiResNodeImp::ClearScopes() {
  if (watch_)
    watch_->scope.Clear();
  // Unlike LinkScopes, this goes on below a node that had a scope and reaches the whole subtree.
  for (int32_t index = 0; index < children_.Count(); ++index)
    Child(index)->ClearScopes();
}

// ---------------------------------------------------------------- schema checks

bool XiResNodeImp::CanAddTo(const XiResNode& parent) const {
  if (definition_->IsMultiple() || !parent)
    return true;
  // Definitions are compared by identity, so another definition of the same name does not stand in
  // the way. A definition that allows several, or no parent at all, needs no search.
  for (int32_t index = 0; index < parent->children_.Count(); ++index) {
    if (parent->Child(index)->definition_.Get() == definition_.Get())
      return false;
  }
  return true;
}

void XiResNodeImp::StrikeRequired(XiResPropertyList& list) const {
  if (!definition_->IsRequired())
    return;
  for (int32_t index = 0; index < list.Count(); ++index) {
    // Strikes at most one entry, matched by identity; further children of the same definition find
    // nothing left to strike.
    if (list.SlotAt(index)->Get() == definition_.Get()) {
      list.RemoveAt(index);
      return;
    }
  }
}

void XiResNodeImp::CollectMissingRequired(XiResPropertyList& missing) const {
  if (GetKind() != XiResKind::Composite)
    return;
  // Starts from all required definitions and strikes those that have a child: with A, B and C
  // required and children A and C, B remains. Only direct children are looked at.
  definition_->CollectRequiredChildren(missing);
  for (int32_t index = 0; index < children_.Count(); ++index)
    Child(index)->StrikeRequired(missing);
}

bool XiResNodeImp::CheckRequired(const XiResErrorSink& sink, const XiResStream& stream) const {
  XiResPropertyList missing(10);
  CollectMissingRequired(missing);
  if (missing.Count() == 0)
    return true;
  // The place is asked of the stream only when something is missing, so a complete composite costs
  // no reference.
  XiResErrorReference reference;
  if (stream)
    reference = stream->MakeReference();
  for (int32_t index = 0; index < missing.Count(); ++index) {
    XiString message;
    // The text takes the missing property's name first and the composite's name second.
    GetString(message, 626, (*missing.SlotAt(index))->GetName().GetText(),
              definition_->GetName().GetText());
    if (reference)
      message = reference->Describe(message);
    // Every missing property is reported, whether or not the sink keeps it.
    if (sink)
      (void)sink->Report(101, message);
  }
  return false;
}

void XiResNodeImp::AddMissingRequired() {
  XiResPropertyList missing(10);
  CollectMissingRequired(missing);
  for (int32_t index = 0; index < missing.Count(); ++index) {
    const XiResBaseProperty& required = *missing.SlotAt(index);
    // A definition that requires itself further down would never end.
    bool onPath = false;
    // Begins with this node's own definition and climbs to the root. A required definition found
    // on the way is left out, which ends the recursion.
    for (const XiResNodeImp* walk = this; walk && !onPath; walk = walk->parent_)
      onPath = walk->definition_.Get() == required.Get();
    if (onPath)
      continue;
    // The definition's own position serves as a fallback; the position under which this composite
    // knows the name replaces it if found.
    int32_t position = required->GetPosition();
    (void)definition_->FindChild(required->GetName(), &position); // position stays when not found
    const XiResNode child = Create(required, position, false);
    // The default is in place before the insertion is announced, so clients do not see the child
    // without it.
    child->SetDefaultValue();
    (void)AddChild(child, true); // a new node is never a child yet
    // Must follow AddChild: the check for definitions on the path climbs the parent pointers,
    // which the child has only from then on.
    child->AddMissingRequired();
  }
}

// ---------------------------------------------------------------- writing

bool XiResNodeImp::Write(const XiResOutput& writer, bool includeRoot, bool byNumber) const {
  if (!writer)
    return false;
  XiResOutputImp& output = *writer;
  const XiResKind kind = GetKind();
  // A leaf with source text is written with that wording unless the output asks for values only.
  // Composites are always written from their children.
  if (hasText_ && kind != XiResKind::Composite && !output.WritesValuesOnly()) {
    if (definition_->GetId() == kResRawTextId)
      return output.WriteRawText(GetSourceText());
    return output.WriteName(definition_, GetSourceText());
  }
  if (kind != XiResKind::Composite)
    return WriteValue(output);
  // The root gets its enclosing begin and end only on request; any other composite always has
  // them. A failed write ends the whole run at once, without closing composites already begun.
  const bool enclosed = !isRoot_ || includeRoot;
  if (enclosed && !output.BeginComposite(definition_))
    return false;
  if (!WriteChildren(writer, includeRoot, byNumber))
    return false;
  return enclosed ? output.EndComposite() : true;
}

bool XiResNodeImp::WriteValue(XiResOutputImp& output) const {
  switch (GetKind()) {
  case XiResKind::TextOnly:
    return output.WriteName(definition_, XiString());
  case XiResKind::Name:
    return output.WriteName(definition_, ValueAsText());
  case XiResKind::Keyword:
    return output.WriteKeyword(definition_, static_cast<int16_t>(GetValue().AsLong()));
  case XiResKind::String:
    return output.WriteString(definition_, ValueAsText());
  case XiResKind::Short:
    return output.WriteShort(definition_, GetValue().AsShort());
  case XiResKind::Long:
    return output.WriteLong(definition_, GetValue().AsLong());
  case XiResKind::Double:
    return output.WriteDouble(definition_, GetValue().AsDouble());
  case XiResKind::Bool:
    return output.WriteBool(definition_, GetValue().AsBool());
  case XiResKind::Expression:
    // Statements share the Expression kind with other expressions; the id alone tells which way of
    // writing they need.
    if (definition_->GetId() == kResStatementId)
      return output.WriteStatement(definition_, GetExpression());
    return output.WriteExpression(definition_, GetExpression());
  case XiResKind::Binary:
    return output.WriteBinary(definition_, GetBinary());
  default:
    return true;
  }
}

bool XiResNodeImp::WriteChildren(const XiResOutput& writer, bool includeRoot, bool byNumber) const {
  // Only this list of pointers is sorted, so the children keep their slots. Children with numbers
  // 2, 0, 1 are written as 0, 1, 2 by number, and equal numbers stay in slot order.
  std::vector<const XiResNodeImp*> order;
  order.reserve(static_cast<size_t>(children_.Count()));
  for (int32_t index = 0; index < children_.Count(); ++index)
    order.push_back(Child(index));
  // By number is arrival order. Every child is written once even where the
  // numbers have gaps or repeats (children added without ownership).
  if (byNumber) {
    std::stable_sort(order.begin(), order.end(), [](const XiResNodeImp* left, const XiResNodeImp* right) {
      return left->number_ < right->number_;
    });
  }
  for (const XiResNodeImp* child : order) {
    if (!child->Write(writer, includeRoot, byNumber))
      return false;
  }
  return true;
}

// ---------------------------------------------------------------- notices

void XiResNodeImp::PostArriving(int32_t code, const XiResNode& node, const XiResNode& other) {
  Notify(MakeUpdate(code, node, other));
}

void XiResNodeImp::Notify(const XiResNodeUpdate& update) {
  // Notices to a suspended node are dropped for good, not queued.
  if (!update || suppressed_)
    return;
  if (batchDepth_ < 1) {
    Dispatch(update);
    return;
  }
  Watch& watch = Watched();
  // Inside a batch the notice is merged into a queue, which is made for the first one held back;
  // EndBatch delivers it later.
  if (!watch.pending)
    watch.pending = std::make_unique<XiResNodeUpdateQueue>();
  watch.pending->Merge(update);
}

void XiResNodeImp::Dispatch(const XiResNodeUpdate& update) {
  const XiResNode self(this);
  // Changes that clients make while being told are held back by this batch, so every client hears
  // of this notice before any that follow from it.
  BeginBatch();
  std::vector<XiResNodeClient> clients;
  clients.reserve(static_cast<size_t>(ClientCount()));
  // Clients may add or remove clients when called, so the loop works on a copy. One removed
  // meanwhile is still told of this notice.
  for (int32_t index = 0; index < ClientCount(); ++index)
    clients.push_back(*watch_->clients.SlotAt(index));
  for (const XiResNodeClient& client : clients) {
    if (client->Wants(*update))
      client->NodeChanged(self, update);
  }
  if (parent_) {
    // The same update object is rewritten for the parent: there it is a plain change that came
    // through this child. Whoever keeps the object therefore finds other contents in it later.
    update->SetCode(kResNodeChanged);
    update->SetNode2(self);
    parent_->Notify(update);
  }
  EndBatch();
}

void XiResNodeImp::AddClient(const XiResNodeClient& client) {
  if (client)
    Watched().clients.Append(client);
}

void XiResNodeImp::RemoveClient(const XiResNodeClient& client) {
  for (int32_t index = 0; index < ClientCount(); ++index) {
    // Takes out one entry only; a client added twice is told twice and has to be removed twice.
    if (watch_->clients.SlotAt(index)->Get() == client.Get()) {
      watch_->clients.RemoveAt(index);
      return;
    }
  }
}

// Batches nest, and held notices go out at the outermost end: after two begins, the first EndBatch
// only counts down and the second delivers.
void XiResNodeImp::BeginBatch() {
  if (batchDepth_ < kMaxBatchDepth)
    ++batchDepth_;
}

void XiResNodeImp::EndBatch() {
  // After Suspend, the next end lifts the suspension instead of counting down, so Suspend takes
  // the place of a BeginBatch. One kResNoticesResumed stands for everything dropped in between.
  if (suppressed_) {
    suppressed_ = 0;
    Post(kResNoticesResumed, XiResNode(this), XiResNode());
    return;
  }
  // A client told of the held notices may drop the last other handle of this
  // node: it is held until its count is down.
  XiResNode self;
  if (batchDepth_ == 1) {
    self = XiResNode(this);
    // The depth is still 1 here, so each Dispatch raises it to 2 and its own EndBatch merely
    // counts down. Notices that arrive during delivery join the queue and are taken by this same
    // loop, which runs until nothing is left.
    while (watch_ && watch_->pending && !watch_->pending->IsEmpty())
      Dispatch(watch_->pending->TakeFirst());
  }
  // An unpaired end must not leave the node below zero, where a later batch
  // would no longer hold anything back.
  if (batchDepth_ > 0)
    --batchDepth_;
}

void XiResNodeImp::Suspend() { suppressed_ = 1; }

// Children announce before their parent. Both lists are copied first, since a client may change
// the tree or the clients when it is told.
void XiResNodeImp::AnnounceClose() {
  const XiResNode self(this);
  std::vector<XiResNode> children;
  for (int32_t index = 0; index < children_.Count(); ++index)
    children.push_back(ChildAt(index));
  for (const XiResNode& child : children)
    child->AnnounceClose();
  std::vector<XiResNodeClient> clients;
  for (int32_t index = 0; index < ClientCount(); ++index)
    clients.push_back(*watch_->clients.SlotAt(index));
  for (const XiResNodeClient& client : clients) {
    // A client told earlier may have removed this one, which must then not be called any more.
    bool present = false;
    for (int32_t index = 0; index < ClientCount() && !present; ++index)
      present = watch_->clients.SlotAt(index)->Get() == client.Get();
    if (!present)
      continue;
    // Each client gets an update of its own, sent directly and not through Notify, so neither a
    // batch nor a suspension holds it back and it does not climb to the parent.
    const XiResNodeUpdate update(new XiResNodeUpdateImp(kResTreeClosing, XiResNode(), XiResNode(), XiResNode()));
    if (client->Wants(*update))
      client->NodeChanged(self, update);
  }
}
