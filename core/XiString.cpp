#include "core/XiString.h"

#include <algorithm>
#include <array>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <memory>
#include <new>
#include <ostream>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace {

constexpr int32_t kGrowthStep = 64;
constexpr int32_t kFormatBufferSize = 1024;

// The capacity after growing from `capacity` to hold `length` characters: a
// multiple of 64 strictly above the length (a length of 64 gets 128), and at
// least twice the old capacity, so that appending a piece at a time copies
// each character about once in all instead of once per 64 characters.
int32_t GrownCapacity(int32_t capacity, int32_t length) {
  const int64_t byStep = (static_cast<int64_t>(length) / kGrowthStep + 1) * kGrowthStep;
  const int64_t byDoubling = (static_cast<int64_t>(capacity) * 2 + kGrowthStep - 1) / kGrowthStep * kGrowthStep;
  return static_cast<int32_t>(std::min<int64_t>(std::max(byStep, byDoubling), INT32_MAX - kGrowthStep));
}

// A buffer of `size` bytes apart from its header, or the old one resized
// keeping its first bytes (the heap may extend it where it lies, or move
// large ones by remapping their pages, without copying). Out of memory ends
// the program, as a failed allocation of a string does everywhere.
char* ResizedBuffer(char* old, size_t size) {
  void* buffer = std::realloc(old, size);
  if (!buffer)
    std::abort();
  return static_cast<char*>(buffer);
}

bool RestMatches(const char* place, const char* needle, size_t count) {
  return count <= 2 || std::memcmp(place + 1, needle + 1, count - 2) == 0;
}

// What one step of the vector search learns of the `Width` places from where
// it reads: the bit of each place whose character is the needle's first and
// whose character count - 1 further on is the needle's last, and the bit of
// each place that holds the text's zero.
struct StepMasks {
  uint32_t candidates;
  uint32_t zeros;
};

// The vector search `Width` places a step from `at`, where `masks(place)`
// gives the step's masks: the first match, or null with `at` left where the
// steps stopped (after `last` when it met the text's zero). Each step reads
// text[at .. at + Width - 1] and text[at + count - 1 .. at + count + Width - 2],
// both within the text's first last + count characters.
template <size_t Width, class Masks>
[[gnu::always_inline]] inline const char* FindInSteps(const char* text, size_t last, const char* needle,
                                                      size_t count, size_t& at, Masks masks) {
  for (; at + Width - 1 <= last; at += Width) {
    auto [candidates, zeros] = masks(text + at);
    // A match cannot hold the zero: places before it may match, none after.
    if (zeros != 0)
      candidates &= (1u << __builtin_ctz(zeros)) - 1;
    for (; candidates != 0; candidates &= candidates - 1) {
      const char* place = text + at + static_cast<size_t>(__builtin_ctz(candidates));
      if (RestMatches(place, needle, count))
        return place;
    }
    if (zeros != 0) {
      at = last + 1;
      return nullptr;
    }
  }
  return nullptr;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The search 32 places a step, for processors with AVX2 (chosen at run time).
__attribute__((target("avx2"))) const char* FindBytesWide(const char* text, size_t last, const char* needle,
                                                         size_t count, size_t& at) {
  const __m256i firsts = _mm256_set1_epi8(needle[0]);
  const __m256i finals = _mm256_set1_epi8(needle[count - 1]);
  const __m256i zero = _mm256_setzero_si256();
  const auto masks = [&](const char* place) __attribute__((target("avx2"))) {
    const __m256i starts = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(place));
    const __m256i ends = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(place + count - 1));
    const __m256i both = _mm256_and_si256(_mm256_cmpeq_epi8(starts, firsts), _mm256_cmpeq_epi8(ends, finals));
    return StepMasks{static_cast<uint32_t>(_mm256_movemask_epi8(both)),
                     static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(starts, zero)))};
  };
  return FindInSteps<32>(text, last, needle, count, at, masks);
}
#endif

#ifdef __SSE2__
// The search 16 places a step.
const char* FindBytesNarrow(const char* text, size_t last, const char* needle, size_t count, size_t& at) {
  const __m128i firsts = _mm_set1_epi8(needle[0]);
  const __m128i finals = _mm_set1_epi8(needle[count - 1]);
  const __m128i zero = _mm_setzero_si128();
  const auto masks = [&](const char* place) {
    const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(place));
    const __m128i ends = _mm_loadu_si128(reinterpret_cast<const __m128i*>(place + count - 1));
    const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(starts, firsts), _mm_cmpeq_epi8(ends, finals));
    return StepMasks{static_cast<uint32_t>(_mm_movemask_epi8(both)),
                     static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(starts, zero)))};
  };
  return FindInSteps<16>(text, last, needle, count, at, masks);
}
#endif

// The first place where the needle of `count` (at least one) characters lies
// in the text's first `length` characters, stopping at the text's first zero;
// null when there is none. The text has at least length + 1 readable bytes.
// Thirty-two places are tried a step with AVX2, then sixteen with SSE2, then
// one: only where the needle's first and last characters both match is the
// rest compared.
const char* FindBytes(const char* text, size_t length, const char* needle, size_t count) {
  if (count > length)
    return nullptr;
  const size_t last = length - count; // the last place a match may start
  size_t at = 0;
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide) {
    if (const char* found = FindBytesWide(text, last, needle, count, at))
      return found;
  }
#endif
#ifdef __SSE2__
  if (const char* found = FindBytesNarrow(text, last, needle, count, at))
    return found;
#endif
  for (; at <= last && text[at] != '\0'; ++at) {
    if (text[at] == needle[0] && text[at + count - 1] == needle[count - 1] && RestMatches(text + at, needle, count))
      return text + at;
  }
  return nullptr;
}

char AsciiUpper(char character) {
  return (character >= 'a' && character <= 'z') ? static_cast<char>(character - 'a' + 'A') : character;
}

char AsciiLower(char character) {
  return (character >= 'A' && character <= 'Z') ? static_cast<char>(character - 'A' + 'a') : character;
}

// Qt switches the process locale to the environment's; printing runs in the C
// locale on this thread only, so "%f" always writes a decimal point.
int PrintInCLocale(char* buffer, size_t size, const char* format, va_list arguments) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  locale_t previous = uselocale(cLocale);
  int printed = std::vsnprintf(buffer, size, format, arguments);
  uselocale(previous);
  return printed;
}

// Qt's case folding of every Latin-1 character; all of them fold to a single
// UTF-16 unit ('\xb5' to U+03BC, so it sorts after '\xff' when case is ignored).
const std::array<char16_t, 256>& FoldTable() {
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> folded{};
    for (size_t code = 0; code < folded.size(); ++code)
      folded[code] = QChar(static_cast<char16_t>(code)).toCaseFolded().unicode();
    return folded;
  }();
  return table;
}

// The length of the common start of two texts within the first `limit`
// bytes, stopping early at a terminator both share: the first index below
// limit where the bytes differ or the left one is 0, or limit. Both texts must
// have at least `limit` readable bytes. Sixteen bytes a step where SSE2 is there.
#if defined(__x86_64__) && defined(__GNUC__)
// The same scan 32 bytes a step, for processors with AVX2 (chosen at run time).
__attribute__((target("avx2"))) size_t CommonStartWide(const char* left, const char* right, size_t limit) {
  const auto kept = [left, right](size_t at) __attribute__((target("avx2"))) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(left + at));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(right + at));
    return _mm256_min_epu8(a, _mm256_cmpeq_epi8(a, b));
  };
  const __m256i zero = _mm256_setzero_si256();
  size_t start = 0;
  for (; start + 128 <= limit; start += 128) {
    const __m256i all = _mm256_min_epu8(_mm256_min_epu8(kept(start), kept(start + 32)),
                                        _mm256_min_epu8(kept(start + 64), kept(start + 96)));
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(all, zero)) != 0)
      break;
  }
  for (; start + 32 <= limit; start += 32) {
    if (const int mask = _mm256_movemask_epi8(_mm256_cmpeq_epi8(kept(start), zero)); mask != 0)
      return start + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
  for (; start < limit; ++start) {
    if (left[start] != right[start] || left[start] == '\0')
      return start;
  }
  return limit;
}
#endif

size_t CommonStartNarrow(const char* left, const char* right, size_t limit) {
  size_t start = 0;
#ifdef __SSE2__
  // A byte of Kept is 0 exactly where the texts differ or the left one ends:
  // the equal-mask keeps the left byte where they agree and zeroes it elsewhere.
  const auto kept = [left, right](size_t at) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left + at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(right + at));
    return _mm_min_epu8(a, _mm_cmpeq_epi8(a, b));
  };
  const __m128i zero = _mm_setzero_si128();
  for (; start + 64 <= limit; start += 64) {
    const __m128i all = _mm_min_epu8(_mm_min_epu8(kept(start), kept(start + 16)),
                                     _mm_min_epu8(kept(start + 32), kept(start + 48)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(all, zero)) != 0)
      break; // the stop lies in these 64 bytes: found 16 at a time below
  }
  for (; start + 16 <= limit; start += 16) {
    if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(kept(start), zero)); mask != 0)
      return start + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; start < limit; ++start) {
    if (left[start] != right[start] || left[start] == '\0')
      return start;
  }
  return limit;
}

size_t CommonStart(const char* left, const char* right, size_t limit) {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool wide = __builtin_cpu_supports("avx2");
  if (wide && limit >= 32)
    return CommonStartWide(left, right, limit);
#endif
  return CommonStartNarrow(left, right, limit);
}

// Gives exactly what QString::compare gives for the two texts' Latin-1 forms,
// without building them: the difference of the first differing (folded)
// characters, else -1, 0 or 1 as one text is a start of the other. Both texts
// hold at least `limit` bytes before their terminators (or their own length,
// which ends in a terminator), so the common start is skipped without a read
// past either end: equal bytes are equal under folding too.
int32_t CompareLatin1From(const char* left, const char* right, size_t limit, int ignoreCase) {
  const size_t start = CommonStart(left, right, limit);
  auto l = reinterpret_cast<const unsigned char*>(left + start);
  auto r = reinterpret_cast<const unsigned char*>(right + start);
  if (ignoreCase) {
    const auto& fold = FoldTable();
    for (; *l && *r; ++l, ++r) {
      if (fold[*l] != fold[*r])
        return static_cast<int32_t>(fold[*l]) - static_cast<int32_t>(fold[*r]);
    }
  } else {
    for (; *l && *r; ++l, ++r) {
      if (*l != *r)
        return static_cast<int32_t>(*l) - static_cast<int32_t>(*r);
    }
  }
  return (*l ? 1 : 0) - (*r ? 1 : 0);
}

// CompareLatin1From without case folding, for texts shorter than the wide
// scan's step: the stop is found in one or two overlapping 16-byte steps and
// the result read there, without the general scan's set-up.
int32_t CompareShortExact(const char* left, const char* right, size_t limit) {
  size_t stop = limit;
#ifdef __SSE2__
  const auto differences = [left, right](size_t at) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(left + at));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(right + at));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(a, _mm_cmpeq_epi8(a, b)), _mm_setzero_si128())));
  };
  if (limit >= 16) {
    // The second step overlaps the first; both lie within the limit.
    if (const unsigned mask = differences(0); mask != 0)
      stop = static_cast<size_t>(__builtin_ctz(mask));
    else if (const unsigned last = differences(limit - 16); last != 0)
      stop = limit - 16 + static_cast<size_t>(__builtin_ctz(last));
  } else
#endif
  {
    for (size_t at = 0; at < limit; ++at) {
      if (left[at] != right[at] || left[at] == '\0') {
        stop = at;
        break;
      }
    }
  }
  const auto l = static_cast<unsigned char>(left[stop]);
  const auto r = static_cast<unsigned char>(right[stop]);
  if (l != 0 && r != 0)
    return static_cast<int32_t>(l) - static_cast<int32_t>(r);
  return (l ? 1 : 0) - (r ? 1 : 0);
}

int32_t CompareLatin1(const char* left, const char* right, int ignoreCase) {
  return CompareLatin1From(left, right, std::min(std::strlen(left), std::strlen(right)), ignoreCase);
}

bool IsSpace(char character) {
  return character == ' ' || (character >= '\t' && character <= '\r');
}

int32_t ClampedLength(qsizetype size) {
  return static_cast<int32_t>(std::min<qsizetype>(size, INT32_MAX - kGrowthStep));
}

} // namespace

// The header every empty string shares. Initialised at compile time, so it
// is there before any global string needs it and outlives every one of them;
// its own reference keeps the count above zero.
constinit XiStringData XiString::emptyHeader_{{}, XiString::emptyHeader_.shortText, 0, 0, kEmptyReferences, false, {}};

XiStringData* XiString::MakeData(const char* bytes, int32_t length, int32_t capacity) {
  XiStringData* data = nullptr;
  if (capacity <= XiStringData::kShortCapacity) {
    data = new XiStringData;
    data->text = data->shortText;
  } else {
    // Header and text in one block: the text starts right after the header.
    void* block = ::operator new(sizeof(XiStringData) + static_cast<size_t>(capacity) + 1);
    data = ::new (block) XiStringData;
    data->heapHeader = true;
    data->text = reinterpret_cast<char*>(data + 1);
  }
  if (bytes && length > 0)
    std::memcpy(data->text, bytes, static_cast<size_t>(length));
  data->text[length] = '\0';
  data->capacity = capacity;
  data->length = length;
  data->references = 1;
  return data;
}

char* XiString::OwnText(XiStringData* data) {
  return data->heapHeader ? reinterpret_cast<char*>(data + 1) : data->shortText;
}

void XiString::Destroy(XiStringData* data) {
  if (data->text != OwnText(data))
    std::free(data->text);
  if (!data->heapHeader) {
    delete data;
    return;
  }
  data->~XiStringData();
  ::operator delete(static_cast<void*>(data));
}

XiString::XiString(const char* text) : data_(nullptr) {
  if (!text) {
    data_ = ShareEmpty();
    return;
  }
  const auto length = static_cast<int32_t>(std::strlen(text));
  data_ = MakeData(text, length, length);
}

XiString::XiString(const QString& text) : XiString(text.toLatin1()) {}

XiString::XiString(const QByteArray& bytes) : data_(nullptr) {
  const int32_t length = ClampedLength(bytes.size());
  data_ = MakeData(bytes.constData(), length, length);
}

XiString& XiString::operator=(const char* text) {
  // The new header is made before the old is released: text may point into it.
  XiString incoming(text);
  return Assign(incoming);
}

void XiString::Release() {
  Adopt(ShareEmpty());
}

void XiString::Adopt(XiStringData* data) {
  XiStringData* old = data_;
  data_ = data;
  Unref(old);
}

void XiString::MakeOwn() {
  if (data_->references <= 1)
    return;
  Adopt(MakeData(data_->text, data_->length, data_->capacity));
}

const char* XiString::Find(const char* text) const {
  if (!text)
    return nullptr;
  if (*text == '\0')
    return data_->text;
  // The terminator at the length bounds the text; a caller that wrote past
  // it through CharAt without SyncLength gets the search of the whole text.
  if (data_->text[data_->length] != '\0')
    return XiStrStr(data_->text, text);
  return FindBytes(data_->text, static_cast<size_t>(data_->length), text, std::strlen(text));
}

const char* XiString::FindString(const XiString& other) const {
  return Find(other.data_->text);
}

XiString XiString::Mid(int32_t start, int32_t end) const {
  start = std::max(start, 0);
  end = std::min(end, data_->length - 1);
  if (end < start)
    return XiString();
  const int32_t count = end - start + 1;
  return XiString(MakeData(data_->text + start, count, count));
}

void XiString::WriteToStream(std::ostream& stream) const {
  stream << data_->text;
}

int32_t XiString::ToLong() const {
  const char* p = data_->text;
  while (IsSpace(*p))
    ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+')
    ++p;
  // Accumulate towards the sign's side so INT32_MIN is reachable; saturate beyond.
  const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p)
    value = std::min<int64_t>(value * 10 + (*p - '0'), limit);
  return static_cast<int32_t>(negative ? -value : value);
}

QString XiString::ToQString() const {
  return QString::fromLatin1(data_->text);
}

QByteArray XiString::ToQByteArray() const {
  return QByteArray(data_->text);
}

void XiString::Reserve(int32_t capacity, bool keep) {
  capacity = std::max(capacity, 0);
  MakeOwn();
  if (capacity == data_->capacity)
    return;
  const int32_t length = keep ? std::min(data_->length, capacity) : 0;
  // A pooled header's short buffer serves any capacity it can hold; a buffer
  // apart from the header is resized where it is.
  char* old = data_->text;
  char* own = OwnText(data_);
  const bool fitsOwn = !data_->heapHeader && capacity <= XiStringData::kShortCapacity;
  const auto size = static_cast<size_t>(capacity) + 1;
  char* buffer = nullptr;
  if (fitsOwn) {
    buffer = own;
    if (old != own) {
      std::memcpy(buffer, old, static_cast<size_t>(length));
      std::free(old);
    }
  } else if (old != own && keep) {
    buffer = ResizedBuffer(old, size);
  } else {
    buffer = ResizedBuffer(nullptr, size);
    std::memcpy(buffer, old, static_cast<size_t>(length));
    if (old != own)
      std::free(old);
  }
  buffer[length] = '\0';
  data_->text = buffer;
  data_->capacity = capacity;
  data_->length = length;
}

void XiString::GrowAndAppend(const char* bytes, int32_t count) {
  MakeOwn();
  if (count <= 0 || count > INT32_MAX - kGrowthStep - data_->length)
    return;
  // The bytes may lie in this string's own buffer, which growing replaces.
  const auto own = reinterpret_cast<uintptr_t>(data_->text);
  const auto address = reinterpret_cast<uintptr_t>(bytes);
  const bool inside = address >= own && address <= own + static_cast<uintptr_t>(data_->capacity);
  const uintptr_t offset = address - own;
  const int32_t length = data_->length + count;
  if (length > data_->capacity)
    Reserve(GrownCapacity(data_->capacity, length), true);
  if (inside)
    bytes = data_->text + offset;
  std::memmove(data_->text + data_->length, bytes, static_cast<size_t>(count));
  data_->length = length;
  data_->text[length] = '\0';
}

void XiString::AppendText(const char* text) {
  if (!text) {
    MakeOwn();
    return;
  }
  AppendBytes(text, static_cast<int32_t>(std::strlen(text)));
}

XiString XiString::Concat(const XiString& other) const {
  XiString result(MakeData(data_->text, data_->length, data_->length));
  result.Append(other);
  return result;
}

XiString XiString::ConcatText(const char* text) const {
  XiString result(MakeData(data_->text, data_->length, data_->length));
  result.AppendText(text);
  return result;
}

void XiString::Clear() {
  if (data_->references > 1) {
    Adopt(MakeData(nullptr, 0, data_->capacity));
    return;
  }
  data_->text[0] = '\0';
  data_->length = 0;
}

void XiString::MakeUpper() {
  MakeOwn();
  std::transform(data_->text, data_->text + data_->length, data_->text, AsciiUpper);
}

void XiString::MakeLower() {
  MakeOwn();
  std::transform(data_->text, data_->text + data_->length, data_->text, AsciiLower);
}

void XiString::SyncLength() {
  MakeOwn();
  data_->length = static_cast<int32_t>(strnlen(data_->text, static_cast<size_t>(data_->capacity)));
  data_->text[data_->length] = '\0';
}

// Prints into a working buffer of `bufferSize` bytes and returns a new header
// holding exactly the result. A result too long for the buffer is printed a
// second time into a buffer of its own size, so nothing is cut or overrun.
XiStringData* XiString::PrintToData(int32_t bufferSize, const char* format, va_list arguments) {
  va_list again;
  va_copy(again, arguments);
  char stackBuffer[kFormatBufferSize];
  std::unique_ptr<char[]> heapBuffer;
  char* buffer = stackBuffer;
  if (bufferSize > kFormatBufferSize) {
    heapBuffer = std::make_unique<char[]>(static_cast<size_t>(bufferSize));
    buffer = heapBuffer.get();
  }
  const int printed = PrintInCLocale(buffer, static_cast<size_t>(bufferSize), format, arguments);
  XiStringData* data = nullptr;
  if (printed < 0 || printed > INT32_MAX - kGrowthStep) {
    data = MakeData(nullptr, 0, 0);
  } else if (printed < bufferSize) {
    data = MakeData(buffer, printed, printed);
  } else {
    data = MakeData(nullptr, 0, printed);
    PrintInCLocale(data->text, static_cast<size_t>(printed) + 1, format, again);
    data->length = printed;
  }
  va_end(again);
  return data;
}

XiString& XiString::Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int32_t bufferSize = std::max(kFormatBufferSize, data_->capacity);
  // Released only after printing: an argument may be this string's own text.
  Adopt(PrintToData(bufferSize, format, arguments));
  va_end(arguments);
  return *this;
}

XiString& XiString::FormatV(const char* format, va_list arguments) {
  Adopt(PrintToData(kFormatBufferSize, format, arguments));
  return *this;
}

int32_t XiString::Compare(const XiString& other, int ignoreCase) const {
  if (data_ == other.data_)
    return 0;
  // Each buffer holds its length's bytes and a terminator; the scan stops at
  // an earlier terminator the way the texts are compared.
  const auto limit = static_cast<size_t>(std::min(data_->length, other.data_->length));
  if (ignoreCase == 0 && limit < 32)
    return CompareShortExact(data_->text, other.data_->text, limit);
  return CompareLatin1From(data_->text, other.data_->text, limit, ignoreCase);
}

int32_t XiString::CompareText(const char* text, int ignoreCase) const {
  if (!text)
    return IsEmpty() ? 0 : 1;
  return CompareLatin1(data_->text, text, ignoreCase);
}

bool XiString::Equals(const XiString& other) const {
  return data_ == other.data_ || std::strcmp(data_->text, other.data_->text) == 0;
}

bool XiString::EqualsText(const char* text) const {
  if (!text)
    return IsEmpty();
  return std::strcmp(data_->text, text) == 0;
}

bool XiString::MatchWildcard(const XiString& pattern, int mode) const {
  return MatchWildcardText(data_->text, pattern.data_->text, mode);
}

bool XiString::MatchWildcardText(const char* text, const char* pattern, int mode) {
  const bool upper = mode == 1;
  auto same = [upper](char a, char b) { return upper ? AsciiUpper(a) == AsciiUpper(b) : a == b; };
  const char* p = pattern;
  const char* s = text;
  const char* restartPattern = nullptr;
  const char* restartString = nullptr;
  for (;;) {
    if (*s == '\0') {
      while (*p == '*')
        ++p;
      return *p == '\0';
    }
    if (*p == '?') {
      ++p;
      ++s;
      continue;
    }
    if (*p != '*') {
      if (same(*p, *s)) {
        ++p;
        ++s;
      } else if (restartPattern) {
        p = std::exchange(restartPattern, nullptr);
        s = restartString;
      } else {
        return false;
      }
      continue;
    }
    if (p[1] == '*') {
      ++p;
      continue;
    }
    if (p[1] != '?' && !same(p[1], *s)) {
      ++s;
      continue;
    }
    restartPattern = p;
    restartString = s + 1;
    p += 2;
    ++s;
  }
}

XiString operator+(const XiString& left, const XiString& right) {
  return left.Concat(right);
}

XiString operator+(const XiString& left, const char* right) {
  return left.ConcatText(right);
}

std::ostream& operator<<(std::ostream& stream, const XiString& string) {
  string.WriteToStream(stream);
  return stream;
}

const char* XiStrChr(const char* text, int character) {
  return text ? std::strchr(text, character) : nullptr;
}

char* XiStrChr(char* text, int character) {
  return text ? std::strchr(text, character) : nullptr;
}

const char* XiStrStr(const char* text, const char* pattern) {
  return (text && pattern) ? std::strstr(text, pattern) : nullptr;
}

char* XiStrStr(char* text, const char* pattern) {
  return (text && pattern) ? std::strstr(text, pattern) : nullptr;
}
