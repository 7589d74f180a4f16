// The FTP back end of the file layer (scheme "ftp"), over libcurl. A name
// carries, after "ftp://", the server with an optional user, password and port,
// then the path on the server: ftp://user:password@host:port/dir/a.txt.
//
// An object connects on its first operation and stays connected until Close
// of a file or its destruction; every query asks the server anew. A file is
// open either for reading (the whole file is fetched at Open) or for writing
// (the bytes are sent at Close). The name, and so the password, never reaches
// a log or a shared buffer; paths holding a line break are refused, so that no
// name can add a command to the control connection.
#pragma once

#include "framework/files/XiFsFile.h"

#include <memory>
#include <string>
#include <vector>

class XiFtpSession;

class XiFsFtpFileImp : public XiFsFileImp {
public:
  //! `rest` is the name after "ftp://".
  explicit XiFsFtpFileImp(const XiString& rest);
  ~XiFsFtpFileImp() override;

  //! Registers the FTP file and directory makers under "ftp".
  static void RegisterScheme();

  //! Read (bit 1) or else write (bit 2); append alone fails; binary with bit 8.
  bool Open(int32_t mode) override;
  //! Sends what was written; disconnects; false when it was not open or the upload failed.
  bool Close() override;
  //! The path on the server; empty until the object has connected once.
  XiString GetPath() override;
  int32_t ReadChar() override;
  uint32_t Write(const void* bytes, uint32_t count) override;
  uint32_t Read(void* buffer, uint32_t count) override;
  //! `newPath` is a path on the server, not a URL.
  bool Rename(const XiString& newPath) override;
  //! An open transfer is dropped (and the file no longer open) before the delete.
  bool Delete() override;
  int32_t HasError() override { return 0; }
  bool Exists() override;
  bool IsReadOnly() override { return false; }
  bool IsDirectory() override;
  bool SetReadOnly(bool) override { return false; }
  //! 0 when the server cannot be reached or logged in to, -1 when the file is not found.
  int32_t GetSize() override;
  XiString GetScheme() override { return "ftp"; }
  //! Upload from a disk file; no other source.
  bool CopyFrom(const XiFsFile& source, bool overwrite) override;
  //! Download onto a disk file, through a new file beside it that replaces it only once whole;
  //! other targets go through the generic copy.
  bool CopyTo(XiFsFileImp* destination, bool overwrite) override;

private:
  std::unique_ptr<XiFtpSession> session_;
  bool open_ = false;
  bool writing_ = false;
  bool binary_ = false;
  std::string bytes_;  //!< the fetched file, or what was written so far
  size_t position_ = 0;
};

class XiFsFtpDirImp : public XiFsDirImp {
public:
  explicit XiFsFtpDirImp(const XiString& rest);
  ~XiFsFtpDirImp() override;

  bool Create() override;
  bool Remove() override;
  //! A path that is no directory on the server (or no server) gives no entries.
  void ReadEntries() override;

private:
  std::unique_ptr<XiFtpSession> session_;
};

//! The entries of a machine listing (MLSD) of the server, the directory
//! itself and its parent left out; lines without a name are skipped.
std::vector<XiFsDirEntry> XiFsFtpParseListing(const std::string& text);
