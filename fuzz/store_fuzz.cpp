// Reads its input as the files of a store: the first byte chooses the reader,
// the next two give the length of the first file. Reader 0 opens a data file
// pair (space file, then data file) and reads, rewrites and deletes the
// records its pages name; reader 1 opens an index file and walks, searches and
// changes its tree; reader 2 does the same with a definition file and selects
// the tables it names; reader 3 takes the first file as the undo journal of a
// file set whose index file is the rest (the other three files hold 8 KB
// each) and replays it.
#include "database/store/CdmBtreeFile.h"
#include "database/store/CdmBytes.h"
#include "database/store/CdmDataFile.h"
#include "database/store/CdmIndex.h"
#include "database/store/CdmJournal.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void WriteFile(const std::string& name, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) return;
  if (size > 0) (void)std::fwrite(data, 1, size, file);
  std::fclose(file);
}

void Records(const std::string& dir, const uint8_t* data, size_t split, size_t size) {
  WriteFile(dir + "/B.inf", data, split);
  WriteFile(dir + "/B.dat", data + split, size - split);
  cdm::DataFile store;
  if (!store.Open(dir + "/B.dat", dir + "/B.inf")) return;
  const uint8_t types[] = {2, 4, 4, 0, 5, 0};
  const cdm::FieldLayout layout{types};
  std::vector<CdmVec*> values = {cdm_vec_new(1, 4), cdm_vec_new(1, 4), cdm_vec_new(1, 4)};
  const int32_t pages = std::min<int32_t>(store.PageCount(), 8);
  for (int32_t page = 0; page < pages; ++page) {
    for (int slot = 1; slot <= 12; ++slot) {
      const int32_t record = page * store.PageSize() + slot;
      if (!store.ReadRecord(layout, record, values.data())) continue;
      if (slot % 3 == 0) (void)store.RewriteRecord(layout, record, values.data());
      if (slot % 4 == 0) (void)store.DeleteRecord(record);
    }
  }
  (void)store.WriteRecord(layout, values.data());
  (void)store.Flush();
  store.Close();
  for (CdmVec* vector : values) cdm_vec_free(vector);
}

void Tree(const std::string& dir, const uint8_t* data, size_t split, size_t size, bool definitions) {
  WriteFile(dir + "/B.idx", data, definitions ? 0 : split);
  WriteFile(dir + "/B.def", definitions ? data : data + split, definitions ? split : size - split);
  cdm::BtreeFile index;
  cdm::BtreeFile defs;
  cdm::IndexLayer layer(index, defs);
  if (defs.Open(dir + "/B.def", cdm::CompareDefinitions, cdm::DefinitionEntrySize) != 0) return;
  if (!definitions && index.Open(dir + "/B.idx", layer.IndexCompare(), cdm::IndexEntrySize) != 0) return;
  cdm::BtreeFile& tree = definitions ? defs : index;
  std::vector<uint8_t> entry(2 * cdm::kMaxEntry, 0);
  std::vector<std::vector<uint8_t>> seen;
  for (int steps = 0; steps < 2000 && tree.ReadCurrent(entry.data()); ++steps) {
    if (definitions) (void)layer.SelectTable(cdm::GetI16(entry.data() + 4));
    if (seen.size() < 16) seen.emplace_back(entry.begin(), entry.begin() + tree.EntrySize(entry.data()));
    if (tree.Next(entry.data()) != 0) break;
  }
  for (const std::vector<uint8_t>& found : seen) {
    std::vector<uint8_t> probe = found;
    probe.resize(2 * cdm::kMaxEntry, 0);
    (void)tree.Find(probe.data());
    (void)tree.Prev(entry.data());
    (void)tree.InsertAbsent(found.data());
    (void)tree.DeleteEntry(found.data());
  }
  (void)tree.Flush();
}

void Journal(const std::string& dir, const uint8_t* data, size_t split, size_t size) {
  WriteFile(dir + "/B.jnl", data, split);
  WriteFile(dir + "/B.idx", data + split, size - split);
  const std::vector<uint8_t> filler(8192, 0x5A);
  for (const char* name : {"/B.dat", "/B.inf", "/B.def"}) WriteFile(dir + name, filler.data(), filler.size());
  (void)cdm::Journal::Recover(dir + "/B.jnl", {dir + "/B.idx", dir + "/B.dat", dir + "/B.inf", dir + "/B.def"});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int reader = data[0] % 4;
  const size_t split = std::min<size_t>(cdm::GetU16(data + 1), size - 3);
  char pattern[] = "/tmp/store_fuzz_XXXXXX";
  if (!mkdtemp(pattern)) return 0;
  const std::string dir = pattern;
  if (reader == 0) {
    Records(dir, data + 3, split, size - 3);
  } else if (reader == 3) {
    Journal(dir, data + 3, split, size - 3);
  } else {
    Tree(dir, data + 3, split, size - 3, reader == 2);
  }
  for (const char* name : {"/B.inf", "/B.dat", "/B.idx", "/B.def", "/B.jnl"}) (void)unlink((dir + name).c_str());
  (void)rmdir(dir.c_str());
  return 0;
}
