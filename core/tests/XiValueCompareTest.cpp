/*
 * Checks how two values compare, through Compare, CompareTyped and CompareSameType, by holding the
 * results against a hand-written table, worked pairs and a second route through the code. The list
 * built by ScalarValues feeds a pairwise run in which CompareTyped plus the null rules, written
 * out by hand, predicts what Compare gives. Whether Double payloads may read as Numerics is a
 * process-wide note that one test can leave behind for the next, so the tests that depend on it
 * run their bodies in child processes.
 */
#include "core/XiValue.h"
#include "core/XiValueTables.h"

#include "core/tests/FakeValueObject.h"
#include "core/tests/ValueSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Which pairs compare: rows this value's code, columns the other's; '-' none.
const char* const kComparable[kValueTypeCount] = {
    "TTIIFF----F---", "TTIIFF----F---", "IIIIFFB---F---", "IIIIFFB-NMF---", "FFFFFF----F---",
    "FFFFFF--NMF---", "--BB--B-------", "-------DDD----", "---N-N-DD-----", "---M-M-D-D----",
    "FFFFFF--NMF---", "--------------", "--------------", "-------------X",
};

// Supplies one object definition, which SampleOf takes for whichever type code is asked for, so
// both samples of a pair are made from the same definition.
class XiValueCompare : public ::testing::Test {
protected:
  XiValueObjectDef point{new FakeValueObjectDef("Point")};
};

// Walks the full square of type codes and checks two things that must agree: whether the lookup
// finds a cell, and whether Compare gives an order. The letters in kComparable are not checked
// here; what counts is whether a place holds '-'.
TEST_F(XiValueCompare, TableHasACellExactlyWhereTypesCompare) {
  for (int32_t row = 0; row < kValueTypeCount; ++row) {
    for (int32_t column = 0; column < kValueTypeCount; ++column) {
      // Each row string must have kValueTypeCount characters. A row one character short would
      // yield its terminating zero here, which differs from '-' and would count as comparable.
      const bool comparable = kComparable[row][column] != '-';
      const auto left = static_cast<XiTypeCode>(row);
      const auto right = static_cast<XiTypeCode>(column);
      EXPECT_EQ(CompareCellOf(left, right) != nullptr, comparable) << row << "," << column;
      // The samples have to be non-null, because in this mode a null side gives kNotComparable
      // too, and a pair with a filled cell would then fail.
      const int32_t result = SampleOf(left, point)->Compare(*SampleOf(right, point), kNullsNotComparable);
      if (comparable) {
        EXPECT_TRUE(result >= -1 && result <= 1) << row << "," << column << " gave " << result;
      } else {
        EXPECT_EQ(result, kNotComparable) << row << "," << column;
      }
    }
  }
  EXPECT_EQ(CompareCellOf(XiTypeCode::Open, XiTypeCode::LongInt), nullptr);
  // A code of -1 would index in front of a row, so the lookup has to check the range of its codes
  // and answer null.
  EXPECT_EQ(CompareCellOf(XiTypeCode::LongInt, static_cast<XiTypeCode>(-1)), nullptr);
}

struct PairCase {
  const char* what;
  XiValue left;
  XiValue right;
  // Seen from the left value: -1 when it is below the right one, 0 when neither is below, 1 when
  // it is above.
  int32_t expected;
};

// Pins the order for single pairs whose types have a cell, including mixed ones where one side
// must first be brought to the other's kind.
TEST_F(XiValueCompare, CellsCompareByTheirRules) {
  // A Numeric is a stored number plus a count of decimals: 150 with two and 15 with one are both
  // 1.5, so they give 0, while 16 with one is 1.6 and lies above. A Date counts as its day number,
  // 738916 for 31 January 2024, and a Time as its milliseconds, 3600000 for one o'clock. A Date
  // still sorts below the DateTime at midnight of its day. A result of 0 does not prove equality,
  // since NaN gives it too.
  const PairCase cases[] = {
      {"case: lower letters are higher", XiValue::InitFromText("abc"), XiValue::InitFromText("ABC"), 1},
      {"a start sorts first", XiValue::InitFromText("ab"), XiValue::InitFromText("abc"), -1},
      {"same text", XiValue::InitFromText("abc"), StringOf(5, "abc"), 0},
      {"Latin-1 codes are unsigned", XiValue::InitFromText("\xe9"), XiValue::InitFromText("z"), 1},
      {"text read as atol", StringOf(8, "12abc"), XiValue::InitFromLong(12), 0},
      {"text read as atof", StringOf(8, "12abc"), XiValue::InitFromDouble(12.5), -1},
      {"text with blanks and sign", XiValue::InitFromText("  -7"), XiValue::InitFromShort(-7), 0},
      {"integer against text", XiValue::InitFromLong(13), XiValue::InitFromText("12.9"), 1},
      {"overlong text saturates", XiValue::InitFromText("99999999999"), XiValue::InitFromLong(2147483647), 0},
      {"ShortInt widened with sign", XiValue::InitFromShort(-1), XiValue::InitFromLong(0), -1},
      {"Float widened exactly", FloatOf(0.5f), XiValue::InitFromDouble(0.5), 0},
      {"integer and Boolean", XiValue::InitFromLong(1), XiValue::InitFromBool(1), 0},
      {"Boolean and integer", XiValue::InitFromBool(0), XiValue::InitFromShort(-1), 1},
      {"two Booleans", XiValue::InitFromBool(1), XiValue::InitFromBool(0), 1},
      {"Numeric scales brought together", NumericOf(2, 150), NumericOf(1, 15), 0},
      {"Numeric against fewer decimals", NumericOf(1, 16), NumericOf(2, 150), 1},
      {"Numeric against Double", NumericOf(2, 150), XiValue::InitFromDouble(1.5), 0},
      {"Double against Numeric", XiValue::InitFromDouble(1.49), NumericOf(2, 150), -1},
      {"Numeric against text", NumericOf(2, 1234), XiValue::InitFromText("12.34"), 0},
      {"LongInt against a Date's day number", XiValue::InitFromLong(738915), DateOf(2024, 1, 31), -1},
      {"Date against LongInt", DateOf(2024, 1, 31), XiValue::InitFromLong(738916), 0},
      {"Double keeps its fraction", XiValue::InitFromDouble(738916.5), DateOf(2024, 1, 31), 1},
      {"Time against milliseconds", TimeOf(1, 0, 0, 0), XiValue::InitFromLong(3600000), 0},
      {"milliseconds against Time", XiValue::InitFromDouble(3599999.5), TimeOf(1, 0, 0, 0), -1},
      {"date-times", DateTimeOf(2024, 1, 31, 12, 0, 0, 0), DateTimeOf(2024, 1, 31, 11, 59, 59, 999), 1},
      {"Date before midnight of its day", DateOf(2024, 1, 31), DateTimeOf(2024, 1, 31, 0, 0, 0, 0), -1},
      {"NaN is neither smaller nor greater", XiValue::InitFromDouble(std::nan("")), XiValue::InitFromLong(1), 0},
  };
  for (const PairCase& c : cases)
    EXPECT_EQ(c.left->Compare(*c.right, kNullsNotComparable), c.expected) << c.what;
}

// Two samples made by the same call differ although their contents match, so the 1 says that the
// blobs are not the same one and tells nothing about the order of their bytes.
TEST_F(XiValueCompare, BlobsCompareByIdentity) {
  XiValue left = SampleOf(XiTypeCode::Binary, point);
  XiValue sameBytes = SampleOf(XiTypeCode::Binary, point);
  EXPECT_EQ(left->Compare(*sameBytes, kNullsNotComparable), 1);
  // The copy refers to the same blob as its source, which is why comparing by identity gives 0
  // here.
  XiValue shared = XiValue::InitCopy(*left);
  EXPECT_EQ(left->Compare(*shared, kNullsNotComparable), 0);
}

// A LongInt compares with a Date as a day number and with a Time as milliseconds, but a DateTime
// has both parts and no such single number, so its cell is empty.
TEST_F(XiValueCompare, LongIntAgainstDateTimeDoesNotCompare) {
  EXPECT_EQ(XiValue::InitFromLong(1)->Compare(*DateTimeOf(2024, 1, 1, 0, 0, 0, 0), kNullsNotComparable),
            kNotComparable);
}

TEST_F(XiValueCompare, NullModes) {
  // InitOfType gives a value that is null from the start, so no SetNull is needed here.
  XiValue null = XiValue::InitOfType(TypeOf(XiTypeCode::LongInt));
  XiValue otherNull = XiValue::InitOfType(TypeOf(XiTypeCode::LongInt));
  XiValue five = XiValue::InitFromLong(5);
  struct Case {
    int32_t mode;
    // Expected results with the null on the left, on the right and on both sides. In the two
    // sorting modes the first two must have opposite signs, or a sort would depend on which side a
    // null happens to stand.
    int32_t nullFirst, nullSecond, bothNull;
  };
  const Case cases[] = {
      {kNullsNotComparable, 2, 2, 2},
      {kNullsFirst, -1, 1, 0},
      {kNullsLast, 1, -1, 0},
      {3, -1, 1, 0}, // compares what the nulls hold: 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(null->Compare(*five, c.mode), c.nullFirst) << c.mode;
    EXPECT_EQ(five->Compare(*null, c.mode), c.nullSecond) << c.mode;
    EXPECT_EQ(null->Compare(*otherNull, c.mode), c.bothNull) << c.mode;
  }
}

//! A value, and one whose type and payload were made for what it reads as.
struct ComparedValue {
  // The value under test, whose type may since have been changed.
  XiValue value;
  // Stands in for the value when it is the right side of CompareTyped, which trusts the type it is
  // handed. For a LongInt payload whose record now says Double, it is a plain LongInt, so the
  // integer is not read as a double.
  XiValue asMade;
};

// The values the inline comparison is checked on: every scalar code, values
// below, equal to and above each other across codes, values whose types were
// changed after they were made (through the value or its type record), and a
// null copy of each.
std::vector<ComparedValue> ScalarValues() {
  std::vector<ComparedValue> values;
  for (const XiValue& value :
       {XiValue::InitFromText("abc"), XiValue::InitFromText("abd"), StringOf(5, "abc"), XiValue::InitFromText("12"),
        XiValue::InitFromText(""), XiValue::InitFromShort(-3), XiValue::InitFromShort(7), XiValue::InitFromLong(7),
        XiValue::InitFromLong(-2000000), XiValue::InitFromLong(12), FloatOf(7.0f), FloatOf(-1.5f),
        XiValue::InitFromDouble(7.0), XiValue::InitFromDouble(12.0), XiValue::InitFromDouble(std::nan("")),
        XiValue::InitFromBool(0), XiValue::InitFromBool(1), NumericOf(2, 700.0), NumericOf(1, 71.0),
        DateOf(2024, 1, 31), TimeOf(12, 0, 0, 0), DateTimeOf(2024, 1, 31, 12, 0, 0, 0)})
    values.push_back({value, value});
  // A Double payload reads as a Numeric once its type's code is Numeric: 1200
  // stored with two decimals is 12.00; a Double's record keeps six decimals.
  XiValue asNumeric = XiValue::InitFromDouble(1200.0);
  // The new record brings its own two decimals, so the expected twin is a Numeric with two
  // decimals and the same stored number.
  asNumeric->SetTypeHandle(TypeOf(XiTypeCode::Numeric, 0, 2));
  values.push_back({asNumeric, NumericOf(2, 1200.0)});
  XiValue recordAsNumeric = XiValue::InitFromDouble(7000000.0);
  // Here the value keeps its record and just the code in it changes. The six decimals stay, so
  // 7000000 reads as 7.
  recordAsNumeric->GetTypeAddress()->Get()->SetTypeCode(XiTypeCode::Numeric);
  values.push_back({recordAsNumeric, NumericOf(6, 7000000.0)});
  // Payloads of a layout no other code shares keep being read as made.
  XiValue longAsDouble = XiValue::InitFromLong(12);
  longAsDouble->GetTypeAddress()->Get()->SetTypeCode(XiTypeCode::Double);
  values.push_back({longAsDouble, XiValue::InitFromLong(12)});
  XiValue shortAsLong = XiValue::InitFromShort(7);
  shortAsLong->SetTypeHandle(TypeOf(XiTypeCode::LongInt));
  values.push_back({shortAsLong, XiValue::InitFromShort(7)});
  XiValue textAsString = XiValue::InitFromText("abc");
  textAsString->SetTypeHandle(TypeOf(XiTypeCode::String, 8));
  values.push_back({textAsString, StringOf(8, "abc")});
  // The count is taken before the loop because the loop appends to the same vector; testing
  // against values.size() would never end.
  const size_t notNull = values.size();
  for (size_t index = 0; index < notNull; ++index) {
    // The null flag is set on copies, so the non-null entries stay in the list as they were. The
    // pair is built completely before push_back, which may move the vector's elements.
    ComparedValue null{XiValue::InitCopy(*values[index].value), XiValue::InitCopy(*values[index].asMade)};
    null.value->SetNull(true);
    null.asMade->SetNull(true);
    values.push_back(null);
  }
  return values;
}

// Compare against the compare table's own route (CompareTyped, which reads
// the other side by its type's code, so it is given the value as made, with
// the null rules), for every pair and null mode.
TEST_F(XiValueCompare, InlineComparisonsGiveWhatTheTableGives) {
  const std::vector<ComparedValue> values = ScalarValues();
  // Mode 3 is none of the named modes; it makes Compare look at the payloads of nulls as well, so
  // they are covered too.
  for (const int32_t mode : {int32_t{kNullsNotComparable}, int32_t{kNullsFirst}, int32_t{kNullsLast}, 3}) {
    for (size_t l = 0; l < values.size(); ++l) {
      for (size_t r = 0; r < values.size(); ++r) {
        const XiValue& left = values[l].value;
        const XiValue& right = values[r].value;
        const XiValue& rightAsMade = values[r].asMade;
        // CompareTyped takes no null mode, so this is the order of the payloads alone. For nulls
        // it stands as the expected result only in mode 3.
        int32_t expected = left->CompareTyped(rightAsMade->GetType(), rightAsMade->PayloadAddress());
        const bool leftNull = left->IsNull();
        const bool rightNull = right->IsNull();
        // With one null, the last branch gives -1 when a null on the left meets kNullsFirst, or a
        // null on the right meets kNullsLast, and 1 otherwise. For example, left null with
        // kNullsLast compares true with false, which differ, so 1 is expected: the null goes
        // behind.
        if ((leftNull || rightNull) && mode != 3) {
          if (mode == kNullsNotComparable)
            expected = kNotComparable;
          else if (leftNull && rightNull)
            expected = 0;
          else
            expected = (leftNull == (mode == kNullsFirst)) ? -1 : 1;
        }
        // Stops at the first mismatch instead of reporting thousands. The list has 27 non-null
        // values followed by their null copies in the same order, so an index of 27 or more means
        // the null copy of the value 27 places earlier.
        ASSERT_EQ(left->Compare(*right, mode), expected) << "mode " << mode << ", values " << l << " and " << r;
      }
    }
  }
  // What the changed types read as.
  const size_t changed = 22;
  // The 22 values built directly take the indices 0 to 21, so 22 is the 12.00, 23 the 7 with six
  // decimals and 24 the LongInt marked as Double. Adding a value to that first list means raising
  // the constant by one.
  EXPECT_EQ(values[changed].value->Compare(*XiValue::InitFromDouble(12.0), kNullsFirst), 0);
  EXPECT_EQ(values[changed + 1].value->Compare(*XiValue::InitFromDouble(7.0), kNullsFirst), 0);
  // Shows that the six decimals are applied: the bare stored number 7000000 would be above 700 and
  // give 1.
  EXPECT_EQ(values[changed + 1].value->Compare(*XiValue::InitFromDouble(700.0), kNullsFirst), -1);
  EXPECT_EQ(values[changed + 2].value->Compare(*XiValue::InitFromLong(12), kNullsFirst), 0);
}

// Two Double payloads compare without their records being read until some
// value with a Double payload may hold a Numeric record. Whether that has
// happened is kept for the whole process, so each case runs in a process of
// its own, where nothing has happened yet.

//! A value whose payload was made for Double and holds 150, brought by one
//! way to read as a Numeric: 1.50 with two decimals, 0.000150 with six.
struct ReadAsNumericCase {
  const char* what;
  // A function rather than a finished value, because building the value sets the process-wide
  // note. Built along with the table, it would set the note before a test had begun.
  XiValue (*make)();
};

// Works on the caller's own record, so that the caller can change this record afterwards and have
// the value read differently. The number goes in while the record still says Double.
XiValue DoubleHolding150(const XiValueType& type) {
  XiValue value = XiValue::InitOfType(type);
  const double number = 150.0;
  value->SetFromTyped(XiTypeCode::Double, &number);
  return value;
}

// The cases reach the same state by two kinds of route: changing the code in a record that a value
// with a Double payload uses, or giving such a value a different record.
const ReadAsNumericCase kReadAsNumericCases[] = {
    {"its record set to Numeric",
     [] {
       XiValue value = XiValue::InitFromDouble(150.0);
       value->GetType()->SetTypeCode(XiTypeCode::Numeric);
       return value;
     }},
    {"its record set to Numeric by way of another code",
     [] {
       XiValue value = XiValue::InitFromDouble(150.0);
       // With this step between, the record no longer says Double when it becomes Numeric, so
       // looking just at the code being replaced would miss the change.
       value->GetType()->SetTypeCode(XiTypeCode::LongInt);
       value->GetType()->SetTypeCode(XiTypeCode::Numeric);
       return value;
     }},
    {"a copy's shared record set to Numeric",
     [] {
       XiValueType record = TypeOf(XiTypeCode::Double);
       // The value that was copied is gone after this statement. The copy alone still uses the
       // record when its code changes.
       XiValue copy = XiValue::InitCopy(*DoubleHolding150(record));
       record->SetTypeCode(XiTypeCode::Numeric);
       return copy;
     }},
    {"the record of a value made null set to Numeric",
     [] {
       XiValueType record = TypeOf(XiTypeCode::Double);
       // Begins without a number and gets its Double payload afterwards, so the note cannot depend
       // on a number having been there when the value was made.
       XiValue value = XiValue::InitNullOfType(record, false);
       const double number = 150.0;
       value->SetFromTyped(XiTypeCode::Double, &number);
       record->SetTypeCode(XiTypeCode::Numeric);
       return value;
     }},
    {"an array element's record set to Numeric",
     [] {
       XiValueType record = TypeOf(XiTypeCode::Double);
       XiValue array = XiValue::InitOfType(ArrayTypeOf(record, 2));
       // The element uses the record that was passed to ArrayTypeOf, so changing that record below
       // changes how the element reads.
       XiValue element = array->GetArrayElement(1);
       const double number = 150.0;
       element->SetFromTyped(XiTypeCode::Double, &number);
       record->SetTypeCode(XiTypeCode::Numeric);
       return element;
     }},
    {"a Numeric record given to it",
     [] {
       XiValue value = XiValue::InitFromDouble(150.0);
       value->SetTypeHandle(TypeOf(XiTypeCode::Numeric, 0, 2));
       return value;
     }},
    {"a record given to it set to Numeric afterwards",
     [] {
       XiValue value = XiValue::InitFromDouble(150.0);
       // The record says LongInt when it is handed over and turns Numeric later, so neither step
       // by itself puts a Numeric record on a Double or turns a Double record into a Numeric one.
       XiValueType record = TypeOf(XiTypeCode::LongInt, 0, 2);
       value->SetTypeHandle(record);
       record->SetTypeCode(XiTypeCode::Numeric);
       return value;
     }},
    {"a Numeric record put in through its type's address",
     [] {
       // Assigning through the address swaps the record without a call to SetTypeHandle, so
       // handing out the address has to be taken into account as well.
       XiValue value = XiValue::InitFromDouble(150.0);
       *value->GetTypeAddress() = TypeOf(XiTypeCode::Numeric, 0, 2);
       return value;
     }},
};

TEST(XiValueCompareDeathTest, DoublePayloadsReadAsNumericsHoweverTheyCameTo) {
  // In this style the child runs the test program anew instead of continuing a fork of the current
  // process, so it does not inherit a note set by earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const ReadAsNumericCase& c : kReadAsNumericCases) {
    const auto readInAFreshProcess = [&c] {
      // Exit code 2 tells a process that was not fresh from a wrong result, which exits with 1.
      if (XiValueTypeImp::DoublePayloadsMayReadAsNumeric())
        std::_Exit(2);
      const XiValue value = c.make();
      const XiValue two = XiValue::InitFromDouble(2.0);
      // Read before the comparisons, so it shows that making the value was enough to set the note.
      const bool noted = XiValueTypeImp::DoublePayloadsMayReadAsNumeric();
      // Read as a Numeric, the value is 1.50 or 0.000150 and lies below 2. Compared as a bare
      // Double it would be 150, and both results would have the opposite sign.
      const int32_t below = value->Compare(*two, kNullsNotComparable);
      const int32_t above = two->Compare(*value, kNullsNotComparable);
      // The parent prints the child's error output when the exit code is not the expected one, so
      // these numbers reach the test log.
      std::fprintf(stderr, "noted %d, compared %d and %d", noted ? 1 : 0, below, above);
      std::_Exit(noted && below == -1 && above == 1 ? 0 : 1);
    };
    EXPECT_EXIT(readInAFreshProcess(), ::testing::ExitedWithCode(0), "") << c.what;
  }
}

// What running with Numerics and Doubles does leaves the inline comparison of
// Doubles alone: Numeric records made or set before their values are, as a
// database's domains are, conversions between the two, other payloads given
// Numeric records.
TEST(XiValueCompareDeathTest, NumericsBesideDoublesLeaveDoublesComparedInline) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto runInAFreshProcess = [] {
    XiValueType domain = TypeOf(XiTypeCode::VarString);
    // The code is set while no value uses the record, so values made from it later get a payload
    // meant for Numeric from the start.
    domain->SetTypeCode(XiTypeCode::Numeric);
    domain->SetScale(2);
    XiValue field = XiValue::InitOfType(domain);
    // ConvertValue takes the decimals into account: 1.5 is stored as 150 with two decimals, which
    // is why the field later compares equal to 1.5.
    const bool assigned = ConvertValue(*XiValue::InitFromDouble(1.5), *field);
    XiValue number = XiValue::InitFromDouble(0.0);
    // Brings 1.5 back into a Double, which lies below the 2.0 used further down. Had the stored
    // 150 been copied unscaled, that comparison would give 1.
    const bool read = ConvertValue(*field, *number);
    XiValue copy = XiValue::InitCopy(*field);
    // This value and the ShortInt below are made for their effect on the note alone. Their
    // payloads are not Doubles, so a Numeric record on them must not set it.
    XiValue longAsNumeric = XiValue::InitFromLong(150);
    longAsNumeric->SetTypeHandle(TypeOf(XiTypeCode::Numeric, 0, 2));
    XiValue retyped = XiValue::InitFromShort(3);
    *retyped->GetTypeAddress() = TypeOf(XiTypeCode::Numeric);
    const int32_t fieldAgainstDouble = field->Compare(*XiValue::InitFromDouble(1.5), kNullsNotComparable);
    const int32_t copyAgainstField = copy->Compare(*field, kNullsNotComparable);
    const int32_t doubles = number->Compare(*XiValue::InitFromDouble(2.0), kNullsNotComparable);
    // Read last, so the conversions, the copy and the comparisons above are covered too.
    const bool noted = XiValueTypeImp::DoublePayloadsMayReadAsNumeric();
    std::fprintf(stderr, "noted %d, converted %d %d, compared %d %d %d", noted ? 1 : 0, assigned ? 1 : 0,
                 read ? 1 : 0, fieldAgainstDouble, copyAgainstField, doubles);
    std::_Exit(!noted && assigned && read && fieldAgainstDouble == 0 && copyAgainstField == 0 && doubles == -1 ? 0
                                                                                                            : 1);
  };
  EXPECT_EXIT(runInAFreshProcess(), ::testing::ExitedWithCode(0), "");
}

TEST_F(XiValueCompare, SameTypeNeedsTheSameTypeRecord) {
  XiValue a = XiValue::InitFromLong(1);
  XiValue b = XiValue::InitFromLong(2);
  // Both are LongInt, but each was made with a record of its own, and CompareSameType asks for one
  // shared record rather than equal codes.
  EXPECT_EQ(a->CompareSameType(*b, kNullsNotComparable), kNotComparable);
  EXPECT_EQ(a->Compare(*b, kNullsNotComparable), -1);

  XiValueType shared = TypeOf(XiTypeCode::LongInt);
  XiValue c = NotNullOf(shared);
  XiValue d = NotNullOf(shared);
  // Takes over the number 2 but not the record of b; otherwise c and d would no longer share one,
  // and the next line would give kNotComparable.
  d->AssignFrom(*b);
  EXPECT_EQ(c->CompareSameType(*d, kNullsNotComparable), -1);
  c->SetNull(true);
  EXPECT_EQ(c->CompareSameType(*d, kNullsLast), 1);
}

TEST_F(XiValueCompare, SameTypeArraysCompareElementwise) {
  XiValueType type = ArrayTypeOf(TypeOf(XiTypeCode::LongInt), 3);
  XiValue a = XiValue::InitOfType(type);
  XiValue b = XiValue::InitOfType(type);
  for (int32_t index = 0; index < 3; ++index) {
    a->GetArrayElement(index)->AssignFrom(*XiValue::InitFromLong(index));
    b->GetArrayElement(index)->AssignFrom(*XiValue::InitFromLong(index));
  }
  EXPECT_EQ(a->CompareSameType(*b, kNullsNotComparable), 0);
  // The elements 0 and 1 are equal, so the last pair decides: 2 against -1 gives 1.
  b->GetArrayElement(2)->AssignFrom(*XiValue::InitFromLong(-1));
  EXPECT_EQ(a->CompareSameType(*b, kNullsNotComparable), 1);
  // The null mode applies to the elements as well. A null at index 1 makes the arrays not
  // comparable in one mode; with kNullsFirst, 1 against null gives 1 and settles the result.
  b->GetArrayElement(1)->SetNull(true);
  EXPECT_EQ(a->CompareSameType(*b, kNullsNotComparable), kNotComparable);
  EXPECT_EQ(a->CompareSameType(*b, kNullsFirst), 1);
  // Different lengths rule out a comparison even where an earlier element would decide: index 1
  // still holds the null that gave 1 just before.
  b->ResizeArray(2, false);
  EXPECT_EQ(a->CompareSameType(*b, kNullsFirst), kNotComparable);
}

TEST_F(XiValueCompare, SameTypeNestedArraysAndObjects) {
  XiValueType inner = ArrayTypeOf(TypeOf(XiTypeCode::LongInt), 2);
  XiValueType outer = ArrayTypeOf(inner, 2);
  XiValue a = XiValue::InitOfType(outer);
  XiValue b = XiValue::InitOfType(outer);
  for (XiValue* value : {&a, &b})
    for (int32_t i = 0; i < 2; ++i)
      for (int32_t j = 0; j < 2; ++j)
        (*value)->GetArrayElement(i)->GetArrayElement(j)->AssignFrom(*XiValue::InitFromLong(i + j));
  EXPECT_EQ(a->CompareSameType(*b, kNullsNotComparable), 0);
  // Both arrays hold 0, 1 and 1, 2 until now. The inner arrays at index 1 then differ in their
  // last element, 2 against 9, and that result passes up through the outer array.
  b->GetArrayElement(1)->GetArrayElement(1)->AssignFrom(*XiValue::InitFromLong(9));
  EXPECT_EQ(a->CompareSameType(*b, kNullsNotComparable), -1);

  XiValueType objects = MakeObjectType(point);
  XiValue first = XiValue::InitOfType(objects);
  XiValue second = XiValue::InitOfType(objects);
  EXPECT_EQ(first->CompareSameType(*second, kNullsNotComparable), 0);
  second->SetObjectValue(XiValueObject(new FakeValueObject(8)));
  EXPECT_EQ(first->CompareSameType(*second, kNullsNotComparable), -1);
  // Objects have an order in CompareSameType but no cell in the compare table, so the same two
  // values give kNotComparable here.
  EXPECT_EQ(first->Compare(*second, kNullsNotComparable), kNotComparable);
}

TEST_F(XiValueCompare, CompareTypedTakesAPayloadAddress) {
  XiValue number = XiValue::InitFromLong(12);
  XiValue text = XiValue::InitFromText("12");
  EXPECT_EQ(number->CompareTyped(text->GetType(), text->PayloadAddress()), 0);
  // A handle without a record has no code to look up, so this case must be caught before the table
  // is consulted.
  EXPECT_EQ(number->CompareTyped(XiValueType(), text->PayloadAddress()), kNotComparable);
  EXPECT_EQ(number->CompareTyped(TypeOf(XiTypeCode::Open), text->PayloadAddress()), kNotComparable);
}

} // namespace
