/*
 * Turns names into shared file objects, one for each absolute path. FindOrCreateFile resolves the
 * name through the including directory and the include path, makes the result absolute and asks
 * Find before it adds an entry to the map. Lookups rely on the map's keys having the form
 * XiResAbsolutePath produces.
 */
#include "editor/resfiles/XiResFileList.h"

#include "editor/resfiles/XiResFile.h"
#include "editor/resfiles/XiResResourceInfo.h"
#include "resources/project/XiResProject.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

XI_DEFINE_IDENTITY(XiResFileListImp)

namespace {

constexpr int32_t kMaxPath = 4096;

bool Exists(const std::string& path) { return !path.empty() && ::access(path.c_str(), F_OK) == 0; }

} // namespace

XiString XiResAbsolutePath(const XiString& name) {
  if (name.IsEmpty() || name.GetLength() >= kMaxPath)
    return XiString();
  // A relative name is taken from the process's current directory. The cleaning works on the text
  // alone: "/a/b/../c.txt" becomes "/a/c.txt", and symbolic links are not followed.
  const QString path = QDir::cleanPath(QFileInfo(name.ToQString()).absoluteFilePath());
  if (path.isEmpty())
    return XiString();
  return XiString(path.toLocal8Bit().constData());
}

XiResFileListImp::XiResFileListImp(XiResProjectImp* project) : project_(project) {}

XiResFileListImp::XiResFileListImp(const XiString& includePath) : includePath_(includePath) {}

XiResFileListImp::~XiResFileListImp() = default;

XiString XiResFileListImp::GetIncludePath() const {
  return project_ ? project_->GetIncludePath() : includePath_;
}

XiString XiResFileListImp::ResolveIncludePath(const XiString& name, const XiString& baseDirectory) const {
  const std::string written = name.GetText();
  if (Exists(written))
    return name;
  if (written.empty())
    return XiString();
  // back() below needs a directory that is not empty.
  if (written[0] != '/' && !baseDirectory.IsEmpty()) {
    std::string beside = baseDirectory.GetText();
    if (beside.back() != '/')
      beside += '/';
    beside += written;
    if (Exists(beside))
      return XiString(beside.c_str());
  }
  const std::string path = GetIncludePath().GetText();
  size_t start = 0;
  // The bound is inclusive so that an empty path, or the end after a trailing separator, still
  // gives one last empty entry. With "inc;x,/lib" and "a.h" the candidates are "inc/a.h", "a.h"
  // (the one-letter entry is emptied) and "/lib/a.h", in that order.
  while (start <= path.size()) {
    const size_t end = path.find_first_of(";,", start);
    const bool last = end == std::string::npos;
    std::string entry = path.substr(start, last ? std::string::npos : end - start);
    // An entry shorter than two characters before a separator counts as empty.
    if (!last && entry.size() < 2)
      entry.clear();
    if (!entry.empty() && entry.back() != '/')
      entry += '/';
    const std::string candidate = entry + written;
    if (Exists(candidate))
      return XiString(candidate.c_str());
    if (last)
      break;
    start = end + 1;
  }
  return XiString();
}

XiHandle<XiResFileImp> XiResFileListImp::Find(const XiString& fullPath) const {
  const auto found = files_.find(fullPath.GetText());
  if (found != files_.end())
    return found->second;
  // A case-blind match stands for the file only when it is the same file on disk.
  const QFileInfo wanted(fullPath.ToQString());
  for (const auto& [path, file] : files_) {
    if (QString::compare(QString::fromLocal8Bit(path.c_str()), fullPath.ToQString(), Qt::CaseInsensitive) != 0)
      continue;
    const QFileInfo listed(QString::fromLocal8Bit(path.c_str()));
    // canonicalFilePath is empty for a missing file, so without the exists() tests two missing
    // files would compare equal.
    if (wanted.exists() && listed.exists() && wanted.canonicalFilePath() == listed.canonicalFilePath())
      return file;
  }
  return XiHandle<XiResFileImp>();
}

XiHandle<XiResFileImp> XiResFileListImp::FindOrCreateFile(const XiString& name, XiResResourceInfoImp* info,
                                                          const XiString& baseDirectory) {
  XiString resolved = ResolveIncludePath(name, baseDirectory);
  // A name found nowhere still gets a file object, under the absolute form of the name as given.
  if (resolved.IsEmpty())
    resolved = name;
  const XiString full = XiResAbsolutePath(resolved);
  if (full.IsEmpty())
    return XiHandle<XiResFileImp>();
  XiHandle<XiResFileImp> file = Find(full);
  if (!file) {
    file = XiHandle<XiResFileImp>(new XiResFileImp(full));
    files_[full.GetText()] = file;
  }
  if (info)
    (void)file->AddResourceInfo(info);
  return file;
}
