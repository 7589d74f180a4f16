/*
 * Carries out the file actions of scripts. Make reads an action's arguments from its resource
 * element, Bind ties them to a context, and Execute evaluates them and stores the outcome in the
 * result value. Names are turned into file objects through brfileaction, and a name that is empty
 * or cannot be resolved ends as false instead of stopping the script. The folder iteration works
 * differently: its Execute takes a listing first and then hands control to the iterating base,
 * while the overrides of Count and Next work on the entries, position and context that Execute has
 * set up.
 */
#include "client/browser/actions/files/XiBrActionFiles.h"

#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/files/XiBrFileActionSupport.h"
#include "core/XiDateTime.h"
#include "host/native/XinApp.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <ctime>

XI_DEFINE_IDENTITY(XiBrActionFileNamedImp)
XI_DEFINE_IDENTITY(XiBrActionFileRenameImp)
XI_DEFINE_IDENTITY(XiBrActionFileCopyImp)
XI_DEFINE_IDENTITY(XiBrActionFileAttributesSetImp)
XI_DEFINE_IDENTITY(XiBrActionFileActivateImp)
XI_DEFINE_IDENTITY(XiBrActionTemporaryFileNameGetImp)
XI_DEFINE_IDENTITY(XiBrActionFilesIterateImp)

using brfileaction::Checks;
using brfileaction::TextOf;

namespace {

//! The folder "TMP" names when it is one, else the system's temporary folder.
std::string TemporaryBase() {
  struct stat status {};
  // stat follows links, so a link to a folder is accepted here. An unset, empty or missing TMP, or
  // one that names a plain file, falls through to Qt's temporary path.
  if (const char* named = std::getenv("TMP"); named && *named && stat(named, &status) == 0 && S_ISDIR(status.st_mode))
    return named;
  return QDir::tempPath().toStdString();
}

//! The user's own folder under the base, made when missing; empty when it is not a folder of
//! this user that only this user can enter (another user made it, or it is a link).
std::string PrivateFolder() {
  // The effective user id gives each user a folder of their own: for id 1000 under /tmp it is
  // /tmp/KR-1000.
  const std::string folder = TemporaryBase() + "/KR-" + std::to_string(geteuid());
  // EEXIST is no failure, since the folder may be left from an earlier call. Whatever already
  // bears the name is judged by the checks below.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return std::string();
  struct stat status {};
  // lstat does not follow a link, so a link fails S_ISDIR even when it points to a folder. The
  // mask 077 covers the bits of group and others: 0700 passes, while 0750 leaves 050 and is
  // refused. The mode of an existing folder is not corrected.
  if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid() ||
      (status.st_mode & 077) != 0)
    return std::string();
  return folder;
}

} // namespace

// Only a name is made here; creating the file is left to the caller. Until that happens, a later
// call avoids the same name only because the counter has moved on.
std::string TemporaryFileName() {
  const std::string folder = PrivateFolder();
  if (folder.empty())
    return folder;
  // Static, so the numbering goes on from call to call: when the first call returns a name ending
  // in -1, the next one starts at -2.
  static uint32_t counter = 0;
  // The process id keeps two copies of the client apart; the counter two names of one.
  for (int32_t attempt = 0; attempt < 1000; ++attempt) {
    const std::string name =
        folder + "/KR" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    struct stat status {};
    // Only ENOENT shows that the name is free. A dangling link counts as taken, which stat would
    // report as missing, and any other error also moves on to the next number.
    if (lstat(name.c_str(), &status) != 0 && errno == ENOENT)
      return name;
  }
  // After 1000 taken names the answer is the same empty text as for a missing folder, so callers
  // have one failure to test for.
  return std::string();
}

// ---- the shared shape

XiBrActionFileNamedImp::XiBrActionFileNamedImp() { SetResultType(BooleanResultType()); }

// Clone of the derived actions comes through here; FileCopy has a third argument and must copy
// that one itself.
XiBrActionFileNamedImp::XiBrActionFileNamedImp(const XiBrActionFileNamedImp& other)
    : XiResActionImp(other), fileName_(other.fileName_), second_(other.second_) {}

// A secondId of 0 means that the action takes no second argument; second_ then stays as it was
// constructed.
void XiBrActionFileNamedImp::ReadChildren(XiResNodeReader& reader, int32_t secondId) {
  if (secondId)
    ReadArguments(reader, {{kFileNameId, &fileName_}, {secondId, &second_}});
  else
    ReadArguments(reader, {{kFileNameId, &fileName_}});
}

// Both are bound as optional, because FileActivate does not fill second_ and a script may leave a
// child out.
void XiBrActionFileNamedImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(fileName_, context);
  BindOptionalArgument(second_, context);
}

// ---- FileRename

XiResAction XiBrActionFileRenameImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionFileRenameImp> action(new XiBrActionFileRenameImp());
  action->ReadChildren(reader, kNewNameId);
  return XiResAction(action.Get());
}

XiResActionStatus XiBrActionFileRenameImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiString from = TextOf(fileName_, context);
  const XiString to = TextOf(second_, context);
  bool ok = false;
  if (!from.IsEmpty() && !to.IsEmpty()) {
    const XiFsFile file = brfileaction::FileOf(from);
    const XiFsFile target = file ? brfileaction::FileOf(to) : XiFsFile();
    // A disk file's new name is the path the file layer makes of it, so that both names are
    // read alike; another back end takes the new name as the script gives it.
    if (target && file->GetScheme().Equals(target->GetScheme()))
      ok = file->Rename(file->GetScheme().Equals("file") ? target->GetPath() : brfileaction::FileLayerName(to));
  }
  StoreBooleanResult(result, ok);
  return XiResActionStatus::Normal;
}

// ---- FileCopy

XiBrActionFileCopyImp::XiBrActionFileCopyImp(const XiBrActionFileCopyImp& other)
    : XiBrActionFileNamedImp(other), keep_(other.keep_) {}

XiResAction XiBrActionFileCopyImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionFileCopyImp> action(new XiBrActionFileCopyImp());
  // Reads the children directly, because ReadChildren handles two arguments at most.
  ReadArguments(reader,
                {{kFileNameId, &action->fileName_}, {kDestinationId, &action->second_}, {kKeepId, &action->keep_}});
  return XiResAction(action.Get());
}

void XiBrActionFileCopyImp::Bind(XiExprContextImp& context) {
  XiBrActionFileNamedImp::Bind(context);
  BindOptionalArgument(keep_, context);
}

XiResActionStatus XiBrActionFileCopyImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiString source = TextOf(fileName_, context);
  const XiString destination = TextOf(second_, context);
  const XiValue keepValue = brfileaction::ValueOf(keep_, context);
  // A missing argument means keep, but one that is there and yields no value counts as false.
  // CopyFrom takes the opposite flag: without the child it gets false, with a child of false it
  // gets true and may overwrite.
  const bool keep = !keep_.GetExpression() || (keepValue && keepValue.AsBool());
  bool ok = false;
  if (!source.IsEmpty() && !destination.IsEmpty()) {
    const XiFsFile to = brfileaction::FileOf(destination);
    const XiFsFile from = to ? brfileaction::FileOf(source) : XiFsFile();
    ok = from && to->CopyFrom(from, !keep);
  }
  StoreBooleanResult(result, ok);
  return XiResActionStatus::Normal;
}

// ---- FileAttributesSet

XiResAction XiBrActionFileAttributesSetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionFileAttributesSetImp> action(new XiBrActionFileAttributesSetImp());
  action->ReadChildren(reader, kReadOnlyId);
  return XiResAction(action.Get());
}

XiResActionStatus XiBrActionFileAttributesSetImp::Execute(XiExprContextImp& context, const XiValue& result) {
  bool ok = false;
  // Both arguments are checked before either is evaluated, so a failed check gives false and
  // leaves the attribute alone instead of clearing it.
  if (Checks(fileName_) && Checks(second_)) {
    if (const XiFsFile file = brfileaction::FileOf(TextOf(fileName_, context))) {
      const XiValue wanted = brfileaction::ValueOf(second_, context);
      ok = file->SetReadOnly(wanted && wanted.AsBool());
    }
  }
  StoreBooleanResult(result, ok);
  return XiResActionStatus::Normal;
}

// ---- FileActivate

XiResAction XiBrActionFileActivateImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionFileActivateImp> action(new XiBrActionFileActivateImp());
  action->ReadChildren(reader, 0);
  return XiResAction(action.Get());
}

XiResActionStatus XiBrActionFileActivateImp::Execute(XiExprContextImp& context, const XiValue& result) {
  bool ok = false;
  if (Checks(fileName_)) {
    const XiString name = brfileaction::FileLayerName(TextOf(fileName_, context));
    // An empty name is not passed on; any nonzero answer counts as success.
    ok = !name.IsEmpty() && XinFileActivate(name.GetText()) != 0;
  }
  StoreBooleanResult(result, ok);
  return XiResActionStatus::Normal;
}

// ---- TemporaryFileNameGet

XiBrActionTemporaryFileNameGetImp::XiBrActionTemporaryFileNameGetImp() {
  SetResultType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
}

XiResAction XiBrActionTemporaryFileNameGetImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionTemporaryFileNameGetImp());
}

XiResActionStatus XiBrActionTemporaryFileNameGetImp::Execute(XiExprContextImp&, const XiValue& result) {
  // Without a result to store into, no name is made, so neither the counter nor the private folder
  // is touched.
  if (result)
    brfileaction::StoreText(result, XiString(TemporaryFileName().c_str()));
  return XiResActionStatus::Normal;
}

// ---- FilesIterate

XiBrActionFilesIterateImp::XiBrActionFilesIterateImp() : XiBrActionBaseIterateImp(true) { secondText_ = "Files"; }

// Copies the arguments but not the state of a run: the clone starts without context, folder,
// entries or position, so it cannot go on with a run of the original.
XiBrActionFilesIterateImp::XiBrActionFilesIterateImp(const XiBrActionFilesIterateImp& other)
    : XiBrActionBaseIterateImp(other), folder_(other.folder_), name_(other.name_), kind_(other.kind_),
      time_(other.time_), size_(other.size_) {
  secondText_ = "Files";
}

XiResAction XiBrActionFilesIterateImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const XiHandle<XiBrActionFilesIterateImp> action(new XiBrActionFilesIterateImp());
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return XiResAction(action.Get());
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kFolderId: action->folder_.ReadFrom(reader); break;
    case kNameId: action->name_.ReadFrom(reader); break;
    case kKindId: action->kind_.ReadFrom(reader); break;
    case kTimeId: action->time_.ReadFrom(reader); break;
    case kSizeId: action->size_.ReadFrom(reader); break;
    default:
      // The base gets its turn before an id is reported, since body, title and progress setting
      // are its children.
      if (!action->ReadBaseChild(reader, scope))
        (void)reader.ReportUnexpectedProperty();
      break;
    }
  }
  return XiResAction(action.Get());
}

void XiBrActionFilesIterateImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument* argument : {&folder_, &name_, &kind_, &time_, &size_})
    BindOptionalArgument(*argument, context);
  XiBrActionBaseIterateImp::Bind(context);
}

XiResActionStatus XiBrActionFilesIterateImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiString folder = TextOf(folder_, context);
  dir_ = brfileaction::DirOf(folder);
  if (!dir_) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  // The listing is read once, at the start: entries that appear or vanish while the body runs
  // do not change the rounds. The folder itself and its parent are no entries of it: a body
  // that walks into every sub-folder it is given would otherwise walk into the same folder
  // and its parent without end, and a folder of two sub-folders and three files runs five
  // rounds, not seven.
  entries_.clear();
  for (const XiFsDirEntry* entry = dir_->First(); entry; entry = dir_->Next()) {
    const char* name = entry->GetName().GetText();
    if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
      entries_.push_back(*entry);
  }
  // Position and listing are set anew on each call, because the same action object can be executed
  // more than once.
  next_ = 0;
  // Next has no context parameter, so the context reaches it through this member. It is cleared
  // after the base returns, so that no pointer to it outlives the call.
  runContext_ = &context;
  firstText_ = folder;
  const XiResActionStatus status = XiBrActionBaseIterateImp::Execute(context, result);
  runContext_ = nullptr;
  return status;
}

// The total of the listing, not what is left of it: with five entries it is still 5 after two
// rounds.
int32_t XiBrActionFilesIterateImp::Count() { return static_cast<int32_t>(entries_.size()); }

// First calls this too, so the position alone decides which entry comes. Outside a run the context
// is null and the answer is false.
bool XiBrActionFilesIterateImp::Next() {
  if (!runContext_ || next_ >= entries_.size())
    return false;
  const XiFsDirEntry& entry = entries_[next_++];
  XiExprContextImp& context = *runContext_;
  brfileaction::Assign(name_, context, XiValue::InitFromString(entry.GetName()));
  // The mask drops all other attribute bits: attributes of 17 give 16, a folder, and attributes of
  // 1 give 0, a file.
  brfileaction::Assign(kind_, context, XiValue::InitFromLong(entry.GetAttributes() & XiFsDirEntry::kDirectoryAttribute));
  if (Checks(time_)) {
    const std::time_t seconds = static_cast<std::time_t>(entry.GetTime());
    (void)time_.EvaluateInto(context, XiValue::InitFromDateTime(XiDateTime::InitFromTime(&seconds)));
  }
  brfileaction::Assign(size_, context, XiValue::InitFromInt(entry.GetSize()));
  return true;
}
