// The folder where a fuzz target's inputs make their files, made once for the process: in memory
// (/dev/shm) where the machine has it, so that the file syncs of the code under test cost next to
// nothing and no input waits for a disk, else in the temporary folder. It goes at the process's end.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace fuzzfolder {

//! A new folder for the target: in /dev/shm, else in the temporary folder; empty when none can be made.
inline std::string MakeFolder(const char* target) {
  std::error_code ignored;
  const char* temporary = std::getenv("TMPDIR");
  const std::string base = std::filesystem::is_directory("/dev/shm", ignored) ? "/dev/shm"
                           : temporary && *temporary                          ? temporary
                                                                              : "/tmp";
  std::string pattern = base + "/krcorvel-" + target + "-fuzz.XXXXXX";
  const char* made = ::mkdtemp(pattern.data());
  return made ? std::string(made) : std::string();
}

//! The folder (named after the target), made on the first call; empty when it cannot be made.
inline const std::string& Folder(const char* target) {
  static const std::string folder = MakeFolder(target);
  // Registered once the name is made, so that the removal runs before the name is destroyed.
  static const bool removal = [] {
    return std::atexit([] {
      std::error_code ignored;
      if (!folder.empty())
        std::filesystem::remove_all(folder, ignored);
    }) == 0;
  }();
  (void)removal;
  return folder;
}

//! Removes everything the last input left in the folder (read-only entries too).
inline void Empty(const std::string& folder) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

} // namespace fuzzfolder
