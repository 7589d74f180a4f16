#include "recorder/XiBrActionTestRecording.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/files/XiBrFileActionSupport.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"
#include "framework/app/XiWindow.h"
#include "recorder/XiBrTestRecorderSupport.h"
#include "script/actions/XiResActionRegistry.h"

#include <cstring>

XI_DEFINE_IDENTITY(XiBrActionTestRecordingBeginImp)
XI_DEFINE_IDENTITY(XiBrActionTestRecordingEndImp)
XI_DEFINE_IDENTITY(XiBrActionTestRecordingPauseImp)
XI_DEFINE_IDENTITY(XiBrActionTestRecordingResumeImp)
XI_DEFINE_IDENTITY(XiBrActionTestPlaybackImp)
XI_DEFINE_IDENTITY(XiBrActionTestReplaceNodesImp)
XI_DEFINE_IDENTITY(XiBrActionTestSaveReplacementsImp)
XI_DEFINE_IDENTITY(XiBrActionTestWindowAddImp)

using brfileaction::NumberOf;
using brfileaction::TextOf;
using recordersupport::RunningRecorder;
using Tables = XiBrTestSuiteTables;

namespace {

//! The value of the row's column of the name; empty when the row lacks it or it is null.
XiValue ColumnValue(const XiDbRowImp& row, const char* name) {
  const XiDbColumnImp* column = row.FindColumn(XiString(name));
  const XiValue value = column ? column->GetValue() : XiValue();
  return value && !value->IsNull() ? value : XiValue();
}

} // namespace

// ---- TestRecordingBegin

XiBrActionTestRecordingBeginImp::XiBrActionTestRecordingBeginImp() { SetResultType(BooleanResultType()); }

XiBrActionTestRecordingBeginImp::XiBrActionTestRecordingBeginImp(const XiBrActionTestRecordingBeginImp& other)
    : XiResActionImp(other), application_(other.application_), testClass_(other.testClass_),
      testItem_(other.testItem_), testCycle_(other.testCycle_), build_(other.build_), mode_(other.mode_) {}

XiResAction XiBrActionTestRecordingBeginImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionTestRecordingBeginImp> action(new XiBrActionTestRecordingBeginImp());
  ReadArguments(reader, {{kApplicationId, &action->application_},
                         {kTestClassId, &action->testClass_},
                         {kTestItemId, &action->testItem_},
                         {kTestCycleId, &action->testCycle_},
                         {kBuildId, &action->build_},
                         {kTimingModeId, &action->mode_}});
  return XiResAction(action.Get());
}

void XiBrActionTestRecordingBeginImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument* argument : {&application_, &testClass_, &testItem_, &testCycle_, &build_, &mode_})
    BindOptionalArgument(*argument, context);
}

XiResActionStatus XiBrActionTestRecordingBeginImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const int32_t mode = NumberOf(mode_, context, 1);
  const XiString testClass = TextOf(testClass_, context);
  const XiString testItem = TextOf(testItem_, context);
  const XiString testCycle = TextOf(testCycle_, context);
  const XiString build = TextOf(build_, context);
  XiBrTestRecorderImp* recorder = RunningRecorder();
  const bool complete = mode >= 1 && mode <= 3 && !testClass.IsEmpty() && !testItem.IsEmpty() &&
                        !testCycle.IsEmpty() && !build.IsEmpty();
  StoreBooleanResult(result, complete && recorder &&
                                 recorder->BeginRecording(mode, TextOf(application_, context), testClass, testItem,
                                                          testCycle, build));
  return XiResActionStatus::Normal;
}

// ---- TestRecordingEnd, TestRecordingResume

XiResAction XiBrActionTestRecordingEndImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionTestRecordingEndImp());
}

XiResActionStatus XiBrActionTestRecordingEndImp::Execute(XiExprContextImp&, const XiValue&) {
  if (XiBrTestRecorderImp* recorder = RunningRecorder())
    recorder->EndRecording();
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionTestRecordingResumeImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionTestRecordingResumeImp());
}

XiResActionStatus XiBrActionTestRecordingResumeImp::Execute(XiExprContextImp&, const XiValue&) {
  if (XiBrTestRecorderImp* recorder = RunningRecorder())
    recorder->ResumeRecording();
  return XiResActionStatus::Normal;
}

// ---- TestRecordingPause

XiBrActionTestRecordingPauseImp::XiBrActionTestRecordingPauseImp(const XiBrActionTestRecordingPauseImp& other)
    : XiResActionImp(other), menuTag_(other.menuTag_), showWindows_(other.showWindows_) {}

XiResAction XiBrActionTestRecordingPauseImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionTestRecordingPauseImp> action(new XiBrActionTestRecordingPauseImp());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    if (reader.GetPropertyId() == kMenuTagId)
      action->menuTag_.ReadFrom(reader);
    else if (reader.GetPropertyId() == kShowWindowsId)
      action->showWindows_ = reader.GetBool() ? 1 : 0;
    else
      (void)reader.ReportUnexpectedProperty();
  }
  return XiResAction(action.Get());
}

void XiBrActionTestRecordingPauseImp::Bind(XiExprContextImp& context) { BindOptionalArgument(menuTag_, context); }

XiResActionStatus XiBrActionTestRecordingPauseImp::Execute(XiExprContextImp& context, const XiValue&) {
  const int32_t tag = NumberOf(menuTag_, context, 0);
  if (XiBrTestRecorderImp* recorder = RunningRecorder())
    recorder->PauseRecording(tag, showWindows_ != 0);
  return XiResActionStatus::Normal;
}

// ---- TestPlayback

XiBrActionTestPlaybackImp::XiBrActionTestPlaybackImp() { SetResultType(BooleanResultType()); }

XiBrActionTestPlaybackImp::XiBrActionTestPlaybackImp(const XiBrActionTestPlaybackImp& other)
    : XiResActionImp(other), record_(other.record_.Unbound()) {}

XiResAction XiBrActionTestPlaybackImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionTestPlaybackImp> action(new XiBrActionTestPlaybackImp());
  action->record_.ReadFromNode(reader);
  return XiResAction(action.Get());
}

XiResActionStatus XiBrActionTestPlaybackImp::Execute(XiExprContextImp& context, const XiValue& result) {
  XiBrTestRecorderImp* recorder = RunningRecorder();
  const XiDbRow row = record_.Find(context) ? record_.GetRow() : XiDbRow();
  if (!recorder || !row || !recorder->GetTables().cycles.IsResolved()) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  // The test's keys are taken by name, so the record may be of any table or view that has them;
  // a key it lacks stays null and matches no row.
  const XiBrTestTable& cycles = recorder->GetTables().cycles;
  const XiDbRow keys = XiDbRowImp::MakeForTable(*cycles.Table());
  for (const int32_t which : {Tables::kCycleTestItemID, Tables::kCycleTestCycleID, Tables::kCycleTestClassID,
                              Tables::kCycleApplicationID, Tables::kCycleBuildID})
    if (const XiValue value = ColumnValue(*row, Tables::kCycleColumns[which]))
      (void)cycles.Set(*keys, which, value.AsString());
  StoreBooleanResult(result, recorder->StartPlayback(*keys));
  return XiResActionStatus::Normal;
}

// ---- TestReplaceNodes

XiBrActionTestReplaceNodesImp::XiBrActionTestReplaceNodesImp(const XiBrActionTestReplaceNodesImp& other)
    : XiResActionImp(other), record_(other.record_.Unbound()) {}

XiResAction XiBrActionTestReplaceNodesImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionTestReplaceNodesImp> action(new XiBrActionTestReplaceNodesImp());
  action->record_.ReadFromNode(reader);
  return XiResAction(action.Get());
}

XiResActionStatus XiBrActionTestReplaceNodesImp::Execute(XiExprContextImp& context, const XiValue&) {
  const XiDbAccessRow& field = record_.Find(context);
  const XiDbTableImp* table = field ? field->GetTable() : nullptr;
  const XiDbRow row = record_.GetRow();
  if (!table || !row || std::strcmp(table->GetName().GetText(), "ReplayError") != 0)
    return XiResActionStatus::Normal;
  XiBrTestRecorderImp* recorder = RunningRecorder();
  if (const XiValue value = ColumnValue(*row, Tables::kReplayErrorColumns[Tables::kNodeInfo]); recorder && value)
    recorder->ReplaceNode(value.AsLong());
  return XiResActionStatus::Normal;
}

// ---- TestSaveReplacements

XiResAction XiBrActionTestSaveReplacementsImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeReading<XiBrActionTestSaveReplacementsImp>(reader);
}

XiResActionStatus XiBrActionTestSaveReplacementsImp::Execute(XiExprContextImp& context, const XiValue&) {
  const XiValue value = brfileaction::ValueOf(argument_, context);
  const bool write = !value || value->IsNull() || value.AsBool();
  if (XiBrTestRecorderImp* recorder = RunningRecorder())
    recorder->SaveReplacements(write);
  return XiResActionStatus::Normal;
}

// ---- TestWindowAdd

XiResAction XiBrActionTestWindowAddImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionTestWindowAddImp());
}

XiResActionStatus XiBrActionTestWindowAddImp::Execute(XiExprContextImp& context, const XiValue&) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  const XiWindow window = itf ? itf->GetOwnerWindow() : XiWindow();
  XiBrTestRecorderImp* recorder = window && window->GetNativeWindow() ? RunningRecorder() : nullptr;
  if (recorder)
    recorder->AddWindow(window->GetNativeWindow());
  return XiResActionStatus::Normal;
}

void RegisterTestActions() {
  ReplaceActionMaker(XiBrActionTestRecordingBeginImp::kId, &XiBrActionTestRecordingBeginImp::Make);
  ReplaceActionMaker(XiBrActionTestRecordingEndImp::kId, &XiBrActionTestRecordingEndImp::Make);
  ReplaceActionMaker(XiBrActionTestRecordingPauseImp::kId, &XiBrActionTestRecordingPauseImp::Make);
  ReplaceActionMaker(XiBrActionTestRecordingResumeImp::kId, &XiBrActionTestRecordingResumeImp::Make);
  ReplaceActionMaker(XiBrActionTestPlaybackImp::kId, &XiBrActionTestPlaybackImp::Make);
  ReplaceActionMaker(XiBrActionTestReplaceNodesImp::kId, &XiBrActionTestReplaceNodesImp::Make);
  ReplaceActionMaker(XiBrActionTestSaveReplacementsImp::kId, &XiBrActionTestSaveReplacementsImp::Make);
  ReplaceActionMaker(XiBrActionTestWindowAddImp::kId, &XiBrActionTestWindowAddImp::Make);
}
