/*
 * Normalises, splits and looks up paths. JoinPath converts the separators, splits the text into
 * components, resolves the dots in that list and joins what remains, without touching the disk.
 * FindPathIgnoringCase and IsDirectory ask the file system, so their answers hold only for the
 * moment of the call. Mid takes an inclusive last index throughout, and a last index one below the
 * start stands for an empty piece.
 */
#include "core/XiPath.h"

#include "core/XiArray.h"

#include <cstdint>
#include <strings.h>

#include <dirent.h>
#include <sys/stat.h>

namespace {

constexpr int32_t kComponentGrowthStep = 10;

//! Splits a forward-slash path at every "/". The text after the last "/" is a
//! component only when it is not empty; a path without "/" is one component.
void SplitComponents(const XiString& path, XiStringArray& components) {
  const int32_t length = path.GetLength();
  int32_t start = 0;
  bool split = false;
  for (int32_t index = 0; index < length; ++index) {
    if (*path.CharAt(index) != '/')
      continue;
    // For "/a" the first piece is Mid(0, -1), the empty component that marks the root; "a//b"
    // likewise keeps an empty component in the middle.
    components.Append(path.Mid(start, index - 1));
    start = index + 1;
    split = true;
  }
  if (!split || start < length)
    components.Append(path.Mid(start, length - 1));
}

//! Removes "." components and resolves ".." against the component before it.
//! False when a ".." has no component before it to remove.
bool ResolveDots(XiStringArray& components) {
  int32_t index = 0;
  while (index < components.Count()) {
    const XiString& component = *components.SlotAt(index);
    if (component.EqualsText(".")) {
      components.RemoveAt(index);
      // The index stays put because the next component has moved into this slot.
      continue;
    }
    if (!component.EqualsText("..")) {
      ++index;
      continue;
    }
    if (index == 0)
      return false;
    // The higher slot goes first so that index - 1 still names the parent. For "a/../b" both
    // removals happen at index 1, and the index drops to 0, where "b" now stands.
    components.RemoveAt(index);
    components.RemoveAt(index - 1);
    --index;
  }
  return true;
}

} // namespace

XiString ToForwardSlashes(const XiString& path) {
  const int32_t length = path.GetLength();
  XiString result;
  result.Reserve(length, false);
  for (int32_t index = 0; index < length; ++index) {
    const char character = *path.CharAt(index);
    result.AppendChar(character == '\\' ? '/' : character);
  }
  return result;
}

XiString JoinPath(const XiString& path) {
  const XiString forward = ToForwardSlashes(path);
  XiStringArray components(kComponentGrowthStep);
  SplitComponents(forward, components);
  if (!ResolveDots(components))
    return XiString();

  XiString joined;
  for (int32_t index = 0; index < components.Count(); ++index) {
    if (index > 0)
      joined.AppendChar('/');
    joined.Append(*components.SlotAt(index));
  }
  // The root's empty first component already gives the leading "/" unless a
  // ".." removed it; a second "/" in front would name another path.
  const bool absolute = forward.GetLength() > 0 && *forward.CharAt(0) == '/';
  // "/../x" loses its empty root component to the ".." and joins as "x", so the "/" is put back.
  // "/" alone joins as an empty text and is restored the same way.
  if (absolute && (joined.IsEmpty() || *joined.CharAt(0) != '/'))
    return XiString("/") + joined;
  return joined;
}

XiString FindPathIgnoringCase(const XiString& path) {
  struct stat status {};
  if (path.IsEmpty() || ::stat(path.GetText(), &status) == 0)
    return path;
  const char* text = path.GetText();
  int32_t cut = path.GetLength();
  while (cut > 0 && text[cut - 1] != '/' && text[cut - 1] != '\\')
    --cut;
  // A path ending in a separator has no last component to match against the directory's entries.
  if (cut == path.GetLength())
    return path;
  // Keeps its separator, so the entry's name can be appended directly. Only the last component is
  // matched without case; the directory must open as spelled, or the path comes back unchanged.
  const XiString directory = path.Mid(0, cut - 1);
  const char* name = text + cut;
  DIR* folder = ::opendir(directory.IsEmpty() ? "." : directory.GetText());
  if (!folder)
    return path;
  XiString found = path;
  while (const dirent* entry = ::readdir(folder)) {
    if (::strcasecmp(entry->d_name, name) == 0) {
      // The name is copied out of the entry before closedir, which ends the entry's life.
      found = directory + XiString(entry->d_name);
      break;
    }
  }
  ::closedir(folder);
  return found;
}

void SplitPath(const XiString& path, XiString& directory, XiString& file) {
  const char* text = path.GetText();
  int32_t cut = path.GetLength();
  while (cut > 0 && text[cut - 1] != '/' && text[cut - 1] != '\\')
    --cut;
  // The path is read again after this assignment, so directory must not be the same object as
  // path. For "D:/x/y.txt" the cut is 5, giving "D:/x/" and "y.txt".
  directory = path.Mid(0, cut - 1);
  file = path.Mid(cut, path.GetLength() - 1);
}

bool IsDirectory(const XiString& path) {
  struct stat status {};
  // stat follows symbolic links, so a link to a directory counts as one; any stat failure gives
  // false.
  return ::stat(path.GetText(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::vector<XiString> SplitList(const XiString& list) {
  std::vector<XiString> entries;
  const char* text = list.GetText();
  const int32_t length = list.GetLength();
  for (int32_t start = 0;;) {
    int32_t end = start;
    while (end < length && text[end] != ';')
      ++end;
    entries.push_back(list.Mid(start, end - 1));
    // Tested after the push, so the last entry is stored even when empty. For "a;" the second
    // round starts at 2, the length, and stores an empty text before returning.
    if (end >= length)
      return entries;
    start = end + 1;
  }
}
