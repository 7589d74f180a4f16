/*
 * Calls native functions through libffi from a signature given at run time. Prepare translates the
 * types and builds the call interface, which Call then reuses with an address and values, reading
 * the result back by the prepared result type. Prepare must succeed first; until then Call invokes
 * nothing.
 */
#include "platform/XinForeignCall.h"

#include <ffi.h>

#include <array>
#include <cstring>
#include <vector>

// Lives on the heap behind a unique_ptr, so handing over ownership moves neither the cif nor the
// type list it points to.
struct XinForeignCall::Interface {
  ffi_cif cif{};
  XinNativeType result = XinNativeType::Void;
  std::vector<ffi_type*> argumentTypes; //!< the cif points into it: never resized once prepared
};

namespace {

ffi_type* FfiTypeOf(XinNativeType type) {
  switch (type) {
  case XinNativeType::Void: return &ffi_type_void;
  case XinNativeType::SInt16: return &ffi_type_sint16;
  case XinNativeType::SInt32: return &ffi_type_sint32;
  case XinNativeType::Float: return &ffi_type_float;
  case XinNativeType::Double: return &ffi_type_double;
  case XinNativeType::UInt8: return &ffi_type_uint8;
  case XinNativeType::Pointer: return &ffi_type_pointer;
  }
  return nullptr;
}

//! libffi widens integral results narrower than a register to ffi_arg: the
//! storage must hold one, and the value is narrowed back from it.
XinNativeValue ReadResult(XinNativeType type, const unsigned char* storage) {
  XinNativeValue value{};
  ffi_arg raw = 0;
  switch (type) {
  case XinNativeType::SInt16:
    // The whole ffi_arg is read and then narrowed, which works in either byte order; copying just
    // two bytes would take the wrong end on a big-endian machine.
    std::memcpy(&raw, storage, sizeof raw);
    value.shortInt = static_cast<int16_t>(raw);
    break;
  case XinNativeType::SInt32:
    std::memcpy(&raw, storage, sizeof raw);
    value.longInt = static_cast<int32_t>(raw);
    break;
  case XinNativeType::UInt8:
    std::memcpy(&raw, storage, sizeof raw);
    value.byte = static_cast<uint8_t>(raw);
    break;
  // Floating results are not widened, so their own size is copied.
  case XinNativeType::Float: std::memcpy(&value.single, storage, sizeof value.single); break;
  case XinNativeType::Double: std::memcpy(&value.dual, storage, sizeof value.dual); break;
  case XinNativeType::Pointer: std::memcpy(&value.pointer, storage, sizeof value.pointer); break;
  case XinNativeType::Void: break;
  }
  return value;
}

//! Most calls take few arguments: their value addresses stay on the stack.
constexpr std::size_t kInlineArguments = 16;

} // namespace

XinForeignCall::XinForeignCall() = default;

// Defined here because unique_ptr needs the complete Interface type to delete it.
XinForeignCall::~XinForeignCall() = default;

bool XinForeignCall::Prepare(XinNativeType result, std::span<const XinNativeType> arguments) {
  // The old interface goes first, so a failed Prepare leaves the object unprepared even if an
  // earlier one succeeded.
  interface_.reset();
  auto prepared = std::make_unique<Interface>();
  prepared->result = result;
  prepared->argumentTypes.reserve(arguments.size());
  for (const XinNativeType type : arguments) {
    // Void has no value to pass and is valid only as a result.
    if (type == XinNativeType::Void)
      return false;
    prepared->argumentTypes.push_back(FfiTypeOf(type));
  }
  const ffi_status status =
      ffi_prep_cif(&prepared->cif, FFI_DEFAULT_ABI, static_cast<unsigned>(arguments.size()),
                   FfiTypeOf(result), prepared->argumentTypes.data());
  if (status != FFI_OK)
    return false;
  interface_ = std::move(prepared);
  return true;
}

bool XinForeignCall::IsPrepared() const { return interface_ != nullptr; }

// Also 0 for a prepared signature without arguments; IsPrepared tells the two apart.
int32_t XinForeignCall::ArgumentCount() const {
  return interface_ ? static_cast<int32_t>(interface_->argumentTypes.size()) : 0;
}

XinNativeValue XinForeignCall::Call(void* address, std::span<XinNativeValue> arguments) const {
  const std::size_t count = interface_ ? interface_->argumentTypes.size() : 0;
  // Surplus values are accepted and ignored: with two prepared types, a third value is never read.
  if (!interface_ || !address || arguments.size() < count)
    return XinNativeValue{};
  std::array<void*, kInlineArguments> inlineAddresses{};
  std::vector<void*> heapAddresses;
  void** addresses = inlineAddresses.data();
  // 16 arguments still fit the array; a 17th moves all addresses to the vector, which must outlive
  // ffi_call.
  if (count > kInlineArguments) {
    heapAddresses.resize(count);
    addresses = heapAddresses.data();
  }
  // Each argument's value lies at the start of its union, whatever its type.
  for (std::size_t index = 0; index < count; ++index)
    addresses[index] = &arguments[index];
  // The larger of the two sizes is taken: where ffi_arg has 4 bytes, the union's double still
  // makes it 8.
  alignas(16) unsigned char storage[sizeof(ffi_arg) > sizeof(XinNativeValue) ? sizeof(ffi_arg)
                                                                            : sizeof(XinNativeValue)]{};
  // Nothing checks the address against the signature; the caller must pass a function of exactly
  // the prepared types.
  ffi_call(&interface_->cif, FFI_FN(address), storage, addresses);
  return ReadResult(interface_->result, storage);
}
