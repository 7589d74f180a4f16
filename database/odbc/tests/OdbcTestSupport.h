// Helpers of the ODBC tests: message texts that show their arguments, the
// private MariaDB server that scripts/test starts (its data source, user and
// password file come from the environment; a test without it fails), a
// session of its own on that server for setting up and checking what the
// database object did, and ODBC databases made from definitions.
#pragma once

#include "core/XiStringTableList.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKinds.h"
#include "database/model/tests/DbTestSupport.h"
#include "database/odbc/XiDbODBCDatabase.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace odbctest {

//! Message texts "<id> <arguments>" for the numbers the ODBC driver reports.
class MessageTexts {
public:
  MessageTexts() {
    // The class is local because only the catalogue needs it, and the catalogue reaches it through
    // its base class.
    class Table : public XiStringTableBase {
    public:
      XiString Lookup(int32_t id) override {
        // The number is repeated in each text so that a test can tell which message was reported
        // and with which arguments: 705 with a library name comes out as "705
        // libkrcorvel-no-odbc.so.2". A number that a test newly relies on needs an entry here,
        // with placeholders matching the arguments in order and kind.
        static const std::map<int32_t, const char*> texts = {{686, "686 %s"},
                                                             {705, "705 %s"},
                                                             {2030, "2030"},
                                                             {2116, "2116 %s"},
                                                             {2123, "2123 %s"},
                                                             {2017, "2017"},
                                                             {2023, "2023"},
                                                             {2024, "2024 %s"},
                                                             {2026, "2026"},
                                                             {2094, "2094"},
                                                             {2101, "2101 %s %s %s"},
                                                             {2118, "2118"},
                                                             {2122, "2122"},
                                                             {2148, "2148"},
                                                             {2162, "2162 %s"},
                                                             {2165, "2165"},
                                                             {2166, "2166 %s"},
                                                             {2167, "2167"},
                                                             {2168, "2168 %s %s"},
                                                             {2169, "2169 %s %s"},
                                                             {2170, "2170 %s"},
                                                             {2179, "2179 %s"},
                                                             {2196, "2196 %s"},
                                                             {2217, "2217"},
                                                             {2135, "2135 %s"},
                                                             {2154, "2154 %s %d"},
                                                             {2155, "2155 %s %d"},
                                                             {2156, "2156 %s %s %d"},
                                                             {2157, "2157 %s %s %d"},
                                                             {2163, "2163 %s %s"},
                                                             {2164, "2164 %s %s"},
                                                             {2204, "2204 %s %s %s %s %s %s"},
                                                             {2205, "2205 %s %s %s %s %d %s"},
                                                             {2206, "2206 %s %s %s %s"}};
        const auto found = texts.find(id);
        // An unlisted number yields an empty text rather than a failure, so a missing entry shows
        // up as an empty message in the comparing test.
        return found == texts.end() ? XiString() : XiString(found->second);
      }
    };
    // Tables left by earlier code go first, so that the lookups find these texts and no others.
    // The catalogue then owns the new table.
    ClearStringTables();
    XiStringTableList::Catalogue().Add(std::make_unique<Table>());
  }
  // This empties the whole catalogue, not just the table added above, so two of these objects must
  // not overlap in lifetime.
  ~MessageTexts() { ClearStringTables(); }
  MessageTexts(const MessageTexts&) = delete;
  MessageTexts& operator=(const MessageTexts&) = delete;
};

//! The test server as scripts/test describes it in the environment.
struct Server {
  std::string dataSource;
  std::string user;
  std::string password;
  std::string database;

  //! The server; the test fails when the environment names none.
  static Server FromEnvironment() {
    Server server;
    const char* dataSource = std::getenv("KR_MARIADB_DSN");
    const char* user = std::getenv("KR_MARIADB_USER");
    const char* passwordFile = std::getenv("KR_MARIADB_PASSWORD_FILE");
    const char* database = std::getenv("KR_MARIADB_DATABASE");
    // EXPECT records the failure but lets the function run on, and ASSERT cannot be used in a
    // function that returns a value. Hence the separate check below, which returns before a null
    // pointer reaches a std::string.
    EXPECT_TRUE(dataSource && user && passwordFile && database)
        << "no MariaDB test server: run the tests through scripts/test (it starts one with scripts/mariadb-server)";
    if (!dataSource || !user || !passwordFile || !database)
      return server;
    QFile file(passwordFile);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "the server's password file cannot be read";
    server.dataSource = dataSource;
    server.user = user;
    // Trimming removes the line end that a password file usually closes with. It also strips
    // blanks at either end of the password itself. A file that did not open reads as empty, which
    // IsValid() then refuses.
    server.password = file.readAll().trimmed().toStdString();
    server.database = database;
    return server;
  }
  // An empty password counts as invalid, since that is what an unreadable file leaves behind. The
  // user and the database name are not checked.
  bool IsValid() const { return !dataSource.empty() && !password.empty(); }
};

//! A connection of the test's own: runs set-up statements and reads values.
class Session {
public:
  // The session counts as one user of the shared driver manager binding, next to any database
  // under test. Failures are recorded without throwing, so a test asks IsConnected() before it
  // goes on.
  explicit Session(const Server& server) {
    bound_ = BindOdbcDriverManager(nullptr);
    EXPECT_TRUE(bound_) << "libodbc.so.2 (Debian package unixodbc) does not load";
    if (!bound_)
      return;
    OdbcDriverManagerBinding& odbc = OdbcDriverManager();
    // The environment belongs to the binding and is shared: whoever comes first creates it, and
    // later sessions reuse it. The ODBC version has to be set before a connection handle is
    // allocated, because the driver manager refuses the allocation otherwise.
    if (!odbc.environment) {
      EXPECT_TRUE(odbc::Succeeded(odbc.SQLAllocHandle(odbc::kHandleEnv, nullptr, &odbc.environment)));
      EXPECT_TRUE(odbc::Succeeded(odbc.SQLSetEnvAttr(odbc.environment, odbc::kAttrOdbcVersion,
                                                     reinterpret_cast<SQLPOINTER>(odbc::kOvOdbc3), 0)));
    }
    EXPECT_TRUE(odbc::Succeeded(odbc.SQLAllocHandle(odbc::kHandleDbc, odbc.environment, &connection_)));
    const SQLRETURN result = odbc.SQLConnect(connection_, Text(server.dataSource), odbc::kNts, Text(server.user),
                                             odbc::kNts, Text(server.password), odbc::kNts);
    EXPECT_TRUE(odbc::Succeeded(result)) << "the test server refuses the connection: "
                                         << ReadOdbcDiagnostic(odbc::kHandleDbc, connection_).message;
    connected_ = odbc::Succeeded(result);
  }
  // The order matters: ODBC frees a connection handle only once it is disconnected, and both calls
  // need the library that the release may unload. The environment is left to the binding, as other
  // users may still hold it.
  ~Session() {
    OdbcDriverManagerBinding& odbc = OdbcDriverManager();
    if (connected_)
      DisconnectOdbc(connection_);
    if (connection_)
      (void)odbc.SQLFreeHandle(odbc::kHandleDbc, connection_);
    if (bound_)
      ReleaseOdbcDriverManager();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  bool IsConnected() const { return connected_; }

  //! Runs a statement; false (with the driver's message) when it fails.
  bool Run(const std::string& text) {
    OdbcStatement statement(connection_);
    const SQLRETURN result = OdbcDriverManager().SQLExecDirect(statement.Get(), Text(text), odbc::kNts);
    // ODBC 3 answers an UPDATE or DELETE that matches no row with "no data". That is no error for
    // set-up statements such as clearing an empty table.
    const bool success = odbc::Succeeded(result) || result == odbc::kNoData;
    EXPECT_TRUE(success) << text << ": " << ReadOdbcDiagnostic(odbc::kHandleStmt, statement.Get()).message;
    return success;
  }
  //! The first column of every row of a query, as text ("<null>" for null).
  std::vector<std::string> Column(const std::string& text) {
    std::vector<std::string> values;
    OdbcStatement statement(connection_);
    OdbcDriverManagerBinding& odbc = OdbcDriverManager();
    if (!odbc::Succeeded(odbc.SQLExecDirect(statement.Get(), Text(text), odbc::kNts))) {
      // The query failure is recorded here and the list comes back empty, so the caller's
      // comparison usually fails as well.
      ADD_FAILURE() << text << ": " << ReadOdbcDiagnostic(odbc::kHandleStmt, statement.Get()).message;
      return values;
    }
    while (odbc::Succeeded(odbc.SQLFetch(statement.Get()))) {
      // The buffer is new and zeroed for each row, so no text carries over from the previous one.
      // It takes 999 characters and the terminator.
      char buffer[1000] = {};
      SQLLEN length = 0;
      (void)odbc.SQLGetData(statement.Get(), 1, odbc::kCChar, buffer, sizeof buffer, &length);
      // A null column writes nothing to the buffer and is known by its length indicator alone;
      // without this check it would look like an empty string.
      values.emplace_back(length == odbc::kNullData ? "<null>" : buffer);
    }
    return values;
  }

private:
  // ODBC declares its input texts as non-const, hence the cast. The pointer is valid as long as
  // the string lives, and with kNts the text ends at its first null character.
  static SQLCHAR* Text(const std::string& text) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())); }

  // Stays null until the allocation succeeds, which tells the destructor whether there is a handle
  // to free.
  SQLHDBC connection_ = nullptr;
  // Kept apart from connected_ because a session that bound the library but was refused by the
  // server must still give its use back.
  bool bound_ = false;
  bool connected_ = false;
};

//! A field of an anonymous domain of the type (and length, when above 0).
inline XiDbField TypedField(const char* name, XiTypeCode code, int32_t length = 0) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  // A length of 0 leaves the domain as the type code set it up.
  if (length > 0)
    domain->SetLength(length);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! A database name of this test process's own, so that tests run side by side.
inline std::string FreshDatabaseName() {
  // The process id separates test processes and the counter separates the calls within one:
  // process 4711 gets "krtest_4711_1", then "krtest_4711_2". The name is merely composed here; no
  // database is created.
  static int counter = 0;
  return "krtest_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

//! Properties of an ODBC database's definition element.
struct DefinitionShape {
  const char* name = "Orders";
  // Null leaves the version out of the definition. In the same way Make() writes the two flags
  // below only when they differ from their defaults, so a plain shape yields a definition with
  // nothing but a name.
  const char* version = nullptr;
  bool traceDefinition = false;
  bool createSystemTables = true;
};

//! Makes ODBC databases from definition elements.
class Maker {
public:
  Maker() {
    // The registry of kinds is global. Clearing it first leaves the ODBC kind as the one
    // registered, which MakeDatabase() needs to find when it is given kKind.
    ClearDatabaseKinds();
    XiDbODBCDatabaseImp::RegisterKind();
  }
  // Clears every registered kind, so a second Maker must not be alive at the same time.
  ~Maker() { ClearDatabaseKinds(); }
  Maker(const Maker&) = delete;
  Maker& operator=(const Maker&) = delete;

  XiHandle<XiDbODBCDatabaseImp> Make(const DefinitionShape& shape = DefinitionShape()) {
    std::vector<XiResNode> children{defs_.Name(XiDbDatabaseImp::kNameId, shape.name)};
    if (shape.version)
      children.push_back(defs_.Text(XiDbDatabaseImp::kVersionId, shape.version));
    if (shape.traceDefinition)
      children.push_back(defs_.Bool(XiDbDatabaseImp::kTraceDefinitionId, true));
    if (!shape.createSystemTables)
      children.push_back(defs_.Bool(XiDbDatabaseImp::kCreateSystemTablesId, false));
    const XiResource reader = defs_.ReaderOn(defs_.Composite(3000, children), XiError(sink_.Get()));
    const XiDbDatabase made = MakeDatabase(XiDbODBCDatabaseImp::kKind, *reader, context_.Get(), 0, "");
    // MakeDatabase() returns the general database type, and static_cast does not check the class
    // at run time, so the class id is compared first.
    EXPECT_TRUE(made && made->IsKindOf(XiDbODBCDatabaseImp::StaticClassId()));
    return XiHandle<XiDbODBCDatabaseImp>(static_cast<XiDbODBCDatabaseImp*>(made.Get()));
  }

  //! The context the databases are made in (its settings reach them).
  XiDbContextImp& Context() { return *context_; }

private:
  dbtest::Definitions defs_;
  XiError sink_{new XiErrorImp()};
  // One context serves all databases of a Maker, so a setting changed through Context() concerns
  // each of them.
  XiDbContext context_{new XiDbContextImp()};
};

//! The lines the ODBC driver traced since the recorder was made.
class TraceRecorder {
public:
  TraceRecorder() {
    // Lines of an earlier recorder are dropped here, not when it ends.
    Lines().clear();
    // The writer captures nothing, which is why the lines live in a static list instead of a
    // member. Recorders therefore share that list, and the end of one switches tracing off for any
    // other.
    SetOdbcTraceWriter([](const char* line) { Lines().emplace_back(line); });
  }
  ~TraceRecorder() { SetOdbcTraceWriter(nullptr); }
  TraceRecorder(const TraceRecorder&) = delete;
  TraceRecorder& operator=(const TraceRecorder&) = delete;

  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
};

} // namespace odbctest
