// The checkpoint actions of test scripts: each takes one checkpoint through
// the running application's recorder while it records, and always lets the
// script go on.
//
//   3817 CheckpointAllWindowsContents           every browser window's state
//   3818 CheckpointDatabase( expr )             a copy of the named database
//   3819 CheckpointFile( expr )                 a copy of the named file
//   3820 CheckpointInsertPause( expr )          a pause of that many seconds
//   3821 CheckpointScreenImage( expr )          1 the main window, 2 the active window, 3 the screen
//   3822 CheckpointWindowContents               the active window's state
#pragma once

#include "client/browser/actions/files/XiBrActionDirectories.h"
#include "script/actions/XiResAction.h"

#include <cstdint>

class XiBrActionCheckpointAllWindowsContentsImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionCheckpointAllWindowsContentsImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3817;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionCheckpointAllWindowsContentsImp(*this)); }
};

class XiBrActionCheckpointWindowContentsImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionCheckpointWindowContentsImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3822;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionCheckpointWindowContentsImp(*this)); }
};

class XiBrActionCheckpointDatabaseImp : public XiBrActionOwnValueImp {
  XI_CHAINED_IDENTITY(XiBrActionCheckpointDatabaseImp, XiBrActionOwnValueImp)
public:
  static constexpr int32_t kId = 3818;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionCheckpointDatabaseImp(*this)); }
};

class XiBrActionCheckpointFileImp : public XiBrActionOwnValueImp {
  XI_CHAINED_IDENTITY(XiBrActionCheckpointFileImp, XiBrActionOwnValueImp)
public:
  static constexpr int32_t kId = 3819;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionCheckpointFileImp(*this)); }
};

class XiBrActionCheckpointInsertPauseImp : public XiBrActionOwnValueImp {
  XI_CHAINED_IDENTITY(XiBrActionCheckpointInsertPauseImp, XiBrActionOwnValueImp)
public:
  static constexpr int32_t kId = 3820;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionCheckpointInsertPauseImp(*this)); }
};

class XiBrActionCheckpointScreenImageImp : public XiBrActionOwnValueImp {
  XI_CHAINED_IDENTITY(XiBrActionCheckpointScreenImageImp, XiBrActionOwnValueImp)
public:
  static constexpr int32_t kId = 3821;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! Script areas 1 to 3 are the recorder's areas 0 to 2; any other number takes no image.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionCheckpointScreenImageImp(*this)); }
};

//! Registers the six checkpoint actions with the script's action registry.
void RegisterCheckpointActions();
