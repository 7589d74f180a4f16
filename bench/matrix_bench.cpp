// The matrix list's cells: a window's matrix list over a file database of
// 40 customers (the rows), 20 months (the data columns) and their 800 sales
// (the cells, keyed by customer and month, with a foreign key onto each),
// every cell in view, against SQLite reading the same sales by key.
//
//   BM_MatrixOpen          the window built from its resource text and opened:
//                          a data column per month, then the first paint, which
//                          reads every cell's sale; closed again
//   BM_MatrixRepaint       the list manager paints the open list offscreen,
//                          asking for every visible cell: one keyed read of the
//                          sales per cell; counter: repaints per 16.7 ms frame
//                          (above 1 the list keeps up with the screen)
//   BM_SqliteKeyedSelects  the baseline: the same 800 sales read by a prepared
//                          SELECT ... WHERE customer = ? AND month = ?, bound,
//                          stepped and reset once a cell (journal and
//                          synchronous off, a file in the same folder);
//                          counter: passes of 800 selects per 16.7 ms frame
//
// Figures mean something only in a build without sanitizers.
#include "bench/BrowserListBenchSupport.h"
#include "client/browser/lists/matrix/XiBrMatrixList.h"
#include "database/model/XiDbForeignKey.h"
#include "xi/lm/LmDraw.h"
#include "xi/lm/LmRecord.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#ifdef KR_HAVE_SQLITE
#include <sqlite3.h>
#endif

#include <string>
#include <vector>

namespace {

constexpr int32_t kRows = 40;
constexpr int32_t kColumns = 20;
constexpr double kFrameMilliseconds = 16.7;

using browsertest::Pump;

const auto Value = &browsertest::AddValueProperty;
const auto Composite = &browsertest::AddCompositeProperty;

//! Window { Matrix { Rows { Table Own { Value } } Columns { Table Own { Heading } }
//! Cells { Table RowKey ColumnKey Cell { Value } } } }
const XiResCompositeProperty& Schema() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = Composite(top, "Window", 4000);
    const XiResCompositeProperty matrix = Composite(window, "Matrix", XiBrMatrixListImp::kTypeId);
    for (const XiResCompositeProperty& owner : {window, matrix}) {
      for (const auto& [name, id] : {std::pair{"Id", 1050}, {"Top", 1513}, {"Left", 1514}, {"Bottom", 1515},
                                     {"Right", 1516}})
        Value(owner, name, id, XiResKind::Short);
    }
    const XiResCompositeProperty rows = Composite(matrix, "Rows", XiBrMatrixListImp::kRowColumnId);
    Value(rows, "Table", 2033, XiResKind::Name);
    Value(Composite(rows, "Own", 3619), "Value", 3022, XiResKind::Expression);
    const XiResCompositeProperty columns = Composite(matrix, "Columns", XiBrMatrixListImp::kColumnTemplateId);
    Value(columns, "Table", 2033, XiResKind::Name);
    Value(Composite(columns, "Own", 3619), "Heading", 1065, XiResKind::Expression);
    const XiResCompositeProperty cells = Composite(matrix, "Cells", XiBrMatrixListImp::kCellsId);
    Value(cells, "Table", 2033, XiResKind::Name);
    Value(cells, "RowKey", XiBrMatrixListImp::kRowKeyId, XiResKind::Name);
    Value(cells, "ColumnKey", XiBrMatrixListImp::kColumnKeyId, XiResKind::Name);
    Value(Composite(cells, "Cell", XiBrMatrixListImp::kCellPropertiesId), "Value", 3022, XiResKind::Expression);
    return top;
  }();
  return root;
}

constexpr const char* kWindowText =
    "Window { Top( 0 ) Left( 0 ) Bottom( 1000 ) Right( 2400 ) Matrix { Id( 20 ) Top( 0 ) Left( 0 ) "
    "Bottom( 960 ) Right( 2380 ) Rows { Table( Shop.Customers ) Own { Value( Customers.Code ) } } "
    "Columns { Table( Shop.Months ) Own { Heading( Months.Name ) } } "
    "Cells { Table( Shop.Sales ) RowKey( Buyer ) ColumnKey( Period ) Cell { Value( Sales.Amount ) } } } }";

//! The amount of the customer's sale in the month.
int32_t AmountOf(int32_t customer, int32_t month) { return customer * 100 + month; }

//! A table of long fields keyed on the first `keyFields`, added to the database.
XiHandle<XiDbCDM2TableImp> AddTable(XiDbDatabaseImp& database, const char* name, std::vector<const char*> fields,
                                    int32_t keyFields) {
  const XiHandle<XiDbCDM2TableImp> table(new XiDbCDM2TableImp(name, &database));
  for (const char* field : fields)
    (void)table->AddField(listbench::LongField(field), true);
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  for (int32_t index = 0; index < keyFields; ++index)
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField(fields[size_t(index)]), false)));
  (void)table->AddKey(key);
  (void)database.AddTable(XiDbTable(table.Get()));
  return table;
}

//! The child's field as a foreign key of the name onto the parent's primary key.
void Link(XiDbTableImp& child, const char* field, XiDbTableImp& parent, const char* name) {
  const XiDbForeignKey key(new XiDbForeignKeyImp(name, nullptr));
  key->SetOwningTable(&child);
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(child.FindField(field), false)));
  key->SetReferencedTable(&parent);
  (void)child.AddForeignKey(key);
}

//! One row of long values inserted into the table.
void InsertLongs(XiDbTableImp& table, std::vector<int32_t> values) {
  const XiDbRow row = XiDbRowImp::MakeForTable(table);
  for (size_t index = 0; index < values.size(); ++index)
    row->ColumnAt(int32_t(index))->GetVariable()->SetValue(XiValue::InitFromLong(values[index]));
  (void)table.InsertRow(*row, false);
}

//! The browser application with the file database "Shop": Customers (Id, Code), Months (Id, Name) and
//! Sales (Customer, Month, Amount) with a sale for every customer and month; the matrix window opened.
class SalesMatrix : public listbench::FileDbList {
public:
  SalesMatrix() : FileDbList("bench_matrix", "KrMatrixBench", "Shop") {
    XiDbCDM2DatabaseImp& database = Database();
    const auto customers = AddTable(database, "Customers", {"Id", "Code"}, 1);
    const auto months = AddTable(database, "Months", {"Id", "Name"}, 1);
    const auto sales = AddTable(database, "Sales", {"Customer", "Month", "Amount"}, 2);
    Link(*sales, "Customer", *customers, "Buyer");
    Link(*sales, "Month", *months, "Period");
    (void)database.Create(XiString(folder_.filePath("sales").toUtf8().constData()), "", "", "");
    (void)database.BeginTransaction(false);
    for (int32_t customer = 1; customer <= kRows; ++customer)
      InsertLongs(*customers, {customer, 1000 + customer});
    for (int32_t month = 1; month <= kColumns; ++month)
      InsertLongs(*months, {month, 202600 + month});
    for (int32_t customer = 1; customer <= kRows; ++customer) {
      for (int32_t month = 1; month <= kColumns; ++month)
        InsertLongs(*sales, {customer, month, AmountOf(customer, month)});
    }
    (void)database.CommitTransaction(false);
    OpenWindow(kWindowText, Schema());
  }

  //! A window of its own, opened on the same database; empty when it did not open.
  static XiResWindow OpenAnother() { return listbench::OpenTextWindow(kWindowText, Schema()); }
  const QTemporaryDir& Folder() const { return folder_; }

private:
  QTemporaryDir folder_;
};

SalesMatrix& TheMatrix() {
  static SalesMatrix* matrix = new SalesMatrix(); // kept for the program's life: the host outlives every benchmark
  return *matrix;
}

//! The rows and columns the list manager shows: every visible cell is read by a repaint.
void CountVisible(benchmark::State& state, LM_RECORD* lm) {
  int32_t firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;
  (void)lm_get_visible_rows(lm, &firstRow, &lastRow);
  lm_get_visible_columns(lm, &firstColumn, &lastColumn);
  state.counters["visible_rows"] = double(lastRow - firstRow + 1);
  // The first column is the row headings: the others are data cells.
  state.counters["visible_data_columns"] = double(lastColumn - (firstColumn < 1 ? 1 : firstColumn) + 1);
}

void BM_MatrixOpen(benchmark::State& state) {
  (void)TheMatrix();
  for (auto _ : state) {
    XiResWindow window = SalesMatrix::OpenAnother();
    if (!window) {
      state.SkipWithError("the matrix window did not open");
      return;
    }
    Pump();
    state.PauseTiming();
    (void)window->Close(true);
    Pump();
    window.Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MatrixOpen)->Unit(benchmark::kMillisecond);

void BM_MatrixRepaint(benchmark::State& state) {
  LM_RECORD* lm = TheMatrix().Lm();
  for (auto _ : state)
    lm_paint(lm, 0);
  CountVisible(state, lm);
  state.counters["repaints_per_frame"] =
      benchmark::Counter(kFrameMilliseconds / 1000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MatrixRepaint)->Unit(benchmark::kMillisecond);

#ifdef KR_HAVE_SQLITE
void BM_SqliteKeyedSelects(benchmark::State& state) {
  sqlite3* db = nullptr;
  (void)sqlite3_open(TheMatrix().Folder().filePath("sales.sqlite").toUtf8().constData(), &db);
  for (const char* sql : {"PRAGMA journal_mode=OFF", "PRAGMA synchronous=OFF", "DROP TABLE IF EXISTS sales",
                          "CREATE TABLE sales (customer INTEGER, month INTEGER, amount INTEGER, "
                          "PRIMARY KEY (customer, month))",
                          "BEGIN"})
    (void)sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  (void)sqlite3_prepare_v2(db, "INSERT INTO sales VALUES (?, ?, ?)", -1, &insert, nullptr);
  for (int32_t customer = 1; customer <= kRows; ++customer) {
    for (int32_t month = 1; month <= kColumns; ++month) {
      (void)sqlite3_bind_int(insert, 1, customer);
      (void)sqlite3_bind_int(insert, 2, month);
      (void)sqlite3_bind_int(insert, 3, AmountOf(customer, month));
      (void)sqlite3_step(insert);
      (void)sqlite3_reset(insert);
    }
  }
  (void)sqlite3_finalize(insert);
  (void)sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt* select = nullptr;
  (void)sqlite3_prepare_v2(db, "SELECT amount FROM sales WHERE customer = ? AND month = ?", -1, &select, nullptr);
  int64_t total = 0;
  for (auto _ : state) {
    for (int32_t customer = 1; customer <= kRows; ++customer) {
      for (int32_t month = 1; month <= kColumns; ++month) {
        (void)sqlite3_bind_int(select, 1, customer);
        (void)sqlite3_bind_int(select, 2, month);
        if (sqlite3_step(select) == SQLITE_ROW)
          total += sqlite3_column_int(select, 0);
        (void)sqlite3_reset(select);
      }
    }
  }
  benchmark::DoNotOptimize(total);
  (void)sqlite3_finalize(select);
  (void)sqlite3_close(db);
  state.counters["passes_per_frame"] =
      benchmark::Counter(kFrameMilliseconds / 1000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SqliteKeyedSelects)->Unit(benchmark::kMillisecond);
#endif

} // namespace
