// COM classes in scripts: a class declaration (1783) that stands for an
// automation object. The class names the object's ProgID; its member
// variables are the object's properties (reading one gets the property,
// assigning it puts the property); its methods are the object's members,
// called by XiResActionCOMFunctionImp (XiResActionCOMFunction.h). Each
// instance holds one interface of a live object, shared by the instances
// assigned from one another.
//
// Node of a COM class (1783), besides those of a script class:
//   1003 member   1004 name (also the member name), 1781 the member name
//   1034 method   1004 name (also the member name), 1782 the member name,
//                 1793 invoke kind: keyword 1790 put, 1791 get, 1792 method
//   1780 identity the ProgID
// Every COM class gets a "Constructor" without parameters; constructing an
// instance creates its object through the global dispatcher, on the machine
// that the object's name gives (this machine when empty). Failures never stop
// a script: they are reported (code 106) and the instance goes on without
// an interface, its properties acting as plain variables.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "platform/XinAutomation.h"
#include "script/XiResClassDef.h"
#include "script/XiResFunctionDef.h"
#include "script/XiResObject.h"
#include "script/XiResScriptVariable.h"

#include <cstdint>

//! Messages of COM classes and calls.
inline constexpr int32_t kMessageCOMResultNotStored = 712;
inline constexpr int32_t kMessageCOMPropertyFailed = 714;
inline constexpr int32_t kMessageCOMPropertyFailedWith = 716;
inline constexpr int32_t kMessageCOMCreateFailedWith = 718;
inline constexpr int32_t kMessageCOMCreateFailed = 722;

//! The counted holder of one interface pointer.
class XiCOMIdImp : public XiImp {
  XI_ROOT_IDENTITY(XiCOMIdImp)
public:
  //! The pointer arrives with one reference counted for the holder.
  explicit XiCOMIdImp(XinDispatch* object) : object_(object) {}
  XiCOMIdImp(const XiCOMIdImp&) = delete;
  XiCOMIdImp& operator=(const XiCOMIdImp&) = delete;
  //! Releases the interface once when it is owned.
  ~XiCOMIdImp() override;

  XinDispatch* GetInterface() const { return object_; }
  bool IsOwned() const { return owned_ != 0; }
  void SetOwned(bool flag) { owned_ = flag ? 1 : 0; }

private:
  XinDispatch* object_;
  uint32_t owned_ = 1;
};

using XiCOMId = XiHandle<XiCOMIdImp>;

class XiResCOMObjectImp;

class XiResCOMVariableImp;
using XiResCOMVariable = XiHandle<XiResCOMVariableImp, XiResScriptVariable>;

//! A member variable bound to a property of its owner's object.
class XiResCOMVariableImp : public XiResScriptVariableImp {
  XI_CHAINED_IDENTITY(XiResCOMVariableImp, XiResScriptVariableImp)
public:
  static constexpr int32_t kMemberNameId = 1781;

  XiResCOMVariableImp() = default;
  //! Same names, flags and member name; owner null.
  XiResCOMVariableImp(const XiResCOMVariableImp& other);
  ~XiResCOMVariableImp() override = default;

  //! Reads the variable from the reader's current child.
  static XiResCOMVariable Read(XiResNodeReader& reader, const XiResVariableContext& scope);

  //! The property's value through the owner's object when there is one, else
  //! the own value; a failed get is reported (714, 716, 712) and keeps the value.
  XiValue GetValue() const override;
  //! Copies the value in, then puts it into the owner's object's property.
  XiValue SetValue(const XiValue& newValue) override;
  //! Puts the own value into the owner's object's property (714, 716 on
  //! failure; an Array or Binary value is refused and becomes null).
  XiValue PutProperty();
  //! Clears the own value without a call.
  void Clear() override;
  //! Starts the own value without a call.
  void Initialise(XiResVariableContextImp& scope) override;
  //! A new variable with a new value, the same member name and no owner.
  XiVariable Clone() const override;

  //! Stores the dispatcher's result into the value; false when it does not
  //! convert. A returned interface goes to the value's COM instance, made
  //! for it when a value of a COM class's type holds none.
  static bool StoreCallResult(const XiValue& value);

  const XiString& GetMemberName() const { return memberName_; }
  XiResCOMObjectImp* GetOwner() const { return owner_; }
  //! Not counted: the owner holds the variable.
  void SetOwner(XiResCOMObjectImp* owner) { owner_ = owner; }

private:
  XinDispatch* OwnerInterface() const;
  void ReportFailure(const XiString& errorText) const;
  XiValue OwnValue() const { return XiResScriptVariableImp::GetValue(); }

  XiString memberName_;
  XiResCOMObjectImp* owner_ = nullptr;
};

class XiResCOMFunctionDefImp;
using XiResCOMFunctionDef = XiHandle<XiResCOMFunctionDefImp, XiResFunctionDefBase>;

//! A method of a COM class, called by member name.
class XiResCOMFunctionDefImp : public XiResFunctionDefBaseImp {
  XI_CHAINED_IDENTITY(XiResCOMFunctionDefImp, XiResFunctionDefBaseImp)
public:
  static constexpr int32_t kMemberNameId = 1782;
  static constexpr int32_t kInvokeKindId = 1793;
  static constexpr int32_t kPutKeyword = 1790;
  static constexpr int32_t kGetKeyword = 1791;
  static constexpr int32_t kMethodKeyword = 1792;

  //! A method read from the reader's current child; "this" of the type is its first argument.
  XiResCOMFunctionDefImp(XiResNodeReader& reader, const XiResVariableContext& scope, const XiValueType& thisType);
  //! The "Constructor" of a class: only "this", the this-scope's own.
  XiResCOMFunctionDefImp(const XiResVariableContext& thisScope, const XiValueType& thisType);
  XiResCOMFunctionDefImp(const XiResCOMFunctionDefImp& other) = default;
  ~XiResCOMFunctionDefImp() override = default;

  XiResFunctionDef Clone() const override;
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) override;
  //! An XiResActionCOMFunctionImp with the member name and the invoke kind.
  XiResAction MakeCallAction(XiResNodeReader& reader, const XiResVariableContext& scope,
                             XiResCallKind kind) override;

  const XiString& GetMemberName() const { return memberName_; }
  uint16_t GetInvokeKind() const { return invokeKind_; }
  //! The argument definitions, "this" first.
  const XiTypedArray<XiResArgument>& GetArguments() const { return Arguments(); }

private:
  XiString memberName_;   //!< empty for "Constructor"
  uint16_t invokeKind_ = kXinMethod;
};

class XiResCOMClassDefImp : public XiResScriptClassDefImp {
  XI_CHAINED_IDENTITY(XiResCOMClassDefImp, XiResScriptClassDefImp)
public:
  static constexpr int32_t kId = 1783;
  static constexpr int32_t kIdentityId = 1780;

  XiResCOMClassDefImp() : XiResScriptClassDefImp(XiString()) {}
  XiResCOMClassDefImp(const XiResCOMClassDefImp& other) = default;
  ~XiResCOMClassDefImp() override = default;

  //! A new instance with the class's identity and COM variable count.
  XiValueObject CreateInstance() override;
  XiResClassDef Copy() const override;

  //! Reads the class node the reader stands on; the class enters the scope.
  static XiResClassDef Read(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The reader of COM class declarations (1783).
  static void ReadDeclaration(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! Installs the declaration reader.
  static void Install();

  const XiString& GetIdentity() const { return identity_; }
  int32_t GetCOMVariableCount() const { return comVariableCount_; }

protected:
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) override;

private:
  XiString identity_;
  int32_t comVariableCount_ = 0;
};

//! An instance of a COM class.
class XiResCOMObjectImp : public XiResScriptObjectImp {
  XI_CHAINED_IDENTITY(XiResCOMObjectImp, XiResScriptObjectImp)
public:
  XiResCOMObjectImp(XiResCOMClassDefImp* classDef, const XiString& identity, int32_t count);
  //! The clone: same class, identity and count; fresh members; no interface.
  XiResCOMObjectImp(const XiResCOMObjectImp& other);
  ~XiResCOMObjectImp() override = default;

  //! COM instances never compare: 2.
  int32_t Compare(const XiValueObjectImp& other, int32_t nullMode) const override;
  //! Shares the value's object's interface holder, then the base's assignment
  //! (the members' own values are copied, without property gets and puts);
  //! from an instance of the same class with an interface only the holder is
  //! shared, as the properties live in the object.
  void AssignFrom(const XiValueImp& value) override;
  XiValueObject CloneObject() const override;
  //! With adoptClass, first the source's identity, interface holder and count; then the base's copy.
  void CopyFrom(XiResScriptClassDefImp* classDef, const XiValue& source, bool adoptClass) override;
  //! The base's construction, then the automation object of the identity,
  //! made on the machine the name gives (722, 718 when it cannot be made).
  void Construct(const XiExpr& construction, const XiString& name) override;
  //! The base's destruction, then the holder is emptied.
  void Destroy() override;

  //! Gives the instance an interface that came from elsewhere.
  void AttachInterface(XinDispatch* object, bool owned);

  const XiString& GetIdentity() const { return identity_; }
  const XiCOMId& GetHolder() const { return holder_; }
  //! The held interface, or null.
  XinDispatch* GetInterface() const { return holder_ ? holder_->GetInterface() : nullptr; }
  int32_t GetCOMVariableCount() const { return comVariableCount_; }

private:
  //! Every COM member variable points to the owner (this instance, or none
  //! while members are copied, so that copying makes no automation calls).
  void SetOwners(XiResCOMObjectImp* owner);
  void SetOwners() { SetOwners(this); }

  XiString identity_;
  XiCOMId holder_;
  int32_t comVariableCount_;
};

//! The COM instance an Object value holds, or null.
XiResCOMObjectImp* COMObjectOf(const XiValue& value);

//! Installs the COM class declaration reader.
void InstallCOMClasses();
