// On the private MariaDB server (scripts/mariadb-server), each against the same
// statements through the MariaDB client library directly:
// - 10,000 one-row transactions through the ODBC database (begin, INSERT, commit
//   on the driver manager; the baseline: autocommit off, INSERT, commit,
//   read-committed isolation, autocommit on);
// - 10,000 numbered inserts through an ODBC table in one transaction (the
//   sequence row counted on and read back, then the INSERT);
// - 1,000 reads by key over a table of 100,000 rows;
// - 1,000 seeks of an ODBC cursor over those 100,000 rows in key order (a binary
//   search of absolute fetches; the baseline: the same search over the client
//   library's stored result, positioned with mysql_data_seek);
// - fetching 100,000 rows of 10 columns through an ODBC table's cursor.
// Start the server first: eval "$(scripts/mariadb-server)". Build without
// sanitizers for figures worth comparing.
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbDomain.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/odbc/XiDbODBCTable.h"
#include "database/odbc/XiDbODBCTableRange.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QFile>

#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Measures the ODBC database layer against plain SQL sent over the MariaDB client library. Each
// benchmark takes the server's settings from the environment and opens a Direct connection, which
// makes a database named after the process; the ODBC ones then open that same database through the
// data source. Tables that are only read are filled over Direct before the timing, by the same
// function for both sides of a pair. A failure is reported through the benchmark state and ends
// the function, and a run that gets to its end drops the database.
constexpr int32_t kTransactions = 10000;
constexpr int32_t kInserts = 10000;
// Must stay a multiple of 1,000, because the tables are filled in statements of 1,000 rows: 1,500
// here would store 2,000 rows.
constexpr int32_t kStoredRows = 100000;
constexpr int32_t kSeeks = 1000;

struct Server {
  std::string dataSource;
  std::string user;
  std::string password;
  unsigned port = 0;
  // Stays false unless all the settings were found and the password file could be read; callers
  // test it before they connect.
  bool valid = false;
};

Server FromEnvironment() {
  Server server;
  const char* dataSource = std::getenv("KR_MARIADB_DSN");
  const char* user = std::getenv("KR_MARIADB_USER");
  const char* passwordFile = std::getenv("KR_MARIADB_PASSWORD_FILE");
  const char* port = std::getenv("KR_MARIADB_PORT");
  if (!dataSource || !user || !passwordFile || !port)
    return server;
  QFile file(passwordFile);
  if (!file.open(QIODevice::ReadOnly))
    return server;
  // Trimming drops the line end that usually closes a text file, which would otherwise count as
  // part of the password.
  server = {dataSource, user, file.readAll().trimmed().toStdString(), static_cast<unsigned>(std::atoi(port)), true};
  return server;
}

//! A client-library connection to the server, in a database of the benchmark's own.
class Direct {
public:
  Direct(const Server& server, const std::string& database) : connection_(mysql_init(nullptr)) {
    // No database is named in the connect, as it may not exist yet. The result is null on failure,
    // and the handle stays usable for reading the error.
    connected_ = mysql_real_connect(connection_, "127.0.0.1", server.user.c_str(), server.password.c_str(), nullptr,
                                    server.port, nullptr, 0) != nullptr;
    // The chain stops at the first failure, so no statement is sent over a failed connection. USE
    // selects the database for all later statements, and items is made anew so that rows of an
    // earlier benchmark in this process do not stay in it.
    connected_ = connected_ && Run("CREATE DATABASE IF NOT EXISTS `" + database + "`") &&
                 Run("USE `" + database + "`") && Run("DROP TABLE IF EXISTS items") &&
                 Run("CREATE TABLE items (n INTEGER) ENGINE=InnoDB");
  }
  ~Direct() { mysql_close(connection_); }
  // A copy would hold the same handle, and both destructors would close it.
  Direct(const Direct&) = delete;
  Direct& operator=(const Direct&) = delete;

  bool IsConnected() const { return connected_; }
  const char* Error() { return mysql_error(connection_); }
  // Success only means that the server accepted the statement. After a SELECT the rows must be
  // taken with Result before the next statement, or the client library refuses it as out of sync.
  bool Run(const std::string& text) { return mysql_query(connection_, text.c_str()) == 0; }
  //! The rows of the last query that returned some; the caller frees them.
  MYSQL_RES* Result() { return mysql_store_result(connection_); }
  //! One transaction of one row, as the ODBC database runs it.
  bool Transaction(int32_t number) {
    // Autocommit goes off first, so that the INSERT opens a transaction that lasts until the
    // commit. The isolation level set afterwards applies to the session's next transactions. Each
    // of the five steps is a trip to the server, so dropping one would make the baseline cheaper
    // than the work it stands for.
    return mysql_autocommit(connection_, 0) == 0 && Run("INSERT INTO items VALUES (" + std::to_string(number) + ")") &&
           mysql_commit(connection_) == 0 && Run("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED") &&
           mysql_autocommit(connection_, 1) == 0;
  }

private:
  MYSQL* connection_;
  bool connected_ = false;
};

// The process id keeps two runs at the same time apart, while all calls within one process give
// the same name, on which both connections and the final DROP rely.
std::string BenchDatabase() { return "krtest_bench_" + std::to_string(::getpid()); }

void BM_OdbcOneRowTransactions(benchmark::State& state) {
  const Server server = FromEnvironment();
  if (!server.valid) {
    state.SkipWithError("no MariaDB server: eval \"$(scripts/mariadb-server)\" first");
    return;
  }
  Direct setup(server, BenchDatabase()); // makes the database and its table
  if (!setup.IsConnected()) {
    state.SkipWithError(setup.Error());
    return;
  }
  XiHandle<XiDbODBCDatabaseImp> database(new XiDbODBCDatabaseImp());
  database->SetName("Bench");
  if (!database->Open(server.dataSource.c_str(), server.user.c_str(), server.password.c_str(),
                      BenchDatabase().c_str())) {
    state.SkipWithError(database->GetErrorRef()->GetMessage().GetText());
    return;
  }
  // The number runs on over the passes: with three passes of 10,000 the rows hold 1 to 30,000.
  int32_t number = 0;
  for (auto _ : state) {
    for (int32_t index = 0; index < kTransactions; ++index) {
      const XiString insert = XiString().Format("INSERT INTO items VALUES (%d)", ++number);
      // Each step runs only if the one before succeeded, so the INSERT is not sent outside a
      // transaction.
      if (!database->BeginTransaction(false) || !database->IsInTransaction(true) ||
          !database->ExecuteStatement(insert) || !database->CommitTransaction(true)) {
        state.SkipWithError(database->GetErrorRef()->GetMessage().GetText());
        return;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kTransactions);
  (void)database->Close(false);
  (void)setup.Run("DROP DATABASE `" + BenchDatabase() + "`");
}

void BM_ClientLibraryOneRowTransactions(benchmark::State& state) {
  const Server server = FromEnvironment();
  if (!server.valid) {
    state.SkipWithError("no MariaDB server: eval \"$(scripts/mariadb-server)\" first");
    return;
  }
  Direct direct(server, BenchDatabase());
  if (!direct.IsConnected()) {
    state.SkipWithError(direct.Error());
    return;
  }
  int32_t number = 0;
  for (auto _ : state) {
    for (int32_t index = 0; index < kTransactions; ++index) {
      if (!direct.Transaction(++number)) {
        state.SkipWithError(direct.Error());
        return;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kTransactions);
  (void)direct.Run("DROP DATABASE `" + BenchDatabase() + "`");
}

XiDbField TypedField(const char* name, XiTypeCode code, int32_t length = 0) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  // The default length 0 leaves the domain's own length alone, as for the number fields; the text
  // fields pass 20 to match CHAR(20).
  if (length > 0)
    domain->SetLength(length);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! An ODBC database over the benchmark's database with the table Parts (Id
//! numbered through the sequence table, Name), created by the open.
struct OdbcParts {
  // Declared before the table, whose initialiser takes a pointer to the database; members are
  // initialised in the order of their declaration.
  XiHandle<XiDbODBCDatabaseImp> database{new XiDbODBCDatabaseImp()};
  XiHandle<XiDbODBCTableImp> table{new XiDbODBCTableImp(database.Get())};

  // The fields come before the key, which looks up Id by name, and the table joins the database
  // before the open. The seek benchmarks fill Parts beforehand, so there the open meets a table
  // that already exists.
  bool Open(const Server& server) {
    database->SetName("Bench");
    table->SetName("Parts");
    XiDbKey key(new XiDbKeyImp("Primary", false));
    if (!table->AddField(TypedField("Id", XiTypeCode::LongInt), true) ||
        !table->AddField(TypedField("Name", XiTypeCode::String, 20), true))
      return false;
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Id"), false)));
    key->SetSequential(true);
    return table->AddKey(key) && database->AddTable(XiDbTable(table.Get())) &&
           database->Open(server.dataSource.c_str(), server.user.c_str(), server.password.c_str(),
                          BenchDatabase().c_str());
  }
  // A positive id makes a row to look up; 0 leaves the key null, for an insert that numbers the
  // row itself. Stored ids start at 1, so 0 is free for this. The values are changed through what
  // GetValue returns and not set back, so this rests on the column sharing its value.
  XiDbRow Row(int32_t id) {
    XiDbRow row = XiDbRowImp::MakeForTable(*table);
    XiValue key = row->ColumnAt(0)->GetValue();
    if (id > 0)
      key.CopyFrom(XiValue::InitFromInt(id));
    else
      key->SetNull(true);
    XiValue(row->ColumnAt(1)->GetValue()).CopyFrom(XiValue::InitFromText("part"));
    return row;
  }
};

//! Server, a fresh benchmark database, or a skip.
bool Prepare(benchmark::State& state, Server& server, std::unique_ptr<Direct>& direct) {
  // Both results go to the caller, who keeps the connection as long as the benchmark runs. Without
  // settings `direct` stays null, so a caller must not use it unchecked after a false.
  server = FromEnvironment();
  if (!server.valid) {
    state.SkipWithError("no MariaDB server: eval \"$(scripts/mariadb-server)\" first");
    return false;
  }
  direct = std::make_unique<Direct>(server, BenchDatabase());
  // Direct clears only items; the parts and the sequence table go here, so that numbering and
  // filling do not meet rows of an earlier benchmark.
  if (!direct->IsConnected() || !direct->Run("DROP TABLE IF EXISTS Parts") ||
      !direct->Run("DROP TABLE IF EXISTS KestravaneSequence")) {
    state.SkipWithError(direct->Error());
    return false;
  }
  return true;
}

void BM_OdbcNumberedInserts(benchmark::State& state) {
  Server server;
  std::unique_ptr<Direct> direct;
  if (!Prepare(state, server, direct))
    return;
  OdbcParts parts;
  if (!parts.Open(server)) {
    state.SkipWithError(parts.database->GetErrorRef()->GetMessage().GetText());
    return;
  }
  // The transaction begins and is committed within the pass, so both are timed, spread over 10,000
  // inserts.
  for (auto _ : state) {
    if (!parts.database->BeginTransaction(false)) {
      state.SkipWithError(parts.database->GetErrorRef()->GetMessage().GetText());
      return;
    }
    for (int32_t index = 0; index < kInserts; ++index) {
      XiDbRow row = parts.Row(0);
      if (!parts.table->InsertRow(*row, false)) {
        state.SkipWithError(parts.table->GetErrorRef()->GetMessage().GetText());
        return;
      }
    }
    (void)parts.database->CommitTransaction(false);
  }
  state.SetItemsProcessed(state.iterations() * kInserts);
  (void)parts.database->Close(false);
  (void)direct->Run("DROP DATABASE `" + BenchDatabase() + "`");
}

void BM_ClientLibraryNumberedInserts(benchmark::State& state) {
  Server server;
  std::unique_ptr<Direct> direct;
  if (!Prepare(state, server, direct))
    return;
  // The sequence starts at 0 and is counted on before it is read, so the first row gets Id 1.
  if (!direct->Run("CREATE TABLE KestravaneSequence (table_name VARCHAR(200) UNIQUE, last_seq INTEGER)") ||
      !direct->Run("CREATE TABLE Parts (Id INTEGER PRIMARY KEY, Name CHAR(20))") ||
      !direct->Run("INSERT INTO KestravaneSequence VALUES ('Parts', 0)")) {
    state.SkipWithError(direct->Error());
    return;
  }
  for (auto _ : state) {
    bool ok = direct->Run("SET autocommit = 0");
    for (int32_t index = 0; ok && index < kInserts; ++index) {
      // The update comes first because it locks the sequence row until the commit: the number read
      // back is then this connection's own. From 0 the update makes 1, the select reads "1", and
      // the row goes in as Id 1.
      ok = direct->Run("UPDATE KestravaneSequence SET last_seq = last_seq + 1 WHERE table_name = 'Parts'") &&
           direct->Run("SELECT last_seq FROM KestravaneSequence WHERE table_name = 'Parts'");
      MYSQL_RES* result = ok ? direct->Result() : nullptr;
      MYSQL_ROW row = result ? mysql_fetch_row(result) : nullptr;
      // The text is copied because the row's memory belongs to the result, freed just below. A
      // missing row gives an empty string, which ends the loop as a failure.
      const std::string number = row && row[0] ? row[0] : "";
      if (result)
        mysql_free_result(result);
      ok = !number.empty() && direct->Run("INSERT INTO Parts (Id, Name) VALUES (" + number + ", 'part')");
    }
    // After a failed step the COMMIT is not sent.
    if (!ok || !direct->Run("COMMIT")) {
      state.SkipWithError(direct->Error());
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kInserts);
  (void)direct->Run("DROP DATABASE `" + BenchDatabase() + "`");
}

//! Fills Parts with the stored rows, numbered 1 to kStoredRows.
bool FillParts(Direct& direct) {
  if (!direct.Run("CREATE TABLE Parts (Id INTEGER PRIMARY KEY, Name CHAR(20))"))
    return false;
  // 100 statements of 1,000 rows each, the first with ids 1 to 1,000 and the last with 99,001 to
  // 100,000.
  for (int32_t first = 1; first <= kStoredRows; first += 1000) {
    std::string insert = "INSERT INTO Parts VALUES ";
    for (int32_t id = first; id < first + 1000; ++id)
      insert += (id > first ? ",(" : "(") + std::to_string(id) + ", 'part')";
    if (!direct.Run(insert))
      return false;
  }
  return true;
}

//! Times kSeeks seeks a round, over the stored ids in a scattered order; `seek` looks one id up and
//! returns false once it has reported a failure, which ends the timing. False on such a failure.
template <class Seek>
bool TimeSeeks(benchmark::State& state, Seek seek) {
  for (auto _ : state) {
    for (int32_t index = 0; index < kSeeks; ++index) {
      // 7919 shares no factor with 100,000, so the 1,000 ids of a round all differ and stay within
      // 1 to 100,000: index 0 gives 1, index 1 gives 7,920, index 13 gives 2,948. The largest
      // product, 999 * 7919 = 7,911,081, fits in 32 bits. Each round repeats the same order.
      if (!seek(1 + (index * 7919) % kStoredRows))
        return false;
    }
  }
  state.SetItemsProcessed(state.iterations() * kSeeks);
  return true;
}

void BM_OdbcSeeks(benchmark::State& state) {
  Server server;
  std::unique_ptr<Direct> direct;
  if (!Prepare(state, server, direct))
    return;
  OdbcParts parts;
  // The rows are stored before the ODBC side opens, so filling them is not timed.
  if (!FillParts(*direct) || !parts.Open(server)) {
    state.SkipWithError(direct->Error());
    return;
  }
  XiDbRow found = XiDbRowImp::MakeForTable(*parts.table);
  const bool timed = TimeSeeks(state, [&](int32_t id) {
    // The key row is built anew for each seek and is part of its time, as the baseline builds its
    // SELECT text; `found` is made once and reused. Index 0 is the primary key, the only one
    // OdbcParts adds.
    XiDbRow key = parts.Row(id);
    if (parts.table->ReadByKey(*parts.table->IndexAt(0), *key, *found, false))
      return true;
    state.SkipWithError("a stored row was not found");
    return false;
  });
  if (!timed)
    return;
  (void)parts.database->Close(false);
  (void)direct->Run("DROP DATABASE `" + BenchDatabase() + "`");
}

void BM_ClientLibrarySeeks(benchmark::State& state) {
  Server server;
  std::unique_ptr<Direct> direct;
  if (!Prepare(state, server, direct))
    return;
  if (!FillParts(*direct)) {
    state.SkipWithError(direct->Error());
    return;
  }
  const bool timed = TimeSeeks(state, [&](int32_t id) {
    const std::string select = "SELECT * FROM Parts WHERE Id = " + std::to_string(id);
    // A failed query leaves the result null, and a result without rows makes the fetch return
    // null; both count as not read. The result is freed before the next query in either case.
    MYSQL_RES* result = direct->Run(select) ? direct->Result() : nullptr;
    const bool read = result && mysql_fetch_row(result);
    if (result)
      mysql_free_result(result);
    if (!read)
      state.SkipWithError(direct->Error());
    return read;
  });
  if (!timed)
    return;
  (void)direct->Run("DROP DATABASE `" + BenchDatabase() + "`");
}

void BM_OdbcCursorSeeks(benchmark::State& state) {
  Server server;
  std::unique_ptr<Direct> direct;
  if (!Prepare(state, server, direct))
    return;
  OdbcParts parts;
  if (!FillParts(*direct) || !parts.Open(server)) {
    state.SkipWithError(direct->Error());
    return;
  }
  // Declared before the range made from it, so it is destroyed after the range.
  XiDbRangeArgumentsImp arguments;
  const XiDbRange range = parts.table->MakeRange(arguments);
  XiDbRow first = XiDbRowImp::MakeForTable(*parts.table);
  // The cursor is opened, placed on its first row and counted before the timing, so the seeks
  // start on a range known to hold all 100,000 rows.
  if (!range->IsScrollable() || !range->First(*first) || range->Count(false) != kStoredRows) {
    state.SkipWithError("the cursor does not scroll over the stored rows");
    return;
  }
  const bool timed = TimeSeeks(state, [&](int32_t id) {
    XiDbRow key = parts.Row(id);
    // The id in the key row is compared after the seek too, so a seek that returns true but leaves
    // another id there counts as a failure.
    if (range->Seek(*key, 0) && key->ColumnAt(0)->GetValue().AsLong() == id)
      return true;
    state.SkipWithError("a stored row was not found");
    return false;
  });
  if (!timed)
    return;
  (void)parts.database->Close(false);
  (void)direct->Run("DROP DATABASE `" + BenchDatabase() + "`");
}

void BM_ClientLibraryCursorSeeks(benchmark::State& state) {
  Server server;
  std::unique_ptr<Direct> direct;
  if (!Prepare(state, server, direct))
    return;
  // ORDER BY is needed because the search below relies on rising ids. The result is fetched once,
  // outside the timing, and serves all seeks.
  MYSQL_RES* result = FillParts(*direct) && direct->Run("SELECT * FROM Parts ORDER BY Id") ? direct->Result() : nullptr;
  if (!result) {
    state.SkipWithError(direct->Error());
    return;
  }
  // Signed, since `high` can drop to -1: at once for an empty result, or when the search runs off
  // the front.
  const int64_t count = static_cast<int64_t>(mysql_num_rows(result));
  const bool timed = TimeSeeks(state, [&](int32_t id) {
    int64_t low = 0;
    int64_t high = count - 1;
    bool found = false;
    // The wanted row, if stored, lies between `low` and `high`, both included. Row offset 0 holds
    // Id 1, so for id 7,920 the first probe at offset 49,999 reads 50,000 and the search goes on
    // in 0 to 49,998. Halving 100,000 rows takes at most 17 probes.
    while (low <= high && !found) {
      const int64_t middle = low + (high - low) / 2;
      mysql_data_seek(result, static_cast<my_ulonglong>(middle));
      MYSQL_ROW values = mysql_fetch_row(result);
      const int32_t at = values && values[0] ? std::atoi(values[0]) : 0;
      // The name is copied although the search does not need it, so each probe pays for reading a
      // whole row; DoNotOptimize keeps the copy from being dropped.
      benchmark::DoNotOptimize(std::string(values && values[1] ? values[1] : ""));
      found = at == id;
      if (at < id)
        low = middle + 1;
      else
        high = middle - 1;
    }
    if (!found)
      state.SkipWithError("a stored row was not found");
    return found;
  });
  // Freed before the result of the timing is looked at, so a failed search releases it as well.
  mysql_free_result(result);
  if (!timed)
    return;
  (void)direct->Run("DROP DATABASE `" + BenchDatabase() + "`");
}

// Columns 0 to 5 are numbers and 6 to 9 are texts; the loops that split at 6 and the list of names
// depend on this order.
constexpr int32_t kWideColumns = 10;

//! Fills Wide (Id and nine columns, five numbers and four texts) with the stored rows.
bool FillWide(Direct& direct) {
  if (!direct.Run("CREATE TABLE Wide (Id INTEGER PRIMARY KEY, N1 INTEGER, N2 INTEGER, N3 INTEGER, N4 INTEGER, "
                  "N5 INTEGER, T1 CHAR(20), T2 CHAR(20), T3 CHAR(20), T4 CHAR(20))"))
    return false;
  for (int32_t first = 1; first <= kStoredRows; first += 1000) {
    std::string insert = "INSERT INTO Wide VALUES ";
    for (int32_t id = first; id < first + 1000; ++id) {
      const std::string n = std::to_string(id);
      // Id and N1 to N5 all get the same number, and only T1 varies among the texts: row 7 is
      // (7,7,7,7,7,7,'text 7','text','more text','t').
      insert += (id > first ? ",(" : "(") + n + "," + n + "," + n + "," + n + "," + n + "," + n +
                ",'text " + n + "','text','more text','t')";
    }
    if (!direct.Run(insert))
      return false;
  }
  return true;
}

void BM_OdbcFetchRows(benchmark::State& state) {
  Server server;
  std::unique_ptr<Direct> direct;
  if (!Prepare(state, server, direct) || !direct->Run("DROP TABLE IF EXISTS Wide") || !FillWide(*direct)) {
    // The connection is null when Prepare found no server settings, hence the test before its
    // error is read.
    state.SkipWithError(direct ? direct->Error() : "no server");
    return;
  }
  XiHandle<XiDbODBCDatabaseImp> database(new XiDbODBCDatabaseImp());
  database->SetName("Bench");
  XiHandle<XiDbODBCTableImp> table(new XiDbODBCTableImp(database.Get()));
  table->SetName("Wide");
  const char* names[kWideColumns] = {"Id", "N1", "N2", "N3", "N4", "N5", "T1", "T2", "T3", "T4"};
  for (int32_t column = 0; column < kWideColumns; ++column)
    (void)table->AddField(column < 6 ? TypedField(names[column], XiTypeCode::LongInt)
                                     : TypedField(names[column], XiTypeCode::String, 20),
                          true);
  // This key is not made sequential, as no row is inserted through this table.
  XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Id"), false)));
  if (!table->AddKey(key) || !database->AddTable(XiDbTable(table.Get())) ||
      !database->Open(server.dataSource.c_str(), server.user.c_str(), server.password.c_str(),
                      BenchDatabase().c_str())) {
    state.SkipWithError(database->GetErrorRef()->GetMessage().GetText());
    return;
  }
  XiDbRow row = XiDbRowImp::MakeForTable(*table);
  for (auto _ : state) {
    // A new range for each pass puts the query into the timing, as the baseline sends its SELECT
    // each time; the row is reused for all fetches.
    XiDbRangeArgumentsImp arguments;
    const XiDbRange range = table->MakeRange(arguments);
    int32_t rows = 0;
    for (bool more = range->First(*row); more; more = range->Next(*row))
      ++rows;
    if (rows != kStoredRows) {
      state.SkipWithError("the cursor did not fetch every row");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kStoredRows);
  (void)database->Close(false);
  (void)direct->Run("DROP DATABASE `" + BenchDatabase() + "`");
}

void BM_ClientLibraryFetchRows(benchmark::State& state) {
  Server server;
  std::unique_ptr<Direct> direct;
  if (!Prepare(state, server, direct) || !direct->Run("DROP TABLE IF EXISTS Wide") || !FillWide(*direct)) {
    state.SkipWithError(direct ? direct->Error() : "no server");
    return;
  }
  for (auto _ : state) {
    // Storing the full result is timed too. A failed query gives null, so no row is counted and
    // the check below reports it.
    MYSQL_RES* result = direct->Run("SELECT * FROM Wide ORDER BY Id") ? direct->Result() : nullptr;
    int32_t rows = 0;
    int64_t sum = 0;
    // Each value turned into its number or kept as text, as the cursor does.
    for (MYSQL_ROW values = result ? mysql_fetch_row(result) : nullptr; values; values = mysql_fetch_row(result)) {
      // The values are used without a null test, which holds because FillWide gives every column a
      // value. The sum needs 64 bits: six times the numbers 1 to 100,000 come to 30,000,300,000.
      for (int32_t column = 0; column < 6; ++column)
        sum += std::atoi(values[column]);
      for (int32_t column = 6; column < kWideColumns; ++column)
        benchmark::DoNotOptimize(std::string(values[column]));
      ++rows;
    }
    if (result)
      mysql_free_result(result);
    benchmark::DoNotOptimize(sum);
    if (rows != kStoredRows) {
      state.SkipWithError(direct->Error());
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kStoredRows);
  (void)direct->Run("DROP DATABASE `" + BenchDatabase() + "`");
}

// The pass counts are fixed, so the library does not search for one by itself; three passes here
// already mean 30,000 transactions.
BENCHMARK(BM_OdbcOneRowTransactions)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClientLibraryOneRowTransactions)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OdbcNumberedInserts)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ClientLibraryNumberedInserts)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OdbcSeeks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClientLibrarySeeks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OdbcCursorSeeks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClientLibraryCursorSeeks)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OdbcFetchRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClientLibraryFetchRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
