// The zip kit behind the zip and unzip actions: one command record per call,
// as the actions fill it, and an entry that carries it out on libzip and
// answers a code (0 for success). Zipping adds the files of an item list
// (names or patterns, each a double-quoted text or a word between spaces,
// relative ones taken against the current directory; "*.*" matches every
// name, also one without a dot) to an archive, made when missing. Unzipping
// extracts the archive's entries into a folder; an entry whose name is
// absolute or climbs out with ".." is refused before anything is written.
#pragma once

#include <cstdint>
#include <string>

//! The unzip command record, in the values the unzip action gives it.
struct XiBrUnzipCommand {
  int32_t structureSize = 170;
  int32_t function = 8; //!< extract into the destination folder
  std::string zipFile;
  std::string fileSpec = "*.*";
  int32_t index = -1;
  std::string destination;
  int32_t overwrite = 0;
  int32_t noDirectoryNames = 0;
  int32_t recurse = 1;
  int32_t diagnosticLog = 1;
};

//! The zip command record, in the values the zip action gives it.
struct XiBrZipCommand {
  int32_t structureSize = 220;
  int32_t function = 3; //!< add the listed files to the archive
  std::string zipFile;
  std::string itemList;
  int32_t recurse = 0;
  int32_t compressionFactor = 5;
  int32_t quiet = 1;
  int32_t deleteOriginals = 0;
  int32_t noDirectoryNames = 0;
};

//! The kit's codes besides 0.
namespace brzipkit {
inline constexpr int32_t kBadCommand = 1;      //!< a record the kit does not carry out
inline constexpr int32_t kCannotOpen = 2;      //!< the archive cannot be opened or made
inline constexpr int32_t kUnsafeEntry = 3;     //!< an entry's name leaves the destination
inline constexpr int32_t kCannotWrite = 4;     //!< a file or the archive could not be written
inline constexpr int32_t kCannotRead = 5;      //!< an entry or a source file could not be read
inline constexpr int32_t kNothingToDo = 12;    //!< the item list names no file
} // namespace brzipkit

int32_t XiBrZipKitUnzip(const XiBrUnzipCommand& command);
int32_t XiBrZipKitZip(const XiBrZipCommand& command);
