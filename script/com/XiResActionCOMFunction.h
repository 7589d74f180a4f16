// The action that calls a method of a COM class (XiResCOMClass.h) on the
// object of its first argument, through the global dispatcher.
//
// Arguments are those of a script method call: 0 the object, 1 to n - 1 the
// parameters. The declared type of each parameter chooses how it goes out
// (texts, 16- and 32-bit integers, floats, doubles and numerics, Booleans and
// dates by value or by reference, arrays of integers, interfaces); an
// argument left out goes as an omitted optional one. After the call every
// given argument is evaluated again and its by-reference value is read back
// into it, and the result is stored into the call's result value.
//
// A call never stops a script: a call on an object without interface gives
// a null result silently; an argument that cannot go (736), a failed call
// (715, or 717 with the failure's text) and a result that does not convert
// (711) are reported (code 106) and give a null result.
#pragma once

#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "script/XiResCallAction.h"

#include <cstdint>
#include <vector>

class XiCOMDispatcher;
class XiResCOMFunctionDefImp;

inline constexpr int32_t kMessageCOMCallResultNotStored = 711;
inline constexpr int32_t kMessageCOMCallFailed = 715;
inline constexpr int32_t kMessageCOMCallFailedWith = 717;
inline constexpr int32_t kMessageCOMArgumentNotPassed = 736;

class XiResActionCOMFunctionImp : public XiResActionUserFunctionImp {
  XI_CHAINED_IDENTITY(XiResActionCOMFunctionImp, XiResActionUserFunctionImp)
public:
  //! Reads the call node of the method's schema.
  XiResActionCOMFunctionImp(XiResNodeReader& reader, const XiResCOMFunctionDefImp& function);
  XiResActionCOMFunctionImp(const XiResActionCOMFunctionImp& other) = default;
  ~XiResActionCOMFunctionImp() override = default;

  //! Always Normal.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;

  const XiString& GetMemberName() const { return memberName_; }
  uint16_t GetInvokeKind() const { return invokeKind_; }

private:
  //! A declared parameter: its type and whether it goes by reference.
  struct Parameter {
    XiValueType type;
    bool byReference = false;
  };

  //! Pushes the value of argument i by its declared type; false when it cannot go.
  bool Push(XiCOMDispatcher& dispatcher, int32_t index, const XiValue& value) const;
  //! Reads argument i back into the value its expression gives now.
  void ReadBack(XiCOMDispatcher& dispatcher, int32_t index, XiExprContextImp& context) const;
  //! The declared type code of argument i; Invalid without a declaration.
  XiTypeCode DeclaredCode(int32_t index) const;

  XiString memberName_;
  uint16_t invokeKind_;
  int32_t count_;                     //!< arguments, the object included
  std::vector<Parameter> parameters_; //!< by argument position, the object first
};
