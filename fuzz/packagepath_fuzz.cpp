// libFuzzer target: the input is a package folder and a file name as a server
// sends them (split at the first NUL byte), joined as the Qt link joins them
// (folder text, then name) and as the socket-thread link does (with a '/'
// between). The fetch's checks, folder making and file writing run in a
// folder of the target's own; nothing may land outside it, nothing may crash.
// The name also goes into a script's folder ("script" in that folder, as a
// script's transfer writes it): nothing may land outside the script's folder.
#include "client/link/KRPackageName.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void Fetch(const XiString& folder, const XiString& name, const std::string& path) {
  if (!KRIsSafePackageFolder(folder) || !KRIsSafePackageName(name) || !KRMakePackageFolder(folder))
    return;
  const uint8_t content[] = {'x'};
  (void)KRWritePackageFile(path, content, sizeof content);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The writes run in "work" of a parent folder that must hold nothing else;
  // the process's own working folder comes back after each input (libFuzzer
  // reads its corpus relative to it).
  static QTemporaryDir parent;
  const QString saved = QDir::currentPath();
  if (!parent.isValid() || !QDir(parent.path()).mkpath("work") || !QDir::setCurrent(parent.filePath("work")))
    std::abort();
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const qsizetype cut = input.indexOf('\0');
  const QByteArray folderText = cut < 0 ? input : input.left(cut);
  const QByteArray nameText = cut < 0 ? QByteArray() : input.mid(cut + 1);
  const XiString folder(folderText);
  const XiString name(nameText);
  const uint8_t content[] = {'x'};
  if (!KRMakeScriptPackageFolder(XiString("script")))
    std::abort();
  (void)KRWriteScriptPackageFile("script/", nameText.toStdString(), content, sizeof content);
  if (QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System) !=
      QStringList{"script"})
    std::abort();
  Fetch(folder, name, (folderText + nameText).toStdString());
  if (!folderText.isEmpty())
    Fetch(folder, name, (folderText + '/' + nameText).toStdString());
  // The parent holds the working folder alone.
  const QStringList entries = QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  if (entries != QStringList{"work"})
    std::abort();
  // Empty the working folder for the next input.
  (void)QDir::setCurrent(saved);
  std::error_code ignored; // the names are any bytes, which QDir cannot always name
  std::filesystem::remove_all(parent.filePath("work").toStdString(), ignored);
  return 0;
}
