// What variable scopes need of the script runtime: the declared objects a
// scope holds (variables, functions, classes, DLL declarations) and the script
// object that writes its members. These are the abstract faces of the script
// layer's classes; the script layer derives its concrete classes from them.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "core/XiValueObject.h"
#include "core/XiVariable.h"

#include <cstdint>

class XiResElementWriter;
class XiResVariableContextImp;
using XiResVariableContext = XiHandle<XiResVariableContextImp>;

//! A script variable. Scopes compare its name ignoring case; the script layer
//! overrides Clone (a copy of the value, not a fresh one), Clear (releases
//! object and array contents) and Redimension.
class XiResVariableImp : public XiVariableImp {
  XI_CHAINED_IDENTITY(XiResVariableImp, XiVariableImp)
public:
  using XiVariableImp::XiVariableImp;
  ~XiResVariableImp() override = default;

  //! Gives the variable its initial value, evaluated in the scope (an Object
  //! variable gets its object made).
  virtual void Initialise(XiResVariableContextImp& scope) = 0;
};

using XiResVariable = XiHandle<XiResVariableImp>;

class XiResFunctionDefImp;
using XiResFunctionDef = XiHandle<XiResFunctionDefImp>;

//! A function definition: script, built-in, DLL and COM functions derive from it.
class XiResFunctionDefImp : public XiImp {
public:
  ~XiResFunctionDefImp() override = default;

  virtual XiString GetName() const = 0;
  //! An independent copy.
  virtual XiResFunctionDef Clone() const = 0;
  //! Makes the scope the parent of the function's own scope.
  virtual void SetScopeParent(const XiResVariableContext& scope) = 0;
};

class XiResClassDefImp;
using XiResClassDef = XiHandle<XiResClassDefImp>;

//! A class of the script language; GetName, GetInstanceSize and CreateInstance
//! come from XiValueObjectDefImp.
class XiResClassDefImp : public XiValueObjectDefImp {
public:
  ~XiResClassDefImp() override = default;

  //! A new, independent class definition (the class's copy construction).
  virtual XiResClassDef Copy() const = 0;
  //! Applies PropagateToChildren with the scope to the member scope, then
  //! passes the class's own context to its member definitions.
  virtual void PropagateToChildren(const XiResVariableContext& scope) = 0;

  //! The name as a value, for lookups.
  XiString GetNameText() const {
    XiString name;
    GetName(name);
    return name;
  }
};

class XiResDllDeclarationImp;
using XiResDllDeclaration = XiHandle<XiResDllDeclarationImp>;

//! A declared library with its functions.
class XiResDllDeclarationImp : public XiImp {
public:
  ~XiResDllDeclarationImp() override = default;

  virtual XiString GetName() const = 0;
  virtual int32_t GetFunctionCount() const = 0;
  //! The function at the index (0 to count - 1, not checked).
  virtual XiResFunctionDef GetFunctionAt(int32_t index) const = 0;
  //! A new declaration copied from this one (the declaration's copy construction).
  virtual XiResDllDeclaration Copy() const = 0;
};

//! An object of a script class; it holds its member scope.
class XiResValueObjectImp : public XiValueObjectImp {
  XI_CHAINED_IDENTITY(XiResValueObjectImp, XiValueObjectImp)
public:
  ~XiResValueObjectImp() override = default;

  //! Writes the member variables through the member scope's WriteVariables.
  virtual bool Write(XiResElementWriter& writer) = 0;
  //! One of the object's events 0 to 6 (6: the browser context that holds
  //! the object goes); true when the object handled it. The objects of the
  //! script runtime handle none.
  virtual bool HandleEvent(int32_t event) { return false; }
};

using XiResValueObject = XiHandle<XiResValueObjectImp>;
