// Path normalisation: brings a file path into one form before it is compared,
// split or opened.
//
// Paths are Latin-1 byte strings in the Windows manner: "\" or "/" separate
// components, and a drive prefix such as "D:" is an ordinary first component.
// ToForwardSlashes and JoinPath work on the text alone; FindPathIgnoringCase
// asks the file system.
#pragma once

#include "core/XiString.h"

#include <vector>

//! A copy of the path with every "\" replaced by "/"; nothing else changes.
XiString ToForwardSlashes(const XiString& path);

//! The path in forward-slash form with "." and ".." components resolved.
//! A ".." that would climb above the first component gives the empty text.
//! Empty components between two "/" are kept, a trailing "/" is dropped, and
//! an absolute path (one that begins with "/") comes out with exactly one
//! leading "/".
XiString JoinPath(const XiString& path);

//! The path of an existing file: the path itself when it names one, else the
//! first entry of its directory whose name equals the last component
//! ignoring letter case (files of projects made where names ignore case);
//! the path unchanged when neither exists.
XiString FindPathIgnoringCase(const XiString& path);

//! Splits the path after its last "/" or "\": the directory keeps the
//! separator, the file is the rest; without a separator the directory is empty.
void SplitPath(const XiString& path, XiString& directory, XiString& file);

//! True when the path names an existing directory.
bool IsDirectory(const XiString& path);

//! The entries of a ";"-separated list, in order. Every entry counts, also an
//! empty one and the one after the last ";": "a;" gives "a" and "", and the
//! empty list one empty entry.
std::vector<XiString> SplitList(const XiString& list);
