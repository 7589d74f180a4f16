#include "host/services/XinRegistry.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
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

//! The shortest time between two writes of a root's file while changes keep coming.
constexpr int64_t kBatchInterval = 100;
constexpr int64_t kNever = INT64_MIN / 2;

int64_t Now() { return QDeadlineTimer::current().deadline(); }

//! A root's registry as last read from or written to its file, and that file's identity then.
struct RootState {
  bool loaded = false;
  bool damaged = false;
  bool batchOpen = false; //!< further changes wait for the batch's write
  bool pending = false;   //!< changed since the file was last written
  int64_t writtenAt = kNever; //!< when the file was last written, in the steady clock's milliseconds
  QByteArray written; //!< the file's bytes as last read or written
  QString error;
  QString path; //!< the file this state was read from: the folder's default may change at the end
  XinRegistryFile file;
  QStringList walkedPath; //!< the path last walked in file (a script writes one key's values in a row)
  XinRegistryFile::Node* walked = nullptr; //!< its key; the nodes stay where they are until a key is deleted
  dev_t device = 0;
  ino_t inode = 0;
  int64_t size = -1; //!< -1: the file did not exist
  int64_t modified = 0;
};

struct Registry {
  QString folder;
  QString lastError;
  QString flushError; //!< why a batch written when the event loop turned could not be, until reported
  bool flushQueued = false;
  uint64_t flushTurn = 0; //!< the queued write's number: a write queued before an earlier flush does nothing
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

//! The key of the path below the node; null when one of its keys is missing.
XinRegistryFile::Node* Walk(XinRegistryFile::Node& root, const QStringList& path) {
  XinRegistryFile::Node* node = &root;
  for (const QString& name : path)
    if (!(node = node->Find(name)))
      return nullptr;
  return node;
}

bool SameEntry(const std::pair<QString, XinRegistryValue>& one, const std::pair<QString, XinRegistryValue>& other) {
  return one.first == other.first && one.second.kind == other.second.kind && one.second.text == other.second.text &&
         one.second.number == other.second.number;
}

//! Makes in `target` what made the key `from` into the key `to` (keys and values set, added and
//! deleted); a key that `target` no longer has takes nothing of it.
void ApplyDifferences(const XinRegistryFile::Node& from, const XinRegistryFile::Node& to,
                      XinRegistryFile::Node& target) {
  for (const auto& [folded, entry] : to.values) {
    const auto found = from.values.find(folded);
    if (found == from.values.end() || !SameEntry(found->second, entry))
      target.values[folded] = entry;
  }
  for (const auto& [folded, entry] : from.values)
    if (!to.values.count(folded))
      target.values.erase(folded);
  static const XinRegistryFile::Node kNone;
  for (const auto& [folded, key] : to.keys) {
    const auto found = from.keys.find(folded);
    auto& kept = target.keys[folded];
    if (!kept && found != from.keys.end()) {
      target.keys.erase(folded); // deleted here: it stays deleted
      continue;
    }
    if (!kept) {
      kept = std::make_unique<XinRegistryFile::Node>();
      kept->name = key->name;
    }
    ApplyDifferences(found == from.keys.end() ? kNone : *found->second, *key, *kept);
  }
  for (const auto& [folded, key] : from.keys)
    if (!to.keys.count(folded))
      target.keys.erase(folded);
}

//! A batch whose file another writer changed before the batch was written: the batch's registry
//! takes what that writer changed since the batch's last write, as the later change, and the
//! batch stays to be written over that writer's file.
void Merge(RootState& before, RootState* state) {
  XinRegistryFile base;
  QString why;
  (void)base.Read(before.written, &why); // bytes this registry wrote itself
  ApplyDifferences(base.Root(), state->file.Root(), before.file.Root());
  state->file = std::move(before.file);
  state->pending = true;
}

//! Reads the root's registry from the file of the path again when that file changed since it was
//! last read or written; the changes waiting for their batch's write are merged into it.
void Refresh(RootState& state, const QString& path) {
  if (!state.loaded || !Unchanged(path, state)) {
    RootState before = std::move(state);
    state = RootState();
    state.batchOpen = before.batchOpen;
    state.writtenAt = before.writtenAt;
    state.path = path;
    Identify(path, &state);
    state.loaded = true;
    if (state.size >= 0) {
      QFile file(path);
      QString why;
      if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString();
      } else if (!state.file.Read(state.written = file.readAll(), &why)) {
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
    if (!state.damaged && before.pending)
      Merge(before, &state);
  }
}

//! The root's registry, read again when its file changed since; null when the file is damaged. A
//! change made while the root's batch is open does not look at the file (a script may write
//! thousands of values in a row): the batch's write takes another writer's changes first.
XinRegistryFile* Load(XinRegistryRoot root, bool changing) {
  Registry& registry = TheRegistry();
  registry.lastError.clear();
  RootState& state = registry.roots[size_t(root)];
  if (!(changing && state.batchOpen && state.loaded))
    Refresh(state, XinRegistryFileGet(root));
  if (state.damaged) {
    registry.lastError = state.error;
    return nullptr;
  }
  return &state.file;
}


//! Makes the folder's entries (a rename done in it) last across a crash of the system.
void SyncFolder(const QByteArray& file) {
  const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(file)).path());
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  (void)::fsync(fd); // the file is in place already; a folder that cannot be synced keeps the old entry at worst
  ::close(fd);
}

//! The bytes into the file through a new file beside it, synced to the disk and renamed over it:
//! a reader, and the file after a crash of the system, holds the old bytes or the new ones whole,
//! never a part. Empty when written.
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
  int error = done == bytes.size() ? 0 : (errno ? errno : EIO);
  if (error == 0 && ::fsync(fd) != 0)
    error = errno;
  if (::close(fd) != 0 || error != 0 || ::rename(temporary.constData(), target.constData()) != 0) {
    const QString why = QString::fromLocal8Bit(std::strerror(error ? error : errno));
    (void)::unlink(temporary.constData());
    return why;
  }
  SyncFolder(target);
  return QString();
}

//! The root's registry into its file, atomically; on a failure the registry is read again from the
//! file, which is as it was, and why is set.
bool WriteRoot(XinRegistryRoot root, QString* why) {
  RootState& state = TheRegistry().roots[size_t(root)];
  const QString path = state.path.isEmpty() ? XinRegistryFileGet(root) : state.path;
  state.pending = false;
  state.written = state.file.Write();
  const QString error = WriteWhole(path, state.written);
  if (!error.isEmpty()) {
    state.loaded = false;
    *why = QStringLiteral("The registry file \"%1\" cannot be written (%2)").arg(path, error);
    return false;
  }
  Identify(path, &state);
  state.writtenAt = Now();
  return true;
}

//! Writes every root changed since its file was last written and ends the batches. Empty, or why
//! a root's file could not be written (its changes since the last write are then not kept).
QString FlushRoots() {
  Registry& registry = TheRegistry();
  registry.flushQueued = false;
  QString failure;
  for (size_t index = 0; index < registry.roots.size(); ++index) {
    RootState& state = registry.roots[index];
    state.batchOpen = false;
    if (!state.pending)
      continue;
    // Another writer's changes since the batch's last write are taken first.
    Refresh(state, state.path.isEmpty() ? XinRegistryFileGet(XinRegistryRoot(index)) : state.path);
    if (state.damaged) {
      if (failure.isEmpty())
        failure = state.error + QStringLiteral(" The values changed since it was last read were not kept.");
      continue;
    }
    QString why;
    if (!WriteRoot(XinRegistryRoot(index), &why) && failure.isEmpty())
      failure = why + QStringLiteral("; the values changed since it was last written were not kept.");
  }
  return failure;
}

//! The batches written now; a failure is reported by the next operation.
void FlushForLater() {
  const QString failure = FlushRoots();
  if (!failure.isEmpty())
    TheRegistry().flushError = failure;
}

//! The batch written when the event loop turns.
void FlushQueued() {
  if (TheRegistry().flushQueued)
    FlushForLater();
}

//! True where a batch can wait for the event loop: a running application's own thread.
bool CanBatch() {
  const QCoreApplication* application = QCoreApplication::instance();
  return application && QThread::currentThread() == application->thread();
}

//! The batch's write after the delay (0: when the event loop next turns), and at the program's end
//! (its normal end and its exit both) if the loop never turns again.
void QueueFlush(int64_t delay) {
  Registry& registry = TheRegistry();
  if (registry.flushQueued)
    return;
  registry.flushQueued = true;
  const uint64_t turn = ++registry.flushTurn;
  static const bool hooked = [] {
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { FlushQueued(); });
    std::atexit([] { FlushQueued(); });
    return true;
  }();
  (void)hooked;
  QTimer::singleShot(std::chrono::milliseconds(delay), QCoreApplication::instance(), [turn] {
    if (turn == TheRegistry().flushTurn)
      FlushQueued();
  });
}

//! Stores the root's changed registry (a script may write thousands of values in a row, and each
//! write rewrites the whole file). The first change of a batch is written at once, so a file that
//! cannot be written is reported by the change that found it; the changes that follow it before
//! the event loop turns are written together when it turns. A change within kBatchInterval of the
//! file's last write opens a batch that is written when that time is up, so changes between turns
//! of the loop rewrite the file a few times a second at most.
XinRegistryStatus Save(XinRegistryRoot root) {
  Registry& registry = TheRegistry();
  RootState& state = registry.roots[size_t(root)];
  if (state.batchOpen) {
    state.pending = true;
    return XinRegistryStatus::Ok;
  }
  const int64_t wait = state.writtenAt + kBatchInterval - Now();
  if (wait > 0 && CanBatch()) {
    state.pending = true;
    state.batchOpen = true;
    QueueFlush(wait);
    return XinRegistryStatus::Ok;
  }
  QString why;
  if (!WriteRoot(root, &why)) {
    registry.lastError = why + QStringLiteral("; nothing was changed.");
    return XinRegistryStatus::WriteFailed;
  }
  if (CanBatch()) {
    state.batchOpen = true;
    QueueFlush(0);
  }
  return XinRegistryStatus::Ok;
}

//! WriteFailed, once, when the last batch could not be written; the operation is then not done.
bool FlushFailed(XinRegistryStatus* status) {
  Registry& registry = TheRegistry();
  if (registry.flushError.isEmpty())
    return false;
  registry.lastError = registry.flushError;
  registry.flushError.clear();
  *status = XinRegistryStatus::WriteFailed;
  return true;
}

//! The key's node in its root's registry, for a change or for a read; status NotFound or Damaged
//! when there is none.
XinRegistryFile::Node* NodeOf(const XinRegistryKey& key, XinRegistryStatus* status, bool changing) {
  XinRegistryFile* file = Load(key.root, changing);
  if (!file) {
    *status = XinRegistryStatus::Damaged;
    return nullptr;
  }
  RootState& state = TheRegistry().roots[size_t(key.root)];
  if (!state.walked || state.walkedPath != key.path) {
    state.walked = Walk(file->Root(), key.path);
    state.walkedPath = key.path;
  }
  *status = state.walked ? XinRegistryStatus::Ok : XinRegistryStatus::NotFound;
  return state.walked;
}

QStringList SubkeyNames(const QString& subkey) { return subkey.split(QLatin1Char('\\'), Qt::SkipEmptyParts); }

XinRegistryStatus OpenOrCreate(const XinRegistryKey& parent, const QString& subkey, bool create,
                               XinRegistryKey* key) {
  XinRegistryStatus status;
  if (FlushFailed(&status))
    return status;
  XinRegistryFile::Node* node = NodeOf(parent, &status, create);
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

XinRegistryStatus XinRegistryFlush() {
  Registry& registry = TheRegistry();
  const QString failure = FlushRoots();
  if (failure.isEmpty())
    return XinRegistryStatus::Ok;
  registry.lastError = failure;
  return XinRegistryStatus::WriteFailed;
}

void XinRegistryFlushForAnotherProgram() { FlushForLater(); }

void XinRegistryFolderSet(const QString& folder) {
  Registry& registry = TheRegistry();
  (void)XinRegistryFlush(); // the changes belong to the files of the folder they were made in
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
  if (FlushFailed(&status))
    return status;
  const XinRegistryFile::Node* node = NodeOf(key, &status, false);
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
  if (FlushFailed(&status))
    return status;
  XinRegistryFile::Node* node = NodeOf(key, &status, true);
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
  XinRegistryFile::Node* node = NodeOf(above, &status, false);
  if (!node)
    return status;
  const auto found = node->keys.find(Folded(name));
  if (!found->second->keys.empty())
    return XinRegistryStatus::Refused;
  node->keys.erase(found);
  TheRegistry().roots[size_t(parent.root)].walked = nullptr; // it may have been the deleted key
  return Save(parent.root);
}

XinRegistryStatus XinRegistryValueDelete(const XinRegistryKey& key, const QString& name) {
  XinRegistryStatus status;
  if (FlushFailed(&status))
    return status;
  XinRegistryFile::Node* node = NodeOf(key, &status, true);
  if (!node)
    return status;
  if (node->values.erase(Folded(name)) == 0)
    return XinRegistryStatus::NotFound;
  return Save(key.root);
}
