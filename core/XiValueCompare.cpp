// Comparison of values: the compare table and the operations that use it.
#include "core/XiValue.h"
#include "core/XiValueTables.h"

#include "core/XiNumberText.h"

#include <cstring>
#include <limits>
#include <utility>

namespace {

// The compare table by letter, rows this value's code, columns the other's:
//   T texts, case-sensitive by Latin-1 codes     I integers (text read as atol)
//   F 64-bit floats (text read as atof)          B integer against a Boolean byte
//   N number against a Date's day number         M number against a Time's milliseconds
//   D date-times                                 X the same blob object or not
//   - no comparison
constexpr const char* kCompareLetters[kValueTypeCount] = {
    // 0 1 2 3 4 5 6 7 8 9 10 11 12 13
    "TTIIFF----F---", // 0 String
    "TTIIFF----F---", // 1 VarString
    "IIIIFFB---F---", // 2 ShortInt
    "IIIIFFB-NMF---", // 3 LongInt
    "FFFFFF----F---", // 4 Float
    "FFFFFF--NMF---", // 5 Double
    "--BB--B-------", // 6 Boolean
    "-------DDD----", // 7 DateTime
    "---N-N-DD-----", // 8 Date
    "---M-M-D-D----", // 9 Time
    "FFFFFF--NMF---", // 10 Numeric (its number divided by 10^scale first)
    "--------------", // 11 Array
    "--------------", // 12 Object
    "-------------X", // 13 Binary
};

constexpr bool IsText(XiTypeCode code) { return code == XiTypeCode::String || code == XiTypeCode::VarString; }

template <class Number>
int32_t Sign(Number left, Number right) {
  return left < right ? -1 : (right < left ? 1 : 0);
}

// A payload read as an integer: texts the way atol reads them, in 32 bits.
template <XiTypeCode Code>
int64_t IntegerOf(const void* payload) {
  if constexpr (IsText(Code))
    return ReadDecimalText(static_cast<const char*>(payload), std::numeric_limits<int32_t>::min(),
                           std::numeric_limits<int32_t>::max());
  else if constexpr (Code == XiTypeCode::ShortInt)
    return *static_cast<const int16_t*>(payload);
  else if constexpr (Code == XiTypeCode::LongInt)
    return *static_cast<const int32_t*>(payload);
  else
    return *static_cast<const uint8_t*>(payload); // Boolean
}

// A payload read as a 64-bit float: texts the way atof reads them, Dates as
// their day number, Times as their millisecond number.
template <XiTypeCode Code>
double FloatOf(const void* payload) {
  if constexpr (IsText(Code))
    return ReadDoubleText(static_cast<const char*>(payload));
  else if constexpr (Code == XiTypeCode::ShortInt)
    return *static_cast<const int16_t*>(payload);
  else if constexpr (Code == XiTypeCode::LongInt)
    return *static_cast<const int32_t*>(payload);
  else if constexpr (Code == XiTypeCode::Float)
    return *static_cast<const float*>(payload);
  else if constexpr (Code == XiTypeCode::Date)
    return (*static_cast<const XiDateTime*>(payload))->GetDayNumber();
  else if constexpr (Code == XiTypeCode::Time)
    return (*static_cast<const XiDateTime*>(payload))->GetTimeNumber();
  else
    return *static_cast<const double*>(payload); // Double, and Numeric already divided
}

template <int32_t Row, int32_t Column>
int32_t CompareCell(const void* left, const void* right) {
  constexpr char letter = kCompareLetters[Row][Column];
  constexpr auto leftCode = static_cast<XiTypeCode>(Row);
  constexpr auto rightCode = static_cast<XiTypeCode>(Column);
  if constexpr (letter == 'T') {
    return Sign(std::strcmp(static_cast<const char*>(left), static_cast<const char*>(right)), 0);
  } else if constexpr (letter == 'I' || letter == 'B') {
    return Sign(IntegerOf<leftCode>(left), IntegerOf<rightCode>(right));
  } else if constexpr (letter == 'F' || letter == 'N' || letter == 'M') {
    return Sign(FloatOf<leftCode>(left), FloatOf<rightCode>(right));
  } else if constexpr (letter == 'D') {
    const XiDateTime& leftTime = *static_cast<const XiDateTime*>(left);
    const XiDateTime& rightTime = *static_cast<const XiDateTime*>(right);
    return Sign(leftTime->Compare(*rightTime), 0);
  } else if constexpr (letter == 'X') {
    const XiBlob& leftBlob = *static_cast<const XiBlob*>(left);
    const XiBlob& rightBlob = *static_cast<const XiBlob*>(right);
    return leftBlob.Equals(rightBlob) ? 0 : 1;
  } else {
    return kNotComparable;
  }
}

template <size_t... Index>
constexpr XiCompareTable MakeCompareTable(std::index_sequence<Index...>) {
  XiCompareTable table{};
  ((table[Index / kValueTypeCount][Index % kValueTypeCount] =
        kCompareLetters[Index / kValueTypeCount][Index % kValueTypeCount] == '-'
            ? nullptr
            : &CompareCell<Index / kValueTypeCount, Index % kValueTypeCount>),
   ...);
  return table;
}

} // namespace

constinit const XiCompareTable ValueCompareTable =
    MakeCompareTable(std::make_index_sequence<kValueTypeCount * kValueTypeCount>());

XiCompareCell CompareCellOf(XiTypeCode left, XiTypeCode right) {
  if (!IsValueTypeCode(left) || !IsValueTypeCode(right))
    return nullptr;
  return ValueCompareTable[CodeIndex(left)][CodeIndex(right)];
}

int32_t XiValueImp::CompareTyped(const XiValueType& otherType, const void* otherPayload) const {
  if (!otherType)
    return kNotComparable;
  return CompareWith(otherType->GetTypeCode(), otherType->GetScale(), otherPayload);
}

int32_t XiValueImp::CompareWith(XiTypeCode otherCode, int32_t otherScale, const void* otherPayload) const {
  const XiTypeCode code = PayloadCode();
  const int32_t scale = type_->GetScale();
  if (code == XiTypeCode::Numeric && otherCode == XiTypeCode::Numeric) {
    // The side with fewer decimals is brought up to the other's scale.
    double mine = StoredNumber();
    double theirs = *static_cast<const double*>(otherPayload);
    const int64_t difference = static_cast<int64_t>(otherScale) - scale;
    if (difference > 0)
      mine *= PowerOfTen(difference);
    else if (difference < 0)
      theirs *= PowerOfTen(-difference);
    return Sign(mine, theirs);
  }
  XiCompareCell cell = CompareCellOf(code, otherCode);
  if (!cell)
    return kNotComparable;
  double mineDivided = 0.0;
  double theirsDivided = 0.0;
  const void* left = PayloadAddress();
  if (code == XiTypeCode::Numeric) {
    mineDivided = StoredNumber() / PowerOfTen(scale);
    left = &mineDivided;
  }
  if (otherCode == XiTypeCode::Numeric) {
    theirsDivided = *static_cast<const double*>(otherPayload) / PowerOfTen(otherScale);
    otherPayload = &theirsDivided;
  }
  return cell(left, otherPayload);
}

bool XiValueImp::CompareNulls(const XiValueImp& other, int32_t nullMode, int32_t& result) const {
  if (!IsNull() && !other.IsNull())
    return false;
  const bool bothNull = IsNull() && other.IsNull();
  switch (nullMode) {
  case kNullsNotComparable: result = kNotComparable; return true;
  case kNullsFirst: result = bothNull ? 0 : (IsNull() ? -1 : 1); return true;
  case kNullsLast: result = bothNull ? 0 : (IsNull() ? 1 : -1); return true;
  default: return false; // compares what the null values still hold
  }
}

int32_t XiValueImp::CompareGeneral(const XiValueImp& other, int32_t nullMode) const {
  int32_t result = 0;
  if (CompareNulls(other, nullMode, result))
    return result;
  return CompareWith(other.PayloadCode(), other.type_->GetScale(), other.PayloadAddress());
}

int32_t XiValueImp::CompareSameType(const XiValueImp& other, int32_t nullMode) const {
  if (!type_.Equals(other.type_))
    return kNotComparable;
  int32_t result = 0;
  if (CompareNulls(other, nullMode, result))
    return result;
  const XiTypeCode code = PayloadCode();
  if (code != other.PayloadCode())
    return CompareWith(other.PayloadCode(), other.type_->GetScale(), other.PayloadAddress());
  if (code == XiTypeCode::Object) {
    if (!HoldsObject() || !other.HoldsObject())
      return kNotComparable;
    return (*payload_.object)->CompareObject(**other.payload_.object, nullMode);
  }
  if (code == XiTypeCode::Array) {
    if (count_ != other.count_)
      return kNotComparable;
    const bool nested = count_ > 0 && payload_.elements[0]->PayloadCode() == XiTypeCode::Array;
    for (int32_t index = 0; index < count_; ++index) {
      const XiValueImp& mine = *payload_.elements[index];
      const XiValueImp& theirs = *other.payload_.elements[index];
      result = nested ? mine.CompareSameType(theirs, nullMode) : mine.Compare(theirs, nullMode);
      if (result != 0)
        return result;
    }
    return 0;
  }
  return CompareWith(other.PayloadCode(), other.type_->GetScale(), other.PayloadAddress());
}
