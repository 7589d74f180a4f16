// What the browser lists keep for the run: column kinds in a list of their
// own (a column id makes no control of a window, a control id no column),
// emptied at the end of the run (ShutdownBrowserGlobals, tested with the
// client's registration).
#include "client/browser/lists/XiBrListMakers.h"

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
    columnsMade = 0;
  }
  void TearDown() override { ClearListColumnMakers(); }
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

TEST_F(XiBrListMakersTest, ClearingEmptiesTheColumnKinds) {
  RegisterListColumnMaker(kColumnId, &MakeTestColumn);
  ClearListColumnMakers();
  EXPECT_FALSE(HasListColumnMaker(kColumnId));
}

} // namespace
