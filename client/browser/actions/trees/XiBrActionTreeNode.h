// The tree actions that change nodes named by path, on both tree generations:
//
//   TreeNodeSelect (3633, 3803)  3170 tree id; 3637 path (repeated); 3638 select (Boolean,
//                                required); 3966 search flag
//   TreeNodeHide (3634, 3804)    3170 tree id; 3637 path (repeated); 3164 visible (Boolean,
//   and TreeNodeShow (3635)      optional: true shows, false hides; without it the action's
//                                own sense); 3966 search flag
//   TreeStateChange (3636)       3170 tree id; 3609 expand (Boolean, required); 3639 depth
//                                (optional; 10000 expanding, 0 collapsing; negative is 0);
//                                3637 path; 3966 search flag
//
// A version-2 tree takes the depth's low 16 bits, unsigned. The actions
// always go on (status 0).
#pragma once

#include "client/browser/lists/XiBrActionArgument.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"

#include <cstdint>
#include <memory>
#include <vector>

//! The owned path arguments of an action, in reading order.
using XiBrTreePathArguments = std::vector<std::unique_ptr<XiResActionArgument>>;

class XiBrActionTreeNodeSelectImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionTreeNodeSelectImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3633;
  static constexpr int32_t kSecondId = 3803;
  static constexpr int32_t kSelectId = 3638;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionTreeNodeSelectImp(*this)); }

private:
  explicit XiBrActionTreeNodeSelectImp(XiResNodeReader& reader);
  XiBrActionTreeNodeSelectImp(const XiBrActionTreeNodeSelectImp& other);

  XiBrValueArgument tree_;
  XiBrTreePathArguments paths_;
  XiResActionArgument select_;
  bool searchFlag_ = false;
};

class XiBrActionTreeNodeHideImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionTreeNodeHideImp, XiResActionImp)
public:
  static constexpr int32_t kHideId = 3634;
  static constexpr int32_t kShowId = 3635;
  static constexpr int32_t kSecondHideId = 3804;
  static constexpr int32_t kVisibleId = 3164;

  static XiResAction MakeHide(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeShow(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionTreeNodeHideImp(*this)); }
  bool IsHiddenByDefault() const { return hiddenByDefault_; }

private:
  XiBrActionTreeNodeHideImp(XiResNodeReader& reader, bool hiddenByDefault);
  XiBrActionTreeNodeHideImp(const XiBrActionTreeNodeHideImp& other);

  XiBrValueArgument tree_;
  bool hiddenByDefault_ = false;
  XiBrTreePathArguments paths_;
  XiResActionArgument visible_;
  bool searchFlag_ = false;
};

class XiBrActionTreeStateChangeImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionTreeStateChangeImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3636;
  static constexpr int32_t kExpandId = 3609;
  static constexpr int32_t kDepthId = 3639;
  //! The depth without a depth argument when expanding.
  static constexpr int32_t kFullDepth = 10000;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionTreeStateChangeImp(*this)); }

private:
  explicit XiBrActionTreeStateChangeImp(XiResNodeReader& reader);
  XiBrActionTreeStateChangeImp(const XiBrActionTreeStateChangeImp& other);

  XiBrValueArgument tree_;
  XiResActionArgument expand_;
  XiResActionArgument depth_;
  XiResActionArgument path_;
  bool searchFlag_ = false;
};
