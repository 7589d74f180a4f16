// The file layer: files and directories reached by a URL-like name whose
// scheme picks the back end ("file", "ftp", "server", ...).
//
//   name    scheme "://" rest   or   scheme ":\\" rest
//           no ':' at all, or a ':' second (a drive letter): scheme "file", rest = the name
//           any other ':'                                  : scheme "invalid"
//
// A back end registers a file maker and a directory maker under its scheme;
// XiFsCreateFile and XiFsCreateDir split the name and call the maker with the
// rest. File objects are created closed. No operation of this layer reports
// an error: failures are results (false, 0, -1, an empty handle).
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"

#include <cstdint>
#include <memory>
#include <vector>

class XiFsFileImp;
using XiFsFile = XiHandle<XiFsFileImp>;
class XiFsDirImp;
using XiFsDir = XiHandle<XiFsDirImp>;

//! Open modes of XiFsFileImp::Open, as bits.
enum XiFsOpenMode : int32_t {
  kFsRead = 1,
  kFsWrite = 2,
  kFsAppend = 4,
  kFsBinary = 8,
};

//! One entry of a directory listing.
class XiFsDirEntry {
public:
  //! The attributes of a directory entry; 0 for a file.
  static constexpr int32_t kDirectoryAttribute = 16;

  XiFsDirEntry(const XiString& name, int32_t attributes, int32_t size, int64_t time)
      : name_(name), attributes_(attributes), size_(size), time_(time) {}

  const XiString& GetName() const { return name_; }
  const int32_t& GetAttributes() const { return attributes_; }
  const int32_t& GetSize() const { return size_; }
  //! Seconds since 1970-01-01 00:00 UTC; 0 where the back end does not know it.
  const int64_t& GetTime() const { return time_; }

private:
  XiString name_;      //!< the bare entry name
  int32_t attributes_; //!< kDirectoryAttribute or 0
  int32_t size_;       //!< bytes
  int64_t time_;       //!< last modification
};

class XiFsFileImp : public XiImp {
  XI_ROOT_IDENTITY(XiFsFileImp)
public:
  //! The chunk of the generic copy.
  static constexpr int32_t kCopyChunk = 64000;

  ~XiFsFileImp() override = default;

  virtual bool Open(int32_t mode) = 0;
  virtual bool Close() = 0;
  virtual XiString GetPath() = 0;
  //! The next byte, 0 to 255; -1 at the end, on error or when not open.
  virtual int32_t ReadChar() = 0;
  virtual uint32_t Write(const void* bytes, uint32_t count) = 0;
  //! 0 at the end of the file (or when not open).
  virtual uint32_t Read(void* buffer, uint32_t count) = 0;
  virtual bool Rename(const XiString& newPath) = 0;
  virtual bool Delete() = 0;
  virtual int32_t HasError() = 0;
  virtual bool Exists() = 0;
  virtual bool IsReadOnly() = 0;
  virtual bool IsDirectory() = 0;
  virtual bool SetReadOnly(bool on) = 0;
  //! The size in bytes, -1 when it cannot be found.
  virtual int32_t GetSize() = 0;
  virtual XiString GetScheme() = 0;
  //! The generic copy onto this file: the source's CopyTo first, then (with
  //! overwrite, or when this file does not exist) the source read in chunks
  //! of kCopyChunk bytes until it gives 0, each chunk written here. A short
  //! write or a failed close deletes the partial target and answers false.
  virtual bool CopyFrom(const XiFsFile& source, bool overwrite);
  //! The source's fast path for copies; false here.
  virtual bool CopyTo(XiFsFileImp* destination, bool overwrite) { return false; }

  //! Writes the text's bytes (no terminator).
  uint32_t WriteString(const XiString& text);
};

class XiFsDirImp : public XiImp {
  XI_ROOT_IDENTITY(XiFsDirImp)
public:
  explicit XiFsDirImp(const XiString& path) : path_(path) {}
  ~XiFsDirImp() override = default;

  virtual bool Create() = 0;
  virtual bool Remove() = 0;
  //! Rebuilds the entry list from the back end.
  virtual void ReadEntries() = 0;

  //! The entries, read first when they were not read yet.
  int32_t GetCount();
  //! Reads the entries again and answers the first; null when there is none.
  const XiFsDirEntry* First();
  //! The next entry (First when nothing was read yet); null after the last.
  const XiFsDirEntry* Next();

  const XiString& GetPath() const { return path_; }

protected:
  void ClearEntries() { entries_.clear(); }
  void AddEntry(std::unique_ptr<XiFsDirEntry> entry) { entries_.push_back(std::move(entry)); }

private:
  XiString path_;
  std::vector<std::unique_ptr<XiFsDirEntry>> entries_;
  int32_t cursor_ = -1; //!< -1 until the entries were read
};

using XiFsFileMaker = XiFsFile (*)(const XiString& rest);
using XiFsDirMaker = XiFsDir (*)(const XiString& rest);

//! Splits the name into its scheme and the rest.
void XiFsSplitUrl(const XiString& name, XiString& scheme, XiString& rest);
//! A new closed file of the name's scheme; empty for an invalid or unknown scheme.
XiFsFile XiFsCreateFile(const XiString& name);
XiFsDir XiFsCreateDir(const XiString& name);
//! Set (or replace) the scheme's file or directory maker.
void XiFsRegisterFileScheme(const XiString& scheme, XiFsFileMaker maker);
void XiFsRegisterDirScheme(const XiString& scheme, XiFsDirMaker maker);
//! Forgets every scheme (at the end of the run).
void XiFsClearSchemes();

//! The files that scripts hold open (the print files of the action library).
class XiFsOpenFiles {
public:
  static void Add(const XiFsFile& file);
  static bool Contains(const XiFsFile& file);
  //! Forgets the first element holding the same object; nothing when absent.
  static void Remove(const XiFsFile& file);
  //! Closes every file in order, then empties the list (when the client closes).
  static void CloseAll();

private:
  static std::vector<XiFsFile>& Files();
};
