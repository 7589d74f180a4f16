// Shared objects that scripts name: loaded at run time by file name, searched
// for entry points by name, and kept loaded for the life of the process.
//
// A name is tried as given first (a path, or a file name that the dynamic
// loader searches for), then in the form libraries carry on this system: the
// "lib" prefix on its file part and the ".so" suffix, so "dir/name" becomes
// "dir/libname.so" and "name" becomes "libname.so". A library that a part of
// the program loads for a while only is given back with XinSharedLibraryRelease.
#pragma once

#include <string>

//! The second form loading tries: "lib" before the file part, ".so" after it.
[[nodiscard]] std::string XinSharedLibraryAlternateName(const std::string& name);

//! The loaded library of the name, or null when no form of the name loads.
//! The library stays loaded until XinSharedLibraryRelease (scripts never release theirs).
[[nodiscard]] void* XinSharedLibraryLoad(const std::string& name);

//! The address of the entry point of the name; null when the library is null
//! or has no such entry.
[[nodiscard]] void* XinSharedLibraryFind(void* library, const std::string& name);

//! Gives the library back to the loader (nothing for null); its entry points are then invalid.
void XinSharedLibraryRelease(void* library);
