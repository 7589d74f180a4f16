// Database rows: a million rows of 20 columns (LongInt, Double and VarString
// in turn) built, copied and compared, against rows kept as
// std::vector<std::variant<...>>. The object model's rows, columns, column
// variables, fields and values come from their block pools; the baseline
// holds its values inline. Build without sanitizers for figures worth comparing.
// Each case also runs on a tenth of the rows: the million-row copy and compare
// keep two million rows alive (about 10 GB), so on a shared machine run
// --benchmark_filter='/100000/' first.
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace {

// With the types taking turns, 20 columns make seven LongInt, seven Double and six VarString
// columns.
constexpr int32_t kColumns = 20;

//! A table whose storage the benchmark never touches.
class BenchTable : public XiDbTableImp {
  XI_CHAINED_IDENTITY(BenchTable, XiDbTableImp)
public:
  using XiDbTableImp::XiDbTableImp;
  XiDbRange MakeRange(XiDbRangeArgumentsImp&) override { return XiDbRange(); }
};

XI_DEFINE_IDENTITY(BenchTable)

XiTypeCode CodeOfColumn(int32_t column) {
  // FillRow and BuildVariantRows choose their values by the same column % 3. A change to the cycle
  // has to be made in all three places, or values no longer match their column's type.
  switch (column % 3) {
  case 0: return XiTypeCode::LongInt;
  case 1: return XiTypeCode::Double;
  default: return XiTypeCode::VarString;
  }
}

XiHandle<BenchTable> MakeBenchTable() {
  XiHandle<BenchTable> table(new BenchTable("Bench", nullptr));
  for (int32_t column = 0; column < kColumns; ++column) {
    // The type code is set on the domain, so each column gets a domain of its own.
    const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
    domain->SetTypeCode(CodeOfColumn(column));
    const std::string name = "C" + std::to_string(column);
    (void)table->AddField(XiDbField(new XiDbFieldImp(name.c_str(), XiValueType(domain.Get()))), true);
  }
  return table;
}

//! Texts of a few sizes, so that strings are neither all short nor all long.
const char* TextOf(int64_t row) {
  // The texts take 1, 8, 28 and 7 bytes in UTF-8. The 28-byte one is longer than the inline buffer
  // of the common std::string implementations, so it also brings in heap allocation.
  static const char* const kTexts[] = {"a", "customer", "a somewhat longer text value", "Zürich"};
  return kTexts[row % 4];
}

// Overwrites every cell of a row with values computed from the row number alone, so
// BuildVariantRows can produce the same data. Row 5 starts with 5, 2.5 and "Zürich" (5 + 2 = 7,
// and 7 % 4 = 3).
void FillRow(XiDbRowImp& row, int64_t number) {
  for (int32_t column = 0; column < kColumns; ++column) {
    XiValueImp& value = *row.ColumnAt(column)->GetValue();
    switch (column % 3) {
    // The largest value is 999,999 + 18, so the cast to 32 bits loses nothing at a million rows.
    case 0: value.CopyFrom(*XiValue::InitFromLong(static_cast<int32_t>(number + column))); break;
    case 1: value.CopyFrom(*XiValue::InitFromDouble(static_cast<double>(number) * 0.5)); break;
    default: value.CopyFrom(*XiValue::InitFromText(TextOf(number + column))); break;
    }
  }
}

std::vector<XiDbRow> BuildRows(XiDbTableImp& table, int64_t count) {
  std::vector<XiDbRow> rows;
  // Reserving up front keeps regrowth of the outer vector out of the measured time; the baseline
  // does the same.
  rows.reserve(static_cast<size_t>(count));
  for (int64_t number = 0; number < count; ++number) {
    rows.push_back(XiDbRowImp::MakeForTable(table));
    FillRow(*rows.back(), number);
  }
  return rows;
}

using Cell = std::variant<std::monostate, int32_t, double, std::string>;
using VariantRow = std::vector<Cell>;

std::vector<VariantRow> BuildVariantRows(int64_t count) {
  std::vector<VariantRow> rows;
  rows.reserve(static_cast<size_t>(count));
  for (int64_t number = 0; number < count; ++number) {
    // The new row starts as 20 monostate cells, which the loop then assigns one by one. The
    // reference stays valid for the whole pass because nothing is appended meanwhile.
    VariantRow& row = rows.emplace_back(kColumns);
    for (int32_t column = 0; column < kColumns; ++column) {
      switch (column % 3) {
      case 0: row[column] = static_cast<int32_t>(number + column); break;
      case 1: row[column] = static_cast<double>(number) * 0.5; break;
      default: row[column] = std::string(TextOf(number + column)); break;
      }
    }
  }
  return rows;
}

void BM_RowsBuild(benchmark::State& state) {
  const XiHandle<BenchTable> table = MakeBenchTable();
  for (auto _ : state) {
    // The rows are destroyed at the end of each iteration, so the time covers releasing them as
    // well as building them.
    std::vector<XiDbRow> rows = BuildRows(*table, state.range(0));
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_VariantRowsBuild(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<VariantRow> rows = BuildVariantRows(state.range(0));
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RowsCopy(benchmark::State& state) {
  const XiHandle<BenchTable> table = MakeBenchTable();
  // The source rows are built once before the loop; the timed part is copying them and freeing the
  // copies.
  const std::vector<XiDbRow> rows = BuildRows(*table, state.range(0));
  for (auto _ : state) {
    std::vector<XiDbRow> copies;
    copies.reserve(rows.size());
    for (const XiDbRow& row : rows)
      copies.push_back(XiDbRowImp::MakeCopyWithValues(*row));
    benchmark::DoNotOptimize(copies.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_VariantRowsCopy(benchmark::State& state) {
  const std::vector<VariantRow> rows = BuildVariantRows(state.range(0));
  for (auto _ : state) {
    // The vector's copy constructor copies deeply: each row gets its own cell storage and each
    // string its own text.
    std::vector<VariantRow> copies(rows);
    benchmark::DoNotOptimize(copies.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RowsCompare(benchmark::State& state) {
  const XiHandle<BenchTable> table = MakeBenchTable();
  const std::vector<XiDbRow> rows = BuildRows(*table, state.range(0));
  // The copies hold the same values as the rows, so a comparison finds no early difference to stop
  // at and has to go through all the columns. This is the most expensive case.
  std::vector<XiDbRow> copies;
  for (const XiDbRow& row : rows)
    copies.push_back(XiDbRowImp::MakeCopyWithValues(*row));
  for (auto _ : state) {
    int64_t equal = 0;
    // Rows and copies are paired by index. CompareValues returns 0 for equal rows, so the count
    // reaches the number of rows when all pairs match.
    for (size_t index = 0; index < rows.size(); ++index)
      equal += rows[index]->CompareValues(*copies[index]) == 0 ? 1 : 0;
    benchmark::DoNotOptimize(equal);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_VariantRowsCompare(benchmark::State& state) {
  const std::vector<VariantRow> rows = BuildVariantRows(state.range(0));
  const std::vector<VariantRow> copies(rows);
  for (auto _ : state) {
    int64_t equal = 0;
    // Vector equality compares the sizes, then cell by cell; two variants are equal only if they
    // hold the same alternative with equal values.
    for (size_t index = 0; index < rows.size(); ++index)
      equal += rows[index] == copies[index] ? 1 : 0;
    benchmark::DoNotOptimize(equal);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The full size; the registrations below also run a tenth of it, 100,000 rows. The argument
// reaches each benchmark as state.range(0).
constexpr int64_t kRows = 1000000;

// Three iterations are fixed for object rows and baseline alike, so the library makes no trial
// runs to find a count, each of which would repeat the costly setup of the copy and compare cases.
BENCHMARK(BM_RowsBuild)->Arg(kRows / 10)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VariantRowsBuild)->Arg(kRows / 10)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RowsCopy)->Arg(kRows / 10)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VariantRowsCopy)->Arg(kRows / 10)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RowsCompare)->Arg(kRows / 10)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VariantRowsCompare)->Arg(kRows / 10)->Arg(kRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
