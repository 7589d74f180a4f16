#include "resources/project/XiStringTable.h"

#include "core/XiExpr.h"
#include "resources/nodes/XiResNode.h"

#include <algorithm>
#include <bit>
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
  int32_t id = -1;
  bool haveId = false;
  bool haveText = false;
  if (reader.ExpectComposite()) {
    while (reader.Next()) {
      switch (reader.GetPropertyId()) {
      case kIdId:
        id = reader.GetShort();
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
  if (Find(id) >= 0) {
    XiString message;
    message.Format("Duplicate string ID: %d", id);
    (void)reader.ReportError(message); // the first definition stays
    return;
  }
  Insert(id, std::move(entry));
}

static_assert(sizeof(XiStringSlot) == 32, "two places of the index share a cache line");

int64_t XiStringTable::Find(int32_t id) const {
  if (slots_.empty())
    return -1;
  const size_t at = PlaceOf(id);
  return slots_[at].used ? static_cast<int64_t>(at) : -1;
}

void XiStringTable::Insert(int32_t id, XiStringEntry&& entry) {
  if (static_cast<size_t>(count_ + 1) * 2 > slots_.size()) {
    std::vector<XiStringSlot> slots = std::exchange(slots_, std::vector<XiStringSlot>());
    std::vector<XiStringEntry> entries = std::exchange(entries_, std::vector<XiStringEntry>());
    slots_.resize(std::max<size_t>(16, slots.size() * 2));
    entries_.resize(slots_.size());
    shift_ = 32 - std::countr_zero(slots_.size());
    for (size_t from = 0; from < slots.size(); ++from) {
      if (!slots[from].used)
        continue;
      const size_t to = PlaceOf(slots[from].id);
      slots_[to] = std::move(slots[from]);
      entries_[to] = std::move(entries[from]);
    }
  }
  const size_t at = PlaceOf(id);
  slots_[at].id = id;
  slots_[at].used = true;
  entries_[at] = std::move(entry);
  ++count_;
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

XiString XiStringTable::ReadTextPlain(XiStringSlot& slot, XiStringEntry& entry, bool& formatsToItself) {
  // A kept Text is never detached and always has its origin.
  if (slot.keptValue && IsKeptCurrent(slot)) {
    formatsToItself = slot.keptPlain;
    return slot.text;
  }
  XiString text = ReadText(slot, entry);
  formatsToItself = !text.IsEmpty() && TextFormatsToItself(text);
  return text;
}

XiString XiStringTable::ReadText(XiStringSlot& slot, XiStringEntry& entry) {
  if (entry.detached)
    return TextOf(entry.value, entry.expression);
  // A source that kept no origins cannot give the text again.
  if (!entry.origin)
    return XiString();
  if (IsKeptCurrent(slot))
    return slot.keptValue ? slot.text : TextOf(entry.value, entry.expression);
  const XiResNode node = ReadAgain(slot, entry);
  return node ? TextOf(node->GetValue(), node->GetExpression()) : XiString();
}

XiResNode XiStringTable::ReadAgain(XiStringSlot& slot, XiStringEntry& entry) {
  slot.kept = false;
  slot.keptValue = false;
  slot.keptPlain = false;
  slot.text = XiString();
  entry.value = XiValue();
  entry.expression = XiExpr();
  const XiResStream& stream = entry.origin->GetStream();
  uint64_t version = 0;
  const bool counted = stream && stream->GetContentVersion(version);
  const XiResNode node = entry.origin->ReadNode();
  if (!node || !counted)
    return node;
  slot.kept = true;
  slot.keptStream = stream.Get();
  slot.keptVersion = version;
  entry.value = node->GetValue();
  entry.expression = node->GetExpression();
  slot.keptValue = entry.value.IsSet();
  slot.text = entry.value ? entry.value.AsString() : XiString();
  slot.keptPlain = !slot.text.IsEmpty() && TextFormatsToItself(slot.text);
  return node;
}

void XiStringTable::Detach() {
  const FlagGuard guard(inLookup_); // reports made while reading fall through this table
  // In the order of the ids, as the texts were always read here.
  std::vector<size_t> byId;
  byId.reserve(static_cast<size_t>(count_));
  for (size_t at = 0; at < slots_.size(); ++at) {
    if (slots_[at].used)
      byId.push_back(at);
  }
  std::sort(byId.begin(), byId.end(), [this](size_t left, size_t right) { return slots_[left].id < slots_[right].id; });
  for (const size_t at : byId) {
    XiStringSlot& slot = slots_[at];
    XiStringEntry& entry = entries_[at];
    if (entry.detached || !entry.origin)
      continue;
    // A Text kept from an unchanged container is what a read would give now.
    if (!IsKeptCurrent(slot)) {
      const XiResNode node = entry.origin->ReadNode();
      entry.value = node ? node->GetValue() : XiValue();
      entry.expression = node ? node->GetExpression() : XiExpr();
    }
    entry.origin.Clear();
    entry.detached = true;
    slot.kept = false;
    slot.keptValue = false;
    slot.keptPlain = false;
    slot.text = XiString();
  }
}

template <typename Read>
XiString XiStringTable::LookupWith(int32_t id, Read read) {
  if (loading_ || inLookup_)
    return XiString();
  const FlagGuard guard(inLookup_);
  const int64_t at = Find(id);
  if (at < 0)
    return XiString();
  return read(slots_[static_cast<size_t>(at)], entries_[static_cast<size_t>(at)]);
}

XiString XiStringTable::Lookup(int32_t id) {
  return LookupWith(id, [](XiStringSlot& slot, XiStringEntry& entry) { return ReadText(slot, entry); });
}

XiString XiStringTable::LookupPlain(int32_t id, bool& formatsToItself) {
  formatsToItself = false;
  if (loading_ || inLookup_ || slots_.empty())
    return XiString();
  // The place is found once for both ways of answering.
  const size_t at = PlaceOf(id);
  XiStringSlot& slot = slots_[at];
  if (!slot.used)
    return XiString();
  // A text kept from an unchanged source is answered without reading, so
  // nothing can report and ask this table again: no guard is needed.
  if (slot.keptValue && IsKeptCurrent(slot)) {
    formatsToItself = slot.keptPlain;
    return slot.text;
  }
  const FlagGuard guard(inLookup_);
  return ReadTextPlain(slot, entries_[at], formatsToItself);
}

XiStringTable* AddStringTable(XiResNodeReader& reader) {
  auto table = std::make_unique<XiStringTable>();
  table->Load(reader);
  XiStringTable* added = table.get();
  XiStringTableList::Catalogue().Add(std::move(table));
  return added;
}
