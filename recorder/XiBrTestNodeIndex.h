// The children of one parent node indexed for matching: for each property id
// the first run of children of that id (children of one property lie next to
// each other; a later run of the same id is never a candidate), and inside a
// run the first child of each key text or value text. A lookup answers what
// the recorder's FindMatchingNode answers by scanning the run, in constant
// time, so that comparing two trees of many list rows stays linear.
#pragma once

#include "core/XiString.h"
#include "resources/nodes/XiResNode.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class XiBrTestNodeIndex {
public:
  //! The parent's runs, found in one walk over its children; the texts are indexed on demand.
  explicit XiBrTestNodeIndex(const XiResNode& parent);

  //! The child that stands for the node: by the text of its child of the key id (not 0), by its
  //! own value (a value-keyed definition) or the run's first child; empty when none.
  XiResNode Find(const XiResNode& node, int32_t keyId);

  //! A node holds a value when it has a value that is not null, or an expression.
  static bool HasValue(const XiResNode& node);
  //! The value's text; empty for a node without a value.
  static XiString ValueText(const XiResNode& node);
  //! The text of the node's child of the key id; false when it has no such child.
  static bool KeyText(const XiResNode& node, int32_t keyId, XiString& text);

private:
  //! How the texts of a run were indexed: by key child, by value, or not at all.
  struct Run {
    int32_t first = 0;
    int32_t end = 0;
    int32_t keyId = -1;      //!< the key id the texts were indexed by; -1 not yet indexed
    uint8_t byValue = 0;
    int32_t firstNull = -1;  //!< by value: the first child without a value
    std::unordered_map<std::string, int32_t> byText;
  };

  void IndexTexts(Run& run, int32_t keyId, bool byValue) const;

  XiResNode parent_;
  std::unordered_map<int32_t, Run> runs_;
};
