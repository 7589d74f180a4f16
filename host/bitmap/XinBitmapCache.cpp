/*
 * Turns a name into a bitmap or icon that is decoded once and then shared by counted uses. Load
 * looks through the held entries, asks the installed hook for bytes, then, for bitmaps, tries the
 * drawings made here, and last reads a file found by Locate; an entry joins the list only when
 * decoding succeeded. Callers hold plain pointers into that list and hand them back to Release.
 * The hook is one variable for the whole process, while folders and search list belong to the
 * cache object.
 */
#include "host/bitmap/XinBitmapCache.h"

#include "host/bitmap/XinBitmapCodec.h"
#include "host/bitmap/XinDib.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

namespace {

XinFileHook g_hook = nullptr;

QString Join(const QString& folder, const QString& name) {
  QString path = folder;
  if (!path.endsWith(QLatin1Char('/')))
    path += QLatin1Char('/');
  return path + name;
}

//! A path with "\" separators as this platform spells it.
QString Native(const QString& path) {
  QString native = path;
  native.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return native;
}

//! The path when it exists, else a case-insensitive match of each part, else empty.
QString Existing(const QString& path) {
  const QString native = Native(path);
  if (QFileInfo::exists(native))
    return native;
  const bool absolute = native.startsWith(QLatin1Char('/'));
  // The text gathers the spelling found on disk while dir follows it one level down, so img\A.BMP
  // may come back as IMG/a.bmp. A relative path starts at the process's current directory and
  // stays relative in the answer.
  QString walked = absolute ? QStringLiteral("/") : QString();
  QDir dir(absolute ? QStringLiteral("/") : QDir::currentPath());
  const QStringList parts = native.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (qsizetype index = 0; index < parts.size(); ++index) {
    QString found;
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
      if (entry.compare(parts[index], Qt::CaseInsensitive) == 0) {
        found = entry;
        break;
      }
    if (found.isEmpty())
      return QString();
    walked += (walked.isEmpty() || walked.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + found;
    // The last part may be a file, so dir enters just the parts before it; a plain file in the
    // middle of the path ends the search.
    if (index + 1 < parts.size() && !dir.cd(found))
      return QString();
  }
  return QFileInfo::exists(walked) ? walked : QString();
}

bool IsAbsoluteEntry(const QString& entry) {
  return (entry.size() >= 2 && entry.at(0).isLetter() && entry.at(1) == QLatin1Char(':')) ||
         entry.startsWith(QLatin1Char('/')) || entry.startsWith(QLatin1Char('\\'));
}

//! The program's own bitmaps, drawn here as they are small and fixed.
std::optional<QImage> BuiltIn(const QString& name) {
  const QString upper = name.toUpper();
  if (upper == QLatin1String("GRAYING_BMP") || upper == QLatin1String("GRAYING2_BMP")) {
    QImage image(8, 8, QImage::Format_RGB32);
    const bool second = upper == QLatin1String("GRAYING2_BMP");
    // A checkerboard of white and grey: the pixel at 0,0 is grey in the first bitmap and white in
    // the second, so each is the other's inverse.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        image.setPixel(x, y, ((x + y + second) % 2) ? qRgb(0xFF, 0xFF, 0xFF) : qRgb(0xC0, 0xC0, 0xC0));
    return image;
  }
  if (upper == QLatin1String("COMBO.BMP") || upper == QLatin1String("TREEUP.BMP") ||
      upper == QLatin1String("TREEDOWN.BMP")) {
    QImage image(11, 11, QImage::Format_RGB32);
    image.fill(qRgb(0xC0, 0xC0, 0xC0));
    QPainter painter(&image);
    painter.setPen(Qt::black);
    const bool up = upper == QLatin1String("TREEUP.BMP");
    for (int row = 0; row < 4; ++row) {
      // Four lines of 7, 5, 3 and 1 pixels make the triangle. Pointing up, the widest lies at y 7
      // and the tip at y 4; pointing down, the widest lies at y 4 and the tip at y 7.
      const int y = up ? 7 - row : 4 + row;
      painter.drawLine(2 + row, y, 8 - row, y);
    }
    return image;
  }
  return std::nullopt;
}

} // namespace

XinBitmapCache::XinBitmapCache() {
  // The application's folder is known once the application object exists; a cache made before that
  // keeps the current directory as its program folder until SetProgramFolder is called.
  program_folder_ = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  current_folder_ = QDir::currentPath();
}

void XinBitmapCache::SetFileHook(XinFileHook hook) {
  g_hook = hook;
}

XinFileHook XinBitmapCache::FileHook() {
  return g_hook;
}

void XinBitmapCache::SetCurrentFolder(const QString& path) {
  current_folder_ = path;
  if (current_folder_.endsWith(QLatin1Char('\\')) || current_folder_.endsWith(QLatin1Char('/')))
    current_folder_.chop(1);
}

bool XinBitmapCache::FileExists(const QString& path) {
  return !Existing(path).isEmpty();
}

QString XinBitmapCache::Locate(const QString& name, bool search_folders, bool use_hook) const {
  if (name.isEmpty())
    return QString();
  // A hook hit answers with the name itself, which need not be a path on disk. The bytes are
  // dropped here, and an empty file still counts as known.
  if (use_hook && g_hook && g_hook(name))
    return name;
  for (const QString& candidate : {name, Join(program_folder_, name), Join(current_folder_, name)})
    if (QString found = Existing(candidate); !found.isEmpty())
      return found;
  if (!search_folders)
    return QString();
  auto tryList = [&](const QString& below) -> QString {
    const QStringList entries = search_list_.split(QLatin1Char(';'));
    // With a;b the folder b is tried before a; blank entries are skipped.
    for (qsizetype index = entries.size() - 1; index >= 0; --index) {
      QString entry = entries[index].trimmed();
      while (entry.endsWith(QLatin1Char('/')) || entry.endsWith(QLatin1Char('\\')))
        entry.chop(1);
      if (entry.isEmpty())
        continue;
      const QString folder = IsAbsoluteEntry(entry) ? entry : Join(below, entry);
      if (QString found = Existing(Join(folder, name)); !found.isEmpty())
        return found;
    }
    return QString();
  };
  // Relative entries of the list hang below the alternate folder when there is one, and a second
  // pass then hangs them below the current folder.
  const QString below = alternate_folder_.isEmpty() ? current_folder_ : alternate_folder_;
  if (QString found = tryList(below); !found.isEmpty())
    return found;
  if (!alternate_folder_.isEmpty())
    return tryList(current_folder_);
  return QString();
}

std::optional<QImage> XinBitmapCache::LoadBitmapFromMemory(const QString& name, uint32_t load_flags) const {
  if (!g_hook)
    return std::nullopt;
  const std::optional<QByteArray> bytes = g_hook(name);
  if (!bytes)
    return std::nullopt;
  // The palette belongs to a GUI application; with a plain core application or none, the standard
  // grey stands in, which leaves the colours unmapped.
  const QRgb face = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                        ? QGuiApplication::palette().color(QPalette::Button).rgb()
                        : qRgb(0xC0, 0xC0, 0xC0);
  QImage image = XinBitmapLoadFromMemory(*bytes, load_flags, face);
  if (image.isNull())
    return std::nullopt;
  return image;
}

QImage XinIconImageFromFile(const QByteArray& file, uint16_t most_images) {
  // Directory: reserved 0, type 1, count; then 16-byte entries: width, height,
  // colours, reserved, planes, bits, bytes of the image, offset of the image.
  if (file.size() < 6 || DibRead16(file, 0) != 0 || DibRead16(file, 2) != 1)
    return QImage();
  const uint16_t count = DibRead16(file, 4);
  if (count == 0 || count > most_images || file.size() < 6 + 16 * qsizetype(count))
    return QImage();
  int chosen = 0;
  for (int index = 0; index < count; ++index)
    if (uint8_t(file[6 + 16 * index]) == 16 && uint8_t(file[6 + 16 * index + 1]) == 16) {
      chosen = index;
      break;
    }
  // The chosen image follows the directory and the images before it.
  uint64_t at = 6 + 16 * uint64_t(count);
  // With three images, the second chosen and the first 744 bytes long, the data starts at 6 + 48 +
  // 744 = 798. The 64-bit sum keeps large sizes from wrapping past the check below.
  for (int index = 0; index < chosen; ++index)
    at += DibRead32(file, 6 + 16 * index + 8);
  const uint32_t size = DibRead32(file, 6 + 16 * chosen + 8);
  if (at + size > uint64_t(file.size()))
    return QImage();
  const QByteArray data = file.mid(qsizetype(at), qsizetype(size));
  if (data.startsWith("\x89PNG")) {
    QImage image;
    image.loadFromData(data, "PNG");
    return image;
  }
  QByteArray packed = data;
  std::optional<XinDibHeader> header = DibHeaderRead(packed);
  if (!header || header->size != kDibInfoHeaderSize)
    return QImage();
  // The stored height counts the colour image and its mask.
  DibWrite32(packed, 8, uint32_t(header->height / 2));
  return DibToImage(packed);
}

std::optional<QIcon> XinBitmapCache::LoadIconFromMemory(const QString& name) const {
  if (!g_hook)
    return std::nullopt;
  const std::optional<QByteArray> bytes = g_hook(name);
  if (!bytes)
    return std::nullopt;
  const QImage image = XinIconImageFromFile(*bytes, kXinMemoryIconImages);
  if (image.isNull())
    return std::nullopt;
  return QIcon(QPixmap::fromImage(image));
}

XinCachedImage* XinBitmapCache::Load(const QString& name, int32_t kind, uint32_t load_flags, bool search_folders,
                                     XinLoadFilter filter, void* filter_data) {
  if (name.isEmpty())
    return nullptr;
  // Name, kind and flags are the whole key: a hit ignores the filter and the folder setting, and
  // the same bitmap under other flags gets its own entry.
  for (XinCachedImage& entry : entries_)
    if (entry.kind == kind && entry.load_flags == load_flags && entry.name.compare(name, Qt::CaseInsensitive) == 0) {
      ++entry.uses;
      return &entry;
    }
  XinCachedImage made;
  made.kind = kind;
  made.load_flags = load_flags;
  made.name = name;
  made.uses = 1;
  if (kind == kXinCacheBitmap) {
    // Hook bytes that do not decode count as no answer, so the drawn bitmap or the file is tried
    // next.
    if (std::optional<QImage> memory = LoadBitmapFromMemory(name, load_flags)) {
      made.image = *memory;
    } else if (std::optional<QImage> builtIn = BuiltIn(name)) {
      made.image = *builtIn;
    } else {
      const QString path = Locate(name, search_folders, false);
      if (path.isEmpty())
        return nullptr;
      // The filter is asked for bitmap files only, before the file is opened; icons, hook images
      // and drawn bitmaps pass it by.
      if (filter && filter(filter_data, QFileInfo(path).exists() ? QFileInfo(path).size() : -1) == 0)
        return nullptr;
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly))
        return nullptr;
      const QByteArray bytes = file.readAll();
      made.image = XinBitmapLoadFromMemory(bytes, load_flags, qRgb(0xC0, 0xC0, 0xC0));
      if (made.image.isNull())
        return nullptr;
    }
  } else if (kind == kXinCacheIcon) {
    if (std::optional<QIcon> memory = LoadIconFromMemory(name)) {
      made.icon = *memory;
      made.from_memory = 1;
    } else {
      const QString path = Locate(name, search_folders, false);
      QFile file(path);
      if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return nullptr;
      const QImage image = XinIconImageFromFile(file.readAll(), UINT16_MAX);
      if (image.isNull())
        return nullptr;
      made.icon = QIcon(QPixmap::fromImage(image));
    }
  } else {
    return nullptr;
  }
  // A std::list keeps its elements in place, so pointers handed out earlier stay valid as other
  // entries come and go; a vector would break them.
  entries_.push_back(std::move(made));
  return &entries_.back();
}

bool XinBitmapCache::Release(const XinCachedImage* image) {
  // The pointer is compared by address and not read through, so null or a foreign pointer just
  // answers false.
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (&*it == image) {
      if (--it->uses <= 0)
        entries_.erase(it);
      return true;
    }
  return false;
}

// Drops the entries whatever their use counts; pointers from Load are dead afterwards.
void XinBitmapCache::Clear() {
  entries_.clear();
}

XinBitmapCache& XinBitmapCacheGet() {
  static XinBitmapCache cache;
  return cache;
}
