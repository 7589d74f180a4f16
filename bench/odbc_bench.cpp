// 10,000 one-row transactions on the private MariaDB server (scripts/mariadb-server):
// through the ODBC database (begin, INSERT, commit on the driver manager) and,
// as the baseline, the same statements through the MariaDB client library
// directly (autocommit off, INSERT, commit, read-committed isolation, autocommit
// on). Start the server first: eval "$(scripts/mariadb-server)". Build without
// sanitizers for figures worth comparing.
#include "database/model/XiDbContext.h"
#include "database/odbc/XiDbODBCDatabase.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <QFile>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr int32_t kTransactions = 10000;

struct Server {
  std::string dataSource;
  std::string user;
  std::string password;
  unsigned port = 0;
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
  server = {dataSource, user, file.readAll().trimmed().toStdString(), static_cast<unsigned>(std::atoi(port)), true};
  return server;
}

//! A client-library connection to the server, in a database of the benchmark's own.
class Direct {
public:
  Direct(const Server& server, const std::string& database) : connection_(mysql_init(nullptr)) {
    connected_ = mysql_real_connect(connection_, "127.0.0.1", server.user.c_str(), server.password.c_str(), nullptr,
                                    server.port, nullptr, 0) != nullptr;
    connected_ = connected_ && Run("CREATE DATABASE IF NOT EXISTS `" + database + "`") &&
                 Run("USE `" + database + "`") && Run("DROP TABLE IF EXISTS items") &&
                 Run("CREATE TABLE items (n INTEGER) ENGINE=InnoDB");
  }
  ~Direct() { mysql_close(connection_); }
  Direct(const Direct&) = delete;
  Direct& operator=(const Direct&) = delete;

  bool IsConnected() const { return connected_; }
  const char* Error() { return mysql_error(connection_); }
  bool Run(const std::string& text) { return mysql_query(connection_, text.c_str()) == 0; }
  //! One transaction of one row, as the ODBC database runs it.
  bool Transaction(int32_t number) {
    return mysql_autocommit(connection_, 0) == 0 && Run("INSERT INTO items VALUES (" + std::to_string(number) + ")") &&
           mysql_commit(connection_) == 0 && Run("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED") &&
           mysql_autocommit(connection_, 1) == 0;
  }

private:
  MYSQL* connection_;
  bool connected_ = false;
};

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
  int32_t number = 0;
  for (auto _ : state) {
    for (int32_t index = 0; index < kTransactions; ++index) {
      const XiString insert = XiString().Format("INSERT INTO items VALUES (%d)", ++number);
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

BENCHMARK(BM_OdbcOneRowTransactions)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ClientLibraryOneRowTransactions)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
