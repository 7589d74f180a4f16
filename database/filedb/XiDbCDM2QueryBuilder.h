// Query translation for build-2 ranges: the range's request (condition, row
// group of joined tables, wanted order, grouping) becomes an optimizer query
// tree and a required order; the optimizer's winning plan becomes the pipe
// tree the range reads.
//
//   condition   parts that read no table column are folded into literals
//               and NOT is moved inward onto the comparisons; what the
//               items cannot express stays as a residual filter over the
//               plan's output (kept whole below the groups of a grouped
//               query), so no excluded record comes back
//   joins       every detail access row of a build-2 table of the main
//               table's database joins its master: search rows on their
//               field pairs, foreign-key rows on the equalities of their
//               join condition (the rest filters one side or the join; a
//               part no item expresses is kept whole where it applies, so
//               a master whose details it excludes keeps its null details)
//   outer       a detail whose columns the condition needs non-null joins
//               inner; otherwise a master without details is kept, and the
//               parts of the join condition that read the master are the
//               join's test of each pair, so a master none of whose details
//               pass them is kept as well
//
// The builder lives for one open of a range.
#pragma once

#include "core/XiExpr.h"
#include "database/access/XiDbRowGroup.h"
#include "database/optimizer/XiDbOptExpr.h"
#include "database/optimizer/XiDbOptMemo.h"
#include "database/optimizer/XiDbOptProps.h"
#include "database/pipes/XiDbPipe.h"

#include <cstdint>
#include <vector>

class XiDbFileTableImp;
class XiDbRangeArgumentsImp;

class XiDbCDM2QueryBuilder {
public:
  //! Builds the query tree and the required order from the arguments.
  explicit XiDbCDM2QueryBuilder(XiDbRangeArgumentsImp& arguments);
  XiDbCDM2QueryBuilder(const XiDbCDM2QueryBuilder&) = delete;
  XiDbCDM2QueryBuilder& operator=(const XiDbCDM2QueryBuilder&) = delete;

  //! Optimizes the tree and builds the winner's pipes (with the residual
  //! filter over them); empty when the query yields nothing. With dump the
  //! query and the plan go to the optimizer trace. With a keeper (the main
  //! table) a search its database kept for the same query serves again, and
  //! a new search of a query it may keep is kept. A kept search of the same
  //! shape with other constants serves too, its plan built with this query's constants.
  XiDbPipe RunOptimizer(bool dump, XiDbFileTableImp* keeper = nullptr);
  //! The searches every builder of the process has run so far; a kept search serving again is none.
  static int64_t SearchCount();

  const XiDbOptExpr& GetRoot() const { return root_; }
  const XiDbOptPhysicalProp& GetRequired() const { return required_; }
  //! The condition that no optimizer item expresses, empty when there is none.
  const XiExpr& GetResidual() const { return residual_; }

private:
  //! The search space of the query: the keeper's kept one, or a new search.
  XiDbOptSearchSpace Search(bool dump, XiDbFileTableImp* keeper, XiDbOptValueMap& values);
  //! The position of the table column the expression names, empty when it names none.
  XiDbArrayPosition ColumnOf(const XiExpr& expression);
  //! The position of the access row whose row object the expression gives, -1 for none.
  int32_t RowOfObject(const XiExpr& expression);
  bool ReferencesRowGroup(const XiExpr& expression);
  bool ReadsRow(const XiExpr& expression, int32_t row);
  XiExpr PrepareCondition(const XiExpr& expression);
  void MarkInnerRows(const XiExpr& condition);
  void MarkColumn(const XiExpr& column);
  //! The row's table joined with its details' trees. With apart given, the details whose join
  //! keeps their master and that find their parent by its key are not joined but listed there.
  XiDbOptExpr BuildRowTree(int32_t row, std::vector<int32_t>* apart = nullptr);
  XiDbOptExpr JoinDetail(const XiDbOptExpr& tree, int32_t masterRow, int32_t detailRow);
  XiExpr SplitJoinCondition(const XiExpr& condition);
  //! The condition readied as a join's test of its pairs; empty when there is none.
  XiExpr PairCondition(const XiExpr& condition);
  //! The items of the condition over the tree: a select node, or the tree
  //! itself with the condition kept as residual when no items express it.
  //! Inside a join's condition or below the groups (inPlace) a conjunct no
  //! items express is kept whole in the select instead.
  XiDbOptExpr Select(const XiDbOptExpr& tree, const XiExpr& condition, bool inPlace);
  //! The items of each conjunct ANDed onto the items; a conjunct without
  //! items becomes residual, or in place one whole item.
  void AddItems(const XiExpr& condition, XiDbOptExpr& items, bool inPlace);
  XiDbOptExpr MakeItems(const XiExpr& condition);
  //! The conjunct as one whole item over the rows it reads.
  XiDbOptExpr WholeItem(const XiExpr& condition);
  void AddResidual(const XiExpr& condition);
  int32_t IndexOfRow(const XiDbAccessRowImp* row) const;

  XiDbOptExpr root_;
  XiDbOptPhysicalProp required_;
  XiDbRowGroup rowGroup_;
  XiExpr residual_;
  XiDbOptPositionList leftColumns_{10};
  XiDbOptPositionList rightColumns_{10};
  XiExpr leftFilter_;
  XiExpr rightFilter_;
  int32_t leftRow_ = -1;
  int32_t rightRow_ = -1;
  std::vector<uint8_t> mayBeNull_;
  //! 1 once the tree holds a whole item: its condition belongs to this query
  //! alone, so its search is neither kept nor served by a kept one.
  uint8_t ownConditions_ = 0;
};
