// The tree actions that read from a tree or move its focus, on both tree
// generations:
//
//   TreeSelectedNodeName (3678)  the element's value: the tree id; VarString result: the path
//                                of the first selected node, null when none
//   TreeSelectedViewName (3679)  the same with the name of that node's view
//   TreeNodeFind (3717)          3170 tree id; 3714 pattern; 3715 start (optional); 3716 the
//                                variable that receives the path found; 3952 below the start
//                                (Boolean); Boolean result: a node was found
//   TreeNodeFocusSet (3951)      3170 tree id; 3637 path; 3966 search flag; Boolean result:
//                                the node was found and has the focus
//
// The find action writes its variable only when it found a node. The
// actions always go on (status 0).
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"

#include <cstdint>

struct XiBrActionTree;
class XiBrTreeImp;

class XiBrActionTreeSelectedNodeNameImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionTreeSelectedNodeNameImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3678;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override { tree_.Bind(context); }
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionTreeSelectedNodeNameImp(*this)); }

protected:
  XiBrActionTreeSelectedNodeNameImp();
  XiBrActionTreeSelectedNodeNameImp(const XiBrActionTreeSelectedNodeNameImp& other)
      : XiResActionImp(other), tree_(other.tree_) {}
  //! The name the action gives for the tree's selection; empty when nothing is selected.
  virtual XiString NameOf(const XiBrActionTree& tree);

  XiBrValueArgument tree_;
};

class XiBrActionTreeSelectedViewNameImp : public XiBrActionTreeSelectedNodeNameImp {
  XI_CHAINED_IDENTITY(XiBrActionTreeSelectedViewNameImp, XiBrActionTreeSelectedNodeNameImp)
public:
  static constexpr int32_t kId = 3679;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResAction Clone() const override { return XiResAction(new XiBrActionTreeSelectedViewNameImp(*this)); }

private:
  XiBrActionTreeSelectedViewNameImp() = default;
  XiBrActionTreeSelectedViewNameImp(const XiBrActionTreeSelectedViewNameImp& other) = default;
  XiString NameOf(const XiBrActionTree& tree) override;
};

class XiBrActionTreeNodeFindImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionTreeNodeFindImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3717;
  static constexpr int32_t kPatternId = 3714;
  static constexpr int32_t kStartId = 3715;
  static constexpr int32_t kTargetId = 3716;
  static constexpr int32_t kBelowStartId = 3952;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionTreeNodeFindImp(*this)); }

private:
  explicit XiBrActionTreeNodeFindImp(XiResNodeReader& reader);
  XiBrActionTreeNodeFindImp(const XiBrActionTreeNodeFindImp& other);

  //! The path of the node found in a version-1 tree; empty when none.
  XiString FindInTreeV1(XiBrTreeImp& tree, XiString start, XiString pattern) const;

  XiBrValueArgument tree_;
  XiResActionArgument pattern_;
  XiResActionArgument start_;
  XiResActionArgument target_;
  bool belowStart_ = false;
};

class XiBrActionTreeNodeFocusSetImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionTreeNodeFocusSetImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3951;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionTreeNodeFocusSetImp(*this)); }

private:
  explicit XiBrActionTreeNodeFocusSetImp(XiResNodeReader& reader);
  XiBrActionTreeNodeFocusSetImp(const XiBrActionTreeNodeFocusSetImp& other);

  //! The node of the path in a version-1 tree gets the focus, its closed ancestors opened; false when none.
  bool FocusInTreeV1(XiBrTreeImp& tree, const XiString& path) const;

  XiBrValueArgument tree_;
  XiResActionArgument path_;
  bool searchFlag_ = false;
};
