// XiString against std::string and QByteArray on the same data: copy, assign,
// compare (exact and ignoring case), append, find and printf-style formatting.
// Copies and assignments of XiString should not depend on the text's size
// (one counter change); appending one character or a 16-byte chunk at a time
// should be linear and within twice std::string's time, and so should
// finding a 6-byte needle at the end of a text.
#include "core/XiString.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <string>
#include <strings.h>

namespace {

// Gives length - 1 times 'm' and then last: Text(4, 'a') is "mmma". Two texts of one length thus
// differ in their final character at most. A length of zero gives an empty text, for which back()
// must not be called.
std::string Text(int64_t length, char last = 'z') {
  std::string text(static_cast<size_t>(length), 'm');
  if (length > 0)
    text.back() = last;
  return text;
}

// One short, one middling and one 1 MiB text, to show whether the time grows with the size. With
// libstdc++, even 16 characters are one too many for std::string's in-place buffer, so each of its
// copies allocates.
void Sizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(16)->Arg(1024)->Arg(1 << 20);
}

// --- Copy: construct a second value from the first ------------------------------

void BM_Copy_XiString(benchmark::State& state) {
  const XiString source(Text(state.range(0)).c_str());
  for (auto _ : state) {
    // The time covers the copy's destruction too, as it goes out of scope in every round.
    XiString copy(source);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_Copy_XiString)->Apply(Sizes);

void BM_Copy_StdString(benchmark::State& state) {
  const std::string source = Text(state.range(0));
  for (auto _ : state) {
    // The baseline that does depend on the size: each round allocates and copies all characters.
    std::string copy(source);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_Copy_StdString)->Apply(Sizes);

void BM_Copy_QByteArray(benchmark::State& state) {
  const QByteArray source = QByteArray::fromStdString(Text(state.range(0)));
  for (auto _ : state) {
    // QByteArray shares its data implicitly, so this raises a reference count and copies no
    // characters, whatever the size.
    QByteArray copy(source);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_Copy_QByteArray)->Apply(Sizes);

// --- Assign: alternate between two sources into one target ----------------------

void BM_Assign_XiString(benchmark::State& state) {
  const XiString first(Text(state.range(0), 'a').c_str());
  const XiString second(Text(state.range(0), 'b').c_str());
  XiString target;
  for (auto _ : state) {
    // Two assignments per round, so the time shown is that of a pair. Alternating the sources
    // means the target never already holds the text it is given.
    target = first;
    target = second;
    benchmark::DoNotOptimize(target);
  }
}
BENCHMARK(BM_Assign_XiString)->Apply(Sizes);

void BM_Assign_StdString(benchmark::State& state) {
  const std::string first = Text(state.range(0), 'a');
  const std::string second = Text(state.range(0), 'b');
  std::string target;
  for (auto _ : state) {
    // The target lives outside the loop and keeps its capacity: after the first rounds this copies
    // characters but no longer allocates.
    target = first;
    target = second;
    benchmark::DoNotOptimize(target);
  }
}
BENCHMARK(BM_Assign_StdString)->Apply(Sizes);

void BM_Assign_QByteArray(benchmark::State& state) {
  const QByteArray first = QByteArray::fromStdString(Text(state.range(0), 'a'));
  const QByteArray second = QByteArray::fromStdString(Text(state.range(0), 'b'));
  QByteArray target;
  for (auto _ : state) {
    target = first;
    target = second;
    benchmark::DoNotOptimize(target);
  }
}
BENCHMARK(BM_Assign_QByteArray)->Apply(Sizes);

// --- Compare: two texts that differ in the last character -----------------------

void BM_Compare_XiString(benchmark::State& state) {
  // Equal up to the last character, so no comparison can stop early. The second argument of
  // Compare is 0 here for an exact comparison and 1 further down to ignore case.
  const XiString left(Text(state.range(0), 'a').c_str());
  const XiString right(Text(state.range(0), 'b').c_str());
  for (auto _ : state)
    benchmark::DoNotOptimize(left.Compare(right, 0));
}
BENCHMARK(BM_Compare_XiString)->Apply(Sizes);

void BM_Compare_StdString(benchmark::State& state) {
  const std::string left = Text(state.range(0), 'a');
  const std::string right = Text(state.range(0), 'b');
  for (auto _ : state)
    benchmark::DoNotOptimize(left.compare(right));
}
BENCHMARK(BM_Compare_StdString)->Apply(Sizes);

void BM_Compare_QByteArray(benchmark::State& state) {
  const QByteArray left = QByteArray::fromStdString(Text(state.range(0), 'a'));
  const QByteArray right = QByteArray::fromStdString(Text(state.range(0), 'b'));
  for (auto _ : state)
    benchmark::DoNotOptimize(left.compare(right));
}
BENCHMARK(BM_Compare_QByteArray)->Apply(Sizes);

// --- Compare ignoring case ------------------------------------------------------

void BM_CompareNoCase_XiString(benchmark::State& state) {
  const XiString left(Text(state.range(0), 'a').c_str());
  XiString right(Text(state.range(0), 'B').c_str());
  // Turns the right side into "MM...B" against "mm...a". Without this the leading letters would be
  // identical and the comparison would hardly have any case to ignore.
  right.MakeUpper();
  for (auto _ : state)
    benchmark::DoNotOptimize(left.Compare(right, 1));
}
BENCHMARK(BM_CompareNoCase_XiString)->Apply(Sizes);

// The route through Qt strings that XiString's results are defined by.
void BM_CompareNoCase_QStringFromLatin1(benchmark::State& state) {
  const std::string left = Text(state.range(0), 'a');
  std::string right = Text(state.range(0), 'B');
  // toupper is undefined for negative values other than EOF, hence the cast to unsigned char,
  // which keeps the loop valid for any character.
  for (char& c : right)
    c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  for (auto _ : state)
    benchmark::DoNotOptimize(QString::compare(QString::fromLatin1(left.c_str()), QString::fromLatin1(right.c_str()),
                                              Qt::CaseInsensitive));
}
BENCHMARK(BM_CompareNoCase_QStringFromLatin1)->Apply(Sizes);

void BM_CompareNoCase_StdString(benchmark::State& state) {
  // strcasecmp reads up to the terminating zero, which c_str() guarantees; it does not use the
  // lengths the strings know.
  const std::string left = Text(state.range(0), 'a');
  std::string right = Text(state.range(0), 'B');
  for (char& c : right)
    c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  for (auto _ : state)
    benchmark::DoNotOptimize(strcasecmp(left.c_str(), right.c_str()));
}
BENCHMARK(BM_CompareNoCase_StdString)->Apply(Sizes);

void BM_CompareNoCase_QByteArray(benchmark::State& state) {
  const QByteArray left = QByteArray::fromStdString(Text(state.range(0), 'a'));
  const QByteArray right = QByteArray::fromStdString(Text(state.range(0), 'B')).toUpper();
  for (auto _ : state)
    benchmark::DoNotOptimize(left.compare(right, Qt::CaseInsensitive));
}
BENCHMARK(BM_CompareNoCase_QByteArray)->Apply(Sizes);

// --- Append one character at a time up to the given length ----------------------

void AppendSizes(benchmark::internal::Benchmark* bench) {
  // Runs 1024, 4096 and so on in steps of four up to 1,048,576, and fits the times to a linear
  // growth. The fit needs SetComplexityN in every benchmark registered with this function.
  bench->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity(benchmark::oN);
}

void BM_AppendChar_XiString(benchmark::State& state) {
  for (auto _ : state) {
    // Starts empty in each round and reserves nothing, so the cost of growing the buffer again and
    // again is part of the measurement.
    XiString text;
    for (int64_t i = 0; i < state.range(0); ++i)
      text.AppendChar('x');
    benchmark::DoNotOptimize(text);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AppendChar_XiString)->Apply(AppendSizes);

void BM_AppendChar_StdString(benchmark::State& state) {
  for (auto _ : state) {
    // The yardstick for the limit of twice std::string's time: the same loop, also without a
    // reserve.
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i)
      text += 'x';
    benchmark::DoNotOptimize(text);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AppendChar_StdString)->Apply(AppendSizes);

void BM_AppendChar_QByteArray(benchmark::State& state) {
  for (auto _ : state) {
    QByteArray text;
    for (int64_t i = 0; i < state.range(0); ++i)
      text += 'x';
    benchmark::DoNotOptimize(text);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AppendChar_QByteArray)->Apply(AppendSizes);

// --- Append 16-byte chunks up to 1 MiB --------------------------------------------
// As bytes: the chunk is a string whose length is known (Append); as text: the
// chunk is a zero-terminated text whose length is counted at each append
// (AppendText), against std::string's append of a length and of a C string.

constexpr int64_t kChunkedLength = 1 << 20;
constexpr char kChunk[] = "0123456789abcdef";
// The loops below add 16 to length per append; a chunk of another size would make both the text's
// length and the reported bytes wrong.
static_assert(sizeof kChunk == 17, "a chunk is 16 bytes and its terminator");

void ChunkSizes(benchmark::internal::Benchmark* bench) {
  // Gives 4096, 65,536 and 1,048,576, all multiples of 16, so the loops end exactly on the wanted
  // length: 4096 takes 256 appends.
  bench->RangeMultiplier(16)->Range(1 << 12, kChunkedLength)->Complexity(benchmark::oN);
}

void BM_AppendChunks_XiString(benchmark::State& state) {
  // Made once outside the loop, so its length is already known at each append and only the
  // appending is timed.
  const XiString chunk(kChunk);
  for (auto _ : state) {
    XiString text;
    for (int64_t length = 0; length < state.range(0); length += 16)
      text.Append(chunk);
    benchmark::DoNotOptimize(text.GetText());
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AppendChunks_XiString)->Apply(ChunkSizes);

void BM_AppendChunks_StdString(benchmark::State& state) {
  const std::string chunk(kChunk);
  for (auto _ : state) {
    std::string text;
    for (int64_t length = 0; length < state.range(0); length += 16)
      text.append(chunk);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AppendChunks_StdString)->Apply(ChunkSizes);

void BM_AppendChunksAsText_XiString(benchmark::State& state) {
  const char* chunk = kChunk;
  for (auto _ : state) {
    XiString text;
    for (int64_t length = 0; length < state.range(0); length += 16) {
      // Hides from the compiler what chunk points to. Otherwise it could work out the length of
      // the constant text in advance, and the counting at each append, which is the point here,
      // would vanish.
      benchmark::DoNotOptimize(chunk);
      text.AppendText(chunk);
    }
    benchmark::DoNotOptimize(text.GetText());
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AppendChunksAsText_XiString)->Apply(ChunkSizes);

void BM_AppendChunksAsText_StdString(benchmark::State& state) {
  const char* chunk = kChunk;
  for (auto _ : state) {
    std::string text;
    for (int64_t length = 0; length < state.range(0); length += 16) {
      // The same barrier as for XiString; without it only this side might be spared the counting,
      // and the comparison would be uneven.
      benchmark::DoNotOptimize(chunk);
      text.append(chunk);
    }
    benchmark::DoNotOptimize(text.data());
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AppendChunksAsText_StdString)->Apply(ChunkSizes);

// --- Find a 6-byte needle at the end of a text -------------------------------------
// Words of a sentence over and over, the needle in the last six bytes: most
// of the text's letters start a partial match somewhere.

constexpr char kNeedle[] = "needle";

// Repeats the sentence until it is long enough, cuts it to make room for the needle and adds that,
// so the result has exactly the given length. For 64, two sentences of 58 characters are cut to
// 58, and the needle's six follow. The length must be 6 or more, or the subtraction wraps around.
std::string HaystackText(int64_t length) {
  static const std::string words = "the quick brown fox jumps over the lazy dog and then some ";
  std::string text;
  while (static_cast<int64_t>(text.size()) < length)
    text += words;
  text.resize(static_cast<size_t>(length) - (sizeof kNeedle - 1));
  return text + kNeedle;
}

void HaystackSizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(64)->Arg(1024)->Arg(1 << 16);
}

void BM_FindAtEnd_XiString(benchmark::State& state) {
  const XiString text(HaystackText(state.range(0)).c_str());
  const XiString needle(kNeedle);
  for (auto _ : state)
    benchmark::DoNotOptimize(text.FindString(needle));
  // Checked once, after the timing. FindString returns a pointer into the text, so the hit has to
  // lie 6 characters before the end: for 64, at offset 58. This also shows that no earlier partial
  // match was taken for the needle.
  if (text.FindString(needle) != text.GetText() + state.range(0) - 6)
    state.SkipWithError("the needle was not found at the end");
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FindAtEnd_XiString)->Apply(HaystackSizes);

void BM_FindTextAtEnd_XiString(benchmark::State& state) {
  const XiString text(HaystackText(state.range(0)).c_str());
  const char* needle = kNeedle;
  for (auto _ : state) {
    // Keeps the compiler from treating the needle as a known constant, so its length has to be
    // found at run time as for any C string.
    benchmark::DoNotOptimize(needle);
    benchmark::DoNotOptimize(text.Find(needle));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FindTextAtEnd_XiString)->Apply(HaystackSizes);

void BM_FindAtEnd_StdString(benchmark::State& state) {
  const std::string text = HaystackText(state.range(0));
  // Like the XiString needle, built before the loop with its length known, so the search alone is
  // timed.
  const std::string needle(kNeedle);
  for (auto _ : state)
    benchmark::DoNotOptimize(text.find(needle));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FindAtEnd_StdString)->Apply(HaystackSizes);

// --- Format a short record ------------------------------------------------------

constexpr const char* kFormat = "%s:%d:%.2f";

void BM_Format_XiString(benchmark::State& state) {
  XiString text;
  for (auto _ : state) {
    // Gives "column:42:3.25", 14 characters. The object is reused, so every round but the first
    // replaces an earlier result.
    text.Format(kFormat, "column", 42, 3.25);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_Format_XiString);

void BM_Format_StdString(benchmark::State& state) {
  std::string text;
  for (auto _ : state) {
    char buffer[1024];
    // The return value is the length without the terminator, here 14. It equals the number of
    // characters in the buffer only because the result fits into the 1024 bytes; for a cut-off
    // text it would be larger.
    const int printed = std::snprintf(buffer, sizeof buffer, kFormat, "column", 42, 3.25);
    text.assign(buffer, static_cast<size_t>(printed));
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_Format_StdString);

void BM_Format_QByteArray(benchmark::State& state) {
  QByteArray text;
  for (auto _ : state) {
    // Goes through a QString, so the time includes building UTF-16 text and converting it back to
    // bytes.
    text = QString::asprintf(kFormat, "column", 42, 3.25).toLatin1();
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_Format_QByteArray);

} // namespace
