// The client's registration: every id registered before the start makes an
// object of its class (the database kinds, the memory table kind, the
// resource-defined controls of the main list and of the button and field
// lists, the objects of print pages, the file-name schemes), the layers' own kinds are present too,
// the scheme "server" is not yet reachable while the application starts, and the end of the run
// empties the registries.
#include "client/app/RegisterAllClasses.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrProcessing.h"
#include "client/browser/actions/windows/XiBrActionGeometry.h"
#include "client/browser/actions/XiBrActionGroup.h"
#include "client/browser/windows/XiBrEditingImportItems.h"
#include "client/browser/files/XiBrEditingList.h"
#include "client/browser/lists/XiBrListMakers.h"
#include "client/netdb/XiBrNetworkDatabase.h"
#include "client/netdb/XiFsServerFile.h"
#include "core/BlockPool.h"
#include "core/XiDateTime.h"
#include "database/dbase/XiDbDBaseDatabase.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbUnresolved.h"
#include "database/model/XiDbValidateDef.h"
#include "database/model/tests/DbTestSupport.h"
#include "database/odbc/XiDbODBCBinding.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/optimizer/XiDbOptOp.h"
#include "dbrules/XiDbInfoActions.h"
#include "editor/XiTextEditorControl.h"
#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "framework/files/XiFsDiskFile.h"
#include "framework/files/XiFsFtpFile.h"
#include "framework/print/XiResPrint.h"
#include "framework/resdef/XiResControls.h"
#include "framework/resdef/XiResField.h"
#include "framework/resdef/XiResWidgets.h"
#include "host/services/XinTrace.h"
#include "impexp/XiDbDefinitionSet.h"
#include "impexp/XiDbExportItems.h"
#include "reports/qt/XiRwPreviewOpener.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/actions/XiResActionRegistry.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

//! A reader standing on an empty definition element of the id.
XiResource EmptyElement(int32_t id, const XiError& sink) {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  EXPECT_TRUE(writer.Begin(id, XiResKind::Composite));
  (void)writer.End(id);
  XiResource reader(new XiResourceImp(writer.GetRoot(), sink));
  EXPECT_TRUE(reader->Next());
  return reader;
}

class RegisterAllClassesTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { RegisterClientClasses(); }
  XiError sink{new XiErrorImp()};
};

// Database kinds ------------------------------------------------------------------------------

struct DatabaseKindCase {
  const char* name;
  int32_t kind;
  XiClassId (*classId)();
};

class RegisterDatabaseKindsTest : public RegisterAllClassesTest,
                                  public ::testing::WithParamInterface<DatabaseKindCase> {};

TEST_P(RegisterDatabaseKindsTest, TheKindMakesADatabaseOfItsClass) {
  const XiDbContext context(new XiDbContextImp());
  const XiResource reader = EmptyElement(3000, sink);
  const XiDbDatabase database = MakeDatabase(GetParam().kind, *reader, context.Get(), 0, XiString("Orders"));
  ASSERT_TRUE(database);
  EXPECT_TRUE(database->IsKindOf(GetParam().classId()));
}

const DatabaseKindCase kDatabaseKinds[] = {
    {"Base", 0, &XiDbDatabaseImp::StaticClassId},
    {"Placeholder", 7, &XiDbUnresolvedDatabaseImp::StaticClassId},
    {"FileDatabase", 9, &XiDbCDMDatabaseImp::StaticClassId},
    {"FileDatabase2", 1, &XiDbCDM2DatabaseImp::StaticClassId},
    {"Odbc", 2, &XiDbODBCDatabaseImp::StaticClassId},
    {"DBase", 6, &XiDbDBaseDatabaseImp::StaticClassId},
    {"Network", 5, &XiBrNetworkDatabaseImp::StaticClassId},
};

INSTANTIATE_TEST_SUITE_P(Kinds, RegisterDatabaseKindsTest, ::testing::ValuesIn(kDatabaseKinds),
                         [](const ::testing::TestParamInfo<DatabaseKindCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(RegisterAllClassesTest, TheMemoryTableKindMakesAMemoryTable) {
  const XiDbDatabase database(new XiDbDatabaseImp());
  const XiDbContext context(new XiDbContextImp());
  const XiDbTableMaker maker = FindTableKind(XiDbMemoryTableImp::kKindId);
  ASSERT_NE(maker, nullptr);
  // A memory table keeps its rows in the lists of its keys: one without a key is refused.
  EXPECT_FALSE(maker(*EmptyElement(XiDbMemoryTableImp::kKindId, sink), database.Get(), context.Get()));
  dbtest::Definitions defs;
  const XiResource reader = defs.ReaderOn(
      defs.Composite(XiDbMemoryTableImp::kKindId, {dbtest::FieldElement(defs, "Id"), dbtest::KeyElement(defs, {"Id"})}),
      sink);
  const XiDbTable table = maker(*reader, database.Get(), context.Get());
  ASSERT_TRUE(table);
  EXPECT_TRUE(table->IsKindOf(XiDbMemoryTableImp::StaticClassId()));
}

TEST_F(RegisterAllClassesTest, TheActionIdsStayAscendingAndAClassUnderTwoIdsIsMadeUnderBoth) {
  // Every layer's actions in id order, so that the binary search finds each of them.
  const XiError order(new XiErrorImp());
  EXPECT_TRUE(CheckActionMakerOrder(order)) << order->GetMessage().GetText();
  const XiResVariableContext scope(new XiResVariableContextImp());
  const XiResource block = EmptyElement(XiBrActionGroupImp::kId, sink);
  const XiResAction group = FindActionMaker(*block, scope);
  ASSERT_TRUE(group);
  EXPECT_TRUE(group->IsKindOf(XiBrActionGroupImp::StaticClassId())); // the browser's group replaced the script layer's
  for (const int32_t id : {XiBrActionWindowPixelSizeImp::kHeightId, XiBrActionWindowPixelSizeImp::kWidthId}) {
    const XiResource reader = EmptyElement(id, sink);
    const XiResAction action = FindActionMaker(*reader, scope);
    ASSERT_TRUE(action) << id;
    EXPECT_TRUE(action->IsKindOf(XiBrActionWindowPixelSizeImp::StaticClassId())) << id;
  }
}

TEST_F(RegisterAllClassesTest, TheDatabaseInfoActionsAreRegistered) {
  const XiResVariableContext scope(new XiResVariableContextImp());
  for (const int32_t id : {XiDbActionDatabaseInfoImp::kId, XiDbActionTableInfoImp::kId, XiDbActionFieldInfoImp::kId,
                           XiDbActionKeyInfoImp::kId, XiDbActionKeyFieldInfoImp::kId,
                           XiDbActionDatabaseCountImp::kId}) {
    const XiResource reader = EmptyElement(id, sink);
    const XiResAction action = FindActionMaker(*reader, scope);
    EXPECT_TRUE(action) << id;
  }
}

TEST_F(RegisterAllClassesTest, TheReportCommandsPreviewInTheInstalledDialog) {
  EXPECT_NE(XiRwGetPreviewOpener(), nullptr);
}

// Resource-defined controls -------------------------------------------------------------------

struct ControlKindCase {
  const char* name;
  XiResFactoryList list;
  int32_t id;
  XiClassId (*classId)();
};

class RegisterControlKindsTest : public RegisterAllClassesTest,
                                 public ::testing::WithParamInterface<ControlKindCase> {};

TEST_P(RegisterControlKindsTest, TheIdMakesAControlOfItsClass) {
  const XiResource reader = EmptyElement(GetParam().id, sink);
  const XiControl control = MakeByType(GetParam().list, GetParam().id, *reader, XiHandle<XiImp>(), XiHandle<XiImp>());
  ASSERT_TRUE(control);
  EXPECT_TRUE(control->IsKindOf(GetParam().classId()));
}

using List = XiResFactoryList;

const ControlKindCase kControlKinds[] = {
    {"ScrollBar", List::Main, 1604, &XiResScrollBarImp::StaticClassId},
    {"Rectangle", List::Main, 1629, &XiResRectangleImp::StaticClassId},
    {"Line", List::Main, 1630, &XiResLineImp::StaticClassId},
    {"Icon", List::Main, 1631, &XiResIconImp::StaticClassId},
    {"Animation", List::Main, 1767, &XiResAnimationImp::StaticClassId},
    {"FolderTabs", List::Main, 1770, &XiResFolderTabsImp::StaticClassId},
    {"TextEditor", List::Main, 1838, &XiTextEditorControlImp::StaticClassId},
    {"HorizontalBox", List::Main, 1884, &XiResBoxImp::StaticClassId},
    {"VerticalBox", List::Main, 1885, &XiResBoxImp::StaticClassId},
    {"SpaceHolder", List::Main, 1896, &XiResSpaceHolderImp::StaticClassId},
    {"LayeredBoxes", List::Main, 1898, &XiResLayeredBoxesImp::StaticClassId},
    {"Text", List::Main, 3000, &XiResTextImp::StaticClassId},
    {"Slider", List::Main, 3021, &XiResSliderImp::StaticClassId},
    {"Group", List::Main, 3035, &XiResGroupImp::StaticClassId},
    {"ButtonContainer", List::Main, 3114, &XiResButtonContainerImp::StaticClassId},
    {"Button", List::Main, 3115, &XiResButtonImp::StaticClassId},
    {"CheckBox", List::Main, 3116, &XiResCheckBoxImp::StaticClassId},
    {"Form", List::Main, 3117, &XiResFormImp::StaticClassId},
    {"Field", List::Main, 3122, &XiResFieldImp::StaticClassId},
    {"RadioButton", List::Main, 3124, &XiResRadioButtonImp::StaticClassId},
    {"ActiveX", List::Main, 3696, &XiResActiveXImp::StaticClassId},
    {"ShortcutBar", List::Main, 3865, &XiResShortcutBarImp::StaticClassId},
    {"Image", List::Main, 3940, &XiResImageImp::StaticClassId},
    // The members of a button container and the fields of a form have lists of their own.
    {"ContainedButton", List::Buttons, 3115, &XiResButtonImp::StaticClassId},
    {"ContainedCheckBox", List::Buttons, 3116, &XiResCheckBoxImp::StaticClassId},
    {"ContainedRadioButton", List::Buttons, 3124, &XiResRadioButtonImp::StaticClassId},
    {"FormSlider", List::Fields, 3021, &XiResSliderImp::StaticClassId},
    {"FormField", List::Fields, 3122, &XiResFieldImp::StaticClassId},
};

INSTANTIATE_TEST_SUITE_P(Kinds, RegisterControlKindsTest, ::testing::ValuesIn(kControlKinds),
                         [](const ::testing::TestParamInfo<ControlKindCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(RegisterAllClassesTest, AButtonKindIsNoFieldOfAForm) {
  const XiResource reader = EmptyElement(3115, sink);
  EXPECT_FALSE(MakeByType(List::Fields, 3115, *reader, XiHandle<XiImp>(), XiHandle<XiImp>()));
}

// Every id of the client's control lists: the main list (45 ids), the members of a button
// container, the fields of a form and the columns of a list.
struct ControlListCase {
  const char* name;
  XiResFactoryList list;
  std::vector<int32_t> ids;
};

class RegisterControlListsTest : public RegisterAllClassesTest,
                                 public ::testing::WithParamInterface<ControlListCase> {};

TEST_P(RegisterControlListsTest, HoldsEveryIdOfTheList) {
  std::vector<int32_t> missing;
  for (const int32_t id : GetParam().ids) {
    const bool found = GetParam().list == List::Columns ? HasListColumnMaker(id) : HasResFactory(GetParam().list, id);
    if (!found)
      missing.push_back(id);
  }
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

const ControlListCase kControlLists[] = {
    {"Main",
     List::Main,
     {1604, 1629, 1630, 1631, 1767, 1770, 1838, 1884, 1885, 1896, 1898, 3000, 3021, 3035, 3106,
      3108, 3114, 3115, 3116, 3117, 3121, 3122, 3124, 3168, 3183, 3197, 3217, 3218, 3282, 3307,
      3308, 3345, 3346, 3422, 3467, 3511, 3620, 3621, 3696, 3857, 3865, 3878, 3940, 3943, 3987}},
    {"Buttons", List::Buttons, {3115, 3116, 3124}},
    {"Fields", List::Fields, {3021, 3122, 3183, 3282}},
    {"Columns", List::Columns, {3123, 3424}},
};

INSTANTIATE_TEST_SUITE_P(Lists, RegisterControlListsTest, ::testing::ValuesIn(kControlLists),
                         [](const ::testing::TestParamInfo<ControlListCase>& info) {
                           return std::string(info.param.name);
                         });

// Print page objects -------------------------------------------------------------------------

struct PrintKindCase {
  const char* name;
  int32_t id;
  XiClassId (*classId)();
};

class RegisterPrintKindsTest : public RegisterAllClassesTest, public ::testing::WithParamInterface<PrintKindCase> {};

TEST_P(RegisterPrintKindsTest, TheIdMakesAPrintObjectOfItsClass) {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  EXPECT_TRUE(writer.Begin(GetParam().id, XiResKind::Composite));
  (void)writer.End(GetParam().id);
  XiResource reader(new XiResourceImp(writer.GetRoot(), sink));
  const XiResPrintPageImp page(*reader, XiResVariableContext(new XiResVariableContextImp()));
  ASSERT_EQ(page.Objects().size(), 1u);
  EXPECT_TRUE(page.Objects()[0]->IsKindOf(GetParam().classId()));
}

// 1629 makes a rectangle of a print page here and a rectangle control in the main list.
const PrintKindCase kPrintKinds[] = {
    {"Text", 1065, &XiResPrintTextImp::StaticClassId},
    {"Rectangle", 1629, &XiResPrintRectangleImp::StaticClassId},
    {"Control", 1652, &XiResPrintControlImp::StaticClassId},
};

INSTANTIATE_TEST_SUITE_P(Kinds, RegisterPrintKindsTest, ::testing::ValuesIn(kPrintKinds),
                         [](const ::testing::TestParamInfo<PrintKindCase>& info) {
                           return std::string(info.param.name);
                         });

// File-name schemes ---------------------------------------------------------------------------

struct SchemeCase {
  const char* name;
  const char* path;
  XiClassId (*fileClassId)();
  XiClassId (*folderClassId)();
};

class RegisterSchemesTest : public RegisterAllClassesTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(RegisterSchemesTest, TheSchemeMakesItsFilesAndFolders) {
  const XiFsFile file = XiFsCreateFile(XiString(GetParam().path));
  const XiFsDir folder = XiFsCreateDir(XiString(GetParam().path));
  ASSERT_TRUE(file && folder);
  EXPECT_TRUE(file->IsKindOf(GetParam().fileClassId()));
  EXPECT_TRUE(folder->IsKindOf(GetParam().folderClassId()));
}

const SchemeCase kSchemes[] = {
    {"File", "file:///tmp/orders.txt", &XiFsDiskFileImp::StaticClassId, &XiFsDiskDirImp::StaticClassId},
    {"PlainPath", "/tmp/orders.txt", &XiFsDiskFileImp::StaticClassId, &XiFsDiskDirImp::StaticClassId},
    {"Ftp", "ftp://127.0.0.1/orders.txt", &XiFsFtpFileImp::StaticClassId, &XiFsFtpDirImp::StaticClassId},
};

INSTANTIATE_TEST_SUITE_P(Schemes, RegisterSchemesTest, ::testing::ValuesIn(kSchemes),
                         [](const ::testing::TestParamInfo<SchemeCase>& info) { return std::string(info.param.name); });

TEST(RegisterAllClassesStartTest, TheServerSchemeIsNotReachedWhileTheApplicationStarts) {
  XiFsClearSchemes();
  RegisterClientClasses();
  EXPECT_FALSE(XiFsCreateFile(XiString("server://orders/list.txt")));
  EXPECT_TRUE(XiFsCreateFile(XiString("file:///tmp/orders.txt")));
  // After the start RegisterAllClasses adds it.
  XiFsServerFileImp::RegisterScheme();
  const XiFsFile file = XiFsCreateFile(XiString("server://orders/list.txt"));
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->IsKindOf(XiFsServerFileImp::StaticClassId()));
  XiFsClearSchemes();
}

// The layers' own kinds -----------------------------------------------------------------------

bool HasAction(int32_t id) {
  for (int32_t index = 0; index < ActionMakerCount(); ++index) {
    if (ActionMakerAt(index)->GetId() == id)
      return true;
  }
  return false;
}

TEST(RegisterAllClassesLayersTest, TheLayersKindsAreRegisteredToo) {
  RegisterClientClasses();
  EXPECT_TRUE(HasAction(1002)); // the script's Do action
  EXPECT_TRUE(HasAction(1030)); // groups of actions
  EXPECT_TRUE(HasAction(3126)); // the browser's Exit action
  EXPECT_TRUE(CheckActionMakerOrder(XiError(new XiErrorImp())));
  EXPECT_NE(FindIntegrityMaker(XiBrComplexProcessingImp::kId), nullptr);
  for (const int32_t kind : {2065, 2066, 2067, 2068, 2112, 2190})
    EXPECT_NE(FindValidateMaker(kind), nullptr) << kind;
}

TEST(RegisterAllClassesLayersTest, EveryImportAndIntegrityIdIsRegistered) {
  RegisterClientClasses();
  for (const int32_t kind : {2026, 2097, 2099, 2102, 2104, 2105, 2164, 2167, 2168})
    EXPECT_TRUE(HasImportMaker(kind)) << kind;
  for (const int32_t kind : {2113, 2114, 2121, 2127, 2128, 3931})
    EXPECT_NE(FindIntegrityMaker(kind), nullptr) << kind;
}

// The script layer's actions of the client's table: the flow, the project and resource
// actions, the built-in functions (1071 and 1072 both the logarithm), value assignment and the
// error log; 1030 makes every group of actions.
const int32_t kScriptActionIds[] = {
    1002, 1018, 1019, 1020, 1021, 1022, 1026, 1030, 1033, 1035, 1051, 1052, 1053, 1054, 1055, 1056, 1057, 1062, 1063,
    1067, 1071, 1072, 1086, 1087, 1090, 1091, 1102, 1682, 1755, 1814, 1815, 1816, 1817, 1818, 1819, 1820, 1821, 1822,
    1828, 1839, 1840, 1841, 1842, 1843, 1844, 1859, 1860, 1861, 1866, 1877, 1878, 1879, 1904, 1906, 1917};

TEST(RegisterAllClassesLayersTest, EveryScriptActionOfTheTableIsRegistered) {
  RegisterClientClasses();
  std::vector<int32_t> missing;
  for (const int32_t id : kScriptActionIds) {
    if (!HasAction(id))
      missing.push_back(id);
  }
  EXPECT_TRUE(missing.empty()) << "first missing: " << missing.front();
}

// Every action id the client answers to, in id order: the script layer's, the browser's, the
// report designer's and the database layer's (354 ids).
const int32_t kClientActionIds[] = {
    1002, 1018, 1019, 1020, 1021, 1022, 1026, 1030, 1033, 1035, 1051, 1052, 1053, 1054, 1055, 1056, 1057, 1062, 1063,
    1067, 1071, 1072, 1086, 1087, 1090, 1091, 1102, 1682, 1755, 1814, 1815, 1816, 1817, 1818, 1819, 1820, 1821, 1822,
    1828, 1837, 1839, 1840, 1841, 1842, 1843, 1844, 1859, 1860, 1861, 1866, 1877, 1878, 1879, 1904, 1906, 1917, 2502,
    2512, 2513, 2514, 2515, 2516, 2522, 2525, 2993, 2996, 2998, 2999, 3013, 3014, 3030, 3039, 3049, 3060, 3084, 3085,
    3087, 3091, 3092, 3095, 3101, 3103, 3112, 3113, 3125, 3126, 3127, 3128, 3129, 3130, 3131, 3132, 3133, 3134, 3135,
    3144, 3145, 3146, 3147, 3157, 3158, 3159, 3161, 3165, 3167, 3174, 3175, 3176, 3177, 3181, 3182, 3184, 3185, 3186,
    3187, 3188, 3191, 3192, 3193, 3194, 3195, 3204, 3205, 3210, 3214, 3215, 3220, 3221, 3257, 3261, 3266, 3272, 3275,
    3276, 3277, 3279, 3283, 3284, 3293, 3298, 3299, 3300, 3306, 3311, 3319, 3322, 3324, 3332, 3333, 3334, 3337, 3347,
    3348, 3353, 3354, 3355, 3361, 3362, 3368, 3370, 3372, 3373, 3374, 3379, 3381, 3383, 3389, 3395, 3399, 3400, 3401,
    3406, 3418, 3428, 3429, 3430, 3446, 3448, 3449, 3450, 3451, 3459, 3462, 3465, 3466, 3472, 3477, 3478, 3479, 3480,
    3481, 3485, 3486, 3487, 3504, 3505, 3506, 3507, 3508, 3509, 3510, 3568, 3571, 3583, 3586, 3587, 3590, 3592, 3593,
    3595, 3596, 3600, 3601, 3605, 3622, 3623, 3626, 3633, 3634, 3635, 3636, 3642, 3646, 3647, 3648, 3649, 3650, 3651,
    3661, 3662, 3663, 3665, 3669, 3671, 3672, 3673, 3675, 3678, 3679, 3680, 3681, 3682, 3683, 3684, 3695, 3697, 3711,
    3717, 3719, 3722, 3723, 3726, 3733, 3734, 3736, 3740, 3741, 3742, 3743, 3744, 3749, 3750, 3751, 3752, 3758, 3766,
    3767, 3768, 3769, 3771, 3776, 3794, 3803, 3804, 3805, 3806, 3807, 3808, 3809, 3812, 3813, 3815, 3816, 3817, 3818,
    3819, 3820, 3821, 3822, 3823, 3824, 3825, 3826, 3833, 3834, 3835, 3837, 3838, 3843, 3844, 3845, 3846, 3847, 3850,
    3853, 3859, 3867, 3868, 3869, 3871, 3884, 3889, 3890, 3892, 3894, 3901, 3904, 3905, 3906, 3920, 3934, 3939, 3946,
    3947, 3950, 3951, 3954, 3960, 3962, 3964, 3967, 3968, 3969, 3971, 3976, 3978, 3979, 3980, 3986, 3987, 3988, 3989,
    3990, 3991, 3992, 3995, 3996, 3997, 3998, 4000, 4001, 4006, 4007, 4008};

// The test recorder's checkpoint and recording actions: the recorder is a layer above the
// client, and the program registers them itself before this registration runs.
const std::vector<int32_t> kRecorderActionIds = {3817, 3818, 3819, 3820, 3821, 3822, 3823,
                                                 3824, 3825, 3826, 3833, 3843, 3844, 3845};

TEST(RegisterAllClassesLayersTest, EveryActionIdOfTheClientIsRegistered) {
  static_assert(std::size(kClientActionIds) == 354);
  RegisterClientClasses();
  std::vector<int32_t> missing;
  for (const int32_t id : kClientActionIds) {
    if (!HasAction(id))
      missing.push_back(id);
  }
  EXPECT_EQ(missing, kRecorderActionIds);
}

TEST(RegisterAllClassesLayersTest, ASecondRegistrationAddsNoRecords) {
  RegisterClientClasses();
  const int32_t actions = ActionMakerCount();
  RegisterClientClasses();
  EXPECT_EQ(ActionMakerCount(), actions);
}

TEST(RegisterAllClassesEndTest, TheEndOfTheRunEmptiesWhatTheRegistrationFilled) {
  RegisterClientClasses();
  XiFsServerFileImp::RegisterScheme();
  RegisterListColumnMaker(3123, [](XiControl& result, XiResNodeReader&, const XiHandle<XiImp>&,
                                   const XiHandle<XiImp>&) -> XiControl& { return result; });
  const XiDbTable selection(new XiDbMemoryTableImp(XiString("Selection"), nullptr));
  AddSelectionTable(selection);
  ShutdownBrowserGlobals();
  EXPECT_FALSE(HasListColumnMaker(3123));
  EXPECT_EQ(SelectionTableCount(), 0);
  EXPECT_EQ(ActionMakerCount(), 0);
  EXPECT_FALSE(HasResFactory(XiResFactoryList::Main, xi_res_kinds::kButton));
  EXPECT_FALSE(HasResFactory(XiResFactoryList::Buttons, xi_res_kinds::kButton));
  EXPECT_FALSE(HasResFactory(XiResFactoryList::Fields, xi_res_kinds::kField));
  EXPECT_EQ(FindDatabaseKind(5), nullptr);
  EXPECT_EQ(FindTableKind(XiDbMemoryTableImp::kKindId), nullptr);
  EXPECT_EQ(FindIntegrityMaker(XiBrComplexProcessingImp::kId), nullptr);
  EXPECT_EQ(FindValidateMaker(2068), nullptr);
  EXPECT_FALSE(XiFsCreateFile(XiString("file:///tmp/orders.txt")));
  EXPECT_FALSE(XiFsCreateFile(XiString("server://orders/list.txt")));
  // A registration after the end fills the registries again.
  RegisterClientClasses();
  EXPECT_TRUE(HasAction(1002));
  EXPECT_TRUE(HasResFactory(XiResFactoryList::Main, xi_res_kinds::kButton));
  EXPECT_NE(FindDatabaseKind(5), nullptr);
  XiFsClearSchemes();
}

TEST(RegisterAllClassesEndTest, TheEndOfTheRunClearsTheDateAndTimePicturesAndLastTearsDownThePools) {
  RegisterClientClasses();
  XiDateTimeImp::SetDatePicture(XiString("DD.MM.YYYY"));
  XiDateTimeImp::SetTimePicture(XiString("HH:mm"));
  ShutdownBrowserGlobals();
  EXPECT_NE(XiDateTimeImp::GetDatePicture(), XiString("DD.MM.YYYY"));
  EXPECT_NE(XiDateTimeImp::GetTimePicture(), XiString("HH:mm"));
  EXPECT_NE(XiDateTimeImp::GetDefaultPicture(), XiString("DD.MM.YYYY HH:mm"));
  EXPECT_TRUE(BlockPool::TornDown());
  // Objects made after the end come from the general heap.
  RegisterClientClasses();
  EXPECT_TRUE(HasAction(1002));
}

TEST(RegisterAllClassesEndTest, TheExportKindsAreRegisteredAndGoAtTheEndWithTheDefinitionSets) {
  RegisterClientClasses();
  for (const int32_t kind : {2026, 2079, 2080, 2090, 2099, 2100, 2101, 2102, 2103})
    EXPECT_TRUE(HasExportMaker(kind)) << kind;
  const XiResNode root = XiResNodeImp::Create(
      XiResBaseProperty(new XiResCompositePropertyImp(XiString("DatabaseExport"), 2193)), 0, true);
  const XiResource reader(new XiResourceImp(root, XiError(new XiErrorImp())));
  RegisterDefinitionSet(*reader, XiString("Exports"));
  ASSERT_NE(FindDefinitionSet(XiString("Exports")), nullptr);
  ShutdownBrowserGlobals();
  EXPECT_FALSE(HasExportMaker(2026));
  EXPECT_EQ(FindDefinitionSet(XiString("Exports")), nullptr);
  RegisterClientClasses();
  EXPECT_TRUE(HasExportMaker(2026));
}

TEST(RegisterAllClassesEndTest, TheEditingImportKindsAreRegisteredBesideThePlainKindsAndGoAtTheEnd) {
  RegisterClientClasses();
  for (const int32_t kind : {2026, 2099, 2102, 2164, 2167, 2168})
    EXPECT_TRUE(HasImportMaker(kind)) << kind;
  EXPECT_TRUE(HasResFactory(XiResFactoryList::Main, XiBrEditingListImp::kKindId));
  EXPECT_TRUE(HasListColumnMaker(XiBrEditingImportColumnImp::kTypeId));
  ShutdownBrowserGlobals();
  EXPECT_FALSE(HasImportMaker(XiBrEditingImportRecordImp::kId));
  EXPECT_FALSE(HasListColumnMaker(XiBrEditingImportColumnImp::kTypeId));
  RegisterClientClasses();
  EXPECT_TRUE(HasImportMaker(XiBrEditingImportRecordImp::kId));
  EXPECT_TRUE(HasListColumnMaker(XiBrEditingImportColumnImp::kTypeId));
}

TEST(RegisterAllClassesLayersTest, QueryPlansAndOdbcStatementsAreTracedIntoTheTraceFile) {
  RegisterClientClasses();
  EXPECT_EQ(XiDbOptGetTraceWriter(), &XinDebugLine);
  EXPECT_EQ(GetOdbcTraceWriter(), &XinDebugLine);
}

} // namespace
