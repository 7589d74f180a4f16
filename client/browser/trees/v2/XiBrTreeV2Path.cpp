// The node-path operations of the self-drawn tree that the tree actions call.
// A node path is "/" followed by each node's key (else its text) from the
// top; patterns match it step by step from the end, each step a wildcard
// pattern ("*", "?") compared with exact letter case. The operations walk
// every row in display order, collapsed ones included, through a fresh root
// index; the node of a visited entry is positioned on it before its path is
// asked, so the walk moves the nodes' views.
#include "client/browser/trees/v2/XiBrTreeV2.h"
#include "client/browser/trees/v2/XiBrTreeViewIndex.h"
#include "database/views/XiDbView.h"
#include "platform/XinHost.h"

#include <vector>

namespace {

//! The text with a "/" before it when it is not empty and lacks one.
XiString WithLeadingSlash(const XiString& text) {
  if (text.IsEmpty() || text.GetText()[0] == '/')
    return text;
  return XiString("/").Concat(text);
}

//! The position of the last "/" before end in the text; -1 when none.
int32_t LastSlashBefore(const XiString& text, int32_t end) {
  const char* chars = text.GetText();
  for (int32_t at = end - 1; at >= 0; --at)
    if (chars[at] == '/')
      return at;
  return -1;
}

//! The entry's node path, its node positioned on the entry first.
XiString PathOf(XiBrTreeViewIndexImp& entry) {
  XiBrTreeScriptNodeV2Imp* node = entry.GetNode();
  if (!node)
    return XiString();
  const XiBrTreeViewIndex copy = entry.Clone(false, true);
  node->PositionOnIndex(*copy);
  return node->GetPath();
}

} // namespace

bool XiBrTreeV2Imp::PathMatches(const XiString& path, const XiString& pattern, bool partial) {
  int32_t pathEnd = path.GetLength();
  int32_t patternEnd = pattern.GetLength();
  for (;;) {
    const int32_t pathSlash = LastSlashBefore(path, pathEnd);
    const int32_t patternSlash = LastSlashBefore(pattern, patternEnd);
    const XiString step = path.Mid(pathSlash + 1, pathEnd - 1);
    const XiString wanted = pattern.Mid(patternSlash + 1, patternEnd - 1);
    if (!step.MatchesPattern(wanted, 0))
      return false;
    pathEnd = pathSlash < 0 ? 0 : pathSlash;
    patternEnd = patternSlash < 0 ? 0 : patternSlash;
    if (pathEnd < 2 || patternEnd < 2)
      break;
  }
  const bool pathDone = pathEnd < 2;
  const bool patternDone = patternEnd < 2;
  if (pathDone && patternDone)
    return true;
  return patternDone ? partial : false;
}

void XiBrTreeV2Imp::SelectByPath(const XiString& pattern, bool, bool partial) {
  const XiString wanted = WithLeadingSlash(pattern);
  if (wanted.IsEmpty())
    return;
  std::vector<XiBrTreeDisplayNode> taken;
  XiBrTreeScriptNodeV2Imp* node = nullptr;
  bool several = false;
  for (XiBrTreeViewIndex entry = RootIndex()->Next(); entry; entry = entry->Next()) {
    if (node && entry->GetNode() != node)
      continue;
    if (!PathMatches(PathOf(*entry), wanted, partial))
      continue;
    taken.push_back(CachedOrNewRow(*entry->Clone(true, true)));
    if (!node) {
      node = entry->GetNode();
      several = multiSelect_ && node->GetDatabaseOption();
    }
    if (!several)
      break;
  }
  if (taken.empty())
    return;
  std::vector<XiBrTreeDisplayNode> previous;
  CollectSelectedRows(previous);
  XiBrTreeScriptNodeV2Imp* before = previous.empty() ? nullptr : previous.front()->GetNode();
  const bool keep = multiSelect_ && before && before->GetDatabaseOption() && before == node;
  if (!keep)
    for (const XiBrTreeDisplayNode& row : previous)
      row->SetSelected(false);
  for (const XiBrTreeDisplayNode& row : taken)
    row->SetSelected(true);
  RunSelectActionsOfNewRows(previous);
  InvalidateAll();
}

bool XiBrTreeV2Imp::SetFocusByPath(const XiString& pattern, bool partial) {
  const XiString wanted = WithLeadingSlash(pattern);
  if (wanted.IsEmpty())
    return false;
  for (XiBrTreeViewIndex entry = RootIndex()->Next(); entry; entry = entry->Next()) {
    if (!PathMatches(PathOf(*entry), wanted, partial))
      continue;
    const XiBrTreeDisplayNode row = CachedOrNewRow(*entry->Clone(true, true));
    if (row.Get() != focusRow_.Get())
      SetFocusRow(row);
    ShowRow(*row);
    return true;
  }
  return false;
}

void XiBrTreeV2Imp::ChangeStateByPath(const XiString& pattern, uint16_t levels, bool expand, bool partial) {
  XinBeginWaitCursor();
  SetUpdating(true);
  // An empty pattern names every top-level row.
  const XiString wanted = pattern.IsEmpty() ? XiString("/*") : WithLeadingSlash(pattern);
  const bool partly = pattern.IsEmpty() ? false : partial;
  // The rows are taken first: changing an expansion refills the panes, which moves the nodes' views.
  std::vector<XiBrTreeDisplayNode> matched;
  for (XiBrTreeViewIndex entry = RootIndex()->Next(); entry; entry = entry->Next())
    if (PathMatches(PathOf(*entry), wanted, partly))
      matched.push_back(CachedOrNewRow(*entry->Clone(true, true)));
  for (const XiBrTreeDisplayNode& row : matched)
    row->ExpandToDepth(expand, levels);
  RenumberRows();
  SetUpdating(false);
}

void XiBrTreeV2Imp::HideByPath(const XiString& pattern, bool hide, bool partial) {
  if (!opened_)
    Open();
  const XiString wanted = WithLeadingSlash(pattern);
  if (wanted.IsEmpty())
    return;
  const int32_t slash = LastSlashBefore(wanted, wanted.GetLength());
  const XiString parentPattern = slash <= 0 ? XiString() : wanted.Mid(0, slash - 1);
  const XiString name = wanted.Mid(slash + 1, wanted.GetLength() - 1);
  if (parentPattern.IsEmpty()) {
    const XiString childPattern = XiString("/").Concat(name);
    for (int32_t at = 0; at < rootNode_->ChildCount(); ++at) {
      const XiBrTreeScriptNodeV2 child = rootNode_->ChildAt(at);
      if (PathMatches(child->GetPath(), childPattern, partial))
        child->SetHidden(hide);
    }
    return;
  }
  const XiString childPattern = parentPattern.ConcatText("/").Concat(name);
  for (XiBrTreeViewIndex entry = RootIndex()->Next(); entry; entry = entry->Next()) {
    if (!PathMatches(PathOf(*entry), parentPattern, partial))
      continue;
    XiBrTreeScriptNodeV2Imp* node = entry->GetNode();
    // The children's paths run through this row: the node stands on it.
    node->PositionOnIndex(*entry->Clone(false, true));
    bool hidden = false;
    for (int32_t at = 0; at < node->ChildCount(); ++at) {
      const XiBrTreeScriptNodeV2 child = node->ChildAt(at);
      if (!PathMatches(child->GetPath(), childPattern, partial))
        continue;
      child->SetHidden(hide);
      if (hide)
        hidden = true;
    }
    // The rows below this one changed: the walk goes on from where the row now stands.
    if (hidden)
      (void)entry->Relocate();
  }
}

XiString XiBrTreeV2Imp::FindNode(const XiString& start, const XiString& pattern, bool partial) {
  const XiString from = WithLeadingSlash(start);
  const XiString wanted = WithLeadingSlash(pattern);
  if (wanted.IsEmpty())
    return XiString();
  XiBrTreeViewIndex entry = RootIndex()->Next();
  if (!from.IsEmpty() && !from.EqualsText("/")) {
    while (entry && !PathMatches(PathOf(*entry), from, partial))
      entry = entry->Next();
    if (!entry)
      return XiString();
    entry = entry->Next();
  }
  for (; entry; entry = entry->Next()) {
    XiString path = PathOf(*entry);
    if (PathMatches(path, wanted, partial))
      return path;
  }
  return XiString();
}

XiString XiBrTreeV2Imp::SelectedNodeName() {
  std::vector<XiBrTreeDisplayNode> selected;
  CollectSelectedRows(selected);
  if (selected.empty())
    return XiString();
  selected.front()->PositionNode();
  return selected.front()->GetNode()->GetPath();
}

XiString XiBrTreeV2Imp::SelectedViewName() {
  std::vector<XiBrTreeDisplayNode> selected;
  CollectSelectedRows(selected);
  if (selected.empty())
    return XiString();
  const XiDbViewImp* view = selected.front()->GetNode()->GetView();
  return view ? view->GetName() : XiString();
}
