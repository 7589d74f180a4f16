// File names and folders of a file package, as the server sends them. A name
// is joined to the package's local folder, so it must name a place inside
// that folder: a relative path of steps separated by '/' or '\' (the server
// may run where '\' is the separator), none of them "..", with no drive
// letter and no NUL byte. The folder follows the same rules against the
// working folder, and so does the joined path (the Qt link joins the two
// without a separator). Both links check every name before a file of it is
// looked at or written, make the folders 0755 and follow no symbolic link on
// the way to a file they write. The folders a name's steps need are made
// the same way, file by file. Every check is made on the text as the server
// sent it, where both separators count; the local path is the text with
// each '\' made '/'.
//
// A package never writes over the client's own files: its cache files (with
// their working and aside copies), its logs and lock files in the working
// folder, and the files of a database the application has open (the check
// the application sets). A file that is refused or cannot be written is
// reported by name and why; the fetch writes the rest.
//
// A script's transfer (the ServerFileTransfer action) names its own folder:
// any folder, absolute or relative, made with every folder above it. The
// server's names are checked as always, and each file is written inside
// that folder's canonical path, following no link within the package.
#pragma once

#include "core/XiString.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

//! Whose choice a package's folder is: the server's (kept inside the working folder) or the
//! script's own (any folder).
enum class KRPackageFolder { Server, Script };

//! What became of one file of a package.
enum class KRPackageFileResult {
  Written,
  Unsafe,    //!< the name leaves the package's folder
  ClientOwn, //!< it names one of the client's own files
  Failed,    //!< it, or a folder on its way, cannot be created
};

//! The line a fetch reports for a file that was not written, with why: the
//! server's name of a name that leaves the package, else the local path.
XiString KRPackageFileText(KRPackageFileResult result, const XiString& name, const XiString& path);

//! The files of one fetch that were not written: each is logged once when it
//! is added, and the fetch ends with their lines.
//! A file that cannot be created does not stop the fetch: the package's other files still arrive.
class KRPackageProblems {
public:
  //! The log takes each line as it is added.
  explicit KRPackageProblems(std::function<void(const XiString& line)> log) : log_(std::move(log)) {}
  //! Adds the file's line unless it was written or has its line already.
  void Add(KRPackageFileResult result, const XiString& name, const XiString& path);
  //! The lines, one a line; empty when every file was written.
  const XiString& Text() const { return text_; }

private:
  std::function<void(const XiString& line)> log_;
  std::vector<std::string> lines_;
  XiString text_;
};

//! Sets the application's answer to whether an absolute path is a file of a
//! database it has open (unset: none is). The fetch asks it while the
//! application's thread waits for the fetch.
void KRSetOpenDatabaseCheck(std::function<bool(const std::string& absolutePath)> check);

//! Whether the file at the path is one of the client's own: a cache file, a
//! log or a lock file of the working folder, or a file of an open database.
bool KRIsClientOwnFile(const std::string& path);

//! The local form of a package path: every '\' a '/', so that the folders
//! a server names with either separator are made and written step by step.
std::string KRLocalPackagePath(std::string_view text);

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

//! Writes a package file at the joined path, replacing it, after making the
//! folders of its steps; Unsafe when the path leaves the working folder,
//! ClientOwn for a file of the client's own, Failed when a step of it is a
//! symbolic link (the file itself included) or no folder, or the file cannot
//! be created.
KRPackageFileResult KRWritePackageFile(const std::string& path, const uint8_t* data, int64_t size);

//! Makes the script's folder (empty: the working folder) and every missing folder above it;
//! false when it cannot be made or is no folder.
bool KRMakeScriptPackageFolder(const XiString& folder);

//! Writes a package file of the name (checked as KRIsSafePackageName) into the script's folder
//! (ending with '/'; empty: the working folder), replacing it, after making the folders of the
//! name's steps; Unsafe when the file would leave the folder's canonical path, ClientOwn for a
//! file of the client's own, Failed when a step of the name (the file itself included) is a
//! symbolic link or no folder, or the file cannot be created.
KRPackageFileResult KRWriteScriptPackageFile(const std::string& folder, const std::string& name, const uint8_t* data,
                                             int64_t size);
