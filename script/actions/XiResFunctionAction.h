// The pattern every built-in function action of the script language follows.
//
// A built-in function is an action with a result type. A call node makes a
// value of that type, runs the action with it as the result holder and takes
// what the action wrote into it. Each action
//   - is read from its node: a composite whose children are the arguments by
//     property id (any other child is reported), or the node itself as its one
//     argument, or not at all when it takes no argument;
//   - binds every argument with the default resolver; one that fails is
//     cleared, so that it counts as absent when the action runs;
//   - when executed, asks the context's pending-input check, evaluates its
//     arguments and copies its answer into the holder (converted to the
//     holder's type); nothing is stored without a holder; the status is 0.
// A missing or unusable argument, or one whose evaluation yields no value,
// gives the action's neutral answer (see each function).
//
// XiResFunctionActionImp<Derived> holds what all of them share: registration,
// making and reading, binding and cloning. Derived keeps its ids, its
// arguments, its constructors and its Execute:
//   - kId, the one id it registers, made with its default constructor; or
//     kKinds, an array of std::pair{id, kind}: the ids it registers, each made
//     with the constructor taking the kind;
//   - Arguments(), its arguments by property id in binding order, or
//     {kFunctionNode, argument} for the node itself; without it the node is
//     not read. Derived declares the base a friend when Arguments() is private;
//   - its identity with XI_CHAINED_IDENTITY(Derived, XiResActionImp): the
//     base adds none of its own.
#pragma once

#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionRegistry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

//! The property id that stands for the function's node itself, read as its one argument.
inline constexpr int32_t kFunctionNode = 0;

//! One argument of a function action and the property id of its child.
struct XiResFunctionArgument {
  int32_t propertyId;
  XiResActionArgument* argument;
};

//! Reads the reader's current child into the arguments: nothing without
//! arguments, the child itself for a single kFunctionNode argument, else its
//! children by property id, each unexpected one reported (reading goes on).
void ReadFunctionArguments(XiResNodeReader& reader,
                           std::span<const XiResFunctionArgument> arguments);
//! Binds each argument with the default resolver, in order; one that fails is cleared.
void BindFunctionArguments(std::span<const XiResFunctionArgument> arguments,
                           XiExprContextImp& context);
//! The argument's value; empty when it is not usable or yields no value.
XiValue FunctionArgumentValue(XiResActionArgument& argument, XiExprContextImp& context);
//! Copies the value into the holder, converting it to the holder's type;
//! nothing when either is empty.
void StoreFunctionResult(const XiValue& holder, const XiValue& value);
//! Makes the holder null; nothing without a holder.
void StoreFunctionNull(const XiValue& holder);

template <class Derived>
class XiResFunctionActionImp : public XiResActionImp {
public:
  //! Registers the maker of the id when Derived makes it; nothing for any other id.
  static void Register(int32_t id);
  //! The action of Derived's index-th kind (its only one without kKinds),
  //! its arguments read from the reader's current child.
  template <std::size_t index>
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);

  void Bind(XiExprContextImp& context) override {
    BindFunctionArguments(static_cast<Derived&>(*this).Arguments(), context);
  }
  //! An unbound copy by Derived's copy constructor.
  XiResAction Clone() const override {
    return XiResAction(new Derived(static_cast<const Derived&>(*this)));
  }

protected:
  //! A new value type of the code becomes the result type.
  explicit XiResFunctionActionImp(XiTypeCode resultCode) {
    SetResultType(XiValueTypeImp::InitOfCode(resultCode));
  }

  //! No arguments: the node is not read.
  std::array<XiResFunctionArgument, 0> Arguments() { return {}; }
};

template <class Derived>
void XiResFunctionActionImp<Derived>::Register(int32_t id) {
  if constexpr (requires { Derived::kKinds; }) {
    [id]<std::size_t... index>(std::index_sequence<index...>) {
      ((id == Derived::kKinds[index].first ? RegisterActionMaker(id, &Make<index>) : void()), ...);
    }(std::make_index_sequence<Derived::kKinds.size()>());
  } else if (id == Derived::kId) {
    RegisterActionMaker(id, &Make<0>);
  }
}

template <class Derived>
template <std::size_t index>
XiResAction XiResFunctionActionImp<Derived>::Make(XiResNodeReader& reader,
                                                  const XiResVariableContext&) {
  Derived* action = nullptr;
  if constexpr (requires { Derived::kKinds; })
    action = new Derived(Derived::kKinds[index].second);
  else
    action = new Derived();
  const XiResAction handle(action);
  ReadFunctionArguments(reader, action->Arguments());
  return handle;
}
