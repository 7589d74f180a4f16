// The row processing scripts of browser tables: the kind variable of each
// change, the field groups that decide whether an update fires, and rules
// without a row name.
#include "client/browser/XiBrProcessing.h"

#include "client/browser/XiBrApplication.h"
#include "database/memory/XiDbMemoryTable.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/XiResClassDef.h"
#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using actiontest::Binary;
using actiontest::Id;

class XiBrProcessingTest : public actiontest::ActionTest {
protected:
  // Builds the table and the two variables that every rule here reads or writes. The base set-up
  // comes first, and the class definitions are installed before any action text names a field of a
  // row.
  void SetUp() override {
    ActionTest::SetUp();
    XiResScriptClassDefImp::Install(); // row objects show their fields as members
    // The order of these names is the column order that Row relies on when it fills columns 0 to 3
    // by index; a field put in between would shift the values.
    for (const char* name : {"Id", "Price", "Quantity", "Status"}) {
      const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
      domain->SetTypeCode(XiTypeCode::LongInt);
      (void)table->AddField(XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get()))), true);
    }
    for (const char* name : {"seen", "runs"}) {
      auto* variable = new actiontest::TestVariable(name, TypeOfCode(XiTypeCode::LongInt));
      // Starting at -1 keeps "no action ran" apart from the kind 0 of an insert. For the same
      // reason runs ends one below the number of runs: two runs leave 1.
      variable->SetValue(XiValue::InitFromLong(-1));
      ASSERT_TRUE(application.GetContext()->AddVariable(XiResVariable(variable)));
    }
  }
  int32_t Value(const char* name) { return application.GetContext()->FindVariable(name)->GetValue().AsLong(); }

  //! A rule reacting to every change, with the kind variable "kind", the
  //! field groups given and the actions seen = kind, runs += 1.
  XiHandle<XiBrComplexProcessingImp> Rule(std::vector<std::vector<const char*>> groups) {
    // Writes the definition as a property tree and reads it back through a resource, the way a
    // definition in a project reaches the rule. A composite is opened with Begin and closed with
    // End, while a single value needs only Begin and AddValue. The delete switch is left out on
    // purpose, so a rule made here ignores deletes.
    XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
    EXPECT_TRUE(writer.Begin(XiBrComplexProcessingImp::kId, XiResKind::Composite));
    for (int32_t id : {XiBrProcessingScript::kOnInsertId, XiBrProcessingScript::kOnUpdateId}) {
      EXPECT_TRUE(writer.Begin(id, XiResKind::Bool));
      EXPECT_TRUE(writer.AddValue(XiValue::InitFromBool(1)));
    }
    EXPECT_TRUE(writer.Begin(XiBrProcessingScript::kKindVariableId, XiResKind::Name));
    EXPECT_TRUE(writer.AddValue(XiValue::InitFromText("kind")));
    // Each inner list becomes one group element of its own. With an empty outer list no group is
    // written at all, which makes the rule fire on every update, whatever changed.
    for (const auto& group : groups) {
      EXPECT_TRUE(writer.Begin(XiBrProcessingScript::kFieldGroupId, XiResKind::Composite));
      for (const char* field : group) {
        EXPECT_TRUE(writer.Begin(XiBrProcessingScript::kFieldId, XiResKind::Name));
        EXPECT_TRUE(writer.AddValue(XiValue::InitFromText(field)));
      }
      (void)writer.End(XiBrProcessingScript::kFieldGroupId);
    }
    EXPECT_TRUE(writer.Begin(XiBrProcessingScript::kActionsId, XiResKind::Composite));
    EXPECT_TRUE(writer.Begin(XiResActionDoImp::kId, XiResKind::Expression));
    EXPECT_TRUE(writer.SetExpression(Binary(XiExprOperator::Assign, Id("seen"), Id("kind"))));
    EXPECT_TRUE(writer.Begin(XiResActionDoImp::kId, XiResKind::Expression));
    EXPECT_TRUE(writer.SetExpression(actiontest::Increment("runs")));
    (void)writer.End(XiBrProcessingScript::kActionsId);
    (void)writer.End(XiBrComplexProcessingImp::kId);
    reader_ = XiResource(new XiResourceImp(writer.GetRoot(), readErrors_));
    // The rule's constructor reads from the element the reader stands on, so the reader has to be
    // moved onto the first element before the rule is made.
    EXPECT_TRUE(reader_->Next());
    const XiHandle<XiBrComplexProcessingImp> rule(new XiBrComplexProcessingImp(*reader_, *table));
    EXPECT_TRUE(rule->Prepare());
    return rule;
  }
  // The Id is fixed at 1, so two rows made here can differ in price, quantity and status only.
  // That keeps the key out of the question of which fields an update changed.
  XiDbRow Row(int32_t price, int32_t quantity, int32_t status) {
    const XiDbRow row = XiDbRowImp::MakeForTable(*table);
    const int32_t values[] = {1, price, quantity, status};
    for (int32_t index = 0; index < 4; ++index)
      row->ColumnAt(index)->GetValue()->CopyFrom(*XiValue::InitFromLong(values[index]));
    return row;
  }

  XiBrApplication application;
  XiHandle<XiDbMemoryTableImp> table{new XiDbMemoryTableImp(XiString("Orders"), nullptr)};
};

TEST_F(XiBrProcessingTest, TheKindVariableTellsInsertFromUpdateAndDeleteIsOff) {
  const XiHandle<XiBrComplexProcessingImp> rule = Rule({});
  const XiDbRow row = Row(1, 2, 3);
  EXPECT_TRUE(rule->CheckInsert(*table, *row));
  EXPECT_EQ(Value("seen"), 0);
  const XiDbRow changed = Row(1, 2, 3);
  EXPECT_TRUE(rule->CheckUpdate(*table, *row, *changed)); // no groups: fires on every update
  EXPECT_EQ(Value("seen"), 1);
  // A change that the rule does not react to is let through: the check answers true, and both
  // variables keep their values from the update before.
  EXPECT_TRUE(rule->CheckDelete(*table, *row));
  EXPECT_EQ(Value("seen"), 1);  // the rule does not react to deletes
  EXPECT_EQ(Value("runs"), 1);  // -1 + two runs
  EXPECT_TRUE(ReadErrors().empty()) << ::testing::PrintToString(ReadErrors());
}

//! A definition element reacting to every change, with the kind variable
//! "kind", the flag variable "flag" when asked for, and the actions
//! seen = (the variable named), runs += 1; the reader stands on the element.
XiResource Definition(int32_t elementId, const char* assigned, bool withFlag, const XiError& errors,
                      const char* flagName = "flag") {
  // Unlike Rule, this switches on deletes as well, writes no field groups, and lets the caller
  // choose which variable the action copies into seen. The element id is a parameter because the
  // same content serves a rule and a post-change script.
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  EXPECT_TRUE(writer.Begin(elementId, XiResKind::Composite));
  for (int32_t id : {XiBrProcessingScript::kOnInsertId, XiBrProcessingScript::kOnUpdateId,
                     XiBrProcessingScript::kOnDeleteId}) {
    EXPECT_TRUE(writer.Begin(id, XiResKind::Bool));
    EXPECT_TRUE(writer.AddValue(XiValue::InitFromBool(1)));
  }
  EXPECT_TRUE(writer.Begin(XiBrProcessingScript::kKindVariableId, XiResKind::Name));
  EXPECT_TRUE(writer.AddValue(XiValue::InitFromText("kind")));
  if (withFlag) {
    EXPECT_TRUE(writer.Begin(XiBrProcessingScript::kFlagVariableId, XiResKind::Name));
    EXPECT_TRUE(writer.AddValue(XiValue::InitFromText(flagName)));
  }
  EXPECT_TRUE(writer.Begin(XiBrProcessingScript::kActionsId, XiResKind::Composite));
  EXPECT_TRUE(writer.Begin(XiResActionDoImp::kId, XiResKind::Expression));
  EXPECT_TRUE(writer.SetExpression(Binary(XiExprOperator::Assign, Id("seen"), Id(assigned))));
  EXPECT_TRUE(writer.Begin(XiResActionDoImp::kId, XiResKind::Expression));
  EXPECT_TRUE(writer.SetExpression(actiontest::Increment("runs")));
  (void)writer.End(XiBrProcessingScript::kActionsId);
  (void)writer.End(elementId);
  XiResource reader(new XiResourceImp(writer.GetRoot(), errors));
  EXPECT_TRUE(reader->Next());
  return reader;
}

TEST_F(XiBrProcessingTest, AFlagVariableOfTheKindVariablesNameIsRefusedAndTheKindStays) {
  // Flag and kind both ask for the name "kind". An update is the telling change: its kind is 1,
  // whereas a flag that had taken over the name would read false and leave 0 in seen.
  const XiResource reader = Definition(XiBrComplexProcessingImp::kId, "kind", true, readErrors_, "kind");
  const XiHandle<XiBrComplexProcessingImp> rule(new XiBrComplexProcessingImp(*reader, *table));
  ASSERT_TRUE(rule->Prepare());
  const XiDbRow before = Row(1, 2, 3);
  const XiDbRow after = Row(4, 5, 6);
  EXPECT_TRUE(rule->CheckUpdate(*table, *before, *after));
  EXPECT_EQ(Value("seen"), 1); // the kind variable, which the refused flag does not reach
}

TEST_F(XiBrProcessingTest, ThePostChangeKindVariableIsZeroOneAndTwo) {
  const XiResource reader = Definition(XiDbTableImp::kPostProcessingId, "kind", false, readErrors_);
  // The post-change script is given the context it runs in, so its action finds seen and runs
  // there. Make can return an empty handle, hence the check before Prepare.
  const XiDbPostChangeProcessing processing =
      XiBrPostChangeProcessingImp::Make(*reader, *table, application.GetContext().Get());
  ASSERT_TRUE(processing);
  ASSERT_TRUE(processing->Prepare());
  const XiDbRow before = Row(1, 2, 3);
  const XiDbRow after = Row(4, 5, 6);
  EXPECT_TRUE(processing->AfterInsert(*after));
  EXPECT_EQ(Value("seen"), 0);
  EXPECT_TRUE(processing->AfterUpdate(*before, *after));
  EXPECT_EQ(Value("seen"), 1);
  EXPECT_TRUE(processing->AfterDelete(*before));
  EXPECT_EQ(Value("seen"), 2);
  EXPECT_EQ(Value("runs"), 2); // -1 + three runs
  EXPECT_TRUE(ReadErrors().empty()) << ::testing::PrintToString(ReadErrors());
}

TEST_F(XiBrProcessingTest, TheRulesFlagVariableAlwaysReadsFalseAndItsDeleteKindIsTwo) {
  const XiResource flagged = Definition(XiBrComplexProcessingImp::kId, "flag", true, readErrors_);
  const XiHandle<XiBrComplexProcessingImp> rule(new XiBrComplexProcessingImp(*flagged, *table));
  ASSERT_TRUE(rule->Prepare());
  const XiDbRow before = Row(1, 2, 3);
  const XiDbRow after = Row(4, 5, 6);
  EXPECT_TRUE(rule->CheckUpdate(*table, *before, *after)); // kind 1, flag false
  // The kind of an update is 1, so a 0 here can only be the flag's false. The starting value -1
  // rules out that the action did not run.
  EXPECT_EQ(Value("seen"), 0);
  const XiResource kinds = Definition(XiBrComplexProcessingImp::kId, "kind", true, readErrors_);
  const XiHandle<XiBrComplexProcessingImp> deleting(new XiBrComplexProcessingImp(*kinds, *table));
  ASSERT_TRUE(deleting->Prepare());
  EXPECT_TRUE(deleting->CheckDelete(*table, *before));
  EXPECT_EQ(Value("seen"), 2);
  // Two rules have run once each over the same variables: -1 + 1 + 1 = 1.
  EXPECT_EQ(Value("runs"), 1);
  EXPECT_TRUE(ReadErrors().empty()) << ::testing::PrintToString(ReadErrors());
}

struct GroupCase {
  const char* name;
  int32_t price, quantity, status;
  bool fires;
};

// The values are those of the row after the update; the row before is 1, 2, 3 for price, quantity
// and status. Price going from 1 to 9 alone changes half of the first group and fires nothing, 9
// and 8 complete that group, and status 7 completes the second group by itself.
const GroupCase kGroupCases[] = {
    {"OnlyPrice", 9, 2, 3, false},
    {"PriceAndQuantity", 9, 8, 3, true},
    {"Status", 1, 2, 7, true},
    {"Nothing", 1, 2, 3, false},
};

class XiBrProcessingGroupTest : public XiBrProcessingTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(XiBrProcessingGroupTest, AnUpdateFiresWhenEveryFieldOfAGroupChanged) {
  const GroupCase& update = GetParam();
  // Groups are alternatives, while the fields within one group must all have changed. The third
  // group names a field the table lacks; if it counted as changed, or as an empty group that is
  // met at once, the cases OnlyPrice and Nothing would fire.
  const XiHandle<XiBrComplexProcessingImp> rule = Rule({{"Price", "Quantity"}, {"Status"}, {"Missing"}});
  const XiDbRow before = Row(1, 2, 3);
  const XiDbRow after = Row(update.price, update.quantity, update.status);
  EXPECT_TRUE(rule->CheckUpdate(*table, *before, *after));
  EXPECT_EQ(Value("seen"), update.fires ? 1 : -1);
}

INSTANTIATE_TEST_SUITE_P(Groups, XiBrProcessingGroupTest, ::testing::ValuesIn(kGroupCases),
                         [](const ::testing::TestParamInfo<GroupCase>& info) { return info.param.name; });

//! A script of the row name "r" whose action, written in the text form, is
//! read in the script's own context once it is bound.
class XiBrProcessingCopyTest : public XiBrProcessingTest {
protected:
  // The order matters. The row name and the switches are set before Bind, which leaves
  // script.context ready; the reading context is then hung below it, so that the text can name r;
  // the action read is bound to that same context last. The parameter rule tells Bind whether a
  // rule or a post-change script is meant.
  void Prepare(XiBrProcessingScript& script, bool rule, const char* text) {
    script.rowName = XiString("r");
    script.onInsert = 1;
    script.onUpdate = 1;
    script.Bind(*table, rule);
    root_->SetParent(XiResVariableContext(script.context.Get()));
    const XiResAction action = ReadText(text);
    ASSERT_TRUE(action);
    script.actions = XiResActionGroup(new XiResActionGroupImp());
    script.actions->AppendAction(action);
    script.actions.BindIfSet(*script.context);
  }
  void TearDown() override {
    // The script is a local of the test body and has ended by now, so the link from the reading
    // context to the script's context is cut before the base fixture clears up.
    root_->SetParent(XiResVariableContext());
    XiBrProcessingTest::TearDown();
  }
};

TEST_F(XiBrProcessingCopyTest, WhatAnInsertRuleAssignsIsWrittenWithTheRow) {
  XiBrProcessingScript script;
  Prepare(script, true, "Do(r.Price = 42)");
  const XiDbRow row = Row(1, 2, 3);
  // An insert has no old row, so null stands in its place. The last argument is true here and
  // false in the post-change test below, where the assignment does not reach the row passed in.
  script.Run(0, false, row.Get(), nullptr, true);
  EXPECT_EQ(row->FindColumn("Price")->GetValue().AsLong(), 42);
  EXPECT_EQ(row->FindColumn("Quantity")->GetValue().AsLong(), 2);
  EXPECT_TRUE(ReadErrors().empty()) << ::testing::PrintToString(ReadErrors());
}

TEST_F(XiBrProcessingCopyTest, WhatAPostChangeScriptAssignsStaysInItsOwnRow) {
  XiBrProcessingScript script;
  Prepare(script, false, "Do(r.Price = 42)");
  const XiDbRow written = Row(1, 2, 3);
  const XiDbRow old = Row(1, 1, 1);
  script.Run(1, false, written.Get(), old.Get(), false);
  EXPECT_EQ(written->FindColumn("Price")->GetValue().AsLong(), 1);
  // The script's own row holds 42, so the action did run; the 1 left in the written row is not
  // just the result of an action that failed.
  EXPECT_EQ(script.rowGroup->GetMainRow()->FindColumn("Price")->GetValue().AsLong(), 42);
}

TEST_F(XiBrProcessingCopyTest, ARuleWithoutARowNameStillRunsItsActions) {
  XiBrProcessingScript script;
  // Prepare is not used here because it would name the row. Without a row name the action can
  // reach only variables such as runs, and the row handed to Run keeps its price of 1.
  script.onInsert = 1;
  script.Bind(*table, true);
  root_->SetParent(XiResVariableContext(script.context.Get()));
  const XiResAction action = ReadText("Do(runs = 5)");
  ASSERT_TRUE(action);
  script.actions = XiResActionGroup(new XiResActionGroupImp());
  script.actions->AppendAction(action);
  script.actions.BindIfSet(*script.context);
  const XiDbRow row = Row(1, 2, 3);
  script.Run(0, false, row.Get(), nullptr, true);
  EXPECT_EQ(Value("runs"), 5);
  EXPECT_EQ(row->FindColumn("Price")->GetValue().AsLong(), 1);
}

} // namespace
