#include "script/XiResDllFunctionDef.h"

#include "core/XiStringTableList.h"
#include "platform/XinSharedLibrary.h"
#include "script/actions/XiResActionDllFunction.h"
#include "script/XiResDeclaration.h"
#include "script/XiResScriptVariable.h"
#include "script/XiResScriptCommon.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

XI_DEFINE_IDENTITY(XiResDllLibraryImp)
XI_DEFINE_IDENTITY(XiResDllFunctionArgumentDecImp)
XI_DEFINE_IDENTITY(XiResDllFunctionDefImp)
XI_DEFINE_IDENTITY(XiResScriptDllDeclarationImp)

namespace {

using xiscript::Message;

void ReportToReader(XiResNodeReader& reader, int32_t number, const XiString& argument = XiString()) {
  (void)reader.ReportError(Message(number, argument)); // reading goes on after every report
}

//! The value type code of a type keyword; Open for the keywords without a native form.
XiTypeCode CodeOfKeyword(int32_t keyword) {
  switch (keyword) {
  case 1007:
  case 1017: return XiTypeCode::VarString;
  case 1008: return XiTypeCode::ShortInt;
  case 1009: return XiTypeCode::LongInt;
  case 1010: return XiTypeCode::Float;
  case 1011: return XiTypeCode::Double;
  case 1012: return XiTypeCode::Numeric;
  case 1016: return XiTypeCode::Boolean;
  default: return XiTypeCode::Open;
  }
}

bool IsTextCode(XiTypeCode code) { return code == XiTypeCode::String || code == XiTypeCode::VarString; }

//! The native form of a value of the code; Void for a code without one.
XinNativeType NativeTypeOf(XiTypeCode code) {
  switch (code) {
  case XiTypeCode::String:
  case XiTypeCode::VarString: return XinNativeType::Pointer;
  case XiTypeCode::ShortInt: return XinNativeType::SInt16;
  case XiTypeCode::LongInt: return XinNativeType::SInt32;
  case XiTypeCode::Float: return XinNativeType::Float;
  case XiTypeCode::Double:
  case XiTypeCode::Numeric: return XinNativeType::Double;
  case XiTypeCode::Boolean: return XinNativeType::UInt8;
  default: return XinNativeType::Void;
  }
}

//! A value of the value's script form read into its native form; 0 for a missing value.
XinNativeValue NativeOf(XiTypeCode code, const XiValue& value) {
  XinNativeValue native{};
  switch (code) {
  case XiTypeCode::ShortInt: native.shortInt = value.AsShort(); break;
  case XiTypeCode::LongInt: native.longInt = value.AsLong(); break;
  case XiTypeCode::Float: native.single = value.AsFloat(); break;
  case XiTypeCode::Double:
  case XiTypeCode::Numeric: native.dual = value.AsDouble(); break;
  case XiTypeCode::Boolean: native.byte = value.AsBool() ? 1 : 0; break;
  default: break;
  }
  return native;
}

//! A new, not null value of a native number: a Numeric comes as a Double.
XiValue ScriptValueOf(XiTypeCode code, const XinNativeValue& native) {
  switch (code) {
  case XiTypeCode::ShortInt: return XiValue::InitFromShort(native.shortInt);
  case XiTypeCode::LongInt: return XiValue::InitFromLong(native.longInt);
  case XiTypeCode::Float: {
    const XiValue value = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Float));
    (void)value->SetFromTyped(XiTypeCode::Float, &native.single); // a float always fits
    value->SetNull(false);
    return value;
  }
  case XiTypeCode::Double:
  case XiTypeCode::Numeric: return XiValue::InitFromDouble(native.dual);
  // The callee may answer any byte; a Boolean holds 0 or 1.
  case XiTypeCode::Boolean: return XiValue::InitFromBool(native.byte != 0 ? 1 : 0);
  default: return XiValue();
  }
}

//! The most arguments a call holds on the stack (a call of more allocates room for them).
constexpr size_t kFewArguments = 4;

//! One argument while a call runs: what is passed and what comes back.
struct ArgumentBuffer {
  const XiResDllFunctionArgumentDecImp* declaration = nullptr;
  XiResVariable variable;
  XinNativeValue native{};  //!< the value passed, or the place a by-reference argument points to
  std::vector<char> text;   //!< a text's buffer: its room and the terminator
};

//! Up to kFewArguments buffers on the stack, each made only when it is taken.
class FewBuffers {
public:
  FewBuffers() {}
  ~FewBuffers() {
    for (size_t index = 0; index < made_; ++index)
      std::destroy_at(&slots_[index].buffer);
  }
  FewBuffers(const FewBuffers&) = delete;
  FewBuffers& operator=(const FewBuffers&) = delete;

  //! The next buffer, made empty; at most kFewArguments are taken.
  ArgumentBuffer& Take() { return *std::construct_at(&slots_[made_++].buffer); }
  ArgumentBuffer& operator[](size_t index) { return slots_[index].buffer; }

private:
  union Slot {
    Slot() {}
    ~Slot() {}
    ArgumentBuffer buffer;
  };
  Slot slots_[kFewArguments];
  size_t made_ = 0;
};

//! The room a text buffer offers: the declared length, the length of a
//! fixed-length value's type and the current text, whichever is largest, so
//! neither the copy in nor a write of the declared length runs over its end.
size_t TextRoom(const XiResDllFunctionArgumentDecImp& declaration, const XiValue& value,
                const char* text) {
  size_t room = static_cast<size_t>(std::max(declaration.GetLength(), 0));
  if (value && value->GetTypeCode() == XiTypeCode::String)
    room = std::max(room, static_cast<size_t>(std::max(value->GetType()->GetLength(), 0)));
  return std::max(room, std::strlen(text));
}

void FillBuffer(ArgumentBuffer& buffer) {
  const XiTypeCode code = buffer.declaration->GetTypeCode();
  const XiValue value = buffer.variable ? buffer.variable->GetValue() : XiValue();
  if (!IsTextCode(code)) {
    buffer.native = NativeOf(code, value);
    return;
  }
  const XiString text = value ? value.AsString() : XiString();
  const char* characters = text.GetText() ? text.GetText() : "";
  buffer.text.assign(TextRoom(*buffer.declaration, value, characters) + 1, '\0');
  std::memcpy(buffer.text.data(), characters, std::strlen(characters));
}

//! What the callee left in a by-reference buffer, as a value of the buffer's type.
XiValue ContentOf(ArgumentBuffer& buffer) {
  const XiTypeCode code = buffer.declaration->GetTypeCode();
  if (!IsTextCode(code))
    return ScriptValueOf(code, buffer.native);
  // A callee that filled the whole room without a terminator still ends here.
  buffer.text.back() = '\0';
  return XiValue::InitFromText(buffer.text.data());
}

} // namespace

// Libraries ----------------------------------------------------------------------------

bool XiResDllLibraryImp::Load() {
  if (loaded_ || !notYetTried_)
    return loaded_ != 0;
  notYetTried_ = 0;
  module_ = XinSharedLibraryLoad(name_.GetText() ? name_.GetText() : "");
  if (!module_) {
    ReportActionError(kDllLoadErrorCode, Message(kMessageDllLibraryMissing, name_));
    return false;
  }
  loaded_ = 1;
  return true;
}

void* XiResDllLibraryImp::FindEntry(const XiString& name) const {
  if (!module_ || !name.GetText())
    return nullptr;
  return XinSharedLibraryFind(module_, name.GetText());
}

// Argument and result declarations -----------------------------------------------------

XiResDllFunctionArgumentDecImp::XiResDllFunctionArgumentDecImp(XiResNodeReader& reader, bool isResult) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (!ReadProperty(reader))
      (void)reader.ReportUnexpectedProperty(); // reading goes on with the next child
  }
  Finish(reader, isResult);
}

bool XiResDllFunctionArgumentDecImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kNameId: name_ = reader.GetName(); return true;
  case kTypeId: {
    const XiTypeCode code = CodeOfKeyword(reader.GetKeyword());
    if (code != XiTypeCode::Open)
      typeCode_ = code;
    return true;
  }
  case kLengthId: {
    const int32_t length = reader.GetShort();
    if (length < 0)
      (void)reader.ReportInvalidValue(); // the length stays as it was
    else
      length_ = length;
    return true;
  }
  case kByReferenceId: byReference_ = reader.GetBool() ? 1 : 0; return true;
  default: return false;
  }
}

void XiResDllFunctionArgumentDecImp::Finish(XiResNodeReader& reader, bool isResult) {
  if (!isResult) {
    if (name_.IsEmpty())
      ReportToReader(reader, kMessageDllArgumentNoName);
    else if (!HasSupportedType())
      ReportToReader(reader, kMessageDllArgumentNoType, name_);
  }
  if (IsTextCode(typeCode_) && !byReference_) {
    if (isResult)
      ReportToReader(reader, kMessageDllTextResultByValue);
    else
      ReportToReader(reader, kMessageDllTextByValue, name_);
    byReference_ = 1;
  }
}

XinNativeType XiResDllFunctionArgumentDecImp::GetNativeType() const {
  const XinNativeType type = NativeTypeOf(typeCode_);
  return type != XinNativeType::Void && byReference_ ? XinNativeType::Pointer : type;
}

// Functions ------------------------------------------------------------------------------

XiResDllFunctionDefImp::XiResDllFunctionDefImp(XiResNodeReader& reader, const XiResVariableContext& scope,
                                               const XiResDllLibrary& library)
    : library_(library) {
  ReadNode(reader, scope);
}

XiResDllFunctionDefImp::XiResDllFunctionDefImp(const XiResDllFunctionDefImp& other)
    : XiResFunctionDefBaseImp(other), library_(other.library_), entryName_(other.entryName_),
      scriptName_(other.scriptName_), standardCall_(other.standardCall_), resultDec_(other.resultDec_) {
  for (int32_t index = 0; index < other.argumentDecs_.Count(); ++index)
    argumentDecs_.Append(*other.argumentDecs_.SlotAt(index));
}

XiResDllFunctionDefImp::~XiResDllFunctionDefImp() = default;

XiString XiResDllFunctionDefImp::GetName() const { return scriptName_; }

XiResFunctionDef XiResDllFunctionDefImp::Clone() const {
  return XiResFunctionDef(new XiResDllFunctionDefImp(*this));
}

XiResDllFunctionArgumentDec XiResDllFunctionDefImp::GetArgumentDecAt(int32_t index) const {
  if (index < 0 || index >= argumentDecs_.Count())
    return XiResDllFunctionArgumentDec();
  return *argumentDecs_.SlotAt(index);
}

bool XiResDllFunctionDefImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext&) {
  switch (reader.GetPropertyId()) {
  case kScriptNameId: ReadScriptName(reader); return true;
  case kEntryNameId: ReadEntryName(reader); return true;
  case kStandardCallId: standardCall_ = reader.GetBool() ? 1 : 0; return true;
  case kArgumentId: ReadArgument(reader); return true;
  case kResultTypeId: ReadResult(reader); return true;
  default: return false;
  }
}

void XiResDllFunctionDefImp::NameCallSchema(const XiString& name) {
  if (GetCallSchema())
    GetCallSchema()->SetName(name);
  else
    MakeCallSchema(name);
}

void XiResDllFunctionDefImp::ReadScriptName(XiResNodeReader& reader) {
  scriptName_ = reader.GetName();
  NameCallSchema(scriptName_);
}

void XiResDllFunctionDefImp::ReadEntryName(XiResNodeReader& reader) {
  entryName_ = reader.GetName();
  // Without a script name the function is called by its entry name.
  if (scriptName_.IsEmpty()) {
    scriptName_ = entryName_;
    NameCallSchema(scriptName_);
  }
}

void XiResDllFunctionDefImp::ReadArgument(XiResNodeReader& reader) {
  const XiResDllFunctionArgumentDec declaration(new XiResDllFunctionArgumentDecImp(reader, false));
  // Parameters live in the call schema: before a name there is none yet.
  if (!GetCallSchema()) {
    (void)reader.ReportUnexpectedProperty();
    return;
  }
  const XiString& name = declaration->GetName();
  const XiValueType type =
      declaration->HasSupportedType() ? XiValueTypeImp::InitOfCode(declaration->GetTypeCode()) : XiValueType();
  const XiResScriptVariable variable(new XiResScriptVariableImp(name, type));
  variable->SetByReference(declaration->IsByReference());
  // Variable n of the local scope stands for parameter n: a name either of
  // them holds already would break that order, so both must take it.
  if (GetCallSchema()->FindChild(name, nullptr) || !GetLocalScope()->AddVariable(variable)) {
    ReportToReader(reader, kMessageDuplicateArgument, name);
    return;
  }
  AddRequiredParameter(name);
  argumentDecs_.Append(declaration);
}

void XiResDllFunctionDefImp::ReadResult(XiResNodeReader& reader) {
  resultDec_ = XiResDllFunctionArgumentDec(new XiResDllFunctionArgumentDecImp(reader, true));
  if (!resultDec_->HasSupportedType()) {
    // A result without a native form (a date, a time, no type) is accepted
    // as it is; it leaves the entry's signature unknown, so Call never calls it.
    SetResultType(XiValueType());
    return;
  }
  SetResultType(XiValueTypeImp::InitOfCode(resultDec_->GetTypeCode()));
}

XiResAction XiResDllFunctionDefImp::MakeCallAction(XiResNodeReader& reader, const XiResVariableContext&,
                                                   XiResCallKind) {
  return XiResAction(
      new XiResActionDllFunctionImp(reader, GetResultType(), GetLocalScope(), this, GetArgumentCount()));
}

bool XiResDllFunctionDefImp::ResolveEntry() {
  if (entry_)
    return true;
  if (!library_ || !library_->Load())
    return false;
  entry_ = library_->FindEntry(entryName_);
  return entry_ != nullptr;
}

const XinForeignCall* XiResDllFunctionDefImp::Signature() {
  if (signature_)
    return signature_->IsPrepared() ? signature_.get() : nullptr;
  std::vector<XinNativeType> arguments;
  for (int32_t index = 0; index < argumentDecs_.Count(); ++index) {
    const XinNativeType type = (*argumentDecs_.SlotAt(index))->GetNativeType();
    if (type != XinNativeType::Void)
      arguments.push_back(type);
  }
  const XinNativeType result = GetResultType() ? resultDec_->GetNativeType() : XinNativeType::Void;
  signature_ = std::make_unique<XinForeignCall>();
  // Every declared type has a native form: libffi has no reason to refuse.
  return signature_->Prepare(result, arguments) ? signature_.get() : nullptr;
}

void XiResDllFunctionDefImp::Call(XiResVariableContextImp& scope, const XiValue& result) {
  if (!ResolveEntry()) {
    ReportActionError(kScriptReadErrorCode, Message(kMessageDllEntryMissing, scriptName_));
    return;
  }
  // Called as anything but what it was declared, the entry could break the
  // process: a result without a native form skips the call, and the result
  // and the arguments stay as they are.
  if (resultDec_ && !resultDec_->HasSupportedType())
    return;
  const XinForeignCall* signature = Signature();
  if (!signature) {
    ReportActionError(kScriptReadErrorCode, Message(kMessageDllEntryMissing, scriptName_));
    return;
  }
  // Few arguments are held on the stack, each made only when it is passed: a
  // call allocates nothing for them.
  const auto declared = static_cast<size_t>(argumentDecs_.Count());
  FewBuffers fewBuffers;
  std::array<XinNativeValue, kFewArguments> fewPassed; // each one used is set below
  std::vector<ArgumentBuffer> manyBuffers(declared > kFewArguments ? declared : 0);
  std::vector<XinNativeValue> manyPassed(manyBuffers.size());
  const bool few = manyBuffers.empty();
  const auto bufferAt = [&](size_t index) -> ArgumentBuffer& {
    return few ? fewBuffers[index] : manyBuffers[index];
  };
  size_t used = 0;
  for (int32_t index = 0; index < argumentDecs_.Count(); ++index) {
    const XiResDllFunctionArgumentDecImp& declaration = **argumentDecs_.SlotAt(index);
    if (!declaration.HasSupportedType())
      continue; // nothing is passed for it
    ArgumentBuffer& buffer = few ? fewBuffers.Take() : manyBuffers[used];
    ++used;
    buffer.declaration = &declaration;
    buffer.variable = scope.FindVariable(declaration.GetName());
    FillBuffer(buffer);
  }
  // The buffers stay where they are from here on: the pointers passed address them.
  const std::span<XinNativeValue> passed =
      (few ? std::span<XinNativeValue>(fewPassed) : std::span<XinNativeValue>(manyPassed)).first(used);
  for (size_t index = 0; index < used; ++index) {
    ArgumentBuffer& buffer = bufferAt(index);
    XinNativeValue& value = passed[index];
    value = buffer.native;
    if (!buffer.text.empty())
      value.pointer = buffer.text.data();
    else if (buffer.declaration->IsByReference())
      value.pointer = &buffer.native;
  }

  const XinNativeValue native = signature->Call(entry_, passed);

  if (const XiValueType& resultType = GetResultType()) {
    const XiTypeCode code = resultType->GetTypeCode();
    // A LongInt goes straight into a result of that code, as the copy of a value made of it would.
    if (code != XiTypeCode::LongInt || !result || !result->StorePlainLong(native.longInt)) {
      const char* text = static_cast<const char*>(native.pointer);
      const XiValue value = IsTextCode(code) ? XiValue::InitFromText(text ? text : "")
                                             : ScriptValueOf(code, native);
      if (result && value)
        result->CopyFrom(*value);
    }
  }
  for (size_t index = 0; index < used; ++index) {
    ArgumentBuffer& buffer = bufferAt(index);
    if (!buffer.declaration->IsByReference() || !buffer.variable)
      continue;
    const XiValue current = buffer.variable->GetValue();
    if (current && current.Get() == result.Get())
      continue; // the result went there already
    (void)buffer.variable->SetValue(ContentOf(buffer));
  }
}

// Declarations ---------------------------------------------------------------------------

XiResScriptDllDeclarationImp::XiResScriptDllDeclarationImp(XiResNodeReader& reader,
                                                           const XiResVariableContext& scope)
    : library_(new XiResDllLibraryImp(XiString())) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    if (!ReadProperty(reader, scope))
      (void)reader.ReportUnexpectedProperty(); // reading goes on with the next child
  }
}

XiResScriptDllDeclarationImp::XiResScriptDllDeclarationImp(const XiResScriptDllDeclarationImp& other)
    : XiResDllDeclarationImp(other), library_(new XiResDllLibraryImp(other.library_->GetName())) {
  for (int32_t index = 0; index < other.functions_.Count(); ++index) {
    const XiResDllFunctionDef& function = *other.functions_.SlotAt(index);
    functions_.Append(function ? XiResDllFunctionDef::Cast(function->Clone()) : XiResDllFunctionDef());
  }
}

XiString XiResScriptDllDeclarationImp::GetName() const { return library_->GetName(); }

int32_t XiResScriptDllDeclarationImp::GetFunctionCount() const { return functions_.Count(); }

XiResFunctionDef XiResScriptDllDeclarationImp::GetFunctionAt(int32_t index) const {
  return *functions_.SlotAt(index);
}

XiResDllDeclaration XiResScriptDllDeclarationImp::Copy() const {
  return XiResDllDeclaration(new XiResScriptDllDeclarationImp(*this));
}

bool XiResScriptDllDeclarationImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case kLibraryNameId: library_->SetName(reader.GetString()); return true;
  case kFunctionId:
    functions_.Append(XiResDllFunctionDef(new XiResDllFunctionDefImp(reader, scope, library_)));
    return true;
  default: return false;
  }
}

bool XiResScriptDllDeclarationImp::Load() { return library_->Load(); }

XiResDllDeclaration XiResScriptDllDeclarationImp::ReadDeclaration(XiResNodeReader& reader,
                                                                  const XiResVariableContext& scope) {
  return XiResDllDeclaration(new XiResScriptDllDeclarationImp(reader, scope));
}

void InstallDllDeclarations() {
  DeclarationReaders().dllDeclaration = &XiResScriptDllDeclarationImp::ReadDeclaration;
}
