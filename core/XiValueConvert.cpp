// Conversion of payloads between types: the convert table and the operations
// that use it directly (ReadAs, SetFromTyped, CanConvert).
#include "core/XiValue.h"
#include "core/XiValueTables.h"

#include "core/XiNumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

namespace {

// The convert table by letter, rows the source code, columns the target code:
//   V copy of the text, cut to the buffer     S text scanned as a number (0 when unreadable)
//   L text "TRUE" or "FALSE", any case        P text parsed as a date-time in place
//   W source written as text, then as V       = the same representation copied
//   E exact widening                          R truncation, only within the target's range
//   Z number to Boolean                       Y number to a Date's day number
//   H number to a Time's milliseconds         G Date or Time to its number
//   K date-time copied into a new record      - no conversion
constexpr const char* kConvertLetters[kValueTypeCount] = {
    // 0 1 2 3 4 5 6 7 8 9 10 11 12 13
    "VVSSSSLPPPS---", // 0 String
    "VVSSSSLPPPS---", // 1 VarString
    "WW=EEEZ---E---", // 2 ShortInt
    "WWR=EEZ-YHE---", // 3 LongInt
    "WWRR=E----E---", // 4 Float
    "WWRRE=--YH=---", // 5 Double
    "WWEE--=-------", // 6 Boolean
    "WW-----KKK----", // 7 DateTime
    "WW-G---KK-----", // 8 Date
    "WW-G---K-K----", // 9 Time
    "WWRRE=----=---", // 10 Numeric (the stored, scaled number)
    "--------------", // 11 Array
    "--------------", // 12 Object
    "-------------=", // 13 Binary
};

constexpr bool IsText(XiTypeCode code) { return code == XiTypeCode::String || code == XiTypeCode::VarString; }

const char* TextOf(const void* payload) { return static_cast<const char*>(payload); }

// The record of a target cell; an empty cell first gets 1900-01-01 00:00:00.000.
XiDateTimeImp& TargetRecord(void* cell) {
  XiDateTime& handle = *static_cast<XiDateTime*>(cell);
  if (!handle)
    handle = XiDateTime::InitNowOrZero(0);
  return *handle;
}

const XiDateTimeImp& SourceRecord(const void* cell) { return **static_cast<const XiDateTime*>(cell); }

// Copies the text with at most size - 1 characters and a terminator.
bool CopyText(const char* text, size_t length, void* target, int32_t size) {
  if (size <= 0)
    return false;
  const size_t copied = std::min(length, static_cast<size_t>(size) - 1);
  char* buffer = static_cast<char*>(target);
  std::memmove(buffer, text, copied);
  buffer[copied] = '\0';
  return true;
}

bool EqualsIgnoringCase(const char* text, const char* upper) {
  for (; *text && *upper; ++text, ++upper) {
    const auto character = static_cast<unsigned char>(*text);
    const char folded = (character >= 'a' && character <= 'z') ? static_cast<char>(character - 'a' + 'A') : *text;
    if (folded != *upper)
      return false;
  }
  return *text == '\0' && *upper == '\0';
}

template <XiTypeCode Code>
double NumberOf(const void* payload) {
  if constexpr (Code == XiTypeCode::ShortInt)
    return *static_cast<const int16_t*>(payload);
  else if constexpr (Code == XiTypeCode::LongInt)
    return *static_cast<const int32_t*>(payload);
  else if constexpr (Code == XiTypeCode::Float)
    return *static_cast<const float*>(payload);
  else if constexpr (Code == XiTypeCode::Boolean)
    return *static_cast<const uint8_t*>(payload);
  else
    return *static_cast<const double*>(payload); // Double and Numeric
}

// Stores a number that fits the target (the caller has range-tested it).
template <XiTypeCode Code>
void StoreNumber(void* target, double number) {
  if constexpr (Code == XiTypeCode::ShortInt)
    *static_cast<int16_t*>(target) = static_cast<int16_t>(number);
  else if constexpr (Code == XiTypeCode::LongInt)
    *static_cast<int32_t*>(target) = static_cast<int32_t>(number);
  else if constexpr (Code == XiTypeCode::Float)
    *static_cast<float*>(target) = static_cast<float>(number);
  else if constexpr (Code == XiTypeCode::Boolean)
    *static_cast<uint8_t*>(target) = static_cast<uint8_t>(number);
  else
    *static_cast<double*>(target) = number; // Double and Numeric
}

template <XiTypeCode Code>
bool ScanText(const char* text, void* target) {
  if constexpr (Code == XiTypeCode::ShortInt)
    *static_cast<int16_t*>(target) = static_cast<int16_t>(ReadDecimalText(text, -32768, 32767));
  else if constexpr (Code == XiTypeCode::LongInt)
    *static_cast<int32_t*>(target) = static_cast<int32_t>(ReadDecimalText(
        text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  else if constexpr (Code == XiTypeCode::Float)
    *static_cast<float*>(target) = ReadFloatText(text);
  else
    *static_cast<double*>(target) = ReadDoubleText(text); // Double and Numeric
  return true;
}

template <XiTypeCode Code>
bool ParseText(const char* text, void* target) {
  XiString picture;
  if constexpr (Code == XiTypeCode::DateTime)
    picture = XiDateTimeImp::GetDefaultPicture();
  else if constexpr (Code == XiTypeCode::Date)
    picture = XiDateTimeImp::GetDatePicture();
  else
    picture = XiDateTimeImp::GetTimePicture();
  return TargetRecord(target).Parse(XiString(text), picture, false);
}

template <XiTypeCode Code>
std::string WrittenText(const void* payload) {
  std::string text;
  if constexpr (Code == XiTypeCode::ShortInt)
    AppendIntegerText(text, *static_cast<const int16_t*>(payload));
  else if constexpr (Code == XiTypeCode::LongInt)
    AppendIntegerText(text, *static_cast<const int32_t*>(payload));
  else if constexpr (Code == XiTypeCode::Float || Code == XiTypeCode::Double || Code == XiTypeCode::Numeric)
    AppendGeneralText(text, NumberOf<Code>(payload), 6);
  else if constexpr (Code == XiTypeCode::Boolean)
    text = *static_cast<const uint8_t*>(payload) ? "TRUE" : "FALSE";
  else
    text = DateTimeCellText(payload).GetText();
  return text;
}

// Truncation toward zero, refused outside the target's range (and for NaN).
template <XiTypeCode Code>
bool Narrow(double number, void* target) {
  const double truncated = std::trunc(number);
  const double minimum = Code == XiTypeCode::ShortInt ? -32768.0 : -2147483648.0;
  const double maximum = Code == XiTypeCode::ShortInt ? 32767.0 : 2147483647.0;
  if (!(truncated >= minimum && truncated <= maximum))
    return false;
  StoreNumber<Code>(target, truncated);
  return true;
}

// A number as a day or millisecond number: truncated, and refused when it
// does not fit 32 bits (or is NaN).
bool WholeNumber(double number, int32_t& whole) {
  const double truncated = std::trunc(number);
  if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0))
    return false;
  whole = static_cast<int32_t>(truncated);
  return true;
}

template <XiTypeCode Source, XiTypeCode Target>
bool CopyDateTime(const void* source, void* target) {
  XiDateTime copy = XiDateTime::InitCopyOf(SourceRecord(source));
  if constexpr (Target == XiTypeCode::Date)
    copy->SetTimeless(true);
  else if constexpr (Target == XiTypeCode::Time && Source == XiTypeCode::DateTime)
    copy->SetDateless(true);
  else if constexpr (Target == XiTypeCode::DateTime && Source == XiTypeCode::Date)
    copy->SetTimeNumber(0);
  *static_cast<XiDateTime*>(target) = copy;
  return true;
}

template <int32_t Row, int32_t Column>
bool ConvertCell(const void* source, void* target, int32_t size) {
  constexpr char letter = kConvertLetters[Row][Column];
  constexpr auto from = static_cast<XiTypeCode>(Row);
  constexpr auto to = static_cast<XiTypeCode>(Column);
  if constexpr (letter == 'V') {
    return CopyText(TextOf(source), std::strlen(TextOf(source)), target, size);
  } else if constexpr (letter == 'S') {
    return ScanText<to>(TextOf(source), target);
  } else if constexpr (letter == 'L') {
    if (EqualsIgnoringCase(TextOf(source), "TRUE") || EqualsIgnoringCase(TextOf(source), "FALSE")) {
      *static_cast<uint8_t*>(target) = EqualsIgnoringCase(TextOf(source), "TRUE") ? 1 : 0;
      return true;
    }
    return false;
  } else if constexpr (letter == 'P') {
    return ParseText<to>(TextOf(source), target);
  } else if constexpr (letter == 'W') {
    const std::string text = WrittenText<from>(source);
    return CopyText(text.data(), text.size(), target, size);
  } else if constexpr (letter == '=' && from == XiTypeCode::Binary) {
    *static_cast<XiBlob*>(target) = *static_cast<const XiBlob*>(source);
    return true;
  } else if constexpr (letter == '=' || letter == 'E') {
    StoreNumber<to>(target, NumberOf<from>(source));
    return true;
  } else if constexpr (letter == 'R') {
    return Narrow<to>(NumberOf<from>(source), target);
  } else if constexpr (letter == 'Z') {
    *static_cast<uint8_t*>(target) = NumberOf<from>(source) != 0 ? 1 : 0;
    return true;
  } else if constexpr (letter == 'Y' || letter == 'H') {
    int32_t whole = 0;
    if (!WholeNumber(NumberOf<from>(source), whole))
      return false;
    if constexpr (letter == 'Y')
      TargetRecord(target).SetDayNumber(whole);
    else
      TargetRecord(target).SetTimeNumber(whole);
    return true;
  } else if constexpr (letter == 'G') {
    const XiDateTimeImp& record = SourceRecord(source);
    *static_cast<int32_t*>(target) = from == XiTypeCode::Date ? record.GetDayNumber() : record.GetTimeNumber();
    return true;
  } else if constexpr (letter == 'K') {
    return CopyDateTime<from, to>(source, target);
  } else {
    return false;
  }
}

template <size_t... Index>
constexpr XiConvertTable MakeConvertTable(std::index_sequence<Index...>) {
  XiConvertTable table{};
  ((table[Index / kValueTypeCount][Index % kValueTypeCount] =
        kConvertLetters[Index / kValueTypeCount][Index % kValueTypeCount] == '-'
            ? nullptr
            : &ConvertCell<Index / kValueTypeCount, Index % kValueTypeCount>),
   ...);
  return table;
}

constexpr std::array<double, 23> kExactPowers = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr int32_t kVarStringNumberBuffer = 64;

} // namespace

constinit const XiConvertTable ValueConvertTable =
    MakeConvertTable(std::make_index_sequence<kValueTypeCount * kValueTypeCount>());

XiConvertCell ConvertCellOf(XiTypeCode source, XiTypeCode target) {
  if (!IsValueTypeCode(source) || !IsValueTypeCode(target))
    return nullptr;
  return ValueConvertTable[CodeIndex(source)][CodeIndex(target)];
}

double PowerOfTen(int64_t exponent) {
  if (exponent >= 0 && exponent < static_cast<int64_t>(kExactPowers.size()))
    return kExactPowers[static_cast<size_t>(exponent)];
  return std::pow(10.0, static_cast<double>(exponent));
}

double RoundHalfAway(double number) { return std::trunc(number < 0 ? number - 0.5 : number + 0.5); }

XiString DateTimeCellText(const void* cell) {
  XiString text;
  SourceRecord(cell).Format(text, XiDateTimeImp::GetDefaultPicture(), false);
  return text;
}

bool XiValueImp::CanConvert(XiTypeCode source, XiTypeCode target) {
  return ConvertCellOf(source, target) != nullptr;
}

bool XiValueImp::ReadAs(XiTypeCode target, void* buffer, int32_t bufferSize) const {
  if (IsNull())
    return false;
  XiConvertCell cell = ConvertCellOf(PayloadCode(), target);
  if (!cell)
    return false;
  return cell(PayloadAddress(), buffer, bufferSize);
}

bool XiValueImp::SetFromTyped(XiTypeCode sourceCode, const void* source) {
  const XiTypeCode code = PayloadCode();
  char* oldText = nullptr;
  textLength_ = -1;
  if (code == XiTypeCode::VarString) {
    // The new buffer is made before the old one goes: the source may be this
    // value's own text.
    const int32_t size = IsText(sourceCode) ? TextBufferSize(std::strlen(TextOf(source))) : kVarStringNumberBuffer;
    oldText = std::exchange(payload_.text, new char[static_cast<size_t>(size)]);
    payload_.text[0] = '\0';
    size_ = size;
  }
  XiConvertCell cell = ConvertCellOf(sourceCode, code);
  const bool converted = cell && cell(source, MutablePayloadAddress(), size_);
  delete[] oldText;
  SetNull(!converted);
  return converted;
}
