#include "platform/XinSharedLibrary.h"

#include <dlfcn.h>

std::string XinSharedLibraryAlternateName(const std::string& name) {
  const std::string::size_type slash = name.rfind('/');
  const std::string::size_type fileStart = slash == std::string::npos ? 0 : slash + 1;
  return name.substr(0, fileStart) + "lib" + name.substr(fileStart) + ".so";
}

void* XinSharedLibraryLoad(const std::string& name) {
  if (name.empty())
    return nullptr; // dlopen would answer the program itself
  // Bound now, so a library with unresolved symbols fails here rather than
  // in the middle of a call; local, so its symbols do not leak into others.
  constexpr int kFlags = RTLD_NOW | RTLD_LOCAL;
  if (void* library = dlopen(name.c_str(), kFlags))
    return library;
  return dlopen(XinSharedLibraryAlternateName(name).c_str(), kFlags);
}

void* XinSharedLibraryFind(void* library, const std::string& name) {
  if (!library || name.empty())
    return nullptr;
  return dlsym(library, name.c_str());
}

void XinSharedLibraryRelease(void* library) {
  if (library)
    (void)dlclose(library);
}
