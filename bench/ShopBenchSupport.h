// The seeded shop the query-suite benchmark asks, written alike to a file
// database in a temporary folder and to SQLite beside it:
//
//   Customer (Id, Region, Name)              500 rows   ByRegion (Region), ByNameRegion (Name, Region)
//   Product  (Id, Price, Category)           150 rows   ByPrice (Price), ByCategoryPrice (Category, Price)
//   Orders   (Id, Customer, Status, Day)   2,505 rows   ByCustomerDay (Customer, Day), ByStatusDay (Status, Day),
//                                                       ByDay (Day)
//   Line     (Id, OrderId, Product, Qty)   5,731 rows   ByOrder (OrderId), ByProduct (Product)
//
// Every Id is the table's primary key. Nulls and case variants are there on
// purpose: a customer's Region, an order's Customer and Day, a line's Product
// and Qty are null now and then; names, categories and statuses come in
// several letter cases ("open", "OPEN", "Open"); some orders and lines name a
// customer or product that does not exist. The foreign keys Orders.Customer,
// Line.OrderId and Line.Product are added after the filling, so those
// dangling references stay. The numbers come from one fixed seed.
#pragma once

#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbKey.h"
#include "script/expr/XiExprStartup.h"

#include <sqlite3.h>

#include <QTemporaryDir>

#include <cstdint>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace shopbench {

constexpr int32_t kCustomers = 500;
constexpr int32_t kProducts = 150;
constexpr int32_t kOrders = 2505;
constexpr int32_t kLines = 5731;

//! A stored value: null, a number or a text.
using Cell = std::variant<std::monostate, int32_t, const char*>;
using Rows = std::vector<std::vector<Cell>>;

//! A field of the shop: a LongInt number or a VarString text.
struct FieldShape {
  const char* name;
  bool text = false;
};

//! One table's shape: its fields (the first the primary key) and its indexes by field names.
struct TableShape {
  const char* name;
  std::vector<FieldShape> fields;
  std::vector<std::pair<const char*, std::vector<const char*>>> indexes;
};

inline const std::vector<TableShape>& Shapes() {
  static const std::vector<TableShape> shapes = {
      {"Customer",
       {{"Id"}, {"Region"}, {"Name", true}},
       {{"ByRegion", {"Region"}}, {"ByNameRegion", {"Name", "Region"}}}},
      {"Product", {{"Id"}, {"Price"}, {"Category", true}}, {{"ByPrice", {"Price"}}, {"ByCategoryPrice", {"Category", "Price"}}}},
      {"Orders",
       {{"Id"}, {"Customer"}, {"Status", true}, {"Day"}},
       {{"ByCustomerDay", {"Customer", "Day"}}, {"ByStatusDay", {"Status", "Day"}}, {"ByDay", {"Day"}}}},
      {"Line", {{"Id"}, {"OrderId"}, {"Product"}, {"Qty"}}, {{"ByOrder", {"OrderId"}}, {"ByProduct", {"Product"}}}},
  };
  return shapes;
}

//! The positions of the tables in Shapes() and in the shop's table list.
enum TableIndex { kCustomer = 0, kProduct = 1, kOrder = 2, kLine = 3 };

//! The four tables' rows, drawn from the fixed seed.
inline std::vector<Rows> MakeRows() {
  static const char* const names[] = {"ann", "Ann", "bo", "BO", "cy", "Dee", "dee", "eve", "Al", "al"};
  static const char* const categories[] = {"tools", "Tools", "TOOLS", "garden", "Garden", "toys", "Toys", "books"};
  static const char* const statuses[] = {"open", "OPEN", "Open", "closed", "Closed", "void", "Void"};
  std::mt19937 random(69);
  const auto draw = [&random](uint32_t range) { return static_cast<int32_t>(random() % range); };
  std::vector<Rows> rows(4);
  for (int32_t id = 1; id <= kCustomers; ++id) {
    const int32_t region = draw(13); // 12: no region
    rows[kCustomer].push_back({id, region == 12 ? Cell() : Cell(region), names[draw(10)]});
  }
  for (int32_t id = 1; id <= kProducts; ++id)
    rows[kProduct].push_back({id, 50 + draw(1950), categories[draw(8)]});
  for (int32_t id = 1; id <= kOrders; ++id) {
    const int32_t customer = draw(540); // 0: none; 501 .. 539 name no customer
    const int32_t day = draw(400);
    rows[kOrder].push_back({id, customer == 0 ? Cell() : Cell(customer), statuses[draw(7)],
                            day % 30 == 7 ? Cell() : Cell(day)});
  }
  for (int32_t id = 1; id <= kLines; ++id) {
    const int32_t order = 1 + draw(kOrders);
    const int32_t product = draw(160); // 0: none; 151 .. 159 name no product
    const int32_t qty = 1 + draw(9);
    rows[kLine].push_back({id, order, product == 0 ? Cell() : Cell(product), draw(25) == 0 ? Cell() : Cell(qty)});
  }
  return rows;
}

inline XiDbField MakeField(const FieldShape& shape) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(shape.text ? XiTypeCode::VarString : XiTypeCode::LongInt);
  return XiDbField(new XiDbFieldImp(shape.name, XiValueType(domain.Get())));
}

inline XiDbIndexField IndexField(XiDbTableImp& table, const char* name) {
  return XiDbIndexField(new XiDbIndexFieldImp(table.FindField(name), false));
}

inline XiHandle<XiDbCDM2TableImp> AddTable(XiDbCDM2DatabaseImp& database, const TableShape& shape) {
  XiHandle<XiDbCDM2TableImp> table(new XiDbCDM2TableImp(shape.name, &database));
  for (const FieldShape& field : shape.fields)
    (void)table->AddField(MakeField(field), true);
  XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(IndexField(*table, shape.fields.front().name));
  (void)table->AddKey(key);
  for (const auto& [name, fields] : shape.indexes) {
    XiDbIndex index(new XiDbIndexImp(name, false));
    for (const char* field : fields)
      index->AddField(IndexField(*table, field));
    (void)table->AddIndex(index);
  }
  (void)database.AddTable(XiDbTable(table.Get()));
  return table;
}

inline XiValue ValueOf(const Cell& cell, bool text) {
  if (const auto* number = std::get_if<int32_t>(&cell))
    return XiValue::InitFromLong(*number);
  if (const auto* word = std::get_if<const char*>(&cell))
    return XiValue::InitFromText(*word);
  return XiValue::InitOfType(XiValueTypeImp::InitOfCode(text ? XiTypeCode::VarString : XiTypeCode::LongInt));
}

//! The rows into the table in one transaction; false at the first refusal.
inline bool Fill(XiDbDatabaseImp& database, XiDbTableImp& table, const TableShape& shape, const Rows& rows) {
  if (!database.BeginTransaction(false))
    return false;
  const XiDbRow row = XiDbRowImp::MakeForTable(table);
  for (const std::vector<Cell>& cells : rows) {
    for (size_t index = 0; index < cells.size(); ++index)
      row->ColumnAt(static_cast<int32_t>(index))->GetVariable()->SetValue(ValueOf(cells[index], shape.fields[index].text));
    if (!table.InsertRow(*row, false)) {
      (void)database.RollbackTransaction();
      return false;
    }
  }
  return database.CommitTransaction(false);
}

inline bool Exec(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

//! The table, its indexes and its rows in SQLite, in one transaction.
inline bool SqliteFill(sqlite3* db, const TableShape& shape, const Rows& rows) {
  std::string create = std::string("CREATE TABLE ") + shape.name + " (";
  std::string insert = std::string("INSERT INTO ") + shape.name + " VALUES (";
  for (size_t index = 0; index < shape.fields.size(); ++index) {
    create += std::string(index ? ", " : "") + shape.fields[index].name +
              (index == 0 ? " INTEGER PRIMARY KEY" : shape.fields[index].text ? " TEXT" : " INTEGER");
    insert += index ? ", ?" : "?";
  }
  bool done = Exec(db, create + ")");
  for (const auto& [name, fields] : shape.indexes) {
    std::string sql = std::string("CREATE INDEX ") + name + " ON " + shape.name + " (";
    for (size_t index = 0; index < fields.size(); ++index)
      sql += std::string(index ? ", " : "") + fields[index];
    done = done && Exec(db, sql + ")");
  }
  sqlite3_stmt* statement = nullptr;
  done = done && Exec(db, "BEGIN") &&
         sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &statement, nullptr) == SQLITE_OK;
  for (size_t row = 0; done && row < rows.size(); ++row) {
    for (size_t index = 0; index < rows[row].size(); ++index) {
      const int column = static_cast<int>(index) + 1;
      const Cell& cell = rows[row][index];
      if (const auto* number = std::get_if<int32_t>(&cell))
        (void)sqlite3_bind_int(statement, column, *number);
      else if (const auto* word = std::get_if<const char*>(&cell))
        (void)sqlite3_bind_text(statement, column, *word, -1, SQLITE_STATIC);
      else
        (void)sqlite3_bind_null(statement, column);
    }
    done = sqlite3_step(statement) == SQLITE_DONE;
    (void)sqlite3_reset(statement);
  }
  (void)sqlite3_finalize(statement);
  return Exec(db, "COMMIT") && done;
}

inline XiDbForeignKey Link(XiDbTableImp& child, const char* field, XiDbTableImp& parent, const char* name) {
  XiDbForeignKey key(new XiDbForeignKeyImp(name, nullptr));
  key->SetOwningTable(&child);
  key->AddField(IndexField(child, field));
  key->SetReferencedTable(&parent);
  (void)child.AddForeignKey(key);
  return key;
}

//! The shop on both sides, built once; `ready` tells whether every step succeeded.
struct Shop {
  Shop() {
    // The access rows' join conditions are expressions: without the node
    // makers they come out empty and every join is a cross product.
    InstallExprNodeMakers();
    const std::string base = dir.path().toStdString();
    database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("Shop", nullptr));
    database->SetVersion("1");
    for (const TableShape& shape : Shapes())
      tables.push_back(AddTable(*database, shape));
    ready = database->Create(XiString((base + "/shop").c_str()), "", "", "");
    ready = ready && sqlite3_open((base + "/shop.sqlite").c_str(), &sqlite) == SQLITE_OK &&
            Exec(sqlite, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    const std::vector<Rows> rows = MakeRows();
    for (size_t index = 0; ready && index < tables.size(); ++index)
      ready = Fill(*database, *tables[index], Shapes()[index], rows[index]) &&
              SqliteFill(sqlite, Shapes()[index], rows[index]);
    ready = ready && Exec(sqlite, "ANALYZE");
    buyer = Link(*tables[kOrder], "Customer", *tables[kCustomer], "Buyer");
    order = Link(*tables[kLine], "OrderId", *tables[kOrder], "Order");
    item = Link(*tables[kLine], "Product", *tables[kProduct], "Item");
  }
  ~Shop() {
    (void)sqlite3_close(sqlite);
    if (database->IsOpen())
      (void)database->Close(true);
  }
  Shop(const Shop&) = delete;
  Shop& operator=(const Shop&) = delete;

  QTemporaryDir dir;
  XiHandle<XiDbCDM2DatabaseImp> database;
  std::vector<XiHandle<XiDbCDM2TableImp>> tables; //!< in the order of TableIndex
  XiDbForeignKey buyer;                           //!< Orders.Customer to Customer
  XiDbForeignKey order;                           //!< Line.OrderId to Orders
  XiDbForeignKey item;                            //!< Line.Product to Product
  sqlite3* sqlite = nullptr;
  bool ready = false;
};

} // namespace shopbench
