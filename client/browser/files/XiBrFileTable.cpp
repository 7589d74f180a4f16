/*
 * Presents a folder's entries, its sub-directories or the machine's drives as rows of a database
 * table. The table holds the path and makes ranges; a range takes a snapshot of the listing when
 * it opens and then walks it by index without returning to the disk. It writes an entry into the
 * row group's main row, evaluates the filter against that row and copies accepted rows to the
 * caller. The table remembers the range made last without owning it, so a range signs off when it
 * is destroyed.
 */
#include "client/browser/files/XiBrFileTable.h"

#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRow.h"
#include "host/services/XinFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <string>

XI_DEFINE_IDENTITY(XiBrFileTableImp)
XI_DEFINE_IDENTITY(XiBrFileTableRangeImp)

namespace {

struct FileColumn {
  const char* name;
  XiTypeCode code;
};

// The order gives the column positions, which must agree with the position constants used for
// reading and writing. The name has to stay first, since a drives table takes just the first
// column.
constexpr FileColumn kFileColumns[] = {
    {"Name", XiTypeCode::VarString},       {"ModificationTime", XiTypeCode::DateTime},
    {"Directory", XiTypeCode::Boolean},    {"Size", XiTypeCode::LongInt},
    {"AccessTime", XiTypeCode::DateTime},  {"CreateTime", XiTypeCode::DateTime},
    {"ReadOnly", XiTypeCode::Boolean},
};

using Entries = std::vector<std::unique_ptr<XiBrFileEntry>>;

//! The moment in local time, whole seconds; empty when it has no local form.
XiDateTime LocalTime(const statx_timestamp& stamp) {
  const std::time_t seconds = static_cast<std::time_t>(stamp.tv_sec);
  XiDateTime time(new XiDateTimeImp());
  return time->InitFromTime(&seconds) ? time : XiDateTime();
}

//! The status of the name inside the open directory; the entry's status
//! fields stay null when it cannot be read.
void ReadStatus(int folder, XiBrFileEntry& entry) {
  // The name is resolved inside the open folder, and a symbolic link is followed, so the row shows
  // its target's values. A broken link fails here and is listed with its name and null in the
  // other columns.
  struct statx status {};
  const unsigned int wanted = STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_ATIME | STATX_BTIME;
  if (::statx(folder, entry.name.GetText(), 0, wanted, &status) != 0)
    return;
  entry.statusKnown = true;
  entry.directory = S_ISDIR(status.stx_mode);
  // The size column holds a signed 32-bit number. A file of 2147483647 bytes still fits; one of
  // 3000000000 leaves sizeKnown false and gets a null size instead of a wrapped one.
  if (status.stx_size <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    entry.size = static_cast<int32_t>(status.stx_size);
    entry.sizeKnown = true;
  }
  // The mask tells which of the requested fields were really filled in; a time that is missing
  // from it stays empty.
  if (status.stx_mask & STATX_MTIME)
    entry.modificationTime = LocalTime(status.stx_mtime);
  if (status.stx_mask & STATX_ATIME)
    entry.accessTime = LocalTime(status.stx_atime);
  // Not every file system keeps a creation time; some answer the epoch for it.
  if ((status.stx_mask & STATX_BTIME) && (status.stx_btime.tv_sec != 0 || status.stx_btime.tv_nsec != 0))
    entry.createTime = LocalTime(status.stx_btime);
  // Asks whether this process may write the file instead of looking at the permission bits, so a
  // file on a file system mounted read-only counts as well. Directories are not marked.
  entry.readOnly = !entry.directory && ::faccessat(folder, entry.name.GetText(), W_OK, 0) != 0;
}

Entries ListDrives() {
  Entries entries;
  const XinFileListSpec request{nullptr, 0, 0, 1};
  const XinFileList* list = XinFileListGet(&request);
  // A null list ends the loop at once, so a failed request looks like a machine without drives.
  // The entries carry just the name, which is all that WriteEntry uses for this kind.
  for (int32_t index = 0; list && index < list->count; ++index) {
    auto entry = std::make_unique<XiBrFileEntry>();
    entry->name = XiString(list->names[index]);
    entries.push_back(std::move(entry));
  }
  XinFileListFree();
  return entries;
}

//! Whether a name of the directory belongs to the listing, by its type as the
//! directory gives it (unknown types are asked of the file's status).
bool IsDirectory(int folder, const dirent& item) {
  // A link's own type does not tell what it leads to, so it is resolved like an unknown one: a
  // link to a folder counts as a directory, a broken link as a file.
  if (item.d_type != DT_UNKNOWN && item.d_type != DT_LNK)
    return item.d_type == DT_DIR;
  struct stat status {};
  return ::fstatat(folder, item.d_name, &status, 0) == 0 && S_ISDIR(status.st_mode);
}

Entries ListFolder(int32_t kind, const XiString& path, bool includeDirectories) {
  Entries entries;
  if (path.IsEmpty())
    return entries;
  std::string folderPath(path.GetText());
  // Lets a path such as "docs\old" open "docs/old". A folder whose real name contains a backslash
  // cannot be reached this way.
  std::replace(folderPath.begin(), folderPath.end(), '\\', '/');
  DIR* folder = ::opendir(folderPath.c_str());
  // A folder that cannot be opened gives an empty listing, not an error.
  if (!folder)
    return entries;
  const int descriptor = ::dirfd(folder);
  // Sorting needs the complete set, so the names are gathered before any status is read. They
  // compare by byte, which puts "B" before "a".
  std::vector<std::string> names;
  while (const dirent* item = ::readdir(folder)) {
    const bool directory = IsDirectory(descriptor, *item);
    // Kind 1 keeps directories alone; kind 0 keeps files and, on request, directories too. "." and
    // ".." pass as directories where readdir gives them.
    const bool wanted = kind == 1 ? directory : (!directory || includeDirectories);
    if (wanted)
      names.emplace_back(item->d_name);
  }
  // The listing keeps the order the folder gives, and a folder on the
  // system this client was written for gives its names sorted. Here the
  // order readdir gives depends on the file system (a hash order on most),
  // so the names are sorted to show every user the same order.
  std::sort(names.begin(), names.end());
  // The descriptor belongs to the open folder, so closing has to wait for the end of this loop. A
  // file removed since its name was read keeps its row, with an unknown status.
  for (const std::string& name : names) {
    auto entry = std::make_unique<XiBrFileEntry>();
    entry->name = XiString(name.c_str());
    ReadStatus(descriptor, *entry);
    entries.push_back(std::move(entry));
  }
  ::closedir(folder);
  return entries;
}

void SetValue(XiDbRowImp& row, int32_t column, const XiValue& value) {
  if (column < row.GetColumnCount())
    row.ColumnAt(column)->GetValue()->CopyFrom(*value);
}

// A missing time is written as null because the row is reused: skipping it would leave the
// previous entry's time in place.
void SetTime(XiDbRowImp& row, int32_t column, const XiDateTime& time) {
  if (time) {
    SetValue(row, column, XiValue::InitFromDateTime(time));
    return;
  }
  if (column < row.GetColumnCount())
    row.ColumnAt(column)->GetValue()->SetNull(true);
}

} // namespace

// The table ------------------------------------------------------------------------------

XiBrFileTableImp::XiBrFileTableImp(const XiString& name, XiDbDatabaseImp* database, int32_t kind)
    : XiDbTableImp(name, database), kind_(kind) {
  DefineColumns();
}

XiBrFileTableImp::~XiBrFileTableImp() = default;

void XiBrFileTableImp::DefineColumns() {
  // An unknown kind gets neither columns nor a key, and ListEntries gives it no entries.
  if (kind_ < 0 || kind_ > 2)
    return;
  const size_t count = kind_ == 2 ? 1 : std::size(kFileColumns);
  // One unnamed domain per type, shared by the columns of that type.
  XiDbDomain domains[4];
  auto domainFor = [&domains](XiTypeCode code) -> XiDbDomain& {
    // The seven columns share four domains. Slot 3 takes whatever the tests before it do not name,
    // so a further type in kFileColumns needs a slot of its own or it would end up in the LongInt
    // domain.
    const size_t slot = code == XiTypeCode::VarString ? 0 : code == XiTypeCode::DateTime ? 1
                        : code == XiTypeCode::Boolean ? 2 : 3;
    if (!domains[slot]) {
      domains[slot] = XiDbDomain(new XiDbDomainImp(XiString(), true));
      domains[slot]->SetTypeCode(code);
    }
    return domains[slot];
  };
  for (size_t column = 0; column < count; ++column) {
    const FileColumn& wanted = kFileColumns[column];
    (void)AddField(XiDbField(new XiDbFieldImp(wanted.name, XiValueType(domainFor(wanted.code).Get()))), true);
  }
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(XiDbField(FieldAt(kName)), false)));
  (void)AddKey(key);
}

// The path is kept for ranges made later and also passed to the range made last, if it still
// exists.
void XiBrFileTableImp::SetPath(const XiString& path) {
  path_ = path;
  if (currentRange_)
    currentRange_->SetPath(path);
}

// The returned handle owns the range; currentRange_ is a plain pointer that ForgetRange clears.
XiDbRange XiBrFileTableImp::MakeRange(XiDbRangeArgumentsImp& arguments) {
  currentRange_ = new XiBrFileTableRangeImp(*this, arguments, kind_, path_, includeDirectories_);
  return XiDbRange(currentRange_);
}

void XiBrFileTableImp::ForgetRange(const XiBrFileTableRangeImp& range) {
  // The comparison matters when ranges overlap: if A is made, then B, and A is destroyed, B must
  // stay the remembered one.
  if (currentRange_ == &range)
    currentRange_ = nullptr;
}

// Inserting, updating and deleting all end here: no file is touched, the clients are told to
// refresh and the call reports success.
bool XiBrFileTableImp::AnnounceChange() {
  NotifyRefresh();
  return true;
}

bool XiBrFileTableImp::DriverInsert(XiDbRowImp& row, bool keepGivenKey) { return AnnounceChange(); }

bool XiBrFileTableImp::DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) { return AnnounceChange(); }

bool XiBrFileTableImp::DriverDelete(XiDbRowImp& row) { return AnnounceChange(); }

Entries XiBrFileTableImp::ListEntries(int32_t kind, const XiString& path, bool includeDirectories) {
  if (kind == 2)
    return ListDrives();
  if (kind < 0 || kind > 2)
    return Entries();
  return ListFolder(kind, path, includeDirectories);
}

// The cursor -----------------------------------------------------------------------------

XiBrFileTableRangeImp::XiBrFileTableRangeImp(XiBrFileTableImp& table, XiDbRangeArgumentsImp& arguments,
                                             int32_t kind, const XiString& path, bool includeDirectories)
    : kind_(kind), path_(path), includeDirectories_(includeDirectories), table_(&table) {
  Open(arguments);
}

XiBrFileTableRangeImp::~XiBrFileTableRangeImp() { table_->ForgetRange(*this); }

void XiBrFileTableRangeImp::Open(XiDbRangeArgumentsImp& arguments) {
  filter_ = arguments.GetCondition();
  rowGroup_ = arguments.GetRowGroup();
  // The filter is evaluated in a row group's context, so a range without a given one makes its own
  // over the table.
  if (!rowGroup_)
    rowGroup_ = XiDbRowGroup(new XiDbRowGroupImp(*table_));
  // -1 stands before the first entry; Next refuses to move from there, so First has to come first.
  position_ = -1;
  entries_ = XiBrFileTableImp::ListEntries(kind_, path_, includeDirectories_);
}

void XiBrFileTableRangeImp::WriteEntry(const XiBrFileEntry& entry) {
  const XiDbRow main = rowGroup_->GetMainRow();
  if (!main)
    return;
  XiDbRowImp& row = *main;
  SetValue(row, XiBrFileTableImp::kName, XiValue::InitFromString(entry.name));
  if (kind_ == 2)
    return;
  SetTime(row, XiBrFileTableImp::kModificationTime, entry.modificationTime);
  SetTime(row, XiBrFileTableImp::kAccessTime, entry.accessTime);
  SetTime(row, XiBrFileTableImp::kCreateTime, entry.createTime);
  // These columns are set to null before known values are written, because the main row still
  // holds the previous entry: after a file of 10 bytes, a broken link would otherwise show size
  // 10.
  for (const int32_t column : {XiBrFileTableImp::kDirectory, XiBrFileTableImp::kSize, XiBrFileTableImp::kReadOnly}) {
    if (column < row.GetColumnCount())
      row.ColumnAt(column)->GetValue()->SetNull(true);
  }
  if (entry.statusKnown) {
    SetValue(row, XiBrFileTableImp::kDirectory, XiValue::InitFromBool(entry.directory ? 1 : 0));
    SetValue(row, XiBrFileTableImp::kReadOnly, XiValue::InitFromBool(entry.readOnly ? 1 : 0));
  }
  if (entry.sizeKnown)
    SetValue(row, XiBrFileTableImp::kSize, XiValue::InitFromLong(entry.size));
  rowGroup_->PropagateMainChange();
}

bool XiBrFileTableRangeImp::Accepted() {
  if (!filter_)
    return true;
  // A filter that gives null or no value rejects the entry, just as false does.
  const XiValue value = filter_->Evaluate(rowGroup_->GetContext());
  return value && !value->IsNull() && value.AsBool();
}

// Searches from position_ itself and leaves it on the entry delivered. With three entries of which
// just the second is accepted, First delivers at position 1; Next starts at 2, runs to 3 and
// returns false, as do further calls. The caller's row is written just on success.
bool XiBrFileTableRangeImp::Deliver(XiDbRowImp& row) {
  for (; position_ < static_cast<int32_t>(entries_.size()); ++position_) {
    WriteEntry(*entries_[static_cast<size_t>(position_)]);
    if (Accepted()) {
      row.CopyValuesFrom(*rowGroup_->GetMainRow());
      return true;
    }
  }
  return false;
}

bool XiBrFileTableRangeImp::First(XiDbRowImp& row) {
  if (entries_.empty())
    return false;
  // Starting over reuses the snapshot; a new listing needs another Open.
  position_ = 0;
  return Deliver(row);
}

bool XiBrFileTableRangeImp::Next(XiDbRowImp& row) {
  if (position_ < 0 || position_ >= static_cast<int32_t>(entries_.size()))
    return false;
  ++position_;
  return Deliver(row);
}
