/*
 * Checks the counted handles: a copy adds a reference, a move hands it over, and the last handle
 * to go destroys the object. The destructor of Counted adds to a counter shared by the tests, so a
 * test that looks at destruction resets it first. Derived and Other give the casts a class that
 * matches and one that doesn't.
 */
#include "core/XiHandle.h"
#include "core/XiValue.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

namespace {

int destroyed = 0;

class Counted : public XiImp {
  XI_ROOT_IDENTITY(Counted)
public:
  ~Counted() override { ++destroyed; }
  XiHandleBase inner;
};
XI_DEFINE_IDENTITY(Counted)

using CountedHandle = XiHandle<Counted>;

TEST(XiHandle, CopiesShareOneObjectDestroyedOnce) {
  destroyed = 0;
  {
    CountedHandle a(new Counted);
    EXPECT_EQ(a->ReferenceCount(), 1);
    CountedHandle b = a;
    EXPECT_EQ(a->ReferenceCount(), 2);
    EXPECT_TRUE(a.Equals(b));
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(XiHandle, SelfAssignmentKeepsObject) {
  destroyed = 0;
  CountedHandle a(new Counted);
  // The count is 1 here, so releasing the old object before adding the new reference would destroy
  // it.
  a = *&a;
  EXPECT_EQ(a->ReferenceCount(), 1);
  EXPECT_EQ(destroyed, 0);
}

TEST(XiHandle, AssignKeepsObjectHeldOnlyByReleasedOne) {
  destroyed = 0;
  CountedHandle a(new Counted);
  Counted* y = new Counted;
  a->inner = XiHandleBase(y);
  XiHandleBase b(y);
  b.Assign(XiHandleBase()); // only X holds Y now
  CountedHandle fromInner = CountedHandle::Cast(a->inner);
  // Y has two holders here, X's inner handle and fromInner. The assignment makes it three, then
  // releases X, whose destruction drops inner and leaves two. Clearing fromInner leaves one, and
  // the single destruction counted is X.
  a = fromInner;
  fromInner.Clear();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(a.Get(), y);
  EXPECT_EQ(a->ReferenceCount(), 1);
}

TEST(XiHandle, NullObjectsAreIgnored) {
  // There is no result to compare; the calls pass by returning without touching a count.
  XiImp::AddRef(nullptr);
  XiImp::Release(nullptr);
  CountedHandle empty(nullptr);
  EXPECT_TRUE(empty.IsNullHandle());
  EXPECT_TRUE(empty.IsNull(false));
  EXPECT_FALSE(empty.IsNotNull(false));
}

class Derived : public Counted {
  XI_CHAINED_IDENTITY(Derived, Counted)
};
XI_DEFINE_IDENTITY(Derived)

class Other : public XiImp {
  XI_ROOT_IDENTITY(Other)
};
XI_DEFINE_IDENTITY(Other)

using DerivedHandle = XiHandle<Derived, CountedHandle>;

TEST(XiHandle, CastChecksTheKindAndAddsOneReference) {
  destroyed = 0;
  {
    XiHandleBase base(new Derived);
    DerivedHandle derived = DerivedHandle::Cast(base);
    ASSERT_TRUE(derived.IsSet());
    EXPECT_EQ(derived->ReferenceCount(), 2);
    CountedHandle counted = derived; // a typed handle is also a handle of its base class
    EXPECT_EQ(counted->ReferenceCount(), 3);
    EXPECT_TRUE(CountedHandle::Cast(base).Equals(base));

    XiHandleBase other(new Other);
    EXPECT_TRUE(DerivedHandle::Cast(other).IsNullHandle());
    EXPECT_TRUE(DerivedHandle::Cast(XiHandleBase()).IsNullHandle());
    EXPECT_EQ(other.GetImp()->ReferenceCount(), 1) << "a failed cast holds no reference";
  }
  // Counts the Derived object through its base destructor; Other doesn't add to the counter.
  EXPECT_EQ(destroyed, 1);
}

// Moves hand the reference over: the source is empty and the count stays, so
// sorting or swapping handles never touches the objects' counts.
template <class Handle>
void ExpectMovesHandOver(Handle first, Handle second) {
  // Taken before the moves, because the handles they come from are empty afterwards.
  XiImp* one = first.GetImp();
  XiImp* two = second.GetImp();
  Handle moved(std::move(first));
  EXPECT_TRUE(first.IsNullHandle());
  EXPECT_EQ(moved.GetImp(), one);
  EXPECT_EQ(one->ReferenceCount(), 1);
  // Releases the first object, whose only holder was moved, so the pointer one must not be used
  // from here on.
  moved = std::move(second);
  EXPECT_TRUE(second.IsNullHandle());
  EXPECT_EQ(moved.GetImp(), two);
  EXPECT_EQ(two->ReferenceCount(), 1);
  Handle other(std::move(moved));
  // Here moved is empty and other holds the object; the swap brings it back without changing the
  // count.
  std::swap(moved, other);
  EXPECT_EQ(moved.GetImp(), two);
  EXPECT_EQ(two->ReferenceCount(), 1);
}

TEST(XiHandle, MovesHandTheReferenceOver) {
  ExpectMovesHandOver(CountedHandle(new Counted), CountedHandle(new Counted));
  ExpectMovesHandOver(XiValue::InitFromDouble(1.0), XiValue::InitFromDouble(2.0));
  // A growing vector moves copyable elements only if the move can't throw; otherwise it copies
  // them and the counts change.
  static_assert(std::is_nothrow_move_constructible_v<XiValue> && std::is_nothrow_move_assignable_v<XiValue>);
}

TEST(XiHandle, IsOneWord) {
  // A virtual method or a second data member in the handle would fail here.
  EXPECT_EQ(sizeof(CountedHandle), sizeof(void*));
  EXPECT_EQ(sizeof(DerivedHandle), sizeof(void*));
}

} // namespace
