// Script variables: the named values a script keeps in its scopes. A variable
// holds a scalar, an array of any depth, or an Object value for an instance of
// a script class; it knows how it was declared (class, construction
// expression, default value, object-name expression), how it starts
// (Initialise), how it is resized, released, cloned and compared with a
// snapshot of itself.
//
// This is the script layer's concrete class behind the scopes' abstract
// XiResVariableImp (core/XiResScriptRuntime.h). Fields, after XiVariableImp's
// two names, value and class-typed flag (the base's variable flag):
//   construction_  how the variable's object is constructed; empty when none
//   default_       the default value; empty when none
//   byReference_   the variable shares the value it was given (arguments by
//                  reference, "this") instead of holding a copy
//   objectName_    evaluated at initialisation to name the constructed object
//   context_, secondContext_
//                  the contexts a temporary's object scope was handed to
//                  (InitForType), kept alive with the variable
//
// Identity: IsKindOf answers for this class's id and for the scopes' face it
// implements (so scopes take its clones), never for XiVariableImp, and a
// subclass with an identity of its own does not answer for this class.
//
// Object operations go through XiResScriptHooks, which the script object and
// class units install.
#pragma once

#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiResScriptRuntime.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "core/XiVariableList.h"
#include "resources/nodes/XiResource.h"

#include <cstdint>
#include <span>

class XiResScriptVariableImp;
using XiResScriptVariable = XiHandle<XiResScriptVariableImp, XiResVariable>;

class XiResScriptVariableImp : public XiResVariableImp {
public:
  static XiClassId StaticClassId();
  XiClassId ClassId() const override { return StaticClassId(); }
  bool IsKindOf(XiClassId id) const override;

  //! Property ids of a variable definition.
  static constexpr int32_t kNameId = 1004;
  static constexpr int32_t kTypeNameId = 1040;
  static constexpr int32_t kClassNameId = 1042;
  static constexpr int32_t kConstructionId = 1045;
  static constexpr int32_t kObjectNameId = 1846;

  //! Empty names, no value.
  XiResScriptVariableImp() = default;
  //! Both names; the value is a new value of the type.
  XiResScriptVariableImp(const XiString& name, const XiValueType& type);
  //! Both names; the variable shares the given value object.
  XiResScriptVariableImp(const XiString& name, const XiValue& value);
  //! Names, flags and expressions (shared); no default. The value object is
  //! shared too until Clone gives the copy its own.
  XiResScriptVariableImp(const XiResScriptVariableImp& other);
  XiResScriptVariableImp& operator=(const XiResScriptVariableImp&) = delete;
  ~XiResScriptVariableImp() override = default;

  //! A variable from the definition node that is the reader's current child:
  //! every child goes to ReadProperty (a refused one is reported as
  //! unexpected), then FinishDefinition. The reader of declarations 1003 and 1847.
  static XiResScriptVariable ReadDefinition(XiResNodeReader& reader,
                                            const XiResVariableContext& scope);
  //! Makes ReadDefinition the variable reader of the declarations.
  static void InstallDeclarationReader();
  //! An unnamed variable holding a null value of the type, for the runtime's
  //! temporaries. An Object type's value holds a new object of its class; the
  //! object's member scope gets the parent scope as parent and goes to the
  //! context's ReceiveObjectScope, then to the second context's when there is
  //! one. The variable keeps both contexts alive, since they may keep the
  //! member scope.
  static XiResScriptVariable InitForType(const XiExprContext& context, const XiValueType& type,
                                         const XiResVariableContext& parentScope,
                                         const XiExprContext& secondContext);

  //! Reads one child property of a definition; type is the value type being
  //! built. True when the property is handled (also when it was refused with
  //! a message, to the reader with code 101).
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope, XiValueType& type);
  //! Checks the type read and gives the variable its value; a refused
  //! definition (messages 655, 682, 687) leaves the variable without one.
  void FinishDefinition(XiResNodeReader& reader, const XiValueType& type);

  //! The starting state for one execution in the context. An Object value
  //! holds a free object of its class (a new one when the held one has
  //! holders or another class), which is constructed when there is a
  //! construction and otherwise gains a holder; class-typed, it holds none.
  //! Arrays of objects do the same per element; other values become null.
  void Initialise(XiExprContextImp& context);
  void Initialise(XiResVariableContextImp& scope) override;
  //! Copies the default into the value; without a default the value becomes null.
  void ResetToDefault();
  //! The default becomes a new copy of the current value with v copied in.
  void SetDefault(const XiValue& value);
  //! One holder more (add) or less for the object the value holds.
  void AdjustObjectHolders(bool add);

  //! Releases the holder of the held object, or of every object of an array of objects.
  void Clear() override;
  //! Same names, flags and expressions (shared) and no default; the value is
  //! new: of the type's structure without objects when class-typed, else a
  //! new value of the type.
  XiVariable Clone() const override;
  //! Resizes an array value, one size per dimension, outermost first.
  void ResizeArray(std::span<const int32_t> sizes);
  //! ResizeArray, for the scopes' copies.
  void Redimension(std::span<const int32_t> counts) override;
  //! Appends this variable to the list when its value differs from the
  //! other's: arrays by ValuesEqual, objects by their changed members (an
  //! object against none counts as changed), other values by the value
  //! comparison with null mode 1. True when it was appended.
  bool CollectIfChanged(XiVariableList& list, const XiVariableImp& other);
  //! One level of ResizeArray with the sizes from this level on.
  void ResizeArrayLevel(const XiValue& array, const XiExpr& construction,
                        std::span<const int32_t> sizes, bool live);

  //! Arrays element by element, objects member by member, other values by
  //! the value comparison with null mode 1.
  static bool ValuesEqual(const XiValue& a, const XiValue& b);
  //! Gives every object element from start on an object of its class and
  //! constructs it; class-typed: every element from start holds no object.
  static void InitialiseArrayObjects(const XiValue& array, const XiExpr& construction,
                                     const XiString& name, int32_t start, bool classTyped);
  //! Every element from start that holds an object releases one holder of it.
  static void ReleaseArrayObjects(const XiValue& array, int32_t start);

  bool IsClassTyped() const { return GetVariableFlag() != 0; }
  void SetClassTyped(bool flag) { SetVariableFlag(flag ? 1 : 0); }
  bool IsByReference() const { return byReference_ != 0; }
  void SetByReference(bool flag) { byReference_ = flag ? 1 : 0; }
  const XiExpr& GetConstruction() const { return construction_; }
  void SetConstruction(const XiExpr& expression) { construction_ = expression; }
  const XiExpr& GetObjectNameExpression() const { return objectName_; }
  void SetObjectNameExpression(const XiExpr& expression) { objectName_ = expression; }
  const XiValue& GetDefault() const { return default_; }

private:
  void ReadTypeName(XiResNodeReader& reader, const XiResVariableContext& scope, XiValueType& type);
  void ReadClassName(XiResNodeReader& reader, const XiResVariableContext& scope, XiValueType& type);
  //! 1045: a class name called like a function, bound as the construction
  //! of an object of the class; the type becomes the class's Object type.
  void ReadConstruction(XiResNodeReader& reader, const XiResVariableContext& scope, XiValueType& type);
  //! A null value with the type's structure (class-typed) or a new value of it.
  XiValue NewValueOf(const XiValueType& type) const;
  //! The object name of an initialisation in the context.
  XiString ObjectNameIn(XiExprContextImp& context) const;
  void InitialiseObject(const XiValue& value, XiExprContextImp& context);
  //! The Object value of InitForType gets its object and hands the object's
  //! member scope on.
  void MakeTemporaryObject(const XiValue& value, const XiResVariableContext& parentScope);

  XiExpr construction_;      //!< how the object is constructed; empty when none
  XiValue default_;          //!< empty when none
  uint8_t byReference_ = 0;  //!< shares the value it was given
  XiExpr objectName_;        //!< names the constructed object; empty when none
  XiExprContext context_;       //!< InitForType's first context; empty otherwise
  XiExprContext secondContext_; //!< InitForType's second context; empty otherwise
};
