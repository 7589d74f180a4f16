// The disk back end of the file layer (scheme "file"): a file is a buffered
// standard stream over the path as the caller gave it (relative paths are
// taken against the current directory); a directory lists its folders first,
// then its plain files, "." and ".." among the folders.
#pragma once

#include "framework/files/XiFsFile.h"

#include <cstdio>

class XiFsDiskFileImp : public XiFsFileImp {
public:
  explicit XiFsDiskFileImp(const XiString& path) : path_(path) {}
  //! Closes an open stream first.
  ~XiFsDiskFileImp() override;

  //! Registers the disk file and directory makers under "file".
  static void RegisterScheme();

  //! The first of read, write, append picks the mode; binary adds "b".
  bool Open(int32_t mode) override;
  bool Close() override;
  XiString GetPath() override { return path_; }
  int32_t ReadChar() override;
  uint32_t Write(const void* bytes, uint32_t count) override;
  uint32_t Read(void* buffer, uint32_t count) override;
  //! The object keeps its old path.
  bool Rename(const XiString& newPath) override;
  bool Delete() override;
  int32_t HasError() override;
  bool Exists() override;
  //! Not writable: a missing file reads as read-only too.
  bool IsReadOnly() override;
  bool IsDirectory() override;
  //! Sets or clears every write permission; failures are ignored.
  bool SetReadOnly(bool on) override;
  int32_t GetSize() override;
  XiString GetScheme() override { return "file"; }
  //! Between two disk files CopyDiskFile; from any other source the generic copy.
  bool CopyFrom(const XiFsFile& source, bool overwrite) override;

private:
  XiString path_;
  std::FILE* stream_ = nullptr;
};

//! Copies one disk file onto another with the kernel's copy where it can (as cp does): the
//! target gets the source's permissions; an existing target only with overwrite, never the
//! source itself or anything but a plain file. A copy that fails part way (a full disk)
//! removes its partial target.
bool CopyDiskFile(const char* from, const char* to, bool overwrite);

class XiFsDiskDirImp : public XiFsDirImp {
public:
  using XiFsDirImp::XiFsDirImp;

  bool Create() override;
  //! Empty directories only.
  bool Remove() override;
  //! A directory that cannot be opened reads as empty. The current directory
  //! is never changed: entries are read relative to the open directory.
  void ReadEntries() override;
};
