#include "recorder/XiBrActionCheckpoint.h"

#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/files/XiBrFileActionSupport.h"
#include "recorder/XiBrTestRecorderSupport.h"
#include "script/actions/XiResActionRegistry.h"

XI_DEFINE_IDENTITY(XiBrActionCheckpointAllWindowsContentsImp)
XI_DEFINE_IDENTITY(XiBrActionCheckpointWindowContentsImp)
XI_DEFINE_IDENTITY(XiBrActionCheckpointDatabaseImp)
XI_DEFINE_IDENTITY(XiBrActionCheckpointFileImp)
XI_DEFINE_IDENTITY(XiBrActionCheckpointInsertPauseImp)
XI_DEFINE_IDENTITY(XiBrActionCheckpointScreenImageImp)

using brfileaction::NumberOf;
using brfileaction::TextOf;
using recordersupport::RunningRecorder;

XiResAction XiBrActionCheckpointAllWindowsContentsImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionCheckpointAllWindowsContentsImp());
}

XiResActionStatus XiBrActionCheckpointAllWindowsContentsImp::Execute(XiExprContextImp&, const XiValue&) {
  if (XiBrTestRecorderImp* recorder = RunningRecorder())
    recorder->CheckpointAllWindows();
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionCheckpointWindowContentsImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionCheckpointWindowContentsImp());
}

XiResActionStatus XiBrActionCheckpointWindowContentsImp::Execute(XiExprContextImp&, const XiValue&) {
  if (XiBrTestRecorderImp* recorder = RunningRecorder())
    recorder->CheckpointWindow();
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionCheckpointDatabaseImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeReading<XiBrActionCheckpointDatabaseImp>(reader);
}

XiResActionStatus XiBrActionCheckpointDatabaseImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (XiBrTestRecorderImp* recorder = RunningRecorder())
    recorder->CheckpointDatabase(TextOf(argument_, context));
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionCheckpointFileImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeReading<XiBrActionCheckpointFileImp>(reader);
}

XiResActionStatus XiBrActionCheckpointFileImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (XiBrTestRecorderImp* recorder = RunningRecorder())
    recorder->CheckpointFile(TextOf(argument_, context));
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionCheckpointInsertPauseImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeReading<XiBrActionCheckpointInsertPauseImp>(reader);
}

XiResActionStatus XiBrActionCheckpointInsertPauseImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (XiBrTestRecorderImp* recorder = RunningRecorder())
    recorder->InsertPause(NumberOf(argument_, context));
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionCheckpointScreenImageImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeReading<XiBrActionCheckpointScreenImageImp>(reader);
}

XiResActionStatus XiBrActionCheckpointScreenImageImp::Execute(XiExprContextImp& context, const XiValue&) {
  const int32_t area = NumberOf(argument_, context);
  if (area < 1 || area > 3)
    return XiResActionStatus::Normal;
  if (XiBrTestRecorderImp* recorder = RunningRecorder())
    recorder->CheckpointScreenImage(area - 1);
  return XiResActionStatus::Normal;
}

void RegisterCheckpointActions() {
  ReplaceActionMaker(XiBrActionCheckpointAllWindowsContentsImp::kId, &XiBrActionCheckpointAllWindowsContentsImp::Make);
  ReplaceActionMaker(XiBrActionCheckpointDatabaseImp::kId, &XiBrActionCheckpointDatabaseImp::Make);
  ReplaceActionMaker(XiBrActionCheckpointFileImp::kId, &XiBrActionCheckpointFileImp::Make);
  ReplaceActionMaker(XiBrActionCheckpointInsertPauseImp::kId, &XiBrActionCheckpointInsertPauseImp::Make);
  ReplaceActionMaker(XiBrActionCheckpointScreenImageImp::kId, &XiBrActionCheckpointScreenImageImp::Make);
  ReplaceActionMaker(XiBrActionCheckpointWindowContentsImp::kId, &XiBrActionCheckpointWindowContentsImp::Make);
}
