// What the browser lists keep for the run: column kinds in a list of their
// own (a column id makes no control of a window, a control id no column) and
// the selection tables, both emptied at the end of the run (ShutdownBrowserGlobals,
// tested with the client's registration).
#include "client/browser/lists/XiBrListMakers.h"

#include "database/memory/XiDbMemoryTable.h"
#include "resources/nodes/XiResNodeWriter.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kColumnId = 3123;

int columnsMade = 0;

//! A column kind that writes down that it ran (and makes no control of its own).
XiControl& MakeTestColumn(XiControl& result, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&) {
  ++columnsMade;
  return result;
}

//! A reader standing on an empty element of the id.
XiResource Element(int32_t id) {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  EXPECT_TRUE(writer.Begin(id, XiResKind::Composite));
  (void)writer.End(id);
  XiResource reader(new XiResourceImp(writer.GetRoot(), XiError(new XiErrorImp())));
  EXPECT_TRUE(reader->Next());
  return reader;
}

class XiBrListMakersTest : public ::testing::Test {
protected:
  void SetUp() override {
    ClearListColumnMakers();
    ReleaseSelectionTables();
    columnsMade = 0;
  }
  void TearDown() override {
    ClearListColumnMakers();
    ReleaseSelectionTables();
  }
};

TEST_F(XiBrListMakersTest, AColumnKindMakesColumnsOnlyThroughTheListsRegistry) {
  RegisterListColumnMaker(kColumnId, &MakeTestColumn);
  XiResource reader = Element(kColumnId);
  (void)MakeListColumn(kColumnId, *reader, XiHandle<XiImp>(), XiHandle<XiImp>());
  EXPECT_EQ(columnsMade, 1);
  EXPECT_TRUE(HasListColumnMaker(kColumnId));
  EXPECT_FALSE(HasResFactory(XiResFactoryList::Main, kColumnId)) << "a column is no control of a window";
  (void)MakeResControl(*reader, XiHandle<XiImp>(), XiHandle<XiImp>());
  (void)MakeListColumn(kColumnId + 1, *reader, XiHandle<XiImp>(), XiHandle<XiImp>());
  EXPECT_EQ(columnsMade, 1) << "neither the window's list nor another id reaches the column kind";
}

TEST_F(XiBrListMakersTest, ClearingEmptiesTheColumnKindsAndReleasingDropsTheSelectionTables) {
  RegisterListColumnMaker(kColumnId, &MakeTestColumn);
  const XiDbTable table(new XiDbMemoryTableImp(XiString("Selection"), nullptr));
  AddSelectionTable(table);
  AddSelectionTable(XiDbTable());
  EXPECT_EQ(SelectionTableCount(), 1) << "an empty handle is no table";
  EXPECT_EQ(table->ReferenceCount(), 2);
  ClearListColumnMakers();
  ReleaseSelectionTables();
  EXPECT_FALSE(HasListColumnMaker(kColumnId));
  EXPECT_EQ(SelectionTableCount(), 0);
  EXPECT_EQ(table->ReferenceCount(), 1) << "the registry's handle went";
}

} // namespace
