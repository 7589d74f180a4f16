/*
 * Turns script elements into zip and unzip commands for the zip kit and hands the kit's return
 * code back to the script, plus one action that tells whether the application runs in client mode.
 * Each action is built by its Make from the resource reader, then bound to a context, and only
 * then executed, since execution looks at the bound expressions rather than the source ones. At
 * execution the zip and unzip actions evaluate their arguments into a command structure, call the
 * kit, and pass its code to one shared helper that fills both the script's code variable and the
 * Boolean result.
 */
#include "client/browser/actions/files/XiBrActionZip.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/files/XiBrFileActionSupport.h"
#include "core/XiStringTableList.h"
#include "core/XiVariable.h"

#include <filesystem>
#include <system_error>

XI_DEFINE_IDENTITY(XiBrActionFilesUnzipImp)
XI_DEFINE_IDENTITY(XiBrActionFilesZipImp)
XI_DEFINE_IDENTITY(XiBrActionIsClientImp)

using brfileaction::TextOf;
using brfileaction::ValueOf;

namespace xibractionzip {

//! The argument's flag; false without a value.
bool FlagOf(XiResActionArgument& argument, XiExprContextImp& context) {
  const XiValue value = ValueOf(argument, context);
  // The null test has to come before the conversion, so a missing argument and a null value both
  // count as false.
  return value && !value->IsNull() && value.AsBool();
}

//! The path appended to the item list between double quotes, a space before all but the first.
void AppendItem(std::string& list, const XiString& name) {
  // The quotes keep a path with spaces in one piece: a.txt and b c.txt in directory /w become
  // "/w/a.txt" "/w/b c.txt".
  if (!list.empty())
    list += ' ';
  list += '"' + ZipActionAbsolutePath(name) + '"';
}

//! The kit's code into the variable of the code argument, and whether it was 0 into the result.
void StoreCode(XiResActionArgument& codeArgument, XiExprContextImp& context, const XiValue& result, int32_t code) {
  // The code argument is optional, so the variable is written only when one was bound. A code of 0
  // stores 0 there and true in the result; a code of 12 stores 12 and false.
  if (codeArgument.GetExpression())
    (void)codeArgument.EvaluateInto(context, XiValue::InitFromLong(code));
  if (result)
    (void)const_cast<XiValue&>(result).CopyFrom(XiValue::InitFromLong(code == 0 ? 1 : 0));
}

//! The variable the argument's bound expression stands for, when its value is an Array.
XiExprVariable ArrayVariable(XiResActionArgument& argument, XiExprContextImp& context) {
  if (!argument.GetExpression())
    return XiExprVariable();
  const XiExprVariable variable = argument.GetExpression()->GetVariable(context);
  if (!variable)
    return variable;
  // The type is tested on the present value, not on a declaration, so the answer can differ
  // between binding and execution. Callers must test the returned variable each time.
  const XiValue value = variable->GetValue();
  return value && value->GetTypeCode() == XiTypeCode::Array ? variable : XiExprVariable();
}

} // namespace xibractionzip

// A relative name is resolved against the current directory of the process, and the dots are then
// folded by text alone: /w/a/../b.txt gives /w/b.txt. Symbolic links are not followed and the file
// need not exist. When the absolute path can't be formed, the file layer's name is returned
// unchanged.
std::string ZipActionAbsolutePath(const XiString& name) {
  const std::string text = brfileaction::FileLayerName(name).GetText();
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(text), error);
  return error ? text : path.lexically_normal().string();
}

// ---- FilesUnzip

XiBrActionFilesUnzipImp::XiBrActionFilesUnzipImp() { SetResultType(BooleanResultType()); }

XiBrActionFilesUnzipImp::XiBrActionFilesUnzipImp(const XiBrActionFilesUnzipImp& other)
    : XiResActionImp(other), archive_(other.archive_), code_(other.code_), keepNames_(other.keepNames_),
      destination_(other.destination_), overwrite_(other.overwrite_) {}

XiResAction XiBrActionFilesUnzipImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionFilesUnzipImp> action(new XiBrActionFilesUnzipImp());
  ReadArguments(reader, {{kArchiveId, &action->archive_},
                         {kCodeId, &action->code_},
                         {kKeepNamesId, &action->keepNames_},
                         {kDestinationId, &action->destination_},
                         {kOverwriteId, &action->overwrite_}});
  return XiResAction(action.Get());
}

void XiBrActionFilesUnzipImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument* argument : {&archive_, &code_, &keepNames_, &destination_, &overwrite_})
    BindOptionalArgument(*argument, context);
}

XiBrUnzipCommand XiBrActionFilesUnzipImp::MakeCommand(XiExprContextImp& context) {
  XiBrUnzipCommand command;
  command.zipFile = ZipActionAbsolutePath(TextOf(archive_, context));
  // Without a destination the files go to the directory that "." stands for at the moment of
  // execution.
  command.destination = destination_.GetExpression() ? ZipActionAbsolutePath(TextOf(destination_, context))
                                                     : ZipActionAbsolutePath(XiString("."));
  command.overwrite = xibractionzip::FlagOf(overwrite_, context) ? 1 : 0;
  // The script's flag says keep, the kit's says drop, hence the inversion: a missing flag gives 1,
  // so directory names are left out unless asked for.
  command.noDirectoryNames = xibractionzip::FlagOf(keepNames_, context) ? 0 : 1;
  return command;
}

XiResActionStatus XiBrActionFilesUnzipImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // The command is complete before the kit runs, and the code variable is written only afterwards,
  // so arguments that read that same variable still see its old value.
  xibractionzip::StoreCode(code_, context, result, XiBrZipKitUnzip(MakeCommand(context)));
  return XiResActionStatus::Normal;
}

// ---- FilesZip

XiBrActionFilesZipImp::XiBrActionFilesZipImp() { SetResultType(BooleanResultType()); }

// The file arguments are held by unique pointers, so each is copied into a new object. The clone
// can then bind and drop its own files without changing the list of the original.
XiBrActionFilesZipImp::XiBrActionFilesZipImp(const XiBrActionFilesZipImp& other)
    : XiResActionImp(other), archive_(other.archive_), code_(other.code_), keepNames_(other.keepNames_),
      delete_(other.delete_), array_(other.array_), arrayError_(other.arrayError_), itemList_(other.itemList_),
      recurse_(other.recurse_) {
  for (const auto& file : other.files_)
    files_.push_back(std::make_unique<XiResActionArgument>(*file));
}

XiResAction XiBrActionFilesZipImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionFilesZipImp> action(new XiBrActionFilesZipImp());
  action->Read(reader);
  return XiResAction(action.Get());
}

void XiBrActionFilesZipImp::Read(XiResNodeReader& reader) {
  if (reader.IsComposite() && reader.ExpectComposite()) {
    while (reader.Next()) {
      switch (reader.GetPropertyId()) {
      case kArchiveId: archive_.ReadFrom(reader); break;
      case kCodeId: code_.ReadFrom(reader); break;
      case kKeepNamesId: keepNames_.ReadFrom(reader); break;
      case kDeleteId: delete_.ReadFrom(reader); break;
      case kItemListId: itemList_.ReadFrom(reader); break;
      case kRecurseId: recurse_.ReadFrom(reader); break;
      // This property may occur several times; each occurrence adds one argument, in the order of
      // the element.
      case kFileId:
        files_.push_back(std::make_unique<XiResActionArgument>());
        files_.back()->ReadFrom(reader);
        break;
      case kArrayId:
        array_.ReadFrom(reader);
        // The position is kept because the type of the array can be checked only at binding, when
        // the reader is no longer at hand.
        arrayError_ = reader.MakeError();
        break;
      default: (void)reader.ReportUnexpectedProperty(); break;
      }
    }
  }
  // Source expressions are tested here because nothing is bound yet. An element that isn't
  // composite also ends up in this report.
  if (files_.empty() && !array_.GetSourceExpression() && !itemList_.GetSourceExpression())
    (void)reader.ReportError(CatalogueText(kMsgNoArguments));
}

void XiBrActionFilesZipImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument* argument : {&archive_, &code_, &keepNames_})
    BindOptionalArgument(*argument, context);
  // A file that cannot be bound is dropped for good; the others are still packed.
  std::erase_if(files_, [&context](const std::unique_ptr<XiResActionArgument>& file) {
    // An argument without a source expression is removed before any attempt to bind it. If no file
    // remains, execution falls back to the array or the item list.
    return !file->GetSourceExpression() || !file->Bind(context);
  });
  BindOptionalArgument(delete_, context);
  if (array_.GetSourceExpression()) {
    BindOptionalArgument(array_, context);
    // A wrong type is reported but doesn't stop the binding; the array argument stays in place.
    if (!xibractionzip::ArrayVariable(array_, context) && arrayError_) {
      XiString message;
      (void)arrayError_->Report(
          kScriptRunErrorCode,
          GetString(message, kMsgNotAnArray,
                    array_.GetSourceExpression()->GetTextInStyle(XiExprStyle::Script).GetText()));
    }
  }
  BindOptionalArgument(itemList_, context);
  BindOptionalArgument(recurse_, context);
}

bool XiBrActionFilesZipImp::HasItems() const {
  // Counts what survived binding, not what the element named, so it is meaningful only after Bind.
  return !files_.empty() || array_.GetExpression() || itemList_.GetExpression();
}

std::string XiBrActionFilesZipImp::ArrayItems(XiExprContextImp& context) {
  std::string list;
  const XiExprVariable variable = xibractionzip::ArrayVariable(array_, context);
  if (!variable)
    return list;
  const XiValue value = variable->GetValue();
  for (int32_t index = 0; index < value->GetCount(); ++index) {
    const XiValue element = value->GetArrayElement(index);
    const XiString text = element ? element.AsString() : XiString();
    // The first empty element ends the list, whatever follows: "a", "", "b" packs only a. An array
    // can therefore be larger than the number of names in it.
    if (text.IsEmpty())
      break;
    xibractionzip::AppendItem(list, text);
  }
  return list;
}

XiBrZipCommand XiBrActionFilesZipImp::MakeCommand(XiExprContextImp& context) {
  XiBrZipCommand command;
  command.zipFile = ZipActionAbsolutePath(TextOf(archive_, context));
  // The sources are not merged: single files win over the array, and the array over the item list.
  if (!files_.empty()) {
    for (const auto& file : files_)
      xibractionzip::AppendItem(command.itemList, TextOf(*file, context));
  } else if (array_.GetExpression()) {
    command.itemList = ArrayItems(context);
  } else {
    // The script's own list goes to the kit as written, so quoting and full paths are up to the
    // script here.
    command.itemList = TextOf(itemList_, context).GetText();
  }
  command.noDirectoryNames = xibractionzip::FlagOf(keepNames_, context) ? 0 : 1;
  command.recurse = xibractionzip::FlagOf(recurse_, context) ? 1 : 0;
  command.deleteOriginals = xibractionzip::FlagOf(delete_, context) ? 1 : 0;
  return command;
}

XiResActionStatus XiBrActionFilesZipImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // With no archive name or nothing to pack the kit isn't called: the result is false and the code
  // variable keeps its former value.
  if (!archive_.GetExpression() || !HasItems()) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  xibractionzip::StoreCode(code_, context, result, XiBrZipKitZip(MakeCommand(context)));
  return XiResActionStatus::Normal;
}

// ---- IsClient

XiBrActionIsClientImp::XiBrActionIsClientImp() { SetResultType(BooleanResultType()); }

XiResAction XiBrActionIsClientImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  // The action takes no arguments, but its element must still be consumed so that the reader can
  // go on to what follows.
  SkipActionElement(reader);
  return XiResAction(new XiBrActionIsClientImp());
}

XiResActionStatus XiBrActionIsClientImp::Execute(XiExprContextImp&, const XiValue& result) {
  const XiBrApplication* application = XiBrApplication::Instance();
  // Without an application instance the answer is false.
  StoreBooleanResult(result, application && application->IsClientMode());
  return XiResActionStatus::Normal;
}
