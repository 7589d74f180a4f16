// The file actions of scripts: renaming, copying and protecting files, a name
// for a new temporary file, the shell's open of a document, and a body run for
// every entry of a folder. Names go through the file layer, so a name may be a
// disk path or carry a scheme ("ftp://"). None of them reports a message: a
// failure shows as false (or the empty text) in the result.
//
//   FileRename           (3847)  3058 the name, 3848 the new name
//   FileCopy             (3960)  3058 the source, 3848 the destination,
//                                3959 keep an existing destination (true without it)
//   FileAttributesSet    (3103)  3058 the name, 3724 read-only wanted
//   TemporaryFileNameGet (3939)  text result
//   FileActivate         (3049)  3058 the document or program
//   FilesIterate         (4007)  3090 the folder; variables 3058 name, 3652 kind
//                                (16 folder, 0 file), 3855 modification time,
//                                3315 size; the iterating base's children
//                                (3294 body, 2125 title, 3329 show progress)
#pragma once

#include "client/browser/actions/XiBrActionIterate.h"
#include "framework/files/XiFsFile.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <string>
#include <vector>

//! A full name for a file that does not exist yet: the prefix "KR" and a number, in a folder of
//! the user's own (mode 0700) under the folder "TMP" names, or the system's temporary folder.
//! Empty when no such folder can be had.
std::string TemporaryFileName();

//! The shared shape of the actions with a Boolean result over a file name and a second argument.
class XiBrActionFileNamedImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionFileNamedImp, XiResActionImp)
public:
  static constexpr int32_t kFileNameId = 3058;

  void Bind(XiExprContextImp& context) override;

protected:
  XiBrActionFileNamedImp();
  XiBrActionFileNamedImp(const XiBrActionFileNamedImp& other);
  //! The file name and the second argument from the children of the element.
  void ReadChildren(XiResNodeReader& reader, int32_t secondId);

  XiResActionArgument fileName_;
  XiResActionArgument second_;
};

class XiBrActionFileRenameImp : public XiBrActionFileNamedImp {
  XI_CHAINED_IDENTITY(XiBrActionFileRenameImp, XiBrActionFileNamedImp)
public:
  static constexpr int32_t kId = 3847;
  static constexpr int32_t kNewNameId = 3848;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionFileRenameImp(*this)); }
};

class XiBrActionFileCopyImp : public XiBrActionFileNamedImp {
  XI_CHAINED_IDENTITY(XiBrActionFileCopyImp, XiBrActionFileNamedImp)
public:
  static constexpr int32_t kId = 3960;
  static constexpr int32_t kDestinationId = 3848;
  static constexpr int32_t kKeepId = 3959;

  XiBrActionFileCopyImp() = default;
  XiBrActionFileCopyImp(const XiBrActionFileCopyImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionFileCopyImp(*this)); }

private:
  XiResActionArgument keep_;
};

class XiBrActionFileAttributesSetImp : public XiBrActionFileNamedImp {
  XI_CHAINED_IDENTITY(XiBrActionFileAttributesSetImp, XiBrActionFileNamedImp)
public:
  static constexpr int32_t kId = 3103;
  static constexpr int32_t kReadOnlyId = 3724;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionFileAttributesSetImp(*this)); }
};

class XiBrActionFileActivateImp : public XiBrActionFileNamedImp {
  XI_CHAINED_IDENTITY(XiBrActionFileActivateImp, XiBrActionFileNamedImp)
public:
  static constexpr int32_t kId = 3049;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionFileActivateImp(*this)); }
};

class XiBrActionTemporaryFileNameGetImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionTemporaryFileNameGetImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3939;

  XiBrActionTemporaryFileNameGetImp();

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionTemporaryFileNameGetImp(*this)); }
};

class XiBrActionFilesIterateImp : public XiBrActionBaseIterateImp {
  XI_CHAINED_IDENTITY(XiBrActionFilesIterateImp, XiBrActionBaseIterateImp)
public:
  static constexpr int32_t kId = 4007;
  static constexpr int32_t kFolderId = 3090;
  static constexpr int32_t kNameId = 3058;
  static constexpr int32_t kKindId = 3652;
  static constexpr int32_t kTimeId = 3855;
  static constexpr int32_t kSizeId = 3315;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The five arguments in the context, then the base's title and body.
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionFilesIterateImp(*this)); }

  int32_t Count() override;
  bool First() override { return Next(); }
  //! The next entry into the variables; the folder itself and its parent are passed over.
  bool Next() override;

private:
  XiBrActionFilesIterateImp();
  XiBrActionFilesIterateImp(const XiBrActionFilesIterateImp& other);

  XiResActionArgument folder_, name_, kind_, time_, size_;
  XiExprContextImp* runContext_ = nullptr; //!< the context of the Execute under way
  XiFsDir dir_;
  std::vector<XiFsDirEntry> entries_; //!< the listing of the run under way
  size_t next_ = 0;
};
