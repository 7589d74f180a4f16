#include "resources/nodes/XiResSchema.h"

#include "core/XiError.h"
#include "core/XiStringTableList.h"

#include <algorithm>

namespace {

//! Marks a composite as walked for the length of one recursive step; the
//! previous mark comes back afterwards, so nested walks keep the outer one.
class WalkGuard {
public:
  explicit WalkGuard(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
  ~WalkGuard() { flag_ = previous_; }
  WalkGuard(const WalkGuard&) = delete;
  WalkGuard& operator=(const WalkGuard&) = delete;

private:
  bool& flag_;
  bool previous_;
};

//! The index of the first definition in the list with exactly that name, or -1.
int32_t IndexOfName(const XiResPropertyList& list, const XiString& name) {
  for (int32_t index = 0; index < list.Count(); ++index) {
    if ((*list.SlotAt(index))->GetName().Equals(name))
      return index;
  }
  return -1;
}

} // namespace

XI_DEFINE_IDENTITY(XiResKeywordImp)
XI_DEFINE_IDENTITY(XiResBasePropertyImp)
XI_DEFINE_IDENTITY(XiResPropertyImp)
XI_DEFINE_IDENTITY(XiResKeywordPropertyImp)
XI_DEFINE_IDENTITY(XiResCompositePropertyImp)

// ---------------------------------------------------------------- keyword

XiResKeywordImp::XiResKeywordImp() = default;

XiResKeywordImp::XiResKeywordImp(int32_t textId, int32_t number)
    : name_(CatalogueText(textId)), id_(number) {}

XiResKeywordImp::XiResKeywordImp(const XiString& name, int32_t number) : name_(name), id_(number) {}

// ---------------------------------------------------------------- base property

XiResBasePropertyImp::XiResBasePropertyImp() = default;

XiResBasePropertyImp::XiResBasePropertyImp(int32_t textId, int32_t propertyId)
    : XiResKeywordImp(textId, propertyId) {}

XiResBasePropertyImp::XiResBasePropertyImp(const XiString& name, int32_t propertyId)
    : XiResKeywordImp(name, propertyId) {}

void XiResBasePropertyImp::CopyBase(const XiResBasePropertyImp& other) {
  name_ = other.name_;
  id_ = other.id_;
  hidden_ = other.hidden_;
  multiple_ = other.multiple_;
  required_ = other.required_;
  option21_ = other.option21_;
  isLabel_ = other.isLabel_;
  position_ = other.position_;
  text32_ = other.text32_;
  option35_ = other.option35_;
  number44_ = other.number44_;
  textMayBeExpression_ = other.textMayBeExpression_;
}

XiResKind XiResBasePropertyImp::GetKind() const { return XiResKind::TextOnly; }
XiString XiResBasePropertyImp::GetKeywordName(int32_t) const { return XiString(); }
int32_t XiResBasePropertyImp::GetKeywordNumber(const XiString&) const { return 0; }
void XiResBasePropertyImp::CollectKeywordNames(XiStringArray&) const {}
int32_t XiResBasePropertyImp::GetDefaultKeywordNumber() const { return 0; }
bool XiResBasePropertyImp::IsExpressionMayBeEmpty() const { return false; }
bool XiResBasePropertyImp::IsArgumentRequired() const { return false; }
bool XiResBasePropertyImp::AddKeyword(const XiResKeyword&) { return false; }
bool XiResBasePropertyImp::AddChild(const XiResBaseProperty&, bool) { return false; }
bool XiResBasePropertyImp::AddInclude(const XiResCompositeProperty&, int32_t) { return false; }
void XiResBasePropertyImp::AddPendingInclude(const XiResCompositeProperty&, const XiString&,
                                             const XiResErrorSink&, int32_t) {}
void XiResBasePropertyImp::SetExpressionMayBeEmpty(bool) {}

XiResBaseProperty XiResBasePropertyImp::FindChildById(int32_t, int32_t*) const {
  return XiResBaseProperty();
}

XiResBaseProperty XiResBasePropertyImp::FindChild(const XiString&, int32_t*) const {
  return XiResBaseProperty();
}

void XiResBasePropertyImp::CollectChildren(XiResPropertyList&) const {}
void XiResBasePropertyImp::CollectRequiredChildren(XiResPropertyList&) const {}
XiResKeyword XiResBasePropertyImp::FindKeyword(const XiString&) const { return XiResKeyword(); }
bool XiResBasePropertyImp::Contains(const XiResBaseProperty&) const { return false; }
bool XiResBasePropertyImp::ReportPendingIncludes() { return false; }
void XiResBasePropertyImp::Renumber() {}
int32_t XiResBasePropertyImp::CountChildren() const { return 0; }

// ---------------------------------------------------------------- simple property

XiResPropertyImp::XiResPropertyImp() = default;

XiResPropertyImp::XiResPropertyImp(int32_t textId, int32_t propertyId, XiResKind kind)
    : XiResBasePropertyImp(textId, propertyId), kind_(kind) {}

XiResPropertyImp::XiResPropertyImp(const XiString& name, int32_t propertyId, XiResKind kind)
    : XiResBasePropertyImp(name, propertyId), kind_(kind) {}

// ---------------------------------------------------------------- keyword property

XiResKeywordPropertyImp::XiResKeywordPropertyImp(int32_t textId, int32_t propertyId)
    : XiResBasePropertyImp(textId, propertyId) {}

XiResKeywordPropertyImp::XiResKeywordPropertyImp(const XiString& name, int32_t propertyId)
    : XiResBasePropertyImp(name, propertyId) {}

XiResKeywordPropertyImp::XiResKeywordPropertyImp(const XiResBasePropertyImp& other) {
  CopyBase(other);
}

XiString XiResKeywordPropertyImp::GetKeywordName(int32_t number) const {
  XiNamedSkipListIter<XiResKeyword> iter(keywords_);
  for (bool more = iter.First(); more; more = iter.Next()) {
    const XiResKeyword keyword = iter.CurrentHandle();
    if (keyword->GetId() == number)
      return keyword->GetName();
  }
  return XiString();
}

int32_t XiResKeywordPropertyImp::GetKeywordNumber(const XiString& name) const {
  const XiResKeyword keyword = keywords_.FindByName(name);
  return keyword ? keyword->GetId() : 0;
}

void XiResKeywordPropertyImp::CollectKeywordNames(XiStringArray& list) const {
  XiNamedSkipListIter<XiResKeyword> iter(keywords_);
  for (bool more = iter.First(); more; more = iter.Next()) {
    const XiResKeyword keyword = iter.CurrentHandle();
    if (!keyword->IsHidden())
      list.Append(keyword->GetName());
  }
}

int32_t XiResKeywordPropertyImp::GetDefaultKeywordNumber() const {
  return defaultKeyword_ ? defaultKeyword_->GetId() : 0;
}

bool XiResKeywordPropertyImp::AddKeyword(const XiResKeyword& keyword) {
  if (!keyword)
    return false;
  if (keywords_.Count() == 0)
    defaultKeyword_ = keyword;
  return keywords_.InsertHandle(keyword);
}

XiResKeyword XiResKeywordPropertyImp::FindKeyword(const XiString& name) const {
  return keywords_.FindByName(name);
}

// ---------------------------------------------------------------- composite

XiResCompositePropertyImp::XiResCompositePropertyImp() = default;

XiResCompositePropertyImp::XiResCompositePropertyImp(int32_t textId, int32_t propertyId)
    : XiResBasePropertyImp(textId, propertyId) {}

XiResCompositePropertyImp::XiResCompositePropertyImp(const XiString& name, int32_t propertyId)
    : XiResBasePropertyImp(name, propertyId) {}

XiResCompositePropertyImp::XiResCompositePropertyImp(const XiResBasePropertyImp& other) {
  CopyBase(other);
}

XiResCompositePropertyImp::~XiResCompositePropertyImp() {
  for (XiResCompositePropertyImp* includer : includedBy_) {
    if (includer != this)
      includer->DropIncludesOf(this);
  }
  for (const Include& include : includes_) {
    if (include.composite != this)
      include.composite->ForgetIncluder(this);
  }
}

void XiResCompositePropertyImp::DropIncludesOf(const XiResCompositePropertyImp* composite) {
  std::erase_if(includes_, [composite](const Include& include) { return include.composite == composite; });
}

void XiResCompositePropertyImp::ForgetIncluder(const XiResCompositePropertyImp* includer) {
  auto found = std::find(includedBy_.begin(), includedBy_.end(), includer);
  if (found != includedBy_.end())
    includedBy_.erase(found);
}

bool XiResCompositePropertyImp::AddChild(const XiResBaseProperty& definition, bool share) {
  if (!definition)
    return false;
  ResolvePending(definition);
  definition->SetPosition(nextPosition_);
  if (!share)
    ++nextPosition_;
  const XiString name = definition->GetName();
  XiNamedSkipListIter<XiResBaseProperty> iter(children_);
  if (iter.Seek(&name, &XiNamedSkipList<XiResBaseProperty>::CompareCellWithName, XiSkipSeek::kExact))
    iter.RemoveCurrentHandle();
  const bool inserted = children_.InsertHandle(definition);
  ResetFoundSlots();
  return inserted;
}

void XiResCompositePropertyImp::ResetFoundSlots() {
  // A few children are found as fast by searching them.
  constexpr int32_t kLeastChildren = 4;
  const int32_t count = children_.Count();
  if (count < kLeastChildren) {
    found_.reset();
    foundMask_ = 0;
    return;
  }
  uint32_t slots = 8;
  while (slots < 2 * static_cast<uint32_t>(count) && slots < (1U << 12))
    slots *= 2;
  if (!found_ || foundMask_ + 1 != slots) {
    found_ = std::make_unique<std::atomic<XiResBasePropertyImp*>[]>(slots);
    foundMask_ = slots - 1;
  }
  for (uint32_t index = 0; index < slots; ++index)
    found_[index].store(nullptr, std::memory_order_relaxed);
}

std::atomic<XiResBasePropertyImp*>* XiResCompositePropertyImp::FoundSlot(const XiString& name) const {
  if (!found_)
    return nullptr;
  // FNV-1a over the name with its ASCII letters in one case: names equal
  // but for the case of such letters share a slot.
  uint32_t hash = 2166136261U;
  for (const char* character = name.GetText(); *character; ++character) {
    const auto c = static_cast<unsigned char>(*character);
    hash = (hash ^ (c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c)) * 16777619U;
  }
  return &found_[hash & foundMask_];
}

void XiResCompositePropertyImp::ResolvePending(const XiResBaseProperty& definition) {
  // Only a composite can be included; a pending include of another kind of
  // definition stays pending and is reported as unresolved.
  const XiResCompositeProperty composite = XiResCompositeProperty::Cast(definition);
  if (!composite)
    return;
  for (size_t index = 0; index < pending_.size();) {
    if (!pending_[index].name.Equals(definition->GetName())) {
      ++index;
      continue;
    }
    const PendingInclude record = pending_[index];
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(index));
    (void)record.requester->AddInclude(composite, record.position); // always true for a composite
  }
}

bool XiResCompositePropertyImp::AddInclude(const XiResCompositeProperty& composite, int32_t position) {
  if (!composite)
    return false;
  if (position == 0)
    position = nextPosition_++;
  includes_.push_back(Include{composite.Get(), position});
  composite->includedBy_.push_back(this);
  if (composite->GetId() == -1 && composite->GetNumber44() != -1)
    number44_ = composite->GetNumber44();
  return true;
}

void XiResCompositePropertyImp::AddPendingInclude(const XiResCompositeProperty& requester,
                                                  const XiString& name, const XiResErrorSink& sink,
                                                  int32_t position) {
  pending_.push_back(PendingInclude{requester, name, sink, position});
}

XiResBaseProperty XiResCompositePropertyImp::FindChildById(int32_t propertyId, int32_t* position) const {
  XiNamedSkipListIter<XiResBaseProperty> iter(children_);
  for (bool more = iter.First(); more; more = iter.Next()) {
    XiResBaseProperty child = iter.CurrentHandle();
    if (child->GetId() != propertyId)
      continue;
    if (position)
      *position = child->GetPosition();
    return child;
  }
  return FindInIncludes(propertyId, nullptr, position);
}

XiResBaseProperty XiResCompositePropertyImp::FindChild(const XiString& name, int32_t* position) const {
  std::atomic<XiResBasePropertyImp*>* slot = FoundSlot(name);
  XiResBaseProperty child;
  if (slot) {
    XiResBasePropertyImp* found = slot->load(std::memory_order_relaxed);
    // Names are unique among the children as the search compares them.
    if (found && found->GetName().Compare(name, 1) == 0)
      child = XiResBaseProperty(found);
  }
  if (!child) {
    child = children_.FindByName(name);
    if (child && slot)
      slot->store(child.Get(), std::memory_order_relaxed);
  }
  if (!child)
    return FindInIncludes(0, &name, position);
  if (position)
    *position = child->GetPosition();
  return child;
}

XiResBaseProperty XiResCompositePropertyImp::FindInIncludes(int32_t propertyId, const XiString* name,
                                                            int32_t* position) const {
  const WalkGuard guard(walking_);
  for (const Include& include : includes_) {
    if (include.composite->walking_)
      continue;
    int32_t inner = 0;
    XiResBaseProperty found = name ? include.composite->FindChild(*name, &inner)
                                   : include.composite->FindChildById(propertyId, &inner);
    if (!found)
      continue;
    if (position)
      *position = include.position + inner - 1;
    return found;
  }
  return XiResBaseProperty();
}

void XiResCompositePropertyImp::CollectOwnChildren(XiResPropertyList& list) const {
  XiNamedSkipListIter<XiResBaseProperty> iter(children_);
  for (bool more = iter.First(); more; more = iter.Next())
    list.Append(iter.CurrentHandle());
}

void XiResCompositePropertyImp::Collect(XiResPropertyList& list, bool requiredOnly) const {
  const WalkGuard guard(walking_);
  for (const Include& include : includes_) {
    if (!include.composite->walking_)
      include.composite->Collect(list, requiredOnly);
  }
  XiNamedSkipListIter<XiResBaseProperty> iter(children_);
  for (bool more = iter.First(); more; more = iter.Next()) {
    XiResBaseProperty child = iter.CurrentHandle();
    if (requiredOnly && !child->IsRequired())
      continue;
    const int32_t index = IndexOfName(list, child->GetName());
    if (index < 0)
      list.Append(child);
    else
      *list.SlotAt(index) = child;
  }
}

void XiResCompositePropertyImp::CollectChildren(XiResPropertyList& list) const { Collect(list, false); }

void XiResCompositePropertyImp::CollectRequiredChildren(XiResPropertyList& list) const {
  Collect(list, true);
}

bool XiResCompositePropertyImp::Contains(const XiResBaseProperty& definition) const {
  if (!definition)
    return false;
  if (definition.Get() == this)
    return true;
  for (const Include& include : includes_) {
    if (include.composite == definition.Get())
      return true;
  }
  return children_.FindByName(definition->GetName()).Get() == definition.Get();
}

bool XiResCompositePropertyImp::ReportPendingIncludes() {
  const bool any = !pending_.empty();
  std::vector<PendingInclude> records;
  records.swap(pending_);
  for (const PendingInclude& record : records) {
    if (!record.sink)
      continue;
    XiString message;
    GetString(message, 604, record.name.GetText(), record.requester->GetName().GetText());
    (void)record.sink->Report(101, message); // every record is reported, refused or not
  }
  return any;
}

void XiResCompositePropertyImp::Renumber() {
  if (walking_)
    return;
  const WalkGuard guard(walking_);
  XiNamedSkipListIter<XiResBaseProperty> iter(children_);
  for (bool more = iter.First(); more; more = iter.Next())
    iter.CurrentHandle()->Renumber();
  int32_t offset = 0;
  for (Include& include : includes_) {
    include.position += offset;
    const int32_t span = include.composite->CountChildren() - 1;
    offset += span;
    for (bool more = iter.First(); more; more = iter.Next()) {
      XiResBaseProperty child = iter.CurrentHandle();
      if (child->GetPosition() > include.position)
        child->SetPosition(child->GetPosition() + span);
    }
  }
}

int32_t XiResCompositePropertyImp::CountChildren() const {
  const WalkGuard guard(walking_);
  int32_t count = children_.Count();
  for (const Include& include : includes_) {
    if (!include.composite->walking_)
      count += include.composite->CountChildren();
  }
  return count;
}
