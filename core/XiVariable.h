// Variables: a named slot holding one value. The script layer's variables and
// the variable scopes build on it and give Clear and Redimension their work.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiResScopeChanges.h"
#include "core/XiString.h"
#include "core/XiValue.h"

#include <cstdint>
#include <span>

class XiVariableImp;
using XiVariable = XiHandle<XiVariableImp>;

class XiVariableImp : public XiImp {
  XI_ROOT_IDENTITY(XiVariableImp)
public:
  //! InitEmpty: empty names, no value.
  XiVariableImp() = default;
  //! Both names set to the name; the value is a new value of the type.
  XiVariableImp(const XiString& name, const XiValueType& type);
  ~XiVariableImp() override = default;

  //! Both names set to the name; the variable shares the given value object.
  static XiVariable InitWithValue(const XiString& name, const XiValue& value);

  //! A new handle on the variable's own value object (not a copy).
  virtual XiValue GetValue() const;
  //! Copies the new value into the variable's own value, which keeps its type
  //! and converts; a variable without a value takes a copy. Returns the value.
  virtual XiValue SetValue(const XiValue& newValue);
  //! Nothing here; script variables release object and array contents.
  virtual void Clear();
  //! A new variable of the same name and type whose value is new, not a copy.
  virtual XiVariable Clone() const;
  //! Nothing here; script variables re-make their arrays to the counts.
  virtual void Redimension(std::span<const int32_t> counts);

  void SetName(const XiString& name) { name_ = name; }
  //! The variable's own value object as this class keeps it, without the
  //! virtual GetValue: for callers that have made sure the variable's class
  //! does not override GetValue.
  const XiValue& GetOwnValue() const { return value_; }
  //! Replaces the value object itself, sharing the given one; another value
  //! object for a watched variable is a shape change.
  void SetValueHandle(const XiValue& value) {
    if (shapeWatched_ != 0 && value.Get() != value_.Get())
      NoteShapeChange();
    value_ = value;
  }
  //! Makes SetValueHandle note a shape change: a cached member access rests
  //! on the value object this variable holds.
  void WatchShape() { shapeWatched_ = 1; }
  //! Gives the other's array shape to Redimension, then copies its value in.
  void CopyValueFrom(const XiVariableImp& other);

  const XiString& GetName() const { return name_; }
  const XiString& GetDeclaredName() const { return declaredName_; }
  void SetDeclaredName(const XiString& name) { declaredName_ = name; }
  uint8_t GetVariableFlag() const { return variableFlag_; }
  void SetVariableFlag(uint8_t flag) { variableFlag_ = flag; }

  //! Levels of nested arrays whose counts CopyValueFrom collects.
  static constexpr int32_t kMaxDimensions = 100;

private:
  XiString name_;            //!< the variable's name
  XiString declaredName_;    //!< the name it was declared with (script layer)
  XiValue value_;            //!< the variable's own value
  uint8_t variableFlag_ = 0; //!< kept for the script layer
  uint8_t shapeWatched_ = 0; //!< SetValueHandle notes a shape change (WatchShape)
};
