// The native layer's file-system services: the current directory, the
// program's folder, lists of drives or of the files that match a pattern,
// wildcard matching of names, and the location of files named by short name
// (bitmaps, icons, sounds, help) through the host's file locator.
// Paths handed out use "/" as separator; paths handed in may use "\".
// Main thread only.
#pragma once

#include "host/bitmap/XinBitmapCache.h"

#include <cstddef>
#include <cstdint>

//! Size of the buffers of XinDirectoryCurrentGet and XinProgramFolderGet.
inline constexpr size_t kXinFolderBufferSize = 257;
//! Size of a path handed out by XinFileLocate.
inline constexpr size_t kXinLocatedPathSize = 260;

//! A file-list request.
struct XinFileListSpec {
  const char* pattern;         //!< null or empty: "*.*"; may start with a folder
  int16_t include_directories; //!< directories are listed too
  int16_t directories_only;    //!< only directories are listed
  int16_t drives;              //!< drive letters are listed instead of files
};

//! The process's one file list, replaced by every XinFileListGet.
struct XinFileList {
  int32_t count;
  char** names;
};

//! The current directory (at most 256 characters) into a buffer of 257 bytes; false when unknown or too long.
int16_t XinDirectoryCurrentGet(char* buffer);
int16_t XinDirectoryCurrentSet(const char* path);
//! The program's folder (computed once from the program's path) into a buffer of 257 bytes; true.
int16_t XinProgramFolderGet(char* buffer);
//! The folder part of a program path as XinProgramFolderGet computes it, into 257 bytes.
void XinProgramFolderOf(const char* program, char* buffer);
//! Replaces the file list; null empties it. The names stay valid until the next call.
const XinFileList* XinFileListGet(const XinFileListSpec* request);
void XinFileListFree();
//! "?" matches one character, "*" any run; other characters compare without case unless case_sensitive.
int16_t XinStringMatch(const char* name, const char* pattern, int16_t case_sensitive);
//! An allocated path of 260 bytes (free with XinMemoryFree), or null.
char* XinFileLocate(const char* name, int16_t search_allowed);
//! Sets the locator's search folder list (";" between folders); null leaves it.
void XinFileSearchFolderSet(const char* folders);
//! Sets the locator's base folder; a trailing "\" or "/" is cut off.
void XinFileBaseFolderSet(const char* folder);
//! Installs the application's resolver, consulted first by XinFileLocate (null: none).
void XinFileResolverSet(XinFileHook resolver);
