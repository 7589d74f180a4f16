// The base of the actions through which scripts work with resource projects,
// resource writers and readers, and builder hints.
//
// Each such action has a fixed table of arguments, one per property id of its
// node, each bound always or only when given. Construction reads the node:
// it must be a composite (message 600 otherwise); each child goes to the
// argument of its property id, or to the action's own settings, or is
// reported as unexpected (message 618) and skipped. Binding clears an argument
// whose binding fails, so that execution treats it as absent.
//
// At execution an argument is given when it has a bound expression and
// usable when that expression also passes its check. Inputs are read by
// evaluating the argument; outputs are written into the variable that the
// argument denotes. The Boolean answer of an action goes into the result
// holder, when one is given, converted to the holder's type.
#pragma once

#include "core/XiExpr.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"
#include "script/actions/XiResActionFlow.h"
#include "script/actions/XiResActionProjectHandles.h"

#include <cstdint>
#include <memory>
#include <span>

//! One argument of an action: the property id that fills it and whether
//! Bind binds it also when it is absent (so that a required one is reported).
struct XiResActionArgumentSpec {
  int32_t propertyId;
  bool bindAlways;
};

//! The text without its leading and trailing blanks (character 32 only; tabs
//! and line ends stay).
XiString TrimBlanks(const XiString& text);

class XiResActionProjectBaseImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiResActionProjectBaseImp, XiResActionImp)
public:
  ~XiResActionProjectBaseImp() override = default;
  XiResActionProjectBaseImp& operator=(const XiResActionProjectBaseImp&) = delete;

  //! Binds the arguments the table says; a failed one is cleared.
  void Bind(XiExprContextImp& context) override;

  //! The argument filled by the property id; null when the action has none.
  const XiResActionArgument* FindArgument(int32_t propertyId) const;

  //! A Boolean value type, the result type of most of these actions.
  static XiValueType BooleanType();
  //! Stores the answer into the holder (converted to its type); nothing
  //! without a holder.
  static void SetResult(const XiValue& holder, bool answer);

protected:
  //! Empty arguments for the table, which must outlive the action (a static table).
  explicit XiResActionProjectBaseImp(std::span<const XiResActionArgumentSpec> specs);
  //! Copies every argument unbound (InitCopy) and the result type.
  XiResActionProjectBaseImp(const XiResActionProjectBaseImp& other);

  //! Reads the node the reader stands on into the arguments.
  void ReadArguments(XiResNodeReader& reader);
  //! A child that no argument takes: true when the action has read it as
  //! one of its own settings. None here.
  virtual bool ReadSetting(XiResNodeReader& reader);

  //! The argument of the property id, which the table must hold.
  XiResActionArgument& Argument(int32_t propertyId);
  bool IsGiven(int32_t propertyId) const;
  bool IsUsable(int32_t propertyId) const;

  //! The argument's value, evaluated in the context (may be empty).
  XiValue ValueOf(int32_t propertyId, XiExprContextImp& context);
  XiString TextOf(int32_t propertyId, XiExprContextImp& context);
  int32_t LongOf(int32_t propertyId, XiExprContextImp& context);
  bool BoolOf(int32_t propertyId, XiExprContextImp& context);
  //! The registry entry of the open writer the argument's number names;
  //! empty when the argument is not usable or names no open writer.
  XiResUserHandle WriterEntryOf(int32_t propertyId, XiExprContextImp& context);
  //! Copies the value into the variable that the argument denotes; false
  //! when the argument yields no variable value.
  bool WriteOutput(int32_t propertyId, XiExprContextImp& context, const XiValue& value);

private:
  int32_t IndexOf(int32_t propertyId) const;

  std::span<const XiResActionArgumentSpec> specs_;       //!< which argument takes which id
  std::unique_ptr<XiResActionArgument[]> arguments_;     //!< one per table row
};

//! The actions whose whole answer is one Boolean: Derived supplies the
//! argument table (to the constructor) and Run, whose answer Execute stores
//! into the result holder after the context's pending-input check.
template <class Derived>
class XiResBooleanActionImp : public XiResActionProjectBaseImp {
public:
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext&) {
    auto* action = new Derived();
    const XiResAction handle(action);
    action->ReadArguments(reader);
    return handle;
  }
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override {
    CheckPendingInput(context);
    SetResult(result, static_cast<Derived*>(this)->Run(context));
    return XiResActionStatus::Normal;
  }
  XiResAction Clone() const override {
    return XiResAction(new Derived(static_cast<const Derived&>(*this)));
  }

protected:
  //! A Boolean result type and empty arguments for the table.
  explicit XiResBooleanActionImp(std::span<const XiResActionArgumentSpec> specs)
      : XiResActionProjectBaseImp(specs) {
    SetResultType(BooleanType());
  }
  XiResBooleanActionImp(const XiResBooleanActionImp& other) = default;
};
