// Calls of native functions whose signature is known only at run time, made
// through libffi with the platform's default calling convention.
//
// A call interface is prepared once for a result type and a list of argument
// types and then calls any number of addresses of that signature. Every
// argument and the result travel as an XinNativeValue; the member that the
// type names holds the value:
//
//   type      C type      member
//   SInt16    int16_t     shortInt
//   SInt32    int32_t     longInt
//   Float     float       single
//   Double    double      dual
//   UInt8     uint8_t     byte
//   Pointer   void*       pointer   (texts and every argument by reference)
//   Void      (no result)
#pragma once

#include <cstdint>
#include <memory>
#include <span>

enum class XinNativeType : uint8_t {
  Void = 0,
  SInt16 = 1,
  SInt32 = 2,
  Float = 3,
  Double = 4,
  UInt8 = 5,
  Pointer = 6,
};

//! One native argument or result.
union XinNativeValue {
  int16_t shortInt;
  int32_t longInt;
  float single;
  double dual;
  uint8_t byte;
  void* pointer;
};

class XinForeignCall {
public:
  XinForeignCall();
  XinForeignCall(const XinForeignCall&) = delete;
  XinForeignCall& operator=(const XinForeignCall&) = delete;
  ~XinForeignCall();

  //! Prepares the interface for the signature; false (and not prepared) when
  //! libffi refuses it or an argument is of type Void.
  [[nodiscard]] bool Prepare(XinNativeType result, std::span<const XinNativeType> arguments);
  bool IsPrepared() const;
  //! The number of arguments the prepared signature takes; 0 when not prepared.
  int32_t ArgumentCount() const;

  //! Calls the address with one value per argument of the signature (fewer are
  //! refused) and answers the result in the member of the result type; a zero
  //! value when nothing was called.
  XinNativeValue Call(void* address, std::span<XinNativeValue> arguments) const;

private:
  struct Interface;
  std::unique_ptr<Interface> interface_; //!< null until prepared
};
