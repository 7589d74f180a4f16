// Copy and accept definitions between a calling window and the window it
// opens: linked and one-time row copies, the lists of the two contexts and
// their clean-up, the messages of rows that cannot be found, and field
// copies and accepts of expressions.
#include "client/browser/XiBrCopyDefinition.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/tests/BrowserTestSupport.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbKey.h"
#include "database/views/XiDbView.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xibrcopydefinitiontest {

namespace {

// The tests write a definition as resource nodes, read it back through the fixture's helper and
// apply it to two contexts that hang below one application context. Both contexts hold a row of
// the same Orders table, so a value seen on both sides shows that a copy ran. A copy moves values
// on Apply and again on a broadcast in the caller, while an accept is merely recorded on Apply and
// runs with RunAcceptDefinitions. Reports are compared by number, and for that the string table
// has to be registered before a definition is read.
class Messages : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override {
    // The expected lines, such as "101: 3043 Orders Archive", contain the message number followed
    // by the names put in for %s. An id without a case gives an empty text, so a new report needs
    // its own case here before a test can recognise it.
    switch (id) {
    case 2029: return XiString("2029 %s");
    case 2127: return XiString("2127 %s");
    case 3043: return XiString("3043 %s %s");
    case 3015: return XiString("3015");
    case 3016: return XiString("3016");
    default: return XiString();
    }
  }
};

//! A window interface that counts its copy refreshes.
class Window : public XiBrInterfaceImp {
public:
  bool HasCopyRefreshHandler() const override { return true; }
  void CopyRefresh() override { ++refreshes; }
  // Counts over the whole test: in the linked copy test Apply and the matching broadcast together
  // leave it at 1.
  int refreshes = 0;
};

// Makes a table with two long integer columns, Id and Total. The returned handle is made from the
// raw pointer while the local handle still holds the table, so the table is not freed in between.
XiDbTable MakeTable(const char* name) {
  const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(XiString(name), nullptr));
  for (const char* field : {"Id", "Total"}) {
    // A new domain per pass gives the two columns separate domains, so changing one does not touch
    // the other.
    const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
    domain->SetTypeCode(XiTypeCode::LongInt);
    (void)table->AddField(XiDbField(new XiDbFieldImp(field, XiValueType(domain.Get()))), true);
  }
  return XiDbTable(table.Get());
}

// Supplies a caller context and an opened context, their windows and a sink whose reports can be
// read. Tests change the setup where they need to, for example by taking the caller's owner away.
class XiBrCopyDefinitionTest : public actiontest::ActionTest {
protected:
  void SetUp() override {
    ActionTest::SetUp();
    XiStringTableList::Catalogue().Add(std::make_unique<Messages>());
    caller->SetParent(XiResVariableContext(application.GetContext().Get()));
    caller->SetOwner(&callerWindow);
    opened->SetParent(XiResVariableContext(application.GetContext().Get()));
    opened->SetOwner(&openedWindow);
    // The table is shared but the rows are not: after SetTotal on one context the other still
    // shows its old total until a definition runs.
    caller->AddTableRow(orders.Get(), nullptr);
    opened->AddTableRow(orders.Get(), nullptr);
  }

  //! A row definition of the property with source and target names.
  std::unique_ptr<XiBrDefineCopy> RowDefinition(int32_t id, const char* source, const char* target,
                                                bool once = false, bool keepView = false) {
    // The writer starts from an empty composite root. Begin with the property id opens the
    // definition, the names and flags become its children, and End with the same id closes it
    // before reading.
    XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
    EXPECT_TRUE(writer.Begin(id, XiResKind::Composite));
    Name(writer, XiBrDefineCopy::kSourceId, source);
    Name(writer, XiBrDefineCopy::kTargetId, target);
    // A flag is written only when it is asked for, so the default arguments also test a definition
    // in which the property is absent.
    if (once) {
      EXPECT_TRUE(writer.Begin(XiBrDefineCopy::kOnceId, XiResKind::Bool));
      EXPECT_TRUE(writer.AddValue(XiValue::InitFromBool(1)));
    }
    if (keepView) {
      EXPECT_TRUE(writer.Begin(XiBrDefineCopy::kKeepViewId, XiResKind::Bool));
      EXPECT_TRUE(writer.AddValue(XiValue::InitFromBool(1)));
    }
    (void)writer.End(id);
    return Read(writer);
  }
  //! A field definition of the property with source and target expressions.
  std::unique_ptr<XiBrDefineCopy> FieldDefinition(int32_t id, const char* source, const char* target) {
    XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
    EXPECT_TRUE(writer.Begin(id, XiResKind::Composite));
    EXPECT_TRUE(writer.Begin(XiBrDefineCopy::kSourceId, XiResKind::Expression));
    EXPECT_TRUE(writer.SetExpression(actiontest::Id(source)));
    EXPECT_TRUE(writer.Begin(XiBrDefineCopy::kTargetId, XiResKind::Expression));
    EXPECT_TRUE(writer.SetExpression(actiontest::Id(target)));
    (void)writer.End(id);
    return Read(writer);
  }
  static void Name(XiResNodeWriter& writer, int32_t id, const char* name) {
    // An empty name leaves the whole property out instead of writing an empty one. This is how a
    // definition without source and target is built.
    if (!*name)
      return;
    EXPECT_TRUE(writer.Begin(id, XiResKind::Name));
    EXPECT_TRUE(writer.AddValue(XiValue::InitFromText(name)));
  }
  // Turns the written nodes into a definition. Next has to move the reader onto the element first,
  // and the caller's context is passed for reading. The resource is kept in a member, so it lives
  // on after this call until the next one replaces it.
  std::unique_ptr<XiBrDefineCopy> Read(XiResNodeWriter& writer) {
    reader_ = XiResource(new XiResourceImp(writer.GetRoot(), sink));
    EXPECT_TRUE(reader_->Next());
    return XiBrDefineCopy::Read(*reader_, XiResVariableContext(caller.Get()));
  }
  // Needs a field named Orders in the context, because the lookups are chained without a null
  // check. The number is copied into the column's existing value, so the row and its column stay
  // the same objects.
  static void SetTotal(XiBrContextImp& context, int32_t total) {
    context.FindFieldByName(XiString("Orders"))->GetRow()->FindColumn("Total")->GetValue()->CopyFrom(
        *XiValue::InitFromLong(total));
  }
  static int32_t Total(XiBrContextImp& context) {
    return context.FindFieldByName(XiString("Orders"))->GetRow()->FindColumn("Total")->GetValue().AsLong();
  }
  // Adds a long integer variable to the context and returns it, so that a test can change or read
  // it later without a lookup. The context is given a handle to it, and the reference must not be
  // used after the variable is gone.
  actiontest::TestVariable& Variable(XiBrContextImp& context, const char* name, int32_t value) {
    auto* variable = new actiontest::TestVariable(name, TypeOfCode(XiTypeCode::LongInt));
    variable->SetValue(XiValue::InitFromLong(value));
    EXPECT_TRUE(context.AddVariable(XiResVariable(variable)));
    return *variable;
  }

  // Members are destroyed in reverse order: the handles to the contexts go first, then the windows
  // they point to as owners, the table, the sink and at last the application. Keep this order when
  // adding members.
  XiBrApplication application;
  // A plain pointer for looking at the reports; the sink below holds the object. It must be
  // declared before the sink, which is initialised from it.
  browsertest::ReportLines* lines = new browsertest::ReportLines();
  XiError sink{lines};
  XiDbTable orders = MakeTable("Orders");
  Window callerWindow;
  Window openedWindow;
  XiBrContext caller{new XiBrContextImp()};
  XiBrContext opened{new XiBrContextImp()};
};

// Follows one link through its life: 5 arrives with Apply, 8 with the broadcast for Orders, and
// closing the opened window removes the link.
TEST_F(XiBrCopyDefinitionTest, ALinkedRowCopyFollowsTheCallersRowUntilTheWindowCloses) {
  SetTotal(*caller, 5);
  // The target is written in lower case on purpose of the check: it must still find the row named
  // Orders.
  const auto definition = RowDefinition(XiBrDefineCopy::kCopyRowId, "Orders", "orders");
  // Starts as true so that the check below proves that Apply clears it for a copy.
  bool hasAccept = true;
  definition->Apply(*caller, *opened, hasAccept);
  EXPECT_FALSE(hasAccept);
  EXPECT_EQ(Total(*opened), 5);
  EXPECT_EQ(caller->GetCopyDefinitionCount(), 1);
  EXPECT_EQ(opened->GetForeignCopyCount(), 1);

  SetTotal(*caller, 8);
  caller->BroadcastToControls(XiString("Orders"));
  EXPECT_EQ(Total(*opened), 8);
  EXPECT_EQ(openedWindow.refreshes, 1);
  caller->BroadcastToControls(XiString("Customers")); // another row runs nothing
  EXPECT_EQ(openedWindow.refreshes, 1);

  // The definition object is still alive here, so the caller's count falls from 1 to 0 because the
  // opened context goes away, not because the definition does.
  opened->SetParent(XiResVariableContext());
  opened.Clear();
  EXPECT_EQ(caller->GetCopyDefinitionCount(), 0);
  EXPECT_TRUE(lines->lines.empty()) << ::testing::PrintToString(lines->lines);
}

// The value 3 still arrives, but both lists stay empty, so a later broadcast has no link to run.
TEST_F(XiBrCopyDefinitionTest, AOneTimeCopyRunsOnceAndLinksNothing) {
  SetTotal(*caller, 3);
  const auto definition = RowDefinition(XiBrDefineCopy::kCopyRowId, "Orders", "Orders", true);
  bool hasAccept = true;
  definition->Apply(*caller, *opened, hasAccept);
  EXPECT_EQ(Total(*opened), 3);
  EXPECT_EQ(caller->GetCopyDefinitionCount(), 0);
  EXPECT_EQ(opened->GetForeignCopyCount(), 0);
}

TEST_F(XiBrCopyDefinitionTest, ACopyWithinTheWindowItselfNeedsNoForeignCopy) {
  // Archive gets the same two columns as Orders, so matching columns alone do not make two rows
  // fit for a copy.
  const XiDbTable other = MakeTable("Archive");
  opened->AddTableRow(other.Get(), nullptr);
  SetTotal(*opened, 4);
  const auto definition = RowDefinition(XiBrDefineCopy::kCopyRowId, "Orders", "Archive");
  bool hasAccept = false;
  definition->Apply(*opened, *opened, hasAccept);
  // Different tables: refused with both names.
  EXPECT_EQ(lines->lines, std::vector<std::string>{"101: 3043 Orders Archive"});
  EXPECT_EQ(opened->GetCopyDefinitionCount(), 0);
}

struct LayoutCase {
  const char* name;
  bool joined;  //!< the source view joins a second table
  bool partial; //!< the definition copies the main record only
};

// The caller's row has no join. A window view without one matches it and the definition stays
// whole; a view that joins Notes differs and makes it partial.
const LayoutCase kLayoutCases[] = {
    {"SameLayout", false, false},
    {"JoinedSource", true, true},
};

// The base is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class XiBrCopyLayoutTest : public XiBrCopyDefinitionTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(XiBrCopyLayoutTest, AnAcceptedViewOfOtherJoinsMakesTheDefinitionPartialForGood) {
  const XiDbTable notes = MakeTable("Notes"); // outlives the window that joins it
  const XiBrContext window(new XiBrContextImp());
  window->SetParent(XiResVariableContext(application.GetContext().Get()));
  const XiDbView view(new XiDbViewImp(*orders));
  if (GetParam().joined) {
    // The join must be in the row group before the view is declared in the window. A failed join
    // ends the test here, since the partial check would then mean nothing.
    ASSERT_TRUE(view->GetRowGroup()->AddAccessRow(XiDbAccessRow(new XiDbAccessRowImp(XiString("Notes"), notes.Get())),
                                                  sink));
  }
  window->DeclareVariable(view->GetRowGroup(), view, nullptr, sink, XiResAction());
  const auto definition = RowDefinition(XiBrDefineCopy::kAcceptRowId, "Orders", "Orders", false, true);
  // The cast relies on the accept row id being read as a row definition; with a field id it would
  // be undefined behaviour.
  const auto& row = static_cast<XiBrDefineCopyRow&>(*definition);
  bool hasAccept = false;
  definition->Apply(*caller, *window, hasAccept);
  EXPECT_TRUE(hasAccept);
  EXPECT_EQ(window->GetAcceptDefinitionCount(), 1);
  EXPECT_EQ(row.IsPartial(), GetParam().partial);
  // The second Apply meets the same view again and must leave the partial state as the first one
  // set it.
  definition->Apply(*caller, *window, hasAccept);
  EXPECT_EQ(row.IsPartial(), GetParam().partial);
  EXPECT_TRUE(lines->lines.empty()) << ::testing::PrintToString(lines->lines);
  window->SetParent(XiResVariableContext());
}

INSTANTIATE_TEST_SUITE_P(Layouts, XiBrCopyLayoutTest, ::testing::ValuesIn(kLayoutCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// A missing source and a missing target give the same message, 2029, with the name that was not
// found. Two lines are therefore expected, one per definition.
TEST_F(XiBrCopyDefinitionTest, RowsThatCannotBeFoundAreReported) {
  const auto noSource = RowDefinition(XiBrDefineCopy::kCopyRowId, "Invoices", "Orders");
  bool hasAccept = false;
  noSource->Apply(*caller, *opened, hasAccept);
  const auto noTarget = RowDefinition(XiBrDefineCopy::kCopyRowId, "Orders", "Invoices");
  noTarget->Apply(*caller, *opened, hasAccept);
  EXPECT_EQ(lines->lines, (std::vector<std::string>{"101: 2029 Invoices", "101: 2029 Invoices"}));
}

// With the owner removed, the linked copy is refused with 2127 and the source name, and no link is
// left in the caller's list.
TEST_F(XiBrCopyDefinitionTest, ALinkedCopyFromAContextWithoutOwnerIsRefused) {
  caller->SetOwner(nullptr);
  const auto definition = RowDefinition(XiBrDefineCopy::kCopyRowId, "Orders", "Orders");
  bool hasAccept = false;
  definition->Apply(*caller, *opened, hasAccept);
  EXPECT_EQ(lines->lines, std::vector<std::string>{"101: 2127 Orders"});
  EXPECT_EQ(caller->GetCopyDefinitionCount(), 0);
}

TEST_F(XiBrCopyDefinitionTest, ReadingWithoutSourceOrTargetIsReported) {
  (void)RowDefinition(XiBrDefineCopy::kCopyRowId, "", "");
  // Asserted rather than expected, because the next lines index both entries. The missing source
  // is reported before the missing target.
  ASSERT_EQ(lines->lines.size(), 2u);
  EXPECT_NE(lines->lines[0].find("3015"), std::string::npos);
  EXPECT_NE(lines->lines[1].find("3016"), std::string::npos);
}

// An accept runs the other way: its source Orders is the opened window's row and its target the
// caller's, so 11 travels back.
TEST_F(XiBrCopyDefinitionTest, AnAcceptedRowGoesBackIntoTheCaller) {
  const auto definition = RowDefinition(XiBrDefineCopy::kAcceptRowId, "Orders", "Orders");
  bool hasAccept = false;
  definition->Apply(*caller, *opened, hasAccept);
  EXPECT_TRUE(hasAccept);
  EXPECT_EQ(opened->GetAcceptDefinitionCount(), 1);
  SetTotal(*opened, 11);
  EXPECT_EQ(Total(*caller), 0); // nothing runs before the window accepts
  opened->RunAcceptDefinitions();
  EXPECT_EQ(Total(*caller), 11);
}

TEST_F(XiBrCopyDefinitionTest, FieldCopiesAssignAndAcceptsAssignBack) {
  Variable(*caller, "total", 21);
  actiontest::TestVariable& amount = Variable(*opened, "amount", 0);
  const auto copy = FieldDefinition(XiBrDefineCopy::kCopyFieldId, "total", "amount");
  bool hasAccept = true;
  copy->Apply(*caller, *opened, hasAccept);
  EXPECT_FALSE(hasAccept);
  EXPECT_EQ(amount.GetValue().AsLong(), 21);
  EXPECT_EQ(caller->GetCopyDefinitionCount(), 1);

  // The names swap sides against the copy: amount is now the source in the opened window and total
  // the target in the caller. The flag is false from the copy, so true must come from this Apply.
  const auto accept = FieldDefinition(XiBrDefineCopy::kAcceptFieldId, "amount", "total");
  accept->Apply(*caller, *opened, hasAccept);
  EXPECT_TRUE(hasAccept);
  amount.SetValue(XiValue::InitFromLong(34));
  opened->RunAcceptDefinitions();
  EXPECT_EQ(caller->FindVariable("total")->GetValue().AsLong(), 34);
  // The opened window is asked about the caller's value, the target of its accept, and must
  // recognise it.
  EXPECT_TRUE(opened->AcceptsItem(caller->FindVariable("total")->GetValue()));
}

// A row copy ignores a broadcast for another row, but a field copy has no row to compare. The
// broadcast for Orders therefore carries 40 over, although total is a plain variable.
TEST_F(XiBrCopyDefinitionTest, AFieldCopyRunsAgainWhateverRowIsBroadcast) {
  actiontest::TestVariable& total = Variable(*caller, "total", 21);
  actiontest::TestVariable& amount = Variable(*opened, "amount", 0);
  const auto copy = FieldDefinition(XiBrDefineCopy::kCopyFieldId, "total", "amount");
  bool hasAccept = true;
  copy->Apply(*caller, *opened, hasAccept);
  ASSERT_EQ(amount.GetValue().AsLong(), 21);
  total.SetValue(XiValue::InitFromLong(40));
  caller->BroadcastToControls(XiString("Orders"));
  EXPECT_EQ(amount.GetValue().AsLong(), 40);
}

} // namespace

}  // namespace xibrcopydefinitiontest
