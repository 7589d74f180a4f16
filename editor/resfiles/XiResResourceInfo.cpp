/*
 * Keeps a resource registered with the file that holds it and with the files its text includes. A
 * reparse first sets the known includes aside. AddIncludedFile then claims back those reported
 * again while the file parses, and whatever is left is unregistered. A file in either list counts
 * as registered, so the destructor walks both.
 */
#include "editor/resfiles/XiResResourceInfo.h"

#include "editor/resfiles/XiResEditBuffer.h"
#include "editor/resfiles/XiResFileList.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiResResourceInfoImp)

XiResResourceInfoImp::XiResResourceInfoImp(const XiString& name, const XiResBaseProperty& definition,
                                           const XiString& path, XiResFileListImp& list)
    : name_(name), definition_(definition) {
  XiString resolved = list.ResolveIncludePath(path);
  if (resolved.IsEmpty())
    resolved = path;
  file_ = list.FindOrCreateFile(resolved, this);
}

XiResResourceInfoImp::~XiResResourceInfoImp() {
  if (file_)
    file_->RemoveResourceInfo(this);
  for (const XiResFile& file : includes_)
    file->RemoveResourceInfo(this);
  for (const XiResFile& file : previousIncludes_)
    file->RemoveResourceInfo(this);
}

bool XiResResourceInfoImp::Holds(const std::vector<XiResFile>& files, const XiResFile& file) {
  return std::any_of(files.begin(), files.end(), [&](const XiResFile& held) { return held.Get() == file.Get(); });
}

void XiResResourceInfoImp::AddIncludedFile(const XiResFile& file) {
  if (!file)
    return;
  const auto previous = std::find_if(previousIncludes_.begin(), previousIncludes_.end(),
                                     [&](const XiResFile& held) { return held.Get() == file.Get(); });
  if (previous != previousIncludes_.end())
    previousIncludes_.erase(previous); // still registered with it
  else
    (void)file->AddResourceInfo(this);
  // The same file can be added twice in one parse: the second call no longer finds it in
  // previousIncludes_ and must not list it again.
  if (!Holds(includes_, file))
    includes_.push_back(file);
}

void XiResResourceInfoImp::RemoveIncludedFile(const XiResFile& file) {
  if (!file)
    return;
  file->RemoveResourceInfo(this);
  const auto found = std::find_if(includes_.begin(), includes_.end(),
                                  [&](const XiResFile& held) { return held.Get() == file.Get(); });
  if (found != includes_.end())
    includes_.erase(found);
}

void XiResResourceInfoImp::OnExternalChange(const XiResFile&, const XiString&) {}

void XiResResourceInfoImp::OnBeforeSave(const XiResFile&) {}

XiResFile XiResResourceInfoImp::GetIncludedFile(int32_t index) const {
  if (index < 0 || index >= GetIncludedCount())
    return XiResFile();
  return includes_[static_cast<size_t>(index)];
}

void XiResResourceInfoImp::Reparse() {
  if (!file_ || !file_->GetEditBuffer() || !root_)
    return;
  const XiResFile file = file_; // the file outlives the walk even when the info is dropped
  file->SetUpdating(true);
  // Merged without duplicates, so the single erase in AddIncludedFile is enough to claim a file.
  for (const XiResFile& included : includes_) {
    if (!Holds(previousIncludes_, included))
      previousIncludes_.push_back(included);
  }
  includes_.clear();
  root_->BeginBatch();
  (void)file->SelectResource(name_);
  file->Reparse();
  root_->EndBatch();
  const std::vector<XiResFile> left = std::move(previousIncludes_);
  previousIncludes_.clear();
  for (const XiResFile& gone : left) {
    // RemoveIncludedFile is virtual and searches includes_, so a leftover goes back there first.
    // If the old text included A and B and the new one only B, A is put back here and then
    // unregistered and dropped.
    includes_.push_back(gone);
    RemoveIncludedFile(gone);
  }
  file->SetUpdating(false);
  parsed_ = true;
}
