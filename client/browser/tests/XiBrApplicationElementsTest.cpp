// The composite elements of the application definition that declare things
// for the whole application: the database-state rules run on opening and on
// closing, a table's post-change processing and the application context's
// views, each bad part reported and the elements after it still read; and
// the script classes of the built-in definitions.
#include "client/browser/XiBrApplication.h"

#include "client/browser/XiBrProcessing.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/tests/BrowserTestSupport.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/views/XiDbView.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/XiResBuiltinClass.h"
#include "script/XiResObject.h"
#include "script/actions/XiResActionFlow.h"
#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using browsertest::ReportLines;

//! Writes the elements of a definition; composites are opened and closed by id.
class Definition {
public:
  // Returns the definition itself, so calls chain in the order in which the elements are to stand.
  // Whatever is written before the matching Close becomes a child of this composite:
  // Open(2222).Named(2011, "Orders").Close(2222) gives one top-level element with one child.
  Definition& Open(int32_t id) {
    EXPECT_TRUE(writer_.Begin(id, XiResKind::Composite));
    return *this;
  }
  // The writer's answer is dropped here, so the caller has to keep Open and Close in balance and
  // name the same id in both.
  Definition& Close(int32_t id) {
    (void)writer_.End(id);
    return *this;
  }
  // The value is plain text, as in Text below; the two differ in the kind the element is begun
  // with. Identifiers of databases, tables, views and classes are written with this one.
  Definition& Named(int32_t id, const char* name) {
    EXPECT_TRUE(writer_.Begin(id, XiResKind::Name));
    EXPECT_TRUE(writer_.AddValue(XiValue::InitFromText(name)));
    return *this;
  }
  Definition& Short(int32_t id, int16_t number) {
    EXPECT_TRUE(writer_.Begin(id, XiResKind::Short));
    EXPECT_TRUE(writer_.AddValue(XiValue::InitFromShort(number)));
    return *this;
  }
  Definition& Text(int32_t id, const char* text) {
    EXPECT_TRUE(writer_.Begin(id, XiResKind::String));
    EXPECT_TRUE(writer_.AddValue(XiValue::InitFromText(text)));
    return *this;
  }
  //! An action group "ran = ran + 1".
  Definition& Actions(int32_t id) {
    // The group is a composite with a single "do" element, whose content is an expression and not
    // a value. Running it needs a variable "ran" in the context the actions are bound to, which
    // the fixture's SetUp declares.
    Open(id);
    EXPECT_TRUE(writer_.Begin(XiResActionDoImp::kId, XiResKind::Expression));
    EXPECT_TRUE(writer_.SetExpression(actiontest::Increment("ran")));
    return Close(id);
  }
  // The same definition can be read more than once, since each reading starts a new reader on this
  // root. Two tests rely on that to feed an element to the application a second time.
  const XiResNode& Root() const { return writer_.GetRoot(); }

private:
  // The root is a bare composite that serves as the container; the elements a test writes outside
  // any Open are its direct children and the ones a reader steps through.
  XiResNodeWriter writer_{XiResBaseProperty(new XiResCompositePropertyImp())};
};

//! The application whose definitions' reader the tests call.
class ElementsApplication : public XiBrApplication {
public:
  using XiBrApplication::ReadDefinitionsProperty;
};

//! A built-in class of the tests: plain script objects of it.
class OrderListClass : public XiResBuiltInClassDefImp {
public:
  XiValueObject CreateInstance() override { return XiValueObject(new XiResScriptObjectImp(this)); }
  XiResClassDef Copy() const override { return XiResClassDef(new OrderListClass(*this)); }
  static XiResBuiltInClassDef Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
    const XiResBuiltInClassDef classDef(new OrderListClass());
    // The new class starts without a name; it takes its declaration from the reader, which must
    // stand on the class element when the maker is called.
    classDef->Declare(reader, scope);
    return classDef;
  }
};

class XiBrApplicationElementsTest : public actiontest::ActionTest {
protected:
  // The order matters: the base fixture comes first, the database gets its name and parent context
  // before it becomes the global scope, and the variable is declared last with a known value.
  void SetUp() override {
    ActionTest::SetUp();
    XiResExprParserImp::InstallAsNameResolver();
    shop->ConstructBase(XiString("Shop"), application.GetContext().Get(), 0);
    shop->SetContextDatabase(true);
    // With the shop as global scope, a definition can name a table as plain "Orders" as well as
    // "Shop.Orders".
    SetGlobalDatabaseScope(shop);
    ASSERT_TRUE(shop->AddTable(XiDbTable(orders.Get())));
    auto* ran = new actiontest::TestVariable("ran", TypeOfCode(XiTypeCode::LongInt));
    // Starting from 0 makes the variable a run counter: after one run of the group that Actions
    // writes it holds 1.
    ran->SetValue(XiValue::InitFromLong(0));
    ASSERT_TRUE(application.GetContext()->AddVariable(XiResVariable(ran)));
  }

  void TearDown() override {
    // The scope outlives a single test, so it is emptied here, while the fixture's database member
    // still exists; members are destroyed after TearDown.
    SetGlobalDatabaseScope(XiDbDatabase());
    ActionTest::TearDown();
  }

  //! Reads the definition as the start does; the ids nothing took, in order.
  std::vector<int32_t> Read(const Definition& definition) {
    // A new reader begins at the first element each time, while the application keeps what earlier
    // calls gave it. An element counts as refused when the application returns false for it, not
    // when it reports an error: a rule for the unknown database "Stock" leaves the list empty and
    // puts message 602 in the sink.
    XiResource reader(new XiResourceImp(definition.Root(), sink));
    std::vector<int32_t> refused;
    while (reader->Next()) {
      if (!application.ReadApplicationProperty(reader))
        refused.push_back(reader->GetPropertyId());
    }
    return refused;
  }
  //! Whether a report names the message number.
  bool Reported(const char* number) const {
    // The number is looked for anywhere in the line, so it would also match inside a longer
    // number. The tests that expect exactly one message therefore check the line count as well.
    for (const std::string& line : sinkImp->lines) {
      if (line.find(number) != std::string::npos)
        return true;
    }
    return false;
  }

  // Declaration order is construction order: the sink wraps sinkImp, and the table is given a raw
  // pointer to the shop, so each must follow what it is built from. Destruction runs the other
  // way, the table going before its database.
  XiHandle<ReportLines> sinkImp{new ReportLines()};
  XiError sink{sinkImp.Get()};
  ElementsApplication application;
  XiDbDatabase shop{new XiDbDatabaseImp()};
  XiHandle<XiDbMemoryTableImp> orders{new XiDbMemoryTableImp(XiString("Orders"), shop.Get())};
};

//! A rule element: its kind, the database it names, whether its children are all the rule's.
struct RuleCase {
  const char* name;
  int32_t id;
  const char* database;
  // Adds a child that does not belong to a rule, between the database name and the actions.
  bool strayChild;
  // The value expected in the kept rule; it follows from the element's id, true for 3273 and false
  // for 3274.
  bool whenOpen;
  const char* report; //!< the message reported, or null
};

// The last two cases are faulty on purpose, yet the test expects the rule to be kept in both, with
// a single message as the only trace of the bad part.
const RuleCase kRuleCases[] = {
    {"OnOpening", 3273, "Shop", false, true, nullptr},
    {"OnClosing", 3274, "Shop", false, false, nullptr},
    {"AnUnknownDatabaseIsAnInvalidValue", 3273, "Stock", false, true, "602"},
    {"AStrayChildIsUnexpected", 3274, "Shop", true, false, "618"},
};

class XiBrApplicationRuleTest : public XiBrApplicationElementsTest,
                                public ::testing::WithParamInterface<RuleCase> {};

TEST_P(XiBrApplicationRuleTest, TheRuleIsKeptWithItsDatabaseAndActions) {
  const RuleCase& test = GetParam();
  Definition definition;
  // The stray child has id 3062, the same id that sets the title at the top level. Placing it
  // before the actions lets the later check on rule.action show that reading went on past it, and
  // the title "Orders" shows that "stray" was not taken for the application's title.
  definition.Open(test.id).Named(XiBrDatabaseStateRule::kDatabaseId, test.database);
  if (test.strayChild)
    definition.Text(3062, "stray");
  definition.Actions(XiBrDatabaseStateRule::kActionsId).Close(test.id).Text(3062, "Orders");
  EXPECT_TRUE(Read(definition).empty());
  // This has to stop the test on failure, since front() on an empty list is undefined.
  ASSERT_EQ(application.GetDatabaseStateRules().size(), 1u);
  const XiBrDatabaseStateRule& rule = application.GetDatabaseStateRules().front();
  EXPECT_STREQ(rule.databaseName.GetText(), test.database);
  EXPECT_EQ(rule.whenOpen, test.whenOpen);
  EXPECT_TRUE(rule.action);
  EXPECT_STREQ(application.GetTitle().GetText(), "Orders"); // the element after the rule still reads
  if (test.report) {
    ASSERT_EQ(sinkImp->lines.size(), 1u);
    EXPECT_TRUE(Reported(test.report)) << sinkImp->lines.front();
  } else {
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // the empty list of a passing run.
    EXPECT_TRUE(sinkImp->lines.empty()) << sinkImp->lines.front();
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, XiBrApplicationRuleTest, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrApplicationElementsTest, AnOnClosingRuleReadFromTheDefinitionRunsForAClosedDatabase) {
  Definition definition;
  definition.Open(3274).Named(XiBrDatabaseStateRule::kDatabaseId, "Shop").Actions(XiBrDatabaseStateRule::kActionsId);
  definition.Close(3274);
  EXPECT_TRUE(Read(definition).empty());
  // The rule is read unbound; its actions must be bound to the context that holds "ran" before
  // they are run.
  application.GetDatabaseStateRules().front().Bind(*application.GetContext());
  // The flag must match the rule's whenOpen. The only rule here has false, so the call with true
  // runs nothing and "ran" stays 0; the call with false then raises it to 1.
  application.RunDatabaseStateAction(XiString("Shop"), true); // no on-opening rule
  EXPECT_EQ(application.GetContext()->FindVariable("ran")->GetValue().AsLong(), 0);
  application.RunDatabaseStateAction(XiString("Shop"), false);
  EXPECT_EQ(application.GetContext()->FindVariable("ran")->GetValue().AsLong(), 1);
}

//! A post-change element: the table its first child names and whether the table then has it.
struct PostChangeCase {
  const char* name;
  // Either a table name alone or database and table joined by a dot.
  const char* table;
  bool found;
};

// The unknown cases differ in which part of the name fails, the table or the database before the
// dot; both must end the same way, with message 618.
const PostChangeCase kPostChangeCases[] = {
    {"APlainTableName", "Orders", true},
    {"ADottedName", "Shop.Orders", true},
    {"AnUnknownTableSkipsTheWholeElement", "Invoices", false},
    {"AnUnknownDatabaseSkipsTheWholeElement", "Stock.Orders", false},
};

class XiBrApplicationPostChangeTest : public XiBrApplicationElementsTest,
                                      public ::testing::WithParamInterface<PostChangeCase> {};

TEST_P(XiBrApplicationPostChangeTest, TheNamedTableGetsTheProcessingOfTheRest) {
  const PostChangeCase& test = GetParam();
  Definition definition;
  // The table's name is the first child, so the table is settled before the actions after it are
  // read.
  definition.Open(2222).Named(2011, test.table).Actions(XiBrProcessingScript::kActionsId).Close(2222);
  definition.Text(3062, "Orders");
  EXPECT_TRUE(Read(definition).empty());
  EXPECT_STREQ(application.GetTitle().GetText(), "Orders");
  if (!test.found) {
    // The fixture's only table must stay untouched when the name leads nowhere.
    EXPECT_FALSE(orders->GetPostProcessing());
    ASSERT_EQ(sinkImp->lines.size(), 1u); // the name only: the skipped actions report nothing
    EXPECT_TRUE(Reported("618")) << sinkImp->lines.front();
    return;
  }
  ASSERT_TRUE(orders->GetPostProcessing());
  // The kind is checked first because the static_cast below does no checking of its own.
  ASSERT_TRUE(orders->GetPostProcessing()->IsKindOf(XiBrPostChangeProcessingImp::StaticClassId()));
  const auto& processing = static_cast<const XiBrPostChangeProcessingImp&>(*orders->GetPostProcessing());
  EXPECT_TRUE(processing.GetScript().actions);
  EXPECT_TRUE(sinkImp->lines.empty()) << sinkImp->lines.front();
}

INSTANTIATE_TEST_SUITE_P(PostChange, XiBrApplicationPostChangeTest, ::testing::ValuesIn(kPostChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrApplicationElementsTest, ALaterPostChangeElementReplacesTheEarlierOne) {
  Definition definition;
  definition.Open(2222).Named(2011, "Orders").Close(2222);
  EXPECT_TRUE(Read(definition).empty());
  // The handle keeps the first processing alive. Without it the object could be freed and the
  // second one built at the same address, and the comparison of pointers below would say nothing.
  const XiDbPostChangeProcessing first = orders->GetPostProcessing();
  ASSERT_TRUE(first);
  EXPECT_TRUE(Read(definition).empty());
  EXPECT_NE(orders->GetPostProcessing().Get(), first.Get());
}

TEST_F(XiBrApplicationElementsTest, AViewJoinsTheApplicationContextAndASecondOfTheNameIsRefused) {
  Definition definition;
  definition.Open(3955).Named(XiDbViewImp::kNameId, "AllOrders").Named(XiDbViewImp::kTableId, "Orders").Close(3955);
  EXPECT_TRUE(Read(definition).empty());
  EXPECT_TRUE(sinkImp->lines.empty()) << sinkImp->lines.front();
  ASSERT_EQ(application.GetContext()->GetViewCount(), 1);
  // The lower-case spelling shows that views are found regardless of case.
  EXPECT_TRUE(application.GetContext()->FindView(XiString("allorders")));
  // The second reading still takes the element, so nothing is refused; the doubled name shows in
  // the unchanged view count and in message 2180. The sink was empty after the first reading, so
  // that message stems from the second.
  EXPECT_TRUE(Read(definition).empty());
  EXPECT_EQ(application.GetContext()->GetViewCount(), 1);
  EXPECT_TRUE(Reported("2180"));
}

TEST_F(XiBrApplicationElementsTest, AScriptClassOfTheDefinitionsIsDeclaredInTheApplicationContext) {
  constexpr int32_t kOrderListKind = 1912;
  // The makers are registered for the whole process, so they are cleared before the test and again
  // at its end.
  ClearClassMakers();
  // The number registered here must be the one the element carries as its kind; it is what links
  // the element to OrderListClass::Make.
  RegisterClassMaker(kOrderListKind, &OrderListClass::Make);
  Definition ordered;
  ordered.Open(1042);
  ordered.Short(XiResBuiltInClassDefImp::kKindId, kOrderListKind).Named(XiResBuiltInClassDefImp::kNameId, "OrderList");
  ordered.Close(1042).Text(3062, "other");
  // The reader is stepped by hand, not through Read, because the definitions' own reader is under
  // test: it must take element 1042 and return false for the title that follows.
  XiResource reader(new XiResourceImp(ordered.Root(), sink));
  ASSERT_TRUE(reader->Next());
  EXPECT_TRUE(application.ReadDefinitionsProperty(reader));
  ASSERT_TRUE(reader->Next());
  EXPECT_FALSE(application.ReadDefinitionsProperty(reader)); // anything else is not the definitions'
  EXPECT_TRUE(application.GetContext()->FindClass(XiString("OrderList")));
  EXPECT_TRUE(sinkImp->lines.empty()) << sinkImp->lines.front();
  ClearClassMakers();
}

} // namespace
