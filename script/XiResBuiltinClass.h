// Built-in classes: classes whose behaviour is native code while their
// interface (name, methods, constructors and their parameters) is declared in
// the project's script definition, so scripts create and call them like
// script classes.
//
// The script definition declares a built-in class as a composite whose first
// child (3) is the class kind; MakeBuiltInClass finds the maker registered for
// that kind, and the class record the maker makes reads the rest:
//   2  name         the class enters the declaring scope (651 when taken)
//   49 method       name (2) and parameters (1, schema property definitions)
//   50 constructor  parameters only; 659 for the same parameters, 762 for a
//                   copy constructor taking its parameter by value
//
// A concrete class makes its own objects (CreateInstance) and its own native
// call expressions (MakeMethodCall, MakeConstructorCall); a method record
// makes no call action and has no body.
#pragma once

#include "core/XiError.h"
#include "core/XiHandle.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "core/XiValueType.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiMakeInfo.h"
#include "script/XiResClassDef.h"
#include "script/XiResFunctionDef.h"

#include <cstdint>

class XiResBuiltInClassDefImp : public XiResScriptClassDefImp {
  XI_CHAINED_IDENTITY(XiResBuiltInClassDefImp, XiResScriptClassDefImp)
public:
  //! Property ids of a built-in class declaration.
  static constexpr int32_t kKindId = 3;
  static constexpr int32_t kNameId = 2;
  static constexpr int32_t kMethodId = 49;
  static constexpr int32_t kConstructorId = 50;

  //! An empty name; Declare reads the declaration.
  XiResBuiltInClassDefImp();
  XiResBuiltInClassDefImp(const XiResBuiltInClassDefImp& other) = default;
  ~XiResBuiltInClassDefImp() override = default;

  //! Each concrete class makes its own kind of object.
  XiValueObject CreateInstance() override = 0;
  //! Each concrete class copies itself (a script class copy would lose its kind).
  XiResClassDef Copy() const override = 0;

  //! Reads the rest of the declaration the reader is inside of.
  void Declare(XiResNodeReader& reader, const XiResVariableContext& scope);

protected:
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) override;
};

using XiResBuiltInClassDef = XiHandle<XiResBuiltInClassDefImp, XiResScriptClassDef>;

class XiResBuiltInClassFunctionDefImp;
using XiResBuiltInClassFunctionDef = XiHandle<XiResBuiltInClassFunctionDefImp, XiResFunctionDefBase>;

class XiResBuiltInClassFunctionDefImp : public XiResFunctionDefBaseImp {
  XI_CHAINED_IDENTITY(XiResBuiltInClassFunctionDefImp, XiResFunctionDefBaseImp)
public:
  //! Property ids of a method declaration.
  static constexpr int32_t kParameterId = 1;
  static constexpr int32_t kNameId = 2;

  //! A method read from the reader's current element; with a this type,
  //! "this" is its first parameter.
  XiResBuiltInClassFunctionDefImp(XiResNodeReader& reader, const XiResVariableContext& scope,
                                  const XiValueType& thisType);
  //! A constructor of the name whose "this" is the this-scope's.
  XiResBuiltInClassFunctionDefImp(const XiString& name, XiResNodeReader& reader,
                                  const XiResVariableContext& thisScope, const XiValueType& thisType);
  //! Copies the base part; the owner is not copied.
  XiResBuiltInClassFunctionDefImp(const XiResBuiltInClassFunctionDefImp& other);
  ~XiResBuiltInClassFunctionDefImp() override = default;

  XiResFunctionDef Clone() const override;
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) override;

  const XiError& GetOwner() const { return owner_; }

private:
  XiError owner_; //!< the owner of the resource the method was declared in
};

//! Makes the class record of a built-in class kind; the record reads the rest
//! of the declaration.
using XiResClassMaker = XiResBuiltInClassDef (*)(XiResNodeReader& reader, const XiResVariableContext& scope);

class ClassMakeInfoImp : public XiMakeInfoImp {
public:
  ClassMakeInfoImp(int32_t id, XiResClassMaker maker) : XiMakeInfoImp(id), maker_(maker) {}
  ~ClassMakeInfoImp() override = default;

  XiResClassMaker GetMaker() const { return maker_; }

private:
  XiResClassMaker maker_;
};

//! Appends a record; lookups take the first record of an id.
void RegisterClassMaker(int32_t id, XiResClassMaker maker);
void ClearClassMakers();
//! The class of the declaration the reader is inside of: empty at its end,
//! when its first child is not the kind or when no maker has the kind (the
//! rest of the declaration is skipped, silently). The class enters the scope
//! (a refusal is ignored).
XiResClassDef MakeBuiltInClass(XiResNodeReader& reader, const XiResVariableContext& scope);
//! Reads an object-class declaration of a script definition (the reader is
//! inside it) into the outermost scope: MakeBuiltInClass, installed as the
//! project's class definition reader by InstallScriptLayer.
void ReadClassDefinition(XiResNodeReader& reader, const XiResVariableContext& scope);
