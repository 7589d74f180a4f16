// Field items formatted through validation definitions (their own or their
// domain's), and links items writing the keys of the records a record set
// links to the current row.
#include "dbrules/XiDbValidateDefPicture.h"
#include "impexp/tests/ExportTestSupport.h"

namespace XiDbExportFieldTest {

namespace {

using namespace exporttest;
using dbtest::Entries;

class ExportFieldFixture : public ExportFixture {
protected:
  ExportFieldFixture() { Insert({{1, "Ada", 3}, {2, "Bo", 12}}); }

  XiResNode Picture(const char* text) { return defs.Text(XiDbValidateDefPictureImp::kPropertyId, text); }
  //! The quantities, each field written as the items give it, one line per row.
  std::string Quantities(std::vector<XiResNode> more) {
    const XiHandle<XiDbExportImp> run =
        MakeRun({Definition("Q", {Record("Customers", {Field("Qty", std::move(more)), LineFeed()})})});
    EXPECT_TRUE(Entries(sink).empty()) << Entries(sink)[0];
    EXPECT_TRUE(Run(*run, "Q", 1));
    return Written();
  }
};

TEST_F(ExportFieldFixture, AFieldsOwnPictureFormatsItsValue) {
  EXPECT_EQ(Quantities({Picture("ZZ9.99")}), "  3.00\r\n 12.00\r\n");
}

TEST_F(ExportFieldFixture, WithoutAPictureOfItsOwnTheDomainsIsTaken) {
  auto* domain = static_cast<XiDbDomainImp*>(customers->FindField("Qty")->GetType().Get());
  const XiHandle<XiDbValidateDefPictureImp> picture(new XiDbValidateDefPictureImp());
  picture->SetText("999");
  domain->SetValidation(XiDbValidateDef(picture.Get()));
  EXPECT_EQ(Quantities({}), "003\r\n012\r\n");
  // Without the domain's format the value is written as it is, numbers to the right of their width.
  EXPECT_EQ(Quantities({defs.Bool(2107, false), defs.Short(2081, 4)}), "   3\r\n  12\r\n");
}

//! The order ids of one customer, in order.
class LinkedOrders : public XiDbRangeImp {
  XI_ROOT_IDENTITY(LinkedOrders)
public:
  explicit LinkedOrders(std::vector<int32_t> ids) : ids_(std::move(ids)) {}
  int32_t Count(bool) override { return static_cast<int32_t>(ids_.size()); }
  bool HasResidualCondition() override { return false; }
  bool First(XiDbRowImp& row) override {
    next_ = 0;
    return Next(row);
  }
  bool Next(XiDbRowImp& row) override {
    if (next_ >= ids_.size())
      return false;
    row.ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(ids_[next_++]));
    return true;
  }

private:
  std::vector<int32_t> ids_;
  size_t next_ = 0;
};

XI_DEFINE_IDENTITY(LinkedOrders)

//! A set that links each customer to the orders of the fixed table rows.
class OrdersSet : public XiDbSetImp {
public:
  OrdersSet(XiDbTableImp* customers, XiDbTableImp* orders, std::vector<std::pair<int32_t, int32_t>> links)
      : XiDbSetImp(XiString("CustomerOrders"), customers, orders), links_(std::move(links)) {}

  //! The orders (order id, customer id) of the customer in the row.
  XiDbRange MakeRelatedRange(XiDbRowImp& row, bool) override {
    std::vector<int32_t> ids;
    const int32_t customer = row.ColumnAt(0)->GetValue().AsLong();
    for (const auto& [order, owner] : links_) {
      if (owner == customer)
        ids.push_back(order);
    }
    return XiDbRange(new LinkedOrders(std::move(ids)));
  }

private:
  std::vector<std::pair<int32_t, int32_t>> links_;
};

TEST_F(ExportFieldFixture, LinksWriteTheKeysOfTheLinkedRecords) {
  const XiHandle<XiDbMemoryTableImp> orders(new XiDbMemoryTableImp("Orders", database.Get()));
  ASSERT_TRUE(orders->AddField(dbtest::TypedField({"OrderId", XiTypeCode::LongInt}), true));
  ASSERT_TRUE(orders->AddKey(dbtest::PrimaryKey(*orders, {"OrderId"})));
  ASSERT_TRUE(database->AddTable(XiDbTable(orders.Get())));
  ASSERT_TRUE(database->AddSet(
      XiDbSet(new OrdersSet(customers.Get(), orders.Get(), {{10, 1}, {11, 2}, {12, 1}}))));
  const XiHandle<XiDbExportImp> run = MakeRun({Definition(
      "Links", {defs.Composite(2100, {defs.Name(2064, "customerorders")}),
                Record("Customers", {Field("Id"), defs.Composite(2100, {defs.Name(2064, "CustomerOrders")}),
                                     LineFeed()})})});
  EXPECT_TRUE(Entries(sink).empty()) << Entries(sink)[0];
  EXPECT_TRUE(Run(*run, "Links", 0));
  // Outside a record there is no current row and nothing to link.
  EXPECT_EQ(Written(), "1,10,12\r\n2,11\r\n");
}

} // namespace

} // namespace XiDbExportFieldTest
