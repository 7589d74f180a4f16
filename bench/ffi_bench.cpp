// Calls of a library function: a million calls of the test library's
//
//   int32_t fx_increment(int32_t a) { return a + 1; }
//
// through the call action of a script declaration (arguments evaluated into
// the function's variables, marshalled, called through libffi, the result
// turned back into a value), against the platform's prepared call alone and
// against ffi_call made directly with a prepared call interface.
//
// Figures mean something only in a build without sanitizers.
#include "core/XiExpr.h"
#include "core/XiResScriptRuntime.h"
#include "core/XiResVariableContext.h"
#include "core/XiValueType.h"
#include "platform/XinForeignCall.h"
#include "platform/XinSharedLibrary.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResource.h"
#include "script/expr/XiExprStartup.h"
#include "script/actions/XiResActionArgument.h"
#include "script/XiResDeclaration.h"
#include "script/XiResDllFunctionDef.h"
#include "script/XiResExprParser.h"

#include <benchmark/benchmark.h>
#include <ffi.h>

#include <cstdint>

namespace {

// Calls in one timed iteration. The last argument is one less, so the last result equals this
// number.
constexpr int32_t kCalls = 1000000;
// The name inside the library. The script declaration and the two direct benchmarks all use it, so
// they call the same function.
constexpr const char* kEntry = "fx_increment";

class BenchVariable : public XiResVariableImp {
public:
  explicit BenchVariable(const char* name)
      : XiResVariableImp(name, XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)) {}
  // Does nothing, so the variable keeps the value the benchmark loop gives it.
  void Initialise(XiResVariableContextImp&) override {}
};

// Writes a leaf: its id and kind, then its value. Leaves need no End here, unlike the composites
// below, which are closed under the id they were opened with.
void Value(XiResNodeWriter& writer, int32_t id, XiResKind kind, const XiValue& value) {
  (void)writer.Begin(id, kind);
  (void)writer.AddValue(value);
}

//! Declares Increment(a As LongInt) As LongInt of the test library.
XiResNode Declaration() {
  // Used for the argument and for the result, so both get the same type.
  constexpr int32_t kLongKeyword = 1009;
  // The nodes nest as declaration, function, then argument and result type. Each composite must be
  // closed before its sibling begins, or the sibling would land inside it.
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(XiResScriptDllDeclarationImp::kId, XiResKind::Composite);
  Value(writer, XiResScriptDllDeclarationImp::kLibraryNameId, XiResKind::String, XiValue::InitFromText(KR_FFI_FIXTURE));
  (void)writer.Begin(XiResScriptDllDeclarationImp::kFunctionId, XiResKind::Composite);
  // Scripts call the function Increment, while the entry name that follows is what is looked up in
  // the library.
  Value(writer, XiResDllFunctionDefImp::kScriptNameId, XiResKind::Name, XiValue::InitFromText("Increment"));
  Value(writer, XiResDllFunctionDefImp::kEntryNameId, XiResKind::Name, XiValue::InitFromText(kEntry));
  (void)writer.Begin(XiResFunctionDefBaseImp::kArgumentId, XiResKind::Composite);
  // CallNode finds the parameter by this name, so the two must stay the same.
  Value(writer, XiResDllFunctionArgumentDecImp::kNameId, XiResKind::Name, XiValue::InitFromText("a"));
  Value(writer, XiResDllFunctionArgumentDecImp::kTypeId, XiResKind::Keyword, XiValue::InitFromLong(kLongKeyword));
  (void)writer.End(XiResFunctionDefBaseImp::kArgumentId);
  (void)writer.Begin(XiResFunctionDefBaseImp::kResultTypeId, XiResKind::Composite);
  Value(writer, XiResDllFunctionArgumentDecImp::kTypeId, XiResKind::Keyword, XiValue::InitFromLong(kLongKeyword));
  (void)writer.End(XiResFunctionDefBaseImp::kResultTypeId);
  (void)writer.End(XiResScriptDllDeclarationImp::kFunctionId);
  (void)writer.End(XiResScriptDllDeclarationImp::kId);
  return writer.GetRoot();
}

//! The call Increment(i) as the call node of the function's schema.
XiResNode CallNode(const XiResDllFunctionDefImp& function) {
  // The schema comes from the declared function, so the call node takes its shape from the
  // declaration that was read.
  const XiResCompositeProperty& schema = function.GetCallSchema();
  const XiResNode call = XiResNodeImp::Create(schema, 0, true);
  const XiResBaseProperty parameter = schema->FindChild("a", nullptr);
  // Takes the parameter's own position, which ties the argument to its place in the schema. It is
  // given the identifier i as its expression, so the number passed is whatever that variable holds
  // when the call runs.
  const XiResNode argument = XiResNodeImp::Create(parameter, parameter->GetPosition(), false);
  (void)argument->SetExpression(XiExprFactory::MakeIdentifier("i"));
  (void)call->AddChild(argument, true);
  return call;
}

void SetCallsCounter(benchmark::State& state) {
  // The library multiplies the value by the iterations and divides by the time: 2 iterations in
  // 0.5 seconds give 4,000,000 calls per second.
  state.counters["calls/s"] =
      benchmark::Counter(static_cast<double>(kCalls), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ScriptDeclarationCall(benchmark::State& state) {
  InstallExprNodeMakers();
  // Installed before the declaration is read and the call is bound, since the argument is a name
  // that has to be resolved.
  XiResExprParserImp::InstallAsNameResolver();
  InstallDllDeclarations();
  const XiError errors(new XiErrorImp());
  const XiResVariableContext scope(new XiResVariableContextImp());
  // Added to the scope before the call is bound there, so that the identifier i can find it.
  const XiResVariable i(new BenchVariable("i"));
  (void)scope->AddVariable(i);

  const XiResource reader(new XiResourceImp(Declaration(), errors));
  (void)reader->Next();
  (void)DeclareScriptDefinition(*reader, scope);
  // Looking the function up in the scope shows whether the declaration arrived. If it did not, or
  // an error was recorded, the benchmark stops before making a call.
  const XiResDllFunctionDef function = XiResDllFunctionDef::Cast(scope->FindFunction("Increment"));
  if (!function || errors->HasError()) {
    state.SkipWithError("the declaration was not read");
    return;
  }
  const XiResource callReader(new XiResourceImp(CallNode(*function), errors));
  const XiResAction action = function->MakeCallAction(*callReader, scope, XiResCallKind::Plain);
  // Done once ahead of the timed loop, so the figure holds the execution of the call but not its
  // binding.
  action->Bind(*scope);
  // One typed value takes the result of every call, so the loop creates no result value of its
  // own.
  const XiValue result = XiValue::InitNullOfType(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt), true);
  for (auto _ : state) {
    for (int32_t call = 0; call < kCalls; ++call) {
      // The actual's variable takes the number in place, as the prepared
      // call's argument does: the figure is the call's, not a new value's.
      if (!i->GetValue()->StorePlainLong(call))
        (void)i->SetValue(XiValue::InitFromLong(call));
      (void)action->Execute(*scope, result);
    }
    benchmark::DoNotOptimize(result.AsLong());
  }
  // The last call passes 999,999 and must answer 1,000,000, which is kCalls. A wrong result or a
  // recorded error marks the benchmark as failed.
  if (result.AsLong() != kCalls || errors->HasError())
    state.SkipWithError("the calls answered wrongly");
  SetCallsCounter(state);
  // Cleared after the last call, so that benchmarks run later in the same program do not start
  // with this resolver maker.
  SetNameResolverMaker(nullptr);
}
BENCHMARK(BM_ScriptDeclarationCall)->Unit(benchmark::kMillisecond);

// Reports a missing entry itself, so the callers only need to return on null. The library is not
// closed here, as the entry is called after this function has returned.
void* IncrementEntry(benchmark::State& state) {
  void* entry = XinSharedLibraryFind(XinSharedLibraryLoad(KR_FFI_FIXTURE), kEntry);
  if (!entry)
    state.SkipWithError("the test library or its entry is missing");
  return entry;
}

void BM_PreparedForeignCall(benchmark::State& state) {
  void* entry = IncrementEntry(state);
  if (!entry)
    return;
  XinForeignCall call;
  const XinNativeType arguments[] = {XinNativeType::SInt32};
  // The signature is prepared once and reused for every call, so the loop measures the call alone.
  if (!call.Prepare(XinNativeType::SInt32, arguments)) {
    state.SkipWithError("libffi refused the signature");
    return;
  }
  int32_t last = 0;
  for (auto _ : state) {
    for (int32_t index = 0; index < kCalls; ++index) {
      // Cleared and filled anew for each call. The span passed below holds one value, matching the
      // single type that was prepared.
      XinNativeValue argument{};
      argument.longInt = index;
      last = call.Call(entry, {&argument, 1}).longInt;
    }
    benchmark::DoNotOptimize(last);
  }
  SetCallsCounter(state);
}
BENCHMARK(BM_PreparedForeignCall)->Unit(benchmark::kMillisecond);

void BM_FfiCallDirect(benchmark::State& state) {
  void* entry = IncrementEntry(state);
  if (!entry)
    return;
  // ffi_prep_cif stores the pointer to the type array and does not copy it, so the array must stay
  // alive as long as the interface is used.
  ffi_cif cif;
  ffi_type* arguments[] = {&ffi_type_sint32};
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, 1, &ffi_type_sint32, arguments) != FFI_OK) {
    state.SkipWithError("libffi refused the signature");
    return;
  }
  // libffi widens small integer results to a full ffi_arg. An int32_t here would be too small on a
  // 64-bit platform, and the call would write past it.
  ffi_arg result = 0;
  for (auto _ : state) {
    for (int32_t index = 0; index < kCalls; ++index) {
      int32_t argument = index;
      // libffi takes the addresses of the arguments and not their values, hence the local copy of
      // the index and the array pointing to it.
      void* values[] = {&argument};
      ffi_call(&cif, FFI_FN(entry), &result, values);
    }
    // Uses the last result, so the compiler cannot treat the calls' outcome as unused.
    benchmark::DoNotOptimize(result);
  }
  SetCallsCounter(state);
}
BENCHMARK(BM_FfiCallDirect)->Unit(benchmark::kMillisecond);

} // namespace
