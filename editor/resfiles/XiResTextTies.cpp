/*
 * Carries a fresh parse of an edited text over to the nodes already in the tree, and cuts the text
 * into spans tied to those nodes. OwnNodes or IncludedNodes lists the fresh nodes of one file,
 * MergeChildren pairs fresh nodes with kept ones and records the pairs, and ScanTies walks the
 * text and looks each element up through the list and the pairs. The list has to be gathered
 * before the merge, which moves unpaired nodes out of the fresh tree. It holds plain pointers, so
 * the fresh nodes must stay alive until the scan ends.
 */
#include "editor/resfiles/XiResTextTies.h"

#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResSchema.h"

#include <algorithm>
#include <cctype>

namespace XiResTies {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
// The cast is needed because std::isalnum is undefined for negative values, which bytes above 127
// have where char is signed.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Definitions held as different objects still agree when both id and name do. Two nulls agree
// through the pointer test; a null on one side only does not.
bool SameDefinition(const XiResNodeImp& a, const XiResNodeImp& b) {
  const XiResBaseProperty& left = a.GetDefinition();
  const XiResBaseProperty& right = b.GetDefinition();
  if (left.Get() == right.Get())
    return true;
  return left && right && left->GetId() == right->GetId() && left->GetName().Equals(right->GetName());
}

std::string ValueText(const XiResNodeImp& node) {
  if (node.GetExpression())
    return node.GetText().GetText();
  if (node.GetKind() != XiResKind::String || !node.GetValue())
    return node.GetValueText().GetText();
  // The local string owns the characters the loop walks. A value of a"b\c comes out as "a\"b\\c".
  const XiString value = node.GetValue().AsString();
  std::string quoted = "\"";
  for (const char* c = value.GetText(); *c; ++c) {
    if (*c == '"' || *c == '\\')
      quoted += '\\';
    quoted += *c;
  }
  return quoted + "\"";
}

void TakeValue(XiResNodeImp& kept, const XiResNodeImp& fresh) {
  if (kept.GetKind() == XiResKind::Composite)
    return;
  // An expression is compared by its source, not its result: 2+3 replaces a plain 5. Nothing is
  // set when the source is the same.
  if (fresh.GetExpression()) {
    if (!kept.GetExpression() || std::string(kept.GetText().GetText()) != fresh.GetText().GetText())
      (void)kept.SetExpression(fresh.GetExpression());
    return;
  }
  // Making one side a std::string compares characters; two plain character pointers would compare
  // addresses.
  if (std::string(kept.GetValueText().GetText()) != fresh.GetValueText().GetText())
    (void)kept.SetValue(fresh.GetValue());
}

namespace {

//! The new subtree maps to itself.
void KeepSubtree(const XiResNode& root, KeptNodes& kept_for) {
  // A subtree without a kept partner is taken over whole, so each of its nodes needs an entry of
  // its own, or the scan would find no node for its text.
  std::vector<XiResNode> walk{root};
  while (!walk.empty()) {
    const XiResNode node = walk.back();
    walk.pop_back();
    kept_for[node.Get()] = node;
    for (int32_t index = 0; index < node->ChildCount(); ++index)
      walk.push_back(node->ChildAt(index));
  }
}

//! For every fresh child the index of the kept child it becomes, or -1: first
//! the kept child tied to its text, then, for text that had none, the next
//! kept child of its definition that no text claimed, in order.
std::vector<int32_t> MatchChildren(const std::vector<XiResNode>& incoming, const std::vector<XiResNode>& current,
                                   const KeptNodes& tied, std::vector<bool>& taken) {
  std::vector<int32_t> chosen(incoming.size(), -1);
  std::unordered_map<const XiResNodeImp*, size_t> places;
  for (size_t at = 0; at < current.size(); ++at)
    places.emplace(current[at].Get(), at);
  for (size_t index = 0; index < incoming.size(); ++index) {
    const auto found = tied.find(incoming[index].Get());
    // A tie counts only if its node is a child of this very parent, is not yet taken and has the
    // same definition. A tie to a node elsewhere in the tree finds no place.
    const auto place = found == tied.end() ? places.end() : places.find(found->second.Get());
    if (place == places.end() || taken[place->second] || !SameDefinition(*current[place->second], *incoming[index]))
      continue;
    chosen[index] = static_cast<int32_t>(place->second);
    taken[place->second] = true;
  }
  size_t next = 0;
  for (size_t index = 0; index < incoming.size(); ++index) {
    // A child whose tie could not be used stays at -1 and comes in as new, instead of taking a
    // node that may belong to another untied child.
    if (chosen[index] >= 0 || tied.contains(incoming[index].Get()))
      continue;
    for (size_t at = next; at < current.size(); ++at) {
      if (!taken[at] && SameDefinition(*current[at], *incoming[index])) {
        chosen[index] = static_cast<int32_t>(at);
        taken[at] = true;
        // The search only moves forward. With current A1, A2, B1 and incoming A (tied to A2), A,
        // B, the result is 1, 0, 2. With current A, B and untied B, A, the B takes place 1 and the
        // A gets -1.
        next = at + 1;
        break;
      }
    }
  }
  return chosen;
}

//! Puts the node at index among the kept node's children, taking it from where it is.
void PlaceAt(const XiResNode& kept, int32_t index, const XiResNode& node) {
  if (index < kept->ChildCount() && kept->ChildAt(index).Get() == node.Get())
    return;
  // Places are filled from 0 upwards, so a node still to be placed under the same parent lies
  // beyond those already set, and removing it does not shift them.
  if (const XiResNode parent = node->GetParent())
    (void)parent->RemoveChild(node);
  (void)kept->InsertAt(index, node, true);
}

} // namespace

void MergeChildren(const XiResNode& kept, const XiResNode& fresh, const KeptNodes& tied, KeptNodes& kept_for,
                   bool halted) {
  // Both child lists are copied because the steps below remove and insert children. The indexes in
  // chosen and taken refer to these copies, not to the live lists.
  std::vector<XiResNode> incoming;
  for (int32_t index = 0; index < fresh->ChildCount(); ++index)
    incoming.push_back(fresh->ChildAt(index));
  std::vector<XiResNode> current;
  for (int32_t index = 0; index < kept->ChildCount(); ++index)
    current.push_back(kept->ChildAt(index));
  std::vector<bool> taken(current.size(), false);
  const std::vector<int32_t> chosen = MatchChildren(incoming, current, tied, taken);
  // A halted parse never read the text of the kept nodes after the last one it reached: they stay.
  int32_t lastRead = -1;
  for (const int32_t index : chosen)
    lastRead = std::max(lastRead, index);
  std::vector<XiResNode> staying;
  for (size_t at = 0; at < current.size(); ++at) {
    if (taken[at])
      continue;
    // If a halted parse chose kept children 0 and 2 out of 0 to 4, child 1 is removed while 3 and
    // 4 stay. If it chose none, lastRead is -1 and all stay.
    if (halted && static_cast<int32_t>(at) > lastRead)
      staying.push_back(current[at]);
    else
      (void)kept->RemoveChild(current[at]);
  }
  int32_t place = 0;
  for (size_t index = 0; index < incoming.size(); ++index, ++place) {
    if (chosen[index] < 0) {
      // The fresh node itself moves over with everything below it, so no merge is needed further
      // down.
      PlaceAt(kept, place, incoming[index]);
      KeepSubtree(incoming[index], kept_for);
      continue;
    }
    const XiResNode same = current[static_cast<size_t>(chosen[index])];
    PlaceAt(kept, place, same);
    // Here the kept node survives and only takes the value; the fresh one stays behind in its own
    // tree. The children are then merged the same way.
    TakeValue(*same, *incoming[index]);
    kept_for[incoming[index].Get()] = same;
    MergeChildren(same, incoming[index], tied, kept_for, halted);
  }
  // The unread nodes follow all incoming ones in their old order.
  for (const XiResNode& node : staying)
    PlaceAt(kept, place++, node);
}

namespace {

//! The file the node was read from; null when it says none.
const XiResFileReferenceImp* SourceOf(const XiResNode& node) {
  const XiResErrorReference& reference = node->GetErrorReference();
  // The kind test has to come first, since static_cast does not check the type.
  if (!reference || !reference->IsKindOf(XiResFileReferenceImp::StaticClassId()))
    return nullptr;
  return &static_cast<const XiResFileReferenceImp&>(*reference);
}

//! True when the node was read from the file of the path (or from no file).
bool ReadFrom(const XiResNode& node, const XiString& path) {
  const XiResFileReferenceImp* source = SourceOf(node);
  return !source || source->GetFileName().Equals(path);
}

} // namespace

// Lists parents before their children. A child read from another file is skipped with everything
// below it, as its text does not lie in this file; a child without a source counts as this file's
// own.
void OwnNodes(const XiResNode& node, const XiString& path, std::vector<FreshNode>& order) {
  for (int32_t index = 0; index < node->ChildCount(); ++index) {
    const XiResNode child = node->ChildAt(index);
    if (!ReadFrom(child, path))
      continue;
    order.push_back({child.Get(), node.Get()});
    OwnNodes(child, path, order);
  }
}

// Looks through nodes of other files, and through those without a source, for the topmost nodes
// read from the path; OwnNodes takes over below each. The parent recorded for a topmost node may
// therefore come from another file.
void IncludedNodes(const XiResNode& node, const XiString& path, std::vector<FreshNode>& order) {
  for (int32_t index = 0; index < node->ChildCount(); ++index) {
    const XiResNode child = node->ChildAt(index);
    const XiResFileReferenceImp* source = SourceOf(child);
    if (!source || !source->GetFileName().Equals(path)) {
      IncludedNodes(child, path, order);
      continue;
    }
    order.push_back({child.Get(), node.Get()});
    OwnNodes(child, path, order);
  }
}

namespace {

bool IsNameStartChar(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }

//! Cuts the text into spans, matching each element's name to the next fresh node of that name under the open block.
class TieScan {
public:
  TieScan(const std::string& text, std::vector<FreshNode> order,
          const std::unordered_map<const XiResNodeImp*, XiResNode>& kept_for, const XiResNode& fresh,
          const XiResNode& root, const std::vector<ValueList>& lists, ListUses& uses)
      : text_(text), order_(std::move(order)), keptFor_(kept_for), lists_(lists), uses_(uses) {
    // This bottom entry stands for the top level of the text and is not popped: both closing
    // methods stop when fewer than two entries are left. The back() calls rely on that.
    stack_.push_back(fresh.Get());
    keptStack_.push_back(root);
  }

  // The spans follow one another without gaps and cover the text from start to end, because each
  // branch adds what it moves past, errors included.
  template <class SpanT>
  void Run(std::vector<SpanT>& spans, std::unordered_map<const XiResNodeImp*, XiResNodeExtent>& extents) {
    const size_t length = text_.size();
    size_t at = 0;
    bool lineStart = true;
    while (at < length) {
      const size_t start = at;
      const char c = text_[at];
      SpanT span;
      span.node = keptStack_.back();
      // Depth counts the open blocks. In "a { b(1) }" the opening of a has depth 0 and b has 1;
      // CloseBlock counts again after popping, so the brace is back at 0.
      span.depth = static_cast<int32_t>(stack_.size()) - 1;
      if (IsBlank(c)) {
        while (at < length && IsBlank(text_[at])) {
          if (text_[at] == '\n')
            lineStart = true;
          ++at;
        }
        Add(spans, span, start, at, kResTokenText);
        continue;
      }
      const bool wasLineStart = lineStart;
      // Blanks leave the flag alone, so an indented # still starts a directive, while one after
      // other text on its line does not.
      lineStart = false;
      if (c == '/' && at + 1 < length && text_[at + 1] == '/') {
        // The newline is left for the blank branch, which sets lineStart again.
        at = text_.find('\n', at);
        at = at == std::string::npos ? length : at;
        Add(spans, span, start, at, kResTokenComment);
      } else if (c == '/' && at + 1 < length && text_[at + 1] == '*') {
        const size_t close = text_.find("*/", at + 2);
        at = close == std::string::npos ? length : close + 2;
        Add(spans, span, start, at, kResTokenComment);
      } else if (c == '#' && wasLineStart) {
        // A backslash takes the next character with it, so one directly before a newline carries
        // the directive on to the next line.
        while (at < length && text_[at] != '\n')
          at += text_[at] == '\\' && at + 1 < length ? 2 : 1;
        Add(spans, span, start, at, kResTokenDirective);
      } else if (IsNameStartChar(c)) {
        at = NameOrList(spans, span, start, extents);
      } else if (c == '}') {
        ++at;
        CloseBlock(spans, span, start, extents);
      } else {
        while (at < length && !IsBlank(text_[at]))
          ++at;
        Add(spans, span, start, at, kResTokenError);
      }
    }
  }

private:
  template <class SpanT>
  void Add(std::vector<SpanT>& spans, SpanT span, size_t start, size_t end, int32_t type) {
    span.start = static_cast<int32_t>(start);
    span.end = static_cast<int32_t>(end);
    span.tokenType = type;
    spans.push_back(std::move(span));
  }

  //! The first fresh node of the name under the open block not matched yet, or null. A block's
  //! children stand in the fresh tree in the order of their definitions, which need not be the
  //! text's: the search starts at the block's first child not matched yet, not after the last match.
  XiResNodeImp* Match(const std::string& name, bool composite) {
    XiResNodeImp* parent = stack_.back();
    // Inside a block that matched nothing, no element can match either.
    if (!parent)
      return nullptr;
    // If the fresh children are a, b and the text has b first, b matches place 1 while first stays
    // at 0, so a is still found. The next search then starts at 2.
    size_t& first = firstOpen_.try_emplace(parent, 0).first->second;
    while (first < order_.size() && (matched_[first] || order_[first].parent != parent))
      ++first;
    for (size_t index = first; index < order_.size(); ++index) {
      XiResNodeImp* candidate = order_[index].node;
      if (matched_[index] || order_[index].parent != parent)
        continue;
      const bool isComposite = candidate->GetKind() == XiResKind::Composite;
      // The bracket after the name decides too: a name before "{" matches only a composite, one
      // before "(" only a plain value.
      if (isComposite != composite ||
          candidate->GetDefinition()->GetName().CompareText(name.c_str(), 1) != 0)
        continue;
      matched_[index] = true;
      return candidate;
    }
    return nullptr;
  }

  XiResNode Kept(XiResNodeImp* fresh) const {
    const auto found = keptFor_.find(fresh);
    return found == keptFor_.end() ? XiResNode() : found->second;
  }

  //! The position of the ")" closing the value that starts at `at`, or npos.
  size_t CloseOfValue(size_t at) const {
    // Starts at 1 because the opening parenthesis is already behind. In f(g(1), ")") the inner
    // pair goes to 2 and back to 1, the quoted one is skipped, and the last one ends the value.
    int32_t open = 1;
    while (at < text_.size()) {
      const char c = text_[at];
      if (c == '"' || c == '\'') {
        // A newline ends the quote as well, so an unclosed one does not swallow the lines after
        // it. A backslash skips the character after it.
        for (++at; at < text_.size() && text_[at] != c && text_[at] != '\n'; ++at) {
          if (text_[at] == '\\')
            ++at;
        }
      } else if (c == '(') {
        ++open;
      } else if (c == ')' && --open == 0) {
        return at;
      }
      ++at;
    }
    return std::string::npos;
  }

  //! The value list read where reading stood at end (just after it, or one
  //! character on: the character the reader looked ahead at), or null.
  const ValueList* ListAt(size_t end) {
    // Lists before end are dropped for good, so calls must come with rising positions. A name
    // ending at 12 drops a list at 11, takes one at 12 or 13 and leaves one at 14 for later.
    while (nextList_ < lists_.size() && lists_[nextList_].position < static_cast<int32_t>(end))
      ++nextList_;
    if (nextList_ >= lists_.size() || lists_[nextList_].position > static_cast<int32_t>(end) + 1)
      return nullptr;
    const ValueList& list = lists_[nextList_];
    if (list.partial || list.entries.empty())
      return nullptr;
    ++nextList_;
    return &list;
  }

  //! A name that is the use of a value list (with its arguments when it takes
  //! some), else an element.
  template <class SpanT>
  size_t NameOrList(std::vector<SpanT>& spans, SpanT span, size_t start,
                    std::unordered_map<const XiResNodeImp*, XiResNodeExtent>& extents) {
    size_t nameEnd = start;
    while (nameEnd < text_.size() && IsNameChar(text_[nameEnd]))
      ++nameEnd;
    if (const ValueList* list = ListAt(nameEnd))
      return UseList(spans, span, start, nameEnd, *list, extents);
    size_t opener = nameEnd;
    while (opener < text_.size() && IsBlank(text_[opener]))
      ++opener;
    // The bare name was tried first; now the list may have been recorded after the closing
    // parenthesis of the use's arguments.
    if (opener < text_.size() && text_[opener] == '(') {
      const size_t close = CloseOfValue(opener + 1);
      if (close != std::string::npos) {
        if (const ValueList* list = ListAt(close + 1))
          return UseList(spans, span, start, close + 1, *list, extents);
      }
    }
    return Element(spans, span, start, extents);
  }

  //! The span of a value list: its first element is its property, the others
  //! (an empty handle where a block closes) its list properties.
  template <class SpanT>
  size_t UseList(std::vector<SpanT>& spans, SpanT span, size_t start, size_t end, const ValueList& list,
                 std::unordered_map<const XiResNodeImp*, XiResNodeExtent>& extents) {
    ListUse use{static_cast<int32_t>(start), static_cast<int32_t>(end), span.node, {}};
    bool tied = true;
    for (const ValueListEntry& entry : list.entries) {
      if (entry.close) {
        // The call stands on the left so that it runs even when an earlier entry failed; with the
        // operands swapped, && would skip it and the block would stay open.
        tied = CloseInList(start, end, extents) && tied;
        use.entries.emplace_back();
        continue;
      }
      XiResNodeImp* fresh = Match(entry.name, entry.composite);
      const XiResNode kept = fresh ? Kept(fresh) : XiResNode();
      tied = tied && kept;
      if (entry.composite) {
        // Opened even without a match, so that the later close entry pops this block and not the
        // one around it. Entries in between are matched under it.
        OpenBlock(fresh, kept, start, end, true);
      } else if (kept) {
        XiResNodeExtent& extent = extents[kept.Get()];
        extent.start = static_cast<int32_t>(start);
        // The value has no text of its own here, only the use, so all three ends fall together.
        extent.openEnd = extent.valueEnd = extent.end = static_cast<int32_t>(end);
        extent.shared = true;
      }
      use.entries.push_back(kept);
    }
    // ListAt does not return a list without entries, so front() is valid.
    span.property = use.entries.front();
    span.listProperties.assign(use.entries.begin() + 1, use.entries.end());
    span.startsNode = true;
    span.parseState = 1;
    Add(spans, span, start, end, tied ? kResTokenText : kResTokenError);
    uses_.push_back(std::move(use));
    return end;
  }

  void OpenBlock(XiResNodeImp* fresh, const XiResNode& kept, size_t start, size_t openEnd, bool inList) {
    stack_.push_back(fresh);
    // The text of an untied block belongs to the nearest tied node around it.
    keptStack_.push_back(kept ? kept : keptStack_.back());
    starts_.push_back(static_cast<int32_t>(start));
    opens_.push_back(static_cast<int32_t>(openEnd));
    openedInList_.push_back(inList);
  }

  //! Closes the open block at the list's end; false when none was open or it was not tied.
  bool CloseInList(size_t start, size_t end, std::unordered_map<const XiResNodeImp*, XiResNodeExtent>& extents) {
    if (stack_.size() < 2)
      return false;
    XiResNodeImp* fresh = stack_.back();
    const XiResNode kept = fresh ? Kept(fresh) : XiResNode();
    if (kept) {
      XiResNodeExtent& extent = extents[kept.Get()];
      // The block may have been opened by an earlier use or by plain text, so its start comes from
      // the stack, and only its end from this use.
      extent.start = starts_.back();
      extent.openEnd = opens_.back();
      extent.valueEnd = static_cast<int32_t>(start);
      extent.end = static_cast<int32_t>(end);
      extent.shared = true;
    }
    PopBlock();
    return kept.IsSet();
  }

  // The five stacks move together, the first two holding one extra entry for the top level.
  // Callers check that a block is open before they pop.
  void PopBlock() {
    stack_.pop_back();
    keptStack_.pop_back();
    starts_.pop_back();
    opens_.pop_back();
    openedInList_.pop_back();
  }

  template <class SpanT>
  size_t Element(std::vector<SpanT>& spans, SpanT span, size_t start,
                 std::unordered_map<const XiResNodeImp*, XiResNodeExtent>& extents) {
    size_t at = start;
    while (at < text_.size() && IsNameChar(text_[at]))
      ++at;
    const std::string name = text_.substr(start, at - start);
    size_t opener = at;
    while (opener < text_.size() && IsBlank(text_[opener]))
      ++opener;
    // Only the name becomes an error; the scan goes on right after it, blanks included.
    if (opener >= text_.size() || (text_[opener] != '(' && text_[opener] != '{')) {
      Add(spans, span, start, at, kResTokenError);
      return at;
    }
    const bool composite = text_[opener] == '{';
    XiResNodeImp* fresh = Match(name, composite);
    const XiResNode kept = fresh ? Kept(fresh) : XiResNode();
    span.property = kept;
    span.startsNode = true;
    span.parseState = 1;
    const int32_t type = kept ? kResTokenText : kResTokenError;
    if (composite) {
      Add(spans, span, start, opener + 1, type);
      OpenBlock(fresh, kept, start, opener + 1, false);
      return opener + 1;
    }
    const size_t close = CloseOfValue(opener + 1);
    // An unclosed value runs to the end of the text.
    const size_t end = close == std::string::npos ? text_.size() : close + 1;
    Add(spans, span, start, opener + 1, type);
    // The second span holds the value and its closing parenthesis. For "size(12)" at position 0
    // the spans are 0 to 5 and 5 to 8, and the extent has openEnd 5, valueEnd 7 and end 8.
    span.startsNode = false;
    span.parseState = 2;
    if (end > opener + 1)
      Add(spans, span, opener + 1, end, type);
    if (kept) {
      XiResNodeExtent& extent = extents[kept.Get()];
      extent.start = static_cast<int32_t>(start);
      extent.openEnd = static_cast<int32_t>(opener + 1);
      extent.valueEnd = static_cast<int32_t>(close == std::string::npos ? end : close);
      extent.end = static_cast<int32_t>(end);
    }
    return end;
  }

  template <class SpanT>
  void CloseBlock(std::vector<SpanT>& spans, SpanT span, size_t start,
                  std::unordered_map<const XiResNodeImp*, XiResNodeExtent>& extents) {
    if (stack_.size() < 2) {
      Add(spans, span, start, start + 1, kResTokenError);
      return;
    }
    XiResNodeImp* fresh = stack_.back();
    const XiResNode kept = fresh ? Kept(fresh) : XiResNode();
    // Read before PopBlock, which takes these entries off the stacks.
    const bool openedInList = openedInList_.back();
    const int32_t blockStart = starts_.back();
    const int32_t blockOpenEnd = opens_.back();
    PopBlock();
    span.depth = static_cast<int32_t>(stack_.size()) - 1;
    span.startsNode = true; // a closing brace starts the text that closes its block
    // A block matched to a fresh node is no error here even when that node has no kept partner;
    // only the extent needs one.
    Add(spans, span, start, start + 1, fresh ? kResTokenText : kResTokenError);
    if (kept) {
      XiResNodeExtent& extent = extents[kept.Get()];
      extent.start = blockStart;
      extent.openEnd = blockOpenEnd;
      extent.valueEnd = static_cast<int32_t>(start);
      extent.end = static_cast<int32_t>(start + 1);
      // A block that a symbol's use opened stays marked as shared although its closing brace
      // stands in the text.
      extent.shared = openedInList;
    }
  }

  // The text, the pairs, the value lists and the uses are held by reference and must outlive the
  // scan.
  const std::string& text_;
  std::vector<FreshNode> order_;
  const std::unordered_map<const XiResNodeImp*, XiResNode>& keptFor_;
  // Has to stay declared after order_: members are initialised in declaration order, and the size
  // is read from the filled list.
  std::vector<bool> matched_ = std::vector<bool>(order_.size(), false); //!< by place in order_
  std::unordered_map<const XiResNodeImp*, size_t> firstOpen_; //!< a block's first child not matched yet
  const std::vector<ValueList>& lists_;
  size_t nextList_ = 0;
  ListUses& uses_;
  std::vector<XiResNodeImp*> stack_;  //!< the open blocks' fresh nodes (null: not matched)
  std::vector<XiResNode> keptStack_;  //!< the nodes their text lies in
  std::vector<int32_t> starts_;
  std::vector<int32_t> opens_;
  std::vector<bool> openedInList_;
};

} // namespace

void ScanTies(const std::string& text, std::vector<FreshNode> order, const KeptNodes& keptFor,
              const XiResNode& fresh, const XiResNode& root, const std::vector<ValueList>& lists,
              std::vector<Span>& spans, Extents& extents, ListUses& uses) {
  // Elements at the top level match only entries whose parent is the fresh node passed in, so it
  // has to be the parent recorded for them in the order.
  TieScan scan(text, std::move(order), keptFor, fresh, root, lists, uses);
  scan.Run(spans, extents);
}

} // namespace XiResTies
