/*
 * Answers file-system questions for the native layer, turning incoming paths to "/" and working
 * through Qt's directory classes. Two results live in file-level state: the one file list, which
 * XinFileListGet frees and refills, and the program's folder, which is worked out on first request
 * and then kept. Listing filters directory entries through XinStringMatch, so its wildcard rules
 * apply there too. Locating a file, and setting the folders and resolver for it, is handed to the
 * bitmap cache.
 */
#include "host/services/XinFiles.h"

#include "host/native/XinApp.h"
#include "host/native/XinHostState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// The array comes from realloc and each name from XinMemoryAlloc, so the two are released by
// different functions. The first count entries are valid names.
XinFileList g_list = {0, nullptr};
bool g_programFolderKnown = false;
char g_programFolder[kXinFolderBufferSize] = {};

// Copies the text with its terminator, or leaves the buffer untouched when both do not fit: with a
// size of 257, 256 bytes pass and 257 are refused.
bool CopyOut(const QByteArray& text, char* buffer, size_t size) {
  if (size_t(text.size()) >= size)
    return false;
  std::memcpy(buffer, text.constData(), size_t(text.size()) + 1);
  return true;
}

QString PlatformPath(const char* path) {
  QString text = QString::fromLocal8Bit(path);
  text.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return text;
}

char* Copy(const QByteArray& text) {
  auto* copy = static_cast<char*>(XinMemoryAlloc(size_t(text.size()) + 1));
  if (copy)
    std::memcpy(copy, text.constData(), size_t(text.size()) + 1);
  return copy;
}

// A name that cannot be stored is left out and the list stays valid: realloc's result is held
// apart until known good, and count grows only once the slot can be filled.
void Append(const QByteArray& name) {
  char* copy = Copy(name);
  if (!copy)
    return;
  auto* grown = static_cast<char**>(std::realloc(g_list.names, sizeof(char*) * size_t(g_list.count + 1)));
  if (!grown) {
    XinMemoryFree(copy);
    return;
  }
  g_list.names = grown;
  g_list.names[g_list.count++] = copy;
}

// This platform has one file system under one root: it stands as drive C:, after the
// floppy drive A: that is always listed without being touched.
void ListDrives() {
  Append(QByteArrayLiteral("A:"));
  if (QFileInfo(QDir::rootPath()).isDir())
    Append(QByteArrayLiteral("C:"));
}

void ListFiles(const XinFileListSpec& request) {
  QString pattern = request.pattern && *request.pattern ? PlatformPath(request.pattern) : QStringLiteral("*.*");
  const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
  QDir folder = slash < 0 ? QDir::current() : QDir(slash == 0 ? QStringLiteral("/") : pattern.left(slash));
  QString namePattern = slash < 0 ? pattern : pattern.mid(slash + 1);
  // "*.*" names every entry, as the platform's search does, with or without a dot.
  if (namePattern == QLatin1String("*.*") || namePattern.isEmpty())
    namePattern = QStringLiteral("*");
  const QByteArray match = namePattern.toLocal8Bit();
  // All entries are fetched without a name filter, as matching is left to XinStringMatch, which
  // ignores case here. The filter flags do not exclude "." and "..", so these count as directories
  // below.
  QFileInfoList entries = folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& entry : entries) {
    const QByteArray name = entry.fileName().toLocal8Bit();
    if (!XinStringMatch(name.constData(), match.constData(), 0))
      continue;
    // directories_only wins over include_directories: with it set, directories pass and files do
    // not, whatever the other flag says.
    const bool passes = entry.isDir() ? request.directories_only || request.include_directories : !request.directories_only;
    if (passes)
      Append(name);
  }
}

} // namespace

int16_t XinDirectoryCurrentGet(char* buffer) {
  const QString current = QDir::currentPath();
  if (current.isEmpty())
    return 0;
  return CopyOut(current.toLocal8Bit(), buffer, kXinFolderBufferSize) ? 1 : 0;
}

// "C:" succeeds without changing anything, "A:" fails, and other paths go to Qt. Null and empty
// paths fail at once.
int16_t XinDirectoryCurrentSet(const char* path) {
  if (!path || !*path)
    return 0;
  // A bare drive name: the whole file system is drive C:, whose current directory stays current; the
  // other drives hold no medium.
  if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\0')
    return std::toupper(static_cast<unsigned char>(path[0])) == 'C' && QFileInfo(QDir::rootPath()).isDir() ? 1 : 0;
  return QDir::setCurrent(PlatformPath(path)) ? 1 : 0;
}

void XinProgramFolderOf(const char* program, char* buffer) {
  buffer[0] = '\0';
  if (!program)
    return;
  size_t cut = 0;
  // Scans back to the last separator. A slash is dropped and a colon kept: "/opt/bin/app" gives
  // "/opt/bin", "C:tool" gives "C:". Without a separator cut stays 0 and the folder is empty.
  for (size_t index = std::strlen(program); index > 0; --index) {
    const char c = program[index - 1];
    if (c == '/' || c == '\\') {
      cut = index - 1;
      break;
    }
    if (c == ':') {
      cut = index;
      break;
    }
  }
  cut = std::min(cut, kXinFolderBufferSize - 1);
  for (size_t index = 0; index < cut; ++index)
    buffer[index] = program[index] == '\\' ? '/' : program[index];
  buffer[cut] = '\0';
}

int16_t XinProgramFolderGet(char* buffer) {
  if (!g_programFolderKnown) {
    // Set before the work, so even an empty result is kept and a later change of the setup has no
    // effect. The setup's argv[0] is preferred; Qt's path is asked for only once an application
    // object exists.
    g_programFolderKnown = true;
    const XinSystemSetup* setup = XinHost().setup;
    QByteArray program;
    if (setup && setup->argc > 0 && setup->argv && setup->argv[0])
      program = setup->argv[0];
    else if (QCoreApplication::instance())
      program = QCoreApplication::applicationFilePath().toLocal8Bit();
    XinProgramFolderOf(program.constData(), g_programFolder);
  }
  // The whole array is copied, not just the text, so the caller's buffer must really have 257
  // bytes.
  std::memcpy(buffer, g_programFolder, kXinFolderBufferSize);
  return 1;
}

const XinFileList* XinFileListGet(const XinFileListSpec* request) {
  // The old names go before the request is read, so request->pattern must not point into the
  // previous list. The result is the shared list itself, never null.
  XinFileListFree();
  if (!request)
    return &g_list;
  if (request->drives)
    ListDrives();
  else
    ListFiles(*request);
  return &g_list;
}

// Leaves an empty list with a null array, so it may be called repeatedly and Append can start
// again from null.
void XinFileListFree() {
  for (int32_t index = 0; index < g_list.count; ++index)
    XinMemoryFree(g_list.names[index]);
  std::free(g_list.names);
  g_list.names = nullptr;
  g_list.count = 0;
}

// Matches without recursion by remembering the latest "*" and the place in the name where its run
// ends. On a mismatch the run takes one more character and matching resumes after the star. For
// "abab" against "*ab", the first "ab" uses up the pattern too early, the run grows to "ab", and
// the second "ab" then matches. Earlier stars need no retry, because the latest one can absorb
// whatever they could.
int16_t XinStringMatch(const char* name, const char* pattern, int16_t case_sensitive) {
  if (!name || !pattern)
    return 0;
  auto same = [case_sensitive](char a, char b) {
    if (case_sensitive)
      return a == b;
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
  };
  const char* fallbackPattern = nullptr;
  const char* fallbackName = nullptr;
  while (*name) {
    if (*pattern == '*') {
      fallbackPattern = ++pattern;
      fallbackName = name;
      continue;
    }
    if (*pattern && (*pattern == '?' || same(*pattern, *name))) {
      ++pattern;
      ++name;
      continue;
    }
    if (!fallbackPattern)
      return 0;
    pattern = fallbackPattern;
    name = ++fallbackName;
  }
  // The name is used up, so the remaining pattern matches only if it is nothing but stars: "ab"
  // fits "ab*" but not "ab?".
  while (*pattern == '*')
    ++pattern;
  return *pattern == '\0' ? 1 : 0;
}

char* XinFileLocate(const char* name, int16_t search_allowed) {
  if (!name || !*name)
    return nullptr;
  const QString found = XinBitmapCacheGet().Locate(QString::fromLocal8Bit(name), search_allowed != 0, true);
  if (found.isEmpty())
    return nullptr;
  const QByteArray path = found.toLocal8Bit();
  if (size_t(path.size()) >= kXinLocatedPathSize)
    return nullptr;
  // The block is zeroed and the path shorter than it, so the bytes after the copy supply the
  // terminator.
  auto* result = static_cast<char*>(XinMemoryZeroAlloc(kXinLocatedPathSize));
  if (result)
    std::memcpy(result, path.constData(), size_t(path.size()));
  return result;
}

void XinFileSearchFolderSet(const char* folders) {
  if (folders)
    XinBitmapCacheGet().SetSearchList(QString::fromLocal8Bit(folders));
}

void XinFileBaseFolderSet(const char* folder) {
  // Null is passed on as an empty folder name, whereas a null search list changes nothing.
  XinBitmapCacheGet().SetCurrentFolder(QString::fromLocal8Bit(folder ? folder : ""));
}

void XinFileResolverSet(XinFileHook resolver) {
  XinBitmapCache::SetFileHook(resolver);
}
