// The records of a resource read in one pass without making its nodes: what
// a resource walked from start to end (the common use of a project's
// resources) needs, and what its node tree is made of once anything asks
// for the tree.
//
// The records stand in the order of the stream, a composite before its
// children; record 0 is the root. Each record names its parent, and a
// composite the index past its last descendant, so a walk finds a next
// sibling without a search:
//
//   root { A, B { B1, B2 }, C }
//   index   0    1  2    3   4   5
//   parent  -1   0  0    2   2   0
//   end     6    2  5    4   5   6
//
// Names, strings, keywords, shorts, longs, doubles, bools, expressions,
// text-only elements and composites are held. A resource with a binary record
// or an include is read as records up to the first of them; the tree of
// those records is made then and the tree reader goes on from that record,
// in the composite `open` names.
#pragma once

#include "core/XiExpr.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResSchema.h"

#include <cstdint>
#include <string>
#include <vector>

struct XiResPlainRecord {
  XiResBaseProperty definition; //!< id and kind, shared with the stream's other records
  int32_t position = 0;         //!< the position the stream gave it
  int32_t parent = -1;          //!< index of the enclosing composite; -1 for the root
  int32_t end = 0;              //!< index past the record and its descendants
  int32_t number = 0;           //!< a keyword's, short's or long's value; a bool's 0 or 1; an expression's index
  double real = 0;              //!< a double's value
  uint32_t textAt = 0;          //!< a name's or string's first byte in the texts
  uint32_t textLength = 0;      //!< its length, up to a zero byte as a value keeps it
};

struct XiResPlainRecords {
  std::vector<XiResPlainRecord> records; //!< the root first, then in stream order
  std::string texts;                     //!< the text of every name and string, one after another
  std::vector<XiExpr> expressions;       //!< the expression of every expression record, in stream order
  XiResErrorReference reference;         //!< the reference every node of the resource shares
  bool rootFlag = false;                 //!< the root node is made as a resource's root
  int32_t open = 0;                      //!< the composite a read stopped early in (its record's index)

  //! The record's text, as the value made of it holds it.
  const char* TextOf(const XiResPlainRecord& record) const { return texts.data() + record.textAt; }
};
