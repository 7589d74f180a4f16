/*
 * Checks how a row group turns names into columns and offers its access rows as script variables,
 * and that both stay in step when rows are added, renamed, copied or removed. The fixture's group
 * has the main row Orders, labelled "o", at index 0 and the row Lines, which has the main row as
 * its master, at index 1. Name lookups are compared as text, either a position or the error line.
 * The last two tests run the expression parser over the group's own context, where labels count
 * only if the parser was given the flag.
 */
#include "database/access/XiDbRowGroup.h"

#include "database/access/tests/DbAccessSupport.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprVariable.h"

#include <gtest/gtest.h>

namespace xidbrowgrouptest {

namespace {

using namespace dbtest;

//! A search row: refused over another database than the main table's.
class SearchRow : public XiDbAccessRowImp {
  XI_CHAINED_IDENTITY(SearchRow, XiDbAccessRowImp)
public:
  using XiDbAccessRowImp::XiDbAccessRowImp;
  // This answer alone brings the refusal: a plain access row over the same foreign table is
  // accepted.
  bool IsSearchRow() const override { return true; }
};

XI_DEFINE_IDENTITY(SearchRow)

class XiDbRowGroupTest : public ::testing::Test {
protected:
  XiDbRowGroupTest() {
    group->AccessRowAt(0)->SetLabel("o");
    // Made in the body because its master is the group's main access row. The handle is kept so
    // that tests can reach the row directly, even after the group has dropped it.
    lines = XiHandle<FollowingRow>(new FollowingRow("Lines", lineTable.Get(), group->AccessRowAt(0)));
    group->AddAccessRow(XiDbAccessRow(lines.Get()), XiError());
  }

  //! "row,column", or the sink's message when the name does not resolve.
  std::string Resolve(XiDbRowGroupImp& target, const char* name, bool useLabels) {
    // A new sink for each lookup, so that a message from an earlier one cannot show up in the
    // result.
    const XiError sink(new XiErrorImp());
    const XiDbArrayPosition position = target.ResolveColumnName(name, useLabels, sink);
    // A null position is the sign of failure; the reason is found only in the sink.
    if (!position)
      return ErrorLine(sink);
    return std::to_string(position->GetRowIndex()) + "," + std::to_string(position->GetColumnIndex());
  }

  MessageTexts texts;
  XiHandle<FakeTable> orders = MakeTable("Orders", {"Id", "Total"});
  // Holds both a column whose own name contains a dot and a plain Qty, so the tests can tell where
  // a name is split: "Lines.Qty" must give column 2, not column 1.
  XiHandle<FakeTable> lineTable = MakeTable("LineTable", {"No", "Lines.Qty", "Qty"});
  // Its initializer dereferences orders, so it has to be declared after it.
  XiDbRowGroup group{new XiDbRowGroupImp(*orders)};
  XiHandle<FollowingRow> lines;
};

// name becomes the suffix of the test's name, while text is what gets looked up.
struct NameCase {
  const char* name;
  const char* text;
  bool useLabels;
  const char* expected;
};

// A name is split at its first dot: "Lines.Lines.Qty" is the row Lines and the column "Lines.Qty",
// hence 1,1. Without a dot the main row is searched. Row names ignore case; labels match exactly
// and only when asked for. An unknown prefix reports 2115 with the prefix, an unknown column 2028
// with the column and the row searched.
const NameCase kNameCases[] = {
    {"MainColumn", "Total", false, "0,1"},
    {"RowNameIgnoresCase", "orders.Total", false, "0,1"},
    {"Label", "o.Total", true, "0,1"},
    {"LabelOnlyWithLabels", "o.Total", false, "106: 2115 o"},
    {"LabelIsExact", "O.Total", true, "106: 2115 O"},
    {"FurtherDotsStayInTheColumn", "Lines.Lines.Qty", false, "1,1"},
    {"JoinedRow", "Lines.Qty", false, "1,2"},
    {"MissingColumnNamesTheMainRow", "Missing", false, "106: 2028 Missing Orders"},
    {"MissingColumnOfARow", "Lines.Missing", false, "106: 2028 Missing Lines"},
};

class XiDbRowGroupNameTest : public XiDbRowGroupTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(XiDbRowGroupNameTest, ResolvesToAPositionOrReports) {
  EXPECT_EQ(Resolve(*group, GetParam().text, GetParam().useLabels), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiDbRowGroupNameTest, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiDbRowGroupTest, GroupsWithoutRowsOrCurrentRowsReport) {
  XiDbRowGroupImp empty;
  EXPECT_EQ(Resolve(empty, "Total", false), "106: 2160 ");
  // This group has an access row, but one made without a table, so the lookup fails with another
  // message than for a group with no rows at all.
  XiDbRowGroupImp bare{XiDbAccessRow(new XiDbAccessRowImp())};
  EXPECT_EQ(Resolve(bare, "Total", false), "106: 2161");
  // No sink is passed here, so a null handle is the only sign of a missing column.
  EXPECT_FALSE(group->GetColumnByName("Missing", false));
  EXPECT_EQ(group->GetColumnByName("o.Total", true).Get(), group->GetMainRow()->ColumnAt(1));
}

TEST_F(XiDbRowGroupTest, AccessColumnsNameTheirRowAndColumn) {
  const XiDbAccessColumn column = group->GetAccessColumnByName("Lines.Qty");
  ASSERT_TRUE(column);
  EXPECT_STREQ(column->GetQualifiedName().GetText(), "Lines.Qty");
  EXPECT_EQ(column->GetColumn().Get(), lines->GetRow()->ColumnAt(2));
  // The lookup goes from the column object back to its place in the group, the reverse of
  // resolving a name.
  const XiDbArrayPosition position = group->GetPositionOfColumn(lines->GetRow()->ColumnAt(2));
  ASSERT_TRUE(position);
  EXPECT_EQ(position->GetRowIndex(), 1);
  EXPECT_EQ(group->FindAccessRowOfColumn(lines->GetRow()->ColumnAt(2)).Get(), lines.Get());
  // Made over the same table but not part of the group. Its Id column is not found, so columns are
  // matched by identity and not by name or table.
  const XiDbRow loose = XiDbRowImp::MakeForTable(*orders);
  EXPECT_FALSE(group->GetPositionOfColumn(loose->ColumnAt(0)));
}

TEST_F(XiDbRowGroupTest, EveryAccessRowIsAVariableOfTheContextOnce) {
  XiDbRowGroupContextImp& context = group->GetContext();
  ASSERT_EQ(context.GetVariableCount(), 2);
  const XiResVariable main = context.FindVariable("Orders");
  ASSERT_TRUE(main);
  // The variable's value is the very object of the main row, not a copy, so scripts and the group
  // work on the same row.
  EXPECT_EQ(main->GetValue().Get(), group->GetMainRow()->GetRowObject().Get());
  EXPECT_EQ(context.FindVariableIndex("o", true), 0);
  EXPECT_EQ(context.FindVariableIndex("o", false), -1);
  // "lines" differs from "Lines" only in case. The row itself is added, giving three, but the name
  // is already taken in the context, so there are still two variables.
  group->AddAccessRow(XiDbAccessRow(new XiDbAccessRowImp("lines", lineTable.Get())), XiError());
  EXPECT_EQ(group->AccessRowCount(), 3);
  EXPECT_EQ(context.GetVariableCount(), 2);
  // Renames the access row and its variable together; the old name no longer finds anything.
  group->RenameMainRow("Sale");
  EXPECT_FALSE(context.FindVariable("Orders"));
  EXPECT_TRUE(context.FindVariable("Sale"));
  EXPECT_STREQ(group->AccessRowAt(0)->GetName().GetText(), "Sale");
}

TEST_F(XiDbRowGroupTest, ASearchRowOverAnotherDatabaseIsRefused) {
  // Declared before the tables that are given their addresses, so that they are destroyed after
  // them.
  XiDbDatabaseImp mine;
  XiDbDatabaseImp other;
  XiHandle<FakeTable> main = MakeTable("Main", {"Id"}, &mine);
  XiHandle<FakeTable> far = MakeTable("Far", {"Id"}, &other);
  XiDbRowGroupImp searched(*main);
  const XiError sink(new XiErrorImp());
  // Refused, with the row's name in the message, and not appended: the count of 3 below is the
  // main row, "plain" and "near". The sink still holds this error in the later calls, so those are
  // judged by their result.
  EXPECT_FALSE(searched.AddAccessRow(XiDbAccessRow(new SearchRow("s", far.Get())), sink));
  EXPECT_EQ(ErrorLine(sink), "101: 2172 s");
  EXPECT_TRUE(searched.AddAccessRow(XiDbAccessRow(new XiDbAccessRowImp("plain", far.Get())), sink));
  EXPECT_TRUE(searched.AddAccessRow(XiDbAccessRow(new SearchRow("near", main.Get())), sink));
  EXPECT_EQ(searched.AccessRowCount(), 3);
}

TEST_F(XiDbRowGroupTest, ACopyClonesTheRowsUnderTheClonesOfTheirMasters) {
  // Makes a chain of three, with Orders the master of Lines and Lines the master of Third, so the
  // copy has to get more than one level right.
  const XiHandle<FollowingRow> third(new FollowingRow("Third", orders.Get(), XiDbAccessRow(lines.Get())));
  group->AddAccessRow(XiDbAccessRow(third.Get()), XiError());
  SetLong(*group->GetMainRow(), 1, "12");
  // Each cloned row must have the clone of its master as master, not the row of the source group;
  // otherwise the two groups would stay tied together. Values and labels come along, and the copy
  // has a context of its own that points back to it.
  const XiDbRowGroup copy(new XiDbRowGroupImp(*group));
  ASSERT_EQ(copy->AccessRowCount(), 3);
  EXPECT_EQ(copy->AccessRowAt(1)->GetMaster().Get(), copy->AccessRowAt(0).Get());
  EXPECT_EQ(copy->AccessRowAt(2)->GetMaster().Get(), copy->AccessRowAt(1).Get());
  EXPECT_NE(copy->AccessRowAt(0).Get(), group->AccessRowAt(0).Get());
  EXPECT_EQ(Describe(*copy->GetMainRow()), "null/12");
  EXPECT_STREQ(copy->AccessRowAt(0)->GetLabel().GetText(), "o");
  EXPECT_EQ(copy->GetContext().GetRowGroup(), copy.Get());
  EXPECT_TRUE(copy->GetContext().FindVariable("Third"));
}

TEST_F(XiDbRowGroupTest, RemovingARowRemovesItsDependentsAndTheirVariables) {
  const XiHandle<FollowingRow> third(new FollowingRow("Third", orders.Get(), XiDbAccessRow(lines.Get())));
  group->AddAccessRow(XiDbAccessRow(third.Get()), XiError());
  // Third depends on Lines and goes with it, so the count drops from 3 to 1. The variables of both
  // rows disappear from the context too.
  group->RemoveAccessRow(XiDbAccessRow(lines.Get()));
  EXPECT_EQ(group->AccessRowCount(), 1);
  EXPECT_FALSE(group->AccessRowAt(0)->ContainsDependent(lines.Get()));
  EXPECT_FALSE(group->GetContext().FindVariable("Lines"));
  EXPECT_FALSE(group->GetContext().FindVariable("Third"));
  // The main row can be removed as well, which leaves a group with no rows and no variables.
  group->RemoveAccessRow(group->AccessRowAt(0));
  EXPECT_EQ(group->AccessRowCount(), 0);
  EXPECT_EQ(group->GetContext().GetVariableCount(), 0);
}

TEST_F(XiDbRowGroupTest, LayoutsCompareByMainTableThenByRowsAndTables) {
  bool changed = false;
  XiDbRowGroupImp plain(*orders);
  EXPECT_TRUE(group->HasSameLayout(group.Get(), &changed));
  EXPECT_FALSE(changed);
  // The result tells only whether the main tables match. The other group lacks the row Lines, and
  // that difference is reported through the flag while the result stays true.
  EXPECT_TRUE(group->HasSameLayout(&plain, &changed));
  EXPECT_TRUE(changed);
  // Put back by hand, so that the next calls show that a false result, for another main table or
  // for no group, does not raise the flag.
  changed = false;
  XiDbRowGroupImp other(*lineTable);
  EXPECT_FALSE(group->HasSameLayout(&other, &changed));
  EXPECT_FALSE(group->HasSameLayout(nullptr, &changed));
  EXPECT_FALSE(changed);
}

TEST_F(XiDbRowGroupTest, BindingGivesTheContextItsParent) {
  const XiResVariableContext scope(new XiResVariableContextImp());
  group->Bind(scope);
  EXPECT_EQ(group->GetContext().GetParent(), scope.Get());
}

TEST_F(XiDbRowGroupTest, TheMainRowIsDeclaredAgainAfterAColumnSelection) {
  XiHandle<SelectingDatabase> database(new SelectingDatabase());
  XiHandle<FakeTable> table = MakeTable("Sales", {"Id", "A", "B"}, database.Get());
  XiDbRowGroupImp selected(*table);
  // Holding this handle keeps the old variable alive, so its address cannot be used again and the
  // pointer comparison below proves that a new one was made.
  const XiResVariable before = selected.GetContext().FindVariable("Sales");
  selected.AccessRowAt(0)->AddSelectedField(table->FindField("B"));
  // Called after the selection so that the variable stands for the row as it is now. It replaces
  // the old variable instead of adding a second one, hence the count of 1.
  selected.DeclareMainRowVariable();
  const XiResVariable after = selected.GetContext().FindVariable("Sales");
  ASSERT_TRUE(after);
  EXPECT_NE(after.Get(), before.Get());
  EXPECT_EQ(after->GetValue().Get(), selected.GetMainRow()->GetRowObject().Get());
  EXPECT_EQ(selected.GetContext().GetVariableCount(), 1);
  // B is the third field of the table but the second column of the row, because A was not
  // selected.
  EXPECT_EQ(Resolve(selected, "B", false), "0,1");
}

// A filter binds its names with the lookup flag set: only then does the label
// of an access row ("o" for Orders) name that row's variable; the row's own
// name is found either way.
TEST_F(XiDbRowGroupTest, AFilterNamesAnAccessRowByItsLabelOnlyWithTheLookupFlag) {
  InstallExprNodeMakers();
  struct Case {
    const char* name;
    uint8_t lookupFlag;
    bool found;
  };
  const Case cases[] = {
      {"o", 1, true}, {"o", 0, false}, {"Orders", 1, true}, {"Orders", 0, true},
  };
  XiDbRowGroupContextImp& context = group->GetContext();
  for (const Case& entry : cases) {
    SCOPED_TRACE(std::string(entry.name) + " flag " + std::to_string(entry.lookupFlag));
    // Each case gets its own parser, as the error sink belongs to it and an error from one case
    // would make the next look failed.
    const XiHandle<XiResExprParserImp> parser(
        new XiResExprParserImp(XiResVariableContext(&context), entry.lookupFlag));
    const XiExpr identifier = XiExprFactory::MakeIdentifier(entry.name);
    ASSERT_TRUE(identifier);
    const XiExpr resolved = parser->ResolveIdentifier(*identifier);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(ExprSinkHasError(parser->GetErrorSink()), !entry.found);
    if (!entry.found) {
      // An unknown name does not give null: the same identifier node comes back, and only the sink
      // tells that it was not bound.
      EXPECT_EQ(resolved.Get(), identifier.Get());
      continue;
    }
    ASSERT_TRUE(resolved->IsKindOf(XiExprVariableImp::StaticClassId()));
    // Holds for "o" as well: a label leads to the variable declared under the row's name, not to
    // one of its own.
    EXPECT_EQ(resolved->GetVariable(context).Get(), context.FindVariable("Orders").Get());
  }
}

// A label stands for its access row only together with one of that row's
// fields: "o.Total" is the Total column of Orders, and "o.Nope" names nothing
// (644 with the whole name), where the row's own name before an unknown member
// reports that member of the row (654).
TEST_F(XiDbRowGroupTest, ALabelBeforeAFieldTheRowLacksNamesNothing) {
  InstallExprNodeMakers();
  const struct {
    const char* name;
    const char* error; // the start of the sink's line, empty when the name binds
  } cases[] = {
      {"o.Total", ""},
      {"o.Nope", "1: 644 o.Nope"},
      {"Orders.Nope", "1: 654 Nope"},
  };
  XiDbRowGroupContextImp& context = group->GetContext();
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    const XiHandle<XiResExprParserImp> parser(new XiResExprParserImp(XiResVariableContext(&context), 1));
    const XiExpr identifier = XiExprFactory::MakeIdentifier(entry.name);
    ASSERT_TRUE(identifier);
    const XiExpr resolved = parser->ResolveIdentifier(*identifier);
    ASSERT_TRUE(resolved);
    const XiError sink(parser->GetErrorSink().Get());
    if (*entry.error) {
      // Searching from position 0 backwards can match only at the start, so this tests a prefix
      // and leaves the rest of the line open.
      EXPECT_EQ(ErrorLine(sink).rfind(entry.error, 0), 0U) << ErrorLine(sink);
      continue;
    }
    EXPECT_FALSE(sink->HasError()) << ErrorLine(sink);
    // The name binds all the way to the variable of the column Total, not to that of the row
    // before the dot.
    EXPECT_EQ(resolved->GetVariable(context).Get(), group->GetMainRow()->FindColumn("Total")->GetVariable().Get());
  }
}

} // namespace

}  // namespace xidbrowgrouptest
