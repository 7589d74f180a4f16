// The hook protocol over a tree of fake controls (definitions only, no
// window): every walking operation reaches the hooks below a control in child
// order, a control that makes no hook keeps the walk from everything inside
// it, a kind hook that leaves an operation alone still passes it on, the
// walk works on a snapshot (a child added meanwhile is not visited) and
// survives actions that take controls out of the tree, and hooks come from
// the pool.
#include "client/browser/XiBrHook.h"

#include "client/browser/XiBrContext.h"
#include "core/XiResElementWriter.h"
#include "database/model/XiDbRow.h"
#include "framework/controls/XiButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class FakeControl;

//! What the fake hooks heard, as "operation name".
using Log = std::vector<std::string>;

//! A control with a definition (so it can hold children) that records what its hook hears.
class FakeControl : public XiButtonContainerImp {
public:
  FakeControl(const char* name, Log& log, bool makesHook = true)
      : XiButtonContainerImp(0, XiRect(), 0), name(name), log(log), makesHook(makesHook) {}
  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;

  void Heard(const char* operation) {
    log.push_back(std::string(operation) + " " + name);
    if (onHeard)
      onHeard(operation);
  }

  std::string name;
  Log& log;
  bool makesHook;
  bool conflict = false;
  //! Runs after the control heard an operation: the fake's "actions".
  std::function<void(const char*)> onHeard;
};

//! Answers every operation itself, then lets the base pass it on (as a container does).
class FakeHookImp : public XiBrHookImp {
public:
  explicit FakeHookImp(FakeControl* control) : XiBrHookImp(control), owner(control) {}

  XiValue GetValue() override { return Hear("GetValue"), XiValue(); }
  bool WantsLeaveCheck() override { return Hear("WantsLeaveCheck"), false; }
  XiDbView FindRow(const XiString& name) override { return Hear("FindRow"), XiBrHookImp::FindRow(name); }
  void StoreValue(const XiValue&) override { Hear("StoreValue"); }
  void Bind(XiBrContextImp& context) override { Hear("Bind"), XiBrHookImp::Bind(context); }
  void Open() override { Hear("Open"), XiBrHookImp::Open(); }
  void PassDown() override { Hear("PassDown"), XiBrHookImp::PassDown(); }
  void Refresh(const XiVariableList& changes) override { Hear("Refresh"), XiBrHookImp::Refresh(changes); }
  bool CheckRowConflict(XiDbRowImp& current, XiDbRowImp& read, XiDbRowImp& stored) override {
    const bool own = (Hear("CheckRowConflict"), owner->conflict);
    return XiBrHookImp::CheckRowConflict(current, read, stored) || own;
  }
  void Activate(XiBrContextImp&) override { Hear("Activate"); }
  void SaveState(XiResElementWriter& writer) override { Hear("SaveState"), XiBrHookImp::SaveState(writer); }
  void RestoreState(XiResNodeReader& reader, int32_t options) override {
    Hear("RestoreState"), XiBrHookImp::RestoreState(reader, options);
  }
  void ChangeFormat(const XiHandle<XiImp>& format) override {
    Hear("ChangeFormat"), XiBrHookImp::ChangeFormat(format);
  }
  void RecordLoaded() override { Hear("RecordLoaded"); }
  void WriteDescription(XiResElementWriter& writer) override {
    Hear("WriteDescription"), XiBrHookImp::WriteDescription(writer);
  }
  void SetContext(XiBrContextImp& context) override { Hear("SetContext"), XiBrHookImp::SetContext(context); }
  bool Command(int32_t) override {
    Hear("Command");
    return false;
  }

private:
  void Hear(const char* operation) const { owner->Heard(operation); }
  FakeControl* owner;
};

//! A kind hook that answers Bind only: everything else keeps the base behaviour.
class BindOnlyHookImp : public XiBrHookImp {
public:
  explicit BindOnlyHookImp(FakeControl* control) : XiBrHookImp(control), owner(control) {}
  void Bind(XiBrContextImp&) override { owner->Heard("Bind"); }

private:
  FakeControl* owner;
};

XiHandle<XiHookImp> FakeControl::MakeHook(XiClassId hookClass) {
  if (!makesHook || !hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>();
  if (name.rfind("bind-only", 0) == 0)
    return XiHandle<XiHookImp>(new BindOnlyHookImp(this));
  return XiHandle<XiHookImp>(new FakeHookImp(this));
}

class NullWriter : public XiResElementWriter {
public:
  bool BeginById(int32_t) override { return true; }
  bool AddValue(const XiValue&) override { return true; }
  bool End(int32_t) override { return true; }
};

class XiBrHookTest : public ::testing::Test {
protected:
  //! A new fake control under the parent (the root when the parent is null).
  FakeControl& Add(FakeControl* parent, const char* name, bool makesHook = true) {
    auto* control = new FakeControl(name, log, makesHook);
    const XiControl handle(control);
    if (parent)
      parent->AddChild(handle);
    else
      root = handle;
    return *control;
  }
  FakeControl& Root() { return static_cast<FakeControl&>(*root); }
  XiBrHook RootHook() { return XiBrHookImp::Of(*root); }

  Log log;
  XiControl root;
  XiBrContext context{new XiBrContextImp()};
};

TEST_F(XiBrHookTest, AControlWithoutAHookKeepsTheWalkFromEverythingInsideIt) {
  FakeControl& top = Add(nullptr, "root");
  FakeControl& plain = Add(&top, "plain", false);
  Add(&plain, "inside-plain");
  FakeControl& box = Add(&top, "box");
  Add(&box, "inside-box");
  RootHook()->Bind(*context);
  EXPECT_EQ(log, (Log{"Bind root", "Bind box", "Bind inside-box"}));
}

TEST_F(XiBrHookTest, AKindHookThatLeavesANoticeAloneStillPassesItOn) {
  FakeControl& top = Add(nullptr, "root");
  FakeControl& kind = Add(&top, "bind-only");
  Add(&kind, "child");
  RootHook()->Open();
  EXPECT_EQ(log, (Log{"Open root", "Open child"}));
}

// Each operation of the base hook: whether it passes down to the children.
struct OperationCase {
  const char* name;
  bool passesDown;
  std::function<void(XiBrHookImp&, XiBrContextImp&)> call;
};

XiDbRow EmptyRow() { return XiDbRow(new XiDbRowImp()); }

const OperationCase kOperations[] = {
    {"GetValue", false, [](XiBrHookImp& h, XiBrContextImp&) { (void)h.GetValue(); }},
    {"WantsLeaveCheck", false, [](XiBrHookImp& h, XiBrContextImp&) { (void)h.WantsLeaveCheck(); }},
    {"FindRow", true, [](XiBrHookImp& h, XiBrContextImp&) { (void)h.FindRow(XiString("Customers")); }},
    {"StoreValue", false, [](XiBrHookImp& h, XiBrContextImp&) { h.StoreValue(XiValue::InitFromLong(1)); }},
    {"Bind", true, [](XiBrHookImp& h, XiBrContextImp& c) { h.Bind(c); }},
    {"Open", true, [](XiBrHookImp& h, XiBrContextImp&) { h.Open(); }},
    {"PassDown", true, [](XiBrHookImp& h, XiBrContextImp&) { h.PassDown(); }},
    {"Refresh", true, [](XiBrHookImp& h, XiBrContextImp&) { h.Refresh(XiVariableList()); }},
    {"CheckRowConflict", true,
     [](XiBrHookImp& h, XiBrContextImp&) {
       const XiDbRow row = EmptyRow();
       (void)h.CheckRowConflict(*row, *row, *row);
     }},
    {"Activate", false, [](XiBrHookImp& h, XiBrContextImp& c) { h.Activate(c); }},
    {"SaveState", true,
     [](XiBrHookImp& h, XiBrContextImp&) {
       NullWriter writer;
       h.SaveState(writer);
     }},
    {"ChangeFormat", true, [](XiBrHookImp& h, XiBrContextImp&) { h.ChangeFormat(XiHandle<XiImp>()); }},
    {"RecordLoaded", false, [](XiBrHookImp& h, XiBrContextImp&) { h.RecordLoaded(); }},
    {"WriteDescription", true,
     [](XiBrHookImp& h, XiBrContextImp&) {
       NullWriter writer;
       h.WriteDescription(writer);
     }},
    {"SetContext", true, [](XiBrHookImp& h, XiBrContextImp& c) { h.SetContext(c); }},
    {"Command", false, [](XiBrHookImp& h, XiBrContextImp&) { h.Command(17); }},
};

class XiBrHookOperationTest : public XiBrHookTest, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(XiBrHookOperationTest, TheBaseHookPassesWalkingOperationsToTheChildrenInOrder) {
  FakeControl& top = Add(nullptr, "root", false);
  Add(&top, "first");
  Add(&top, "second");
  // A plain base hook over the root, as a container builds one to reach its children.
  const XiBrHook hook(new XiBrHookImp(&top));
  GetParam().call(*hook, *context);
  const std::string operation = GetParam().name;
  if (GetParam().passesDown)
    EXPECT_EQ(log, (Log{operation + " first", operation + " second"}));
  else
    EXPECT_TRUE(log.empty());
}

INSTANTIATE_TEST_SUITE_P(Operations, XiBrHookOperationTest, ::testing::ValuesIn(kOperations),
                         [](const ::testing::TestParamInfo<OperationCase>& info) { return info.param.name; });

TEST_F(XiBrHookTest, EveryChildIsAskedForAConflictAfterAnotherAnsweredTrue) {
  FakeControl& top = Add(nullptr, "root", false);
  Add(&top, "first").conflict = true;
  Add(&top, "second");
  const XiDbRow row = EmptyRow();
  EXPECT_TRUE(XiBrHook(new XiBrHookImp(&top))->CheckRowConflict(*row, *row, *row));
  EXPECT_EQ(log, (Log{"CheckRowConflict first", "CheckRowConflict second"}));
}

TEST_F(XiBrHookTest, AChildAddedDuringAWalkIsNotVisitedByIt) {
  FakeControl& top = Add(nullptr, "root");
  FakeControl& first = Add(&top, "first");
  bool added = false;
  first.onHeard = [&](const char*) {
    if (!added)
      Add(&top, "added");
    added = true;
  };
  RootHook()->Open();
  EXPECT_EQ(log, (Log{"Open root", "Open first"}));
  log.clear();
  RootHook()->Open();
  EXPECT_EQ(log, (Log{"Open root", "Open first", "Open added"}));
}

TEST_F(XiBrHookTest, AChildRemovedByAnEarlierChildsActionsIsSkipped) {
  FakeControl& top = Add(nullptr, "root");
  FakeControl& first = Add(&top, "first");
  FakeControl& second = Add(&top, "second");
  Add(&top, "third");
  first.onHeard = [&](const char*) { second.Remove(); };
  RootHook()->Open();
  EXPECT_EQ(log, (Log{"Open root", "Open first", "Open third"}));
  EXPECT_EQ(top.ChildCount(), 2);
}

TEST_F(XiBrHookTest, AControlWhoseActionsRemoveItIsNotTouchedAfterwards) {
  // The walk holds the child while its hook runs: Remove drops the tree's only
  // reference, and the sanitizer would see any use of the freed control.
  FakeControl& top = Add(nullptr, "root");
  FakeControl& first = Add(&top, "first");
  Add(&top, "second");
  first.onHeard = [&first](const char* operation) {
    if (std::string(operation) == "Open")
      first.Remove();
  };
  RootHook()->Open();
  EXPECT_EQ(log, (Log{"Open root", "Open first", "Open second"}));
  EXPECT_EQ(top.ChildCount(), 1);
}

TEST_F(XiBrHookTest, AWalkStopsWhenAnActionTearsItsControlDown) {
  FakeControl& top = Add(nullptr, "root");
  FakeControl& first = Add(&top, "first");
  Add(&top, "second");
  first.onHeard = [&top](const char*) { top.SetTornDown(true); }; // the window was closed
  RootHook()->Open();
  EXPECT_EQ(log, (Log{"Open root", "Open first"}));
}

TEST_F(XiBrHookTest, HooksOfEveryKindComeFromThePool) {
  FakeControl& top = Add(nullptr, "root");
  static_assert(sizeof(FakeHookImp) <= XiBrHookImp::kPooledBytes);
  const void* first = nullptr;
  {
    const XiBrHook hook = XiBrHookImp::Of(top);
    first = hook.Get();
  }
  const XiBrHook again = XiBrHookImp::Of(top);
  EXPECT_EQ(again.Get(), first); // the freed block is handed out again
}

TEST_F(XiBrHookTest, OnlyTheBrowserHookKindIsAnswered) {
  FakeControl& top = Add(nullptr, "root");
  EXPECT_FALSE(top.MakeHook(XiHookImp::StaticClassId()));
  const XiBrHook hook = XiBrHookImp::Of(top);
  ASSERT_TRUE(hook);
  EXPECT_EQ(hook->GetControl(), &top);
}

} // namespace
