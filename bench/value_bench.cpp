// Typed values against the standard library: number text both ways, sorting
// through Compare, and making and dropping small values.
#include "core/XiValue.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace {

// Measures what typed values cost beside plain standard types for text conversion, sorting,
// comparing, and creation and destruction. The generators use fixed seeds, so a value benchmark
// and its standard counterpart work on the same data, built before the timed loop starts. Between
// the two extremes stand sorts and comparisons over LayoutCell, which copy the memory shape of a
// value without its calls, and a sort of real values through plain pointers; together they split
// the cost into memory reads, handle moves and comparison work. Item counts use kCount, or kCount
// - 1 where neighbouring pairs are compared.
constexpr int32_t kCount = 1000000;

// The range stays inside int32_t, whose largest value is 2147483647, and gives mostly long texts:
// the longest, "-2000000000", has 11 characters.
std::vector<int32_t> LongNumbers() {
  std::mt19937 random(42);
  std::uniform_int_distribution<int32_t> pick(-2000000000, 2000000000);
  std::vector<int32_t> numbers(kCount);
  for (int32_t& number : numbers)
    number = pick(random);
  return numbers;
}

std::vector<double> DoubleNumbers() {
  std::mt19937 random(43);
  std::uniform_real_distribution<double> pick(-1e6, 1e6);
  std::vector<double> numbers(kCount);
  for (double& number : numbers)
    number = pick(random);
  return numbers;
}

void ValueLongTextRoundTrip(benchmark::State& state) {
  const std::vector<int32_t> numbers = LongNumbers();
  // The three values are made once and refilled for each number, so the loop measures conversion
  // and not the making of values.
  XiValue source = XiValue::InitFromLong(0);
  XiValue text = XiValue::InitFromText("");
  XiValue back = XiValue::InitFromLong(0);
  for (auto _ : state) {
    for (int32_t number : numbers) {
      // The type code tells how to read the pointer, so it has to match the type of number:
      // LongInt with an int32_t here, Double with a double in the benchmark below.
      source->SetFromTyped(XiTypeCode::LongInt, &number);
      ConvertValue(*source, *text);
      ConvertValue(*text, *back);
    }
    benchmark::DoNotOptimize(back.AsLong());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ValueLongTextRoundTrip)->Unit(benchmark::kMillisecond);

void StdLongTextRoundTrip(benchmark::State& state) {
  const std::vector<int32_t> numbers = LongNumbers();
  char buffer[16];
  int32_t back = 0;
  for (auto _ : state) {
    for (int32_t number : numbers) {
      // to_chars writes no terminating zero, so the end it returns is what tells from_chars where
      // the text stops. The buffer of 16 holds the longest text of 11 characters, which is why the
      // error code is not looked at.
      char* end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
      std::from_chars(buffer, end, back);
    }
    benchmark::DoNotOptimize(back);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(StdLongTextRoundTrip)->Unit(benchmark::kMillisecond);

void ValueDoubleTextRoundTrip(benchmark::State& state) {
  const std::vector<double> numbers = DoubleNumbers();
  XiValue source = XiValue::InitFromDouble(0);
  XiValue text = XiValue::InitFromText("");
  XiValue back = XiValue::InitFromDouble(0);
  for (auto _ : state) {
    for (double number : numbers) {
      source->SetFromTyped(XiTypeCode::Double, &number);
      ConvertValue(*source, *text); // "%.6f", the Double type's text
      ConvertValue(*text, *back);
    }
    benchmark::DoNotOptimize(back.AsDouble());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ValueDoubleTextRoundTrip)->Unit(benchmark::kMillisecond);

void StdDoubleTextRoundTrip(benchmark::State& state) {
  const std::vector<double> numbers = DoubleNumbers();
  char buffer[64];
  double back = 0;
  for (auto _ : state) {
    for (double number : numbers) {
      // Fixed notation with six decimals matches the text the value benchmark makes, so both parse
      // texts of the same form. Digits past the sixth are rounded away: 0.1234567 becomes
      // "0.123457", and back need not equal the number it came from.
      char* end = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed, 6).ptr;
      std::from_chars(buffer, end, back);
    }
    benchmark::DoNotOptimize(back);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(StdDoubleTextRoundTrip)->Unit(benchmark::kMillisecond);

// Only the sign of Compare counts. Equal values give 0 < 0, which is false, as std::sort requires
// of its ordering.
bool ValueLess(const XiValue& left, const XiValue& right) { return left->Compare(*right, kNullsFirst) < 0; }

void ValueSortDoubles(benchmark::State& state) {
  std::vector<XiValue> values;
  values.reserve(kCount);
  for (double number : DoubleNumbers())
    values.push_back(XiValue::InitFromDouble(number));
  for (auto _ : state) {
    // std::sort works in place, so each iteration needs a fresh unsorted copy; otherwise the
    // second would time sorting sorted data. The copy is part of the measured time, and it copies
    // handles, not the values behind them.
    std::vector<XiValue> sorted = values;
    std::sort(sorted.begin(), sorted.end(), ValueLess);
    benchmark::DoNotOptimize(sorted.front().Get());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ValueSortDoubles)->Unit(benchmark::kMillisecond);

void StdSortDoubles(benchmark::State& state) {
  const std::vector<double> numbers = DoubleNumbers();
  for (auto _ : state) {
    // This copy is timed too, and duplicates the numbers themselves, which the sort then moves
    // directly without following a pointer.
    std::vector<double> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    benchmark::DoNotOptimize(sorted.front());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(StdSortDoubles)->Unit(benchmark::kMillisecond);

// What the memory layout alone costs a sort of values: cells of a value's
// size, made one after the other as the values are, each pointing to a type
// record allocated apart (as each value's own type is), sorted through
// pointers. The first reads the number alone, the second the two type codes
// too, as a comparison of values must once a Double payload may read as a
// Numeric; neither calls anything.
struct LayoutType {
  void* table = nullptr;
  int32_t count = 1;
  void* name = nullptr;
  // Starts equal to LayoutCell's payloadCode, so the mismatch branch of the sort that reads types
  // is never taken; the codes are loaded and compared, but the order still comes from the numbers.
  XiTypeCode code = XiTypeCode::Double;
  int32_t fields[4] = {};
  void* elementType = nullptr;
  void* classDef = nullptr;
};

// Stands in for a value in memory. Owning its type record through unique_ptr makes a cell movable
// but not copyable, so the sorts work on pointers to cells.
struct LayoutCell {
  void* table = nullptr;
  int32_t count = 1;
  uint8_t isNull = 0;
  uint8_t isSet = 1;
  std::unique_ptr<LayoutType> type;
  XiTypeCode payloadCode = XiTypeCode::Double;
  int32_t fields[3] = {};
  double number = 0;
};
// Compares total sizes only. When a field is added to XiValueImp and its size changes, the build
// stops here until LayoutCell follows.
static_assert(sizeof(LayoutCell) == sizeof(XiValueImp), "a cell is laid out as a value");

std::vector<LayoutCell> LayoutCells() {
  std::vector<LayoutCell> cells(kCount);
  const std::vector<double> numbers = DoubleNumbers();
  for (size_t index = 0; index < cells.size(); ++index) {
    // The cells already sit side by side in the vector; allocating each record here, one by one,
    // puts it elsewhere on the heap, so reading a type code means following one more pointer.
    cells[index].type = std::make_unique<LayoutType>();
    cells[index].number = numbers[index];
  }
  return cells;
}

// The pointers lead into the vector's own storage, so the caller must keep cells alive and
// unresized while using them. Both callers hold it as a const local.
std::vector<const LayoutCell*> CellPointers(const std::vector<LayoutCell>& cells) {
  std::vector<const LayoutCell*> pointers;
  pointers.reserve(cells.size());
  for (const LayoutCell& cell : cells)
    pointers.push_back(&cell);
  return pointers;
}

// ReadTypes is settled at compile time: with false the type check is not compiled in at all, so
// the plain sort carries no trace of it.
template <bool ReadTypes>
void PointerSortDoubles(benchmark::State& state) {
  const std::vector<LayoutCell> cells = LayoutCells();
  const std::vector<const LayoutCell*> pointers = CellPointers(cells);
  for (auto _ : state) {
    std::vector<const LayoutCell*> sorted = pointers;
    std::sort(sorted.begin(), sorted.end(), [](const LayoutCell* left, const LayoutCell* right) {
      if constexpr (ReadTypes) {
        // Both codes are Double in each cell, so control falls through to the numbers. Returning a
        // different answer on a mismatch keeps the compiler from dropping the loads, which are
        // what this variant measures.
        if (left->type->code != left->payloadCode || right->type->code != right->payloadCode)
          return left < right;
      }
      return left->number < right->number;
    });
    benchmark::DoNotOptimize(sorted.front());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
// Both instances come from one template, so explicit names keep them apart and readable in the
// report.
BENCHMARK(PointerSortDoubles<false>)->Name("PointerSortDoubles")->Unit(benchmark::kMillisecond);
BENCHMARK(PointerSortDoubles<true>)->Name("PointerSortDoublesReadingTypes")->Unit(benchmark::kMillisecond);

// The values of ValueSortDoubles sorted through plain pointers instead of
// counted handles: what moving handles costs the sort beside the comparisons.
void ValuePointerSortDoubles(benchmark::State& state) {
  std::vector<XiValue> values;
  values.reserve(kCount);
  for (double number : DoubleNumbers())
    values.push_back(XiValue::InitFromDouble(number));
  std::vector<const XiValueImp*> pointers;
  pointers.reserve(kCount);
  // The pointers hold no count of their own; values keeps the objects alive and must outlast the
  // loop. Sorting then swaps bare pointers and leaves the counts untouched.
  for (const XiValue& value : values)
    pointers.push_back(value.Get());
  for (auto _ : state) {
    std::vector<const XiValueImp*> sorted = pointers;
    std::sort(sorted.begin(), sorted.end(),
              [](const XiValueImp* left, const XiValueImp* right) { return left->Compare(*right, kNullsFirst) < 0; });
    benchmark::DoNotOptimize(sorted.front());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ValuePointerSortDoubles)->Unit(benchmark::kMillisecond);

// Comparing neighbours one after the other: the cost of one comparison,
// without the scattered reads of a sort.
void ValueCompareDoubles(benchmark::State& state) {
  std::vector<XiValue> values;
  values.reserve(kCount);
  for (double number : DoubleNumbers())
    values.push_back(XiValue::InitFromDouble(number));
  for (auto _ : state) {
    int64_t sum = 0;
    // Stops one short so that index + 1 stays in range: 1,000,000 values give 999,999 pairs, hence
    // kCount - 1 in the item count. Summing the results keeps each comparison in use.
    for (int32_t index = 0; index + 1 < kCount; ++index)
      sum += values[index]->Compare(*values[index + 1], kNullsFirst);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (kCount - 1));
}
BENCHMARK(ValueCompareDoubles)->Unit(benchmark::kMillisecond);

// The neighbour comparisons over cells laid out as values, each reading its
// own type record as a comparison of Doubles must once a Double payload may
// read as a Numeric: the memory that comparison reads, without anything else
// it does.
void PointerCompareDoublesReadingTypes(benchmark::State& state) {
  const std::vector<LayoutCell> cells = LayoutCells();
  const std::vector<const LayoutCell*> pointers = CellPointers(cells);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t index = 0; index + 1 < kCount; ++index) {
      const LayoutCell* left = pointers[index];
      const LayoutCell* right = pointers[index + 1];
      // Never true for these cells, whose codes are all Double, but testing it forces a read of
      // both type records before the numbers.
      if (left->type->code == XiTypeCode::Numeric || right->type->code == XiTypeCode::Numeric)
        continue;
      // Three-way result in the manner of Compare: 3.0 against 5.0 adds -1, the reverse adds 1,
      // and equal numbers add 0.
      sum += left->number < right->number ? -1 : (right->number < left->number ? 1 : 0);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (kCount - 1));
}
BENCHMARK(PointerCompareDoublesReadingTypes)->Unit(benchmark::kMillisecond);

void StdCompareDoubles(benchmark::State& state) {
  const std::vector<double> numbers = DoubleNumbers();
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t index = 0; index + 1 < kCount; ++index) {
      const double left = numbers[index];
      const double right = numbers[index + 1];
      // Forces each left number to be produced on its own, which hinders the compiler from folding
      // the loop into vector operations; the aim is the cost of single comparisons.
      benchmark::DoNotOptimize(left);
      sum += left < right ? -1 : (right < left ? 1 : 0);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * (kCount - 1));
}
BENCHMARK(StdCompareDoubles)->Unit(benchmark::kMillisecond);

std::vector<std::string> Words() {
  std::mt19937 random(44);
  // The distribution draws int because the standard does not allow char as its type; the result is
  // cast back when stored. Both bounds are included, so words have 3 to 16 letters.
  std::uniform_int_distribution<int> letter('a', 'z');
  std::uniform_int_distribution<int> length(3, 16);
  std::vector<std::string> words(kCount);
  for (std::string& word : words) {
    word.resize(static_cast<size_t>(length(random)));
    for (char& character : word)
      character = static_cast<char>(letter(random));
  }
  return words;
}

void ValueSortTexts(benchmark::State& state) {
  std::vector<XiValue> values;
  values.reserve(kCount);
  // The temporary vector from Words() lives until the loop ends, so c_str() stays valid during
  // each step. The words hold letters only, so no embedded zero cuts a text short.
  for (const std::string& word : Words())
    values.push_back(XiValue::InitFromText(word.c_str()));
  for (auto _ : state) {
    std::vector<XiValue> sorted = values;
    std::sort(sorted.begin(), sorted.end(), ValueLess);
    benchmark::DoNotOptimize(sorted.front().Get());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ValueSortTexts)->Unit(benchmark::kMillisecond);

void StdSortStrings(benchmark::State& state) {
  const std::vector<std::string> words = Words();
  for (auto _ : state) {
    // Copies the characters of each word within the timed part, whereas the value sort copies
    // handles; the two figures differ in this as well as in the comparisons.
    std::vector<std::string> sorted = words;
    std::sort(sorted.begin(), sorted.end());
    benchmark::DoNotOptimize(sorted.front().data());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(StdSortStrings)->Unit(benchmark::kMillisecond);

void ValueMakeAndDrop(benchmark::State& state) {
  for (auto _ : state) {
    for (int32_t index = 0; index < kCount; ++index) {
      // The handle goes out of scope at the end of each step, so making and dropping are timed
      // together. Passing the pointer to DoNotOptimize keeps the object from being optimised away.
      XiValue value = XiValue::InitFromLong(index);
      benchmark::DoNotOptimize(value.Get());
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ValueMakeAndDrop)->Unit(benchmark::kMillisecond);

using Variant = std::variant<int32_t, double, std::string>;

void VariantMakeAndDrop(benchmark::State& state) {
  for (auto _ : state) {
    for (int32_t index = 0; index < kCount; ++index) {
      // The int32_t index selects the first alternative, which is stored inside the variant, so no
      // heap allocation takes place.
      Variant value(index);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(VariantMakeAndDrop)->Unit(benchmark::kMillisecond);

// A value is a shared heap object; this is the like-for-like variant.
void SharedVariantMakeAndDrop(benchmark::State& state) {
  for (auto _ : state) {
    for (int32_t index = 0; index < kCount; ++index) {
      // make_shared typically places the count and the variant in one allocation, so each step
      // costs one heap allocation and one release.
      auto value = std::make_shared<Variant>(index);
      benchmark::DoNotOptimize(value.get());
    }
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(SharedVariantMakeAndDrop)->Unit(benchmark::kMillisecond);

} // namespace
