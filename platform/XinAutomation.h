// The automation layer: this platform's stand-in for the component model's
// dispatch interfaces. An automation object is an XinDispatch: it is counted
// (AddRef, Release), answers the interfaces it implements (QueryInterface),
// numbers its members by name (GetIDsOfNames) and runs them by number with
// the arguments in an XinDispParams block (Invoke), the rightmost argument in
// the first cell, as the automation standard lays a call out.
//
// Values travel in XinVariant cells (the VARIANT layout: a type number, the
// by-reference and array flags, and one payload). Texts in cells are BSTRs:
// UTF-16 strings made by SysAllocString and freed by SysFreeString. Arrays
// are XinSafeArray records of 32-bit integers with one count per dimension.
//
// Type information is served by the objects and the type libraries that the
// registry (XinAutomationRegistry.h) knows: an XinTypeInfo describes one
// interface or class (its implemented interfaces, variables and functions
// with their parameter types), an XinTypeLib a list of them.
//
// An embeddable object also implements the interfaces whose ids are
// kIidOleObject (GetUserType) and kIidProvideClassInfo (GetClassInfo).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

//! Automation status codes (HRESULT): negative is a failure.
using XinResult = int32_t;

inline constexpr XinResult kXinOk = 0;
inline constexpr XinResult kXinNoInterface = static_cast<XinResult>(0x80004002);
inline constexpr XinResult kXinFail = static_cast<XinResult>(0x80004005);
inline constexpr XinResult kXinClassNotRegistered = static_cast<XinResult>(0x80040154);
inline constexpr XinResult kXinInvalidClassString = static_cast<XinResult>(0x800401F3);
inline constexpr XinResult kXinServerUnavailable = static_cast<XinResult>(0x800706BA);
inline constexpr XinResult kXinUnknownInterface = static_cast<XinResult>(0x80020001);
inline constexpr XinResult kXinMemberNotFound = static_cast<XinResult>(0x80020003);
inline constexpr XinResult kXinParameterNotFound = static_cast<XinResult>(0x80020004);
inline constexpr XinResult kXinTypeMismatch = static_cast<XinResult>(0x80020005);
inline constexpr XinResult kXinUnknownName = static_cast<XinResult>(0x80020006);
inline constexpr XinResult kXinException = static_cast<XinResult>(0x80020009);
inline constexpr XinResult kXinBadParameterCount = static_cast<XinResult>(0x8002000E);
inline constexpr XinResult kXinLibraryNotRegistered = static_cast<XinResult>(0x8002801D);

constexpr bool XinFailed(XinResult result) { return result < 0; }

//! Variant type numbers.
enum XinVarType : uint16_t {
  kVtEmpty = 0,
  kVtNull = 1,
  kVtI2 = 2,
  kVtI4 = 3,
  kVtR4 = 4,
  kVtR8 = 5,
  kVtDecimalNumber = 6,
  kVtDate = 7,
  kVtBstr = 8,
  kVtDispatch = 9,
  kVtError = 10,
  kVtBool = 11,
  kVtVariant = 12,
  kVtI1 = 16,
  kVtUi1 = 17,
  kVtUi2 = 18,
  kVtUi4 = 19,
  kVtInt = 22,
  kVtUint = 23,
  kVtVoid = 24,
  kVtPtr = 26,
  kVtCarray = 27,
  kVtUserDefined = 29,
  kVtArray = 0x2000,
  kVtByRef = 0x4000,
};

//! Invoke kinds (flags of Invoke and the kinds of described functions).
inline constexpr uint16_t kXinMethod = 1;
inline constexpr uint16_t kXinPropertyGet = 2;
inline constexpr uint16_t kXinPropertyPut = 4;
inline constexpr uint16_t kXinPropertyPutRef = 8;
//! The named-argument id of the value of a property put.
inline constexpr int32_t kXinPropertyPutId = -3;
//! The member id of a type information as a whole (GetDocumentation).
inline constexpr int32_t kXinWholeType = -1;
//! The system-default locale.
inline constexpr uint32_t kXinSystemLocale = 0x800;

//! A UTF-16 text of the automation layer.
using XinBstr = char16_t*;
//! A new BSTR copy of the text (null for null).
XinBstr SysAllocString(const char16_t* text);
void SysFreeString(XinBstr text);
//! The BSTR's length in UTF-16 units; 0 for null.
uint32_t SysStringLen(const char16_t* text);

//! An array of 32-bit integers with a count per dimension, outermost first.
struct XinSafeArray {
  uint16_t elementType = kVtInt;
  std::vector<int32_t> counts;
  std::vector<int32_t> lowerBounds;
  std::vector<int32_t> elements; //!< the last dimension varies fastest
};
//! One dimension of SafeArrayCreate.
struct XinSafeArrayBound {
  uint32_t count;
  int32_t lowerBound;
};
//! A new array of 32-bit elements (VT_INT or VT_I4) zeroed; null for another type.
XinSafeArray* SafeArrayCreate(uint16_t elementType, uint32_t dimensions, const XinSafeArrayBound* bounds);
//! Stores the 32-bit integer at the index vector (outermost first).
XinResult SafeArrayPutElement(XinSafeArray* array, const int32_t* indices, const void* value);
XinResult SafeArrayGetElement(const XinSafeArray* array, const int32_t* indices, void* value);
void SafeArrayDestroy(XinSafeArray* array);

class XinDispatch;

//! One value cell.
struct XinVariant {
  uint16_t vt = kVtEmpty;
  union {
    int16_t iVal;
    int32_t lVal;
    float fltVal;
    double dblVal;
    double date;
    int16_t boolVal;
    int32_t scode;
    uint8_t bVal;
    int8_t cVal;
    uint16_t uiVal;
    uint32_t ulVal;
    XinBstr bstrVal;
    XinDispatch* pdispVal;
    XinSafeArray* parray;
    int16_t* piVal;
    int32_t* plVal;
    float* pfltVal;
    double* pdblVal;
    int16_t* pboolVal;
    char* pcVal;
    void* byref;
  };
  XinVariant() : byref(nullptr) {}
};

//! Empties the cell without freeing anything.
void VariantInit(XinVariant* cell);
//! Frees what a plain cell owns (a BSTR, an array, an interface's reference) and empties it.
void VariantClear(XinVariant* cell);

//! The arguments of one call: cells rightmost first, named-argument ids.
struct XinDispParams {
  XinVariant* rgvarg = nullptr;
  int32_t* rgdispidNamedArgs = nullptr;
  uint32_t cArgs = 0;
  uint32_t cNamedArgs = 0;
};

//! What an object tells about an exception it raised (kXinException).
struct XinExcepInfo {
  XinBstr bstrSource = nullptr;
  XinBstr bstrDescription = nullptr;
  int32_t scode = 0;
};
//! Frees the texts of the record.
void ClearExcepInfo(XinExcepInfo& info);

//! Interface ids, in the registry's text form.
inline constexpr const char* kIidUnknown = "00000000-0000-0000-C000-000000000046";
inline constexpr const char* kIidDispatch = "00020400-0000-0000-C000-000000000046";
inline constexpr const char* kIidOleObject = "00000112-0000-0000-C000-000000000046";
inline constexpr const char* kIidProvideClassInfo = "B196B283-BAB4-101A-B69C-00AA00341D07";

class XinTypeInfo;

//! An automation object. The count starts at 1 for its creator.
class XinDispatch {
public:
  XinDispatch() = default;
  XinDispatch(const XinDispatch&) = delete;
  XinDispatch& operator=(const XinDispatch&) = delete;

  uint32_t AddRef() { return ++count_; }
  //! Deletes the object with its last reference.
  uint32_t Release();
  uint32_t GetRefCount() const { return count_; }

  //! The object itself, with one reference more, for the interfaces it implements.
  XinResult QueryInterface(const char* iid, XinDispatch** out);

  //! The member id of the name; kXinUnknownName when there is none.
  virtual XinResult GetIDsOfNames(const char16_t* name, uint32_t locale, int32_t* id) = 0;
  //! Runs the member with the arguments; the result cell may be null.
  virtual XinResult Invoke(int32_t id, uint32_t locale, uint16_t flags, XinDispParams* params,
                           XinVariant* result, XinExcepInfo* exception, uint32_t* argumentError) = 0;

  //! kIidOleObject: the full user type name.
  virtual XinResult GetUserType(std::u16string& name);
  //! kIidProvideClassInfo: the class's type information (counted by the holder).
  virtual XinResult GetClassInfo(std::shared_ptr<const XinTypeInfo>& info);

protected:
  virtual ~XinDispatch() = default;
  //! Whether the object implements the interface besides IUnknown and IDispatch.
  virtual bool Implements(const std::string& iid) const;

private:
  std::atomic<uint32_t> count_{1};
};

//! A described variable (property) of an interface.
struct XinVarDesc {
  int32_t memberId = 0;
  uint16_t type = kVtEmpty;
};

//! A described function of an interface.
struct XinFuncDesc {
  int32_t memberId = 0;
  uint16_t invokeKind = kXinMethod;
  uint16_t functionFlags = 0;   //!< 0x1 restricted, 0x40 hidden
  int32_t callingConvention = 4; //!< stdcall
  int16_t optionalCount = 0;    //!< -1: a variable argument list
  uint16_t resultType = kVtEmpty;
  std::vector<uint16_t> parameterTypes;
};

//! Type information of one interface or class.
class XinTypeInfo {
public:
  //! An implemented interface with its flags (0x1 default, 0x2 source).
  struct Implemented {
    int32_t flags;
    std::shared_ptr<const XinTypeInfo> info;
  };
  //! A variable with its name; a variable whose names cannot be had has an empty one.
  struct Variable {
    XinVarDesc desc;
    std::u16string name;
  };
  //! A function with its names (the function's, then the parameters'); an
  //! empty list makes GetNames fail.
  struct Function {
    XinFuncDesc desc;
    std::vector<std::u16string> names;
    bool describable = true; //!< false: GetFuncDesc fails
  };

  std::u16string name;
  std::u16string helpFile;
  int32_t helpContext = 0;
  std::vector<Implemented> implemented;
  std::vector<Variable> variables;
  std::vector<Function> functions;

  int32_t ImplementedCount() const { return static_cast<int32_t>(implemented.size()); }
  int32_t VariableCount() const { return static_cast<int32_t>(variables.size()); }
  int32_t FunctionCount() const { return static_cast<int32_t>(functions.size()); }
  XinResult GetImplTypeFlags(int32_t index, int32_t* flags) const;
  XinResult GetRefTypeInfo(int32_t index, std::shared_ptr<const XinTypeInfo>& info) const;
  XinResult GetVarDesc(int32_t index, XinVarDesc* desc) const;
  XinResult GetFuncDesc(int32_t index, XinFuncDesc* desc) const;
  //! Up to max names of the member: the member's own first.
  XinResult GetNames(int32_t memberId, std::vector<std::u16string>& names, uint32_t max) const;
  //! kXinWholeType: the type's name, help file and help context.
  XinResult GetDocumentation(int32_t memberId, std::u16string& typeName, std::u16string& file,
                             int32_t& context) const;
};

//! A type library: type informations in library order.
struct XinTypeLib {
  std::vector<std::shared_ptr<const XinTypeInfo>> infos;
};
