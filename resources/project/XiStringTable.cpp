#include "resources/project/XiStringTable.h"

#include "core/XiExpr.h"
#include "resources/nodes/XiResNode.h"

#include <algorithm>
#include <memory>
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

XiStringTable::~XiStringTable() {
  for (const auto& [id, entry] : entries_)
    delete entry;
  entries_.clear();
}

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
  auto entry = std::make_unique<XiStringEntry>();
  bool haveId = false;
  bool haveText = false;
  if (reader.ExpectComposite()) {
    while (reader.Next()) {
      switch (reader.GetPropertyId()) {
      case kIdId:
        entry->id = reader.GetShort();
        haveId = true;
        break;
      case kTextId:
        entry->origin = reader.GetCurrentOrigin();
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
  if (!entries_.emplace(entry->id, entry.get()).second) {
    XiString message;
    message.Format("Duplicate string ID: %d", entry->id);
    (void)reader.ReportError(message); // the first definition stays
    return;
  }
  (void)entry.release(); // the table owns it now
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

XiString XiStringTable::ReadText(const XiStringEntry& entry) {
  if (entry.detached)
    return TextOf(entry.value, entry.expression);
  // A source that kept no origins cannot give the text again.
  if (!entry.origin)
    return XiString();
  const XiResNode node = entry.origin->ReadNode();
  return node ? TextOf(node->GetValue(), node->GetExpression()) : XiString();
}

void XiStringTable::Detach() {
  const FlagGuard guard(inLookup_); // reports made while reading fall through this table
  // In the order of the ids, as the texts were always read here.
  std::vector<XiStringEntry*> byId;
  byId.reserve(entries_.size());
  for (const auto& [id, entry] : entries_)
    byId.push_back(entry);
  std::sort(byId.begin(), byId.end(),
            [](const XiStringEntry* left, const XiStringEntry* right) { return left->id < right->id; });
  for (XiStringEntry* entry : byId) {
    if (entry->detached || !entry->origin)
      continue;
    const XiResNode node = entry->origin->ReadNode();
    entry->origin.Clear();
    entry->detached = true;
    if (!node)
      continue;
    entry->value = node->GetValue();
    entry->expression = node->GetExpression();
  }
}

XiString XiStringTable::Lookup(int32_t id) {
  if (loading_ || inLookup_)
    return XiString();
  const FlagGuard guard(inLookup_);
  const auto found = entries_.find(id);
  return found != entries_.end() ? ReadText(*found->second) : XiString();
}

XiStringTable* AddStringTable(XiResNodeReader& reader) {
  auto table = std::make_unique<XiStringTable>();
  table->Load(reader);
  XiStringTable* added = table.get();
  XiStringTableList::Catalogue().Add(std::move(table));
  return added;
}
