// The parameter list of a hosted ActiveX control's event, as the native
// layer's ActiveX event carries it: an array of parameter records and their
// count. Scripts read a parameter into a variable of the same name.
#pragma once

#include "core/XiValueObject.h"
#include "core/XiVariable.h"
#include "host/contract/XinContract.h"

#include <cstdint>

//! One parameter of an ActiveX event.
struct XiActiveXParameter {
  const char* name;          //!< the parameter's name
  int32_t type;              //!< the value type code (1 text, 2 16-bit, 3 32-bit, 4 float, 5 double, 6 boolean, 8 date, 12 object)
  int32_t unused;            //!< not read here
  const char* text;          //!< type 1
  int16_t shortValue;        //!< type 2
  int32_t longValue;         //!< types 3 and 8 (a date's day number)
  float floatValue;          //!< type 4
  double doubleValue;        //!< type 5
  int16_t boolValue;         //!< type 6
  XiValueObjectImp* object;  //!< type 12
};

class XiActiveXParams {
public:
  XiActiveXParams(const XiActiveXParameter* parameters, int32_t count) : parameters_(parameters), count_(count) {}
  //! The parameters of a native ActiveX event.
  explicit XiActiveXParams(const XinActiveXPayload& payload)
      : parameters_(reinterpret_cast<const XiActiveXParameter*>(payload.parameters)), count_(payload.count) {}

  //! Sets the variable from the first parameter of its name; a name no parameter has changes nothing.
  void CopyToVariable(XiVariableImp& variable) const;

private:
  const XiActiveXParameter* parameters_;
  int32_t count_;
};
