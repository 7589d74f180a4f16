#include "resources/project/XiStringTable.h"

#include "core/XiExpr.h"
#include "resources/nodes/XiResNode.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

//! Sets the flag for the length of one operation and clears it on every way out.
class FlagGuard {
public:
  explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagGuard() { flag_ = false; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

private:
  bool& flag_;
};

//! Steps over the content of the reader's current element when it is a
//! composite, so that the walk goes on with its next sibling.
void SkipContent(XiResNodeReader& reader) {
  if (!reader.IsComposite())
    return;
  const XiResNode composite = reader.GetCurrent();
  for (;;) {
    if (reader.Next()) {
      reader.SkipRest();
      continue;
    }
    // A false answer has left some composite: done once it is this one.
    if (!reader.GetOpen() || reader.GetLast().Get() == composite.Get())
      return;
  }
}

} // namespace

XiStringTable::XiStringTable() = default;

XiStringTable::~XiStringTable() = default;

void XiStringTable::Load(XiResNodeReader& reader) {
  loading_ = true;
  inLookup_ = false;
  while (reader.Next()) {
    if (reader.GetPropertyId() == kStringId)
      ParseString(reader);
    else
      (void)reader.ReportUnexpectedProperty(); // loading goes on with the next element
  }
  loading_ = false;
}

void XiStringTable::ParseString(XiResNodeReader& reader) {
  XiStringEntry entry;
  bool haveId = false;
  bool haveText = false;
  if (reader.ExpectComposite()) {
    while (reader.Next()) {
      switch (reader.GetPropertyId()) {
      case kIdId:
        entry.id = reader.GetShort();
        haveId = true;
        break;
      case kTextId:
        entry.origin = reader.GetCurrentOrigin();
        haveText = true;
        break;
      default:
        (void)reader.ReportError("Invalid property in string definition."); // and go on
        // Its content is no part of this definition.
        SkipContent(reader);
        break;
      }
    }
  }
  if (!haveId || !haveText) {
    (void)reader.ReportError("Incomplete string property."); // the entry is dropped
    return;
  }
  const int32_t id = entry.id;
  if (Find(id)) {
    XiString message;
    message.Format("Duplicate string ID: %d", id);
    (void)reader.ReportError(message); // the first definition stays
    return;
  }
  Insert(std::move(entry));
}

XiStringTable::Slot& XiStringTable::SlotOf(int32_t id) {
  // A multiplicative hash spreads ids that share their low bits; the index
  // is never full, so the probe ends at the id or at a free place.
  const size_t mask = slots_.size() - 1;
  size_t at = (static_cast<uint32_t>(id) * 0x9E3779B1u) & mask;
  while (slots_[at].entry >= 0 && slots_[at].id != id)
    at = (at + 1) & mask;
  return slots_[at];
}

XiStringEntry* XiStringTable::Find(int32_t id) {
  if (slots_.empty())
    return nullptr;
  const Slot& slot = SlotOf(id);
  return slot.entry >= 0 ? &entries_[static_cast<size_t>(slot.entry)] : nullptr;
}

void XiStringTable::Insert(XiStringEntry&& entry) {
  entries_.push_back(std::move(entry));
  if (entries_.size() * 2 > slots_.size()) {
    slots_.assign(std::max<size_t>(16, slots_.size() * 2), Slot());
    for (size_t index = 0; index < entries_.size(); ++index)
      SlotOf(entries_[index].id) = Slot{entries_[index].id, static_cast<int32_t>(index)};
    return;
  }
  const int32_t id = entries_.back().id;
  SlotOf(id) = Slot{id, static_cast<int32_t>(entries_.size() - 1)};
}

XiString XiStringTable::TextOf(const XiValue& value, const XiExpr& expression) {
  if (value)
    return value.AsString();
  // A Text written as an expression gives its value at this lookup.
  if (!expression)
    return XiString();
  const XiExprContext context(new XiExprContextImp(1));
  const XiValue result = expression->Evaluate(*context);
  return result ? result.AsString() : XiString();
}

bool XiStringTable::IsKeptCurrent(const XiStringEntry& entry) {
  uint64_t version = 0;
  return entry.kept && entry.keptStream->GetContentVersion(version) &&
         version == entry.keptVersion;
}

XiString XiStringTable::ReadTextPlain(XiStringEntry& entry, bool& formatsToItself) {
  if (!entry.detached && entry.origin && IsKeptCurrent(entry) && entry.value) {
    formatsToItself = entry.keptPlain;
    return entry.text;
  }
  XiString text = ReadText(entry);
  formatsToItself = !text.IsEmpty() && TextFormatsToItself(text);
  return text;
}

XiString XiStringTable::ReadText(XiStringEntry& entry) {
  if (entry.detached)
    return TextOf(entry.value, entry.expression);
  // A source that kept no origins cannot give the text again.
  if (!entry.origin)
    return XiString();
  if (IsKeptCurrent(entry))
    return entry.value ? entry.text : TextOf(entry.value, entry.expression);
  const XiResNode node = ReadAgain(entry);
  return node ? TextOf(node->GetValue(), node->GetExpression()) : XiString();
}

XiResNode XiStringTable::ReadAgain(XiStringEntry& entry) {
  entry.kept = false;
  entry.value = XiValue();
  entry.expression = XiExpr();
  entry.text = XiString();
  entry.keptPlain = false;
  const XiResStream& stream = entry.origin->GetStream();
  uint64_t version = 0;
  const bool counted = stream && stream->GetContentVersion(version);
  const XiResNode node = entry.origin->ReadNode();
  if (!node || !counted)
    return node;
  entry.kept = true;
  entry.keptStream = stream.Get();
  entry.keptVersion = version;
  entry.value = node->GetValue();
  entry.expression = node->GetExpression();
  entry.text = entry.value ? entry.value.AsString() : XiString();
  entry.keptPlain = !entry.text.IsEmpty() && TextFormatsToItself(entry.text);
  return node;
}

void XiStringTable::Detach() {
  const FlagGuard guard(inLookup_); // reports made while reading fall through this table
  // In the order of the ids, as the texts were always read here.
  std::vector<XiStringEntry*> byId;
  byId.reserve(entries_.size());
  for (XiStringEntry& entry : entries_)
    byId.push_back(&entry);
  std::sort(byId.begin(), byId.end(),
            [](const XiStringEntry* left, const XiStringEntry* right) { return left->id < right->id; });
  for (XiStringEntry* entry : byId) {
    if (entry->detached || !entry->origin)
      continue;
    // A Text kept from an unchanged container is what a read would give now.
    if (!IsKeptCurrent(*entry)) {
      const XiResNode node = entry->origin->ReadNode();
      entry->value = node ? node->GetValue() : XiValue();
      entry->expression = node ? node->GetExpression() : XiExpr();
    }
    entry->origin.Clear();
    entry->detached = true;
    entry->kept = false;
  }
}

XiString XiStringTable::Lookup(int32_t id) {
  if (loading_ || inLookup_)
    return XiString();
  const FlagGuard guard(inLookup_);
  XiStringEntry* entry = Find(id);
  return entry ? ReadText(*entry) : XiString();
}

XiString XiStringTable::LookupPlain(int32_t id, bool& formatsToItself) {
  formatsToItself = false;
  if (loading_ || inLookup_)
    return XiString();
  const FlagGuard guard(inLookup_);
  XiStringEntry* entry = Find(id);
  return entry ? ReadTextPlain(*entry, formatsToItself) : XiString();
}

XiStringTable* AddStringTable(XiResNodeReader& reader) {
  auto table = std::make_unique<XiStringTable>();
  table->Load(reader);
  XiStringTable* added = table.get();
  XiStringTableList::Catalogue().Add(std::move(table));
  return added;
}
