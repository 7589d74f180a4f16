// The database information actions run against a database context holding
// two databases: their facts land in script variables, a missing object or a
// position out of range gives false and writes nothing.
#include "dbrules/XiDbInfoActions.h"

#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbContext.h"
#include "database/model/tests/DbTestSupport.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/XiResExprParser.h"
#include "script/XiResScriptVariable.h"
#include "script/expr/XiExprStartup.h"
#include "script/actions/XiResActionRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace xidbinfoactionstest {

namespace {

using namespace dbtest;

// Writes an action definition into a node tree, makes the action from it through the registry,
// runs it in a script scope below a database context, and reads the facts back from script
// variables. The fixture's constructor fills the registry, the databases and the variables that
// the tests refer to by name. Identifier arguments mostly serve as outputs and literals as inputs;
// a position can be either. The registry is shared static state, so it is emptied before and after
// every test.
XiExpr Var(const char* name) { return XiExprFactory::MakeIdentifier(name); }
XiExpr Str(const char* text) { return XiExpr::MakeLiteral(XiValue::InitFromText(text)); }
XiExpr Num(int32_t number) { return XiExpr::MakeLiteral(XiValue::InitFromLong(number)); }

class XiDbInfoActionsTest : public ::testing::Test {
protected:
  XiDbInfoActionsTest() {
    InstallExprNodeMakers();
    XiResExprParserImp::InstallAsNameResolver();
    // Empties the registry first, so that the makers found later are those registered on the next
    // line and not leftovers.
    ClearActionMakers();
    RegisterDatabaseInfoActions();
    shop->SetName("Shop");
    shop->SetVersion("2.1");
    other->SetName("Other");
    other->SetHidden(true);
    // Tests refer to tables by position: Items is 0 and Empty is 1. Items has the fields Id (0)
    // and Name (1) and one key; Empty has neither fields nor keys.
    const XiDbTable items(new XiDbMemoryTableImp("Items", shop.Get()));
    EXPECT_TRUE(items->AddField(Field("Id"), true));
    EXPECT_TRUE(items->AddField(Field("Name", XiTypeCode::VarString), true));
    EXPECT_TRUE(items->AddKey(PrimaryKey(*items, {"Id"})));
    // Id is left as it was made, and the allows-null check in the field test reads Name.
    items->FindField("Name")->SetAllowNull(true);
    EXPECT_TRUE(shop->AddTable(items));
    EXPECT_TRUE(shop->AddTable(XiDbTable(new XiDbMemoryTableImp("Empty", shop.Get()))));
    // The order fixes the positions: Shop is 0 and the hidden Other is 1.
    context->AddDatabase(*shop);
    context->AddDatabase(*other);
    // The actions run in scope, so this link is what leads them to the databases.
    scope->SetParent(XiResVariableContext(context.Get()));
    for (const char* name : {"text", "text2"})
      Declare(name, XiTypeCode::VarString);
    // Output variables have to exist before an action is bound to them. n1 is then preset to -7,
    // which is no valid position, so a write to it can be noticed.
    for (const char* name : {"n1", "n2", "n3", "n4"})
      Declare(name, XiTypeCode::LongInt);
    Declare("flag", XiTypeCode::Boolean);
    (void)Value("n1")->CopyFrom(*XiValue::InitFromLong(-7));
  }
  // Leaves the registry empty for whichever test comes next.
  ~XiDbInfoActionsTest() override { ClearActionMakers(); }

  void Declare(const char* name, XiTypeCode code) {
    EXPECT_TRUE(scope->AddVariable(
        XiResVariable(new XiResScriptVariableImp(XiString(name), XiValueTypeImp::InitOfCode(code)))));
  }
  // Gives access to the variable's own value, not to a copy: CopyFrom on the result changes the
  // variable. The name must have been declared, as the lookup result is dereferenced unchecked.
  XiValue Value(const char* name) const { return scope->FindVariable(name)->GetValue(); }
  std::string TextOf(const char* name) const { return Value(name).AsString().GetText(); }
  int32_t NumberOf(const char* name) const { return Value(name).AsLong(); }

  //! Makes and binds the action of the id with the arguments; runs it and answers its result.
  XiValue Run(int32_t id, const std::vector<std::pair<int32_t, XiExpr>>& arguments) {
    // Builds one composite with the action's id that holds an expression property for each
    // argument, the same shape a stored definition is read from.
    XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
    EXPECT_TRUE(writer.Begin(id, XiResKind::Composite));
    for (const auto& [property, expression] : arguments) {
      EXPECT_TRUE(writer.Begin(property, XiResKind::Expression));
      EXPECT_TRUE(writer.SetExpression(expression));
    }
    (void)writer.End(id);
    // Takes the group that sink holds at the time of the call, so a test can assign a new group
    // between runs to separate their entries.
    const XiResource reader(new XiResourceImp(writer.GetRoot(), XiError(sink.Get())));
    // Moves the reader onto the composite; the maker is looked up from the reader's current node.
    EXPECT_TRUE(reader->Next());
    const XiResAction action = FindActionMaker(*reader, scope);
    // ASSERT_TRUE cannot be used in a function that returns a value, so the failure is recorded
    // and a null value is returned instead.
    EXPECT_TRUE(action);
    if (!action)
      return XiValue();
    // Binding comes before running, so that the identifiers among the arguments are tied to
    // variables of scope.
    action->Bind(*scope);
    const XiValue result = XiValue::InitOfType(action->GetResultType());
    // The status is Normal even when the object is not found; that outcome is told by the boolean
    // result alone.
    EXPECT_EQ(action->Execute(*scope, result), XiResActionStatus::Normal);
    // A copy runs the same way.
    const XiResAction copy = action->Clone();
    // The clone is bound separately and then writes the same output variables again. What a test
    // reads afterwards is therefore the work of the second run.
    copy->Bind(*scope);
    const XiValue again = XiValue::InitOfType(copy->GetResultType());
    EXPECT_EQ(copy->Execute(*scope, again), XiResActionStatus::Normal);
    EXPECT_EQ(again->Compare(*result, 1), 0);
    return result;
  }
  bool RunBool(int32_t id, const std::vector<std::pair<int32_t, XiExpr>>& arguments) {
    const XiValue result = Run(id, arguments);
    // A null value from Run, when no action was made, counts as false. Run has recorded a failure
    // by then, so such a case cannot pass as an expected false.
    return result && !result->IsNull() && result.AsBool();
  }

  MessageTexts texts;
  XiErrorGroup sink = NewGroup();
  XiDbContext context{new XiDbContextImp()};
  XiDbDatabase shop{new XiDbDatabaseImp()};
  XiDbDatabase other{new XiDbDatabaseImp()};
  XiResVariableContext scope{new XiResVariableContextImp()}; //!< the script's variables
};

using Db = XiDbActionDatabaseInfoImp;
using Table = XiDbActionTableInfoImp;
using Field = XiDbActionFieldInfoImp;
using Key = XiDbActionKeyInfoImp;
using KeyField = XiDbActionKeyFieldInfoImp;

TEST_F(XiDbInfoActionsTest, DatabaseInfoByNameAndByPosition) {
  // Asks for "shop" and gets "Shop" back: the search ignores case and the output is the stored
  // name.
  EXPECT_TRUE(RunBool(Db::kId, {{Db::kDatabaseNameId, Str("shop")}, {Db::kNameId, Var("text")},
                                {Db::kVersionId, Var("text2")}, {Db::kTableCountId, Var("n2")}}));
  EXPECT_EQ(TextOf("text"), "Shop");
  EXPECT_EQ(TextOf("text2"), "2.1");
  EXPECT_EQ(NumberOf("n2"), 2);
  EXPECT_TRUE(RunBool(Db::kId, {{Db::kPositionId, Num(1)}, {Db::kNameId, Var("text")}, {Db::kHiddenId, Var("flag")}}));
  EXPECT_EQ(TextOf("text"), "Other");
  EXPECT_TRUE(Value("flag").AsBool());
  // There are two databases, so position 2 is the first one out of range.
  EXPECT_FALSE(RunBool(Db::kId, {{Db::kPositionId, Num(2)}, {Db::kNameId, Var("text")}}));
  EXPECT_FALSE(RunBool(Db::kId, {{Db::kDatabaseNameId, Str("None")}}));
  // Neither the position out of range nor the unknown name left an entry; not finding something is
  // an answer, not an error.
  EXPECT_EQ(sink->EntryCount(), 0);
  // Named neither way: reported when made, false when run.
  EXPECT_FALSE(RunBool(Db::kId, {{Db::kNameId, Var("text")}}));
  ASSERT_GE(sink->EntryCount(), 1);
  EXPECT_EQ(sink->EntryAt(0)->GetCode(), 101);
}

TEST_F(XiDbInfoActionsTest, TableInfoWritesItsFactsAndThePositionUsed) {
  // With the table named, the position argument is a variable and receives the position found, 1
  // for Empty.
  EXPECT_TRUE(RunBool(Table::kId, {{Table::kDatabaseNameId, Str("Shop")}, {Table::kTableNameId, Str("EMPTY")},
                                   {Table::kPositionId, Var("n1")}, {Table::kNameId, Var("text")}}));
  EXPECT_EQ(NumberOf("n1"), 1);
  EXPECT_EQ(TextOf("text"), "Empty");
  // The same position id with a number is an input and selects Items. Two different ids both ask
  // for the key count, and both variables get 1.
  EXPECT_TRUE(RunBool(Table::kId, {{Table::kDatabaseNameId, Str("Shop")}, {Table::kPositionId, Num(0)},
                                   {Table::kFieldCountId, Var("n2")}, {Table::kKeyCountId, Var("n3")},
                                   {Table::kKeyCountAgainId, Var("n4")}}));
  EXPECT_EQ(NumberOf("n2"), 2);
  EXPECT_EQ(NumberOf("n3"), 1);
  EXPECT_EQ(NumberOf("n4"), 1);
  (void)Value("n1")->CopyFrom(*XiValue::InitFromLong(-7));
  EXPECT_FALSE(RunBool(Table::kId, {{Table::kDatabaseNameId, Str("Shop")}, {Table::kTableNameId, Str("Nope")},
                                    {Table::kPositionId, Var("n1")}}));
  // The variable held 1 from the first run and was set back to -7 just before, so -7 shows that a
  // failed lookup writes nothing.
  EXPECT_EQ(NumberOf("n1"), -7);
  EXPECT_FALSE(RunBool(Table::kId, {{Table::kDatabaseNameId, Str("Shop")}, {Table::kPositionId, Num(2)}}));
  // Neither name nor position: the first table.
  EXPECT_TRUE(RunBool(Table::kId, {{Table::kDatabaseNameId, Str("Shop")}, {Table::kNameId, Var("text")}}));
  EXPECT_EQ(TextOf("text"), "Items");
}

TEST_F(XiDbInfoActionsTest, FieldInfoByNameOrPosition) {
  // The table is chosen by position and the field by name in another case. The field's position,
  // 1, is written to the variable passed as position.
  EXPECT_TRUE(RunBool(Field::kId, {{Field::kDatabaseNameId, Str("Shop")}, {Field::kTablePositionId, Num(0)},
                                   {Field::kFieldNameId, Str("name")}, {Field::kPositionId, Var("n1")},
                                   {Field::kNameId, Var("text")}, {Field::kAllowsNullId, Var("flag")},
                                   {Field::kTypeCodeId, Var("n2")}}));
  EXPECT_EQ(NumberOf("n1"), 1);
  EXPECT_EQ(TextOf("text"), "Name");
  EXPECT_TRUE(Value("flag").AsBool());
  // The type code arrives as the plain number of the enumerator.
  EXPECT_EQ(NumberOf("n2"), static_cast<int32_t>(XiTypeCode::VarString));
  EXPECT_TRUE(RunBool(Field::kId, {{Field::kDatabaseNameId, Str("Shop")}, {Field::kTablePositionId, Num(0)},
                                   {Field::kPositionId, Num(0)}, {Field::kNameId, Var("text")}}));
  EXPECT_EQ(TextOf("text"), "Id");
  // A table without fields, and a field named neither way.
  EXPECT_FALSE(RunBool(Field::kId, {{Field::kDatabaseNameId, Str("Shop")}, {Field::kTablePositionId, Num(1)},
                                    {Field::kPositionId, Num(0)}}));
  // Unlike the table, which falls back to the first one, a field named neither way gives false
  // even though the table has fields.
  EXPECT_FALSE(RunBool(Field::kId, {{Field::kDatabaseNameId, Str("Shop")}, {Field::kTablePositionId, Num(0)}}));
}

TEST_F(XiDbInfoActionsTest, KeyInfoAndKeyFieldInfo) {
  // The key is picked by position; its name "Primary" is the one given by the PrimaryKey helper.
  EXPECT_TRUE(RunBool(Key::kId, {{Key::kDatabaseNameId, Str("Shop")}, {Key::kTableNameId, Str("Items")},
                                 {Key::kPositionId, Num(0)}, {Key::kNameId, Var("text")},
                                 {Key::kFieldCountId, Var("n2")}}));
  EXPECT_EQ(TextOf("text"), "Primary");
  EXPECT_EQ(NumberOf("n2"), 1);
  // The key is named neither way here, and the table has no keys either.
  EXPECT_FALSE(RunBool(Key::kId, {{Key::kDatabaseNameId, Str("Shop")}, {Key::kTableNameId, Str("Empty")}}));
  // In this action the field name is an output, while FieldInfo takes it as the input to search
  // for.
  EXPECT_TRUE(RunBool(KeyField::kId, {{KeyField::kDatabaseNameId, Str("Shop")}, {KeyField::kTableNameId, Str("Items")},
                                      {KeyField::kIndexNameId, Str("primary")}, {KeyField::kPositionId, Num(0)},
                                      {KeyField::kFieldNameId, Var("text2")}}));
  EXPECT_EQ(TextOf("text2"), "Id");
  // The key has a single field, so position 1 is already past its end.
  EXPECT_FALSE(RunBool(KeyField::kId, {{KeyField::kDatabaseNameId, Str("Shop")}, {KeyField::kTableNameId, Str("Items")},
                                       {KeyField::kIndexNameId, Str("Primary")}, {KeyField::kPositionId, Num(1)}}));
}

TEST_F(XiDbInfoActionsTest, EachActionNamedNeitherWayReportsItsOwnMessage) {
  struct Case {
    int32_t id;
    const char* entry; //!< "" for none
  };
  const Case cases[] = {
      {Db::kId, "101: 2153"}, {Table::kId, "101: 2151"}, {Field::kId, "101: 2150"},
      {Key::kId, "101: 2152"}, {KeyField::kId, ""},
  };
  for (const Case& test : cases) {
    // A new group for each case, so that the front entry below belongs to this case and not to an
    // earlier one.
    sink = NewGroup();
    // The database names the object of DatabaseInfo, and only the database of the others.
    if (test.id == Db::kId)
      (void)Run(test.id, {{Db::kNameId, Var("text")}});
    else
      (void)Run(test.id, {{Db::kDatabaseNameId, Str("Shop")}});
    const std::vector<std::string> entries = Entries(sink);
    // An empty text stands for the action that reports nothing when its object is not named.
    if (*test.entry == '\0') {
      EXPECT_TRUE(entries.empty()) << test.id;
      continue;
    }
    // Needed before front(), which is undefined on an empty vector. It ends the whole test, so
    // later cases do not run after a failure here.
    ASSERT_FALSE(entries.empty()) << test.id;
    EXPECT_EQ(entries.front().rfind("101: ", 0), 0u) << entries.front();
    // Adding 5 skips "101: ", so for "101: 2153" only "2153" is searched for, anywhere in the
    // entry.
    EXPECT_NE(entries.front().find(test.entry + 5), std::string::npos) << entries.front();
  }
}

TEST_F(XiDbInfoActionsTest, DatabaseCountAndChangedFlag) {
  // Takes no arguments and answers a number, which is why it goes through Run and not RunBool.
  const XiValue count = Run(XiDbActionDatabaseCountImp::kId, {});
  ASSERT_TRUE(count);
  EXPECT_EQ(count.AsLong(), 2);
  // Made directly instead of through the registry, and run in the database context itself.
  XiDbActionDatabaseIsChangedImp changed("Shop");
  const XiValue flag = XiValue::InitOfType(changed.GetResultType());
  (void)changed.Execute(*context, flag);
  // Adding tables and fields in the fixture has not set the flag; only the explicit call that
  // follows does.
  EXPECT_FALSE(flag.AsBool());
  shop->SetSchemaChanged(true);
  (void)changed.Execute(*context, flag);
  EXPECT_TRUE(flag.AsBool());
  // Without a database context the count keeps what it held.
  const XiResVariableContext plain(new XiResVariableContextImp());
  XiDbActionDatabaseCountImp counter;
  // The preset 9 differs from any count the fixture could give, so it shows that the result was
  // left unwritten.
  const XiValue kept = XiValue::InitFromLong(9);
  (void)counter.Execute(*plain, kept);
  EXPECT_EQ(kept.AsLong(), 9);
}

} // namespace

}  // namespace xidbinfoactionstest
