/*
 * Calls the functions of a small fixture library through XinForeignCall. Each test prepares a
 * signature, fills one value per argument in the member that matches its type, and reads the
 * result from the member of the return type. The fixture counts its calls, which lets a test prove
 * that a refused call never reached the library.
 */
#include "platform/XinForeignCall.h"

#include "platform/XinSharedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using Type = XinNativeType;

class XinForeignCallTest : public ::testing::Test {
protected:
  // A missing library or entry is reported as a failure here, yet the null is still returned to
  // the caller.
  void* Entry(const char* name) {
    void* library = XinSharedLibraryLoad(KR_FFI_FIXTURE);
    EXPECT_NE(library, nullptr);
    void* entry = XinSharedLibraryFind(library, name);
    EXPECT_NE(entry, nullptr) << name;
    return entry;
  }
  // Uses a call object of its own, so the signature a test has prepared stays as it is. fx_calls
  // does not count itself, so reading the counter does not change it.
  int32_t Calls() {
    XinForeignCall call;
    EXPECT_TRUE(call.Prepare(Type::SInt32, {}));
    return call.Call(Entry("fx_calls"), {}).longInt;
  }
};

TEST_F(XinForeignCallTest, PassesAndReturnsEachTypeByValue) {
  XinForeignCall call;
  XinNativeValue arguments[2]{};

  ASSERT_TRUE(call.Prepare(Type::SInt32, std::vector<Type>{Type::SInt32, Type::SInt32}));
  arguments[0].longInt = -40;
  arguments[1].longInt = -2;
  EXPECT_EQ(call.Call(Entry("fx_add_long"), arguments).longInt, -42);

  ASSERT_TRUE(call.Prepare(Type::SInt16, std::vector<Type>{Type::SInt16}));
  arguments[0].shortInt = -300; // the sign survives the widening of the result
  EXPECT_EQ(call.Call(Entry("fx_short_twice"), arguments).shortInt, -600);

  ASSERT_TRUE(call.Prepare(Type::Float, std::vector<Type>{Type::Float}));
  arguments[0].single = 5.0f;
  EXPECT_FLOAT_EQ(call.Call(Entry("fx_float_half"), arguments).single, 2.5f);

  ASSERT_TRUE(call.Prepare(Type::Double, std::vector<Type>{Type::Double, Type::Double}));
  arguments[0].dual = 1.25;
  arguments[1].dual = 2.5;
  EXPECT_DOUBLE_EQ(call.Call(Entry("fx_double_sum"), arguments).dual, 3.75);

  ASSERT_TRUE(call.Prepare(Type::UInt8, std::vector<Type>{Type::UInt8}));
  arguments[0].byte = 0;
  EXPECT_EQ(call.Call(Entry("fx_bool_not"), arguments).byte, 1);

  ASSERT_TRUE(call.Prepare(Type::Pointer, {}));
  EXPECT_STREQ(static_cast<const char*>(call.Call(Entry("fx_greeting"), {}).pointer), "hello");
}

TEST_F(XinForeignCallTest, PointerArgumentLetsTheCalleeWrite) {
  XinForeignCall call;
  ASSERT_TRUE(call.Prepare(Type::Void, std::vector<Type>{Type::Pointer}));
  double number = 1.0;
  XinNativeValue argument{};
  argument.pointer = &number;
  (void)call.Call(Entry("fx_set_double"), {&argument, 1});
  // The callee doubles the number and adds 0.25: 1.0 * 2 + 0.25 = 2.25.
  EXPECT_DOUBLE_EQ(number, 2.25);
}

TEST_F(XinForeignCallTest, RefusesWhatCannotBeCalled) {
  XinForeignCall call;
  EXPECT_FALSE(call.IsPrepared());
  // Void serves as a result type, as in the test above, but is refused as an argument; the object
  // then stays unprepared with no arguments.
  EXPECT_FALSE(call.Prepare(Type::Void, std::vector<Type>{Type::Void}));
  EXPECT_FALSE(call.IsPrepared());
  EXPECT_EQ(call.ArgumentCount(), 0);

  ASSERT_TRUE(call.Prepare(Type::SInt32, std::vector<Type>{Type::SInt32, Type::SInt32}));
  EXPECT_EQ(call.ArgumentCount(), 2);
  const int32_t before = Calls();
  XinNativeValue one[1]{};
  EXPECT_EQ(call.Call(Entry("fx_add_long"), one).longInt, 0); // too few arguments
  XinNativeValue two[2]{};
  EXPECT_EQ(call.Call(nullptr, two).longInt, 0);
  // A result of 0 alone could come from the function itself; the unchanged counter shows that
  // neither call was made.
  EXPECT_EQ(Calls(), before);
}

} // namespace
