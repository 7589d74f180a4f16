// The test and checkpoint actions read from their script elements through the
// action registry and run against the recorder of a real suite: recording
// begun (only with every id and a known timing mode), paused with and without
// its children, resumed and ended; checkpoints taken (screen images only for
// areas 1 to 3); harness windows registered from the window a script runs in;
// a playback of the test that a record's current row names.
#include "recorder/tests/RecorderTestSupport.h"

#include "host/native/XinGeometry.h"
#include "recorder/XiBrActionCheckpoint.h"
#include "recorder/XiBrActionTestRecording.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/actions/XiResActionRegistry.h"
#include "script/expr/XiExprValue.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <variant>

namespace recorderactiontest {

using recordertest::RecorderTest;
using T = XiBrTestSuiteTables;
using R = XiBrTestRecorderImp;

//! A child of an action element: an expression of a literal, or a Boolean value.
struct Child {
  int32_t id;
  std::variant<XiValue, bool> value;
};

class TestActionTest : public RecorderTest {
protected:
  //! The action of the element: composite with the children, or with the element's own value.
  XiResAction Make(int32_t id, std::initializer_list<Child> children, std::optional<XiValue> own = std::nullopt,
                   const char* name = nullptr) {
    XiResNodeWriter writer{XiResBaseProperty(new XiResCompositePropertyImp())};
    if (name) {
      EXPECT_TRUE(writer.Begin(id, XiResKind::Name));
      EXPECT_TRUE(writer.AddValue(XiValue::InitFromText(name)));
    } else if (own) {
      EXPECT_TRUE(writer.Begin(id, XiResKind::Expression));
      EXPECT_TRUE(writer.SetExpression(XiExprValueImp::Make(*own)));
    } else {
      EXPECT_TRUE(writer.Begin(id, XiResKind::Composite));
      for (const Child& child : children) {
        if (const bool* flag = std::get_if<bool>(&child.value)) {
          EXPECT_TRUE(writer.Begin(child.id, XiResKind::Bool));
          EXPECT_TRUE(writer.AddValue(XiValue::InitFromBool(*flag ? 1 : 0)));
        } else {
          EXPECT_TRUE(writer.Begin(child.id, XiResKind::Expression));
          EXPECT_TRUE(writer.SetExpression(XiExprValueImp::Make(std::get<XiValue>(child.value))));
        }
      }
      (void)writer.End(id);
    }
    const XiResource reader(new XiResourceImp(writer.GetRoot(), sink_));
    EXPECT_TRUE(reader->Next());
    const XiResAction action = FindActionMaker(*reader, XiResVariableContext(application_->GetContext().Get()));
    EXPECT_TRUE(action) << id;
    return action;
  }
  //! Binds and runs the action in the context; the Boolean it stored, or null when it stored none.
  std::optional<bool> Run(const XiResAction& action, XiExprContextImp* context = nullptr) {
    XiExprContextImp& in = context ? *context : *application_->GetContext();
    action->Bind(in);
    const XiValue result = XiValue::InitFromText("unset");
    EXPECT_EQ(action->Execute(in, result), XiResActionStatus::Normal);
    if (result.AsString() == XiString("unset"))
      return std::nullopt;
    return result.AsBool();
  }
  static XiValue Text(const char* text) { return XiValue::InitFromText(text); }
  static XiValue Number(int32_t number) { return XiValue::InitFromLong(number); }
  //! The six ids of RecordingBegin, the timing mode left out.
  static std::vector<Child> Ids() {
    return {{XiBrActionTestRecordingBeginImp::kApplicationId, Text("App")},
            {XiBrActionTestRecordingBeginImp::kTestClassId, Text("Class")},
            {XiBrActionTestRecordingBeginImp::kTestItemId, Text("Item")},
            {XiBrActionTestRecordingBeginImp::kTestCycleId, Text("Cycle")},
            {XiBrActionTestRecordingBeginImp::kBuildId, Text("Build")}};
  }
  XiResAction MakeFromList(int32_t id, const std::vector<Child>& children) {
    // initializer_list cannot be built from a vector: the element is written here the same way.
    XiResNodeWriter writer{XiResBaseProperty(new XiResCompositePropertyImp())};
    EXPECT_TRUE(writer.Begin(id, XiResKind::Composite));
    for (const Child& child : children) {
      EXPECT_TRUE(writer.Begin(child.id, XiResKind::Expression));
      EXPECT_TRUE(writer.SetExpression(XiExprValueImp::Make(std::get<XiValue>(child.value))));
    }
    (void)writer.End(id);
    const XiResource reader(new XiResourceImp(writer.GetRoot(), sink_));
    EXPECT_TRUE(reader->Next());
    return FindActionMaker(*reader, XiResVariableContext(application_->GetContext().Get()));
  }
  size_t CountOfType(int32_t type) const {
    const std::vector<int32_t> types = EventTypes();
    return static_cast<size_t>(std::count(types.begin(), types.end(), type));
  }
  //! The menu tags of the recorded menu commands.
  std::vector<int32_t> Commands() const {
    std::vector<int32_t> tags;
    for (const XiDbRow& row : Events())
      if (RecorderTest::Number(row, T::kEventType) == R::kEventMenuCommand)
        tags.push_back(RecorderTest::Number(row, T::kEventMenuTag));
    return tags;
  }
  void Command(int32_t tag) {
    XinEvent event{};
    event.type = XinEventMenuCommand;
    event.command.command = tag;
    recorder_->RecordNativeEvent(XinMainWindowGet(), event);
  }
};

TEST_F(TestActionTest, EveryActionIsRegisteredUnderItsIdInOrder) {
  StartSuite();
  // Each as a script writes it: a composite, an expression of its own, or the name of a record.
  enum Form { kComposite, kValue, kName };
  const std::tuple<int32_t, XiClassId, Form> kinds[] = {
      {3817, XiBrActionCheckpointAllWindowsContentsImp::StaticClassId(), kComposite},
      {3818, XiBrActionCheckpointDatabaseImp::StaticClassId(), kValue},
      {3819, XiBrActionCheckpointFileImp::StaticClassId(), kValue},
      {3820, XiBrActionCheckpointInsertPauseImp::StaticClassId(), kValue},
      {3821, XiBrActionCheckpointScreenImageImp::StaticClassId(), kValue},
      {3822, XiBrActionCheckpointWindowContentsImp::StaticClassId(), kComposite},
      {3823, XiBrActionTestRecordingBeginImp::StaticClassId(), kComposite},
      {3824, XiBrActionTestRecordingEndImp::StaticClassId(), kComposite},
      {3825, XiBrActionTestRecordingPauseImp::StaticClassId(), kComposite},
      {3826, XiBrActionTestRecordingResumeImp::StaticClassId(), kComposite},
      {3833, XiBrActionTestPlaybackImp::StaticClassId(), kName},
      {3843, XiBrActionTestReplaceNodesImp::StaticClassId(), kName},
      {3844, XiBrActionTestSaveReplacementsImp::StaticClassId(), kValue},
      {3845, XiBrActionTestWindowAddImp::StaticClassId(), kComposite},
  };
  for (const auto& [id, kind, form] : kinds) {
    const XiResAction action = Make(id, {}, form == kValue ? std::optional<XiValue>(Number(1)) : std::nullopt,
                                    form == kName ? "Cycle" : nullptr);
    ASSERT_TRUE(action) << id;
    EXPECT_TRUE(action->IsKindOf(kind)) << id;
    EXPECT_TRUE(action->Clone()->IsKindOf(kind)) << id;
  }
  EXPECT_TRUE(CheckActionMakerOrder(sink_));
  for (const std::string& line : lines_->lines)
    ADD_FAILURE() << line;
}

struct BeginCase {
  const char* name;
  int32_t mode;        //!< 0: no timing-mode child
  bool withBuild;
  bool withApplication;
  bool begins;
  int32_t recordedMode;
};

const BeginCase kBeginCases[] = {
    {"EveryIdWithoutAModeRecordsInModeOne", 0, true, true, true, 1},
    {"ModeThreeRecordsInRealTime", 3, true, true, true, 3},
    {"WithoutABuildNothingBegins", 0, false, true, false, 0},
    {"ModeFourBeginsNothing", 4, true, true, false, 0},
    {"AnEmptyApplicationIdMayBegin", 2, true, false, true, 2},
};

class BeginActionTest : public TestActionTest, public ::testing::WithParamInterface<BeginCase> {};

TEST_P(BeginActionTest, BeginsOnlyWithEveryIdAndAKnownMode) {
  StartSuite();
  std::vector<Child> children = Ids();
  std::erase_if(children, [](const Child& child) {
    return (!GetParam().withBuild && child.id == XiBrActionTestRecordingBeginImp::kBuildId) ||
           (!GetParam().withApplication && child.id == XiBrActionTestRecordingBeginImp::kApplicationId);
  });
  if (GetParam().mode != 0)
    children.push_back({XiBrActionTestRecordingBeginImp::kTimingModeId, Number(GetParam().mode)});
  const XiResAction action = MakeFromList(XiBrActionTestRecordingBeginImp::kId, children);
  ASSERT_TRUE(action);
  // A copy reads the same arguments.
  EXPECT_EQ(Run(action->Clone()), std::optional<bool>(GetParam().begins));
  EXPECT_EQ(recorder_->GetState(), GetParam().begins ? R::kRecording : R::kIdle);
  if (GetParam().begins) {
    EXPECT_EQ(recorder_->GetMode(), GetParam().recordedMode);
    EXPECT_EQ(Run(action), std::optional<bool>(false)); // the recorder is no longer idle
  }
}

INSTANTIATE_TEST_SUITE_P(Ids, BeginActionTest, ::testing::ValuesIn(kBeginCases),
                         [](const ::testing::TestParamInfo<BeginCase>& info) { return info.param.name; });

TEST_F(TestActionTest, PauseResumeAndEndDriveTheRecordingAndTheHarnessWindows) {
  StartSuite();
  XiBrWindowImp& tools = OpenWindow("Tools");
  EXPECT_EQ(Run(Make(XiBrActionTestWindowAddImp::kId, {}), &tools.GetContext()), std::nullopt);
  EXPECT_EQ(recorder_->GetHarnessWindowCount(), 1);
  ASSERT_TRUE(Begin(1));
  EXPECT_FALSE(tools.IsVisible());
  Command(77);
  // Without children nothing is forgotten and the harness shows again.
  (void)Run(Make(XiBrActionTestRecordingPauseImp::kId, {}));
  EXPECT_EQ(recorder_->GetState(), R::kPaused);
  EXPECT_TRUE(tools.IsVisible());
  EXPECT_EQ(Commands(), std::vector<int32_t>{77});
  (void)Run(Make(XiBrActionTestRecordingResumeImp::kId, {}));
  EXPECT_EQ(recorder_->GetState(), R::kRecording);
  EXPECT_FALSE(tools.IsVisible());
  // The tag's command goes, and the harness stays hidden.
  const XiResAction pause = Make(XiBrActionTestRecordingPauseImp::kId,
                                 {{XiBrActionTestRecordingPauseImp::kMenuTagId, Number(77)},
                                  {XiBrActionTestRecordingPauseImp::kShowWindowsId, false}});
  (void)Run(pause->Clone());
  EXPECT_EQ(recorder_->GetState(), R::kPaused);
  EXPECT_FALSE(tools.IsVisible());
  EXPECT_TRUE(Commands().empty());
  (void)Run(Make(XiBrActionTestRecordingEndImp::kId, {}));
  EXPECT_EQ(recorder_->GetState(), R::kIdle);
  EXPECT_TRUE(tools.IsVisible());
}

TEST_F(TestActionTest, AWindowAddOutsideAnyWindowRegistersNothing) {
  StartSuite();
  (void)Run(Make(XiBrActionTestWindowAddImp::kId, {}));
  EXPECT_EQ(recorder_->GetHarnessWindowCount(), 0);
}

TEST_F(TestActionTest, TheCheckpointActionsTakeTheirCheckpointsAndAScreenImageOnlyOfAreasOneToThree) {
  StartSuite();
  Write("notes.txt", "one\n");
  ASSERT_TRUE(Begin(1));
  (void)Run(Make(XiBrActionCheckpointAllWindowsContentsImp::kId, {}));
  (void)Run(Make(XiBrActionCheckpointInsertPauseImp::kId, {}, Number(3)));
  (void)Run(Make(XiBrActionCheckpointFileImp::kId, {}, Text(Path("notes.txt").c_str())));
  (void)Run(Make(XiBrActionCheckpointDatabaseImp::kId, {}, Text("Nowhere"))); // no such database: nothing
  for (int32_t area : {0, 4})
    (void)Run(Make(XiBrActionCheckpointScreenImageImp::kId, {}, Number(area)));
  EXPECT_EQ(CountOfType(R::kEventScreenImage), 0U);
  (void)Run(Make(XiBrActionCheckpointScreenImageImp::kId, {}, Number(1)));
  EXPECT_EQ(EventTypes(), (std::vector<int32_t>{R::kEventAllWindows, R::kEventAllWindows, R::kEventPause, R::kEventFile,
                                         R::kEventScreenImage}));
  const std::vector<XiDbRow> events = Events();
  ASSERT_EQ(events.size(), 5U);
  EXPECT_EQ(RecorderTest::Number(events[2], T::kPauseLength), 3);
  EXPECT_EQ(RecorderTest::Text(events[3], T::kFileName), Path("notes.txt"));
  EXPECT_EQ(RecorderTest::Number(events[4], T::kEventKeyMode), 0); // script area 1: the main window
}

TEST_F(TestActionTest, PlaybackPlaysTheTestTheRecordsRowNamesAndAnswersWhetherItFoundADifference) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  // A window-state row of the main window always writes a ReplayError row.
  const R::EventRows rows = recorder_->PrepareEventRows(XinMainWindowGet(), false);
  ASSERT_TRUE(recorder_->GetTables().events.Set(*rows.event, T::kEventType, R::kEventWindow));
  ASSERT_TRUE(recorder_->InsertEventRows(rows));
  recorder_->EndRecording();
  XiBrContextImp& context = *application_->GetContext();
  const XiBrTestTable& cycles = recorder_->GetTables().cycles;
  context.AddTableRow(cycles.Table().Get(), nullptr);
  const XiDbAccessRow field = context.FindFieldByName(XiString("TestCycleSubItem"));
  ASSERT_TRUE(field);
  const XiResAction playback = Make(XiBrActionTestPlaybackImp::kId, {}, std::nullopt, "TestCycleSubItem");
  // Without the test's keys in the row nothing plays.
  field->GetRow()->Clear();
  EXPECT_EQ(Run(playback), std::optional<bool>(false));
  field->GetRow()->CopyValuesFrom(*Cycles().front());
  EXPECT_EQ(Run(playback->Clone()), std::optional<bool>(true));
  EXPECT_EQ(Records(recorder_->GetTables().replayErrors).size(), 1U);
  EXPECT_EQ(recorder_->GetState(), R::kIdle);
  // A record of another table is no difference record: nothing is replaced, and the script goes on.
  (void)Run(Make(XiBrActionTestReplaceNodesImp::kId, {}, std::nullopt, "TestCycleSubItem"));
  (void)Run(Make(XiBrActionTestSaveReplacementsImp::kId, {}, XiValue::InitFromBool(0)));
}

} // namespace recorderactiontest
