// The order in which a store's files reach the disk, seen through the file
// hook: a journal record is synced before the page it keeps is overwritten,
// and every file is synced before the commit that empties the journal.
// A killed child cannot show this: the page cache outlives it.
#include "database/store/CdmStore.h"

#include "database/store/CdmBytes.h"
#include "database/store/CdmFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace cdmsyncordertest {

namespace {

using namespace cdm;

struct Order {
  std::map<std::string, bool> unsynced; //!< by file extension: written since its last sync
  std::vector<std::string> faults;
  int journalRecords = 0;
  int commits = 0;
};

Order order;

std::string ExtensionOf(int descriptor) {
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
  const ssize_t size = ::readlink(link.c_str(), path, sizeof path - 1);
  if (size <= 0) return "";
  const std::string name(path, static_cast<size_t>(size));
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? "" : name.substr(dot);
}

void Record(FileEvent event, int descriptor, int64_t offset, int64_t) {
  const std::string extension = ExtensionOf(descriptor);
  if (event == FileEvent::Written) {
    if (extension == ".jnl") ++order.journalRecords;
    else if (order.unsynced[".jnl"])
      order.faults.push_back(extension + " written at " + std::to_string(offset) + " before the journal was synced");
    order.unsynced[extension] = true;
    return;
  }
  order.unsynced[extension] = false;
  struct stat info {};
  if (extension != ".jnl" || ::fstat(descriptor, &info) != 0 || info.st_size != 0) return;
  ++order.commits;
  for (const auto& [file, unsynced] : order.unsynced)
    if (unsynced) order.faults.push_back(file + " not synced before the journal was emptied");
}

TEST(CdmSyncOrderTest, JournalRecordsAndFilesAreSyncedBeforeWhatReliesOnThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string base = dir.path().toStdString() + "/s";
  order = Order();
  SetFileHook(Record);
  ASSERT_EQ(cdm_open_store(1, base.c_str()), 1);
  cdm_set_write_through(1);
  const uint8_t header[] = {2, 0, 0, 0};
  const uint8_t types[] = {2, 0xC4, 5, 0};
  ASSERT_EQ(cdm_current_store()->Tables().CreateTable(header, types, nullptr, nullptr), 1);
  ASSERT_EQ(cdm_flush(), 1);
  CdmVec* fields[2] = {cdm_vec_new(1, 16), cdm_vec_new(1, 16)};
  // Records added a few at a time between flushes land on pages already
  // flushed, so the journal keeps their images before they are overwritten.
  for (int32_t key = 0; key < 400; ++key) {
    for (CdmVec* field : fields) field->count = 0;
    uint8_t bytes[4];
    PutI32(bytes, key);
    (void)cdm_vec_append(fields[0], 4, bytes);
    const std::string payload(static_cast<size_t>(40 + key % 60), char('a' + key % 26));
    (void)cdm_vec_append(fields[1], static_cast<int32_t>(payload.size()), payload.data());
    int32_t record = -1;
    ASSERT_EQ(cdm_current_store()->Tables().InsertRecord(1, fields, &record), kStoreDone) << key;
    if (key % 25 == 24) {
      ASSERT_EQ(cdm_flush(), 1) << key;
    }
  }
  for (CdmVec* field : fields) cdm_vec_free(field);
  EXPECT_EQ(cdm_close_store(), 1);
  SetFileHook(nullptr);
  EXPECT_GT(order.journalRecords, 0);
  EXPECT_GT(order.commits, 10);
  EXPECT_TRUE(order.faults.empty()) << order.faults.size() << " faults, the first: " << order.faults.front();
}

} // namespace

}  // namespace cdmsyncordertest
