// Reads its input as a zip archive and unpacks it with the zip kit, folder names kept and
// existing files overwritten, into a folder two levels below a private root. Whatever the
// archive holds, nothing may appear beside that folder: an entry that climbs out traps.
#include "client/browser/actions/files/XiBrZipKit.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

const std::filesystem::path& Root() {
  static const std::filesystem::path root = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zipkit_fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      std::abort();
    return std::filesystem::path(pattern);
  }();
  return root;
}

//! The names directly in the folder.
size_t CountIn(const std::filesystem::path& folder) {
  std::error_code error;
  size_t count = 0;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    ++count;
  return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& root = Root();
  std::error_code error;
  std::filesystem::remove_all(root / "dest", error);
  const std::filesystem::path archive = root / "in.zip";
  FILE* file = std::fopen(archive.c_str(), "wb");
  if (!file)
    std::abort();
  if (size && std::fwrite(data, 1, size, file) != size)
    std::abort();
  (void)std::fclose(file);

  XiBrUnzipCommand command;
  command.zipFile = archive.string();
  command.destination = (root / "dest" / "inner").string();
  command.overwrite = 1;
  command.noDirectoryNames = 0;
  (void)XiBrZipKitUnzip(command);
  // The root holds the archive and "dest", and "dest" only "inner" (or nothing when refused).
  if (CountIn(root) > 2 || CountIn(root / "dest") > 1)
    __builtin_trap();
  return 0;
}
