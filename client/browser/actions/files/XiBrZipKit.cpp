/*
 * Carries out one zip or unzip command on libzip and answers with a code, keeping no state between
 * calls. Zipping turns the item list into pairs of disk path and entry name, queues them on the
 * archive and has zip_close write it; originals may be deleted only after that. Unzipping goes
 * through the entries twice, first to check the names, then to extract those that the index and
 * the file pattern pick, each through a temporary file. A failure during extraction returns at
 * once and leaves the files already extracted in place.
 */
#include "client/browser/actions/files/XiBrZipKit.h"

#include <zip.h>

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace xibrzipkit {

namespace fs = std::filesystem;

//! Whether the name matches the pattern; "*.*" takes every name, also one without a dot.
bool Matches(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*")
    return true;
  // Without flags a wildcard also matches a leading dot, so "*rc" takes ".bashrc"; upper and lower
  // case differ.
  return fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

bool HasWildcard(const std::string& text) { return text.find_first_of("*?[") != std::string::npos; }

//! The items of the list: double-quoted texts or words between spaces.
std::vector<std::string> SplitItems(const std::string& list) {
  // Quotes are dropped and only switch the meaning of spaces: a "b c" d gives the three items a, b
  // c and d. An unclosed quote runs to the end of the list.
  std::vector<std::string> items;
  std::string item;
  bool quoted = false, inItem = false;
  for (const char c : list) {
    if (c == '"') {
      quoted = !quoted;
      // Set by the quote itself, so that "" still counts as an item; runs of spaces add none.
      inItem = true;
    } else if (c == ' ' && !quoted) {
      if (inItem)
        items.push_back(item);
      item.clear();
      inItem = false;
    } else {
      item += c;
      inItem = true;
    }
  }
  if (inItem)
    items.push_back(item);
  return items;
}

//! The item as an absolute path with "/" between its parts.
fs::path AbsoluteItem(std::string item) {
  for (char& c : item)
    if (c == '\\')
      c = '/';
  std::error_code error;
  return fs::absolute(fs::path(item), error).lexically_normal();
}

//! One file to pack: where it is and the name it gets in the archive.
struct Source {
  fs::path path;
  std::string entry;
};

std::string EntryName(const fs::path& path, bool noDirectoryNames) {
  if (noDirectoryNames)
    return path.filename().string();
  // Dropping the root makes the entry name relative: "/home/u/a.txt" is stored as "home/u/a.txt",
  // or as "a.txt" without directory names.
  std::string name = path.relative_path().generic_string();
  return name;
}

//! The regular files of the folder matching the pattern, and those of its sub-folders when recursing.
void Collect(const fs::path& folder, const std::string& pattern, bool recurse, bool noDirectoryNames,
             std::vector<Source>& sources) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // The link itself is looked at, not what it points to, so linked files and folders are passed
    // over and recursion cannot run in a circle.
    const fs::file_status status = it->symlink_status(error);
    if (error)
      break;
    if (fs::is_directory(status)) {
      if (recurse)
        Collect(it->path(), pattern, recurse, noDirectoryNames, sources);
    } else if (fs::is_regular_file(status) && Matches(pattern, it->path().filename().string())) {
      sources.push_back({it->path(), EntryName(it->path(), noDirectoryNames)});
    }
  }
}

std::vector<Source> Sources(const XiBrZipCommand& command) {
  std::vector<Source> sources;
  const bool recurse = command.recurse != 0, flat = command.noDirectoryNames != 0;
  for (const std::string& item : SplitItems(command.itemList)) {
    const fs::path path = AbsoluteItem(item);
    std::error_code error;
    // The pattern test comes first and covers only the last part of the path; wildcards in a
    // folder's name are taken literally. An item that fits none of the three cases is dropped
    // without an error.
    if (HasWildcard(path.filename().string()))
      Collect(path.parent_path(), path.filename().string(), recurse, flat, sources);
    else if (fs::is_directory(path, error))
      Collect(path, "*", recurse, flat, sources);
    else if (fs::is_regular_file(path, error))
      sources.push_back({path, EntryName(path, flat)});
  }
  return sources;
}

//! Whether an entry's name stays inside the destination: not absolute, no drive, no "..".
bool IsSafeEntryName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'))
    return false;
  std::string part;
  // Runs one step past the end so that the last part is tested too. Whole parts are compared:
  // "a/../b" is refused, "a..b" passes. Backslashes split parts here because the extraction later
  // turns them into "/".
  for (size_t at = 0; at <= name.size(); ++at) {
    if (at == name.size() || name[at] == '/' || name[at] == '\\') {
      if (part == "..")
        return false;
      part.clear();
    } else {
      part += name[at];
    }
  }
  return true;
}

struct ArchiveCloser {
  // Discarding drops queued changes without writing them, so an early return while zipping leaves
  // the archive on disk as it was.
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
  void operator()(zip_file_t* file) const { (void)zip_fclose(file); }
};

//! The entry's bytes into a new file beside the target, then renamed over it, so that a
//! half-written entry never takes the target's place and a link there is replaced, not followed.
int32_t Extract(zip_t* archive, zip_uint64_t index, const fs::path& target) {
  const std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
  if (!entry)
    return brzipkit::kCannotRead;
  // Being in the target's own folder keeps the rename within one file system; mkstemp replaces the
  // six X's in place with a unique ending.
  std::string temporary = target.string() + ".krzipXXXXXX";
  const int descriptor = mkstemp(temporary.data());
  if (descriptor < 0)
    return brzipkit::kCannotWrite;
  int32_t code = 0;
  char buffer[65536];
  for (;;) {
    const zip_int64_t got = zip_fread(entry.get(), buffer, sizeof buffer);
    if (got < 0) {
      code = brzipkit::kCannotRead;
      break;
    }
    if (got == 0)
      break;
    // A write may take fewer bytes than asked: with 65536 read and 40000 written, the next round
    // writes the remaining 25536.
    for (zip_int64_t written = 0; written < got;) {
      const ssize_t put = write(descriptor, buffer + written, size_t(got - written));
      if (put <= 0) {
        code = brzipkit::kCannotWrite;
        break;
      }
      written += put;
    }
    // The break above leaves only the inner loop; this one ends the reading.
    if (code)
      break;
  }
  (void)fchmod(descriptor, 0644);
  // Closing can report a late write error, which must count before the rename; an earlier code is
  // kept.
  if (close(descriptor) != 0 && !code)
    code = brzipkit::kCannotWrite;
  if (!code && std::rename(temporary.c_str(), target.c_str()) != 0)
    code = brzipkit::kCannotWrite;
  if (code)
    (void)unlink(temporary.c_str());
  return code;
}

} // namespace xibrzipkit

int32_t XiBrZipKitUnzip(const XiBrUnzipCommand& command) {
  namespace fs = std::filesystem;
  if (command.function != 8 || command.zipFile.empty() || command.destination.empty())
    return brzipkit::kBadCommand;
  int error = 0;
  const xibrzipkit::Archive archive(zip_open(command.zipFile.c_str(), ZIP_RDONLY, &error));
  if (!archive)
    return brzipkit::kCannotOpen;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  // Every name is checked before the first file is written, so a refused archive leaves nothing.
  for (zip_int64_t index = 0; index < count; ++index) {
    const char* name = zip_get_name(archive.get(), zip_uint64_t(index), 0);
    if (!name || !xibrzipkit::IsSafeEntryName(name))
      return brzipkit::kUnsafeEntry;
  }
  const fs::path destination = fs::path(command.destination);
  std::error_code failure;
  fs::create_directories(destination, failure);
  if (!fs::is_directory(destination, failure))
    return brzipkit::kCannotWrite;
  for (zip_int64_t index = 0; index < count; ++index) {
    // A negative index takes all entries; otherwise it counts from 0, so 2 picks the third.
    if (command.index >= 0 && index != command.index)
      continue;
    std::string name = zip_get_name(archive.get(), zip_uint64_t(index), 0);
    for (char& c : name)
      if (c == '\\')
        c = '/';
    // The name cannot be empty here, since the first pass refuses empty names.
    const bool folder = name.back() == '/';
    const fs::path relative = fs::path(folder ? name.substr(0, name.size() - 1) : name);
    if (folder) {
      if (!command.noDirectoryNames)
        fs::create_directories(destination / relative, failure);
      continue;
    }
    // The pattern sees the last part only: "*.txt" takes "docs/a.txt".
    if (!xibrzipkit::Matches(command.fileSpec, relative.filename().string()))
      continue;
    const fs::path target = command.noDirectoryNames ? destination / relative.filename() : destination / relative;
    fs::create_directories(target.parent_path(), failure);
    // An existing target is skipped, not reported as a failure, and even a dangling link counts as
    // existing. Without directory names, "a/x.txt" and "b/x.txt" share one target: the first stays
    // here, the last wins when overwriting.
    if (!command.overwrite && fs::exists(fs::symlink_status(target, failure)))
      continue;
    if (const int32_t code = xibrzipkit::Extract(archive.get(), zip_uint64_t(index), target))
      return code;
  }
  return 0;
}

int32_t XiBrZipKitZip(const XiBrZipCommand& command) {
  namespace fs = std::filesystem;
  if (command.function != 3 || command.zipFile.empty())
    return brzipkit::kBadCommand;
  std::vector<xibrzipkit::Source> sources = xibrzipkit::Sources(command);
  // The archive itself is never packed into itself (nor deleted as a packed file).
  const fs::path archivePath = fs::path(command.zipFile).lexically_normal();
  std::erase_if(sources, [&archivePath](const xibrzipkit::Source& source) { return source.path == archivePath; });
  // Tested before the archive is opened, so an empty selection makes no file.
  if (sources.empty())
    return brzipkit::kNothingToDo;
  int error = 0;
  xibrzipkit::Archive archive(zip_open(command.zipFile.c_str(), ZIP_CREATE, &error));
  if (!archive)
    return brzipkit::kCannotOpen;
  for (const xibrzipkit::Source& source : sources) {
    // Only describes the file; its bytes are read during zip_close, so it has to stay in place
    // until then.
    zip_source_t* data = zip_source_file(archive.get(), source.path.c_str(), 0, 0);
    if (!data)
      return brzipkit::kCannotRead;
    // An entry of the same name is replaced and others stay. On success the archive owns the
    // source; on failure it must be freed here.
    const zip_int64_t index = zip_file_add(archive.get(), source.entry.c_str(), data, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(data);
      return brzipkit::kCannotWrite;
    }
    (void)zip_set_file_compression(archive.get(), zip_uint64_t(index), ZIP_CM_DEFLATE,
                                   zip_uint32_t(command.compressionFactor));
  }
  // A successful close frees the archive, hence the release below; after a failed one the handle
  // is still owned and gets discarded.
  if (zip_close(archive.get()) != 0)
    return brzipkit::kCannotWrite;
  (void)archive.release();
  if (command.deleteOriginals)
    for (const xibrzipkit::Source& source : sources)
      (void)unlink(source.path.c_str());
  return 0;
}
