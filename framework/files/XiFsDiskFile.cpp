#include "framework/files/XiFsDiskFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

//! The stream mode of the open bits, empty when none of read, write, append is set.
std::string StreamMode(int32_t mode) {
  std::string text;
  if (mode & kFsRead)
    text = "r";
  else if (mode & kFsWrite)
    text = "w";
  else if (mode & kFsAppend)
    text = "a+";
  else
    return text;
  if (mode & kFsBinary)
    text += 'b';
  return text;
}

int32_t Size32(off_t size) { return static_cast<int32_t>(static_cast<uint32_t>(size)); }

//! Appends the entries of one kind (folders or plain files) in the system's order.
void ListKind(XiFsDirImp& dir, const XiString& path, bool folders,
              void (*add)(XiFsDirImp&, const char*, const struct stat&, bool)) {
  DIR* listing = opendir(path.GetText());
  if (!listing)
    return;
  const int folder = dirfd(listing);
  while (const dirent* entry = readdir(listing)) {
    struct stat status {};
    if (fstatat(folder, entry->d_name, &status, 0) != 0)
      continue;
    if (S_ISDIR(status.st_mode) == folders)
      add(dir, entry->d_name, status, folders);
  }
  closedir(listing);
}

//! The bytes of one open file onto another: the kernel's copy where it can, else reads and
//! writes; false at the first failure.
bool CopyBytes(int from, int to) {
  constexpr size_t kPiece = size_t(1) << 30;
  for (;;) {
    const ssize_t copied = copy_file_range(from, nullptr, to, nullptr, kPiece, 0);
    if (copied == 0)
      return true;
    if (copied > 0)
      continue;
    if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF)
      break;
    return false;
  }
  std::vector<char> buffer(size_t(1) << 20);
  for (;;) {
    const ssize_t count = read(from, buffer.data(), buffer.size());
    if (count == 0)
      return true;
    if (count < 0)
      return false;
    for (ssize_t done = 0; done < count;) {
      const ssize_t written = write(to, buffer.data() + done, size_t(count - done));
      if (written <= 0)
        return false;
      done += written;
    }
  }
}

} // namespace

bool CopyDiskFile(const char* from, const char* to, bool overwrite) {
  const int in = open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return false;
  struct stat source {};
  struct stat existing {};
  const bool existed = stat(to, &existing) == 0;
  // Not onto itself, not onto a folder or a device, and an existing file only when asked.
  if (fstat(in, &source) != 0 || !S_ISREG(source.st_mode) || (existed && !overwrite) ||
      (existed && (!S_ISREG(existing.st_mode) ||
                   (existing.st_dev == source.st_dev && existing.st_ino == source.st_ino)))) {
    (void)close(in);
    return false;
  }
  const int out = open(to, O_WRONLY | O_CREAT | O_CLOEXEC | (overwrite ? O_TRUNC : O_EXCL), source.st_mode & 0777);
  if (out < 0) {
    (void)close(in);
    return false;
  }
  // The copy takes the source's permissions, as the system's copy does.
  bool copied = CopyBytes(in, out) && fchmod(out, source.st_mode & 07777) == 0;
  copied = close(out) == 0 && copied;
  (void)close(in);
  // A copy that failed part way (a full disk) leaves no partial target.
  if (!copied)
    (void)unlink(to);
  return copied;
}

XiFsDiskFileImp::~XiFsDiskFileImp() { (void)Close(); }

void XiFsDiskFileImp::RegisterScheme() {
  XiFsRegisterFileScheme("file", [](const XiString& rest) { return XiFsFile(new XiFsDiskFileImp(rest)); });
  XiFsRegisterDirScheme("file", [](const XiString& rest) { return XiFsDir(new XiFsDiskDirImp(rest)); });
}

bool XiFsDiskFileImp::Open(int32_t mode) {
  if (stream_)
    return false;
  const std::string text = StreamMode(mode);
  if (text.empty())
    return false;
  stream_ = std::fopen(path_.GetText(), text.c_str());
  return stream_ != nullptr;
}

bool XiFsDiskFileImp::Close() {
  if (!stream_)
    return false;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  return closed;
}

// The stream belongs to this object alone, so its lock is not taken for every character.
int32_t XiFsDiskFileImp::ReadChar() { return stream_ ? getc_unlocked(stream_) : -1; }

uint32_t XiFsDiskFileImp::Write(const void* bytes, uint32_t count) {
  return stream_ ? static_cast<uint32_t>(std::fwrite(bytes, 1, count, stream_)) : 0;
}

uint32_t XiFsDiskFileImp::Read(void* buffer, uint32_t count) {
  return stream_ ? static_cast<uint32_t>(std::fread(buffer, 1, count, stream_)) : 0;
}

bool XiFsDiskFileImp::Rename(const XiString& newPath) {
  return std::rename(path_.GetText(), newPath.GetText()) == 0;
}

bool XiFsDiskFileImp::Delete() { return std::remove(path_.GetText()) == 0; }

int32_t XiFsDiskFileImp::HasError() { return stream_ ? std::ferror(stream_) : -1; }

bool XiFsDiskFileImp::Exists() { return access(path_.GetText(), F_OK) == 0; }

bool XiFsDiskFileImp::IsReadOnly() { return access(path_.GetText(), W_OK) != 0; }

bool XiFsDiskFileImp::IsDirectory() {
  struct stat status {};
  return stat(path_.GetText(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool XiFsDiskFileImp::SetReadOnly(bool on) {
  struct stat status {};
  if (stat(path_.GetText(), &status) != 0)
    return false;
  const mode_t writable = S_IWUSR | S_IWGRP | S_IWOTH;
  // Clearing read-only gives the owner back the right to write, as the umask would.
  const mode_t mode = on ? (status.st_mode & ~writable) : (status.st_mode | S_IWUSR);
  return chmod(path_.GetText(), mode & 07777) == 0;
}

int32_t XiFsDiskFileImp::GetSize() {
  struct stat status {};
  return stat(path_.GetText(), &status) == 0 ? Size32(status.st_size) : -1;
}

bool XiFsDiskFileImp::CopyFrom(const XiFsFile& source, bool overwrite) {
  if (!source)
    return false;
  if (!source->GetScheme().Equals("file"))
    return XiFsFileImp::CopyFrom(source, overwrite);
  return CopyDiskFile(source->GetPath().GetText(), path_.GetText(), overwrite);
}

bool XiFsDiskDirImp::Create() { return mkdir(GetPath().GetText(), 0777) == 0; }

bool XiFsDiskDirImp::Remove() { return rmdir(GetPath().GetText()) == 0; }

void XiFsDiskDirImp::ReadEntries() {
  ClearEntries();
  auto add = [](XiFsDirImp& dir, const char* name, const struct stat& status, bool folder) {
    static_cast<XiFsDiskDirImp&>(dir).AddEntry(std::make_unique<XiFsDirEntry>(
        XiString(name), folder ? XiFsDirEntry::kDirectoryAttribute : 0, Size32(status.st_size),
        static_cast<int64_t>(status.st_mtime)));
  };
  ListKind(*this, GetPath(), true, add);
  ListKind(*this, GetPath(), false, add);
}
