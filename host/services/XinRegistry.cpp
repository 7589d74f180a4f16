#include "host/services/XinRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>

namespace {

constexpr std::array<const char*, 4> kRootNames = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                                   "HKEY_USERS"};
constexpr char kHeader[] = "krcorvel-registry 1";

//! Names are matched by their case-folded form.
QString Folded(const QString& name) { return name.toCaseFolded(); }

bool Unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

QByteArray Encoded(const QString& text) { return text.toUtf8().toPercentEncoding(); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

//! The field decoded; false when it holds a byte that should have been encoded, a broken escape
//! or bytes that are not UTF-8.
bool Decoded(QByteArrayView field, QString* text) {
  QByteArray bytes;
  bytes.reserve(field.size());
  for (qsizetype index = 0; index < field.size(); ++index) {
    const char c = field[index];
    if (Unreserved(c)) {
      bytes.append(c);
      continue;
    }
    if (c != '%' || index + 2 >= field.size())
      return false;
    const int high = HexDigit(field[index + 1]);
    const int low = HexDigit(field[index + 2]);
    if (high < 0 || low < 0)
      return false;
    bytes.append(char(high * 16 + low));
    index += 2;
  }
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless); // a cut sequence is an error too
  *text = decoder(bytes);
  return !decoder.hasError();
}

bool DecodedNumber(QByteArrayView field, uint32_t* number) {
  if (field.isEmpty() || field.size() > 10 || (field.size() > 1 && field[0] == '0'))
    return false;
  uint64_t value = 0;
  for (const char c : field) {
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + uint64_t(c - '0');
  }
  if (value > UINT32_MAX)
    return false;
  *number = uint32_t(value);
  return true;
}

} // namespace

struct XinRegistryFile::Node {
  QString name;
  std::map<QString, std::unique_ptr<Node>> keys;    //!< by folded name
  std::map<QString, std::pair<QString, XinRegistryValue>> values; //!< by folded name: the name, the value

  Node* Find(const QString& child) const {
    const auto found = keys.find(Folded(child));
    return found == keys.end() ? nullptr : found->second.get();
  }
  int64_t Count() const {
    int64_t count = int64_t(values.size());
    for (const auto& [folded, key] : keys)
      count += 1 + key->Count();
    return count;
  }
  void WriteInto(QByteArray& out, const QByteArray& path) const {
    if (!path.isEmpty())
      out += "key " + path + '\n';
    for (const auto& [folded, entry] : values) {
      const auto& [name, value] = entry;
      if (value.kind == XinRegistryKind::Text)
        out += "text " + Encoded(name) + ' ' + Encoded(value.text) + '\n';
      else
        out += "int " + Encoded(name) + ' ' + QByteArray::number(value.number) + '\n';
    }
    for (const auto& [folded, key] : keys)
      key->WriteInto(out, path.isEmpty() ? Encoded(key->name) : path + '/' + Encoded(key->name));
  }
};

XinRegistryFile::XinRegistryFile() : root_(std::make_unique<Node>()) {}
XinRegistryFile::~XinRegistryFile() = default;
XinRegistryFile::XinRegistryFile(XinRegistryFile&&) noexcept = default;
XinRegistryFile& XinRegistryFile::operator=(XinRegistryFile&&) noexcept = default;

int64_t XinRegistryFile::Count() const { return root_->Count(); }

QByteArray XinRegistryFile::Write() const {
  QByteArray out = QByteArray(kHeader) + '\n';
  root_->WriteInto(out, QByteArray());
  return out;
}

bool XinRegistryFile::Read(const QByteArray& bytes, QString* error) {
  root_ = std::make_unique<Node>();
  int64_t line = 0;
  const auto fail = [&](const char* why) {
    root_ = std::make_unique<Node>();
    if (error)
      *error = QStringLiteral("line %1: %2").arg(line).arg(QLatin1StringView(why));
    return false;
  };
  if (!bytes.isEmpty() && !bytes.endsWith('\n'))
    return fail("the last line is not ended (the file is cut short)");
  Node* current = root_.get();
  qsizetype start = 0;
  while (start < bytes.size()) {
    ++line;
    const qsizetype end = bytes.indexOf('\n', start);
    const QByteArrayView text(bytes.constData() + start, end - start);
    start = end + 1;
    if (line == 1) {
      if (text != QByteArrayView(kHeader))
        return fail("not a registry file");
      continue;
    }
    const QList<QByteArrayView> fields = [&] {
      QList<QByteArrayView> parts;
      qsizetype from = 0;
      for (qsizetype blank; (blank = text.indexOf(' ', from)) >= 0; from = blank + 1)
        parts.append(text.sliced(from, blank - from));
      parts.append(text.sliced(from));
      return parts;
    }();
    if (fields[0] == "key") {
      if (fields.size() != 2)
        return fail("a key line holds one path");
      Node* parent = root_.get();
      const QList<QByteArrayView> names = [&] {
        QList<QByteArrayView> parts;
        qsizetype from = 0;
        for (qsizetype slash; (slash = fields[1].indexOf('/', from)) >= 0; from = slash + 1)
          parts.append(fields[1].sliced(from, slash - from));
        parts.append(fields[1].sliced(from));
        return parts;
      }();
      for (qsizetype index = 0; index < names.size(); ++index) {
        QString name;
        if (names[index].isEmpty() || !Decoded(names[index], &name))
          return fail("a key name is empty or badly encoded");
        Node* child = parent->Find(name);
        if (index + 1 < names.size()) {
          if (!child)
            return fail("a key stands before its parent");
          parent = child;
          continue;
        }
        if (child)
          return fail("a key is named twice");
        auto made = std::make_unique<Node>();
        made->name = name;
        current = made.get();
        parent->keys.emplace(Folded(name), std::move(made));
      }
      continue;
    }
    const bool isText = fields[0] == "text";
    if (!isText && fields[0] != "int")
      return fail("an unknown record");
    if (fields.size() != 3)
      return fail("a value line holds a name and a value");
    QString name;
    if (!Decoded(fields[1], &name))
      return fail("a value name is badly encoded");
    XinRegistryValue value;
    value.kind = isText ? XinRegistryKind::Text : XinRegistryKind::Integer;
    if (isText ? !Decoded(fields[2], &value.text) : !DecodedNumber(fields[2], &value.number))
      return fail(isText ? "a text is badly encoded" : "an integer is not a number from 0 to 4294967295");
    if (!current->values.emplace(Folded(name), std::pair{name, value}).second)
      return fail("a value is named twice in one key");
  }
  if (line == 0)
    return fail("not a registry file (it is empty)");
  return true;
}

// ---- the roots' files

namespace {

//! A root's registry as last read from or written to its file, and that file's identity then.
struct RootState {
  bool loaded = false;
  bool damaged = false;
  QString error;
  XinRegistryFile file;
  dev_t device = 0;
  ino_t inode = 0;
  int64_t size = -1; //!< -1: the file did not exist
  int64_t modified = 0;
};

struct Registry {
  QString folder;
  QString lastError;
  std::array<RootState, 4> roots;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

//! The file's identity; size -1 when it does not exist.
void Identify(const QString& path, RootState* state) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
    state->device = 0;
    state->inode = 0;
    state->size = -1;
    state->modified = 0;
    return;
  }
  state->device = info.st_dev;
  state->inode = info.st_ino;
  state->size = int64_t(info.st_size);
  state->modified = int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

bool Unchanged(const QString& path, const RootState& state) {
  RootState now;
  Identify(path, &now);
  return now.device == state.device && now.inode == state.inode && now.size == state.size &&
         now.modified == state.modified;
}

//! The root's registry, read again when its file changed since; null when the file is damaged.
XinRegistryFile* Load(XinRegistryRoot root) {
  Registry& registry = TheRegistry();
  registry.lastError.clear();
  RootState& state = registry.roots[size_t(root)];
  const QString path = XinRegistryFileGet(root);
  if (!state.loaded || !Unchanged(path, state)) {
    state = RootState();
    Identify(path, &state);
    state.loaded = true;
    if (state.size >= 0) {
      QFile file(path);
      QString why;
      if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
      } else if (!state.file.Read(file.readAll(), &why)) {
        // why is set by the reader
      } else {
        why.clear();
      }
      if (!why.isEmpty()) {
        state.damaged = true;
        state.error = QStringLiteral("The registry file \"%1\" cannot be read (%2); it is left as it is.")
                          .arg(path, why);
      }
    }
  }
  if (state.damaged) {
    registry.lastError = state.error;
    return nullptr;
  }
  return &state.file;
}

//! The bytes into the file through a new file beside it renamed over it: a reader sees the old
//! file or the new one whole, never a part. The file is not synced to the disk on each change (a
//! script may write thousands of values in a row); the rename keeps it whole. Empty when written.
QString WriteWhole(const QString& path, const QByteArray& bytes) {
  const QByteArray target = QFile::encodeName(path);
  const QByteArray temporary = target + ".new-" + QByteArray::number(qint64(::getpid()));
  int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 && errno == ENOENT && QDir().mkpath(QFileInfo(path).path())) // the first write makes the folder
    fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    return QString::fromLocal8Bit(std::strerror(errno));
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      break;
    done += written;
  }
  const int error = done == bytes.size() ? 0 : (errno ? errno : EIO);
  if (::close(fd) != 0 || error != 0 || ::rename(temporary.constData(), target.constData()) != 0) {
    const QString why = QString::fromLocal8Bit(std::strerror(error ? error : errno));
    (void)::unlink(temporary.constData());
    return why;
  }
  return QString();
}

//! The root's registry into its file, atomically; on a failure the registry is read again from the
//! file, which is as it was.
XinRegistryStatus Save(XinRegistryRoot root) {
  Registry& registry = TheRegistry();
  RootState& state = registry.roots[size_t(root)];
  const QString path = XinRegistryFileGet(root);
  const QString why = WriteWhole(path, state.file.Write());
  if (!why.isEmpty()) {
    state.loaded = false;
    registry.lastError =
        QStringLiteral("The registry file \"%1\" cannot be written (%2); nothing was changed.").arg(path, why);
    return XinRegistryStatus::WriteFailed;
  }
  Identify(path, &state);
  return XinRegistryStatus::Ok;
}

//! The key's node in its root's registry; status NotFound or Damaged when there is none.
XinRegistryFile::Node* NodeOf(const XinRegistryKey& key, XinRegistryStatus* status) {
  XinRegistryFile* file = Load(key.root);
  if (!file) {
    *status = XinRegistryStatus::Damaged;
    return nullptr;
  }
  XinRegistryFile::Node* node = &file->Root();
  for (const QString& name : key.path)
    if (!(node = node->Find(name))) {
      *status = XinRegistryStatus::NotFound;
      return nullptr;
    }
  *status = XinRegistryStatus::Ok;
  return node;
}

QStringList SubkeyNames(const QString& subkey) { return subkey.split(QLatin1Char('\\'), Qt::SkipEmptyParts); }

XinRegistryStatus OpenOrCreate(const XinRegistryKey& parent, const QString& subkey, bool create,
                               XinRegistryKey* key) {
  XinRegistryStatus status;
  XinRegistryFile::Node* node = NodeOf(parent, &status);
  if (!node)
    return status;
  XinRegistryKey reached = parent;
  bool made = false;
  for (const QString& name : SubkeyNames(subkey)) {
    XinRegistryFile::Node* child = node->Find(name);
    if (!child) {
      if (!create)
        return XinRegistryStatus::NotFound;
      auto fresh = std::make_unique<XinRegistryFile::Node>();
      fresh->name = name;
      child = fresh.get();
      node->keys.emplace(Folded(name), std::move(fresh));
      made = true;
    }
    reached.path.append(child->name);
    node = child;
  }
  if (made && (status = Save(parent.root)) != XinRegistryStatus::Ok)
    return status;
  *key = reached;
  return XinRegistryStatus::Ok;
}

} // namespace

bool XinRegistryRootFind(const QString& name, XinRegistryRoot* root) {
  for (size_t index = 0; index < kRootNames.size(); ++index)
    if (name == QLatin1StringView(kRootNames[index])) {
      *root = XinRegistryRoot(index);
      return true;
    }
  return false;
}

const char* XinRegistryRootName(XinRegistryRoot root) { return kRootNames[size_t(root)]; }

void XinRegistryFolderSet(const QString& folder) {
  Registry& registry = TheRegistry();
  registry.folder = folder;
  registry.roots = {}; // another folder, other files
}

QString XinRegistryFolderGet() {
  const Registry& registry = TheRegistry();
  if (!registry.folder.isEmpty())
    return registry.folder;
  return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/registry");
}

QString XinRegistryFileGet(XinRegistryRoot root) {
  return XinRegistryFolderGet() + QLatin1Char('/') + QLatin1StringView(XinRegistryRootName(root)) +
         QStringLiteral(".registry");
}

QString XinRegistryLastError() { return TheRegistry().lastError; }

XinRegistryStatus XinRegistryKeyOpen(const XinRegistryKey& parent, const QString& subkey, XinRegistryKey* key) {
  return OpenOrCreate(parent, subkey, false, key);
}

XinRegistryStatus XinRegistryKeyCreate(const XinRegistryKey& parent, const QString& subkey, XinRegistryKey* key) {
  return OpenOrCreate(parent, subkey, true, key);
}

XinRegistryStatus XinRegistryValueRead(const XinRegistryKey& key, const QString& name, XinRegistryValue* value) {
  XinRegistryStatus status;
  const XinRegistryFile::Node* node = NodeOf(key, &status);
  if (!node)
    return status;
  const auto found = node->values.find(Folded(name));
  if (found == node->values.end())
    return XinRegistryStatus::NotFound;
  *value = found->second.second;
  return XinRegistryStatus::Ok;
}

XinRegistryStatus XinRegistryValueWrite(const XinRegistryKey& key, const QString& name,
                                        const XinRegistryValue& value) {
  XinRegistryStatus status;
  XinRegistryFile::Node* node = NodeOf(key, &status);
  if (!node)
    return status;
  auto& entry = node->values[Folded(name)];
  if (entry.first.isEmpty())
    entry.first = name; // a value keeps the case it was made with
  entry.second = value;
  return Save(key.root);
}

XinRegistryStatus XinRegistryKeyDelete(const XinRegistryKey& parent, const QString& subkey) {
  XinRegistryKey target;
  XinRegistryStatus status = XinRegistryKeyOpen(parent, subkey, &target);
  if (status != XinRegistryStatus::Ok)
    return status;
  if (target.path.isEmpty())
    return XinRegistryStatus::Refused;
  XinRegistryKey above = target;
  const QString name = above.path.takeLast();
  XinRegistryFile::Node* node = NodeOf(above, &status);
  if (!node)
    return status;
  const auto found = node->keys.find(Folded(name));
  if (!found->second->keys.empty())
    return XinRegistryStatus::Refused;
  node->keys.erase(found);
  return Save(parent.root);
}

XinRegistryStatus XinRegistryValueDelete(const XinRegistryKey& key, const QString& name) {
  XinRegistryStatus status;
  XinRegistryFile::Node* node = NodeOf(key, &status);
  if (!node)
    return status;
  if (node->values.erase(Folded(name)) == 0)
    return XinRegistryStatus::NotFound;
  return Save(key.root);
}
