// What the join rules share: a join pattern node, the join operator of a bound
// tree's node or of a memo expression, and whether a group's properties hold a
// column.
#pragma once

#include "database/optimizer/XiDbOptLogicalOps.h"
#include "database/optimizer/XiDbOptMemo.h"
#include "database/optimizer/XiDbOptRule.h"

namespace xidbopt {

//! A join pattern node over the two inputs.
inline XiDbOptExpr Join(const XiDbOptExpr& a, const XiDbOptExpr& b) {
  return PatternNode(new XiDbOptEqJoinOpImp(), a, b);
}

inline const XiDbOptEqJoinOpImp& JoinOf(const XiDbOptExprImp& node) {
  return static_cast<const XiDbOptEqJoinOpImp&>(*node.GetOp());
}

inline const XiDbOptEqJoinOpImp& JoinOf(const XiDbOptMultiExprImp& expression) {
  return static_cast<const XiDbOptEqJoinOpImp&>(*expression.GetOp());
}

inline bool Has(const XiDbOptLogicalProp& props, const XiDbArrayPositionImp& position) {
  return props && props->HasPosition(position);
}

} // namespace xidbopt
