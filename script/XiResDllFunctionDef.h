// Functions of outside libraries that scripts declare and call like their own.
//
// A declaration (1073) names one shared library and lists its functions. The
// library is loaded when one of its functions is first called and stays
// loaded; an entry point is looked up at the first call that finds it. A call
// turns the argument variables of the function's local scope into native
// values, calls the entry point and turns the native result and every
// by-reference argument back into script values.
//
//   declaration node (1073)   1046 library name (string), 1034 function (any number)
//   function node (1034)      1075 script name, 1074 entry name, 1088 standard call,
//                             1037 argument (any number), 1036 result
//   argument or result node   1004 name, 1005 type keyword, 1038 by reference,
//                             1006 length (room a text buffer offers the callee)
//
// Native forms by type keyword (the value type code they give):
//
//   1007, 1017  text (VarString)  char*, always by reference; result: a terminated text
//   1008        ShortInt          int16_t
//   1009        LongInt           int32_t
//   1010        Float             float
//   1011        Double            double
//   1012        Numeric           double; a Numeric result arrives as a Double value
//   1016        Boolean           uint8_t, 0 or 1
//
// Every other keyword leaves the type at Open ("none"): such an argument is
// not passed, and such a result is reported when it is read and the function
// is called as one without result. A by-reference argument is passed as a
// pointer to a buffer of its native form. The standard-call flag of 32-bit
// Windows libraries is read and kept but means nothing here: every call uses
// the platform's own convention.
//
// Arguments are positional: the n-th declared argument is parameter n of the
// call schema, required, without default. The functions keep the library by
// a counted handle, so a copy of a function never outlives what it loads from.
#pragma once

#include "core/XiArray.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiResScriptRuntime.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "platform/XinForeignCall.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/XiResFunctionDef.h"

#include <cstdint>
#include <memory>

//! Message numbers of DLL declarations and calls.
inline constexpr int32_t kMessageDllArgumentNoName = 702;
inline constexpr int32_t kMessageDllArgumentNoType = 703;
inline constexpr int32_t kMessageDllEntryMissing = 704;
inline constexpr int32_t kMessageDllLibraryMissing = 705;
inline constexpr int32_t kMessageDllTextByValue = 725;
inline constexpr int32_t kMessageDllTextResultByValue = 726;

//! The error code of a library that cannot be loaded.
inline constexpr int32_t kDllLoadErrorCode = 102;

class XiResDllLibraryImp;
using XiResDllLibrary = XiHandle<XiResDllLibraryImp>;

//! A library by name: not tried, then loaded or failed for good.
class XiResDllLibraryImp : public XiImp {
  XI_ROOT_IDENTITY(XiResDllLibraryImp)
public:
  explicit XiResDllLibraryImp(const XiString& name) : name_(name) {}
  ~XiResDllLibraryImp() override = default;

  //! Tries to load the library the first time only; that failure is message
  //! 705 (code 102) to the action error sink. True when the library is loaded.
  bool Load();
  //! The entry point of the name in the loaded library; null when not loaded or none.
  void* FindEntry(const XiString& name) const;

  const XiString& GetName() const { return name_; }
  void SetName(const XiString& name) { name_ = name; }
  bool IsLoaded() const { return loaded_ != 0; }
  bool WasTried() const { return notYetTried_ == 0; }

private:
  XiString name_;            //!< the file name as declared
  void* module_ = nullptr;   //!< the loaded library, never unloaded
  uint8_t loaded_ = 0;
  uint8_t notYetTried_ = 1;
};

class XiResDllFunctionArgumentDecImp;
using XiResDllFunctionArgumentDec = XiHandle<XiResDllFunctionArgumentDecImp>;

//! The declaration of one argument or of the result.
class XiResDllFunctionArgumentDecImp : public XiImp {
  XI_ROOT_IDENTITY(XiResDllFunctionArgumentDecImp)
public:
  static constexpr int32_t kNameId = 1004;
  static constexpr int32_t kTypeId = 1005;
  static constexpr int32_t kLengthId = 1006;
  static constexpr int32_t kByReferenceId = 1038;

  //! Reads the children of the reader's current node, then checks them:
  //! 702, 703 (arguments only), 725 or 726 for a text by value (which then
  //! goes by reference).
  XiResDllFunctionArgumentDecImp(XiResNodeReader& reader, bool isResult);
  ~XiResDllFunctionArgumentDecImp() override = default;

  //! False for a child that is not part of the declaration.
  bool ReadProperty(XiResNodeReader& reader);

  const XiString& GetName() const { return name_; }
  bool IsByReference() const { return byReference_ != 0; }
  //! Open when the declaration gives no supported type.
  XiTypeCode GetTypeCode() const { return typeCode_; }
  bool HasSupportedType() const { return typeCode_ != XiTypeCode::Open; }
  //! The declared room of a text buffer, without the terminator; 0 when not given.
  int32_t GetLength() const { return length_; }
  //! How the argument is passed (Void when it is not) or how the result is read.
  XinNativeType GetNativeType() const;

private:
  void Finish(XiResNodeReader& reader, bool isResult);

  XiString name_;
  uint8_t byReference_ = 0;
  XiTypeCode typeCode_ = XiTypeCode::Open;
  int32_t length_ = 0;
};

class XiResDllFunctionDefImp;
using XiResDllFunctionDef = XiHandle<XiResDllFunctionDefImp, XiResFunctionDefBase>;

//! A function of a library. Its identity answers for its own class only: a
//! caller that takes function definitions in general tests for this class too.
class XiResDllFunctionDefImp : public XiResFunctionDefBaseImp {
  XI_ROOT_IDENTITY(XiResDllFunctionDefImp)
public:
  static constexpr int32_t kEntryNameId = 1074;
  static constexpr int32_t kScriptNameId = 1075;
  static constexpr int32_t kStandardCallId = 1088;

  //! Reads the function node that is the reader's current child.
  XiResDllFunctionDefImp(XiResNodeReader& reader, const XiResVariableContext& scope,
                         const XiResDllLibrary& library);
  //! The copy of Clone: shares the library and the declarations; unresolved.
  XiResDllFunctionDefImp(const XiResDllFunctionDefImp& other);
  ~XiResDllFunctionDefImp() override;

  //! The script name.
  XiString GetName() const override;
  XiResFunctionDef Clone() const override;
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) override;
  //! A DllFunction action over the call node that the reader is positioned on.
  XiResAction MakeCallAction(XiResNodeReader& reader, const XiResVariableContext& scope,
                             XiResCallKind kind) override;

  //! Loads the library and looks the entry up while it is unknown; true when known.
  bool ResolveEntry();
  //! Calls the entry point with the argument variables that the scope holds
  //! by the declared names and gives the result a copy of the native result.
  //! An entry that cannot be resolved is message 704 (code 101) to the action
  //! error sink, and nothing else happens; so is a declared result without a
  //! native form, with message 703: the entry is not called then.
  void Call(XiResVariableContextImp& scope, const XiValue& result);

  const XiResDllLibrary& GetLibrary() const { return library_; }
  const XiString& GetEntryName() const { return entryName_; }
  bool IsStandardCall() const { return standardCall_ != 0; }
  bool IsEntryResolved() const { return entry_ != nullptr; }
  int32_t ArgumentDecCount() const { return argumentDecs_.Count(); }
  //! The declaration at 0 to count - 1; empty outside.
  XiResDllFunctionArgumentDec GetArgumentDecAt(int32_t index) const;
  const XiResDllFunctionArgumentDec& GetResultDec() const { return resultDec_; }

private:
  void ReadScriptName(XiResNodeReader& reader);
  void ReadEntryName(XiResNodeReader& reader);
  void ReadArgument(XiResNodeReader& reader);
  void ReadResult(XiResNodeReader& reader);
  //! Names the call schema, making it when there is none yet.
  void NameCallSchema(const XiString& name);
  //! The call interface for the declared types, prepared at the first call.
  const XinForeignCall* Signature();

  XiResDllLibrary library_;          //!< the declared library, shared with the declaration
  XiString entryName_;               //!< the entry point's name in the library
  XiString scriptName_;              //!< the name scripts call it by
  void* entry_ = nullptr;            //!< null until resolved
  uint8_t standardCall_ = 0;         //!< kept as declared; calls use the platform's convention
  XiTypedArray<XiResDllFunctionArgumentDec> argumentDecs_{10}; //!< in declaration order
  XiResDllFunctionArgumentDec resultDec_;                      //!< empty when none
  std::unique_ptr<XinForeignCall> signature_;                  //!< null until the first call
};

class XiResScriptDllDeclarationImp;
using XiResScriptDllDeclaration = XiHandle<XiResScriptDllDeclarationImp, XiResDllDeclaration>;

//! The declaration of a library and its functions, as scopes hold it.
class XiResScriptDllDeclarationImp : public XiResDllDeclarationImp {
  XI_ROOT_IDENTITY(XiResScriptDllDeclarationImp)
public:
  static constexpr int32_t kId = 1073;
  static constexpr int32_t kLibraryNameId = 1046;
  static constexpr int32_t kFunctionId = 1034;

  //! Reads the declaration node that is the reader's current child.
  XiResScriptDllDeclarationImp(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The library name and clones of the functions; the copy's library is not
  //! yet tried. The cloned functions keep loading from the original's library.
  XiResScriptDllDeclarationImp(const XiResScriptDllDeclarationImp& other);
  ~XiResScriptDllDeclarationImp() override = default;

  //! The library name.
  XiString GetName() const override;
  int32_t GetFunctionCount() const override;
  XiResFunctionDef GetFunctionAt(int32_t index) const override;
  XiResDllDeclaration Copy() const override;

  //! False for a child that is not part of the declaration.
  bool ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The library's Load.
  bool Load();
  const XiResDllLibrary& GetLibrary() const { return library_; }

  //! The reader of declarations (1073) for DeclarationReaders().
  static XiResDllDeclaration ReadDeclaration(XiResNodeReader& reader,
                                             const XiResVariableContext& scope);

private:
  XiResDllLibrary library_;                       //!< the library name and its loaded module
  XiTypedArray<XiResDllFunctionDef> functions_{10};
};

//! Installs the reader of DLL declarations.
void InstallDllDeclarations();
