/*
 * Decides where the files of a package may be written and writes them. A name is first checked as
 * text, then its missing folders are made, then the real folder is compared with the permitted
 * top, then the client's own files are ruled out, and at last the file is opened. The server's
 * folder and the script's folder have separate entry points that share these steps and differ in
 * the top they compare with. Refusals come back as results, which KRPackageProblems turns into
 * lines for the log and the end of the fetch.
 */
#include "client/link/KRPackageName.h"

#include "core/XiStringTableList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>

namespace {

constexpr const char* kUnsafeNameText = "The server sent a file name outside the package: '%s'.";
constexpr const char* kUnsafeFolderText = "The server sent a package folder outside the working folder: '%s'.";
constexpr const char* kNoReplyText = "The file package '%s' could not be fetched: the server did not answer.";
constexpr const char* kClientOwnText = "The server sent a file that would replace one of the client's own: '%s'.";
constexpr int32_t kCannotCreateMessage = 664;
constexpr const char* kCannotCreateDefault = "The file '%s' cannot be created.";
//! The client's own files in the working folder: the cache files of both
//! runs with their working and aside copies, the fetch log, the client's log
//! and the link's.
constexpr const char* kClientOwnNames[] = {
    "project.krc",     "project.krc.work", "project.krc.tmp", "project.krb", "project.krb.work",
    "project.krb.tmp", "project_fetch.log", "kr3_client.log", "client.log",
};
constexpr std::string_view kLockSuffix = ".lck";
//! The application's check of its open databases; unset: none is open.
std::function<bool(const std::string&)> openDatabaseCheck;
constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;
//! File contents are written in blocks of this many bytes.
constexpr int64_t kWriteBlock = 32768;

bool IsSeparator(char character) { return character == '/' || character == '\\'; }

std::string_view View(const XiString& text) {
  return std::string_view(text.GetText(), static_cast<size_t>(text.GetLength()));
}

//! Whether the existing step is a folder and no symbolic link.
bool IsPlainFolder(const std::string& step) {
  // lstat describes a link itself and not its target, so a link to a folder fails the S_ISDIR
  // test.
  struct stat status {};
  return ::lstat(step.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

//! Makes every missing folder step of the path after its first `from`
//! characters (its last step excluded), 0755, one step at a time; false when
//! a step is a symbolic link or no folder, or cannot be made.
bool MakeFolderSteps(const std::string& path, size_t from = 0) {
  // For "a/b/c.txt" this makes "a" and then "a/b"; "c.txt" has no slash after it and is left to
  // the caller. A slash at index 0 is the root and is skipped.
  for (size_t index = from; index < path.size(); ++index) {
    if (path[index] != '/' || index == 0)
      continue;
    const std::string step = path.substr(0, index);
    struct stat status {};
    if (::lstat(step.c_str(), &status) == 0) {
      if (!S_ISDIR(status.st_mode))
        return false;
      continue;
    }
    // mkdir also fails when something else made the folder since the lstat above, so a plain
    // folder found there now is accepted.
    if (::mkdir(step.c_str(), kFolderMode) != 0 && !IsPlainFolder(step))
      return false;
  }
  return true;
}

//! Whether the canonical folder of the path lies in the canonical folder of the top.
bool StaysInFolder(const std::string& path, const std::string& top = ".") {
  const size_t slash = path.rfind('/');
  // The slash stays on the parent, so a file directly under the root gets "/" and not an empty
  // path.
  const std::string parent = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  char base[PATH_MAX];
  char folder[PATH_MAX];
  // realpath needs an existing folder, which is why callers run MakeFolderSteps before this check.
  if (!::realpath(top.c_str(), base) || !::realpath(parent.c_str(), folder))
    return false;
  const std::string_view inside(folder);
  const std::string_view root(base);
  if (inside == root)
    return true;
  // A shared prefix is not enough: with the root "/work", the folder "/work2" matches five
  // characters but is refused because a '2' follows where a '/' must. A root of "/" already ends
  // in the separator.
  return inside.size() > root.size() && inside.substr(0, root.size()) == root &&
         (root.back() == '/' || inside[root.size()] == '/');
}

//! Creates or truncates the file, following no link at its last step, and writes the data in blocks.
bool WriteFile(const std::string& path, const uint8_t* data, int64_t size) {
  // The mode applies only to a file created here, less the umask; an existing file keeps its own.
  // With null data or a size of 0 the loop below does nothing and the file is left empty, which
  // counts as written.
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, kFileMode);
  if (file < 0)
    return false;
  // Errors while writing the content are not looked at, as the fetch has always done.
  for (int64_t offset = 0; data && offset < size; offset += kWriteBlock)
    (void)::write(file, data + offset, static_cast<size_t>(std::min(kWriteBlock, size - offset)));
  (void)::close(file);
  return true;
}

} // namespace

XiString KRPackageFileText(KRPackageFileResult result, const XiString& name, const XiString& path) {
  XiString message;
  switch (result) {
  case KRPackageFileResult::Written: break;
  case KRPackageFileResult::Unsafe: message.Format(kUnsafeNameText, name.GetText()); break;
  case KRPackageFileResult::ClientOwn: message.Format(kClientOwnText, path.GetText()); break;
  case KRPackageFileResult::Failed:
    (void)GetStringDefault(message, kCannotCreateMessage, kCannotCreateDefault, path.GetText());
    break;
  }
  return message;
}

void KRPackageProblems::Add(KRPackageFileResult result, const XiString& name, const XiString& path) {
  if (result == KRPackageFileResult::Written)
    return;
  const XiString line = KRPackageFileText(result, name, path);
  const std::string text(View(line));
  // Compared by the finished line, so the same file refused twice for the same reason is reported
  // once, while a different reason gets its own line.
  if (std::find(lines_.begin(), lines_.end(), text) != lines_.end())
    return;
  lines_.push_back(text);
  if (!text_.IsEmpty())
    text_ += '\n';
  text_ += line;
  if (log_)
    log_(line);
}

// One check serves the whole process. A later call replaces it, and an empty function makes
// KRIsClientOwnFile treat no database as open.
void KRSetOpenDatabaseCheck(std::function<bool(const std::string& absolutePath)> check) {
  openDatabaseCheck = std::move(check);
}

bool KRIsClientOwnFile(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string parent = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  // A lock file counts in whatever folder it lies, and before the folder is resolved, so this
  // holds even when the folder does not exist.
  if (name.size() >= kLockSuffix.size() && std::string_view(name).substr(name.size() - kLockSuffix.size()) == kLockSuffix)
    return true;
  char folder[PATH_MAX];
  char working[PATH_MAX];
  if (!::realpath(parent.c_str(), folder))
    return false; // no folder: nothing there to replace
  // The fixed names count only directly in the working folder. Comparing canonical paths means
  // "./client.log" is recognised, while "sub/client.log" is an ordinary package file.
  if (::realpath(".", working) && std::strcmp(folder, working) == 0 &&
      std::any_of(std::begin(kClientOwnNames), std::end(kClientOwnNames),
                  [&name](const char* own) { return name == own; }))
    return true;
  // Gives the check a canonical folder plus the name, such as "/work/data/a.db". The root is the
  // one folder whose path already ends in '/', so no second one is added.
  const std::string absolute = std::string(folder) + (std::strcmp(folder, "/") == 0 ? "" : "/") + name;
  return openDatabaseCheck && openDatabaseCheck(absolute);
}

bool KRIsSafePackageName(const XiString& name) {
  const std::string_view text = View(name);
  if (text.empty() || IsSeparator(text.front()) || text.find('\0') != std::string_view::npos)
    return false;
  // "C:..." names a drive (or, on its own, a drive's current folder).
  if (text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0])))
    return false;
  size_t start = 0;
  // Steps are compared whole: "a\..\b" is refused for its middle step, while "a..b" passes. The
  // bound includes text.size() so that the empty step after a trailing separator is a valid,
  // harmless pass.
  while (start <= text.size()) {
    size_t end = start;
    while (end < text.size() && !IsSeparator(text[end]))
      ++end;
    if (text.substr(start, end - start) == "..")
      return false;
    start = end + 1;
  }
  return true;
}

bool KRIsSafePackageFolder(const XiString& folder) {
  return folder.IsEmpty() || KRIsSafePackageName(folder);
}

std::string KRLocalPackagePath(std::string_view text) {
  std::string path(text);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

XiString KRUnsafePackageNameText(const XiString& name) {
  XiString message;
  message.Format(kUnsafeNameText, name.GetText());
  return message;
}

XiString KRUnsafePackageFolderText(const XiString& folder) {
  XiString message;
  message.Format(kUnsafeFolderText, folder.GetText());
  return message;
}

XiString KRPackageNoReplyText(const XiString& package) {
  XiString message;
  message.Format(kNoReplyText, package.GetText());
  return message;
}

bool KRMakePackageFolder(const XiString& folder) {
  if (!KRIsSafePackageFolder(folder))
    return false;
  const std::string text = KRLocalPackagePath(View(folder));
  // MakeFolderSteps leaves out whatever follows the last slash, so "a/b" is passed as "a/b/" to
  // have "b" made too. An empty folder needs nothing made.
  return text.empty() || MakeFolderSteps(text.back() == '/' ? text : text + '/');
}

KRPackageFileResult KRWritePackageFile(const std::string& joined, const uint8_t* data, int64_t size) {
  // The XiString is built from c_str() and ends at the first NUL, so its own NUL test cannot see
  // one inside the joined text. The length comparison catches that case.
  if (!KRIsSafePackageName(XiString(joined.c_str())) || joined.size() != std::string_view(joined.c_str()).size())
    return KRPackageFileResult::Unsafe;
  const std::string path = KRLocalPackagePath(joined);
  if (!MakeFolderSteps(path))
    return KRPackageFileResult::Failed;
  if (!StaysInFolder(path))
    return KRPackageFileResult::Unsafe;
  if (KRIsClientOwnFile(path))
    return KRPackageFileResult::ClientOwn;
  return WriteFile(path, data, size) ? KRPackageFileResult::Written : KRPackageFileResult::Failed;
}

// Unlike MakeFolderSteps, this follows symbolic links, as the folder is the script's choice.
// create_directories also returns false for a folder that already exists, so its result is dropped
// and is_directory decides.
bool KRMakeScriptPackageFolder(const XiString& folder) {
  if (folder.IsEmpty())
    return true; // the working folder
  std::error_code error;
  const std::filesystem::path path(KRLocalPackagePath(View(folder)));
  (void)std::filesystem::create_directories(path, error);
  return std::filesystem::is_directory(path, error);
}

KRPackageFileResult KRWriteScriptPackageFile(const std::string& folder, const std::string& name, const uint8_t* data,
                                             int64_t size) {
  if (!KRIsSafePackageName(XiString(name.c_str())) || name.size() != std::string_view(name.c_str()).size())
    return KRPackageFileResult::Unsafe;
  const std::string top = KRLocalPackagePath(folder);
  const std::string path = top + KRLocalPackagePath(name);
  // Starts after the script's folder, whose own steps may be links. With "/tmp/p/" and "a/b.txt"
  // the scan begins at index 7 and the first step examined is "/tmp/p/a". The folder must end in
  // '/', because the name is appended directly.
  if (!MakeFolderSteps(path, top.size()))
    return KRPackageFileResult::Failed;
  if (!StaysInFolder(path, top.empty() ? std::string(".") : top))
    return KRPackageFileResult::Unsafe;
  if (KRIsClientOwnFile(path))
    return KRPackageFileResult::ClientOwn;
  return WriteFile(path, data, size) ? KRPackageFileResult::Written : KRPackageFileResult::Failed;
}
