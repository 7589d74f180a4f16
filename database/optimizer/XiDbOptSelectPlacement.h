// Placing a query's selections before the search: each conjunct of a
// selection moves down onto the lowest input that carries every column it
// reads, where moving it leaves the result as it is:
//
//   into a join's left input   always (a row the left input drops has no
//                              result row, matched or kept)
//   into an inner join's right input  when that input is itself a join or a
//                              selection; over a bare table read it stays
//                              above the join, where the join can still
//                              probe the table's index
//   onto a table read          as one selection of its conjuncts
//
// What reads columns of both inputs, or of the rows an outer join may
// leave null, stays above that join. The search would find these
// placements itself, but only after trying every grouping and order of the
// conjuncts with every join order, which grows beyond its task limit from
// four filtered tables on.
#pragma once

#include "database/optimizer/XiDbOptExpr.h"

#include <cstdint>
#include <vector>

class XiDbOptSelectPlacement {
public:
  //! The tree with its selections' conjuncts placed; the tree itself when it holds no selection.
  static XiDbOptExpr Place(const XiDbOptExpr& tree);

private:
  struct Conjunct {
    XiDbOptExpr item;
    std::vector<int32_t> rows; //!< the row indexes its attributes read
  };

  static XiDbOptExpr PlaceAt(const XiDbOptExpr& node, std::vector<Conjunct> pending);
  static void AddConjuncts(const XiDbOptExpr& predicate, std::vector<Conjunct>& pending);
  static void CollectRows(const XiDbOptExprImp& item, std::vector<int32_t>& rows);
  static void CollectTableRows(const XiDbOptExprImp& node, std::vector<int32_t>& rows);
  static bool Covers(const std::vector<int32_t>& rows, const Conjunct& conjunct);
  //! The node under a selection of the conjuncts, the node itself when there are none.
  static XiDbOptExpr Selected(const XiDbOptExpr& node, const std::vector<Conjunct>& conjuncts);
};
