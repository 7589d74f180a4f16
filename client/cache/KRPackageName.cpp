#include "client/cache/KRPackageName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace {

constexpr const char* kUnsafeNameText = "The server sent a file name outside the package: '%s'.";
constexpr const char* kUnsafeFolderText = "The server sent a package folder outside the working folder: '%s'.";
constexpr const char* kNoReplyText = "The file package '%s' could not be fetched: the server did not answer.";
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
  struct stat status {};
  return ::lstat(step.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

//! Whether every folder step of the path after its first `from` characters (its last step
//! excluded) is a plain folder.
bool HasPlainFolders(const std::string& path, size_t from = 0) {
  for (size_t index = from; index < path.size(); ++index) {
    if (path[index] == '/' && index > 0 && !IsPlainFolder(path.substr(0, index)))
      return false;
  }
  return true;
}

//! Whether the canonical folder of the path lies in the canonical folder of the top.
bool StaysInFolder(const std::string& path, const std::string& top = ".") {
  const size_t slash = path.rfind('/');
  const std::string parent = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  char base[PATH_MAX];
  char folder[PATH_MAX];
  if (!::realpath(top.c_str(), base) || !::realpath(parent.c_str(), folder))
    return false;
  const std::string_view inside(folder);
  const std::string_view root(base);
  if (inside == root)
    return true;
  return inside.size() > root.size() && inside.substr(0, root.size()) == root &&
         (root.back() == '/' || inside[root.size()] == '/');
}

//! Creates or truncates the file, following no link at its last step, and writes the data in blocks.
bool WriteFile(const std::string& path, const uint8_t* data, int64_t size) {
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

bool KRIsSafePackageName(const XiString& name) {
  const std::string_view text = View(name);
  if (text.empty() || IsSeparator(text.front()) || text.find('\0') != std::string_view::npos)
    return false;
  // "C:..." names a drive (or, on its own, a drive's current folder).
  if (text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0])))
    return false;
  size_t start = 0;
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
  const std::string text(View(folder));
  for (size_t index = 0; index < text.size(); ++index) {
    if (text[index] != '/' && index + 1 != text.size())
      continue;
    // Without its closing '/' so that lstat looks at a link, not where it leads.
    const std::string step = text.substr(0, text[index] == '/' ? index : index + 1);
    if (step.empty())
      continue;
    struct stat status {};
    if (::lstat(step.c_str(), &status) == 0) {
      if (!S_ISDIR(status.st_mode))
        return false;
      continue;
    }
    if (::mkdir(step.c_str(), kFolderMode) != 0 && !IsPlainFolder(step))
      return false;
  }
  return true;
}

bool KRWritePackageFile(const std::string& path, const uint8_t* data, int64_t size) {
  if (!KRIsSafePackageName(XiString(path.c_str())) || path.size() != std::string_view(path.c_str()).size())
    return false;
  if (!HasPlainFolders(path) || !StaysInFolder(path))
    return false;
  return WriteFile(path, data, size);
}

bool KRMakeScriptPackageFolder(const XiString& folder) {
  if (folder.IsEmpty())
    return true; // the working folder
  std::error_code error;
  const std::filesystem::path path(std::string(View(folder)));
  (void)std::filesystem::create_directories(path, error);
  return std::filesystem::is_directory(path, error);
}

bool KRWriteScriptPackageFile(const std::string& folder, const std::string& name, const uint8_t* data,
                              int64_t size) {
  if (!KRIsSafePackageName(XiString(name.c_str())) || name.size() != std::string_view(name.c_str()).size())
    return false;
  const std::string path = folder + name;
  if (!HasPlainFolders(path, folder.size()) || !StaysInFolder(path, folder.empty() ? std::string(".") : folder))
    return false;
  return WriteFile(path, data, size);
}
