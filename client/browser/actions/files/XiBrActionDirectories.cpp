#include "client/browser/actions/files/XiBrActionDirectories.h"

#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/files/XiBrFileActionSupport.h"
#include "framework/app/XiApplication.h"
#include "framework/app/XiWindow.h"
#include "framework/print/XiFilePrint.h"
#include "host/native/XinApp.h"
#include "host/native/XinPrint.h"
#include "host/services/XinFiles.h"
#include "host/services/XinProcess.h"

#include <QCoreApplication>
#include <QStringList>

#include <vector>

XI_DEFINE_IDENTITY(XiBrActionOwnValueImp)
XI_DEFINE_IDENTITY(XiBrActionTextFactImp)
XI_DEFINE_IDENTITY(XiBrActionPrintFileImp)
XI_DEFINE_IDENTITY(XiBrActionSetDirectoryImp)
XI_DEFINE_IDENTITY(XiBrActionDeleteFileImp)
XI_DEFINE_IDENTITY(XiBrActionBrowserNavigateImp)
XI_DEFINE_IDENTITY(XiBrActionFileAttributesGetImp)
XI_DEFINE_IDENTITY(XiBrActionGetDirectoryImp)
XI_DEFINE_IDENTITY(XiBrActionExecutableNameGetImp)
XI_DEFINE_IDENTITY(XiBrActionExecutablePathGetImp)
XI_DEFINE_IDENTITY(XiBrActionMachineIDImp)

using brfileaction::Checks;
using brfileaction::TextOf;

XiString ProgramCommandName() {
  if (const XiApplication* application = XiApplication::Instance()) {
    if (!application->GetProgramPath().IsEmpty())
      return application->GetProgramPath();
  }
  const QStringList arguments = QCoreApplication::arguments();
  return arguments.isEmpty() ? XiString() : XiString(arguments.first().toLocal8Bit());
}

// ---- the shared shapes

XiBrActionOwnValueImp::XiBrActionOwnValueImp(const XiBrActionOwnValueImp& other)
    : XiResActionImp(other), argument_(other.argument_) {}

void XiBrActionOwnValueImp::Bind(XiExprContextImp& context) { BindOptionalArgument(argument_, context); }

XiBrActionTextFactImp::XiBrActionTextFactImp() { SetResultType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString)); }

// ---- PrintFile, SetDirectory, DeleteFile, BrowserNavigate

XiBrActionPrintFileImp::XiBrActionPrintFileImp() { SetResultType(BooleanResultType()); }

XiResAction XiBrActionPrintFileImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeReading<XiBrActionPrintFileImp>(reader);
}

XiResActionStatus XiBrActionPrintFileImp::Execute(XiExprContextImp& context, const XiValue& result) {
  bool printed = false;
  if (argument_.GetExpression()) {
    const XiString name = TextOf(argument_, context);
    if (!name.IsEmpty()) {
      XiFilePrintImp print(brfileaction::FileLayerName(name));
      printed = print.Print();
    }
  }
  StoreBooleanResult(result, printed);
  return XiResActionStatus::Normal;
}

XiBrActionSetDirectoryImp::XiBrActionSetDirectoryImp() { SetResultType(BooleanResultType()); }

XiResAction XiBrActionSetDirectoryImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeReading<XiBrActionSetDirectoryImp>(reader);
}

XiResActionStatus XiBrActionSetDirectoryImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const bool changed = argument_.GetExpression() && XinDirectoryCurrentSet(TextOf(argument_, context).GetText()) != 0;
  // Whether or not the change succeeded, the open windows' lists of the directory check what they show.
  std::vector<XiWindow> open;
  XiApplicationWindowIter windows;
  for (bool more = windows.First(); more; more = windows.Next())
    open.emplace_back(windows.Current());
  for (const XiWindow& window : open)
    if (!window->IsClosed())
      window->NotifyDirectoryChanged();
  StoreBooleanResult(result, changed);
  return XiResActionStatus::Normal;
}

XiBrActionDeleteFileImp::XiBrActionDeleteFileImp() { SetResultType(BooleanResultType()); }

XiResAction XiBrActionDeleteFileImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeReading<XiBrActionDeleteFileImp>(reader);
}

XiResActionStatus XiBrActionDeleteFileImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiFsFile file = argument_.GetExpression() ? brfileaction::FileOf(TextOf(argument_, context)) : XiFsFile();
  StoreBooleanResult(result, file && file->Delete());
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionBrowserNavigateImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeReading<XiBrActionBrowserNavigateImp>(reader);
}

XiResActionStatus XiBrActionBrowserNavigateImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (argument_.GetExpression()) {
    const XiString address = TextOf(argument_, context);
    if (!address.IsEmpty())
      (void)XinShellOpen(address.GetText());
  }
  return XiResActionStatus::Normal;
}

// ---- FileAttributesGet

XiBrActionFileAttributesGetImp::XiBrActionFileAttributesGetImp() { SetResultType(BooleanResultType()); }

XiBrActionFileAttributesGetImp::XiBrActionFileAttributesGetImp(const XiBrActionFileAttributesGetImp& other)
    : XiResActionImp(other), fileName_(other.fileName_), exists_(other.exists_), readOnly_(other.readOnly_),
      directory_(other.directory_), size_(other.size_) {}

XiResAction XiBrActionFileAttributesGetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionFileAttributesGetImp> action(new XiBrActionFileAttributesGetImp());
  ReadArguments(reader, {{kFileNameId, &action->fileName_},
                         {kExistsId, &action->exists_},
                         {kReadOnlyId, &action->readOnly_},
                         {kDirectoryId, &action->directory_},
                         {kSizeId, &action->size_}});
  return XiResAction(action.Get());
}

void XiBrActionFileAttributesGetImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument* argument : {&fileName_, &exists_, &readOnly_, &directory_, &size_})
    BindOptionalArgument(*argument, context);
}

XiResActionStatus XiBrActionFileAttributesGetImp::Execute(XiExprContextImp& context, const XiValue& result) {
  if (!fileName_.GetExpression()) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  const XiFsFile file = brfileaction::FileOf(TextOf(fileName_, context));
  const bool exists = file && file->Exists();
  bool readOnly = false;
  if (exists) {
    if (Checks(readOnly_))
      readOnly = file->IsReadOnly();
    brfileaction::Assign(directory_, context, XiValue::InitFromBool(file->IsDirectory() ? 1 : 0));
    if (Checks(size_))
      (void)size_.EvaluateInto(context, XiValue::InitFromInt(file->GetSize()));
  }
  // A file that is not there still sets these two: both false.
  brfileaction::Assign(exists_, context, XiValue::InitFromBool(exists ? 1 : 0));
  brfileaction::Assign(readOnly_, context, XiValue::InitFromBool(readOnly ? 1 : 0));
  StoreBooleanResult(result, exists);
  return XiResActionStatus::Normal;
}

// ---- the facts without arguments

XiResAction XiBrActionGetDirectoryImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionGetDirectoryImp());
}

XiResActionStatus XiBrActionGetDirectoryImp::Execute(XiExprContextImp&, const XiValue& result) {
  char folder[kXinFolderBufferSize] = {};
  if (!XinDirectoryCurrentGet(folder))
    folder[0] = '\0';
  brfileaction::StoreText(result, XiString(folder));
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionExecutableNameGetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionExecutableNameGetImp());
}

XiResActionStatus XiBrActionExecutableNameGetImp::Execute(XiExprContextImp&, const XiValue& result) {
  brfileaction::StoreText(result, ProgramCommandName());
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionExecutablePathGetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionExecutablePathGetImp());
}

XiResActionStatus XiBrActionExecutablePathGetImp::Execute(XiExprContextImp&, const XiValue& result) {
  char folder[kXinFolderBufferSize] = {};
  XinProgramFolderOf(ProgramCommandName().GetText(), folder);
  brfileaction::StoreText(result, XiString(folder));
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionMachineIDImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionMachineIDImp());
}

XiResActionStatus XiBrActionMachineIDImp::Execute(XiExprContextImp&, const XiValue& result) {
  brfileaction::StoreText(result, XiString(XinMachineIdGet()));
  return XiResActionStatus::Normal;
}
