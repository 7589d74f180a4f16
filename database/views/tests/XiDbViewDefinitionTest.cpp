// View definitions: creating views from them in database contexts (the view
// class, base views, view makers), reading and writing their properties with
// the access rows they hold, exact round trips through the text form, and
// copies of definitions.
#include "database/views/XiDbView.h"

#include "database/access/XiDbExpressionAccessRow.h"
#include "database/access/XiDbForeignKeyAccessRow.h"
#include "database/access/XiDbSetAccessRow.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/tests/DbTestSupport.h"
#include "database/views/XiDbForeignKeyView.h"
#include "database/views/XiDbSetView.h"
#include "database/views/tests/DbViewSupport.h"
#include "database/views/tests/ViewDefinitionBuilder.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/text/XiResOutputText.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace xidbviewdefinitiontest {

namespace {

using dbtest::Entries;
using dbviewtest::CountingTable;
using dbviewtest::Link;

// Turns small resource trees into views and checks both what the views hold and what they write
// back. The builder describes a definition, Create reads it into a loose view, and Declare enters
// the view in a database context where other definitions can find it as a base. Written and
// TextForm bring the view and the tree into the same text, so a round trip is one string
// comparison. Reading errors collect in a sink shared by the whole fixture, so a test that expects
// a certain number of messages depends on what was read before. Makers and the name resolver are
// process-wide and are removed after a test.
XiExpr Name(const char* name) { return XiExprIdentifierImp::Make(name); }
XiExpr Equal(const char* name, int32_t number) {
  return XiExprBinaryImp::Make(XiExprOperator::Equal, Name(name), XiExprValueImp::Make(XiValue::InitFromLong(number)));
}

using Builder = dbviewtest::DefinitionBuilder;

//! The tree in the text form of project files.
std::string TextForm(const XiResNode& tree) {
  // The process id keeps test processes that run side by side from writing to the same file.
  const std::string path = ::testing::TempDir() + "viewdefinition." + std::to_string(::getpid()) + ".krp";
  const XiErrorGroup sink = dbtest::NewGroup();
  {
    // The inner block ends the life of the output before the file is opened for reading, so that
    // anything it still holds has been written by then.
    XiResOutputText output(new XiResOutputTextImp(path.c_str(), XiError(sink.Get()), XiResOutputTextImp::kCreate));
    EXPECT_TRUE(tree->Write(XiResOutput(output.Get()), false, false));
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // The bytes are taken unchanged, in binary mode, because the callers compare the text exactly.
  bytes << in.rdbuf();
  std::remove(path.c_str());
  return bytes.str();
}

std::string Written(XiDbViewImp& view) {
  dbtest::Definitions definitions;
  // The view writes itself below a root composite with id 1. The builder's tree has to have the
  // same root, or the two texts could not be equal.
  XiResNodeWriter writer(definitions.Def(1, XiResKind::Composite));
  view.WriteProperties(writer);
  return TextForm(writer.GetRoot());
}

//! A table the search rows may search.
class SearchableTable : public CountingTable {
public:
  using CountingTable::CountingTable;
  bool CanSearch() const override { return true; }
};

// Two contexts stand one inside the other: the application owns the database, and the window has
// the application as its parent. Tests declare a view in one and look it up from the other.
class XiDbViewDefinitionTest : public ::testing::Test {
protected:
  XiDbViewDefinitionTest() {
    XiResExprParserImp::InstallAsNameResolver();
    database->SetName("Shop");
    EXPECT_TRUE(database->AddTable(XiDbTable(orders.Get())));
    EXPECT_TRUE(database->AddTable(XiDbTable(customers.Get())));
    EXPECT_TRUE(database->AddTable(XiDbTable(lines.Get())));
    application->AddDatabase(*database);
    window->SetParent(XiResVariableContext(application.Get()));
  }
  ~XiDbViewDefinitionTest() override {
    // A maker registered by one test would otherwise also make the views of later tests.
    ClearViewMakers();
    SetNameResolverMaker(nullptr);
  }

  // The view is returned without being entered in the context, so a test may create two views of
  // the same name without a clash. The context serves to look up base views.
  XiDbView Create(const Builder& definition, XiDbContextImp* context = nullptr) {
    const XiResource reader = definition.Reader(XiError(sink.Get()));
    return XiDbViewImp::CreateFromProperties(*reader, context ? context : application.Get(), database.Get());
  }
  // Here the context creates the view and keeps it, unless an enclosing context already has one of
  // that name.
  void Declare(const Builder& definition, XiDbContextImp& context) {
    const XiResource reader = definition.Reader(XiError(sink.Get()));
    context.AddViewFromProperties(*reader, database.Get());
  }
  //! "2145 { 2011 name 2033 table }" and what the callback adds.
  static Builder Plain(const char* name, const char* table = "Orders",
                       const std::function<void(Builder&)>& more = nullptr) {
    Builder definition;
    definition.Open(XiDbViewImp::kDefinitionId);
    // A null name leaves the property out, and the view is then called after its table. A null
    // table serves definitions that take everything from a base view.
    if (name)
      definition.Named(XiDbViewImp::kNameId, name);
    if (table)
      definition.Named(XiDbViewImp::kTableId, table);
    // The callback runs after the table has been named. Most properties need the table to be known
    // by then, as the order of the children is the order in which they are read.
    if (more)
      more(definition);
    definition.Close(XiDbViewImp::kDefinitionId);
    return definition;
  }
  // Looks for the number anywhere in any line, so it says that a message came but not how often or
  // in which place. Tests that care about those check EntryCount or the lines themselves.
  bool Reported(const char* number) const {
    for (const std::string& line : Entries(sink)) {
      if (line.find(number) != std::string::npos)
        return true;
    }
    return false;
  }

  dbtest::MessageTexts texts;
  XiErrorGroup sink = dbtest::NewGroup();
  // Members are initialised in the order of declaration: the tables take the database pointer in
  // their constructors and the two keys link finished tables, so the groups have to stay in this
  // order.
  XiHandle<XiDbDatabaseImp> database{new XiDbDatabaseImp()};
  XiHandle<CountingTable> orders{new CountingTable("Orders", {"Id", "Customer", "Grp"}, 1, database.Get())};
  XiHandle<CountingTable> customers{new CountingTable("Customers", {"Code", "Rank"}, 1, database.Get())};
  XiHandle<CountingTable> lines{new SearchableTable("Lines", {"OrderId", "LineNo"}, 2, database.Get())};
  // Orders refers to Customers and Lines refers to Orders. A view over Orders can therefore follow
  // one key up to a parent and the other down to its children.
  XiDbForeignKey toCustomer = Link(*orders, "Customer", *customers, "ToCustomer");
  XiDbForeignKey ofOrder = Link(*lines, "OrderId", *orders, "OfOrder");
  XiDbContext application{new XiDbContextImp()};
  XiDbContext window{new XiDbContextImp()};
};

// Database contexts --------------------------------------------------------------------------------

TEST_F(XiDbViewDefinitionTest, AWindowContextFindsTheApplicationsViewsIgnoringCase) {
  Declare(Plain("Customers", "Customers"), *application);
  ASSERT_EQ(application->GetViewCount(), 1);
  // The window has no views of its own. The lookup goes up to its parent and returns the same
  // object the application finds, whatever the case of the letters.
  const XiDbView found = window->FindView("customers");
  ASSERT_TRUE(found);
  EXPECT_EQ(found.Get(), application->FindView("CUSTOMERS").Get());
  EXPECT_EQ(window->GetViewCount(), 0);
  XiTypedArrayIter<XiDbView> views = application->GetViewIterator();
  ASSERT_TRUE(views.First());
  EXPECT_EQ(sink->EntryCount(), 0) << Entries(sink).front();
}

TEST_F(XiDbViewDefinitionTest, AViewNamedLikeAnEnclosingOneIsRefusedAndTheFirstWins) {
  Declare(Plain("Customers", "Customers"), *application);
  const XiDbView first = application->FindView("Customers");
  // The two names differ only in case, which counts as the same name. The second view is dropped
  // with message 2180, and lookups from the window still reach the application's view.
  Declare(Plain("CUSTOMERS", "Orders"), *window);
  EXPECT_EQ(window->GetViewCount(), 0);
  EXPECT_EQ(window->FindView("customers").Get(), first.Get());
  ASSERT_EQ(sink->EntryCount(), 1);
  EXPECT_NE(Entries(sink)[0].find("2180"), std::string::npos) << Entries(sink)[0];
}

TEST_F(XiDbViewDefinitionTest, AContextWithoutAnEnclosingDatabaseContextFindsOnlyItsOwnViews) {
  Declare(Plain("Sales"), *application);
  const XiDbContext lone(new XiDbContextImp());
  // The parent is a plain variable context, not a database context, so the search for views ends
  // there and never reaches Sales.
  lone->SetParent(XiResVariableContext(new XiResVariableContextImp()));
  lone->AddDatabase(*database);
  EXPECT_FALSE(lone->FindView("Sales"));
  Declare(Plain("Stock"), *lone);
  EXPECT_TRUE(lone->FindView("stock"));
}

TEST_F(XiDbViewDefinitionTest, TheBrowserHooksAnswerTheirDefaultsInAPlainContext) {
  XiDbContextImp& context = *window;
  context.AddDomain(XiDbDomain());
  context.AddTableToDatabase(XiDbTable(orders.Get()));
  context.DatabaseHasTable(XiDbTable(orders.Get()));
  context.CloseDatabases();
  context.ReleaseDatabases();
  context.ApplyToDatabases();
  context.SetFlagB(true);
  EXPECT_FALSE(context.GetDatabasesTable());
  // Still null although SetFlagB(true) ran just before: a plain context does not answer with the
  // flag it was given.
  EXPECT_EQ(context.GetFlagBRef(), nullptr);
  EXPECT_FALSE(context.GetContextDatabase());
  EXPECT_EQ(application->GetDatabaseCount(), 1); // the hooks leave the databases alone
  EXPECT_EQ(orders->GetDatabase(), database.Get());
}

TEST_F(XiDbViewDefinitionTest, ACloneOfAContextHasNoViewsOfItsOwn) {
  Declare(Plain("Sales"), *window);
  const XiHandle<XiExprContextImp> clone = window->Clone();
  ASSERT_TRUE(clone->IsKindOf(XiDbContextImp::StaticClassId()));
  // Clone is declared to return the general expression context, so the kind is checked before the
  // cast down.
  auto& copy = static_cast<XiDbContextImp&>(*clone);
  EXPECT_EQ(copy.GetViewCount(), 0);
  EXPECT_FALSE(copy.FindView("Sales"));
  // The views were not copied, so Sales becomes visible only once the copy has the window as its
  // parent.
  copy.SetParent(XiResVariableContext(window.Get()));
  EXPECT_TRUE(copy.FindView("Sales")); // through its parent chain
}

// Creation -----------------------------------------------------------------------------------------

TEST_F(XiDbViewDefinitionTest, APlainViewKeepsItsOwnNameSoTwoViewsOverOneTableDoNotClash) {
  // The name after the table: the view and its main access row take it.
  Builder after;
  after.Open(XiDbViewImp::kDefinitionId)
      .Named(XiDbViewImp::kTableId, "Orders")
      .Named(XiDbViewImp::kNameId, "Open")
      .Close(XiDbViewImp::kDefinitionId);
  Declare(after, *application);
  Declare(Plain("Closed"), *application);
  EXPECT_EQ(application->GetViewCount(), 2);
  const XiDbView open = application->FindView("Open");
  ASSERT_TRUE(open);
  EXPECT_STREQ(open->GetRowGroup()->AccessRowAt(0)->GetName().GetText(), "Open");
  // Naming the view changes its own name and that of its main access row, while the result name
  // remains that of the table.
  EXPECT_STREQ(open->GetResultName().GetText(), "Orders");
  EXPECT_TRUE(application->FindView("Closed"));
  EXPECT_EQ(sink->EntryCount(), 0) << Entries(sink).front();
}

TEST_F(XiDbViewDefinitionTest, AnAggregateViewIsNamedAfterItsResultRow) {
  const XiDbView view = Create(Plain(nullptr, "Orders", [](Builder& b) {
    // The aggregation comes first and names the view PerGroup. The name Other that follows it has
    // no effect. The result row gets one column for the group column and one for N, and the group
    // column alone is its key, hence two columns but one index field.
    b.Open(XiDbViewImp::kAggregationId)
        .Named(XiDbViewImp::kNameId, "PerGroup")
        .Named(XiDbViewImp::kGroupColumnId, "Orders.Grp")
        .Open(2143)
        .Named(2011, "N")
        .Expression(2102, Name("Orders.Id"))
        .Close(2143)
        .Close(XiDbViewImp::kAggregationId)
        .Named(XiDbViewImp::kNameId, "Other");
  }));
  EXPECT_STREQ(view->GetName().GetText(), "PerGroup");
  EXPECT_EQ(view->GetKeyMode(), XiDbViewImp::kKeyMainRow);
  ASSERT_TRUE(view->GetResultRow());
  ASSERT_EQ(view->GetResultRow()->GetColumnCount(), 2);
  EXPECT_STREQ(view->GetResultRow()->ColumnAt(0)->GetName().GetText(), "Grp");
  EXPECT_STREQ(view->GetResultRow()->ColumnAt(1)->GetName().GetText(), "N");
  EXPECT_EQ(view->ResultIndexFieldCount(), 1);
  EXPECT_EQ(view->GetKeyFieldCount(), 1);
  EXPECT_EQ(sink->EntryCount(), 0) << Entries(sink).front();
}

TEST_F(XiDbViewDefinitionTest, ADefinitionWithoutATableIsReportedOnceAfterAllChildren) {
  Builder definition;
  definition.Open(XiDbViewImp::kDefinitionId)
      .Named(XiDbViewImp::kNameId, "Nothing")
      .Flag(XiDbViewImp::kUniqueOrderId, false)
      .Close(XiDbViewImp::kDefinitionId);
  const XiDbView view = Create(definition);
  EXPECT_FALSE(view->GetRowGroup());
  // The flag stands after the place where a table was missed and is still taken over. The missing
  // table is reported only once the children have been read.
  EXPECT_FALSE(view->MakesOrderUnique());
  ASSERT_EQ(sink->EntryCount(), 1);
  EXPECT_TRUE(Reported("2038"));
}

TEST_F(XiDbViewDefinitionTest, AnUnknownTableIsReportedAndTheRestSkipped) {
  const XiDbView view = Create(Plain("V", "Nowhere", [](Builder& b) { b.Number(XiDbViewImp::kMaxRowsId, 5); }));
  // The limit of 5 is not read after the unknown table, so the value stays 0. Two messages follow
  // from one mistake: 602 for the name and 2038 for the view left without a table.
  EXPECT_EQ(view->GetMaxRows(), 0);
  EXPECT_TRUE(Reported("602"));
  EXPECT_TRUE(Reported("2038"));
}

TEST_F(XiDbViewDefinitionTest, AForeignKeyPropertyMakesAForeignKeyViewOnce) {
  Builder definition;
  definition.Open(XiDbViewImp::kDefinitionId)
      .Named(XiDbViewImp::kForeignKeyId, "OfOrder") // before the table: nothing, no report
      .Named(XiDbViewImp::kTableId, "Lines")
      .Named(XiDbViewImp::kForeignKeyId, "OfOrder")
      .Close(XiDbViewImp::kDefinitionId);
  const XiDbView view = Create(definition);
  // The second mention of the key replaces the plain view with a foreign-key view. The kind has to
  // be confirmed before the cast below, which would not notice a wrong class.
  ASSERT_TRUE(view->IsKindOf(XiDbForeignKeyViewImp::StaticClassId()));
  auto& detail = static_cast<XiDbForeignKeyViewImp&>(*view);
  EXPECT_EQ(detail.GetForeignKey().Get(), ofOrder.Get());
  // The key belongs to Lines and refers to Orders, so Orders supplies the master records.
  EXPECT_EQ(detail.GetMasterTable().Get(), orders.Get());
  EXPECT_STREQ(view->GetName().GetText(), "Lines");
  EXPECT_EQ(sink->EntryCount(), 0) << Entries(sink).front();
}

TEST_F(XiDbViewDefinitionTest, AForeignKeyViewKeepsWhatWasReadBeforeItsKeyAndWritesItsKey) {
  Builder definition;
  definition.Open(XiDbViewImp::kDefinitionId)
      .Named(2011, "Items")
      .Named(2033, "Lines")
      .Named(XiDbViewImp::kForeignKeyId, "OfOrder")
      .Named(XiDbViewImp::kAliasId, "i")
      .Keyword(XiDbViewImp::kKeyModeId, XiDbViewImp::kKeyMainRowKeyword)
      .Expression(XiDbViewImp::kFilterId, Equal("Items.LineNo", 1))
      .Flag(XiDbViewImp::kUniqueOrderId, true)
      .Number(XiDbViewImp::kMaxRowsId, 0)
      .Close(XiDbViewImp::kDefinitionId);
  const XiDbView view = Create(definition);
  ASSERT_TRUE(view->IsKindOf(XiDbForeignKeyViewImp::StaticClassId()));
  // The definition lists the properties in the order the view writes them and spells out the
  // unique flag and the limit. The comparison would fail if either were left out here.
  EXPECT_EQ(Written(*view), TextForm(definition.Root()));
  // The key after the other properties: the view being defined takes them along.
  Builder late;
  late.Open(XiDbViewImp::kDefinitionId)
      .Named(2011, "Items")
      .Named(2033, "Lines")
      .Named(XiDbViewImp::kAliasId, "i")
      .Keyword(XiDbViewImp::kKeyModeId, XiDbViewImp::kKeyMainRowKeyword)
      .Expression(XiDbViewImp::kFilterId, Equal("Items.LineNo", 1))
      .Named(XiDbViewImp::kForeignKeyId, "OfOrder")
      .Close(XiDbViewImp::kDefinitionId);
  const XiDbView lateView = Create(late);
  ASSERT_TRUE(lateView->IsKindOf(XiDbForeignKeyViewImp::StaticClassId()));
  EXPECT_STREQ(lateView->GetAlias().GetText(), "i");
  EXPECT_EQ(lateView->GetKeyMode(), XiDbViewImp::kKeyMainRow);
  EXPECT_TRUE(lateView->GetFilterArgument().GetSourceExpression());
  // The second definition puts the key last and omits flag and limit, yet the text is the same:
  // the key is written right after the table, and the omitted properties come out with their
  // defaults.
  EXPECT_EQ(Written(*lateView), TextForm(definition.Root()));
  EXPECT_EQ(sink->EntryCount(), 0) << Entries(sink).front();
}

TEST_F(XiDbViewDefinitionTest, ASetPropertyMakesASetViewOverTheSetsTable) {
  const XiDbSet set(new XiDbSetImp("Bought", customers.Get(), orders.Get()));
  ASSERT_TRUE(orders->AddSet(set));
  // The set is called Bought and the definition says bought, so sets are found regardless of case
  // too.
  const XiDbView view = Create(Plain("Purchases", "Orders", [](Builder& b) { b.Named(XiDbViewImp::kSetId, "bought"); }));
  ASSERT_TRUE(view->IsKindOf(XiDbSetViewImp::StaticClassId()));
  auto& linked = static_cast<XiDbSetViewImp&>(*view);
  EXPECT_EQ(linked.GetSet().Get(), set.Get());
  // Customers is the first table of the set and Orders the second. The view reads Orders, so its
  // main table is not the first one and the master is Customers.
  EXPECT_FALSE(linked.MainIsFirstTable());
  EXPECT_EQ(linked.GetMasterTable().Get(), customers.Get());
  const XiDbView cloned = view->Clone(XiString(), XiString());
  ASSERT_TRUE(cloned->IsKindOf(XiDbSetViewImp::StaticClassId()));
  EXPECT_FALSE(static_cast<XiDbSetViewImp&>(*cloned).GetSet()); // until its definition names one
  EXPECT_EQ(sink->EntryCount(), 0) << Entries(sink).front();
}

struct BaseViewCase {
  const char* label;
  bool affixesFirst; //!< 2221 and 2220 before 2067
  const char* expectedName;
};

// Prefix and suffix count only if they are read before the base view, because the copy is made and
// named at that moment. Read earlier they give My + Orders + Copy; read later they change nothing,
// and no message is reported.
const BaseViewCase kBaseViewCases[] = {
    {"AffixesBeforeTheBase", true, "MyOrdersCopy"},
    {"AffixesAfterTheBase", false, "Orders"},
};

class XiDbViewBaseTest : public XiDbViewDefinitionTest, public ::testing::WithParamInterface<BaseViewCase> {};

TEST_P(XiDbViewBaseTest, ADerivedViewIsACopyOfItsBaseUnderNewNames) {
  // The base has no name of its own and is therefore found as Orders, the name of its table.
  Declare(Plain(nullptr, "Orders", [](Builder& b) { b.Expression(XiDbViewImp::kConditionId, Equal("Orders.Grp", 1)); }),
          *application);
  Builder derived;
  derived.Open(XiDbViewImp::kDefinitionId);
  const auto affixes = [&] { derived.Named(XiDbViewImp::kNamePrefixId, "My").Named(XiDbViewImp::kNameSuffixId, "Copy"); };
  if (GetParam().affixesFirst)
    affixes();
  derived.Named(XiDbViewImp::kBaseViewId, "orders");
  if (!GetParam().affixesFirst)
    affixes();
  derived.Close(XiDbViewImp::kDefinitionId);
  // The derived view is created in the window while the base is declared in the application, so
  // the base is found through the parent.
  const XiDbView view = Create(derived, window.Get());
  EXPECT_STREQ(view->GetName().GetText(), GetParam().expectedName);
  EXPECT_TRUE(view->IsDefinitionFixed());
  ASSERT_TRUE(view->GetConditionArgument().GetSourceExpression());
  const std::string condition = view->GetConditionArgument().GetSourceExpression()->GetTextInStyle(XiExprStyle::Script).GetText();
  // Renaming the main row also has to rename the identifiers in the copied condition. An
  // expression that still said Orders.Grp would refer to a row the copy does not have.
  EXPECT_NE(condition.find(GetParam().affixesFirst ? "MyOrdersCopy.Grp" : "Orders.Grp"), std::string::npos) << condition;
  EXPECT_STREQ(view->GetRowGroup()->AccessRowAt(0)->GetName().GetText(), GetParam().expectedName);
  EXPECT_EQ(sink->EntryCount(), 0) << Entries(sink).front();
}

INSTANTIATE_TEST_SUITE_P(Affixes, XiDbViewBaseTest, ::testing::ValuesIn(kBaseViewCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(XiDbViewDefinitionTest, AMissingBaseViewEndsTheCreation) {
  Builder derived;
  derived.Open(XiDbViewImp::kDefinitionId)
      .Named(XiDbViewImp::kBaseViewId, "Ghost")
      .Named(XiDbViewImp::kTableId, "Orders")
      .Close(XiDbViewImp::kDefinitionId);
  // Reading stops at the unknown base, so the table named after it is never looked at and the view
  // stays without a row group.
  const XiDbView view = Create(derived);
  EXPECT_FALSE(view->GetRowGroup());
  ASSERT_EQ(sink->EntryCount(), 1); // no 2038 after it
  EXPECT_TRUE(Reported("2175"));
}

TEST_F(XiDbViewDefinitionTest, AFixedDefinitionTakesOnlyItsFilterOrderAndLimit) {
  Declare(Plain("Base"), *application);
  const XiDbView plain = Create(Plain(nullptr, nullptr, [](Builder& b) {
    b.Named(XiDbViewImp::kBaseViewId, "Base")
        .Expression(XiDbViewImp::kFilterId, Equal("Base.Grp", 2))
        .Number(XiDbViewImp::kMaxRowsId, 7)
        .Flag(XiDbViewImp::kUniqueOrderId, false);
  }));
  EXPECT_EQ(plain->GetMaxRows(), 7);
  EXPECT_TRUE(plain->GetFilterArgument().GetSourceExpression());
  // A copied definition is fixed: filter and limit are accepted, while the flag is refused with
  // 2176 and keeps the value true.
  EXPECT_TRUE(plain->MakesOrderUnique()); // 2117 refused
  ASSERT_EQ(sink->EntryCount(), 1);
  EXPECT_TRUE(Reported("2176"));
  // A derived foreign-key view takes not even a condition: 2176, then 618.
  sink->Clear();
  Declare(Plain("Detail", "Lines", [](Builder& b) { b.Named(XiDbViewImp::kForeignKeyId, "OfOrder"); }), *application);
  const XiDbView detail = Create(Plain(nullptr, nullptr, [](Builder& b) {
    b.Named(XiDbViewImp::kBaseViewId, "Detail").Expression(XiDbViewImp::kConditionId, Equal("Detail.LineNo", 1));
  }));
  EXPECT_TRUE(detail->IsKindOf(XiDbForeignKeyViewImp::StaticClassId()));
  // The key is copied from the base along with the rest, unlike the set of a cloned set view,
  // which stays empty until a definition names it.
  EXPECT_EQ(static_cast<XiDbForeignKeyViewImp&>(*detail).GetForeignKey().Get(), ofOrder.Get());
  EXPECT_FALSE(detail->GetConditionArgument().GetSourceExpression());
  const std::vector<std::string> lines = Entries(sink);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("2176"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("618"), std::string::npos) << lines[1];
}

// The name Made shows in a test that this function ran. The new view is built from the definition
// read so far.
XiDbView MakeCountedView(XiDbViewImp& definition) {
  XiDbView made(new XiDbViewImp(definition));
  made->SetName("Made");
  return made;
}

TEST_F(XiDbViewDefinitionTest, ViewKindsAreMadeByTheirRegisteredMakers) {
  RegisterViewMaker(2226, MakeCountedView);
  RegisterViewMaker(2230, MakeCountedView);
  // The view the maker returns takes the place of the one being defined, so the name is Made and
  // not Orders.
  const XiDbView view = Create(Plain(nullptr, "Orders", [](Builder& b) { b.Flag(2226, true); }));
  EXPECT_STREQ(view->GetName().GetText(), "Made");
  // 2229 has no maker: the walk stops at 2230, the property is not one views know.
  sink->Clear();
  const XiDbView other = Create(Plain(nullptr, "Orders", [](Builder& b) { b.Flag(2229, true); }));
  EXPECT_STREQ(other->GetName().GetText(), "Orders");
  EXPECT_TRUE(Reported("618"));
}

// Reading and writing ------------------------------------------------------------------------------

//! A definition in the order the view writes it, with every kind of property.
Builder FullDefinition() {
  // The order matters twice. Written compares the text exactly, so the properties have to stand as
  // the view writes them; and sort order and conditions use names such as Big and Buyer, which the
  // rows before them introduce.
  Builder b;
  b.Open(XiDbViewImp::kDefinitionId)
      .Named(2011, "Big")
      .Named(2033, "Orders")
      .Open(2130)
      .Named(2011, "Buyer")
      .Named(2042, "ToCustomer")
      .Open(2203)
      .Named(2204, "Rank")
      .Expression(2102, XiExprValueImp::Make(XiValue::InitFromLong(3)))
      .Close(2203)
      .Close(2130)
      .Open(2130)
      .Named(2011, "Items")
      .Open(2129)
      .Named(2033, "Lines")
      .Named(2042, "OfOrder")
      .Close(2129)
      .Close(2130)
      .Open(2130)
      .Named(2011, "Best")
      .Named(2033, "Customers")
      .Expression(2102, Equal("Best.Rank", 1))
      .Close(2130)
      .Named(XiDbViewImp::kAliasId, "b")
      .Keyword(XiDbViewImp::kKeyModeId, XiDbViewImp::kKeyPrimaryKeyword)
      .Expression(XiDbViewImp::kConditionId, Equal("Big.Grp", 1))
      .Expression(XiDbViewImp::kFilterId, Equal("Big.Customer", 7))
      .Open(XiDbViewImp::kSortOrderId)
      .Named(2031, "Big.Grp")
      .Named(2026, "Buyer.Rank")
      .Close(XiDbViewImp::kSortOrderId)
      .Flag(XiDbViewImp::kUniqueOrderId, false)
      .Number(XiDbViewImp::kMaxRowsId, 40)
      .Open(2184)
      .Named(2185, "Big.Id")
      .Named(2129, "Lines.OrderId")
      .Close(2184)
      .Close(XiDbViewImp::kDefinitionId);
  return b;
}

TEST_F(XiDbViewDefinitionTest, ADefinitionRoundTripsExactlyThroughTheTextForm) {
  const Builder definition = FullDefinition();
  const XiDbView view = Create(definition);
  ASSERT_EQ(sink->EntryCount(), 0) << Entries(sink).front();
  const XiDbRowGroup group = view->GetRowGroup();
  // The main row over Orders and the three 2130 elements make four access rows, in the order of
  // the definition: Big, Buyer, Items, Best.
  ASSERT_EQ(group->AccessRowCount(), 4);
  EXPECT_TRUE(group->AccessRowAt(1)->IsKindOf(XiDbForeignKeyAccessRowImp::StaticClassId()));
  EXPECT_EQ(group->AccessRowAt(1)->FixedFieldCount(), 1);
  // Items goes through a key that belongs to Lines, so the row runs from an order down to its
  // lines. Buyer uses a key of Orders itself and goes up to one customer.
  EXPECT_TRUE(static_cast<XiDbForeignKeyAccessRowImp&>(*group->AccessRowAt(2)).IsChildDirection());
  EXPECT_TRUE(group->AccessRowAt(3)->IsKindOf(XiDbExpressionAccessRowImp::StaticClassId()));
  EXPECT_EQ(view->GetKeyMode(), XiDbViewImp::kKeyPrimary);
  // Two columns come from the definition, Big.Grp and Buyer.Rank, and the key adds the third. The
  // exact comparison below would fail if the added one were written.
  EXPECT_EQ(view->GetSortOrder()->ColumnCount(), 3); // made unique by the key, which is not written
  EXPECT_EQ(view->NoRecordsCount(), 1);
  const std::string text = TextForm(definition.Root());
  EXPECT_EQ(Written(*view), text);
  // Condition and filter keep their own properties, so a second round trip keeps both.
  const XiDbView again = Create(definition);
  EXPECT_TRUE(again->GetConditionArgument().GetSourceExpression());
  EXPECT_TRUE(again->GetFilterArgument().GetSourceExpression());
  EXPECT_EQ(Written(*again), text);
}

TEST_F(XiDbViewDefinitionTest, ASetRowAndASearchRowReadBackAsTheyWere) {
  ASSERT_TRUE(orders->AddSet(XiDbSet(new XiDbSetImp("Bought", customers.Get(), orders.Get()))));
  Builder b;
  // The view writes key mode, unique flag and limit even when a definition omits them, so they are
  // spelled out at the end for the two texts to match. The search element has its table before its
  // name, the other way round from the 2130 elements, because that is how it is written.
  b.Open(XiDbViewImp::kDefinitionId)
      .Named(2011, "Orders")
      .Named(2033, "Orders")
      .Open(2130)
      .Named(2011, "Owner")
      .Named(2033, "Customers")
      .Named(2064, "Bought")
      .Close(2130)
      .Open(2200)
      .Named(2033, "Lines")
      .Named(2011, "Found")
      .Open(2203)
      .Named(2201, "OrderId")
      .Named(2202, "Id")
      .Close(2203)
      .Close(2200)
      .Keyword(XiDbViewImp::kKeyModeId, XiDbViewImp::kKeyAllKeyword)
      .Flag(XiDbViewImp::kUniqueOrderId, true)
      .Number(XiDbViewImp::kMaxRowsId, 0)
      .Close(XiDbViewImp::kDefinitionId);
  const XiDbView view = Create(b);
  ASSERT_EQ(sink->EntryCount(), 0) << Entries(sink).front();
  ASSERT_EQ(view->GetRowGroup()->AccessRowCount(), 3);
  EXPECT_TRUE(view->GetRowGroup()->AccessRowAt(1)->IsKindOf(XiDbSetAccessRowImp::StaticClassId()));
  // The set joins Customers and Orders, and the row reads the far side of it as seen from the main
  // table.
  EXPECT_EQ(view->GetRowGroup()->AccessRowAt(1)->GetTable(), customers.Get());
  EXPECT_TRUE(view->GetRowGroup()->AccessRowAt(2)->IsSearchRow());
  EXPECT_EQ(Written(*view), TextForm(b.Root()));
}

TEST_F(XiDbViewDefinitionTest, AFilterSetAtRunTimeIsWrittenAsTheFilterBesideTheCondition) {
  const XiDbView view = Create(Plain("Big", "Orders", [](Builder& b) {
    b.Expression(XiDbViewImp::kConditionId, Equal("Big.Grp", 1));
  }));
  ASSERT_TRUE(view->Bind(XiResVariableContext(new XiResVariableContextImp())));
  // The filter is set on a view that is already bound and has no filter in its definition. It has
  // to come out as a property of its own and must not be merged into the condition.
  view->SetFilter(Equal("Big.Customer", 8));
  const std::string text = Written(*view);
  EXPECT_NE(text.find("@2076( Big.Grp == 1 )"), std::string::npos) << text;
  EXPECT_NE(text.find("@2197("), std::string::npos) << text;
}

// One mistake in a definition: the callback adds the faulty children after the table, and the
// message is the number that has to turn up in the sink.
struct DefinitionErrorCase {
  const char* label;
  std::function<void(Builder&)> children;
  const char* message;
};

// The definitions are given no name, so the main row is called Orders and a valid name such as
// Orders.Grp resolves. In the sort-order case a valid column follows the faulty one, so the reader
// has to get past the first.
const DefinitionErrorCase kDefinitionErrorCases[] = {
    {"FieldNotInTable", [](Builder& b) { b.Named(2026, "Nothing"); }, "602"},
    {"WrongKeyMode", [](Builder& b) { b.Keyword(2108, 2300); }, "602"},
    {"SortColumnOfAnUnknownRow",
     [](Builder& b) { b.Open(2077).Named(2026, "Ghost.Id").Named(2026, "Orders.Grp").Close(2077); }, "2115"},
    {"AccessRowWithoutKind", [](Builder& b) { b.Open(2130).Named(2011, "Lost").Close(2130); }, "2140"},
    {"ChildrenWithoutKey", [](Builder& b) { b.Open(2130).Open(2129).Named(2033, "Lines").Close(2129).Close(2130); }, "2087"},
    {"ChildrenOfAnUnknownKey",
     [](Builder& b) { b.Open(2130).Open(2129).Named(2033, "Lines").Named(2042, "Nope").Close(2129).Close(2130); }, "2088"},
    {"ExpressionWithoutTable", [](Builder& b) { b.Open(2130).Expression(2102, Equal("X.Y", 1)).Close(2130); }, "2091"},
    {"AggregationWithoutAggregates", [](Builder& b) { b.Open(2139).Named(2144, "Orders.Grp").Close(2139); }, "2133"},
    {"SearchOfAnUnknownTable", [](Builder& b) { b.Open(2200).Named(2033, "Nowhere").Named(2011, "S").Close(2200); }, "602"},
    {"UnknownComposite", [](Builder& b) { b.Open(2500).Close(2500); }, "618"},
};

class XiDbViewDefinitionErrorTest : public XiDbViewDefinitionTest,
                                    public ::testing::WithParamInterface<DefinitionErrorCase> {};

TEST_P(XiDbViewDefinitionErrorTest, IsReportedAndReadingGoesOn) {
  const XiDbView view = Create(Plain(nullptr, "Orders", [](Builder& b) {
    GetParam().children(b);
    // The limit follows the faulty children. Finding 9 in the view afterwards proves that reading
    // went on behind the mistake.
    b.Number(XiDbViewImp::kMaxRowsId, 9);
  }));
  EXPECT_TRUE(Reported(GetParam().message)) << (sink->EntryCount() ? Entries(sink).front() : "none");
  EXPECT_EQ(view->GetMaxRows(), 9);
  // Whatever was refused, the view opens and reads its records.
  for (int32_t index = 0; !view->GetResultRow() && index < view->GetRowGroup()->AccessRowCount(); ++index)
    EXPECT_TRUE(view->GetRowGroup()->AccessRowAt(index)->GetTable());
  XiDbRowGroup record;
  EXPECT_FALSE(view->First(record)); // the table holds no records
  // First finds nothing, but it did open the table, and exactly once. A view that a refused
  // element had left unusable would not get that far.
  EXPECT_EQ(orders->log.opens, 1);
}

INSTANTIATE_TEST_SUITE_P(Errors, XiDbViewDefinitionErrorTest, ::testing::ValuesIn(kDefinitionErrorCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(XiDbViewDefinitionTest, AForeignKeyRowNamedAfterItsKeyKeepsItsFirstVariableName) {
  // The key is read first and the row is declared in the group's context at that point. The later
  // name changes what the row is called but not the variable, so looking up Buyer gives a negative
  // index.
  const XiDbView view = Create(Plain(nullptr, "Orders", [](Builder& b) {
    b.Open(2130).Named(2042, "ToCustomer").Named(2011, "Buyer").Close(2130);
  }));
  const XiDbRowGroup group = view->GetRowGroup();
  ASSERT_EQ(group->AccessRowCount(), 2);
  EXPECT_STREQ(group->AccessRowAt(1)->GetName().GetText(), "Buyer");
  EXPECT_LT(group->GetContext().FindVariableIndex("Buyer", false), 0); // declared under its first name
  // Named first, the row is declared under that name.
  const XiDbView named = Create(Plain(nullptr, "Orders", [](Builder& b) {
    b.Open(2130).Named(2011, "Buyer").Named(2042, "ToCustomer").Close(2130);
  }));
  EXPECT_GE(named->GetRowGroup()->GetContext().FindVariableIndex("Buyer", false), 0);
}

TEST_F(XiDbViewDefinitionTest, AFixedValueNeedsItsFieldBeforeItsValue) {
  // Builds the same fixed value in both orders, so that the two views differ in nothing but which
  // child of the 2203 element comes first.
  const auto fixed = [](bool fieldFirst) {
    return Plain(nullptr, "Orders", [fieldFirst](Builder& b) {
      b.Open(2130).Named(2042, "ToCustomer").Open(2203);
      if (fieldFirst)
        b.Named(2204, "Rank");
      b.Expression(2102, XiExprValueImp::Make(XiValue::InitFromLong(3)));
      if (!fieldFirst)
        b.Named(2204, "Rank");
      b.Close(2203).Close(2130);
    });
  };
  const XiDbView ordered = Create(fixed(true));
  ASSERT_EQ(ordered->GetRowGroup()->AccessRowCount(), 2);
  EXPECT_EQ(ordered->GetRowGroup()->AccessRowAt(1)->FixedFieldCount(), 1);
  const XiDbView reversed = Create(fixed(false));
  ASSERT_EQ(reversed->GetRowGroup()->AccessRowCount(), 2);
  // Without a field the value has nothing to belong to and is dropped whole: neither a field nor
  // an argument remains. The access row itself is kept, so the view still has two rows.
  EXPECT_EQ(reversed->GetRowGroup()->AccessRowAt(1)->FixedFieldCount(), 0);
  EXPECT_EQ(reversed->GetRowGroup()->AccessRowAt(1)->FixedArgumentCount(), 0);
}

// Copies -------------------------------------------------------------------------------------------

TEST_F(XiDbViewDefinitionTest, ACopyWithoutNewNamesIsFixedAndRenamesNothing) {
  const XiDbView view = Create(FullDefinition());
  const XiDbView copy = view->Clone(XiString(), XiString());
  EXPECT_STREQ(copy->GetName().GetText(), "Big");
  EXPECT_TRUE(copy->IsDefinitionFixed());
  ASSERT_EQ(copy->GetRowGroup()->AccessRowCount(), 4);
  // The copy has a row group of its own with the same names in it, so reading through one view
  // does not move the records of the other.
  EXPECT_NE(copy->GetRowGroup().Get(), view->GetRowGroup().Get());
  EXPECT_STREQ(copy->GetRowGroup()->AccessRowAt(1)->GetName().GetText(), "Buyer");
  EXPECT_EQ(copy->GetMaxRows(), 40);
  EXPECT_EQ(copy->GetKeyMode(), XiDbViewImp::kKeyPrimary);
  EXPECT_TRUE(copy->HasSortOrder());
  // The sort order is copied as well and not shared. A column added to one of the views leaves the
  // other as it was.
  EXPECT_NE(copy->GetSortOrder().Get(), view->GetSortOrder().Get());
}

TEST_F(XiDbViewDefinitionTest, ACopiedAggregateViewGetsItsOwnResultRowAndAggregates) {
  const XiDbView view = Create(Plain(nullptr, "Orders", [](Builder& b) {
    b.Open(XiDbViewImp::kAggregationId)
        .Named(2011, "Sums")
        .Named(2144, "Orders.Grp")
        .Open(2140)
        .Named(2011, "Total")
        .Expression(2102, Name("Orders.Customer"))
        .Close(2140)
        .Close(XiDbViewImp::kAggregationId);
  }));
  // The prefix is put before the name of the result row, so Sums becomes xSums, and the copied
  // main row follows the new name.
  const XiDbView copy = view->Clone("x", XiString());
  EXPECT_STREQ(copy->GetResultName().GetText(), "xSums");
  ASSERT_TRUE(copy->GetResultRow());
  // Result row and aggregates have to be separate objects, since both views may total their
  // records at the same time. The copy again has two columns, Grp and Total, and one aggregate.
  EXPECT_NE(copy->GetResultRow().Get(), view->GetResultRow().Get());
  EXPECT_EQ(copy->GetResultRow()->GetColumnCount(), 2);
  ASSERT_TRUE(copy->GetAggregates());
  ASSERT_EQ(copy->GetAggregates()->Count(), 1);
  EXPECT_TRUE(copy->GetAggregates()->At(0)->GetArgument()); // bound in the copy's renamed group
  EXPECT_STREQ(copy->GetRowGroup()->AccessRowAt(0)->GetName().GetText(), "xSums"); // the group over the result row
}

} // namespace

}  // namespace xidbviewdefinitiontest
