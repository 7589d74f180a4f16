#include "client/browser/actions/files/XiBrActionFileDialogs.h"

#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "client/browser/actions/files/XiBrFileActionSupport.h"
#include "framework/app/XiApplication.h"
#include "host/services/XinFileDialogs.h"
#include "host/services/XinFiles.h"

#include <algorithm>
#include <cstring>

XI_DEFINE_IDENTITY(XiBrActionGetFileNameImp)
XI_DEFINE_IDENTITY(XiBrActionDialogFolderNameImp)
XI_DEFINE_IDENTITY(XiBrActionDialogColorImp)

using brfileaction::Checks;
using brfileaction::TextOf;

namespace {

//! The longest folder or file name the dialogs exchange.
constexpr size_t kLongestName = 256;

//! At most kLongestName characters of the text into the field (zero-terminated).
template <size_t Size> void Fill(char (&field)[Size], const std::string& text) {
  const size_t length = std::min({text.size(), kLongestName, Size - 1});
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

//! Puts the current directory back when the dialog is over, however it ended.
class KeptDirectory {
public:
  KeptDirectory() { known_ = XinDirectoryCurrentGet(folder_) != 0; }
  ~KeptDirectory() {
    if (known_)
      (void)XinDirectoryCurrentSet(folder_);
  }
  KeptDirectory(const KeptDirectory&) = delete;
  KeptDirectory& operator=(const KeptDirectory&) = delete;
  const char* Get() const { return known_ ? folder_ : ""; }

private:
  char folder_[kXinFolderBufferSize] = {};
  bool known_ = false;
};

} // namespace

// ---- GetFileName

XiBrActionGetFileNameImp::XiBrActionGetFileNameImp() { SetResultType(BooleanResultType()); }

XiBrActionGetFileNameImp::XiBrActionGetFileNameImp(const XiBrActionGetFileNameImp& other)
    : XiResActionImp(other), path_(other.path_), title_(other.title_), filter_(other.filter_),
      defaultExtension_(other.defaultExtension_), folder_(other.folder_), openDialog_(other.openDialog_),
      noOverwritePrompt_(other.noOverwritePrompt_) {}

XiResAction XiBrActionGetFileNameImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionGetFileNameImp> action(new XiBrActionGetFileNameImp());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kPathId: action->path_.ReadFrom(reader); break;
    case kTitleId: action->title_.ReadFrom(reader); break;
    case kFilterId: action->filter_.ReadFrom(reader); break;
    case kDefaultExtensionId: action->defaultExtension_.ReadFrom(reader); break;
    case kFolderId: action->folder_.ReadFrom(reader); break;
    case kNoOverwritePromptId: action->noOverwritePrompt_.ReadFrom(reader); break;
    case kOpenDialogId: action->openDialog_ = reader.GetBool() ? 1 : 0; break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  return XiResAction(action.Get());
}

void XiBrActionGetFileNameImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument* argument : {&path_, &title_, &filter_, &defaultExtension_, &folder_, &noOverwritePrompt_})
    BindOptionalArgument(*argument, context);
}

std::string XiBrActionGetFileNameImp::FileType(const std::string& text) {
  if (text.find('.') == std::string::npos)
    return text;
  if (text.size() == 5 && text.rfind("*.", 0) == 0)
    return text.substr(2);
  if (text.front() == '.')
    return text.substr(1);
  return text;
}

XiResActionStatus XiBrActionGetFileNameImp::Execute(XiExprContextImp& context, const XiValue& result) {
  if (!brdbaction::AcceptFocusInput(context)) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  XinFileSpec record{};
  const std::string filter = TextOf(filter_, context).GetText();
  const std::string type = FileType(filter);
  if (filter.find('|') != std::string::npos)
    record.filter = filter.c_str();
  else
    record.extension = type.c_str();
  std::string extension = TextOf(defaultExtension_, context).GetText();
  if (const size_t dot = extension.find('.'); dot != std::string::npos)
    extension = extension.substr(dot + 1);
  record.default_extension = extension.empty() ? nullptr : extension.c_str();
  const KeptDirectory current;
  const std::string initial = TextOf(path_, context).GetText();
  size_t separator = initial.rfind('/');
  if (separator == std::string::npos)
    separator = initial.rfind('\\');
  if (separator == std::string::npos) {
    Fill(record.name, initial);
    Fill(record.directory, current.Get());
  } else {
    Fill(record.directory, initial.substr(0, separator));
    Fill(record.name, initial.substr(separator + 1));
  }
  if (folder_.GetExpression())
    Fill(record.directory, TextOf(folder_, context).GetText());
  const XiString title = TextOf(title_, context);
  // Without the argument the save dialog asks before it overwrites a file.
  const XiValue keep = brfileaction::ValueOf(noOverwritePrompt_, context);
  record.keep_without_asking = keep && keep.AsBool() ? 1 : 0;
  XiApplication* application = XiApplication::Instance();
  const int16_t answer =
      application ? application->ChooseFile(title.GetText(), &record, openDialog_ ? 0 : 1) : kXinDialogFailed;
  if (answer != kXinDialogChosen) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  // The dialog gives the chosen path whole; a bare name is joined to the folder given with it.
  record.name[sizeof record.name - 1] = '\0';
  record.directory[sizeof record.directory - 1] = '\0';
  std::string path = record.name;
  if (path.empty() || (path.front() != '/' && path.find(":/") == std::string::npos)) {
    std::string folder = record.directory;
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
      folder += '/';
    path = folder + path;
  }
  brfileaction::Assign(path_, context, XiValue::InitFromString(XiString(path.c_str())));
  StoreBooleanResult(result, true);
  return XiResActionStatus::Normal;
}

// ---- DialogFolderName

XiBrActionDialogFolderNameImp::XiBrActionDialogFolderNameImp() { SetResultType(BooleanResultType()); }

XiBrActionDialogFolderNameImp::XiBrActionDialogFolderNameImp(const XiBrActionDialogFolderNameImp& other)
    : XiResActionImp(other), folder_(other.folder_), title_(other.title_), rootFolder_(other.rootFolder_) {}

XiResAction XiBrActionDialogFolderNameImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionDialogFolderNameImp> action(new XiBrActionDialogFolderNameImp());
  ReadArguments(reader,
                {{kFolderId, &action->folder_}, {kTitleId, &action->title_}, {kRootFolderId, &action->rootFolder_}});
  return XiResAction(action.Get());
}

void XiBrActionDialogFolderNameImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument* argument : {&folder_, &title_, &rootFolder_})
    BindOptionalArgument(*argument, context);
}

XiResActionStatus XiBrActionDialogFolderNameImp::Execute(XiExprContextImp& context, const XiValue& result) {
  if (!brdbaction::AcceptFocusInput(context)) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  XinFileSpec record{};
  if (Checks(rootFolder_))
    Fill(record.directory, TextOf(rootFolder_, context).GetText());
  const XiString title = TextOf(title_, context);
  XiApplication* application = XiApplication::Instance();
  if (!application || application->ChooseFolder(title.GetText(), &record) != kXinDialogChosen) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  record.directory[sizeof record.directory - 1] = '\0';
  brfileaction::Assign(folder_, context, XiValue::InitFromString(XiString(record.directory)));
  StoreBooleanResult(result, true);
  return XiResActionStatus::Normal;
}

// ---- DialogColor

XiBrActionDialogColorImp::XiBrActionDialogColorImp() { SetResultType(BooleanResultType()); }

XiBrActionDialogColorImp::XiBrActionDialogColorImp(const XiBrActionDialogColorImp& other)
    : XiResActionImp(other), initialColor_(other.initialColor_), color_(other.color_) {}

XiResAction XiBrActionDialogColorImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionDialogColorImp> action(new XiBrActionDialogColorImp());
  ReadArguments(reader, {{kInitialColorId, &action->initialColor_}, {kColorId, &action->color_}});
  return XiResAction(action.Get());
}

void XiBrActionDialogColorImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(initialColor_, context);
  BindOptionalArgument(color_, context);
}

XiResActionStatus XiBrActionDialogColorImp::Execute(XiExprContextImp& context, const XiValue& result) {
  uint32_t initial = 0;
  if (Checks(initialColor_)) {
    initial = static_cast<uint32_t>(brfileaction::NumberOf(initialColor_, context));
    if (initial >= kBlack)
      initial &= 0xFFFFFFu;
  }
  int32_t chosen = 0;
  XiApplication* application = XiApplication::Instance();
  const bool confirmed = application && application->ChooseColor(static_cast<int32_t>(initial), &chosen);
  if (confirmed) {
    const uint32_t color = chosen == 0 ? kBlack : static_cast<uint32_t>(chosen);
    brfileaction::Assign(color_, context, XiValue::InitFromUInt(color));
  }
  StoreBooleanResult(result, confirmed);
  return XiResActionStatus::Normal;
}
