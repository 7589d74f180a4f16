// The connection protocol of every database: create, open, close, discard,
// reopen and save under another location, with or without a working copy.
#include "database/model/XiDbDatabase.h"

#include "database/model/XiDbMessages.h"
#include "database/model/XiDbTable.h"

#include <QDir>

namespace {

//! Switches to a directory for the life of the object and back afterwards.
class DirectorySwitch {
public:
  explicit DirectorySwitch(const XiString& directory) : saved_(QDir::currentPath()) {
    if (!directory.IsEmpty())
      (void)QDir::setCurrent(directory.ToQString()); // a vanished directory leaves the current one
  }
  ~DirectorySwitch() { (void)QDir::setCurrent(saved_); }
  DirectorySwitch(const DirectorySwitch&) = delete;
  DirectorySwitch& operator=(const DirectorySwitch&) = delete;

private:
  QString saved_;
};

//! Working locations are numbered: 1 the working copy, 2 the original set aside.
constexpr int32_t kWorkingCopyNumber = 1;
constexpr int32_t kAsideNumber = 2;

} // namespace

XiString XiDbDatabaseImp::WorkingPrefix() const { return name_.GetLength() <= 4 ? name_ : name_.Mid(0, 3); }

bool XiDbDatabaseImp::Create(const XiString& location, const XiString& user, const XiString& password,
                             const XiString& fourth) {
  if (open_) {
    ReportError(xidb::kCodeOpen, xidb::Message(xidb::kMsgCreateOpen));
    return false;
  }
  if (name_.IsEmpty() || location.IsEmpty()) {
    ReportError(xidb::kCodeOpen, xidb::Message(xidb::kMsgNoNameOrLocation));
    return false;
  }
  closingFlag_ = 0;
  if (OpenDriver(location, user, password, fourth, false)) {
    (void)CloseDriver(); // the database exists: the probe's connection goes again
    ReportError(xidb::kCodeOpen, xidb::Message(xidb::kMsgExists, location.GetText()));
    return false;
  }
  error_->Clear();
  location_ = location;
  openedLocation_ = location;
  schemaChanged_ = 0;
  user_ = user;
  if (!OpenDriver(location, user, password, XiString(), true))
    return false;
  if (workOnCopy_) {
    (void)CloseDriver();
    return Open(location, XiString(), XiString(), XiString());
  }
  open_ = 1;
  return true;
}

bool XiDbDatabaseImp::Open(const XiString& location, const XiString& user, const XiString& password,
                           const XiString& fourth) {
  error_->Clear();
  if (open_)
    return true;
  if (name_.IsEmpty() || location.IsEmpty()) {
    ReportError(xidb::kCodeOpen, xidb::Message(xidb::kMsgNoNameOrLocation));
    return false;
  }
  location_ = location;
  openDirectory_ = XiString(QDir::currentPath());
  schemaChanged_ = 0;
  if (workOnCopy_) {
    RemoveAbandonedWorkingCopy(location);
    openedLocation_ = MakeTableFileName(WorkingPrefix(), kWorkingCopyNumber);
    if (!CopyFiles(location, openedLocation_)) {
      if (!error_->HasError())
        ReportError(xidb::kCodeWorkingCopy,
                    xidb::Message(xidb::kMsgCopyFailed, location.GetText(), openedLocation_.GetText()));
      return false;
    }
  } else {
    openedLocation_ = location;
  }
  user_ = user;
  if (!OpenDriver(openedLocation_, user, password, fourth, false)) {
    if (workOnCopy_)
      (void)RemoveFiles(openedLocation_); // the open's error is the one to keep
    return false;
  }
  open_ = 1;
  return true;
}

bool XiDbDatabaseImp::ReplaceFiles(const XiString& from, const XiString& to) {
  // The files at the target are renamed aside first and removed only once the
  // others are in their place, so a failed move (across file systems, say)
  // leaves the target's files as they were.
  const XiString aside = MakeTableFileName(WorkingPrefix(), kAsideNumber);
  const bool hadTarget = RenameFiles(to, aside);
  if (!RenameFiles(from, to)) {
    if (hadTarget)
      (void)RenameFiles(aside, to); // the move failed: the original goes back
    return false;
  }
  if (hadTarget)
    (void)RemoveFiles(aside); // the new files are in place; a left-over original harms nothing
  return true;
}

bool XiDbDatabaseImp::Close(bool flag) {
  if (!open_)
    return true;
  const DirectorySwitch directory(openDirectory_);
  closingFlag_ = flag ? 1 : 0;
  open_ = 0;
  if (!CloseDriver()) {
    ResetAfterClose();
    return false;
  }
  error_->Clear();
  for (int32_t index = 0; index < tables_.Count(); ++index)
    (*tables_.SlotAt(index))->GetErrorRef()->Clear();
  if (!workOnCopy_) {
    ResetAfterClose();
    return true;
  }
  if (!schemaChanged_)
    return CloseDiscard(flag);
  const bool result = ReplaceFiles(openedLocation_, location_);
  ResetAfterClose();
  return result;
}

bool XiDbDatabaseImp::CloseDiscard(bool flag) {
  closingFlag_ = flag ? 1 : 0;
  if (open_) {
    (void)CloseDriver(); // the files are dropped either way
    open_ = 0;
  }
  if (!workOnCopy_) {
    ResetAfterClose();
    return false;
  }
  const DirectorySwitch directory(openDirectory_);
  const bool result = RemoveFiles(openedLocation_);
  ResetAfterClose();
  return result;
}

bool XiDbDatabaseImp::Reopen() {
  if (!open_)
    return true;
  const XiString location = location_;
  if (!Close(false))
    return false;
  const DirectorySwitch directory(openDirectory_);
  return Open(location, XiString(), XiString(), XiString());
}

bool XiDbDatabaseImp::SaveAs(const XiString& target) {
  const XiString remembered = location_;
  if (!open_)
    return false;
  const DirectorySwitch directory(openDirectory_);
  closingFlag_ = 0;
  const bool closed = CloseDriver();
  ResetAfterClose();
  if (!closed)
    return false;
  bool result = true;
  if (workOnCopy_) {
    result = ReplaceFiles(openedLocation_, target);
  } else if (target.Compare(remembered, 1) != 0) {
    (void)RemoveFiles(target); // nothing may stand at the target; none there is fine
    result = CopyFiles(remembered, target);
  }
  if (result && Open(target, XiString(), XiString(), XiString()))
    return true;
  (void)Open(remembered, XiString(), XiString(), XiString()); // back to where the database was
  return false;
}
