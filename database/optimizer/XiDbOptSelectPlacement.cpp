/*
 * Moves the conjuncts of a tree's selections towards the table reads in one top-down pass. PlaceAt
 * carries a pending list: a selection dissolves into it, a join divides it between its inputs and
 * itself, and a table read or other operator gets what is left as one new selection above it.
 * Where a conjunct may go is decided by matching the row indexes it reads against those of the
 * tables below a join input. New nodes are built around the existing operators instead of changing
 * the tree passed in.
 */
#include "database/optimizer/XiDbOptSelectPlacement.h"

#include "database/optimizer/XiDbOptItemOps.h"
#include "database/optimizer/XiDbOptLogicalOps.h"

#include <algorithm>

namespace {

constexpr int32_t kAnd = ExprOperatorIndex(XiExprOperator::And);

template <class Op>
const Op* OpAs(const XiDbOptExprImp& node) {
  const XiDbOptOpImp& op = *node.GetOp();
  return op.IsKindOf(Op::StaticClassId()) ? static_cast<const Op*>(&op) : nullptr;
}

// The input count matters because AddConjuncts goes on to read inputs 0 and 1.
bool IsConjunction(const XiDbOptExprImp& item) {
  const auto* comparison = OpAs<XiDbOptComparisonOpImp>(item);
  return comparison && comparison->GetOpCode() == kAnd && item.InputCount() == 2;
}

} // namespace

XiDbOptExpr XiDbOptSelectPlacement::Place(const XiDbOptExpr& tree) { return tree ? PlaceAt(tree, {}) : tree; }

// Flattens nested ands from left to right, so (a AND b) AND c appends a, b, c. Anything else, an
// or for instance, stays whole as one conjunct.
void XiDbOptSelectPlacement::AddConjuncts(const XiDbOptExpr& predicate, std::vector<Conjunct>& pending) {
  if (IsConjunction(*predicate)) {
    AddConjuncts(predicate->InputAt(0), pending);
    AddConjuncts(predicate->InputAt(1), pending);
    return;
  }
  Conjunct conjunct{predicate, {}};
  CollectRows(*predicate, conjunct.rows);
  pending.push_back(conjunct);
}

// Row indexes may repeat in the list; Covers tests membership only, so duplicates do no harm.
void XiDbOptSelectPlacement::CollectRows(const XiDbOptExprImp& item, std::vector<int32_t>& rows) {
  if (const auto* attribute = OpAs<XiDbOptAttributeOpImp>(item))
    rows.push_back(attribute->GetPosition()->GetRowIndex());
  // An expression operator holds row indexes of its own, so walking its inputs alone could miss
  // columns it reads.
  if (const auto* expression = OpAs<XiDbOptExpressionOpImp>(item))
    rows.insert(rows.end(), expression->GetRows().begin(), expression->GetRows().end());
  for (int32_t index = 0; index < item.InputCount(); ++index)
    CollectRows(*item.InputAt(index), rows);
}

void XiDbOptSelectPlacement::CollectTableRows(const XiDbOptExprImp& node, std::vector<int32_t>& rows) {
  if (const auto* get = OpAs<XiDbOptGetOpImp>(node))
    rows.push_back(get->GetRowIndex());
  for (int32_t index = 0; index < node.InputCount(); ++index) {
    // Item inputs are predicates, not relations, and supply no table rows.
    if (!node.InputAt(index)->GetOp()->IsKindOf(XiDbOptItemOpImp::StaticClassId()))
      CollectTableRows(*node.InputAt(index), rows);
  }
}

// A conjunct that reads no rows is covered by any list, even an empty one.
bool XiDbOptSelectPlacement::Covers(const std::vector<int32_t>& rows, const Conjunct& conjunct) {
  return std::all_of(conjunct.rows.begin(), conjunct.rows.end(),
                     [&rows](int32_t row) { return std::find(rows.begin(), rows.end(), row) != rows.end(); });
}

XiDbOptExpr XiDbOptSelectPlacement::Selected(const XiDbOptExpr& node, const std::vector<Conjunct>& conjuncts) {
  XiDbOptExpr predicate;
  for (const Conjunct& conjunct : conjuncts) {
    // Folds to the left, keeping list order: a, b, c becomes (a AND b) AND c.
    predicate = predicate ? XiDbOptExpr(new XiDbOptExprImp(XiDbOptOp(new XiDbOptComparisonOpImp(kAnd)), predicate,
                                                           conjunct.item))
                          : conjunct.item;
  }
  if (!predicate)
    return node;
  return XiDbOptExpr(new XiDbOptExprImp(XiDbOptOp(new XiDbOptSelectOpImp()), node, predicate));
}

// The pending list is taken by value, so a selection can append to its own copy without changing
// the caller's list.
XiDbOptExpr XiDbOptSelectPlacement::PlaceAt(const XiDbOptExpr& node, std::vector<Conjunct> pending) {
  if (OpAs<XiDbOptSelectOpImp>(*node) && node->InputCount() == 2) {
    AddConjuncts(node->InputAt(1), pending);
    // The selection node itself is dropped here; its conjuncts live on in pending, after those of
    // the selections above it.
    return PlaceAt(node->InputAt(0), pending);
  }
  const auto* join = OpAs<XiDbOptEqJoinOpImp>(*node);
  if (join && node->InputCount() == 2) {
    std::vector<int32_t> leftRows;
    std::vector<int32_t> rightRows;
    CollectTableRows(*node->InputAt(0), leftRows);
    CollectTableRows(*node->InputAt(1), rightRows);
    const XiDbOptExpr& right = node->InputAt(1);
    const bool intoRight = join->GetJoinKind() == XiDbOptEqJoinOpImp::kInner && !OpAs<XiDbOptGetOpImp>(*right);
    std::vector<Conjunct> toLeft;
    std::vector<Conjunct> toRight;
    std::vector<Conjunct> here;
    for (const Conjunct& conjunct : pending) {
      // With right rows kept, filtering the left input early would turn matched rows into
      // unmatched ones that still appear. Otherwise left is tried first. Example: an inner join
      // with left rows {1} and a right-hand join over {2, 3} sends a conjunct on 1 left, one on 2
      // and 3 right, and keeps one on 1 and 3 here.
      if (join->GetJoinKind() != XiDbOptEqJoinOpImp::kKeepRight && Covers(leftRows, conjunct))
        toLeft.push_back(conjunct);
      else if (intoRight && Covers(rightRows, conjunct))
        toRight.push_back(conjunct);
      else
        here.push_back(conjunct);
    }
    const XiDbOptExpr placed(new XiDbOptExprImp(node->GetOp(), PlaceAt(node->InputAt(0), toLeft),
                                                PlaceAt(right, toRight)));
    return Selected(placed, here);
  }
  if (node->InputCount() == 0 || OpAs<XiDbOptGetOpImp>(*node))
    return Selected(node, pending);
  // Another operator (a grouping, for one): what is pending stays above it,
  // and the selections below it are placed within its input.
  XiDbOptExprList inputs(10);
  // Each input starts with an empty list, so no conjunct from above crosses this operator.
  for (int32_t index = 0; index < node->InputCount(); ++index)
    inputs.Append(PlaceAt(node->InputAt(index), {}));
  return Selected(XiDbOptExpr(new XiDbOptExprImp(node->GetOp(), inputs)), pending);
}
