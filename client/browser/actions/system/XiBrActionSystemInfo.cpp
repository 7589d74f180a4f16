#include "client/browser/actions/system/XiBrActionSystemInfo.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "client/browser/actions/files/XiBrFileActionSupport.h"
#include "framework/app/XiWindow.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinSystem.h"
#include "host/services/XinFiles.h"
#include "host/services/XinHelp.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

XI_DEFINE_IDENTITY(XiBrActionFileExistsImp)
XI_DEFINE_IDENTITY(XiBrActionDirectoryCreateImp)
XI_DEFINE_IDENTITY(XiBrActionDirectoryDeleteImp)
XI_DEFINE_IDENTITY(XiBrActionAvailableDiskSpaceImp)
XI_DEFINE_IDENTITY(XiBrActionAvailableMemoryImp)
XI_DEFINE_IDENTITY(XiBrActionSystemColorGetImp)
XI_DEFINE_IDENTITY(XiBrActionScreenResolutionGetImp)
XI_DEFINE_IDENTITY(XiBrActionFileSystemShortcutCreateImp)
XI_DEFINE_IDENTITY(XiBrActionHelpImp)

using brfileaction::Checks;
using brfileaction::TextOf;

namespace {

XiValueType LongIntResultType() { return XiValueTypeImp::InitOfCode(XiTypeCode::LongInt); }

//! A field being edited finishes its input first; the answer does not matter here.
void AskFocusControl(XiExprContextImp& context) { (void)brdbaction::AcceptFocusInput(context); }

//! The free bytes /proc/meminfo gives for the key ("MemAvailable:"), 0 when it gives none.
uint64_t MemoryFigure(const char* key) {
  std::ifstream info("/proc/meminfo");
  std::string name;
  uint64_t kilobytes = 0;
  std::string unit;
  while (info >> name >> kilobytes) {
    std::getline(info, unit);
    if (name == key)
      return kilobytes * 1024;
  }
  return 0;
}

//! An argument of a desktop entry's command line: quoted, with the characters the quoting
//! gives a meaning escaped, and "%" doubled so that it is never a field code.
std::string QuotedArgument(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '`' || c == '$' || c == '\\')
      quoted += '\\';
    if (c == '%')
      quoted += '%';
    quoted += c;
  }
  return quoted + "\"";
}

//! A value of a desktop entry: the backslash escaped.
std::string EntryValue(const std::string& text) {
  std::string value;
  for (char c : text)
    value += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return value;
}

bool HasControlCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return std::iscntrl(static_cast<unsigned char>(c)); });
}

struct ColorKeyword {
  int32_t keyword;
  int32_t index;
};

constexpr ColorKeyword kColorKeywords[] = {
    {3777, 0}, {3113, 1}, {3778, 2}, {3779, 3}, {3780, 4},   {3781, 5},   {3782, 6},   {3783, 7},
    {3000, 8}, {3784, 9}, {3785, 10}, {3786, 11}, {3363, 12}, {3364, 13}, {3829, 14},
};

} // namespace

// ---- FileExists, DirectoryCreate, DirectoryDelete, AvailableDiskSpace

XiBrActionFileExistsImp::XiBrActionFileExistsImp() { SetResultType(BooleanResultType()); }

XiResAction XiBrActionFileExistsImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeReading<XiBrActionFileExistsImp>(reader);
}

XiResActionStatus XiBrActionFileExistsImp::Execute(XiExprContextImp& context, const XiValue& result) {
  if (!result)
    return XiResActionStatus::Normal;
  StoreBooleanResult(result, false);
  if (!argument_.GetExpression())
    return XiResActionStatus::Normal;
  AskFocusControl(context);
  if (const XiFsFile file = brfileaction::FileOf(TextOf(argument_, context)))
    StoreBooleanResult(result, file->Exists());
  return XiResActionStatus::Normal;
}

XiBrActionDirectoryCreateImp::XiBrActionDirectoryCreateImp() { SetResultType(BooleanResultType()); }

XiResAction XiBrActionDirectoryCreateImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeReading<XiBrActionDirectoryCreateImp>(reader);
}

XiResActionStatus XiBrActionDirectoryCreateImp::Execute(XiExprContextImp& context, const XiValue& result) {
  bool done = false;
  if (argument_.GetExpression()) {
    AskFocusControl(context);
    const XiFsDir dir = brfileaction::DirOf(TextOf(argument_, context));
    done = dir && dir->Create();
  }
  StoreBooleanResult(result, done);
  return XiResActionStatus::Normal;
}

XiBrActionDirectoryDeleteImp::XiBrActionDirectoryDeleteImp() { SetResultType(BooleanResultType()); }

XiResAction XiBrActionDirectoryDeleteImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeReading<XiBrActionDirectoryDeleteImp>(reader);
}

XiResActionStatus XiBrActionDirectoryDeleteImp::Execute(XiExprContextImp& context, const XiValue& result) {
  bool done = false;
  if (argument_.GetExpression()) {
    AskFocusControl(context);
    const XiFsDir dir = brfileaction::DirOf(TextOf(argument_, context));
    done = dir && dir->Remove();
  }
  StoreBooleanResult(result, done);
  return XiResActionStatus::Normal;
}

XiBrActionAvailableDiskSpaceImp::XiBrActionAvailableDiskSpaceImp() { SetResultType(LongIntResultType()); }

XiResAction XiBrActionAvailableDiskSpaceImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return MakeReading<XiBrActionAvailableDiskSpaceImp>(reader);
}

XiResActionStatus XiBrActionAvailableDiskSpaceImp::Execute(XiExprContextImp& context, const XiValue& result) {
  int32_t kilobytes = 0;
  const XiString path = argument_.GetExpression() ? brfileaction::FileLayerName(TextOf(argument_, context)) : XiString();
  struct statvfs disk {};
  // The disk's whole free space, the blocks kept for the system included.
  if (!path.IsEmpty() && statvfs(path.GetText(), &disk) == 0)
    kilobytes = static_cast<int32_t>(static_cast<uint32_t>(uint64_t(disk.f_bfree) * disk.f_frsize / 1024));
  brfileaction::StoreNumber(result, kilobytes);
  return XiResActionStatus::Normal;
}

// ---- AvailableMemory and SystemColorGet

XiBrActionAvailableMemoryImp::XiBrActionAvailableMemoryImp() { SetResultType(LongIntResultType()); }

XiResAction XiBrActionAvailableMemoryImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionAvailableMemoryImp> action(new XiBrActionAvailableMemoryImp());
  switch (reader.GetKeyword()) {
  case kPageFileKeyword: action->physical_ = 0; break;
  case kPhysicalKeyword: break;
  default: (void)reader.ReportInvalidValue(); break;
  }
  return XiResAction(action.Get());
}

XiResActionStatus XiBrActionAvailableMemoryImp::Execute(XiExprContextImp&, const XiValue& result) {
  if (!result)
    return XiResActionStatus::Normal;
  const uint64_t bytes = MemoryFigure(physical_ ? "MemAvailable:" : "SwapFree:");
  // As a 32-bit count: more than it can hold reads as its largest value.
  const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xFFFFFFFFu));
  (void)const_cast<XiValue&>(result).CopyFrom(XiValue::InitFromUInt(count));
  return XiResActionStatus::Normal;
}

XiBrActionSystemColorGetImp::XiBrActionSystemColorGetImp() { SetResultType(LongIntResultType()); }

XiResAction XiBrActionSystemColorGetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionSystemColorGetImp> action(new XiBrActionSystemColorGetImp());
  const int32_t keyword = reader.GetKeyword();
  const auto found = std::find_if(std::begin(kColorKeywords), std::end(kColorKeywords),
                                  [keyword](const ColorKeyword& entry) { return entry.keyword == keyword; });
  if (found == std::end(kColorKeywords))
    (void)reader.ReportInvalidValue();
  else
    action->colorIndex_ = found->index;
  return XiResAction(action.Get());
}

XiResActionStatus XiBrActionSystemColorGetImp::Execute(XiExprContextImp&, const XiValue& result) {
  if (!result)
    return XiResActionStatus::Normal;
  const int32_t color = XinColorSystemGet(colorIndex_);
  (void)const_cast<XiValue&>(result).CopyFrom(XiValue::InitFromUInt(color == 0 ? kBlack : uint32_t(color)));
  return XiResActionStatus::Normal;
}

// ---- ScreenResolutionGet

XiBrActionScreenResolutionGetImp::XiBrActionScreenResolutionGetImp(const XiBrActionScreenResolutionGetImp& other)
    : XiResActionImp(other), width_(other.width_), height_(other.height_) {}

XiResAction XiBrActionScreenResolutionGetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionScreenResolutionGetImp> action(new XiBrActionScreenResolutionGetImp());
  ReadArguments(reader, {{kWidthId, &action->width_}, {kHeightId, &action->height_}});
  return XiResAction(action.Get());
}

void XiBrActionScreenResolutionGetImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(height_, context);
  BindOptionalArgument(width_, context);
}

XiResActionStatus XiBrActionScreenResolutionGetImp::Execute(XiExprContextImp& context, const XiValue&) {
  brfileaction::Assign(height_, context, XiValue::InitFromLong(XinMetricGet(4)));
  brfileaction::Assign(width_, context, XiValue::InitFromLong(XinMetricGet(5)));
  return XiResActionStatus::Normal;
}

// ---- FileSystemShortcutCreate

XiBrActionFileSystemShortcutCreateImp::XiBrActionFileSystemShortcutCreateImp() { SetResultType(BooleanResultType()); }

XiBrActionFileSystemShortcutCreateImp::XiBrActionFileSystemShortcutCreateImp(
    const XiBrActionFileSystemShortcutCreateImp& other)
    : XiResActionImp(other), target_(other.target_), arguments_(other.arguments_),
      workingDirectory_(other.workingDirectory_), linkFile_(other.linkFile_), showCommand_(other.showCommand_) {}

XiResAction XiBrActionFileSystemShortcutCreateImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionFileSystemShortcutCreateImp> action(new XiBrActionFileSystemShortcutCreateImp());
  ReadArguments(reader, {{kTargetId, &action->target_},
                         {kArgumentsId, &action->arguments_},
                         {kWorkingDirectoryId, &action->workingDirectory_},
                         {kLinkFileId, &action->linkFile_},
                         {kShowCommandId, &action->showCommand_}});
  return XiResAction(action.Get());
}

void XiBrActionFileSystemShortcutCreateImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument* argument : {&target_, &arguments_, &workingDirectory_, &linkFile_, &showCommand_})
    BindOptionalArgument(*argument, context);
}

std::string XiBrActionFileSystemShortcutCreateImp::DesktopEntry(const std::string& name, const std::string& target,
                                                                const std::vector<std::string>& arguments,
                                                                const std::string& folder) {
  if (HasControlCharacter(name) || HasControlCharacter(target) || HasControlCharacter(folder))
    return std::string();
  std::string command = QuotedArgument(target);
  for (const std::string& argument : arguments) {
    if (HasControlCharacter(argument))
      return std::string();
    command += ' ';
    command += QuotedArgument(argument);
  }
  return "[Desktop Entry]\nType=Application\nName=" + EntryValue(name) + "\nExec=" + EntryValue(command) +
         "\nPath=" + EntryValue(folder) + "\n";
}

XiResActionStatus XiBrActionFileSystemShortcutCreateImp::Execute(XiExprContextImp& context, const XiValue& result) {
  StoreBooleanResult(result, false);
  if (!Checks(target_) || !Checks(linkFile_))
    return XiResActionStatus::Normal;
  const std::string target = TextOf(target_, context).GetText();
  std::string link = TextOf(linkFile_, context).GetText();
  if (target.empty() || link.empty())
    return XiResActionStatus::Normal;
  if (link.size() < 4 || QString::fromStdString(link.substr(link.size() - 4)).compare(".lnk", Qt::CaseInsensitive) != 0)
    link += ".lnk";
  link = brfileaction::FileLayerName(XiString(link.c_str())).GetText();
  const std::string words = Checks(arguments_) ? TextOf(arguments_, context).GetText() : std::string();
  std::vector<std::string> arguments;
  for (const QString& word : QProcess::splitCommand(QString::fromStdString(words)))
    arguments.push_back(word.toStdString());
  std::string folder;
  if (Checks(workingDirectory_) && brfileaction::ValueOf(workingDirectory_, context)) {
    folder = TextOf(workingDirectory_, context).GetText();
  } else {
    char current[kXinFolderBufferSize] = {};
    if (XinDirectoryCurrentGet(current))
      folder = current;
  }
  const size_t slash = link.find_last_of('/');
  const std::string name = link.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::string entry = DesktopEntry(name.substr(0, name.size() - 4), target, arguments, folder);
  if (entry.empty())
    return XiResActionStatus::Normal;
  const XiFsFile file = brfileaction::FileOf(XiString(link.c_str()));
  if (!file || !file->Open(kFsWrite | kFsBinary))
    return XiResActionStatus::Normal;
  const bool written = file->WriteString(XiString(entry.c_str())) == entry.size();
  // A shortcut that could not be written whole is not left behind.
  if (!(file->Close() && written)) {
    (void)file->Delete();
    return XiResActionStatus::Normal;
  }
  StoreBooleanResult(result, true);
  return XiResActionStatus::Normal;
}

// ---- Help

XiBrActionHelpImp::XiBrActionHelpImp(const XiBrActionHelpImp& other)
    : XiResActionImp(other), helpFile_(other.helpFile_), keyword_(other.keyword_), contextId_(other.contextId_),
      command_(other.command_) {}

XiResAction XiBrActionHelpImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionHelpImp> action(new XiBrActionHelpImp());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kFileId: action->helpFile_.ReadFrom(reader); break;
    case kKeywordId:
      action->keyword_.ReadFrom(reader);
      action->command_ = kXinHelpMultiKey;
      break;
    case kContextId:
      action->contextId_.ReadFrom(reader);
      if (action->command_ == kXinHelpContents)
        action->command_ = kXinHelpContext;
      break;
    case kHelpOnHelpId:
      if (reader.GetBool())
        action->command_ = kHelpOnHelp;
      break;
    case kUsingHelpId: action->command_ = kHelpOnHelp; break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  return XiResAction(action.Get());
}

void XiBrActionHelpImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument* argument : {&helpFile_, &keyword_, &contextId_})
    BindOptionalArgument(*argument, context);
}

XiResActionStatus XiBrActionHelpImp::Execute(XiExprContextImp& context, const XiValue&) {
  AskFocusControl(context);
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  XiWindowImp* window = itf ? itf->GetWindow() : nullptr;
  XinWindow* owner = window && window->GetNativeWindow() ? window->GetNativeWindow() : XinMainWindowGet();
  XiString file;
  if (command_ != kHelpOnHelp) {
    if (!helpFile_.GetExpression())
      return XiResActionStatus::Normal;
    file = brfileaction::FileLayerName(TextOf(helpFile_, context));
  }
  if (command_ == kXinHelpKey || command_ == kXinHelpPartialKey || command_ == kXinHelpMultiKey) {
    const XiString keyword = TextOf(keyword_, context);
    (void)XinHelpCommand(owner, command_, reinterpret_cast<intptr_t>(keyword.GetText()), file.GetText());
  } else {
    (void)XinHelpCommand(owner, command_, brfileaction::NumberOf(contextId_, context), file.GetText());
  }
  return XiResActionStatus::Normal;
}
