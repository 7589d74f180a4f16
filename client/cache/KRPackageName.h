// File names and folders of a file package, as the server sends them. A name
// is joined to the package's local folder, so it must name a place inside
// that folder: a relative path of steps separated by '/' or '\' (the server
// may run where '\' is the separator), none of them "..", with no drive
// letter and no NUL byte. The folder follows the same rules against the
// working folder, and so does the joined path (the Qt link joins the two
// without a separator). Both links check every name before a file of it is
// looked at or written, make the folders 0755 and follow no symbolic link on
// the way to a file they write.
//
// A script's transfer (the ServerFileTransfer action) names its own folder:
// any folder, absolute or relative, made with every folder above it. The
// server's names are checked as always, and each file is written inside
// that folder's canonical path, following no link within the package.
#pragma once

#include "core/XiString.h"

#include <cstdint>
#include <string>

//! Whose choice a package's folder is: the server's (kept inside the working folder) or the
//! script's own (any folder).
enum class KRPackageFolder { Server, Script };

//! Whether the name stays inside the package's folder.
bool KRIsSafePackageName(const XiString& name);

//! Whether the folder (empty: the working folder) stays inside the working folder.
bool KRIsSafePackageFolder(const XiString& folder);

//! The text a fetch ends with for a name that leaves the package.
XiString KRUnsafePackageNameText(const XiString& name);

//! The text a fetch ends with for a folder that leaves the working folder.
XiString KRUnsafePackageFolderText(const XiString& folder);

//! The text a fetch ends with when the server does not answer its request.
XiString KRPackageNoReplyText(const XiString& package);

//! Makes the checked folder and every missing folder above it (0755), step
//! by step; false when a step is a symbolic link or no folder, or cannot be made.
bool KRMakePackageFolder(const XiString& folder);

//! Writes a package file at the joined path, replacing it; false when the path
//! leaves the working folder, a step of it is a symbolic link (the file itself
//! included) or the file cannot be created.
bool KRWritePackageFile(const std::string& path, const uint8_t* data, int64_t size);

//! Makes the script's folder (empty: the working folder) and every missing folder above it;
//! false when it cannot be made or is no folder.
bool KRMakeScriptPackageFolder(const XiString& folder);

//! Writes a package file of the name (checked as KRIsSafePackageName) into the script's folder
//! (ending with '/'; empty: the working folder), replacing it; false when the file would leave
//! the folder's canonical path, a step of the name (the file itself included) is a symbolic link
//! or the file cannot be created.
bool KRWriteScriptPackageFile(const std::string& folder, const std::string& name, const uint8_t* data, int64_t size);
