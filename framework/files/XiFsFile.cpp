#include "framework/files/XiFsFile.h"

#include <cstring>
#include <vector>

XI_DEFINE_IDENTITY(XiFsFileImp)
XI_DEFINE_IDENTITY(XiFsDirImp)

namespace {

struct SchemeHandler {
  XiString name;
  XiFsFileMaker fileMaker = nullptr;
  XiFsDirMaker dirMaker = nullptr;
};

std::vector<SchemeHandler>& Schemes() {
  static std::vector<SchemeHandler> schemes;
  return schemes;
}

//! The scheme's record (case counts); made and appended when missing.
SchemeHandler& HandlerFor(const XiString& scheme) {
  for (SchemeHandler& handler : Schemes()) {
    if (handler.name.Equals(scheme))
      return handler;
  }
  Schemes().push_back(SchemeHandler{scheme});
  return Schemes().back();
}

const SchemeHandler* FindHandler(const XiString& name, XiString& rest) {
  XiString scheme;
  XiFsSplitUrl(name, scheme, rest);
  for (const SchemeHandler& handler : Schemes()) {
    if (handler.name.Equals(scheme))
      return &handler;
  }
  return nullptr; // "invalid" is never registered
}

} // namespace

void XiFsSplitUrl(const XiString& name, XiString& scheme, XiString& rest) {
  const char* text = name.GetText();
  const char* colon = std::strchr(text, ':');
  const auto index = colon ? static_cast<int32_t>(colon - text) : -1;
  if (index < 0 || index == 1) {
    scheme = "file";
    rest = name;
    return;
  }
  if (std::strncmp(colon, "://", 3) != 0 && std::strncmp(colon, ":\\\\", 3) != 0) {
    scheme = "invalid";
    rest = name;
    return;
  }
  scheme = name.Mid(0, index - 1); // the end is inclusive
  rest = XiString(colon + 3);
}

XiFsFile XiFsCreateFile(const XiString& name) {
  XiString rest;
  const SchemeHandler* handler = FindHandler(name, rest);
  return handler && handler->fileMaker ? handler->fileMaker(rest) : XiFsFile();
}

XiFsDir XiFsCreateDir(const XiString& name) {
  XiString rest;
  const SchemeHandler* handler = FindHandler(name, rest);
  return handler && handler->dirMaker ? handler->dirMaker(rest) : XiFsDir();
}

void XiFsRegisterFileScheme(const XiString& scheme, XiFsFileMaker maker) { HandlerFor(scheme).fileMaker = maker; }

void XiFsRegisterDirScheme(const XiString& scheme, XiFsDirMaker maker) { HandlerFor(scheme).dirMaker = maker; }

void XiFsClearSchemes() { Schemes().clear(); }

bool XiFsFileImp::CopyFrom(const XiFsFile& source, bool overwrite) {
  if (!source)
    return false;
  if (source->CopyTo(this, overwrite))
    return true;
  if (!overwrite && Exists())
    return false;
  if (!source->Open(kFsRead | kFsBinary))
    return false;
  if (!Open(kFsWrite | kFsBinary)) {
    (void)source->Close(); // the copy failed already
    return false;
  }
  // Every write and the closing of the target count: a short write (a full
  // disk) or a failed close deletes the partial target and fails the copy.
  std::vector<char> buffer(kCopyChunk);
  bool written = true;
  for (;;) {
    const uint32_t count = source->Read(buffer.data(), kCopyChunk);
    if (count == 0)
      break;
    if (Write(buffer.data(), count) != count) {
      written = false;
      break;
    }
  }
  (void)source->Close();
  written = Close() && written;
  if (!written)
    (void)Delete();
  return written;
}

uint32_t XiFsFileImp::WriteString(const XiString& text) {
  return Write(text.GetText(), static_cast<uint32_t>(text.GetLength()));
}

int32_t XiFsDirImp::GetCount() {
  if (cursor_ < 0) {
    ReadEntries();
    cursor_ = 0;
  }
  return static_cast<int32_t>(entries_.size());
}

const XiFsDirEntry* XiFsDirImp::First() {
  ReadEntries();
  cursor_ = 0;
  return Next();
}

const XiFsDirEntry* XiFsDirImp::Next() {
  if (cursor_ < 0)
    return First();
  if (cursor_ >= static_cast<int32_t>(entries_.size()))
    return nullptr;
  return entries_[static_cast<size_t>(cursor_++)].get();
}

std::vector<XiFsFile>& XiFsOpenFiles::Files() {
  static std::vector<XiFsFile> files;
  return files;
}

void XiFsOpenFiles::Add(const XiFsFile& file) { Files().push_back(file); }

bool XiFsOpenFiles::Contains(const XiFsFile& file) {
  for (const XiFsFile& held : Files()) {
    if (held.Get() == file.Get())
      return true;
  }
  return false;
}

void XiFsOpenFiles::Remove(const XiFsFile& file) {
  auto& files = Files();
  for (auto it = files.begin(); it != files.end(); ++it) {
    if (it->Get() == file.Get()) {
      files.erase(it);
      return;
    }
  }
}

void XiFsOpenFiles::CloseAll() {
  std::vector<XiFsFile> files;
  files.swap(Files());
  for (const XiFsFile& file : files)
    (void)file->Close();
}
