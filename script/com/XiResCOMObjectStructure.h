// Type descriptions of automation objects: what the type information of an
// object tells about its properties and its methods with their parameters.
//
// XiCOMDispatcher::DescribeObject (XiCOMDispatcher.h) builds one description
// per object it creates: the object's own class information when it is an
// embeddable object that names it, else the type library registered for the
// object's ProgID. The dispatcher keeps the last one and types the arguments
// of later calls by it (a by-reference integer, an enumeration, a 16-bit
// integer get the described type).
//
//   structure  identity, display name (from the full user type name), type
//              name, help file and context, properties, methods
//   member     a property, or a parameter of a method: name, type name,
//              by-reference and optional flags, automation type
//   method     name, result type name and by-reference flag, property get and
//              put flags, calling convention, member id, parameters
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"

#include <cstdint>

class XiResCOMMemberImp : public XiImp {
  XI_ROOT_IDENTITY(XiResCOMMemberImp)
public:
  XiResCOMMemberImp(const XiString& name, const XiString& typeName, bool byReference, bool optional,
                    uint16_t type)
      : name_(name), typeName_(typeName), byReference_(byReference ? 1 : 0), optional_(optional ? 1 : 0),
        type_(type) {}
  ~XiResCOMMemberImp() override = default;

  const XiString& GetName() const { return name_; }
  const XiString& GetTypeName() const { return typeName_; }
  bool IsByReference() const { return byReference_ != 0; }
  bool IsOptional() const { return optional_ != 0; }
  uint16_t GetType() const { return type_; }

private:
  XiString name_;
  XiString typeName_;
  uint8_t byReference_;
  uint8_t optional_;
  uint16_t type_;
};

using XiResCOMMember = XiHandle<XiResCOMMemberImp>;

class XiResCOMMethodImp : public XiImp {
  XI_ROOT_IDENTITY(XiResCOMMethodImp)
public:
  XiResCOMMethodImp(const XiString& name, const XiString& resultTypeName, bool resultByReference,
                    bool propertyGet, bool propertyPut, int32_t callingConvention, int32_t memberId);
  ~XiResCOMMethodImp() override = default;

  int32_t MemberCount() const { return parameters_.Count(); }
  //! No range check.
  const XiResCOMMember& MemberAt(int32_t index) const { return *parameters_.SlotAt(index); }
  void AddMember(const XiResCOMMember& parameter) { parameters_.Append(parameter); }

  const XiString& GetName() const { return name_; }
  const XiString& GetResultTypeName() const { return resultTypeName_; }
  bool IsResultByReference() const { return resultByReference_ != 0; }
  bool IsPropertyGet() const { return propertyGet_ != 0; }
  bool IsPropertyPut() const { return propertyPut_ != 0; }
  int32_t GetCallingConvention() const { return callingConvention_; }
  int32_t GetMemberId() const { return memberId_; }

private:
  XiString name_;
  XiString resultTypeName_;
  uint8_t resultByReference_;
  uint8_t propertyGet_;
  uint8_t propertyPut_;
  int32_t callingConvention_;
  int32_t memberId_;
  XiTypedArray<XiResCOMMember> parameters_{10};
};

using XiResCOMMethod = XiHandle<XiResCOMMethodImp>;

class XiResCOMObjectStructureImp : public XiImp {
  XI_ROOT_IDENTITY(XiResCOMObjectStructureImp)
public:
  explicit XiResCOMObjectStructureImp(const XiString& identity) : identity_(identity) {}
  ~XiResCOMObjectStructureImp() override = default;

  int32_t MemberCount() const { return members_.Count(); }
  //! No range check.
  const XiResCOMMember& MemberAt(int32_t index) const { return *members_.SlotAt(index); }
  void AddMember(const XiResCOMMember& member) { members_.Append(member); }
  int32_t MethodCount() const { return methods_.Count(); }
  const XiResCOMMethod& MethodAt(int32_t index) const { return *methods_.SlotAt(index); }
  void AddMethod(const XiResCOMMethod& method) { methods_.Append(method); }

  //! The first method of the name (case-sensitive) that suits the invoke
  //! kind: 1 any, 2 a flagged property get, 4 a flagged property put; empty when none.
  XiResCOMMethod FindMethod(const XiString& name, uint16_t invokeKind) const;
  //! The display name becomes the text's letters, its underscores and its
  //! digits after the first character kept; nothing kept leaves it as it was.
  void SetNameFromText(const XiString& text);
  void SetDocumentation(const XiString& typeName, const XiString& helpFile, int32_t helpContext);

  const XiString& GetIdentity() const { return identity_; }
  const XiString& GetDisplayName() const { return displayName_; }
  const XiString& GetTypeName() const { return typeName_; }
  const XiString& GetHelpFile() const { return helpFile_; }
  int32_t GetHelpContext() const { return helpContext_; }

private:
  XiString identity_;
  XiString displayName_;
  XiString typeName_;
  XiString helpFile_;
  int32_t helpContext_ = 0;
  XiTypedArray<XiResCOMMember> members_{10};
  XiTypedArray<XiResCOMMethod> methods_{10};
};

using XiResCOMObjectStructure = XiHandle<XiResCOMObjectStructureImp>;

//! The readable name of an automation type; byReference tells whether the
//! type carried the by-reference flag. Vector, array and reserved types give
//! the empty text.
XiString VariantTypeName(uint16_t type, bool& byReference);
