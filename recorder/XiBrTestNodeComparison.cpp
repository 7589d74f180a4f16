// The comparison of a saved node tree with the tree that describes the same
// windows now. Children are paired by property and, for the kinds that have
// one, by key property (a window by its name, a list row by its key) or, for a
// value-keyed property, by value; what has no partner was deleted or inserted,
// a partner with another value differs, a composite partner is compared in
// turn. Each difference is one ReplayError row and one record in the list.
#include "recorder/XiBrTestNodeIndex.h"
#include "recorder/XiBrTestRecorder.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

//! The key property id of each keyed node kind.
constexpr std::array<std::pair<int32_t, int32_t>, 19> kKeyProperties{{
    {1003, 1004}, {3002, 1004}, {3148, 1004}, {3434, 1004},
    {3000, 1050}, {3115, 1050}, {3116, 1050}, {3121, 1050}, {3122, 1050}, {3123, 1050}, {3124, 1050},
    {3282, 1050}, {3621, 1050}, {3713, 1050},
    {3607, 3024}, {3608, 3024},
    {3839, 1812}, {3841, 3579}, {3842, 3037},
}};

const char* NameOf(const XiResNode& node) { return node->GetDefinition()->GetName().GetText(); }

//! The message's ending: where the compared nodes lie.
XiString& AppendPlace(XiString& message, const XiString& path) {
  if (!path.IsEmpty()) {
    message.AppendText(" in ");
    message.Append(path);
  }
  message.AppendText(".");
  return message;
}

bool SameValue(const XiResNode& saved, const XiResNode& current) {
  const bool savedHas = XiBrTestNodeIndex::HasValue(saved);
  if (savedHas != XiBrTestNodeIndex::HasValue(current))
    return false;
  return !savedHas || XiBrTestNodeIndex::ValueText(saved).Equals(XiBrTestNodeIndex::ValueText(current));
}

//! "Property X(v)", "Property X", "X with K(k)" or "X" for a child that has no partner.
XiString Describe(const XiResNode& child, const XiResBaseProperty& key) {
  XiString text;
  if (!key) {
    if (child->GetDefinition()->IsMultiple())
      return text.Format("Property %s(%s)", NameOf(child), XiBrTestNodeIndex::ValueText(child).GetText());
    return text.Format("Property %s", NameOf(child));
  }
  XiString keyText;
  if (!XiBrTestNodeIndex::KeyText(child, key->GetId(), keyText))
    return text.Format("%s", NameOf(child));
  return text.Format("%s with %s(%s)", NameOf(child), key->GetName().GetText(), keyText.GetText());
}

//! The text of the row's first child, which names it.
XiString RowName(const XiResNode& row) {
  return row->ChildCount() > 0 ? XiBrTestNodeIndex::ValueText(row->ChildAt(0)) : XiString();
}

} // namespace

XiResBaseProperty XiBrTestRecorderImp::KeyPropertyFor(const XiResBaseProperty& definition) {
  if (!definition)
    return XiResBaseProperty();
  const int32_t id = definition->GetId();
  const auto* entry = std::find_if(kKeyProperties.begin(), kKeyProperties.end(),
                                   [id](const auto& pair) { return pair.first == id; });
  if (entry == kKeyProperties.end())
    return XiResBaseProperty();
  return definition->FindChildById(entry->second, nullptr);
}

XiResNode XiBrTestRecorderImp::FindMatchingNode(const XiResNode& otherParent, const XiResNode& node, int32_t keyId) {
  if (!otherParent || !node)
    return XiResNode();
  const int32_t id = node->GetDefinition()->GetId();
  const int32_t count = otherParent->ChildCount();
  int32_t index = 0;
  while (index < count && otherParent->ChildAt(index)->GetDefinition()->GetId() != id)
    ++index;
  XiString keyText;
  if (keyId != 0 && !XiBrTestNodeIndex::KeyText(node, keyId, keyText))
    return XiResNode();
  const bool byValue = node->GetDefinition()->IsMultiple();
  for (; index < count; ++index) {
    const XiResNode candidate = otherParent->ChildAt(index);
    if (candidate->GetDefinition()->GetId() != id)
      return XiResNode();
    XiString candidateKey;
    if (keyId != 0) {
      if (XiBrTestNodeIndex::KeyText(candidate, keyId, candidateKey) && candidateKey.Equals(keyText))
        return candidate;
    } else if (!byValue || SameValue(node, candidate)) {
      return candidate;
    }
  }
  return XiResNode();
}

void XiBrTestRecorderImp::CompareNodes(const XiResNode& saved, const XiResNode& current, const XiString& path,
                                       const XiString& sourceFile) {
  if (!saved || !current)
    return;
  XiBrTestNodeIndex currentChildren(current);
  for (int32_t index = 0; index < saved->ChildCount(); ++index) {
    const XiResNode child = saved->ChildAt(index);
    const XiResBaseProperty key = KeyPropertyFor(child->GetDefinition());
    const XiResNode match = currentChildren.Find(child, key ? key->GetId() : 0);
    XiString message;
    if (!match) {
      message = Describe(child, key);
      message.AppendText(" has been deleted from ");
      message.AppendText(NameOf(saved));
      RecordNodeError(AppendPlace(message, path),
                      XiBrTestNodeInfo(saved, child, index, XiResNode(), XiResNode(), -1, sourceFile));
      continue;
    }
    if (child->GetDefinition()->IsKindOf(XiResCompositePropertyImp::StaticClassId())) {
      if (child->GetDefinition()->GetId() == kListRowId) {
        CompareListRow(child, match, sourceFile);
        continue;
      }
      XiString inner(NameOf(saved));
      if (!path.IsEmpty()) {
        inner.AppendText(" in ");
        inner.Append(path);
      }
      CompareNodes(child, match, inner, sourceFile);
      continue;
    }
    if (SameValue(child, match))
      continue;
    message.Format("Values '%s' and '%s' don't match for property '%s' in '%s'",
                   XiBrTestNodeIndex::ValueText(child).GetText(), XiBrTestNodeIndex::ValueText(match).GetText(),
                   NameOf(child), NameOf(saved));
    RecordNodeError(AppendPlace(message, path), XiBrTestNodeInfo(saved, child, -1, current, match, -1, sourceFile));
  }
  XiBrTestNodeIndex savedChildren(saved);
  for (int32_t index = 0; index < current->ChildCount(); ++index) {
    const XiResNode child = current->ChildAt(index);
    const XiResBaseProperty key = KeyPropertyFor(child->GetDefinition());
    if (savedChildren.Find(child, key ? key->GetId() : 0))
      continue;
    XiString message = Describe(child, key);
    message.AppendText(" has been inserted into ");
    message.AppendText(NameOf(current));
    RecordNodeError(AppendPlace(message, path),
                    XiBrTestNodeInfo(saved, XiResNode(), -1, current, child, -1, sourceFile));
  }
}

void XiBrTestRecorderImp::CompareListRow(const XiResNode& saved, const XiResNode& current,
                                         const XiString& sourceFile) {
  if (!saved || !current)
    return;
  const XiResNode savedMark = saved->FindChildById(kRowSelectedId);
  const XiResNode currentMark = current->FindChildById(kRowSelectedId);
  XiString message;
  if (savedMark && !currentMark)
    RecordNodeError(message.Format("Row %s was previously selected in View in List.", RowName(saved).GetText()),
                    XiBrTestNodeInfo(saved, savedMark, -1, XiResNode(), XiResNode(), -1, sourceFile));
  else if (!savedMark && currentMark)
    RecordNodeError(
        message.Format("Row %s was not previously selected in View in List.", RowName(current).GetText()),
        XiBrTestNodeInfo(saved, XiResNode(), -1, current, currentMark, -1, sourceFile));
  const auto firstValue = [](const XiResNode& row) {
    const XiResNode value = row->FindChildById(kRowValueId);
    return value ? row->IndexOfChild(value) : row->ChildCount();
  };
  const int32_t savedCount = saved->ChildCount();
  const int32_t currentCount = current->ChildCount();
  for (int32_t savedAt = firstValue(saved), currentAt = firstValue(current);
       savedAt < savedCount || currentAt < currentCount; ++savedAt, ++currentAt) {
    const XiString name = RowName(saved);
    if (savedAt >= savedCount)
      message.Format("Row %s has extra values in View in List.", name.GetText());
    else if (currentAt >= currentCount)
      message.Format("Row %s is missing values in View in List.", name.GetText());
    else if (XiBrTestNodeIndex::ValueText(saved->ChildAt(savedAt))
                 .NotEquals(XiBrTestNodeIndex::ValueText(current->ChildAt(currentAt))))
      message.Format("Values don't match in row %s in View in List.", name.GetText());
    else
      continue;
    RecordNodeError(message, XiBrTestNodeInfo(saved, XiResNode(), -1, current, XiResNode(), -1, sourceFile));
    return;
  }
}

void XiBrTestRecorderImp::RecordNodeError(const XiString& message, const XiBrTestNodeInfo& info) {
  const int32_t id = nextNodeInfo_++;
  (void)nodeInfos_.emplace(id, info);
  WriteReplayError(kErrorNodes, message, XiString(), XiString(), XiString(), 0, 0, false, id);
}

const XiBrTestNodeInfo* XiBrTestRecorderImp::FindNodeInfo(int32_t id) const {
  const auto found = nodeInfos_.find(id);
  return found == nodeInfos_.end() ? nullptr : &found->second;
}

void XiBrTestRecorderImp::ClearNodeInfos() {
  nodeInfos_.clear();
  replacements_.clear();
}
