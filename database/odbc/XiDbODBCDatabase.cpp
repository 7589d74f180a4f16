#include "database/odbc/XiDbODBCDatabase.h"

#include "database/model/XiDbContext.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbReading.h"
#include "database/model/XiDbTable.h"
#include "database/odbc/XiDbODBCTable.h"

#include <unistd.h>

#include <string>

XI_DEFINE_IDENTITY(XiDbODBCDatabaseImp)

namespace {

constexpr int32_t kServerNameSize = 1000;
constexpr size_t kAttributeListSize = 200;

XiDbDatabase MakeODBCDatabase(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode, const XiString& name) {
  XiHandle<XiDbODBCDatabaseImp> database(new XiDbODBCDatabaseImp());
  database->ReadDefinition(reader, context, mode, name);
  return XiDbDatabase(database.Get());
}

//! The text after the last '/' or '\'; the whole text without either.
std::string LastPart(const std::string& location) {
  const size_t separator = location.find_last_of("/\\");
  return separator == std::string::npos ? location : location.substr(separator + 1);
}

} // namespace

XiDbODBCDatabaseImp::XiDbODBCDatabaseImp() : connection_(std::make_unique<OdbcConnectionRecord>()) {}

XiDbODBCDatabaseImp::~XiDbODBCDatabaseImp() {
  // A connection must be freed before the bindings go, or the driver
  // manager would be unloaded under it.
  if (IsOpen())
    (void)Close(false);
  if (connection_->connection && !CloseDriver()) {
    // A table that refuses to close keeps nothing alive past the database.
    DisconnectOdbc(connection_->connection);
    FreeConnection();
  }
  ReleaseBindings();
  // The tables that die with the database must not reach back into it.
  for (int32_t index = 0; index < GetTableCount(); ++index)
    if (TableAt(index)->GetDatabase() == this)
      TableAt(index)->SetDatabase(nullptr);
}

void XiDbODBCDatabaseImp::RegisterKind(int32_t kind) { RegisterDatabaseKind(kind, &MakeODBCDatabase); }

void XiDbODBCDatabaseImp::ReadDefinition(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode,
                                         const XiString& name) {
  ConstructBase("database", context, mode);
  SetTableOption(false);
  SetServerOption(true);
  SetSequenceTableName(kSequenceTable);
  (void)xidb::ReadComposite(reader, [&] {
    if (reader.GetPropertyId() != kTableElementId)
      return ReadProperty(reader, context, mode);
    if (mode != 0 && mode != 2 && mode != 3) {
      xidb::PassOver(reader);
      return true;
    }
    XiHandle<XiDbODBCTableImp> table(new XiDbODBCTableImp(this));
    table->ReadTableDefinition(reader, context);
    // Checked as every driver's defined table: one that read with errors or
    // has no primary key (2082) is refused, since its records are read,
    // updated and deleted by their key. A refused table has been reported.
    (void)AddTableFromDefinition(reader, XiDbTable(table.Get()));
    return true;
  });
  if (!name.IsEmpty()) {
    SetDefinitionName(GetName());
    SetName(name);
  }
  if (!context || !context->DefersReferences())
    ReportUnresolvedReferences();
}

XiString XiDbODBCDatabaseImp::FormatDateTimeLiteral(int32_t typeCode, bool literal) const {
  return OdbcDateTimePicture(dialect_, typeCode, literal);
}

void XiDbODBCDatabaseImp::SetDialect(int32_t code) {
  dialect_ = code;
  if (code != kOdbcUnknown)
    dialectFixed_ = true;
}

XiString XiDbODBCDatabaseImp::GetColumnTypeText(const XiDbFieldImp& field, XiString& alternative) const {
  if (!field.GetType())
    return XiString();
  return OdbcColumnTypeText(dialect_, *field.GetType(), alternative);
}

XiString XiDbODBCDatabaseImp::GetSqlServerColumnType(const XiValueTypeImp& type, int32_t& length, int32_t& precision,
                                                     int32_t& scale) const {
  return OdbcSqlServerColumnType(dialect_, type, length, precision, scale);
}

bool XiDbODBCDatabaseImp::BindDriverManager() {
  if (connection_->driverManagerBound)
    return true;
  if (!BindOdbcDriverManager(this))
    return false;
  connection_->driverManagerBound = true;
  return true;
}

bool XiDbODBCDatabaseImp::BindInstaller() {
  if (connection_->installerBound)
    return true;
  if (!BindOdbcInstaller(this))
    return false;
  connection_->installerBound = true;
  return true;
}

void XiDbODBCDatabaseImp::ReleaseBindings() {
  if (connection_->driverManagerBound) {
    connection_->driverManagerBound = false;
    ReleaseOdbcDriverManager();
  }
  if (connection_->installerBound) {
    connection_->installerBound = false;
    ReleaseOdbcInstaller();
  }
}

XiString XiDbODBCDatabaseImp::GetServerName() {
  // The data sources' settings live in odbc.ini: the user's first, then the system's.
  char server[kServerNameSize] = {};
  const int length = BindInstaller() ? OdbcInstaller().SQLGetPrivateProfileString(GetLocation().GetText(), "Server", "",
                                                                                  server, kServerNameSize, "odbc.ini")
                                     : 0;
  // The profile call answers a missing and an empty value alike (the empty
  // default): both count as no server name.
  if (length <= 0 || length >= kServerNameSize) {
    ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgNoServerName));
    return XiString();
  }
  return XiString(server);
}

bool XiDbODBCDatabaseImp::RemoveFiles(const XiString&) {
  if (dialect_ != kOdbcAccess)
    return false;
  std::string file = LastPart(GetOpenedLocation().GetText());
  if (file.empty())
    return false;
  if (file.find('.') == std::string::npos)
    file += ".mdb";
  // "DSN=name", its zero byte and the empty string that ends the list.
  std::string attributes = "DSN=" + file;
  attributes.push_back('\0');
  if (attributes.size() + 1 > kAttributeListSize)
    return false;
  if (!BindInstaller())
    return false;
  if (!OdbcInstaller().SQLConfigDataSource(nullptr, odbc::kRemoveDsn, OdbcInstalledDriverName(kOdbcAccess, false),
                                           attributes.c_str()))
    return false;
  const std::string path = std::string(GetOpenDirectory().GetText()) + "/" + file;
  return ::unlink(path.c_str()) == 0;
}
