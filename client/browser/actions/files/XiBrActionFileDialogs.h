// The file, folder and colour dialogs of scripts, through the application's
// dialog services (which the test controller answers while it plays a test
// back). Each answers true when the user confirmed a choice; the choice goes
// into the variable the script names. The current directory is the same after
// a file dialog as before it, whatever folder the user visited.
//
//   GetFileName      (3293)  3495 path variable (initial path in, chosen path out),
//                            3061 title, 3309 filter ("|" pairs) or file type,
//                            3668 default extension, 3432 initial folder,
//                            1910 no question before overwriting, 3292 open (bool;
//                            a save dialog without it)
//   DialogFolderName (4006)  3495 folder variable, 3054 title, 3432 root folder
//   DialogColor      (3976)  3974 initial colour, 3975 colour variable (0xRRGGBB;
//                            black as 0x1000000)
#pragma once

#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <string>

struct XinFileSpec;

class XiBrActionGetFileNameImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionGetFileNameImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3293;
  static constexpr int32_t kPathId = 3495;
  static constexpr int32_t kTitleId = 3061;
  static constexpr int32_t kFilterId = 3309;
  static constexpr int32_t kDefaultExtensionId = 3668;
  static constexpr int32_t kFolderId = 3432;
  static constexpr int32_t kNoOverwritePromptId = 1910;
  static constexpr int32_t kOpenDialogId = 3292;

  XiBrActionGetFileNameImp();
  XiBrActionGetFileNameImp(const XiBrActionGetFileNameImp& other);
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionGetFileNameImp(*this)); }

  //! The file type a filter text without "|" gives: "*.txt" gives "txt", ".txt" gives "txt",
  //! any other text stays as it is.
  static std::string FileType(const std::string& text);

private:
  XiResActionArgument path_, title_, filter_, defaultExtension_, folder_;
  uint8_t openDialog_ = 0;
  XiResActionArgument noOverwritePrompt_;
};

class XiBrActionDialogFolderNameImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionDialogFolderNameImp, XiResActionImp)
public:
  static constexpr int32_t kId = 4006;
  static constexpr int32_t kFolderId = 3495;
  static constexpr int32_t kTitleId = 3054;
  static constexpr int32_t kRootFolderId = 3432;

  XiBrActionDialogFolderNameImp();
  XiBrActionDialogFolderNameImp(const XiBrActionDialogFolderNameImp& other);
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDialogFolderNameImp(*this)); }

private:
  XiResActionArgument folder_, title_, rootFolder_;
};

class XiBrActionDialogColorImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionDialogColorImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3976;
  static constexpr int32_t kInitialColorId = 3974;
  static constexpr int32_t kColorId = 3975;
  //! The colour handed back for black, which would read as no colour.
  static constexpr uint32_t kBlack = 0x1000000u;

  XiBrActionDialogColorImp();
  XiBrActionDialogColorImp(const XiBrActionDialogColorImp& other);
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDialogColorImp(*this)); }

private:
  XiResActionArgument initialColor_, color_;
};
