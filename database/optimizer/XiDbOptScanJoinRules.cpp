#include "database/optimizer/XiDbOptScanJoinRules.h"

#include "database/optimizer/XiDbOptLogicalOps.h"
#include "database/optimizer/XiDbOptPhysicalOps.h"

XI_DEFINE_IDENTITY(XiDbOptRuleGetToFileScanImp)
XI_DEFINE_IDENTITY(XiDbOptRuleEqToLoopsImp)

using xidbopt::In;
using xidbopt::PatternLeaf;
using xidbopt::PatternNode;

XiDbOptRuleGetToFileScanImp::XiDbOptRuleGetToFileScanImp()
    : XiDbOptRuleImp(0, 0, PatternNode(new XiDbOptGetOpImp()),
                     PatternNode(new XiDbOptFileScanOpImp(XiDbTable(), 0, 0))) {}

int32_t XiDbOptRuleGetToFileScanImp::GetPromise(const XiDbOptOpImp&, const XiDbOptContextImp&) const { return 5; }

XiDbOptExpr XiDbOptRuleGetToFileScanImp::NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp&,
                                                        int32_t& state) const {
  const auto& get = static_cast<const XiDbOptGetOpImp&>(*binding.GetOp());
  const int32_t indexes = get.GetTable() ? get.GetTable()->GetIndexCount() : 0;
  const int32_t index = state;
  state = index + 1 >= indexes ? 0 : index + 1;
  return PatternNode(new XiDbOptFileScanOpImp(get.GetTable(), get.GetRowIndex(), index));
}

XiDbOptRuleEqToLoopsImp::XiDbOptRuleEqToLoopsImp()
    : XiDbOptRuleImp(5, 2, PatternNode(new XiDbOptEqJoinOpImp(), PatternLeaf(0), PatternLeaf(1)),
                     PatternNode(new XiDbOptLoopsJoinOpImp(), PatternLeaf(0), PatternLeaf(1))) {}

XiDbOptExpr XiDbOptRuleEqToLoopsImp::NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp&,
                                                    int32_t&) const {
  const auto& join = static_cast<const XiDbOptEqJoinOpImp&>(*binding.GetOp());
  return PatternNode(new XiDbOptLoopsJoinOpImp(join.GetLeftColumns(), join.GetRightColumns(), join.GetJoinKind()),
                     In(binding, 0), In(binding, 1));
}
