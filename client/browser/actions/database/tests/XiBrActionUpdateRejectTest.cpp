// UpdateReject over the shop's customers (a file database in a temporary
// folder) and the rejection tables, memory tables of an open database without
// a name: a rejected update of a customer that exists updates it, one of a
// customer that is gone inserts it, values of fields the table lacks are
// skipped, and the rejected record's status becomes "(corrected)"; without
// recorded values nothing is written. When the customer's integrity rule
// refuses the update or the insert, the action answers false to the script,
// the status holds the table's error and the stored customers stay.
#include "client/browser/actions/database/XiBrActionUpdateReject.h"
#include "client/browser/actions/tests/DatabaseActionSupport.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDomain.h"

namespace XiBrActionUpdateRejectTest {

namespace {

class XiBrActionUpdateRejectTest : public dbactiontest::DatabaseActionTest {
protected:
  void SetUp() override {
    dbactiontest::DatabaseActionTest::SetUp();
    dbactiontest::InstallTexts({{2029, "2029 %s"}, {2071, "Rejected"}, {2072, "RejectedValues"}, {2078, "Rejection"}});
    OpenShop({"Ann", "Bob"});
    rejects_ = XiDbDatabase(new XiDbDatabaseImp());
    updates_ = Table("Rejected", {"Id", "Status", "Target"});
    values_ = Table("RejectedValues", {"Id", "Field", "Value", "Update"});
    const XiDbForeignKey key(new XiDbForeignKeyImp("Rejection", nullptr));
    key->SetOwningTable(values_.Get());
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(values_->FindField("Update"), false)));
    key->SetReferencedTable(updates_.Get());
    ASSERT_TRUE(values_->AddForeignKey(key));
    window_->GetContext().AddDatabase(*rejects_); // searched before the application's own unnamed ones
    rejected_ = XiDbRowGroup(new XiDbRowGroupImp(*updates_));
    window_->GetContext().DeclareVariable(rejected_, XiDbView(), nullptr, XiError(), XiResAction());
  }
  void TearDown() override {
    (void)window_->GetContext().RemoveDatabase(rejects_.Get());
    dbactiontest::DatabaseActionTest::TearDown(); // the window watches the rejected row: it goes first
    rejected_.Clear();
    values_.Clear();
    updates_.Clear();
    rejects_.Clear();
  }
  XiDbTable Table(const char* name, std::vector<const char*> fields) {
    const XiDbTable table(new XiDbMemoryTableImp(name, rejects_.Get()));
    for (const char* field : fields) {
      const XiDbField made = dbtest::Field(field, std::string(field) == "Id" || std::string(field) == "Update"
                                                      ? XiTypeCode::LongInt
                                                      : XiTypeCode::VarString);
      made->SetAllowNull(true);
      EXPECT_TRUE(table->AddField(made, true));
    }
    EXPECT_TRUE(table->AddKey(dbtest::PrimaryKey(*table, {fields.front()})));
    EXPECT_TRUE(rejects_->AddTable(table));
    table->SetErrorObject(XiError(new XiErrorImp()));
    return table;
  }
  //! A rejected update of the target with its values (field, value).
  void Reject(const char* target, std::vector<std::pair<const char*, const char*>> fieldValues) {
    ASSERT_TRUE(rejects_->BeginTransaction(false));
    ASSERT_TRUE(updates_->InsertRow(*dbtest::Row(*updates_, {dbtest::Long(1), dbtest::Text(""), dbtest::Text(target)}), true));
    int32_t id = 0;
    for (const auto& [field, value] : fieldValues)
      ASSERT_TRUE(values_->InsertRow(*dbtest::Row(*values_, {dbtest::Long(++id), dbtest::Text(field), dbtest::Text(value),
                                                              dbtest::Long(1)}),
                                     true));
    ASSERT_TRUE(rejects_->CommitTransaction(false));
    rejected_->GetMainRow()->CopyValuesFrom(*dbtest::Row(*updates_, {dbtest::Long(1), dbtest::Text(""), dbtest::Text(target)}));
  }
  std::string Status() const {
    const XiDbRow row = XiDbRowImp::MakeForTable(*updates_);
    const XiDbRow key = dbtest::Row(*updates_, {dbtest::Long(1)});
    EXPECT_TRUE(updates_->ReadByKey(*updates_->IndexAt(0), *key, *row, false));
    return row->ColumnAt(1)->GetValue().AsString().GetText();
  }
  XiResAction Action() { return MakeBound(defs_.Name(XiBrActionUpdateRejectImp::kId, "Rejected")); }

  XiDbDatabase rejects_;
  XiDbTable updates_;
  XiDbTable values_;
  XiDbRowGroup rejected_;
};

TEST_F(XiBrActionUpdateRejectTest, AnExistingRecordIsUpdatedAndTheStatusCorrected) {
  Reject("Shop.Customer", {{"Id", "2"}, {"Name", "Bobby"}, {"Nothing", "x"}});
  EXPECT_TRUE(Run(Action()));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bobby"}));
  EXPECT_EQ(Status(), "(corrected)");
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(XiBrActionUpdateRejectTest, AMissingRecordIsInserted) {
  Reject("Shop.Customer", {{"Id", "3"}, {"Name", "Cid"}});
  EXPECT_TRUE(Run(Action()));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bob", "Cid"}));
  EXPECT_EQ(Status(), "(corrected)");
}

TEST_F(XiBrActionUpdateRejectTest, WithoutRecordedValuesOrTargetNothingIsWritten) {
  Reject("Shop.Customer", {});
  EXPECT_FALSE(Run(Action()));
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bob"}));
}

//! A rule of the customers that refuses every insert and update of a customer named "Bad".
class BadNameRule : public XiDbIntegrityCheckImp {
public:
  BadNameRule() : XiDbIntegrityCheckImp(XiString("BadNames")) {}
  bool CheckInsert(XiDbTableImp&, XiDbRowImp& row) override { return Accept(row); }
  bool CheckUpdate(XiDbTableImp&, XiDbRowImp&, XiDbRowImp& newRow) override { return Accept(newRow); }

  static constexpr int32_t kId = 9901; //!< the test's own rule kind

private:
  bool Accept(XiDbRowImp& row) {
    const XiValue name = row.ColumnAt(1)->GetValue();
    if (!name || name->IsNull() || std::string(name.AsString().GetText()) != "Bad")
      return true;
    if (const XiError& error = GetErrorObject())
      (void)error->Report(204, XiString("no bad names"));
    return false;
  }
};

//! A rejected change the customer's rule refuses: an update of customer 2 or an insert of customer 3.
struct RefusedCase {
  const char* label;
  const char* id;
};

const RefusedCase kRefusedCases[] = {
    {"Update", "2"},
    {"Insert", "3"},
};

class XiBrActionUpdateRejectRefusedTest : public XiBrActionUpdateRejectTest,
                                          public ::testing::WithParamInterface<RefusedCase> {
protected:
  void SetUp() override {
    XiBrActionUpdateRejectTest::SetUp();
    ClearIntegrityMakers();
    RegisterIntegrityMaker(BadNameRule::kId, [](XiResNodeReader&, XiDbTableImp&, XiExprContextImp*) {
      return XiDbIntegrityCheck(new BadNameRule());
    });
  }
  void TearDown() override {
    ClearIntegrityMakers();
    XiBrActionUpdateRejectTest::TearDown();
  }
  //! The customers' rule, read as their schema would give it.
  void RefuseBadNames() {
    const XiErrorGroup sink = dbtest::NewGroup();
    const XiResource reader = defs_.ReaderOn(defs_.Composite(BadNameRule::kId, {}), XiError(sink.Get()));
    const XiDbTable customers = Customers();
    ASSERT_TRUE(customers->ReadProperty(*reader, nullptr));
    ASSERT_TRUE(customers->GetIntegrityCheck()) << ::testing::PrintToString(dbtest::Entries(sink));
    customers->SetErrorObject(customers->GetErrorRef());
    customers->PrepareChecks();
  }
};

TEST_P(XiBrActionUpdateRejectRefusedTest, RefusalReachesTheScriptAndTheStatus) {
  RefuseBadNames();
  Reject("Shop.Customer", {{"Id", GetParam().id}, {"Name", "Bad"}});
  EXPECT_FALSE(Run(Action()));
  EXPECT_EQ(Status(), "no bad names");
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bob"}));
}

INSTANTIATE_TEST_SUITE_P(Changes, XiBrActionUpdateRejectRefusedTest, ::testing::ValuesIn(kRefusedCases),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.label); });

} // namespace

} // namespace XiBrActionUpdateRejectTest
