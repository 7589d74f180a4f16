// TreeSelectionIterate (3684): the body of actions runs once for every
// selected node of a tree of either generation, the node's record shown
// first in the named row (its values saved), so that the actions of the body
// see the node's data as that row. A version-1 tree gives its selection in
// display order, a version-2 tree its selected rows in the order it keeps
// them. No progress window unless asked for.
//
//   3684 TreeSelectionIterate { base children (see XiBrActionIterate.h);
//                               3170 the tree's id; 3148 the row's name }
//
// Nothing runs when the first selected node has no view or a view of
// another table than the row's.
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "client/browser/actions/XiBrActionIterate.h"
#include "client/browser/XiBrRowArgument.h"
#include "client/browser/trees/v2/XiBrTreeScriptNodeV2.h"

#include <cstdint>
#include <vector>

class XiBrTreeImp;
class XiBrTreeV2Imp;

class XiBrActionTreeSelectionIterateImp : public XiBrActionBaseIterateImp {
  XI_CHAINED_IDENTITY(XiBrActionTreeSelectionIterateImp, XiBrActionBaseIterateImp)
public:
  static constexpr int32_t kId = 3684;
  static constexpr int32_t kRowId = 3148;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The row first; only when it names a row are the tree and the loop bound.
  void Bind(XiExprContextImp& context) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionTreeSelectionIterateImp(*this)); }

  int32_t Count() override;
  bool First() override;
  bool Next() override;
  void Finish(bool cancelled) override;

private:
  XiBrActionTreeSelectionIterateImp(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The tree and the row copied unbound; no run under way.
  XiBrActionTreeSelectionIterateImp(const XiBrActionTreeSelectionIterateImp& other);

  bool FirstOfTreeV1(XiDbRowGroupImp& target);
  bool FirstOfTreeV2(XiDbRowGroupImp& target);
  //! The version-2 row's record into the target, its values saved.
  static void ShowRowV2(const XiBrTreeDisplayNodeImp& row, XiDbRowGroupImp& target);

  XiBrValueArgument tree_;
  XiBrRowArgument row_;
  std::vector<XiBrTreeDisplayNode> rowsV2_;
  XiBrTreeImp* treeV1_ = nullptr; //!< not counted: the window owns its controls
  XiBrTreeV2Imp* treeV2_ = nullptr;
  int32_t index_ = 0;
};
