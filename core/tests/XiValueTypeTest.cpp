/*
 * Pins what a value type derives from its code, length and scale: defaults, display width, storage
 * size, name, and the result type of two operands. Most tests build a type through LengthType or
 * one of the Init functions, change a field and ask again, which shows which answers are computed
 * and which are stored. The last part sets up type classes with and without an identity of their
 * own and checks that IsPlainOfCode goes by that identity together with the record's fields.
 */
#include "core/XiValueType.h"

#include "core/tests/FakeValueObject.h"

#include <gtest/gtest.h>

#include <limits>

namespace xivaluetypetest {

namespace {

// The length is set after construction, so it replaces any length the code brings along, such as
// the 10 of a Numeric, even when it is 0.
XiValueType LengthType(XiTypeCode code, int32_t length = 0) {
  XiValueType type = XiValueTypeImp::InitOfCode(code);
  type->SetLength(length);
  return type;
}

TEST(XiValueType, ConstructorsStoreDefaults) {
  XiValueType plain = XiValueTypeImp::InitOfCode(XiTypeCode::LongInt);
  EXPECT_TRUE(plain->GetName().IsEmpty());
  EXPECT_EQ(plain->GetScale(), 0);
  EXPECT_EQ(plain->GetLength(), 0);
  EXPECT_TRUE(plain->GetStartsNull());
  EXPECT_FALSE(plain->GetGeneralFormat());
  EXPECT_FALSE(plain->GetElementType());
  EXPECT_EQ(plain->GetClassDefPointer(), nullptr);
  // These six decimals are what a fixed text shows when no scale was chosen.
  EXPECT_EQ(XiValueTypeImp::InitOfCode(XiTypeCode::Float)->GetScale(), 6);
  EXPECT_EQ(XiValueTypeImp::InitOfCode(XiTypeCode::Double)->GetScale(), 6);

  // The last argument is a scale here but a length in InitNamedString, so the two calls are easy
  // to mix up.
  XiValueType named = XiValueTypeImp::InitNamed("Amount", XiTypeCode::Double, 2);
  EXPECT_EQ(named->GetName(), "Amount");
  EXPECT_EQ(named->GetScale(), 2);
  EXPECT_EQ(named->GetLength(), 0);

  XiValueType text = XiValueTypeImp::InitNamedString("Code", 12);
  EXPECT_EQ(text->GetTypeCode(), XiTypeCode::String);
  EXPECT_EQ(text->GetLength(), 12);
  EXPECT_EQ(text->GetScale(), 0);
  // Twelve characters and the terminator.
  EXPECT_EQ(text->GetStorageSize(), 13);
}

TEST(XiValueType, ComesFromItsPool) {
  XiValueType type = XiValueTypeImp::InitOfCode(XiTypeCode::Boolean);
  ASSERT_NE(XiValueTypeImp::Pool(), nullptr);
  EXPECT_EQ(XiValueTypeImp::Pool()->BlocksPerChunk(), 200);
}

TEST(XiValueType, NumericWidthFollowsScale) {
  XiValueType plain = XiValueTypeImp::InitOfCode(XiTypeCode::Numeric);
  EXPECT_EQ(plain->GetLength(), 10);
  EXPECT_EQ(plain->GetScale(), 0);

  XiValueType money = XiValueTypeImp::InitNamed("Money", XiTypeCode::Numeric, 2);
  // Any decimals add their own count and one place for the point to the basic 10: scale 2 gives
  // 13, scale 4 gives 15, and going back to scale 0 drops the point as well.
  EXPECT_EQ(money->GetLength(), 13);
  money->SetScale(0);
  EXPECT_EQ(money->GetLength(), 10);
  money->SetScale(2);
  EXPECT_EQ(money->GetLength(), 13);
  money->SetScale(4);
  EXPECT_EQ(money->GetLength(), 15);
  // Setting the same scale twice must not widen the type a second time.
  money->SetScale(4);
  EXPECT_EQ(money->GetLength(), 15);
}

TEST(XiValueType, ScaleLeavesLengthOfOtherCodes) {
  XiValueType type = LengthType(XiTypeCode::Double, 9);
  type->SetScale(3);
  EXPECT_EQ(type->GetScale(), 3);
  EXPECT_EQ(type->GetLength(), 9);
}

TEST(XiValueType, SetTypeCodeRules) {
  XiValueType array = XiValueTypeImp::InitOfCode(XiTypeCode::LongInt);
  ASSERT_TRUE(array->GetStartsNull());
  // An array type does not start null, and switching the code has to clear the flag that the
  // LongInt had set.
  array->SetTypeCode(XiTypeCode::Array);
  EXPECT_FALSE(array->GetStartsNull());

  XiValueType numeric = LengthType(XiTypeCode::LongInt, 7);
  numeric->SetTypeCode(XiTypeCode::Numeric);
  // Only construction brings the Numeric default length; a later change of code keeps the 7.
  EXPECT_EQ(numeric->GetLength(), 7);
}

TEST(XiValueType, DisplayWidthByType) {
  struct Case {
    XiTypeCode code;
    int32_t length;
    int32_t width;
  };
  // A VarString's length counts only within limits: 2 and 250 are taken as they are, while 1 and
  // 300 fall back to 80. The integer widths leave room for the sign, as in "-32768" with 6 and
  // "-2147483648" with 11. An array has no width, whatever its length.
  const Case cases[] = {
      {XiTypeCode::String, 12, 12},   {XiTypeCode::VarString, 1, 80},   {XiTypeCode::VarString, 2, 2},
      {XiTypeCode::VarString, 250, 250}, {XiTypeCode::VarString, 300, 80}, {XiTypeCode::ShortInt, 0, 6},
      {XiTypeCode::LongInt, 0, 11},   {XiTypeCode::Float, 0, 10},       {XiTypeCode::Double, 0, 18},
      {XiTypeCode::Boolean, 0, 5},    {XiTypeCode::DateTime, 0, 23},    {XiTypeCode::Date, 0, 10},
      {XiTypeCode::Time, 0, 12},      {XiTypeCode::Numeric, 13, 13},    {XiTypeCode::Array, 5, 0},
      {XiTypeCode::Object, 0, 0},     {XiTypeCode::Binary, 0, 1024},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LengthType(c.code, c.length)->GetDisplayWidth(), c.width) << CodeIndex(c.code) << " " << c.length;
}

TEST(XiValueType, DisplayWidthOverridesAndRestores) {
  XiValueType type = LengthType(XiTypeCode::LongInt);
  type->SetDisplayWidth(30);
  EXPECT_EQ(type->GetDisplayWidth(), 30);
  // This value is a marker, not a width: it removes the override, and the width comes from the
  // code again.
  type->SetDisplayWidth(XiValueTypeImp::kWidthByType);
  EXPECT_EQ(type->GetDisplayWidth(), 11);
}

TEST(XiValueType, StorageSizeByType) {
  struct Case {
    XiTypeCode code;
    int32_t length;
    int32_t size;
  };
  // A String needs its length and a terminator. VarString and Binary answer 0, as do an array
  // without an element type and an object without a class. A Numeric takes 8 bytes whatever its
  // length, since the length only concerns its text.
  const Case cases[] = {
      {XiTypeCode::String, 5, 6},  {XiTypeCode::VarString, 40, 0}, {XiTypeCode::ShortInt, 0, 2},
      {XiTypeCode::LongInt, 0, 4}, {XiTypeCode::Float, 0, 4},      {XiTypeCode::Double, 0, 8},
      {XiTypeCode::Boolean, 0, 1}, {XiTypeCode::DateTime, 0, 40},  {XiTypeCode::Date, 0, 40},
      {XiTypeCode::Time, 0, 40},   {XiTypeCode::Numeric, 13, 8},   {XiTypeCode::Array, 5, 0},
      {XiTypeCode::Object, 0, 0},  {XiTypeCode::Binary, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LengthType(c.code, c.length)->GetStorageSize(), c.size) << CodeIndex(c.code);
}

TEST(XiValueType, ArrayAndObjectStorageComeFromElementAndClass) {
  XiValueType array = LengthType(XiTypeCode::Array, 5);
  array->SetElementType(LengthType(XiTypeCode::LongInt));
  // Five elements of four bytes each.
  EXPECT_EQ(array->GetStorageSize(), 20);

  XiValueObjectDef point(new FakeValueObjectDef("Point", 24));
  // The size comes from the class definition, which was given 24.
  EXPECT_EQ(MakeObjectType(point)->GetStorageSize(), 24);
}

TEST(XiValueType, StorageSizeSaturatesInsteadOfOverflowing) {
  // Adding the terminator to the largest length would overflow, so the size stays at the maximum.
  EXPECT_EQ(LengthType(XiTypeCode::String, std::numeric_limits<int32_t>::max())->GetStorageSize(),
            std::numeric_limits<int32_t>::max());
  // 2^30 elements of 8 bytes make 2^33, which no 32-bit size can hold.
  XiValueType array = LengthType(XiTypeCode::Array, 1 << 30);
  array->SetElementType(LengthType(XiTypeCode::Double));
  EXPECT_EQ(array->GetStorageSize(), std::numeric_limits<int32_t>::max());
}

TEST(XiValueType, ClassIsHeldWithoutReference) {
  XiValueObjectDef point(new FakeValueObjectDef("Point"));
  XiValueType type = MakeObjectType(point);
  // The type keeps a bare pointer and adds no reference, so the class definition must outlive
  // every type that names it.
  EXPECT_EQ(point->ReferenceCount(), 1);
  // The handle given out is a counted one, which raises the count to 2 while it lives.
  XiValueObjectDef again = type->GetClassDef();
  EXPECT_EQ(again.Get(), point.Get());
  EXPECT_EQ(point->ReferenceCount(), 2);
  EXPECT_FALSE(LengthType(XiTypeCode::Object)->GetClassDef());
}

TEST(XiValueType, PlainTypeHasNoTextsOfItsOwn) {
  XiValueType type = LengthType(XiTypeCode::Date);
  XiString text("kept");
  // On false the caller's string must stay as it was, so a text prepared beforehand survives.
  EXPECT_FALSE(type->GetFormatText(text));
  EXPECT_EQ(text, "kept");
}

TEST(XiValueType, NamesByCode) {
  // The order must match the numeric values of the codes, because the loop below uses the code as
  // index. A new code needs a new entry here, or the loop reads past the end.
  const char* names[] = {"String",   "VarString", "ShortInt", "LongInt", "Float",   "Double", "Boolean",
                         "DateTime", "Date",      "Time",     "Numeric", "Array",   "Object", "Binary"};
  for (int32_t code = 0; code < kValueTypeCount; ++code)
    EXPECT_EQ(GetValueTypeName(static_cast<XiTypeCode>(code), XiValueType()), names[code]);
  EXPECT_EQ(GetValueTypeName(XiTypeCode::Open, XiValueType()), "Unknown");
  // Codes outside the range are caught on both sides instead of being used as an index.
  EXPECT_EQ(GetValueTypeName(static_cast<XiTypeCode>(99), XiValueType()), "Unknown");
  EXPECT_EQ(GetValueTypeName(static_cast<XiTypeCode>(-1), XiValueType()), "Unknown");
}

TEST(XiValueType, ObjectNameShowsTheClass) {
  XiValueObjectDef point(new FakeValueObjectDef("Point"));
  EXPECT_EQ(GetValueTypeName(XiTypeCode::Object, MakeObjectType(point)), "Class: Point");
  // Without a class there is nothing to show, and the plain name stands.
  EXPECT_EQ(GetValueTypeName(XiTypeCode::Object, LengthType(XiTypeCode::Object)), "Object");
}

TEST(XiValueType, BinaryResultType) {
  struct Case {
    XiTypeCode left, right, result;
  };
  // The rule is not simply that the wider type wins: LongInt gives way to Double from either side,
  // but a ShortInt on the left keeps its type against a Double. Open wins from both sides, and a
  // Date on the left stays a Date.
  const Case cases[] = {
      {XiTypeCode::LongInt, XiTypeCode::Double, XiTypeCode::Double},
      {XiTypeCode::Double, XiTypeCode::LongInt, XiTypeCode::Double},
      {XiTypeCode::LongInt, XiTypeCode::ShortInt, XiTypeCode::LongInt},
      {XiTypeCode::ShortInt, XiTypeCode::Double, XiTypeCode::ShortInt},
      {XiTypeCode::Open, XiTypeCode::LongInt, XiTypeCode::Open},
      {XiTypeCode::String, XiTypeCode::Open, XiTypeCode::Open},
      {XiTypeCode::Date, XiTypeCode::LongInt, XiTypeCode::Date},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetBinaryResultType(c.left, c.right), c.result) << CodeIndex(c.left) << "," << CodeIndex(c.right);
}

// Kinds of type classes for the plain test: it rests on the class id the
// record answers, so a class derived without an identity of its own (which
// answers this class's) is plain while one with its own identity is not.
class PlainTestDerivedType : public XiValueTypeImp {
public:
  using XiValueTypeImp::XiValueTypeImp;
};

// Behaves differently from the base class yet counts as plain, because the check sees the class id
// and not the overridden method.
class PlainTestOverridingType : public XiValueTypeImp {
public:
  using XiValueTypeImp::XiValueTypeImp;
  bool GetFormatText(XiString& text) const override {
    text = "#,##0";
    return true;
  }
};

class PlainTestIdentifiedType : public XiValueTypeImp {
  // Gives the class an id of its own, which classes derived from it then answer too.
  XI_CHAINED_IDENTITY(PlainTestIdentifiedType, XiValueTypeImp)
public:
  using XiValueTypeImp::XiValueTypeImp;
};
XI_DEFINE_IDENTITY(PlainTestIdentifiedType)

class PlainTestBelowIdentifiedType : public PlainTestIdentifiedType {
public:
  using PlainTestIdentifiedType::PlainTestIdentifiedType;
};

//! The base record copied out of a record of another class that was asked
//! first: the copy is of this class.
XiValueType CopyOfAskedIdentifiedType(XiTypeCode code) {
  const XiValueType identified(new PlainTestIdentifiedType(code));
  // Asked before the copy is made, so that an answer remembered in the record would show up if the
  // copy took it over.
  EXPECT_FALSE(identified->IsPlainOfCode(code));
  return XiValueType(new XiValueTypeImp(*identified));
}

struct PlainKindCase {
  const char* kind;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  XiValueType (*make)(XiTypeCode code);
  bool plain;
};

const PlainKindCase kPlainKindCases[] = {
    {"built-in", [](XiTypeCode code) { return XiValueTypeImp::InitOfCode(code); }, true},
    {"derived without identity", [](XiTypeCode code) { return XiValueType(new PlainTestDerivedType(code)); }, true},
    {"overriding without identity",
     [](XiTypeCode code) { return XiValueType(new PlainTestOverridingType(code)); }, true},
    {"derived with identity", [](XiTypeCode code) { return XiValueType(new PlainTestIdentifiedType(code)); }, false},
    {"below a class with identity",
     [](XiTypeCode code) { return XiValueType(new PlainTestBelowIdentifiedType(code)); }, false},
    {"base copy of one with identity", &CopyOfAskedIdentifiedType, true},
};

TEST(XiValueType, PlainOfCodeAnswersByTheClassIdOfEveryKindOfTypeClass) {
  for (const PlainKindCase& test : kPlainKindCases) {
    for (const XiTypeCode code : {XiTypeCode::LongInt, XiTypeCode::Double}) {
      SCOPED_TRACE(testing::Message() << test.kind << ", code " << CodeIndex(code));
      const XiValueType type = test.make(code);
      // Asked again, the answer stands; the record's fields still count.
      EXPECT_EQ(type->IsPlainOfCode(code), test.plain);
      EXPECT_EQ(type->IsPlainOfCode(code), test.plain);
      // ShortInt is not among the codes of the loop, so this is always a mismatch.
      EXPECT_FALSE(type->IsPlainOfCode(XiTypeCode::ShortInt));
      // A length other than the default ends being plain, and taking it back restores it. The
      // answer therefore has to follow the fields and cannot be fixed by the first call.
      type->SetLength(4);
      EXPECT_FALSE(type->IsPlainOfCode(code));
      type->SetLength(0);
      EXPECT_EQ(type->IsPlainOfCode(code), test.plain);
      // Comes last because the name is not taken back.
      type->SetName("Count");
      EXPECT_FALSE(type->IsPlainOfCode(code));
    }
  }
}

} // namespace

}  // namespace xivaluetypetest
