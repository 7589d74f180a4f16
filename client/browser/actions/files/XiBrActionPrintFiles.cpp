#include "client/browser/actions/files/XiBrActionPrintFiles.h"

#include "client/browser/XiBrEndHooks.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/files/XiBrFileActionSupport.h"
#include "core/XiBlob.h"
#include "core/XiStringTableList.h"
#include "framework/XiResControlFactory.h"
#include "framework/console/XiTextWindow.h"
#include "host/native/XinGeometry.h"

#include <string>
#include <utility>
#include <vector>

XI_DEFINE_IDENTITY(XiBrActionOpenPrintFileImp)
XI_DEFINE_IDENTITY(XiBrActionClosePrintFileImp)
XI_DEFINE_IDENTITY(XiBrActionPrintToFileImp)
XI_DEFINE_IDENTITY(XiBrActionReadFromFileImp)
XI_DEFINE_IDENTITY(XiBrActionOpenConsoleImp)
XI_DEFINE_IDENTITY(XiBrActionCloseConsoleImp)
XI_DEFINE_IDENTITY(XiBrActionConsoleShowImp)
XI_DEFINE_IDENTITY(XiBrActionPrintToConsoleImp)

using brfileaction::TextOf;

namespace {

//! The next number of a counter that is free in the map; never 0.
template <typename Map> int32_t NextId(int32_t& last, const Map& map) {
  do
    last = last == INT32_MAX ? 1 : last + 1;
  while (map.contains(last));
  return last;
}

//! What the registry keeps beside an open file: its mode, and whether the last line read
//! ended with a carriage return (a text-mode read then takes the line feed after it as
//! part of that line end).
struct FileState {
  bool binary = false;
  bool afterReturn = false;
};

std::map<int32_t, FileState>& States() {
  static std::map<int32_t, FileState> states;
  return states;
}

//! The number as the handle check reads it: 0 for no value or a null one.
int32_t HandleOf(XiResActionArgument& argument, XiExprContextImp& context) {
  const XiValue value = brfileaction::ValueOf(argument, context);
  return value && !value->IsNull() ? value.AsLong() : 0;
}

void ReportMissing(int32_t message, const XiResErrorReference& origin) {
  XiString text;
  (void)GetString(text, message);
  ReportActionError(kScriptRunErrorCode, origin ? origin->Describe(text) : text);
}

//! The number bound; one whose type is not LongInt is reported through the argument.
void BindHandle(XiResActionArgument& handle, XiExprContextImp& context) {
  BindOptionalArgument(handle, context);
  const XiExpr& bound = handle.GetExpression();
  if (bound && bound->GetTypeCode() != XiExprType::LongInt) {
    XiString text;
    handle.ReportError(GetString(text, XiBrActionClosePrintFileImp::kMsgNotANumber));
  }
}

XiValue BinaryValue(const std::vector<char>& bytes, uint32_t count) {
  XiValue value = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Binary));
  value->SetBlob(XiBlob(new XiBlobImp(static_cast<int32_t>(count), bytes.data())));
  return value;
}

} // namespace

// ---- the registries

std::map<int32_t, XiFsFile>& PrintFileRegistry::Files() {
  // The files left open close as the application ends, before its windows.
  static std::map<int32_t, XiFsFile> files = [] {
    XiBrAddEndHook(XiBrEndStage::kBeforeWindows, &CloseAll);
    return std::map<int32_t, XiFsFile>();
  }();
  return files;
}

int32_t PrintFileRegistry::Add(const XiFsFile& file) {
  static int32_t last = 0;
  const int32_t id = NextId(last, Files());
  Files().emplace(id, file);
  States()[id] = FileState{};
  XiFsOpenFiles::Add(file);
  return id;
}

XiFsFile PrintFileRegistry::Find(int32_t id) {
  const auto found = Files().find(id);
  return found == Files().end() ? XiFsFile() : found->second;
}

void PrintFileRegistry::Remove(int32_t id) {
  const auto found = Files().find(id);
  if (found == Files().end())
    return;
  XiFsOpenFiles::Remove(found->second);
  Files().erase(found);
  States().erase(id);
}

void PrintFileRegistry::CloseAll() {
  std::map<int32_t, XiFsFile> files;
  files.swap(Files());
  States().clear();
  for (auto& [id, file] : files) {
    (void)file->Close();
    XiFsOpenFiles::Remove(file);
  }
}

int32_t PrintFileRegistry::Count() { return static_cast<int32_t>(Files().size()); }

std::map<int32_t, XinWindow*>& ConsoleRegistry::Consoles() {
  // The consoles go once the application's end is certain.
  static std::map<int32_t, XinWindow*> consoles = [] {
    XiBrAddEndHook(XiBrEndStage::kEndCertain, &CloseAll);
    return std::map<int32_t, XinWindow*>();
  }();
  return consoles;
}

int32_t ConsoleRegistry::Add(XinWindow* console) {
  static int32_t last = 0;
  const int32_t id = NextId(last, Consoles());
  Consoles().emplace(id, console);
  return id;
}

XinWindow* ConsoleRegistry::Find(int32_t id) {
  const auto found = Consoles().find(id);
  if (found == Consoles().end())
    return nullptr;
  // A console the host took down with its parent is no longer one.
  if (!TextWindowRecordGet(found->second)) {
    Consoles().erase(found);
    return nullptr;
  }
  return found->second;
}

void ConsoleRegistry::Remove(int32_t id) { Consoles().erase(id); }

void ConsoleRegistry::CloseAll() {
  std::map<int32_t, XinWindow*> consoles;
  consoles.swap(Consoles());
  for (const auto& [id, console] : consoles)
    TextWindowForceDestroy(console); // does nothing for a window that is no console any more
}

int32_t ConsoleRegistry::Count() { return static_cast<int32_t>(Consoles().size()); }

// ---- OpenPrintFile

XiBrActionOpenPrintFileImp::XiBrActionOpenPrintFileImp() {
  SetResultType(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt));
}

XiBrActionOpenPrintFileImp::XiBrActionOpenPrintFileImp(const XiBrActionOpenPrintFileImp& other)
    : XiResActionImp(other), fileName_(other.fileName_), mode_(other.mode_) {}

XiResAction XiBrActionOpenPrintFileImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionOpenPrintFileImp> action(new XiBrActionOpenPrintFileImp());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kFileNameId: action->fileName_.ReadFrom(reader); break;
    case kModeId:
      switch (reader.GetKeyword()) {
      case kReadKeyword: action->mode_ |= kFsRead; break;
      case kWriteKeyword: action->mode_ |= kFsWrite; break;
      case kAppendKeyword: action->mode_ |= kFsAppend; break;
      default: (void)reader.ReportInvalidValue(); break;
      }
      break;
    case kBinaryId:
      if (reader.GetBool())
        action->mode_ |= kFsBinary;
      break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  return XiResAction(action.Get());
}

void XiBrActionOpenPrintFileImp::Bind(XiExprContextImp& context) { BindOptionalArgument(fileName_, context); }

XiResActionStatus XiBrActionOpenPrintFileImp::Execute(XiExprContextImp& context, const XiValue& result) {
  if (result)
    const_cast<XiValue&>(result)->SetNull(true);
  const XiFsFile file = brfileaction::FileOf(TextOf(fileName_, context));
  if (!file || !file->Open(mode_))
    return XiResActionStatus::Normal;
  const int32_t id = PrintFileRegistry::Add(file);
  States()[id].binary = (mode_ & kFsBinary) != 0;
  brfileaction::StoreNumber(result, id);
  return XiResActionStatus::Normal;
}

// ---- ClosePrintFile

XiBrActionClosePrintFileImp::XiBrActionClosePrintFileImp() { SetResultType(BooleanResultType()); }

XiBrActionClosePrintFileImp::XiBrActionClosePrintFileImp(const XiBrActionClosePrintFileImp& other)
    : XiResActionImp(other), fileHandle_(other.fileHandle_), handleOrigin_(other.handleOrigin_) {}

XiResAction XiBrActionClosePrintFileImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionClosePrintFileImp> action(new XiBrActionClosePrintFileImp());
  action->handleOrigin_ = reader.GetOrigin();
  action->fileHandle_.ReadFrom(reader);
  return XiResAction(action.Get());
}

void XiBrActionClosePrintFileImp::Bind(XiExprContextImp& context) { BindHandle(fileHandle_, context); }

XiFsFile XiBrActionClosePrintFileImp::FindFile(XiExprContextImp& context, int32_t& id) {
  id = HandleOf(fileHandle_, context);
  const XiFsFile file = id != 0 ? PrintFileRegistry::Find(id) : XiFsFile();
  if (!file)
    ReportMissing(kMsgNoFile, handleOrigin_);
  return file;
}

XiResActionStatus XiBrActionClosePrintFileImp::Execute(XiExprContextImp& context, const XiValue& result) {
  if (!brfileaction::ValueOf(fileHandle_, context)) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  int32_t id = 0;
  const XiFsFile file = FindFile(context, id);
  const bool closed = file && file->Close();
  if (file)
    PrintFileRegistry::Remove(id);
  StoreBooleanResult(result, closed);
  return XiResActionStatus::Normal;
}

// ---- PrintToFile

XiBrActionPrintToFileImp::XiBrActionPrintToFileImp() { SetResultType(XiValueType()); }

XiBrActionPrintToFileImp::XiBrActionPrintToFileImp(const XiBrActionPrintToFileImp& other)
    : XiBrActionClosePrintFileImp(other), text_(other.text_) {}

XiResAction XiBrActionPrintToFileImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionPrintToFileImp> action(new XiBrActionPrintToFileImp());
  action->handleOrigin_ = reader.GetOrigin();
  ReadArguments(reader, {{kHandleId, &action->fileHandle_}, {kTextId, &action->text_}});
  return XiResAction(action.Get());
}

void XiBrActionPrintToFileImp::Bind(XiExprContextImp& context) {
  XiBrActionClosePrintFileImp::Bind(context);
  BindOptionalArgument(text_, context);
}

XiResActionStatus XiBrActionPrintToFileImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!fileHandle_.GetExpression() || !text_.GetExpression())
    return XiResActionStatus::Normal;
  int32_t id = 0;
  const XiFsFile file = FindFile(context, id);
  if (!file)
    return XiResActionStatus::Normal;
  const XiValue value = text_.Evaluate(context, false);
  if (!value)
    return XiResActionStatus::Normal;
  if (value->GetTypeCode() == XiTypeCode::Binary) {
    const XiBlob blob = value->GetBlob();
    if (blob && blob->GetSize() > 0)
      (void)file->Write(blob->GetData(), static_cast<uint32_t>(blob->GetSize()));
  } else {
    (void)file->WriteString(value.AsString());
  }
  return XiResActionStatus::Normal;
}

// ---- ReadFromFile

XiBrActionReadFromFileImp::XiBrActionReadFromFileImp(const XiBrActionReadFromFileImp& other)
    : XiBrActionClosePrintFileImp(other), target_(other.target_) {}

XiResAction XiBrActionReadFromFileImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionReadFromFileImp> action(new XiBrActionReadFromFileImp());
  action->handleOrigin_ = reader.GetOrigin();
  ReadArguments(reader, {{kHandleId, &action->fileHandle_}, {kTargetId, &action->target_}});
  return XiResAction(action.Get());
}

void XiBrActionReadFromFileImp::Bind(XiExprContextImp& context) {
  XiBrActionClosePrintFileImp::Bind(context);
  BindOptionalArgument(target_, context);
}

XiResActionStatus XiBrActionReadFromFileImp::Execute(XiExprContextImp& context, const XiValue& result) {
  if (!fileHandle_.GetExpression() || !brfileaction::Checks(target_)) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  int32_t id = 0;
  const XiFsFile file = FindFile(context, id);
  if (!file) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  const XiValue current = target_.Evaluate(context, false);
  if (current && current->GetTypeCode() == XiTypeCode::Binary) {
    // The rest of the file, from where the reading stands.
    const int32_t size = file->GetSize();
    std::vector<char> bytes(size > 0 ? static_cast<size_t>(size) : 0U);
    const uint32_t count = bytes.empty() ? 0U : file->Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    (void)target_.EvaluateInto(context, BinaryValue(bytes, count));
    StoreBooleanResult(result, count != 0);
    return XiResActionStatus::Normal;
  }
  FileState& state = States()[id];
  // The line grows as it is read, so a line of any length comes whole.
  std::string line;
  bool ended = false;
  for (int32_t c = file->ReadChar(); c >= 0; c = file->ReadChar()) {
    // Text mode folds carriage return and line feed into one line end.
    if (c == '\n' && state.afterReturn && !state.binary && line.empty()) {
      state.afterReturn = false;
      continue;
    }
    state.afterReturn = false;
    if (c == '\n' || c == '\r') {
      state.afterReturn = c == '\r';
      ended = true;
      break;
    }
    line.push_back(static_cast<char>(c));
  }
  (void)target_.EvaluateInto(context, XiValue::InitFromString(XiString(line.c_str())));
  StoreBooleanResult(result, ended || !line.empty());
  return XiResActionStatus::Normal;
}

// ---- OpenConsole

XiBrActionOpenConsoleImp::XiBrActionOpenConsoleImp() {
  SetResultType(XiValueTypeImp::InitOfCode(XiTypeCode::LongInt));
  XiFont::Get(&font_, 3, 10, 0, 0, 0);
}

XiBrActionOpenConsoleImp::XiBrActionOpenConsoleImp(const XiBrActionOpenConsoleImp& other)
    : XiResActionImp(other), top_(other.top_), left_(other.left_), bottom_(other.bottom_), right_(other.right_),
      title_(other.title_), font_(other.font_), closable_(other.closable_), verticalBar_(other.verticalBar_),
      horizontalBar_(other.horizontalBar_) {}

void XiBrActionOpenConsoleImp::ReadPercent(int32_t id, int32_t percent) {
  XinRect client{};
  if (!XinWindowRectGet(XinMainWindowGet(), &client))
    client = XinRect{0, 0, 0, 0};
  const int32_t height = client.bottom - client.top;
  const int32_t width = client.right - client.left;
  // The borders of a document window: the sizing frame, and the caption at the top.
  const int32_t frameHeight = XinMetricGet(8), frameWidth = XinMetricGet(9), caption = XinMetricGet(15);
  switch (id) {
  case kTopPercentId: top_ = bottom_ = client.top + frameHeight + caption + percent * height / 100; break;
  case kLeftPercentId: left_ = right_ = client.left + frameWidth + percent * width / 100; break;
  case kBottomPercentId: bottom_ = client.top - frameHeight + percent * height / 100; break;
  default: right_ = client.left - frameWidth + percent * width / 100; break;
  }
}

XiResAction XiBrActionOpenConsoleImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionOpenConsoleImp> action(new XiBrActionOpenConsoleImp());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    switch (const int32_t id = reader.GetPropertyId()) {
    case kTopId: action->top_ = reader.GetShort(); break;
    case kLeftId: action->left_ = reader.GetShort(); break;
    case kBottomId: action->bottom_ = reader.GetShort(); break;
    case kRightId: action->right_ = reader.GetShort(); break;
    case kTopPercentId:
    case kLeftPercentId:
    case kBottomPercentId:
    case kRightPercentId: action->ReadPercent(id, reader.GetShort()); break;
    case kTitleId: action->title_.ReadFrom(reader); break;
    case kClosableId: action->closable_ = reader.GetBool() ? 1 : 0; break;
    case kVerticalBarId: action->verticalBar_ = reader.GetBool() ? 1 : 0; break;
    case kHorizontalBarId: action->horizontalBar_ = reader.GetBool() ? 1 : 0; break;
    case kFontId: (void)ReadResFont(reader, action->font_); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  return XiResAction(action.Get());
}

void XiBrActionOpenConsoleImp::Bind(XiExprContextImp& context) { BindOptionalArgument(title_, context); }

XiResActionStatus XiBrActionOpenConsoleImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiString title = TextOf(title_, context);
  const XinRect rect = GetRect();
  // A console of its own under the main window, kept (a close only hides it) until the end.
  XinWindow* console = TextWindowCreate(title.GetText(), font_ ? font_->GetNativeFont() : nullptr, -1, nullptr, &rect,
                                        closable_, horizontalBar_, verticalBar_, 1);
  const int32_t id = console ? ConsoleRegistry::Add(console) : 0;
  brfileaction::StoreNumber(result, id);
  return XiResActionStatus::Normal;
}

// ---- CloseConsole, ConsoleShow, PrintToConsole

XiBrActionCloseConsoleImp::XiBrActionCloseConsoleImp(const XiBrActionCloseConsoleImp& other)
    : XiResActionImp(other), consoleHandle_(other.consoleHandle_), handleOrigin_(other.handleOrigin_) {}

void XiBrActionCloseConsoleImp::ReadOwnValue(XiResNodeReader& reader) {
  handleOrigin_ = reader.GetOrigin();
  consoleHandle_.ReadFrom(reader);
}

XiResAction XiBrActionCloseConsoleImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionCloseConsoleImp> action(new XiBrActionCloseConsoleImp());
  action->ReadOwnValue(reader);
  return XiResAction(action.Get());
}

void XiBrActionCloseConsoleImp::Bind(XiExprContextImp& context) { BindHandle(consoleHandle_, context); }

XinWindow* XiBrActionCloseConsoleImp::FindConsole(XiExprContextImp& context, int32_t& id) {
  id = HandleOf(consoleHandle_, context);
  XinWindow* console = id != 0 ? ConsoleRegistry::Find(id) : nullptr;
  if (!console)
    ReportMissing(kMsgNoConsole, handleOrigin_);
  return console;
}

XiResActionStatus XiBrActionCloseConsoleImp::Execute(XiExprContextImp& context, const XiValue&) {
  int32_t id = 0;
  if (XinWindow* console = FindConsole(context, id)) {
    TextWindowDestroy(console); // a kept console is hidden
    ConsoleRegistry::Remove(id);
  }
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionConsoleShowImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionConsoleShowImp> action(new XiBrActionConsoleShowImp());
  action->ReadOwnValue(reader);
  return XiResAction(action.Get());
}

XiResActionStatus XiBrActionConsoleShowImp::Execute(XiExprContextImp& context, const XiValue&) {
  int32_t id = 0;
  if (XinWindow* console = FindConsole(context, id))
    XinWindowShow(console, 1);
  return XiResActionStatus::Normal;
}

XiBrActionPrintToConsoleImp::XiBrActionPrintToConsoleImp(const XiBrActionPrintToConsoleImp& other)
    : XiBrActionCloseConsoleImp(other), text_(other.text_), font_(other.font_) {}

XiResAction XiBrActionPrintToConsoleImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionPrintToConsoleImp> action(new XiBrActionPrintToConsoleImp());
  action->handleOrigin_ = reader.GetOrigin();
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kHandleId: action->consoleHandle_.ReadFrom(reader); break;
    case XiBrActionPrintToFileImp::kTextId: action->text_.ReadFrom(reader); break;
    case XiBrActionOpenConsoleImp::kFontId: (void)ReadResFont(reader, action->font_); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  return XiResAction(action.Get());
}

void XiBrActionPrintToConsoleImp::Bind(XiExprContextImp& context) {
  XiBrActionCloseConsoleImp::Bind(context);
  BindOptionalArgument(text_, context);
}

XiResActionStatus XiBrActionPrintToConsoleImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!consoleHandle_.GetExpression() || !text_.GetExpression())
    return XiResActionStatus::Normal;
  int32_t id = 0;
  if (XinWindow* console = FindConsole(context, id))
    TextWindowAddLine(console, TextOf(text_, context).GetText(), font_ ? font_->GetNativeFont() : nullptr);
  return XiResActionStatus::Normal;
}
