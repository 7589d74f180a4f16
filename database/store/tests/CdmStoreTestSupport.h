// What the store's tests of whole tables share: table 1 of three fields (a 4-byte key, a text with
// its terminating zero and a payload), a record of it in its field vectors, and the walk of a tree
// in order.
#pragma once

#include "database/store/CdmBtreeFile.h"
#include "database/store/CdmBytes.h"
#include "database/store/CdmStore.h"
#include "database/store/CdmVec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

//! Creates table 1 of the open store with the three fields of a CdmTestRecord; whether it was made.
inline bool CdmCreateTestTable() {
  const uint8_t header[] = {3, 0, 0, 0};
  const uint8_t types[] = {2, 0xC4, 4, 0x40, 5, 0};
  return cdm::cdm_current_store()->Tables().CreateTable(header, types, nullptr, nullptr) == 1;
}

//! One record of the test table, its fields filled again for each record.
class CdmTestRecord {
public:
  void Set(int32_t key, const std::string& text, const std::vector<uint8_t>& payload) {
    for (int field = 0; field < 3; ++field)
      (*this)[field]->count = 0;
    uint8_t bytes[4];
    cdm::PutI32(bytes, key);
    (void)cdm_vec_append((*this)[0], 4, bytes);
    (void)cdm_vec_append((*this)[1], static_cast<int32_t>(text.size() + 1), text.c_str());
    (void)cdm_vec_append((*this)[2], static_cast<int32_t>(payload.size()), payload.data());
  }
  CdmVec* const* Get() const { return record_.Values(); }
  CdmVec* operator[](int field) const { return record_.Values()[field]; }

private:
  cdm::WorkRecord record_{3};
};

//! Walks a tree from its first entry to the end marker, checking their order; the entries.
inline std::vector<std::vector<uint8_t>> CdmWalkTree(cdm::BtreeFile& tree, const cdm::BtreeCompare& compare) {
  std::vector<std::vector<uint8_t>> entries;
  std::vector<uint8_t> entry(2 * cdm::kMaxEntry, 0);
  EXPECT_TRUE(tree.Rewind());
  EXPECT_TRUE(tree.ReadCurrent(entry.data()));
  while (cdm::GetI16(entry.data() + 4) != cdm::kEndTable) {
    entries.emplace_back(entry.begin(), entry.begin() + tree.EntrySize(entry.data()));
    const int stepped = tree.Next(entry.data());
    EXPECT_EQ(stepped, 0);
    if (stepped != 0)
      break;
    if (cdm::GetI16(entry.data() + 4) != cdm::kEndTable) {
      EXPECT_LE(compare(entries.back().data(), entry.data(), 0), 0);
    }
  }
  return entries;
}
