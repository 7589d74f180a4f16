// The built-in classes ObjectList and ObjectListIter: an ordered list of
// references to script objects, and a cursor over such a list.
//
// Both are built-in classes (XiResBuiltinClass.h): the script definition
// declares their names and methods, and these records make their objects and,
// for each call a script writes, the expression node that performs it
// (XiExprObjectList.h). Every element of a list holds one script holder of
// its object, so an object stays alive while a list holds it; a cursor holds
// one of its list.
//
//   list    kind 1912; member "_handle" (LongInt 3, read by nothing here);
//           constructor (list to copy), Add, ReplaceObject, Delete, Clear,
//           GetObject, GetCount
//   cursor  kind 1914; constructor (list), Head, Next, GetCounters, Valid,
//           GetObject; a cursor not attached walks an empty list
#pragma once

#include "core/XiArray.h"
#include "core/XiExpr.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "script/XiResBuiltinClass.h"
#include "script/XiResObject.h"

#include <cstdint>

class XiResObjectListClassDefImp : public XiResBuiltInClassDefImp {
  XI_CHAINED_IDENTITY(XiResObjectListClassDefImp, XiResBuiltInClassDefImp)
public:
  //! The class kind the list is registered under.
  static constexpr int32_t kKind = 1912;

  XiResObjectListClassDefImp() = default;
  XiResObjectListClassDefImp(const XiResObjectListClassDefImp& other) = default;
  ~XiResObjectListClassDefImp() override = default;

  //! An empty list.
  XiValueObject CreateInstance() override;
  XiResClassDef Copy() const override;
  XiExpr MakeConstructorCall(XiResFunctionDefBaseImp& constructor, XiResNodeReader& call,
                             const XiResVariableContext& scope) override;
  //! The node of the method of that name (case-sensitive); empty for another name.
  XiExpr MakeMethodCall(XiResFunctionDefBaseImp& function, XiResNodeReader& call,
                        const XiResVariableContext& scope, XiResCallKind kind) override;

  //! The maker registered under kKind: reads the declaration and adds "_handle".
  static XiResBuiltInClassDef Make(XiResNodeReader& reader, const XiResVariableContext& scope);
};

class XiResObjectListIterClassDefImp : public XiResBuiltInClassDefImp {
  XI_CHAINED_IDENTITY(XiResObjectListIterClassDefImp, XiResBuiltInClassDefImp)
public:
  static constexpr int32_t kKind = 1914;

  XiResObjectListIterClassDefImp() = default;
  XiResObjectListIterClassDefImp(const XiResObjectListIterClassDefImp& other) = default;
  ~XiResObjectListIterClassDefImp() override = default;

  //! A cursor that is not attached.
  XiValueObject CreateInstance() override;
  XiResClassDef Copy() const override;
  XiExpr MakeConstructorCall(XiResFunctionDefBaseImp& constructor, XiResNodeReader& call,
                             const XiResVariableContext& scope) override;
  XiExpr MakeMethodCall(XiResFunctionDefBaseImp& function, XiResNodeReader& call,
                        const XiResVariableContext& scope, XiResCallKind kind) override;

  static XiResBuiltInClassDef Make(XiResNodeReader& reader, const XiResVariableContext& scope);
};

class XiResObjectListObjectImp : public XiResScriptObjectImp {
  XI_CHAINED_IDENTITY(XiResObjectListObjectImp, XiResScriptObjectImp)
public:
  explicit XiResObjectListObjectImp(XiResScriptClassDefImp* classDef) : XiResScriptObjectImp(classDef) {}
  //! The copy starts empty.
  XiResObjectListObjectImp(const XiResObjectListObjectImp& other) : XiResScriptObjectImp(other) {}
  ~XiResObjectListObjectImp() override = default;

  //! Lists never compare: 2.
  int32_t Compare(const XiValueObjectImp& other, int32_t nullMode) const override;
  //! The base's assignment, then every element of the value's list is appended.
  void AssignFrom(const XiValueImp& value) override;
  //! The base's copy (an assignment in a script), then every element of the
  //! source's list is appended; nothing for an empty source.
  void CopyFrom(XiResScriptClassDefImp* classDef, const XiValue& source, bool adoptClass) override;
  XiValueObject CloneObject() const override;
  //! The base's clearing, then every element lets go of its object.
  void Destroy() override;

  //! Appends an element of the value's type referring to its object.
  void Add(const XiValue& value);
  //! Adds every element of the other list, in order (nothing for this list itself).
  void AppendAll(const XiResObjectListObjectImp& source);
  //! False outside 0 to count - 1; else the element refers to the value's object.
  bool ReplaceObject(int32_t index, const XiValue& value);
  //! Removes the first element referring to the value's object; false when none does.
  bool Delete(const XiValue& value);
  //! Every element lets go of its object; the list is empty afterwards.
  void Clear();
  //! False outside 0 to count - 1; else the target refers to the element's object.
  bool GetObject(int32_t index, const XiValue& target) const;
  int32_t GetCount() const { return elements_.Count(); }

private:
  //! Appends the elements of the list the value holds, when it holds one.
  void AppendListOf(const XiValueImp& value);

  XiTypedArray<XiValue> elements_{10}; //!< Object values, each holding one holder of its object
};

class XiResObjectListIterObjectImp : public XiResScriptObjectImp {
  XI_CHAINED_IDENTITY(XiResObjectListIterObjectImp, XiResScriptObjectImp)
public:
  explicit XiResObjectListIterObjectImp(XiResScriptClassDefImp* classDef) : XiResScriptObjectImp(classDef) {}
  //! The copy starts not attached.
  XiResObjectListIterObjectImp(const XiResObjectListIterObjectImp& other) : XiResScriptObjectImp(other) {}
  ~XiResObjectListIterObjectImp() override = default;

  int32_t Compare(const XiValueObjectImp& other, int32_t nullMode) const override;
  //! The base's assignment, then the cursor attaches to the value's cursor's list at 0.
  void AssignFrom(const XiValueImp& value) override;
  //! The base's copy, then the cursor attaches to the source cursor's list at 0.
  void CopyFrom(XiResScriptClassDefImp* classDef, const XiValue& source, bool adoptClass) override;
  XiValueObject CloneObject() const override;
  //! The base's clearing, then the cursor lets go of its list.
  void Destroy() override;

  //! Lets go of the current list, then holds the value's list at index 0.
  void Attach(const XiValue& listValue);
  void Head() { index_ = 0; }
  //! No upper bound: Valid tells when the end is passed.
  void Next() { ++index_; }
  bool Valid() const { return index_ < Count(); }
  bool GetObject(const XiValue& target) const;
  //! "array size is %d index is %d" with the list's count and the index.
  XiString GetCounters() const;
  int32_t GetIndex() const { return index_; }

private:
  //! Attaches to the list of the cursor the value holds, when it holds one.
  void AttachToListOf(const XiValueImp& value);
  //! The list the cursor holds; null when not attached.
  XiResObjectListObjectImp* List() const;
  int32_t Count() const;
  void Detach();

  XiValue list_;      //!< an Object value holding the list; empty while not attached
  int32_t index_ = 0; //!< the current index
};

//! The list an Object value holds, or null.
XiResObjectListObjectImp* ObjectListOf(const XiValue& value);
//! The cursor an Object value holds, or null.
XiResObjectListIterObjectImp* ObjectListIterOf(const XiValue& value);

//! Registers the list class's maker under its kind (1912).
void RegisterObjectListClass();
//! Registers the cursor class's maker under its kind (1914).
void RegisterObjectListIterClass();
