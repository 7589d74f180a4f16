// The test actions of test scripts: they begin, pause, resume and end a
// recording, register a harness window, play a recorded test back and accept
// the differences a playback found, each through the running application's
// recorder. None of them stops its script.
//
//   3823 TestRecordingBegin { 3594 application  3830 test class  3827 test item
//                             3832 test cycle  3831 build  3828 timing mode }   Boolean result
//   3824 TestRecordingEnd
//   3825 TestRecordingPause { 3003 menu tag  3872 show the harness windows }
//   3826 TestRecordingResume
//   3833 TestPlayback( record )          Boolean result: a difference or failure was written
//   3843 TestReplaceNodes( record )      a ReplayError record's NodeInfo accepted
//   3844 TestSaveReplacements( expr )    write the accepted trees (true when absent)
//   3845 TestWindowAdd                   the window the script runs in is a harness window
#pragma once

#include "client/browser/actions/files/XiBrActionDirectories.h"
#include "client/browser/actions/database/XiBrActionRecords.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

class XiBrActionTestRecordingBeginImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionTestRecordingBeginImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3823;
  static constexpr int32_t kApplicationId = 3594;
  static constexpr int32_t kTestClassId = 3830;
  static constexpr int32_t kTestItemId = 3827;
  static constexpr int32_t kTestCycleId = 3832;
  static constexpr int32_t kBuildId = 3831;
  static constexpr int32_t kTimingModeId = 3828;

  XiBrActionTestRecordingBeginImp();
  XiBrActionTestRecordingBeginImp(const XiBrActionTestRecordingBeginImp& other);
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! False, nothing begun, for a timing mode other than 1 to 3 or an empty id other than the
  //! application's; else what the recorder answers.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionTestRecordingBeginImp(*this)); }

private:
  XiResActionArgument application_;
  XiResActionArgument testClass_;
  XiResActionArgument testItem_;
  XiResActionArgument testCycle_;
  XiResActionArgument build_;
  XiResActionArgument mode_;
};

class XiBrActionTestRecordingEndImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionTestRecordingEndImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3824;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionTestRecordingEndImp(*this)); }
};

class XiBrActionTestRecordingPauseImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionTestRecordingPauseImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3825;
  static constexpr int32_t kMenuTagId = 3003;
  static constexpr int32_t kShowWindowsId = 3872;

  XiBrActionTestRecordingPauseImp() = default;
  XiBrActionTestRecordingPauseImp(const XiBrActionTestRecordingPauseImp& other);
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionTestRecordingPauseImp(*this)); }

private:
  XiResActionArgument menuTag_;
  uint8_t showWindows_ = 1;
};

class XiBrActionTestRecordingResumeImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionTestRecordingResumeImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3826;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionTestRecordingResumeImp(*this)); }
};

class XiBrActionTestPlaybackImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionTestPlaybackImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3833;

  XiBrActionTestPlaybackImp();
  XiBrActionTestPlaybackImp(const XiBrActionTestPlaybackImp& other);
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override { record_.Bind(context); }
  //! Plays the test the record's current row names by its TestItemID, TestCycleID, TestClassID,
  //! ApplicationID and BuildID columns (found by name, in a row of any table).
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionTestPlaybackImp(*this)); }

private:
  XiBrFieldArgument record_;
};

class XiBrActionTestReplaceNodesImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionTestReplaceNodesImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3843;

  XiBrActionTestReplaceNodesImp() = default;
  XiBrActionTestReplaceNodesImp(const XiBrActionTestReplaceNodesImp& other);
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override { record_.Bind(context); }
  //! Only a record of the table "ReplayError": its NodeInfo goes to the recorder.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionTestReplaceNodesImp(*this)); }

private:
  XiBrFieldArgument record_;
};

class XiBrActionTestSaveReplacementsImp : public XiBrActionOwnValueImp {
  XI_CHAINED_IDENTITY(XiBrActionTestSaveReplacementsImp, XiBrActionOwnValueImp)
public:
  static constexpr int32_t kId = 3844;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionTestSaveReplacementsImp(*this)); }
};

class XiBrActionTestWindowAddImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionTestWindowAddImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3845;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The window of the nearest browser context that has one; nothing without one.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionTestWindowAddImp(*this)); }
};

//! Registers the eight test actions with the script's action registry.
void RegisterTestActions();
