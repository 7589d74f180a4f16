// krsampledb PROJECT: makes the file database of a sample application in
// the current folder and fills its Customers table. The database is made as
// the application makes it, from the application definition's database
// element (its location, relative to the working folder) and the schema it
// names, so that the client opens it without a conversion; the folder should
// hold no database of that location yet. Every message goes to standard
// error; the exit code is 0 only when every customer was stored.
#include "client/app/RegisterAllClasses.h"
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrScope.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbRow.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

struct Customer {
  int32_t id;
  const char* name;
  const char* city;
};

// The sample's customers, in key order.
constexpr Customer kCustomers[] = {
    {1, "Ada Lovelace", "London"},   {2, "Blaise Pascal", "Clermont"}, {3, "Carl Gauss", "Brunswick"},
    {4, "Dorothy Vaughan", "Kansas City"}, {5, "Emmy Noether", "Erlangen"},
};

class SampleApplication : public XiBrApplication {
public:
  explicit SampleApplication(const char* project) { projectName = XiString(project); }
};

bool PrintMessages(const XiErrorGroup& group) {
  for (int32_t index = 0; index < group->EntryCount(); ++index)
    std::fprintf(stderr, "krsampledb: %d: %s\n", group->EntryAt(index)->GetCode(),
                 group->EntryAt(index)->GetMessage().GetText());
  return group->EntryCount() == 0;
}

bool SetColumn(XiDbRowImp& row, const char* name, const XiValue& value) {
  XiDbColumnImp* column = row.FindColumn(XiString(name));
  return column && ConvertValue(value, column->GetValue());
}

bool Fill(XiDbDatabaseImp& database, const XiString& location) {
  // The start opens the definition's database, making it where it is missing.
  if (!database.IsOpen() && !database.Create(location, XiString(), XiString(), XiString())) {
    std::fprintf(stderr, "krsampledb: the database %s cannot be made: %s\n", location.GetText(),
                 database.GetErrorRef()->GetMessage().GetText());
    return false;
  }
  const XiDbTable table = database.FindTable(XiString("Customers"));
  if (!table) {
    std::fprintf(stderr, "krsampledb: the schema has no table Customers\n");
    return false;
  }
  // One transaction for all of them: the file database writes only within one.
  if (!database.BeginTransaction(false)) {
    std::fprintf(stderr, "krsampledb: no transaction: %s\n", database.GetErrorRef()->GetMessage().GetText());
    return false;
  }
  for (const Customer& customer : kCustomers) {
    const XiDbRow row = XiDbRowImp::MakeForTable(*table);
    if (!SetColumn(*row, "Id", XiValue::InitFromLong(customer.id)) ||
        !SetColumn(*row, "Name", XiValue::InitFromText(customer.name)) ||
        !SetColumn(*row, "City", XiValue::InitFromText(customer.city)) || !table->InsertRow(*row, true)) {
      std::fprintf(stderr, "krsampledb: customer %d is not stored: %s\n", customer.id,
                   database.GetErrorRef()->GetMessage().GetText());
      (void)database.RollbackTransaction();
      return false;
    }
  }
  if (!database.CommitTransaction(true) || !database.Close(false)) {
    std::fprintf(stderr, "krsampledb: the customers are not saved: %s\n",
                 database.GetErrorRef()->GetMessage().GetText());
    return false;
  }
  return true;
}

int Run(const char* project) {
  SampleApplication application(project);
  application.Start(nullptr);
  if (!application.GetMainProject() || !PrintMessages(application.GetCollectedErrors()))
    return 1;
  XiBrContextImp& context = *application.GetContext();
  for (int32_t index = 0; index < context.GetDefinitionCount(); ++index) {
    const XiBrDatabaseDefinition& definition = context.DefinitionAt(index);
    if (definition.database && !definition.firstText.IsEmpty())
      return Fill(*definition.database, definition.firstText) ? 0 : 1;
  }
  std::fprintf(stderr, "krsampledb: the application definition makes no database\n");
  return 1;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: krsampledb PROJECT\n");
    return 2;
  }
  // Nothing is shown: the application object only reads its definition.
  if (!std::getenv("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qt(argc, argv);
  RegisterClientClasses();
  const int code = Run(argv[1]);
  // The project's database scope goes before the program's statics do.
  SetGlobalDatabaseScope(XiDbDatabase());
  return code;
}
