// The system information, file system and help actions of scripts: whether a
// file is there, folders made and removed one level at a time, the free disk
// space, the free memory, system colours, the screen's size, a shortcut file
// and help. None of them reports a message.
//
//   FileExists               (3649)  the element's value: the name; Boolean result
//   DirectoryCreate          (3964)  the element's value: the folder; Boolean result
//   DirectoryDelete          (3979)  the same; only an empty folder goes
//   AvailableDiskSpace       (3651)  the element's value: a path on the disk; LongInt
//                                    result: the disk's free kilobytes
//   AvailableMemory          (3650)  keyword 3659 page file, 3660 physical memory;
//                                    LongInt result: free bytes (at most 0xFFFFFFFF)
//   SystemColorGet           (3776)  keyword of the colour; LongInt result 0xRRGGBB,
//                                    black as 0x80000000
//   ScreenResolutionGet      (3947)  variables 1555 width, 1556 height
//   FileSystemShortcutCreate (3980)  3270 target, 3981 arguments, 3652 working folder,
//                                    3983 shortcut file (".lnk" added when missing),
//                                    3982 show command; Boolean result
//   Help                     (3647)  3058 help file, 3656 keyword, 3657 context number,
//                                    3658 help on help (bool), 3309 help on help
//
// The shortcut is a desktop entry (the desktop's launcher file) under the name
// the script gives: the target and the arguments go into its command line
// quoted one by one, so no text of the script is ever read as more than one
// argument; a text with a line break or another control character makes no
// shortcut. The desktop has no show state: the show command is checked and
// otherwise not kept. Help files of the older Windows Help format cannot be
// shown on this platform: the help action does nothing for them, and help on
// using help shows nothing either.
#pragma once

#include "client/browser/actions/files/XiBrActionDirectories.h"

#include <cstdint>
#include <string>
#include <vector>

class XiBrActionFileExistsImp : public XiBrActionOwnValueImp {
  XI_CHAINED_IDENTITY(XiBrActionFileExistsImp, XiBrActionOwnValueImp)
public:
  static constexpr int32_t kId = 3649;

  XiBrActionFileExistsImp();
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionFileExistsImp(*this)); }
};

class XiBrActionDirectoryCreateImp : public XiBrActionOwnValueImp {
  XI_CHAINED_IDENTITY(XiBrActionDirectoryCreateImp, XiBrActionOwnValueImp)
public:
  static constexpr int32_t kId = 3964;

  XiBrActionDirectoryCreateImp();
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDirectoryCreateImp(*this)); }
};

class XiBrActionDirectoryDeleteImp : public XiBrActionOwnValueImp {
  XI_CHAINED_IDENTITY(XiBrActionDirectoryDeleteImp, XiBrActionOwnValueImp)
public:
  static constexpr int32_t kId = 3979;

  XiBrActionDirectoryDeleteImp();
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDirectoryDeleteImp(*this)); }
};

class XiBrActionAvailableDiskSpaceImp : public XiBrActionOwnValueImp {
  XI_CHAINED_IDENTITY(XiBrActionAvailableDiskSpaceImp, XiBrActionOwnValueImp)
public:
  static constexpr int32_t kId = 3651;

  XiBrActionAvailableDiskSpaceImp();
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionAvailableDiskSpaceImp(*this)); }
};

class XiBrActionAvailableMemoryImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionAvailableMemoryImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3650;
  static constexpr int32_t kPageFileKeyword = 3659;
  static constexpr int32_t kPhysicalKeyword = 3660;

  XiBrActionAvailableMemoryImp();
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionAvailableMemoryImp(*this)); }

  bool IsPhysical() const { return physical_ != 0; }

private:
  uint8_t physical_ = 1;
};

class XiBrActionSystemColorGetImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionSystemColorGetImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3776;
  //! The colour given for black, which would read as no colour.
  static constexpr uint32_t kBlack = 0x80000000u;

  XiBrActionSystemColorGetImp();
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSystemColorGetImp(*this)); }

  int32_t GetColorIndex() const { return colorIndex_; }

private:
  int32_t colorIndex_ = 1;
};

class XiBrActionScreenResolutionGetImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionScreenResolutionGetImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3947;
  static constexpr int32_t kWidthId = 1555;
  static constexpr int32_t kHeightId = 1556;

  XiBrActionScreenResolutionGetImp() = default;
  XiBrActionScreenResolutionGetImp(const XiBrActionScreenResolutionGetImp& other);
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionScreenResolutionGetImp(*this)); }

private:
  XiResActionArgument width_, height_;
};

class XiBrActionFileSystemShortcutCreateImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionFileSystemShortcutCreateImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3980;
  static constexpr int32_t kTargetId = 3270;
  static constexpr int32_t kArgumentsId = 3981;
  static constexpr int32_t kWorkingDirectoryId = 3652;
  static constexpr int32_t kLinkFileId = 3983;
  static constexpr int32_t kShowCommandId = 3982;

  XiBrActionFileSystemShortcutCreateImp();
  XiBrActionFileSystemShortcutCreateImp(const XiBrActionFileSystemShortcutCreateImp& other);
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionFileSystemShortcutCreateImp(*this)); }

  //! The shortcut file's text for the target, its arguments and working folder; empty when a
  //! text holds a control character.
  static std::string DesktopEntry(const std::string& name, const std::string& target,
                                  const std::vector<std::string>& arguments, const std::string& folder);

private:
  XiResActionArgument target_, arguments_, workingDirectory_, linkFile_, showCommand_;
};

class XiBrActionHelpImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionHelpImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3647;
  static constexpr int32_t kFileId = 3058;
  static constexpr int32_t kKeywordId = 3656;
  static constexpr int32_t kContextId = 3657;
  static constexpr int32_t kHelpOnHelpId = 3658;
  static constexpr int32_t kUsingHelpId = 3309;
  static constexpr int32_t kHelpOnHelp = 4;

  XiBrActionHelpImp() = default;
  XiBrActionHelpImp(const XiBrActionHelpImp& other);
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionHelpImp(*this)); }

  int32_t GetCommand() const { return command_; }

private:
  XiResActionArgument helpFile_, keyword_, contextId_;
  int32_t command_ = 11;
};
