/*
 * Finds, for a node of one tree, its counterpart among the children of a parent in another. The
 * constructor walks the children once and notes where the first run of each definition id lies;
 * Find picks the run and then the child by key text, by value text or by position. The texts of a
 * run are indexed at the first lookup that needs them and again whenever the kind of key changes.
 * Child positions are stored, so the parent's children must stay as they are while the index is
 * used.
 */
#include "recorder/XiBrTestNodeIndex.h"

namespace {

//! The key of a text: its bytes up to the first zero byte, as the comparisons see it.
std::string Bytes(const XiString& text) { return std::string(text.GetText()); }

} // namespace

XiBrTestNodeIndex::XiBrTestNodeIndex(const XiResNode& parent) : parent_(parent) {
  // Without a parent there are no runs, so Find returns empty before it reads parent_.
  if (!parent_)
    return;
  const int32_t count = parent_->ChildCount();
  // With the ids 5, 5, 7, 5 the run of 5 covers children 0 and 1 and that of 7 child 2; child 3
  // belongs to no run.
  for (int32_t index = 0; index < count; ++index) {
    const int32_t id = parent_->ChildAt(index)->GetDefinition()->GetId();
    auto [run, made] = runs_.try_emplace(id);
    if (made)
      run->second.first = index;
    // Only the first run of an id is a candidate run: it grows while the children stay adjacent.
    if (made || run->second.end == index)
      run->second.end = index + 1;
  }
}

bool XiBrTestNodeIndex::HasValue(const XiResNode& node) {
  const XiValue& value = node->GetValue();
  return (value && !value->IsNull()) || node->GetExpression();
}

XiString XiBrTestNodeIndex::ValueText(const XiResNode& node) {
  const XiValue& value = node->GetValue();
  // The expression's text counts only when the node has no value object at all.
  if (value)
    return value->IsNull() ? XiString() : value->ToString();
  const XiExpr& expression = node->GetExpression();
  return expression ? expression->GetTextInStyle(XiExprStyle::Script) : XiString();
}

bool XiBrTestNodeIndex::KeyText(const XiResNode& node, int32_t keyId, XiString& text) {
  const XiResNode key = node->FindChildById(keyId);
  if (!key)
    return false;
  text = ValueText(key);
  return true;
}

void XiBrTestNodeIndex::IndexTexts(Run& run, int32_t keyId, bool byValue) const {
  run.keyId = keyId;
  run.byValue = byValue ? 1 : 0;
  run.firstNull = -1;
  // A run holds one index at a time; texts of an earlier key must not answer for the new one.
  run.byText.clear();
  XiString text;
  for (int32_t index = run.first; index < run.end; ++index) {
    const XiResNode child = parent_->ChildAt(index);
    // try_emplace keeps the first child of equal texts: B, A, B at 4, 5, 6 gives B at 4 and A at
    // 5.
    if (keyId != 0) {
      // A candidate without its key child matches no key.
      if (KeyText(child, keyId, text))
        (void)run.byText.try_emplace(Bytes(text), index);
    } else if (!HasValue(child)) {
      if (run.firstNull < 0)
        run.firstNull = index;
    } else {
      (void)run.byText.try_emplace(Bytes(ValueText(child)), index);
    }
  }
}

XiResNode XiBrTestNodeIndex::Find(const XiResNode& node, int32_t keyId) {
  const auto found = runs_.find(node->GetDefinition()->GetId());
  if (found == runs_.end())
    return XiResNode();
  Run& run = found->second;
  const bool byValue = keyId == 0 && node->GetDefinition()->IsMultiple();
  if (keyId == 0 && !byValue)
    return parent_->ChildAt(run.first);
  // A new run has the key id -1, so its first lookup by text builds the index.
  if (run.keyId != keyId || (run.byValue != 0) != byValue)
    IndexTexts(run, keyId, byValue);
  XiString text;
  if (keyId != 0) {
    if (!KeyText(node, keyId, text))
      return XiResNode();
  } else if (!HasValue(node)) {
    // A node without a value is matched with the first child that has none either, not with one
    // whose text is empty.
    return run.firstNull >= 0 ? parent_->ChildAt(run.firstNull) : XiResNode();
  } else {
    text = ValueText(node);
  }
  const auto match = run.byText.find(Bytes(text));
  return match == run.byText.end() ? XiResNode() : parent_->ChildAt(match->second);
}
