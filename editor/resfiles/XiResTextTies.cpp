#include "editor/resfiles/XiResTextTies.h"

#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResSchema.h"

#include <cctype>

namespace XiResTies {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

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
  if (fresh.GetExpression()) {
    if (!kept.GetExpression() || std::string(kept.GetText().GetText()) != fresh.GetText().GetText())
      (void)kept.SetExpression(fresh.GetExpression());
    return;
  }
  if (std::string(kept.GetValueText().GetText()) != fresh.GetValueText().GetText())
    (void)kept.SetValue(fresh.GetValue());
}

void MergeChildren(const XiResNode& kept, const XiResNode& fresh, KeptNodes& kept_for, bool halted) {
  std::vector<XiResNode> incoming;
  for (int32_t index = 0; index < fresh->ChildCount(); ++index)
    incoming.push_back(fresh->ChildAt(index));
  int32_t cursor = 0;
  for (const XiResNode& child : incoming) {
    int32_t match = -1;
    for (int32_t index = cursor; index < kept->ChildCount(); ++index) {
      if (SameDefinition(*kept->ChildAt(index), *child)) {
        match = index;
        break;
      }
    }
    if (match < 0) {
      (void)fresh->RemoveChild(child);
      (void)kept->InsertAt(cursor, child, true);
      ++cursor;
      // The new subtree maps to itself.
      std::vector<XiResNode> walk{child};
      while (!walk.empty()) {
        const XiResNode node = walk.back();
        walk.pop_back();
        kept_for[node.Get()] = node;
        for (int32_t index = 0; index < node->ChildCount(); ++index)
          walk.push_back(node->ChildAt(index));
      }
      continue;
    }
    while (match > cursor) {
      (void)kept->RemoveChild(kept->ChildAt(cursor));
      --match;
    }
    const XiResNode same = kept->ChildAt(cursor);
    TakeValue(*same, *child);
    kept_for[child.Get()] = same;
    MergeChildren(same, child, kept_for, halted);
    ++cursor;
  }
  while (!halted && kept->ChildCount() > cursor)
    (void)kept->RemoveChild(kept->ChildAt(kept->ChildCount() - 1));
}

void OwnNodes(const XiResNode& node, const XiString& path, std::vector<FreshNode>& order) {
  for (int32_t index = 0; index < node->ChildCount(); ++index) {
    const XiResNode child = node->ChildAt(index);
    const XiResErrorReference& reference = child->GetErrorReference();
    const bool own = !reference || !reference->IsKindOf(XiResFileReferenceImp::StaticClassId()) ||
                     static_cast<const XiResFileReferenceImp&>(*reference).GetFileName().Equals(path);
    if (!own)
      continue;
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
          const XiResNode& root)
      : text_(text), order_(std::move(order)), keptFor_(kept_for) {
    stack_.push_back(fresh.Get());
    keptStack_.push_back(root);
  }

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
      lineStart = false;
      if (c == '/' && at + 1 < length && text_[at + 1] == '/') {
        at = text_.find('\n', at);
        at = at == std::string::npos ? length : at;
        Add(spans, span, start, at, kResTokenComment);
      } else if (c == '/' && at + 1 < length && text_[at + 1] == '*') {
        const size_t close = text_.find("*/", at + 2);
        at = close == std::string::npos ? length : close + 2;
        Add(spans, span, start, at, kResTokenComment);
      } else if (c == '#' && wasLineStart) {
        while (at < length && text_[at] != '\n')
          at += text_[at] == '\\' && at + 1 < length ? 2 : 1;
        Add(spans, span, start, at, kResTokenDirective);
      } else if (IsNameStartChar(c)) {
        at = Element(spans, span, start, extents);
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

  //! The next fresh node of the name under the open block, or null.
  XiResNodeImp* Match(const std::string& name, bool composite) {
    XiResNodeImp* parent = stack_.back();
    if (!parent)
      return nullptr;
    for (size_t index = next_; index < order_.size(); ++index) {
      XiResNodeImp* candidate = order_[index].node;
      if (order_[index].parent != parent)
        continue;
      const bool isComposite = candidate->GetKind() == XiResKind::Composite;
      if (isComposite != composite ||
          candidate->GetDefinition()->GetName().CompareText(name.c_str(), 1) != 0)
        continue;
      next_ = index + 1;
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
    int32_t open = 1;
    while (at < text_.size()) {
      const char c = text_[at];
      if (c == '"' || c == '\'') {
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
      stack_.push_back(fresh);
      keptStack_.push_back(kept ? kept : keptStack_.back());
      starts_.push_back(static_cast<int32_t>(start));
      opens_.push_back(static_cast<int32_t>(opener + 1));
      return opener + 1;
    }
    const size_t close = CloseOfValue(opener + 1);
    const size_t end = close == std::string::npos ? text_.size() : close + 1;
    Add(spans, span, start, opener + 1, type);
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
    stack_.pop_back();
    keptStack_.pop_back();
    span.depth = static_cast<int32_t>(stack_.size()) - 1;
    Add(spans, span, start, start + 1, fresh ? kResTokenText : kResTokenError);
    if (kept) {
      XiResNodeExtent& extent = extents[kept.Get()];
      extent.start = starts_.back();
      extent.openEnd = opens_.back();
      extent.valueEnd = static_cast<int32_t>(start);
      extent.end = static_cast<int32_t>(start + 1);
    }
    starts_.pop_back();
    opens_.pop_back();
  }

  const std::string& text_;
  std::vector<FreshNode> order_;
  const std::unordered_map<const XiResNodeImp*, XiResNode>& keptFor_;
  size_t next_ = 0;
  std::vector<XiResNodeImp*> stack_;  //!< the open blocks' fresh nodes (null: not matched)
  std::vector<XiResNode> keptStack_;  //!< the nodes their text lies in
  std::vector<int32_t> starts_;
  std::vector<int32_t> opens_;
};

} // namespace

void ScanTies(const std::string& text, std::vector<FreshNode> order, const KeptNodes& keptFor,
              const XiResNode& fresh, const XiResNode& root, std::vector<Span>& spans, Extents& extents) {
  TieScan scan(text, std::move(order), keptFor, fresh, root);
  scan.Run(spans, extents);
}

} // namespace XiResTies
