// The zip archive actions of scripts and the client query. Each zip action
// fills one command record of the zip kit, hands the kit's code to an
// optional variable and answers whether it was 0. Names are made absolute
// against the current directory ("\" read as a separator).
//
//   FilesUnzip (3194)  1046 archive, 1092 code variable, 1093 keep folder
//                      names, 1094 destination (the current directory without
//                      it), 1095 overwrite existing files
//   FilesZip   (3195)  1046 archive, 1092 code variable, 1093 keep folder
//                      names, 1098 a file or pattern (repeatable), 1097 delete
//                      the packed files, 1099 an Array variable of names,
//                      1096 a ready item list, 1100 recurse into sub-folders;
//                      what is packed: the 1098 files, else 1099, else 1096
//   IsClient   (4008)  whether the application runs as a server's client
#pragma once

#include "client/browser/actions/files/XiBrZipKit.h"
#include "core/XiError.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

//! The path of a script's name: "\" read as "/", a relative one taken against the current
//! directory, "." parts dropped and ".." parts taken back.
std::string ZipActionAbsolutePath(const XiString& name);

class XiBrActionFilesUnzipImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionFilesUnzipImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3194;
  static constexpr int32_t kArchiveId = 1046;
  static constexpr int32_t kCodeId = 1092;
  static constexpr int32_t kKeepNamesId = 1093;
  static constexpr int32_t kDestinationId = 1094;
  static constexpr int32_t kOverwriteId = 1095;

  XiBrActionFilesUnzipImp();
  XiBrActionFilesUnzipImp(const XiBrActionFilesUnzipImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionFilesUnzipImp(*this)); }

  //! The record Execute hands the kit.
  XiBrUnzipCommand MakeCommand(XiExprContextImp& context);

private:
  XiResActionArgument archive_;
  XiResActionArgument code_;
  XiResActionArgument keepNames_;
  XiResActionArgument destination_;
  XiResActionArgument overwrite_;
};

class XiBrActionFilesZipImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionFilesZipImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3195;
  static constexpr int32_t kArchiveId = 1046;
  static constexpr int32_t kCodeId = 1092;
  static constexpr int32_t kKeepNamesId = 1093;
  static constexpr int32_t kItemListId = 1096;
  static constexpr int32_t kDeleteId = 1097;
  static constexpr int32_t kFileId = 1098;
  static constexpr int32_t kArrayId = 1099;
  static constexpr int32_t kRecurseId = 1100;
  static constexpr int32_t kMsgNoArguments = 3293;
  static constexpr int32_t kMsgNotAnArray = 3294;

  XiBrActionFilesZipImp();
  XiBrActionFilesZipImp(const XiBrActionFilesZipImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionFilesZipImp(*this)); }

  //! Whether there is something to pack from: a file argument, the array or the item list.
  bool HasItems() const;
  //! The record Execute hands the kit.
  XiBrZipCommand MakeCommand(XiExprContextImp& context);

private:
  void Read(XiResNodeReader& reader);
  //! The double-quoted absolute paths of the array variable's elements, up to the first empty one.
  std::string ArrayItems(XiExprContextImp& context);

  XiResActionArgument archive_;
  XiResActionArgument code_;
  XiResActionArgument keepNames_;
  std::vector<std::unique_ptr<XiResActionArgument>> files_;
  XiResActionArgument delete_;
  XiResActionArgument array_;
  XiError arrayError_;
  XiResActionArgument itemList_;
  XiResActionArgument recurse_;
};

class XiBrActionIsClientImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionIsClientImp, XiResActionImp)
public:
  static constexpr int32_t kId = 4008;

  XiBrActionIsClientImp();

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionIsClientImp(*this)); }
};
