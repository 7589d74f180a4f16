// The browser's action groups: registered in place of the script layer's
// block and made by the group factory, statuses travelling up, the last
// script error cleared only by a group that ran to its end, clones, the
// scope entering the application's active contexts, unknown children; the
// parent group in the context of the window that opened the running one and
// running nothing without one; a second Exit inside the exit action;
// ExecuteResource reading its resource anew, from the project a qualified
// name names, and refusing a resource of another kind; the rows and views a
// block declares, their views showing the table anew at each run.
#include "client/browser/XiBrContext.h"
#include "client/browser/actions/windows/XiBrActionBoxes.h"
#include "client/browser/actions/system/XiBrActionExit.h"
#include "client/browser/actions/XiBrActionGroup.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/lists/XiBrActionArgument.h"
#include "client/browser/actions/windows/XiBrActionGeometry.h"
#include "client/browser/actions/windows/XiBrActionSoundWindow.h"
#include "client/browser/actions/tests/BrowserActionSupport.h"
#include "client/browser/actions/tests/DatabaseActionSupport.h"
#include "client/browser/windows/tests/BrowserWindowSupport.h"
#include "core/XiErrorGroup.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbKey.h"
#include "core/XiStringTableList.h"
#include "database/views/XiDbView.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {


using actiontest::ScriptBuilder;
using bractiontest::BoxApplication;
using bractiontest::BrowserActionTest;

//! An action that runs a test's function.
class ProbeActionImp : public XiResActionImp {
public:
  explicit ProbeActionImp(std::function<void(XiExprContextImp&)> probe) : probe_(std::move(probe)) {}
  XiClassId ClassId() const override { return XiResActionImp::StaticClassId(); }
  bool IsKindOf(XiClassId id) const override { return XiResActionImp::IsKindOf(id); }
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue&) override {
    probe_(context);
    return XiResActionStatus::Normal;
  }
  XiResAction Clone() const override { return XiResAction(new ProbeActionImp(probe_)); }

private:
  std::function<void(XiExprContextImp&)> probe_;
};

TEST_F(BrowserActionTest, TheBrowserGroupTakesTheBlockIdAndTheRegistryStaysAscending) {
  const int32_t count = ActionMakerCount();
  RegisterBrowserActions(); // again: nothing added
  EXPECT_EQ(ActionMakerCount(), count);
  EXPECT_TRUE(CheckActionMakerOrder(XiError()));
  const XiResAction block = ReadText("Group { Status(0) }");
  ASSERT_TRUE(block);
  EXPECT_TRUE(block->IsKindOf(XiBrActionGroupImp::StaticClassId()));
  EXPECT_TRUE(block->GetScope()->IsKindOf(XiBrContextImp::StaticClassId()));
  // A nested block made through the factory is a browser group too.
  const XiResAction loop = ReadTextBound("While { Group { Break(1) } }");
  ASSERT_TRUE(loop);
  EXPECT_EQ(Run(loop), XiResActionStatus::Normal);
}

TEST_F(BrowserActionTest, AClassUnderTwoIdsIsFoundUnderBoth) {
  ReplaceActionMaker(4001, &XiBrActionNoteImp::Make);
  ReplaceActionMaker(4000, &XiBrActionNoteImp::Make); // before 4001: inserted at its place
  EXPECT_TRUE(CheckActionMakerOrder(XiError()));
  for (const int32_t id : {4000, 4001}) {
    ScriptBuilder script;
    script.Expr(id, Text("x"));
    const XiResAction action = Read(script);
    ASSERT_TRUE(action) << id;
    EXPECT_TRUE(action->IsKindOf(XiBrActionNoteImp::StaticClassId()));
  }
}

TEST_F(BrowserActionTest, TheBrowsersClassesUnderTwoIdsAreMadeUnderBoth) {
  using PixelSize = XiBrActionWindowPixelSizeImp;
  using Rectangle = XiBrActionWindowRectangleImp;
  const struct {
    int32_t id;
    XiClassId classId;
  } kPairs[] = {{PixelSize::kHeightId, PixelSize::StaticClassId()}, {PixelSize::kWidthId, PixelSize::StaticClassId()},
                {Rectangle::kGetId, Rectangle::StaticClassId()},    {Rectangle::kSetId, Rectangle::StaticClassId()}};
  for (const auto& pair : kPairs) {
    ScriptBuilder script;
    script.Open(pair.id).Close(pair.id);
    const XiResAction action = Read(script);
    ASSERT_TRUE(action) << pair.id;
    EXPECT_TRUE(action->IsKindOf(pair.classId)) << pair.id;
  }
  ScriptBuilder unknown;
  unknown.Open(1999).Close(1999);
  EXPECT_FALSE(Read(unknown)); // no maker: the caller decides
}

struct StatusCase {
  const char* script;
  XiResActionStatus status;
  int32_t executions;
};

const StatusCase kStatusCases[] = {
    {"Group { Status(0) Status(4) Status(0) }", XiResActionStatus::Return, 2},
    {"Group { Status(2) Status(0) }", XiResActionStatus::Continue, 1},
    {"Group { Status(1) Status(0) }", XiResActionStatus::Break, 1},
    {"Group { Status(0) Group { Status(3) } Status(0) }", XiResActionStatus::Abort, 2},
    {"Group { }", XiResActionStatus::Normal, 0},
};

class XiBrActionGroupStatusTest : public BrowserActionTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(XiBrActionGroupStatusTest, TheFirstNonZeroStatusEndsTheGroupAndTravelsUp) {
  const XiResAction group = ReadTextBound(GetParam().script);
  ASSERT_TRUE(group);
  EXPECT_EQ(Run(group), GetParam().status);
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), GetParam().executions);
}

INSTANTIATE_TEST_SUITE_P(Statuses, XiBrActionGroupStatusTest, ::testing::ValuesIn(kStatusCases));

TEST_F(BrowserActionTest, OnlyAGroupThatRanToItsEndClearsTheLastScriptError) {
  const XiResAction stopped = ReadTextBound("Group { Status(3) }");
  (void)lastError_->Report(7, "left by an action");
  EXPECT_EQ(Run(stopped), XiResActionStatus::Abort);
  EXPECT_EQ(lastError_->GetCode(), 7);
  const XiResAction complete = ReadTextBound("Group { Status(0) }");
  EXPECT_EQ(Run(complete), XiResActionStatus::Normal);
  EXPECT_FALSE(lastError_->HasError());
}

TEST_F(BrowserActionTest, AClonedGroupHoldsClonesAndABrowserScopeAndTheLastChildsResultType) {
  ScriptBuilder script;
  script.Open(XiBrActionGroupImp::kId).Expr(actiontest::StatusActionImp::kId, Long(0));
  script.Name(XiBrActionSectionImp::kId, "Main").Close(XiBrActionGroupImp::kId);
  const XiResAction group = ReadBound(script);
  ASSERT_TRUE(group);
  const XiResAction copy = group->Clone();
  const auto& original = static_cast<const XiBrActionGroupImp&>(*group);
  const auto& cloned = static_cast<const XiBrActionGroupImp&>(*copy);
  ASSERT_EQ(cloned.ActionCount(), 2);
  EXPECT_NE(cloned.GetActionAt(0).Get(), original.GetActionAt(0).Get());
  EXPECT_NE(cloned.GetScope().Get(), original.GetScope().Get());
  EXPECT_TRUE(cloned.GetScope()->IsKindOf(XiBrContextImp::StaticClassId()));
  EXPECT_EQ(cloned.GetResultTypeCode(), 6); // the Section's Boolean
}

TEST_F(BrowserActionTest, TheGroupsScopeIsAnActiveContextWhileItRuns) {
  BoxApplication application;
  const int32_t before = application.GetOpenContextCount();
  int32_t during = -1;
  const XiResActionGroup group(new XiBrActionGroupImp(root_));
  group->AppendAction(XiResAction(new ProbeActionImp([&](XiExprContextImp&) {
    during = application.GetOpenContextCount();
  })));
  group->Bind(*root_);
  EXPECT_EQ(group->Execute(*root_, XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(during, before + 1);
  EXPECT_EQ(application.GetOpenContextCount(), before);
}

TEST_F(BrowserActionTest, AnUnknownChildIsReportedAndSkipped) {
  ScriptBuilder script;
  script.Open(XiBrActionGroupImp::kId).Expr(1999, Long(1));
  script.Expr(actiontest::StatusActionImp::kId, Long(0)).Close(XiBrActionGroupImp::kId);
  const XiResAction group = Read(script);
  ASSERT_TRUE(group);
  EXPECT_EQ(static_cast<const XiBrActionGroupImp&>(*group).ActionCount(), 1);
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(ReadErrors()[0].message.rfind("618 ", 0), 0u) << ReadErrors()[0].message;
}

// ---- rows and views declared in a block

//! A LongInt field of the tables.
XiDbField BlockField(const char* name) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(XiTypeCode::LongInt);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! The text of the duplicate view's message.
class BlockMessages : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override { return id == 2180 ? XiString("2180 %s") : XiString(); }
};

//! The application's database "Shop" holds the memory tables Orders and Customers (Id, Total), keyed by Id.
class XiBrActionGroupRowTest : public BrowserActionTest {
protected:
  void SetUp() override {
    BrowserActionTest::SetUp();
    XiStringTableList::Catalogue().Add(std::make_unique<BlockMessages>());
    shop_->ConstructBase(XiString("Shop"), application_.GetContext().Get(), 0);
    for (const char* name : {"Orders", "Customers"}) {
      const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(XiString(name), shop_.Get()));
      (void)table->AddField(BlockField("Id"), true);
      (void)table->AddField(BlockField("Total"), true);
      const XiDbKey key(new XiDbKeyImp("Primary", false));
      key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Id"), false)));
      (void)table->AddKey(key);
      ASSERT_TRUE(shop_->AddTable(XiDbTable(table.Get())));
    }
    SetGlobalDatabaseScope(shop_);
    root_->SetParent(XiResVariableContext(application_.GetContext().Get()));
  }
  void TearDown() override {
    root_->SetParent(XiResVariableContext());
    SetGlobalDatabaseScope(XiDbDatabase());
    BrowserActionTest::TearDown();
  }
  //! A block declaring the row Orders, the view row Recent over Customers and the views of the names.
  XiResAction Block(std::initializer_list<const char*> views) {
    ScriptBuilder script;
    script.Open(XiBrActionGroupImp::kId);
    script.Open(XiBrActionGroupImp::kRowId).Name(2033, "Orders").Close(XiBrActionGroupImp::kRowId);
    script.Open(XiBrActionGroupImp::kRowId).Name(2011, "Recent").Open(3152).Name(2033, "Customers").Close(3152);
    script.Close(XiBrActionGroupImp::kRowId);
    for (const char* view : views)
      script.Open(XiBrActionGroupImp::kViewId).Name(XiDbViewImp::kNameId, view).Name(XiDbViewImp::kTableId, "Orders")
          .Close(XiBrActionGroupImp::kViewId);
    script.Expr(actiontest::StatusActionImp::kId, Long(0)).Close(XiBrActionGroupImp::kId);
    return Read(script);
  }

  BoxApplication application_;
  XiDbDatabase shop_{new XiDbDatabaseImp()};
};

TEST_F(XiBrActionGroupRowTest, TheBlocksRowsAndViewsLiveInItsScopeWhereItsActionsFindThem) {
  const XiResAction block = Block({"AllOrders"});
  ASSERT_TRUE(block);
  EXPECT_TRUE(ReadErrors().empty()) << ::testing::PrintToString(ReadErrors());
  auto& scope = static_cast<XiBrContextImp&>(*block->GetScope());
  EXPECT_EQ(scope.GetRowCount(), 2);
  EXPECT_TRUE(scope.FindView(XiString("allorders")));
  EXPECT_FALSE(application_.GetContext()->FindVariable(XiString("Orders"))); // declared in the block only
  int32_t filterViews = -1;
  bool rowVisible = false;
  static_cast<XiBrActionGroupImp&>(*block).AppendAction(XiResAction(new ProbeActionImp([&](XiExprContextImp& context) {
    // A filter bound where the block runs finds the block's view row through the context chain.
    XiBrFilterArgument filter;
    ScriptBuilder names;
    names.Name(1, "RECENT");
    const XiResource reader(new XiResourceImp(names.Root(), readErrors_));
    EXPECT_TRUE(reader->Next());
    filter.ReadFromNode(*reader);
    filter.Bind(context);
    filterViews = filter.GetViewCount();
    rowVisible = XiBrContextImp::FromContext(&context)->FindVariable(XiString("orders")).IsSet();
  })));
  block->Bind(*root_);
  EXPECT_EQ(Run(block), XiResActionStatus::Normal);
  EXPECT_EQ(filterViews, 1);
  EXPECT_TRUE(rowVisible);
  EXPECT_TRUE(ReadErrors().empty()) << ::testing::PrintToString(ReadErrors());
}

TEST_F(XiBrActionGroupRowTest, ASecondViewOfANameIsReportedAndTheFirstStays) {
  const XiResAction block = Block({"AllOrders", "ALLORDERS"});
  ASSERT_TRUE(block);
  auto& scope = static_cast<XiBrContextImp&>(*block->GetScope());
  EXPECT_EQ(scope.GetViewCount(), 1);
  ASSERT_EQ(ReadErrors().size(), 1u);
  EXPECT_NE(ReadErrors()[0].message.find("2180"), std::string::npos) << ReadErrors()[0].message;
  const XiResAction copy = block->Clone();
  EXPECT_TRUE(copy->GetScope()->IsKindOf(XiBrContextImp::StaticClassId()));
  EXPECT_NE(copy->GetScope().Get(), block->GetScope().Get());
}

//! The shop as a file database, whose views keep the records they fetched until refreshed.
class XiBrActionGroupFileRowTest : public dbactiontest::DatabaseActionTest {
protected:
  void SetUp() override {
    dbactiontest::DatabaseActionTest::SetUp();
    OpenShop({"Ann"});
    SetGlobalDatabaseScope(database_);
  }
  void TearDown() override {
    SetGlobalDatabaseScope(XiDbDatabase());
    dbactiontest::DatabaseActionTest::TearDown();
  }
  //! A customer written past every view, as another user's insert would be: only a refresh shows it.
  void InsertUnseen(int32_t id, const char* name) {
    XiDbTableImp& customers = *Customers();
    const XiDbRow row = dbtest::Row(customers, {dbtest::Long(id), dbtest::Text(name)});
    ASSERT_TRUE(database_->BeginTransaction(false));
    EXPECT_TRUE(customers.DriverInsert(*row, true)) << customers.GetErrorRef()->GetMessage().GetText();
    ASSERT_TRUE(database_->CommitTransaction(false));
  }
};

TEST_F(XiBrActionGroupFileRowTest, EachRunOfTheBlockShowsTheTableAsItIsThen) {
  ScriptBuilder script;
  script.Open(XiBrActionGroupImp::kId);
  script.Open(XiBrActionGroupImp::kRowId).Name(2011, "Recent").Open(3152).Name(2033, "Customer").Close(3152);
  script.Close(XiBrActionGroupImp::kRowId).Close(XiBrActionGroupImp::kId);
  const XiResAction block = Read(script);
  ASSERT_TRUE(block);
  auto& scope = static_cast<XiBrContextImp&>(*block->GetScope());
  std::vector<int32_t> seen;
  static_cast<XiBrActionGroupImp&>(*block).AppendAction(XiResAction(new ProbeActionImp([&](XiExprContextImp&) {
    const XiDbView recent = scope.FindRowByName(XiString("Recent"));
    seen.push_back(recent ? recent->GetRowCount() : -1);
  })));
  block->Bind(window_->GetContext());
  EXPECT_EQ(block->Execute(window_->GetContext(), XiValue()), XiResActionStatus::Normal);
  InsertUnseen(2, "Bob");
  InsertUnseen(3, "Cid");
  EXPECT_EQ(block->Execute(window_->GetContext(), XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 3}));
  EXPECT_TRUE(ReadErrors().empty()) << ::testing::PrintToString(ReadErrors());
}

// ---- the parent group

//! Where the window running the parent group was opened from and whether the block runs.
struct ParentGroupCase {
  const char* name;
  bool fromOpener;      //! opened by a script of the opener window, else by one of the application
  const char* window;   //! the opened window's resource
  int32_t openerCount;  //! the opener window's Count after the block
};

const ParentGroupCase kParentGroupCases[] = {
    {"FromAnotherWindowItRunsInThatWindowsContext", true, "Window { Option( Modeless ) }", 1},
    {"FromTheApplicationNothingRuns", false, "Window { Option( Modeless ) }", 0},
    {"OpenedIndependentlyNothingRuns", true, "Window { Option( None ) }", 0},
};

//! Real windows from the project: an opener with a Count of its own, and the window a script opens.
class XiBrParentGroupTest : public windowtest::WindowTest, public ::testing::WithParamInterface<ParentGroupCase> {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    project_ = new windowtest::WindowProject();
    windowtest::MainProjectSetter::Set(*application_, XiResProject(project_));
  }
  void TearDown() override {
    CloseOpenWindows();
    windowtest::MainProjectSetter::Set(*application_, XiResProject());
    WindowTest::TearDown();
  }
  //! The opener window, whose own Count (0) hides the application's.
  XiBrWindow OpenOpener() {
    const XiBrWindow opener = OpenWindow("Opener", "Window { }");
    EXPECT_TRUE(opener->GetContext().AddVariable(
        XiResVariable(new XiResScriptVariableImp(XiString("Count"), XiValue::InitFromLong(0))), true));
    return opener;
  }
  //! The window "Child" of the resource, opened by a Window action run in the context.
  XiBrWindowImp* OpenChild(const char* resource, XiExprContextImp& context) {
    project_->Add("Child", XiBrWindowImp::kElementId, resource);
    const XiResAction open = ReadStatement("OpenWindow { Name( Child ) }");
    EXPECT_TRUE(open);
    if (!open)
      return nullptr;
    open->Bind(context);
    EXPECT_EQ(open->Execute(context, XiValue::InitFromBool(0)), XiResActionStatus::Normal);
    browsertest::Pump();
    return OpenWindowNamed("Child");
  }
  //! A parent group holding the statement.
  XiResAction ParentGroup(int32_t id, const XiExpr& statement) {
    ScriptBuilder script;
    script.Open(XiBrActionParentGroupImp::kId).Expr(id, statement).Close(XiBrActionParentGroupImp::kId);
    return Read(script);
  }
  static int32_t CountOf(XiBrWindowImp& window) {
    return window.GetContext().FindVariable(XiString("Count"))->GetValue().AsLong();
  }

  windowtest::WindowProject* project_ = nullptr;
};

TEST_P(XiBrParentGroupTest, AParentGroupRunsInTheOpenerWindowsContextAndNotWithoutOne) {
  const ParentGroupCase& test = GetParam();
  const XiBrWindow opener = OpenOpener();
  XiBrWindowImp* child =
      OpenChild(test.window, test.fromOpener ? opener->GetContext() : *application_->GetContext());
  ASSERT_NE(child, nullptr);
  const XiErrorGroup shown(new XiErrorGroupImp(0));
  application_->SetErrorSink(XiError(shown.Get()));
  const XiResAction parentGroup = ParentGroup(XiResActionDoImp::kId, actiontest::Increment("Count"));
  ASSERT_TRUE(parentGroup);
  parentGroup->Bind(child->GetContext());
  EXPECT_EQ(parentGroup->Execute(child->GetContext(), XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(CountOf(*opener), test.openerCount);
  EXPECT_EQ(Number("Count"), 0) << "the application's Count is never the one counted";
  EXPECT_EQ(shown->EntryCount(), 0);
  EXPECT_TRUE(ReadErrors().empty()) << ::testing::PrintToString(ReadErrors());
}

INSTANTIATE_TEST_SUITE_P(Openers, XiBrParentGroupTest, ::testing::ValuesIn(kParentGroupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrParentGroupTest, AParentGroupThatRanToItsEndLeavesTheLastScriptError) {
  const XiBrWindow opener = OpenOpener();
  XiBrWindowImp* child = OpenChild("Window { Option( Modeless ) }", opener->GetContext());
  ASSERT_NE(child, nullptr);
  const XiResAction parentGroup = ParentGroup(actiontest::StatusActionImp::kId, Long(0));
  ASSERT_TRUE(parentGroup);
  parentGroup->Bind(child->GetContext());
  (void)lastError_->Report(7, "left by an action");
  EXPECT_EQ(parentGroup->Execute(child->GetContext(), XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 1);
  EXPECT_EQ(lastError_->GetCode(), 7);
}

// ---- Exit inside the exit action

TEST_F(BrowserActionTest, ASecondExitInsideTheExitActionStartsNoSecondExit) {
  BoxApplication application;
  ScriptBuilder inner;
  inner.Open(XiBrActionExitImp::kId).Close(XiBrActionExitImp::kId);
  const XiResAction innerExit = Read(inner);
  ASSERT_TRUE(innerExit);
  XiResActionStatus innerStatus = XiResActionStatus::Abort;
  const XiResActionGroup exitAction(new XiBrActionGroupImp(root_));
  exitAction->AppendAction(XiResAction(new ProbeActionImp([&](XiExprContextImp& context) {
    innerStatus = innerExit->Execute(context, XiValue());
  })));
  exitAction->Bind(*application.GetContext());
  application.SetExitAction(exitAction);
  const XiResAction outerExit = innerExit->Clone();
  outerExit->Bind(*application.GetContext());
  EXPECT_EQ(outerExit->Execute(*application.GetContext(), XiValue()), XiResActionStatus::Abort);
  EXPECT_EQ(innerStatus, XiResActionStatus::Normal); // refused: an exit is under way
  EXPECT_EQ(application.ends, 1);
}

// ---- ExecuteResource

//! A project whose "Actions" resources are element trees; counts its reads.
class ActionsProject : public XiResProjectImp {
public:
  explicit ActionsProject(const XiError& sink, const char* path = "memory/actions")
      : XiResProjectImp(XiString(path), sink, XiString(), XiString(), XiString(), XiString()) {}
  XiResource GetResource(const XiString& name, int32_t typeId, const XiString&, bool) override {
    ++reads;
    EXPECT_EQ(typeId, XiBrActionExecuteResourceImp::kActionsKind);
    // As a project does: a qualified name is looked up by the part after its point.
    const auto found = elements.find(LookupName(name).GetText());
    if (found == elements.end()) {
      (void)GetErrorSink()->Report(103, "628 no such resource");
      return XiResource();
    }
    const XiResource reader(new XiResourceImp(found->second, GetErrorSink()));
    EXPECT_TRUE(reader->Next());
    return reader;
  }
  std::map<std::string, XiResNode> elements;
  int32_t reads = 0;
};

class ProjectApplication : public BoxApplication {
public:
  void UseProject(const XiResProject& project) { mainProject = project; }
  void OpenProject(const XiResProject& project) { openProjects.Append(project); }
};

//! A block whose one action answers the status.
XiResNode StatusBlock(int32_t status) {
  ScriptBuilder body;
  body.Open(XiBrActionGroupImp::kId).Expr(actiontest::StatusActionImp::kId, Long(status));
  body.Close(XiBrActionGroupImp::kId);
  return body.Root();
}

//! The texts of the project's messages.
class ProjectMessages : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override { return id == 708 ? XiString("708 %s %s") : XiString(); }
};

class XiBrActionExecuteResourceTest : public BrowserActionTest {
protected:
  void SetUp() override {
    BrowserActionTest::SetUp();
    // The project reports where the application collects, as an opened project does.
    project_ = new ActionsProject(XiError(application_.GetCollectedErrors().Get()));
    application_.UseProject(XiResProject(project_));
  }
  XiResAction Execute(const char* name) {
    ScriptBuilder script;
    script.Name(XiBrActionExecuteResourceImp::kId, name);
    const XiResAction action = ReadBound(script);
    EXPECT_TRUE(action);
    return action;
  }

  ProjectApplication application_;
  ActionsProject* project_ = nullptr;
};

TEST_F(XiBrActionExecuteResourceTest, TheResourceIsReadAnewAtEveryRunAndItsStatusIsReturned) {
  ScriptBuilder body;
  body.Open(XiBrActionGroupImp::kId).Expr(actiontest::StatusActionImp::kId, Long(4));
  body.Close(XiBrActionGroupImp::kId);
  project_->elements["Leave"] = body.Root();
  const XiResAction action = Execute("Leave");
  const XiValue result = XiValue::InitFromLong(5);
  EXPECT_EQ(action->Execute(*root_, result), XiResActionStatus::Return);
  EXPECT_EQ(action->Execute(*root_, result), XiResActionStatus::Return);
  EXPECT_EQ(project_->reads, 2);
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 2);
  EXPECT_EQ(result.AsLong(), 5); // the caller's result is not handed on
}

TEST_F(XiBrActionExecuteResourceTest, AMissingResourceOrOneThatFailsToReadRunsNothing) {
  ScriptBuilder body;
  body.Open(XiBrActionGroupImp::kId).Expr(1999, Long(1));
  body.Expr(actiontest::StatusActionImp::kId, Long(4)).Close(XiBrActionGroupImp::kId);
  project_->elements["Broken"] = body.Root();
  EXPECT_EQ(Execute("Missing")->Execute(*root_, XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(Execute("Broken")->Execute(*root_, XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(actiontest::StatusActionImp::Executions(), 0);
  EXPECT_FALSE(application_.GetCollectedErrors()->HasError()); // handed on when the action ended
  // Each run's reports reached the application's error dialog once.
  ASSERT_EQ(application_.shown.size(), 2u) << ::testing::PrintToString(application_.shown);
  EXPECT_EQ(application_.shown[0].rfind("ask:628 ", 0), 0u) << application_.shown[0];
  EXPECT_EQ(application_.shown[1].rfind("ask:618 ", 0), 0u) << application_.shown[1];
}

TEST_F(XiBrActionExecuteResourceTest, AQualifiedNameReadsFromTheOpenProjectOfItsFirstPart) {
  project_->elements["Leave"] = StatusBlock(4);
  auto* stock = new ActionsProject(XiError(application_.GetCollectedErrors().Get()), "memory/Stock");
  stock->elements["Leave"] = StatusBlock(2);
  stock->SetQualifierName(XiString("Stock")); // the name the qualifier matches, as the test suite's is given
  application_.OpenProject(XiResProject(stock));
  EXPECT_EQ(Execute("Stock.Leave")->Execute(*root_, XiValue()), XiResActionStatus::Continue);
  EXPECT_EQ(Execute("Other.Leave")->Execute(*root_, XiValue()), XiResActionStatus::Return); // the main project
  EXPECT_EQ(Execute("Leave")->Execute(*root_, XiValue()), XiResActionStatus::Return);
  EXPECT_EQ(stock->reads, 1);
  EXPECT_EQ(project_->reads, 2);
}

TEST_F(XiBrActionExecuteResourceTest, AResourceOfAnotherKindIsRefusedAndNothingRuns) {
  XiStringTableList::Catalogue().Add(std::make_unique<ProjectMessages>());
  // A project of the resource model, whose "Main" is a window.
  const XiResProject project(new XiResProjectImp(XiString("memory/shop"), readErrors_, XiString(), XiString(),
                                                 XiString(), XiString()));
  ASSERT_TRUE(project->AddResourceById(XiString("Main"), XiString("Main.krw"), 3000, false, XiString(), XiString()));
  application_.UseProject(project);
  EXPECT_EQ(Execute("Main")->Execute(*root_, XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(ReadErrors(), (std::vector<actiontest::Report>{{101, "708 Main Actions"}}));
}

} // namespace
