// Files and folders on the application server: the back end of the file
// layer's scheme "server" (framework/files/XiFsFile.h). Every operation is one
// request through the server link's RoundTrip (XiBrServerLink.h); the client keeps only the
// path, the number the server gave the open file and a read-ahead buffer.
//
//   Open        4750 { 4007 path, 4756 long mode }       4008 long: the server's handle
//   Close       4752 long handle                          4702
//   Write       4754 { 4008 handle, 4009 bytes }          4585 long: bytes written
//   Read block  4753 { 4008 handle, 4585 long 4096 }      4009 bytes (0 bytes: the end)
//   Rename      4762 { 4007 path, 4763 new path }         4702
//   Delete      4755 string path                          4702
//   Exists      4751 { 4008 path, 4757 path }             4757 bool
//   IsReadOnly  4751 { 4008 path, 4758 path }             4758 bool
//   IsDirectory 4751 { 4008 path, 4759 path }             4759 bool
//   SetReadOnly 4765 { 4007 path, 4532 bool }             4702
//   GetSize     4766 string path                          4702 long (none: -1)
//   Folders     4760 create, 4761 remove: string path     4702
//   Listing     4764 string path                          4709 bytes: the listing block
//
// Listing block, little-endian:
//
//   +0  u32 count            then count entries, each:
//   +0  u8  directory flag (signed; non-zero: a folder)   +1  3 bytes reserved
//   +4  i32 size             +8  i64 modification time (seconds since 1970 UTC)
//   +16 i32 name length n    +20 n bytes of name, no terminator; the next entry follows
//
// A block longer than the 4096-byte buffer is refused (the file then reports
// an error), a listing entry that does not lie wholly inside its block ends
// the listing, and entry names that are not bare names (empty, "." or "..",
// with a separator or a NUL) are left out, since callers join them to folders.
#pragma once

#include "framework/files/XiFsFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class XiFsServerFileImp : public XiFsFileImp {
  XI_CHAINED_IDENTITY(XiFsServerFileImp, XiFsFileImp)
public:
  static constexpr uint32_t kBufferSize = 4096;
  static constexpr const char* kScheme = "server";

  explicit XiFsServerFileImp(const XiString& path) : path_(path) {}
  //! Closes the file first: a file still open is closed on the server too.
  ~XiFsServerFileImp() override;

  //! Registers the file and folder makers under the scheme "server".
  static void RegisterScheme();

  bool Open(int32_t mode) override;
  bool Close() override;
  XiString GetPath() override { return path_; }
  int32_t ReadChar() override;
  uint32_t Write(const void* bytes, uint32_t count) override;
  //! What was buffered, then at most one block from the server.
  uint32_t Read(void* buffer, uint32_t count) override;
  bool Rename(const XiString& newPath) override;
  bool Delete() override;
  //! 1 once the server sent a block larger than the buffer; else 0.
  int32_t HasError() override { return blockRefused_ ? 1 : 0; }
  bool Exists() override { return Query(4757); }
  bool IsReadOnly() override { return Query(4758); }
  bool IsDirectory() override { return Query(4759); }
  bool SetReadOnly(bool on) override;
  int32_t GetSize() override;
  XiString GetScheme() override { return kScheme; }

  int32_t GetServerHandle() const { return handle_; }
  uint32_t GetBufferedCount() const { return buffered_; }

private:
  //! One of the three queries (4757, 4758, 4759).
  bool Query(int32_t id);
  //! Takes up to count bytes from the buffer.
  uint32_t TakeBuffered(uint8_t* target, uint32_t count);

  XiString path_;
  int32_t handle_ = 0;      //!< the server's number of the open file; 0 closed
  uint8_t buffer_[kBufferSize] = {};
  uint32_t buffered_ = 0;   //!< bytes of the buffer not handed out yet
  uint32_t position_ = 0;   //!< offset of the next of them
  bool blockRefused_ = false;
};

class XiFsServerDirImp : public XiFsDirImp {
  XI_CHAINED_IDENTITY(XiFsServerDirImp, XiFsDirImp)
public:
  explicit XiFsServerDirImp(const XiString& path) : XiFsDirImp(path) {}
  ~XiFsServerDirImp() override = default;

  bool Create() override;
  bool Remove() override;
  //! Lists the folder again, in the server's order.
  void ReadEntries() override;

  //! The entries of a listing block, as far as they lie inside it.
  static std::vector<std::unique_ptr<XiFsDirEntry>> ParseListing(const uint8_t* bytes, size_t size);
  //! Whether the server's name may stand as an entry: a bare name, not "." or "..".
  static bool IsBareName(const XiString& name);
};
