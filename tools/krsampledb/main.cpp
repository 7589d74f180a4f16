// krsampledb PROJECT: makes the file database of a sample application in
// the current folder and fills its Customers, Orders, Products and Sales
// tables. The database is made as
// the application makes it, from the application definition's database
// element (its location, relative to the working folder) and the schema it
// names, so that the client opens it without a conversion; the folder should
// hold no database of that location yet. Every message goes to standard
// error; the exit code is 0 only when every record was stored.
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

struct Order {
  int32_t id;
  int32_t customer;
  const char* item;
  int32_t quantity;
};

// Their orders, in key order; the third customer has two, the last none.
constexpr Order kOrders[] = {
    {1, 1, "Punched cards", 200}, {2, 2, "Gear wheels", 12}, {3, 3, "Slide rule", 1},
    {4, 3, "Logarithm tables", 2}, {5, 4, "Punched tape", 40},
};

struct Product {
  int32_t id;
  const char* name;
};

// The products the customers bought, a column each in the sales window.
constexpr Product kProducts[] = {{1, "Cards"}, {2, "Gears"}, {3, "Rules"}};

struct Sale {
  int32_t customer;
  int32_t product;
  int32_t quantity;
};

// The quantities sold, by customer and product; the last two customers bought nothing yet.
constexpr Sale kSales[] = {{1, 1, 200}, {2, 2, 12}, {3, 3, 3}};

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

//! Inserts one row into the table; false (with the reason on standard error) when it is not stored.
template <typename Set>
bool Insert(XiDbDatabaseImp& database, XiDbTableImp& table, int32_t id, Set set) {
  const XiDbRow row = XiDbRowImp::MakeForTable(table);
  if (set(*row) && table.InsertRow(*row, true))
    return true;
  std::fprintf(stderr, "krsampledb: %s %d is not stored: %s\n", table.GetName().GetText(), id,
               database.GetErrorRef()->GetMessage().GetText());
  return false;
}

//! The products, then the sales that name them and the customers.
bool InsertSales(XiDbDatabaseImp& database, XiDbTableImp& products, XiDbTableImp& sales) {
  for (const Product& product : kProducts) {
    if (!Insert(database, products, product.id, [&](XiDbRowImp& row) {
          return SetColumn(row, "Id", XiValue::InitFromLong(product.id)) &&
                 SetColumn(row, "Name", XiValue::InitFromText(product.name));
        }))
      return false;
  }
  for (const Sale& sale : kSales) {
    if (!Insert(database, sales, sale.customer, [&](XiDbRowImp& row) {
          return SetColumn(row, "CustomerId", XiValue::InitFromLong(sale.customer)) &&
                 SetColumn(row, "ProductId", XiValue::InitFromLong(sale.product)) &&
                 SetColumn(row, "Quantity", XiValue::InitFromLong(sale.quantity));
        }))
      return false;
  }
  return true;
}

bool InsertAll(XiDbDatabaseImp& database, XiDbTableImp& customers, XiDbTableImp& orders) {
  for (const Customer& customer : kCustomers) {
    if (!Insert(database, customers, customer.id, [&](XiDbRowImp& row) {
          return SetColumn(row, "Id", XiValue::InitFromLong(customer.id)) &&
                 SetColumn(row, "Name", XiValue::InitFromText(customer.name)) &&
                 SetColumn(row, "City", XiValue::InitFromText(customer.city));
        }))
      return false;
  }
  for (const Order& order : kOrders) {
    if (!Insert(database, orders, order.id, [&](XiDbRowImp& row) {
          return SetColumn(row, "Id", XiValue::InitFromLong(order.id)) &&
                 SetColumn(row, "CustomerId", XiValue::InitFromLong(order.customer)) &&
                 SetColumn(row, "Item", XiValue::InitFromText(order.item)) &&
                 SetColumn(row, "Quantity", XiValue::InitFromLong(order.quantity));
        }))
      return false;
  }
  return true;
}

bool Fill(XiDbDatabaseImp& database, const XiString& location) {
  // The start opens the definition's database, making it where it is missing.
  if (!database.IsOpen() && !database.Create(location, XiString(), XiString(), XiString())) {
    std::fprintf(stderr, "krsampledb: the database %s cannot be made: %s\n", location.GetText(),
                 database.GetErrorRef()->GetMessage().GetText());
    return false;
  }
  const XiDbTable customers = database.FindTable(XiString("Customers"));
  const XiDbTable orders = database.FindTable(XiString("Orders"));
  const XiDbTable products = database.FindTable(XiString("Products"));
  const XiDbTable sales = database.FindTable(XiString("Sales"));
  if (!customers || !orders || !products || !sales) {
    std::fprintf(stderr, "krsampledb: the schema lacks one of the tables Customers, Orders, Products and Sales\n");
    return false;
  }
  // One transaction for all of them: the file database writes only within one.
  if (!database.BeginTransaction(false)) {
    std::fprintf(stderr, "krsampledb: no transaction: %s\n", database.GetErrorRef()->GetMessage().GetText());
    return false;
  }
  if (!InsertAll(database, *customers, *orders) || !InsertSales(database, *products, *sales)) {
    (void)database.RollbackTransaction();
    return false;
  }
  if (!database.CommitTransaction(true) || !database.Close(false)) {
    std::fprintf(stderr, "krsampledb: the customers and orders are not saved: %s\n",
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
