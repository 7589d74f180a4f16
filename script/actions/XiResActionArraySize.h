// The array size change action (id 1755): gives an array variable new sizes,
// one per dimension, outermost first.
//
//   1003  the expression that denotes the array variable
//   1041  one size; repeated, once per dimension
//
// Bind checks that the target is a variable (message 644), that its value is
// an array (683) and that it has as many dimensions as sizes are given (684);
// an action that fails a check is not ready and executes as a no-op. At
// execution every size must be above 0 (message 685 through the action error
// sink, and nothing is resized). The action has no result value and always
// answers status 0, so a bind error never stops the script.
#pragma once

#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <memory>
#include <vector>

class XiResActionArraySizeChangeImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiResActionArraySizeChangeImp, XiResActionImp)
public:
  static constexpr int32_t kId = 1755;
  static constexpr int32_t kArrayId = 1003;
  static constexpr int32_t kSizeId = 1041;
  //! Messages: not a variable, not an array, wrong dimension count, size not above 0.
  static constexpr int32_t kMessageNotVariable = 644;
  static constexpr int32_t kMessageNotArray = 683;
  static constexpr int32_t kMessageDimensionCount = 684;
  static constexpr int32_t kMessageBadSize = 685;

  XiResActionArraySizeChangeImp() = default;
  //! Copies every argument unbound; the copy is not ready.
  XiResActionArraySizeChangeImp(const XiResActionArraySizeChangeImp& other);
  XiResActionArraySizeChangeImp& operator=(const XiResActionArraySizeChangeImp&) = delete;
  ~XiResActionArraySizeChangeImp() override = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);

  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;

  bool IsReady() const { return ready_; }
  int32_t SizeCount() const { return static_cast<int32_t>(sizes_.size()); }

private:
  //! Steps 1 to 5 of binding: the checks of the array argument.
  bool BindArray(XiExprContextImp& context);
  void ReadFrom(XiResNodeReader& reader);

  bool ready_ = false;
  XiResActionArgument array_;                                 //!< denotes the variable
  std::vector<std::unique_ptr<XiResActionArgument>> sizes_;   //!< one per dimension, owned
};
