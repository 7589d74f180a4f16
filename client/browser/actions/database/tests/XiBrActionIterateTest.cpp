// RecordsIterate over the shop's customers (a file database): the body runs
// once per record with the record as the current row "Customer", so that
// DatabaseUpdate in it rewrites that record; the run is one transaction that
// a break or return ends and an abort or "Cancel" in the progress window
// takes back; an empty table runs nothing and gives true, a transaction that
// cannot begin runs nothing, gives false and leaves the error for the script.
#include "client/browser/actions/XiBrActionIterate.h"
#include "client/browser/actions/database/XiBrActionRecords.h"
#include "client/browser/actions/tests/DatabaseActionSupport.h"
#include "client/browser/XiBrProgressBar.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"
#include "framework/app/XiInterface.h"

namespace XiBrActionIterateTest {

namespace {

using Iterate = XiBrActionRecordsIterateImp;
using actiontest::Increment;

//! Keeps the progress window's title and step at every run and presses its "Cancel" at the run
//! cancelAt (0: never).
class CancelActionImp : public XiResActionImp {
  XI_ROOT_IDENTITY(CancelActionImp)
public:
  //! Above every action id of the system, so that it registers last.
  static constexpr int32_t kId = 9001;
  // The node is not read, so the Long(0) that the tests put into it only fills the place of an
  // argument.
  static XiResAction Make(XiResNodeReader&, const XiResVariableContext&) { return XiResAction(new CancelActionImp()); }
  XiResActionStatus Execute(XiExprContextImp&, const XiValue&) override {
    // Without a progress window the action leaves before it records or counts anything, so runs
    // stays at 0 and cancelAt can never be reached.
    XiBrProgressBarImp* progress = iterate ? iterate->GetProgress() : nullptr;
    if (!progress)
      return XiResActionStatus::Normal;
    titles.emplace_back(progress->GetTitle().GetText());
    steps.push_back(progress->GetStep());
    // The count goes up before the comparison, so the first run is 1 and a cancelAt of 0 matches
    // none. Title and step are recorded above, so the cancelled run is in the lists too.
    if (++runs == cancelAt) {
      // The button is pressed from inside the body, while the loop still stands on the record; the
      // loop can notice it only after this action has returned.
      const XiControl cancel = progress->GetWindow().GetInterface()->FindControl(XiBrBarWindowImp::kCancelId);
      EXPECT_TRUE(cancel && progress->GetWindow().OnButton(cancel));
    }
    return XiResActionStatus::Normal;
  }
  XiResAction Clone() const override { return XiResAction(new CancelActionImp()); }
  // The state is static because the loop makes and copies its body actions itself and a test has
  // no handle on them. It outlives a test, so SetUp must reset it. The pointer does not own the
  // loop: the test has to hold the action as long as the body may run or iterate is read.
  static inline XiBrActionBaseIterateImp* iterate = nullptr;
  static inline int32_t runs = 0;
  static inline int32_t cancelAt = 3;
  static inline std::vector<std::string> titles;
  static inline std::vector<int32_t> steps;
};
XI_DEFINE_IDENTITY(CancelActionImp)

//! Notes whether the table checks its references at every run of the body.
class CheckProbeImp : public XiResActionImp {
  XI_ROOT_IDENTITY(CheckProbeImp)
public:
  static constexpr int32_t kId = 9002;
  static XiResAction Make(XiResNodeReader&, const XiResVariableContext&) { return XiResAction(new CheckProbeImp()); }
  XiResActionStatus Execute(XiExprContextImp&, const XiValue&) override {
    // The flag is read inside the body because the loop changes it just for the run; before or
    // after, a test would see another value. Without a table nothing is noted.
    if (table)
      seen.push_back(table->GetCheckForeignKeys());
    return XiResActionStatus::Normal;
  }
  XiResAction Clone() const override { return XiResAction(new CheckProbeImp()); }
  static inline XiDbTableImp* table = nullptr;
  static inline std::vector<bool> seen;
};
XI_DEFINE_IDENTITY(CheckProbeImp)

//! A database whose transactions never begin.
class RefusingDatabase : public XiDbDatabaseImp {
public:
  // The refusal is reported in the database's own error object before false is returned, so the
  // loop has an error to pass on to the script.
  bool BeginTransaction(bool) override {
    (void)GetErrorRef()->Report(106, XiString("no transaction"));
    return false;
  }
};

class XiBrActionIterateTest : public dbactiontest::DatabaseActionTest {
protected:
  void SetUp() override {
    dbactiontest::DatabaseActionTest::SetUp();
    // Both makers must be registered before Loop builds a body, since the nodes of the body are
    // turned into actions through their ids.
    RegisterActionMaker(CancelActionImp::kId, &CancelActionImp::Make);
    RegisterActionMaker(CheckProbeImp::kId, &CheckProbeImp::Make);
    CheckProbeImp::table = nullptr;
    CheckProbeImp::seen.clear();
    CancelActionImp::runs = 0;
    CancelActionImp::cancelAt = 3;
    CancelActionImp::iterate = nullptr;
    CancelActionImp::titles.clear();
    CancelActionImp::steps.clear();
    // The context gets the variable in a XiResVariable, and counter_ stays a plain pointer to the
    // same object, through which Visits() reads what the body's increments wrote.
    counter_ = new actiontest::TestVariable("Visits", TypeOfCode(XiTypeCode::LongInt));
    counter_->SetValue(XiValue::InitFromLong(0));
    ASSERT_TRUE(window_->GetContext().AddVariable(XiResVariable(counter_)));
  }
  //! RecordsIterate over the table with the body's statements and further children.
  XiResAction Loop(std::vector<XiResNode> body, std::vector<XiResNode> more = {}, const char* table = "Customer") {
    std::vector<XiResNode> children = {defs_.Name(Iterate::kTableId, table), defs_.Composite(Iterate::kBodyId, body)};
    children.insert(children.end(), more.begin(), more.end());
    const XiResAction action = MakeBound(defs_.Composite(Iterate::kId, children));
    // The kind is checked before the cast because making the action can fail or give another type;
    // iterate then keeps its former value. Each successful call moves iterate to the newest loop.
    if (action && action->IsKindOf(XiBrActionBaseIterateImp::StaticClassId()))
      CancelActionImp::iterate = static_cast<XiBrActionBaseIterateImp*>(action.Get());
    return action;
  }
  XiResNode Visit() { return ExprNode(XiResActionDoImp::kId, Increment("Visits")); }
  //! DatabaseDelete Customer: the record the run stands on goes.
  std::vector<XiResNode> Remove() { return {defs_.Name(XiBrActionDatabaseDeleteImp::kId, "Customer"), Visit()}; }
  XiResNode Status(XiResActionStatus status) {
    return ExprNode(actiontest::StatusActionImp::kId, Long(static_cast<int32_t>(status)));
  }
  //! The status and the Boolean result of a run.
  std::pair<XiResActionStatus, bool> RunLoop(const XiResAction& action) {
    // The result starts as false, so a true can only come from the loop having written it.
    const XiValue result = XiValue::InitFromBool(0);
    const XiResActionStatus status = action->Execute(window_->GetContext(), result);
    return {status, result.AsBool()};
  }
  int32_t Visits() const { return counter_->GetValue().AsLong(); }

  actiontest::TestVariable* counter_ = nullptr;
};

TEST_F(XiBrActionIterateTest, TheBodyRunsOncePerRecordAndWritesIt) {
  OpenShop({"Ann", "Bob", "Cid"});
  const XiResAction loop = Loop(Remove());
  ASSERT_TRUE(loop);
  // Reports from making the loop are printed first, so that a wrong count below can be traced to a
  // child that was refused.
  for (const auto& report : ReadErrors())
    ADD_FAILURE() << report.code << " " << report.message;
  EXPECT_EQ(RunLoop(loop), std::make_pair(XiResActionStatus::Normal, true));
  EXPECT_EQ(Visits(), 3);
  EXPECT_TRUE(StoredNames().empty()) << "each record was deleted in its turn";
  EXPECT_FALSE(database_->IsInTransaction(false)) << "the run's transaction ended";
  // The loop is still held by the test here, so iterate points to a live action whose progress
  // window is already gone.
  EXPECT_EQ(CancelActionImp::iterate->GetProgress(), nullptr) << "the progress window went with the run";
}

TEST_F(XiBrActionIterateTest, AnEmptyTableRunsNothingAndGivesTrue) {
  OpenShop({});
  EXPECT_EQ(RunLoop(Loop({Visit()})), std::make_pair(XiResActionStatus::Normal, true));
  EXPECT_EQ(Visits(), 0);
}

struct FlowCase {
  const char* name;
  XiResActionStatus body;
  XiResActionStatus returned;
  std::vector<std::string> stored;
};

// The body deletes the record and then gives the status. With Ann and Bob, Break and Return stop
// after Ann, and her deletion stays, which leaves Bob; Abort also stops there but brings Ann back;
// Continue reaches Bob too, which leaves nobody. Break and Continue are used up by the loop and
// come out as Normal, while Return and Abort are passed on to the caller.
const FlowCase kFlowCases[] = {
    {"BreakEndsTheRunKeepingItsWrites", XiResActionStatus::Break, XiResActionStatus::Normal, {"Bob"}},
    {"ReturnEndsTheRunKeepingItsWrites", XiResActionStatus::Return, XiResActionStatus::Return, {"Bob"}},
    {"AbortTakesTheRunsWritesBack", XiResActionStatus::Abort, XiResActionStatus::Abort, {"Ann", "Bob"}},
    {"ContinueGoesOnWithTheNextRecord", XiResActionStatus::Continue, XiResActionStatus::Normal, {}},
};

class XiBrActionIterateFlowTest : public XiBrActionIterateTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(XiBrActionIterateFlowTest, TheBodysStatusDecides) {
  OpenShop({"Ann", "Bob"});
  std::vector<XiResNode> body = Remove();
  // The status goes last, so the record is already deleted when the run is ended and the stored
  // names show whether that write was kept.
  body.push_back(Status(GetParam().body));
  const XiResAction loop = Loop(body);
  const XiValue result = XiValue::InitFromBool(1);
  EXPECT_EQ(loop->Execute(window_->GetContext(), result), GetParam().returned);
  EXPECT_EQ(StoredNames(), GetParam().stored);
  EXPECT_FALSE(database_->IsInTransaction(false));
}

INSTANTIATE_TEST_SUITE_P(Statuses, XiBrActionIterateFlowTest, ::testing::ValuesIn(kFlowCases),
                         [](const ::testing::TestParamInfo<FlowCase>& info) { return info.param.name; });

struct SuspendCase {
  const char* name;
  bool suspend;
  XiResActionStatus body; //!< the body's status after the probe
  int32_t cancelAt;       //!< the run whose "Cancel" is pressed (0: none)
  std::vector<bool> seen; //!< the table's check flag at each run of the body
};

// With two records, a run to the end notes the flag twice; a cancel in the first run or an abort
// notes it once.
const SuspendCase kSuspendCases[] = {
    {"SuspendedWhileTheLoopRunsAndBackAfter", true, XiResActionStatus::Normal, 0, {false, false}},
    {"BackAfterACancel", true, XiResActionStatus::Normal, 1, {false}},
    {"BackAfterAnAbort", true, XiResActionStatus::Abort, 0, {false}},
    {"KeptWithoutTheFlagAndSetAfter", false, XiResActionStatus::Normal, 0, {false, false}},
};

class XiBrActionIterateSuspendTest : public XiBrActionIterateTest,
                                     public ::testing::WithParamInterface<SuspendCase> {};

TEST_P(XiBrActionIterateSuspendTest, TheMainTablesChecksFollowTheFlag) {
  const SuspendCase& c = GetParam();
  OpenShop({"Ann", "Bob"});
  const XiDbTable customers = Customers();
  ASSERT_TRUE(customers);
  CheckProbeImp::table = customers.Get();
  // Without the flag the loop leaves the checks as it found them while it runs.
  customers->SetCheckForeignKeys(c.suspend);
  CancelActionImp::cancelAt = c.cancelAt;
  // The probe stands first, so the flag is noted even in the run that the cancel or the abort
  // ends.
  std::vector<XiResNode> body = {ExprNode(CheckProbeImp::kId, Long(0)), ExprNode(CancelActionImp::kId, Long(0))};
  if (c.body != XiResActionStatus::Normal)
    body.push_back(Status(c.body));
  std::vector<XiResNode> more;
  if (c.suspend)
    more.push_back(defs_.Bool(XiBrActionBaseIterateImp::kSuspendChecksId, true));
  (void)RunLoop(Loop(body, more));
  EXPECT_EQ(CheckProbeImp::seen, c.seen);
  EXPECT_TRUE(customers->GetCheckForeignKeys()) << "the checks are on again after the run";
}

INSTANTIATE_TEST_SUITE_P(Runs, XiBrActionIterateSuspendTest, ::testing::ValuesIn(kSuspendCases),
                         [](const ::testing::TestParamInfo<SuspendCase>& info) { return info.param.name; });

TEST_F(XiBrActionIterateTest, CancelInTheProgressWindowStopsAndTakesTheWritesBack) {
  OpenShop({"Ann", "Bob", "Cid", "Dan", "Eve"});
  std::vector<XiResNode> body = Remove();
  body.push_back(ExprNode(CancelActionImp::kId, Long(0)));
  const XiResAction loop = Loop(body, {ExprNode(XiBrActionBaseIterateImp::kTitleId, Text("Renaming"))});
  // A cancel is no abort for the caller: the status is Normal and only the false result tells of
  // it.
  EXPECT_EQ(RunLoop(loop), std::make_pair(XiResActionStatus::Normal, false));
  // The default cancelAt of 3 presses the button in Cid's run. Three records are deleted by then
  // and come back with the transaction, but the variable is not part of it and keeps its 3.
  EXPECT_EQ(Visits(), 3) << "the loop stops after the record it was cancelled in";
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bob", "Cid", "Dan", "Eve"}));
}

TEST_F(XiBrActionIterateTest, ATitleOfTheRowIsEvaluatedForEveryRecordAndTheBarStepsAboutAHundredTimes) {
  std::vector<const char*> names(250, "Ann");
  OpenShop(names);
  // The default of 3 would cancel the loop at the third of the 250 records.
  CancelActionImp::cancelAt = 0;
  const XiResAction loop = Loop({Visit(), ExprNode(CancelActionImp::kId, Long(0))},
                                {ExprNode(XiBrActionBaseIterateImp::kTitleId, actiontest::Id("Visits"))});
  EXPECT_EQ(RunLoop(loop), std::make_pair(XiResActionStatus::Normal, true));
  ASSERT_EQ(CancelActionImp::titles.size(), 250u);
  // The title is evaluated before the body of its record, so it shows the visits finished so far:
  // "0" at the first record and "249" at the last, although Visit() runs ahead of the recording
  // action.
  EXPECT_EQ(CancelActionImp::titles[0], "0");
  EXPECT_EQ(CancelActionImp::titles[249], "249") << "the title follows the variable";
  // A step of 2 over 250 records makes 125 moves of the bar.
  EXPECT_EQ(CancelActionImp::steps[0], 2) << "250 records in steps of 2: the bar does not redraw for every one";
}

TEST_F(XiBrActionIterateTest, AConstantTitleIsKept) {
  OpenShop({"Ann", "Bob"});
  CancelActionImp::cancelAt = 0;
  const XiResAction loop = Loop({Visit(), ExprNode(CancelActionImp::kId, Long(0))},
                                {ExprNode(XiBrActionBaseIterateImp::kTitleId, Text("Customers"))});
  EXPECT_EQ(RunLoop(loop), std::make_pair(XiResActionStatus::Normal, true));
  EXPECT_EQ(CancelActionImp::titles, (std::vector<std::string>{"Customers", "Customers"}));
}

TEST_F(XiBrActionIterateTest, WithoutProgressNothingCancelsAndEveryRecordIsVisited) {
  OpenShop({"Ann", "Bob", "Cid", "Dan"});
  const XiResAction loop =
      Loop({Visit(), ExprNode(CancelActionImp::kId, Long(0))}, {defs_.Bool(XiBrActionBaseIterateImp::kShowProgressId, false)});
  // cancelAt is still 3 here and there are four records, so the true result and four visits show
  // that no window was there to press "Cancel" in.
  EXPECT_EQ(RunLoop(loop), std::make_pair(XiResActionStatus::Normal, true));
  EXPECT_EQ(Visits(), 4);
}

TEST_F(XiBrActionIterateTest, ATransactionThatCannotBeginRunsNothingAndGivesFalse) {
  const XiHandle<RefusingDatabase> ledger(new RefusingDatabase());
  ledger->ConstructBase(XiString("Ledger"), &window_->GetContext(), 0);
  // The database has to be known to the window's context before Loop is called, as the loop finds
  // its table by the qualified name "Ledger.Entries".
  window_->GetContext().AddDatabase(*ledger);
  const XiHandle<XiDbMemoryTableImp> entries(new XiDbMemoryTableImp(XiString("Entries"), ledger.Get()));
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(XiTypeCode::LongInt);
  (void)entries->AddField(XiDbField(new XiDbFieldImp("Id", XiValueType(domain.Get()))), true);
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(entries->FindField("Id"), false)));
  (void)entries->AddKey(key);
  ASSERT_TRUE(ledger->AddTable(XiDbTable(entries.Get())));
  const XiResAction loop = Loop({Visit()}, {}, "Ledger.Entries");
  // No record is put into the table, and an empty table gives true when its transaction can begin,
  // so the false comes from the refusal.
  EXPECT_EQ(RunLoop(loop), std::make_pair(XiResActionStatus::Normal, false));
  EXPECT_EQ(Visits(), 0);
  EXPECT_EQ(lastError_->GetCode(), 106) << "the refusal is kept for the script";
}

TEST_F(XiBrActionIterateTest, ChildrenAndCopies) {
  OpenShop({"Ann", "Bob"});
  const XiResAction loop = Loop({Visit()}, {defs_.Name(Iterate::kViewNameId, "Other"), defs_.Long(9999, 1),
                                           defs_.Bool(Iterate::kIterationFlagId, true)});
  // Neither child stops the loop from being made: both are reported, the iteration flag after them
  // is still read, and a copy of the loop runs below.
  ASSERT_EQ(ReadErrors().size(), 2u) << "the second view and the unknown child";
  EXPECT_NE(ReadErrors()[1].message.find("618"), std::string::npos);
  EXPECT_TRUE(static_cast<const Iterate&>(*loop).GetIterationFlag());
  const XiResAction copy = loop->Clone();
  const auto& copied = static_cast<const Iterate&>(*copy);
  EXPECT_TRUE(copied.GetView());
  EXPECT_NE(copied.GetView().Get(), static_cast<const Iterate&>(*loop).GetView().Get()) << "a view of its own";
  // The copy is bound for itself before it runs, since its view is another object than the one
  // bound with the original.
  copy->Bind(window_->GetContext());
  EXPECT_EQ(RunLoop(copy), std::make_pair(XiResActionStatus::Normal, true));
  EXPECT_EQ(Visits(), 2);
  EXPECT_FALSE(RunLoop(MakeBound(defs_.Composite(Iterate::kId, {defs_.Name(Iterate::kTableId, "Customer")}))).second)
      << "no body";
}

} // namespace

} // namespace XiBrActionIterateTest
