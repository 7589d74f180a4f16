#include "framework/files/XiFsFtpFile.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

namespace {

size_t AppendBytes(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
  return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

size_t ReadFromFile(char* data, size_t size, size_t count, void* file) {
  return std::fread(data, size, count, static_cast<std::FILE*>(file)) * size;
}

struct Upload {
  const std::string* bytes;
  size_t position = 0;
};

size_t ReadFromUpload(char* data, size_t size, size_t count, void* source) {
  auto* upload = static_cast<Upload*>(source);
  const size_t taken = std::min(size * count, upload->bytes->size() - upload->position);
  std::memcpy(data, upload->bytes->data() + upload->position, taken);
  upload->position += taken;
  return taken;
}

size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

//! Whether a failed operation never got a logged-in connection: the server could not be
//! resolved, reached or logged in to, as opposed to a refusal of the path itself.
bool IsConnectFailure(CURLcode code) {
  switch (code) {
  case CURLE_UNSUPPORTED_PROTOCOL:
  case CURLE_URL_MALFORMAT:
  case CURLE_COULDNT_RESOLVE_PROXY:
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_CONNECT:
  case CURLE_WEIRD_SERVER_REPLY:
  case CURLE_LOGIN_DENIED:
  case CURLE_OPERATION_TIMEDOUT:
  case CURLE_GOT_NOTHING:
    return true;
  default:
    return false;
  }
}

} // namespace

//! One control connection to a server, made on the first operation and kept
//! until Disconnect. Each operation resets the handle's options and runs once.
class XiFtpSession {
public:
  explicit XiFtpSession(const XiString& rest) {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    const std::string text = rest.GetText();
    const size_t slash = text.find('/');
    server_ = "ftp://" + text.substr(0, slash);
    path_ = slash == std::string::npos ? std::string("/") : text.substr(slash);
  }
  ~XiFtpSession() { Disconnect(); }

  void Disconnect() {
    if (curl_)
      curl_easy_cleanup(curl_);
    curl_ = nullptr;
  }

  bool Used() const { return used_; }
  //! Whether the last operation failed before it was logged in to the server.
  bool Unreachable() const { return unreachable_; }
  const std::string& Path() const { return path_; }

  //! The handle, set up for the url of the path (a trailing '/' asks for a directory).
  CURL* Prepare(bool directory) {
    used_ = true;
    if (!curl_)
      curl_ = curl_easy_init();
    unreachable_ = curl_ == nullptr;
    if (!curl_)
      return nullptr;
    curl_easy_reset(curl_);
    std::string url = server_ + path_;
    if (directory && url.back() != '/')
      url += '/';
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &Discard);
    return curl_;
  }

  bool Run() {
    const CURLcode code = curl_easy_perform(curl_);
    unreachable_ = IsConnectFailure(code);
    const bool ok = code == CURLE_OK;
    if (!ok)
      Disconnect(); // the next operation connects again
    return ok;
  }

  //! Fetches the path into `bytes`.
  bool Fetch(std::string& bytes, bool binary) {
    CURL* curl = Prepare(false);
    if (!curl)
      return false;
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, binary ? 0L : 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &bytes);
    return Run();
  }

  bool Store(const std::string& bytes, bool binary) {
    CURL* curl = Prepare(false);
    if (!curl)
      return false;
    Upload upload{&bytes};
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, binary ? 0L : 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadFromUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
    return Run();
  }

  //! Runs the commands on the server's root, after login; false on any refusal.
  bool Commands(std::initializer_list<std::string> commands) {
    for (const std::string& command : commands) {
      if (HasLineBreak(command))
        return false;
    }
    CURL* curl = Prepare(false);
    if (!curl)
      return false;
    curl_easy_setopt(curl, CURLOPT_URL, (server_ + "/").c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_slist* list = nullptr;
    for (const std::string& command : commands)
      list = curl_slist_append(list, command.c_str());
    curl_easy_setopt(curl, CURLOPT_QUOTE, list);
    const bool ok = Run();
    curl_slist_free_all(list);
    return ok;
  }

  //! A header query of the path: true when it is found; `size` gets its length.
  bool Query(bool directory, curl_off_t* size) {
    unreachable_ = false;
    if (HasLineBreak(path_))
      return false; // no such name on any server
    CURL* curl = Prepare(directory);
    if (!curl)
      return false;
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    if (!Run())
      return false;
    if (size)
      curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, size);
    return true;
  }

  //! The machine listing of the directory at the path.
  bool List(std::string& text) {
    if (HasLineBreak(path_))
      return false;
    CURL* curl = Prepare(true);
    if (!curl)
      return false;
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "MLSD");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
    return Run();
  }

  //! Download into or upload from a local file.
  bool Transfer(const XiString& localPath, bool upload) {
    if (HasLineBreak(path_))
      return false;
    std::FILE* file = std::fopen(localPath.GetText(), upload ? "rb" : "wb");
    if (!file)
      return false;
    CURL* curl = Prepare(false);
    if (!curl) {
      std::fclose(file);
      return false;
    }
    if (upload) {
      curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
      curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadFromFile);
      curl_easy_setopt(curl, CURLOPT_READDATA, file);
    } else {
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteToFile);
      curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
    }
    const bool ran = Run();
    const bool closed = std::fclose(file) == 0;
    return ran && closed;
  }

private:
  CURL* curl_ = nullptr;
  std::string server_; //!< "ftp://" and the server part, credentials included
  std::string path_;   //!< from the first '/' after the server
  bool used_ = false;
  bool unreachable_ = false;
};

XiFsFtpFileImp::XiFsFtpFileImp(const XiString& rest) : session_(std::make_unique<XiFtpSession>(rest)) {}

XiFsFtpFileImp::~XiFsFtpFileImp() { (void)Close(); }

void XiFsFtpFileImp::RegisterScheme() {
  XiFsRegisterFileScheme("ftp", [](const XiString& rest) { return XiFsFile(new XiFsFtpFileImp(rest)); });
  XiFsRegisterDirScheme("ftp", [](const XiString& rest) { return XiFsDir(new XiFsFtpDirImp(rest)); });
}

bool XiFsFtpFileImp::Open(int32_t mode) {
  if (open_ || !(mode & (kFsRead | kFsWrite)))
    return false;
  if (HasLineBreak(session_->Path()))
    return false;
  writing_ = !(mode & kFsRead);
  binary_ = (mode & kFsBinary) != 0;
  bytes_.clear();
  position_ = 0;
  if (writing_) {
    // Check that the server takes the file now, so that Open fails as a refused transfer does.
    if (!session_->Store(bytes_, binary_))
      return false;
  } else if (!session_->Fetch(bytes_, binary_)) {
    bytes_.clear();
    return false;
  }
  open_ = true;
  return true;
}

bool XiFsFtpFileImp::Close() {
  const bool was = open_;
  bool sent = true;
  if (open_ && writing_)
    sent = session_->Store(bytes_, binary_);
  open_ = false;
  bytes_.clear();
  session_->Disconnect();
  return was && sent;
}

XiString XiFsFtpFileImp::GetPath() { return session_->Used() ? XiString(session_->Path().c_str()) : XiString(); }

int32_t XiFsFtpFileImp::ReadChar() {
  unsigned char byte = 0;
  return Read(&byte, 1) == 1 ? byte : -1;
}

uint32_t XiFsFtpFileImp::Write(const void* bytes, uint32_t count) {
  if (!open_ || !writing_)
    return 0;
  bytes_.append(static_cast<const char*>(bytes), count);
  return count;
}

uint32_t XiFsFtpFileImp::Read(void* buffer, uint32_t count) {
  if (!open_ || writing_)
    return 0;
  const auto taken = static_cast<uint32_t>(std::min<size_t>(count, bytes_.size() - position_));
  std::memcpy(buffer, bytes_.data() + position_, taken);
  position_ += taken;
  return taken;
}

bool XiFsFtpFileImp::Rename(const XiString& newPath) {
  return session_->Commands({"RNFR " + session_->Path(), std::string("RNTO ") + newPath.GetText()});
}

bool XiFsFtpFileImp::Delete() {
  if (open_) {
    // The transfer is dropped unsent, and the file is closed with it.
    open_ = false;
    bytes_.clear();
  }
  return session_->Commands({"DELE " + session_->Path()});
}

bool XiFsFtpFileImp::Exists() { return session_->Query(false, nullptr) || session_->Query(true, nullptr); }

bool XiFsFtpFileImp::IsDirectory() { return session_->Query(true, nullptr); }

int32_t XiFsFtpFileImp::GetSize() {
  curl_off_t size = -1;
  if (!session_->Query(false, &size))
    return session_->Unreachable() ? 0 : -1;
  if (size < 0)
    return -1;
  return static_cast<int32_t>(static_cast<uint32_t>(size));
}

bool XiFsFtpFileImp::CopyFrom(const XiFsFile& source, bool overwrite) {
  if (!source || !source->GetScheme().Equals("file"))
    return false;
  if (!overwrite && Exists())
    return false;
  return session_->Transfer(source->GetPath(), true);
}

bool XiFsFtpFileImp::CopyTo(XiFsFileImp* destination, bool overwrite) {
  if (!destination || !destination->GetScheme().Equals("file"))
    return false;
  if (!overwrite && destination->Exists())
    return false;
  // The download goes to a new file beside the destination, which takes its place only once
  // the whole file arrived: a missing source or a broken transfer leaves the destination as
  // it was (absent, or with its old contents).
  const std::string target = destination->GetPath().GetText();
  std::string part = target + ".partXXXXXX";
  const int descriptor = mkstemp(part.data());
  if (descriptor < 0)
    return false;
  const mode_t mask = umask(0);
  umask(mask);
  (void)fchmod(descriptor, 0666 & ~mask);
  (void)close(descriptor);
  if (session_->Transfer(XiString(part.c_str()), false) && std::rename(part.c_str(), target.c_str()) == 0)
    return true;
  (void)std::remove(part.c_str());
  return false;
}

XiFsFtpDirImp::XiFsFtpDirImp(const XiString& rest)
    : XiFsDirImp(rest), session_(std::make_unique<XiFtpSession>(rest)) {}

XiFsFtpDirImp::~XiFsFtpDirImp() = default;

bool XiFsFtpDirImp::Create() { return session_->Commands({"MKD " + session_->Path()}); }

bool XiFsFtpDirImp::Remove() { return session_->Commands({"RMD " + session_->Path()}); }

void XiFsFtpDirImp::ReadEntries() {
  ClearEntries();
  std::string text;
  if (!session_->List(text))
    return;
  for (XiFsDirEntry& entry : XiFsFtpParseListing(text))
    AddEntry(std::make_unique<XiFsDirEntry>(std::move(entry)));
}

std::vector<XiFsDirEntry> XiFsFtpParseListing(const std::string& text) {
  // Lines of "fact=value;...; name"; the entries of the directory itself and its parent are left out.
  std::vector<XiFsDirEntry> entries;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    const size_t gap = line.find("; ");
    if (gap == std::string::npos || gap + 2 >= line.size())
      continue;
    std::string facts(1, ';');
    facts.append(line, 0, gap + 1);
    for (char& c : facts)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (facts.find(";type=cdir;") != std::string::npos || facts.find(";type=pdir;") != std::string::npos)
      continue;
    const bool folder = facts.find(";type=dir;") != std::string::npos;
    int64_t size = 0;
    const size_t at = facts.find(";size=");
    if (at != std::string::npos)
      size = std::strtoll(facts.c_str() + at + 6, nullptr, 10);
    entries.emplace_back(XiString(line.substr(gap + 2).c_str()), folder ? XiFsDirEntry::kDirectoryAttribute : 0,
                         static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(size))), 0);
  }
  return entries;
}
