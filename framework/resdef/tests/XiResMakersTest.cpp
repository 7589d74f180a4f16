// The makers' lists: the first record of an id is the one used, each list is
// searched apart, and the start-up registration puts the button and field
// kinds into their own lists before the main list.
#include "framework/XiResControlFactory.h"

#include "framework/XiResControlRegistration.h"
#include "framework/resdef/XiResControls.h"
#include "framework/resdef/tests/XiResWindowFixtures.h"
#include "framework/tests/XiFrameworkTestHost.h"

#include <gtest/gtest.h>

namespace xiresmakerstest {

namespace {

// The creators are registered as plain function addresses and can carry no state, so their calls
// are counted in globals that SetUp sets back to 0.
int g_firstCalls = 0;
int g_secondCalls = 0;

// Makes a text where Second makes a line. As the makers' signature asks, the control is stored in
// result and the same reference is returned; the reader is left untouched.
XiControl& First(XiControl& result, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&) {
  ++g_firstCalls;
  result = XiControl(new XiResTextImp());
  return result;
}

XiControl& Second(XiControl& result, XiResNodeReader&, const XiHandle<XiImp>&, const XiHandle<XiImp>&) {
  ++g_secondCalls;
  result = XiControl(new XiResLineImp());
  return result;
}

// The makers' lists belong to the process and not to a test. SetUp empties them so that a test
// sees only its own records, and TearDown puts the regular ones back for tests that run later.
class ResMakersTest : public ::testing::Test {
protected:
  void SetUp() override {
    ClearResClassFactories();
    g_firstCalls = g_secondCalls = 0;
    resource_ = resdeftest::ReadText("Button { Id( 1 ) }", sink_);
  }
  void TearDown() override {
    // Clearing has to come before registering: the first record of an id wins, so a left-over
    // First under 3115 would keep the real button maker from being used.
    ClearResClassFactories();
    RegisterControlKinds();
  }
  XiFrameworkTestHost host_;
  XiError sink_{new resdeftest::RecordingSink()};
  XiResource resource_;
};

// Registering an id again is no error and replaces nothing. With First and Second both under 3115,
// one lookup calls First once and Second not at all.
TEST_F(ResMakersTest, AnIdRegisteredTwiceKeepsItsFirstCreator) {
  RegisterResClassFactory(3115, &First);
  RegisterResClassFactory(3115, &Second);
  const XiControl made = MakeByType(XiResFactoryList::Main, 3115, *resource_, XiHandle<XiImp>(), XiHandle<XiImp>());
  ASSERT_TRUE(made);
  EXPECT_EQ(g_firstCalls, 1);
  EXPECT_EQ(g_secondCalls, 0);
}

TEST_F(ResMakersTest, AnIdWithoutARecordMakesNothing) {
  // The record goes into the button list alone. Main and Fields must answer with an empty control
  // and not fall back to Buttons, so of the three lookups only the last one calls First and the
  // count ends at 1.
  RegisterResButtonFactory(3115, &First);
  EXPECT_FALSE(MakeByType(XiResFactoryList::Main, 3115, *resource_, XiHandle<XiImp>(), XiHandle<XiImp>()));
  EXPECT_FALSE(MakeByType(XiResFactoryList::Fields, 3115, *resource_, XiHandle<XiImp>(), XiHandle<XiImp>()));
  EXPECT_TRUE(MakeByType(XiResFactoryList::Buttons, 3115, *resource_, XiHandle<XiImp>(), XiHandle<XiImp>()));
  EXPECT_EQ(g_firstCalls, 1);
}

// One expectation: whether the id has a record in the given list after the start-up registration.
struct KindCase {
  int32_t id;
  XiResFactoryList list;
  bool registered;
};

// Deriving from ResMakersTest gives each case lists that were emptied just before it.
class ResMakersRegistration : public ResMakersTest, public ::testing::WithParamInterface<KindCase> {};

// Rows with false check that the lists stay apart: 3122 is found among the fields but must be
// absent from the buttons. 3115 stands in two lists, Buttons and Main, and is checked in both.
const KindCase kKinds[] = {
    {3115, XiResFactoryList::Buttons, true}, {3116, XiResFactoryList::Buttons, true},
    {3124, XiResFactoryList::Buttons, true}, {3122, XiResFactoryList::Fields, true},
    {3021, XiResFactoryList::Fields, true},  {3122, XiResFactoryList::Buttons, false},
    {3117, XiResFactoryList::Fields, false}, {1884, XiResFactoryList::Main, true},
    {1885, XiResFactoryList::Main, true},    {1896, XiResFactoryList::Main, true},
    {1838, XiResFactoryList::Main, true},    {3115, XiResFactoryList::Main, true},
    {1631, XiResFactoryList::Main, true},    {1767, XiResFactoryList::Main, true},
    {1770, XiResFactoryList::Main, true},    {3696, XiResFactoryList::Main, true},
    {3865, XiResFactoryList::Main, true},    {3940, XiResFactoryList::Main, true},
};

TEST_P(ResMakersRegistration, KindsAreInTheirLists) {
  // SetUp has emptied the lists, so the registration under test must run here, before the lookup.
  RegisterControlKinds();
  EXPECT_EQ(HasResFactory(GetParam().list, GetParam().id), GetParam().registered);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ResMakersRegistration, ::testing::ValuesIn(kKinds));

TEST_F(ResMakersTest, TheTwoBoxIdsMakeAHorizontalAndAVerticalBox) {
  RegisterControlKinds();
  const XiResource rows = resdeftest::ReadText("Row { } Column { }", sink_);
  const XiControl row = MakeByType(XiResFactoryList::Main, 1884, *rows, XiHandle<XiImp>(), XiHandle<XiImp>());
  // One step takes the shared reader from Row to Column, so it must come after the first box is
  // made and before the second.
  ASSERT_TRUE(rows->Next());
  const XiControl column = MakeByType(XiResFactoryList::Main, 1885, *rows, XiHandle<XiImp>(), XiHandle<XiImp>());
  ASSERT_TRUE(row && column);
  // Both ids make the same class and differ only in direction: 1884 gives the horizontal box, 1885
  // the vertical one.
  EXPECT_TRUE(static_cast<const XiBoxImp&>(*row).IsHorizontal());
  EXPECT_FALSE(static_cast<const XiBoxImp&>(*column).IsHorizontal());
}

} // namespace

}  // namespace xiresmakerstest
