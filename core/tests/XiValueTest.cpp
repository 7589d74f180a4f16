/*
 * Pins down how values are made, read, copied, resized and stored into. An XiValue is a handle:
 * the getters with a dot work even when it is empty, while the arrow reaches the value, which
 * pairs a type handle with a payload and separate null and set states. The type can be shared
 * between values and changed after a value was made, so many tests alter a type or a source
 * afterwards and look at what the value still reads. Later tests compare the quick stores with
 * ConvertValue, which serves as the reference for what a target must hold. The text length limit
 * outlives a single value, so the fixture that lowers it also puts it back.
 */
#include "core/XiValue.h"

#include "core/tests/FakeValueObject.h"
#include "core/tests/ValueSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// GoogleTest builds a new fixture for each test, so the class definition is new each time and its
// count of instances made is not carried over from another test.
class XiValueObjects : public ::testing::Test {
protected:
  XiValueObjectDef point{new FakeValueObjectDef("Point")};
  // The downcast holds because point is built from a FakeValueObjectDef and no test gives it
  // another definition.
  FakeValueObjectDef& Class() { return static_cast<FakeValueObjectDef&>(*point); }
};

TEST(XiValue, MakersGivePrivateTypesAndPayloads) {
  struct Case {
    XiValue value;
    XiTypeCode code;
    double number;
  };
  // Unsigned numbers are stored in the signed LongInt. 65535 is past the 32767 a ShortInt reaches,
  // so it needs the wider code to stay positive. A 32-bit unsigned number keeps its bits and is
  // read as signed: 4294967295 becomes -1 and 2147483648 becomes -2147483648.
  const Case cases[] = {
      {XiValue::InitFromShort(-1), XiTypeCode::ShortInt, -1},
      {XiValue::InitFromUShort(65535), XiTypeCode::LongInt, 65535},
      {XiValue::InitFromLong(-2147483647 - 1), XiTypeCode::LongInt, -2147483648.0},
      {XiValue::InitFromInt(12), XiTypeCode::LongInt, 12},
      {XiValue::InitFromULong(4294967295u), XiTypeCode::LongInt, -1},
      {XiValue::InitFromUInt(2147483648u), XiTypeCode::LongInt, -2147483648.0},
      {XiValue::InitFromDouble(2.5), XiTypeCode::Double, 2.5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value->GetTypeCode(), c.code);
    EXPECT_FALSE(c.value->IsNull());
    EXPECT_TRUE(c.value->IsSet());
    EXPECT_TRUE(c.value->GetType()->GetName().IsEmpty());
    EXPECT_EQ(c.value.AsDouble(), c.number);
  }
  EXPECT_EQ(XiValue::InitFromDouble(1)->GetType()->GetScale(), 6);
  EXPECT_EQ(XiValue::InitFromShort(-1).AsShort(), -1);
}

// Both types are an unnamed LongInt and still differ, so Equals does not go by the type code.
// Changing the type of one made value therefore cannot reach another.
TEST(XiValue, EveryValueHasItsOwnPrivateType) {
  XiValue a = XiValue::InitFromLong(1);
  XiValue b = XiValue::InitFromLong(1);
  EXPECT_FALSE(a->GetType().Equals(b->GetType()));
}

// Any non-zero argument is stored as the byte 1: the 5 given here must not survive in the payload,
// which is read directly because AsBool alone would not show it.
TEST(XiValue, BooleanMakerStoresZeroOrOne) {
  XiValue yes = XiValue::InitFromBool(5);
  EXPECT_EQ(yes->GetTypeCode(), XiTypeCode::Boolean);
  EXPECT_EQ(*static_cast<const uint8_t*>(yes->PayloadAddress()), 1);
  EXPECT_TRUE(yes.AsBool());
  EXPECT_FALSE(XiValue::InitFromBool(0).AsBool());
}

// The array is changed after the value is made, so a value that only kept the pointer would read
// "jello". The size counts the closing zero: five characters give 6. A null pointer gives an empty
// text.
TEST(XiValue, TextMakersCopyTheText) {
  char text[] = "hello";
  XiValue value = XiValue::InitFromText(text);
  text[0] = 'j';
  EXPECT_EQ(value->GetTypeCode(), XiTypeCode::VarString);
  EXPECT_STREQ(value->GetText(), "hello");
  EXPECT_EQ(value->GetSize(), 6);
  EXPECT_STREQ(XiValue::InitFromText(nullptr)->GetText(), "");
  EXPECT_STREQ(XiValue::InitFromString(XiString("abc"))->GetText(), "abc");
  // The text goes from UTF-16 to one byte per character: the two-byte UTF-8 sequences C3 BC and C3
  // 9F end up as FC and DF. The literals are split before the "e" because a hex escape takes every
  // hex digit that follows it.
  EXPECT_STREQ(XiValue::InitFromQString(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e"))->GetText(), "Gr\xfc\xdf" "e");
}

// The code follows from the parts the record has: a day alone gives Date, a time alone gives Time
// and both together give DateTime.
TEST(XiValue, DateTimeMakerPicksTheKind) {
  EXPECT_EQ(DateOf(2024, 1, 31)->GetTypeCode(), XiTypeCode::Date);
  EXPECT_EQ(TimeOf(13, 5, 0, 0)->GetTypeCode(), XiTypeCode::Time);
  EXPECT_EQ(DateTimeOf(2024, 1, 31, 13, 5, 0, 0)->GetTypeCode(), XiTypeCode::DateTime);

  XiDateTime source = XiDateTime::InitFromParts(2024, 1, 31, 13, 5, 0, 0);
  XiValue value = XiValue::InitFromDateTime(source);
  // The year is changed in the source after the value was made; the value must still say 2024, so
  // it holds a record of its own.
  source->SetYear(1999);
  EXPECT_EQ(value.AsDateTime()->GetYear(), 2024);
}

// A value is made before the pool is asked for, so the test does not depend on the pool existing
// ahead of the first value. The block size must equal the size of XiValueImp exactly.
TEST(XiValue, ValuesComeFromTheirPool) {
  XiValue value = XiValue::InitFromLong(1);
  ASSERT_NE(XiValueImp::Pool(), nullptr);
  EXPECT_EQ(XiValueImp::Pool()->BlockSize(), sizeof(XiValueImp));
}

// The type's flag is read when a value is made. The value keeps the very type handle it was given,
// and a null value still counts as set. An empty type handle gives an empty value handle.
TEST(XiValue, InitOfTypeFollowsStartsNull) {
  XiValueType type = TypeOf(XiTypeCode::LongInt);
  XiValue value = XiValue::InitOfType(type);
  EXPECT_TRUE(value->IsNull());
  EXPECT_TRUE(value->IsSet());
  EXPECT_TRUE(value->GetType().Equals(type));
  type->SetStartsNull(false);
  EXPECT_FALSE(XiValue::InitOfType(type)->IsNull());
  EXPECT_FALSE(XiValue::InitOfType(XiValueType()));
}

// A String gets room for its full length plus the closing zero at once, so length 4 gives size 5,
// while a VarString starts with the closing zero alone, size 1. Both read as an empty text even
// though nothing was stored.
TEST(XiValue, FreshPayloadsByCode) {
  XiValue text = XiValue::InitOfType(TypeOf(XiTypeCode::String, 4));
  EXPECT_EQ(text->GetSize(), 5);
  EXPECT_STREQ(text->GetText(), "");
  XiValue varText = XiValue::InitOfType(TypeOf(XiTypeCode::VarString));
  EXPECT_EQ(varText->GetSize(), 1);
  EXPECT_STREQ(varText->GetText(), "");

  XiValue date = NotNullOf(TypeOf(XiTypeCode::Date));
  XiDateTime record = date.AsDateTime();
  EXPECT_EQ(record->GetYear(), 1900);
  EXPECT_EQ(date->GetSize(), 40);
  // The payload of a date value is itself an XiDateTime handle. It is read at its address to see
  // which parts the stored record has.
  EXPECT_FALSE((*static_cast<const XiDateTime*>(date->PayloadAddress()))->HasTime());
  XiValue time = NotNullOf(TypeOf(XiTypeCode::Time));
  EXPECT_FALSE((*static_cast<const XiDateTime*>(time->PayloadAddress()))->HasDate());

  // A fresh Binary value has a blob object of size 0, so GetBlob can be followed without a check
  // on a new value.
  XiValue binary = XiValue::InitOfType(TypeOf(XiTypeCode::Binary));
  ASSERT_TRUE(binary->GetBlob());
  EXPECT_EQ(binary->GetBlob()->GetSize(), 0);
}

// The getters report no failure: a null value, an empty handle and a number that does not fit give
// zero or an empty text. 40000 is above 32767, so AsShort gives 0 rather than a wrapped number.
// Callers who must tell a real 0 apart have to ask IsNull or convert themselves.
TEST(XiValue, NullOrFailedReadsGiveZeroResults) {
  XiValue null = XiValue::InitOfType(TypeOf(XiTypeCode::Double));
  ASSERT_TRUE(null->IsNull());
  EXPECT_EQ(null.AsLong(), 0);
  EXPECT_EQ(null.AsDouble(), 0.0);
  EXPECT_EQ(null.AsString(), "");
  EXPECT_EQ(null.AsDateTime()->GetYear(), 1900);

  XiValue empty;
  EXPECT_EQ(empty.AsShort(), 0);
  EXPECT_FALSE(empty.AsBool());
  EXPECT_EQ(empty.AsString(), "");

  EXPECT_EQ(XiValue::InitFromDouble(40000.0).AsShort(), 0); // out of range
  EXPECT_EQ(XiValue::InitFromLong(5).AsDateTime()->GetDayNumber(), XiDateTime::InitNowOrZero(0)->GetDayNumber());
}

// A Numeric holds its digits as a whole number beside a scale in the type. With scale 2 and digits
// 1234 the floating getters divide and give 12.34, but the integer getters give the digits
// unscaled, 1234. AsBool is false even for a Numeric of 1 with scale 0, so it is no test for
// non-zero.
TEST(XiValue, NumericGetters) {
  XiValue numeric = NumericOf(2, 1234);
  EXPECT_DOUBLE_EQ(numeric.AsDouble(), 12.34);
  EXPECT_FLOAT_EQ(numeric.AsFloat(), 12.34f);
  EXPECT_EQ(numeric.AsLong(), 1234);
  EXPECT_EQ(numeric.AsShort(), 1234);
  EXPECT_FALSE(numeric.AsBool());
  EXPECT_FALSE(NumericOf(0, 1).AsBool());
}

// The copy has to go down through both levels: 9 written into the copy's inner element must leave
// the 5 in the source. Copying just the outer elements would share the inner arrays.
TEST(XiValue, InitCopyOfArraysIsDeep) {
  XiValueType inner = ArrayTypeOf(TypeOf(XiTypeCode::LongInt), 2);
  XiValue source = XiValue::InitOfType(ArrayTypeOf(inner, 3));
  ASSERT_EQ(source->GetCount(), 3);
  source->GetArrayElement(1)->GetArrayElement(0)->AssignFrom(*XiValue::InitFromLong(5));

  XiValue copy = XiValue::InitCopy(*source);
  ASSERT_EQ(copy->GetCount(), 3);
  EXPECT_EQ(copy->GetArrayElement(1)->GetArrayElement(0).AsLong(), 5);
  copy->GetArrayElement(1)->GetArrayElement(0)->AssignFrom(*XiValue::InitFromLong(9));
  EXPECT_EQ(source->GetArrayElement(1)->GetArrayElement(0).AsLong(), 5);
  EXPECT_NE(copy->GetArrayElement(1).Get(), source->GetArrayElement(1).Get());
}

// Copying treats these payloads differently. Both values refer to one blob, so a byte written
// through the copy shows in the source, while a date gets another record that only compares equal.
TEST(XiValue, InitCopySharesBlobsAndCopiesDates) {
  XiValue binary = XiValue::InitOfType(TypeOf(XiTypeCode::Binary));
  binary->SetBlob(XiBlob(new XiBlobImp(3, "abc")));
  XiValue copy = XiValue::InitCopy(*binary);
  copy->GetBlob()->GetData()[0] = 'z';
  EXPECT_EQ(binary->GetBlob()->GetData()[0], 'z');

  XiValue date = DateOf(2024, 1, 31);
  XiValue dateCopy = XiValue::InitCopy(*date);
  EXPECT_NE(date.AsDateTime().Get(), dateCopy.AsDateTime().Get());
  EXPECT_EQ(dateCopy.AsDateTime()->GetDay(), 31);
  EXPECT_EQ(dateCopy->Compare(*date, kNullsNotComparable), 0);
}

// A null source still passes on its layout: the copy has the 4 bytes of a String of length 3, and
// it holds the same type handle, so a later change to that type reaches both.
TEST(XiValue, InitCopyKeepsNullAndSharesType) {
  XiValue source = XiValue::InitOfType(TypeOf(XiTypeCode::String, 3));
  XiValue copy = XiValue::InitCopy(*source);
  EXPECT_TRUE(copy->IsNull());
  EXPECT_TRUE(copy->GetType().Equals(source->GetType()));
  EXPECT_EQ(copy->GetSize(), 4);
}

// Valid indexes run from 0 to the count less one. An index outside them, or a value that is no
// array, gives an empty handle, which must be checked before it is followed.
TEST(XiValue, ArrayElementsOutsideTheCountAreEmpty) {
  XiValue array = XiValue::InitOfType(ArrayTypeOf(TypeOf(XiTypeCode::LongInt), 2));
  EXPECT_TRUE(array->GetArrayElement(0));
  EXPECT_TRUE(array->GetArrayElement(1));
  EXPECT_FALSE(array->GetArrayElement(2));
  EXPECT_FALSE(array->GetArrayElement(-1));
  EXPECT_FALSE(XiValue::InitFromLong(1)->GetArrayElement(0));
}

// The length 4 has no effect without an element type, as there is nothing to make elements from.
// The value is an empty array, not a null one, and resizing it changes nothing.
TEST(XiValue, ArrayTypeWithoutElementTypeHasNoElements) {
  XiValue array = XiValue::InitOfType(TypeOf(XiTypeCode::Array, 4));
  EXPECT_EQ(array->GetCount(), 0);
  EXPECT_FALSE(array->IsNull());
  array->ResizeArray(3, true);
  EXPECT_EQ(array->GetCount(), 0);
}

// Shrinking drops elements from the end and growing adds null ones, and the elements that stay are
// the same objects, so handles to them remain good. A negative count is ignored: the array keeps
// its 2 elements.
TEST(XiValue, ResizeArrayShrinksAndGrows) {
  XiValue array = XiValue::InitOfType(ArrayTypeOf(TypeOf(XiTypeCode::LongInt), 3));
  array->GetArrayElement(0)->AssignFrom(*XiValue::InitFromLong(10));
  // Holding the element keeps it alive across the resize, so the comparison of addresses below
  // cannot match a new element at a freed address.
  XiValue first = array->GetArrayElement(0);
  array->ResizeArray(1, false);
  EXPECT_EQ(array->GetCount(), 1);
  EXPECT_EQ(array->GetArrayElement(0).Get(), first.Get());
  array->ResizeArray(4, false);
  ASSERT_EQ(array->GetCount(), 4);
  EXPECT_EQ(array->GetArrayElement(0).AsLong(), 10);
  EXPECT_EQ(array->GetArrayElement(3)->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_TRUE(array->GetArrayElement(3)->IsNull());
  array->ResizeArray(0, false);
  EXPECT_EQ(array->GetCount(), 0);
  array->ResizeArray(2, false); // no element 0 left: the type's element type
  EXPECT_EQ(array->GetCount(), 2);
  array->ResizeArray(-1, false);
  EXPECT_EQ(array->GetCount(), 2);
}

// The inner type says 2 elements, but element 0 was resized to 5, and the added inner arrays
// follow that live count. This keeps a two-dimensional array rectangular when its outer dimension
// grows.
TEST(XiValue, ResizeArrayGivesNewInnerArraysTheNestedCount) {
  XiValue array = XiValue::InitOfType(ArrayTypeOf(ArrayTypeOf(TypeOf(XiTypeCode::LongInt), 2), 1));
  array->GetArrayElement(0)->ResizeArray(5, false);
  array->ResizeArray(3, true);
  ASSERT_EQ(array->GetCount(), 3);
  EXPECT_EQ(array->GetArrayElement(2)->GetCount(), 5);
  EXPECT_FALSE(array->GetArrayElement(2)->IsSet());
}

TEST(XiValue, CopyFromConvertsScalarsIntoTheTargetType) {
  XiValue target = XiValue::InitOfType(TypeOf(XiTypeCode::LongInt));
  target.CopyFrom(XiValue::InitFromDouble(2.7));
  EXPECT_EQ(target->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_EQ(target.AsLong(), 2);
}

// Between two arrays the target takes over the source's count, here from 1 to 3, and each element
// is then converted into the target's element type.
TEST(XiValue, CopyFromArraysResizesToTheSource) {
  XiValueType longs = TypeOf(XiTypeCode::LongInt);
  XiValue source = XiValue::InitOfType(ArrayTypeOf(longs, 3));
  for (int32_t index = 0; index < 3; ++index)
    source->GetArrayElement(index)->AssignFrom(*XiValue::InitFromLong(index + 1));

  XiValue smaller = XiValue::InitOfType(ArrayTypeOf(TypeOf(XiTypeCode::Double), 1));
  smaller.CopyFrom(source);
  ASSERT_EQ(smaller->GetCount(), 3);
  EXPECT_EQ(smaller->GetArrayElement(0)->GetTypeCode(), XiTypeCode::Double); // elements keep their type
  EXPECT_EQ(smaller->GetArrayElement(2).AsLong(), 3);
}

// A text has no elements to copy into, so the target is made anew from the source's type. That
// type says 2 while the source was resized to 4, hence elements 2 and 3 are not carried over.
TEST(XiValue, CopyFromArrayIntoAValueWithoutElementsRemakesIt) {
  XiValueType longs = TypeOf(XiTypeCode::LongInt);
  XiValueType arrayType = ArrayTypeOf(longs, 2);
  XiValue source = XiValue::InitOfType(arrayType);
  source->ResizeArray(4, false);
  source->GetArrayElement(1)->AssignFrom(*XiValue::InitFromLong(8));

  XiValue target = XiValue::InitFromText("not an array");
  target.CopyFrom(source);
  EXPECT_EQ(target->GetTypeCode(), XiTypeCode::Array);
  ASSERT_EQ(target->GetCount(), 2); // the type's length, not the source's count
  EXPECT_EQ(target->GetArrayElement(1).AsLong(), 8);
}

// Making a value of an object type makes exactly one instance through the class definition. The
// object is reached by GetObjectValue only, as the payload address is null for such a value.
TEST_F(XiValueObjects, InitOfTypeMakesAnInstance) {
  XiValue value = XiValue::InitOfType(MakeObjectType(point));
  EXPECT_FALSE(value->IsNull());
  EXPECT_TRUE(value->IsSet());
  ASSERT_TRUE(value->GetObjectValue());
  EXPECT_EQ(Class().instancesMade, 1);
  EXPECT_EQ(value->PayloadAddress(), nullptr);
}

TEST_F(XiValueObjects, ObjectTypeWithoutClassHoldsNoObject) {
  XiValue value = XiValue::InitOfType(TypeOf(XiTypeCode::Object));
  EXPECT_FALSE(value->GetObjectValue());
}

// The array is null and unset and has size 0, yet it has its three elements. None of them holds an
// object, and the count of 0 instances shows that no object was made and thrown away on the way.
TEST_F(XiValueObjects, NullOfTypeArrayOfObjects) {
  XiValue array = XiValue::InitNullOfType(ArrayTypeOf(MakeObjectType(point), 3), true);
  EXPECT_TRUE(array->IsNull());
  EXPECT_FALSE(array->IsSet());
  EXPECT_EQ(array->GetSize(), 0);
  ASSERT_EQ(array->GetCount(), 3);
  for (int32_t index = 0; index < 3; ++index) {
    XiValue element = array->GetArrayElement(index);
    EXPECT_TRUE(element->IsNull());
    EXPECT_FALSE(element->IsSet());
    EXPECT_FALSE(element->GetObjectValue());
  }
  EXPECT_EQ(Class().instancesMade, 0);
}

TEST_F(XiValueObjects, InitCopyClonesTheObject) {
  XiValue value = XiValue::InitOfType(MakeObjectType(point));
  XiValue copy = XiValue::InitCopy(*value);
  ASSERT_TRUE(copy->GetObjectValue());
  EXPECT_NE(copy->GetObjectValue().Get(), value->GetObjectValue().Get());
  EXPECT_EQ(FakeValueObject::NumberOf(copy->GetObjectValue()), 7);
}

// For an Object value, null and set follow from the object: without one it is null and unset, with
// one it is neither. A value of another code keeps its payload.
TEST_F(XiValueObjects, SetObjectValueTracksWhetherHeld) {
  XiValue value = XiValue::InitOfType(MakeObjectType(point));
  value->SetObjectValue(XiValueObject());
  EXPECT_FALSE(value->IsSet());
  EXPECT_TRUE(value->IsNull());
  value->SetObjectValue(XiValueObject(new FakeValueObject(3)));
  EXPECT_TRUE(value->IsSet());
  EXPECT_FALSE(value->IsNull());
  XiValue number = XiValue::InitFromLong(4);
  number->SetObjectValue(XiValueObject(new FakeValueObject(3))); // ignored: not an Object value
  EXPECT_EQ(number.AsLong(), 4);
}

// The target starts with an instance of its own, so this shows that copying an unset source takes
// the object away instead of leaving the old one in place.
TEST_F(XiValueObjects, CopyFromUnsetObjectLeavesNoObject) {
  XiValueType type = MakeObjectType(point);
  XiValue target = XiValue::InitOfType(type);
  XiValue unset = XiValue::InitNullOfType(type, false);
  target.CopyFrom(unset);
  EXPECT_FALSE(target->GetObjectValue());
  EXPECT_FALSE(target->IsSet());
}

// A source object with a non-zero busy marker is not copied. The target loses the instance it had,
// so code that copies must be ready to find no object afterwards.
TEST_F(XiValueObjects, CopyFromBusyObjectLeavesNoObject) {
  XiValueType type = MakeObjectType(point);
  XiValue source = XiValue::InitOfType(type);
  source->GetObjectValue()->SetBusyMarker(1);
  XiValue target = XiValue::InitOfType(type);
  target.CopyFrom(source);
  EXPECT_FALSE(target->GetObjectValue());
}

// The target has no object to copy into, so one is made first and then filled. It ends with an
// object of its own carrying 42, not with a second handle to the source's object.
TEST_F(XiValueObjects, CopyFromMakesAnInstanceWhenUnsetAndCopies) {
  XiValueType type = MakeObjectType(point);
  XiValue source = XiValue::InitOfType(type);
  source->SetObjectValue(XiValueObject(new FakeValueObject(42)));
  XiValue target = XiValue::InitNullOfType(type, false);
  target.CopyFrom(source);
  ASSERT_TRUE(target->GetObjectValue());
  EXPECT_NE(target->GetObjectValue().Get(), source->GetObjectValue().Get());
  EXPECT_EQ(FakeValueObject::NumberOf(target->GetObjectValue()), 42);
}

// An object cannot become a number. The target keeps its LongInt type and turns null, so the old 3
// cannot be taken for the result of the copy.
TEST_F(XiValueObjects, CopyFromObjectIntoANonObjectMakesItNull) {
  XiValue source = XiValue::InitOfType(MakeObjectType(point));
  XiValue target = XiValue::InitFromLong(3);
  target.CopyFrom(source);
  EXPECT_EQ(target->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_TRUE(target->IsNull());
}

// A blob without bytes makes the value null. An empty handle does so too, but the value then still
// has a blob object, so GetBlob stays good to follow.
TEST(XiValue, SetBlobSizesAndNulls) {
  XiValue value = XiValue::InitOfType(TypeOf(XiTypeCode::Binary));
  value->SetBlob(XiBlob(new XiBlobImp(4, "abcd")));
  EXPECT_EQ(value->GetSize(), 4);
  EXPECT_FALSE(value->IsNull());
  value->SetBlob(XiBlob(new XiBlobImp));
  EXPECT_TRUE(value->IsNull());
  value->SetBlob(XiBlob());
  ASSERT_TRUE(value->GetBlob());
  EXPECT_TRUE(value->IsNull());
}

// Null and set are separate: a value made unset and null becomes set once null is stored into it,
// though it reads the same.
TEST(XiValue, SetNullMarksSet) {
  XiValue value = XiValue::InitNullOfType(TypeOf(XiTypeCode::LongInt), false);
  EXPECT_FALSE(value->IsSet());
  value->SetNull(true);
  EXPECT_TRUE(value->IsSet());
  EXPECT_TRUE(value->IsNull());
}

TEST(XiValue, ChangingASharedTypeLeavesPayloadsReadable) {
  // Other values of the type keep a payload laid out for the old code.
  XiValueType type = TypeOf(XiTypeCode::LongInt);
  type->SetStartsNull(false);
  XiValue number = XiValue::InitOfType(type);
  number->AssignFrom(*XiValue::InitFromLong(77));
  // The payload still holds a 32-bit number while the type now says String. Reading must go by the
  // layout the payload was made with; treating these bytes as a text would read memory that is
  // none.
  type->SetTypeCode(XiTypeCode::String);
  EXPECT_EQ(number.AsLong(), 77);
  EXPECT_EQ(number.AsString(), "77");

  // A change within one layout is followed: Double and Numeric share theirs.
  XiValueType amounts = TypeOf(XiTypeCode::Double, 0, 0);
  XiValue amount = XiValue::InitOfType(amounts);
  amount->AssignFrom(*XiValue::InitFromDouble(1234));
  // The stored 1234 is not touched. Once the type says Numeric with scale 2, the same number
  // counts as digits and reads as 12.34.
  amounts->SetTypeCode(XiTypeCode::Numeric);
  amounts->SetScale(2);
  EXPECT_DOUBLE_EQ(amount.AsDouble(), 12.34);
}

// 99 stands outside the codes used here and is forced in by a cast. Reads, text, comparison and
// conversion must each end in a plain zero, empty or failed result for such a code.
TEST(XiValue, ValuesOfUnknownCodesHoldNothing) {
  for (XiTypeCode code : {XiTypeCode::Open, static_cast<XiTypeCode>(99)}) {
    XiValue value = NotNullOf(TypeOf(code));
    EXPECT_EQ(value.AsLong(), 0);
    EXPECT_EQ(value->ToString(), "");
    EXPECT_EQ(value->Compare(*XiValue::InitFromLong(0), kNullsNotComparable), kNotComparable);
    XiValue target = XiValue::InitFromLong(1);
    EXPECT_FALSE(ConvertValue(value, target));
  }
}

// Only the type handle is exchanged; the payload is neither converted nor reset. An empty handle
// is ignored, so a value is not left without a type.
TEST(XiValue, SetTypeHandleKeepsThePayload) {
  XiValue value = XiValue::InitFromLong(5);
  XiValueType wider = TypeOf(XiTypeCode::LongInt);
  value->SetTypeHandle(wider);
  EXPECT_TRUE(value->GetType().Equals(wider));
  EXPECT_EQ(value.AsLong(), 5);
  value->SetTypeHandle(XiValueType());
  EXPECT_TRUE(value->GetType().Equals(wider));
}

} // namespace

namespace {

// Appending in place ---------------------------------------------------------------

class XiValueAppend : public ::testing::Test {
protected:
  // The limit is not part of a value, so the 5 set in one test would make appends fail in the
  // tests after it. It goes back to the largest int32_t after each test, also when an assertion
  // ended the test early.
  void TearDown() override { SetTextLengthLimit(std::numeric_limits<int32_t>::max()); }
};

TEST_F(XiValueAppend, GrowsTheTextInPlaceAndLinearly) {
  XiValue text = XiValue::InitFromText("ab");
  std::string expected = "ab";
  int32_t grown = 0;
  for (int32_t round = 0; round < 2000; ++round) {
    const int32_t size = text->GetSize();
    ASSERT_TRUE(text->AppendText("xyz", 3));
    expected += "xyz";
    // GetSize gives the buffer here, not the text, so a change means a new buffer. From 3 bytes to
    // the 6,003 needed, growing by half takes about 19 steps, whereas a buffer fitted to each text
    // would change in all 2,000 rounds.
    grown += text->GetSize() != size ? 1 : 0;
  }
  EXPECT_EQ(std::string(text->GetText()), expected);
  EXPECT_FALSE(text->IsNull());
  // The buffer grows by half again, so 6,000 characters take a few dozen steps.
  EXPECT_LT(grown, 30);
}

// The appended text may lie in the buffer that is being replaced, so it has to be read before the
// old buffer is freed. 3 characters become 6 and then 12. A null value starts from nothing, so its
// former text does not come back in front of the "z".
TEST_F(XiValueAppend, AppendsItsOwnTextAndStartsANullValueEmpty) {
  XiValue text = XiValue::InitFromText("abc");
  ASSERT_TRUE(text->AppendText(text->GetText(), 3));
  ASSERT_TRUE(text->AppendText(text->GetText(), 6));
  EXPECT_STREQ(text->GetText(), "abcabcabcabc");
  text->SetNull(true);
  ASSERT_TRUE(text->AppendText("z", 1));
  EXPECT_STREQ(text->GetText(), "z");
  EXPECT_FALSE(text->IsNull());
}

// As the buffer can be larger than the text, the end of the text has to be known separately. Each
// other way of storing must bring that up to date: with the old length of 6 the "r" would go
// behind the old text instead of right after the "q".
TEST_F(XiValueAppend, ALaterAssignmentIsNotTakenForTheAppendedText) {
  XiValue text = XiValue::InitFromText("");
  ASSERT_TRUE(text->AppendText("abcdef", 6));
  const XiValue shorter = XiValue::InitFromText("q");
  ConvertValue(*shorter, *text);
  ASSERT_TRUE(text->AppendText("r", 1));
  EXPECT_STREQ(text->GetText(), "qr");
  const int32_t number = 42;
  ASSERT_TRUE(text->SetFromTyped(XiTypeCode::LongInt, &number));
  ASSERT_TRUE(text->AppendText("!", 1));
  EXPECT_STREQ(text->GetText(), "42!");
}

// The limit counts characters without the closing zero and is itself allowed: 3 + 2 reaches 5 and
// is taken, a sixth is refused. A refused append leaves the value as it was.
TEST_F(XiValueAppend, RefusesOtherTypesAndTextsPastTheLimit) {
  XiValue number = XiValue::InitFromLong(1);
  EXPECT_FALSE(number->AppendText("x", 1));
  EXPECT_EQ(number.AsLong(), 1);
  SetTextLengthLimit(5);
  XiValue text = XiValue::InitFromText("abc");
  EXPECT_TRUE(text->AppendText("de", 2));
  EXPECT_FALSE(text->AppendText("f", 1));
  EXPECT_STREQ(text->GetText(), "abcde");
}

// Values handed out again -----------------------------------------------------------

TEST(XiValueFresh, ReusesOnlyAValueNothingElseHolds) {
  // The slot keeps the value it last handed out, and that handle alone does not count as a use. A
  // value is given again only when no other handle to it is left.
  XiValue slot;
  XiValue first = XiValue::FreshOfCode(slot, XiTypeCode::LongInt);
  const int32_t seven = 7;
  ASSERT_TRUE(first->StorePlain(XiTypeCode::LongInt, &seven));
  // Held by the caller: the next request makes another value and leaves it alone.
  XiValue second = XiValue::FreshOfCode(slot, XiTypeCode::LongInt);
  EXPECT_NE(second.Get(), first.Get());
  EXPECT_EQ(first.AsLong(), 7);
  // Once let go, the slot's value is reset to a fresh null LongInt and given again.
  XiValueImp* made = second.Get();
  ASSERT_TRUE(second->StorePlain(XiTypeCode::LongInt, &seven));
  // This drops the last handle outside the slot. The raw pointer taken before does not hold the
  // value, so the slot may reuse it.
  second.Clear();
  const XiValue third = XiValue::FreshOfCode(slot, XiTypeCode::LongInt);
  EXPECT_EQ(third.Get(), made);
  EXPECT_TRUE(third->IsNull());
  EXPECT_TRUE(third->IsSet());
  EXPECT_EQ(third.AsLong(), 0);
  EXPECT_EQ(third->GetTypeCode(), XiTypeCode::LongInt);
}

TEST(XiValueFresh, AResetValueIsAsNewAndAChangedTypeIsNotReused) {
  XiValue slot;
  // The returned handle goes at the end of this statement and leaves the slot as the only holder,
  // so the next request must give the same value.
  XiValueImp* made = XiValue::FreshOfCode(slot, XiTypeCode::Double).Get();
  XiValue again = XiValue::FreshOfCode(slot, XiTypeCode::Double);
  EXPECT_EQ(again.Get(), made);
  const double number = 2.5;
  ASSERT_TRUE(again->StorePlain(XiTypeCode::Double, &number));
  again.Clear();
  again = XiValue::FreshOfCode(slot, XiTypeCode::Double);
  EXPECT_EQ(again.Get(), made);
  EXPECT_TRUE(again->IsNull());
  EXPECT_EQ(again->GetType()->GetScale(), 6);
  // A caller changed the type it was handed: the next request makes a new value.
  again->GetType()->SetGeneralFormat(true);
  again.Clear();
  again = XiValue::FreshOfCode(slot, XiTypeCode::Double);
  EXPECT_NE(again.Get(), made);
  EXPECT_FALSE(again->GetType()->GetGeneralFormat());
  // Texts and other codes are always new.
  XiValue textSlot;
  // The slot stays empty for a text: nothing is kept for reuse, and each request makes a value of
  // its own.
  EXPECT_EQ(XiValue::FreshOfCode(textSlot, XiTypeCode::VarString)->GetTypeCode(), XiTypeCode::VarString);
  EXPECT_FALSE(textSlot);
}

// The pointer is untyped, so the code passed with it is all that tells how many bytes to read. It
// must match the value's own code; a mismatch is refused without a conversion and leaves payload
// and null state alone.
TEST(XiValueFresh, StorePlainOnlyIntoItsOwnCode) {
  XiValue number = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt));
  const double real = 1.5;
  EXPECT_FALSE(number->StorePlain(XiTypeCode::Double, &real));
  EXPECT_TRUE(number->IsNull());
  const int32_t whole = -3;
  EXPECT_TRUE(number->StorePlain(XiTypeCode::LongInt, &whole));
  EXPECT_FALSE(number->IsNull());
  EXPECT_EQ(number.AsLong(), -3);
  XiValue text = XiValue::InitFromText("1");
  EXPECT_FALSE(text->StorePlain(XiTypeCode::LongInt, &whole));
  EXPECT_STREQ(text->GetText(), "1");
}

TEST(XiValueFresh, StorePlainLongIsStorePlainOfALongInt) {
  XiValue number = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt));
  ASSERT_TRUE(number->IsNull());
  EXPECT_TRUE(number->StorePlainLong(42));
  EXPECT_FALSE(number->IsNull());
  EXPECT_TRUE(number->IsSet());
  EXPECT_EQ(number.AsLong(), 42);
  XiValue real = XiValue::InitFromDouble(1.5);
  EXPECT_FALSE(real->StorePlainLong(42));
  EXPECT_DOUBLE_EQ(real.AsDouble(), 1.5);
  // A LongInt payload whose type was changed is not stored into.
  XiValue retyped = XiValue::InitFromLong(7);
  retyped->SetTypeHandle(XiValueTypeImp::InitOfCode(XiTypeCode::ShortInt));
  EXPECT_FALSE(retyped->StorePlainLong(42));
}

// The stores that skip the conversion leave the target as ConvertValue does:
// every case is run both ways on two fresh targets of the code.
struct SameCodeCase {
  // Used as the test's name once its spaces are replaced, so it must be unique in the table and
  // hold only letters, digits and spaces.
  const char* name;
  XiTypeCode target;
  // A plain function pointer, which a lambda without captures turns into. The value is thus made
  // while the test runs, not while the static table is set up.
  XiValue (*source)();
  bool stored; //!< StoreSameCode takes it
};

// A case is stored directly only when source and target agree in code and the source is neither
// null nor retyped. Even a widening such as short into long is left to the conversion, as is a
// String of fixed size.
const SameCodeCase kSameCodeCases[] = {
    {"text", XiTypeCode::VarString, [] { return XiValue::InitFromText("Resource title"); }, true},
    {"empty text", XiTypeCode::VarString, [] { return XiValue::InitFromText(""); }, true},
    {"long", XiTypeCode::LongInt, [] { return XiValue::InitFromLong(-70000); }, true},
    {"short", XiTypeCode::ShortInt, [] { return XiValue::InitFromShort(-12); }, true},
    {"double", XiTypeCode::Double, [] { return XiValue::InitFromDouble(2.75); }, true},
    {"bool", XiTypeCode::Boolean, [] { return XiValue::InitFromBool(1); }, true},
    {"long into a text", XiTypeCode::VarString, [] { return XiValue::InitFromLong(5); }, false},
    {"text into a long", XiTypeCode::LongInt, [] { return XiValue::InitFromText("5"); }, false},
    {"short into a long", XiTypeCode::LongInt, [] { return XiValue::InitFromShort(5); }, false},
    {"null text", XiTypeCode::VarString,
     [] { return XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString)); }, false},
    {"fixed text", XiTypeCode::String,
     [] {
       XiValue value = XiValue::InitOfType(XiValueTypeImp::InitNamedString(XiString("Name"), 4));
       (void)ConvertValue(XiValue::InitFromText("abcdef"), value);
       return value;
     },
     false},
    {"retyped text", XiTypeCode::VarString,
     [] {
       XiValue value = XiValue::InitFromText("abc");
       // The payload was made for a VarString while the type now says String, so the type codes of
       // source and target agree. The case checks that matching type codes alone are not enough.
       value->SetTypeHandle(XiValueTypeImp::InitOfCode(XiTypeCode::String));
       return value;
     },
     false},
};

class ValueSameCode : public ::testing::TestWithParam<SameCodeCase> {};

// Both targets start null and share one type handle, so any difference between them comes from the
// way they were filled. A refused store must leave its target null, so the caller can go on and
// convert into it.
TEST_P(ValueSameCode, StoresWhatTheConversionGivesOrRefuses) {
  const SameCodeCase& c = GetParam();
  const XiValue source = c.source();
  const XiValueType type = XiValueTypeImp::InitOfCode(c.target);
  const XiValue stored = XiValue::InitOfType(type);
  const XiValue converted = XiValue::InitOfType(type);
  ASSERT_EQ(stored->StoreSameCode(*source), c.stored);
  if (!c.stored) {
    EXPECT_TRUE(stored->IsNull()) << "refused: nothing changed";
    return;
  }
  ASSERT_TRUE(ConvertValue(source, converted));
  EXPECT_EQ(stored->IsNull(), converted->IsNull());
  EXPECT_EQ(stored->IsSet(), converted->IsSet());
  EXPECT_EQ(stored->GetSize(), converted->GetSize());
  EXPECT_EQ(stored->GetTypeCode(), c.target);
  EXPECT_EQ(stored->GetType().Get(), type.Get()) << "the target keeps its type";
  EXPECT_EQ(stored->Compare(*converted, kNullsFirst), 0);
  // Numbers are compared over eight payload bytes, not just over their own width. For a ShortInt
  // the six bytes behind the number must match too, so a store may not leave old bytes there.
  if (c.target == XiTypeCode::VarString)
    EXPECT_STREQ(stored->GetText(), converted->GetText());
  else
    EXPECT_EQ(std::memcmp(stored->PayloadAddress(), converted->PayloadAddress(), 8), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueSameCode, ::testing::ValuesIn(kSameCodeCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           // GoogleTest takes only letters, digits and underscores in a parameter
                           // name, so "empty text" becomes "empty_text".
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// The length decides, not a closing zero: 3 of "abcdef" gives "abc" and size 4. The append that
// follows shows that the store also renewed the length from which appending goes on.
TEST(XiValueStore, StoreTextTakesOneBufferOfTheLengthAndOnlyIntoVarString) {
  const XiValue text = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
  ASSERT_TRUE(text->StoreText("abcdef", 3));
  EXPECT_STREQ(text->GetText(), "abc");
  EXPECT_EQ(text->GetSize(), 4);
  EXPECT_FALSE(text->IsNull());
  ASSERT_TRUE(text->AppendText("d", 1)) << "the appended length is known afresh";
  EXPECT_STREQ(text->GetText(), "abcd");
  const XiValue number = XiValue::InitFromLong(9);
  EXPECT_FALSE(number->StoreText("1", 1));
  EXPECT_EQ(number.AsLong(), 9);
  const XiValue fixed = XiValue::InitOfType(XiValueTypeImp::InitNamedString(XiString("Name"), 4));
  EXPECT_FALSE(fixed->StoreText("abc", 3)) << "a String of fixed size is converted, not stored";
  EXPECT_TRUE(fixed->IsNull());
}

// Texts stored one after another into a value that may keep its buffer: each
// store leaves exactly its text and a size of its length + 1, whatever the
// value held before, and a copy made in between keeps its own text.
struct StoreTextSequenceCase {
  const char* name;
  std::vector<std::string> texts; //!< stored in turn into one value
  // Runs from 1 to the number of texts. With 0 the copy would never be made, and the text looked
  // up at one less would lie outside the list.
  size_t copiedAfter;             //!< a copy is made after this many stores
};

// The order of lengths decides whether a buffer can be kept. In "same length" the copy is made
// after "xyz", and "123" then fits the same room exactly, so a copy sharing that buffer would
// wrongly read "123".
const StoreTextSequenceCase kStoreTextSequenceCases[] = {
    {"shorter then longer", {"abcdef", "ab", "abcdefgh"}, 1},
    {"same length", {"abc", "xyz", "123"}, 2},
    {"down to empty and up again", {"abcdef", "", "abcdef"}, 2},
    {"longer then shorter", {"a", "abcdefghij", "abc", "ab"}, 2},
};

class ValueStoreTextSequence : public ::testing::TestWithParam<StoreTextSequenceCase> {};

TEST_P(ValueStoreTextSequence, EachStoreLeavesItsTextAndACopyKeepsItsOwn) {
  const StoreTextSequenceCase& c = GetParam();
  const XiValue value = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
  XiValue copy;
  for (size_t index = 0; index < c.texts.size(); ++index) {
    const std::string& text = c.texts[index];
    ASSERT_TRUE(value->StoreText(text.data(), text.size()));
    EXPECT_EQ(std::string(value->GetText()), text) << index;
    EXPECT_EQ(value->GetSize(), static_cast<int32_t>(text.size()) + 1) << index;
    // The copy is taken in the middle of the sequence, so the stores after it would show through
    // if the two values shared a buffer.
    if (index + 1 == c.copiedAfter)
      copy = XiValue::InitCopy(*value);
  }
  const std::string& kept = c.texts[c.copiedAfter - 1];
  ASSERT_TRUE(copy);
  EXPECT_EQ(std::string(copy->GetText()), kept) << "the copy keeps the text it was made with";
  // Now the other direction: the value must not see a store into its copy. The append below then
  // checks that the value grows from its last text and still leaves the copy's "q" alone.
  ASSERT_TRUE(copy->StoreText("q", 1));
  EXPECT_EQ(std::string(value->GetText()), c.texts.back()) << "a store into the copy leaves the value";
  ASSERT_TRUE(value->AppendText("+", 1)) << "appending after a store grows from the stored size";
  EXPECT_EQ(std::string(value->GetText()), c.texts.back() + "+");
  EXPECT_STREQ(copy->GetText(), "q");
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueStoreTextSequence, ::testing::ValuesIn(kStoreTextSequenceCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

// The source lies in the buffer being written: characters 2 to 5 move to 0 to 3, so both ranges
// share two bytes. The store has to cope with that overlap, and with the old buffer being given
// up, before the text has been read.
TEST(XiValueStore, StoreTextTakesATextFromTheValuesOwnBuffer) {
  const XiValue value = XiValue::InitFromText("abcdefgh");
  ASSERT_TRUE(value->StoreText(value->GetText() + 2, 4));
  EXPECT_STREQ(value->GetText(), "cdef");
  EXPECT_EQ(value->GetSize(), 5);
  ASSERT_TRUE(value->StoreText(value->GetText(), 2)) << "the text's own beginning";
  EXPECT_STREQ(value->GetText(), "cd");
}

// Making the value with its text in one step must match making it from the type and converting
// into it, down to the shared type handle and the size. A type that is no text, or an empty type
// handle, gives an empty value.
TEST(XiValueStore, InitTextOfTypeIsTheTypesValueGivenTheText) {
  const XiValueType type = XiValueTypeImp::InitOfCode(XiTypeCode::VarString);
  const XiValue made = XiValue::InitTextOfType(type, "Resource", 8);
  const XiValue converted = XiValue::InitOfType(type);
  ASSERT_TRUE(ConvertValue(XiValue::InitFromText("Resource"), converted));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->GetType().Get(), type.Get());
  EXPECT_FALSE(made->IsNull());
  EXPECT_TRUE(made->IsSet());
  EXPECT_EQ(made->GetSize(), converted->GetSize());
  EXPECT_STREQ(made->GetText(), "Resource");
  EXPECT_STREQ(XiValue::InitTextOfType(type, "", 0)->GetText(), "");
  EXPECT_FALSE(XiValue::InitTextOfType(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt), "1", 1));
  EXPECT_FALSE(XiValue::InitTextOfType(XiValueType(), "1", 1));
}

// A String always has its type's length plus one as its size, here 7, even for the empty text.
// Shorter texts are not padded, trailing spaces are kept and longer ones are cut: "Abcdefghij"
// becomes "Abcdef".
TEST(XiValueStore, InitTextOfTypeMakesAStringOfItsTypesSizeAsTheConversionDoes) {
  const XiValueType type = XiValueTypeImp::InitOfCode(XiTypeCode::String);
  type->SetLength(6);
  const struct {
    const char* text;
    const char* held;
  } cases[] = {{"Ann", "Ann"}, {"", ""}, {"Bo    ", "Bo    "}, {"\xE9t\xE9", "\xE9t\xE9"}, {"Abcdefghij", "Abcdef"}};
  for (const auto& text : cases) {
    SCOPED_TRACE(text.text);
    const XiValue made = XiValue::InitTextOfType(type, text.text, std::strlen(text.text));
    const XiValue converted = XiValue::InitOfType(type);
    ASSERT_TRUE(ConvertValue(XiValue::InitFromText(text.text), converted));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetType().Get(), type.Get());
    EXPECT_EQ(made->GetTypeCode(), XiTypeCode::String);
    EXPECT_FALSE(made->IsNull());
    EXPECT_TRUE(made->IsSet());
    EXPECT_EQ(made->GetSize(), 7);
    EXPECT_EQ(made->GetSize(), converted->GetSize());
    EXPECT_STREQ(made->GetText(), text.held);
    EXPECT_STREQ(made->GetText(), converted->GetText());
  }
}

// The code given must be the value's own and must be that of a number: the VarString case matches
// in code and is still refused. The stored 7 is compared over eight bytes with one from the maker,
// so the bytes behind the 16-bit number count as well.
TEST(XiValueStore, StoreScalarStoresOnlyANumberOfTheValuesCode) {
  const int16_t small = 7;
  const XiValue real = XiValue::InitFromDouble(-1.0);
  EXPECT_FALSE(real->StoreScalar(XiTypeCode::ShortInt, &small)) << "another code";
  EXPECT_DOUBLE_EQ(real.AsDouble(), -1.0);
  const XiValue shortValue = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::ShortInt));
  ASSERT_TRUE(shortValue->StoreScalar(XiTypeCode::ShortInt, &small));
  EXPECT_FALSE(shortValue->IsNull());
  EXPECT_EQ(std::memcmp(shortValue->PayloadAddress(), XiValue::InitFromShort(7)->PayloadAddress(), 8), 0);
  const XiValue text = XiValue::InitFromText("1");
  EXPECT_FALSE(text->StoreScalar(XiTypeCode::VarString, "2")) << "texts are no scalars";
  EXPECT_STREQ(text->GetText(), "1");
}

} // namespace
