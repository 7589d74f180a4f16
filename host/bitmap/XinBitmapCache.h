// The host's cache of named bitmaps and icons, with its file locator: one
// process-wide object. Loading a name, kind and load flags seen before gives
// the cached image with one more use; a release at the last use frees it.
//
// A file is located by name: through the application's file hook when it is
// allowed and installed, then as the name itself, below the program's folder,
// below the current folder, and with folder search in the folders of the
// search list, from the last to the first. Windows-style names ("COMBO.BMP",
// "img\\a.bmp") are matched without regard to case when the exact name is missing.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QString>

#include <cstdint>
#include <list>
#include <optional>

//! The application's file hook: the bytes of a file it knows by name, or nothing.
using XinFileHook = std::optional<QByteArray> (*)(const QString& name);
//! A load filter: given the filter data and the file's size (-1 unknown), 0 refuses the file.
using XinLoadFilter = int32_t (*)(void* data, int64_t size);

inline constexpr int32_t kXinCacheBitmap = 1;
inline constexpr int32_t kXinCacheIcon = 3;

//! One cached image.
struct XinCachedImage {
  int32_t kind = kXinCacheBitmap;
  uint32_t load_flags = 0;
  QImage image;          //!< a bitmap's pixels
  QIcon icon;            //!< an icon
  int32_t from_memory = 0;
  QString name;
  int32_t uses = 0;
};

class XinBitmapCache {
public:
  XinBitmapCache();

  //! The cached image for the name, kind and flags, or null.
  XinCachedImage* Load(const QString& name, int32_t kind, uint32_t load_flags, bool search_folders,
                       XinLoadFilter filter = nullptr, void* filter_data = nullptr);
  //! One use fewer; answers whether the image was a cached one.
  bool Release(const XinCachedImage* image);
  void Clear();
  int32_t Count() const { return int32_t(entries_.size()); }

  //! The located path, or an empty text.
  QString Locate(const QString& name, bool search_folders, bool use_hook) const;
  void SetSearchList(const QString& list) { search_list_ = list; }
  void SetAlternateFolder(const QString& path) { alternate_folder_ = path; }
  void SetCurrentFolder(const QString& path);
  void SetProgramFolder(const QString& path) { program_folder_ = path; }
  static bool FileExists(const QString& path);

  std::optional<QImage> LoadBitmapFromMemory(const QString& name, uint32_t load_flags) const;
  std::optional<QIcon> LoadIconFromMemory(const QString& name) const;

  static void SetFileHook(XinFileHook hook);
  static XinFileHook FileHook();

private:
  std::list<XinCachedImage> entries_;
  QString program_folder_;
  QString current_folder_;
  QString alternate_folder_;
  QString search_list_;
};

//! Most images of an icon handed over in memory; an icon file on disk may hold any number.
inline constexpr uint16_t kXinMemoryIconImages = 6;
//! The image of an icon file's bytes: the first 16 x 16 image, else the first; null for
//! a malformed file or one of more than `most_images` images.
QImage XinIconImageFromFile(const QByteArray& file, uint16_t most_images);
//! The process's bitmap cache (made on first use).
XinBitmapCache& XinBitmapCacheGet();
