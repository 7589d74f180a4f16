// How the text of a resource edit buffer is tied to the nodes parsed from it.
//
// A parse of the text gives a fresh tree. Merging it into the resource's root
// keeps every node whose text is still there: a fresh element becomes the node
// tied to the text where it starts (same definition, same parent), and only an
// element whose text had no node is matched in order among its siblings to a
// kept node no text claimed. Kept nodes get their values brought up to date;
// new elements are moved in, and nodes whose text is gone are removed.
// The tie scan then cuts the text into spans (blanks, comments, directives,
// element names with their openers, values with their closing, closing
// braces and text in error) and matches each element's name to the next fresh
// node of that name under the open block, giving every span its node,
// property and token type and recording where each property's text lies.
//
// A symbol of the preprocessor may stand for several elements: the use of
// such a symbol is a value list. Its span is tied to the first element as its
// property and to the others as its list properties, an empty entry where the
// list closes a block; the elements' text lies in the span they share.
#pragma once

#include "core/XiString.h"
#include "resources/nodes/XiResNode.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

//! Token types of the descriptors.
enum XiResTokenType : int32_t {
  kResTokenError = 0,
  kResTokenText = 1,
  kResTokenDirective = 2,
  kResTokenComment = 3,
  kResTokenSkipped = 4,
  kResTokenDefinition = 5,
};

//! Where the text of a property lies.
struct XiResNodeExtent {
  int32_t start = 0;    //!< its name
  int32_t end = 0;      //!< after its ")" or its block's "}"
  int32_t openEnd = 0;  //!< after its "(" or "{"
  int32_t valueEnd = 0; //!< at the ")" that closes a value, at the "}" of a block
  bool shared = false;  //!< some of its text lies in a value list it shares with other elements
};

namespace XiResTies {

//! An element a value list produced, as the parser read it.
struct ValueListEntry {
  std::string name;
  bool composite = false;
  bool close = false; //!< the list closed a block here
};

//! The elements one use of a symbol produced, read where reading stood after the use.
struct ValueList {
  int32_t position = 0;
  std::vector<ValueListEntry> entries;
  bool partial = false; //!< a value began or ended outside the use
};

//! The span of a value list in the text and the nodes it stands for, in order
//! (an empty handle where it closes a block).
struct ListUse {
  int32_t start = 0;
  int32_t end = 0;
  XiResNode node; //!< the block open where the list begins
  std::vector<XiResNode> entries;
};
using ListUses = std::vector<ListUse>;

//! One stretch of text as the tie scan cut it.
struct Span {
  int32_t start = 0;
  int32_t end = 0;
  XiResNode node;
  XiResNode property;
  int32_t parseState = 1;
  int32_t tokenType = kResTokenText;
  bool startsNode = false;
  int32_t depth = 0;
  std::vector<XiResNode> listProperties; //!< the elements of a value list after the first
};

//! A node of the fresh tree with its parent as read, before the merge moved it.
struct FreshNode {
  XiResNodeImp* node;
  XiResNodeImp* parent;
};

using KeptNodes = std::unordered_map<const XiResNodeImp*, XiResNode>;
using Extents = std::unordered_map<const XiResNodeImp*, XiResNodeExtent>;

bool IsBlank(char c);
bool IsNameChar(char c);
bool SameDefinition(const XiResNodeImp& a, const XiResNodeImp& b);
//! The value as the text form writes it: texts quoted with their quotes and
//! backslashes escaped, an expression as written.
std::string ValueText(const XiResNodeImp& node);
//! Brings the kept node's value to the fresh one's.
void TakeValue(XiResNodeImp& kept, const XiResNodeImp& fresh);
//! Merges the fresh children into the kept node; fresh nodes map to the nodes
//! kept for them. A fresh node becomes the kept node that tied maps it to (the
//! node of the text where it starts) when that one has its definition and the
//! same parent; a fresh node whose text had no node takes, in order, a kept
//! node of its definition that no text claimed. With halted set the parse
//! stopped at an error: the kept nodes after the last one read stay, since
//! their text was never read.
void MergeChildren(const XiResNode& kept, const XiResNode& fresh, const KeptNodes& tied, KeptNodes& keptFor,
                   bool halted);
//! The fresh nodes read from the file of the path, in the order of their text.
void OwnNodes(const XiResNode& node, const XiString& path, std::vector<FreshNode>& order);
//! The same for an included file: its nodes are looked for below the including file's too.
void IncludedNodes(const XiResNode& node, const XiString& path, std::vector<FreshNode>& order);
//! Cuts the text into spans tied to the kept nodes and records the extents.
//! The value lists are those the parse recorded, in the order of their text.
void ScanTies(const std::string& text, std::vector<FreshNode> order, const KeptNodes& keptFor,
              const XiResNode& fresh, const XiResNode& root, const std::vector<ValueList>& lists,
              std::vector<Span>& spans, Extents& extents, ListUses& uses);

} // namespace XiResTies
