/*
 * Drives a container of chained blocks through its public calls and checks both the results and
 * the bytes left in storage. The file header is three little-endian words (magic, free list head,
 * root offset); a block starts with three more (next block, size, used), the last two counting
 * that 12-byte block header. Helpers write and read whole chains or lay out free blocks, and
 * crafted byte arrays stand in for damaged files. One fixture works on a real file, another on a
 * subclass in memory that logs raw calls and can fail them. Errors collect in an error group
 * shared by the containers of a test, so tests compare its code or entry count and clear it
 * between provoked failures.
 */
#include "resources/binary/XiResBinaryData.h"
#include "resources/binary/XiResBinaryFile.h"

#include "core/XiErrorGroup.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Ends a chain or the free list, and stands for an unset root. In storage it is four 0xFF bytes.
constexpr uint32_t kNone = XiResBinaryDataImp::kNone;

// Lays words out low byte first whatever the host's byte order, so crafted files match the stored
// format: 0xB1F1A55A becomes 5A A5 F1 B1, the first four bytes of a new container.
QByteArray Words(std::initializer_list<uint32_t> words) {
  QByteArray bytes;
  for (const uint32_t word : words) {
    for (int shift = 0; shift < 32; shift += 8)
      bytes.append(static_cast<char>((word >> shift) & 0xFF));
  }
  return bytes;
}

// Reverses Words for one word: it starts at the highest byte and shifts earlier bytes up. The cast
// to uint8_t keeps a char above 0x7F from being sign-extended over the upper bits. Four bytes must
// exist from the offset on.
uint32_t WordAt(const QByteArray& bytes, uint32_t offset) {
  uint32_t word = 0;
  for (int index = 3; index >= 0; --index)
    word = word << 8 | static_cast<uint8_t>(bytes[static_cast<qsizetype>(offset) + index]);
  return word;
}

// Neighbouring bytes differ by 31 modulo 256, so a read that is shifted or lands in another block
// shows up in a comparison. Seed 1 starts 8, 39, 70. Positions or seeds 256 apart give equal
// bytes.
QByteArray Pattern(uint32_t length, uint32_t seed) {
  QByteArray bytes(static_cast<qsizetype>(length), '\0');
  for (uint32_t index = 0; index < length; ++index)
    bytes[index] = static_cast<char>((index * 31 + seed * 7 + 1) & 0xFF);
  return bytes;
}

// The pointer is good while the array's buffer lives. Calls such as Write(Bytes(Pattern(100, 1)),
// 100) work because the temporary array lasts until the whole expression is done.
const uint8_t* Bytes(const QByteArray& bytes) {
  return reinterpret_cast<const uint8_t*>(bytes.constData());
}

//! Writes the payload as a new chain with one Write; the chain's first block.
uint32_t WriteChain(XiResBinaryDataImp& data, const QByteArray& payload) {
  XiResBinaryBlock writer = data.NewChain();
  // EXPECT rather than ASSERT: a fatal assertion returns without a value and so does not compile
  // in a function that returns one. After a failure the function goes on and still returns a
  // block.
  EXPECT_TRUE(writer->Write(Bytes(payload), static_cast<uint32_t>(payload.size())));
  EXPECT_TRUE(writer->Close());
  return writer->GetFirstBlock();
}

//! Writes the payload a byte at a time, so the chain fills each free block it gets.
uint32_t WriteChainBytewise(XiResBinaryDataImp& data, const QByteArray& payload) {
  XiResBinaryBlock writer = data.NewChain();
  // Asking for one byte at a time lets a small free block satisfy the request, whereas one large
  // Write looks for a block that holds the whole payload. With an empty payload no Write is made
  // at all.
  for (qsizetype index = 0; index < payload.size(); ++index)
    EXPECT_TRUE(writer->Write(Bytes(payload) + index, 1));
  EXPECT_TRUE(writer->Close());
  return writer->GetFirstBlock();
}

//! Reads the chain a byte at a time, so no read crosses two block boundaries.
QByteArray ReadChain(XiResBinaryDataImp& data, uint32_t firstBlock, uint32_t length) {
  XiResBinaryBlock reader = data.OpenChain(firstBlock);
  // Failures come back as text in place of the data, so the caller's comparison fails and prints
  // the reason.
  if (reader.IsNullHandle())
    return "<no reader>";
  QByteArray bytes(static_cast<qsizetype>(length), '\0');
  for (uint32_t index = 0; index < length; ++index) {
    if (!reader->Read(reinterpret_cast<uint8_t*>(bytes.data()) + index, 1))
      return "<read failed>";
  }
  return bytes;
}

//! Free blocks of the given total sizes, on the free list in the given order.
void MakeFreeBlocks(XiResBinaryDataImp& data, std::initializer_list<uint32_t> sizes) {
  // Sizes include the 12-byte block header, so a size of 30 is made with 18 payload bytes. A size
  // must be at least 12, or the unsigned subtraction wraps. The container should have no free
  // blocks yet, since the chains written here could land in them.
  std::vector<uint32_t> blocks;
  for (const uint32_t size : sizes)
    blocks.push_back(WriteChain(data, Pattern(size - 12, size)));
  // FreeChain puts a chain at the front of the list, so freeing from last to first leaves the
  // first size at the head. Freeing starts after the last chain is written; otherwise a later
  // chain could move into an earlier one's block.
  for (auto block = blocks.rbegin(); block != blocks.rend(); ++block)
    ASSERT_TRUE(data.FreeChain(*block));
}

// Fixture over a real file in a temporary directory of its own, which is removed with the fixture.
// Containers opened one after another in a test use the same path, so the handles on one must be
// gone before the next is opened.
class XiResBinaryContainer : public ::testing::Test {
protected:
  XiString Name() const { return XiString(path.toLatin1()); }
  XiResBinaryFile Create() {
    // Starts the file afresh even if the path already holds a container: the allocation test calls
    // this once per case and expects its first block at offset 12 again.
    return XiResBinaryFile(new XiResBinaryFileImp(Name(), XiResBinaryMode::Create, group, true));
  }
  XiResBinaryFile OpenExisting(bool writable = true) {
    return XiResBinaryFile(new XiResBinaryFileImp(Name(), XiResBinaryMode::Existing, group, writable));
  }
  //! A container whose bytes the test lays down itself.
  XiResBinaryFile OpenCrafted(const QByteArray& bytes) {
    QFile file(path);
    // Truncating matters when cases run in a loop: a shorter file would otherwise keep the tail of
    // the longer one before it. Closing the file then gets the bytes out before the container
    // opens it.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    return OpenExisting();
  }
  // Reads through a second handle while the container may still be open, so it sees what has
  // reached the file, not what the container holds in memory. A file that can't be opened gives a
  // text, which keeps it apart from an empty one.
  QByteArray FileBytes() const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  std::string InvalidMessage() const {
    return "Binary resource is invalid: " + path.toStdString() + ".";
  }

  // Declared before path because members are initialized in order of declaration and path's
  // initializer calls it.
  QTemporaryDir directory;
  QString path = directory.filePath("project.krb");
  XiErrorGroup group{new XiErrorGroupImp(0)};
};

TEST_F(XiResBinaryContainer, NewFileIsTheTwelveByteHeader) {
  XiResBinaryFile data = Create();
  ASSERT_TRUE(data->IsOpen());
  // The magic low byte first, then the free list head and the root offset, both kNone.
  EXPECT_EQ(FileBytes(), QByteArray::fromHex("5AA5F1B1FFFFFFFFFFFFFFFF"));
  EXPECT_EQ(data->GetFreeHead(), kNone);
  uint32_t root = 0;
  ASSERT_TRUE(data->GetRootOffset(root));
  EXPECT_EQ(root, kNone);
  EXPECT_EQ(group->EntryCount(), 0);
}

TEST_F(XiResBinaryContainer, FirstChainIsOneOpenBlockClosedAtItsLength) {
  XiResBinaryFile data = Create();
  XiResBinaryBlock writer = data->NewChain();
  ASSERT_TRUE(writer->Write(Bytes(Pattern(100, 1)), 100));
  EXPECT_EQ(writer->GetFirstBlock(), 12u);
  // The block takes 12 bytes of header and 100 of data right after the file header, so the file
  // ends at 124.
  EXPECT_EQ(data->GetFileSize(), 12u + 112u);
  uint32_t header[3] = {};
  // Moves the container's position while the writer is still open. Close must find its own way
  // back to the size and used words at offsets 16 and 20, which the checks on the file's bytes
  // confirm.
  ASSERT_TRUE(data->Seek(12, false));
  for (uint32_t& word : header)
    ASSERT_TRUE(data->ReadWord(word));
  EXPECT_EQ(header[0], kNone);
  EXPECT_EQ(header[1], 0u); // open: no size yet
  EXPECT_EQ(header[2], 0u);

  ASSERT_TRUE(writer->Close());
  const QByteArray bytes = FileBytes();
  ASSERT_EQ(bytes.size(), 12 + 112);
  EXPECT_EQ(bytes.mid(12, 12), Words({kNone, 112, 112}));
  EXPECT_EQ(bytes.mid(24), Pattern(100, 1));
  EXPECT_EQ(ReadChain(*data, 12, 100), Pattern(100, 1));
}

struct FitCase {
  uint32_t freeSize;   // the one free block, at offset 12
  uint32_t block;      // where the 100-byte chain lands
  uint32_t size;       // that block's size word afterwards
  uint32_t freeHead;   // the free list's head afterwards
  uint32_t splitSize;  // size of the split-off free block, 0 when none
};

// The 100-byte chain needs 112 bytes with its block header. A free block must be larger than that
// to be taken, and the rest becomes a free block of its own from 16 bytes up. With 128 the rest is
// 16, so a free block starts at 12 + 112 = 124. With 127 the rest of 15 stays in the block: its
// size word keeps 127 while the used word says 112.
TEST_F(XiResBinaryContainer, AllocationTakesTheFirstLargerBlockAndSplitsLargeRests) {
  const FitCase cases[] = {
      {112, 12 + 112, 112, 12, 0},  // exactly the size: not taken, a new block is appended
      {113, 12, 113, kNone, 0},     // one byte over: taken, the rest of 1 stays in it
      {127, 12, 127, kNone, 0},     // a rest of 15 stays
      {128, 12, 112, 124, 16},      // a rest of 16 is split off
      {200, 12, 112, 124, 88},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.freeSize);
    XiResBinaryFile data = Create();
    MakeFreeBlocks(*data, {c.freeSize});
    ASSERT_EQ(data->GetFreeHead(), 12u);

    EXPECT_EQ(WriteChain(*data, Pattern(100, 2)), c.block);
    const QByteArray bytes = FileBytes();
    EXPECT_EQ(WordAt(bytes, c.block), kNone);
    EXPECT_EQ(WordAt(bytes, c.block + 4), c.size);
    EXPECT_EQ(WordAt(bytes, c.block + 8), 112u);
    EXPECT_EQ(data->GetFreeHead(), c.freeHead);
    // The head is compared in the file as well as in memory, since a reopened container has just
    // the file to go by.
    EXPECT_EQ(WordAt(bytes, 4), c.freeHead);
    if (c.splitSize != 0) {
      EXPECT_EQ(WordAt(bytes, c.freeHead), kNone);
      EXPECT_EQ(WordAt(bytes, c.freeHead + 4), c.splitSize);
    }
    EXPECT_EQ(ReadChain(*data, c.block, 100), Pattern(100, 2));
    // The chain written here is not named in the call and no root leads to it. That doesn't make
    // the container unsound: space that nothing names is allowed.
    EXPECT_TRUE(data->IsSound({}));
  }
}

TEST_F(XiResBinaryContainer, FreedChainGoesToTheFrontOfTheFreeList) {
  XiResBinaryFile data = Create();
  MakeFreeBlocks(*data, {30, 30, 30});
  const uint32_t first = data->GetFreeHead();
  // Filling three 18-byte data areas a byte at a time takes the three free blocks in turn.
  const uint32_t chain = WriteChainBytewise(*data, Pattern(54, 3));
  ASSERT_EQ(chain, first);
  ASSERT_EQ(data->GetFreeHead(), kNone);
  // The free list is empty at this point, so this chain gets new space at the end of the file.
  // Once freed it is the old head that the three-block chain must be linked in front of.
  const uint32_t other = WriteChain(*data, Pattern(40, 4));
  ASSERT_TRUE(data->FreeChain(other));

  ASSERT_TRUE(data->FreeChain(chain));
  const QByteArray bytes = FileBytes();
  EXPECT_EQ(data->GetFreeHead(), chain);
  EXPECT_EQ(WordAt(bytes, 4), chain);
  // Follows the list through the file: chain, second, third, other, then kNone. Had the last link
  // not been redirected to the old head, the block of other would have dropped off the list.
  const uint32_t second = WordAt(bytes, chain);
  const uint32_t third = WordAt(bytes, second);
  EXPECT_NE(second, kNone);
  EXPECT_NE(third, kNone);
  EXPECT_EQ(WordAt(bytes, third), other); // the chain's last block points to the old head
  EXPECT_EQ(WordAt(bytes, other), kNone);
  EXPECT_TRUE(data->IsSound({}));
}

TEST_F(XiResBinaryContainer, ReadCrossesOneBlockBoundaryButNotTwo) {
  XiResBinaryFile data = Create();
  // A block of 18 bytes has 6 bytes of data after its header, so 20 payload bytes fill both and
  // leave 8 for a third block.
  MakeFreeBlocks(*data, {18, 18});
  const QByteArray payload = Pattern(20, 5); // 6 + 6 bytes in the free blocks, 8 in a new one
  const uint32_t chain = WriteChainBytewise(*data, payload);

  XiResBinaryBlock reader = data->OpenChain(chain);
  ASSERT_TRUE(reader.IsSet());
  QByteArray bytes(20, '\0');
  auto* out = reinterpret_cast<uint8_t*>(bytes.data());
  // Takes 6 bytes from the first block and 4 from the second. The next read takes the remaining 2
  // and the 8 of the last block, so both cross a single boundary.
  ASSERT_TRUE(reader->Read(out, 10));
  ASSERT_TRUE(reader->Read(out + 10, 10));
  EXPECT_EQ(bytes, payload);
  // A read that crosses into the last block and ends it leaves the reader at the end.
  EXPECT_EQ(reader->GetCurrentBlock(), kNone);
  EXPECT_EQ(group->EntryCount(), 0);
  EXPECT_FALSE(reader->Read(out, 1)); // the chain has ended
  EXPECT_EQ(group->GetCode(), 101);

  XiResBinaryBlock across = data->OpenChain(chain);
  // 13 bytes would need 6 + 6 + 1 and so touch three blocks. One Read spans two blocks at the
  // most, and a longer one is refused instead of being cut short.
  EXPECT_FALSE(across->Read(out, 13));
}

TEST_F(XiResBinaryContainer, RootOffsetNamesTheDescriptorChain) {
  XiResBinaryFile data = Create();
  XiResBinaryBlock writer = data->NewChain();
  ASSERT_TRUE(writer->Write(Bytes(Pattern(40, 6)), 40));
  ASSERT_TRUE(writer->Close());
  // Stores the offset of the writer's first block in the header's third word. It is 12 here
  // because the descriptor is the first chain of a new file.
  ASSERT_TRUE(data->SetRootOffset(*writer));
  writer.Clear(); // the writer holds the container, and with it the file's lock
  data.Clear();

  XiResBinaryFile reopened = OpenExisting(false);
  ASSERT_TRUE(reopened->IsOpen());
  uint32_t root = 0;
  ASSERT_TRUE(reopened->GetRootOffset(root));
  EXPECT_EQ(root, 12u);
  EXPECT_EQ(ReadChain(*reopened, root, 40), Pattern(40, 6));
}

TEST_F(XiResBinaryContainer, ReplacedChainStaysOutOfReuseUntilTheRootIsSet) {
  XiResBinaryFile data = Create();
  const uint32_t stored = WriteChain(*data, Pattern(100, 1));
  XiResBinaryBlock descriptor = data->NewChain();
  ASSERT_TRUE(descriptor->Write(Bytes(Pattern(20, 2)), 20));
  ASSERT_TRUE(descriptor->Close());
  ASSERT_TRUE(data->SetRootOffset(*descriptor)); // the stored directory names the chain

  // The stored root may still lead to this chain, so it is counted as deferred and kept off the
  // free list. Were it reused now, a stop before the next SetRootOffset would leave the old
  // directory naming overwritten bytes.
  ASSERT_TRUE(data->FreeChainLater(stored));
  EXPECT_EQ(data->GetFreeHead(), kNone);
  EXPECT_EQ(data->DeferredCount(), 1u);
  const uint32_t replacement = WriteChain(*data, Pattern(50, 3));
  // The 50 bytes need 62 with their header and would fit the 112-byte block of stored, so a
  // different offset shows that the deferred block was passed over.
  EXPECT_NE(replacement, stored);
  EXPECT_EQ(ReadChain(*data, stored, 100), Pattern(100, 1));

  // A chain written since the root was set is named by no stored directory.
  const uint32_t scratch = WriteChain(*data, Pattern(30, 4));
  ASSERT_TRUE(data->FreeChainLater(scratch));
  EXPECT_EQ(data->GetFreeHead(), scratch);

  XiResBinaryBlock next = data->NewChain();
  ASSERT_TRUE(next->Write(Bytes(Pattern(20, 5)), 20));
  ASSERT_TRUE(next->Close());
  ASSERT_TRUE(data->SetRootOffset(*next));
  // The new descriptor needs 32 bytes and took the 42-byte block of scratch, whose rest of 10 is
  // too small to split. Setting the root then released stored, which leaves it alone on the list.
  EXPECT_EQ(data->GetFreeHead(), stored);
  EXPECT_EQ(data->DeferredCount(), 0u);
  EXPECT_EQ(WordAt(FileBytes(), 4), stored);
  const std::vector<uint32_t> chains{replacement};
  EXPECT_TRUE(data->IsSound(chains));
  EXPECT_EQ(group->EntryCount(), 0);
}

TEST_F(XiResBinaryContainer, ChainsReleasedTogetherAreMergedIntoOneFreeBlock) {
  XiResBinaryFile data = Create();
  const uint32_t first = WriteChain(*data, Pattern(100, 1));
  const uint32_t second = WriteChain(*data, Pattern(100, 2));
  const uint32_t kept = WriteChain(*data, Pattern(100, 3));
  XiResBinaryBlock descriptor = data->NewChain();
  ASSERT_TRUE(descriptor->Write(Bytes(Pattern(20, 4)), 20));
  ASSERT_TRUE(descriptor->Close());
  ASSERT_TRUE(data->SetRootOffset(*descriptor));
  // Released with the higher offset first, so merging can't depend on neighbours being released in
  // file order. The two blocks lie at 12 and 124 with 112 bytes each.
  ASSERT_TRUE(data->FreeChainLater(second));
  ASSERT_TRUE(data->FreeChainLater(first));
  XiResBinaryBlock next = data->NewChain();
  ASSERT_TRUE(next->Write(Bytes(Pattern(20, 5)), 20));
  ASSERT_TRUE(next->Close());
  ASSERT_TRUE(data->SetRootOffset(*next));
  // One block of both, at the first's offset, is the whole free list.
  const QByteArray bytes = FileBytes();
  EXPECT_EQ(WordAt(bytes, 4), first);
  EXPECT_EQ(WordAt(bytes, first), kNone);
  EXPECT_EQ(WordAt(bytes, first + 4), 224u);
  const std::vector<uint32_t> chains{kept};
  EXPECT_TRUE(data->IsSound(chains));
  // A chain larger than either of them fits in one block there.
  EXPECT_EQ(WriteChain(*data, Pattern(200, 6)), first);
  EXPECT_EQ(WordAt(FileBytes(), first + 4), 224u);
  EXPECT_EQ(ReadChain(*data, kept, 100), Pattern(100, 3));
  EXPECT_EQ(group->EntryCount(), 0);
}

TEST_F(XiResBinaryContainer, ReclaimingGivesStretchesThatNothingNamesToTheFreeList) {
  uint32_t named = kNone;
  uint32_t forgotten = kNone;
  uint32_t freed = kNone;
  {
    XiResBinaryFile data = Create();
    named = WriteChain(*data, Pattern(100, 1));
    forgotten = WriteChain(*data, Pattern(100, 2)); // a save stopped before it named this
    freed = WriteChain(*data, Pattern(40, 3));
    ASSERT_TRUE(data->FreeChain(freed));
  }
  XiResBinaryFile data = OpenExisting();
  const std::vector<uint32_t> chains{named};
  ASSERT_TRUE(data->IsSound(chains));
  // The list decides what is kept: a chain left out of it, like the second one here, is given to
  // the free list. A caller must therefore name the chains it still needs.
  ASSERT_TRUE(data->ReclaimUnused(chains));
  // The forgotten chain and its free neighbour are one free block now.
  const QByteArray bytes = FileBytes();
  EXPECT_EQ(WordAt(bytes, 4), forgotten);
  EXPECT_EQ(WordAt(bytes, forgotten), kNone);
  // The forgotten chain's block is 100 + 12 bytes and the freed one right behind it 40 + 12.
  // Together they give one free block of 164.
  EXPECT_EQ(WordAt(bytes, forgotten + 4), 112u + 52u);
  EXPECT_TRUE(data->IsSound(chains));
  EXPECT_EQ(ReadChain(*data, named, 100), Pattern(100, 1));
  EXPECT_EQ(group->EntryCount(), 0);
}

struct RepairCase {
  const char* name;
  QByteArray bytes;
  std::vector<uint32_t> chains;
  bool repaired;        //!< RepairFreeList's answer
  uint32_t kept;        //!< free blocks left on the list
  uint32_t freeHead;    //!< the header's free head afterwards
};

TEST_F(XiResBinaryContainer, RepairCutsTheFreeListBeforeItsFirstBadBlock) {
  // With 8 data bytes a block is 20 bytes long, so the first lies at 12 and the second at 32. The
  // next links in the cases are written out from these offsets.
  const QByteArray d8 = Pattern(8, 22);
  const auto head = [](uint32_t freeHead, uint32_t root) { return Words({0xB1F1A55A, freeHead, root}); };
  // Blocks before the bad link stay. With the head at 32 and its link leading to the stored chain
  // at 12, block 32 is kept and its link cut. A block linked to itself stays once. If the stored
  // chains themselves overlap, cutting the free list can't help and the answer is false.
  const RepairCase cases[] = {
      {"sound list is kept", head(32, kNone) + Words({kNone, 20, 20}) + d8 + Words({kNone, 20, 0}) + d8,
       {12}, true, 1, 32},
      {"head on a stored chain", head(12, kNone) + Words({kNone, 20, 20}) + d8, {12}, true, 0, kNone},
      {"second free block on a stored chain",
       head(32, kNone) + Words({kNone, 20, 20}) + d8 + Words({12, 20, 0}) + d8, {12}, true, 1, 32},
      {"free list cycles", head(12, kNone) + Words({12, 20, 0}) + d8, {}, true, 1, 12},
      {"stored chains overlap", head(kNone, kNone) + Words({kNone, 20, 20}) + d8, {12, 12}, false, 0,
       kNone},
  };
  for (const RepairCase& c : cases) {
    SCOPED_TRACE(c.name);
    XiResBinaryFile data = OpenCrafted(c.bytes);
    ASSERT_TRUE(data->IsOpen());
    // No case expects 99, so a call that left the count unset would be noticed.
    uint32_t kept = 99;
    EXPECT_EQ(data->RepairFreeList(c.chains, kept), c.repaired);
    if (!c.repaired)
      continue;
    EXPECT_EQ(kept, c.kept);
    EXPECT_TRUE(data->IsSound(c.chains));
    EXPECT_EQ(data->GetFreeHead(), c.freeHead);
    EXPECT_EQ(WordAt(FileBytes(), 4), c.freeHead);
  }
}

TEST_F(XiResBinaryContainer, InterleavedReadersKeepTheirOwnPositions) {
  XiResBinaryFile data = Create();
  const uint32_t first = WriteChain(*data, Pattern(64, 7));
  const uint32_t second = WriteChain(*data, Pattern(64, 8));
  XiResBinaryBlock one = data->OpenChain(first);
  XiResBinaryBlock two = data->OpenChain(second);
  QByteArray a(64, '\0');
  QByteArray b(64, '\0');
  // Both readers use one container with one position in the file. Each read must start from the
  // reader's own place, not from where the other one stopped. Eight steps of 8 bytes also bring
  // both chains exactly to their ends.
  for (int step = 0; step < 8; ++step) {
    ASSERT_TRUE(one->Read(reinterpret_cast<uint8_t*>(a.data()) + step * 8, 8));
    ASSERT_TRUE(two->Read(reinterpret_cast<uint8_t*>(b.data()) + step * 8, 8));
  }
  EXPECT_EQ(a, Pattern(64, 7));
  EXPECT_EQ(b, Pattern(64, 8));
}

TEST_F(XiResBinaryContainer, ReaderSeesBytesWrittenOverItsBlockAfterItsLastRead) {
  XiResBinaryFile data = Create();
  const uint32_t stored = WriteChain(*data, Pattern(100, 1));
  XiResBinaryBlock reader = data->OpenChain(stored);
  QByteArray read(20, '\0');
  ASSERT_TRUE(reader->Read(reinterpret_cast<uint8_t*>(read.data()), 10));
  // The block goes back to the free list and a shorter chain takes it over.
  ASSERT_TRUE(data->FreeChain(stored));
  const QByteArray over = Pattern(60, 9);
  // The shorter chain needs 72 bytes of the freed 112, so it lands at the same offset. The reader
  // stands 10 bytes into the data, and bytes 10 to 19 belong to the new payload. Bytes it had read
  // ahead must not be handed out here.
  ASSERT_EQ(WriteChain(*data, over), stored);
  ASSERT_TRUE(reader->Read(reinterpret_cast<uint8_t*>(read.data()) + 10, 10));
  EXPECT_EQ(read.left(10), Pattern(100, 1).left(10));
  EXPECT_EQ(read.mid(10), over.mid(10, 10)); // what the file holds now, not what was there
  EXPECT_EQ(group->EntryCount(), 0);
}

TEST_F(XiResBinaryContainer, ReopenedReaderReadsAnotherChainAsANewReaderWould) {
  XiResBinaryFile data = Create();
  const uint32_t first = WriteChain(*data, Pattern(64, 7));
  const uint32_t second = WriteChain(*data, Pattern(40, 8));
  XiResBinaryBlock reader = data->OpenChain(first);
  uint8_t byte = 0;
  ASSERT_TRUE(reader->Read(&byte, 1));
  // One byte into the first chain, the reader is moved to the second. Place, block and bytes left
  // must be set anew, or the 40-byte read below would start one byte late.
  ASSERT_TRUE(reader->Reopen(second));
  EXPECT_EQ(reader->GetFirstBlock(), second);
  QByteArray read(40, '\0');
  ASSERT_TRUE(reader->Read(reinterpret_cast<uint8_t*>(read.data()), 40));
  EXPECT_EQ(read, Pattern(40, 8));
  EXPECT_EQ(reader->GetCurrentBlock(), kNone); // the chain's end, as with a reader of its own
  ASSERT_TRUE(reader->Reopen(first));
  // Going back starts the first chain over: this is byte 0 again, not the byte after the one read
  // earlier.
  ASSERT_TRUE(reader->Read(&byte, 1));
  EXPECT_EQ(byte, static_cast<uint8_t>(Pattern(64, 7)[0]));
  EXPECT_EQ(group->EntryCount(), 0);

  // A first block outside the file fails as it fails a new reader.
  const uint32_t outside = data->GetFileSize() + 64;
  EXPECT_FALSE(data->OpenChain(outside));
  ASSERT_EQ(group->EntryCount(), 1);
  // Copied into a string because the group is cleared before the second message is compared with
  // it.
  const std::string report = group->EntryAt(0)->GetMessage().GetText();
  group->Clear();
  EXPECT_FALSE(reader->Reopen(outside));
  ASSERT_EQ(group->EntryCount(), 1);
  EXPECT_EQ(group->EntryAt(0)->GetMessage().GetText(), report);
}

TEST_F(XiResBinaryContainer, ReadInPlaceGivesTheBytesReadAheadButNotTheBlocksLast) {
  XiResBinaryFile data = Create();
  const uint32_t chain = WriteChain(*data, Pattern(40, 12));
  (void)WriteChain(*data, Pattern(600, 13)); // the file reaches past the bytes read ahead
  XiResBinaryBlock reader = data->OpenChain(chain);
  ASSERT_TRUE(reader);
  const uint8_t* bytes = reader->ReadInPlace(30);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes), 30), Pattern(40, 12).left(30));
  EXPECT_EQ(reader->GetLeftInBlock(), 10u);
  // The block's last bytes step the reader on: only Read takes them.
  EXPECT_EQ(reader->ReadInPlace(10), nullptr);
  EXPECT_EQ(reader->GetLeftInBlock(), 10u);
  EXPECT_NE(reader->ReadInPlace(5), nullptr);
  // After a write the bytes read ahead no longer count.
  (void)WriteChain(*data, Pattern(20, 14));
  EXPECT_EQ(reader->ReadInPlace(1), nullptr);
  uint8_t rest[5];
  // A null from ReadInPlace after the write is no error. Read fetches the last bytes, 35 to 39,
  // from storage again and steps off the end of the chain.
  ASSERT_TRUE(reader->Read(rest, 5));
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rest), 5), Pattern(40, 12).mid(35));
  EXPECT_EQ(reader->GetCurrentBlock(), kNone);
  EXPECT_EQ(group->EntryCount(), 0);
}

//! A chain read in pieces of one size: its length, the piece, whether it is
//! written into small free blocks (so that it has several), and the bytes of
//! another chain written behind it (none: its last block ends the file).
struct PieceCase {
  uint32_t length;
  uint32_t piece;
  bool spread;
  uint32_t behind;
};

// Joins the file fixture with a row of kPieceCases. Googletest builds a new fixture for each row,
// so the rows don't share a directory or an error group.
class XiResBinaryPieces : public XiResBinaryContainer, public ::testing::WithParamInterface<PieceCase> {};

TEST_P(XiResBinaryPieces, ChainReadsWholeInAnyPiecesWhereverItsBlocksLie) {
  const PieceCase& row = GetParam();
  const QByteArray payload = Pattern(row.length, row.piece);
  uint32_t first = kNone;
  {
    XiResBinaryFile data = Create();
    if (row.spread) {
      // These blocks have 28, 88 and 48 bytes of data, 164 together, so a chain of 300 goes on in
      // new space. The smallest is larger than the biggest piece read from a spread chain, 16, so
      // no read has to cross two boundaries.
      MakeFreeBlocks(*data, {40, 100, 60});
      first = WriteChainBytewise(*data, payload);
    } else {
      first = WriteChain(*data, payload);
    }
    if (row.behind > 0)
      (void)WriteChain(*data, Pattern(row.behind, 3));
  }
  // The inner scope above has released the writing container, so the file can be opened again,
  // first for reading alone and then with write access. Both must give the same bytes.
  for (const bool writable : {false, true}) {
    XiResBinaryFile data = OpenExisting(writable);
    XiResBinaryBlock reader = data->OpenChain(first);
    ASSERT_TRUE(reader);
    QByteArray read(static_cast<qsizetype>(row.length), '\0');
    for (uint32_t at = 0; at < row.length; at += row.piece) {
      // The last piece may be shorter: 20 bytes in pieces of 7 are read as 7, 7 and 6.
      const uint32_t count = std::min(row.piece, row.length - at);
      ASSERT_TRUE(reader->Read(reinterpret_cast<uint8_t*>(read.data()) + at, count)) << at;
    }
    EXPECT_EQ(read, payload) << writable;
    EXPECT_EQ(reader->GetCurrentBlock(), kNone) << writable; // the chain's end
    uint8_t past = 0;
    // Reading past the end must fail and add one entry to the group, no more. The group is then
    // cleared so that the second opening starts its count from zero.
    EXPECT_FALSE(reader->Read(&past, 1));
    ASSERT_EQ(group->EntryCount(), 1);
    group->Clear();
  }
}

// Some lengths are a multiple of the piece and others leave a remainder: 512 by 16 comes out even,
// 513 by 16 leaves one byte and 600 by 9 leaves six. Rows with nothing behind the chain check that
// reading ahead copes with the end of the file.
const PieceCase kPieceCases[] = {
    {20, 1, false, 0},    {20, 20, false, 0},   {20, 7, false, 600},  {511, 5, false, 0},
    {512, 16, false, 0},  {513, 16, false, 40}, {600, 9, false, 0},   {2000, 13, false, 2000},
    {300, 1, true, 0},    {300, 11, true, 700}, {90, 5, true, 0},     {1000, 16, true, 20},
};

INSTANTIATE_TEST_SUITE_P(Pieces, XiResBinaryPieces, ::testing::ValuesIn(kPieceCases));

TEST_F(XiResBinaryContainer, ReadingBetweenWritesOfAnotherChainKeepsBoth) {
  XiResBinaryFile data = Create();
  const uint32_t existing = WriteChain(*data, Pattern(30, 9));
  XiResBinaryBlock reader = data->OpenChain(existing);
  XiResBinaryBlock writer = data->NewChain();
  QByteArray read(30, '\0');
  const QByteArray written = Pattern(30, 10);
  // Each write changes the container between two reads and each read moves its position between
  // two writes. The writer must return to its own block, and the reader must not rely on bytes it
  // read ahead before the write.
  for (int step = 0; step < 3; ++step) {
    ASSERT_TRUE(writer->Write(Bytes(written) + step * 10, 10));
    ASSERT_TRUE(reader->Read(reinterpret_cast<uint8_t*>(read.data()) + step * 10, 10));
  }
  ASSERT_TRUE(writer->Close());
  EXPECT_EQ(read, Pattern(30, 9));
  EXPECT_EQ(ReadChain(*data, writer->GetFirstBlock(), 30), written);
}

TEST_F(XiResBinaryContainer, TwoWritersAtOnceDoNotOverwriteEachOther) {
  XiResBinaryFile data = Create();
  XiResBinaryBlock one = data->NewChain();
  XiResBinaryBlock two = data->NewChain();
  const QByteArray a = Pattern(90, 11);
  const QByteArray b = Pattern(90, 12);
  // A block without a size is sound just as the last one in the file, so both writers can't keep
  // such a block at once. Whatever blocks the chains end up with, they must not share any, which
  // the soundness check below confirms.
  for (int step = 0; step < 3; ++step) {
    ASSERT_TRUE(one->Write(Bytes(a) + step * 30, 30));
    ASSERT_TRUE(two->Write(Bytes(b) + step * 30, 30));
  }
  ASSERT_TRUE(one->Close());
  ASSERT_TRUE(two->Close());
  EXPECT_EQ(ReadChain(*data, one->GetFirstBlock(), 90), a);
  EXPECT_EQ(ReadChain(*data, two->GetFirstBlock(), 90), b);
  const uint32_t chains[] = {one->GetFirstBlock(), two->GetFirstBlock()};
  EXPECT_TRUE(data->IsSound(chains));
}

TEST_F(XiResBinaryContainer, DestroyingAWriterClosesItsChain) {
  XiResBinaryFile data = Create();
  uint32_t chain = kNone;
  {
    XiResBinaryBlock writer = data->NewChain();
    ASSERT_TRUE(writer->Write(Bytes(Pattern(20, 13)), 20));
    chain = writer->GetFirstBlock();
  }
  // The size word is 0 while a block is open. Finding 20 + 12 = 32 here shows that releasing the
  // last handle did what Close does.
  EXPECT_EQ(WordAt(FileBytes(), chain + 4), 32u);
  EXPECT_EQ(ReadChain(*data, chain, 20), Pattern(20, 13));
}

TEST_F(XiResBinaryContainer, OriginBringsTheReaderBack) {
  XiResBinaryFile data = Create();
  // A free block of 20 bytes has room for 8, so the 24 bytes are spread as 8 and 16. Ten reads of
  // one byte stop 2 bytes into the second block.
  MakeFreeBlocks(*data, {20});
  const QByteArray payload = Pattern(24, 14);
  const uint32_t chain = WriteChainBytewise(*data, payload);
  XiResBinaryBlock reader = data->OpenChain(chain);
  uint8_t byte = 0;
  for (int index = 0; index < 10; ++index)
    ASSERT_TRUE(reader->Read(&byte, 1));
  uint32_t first = 0;
  uint32_t current = 0;
  uint32_t position = 0;
  reader->MakeOrigin(first, current, position);
  EXPECT_EQ(first, chain);
  EXPECT_NE(current, chain); // the second block
  QByteArray rest(14, '\0');
  ASSERT_TRUE(reader->Read(reinterpret_cast<uint8_t*>(rest.data()), 14));
  // The 14 bytes before this ended the chain, so the reader has no current block left. The three
  // saved values alone must be enough to put it back in the middle of the second block.
  ASSERT_TRUE(reader->SeekOrigin(first, current, position));
  QByteArray again(14, '\0');
  ASSERT_TRUE(reader->Read(reinterpret_cast<uint8_t*>(again.data()), 14));
  EXPECT_EQ(again, payload.mid(10));
  EXPECT_EQ(rest, again);
  // The position is an offset in the file, not in the block. Data starts at current + 12, so
  // current + 4 falls on the size word and is refused.
  EXPECT_FALSE(reader->SeekOrigin(first, current, current + 4)); // inside the block header
  EXPECT_EQ(group->GetCode(), 101);
}

TEST_F(XiResBinaryContainer, ChangeCountMovesOnWritesOnly) {
  XiResBinaryFile data = Create();
  const uint32_t chain = WriteChainBytewise(*data, Pattern(24, 3));
  // Later checks ask whether the count is equal or greater, not by how much. How far one Write
  // moves it is left open.
  const uint64_t written = data->GetChangeCount();
  EXPECT_GT(written, 0u);
  EXPECT_EQ(ReadChain(*data, chain, 24), Pattern(24, 3));
  EXPECT_EQ(data->GetChangeCount(), written); // reading leaves it
  XiResBinaryBlock writer = data->NewChain();
  ASSERT_TRUE(writer->Write(Bytes(Pattern(8, 5)), 8));
  EXPECT_GT(data->GetChangeCount(), written);
}

TEST_F(XiResBinaryContainer, FreeingAChainTwiceIsRefused) {
  XiResBinaryFile data = Create();
  const uint32_t kept = WriteChain(*data, Pattern(10, 15));
  const uint32_t chain = WriteChain(*data, Pattern(10, 16));
  ASSERT_TRUE(data->FreeChain(chain));
  const QByteArray before = FileBytes();
  // This block is the head of the free list. Linking it in once more would make its next word
  // point to itself and turn the list into a cycle. The refusal must come before any write, hence
  // the comparison of the whole file.
  EXPECT_FALSE(data->FreeChain(chain));
  EXPECT_EQ(group->GetCode(), 101);
  EXPECT_EQ(FileBytes(), before);
  const uint32_t chains[] = {kept};
  EXPECT_TRUE(data->IsSound(chains));
}

TEST_F(XiResBinaryContainer, FreeingAChainStillBeingWrittenIsRefused) {
  XiResBinaryFile data = Create();
  XiResBinaryBlock writer = data->NewChain();
  ASSERT_TRUE(writer->Write(Bytes(Pattern(10, 17)), 10));
  // The block has no size yet, and a free block without one makes the container unsound. The list
  // must stay empty after the refusal.
  EXPECT_FALSE(data->FreeChain(writer->GetFirstBlock()));
  EXPECT_EQ(group->GetCode(), 101);
  EXPECT_EQ(data->GetFreeHead(), kNone);
}

// Many chains written, freed and rewritten at random: every chain reads back
// and the container stays sound.
TEST_F(XiResBinaryContainer, RandomRewritesKeepEveryChainAndTheFreeListSound) {
  XiResBinaryFile data = Create();
  // A fixed seed gives the same sequence on each run, so a failing round can be repeated. The
  // generator's output is laid down by the C++ standard.
  std::mt19937 random(20130507);
  struct Chain {
    uint32_t first;
    QByteArray payload;
  };
  std::vector<Chain> chains;
  for (int round = 0; round < 300; ++round) {
    const auto length = static_cast<uint32_t>(random() % 300);
    const QByteArray payload = Pattern(length, static_cast<uint32_t>(round));
    const bool bytewise = random() % 4 == 0;
    // About one round in four writes bytewise and so scatters its chain over the free blocks left
    // by earlier rounds. The others look for one block that holds the whole payload.
    const uint32_t first = bytewise ? WriteChainBytewise(*data, payload) : WriteChain(*data, payload);
    // A length of 0 does occur. Such a chain has no bytes to compare or free, so it isn't tracked.
    if (length > 0)
      chains.push_back({first, payload});
    // At most one chain is freed per round, and in about half the rounds none, so the set of live
    // chains grows while gaps keep opening between them.
    if (!chains.empty() && random() % 2 == 0) {
      const size_t victim = random() % chains.size();
      ASSERT_TRUE(data->FreeChain(chains[victim].first));
      chains.erase(chains.begin() + static_cast<std::ptrdiff_t>(victim));
    }
  }
  std::vector<uint32_t> firsts;
  for (const Chain& chain : chains) {
    EXPECT_EQ(ReadChain(*data, chain.first, static_cast<uint32_t>(chain.payload.size())),
              chain.payload);
    firsts.push_back(chain.first);
  }
  EXPECT_TRUE(data->IsSound(firsts));
  EXPECT_EQ(group->EntryCount(), 0);
}

// Damaged files: each ends with message 668 or 669 and code 101, without hanging.

struct OpenCase {
  const char* name;
  QByteArray bytes;
  int32_t message; // 668 invalid, 669 short read
};

// The header must be complete and the magic must have its bytes in the stored order. Words turns
// 0x5AA5F1B1 into B1 F1 A5 5A, the reverse of what a container starts with. A file that fails
// these checks leaves the object closed, with the reason in the group.
TEST_F(XiResBinaryContainer, OpeningABadHeaderFails) {
  const OpenCase cases[] = {
      // Too short for the header: a container cut short, not a failed read.
      {"empty", QByteArray(), 668},
      {"three bytes", QByteArray::fromHex("5AA5F1"), 668},
      {"magic only", Words({0xB1F1A55A}), 668},
      {"no root word", Words({0xB1F1A55A, kNone}), 668},
      {"wrong magic", Words({0x12345678, kNone, kNone}), 668},
      {"big-endian magic", Words({0x5AA5F1B1, kNone, kNone}), 668},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    group->Clear();
    XiResBinaryFile data = OpenCrafted(c.bytes);
    EXPECT_FALSE(data->IsOpen());
    ASSERT_GE(group->EntryCount(), 1);
    EXPECT_EQ(group->GetCode(), 101);
    const std::string expected = c.message == 668
                                     ? InvalidMessage()
                                     : "Could not read binary resource " + path.toStdString() + ".";
    EXPECT_EQ(group->GetMessage().GetText(), expected);
  }
}

// Shared by two tests. Allocation reads no chain, so its rows leave first at 0 and don't use
// freeFails.
struct ChainCase {
  const char* name;
  QByteArray bytes;      // the whole file
  uint32_t first;        // the chain to read
  bool freeFails = true; // a bad used word does not keep a chain from being freed
};

TEST_F(XiResBinaryContainer, ReadingADamagedChainFailsWithoutHanging) {
  const QByteArray header = Words({0xB1F1A55A, kNone, kNone});
  const QByteArray data8 = Pattern(8, 18);
  // A block here is 12 + 8 = 20 bytes, so one at 12 ends at 32, where the second one starts. A
  // next word of 32 leads to that second block, while 4 would point into the file header.
  const ChainCase cases[] = {
      {"cycle of one", header + Words({12, 20, 20}) + data8, 12},
      {"cycle of two", header + Words({32, 20, 20}) + data8 + Words({12, 20, 20}) + data8, 12},
      {"next past the end", header + Words({0x1000, 20, 20}) + data8, 12},
      {"next inside the header", header + Words({4, 20, 20}) + data8, 12},
      {"size below a header", header + Words({kNone, 5, 5}) + data8, 12},
      {"used above size", header + Words({kNone, 20, 40}) + data8, 12, false},
      {"used below a header", header + Words({kNone, 20, 4}) + data8, 12, false},
      {"block past the end", header + Words({kNone, 100, 100}) + data8, 12},
      {"open block claims more", header + Words({kNone, 0, 1000}) + data8, 12},
      {"size wraps the offset", header + Words({kNone, 0xFFFFFFF0, 20}) + data8, 12},
      {"first block past the end", header + Words({kNone, 20, 20}) + data8, 5000},
      {"first block in the header", header + Words({kNone, 20, 20}) + data8, 4},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    group->Clear();
    XiResBinaryFile data = OpenCrafted(c.bytes);
    ASSERT_TRUE(data->IsOpen());
    XiResBinaryBlock reader = data->OpenChain(c.first);
    // Damage can show at different moments: a bad first block may already leave no reader, while a
    // bad link is met when reading reaches it. Both count as a failure.
    bool failed = reader.IsNullHandle();
    uint8_t byte = 0;
    // The limit keeps the test itself from hanging. Following the one-block cycle for 1000 bytes
    // would mean 125 turns through its 8 data bytes, so the reader has to notice the cycle well
    // before that.
    for (int index = 0; index < 1000 && !failed; ++index)
      failed = !reader->Read(&byte, 1);
    EXPECT_TRUE(failed);
    EXPECT_EQ(group->GetCode(), 101);
    const uint32_t chains[] = {c.first};
    EXPECT_FALSE(data->IsSound(chains));
    // Freeing goes by the next and size words. With those intact, a wrong used word does not stop
    // it, so these rows skip the check that freeing is refused.
    if (!c.freeFails)
      continue;
    const QByteArray before = FileBytes();
    EXPECT_FALSE(data->FreeChain(c.first));
    EXPECT_EQ(FileBytes(), before);
  }
}

TEST_F(XiResBinaryContainer, AllocatingFromADamagedFreeListFails) {
  const QByteArray data20 = Words({kNone, 20, 20}) + Pattern(8, 19);
  const ChainCase cases[] = {
      {"cycle of one", Words({0xB1F1A55A, 12, kNone}) + Words({12, 20, 20}) + Pattern(8, 19), 0},
      {"cycle of two", Words({0xB1F1A55A, 12, kNone}) + Words({32, 20, 0}) + Pattern(8, 19) +
                            Words({12, 20, 0}) + Pattern(8, 19), 0},
      {"head past the end", Words({0xB1F1A55A, 0xFFFF0000, kNone}) + data20, 0},
      {"head in the header", Words({0xB1F1A55A, 4, kNone}) + data20, 0},
      {"open block on the list", Words({0xB1F1A55A, 12, kNone}) + Words({kNone, 0, 0}), 0},
      {"size below a header", Words({0xB1F1A55A, 12, kNone}) + Words({kNone, 4, 0}), 0},
      {"block past the end", Words({0xB1F1A55A, 12, kNone}) + Words({kNone, 500, 0}), 0},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    group->Clear();
    XiResBinaryFile data = OpenCrafted(c.bytes);
    ASSERT_TRUE(data->IsOpen());
    const QByteArray before = FileBytes();
    XiResBinaryBlock writer = data->NewChain();
    // The chain needs 112 bytes, so the 20-byte blocks are too small and the search follows their
    // links into the cycle. The block claiming 500 bytes would be large enough, but it reaches
    // past the end of the file.
    EXPECT_FALSE(writer->Write(Bytes(Pattern(100, 20)), 100));
    EXPECT_EQ(group->GetCode(), 101);
    EXPECT_EQ(group->GetMessage().GetText(), InvalidMessage());
    // A failed allocation must leave the file as it was, neither extended nor with a changed free
    // list head.
    EXPECT_EQ(FileBytes(), before);
    EXPECT_FALSE(data->IsSound({}));
  }
}

struct SoundCase {
  const char* name;
  QByteArray bytes;
  std::vector<uint32_t> chains;
  bool sound;
};

TEST_F(XiResBinaryContainer, SoundnessCheckFindsOverlapsCyclesAndStrayBlocks) {
  const QByteArray d8 = Pattern(8, 21);
  const auto head = [](uint32_t freeHead, uint32_t root) { return Words({0xB1F1A55A, freeHead, root}); };
  // In the overlap case the block at 12 claims 20 bytes and reaches 32, but a second header is
  // laid over its data at 24 and reaches 44, so 24 to 31 belong to both. In the sound case with an
  // open end, the block of size 0 at 52 is allowed because nothing follows it.
  const SoundCase cases[] = {
      {"empty", head(kNone, kNone), {}, true},
      {"chain, free block, open end",
       head(32, kNone) + Words({kNone, 20, 20}) + d8 + Words({kNone, 20, 0}) + d8 +
           Words({kNone, 0, 0}),
       {12, 52}, true},
      {"two chains share a block", head(kNone, kNone) + Words({32, 20, 20}) + d8 +
                                       Words({kNone, 20, 20}) + d8, {12, 32}, false},
      {"chain block also free", head(12, kNone) + Words({kNone, 20, 20}) + d8, {12}, false},
      {"blocks overlap", head(kNone, kNone) + Words({kNone, 20, 20}) + Words({kNone, 20}) +
                             Words({20}) + d8, {12, 24}, false},
      {"chain listed twice", head(kNone, kNone) + Words({kNone, 20, 20}) + d8, {12, 12}, false},
      {"root cycles", head(kNone, 12) + Words({12, 20, 20}) + d8, {}, false},
      {"root past the end", head(kNone, 900), {}, false},
      {"free list cycles", head(12, kNone) + Words({12, 20, 0}) + d8, {}, false},
      {"open block not last", head(kNone, kNone) + Words({32, 0, 0}) + d8 + Words({kNone, 20, 20}) + d8,
       {12}, false},
      {"open block free", head(12, kNone) + Words({kNone, 0, 0}), {}, false},
      {"used above size", head(kNone, kNone) + Words({kNone, 20, 21}) + d8, {12}, false},
      {"block past the end", head(kNone, kNone) + Words({kNone, 40, 40}) + d8, {12}, false},
  };
  for (const SoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    XiResBinaryFile data = OpenCrafted(c.bytes);
    ASSERT_TRUE(data->IsOpen());
    EXPECT_EQ(data->IsSound(c.chains), c.sound);
  }
}

// A container in memory that fails on demand and records what it asked of its storage.
class FlakyDataImp : public XiResBinaryDataImp {
public:
  explicit FlakyDataImp(const XiError& sink) : XiResBinaryDataImp(sink) {}
  // Goes into the error messages, which the tests compare word for word.
  XiString GetFileName() const override { return XiString("flaky"); }

  bool failWrites = false;
  bool failReads = false;
  std::string operations; // r, w and s, one letter per raw call
  //! Every raw write that stored bytes, in order: where, and what.
  std::vector<std::pair<int64_t, QByteArray>> writes;

  const QByteArray& Stored() const { return storage; }
  //! The bytes of an existing container, before Open.
  void Load(const QByteArray& bytes) { storage = bytes; }
  //! The bytes with the first count of the recorded writes laid over them.
  QByteArray Replayed(QByteArray bytes, size_t count) const {
    for (size_t index = 0; index < count; ++index) {
      const auto& [offset, written] = writes[index];
      if (offset + written.size() > bytes.size())
        bytes.resize(static_cast<qsizetype>(offset + written.size()));
      std::copy(written.begin(), written.end(), bytes.begin() + offset);
    }
    return bytes;
  }

protected:
  int32_t RawWrite(const uint8_t* bytes, uint32_t count) override {
    operations += 'w';
    // A failing write still stores half of its bytes and moves on by as much.
    const uint32_t stored = failWrites ? count / 2 : count;
    if (position + stored > storage.size())
      storage.resize(static_cast<qsizetype>(position + stored));
    std::copy(bytes, bytes + stored, storage.data() + position);
    writes.emplace_back(position, QByteArray(reinterpret_cast<const char*>(bytes),
                                             static_cast<qsizetype>(stored)));
    position += stored;
    return failWrites ? 0 : 1;
  }
  int64_t RawTell() override { return position; }
  // From the end, the offset is added to the storage size. A place past the end is accepted: a
  // write there makes the storage grow, and a read gets nothing.
  int32_t RawSeek(uint32_t offset, bool fromEnd) override {
    operations += 's';
    position = fromEnd ? storage.size() + offset : offset;
    return 0;
  }
  int32_t RawRead(uint8_t* bytes, uint32_t count) override {
    operations += 'r';
    // Clamped at 0 because the position may lie past the end, where the difference is negative.
    const int64_t available = std::max<int64_t>(0, storage.size() - position);
    // A short read still hands over the bytes it got and moves the position on, but reports 0. The
    // caller thus sees a failure with its buffer partly filled.
    const auto got = static_cast<uint32_t>(std::min<int64_t>(failReads ? count / 2 : count, available));
    std::copy(storage.constData() + position, storage.constData() + position + got, bytes);
    position += got;
    return got == count ? 1 : 0;
  }
  bool RawOpen(XiResBinaryMode) override { return true; }
  int32_t RawFlush() override { return 0; }

private:
  QByteArray storage;
  // Reading and writing share this one position, as they do in a file, so a missing seek ends up
  // at the wrong bytes.
  int64_t position = 0;
};

// Saves as the project makes them (every chain rewritten, the replaced ones
// released when the new descriptor is the root), stopped after each raw
// write in turn: what the storage then holds is the old save or the new one,
// and sound, chains and free list alike.
TEST(XiResBinaryStoppedSave, EveryWriteOfASaveLeavesASoundContainer) {
  const XiErrorGroup group(new XiErrorGroupImp(0));
  const XiHandle<FlakyDataImp> data(new FlakyDataImp(group));
  ASSERT_TRUE(data->Open(XiResBinaryMode::Create));
  // Sizes run from 20 to 900 in steps of 40 and change with the round, so a rewritten chain seldom
  // fits where it was. Chain 0 in round 1 gives 53 % 23 = 7 and 20 + 7 * 40 = 300; chain 1 in
  // round 0 gives 14 and 580.
  const auto length = [](uint32_t chain, uint32_t round) {
    return 20 + (chain * 37 + round * 53) % 23 * 40;
  };
  std::map<uint32_t, std::vector<uint32_t>> named; // root -> the chains its save wrote
  std::vector<uint32_t> chains;
  uint32_t checked = 0;
  for (uint32_t round = 0; round < 6; ++round) {
    // The state at the start of the round, together with the writes recorded from here on, is
    // enough to rebuild the storage at any stop within the round.
    const QByteArray before = data->Stored();
    data->writes.clear();
    std::vector<uint32_t> written;
    for (uint32_t chain = 0; chain < 8; ++chain) {
      written.push_back(WriteChain(*data, Pattern(length(chain, round), chain + round)));
      if (!chains.empty()) {
        ASSERT_TRUE(data->FreeChainLater(chains[chain]));
      }
    }
    uint32_t oldRoot = kNone;
    ASSERT_TRUE(data->GetRootOffset(oldRoot));
    XiResBinaryBlock descriptor = data->NewChain();
    ASSERT_TRUE(descriptor->Write(Bytes(Pattern(30, round)), 30));
    ASSERT_TRUE(descriptor->Close());
    if (oldRoot != kNone) {
      // The old descriptor is given up like the chains it named, after the new one is complete.
      // Until SetRootOffset, the stored root still leads to it.
      ASSERT_TRUE(data->FreeChainLater(oldRoot));
    }
    ASSERT_TRUE(data->SetRootOffset(*descriptor));
    named[descriptor->GetFirstBlock()] = written;
    chains = written;
    // Runs from 0, the untouched old save, up to and including the number of writes, the finished
    // new one.
    for (size_t count = 0; count <= data->writes.size(); ++count) {
      SCOPED_TRACE("round " + std::to_string(round) + ", stopped after write " +
                   std::to_string(count));
      const XiHandle<FlakyDataImp> stopped(new FlakyDataImp(group));
      stopped->Load(data->Replayed(before, count));
      ASSERT_TRUE(stopped->Open(XiResBinaryMode::Existing));
      uint32_t root = kNone;
      ASSERT_TRUE(stopped->GetRootOffset(root));
      // An offset that no save used as its root gives an empty list here, which the next line
      // rejects. Before the first save the root is kNone, and an empty list is then correct.
      const std::vector<uint32_t>& live = named[root];
      ASSERT_TRUE(root == kNone || !live.empty()) << "root " << root;
      EXPECT_TRUE(stopped->IsSound(live));
      ++checked;
    }
  }
  // Makes sure that writes were recorded and replayed. With an empty log the loop would check one
  // state per round and prove little.
  EXPECT_GT(checked, 200u);
  EXPECT_EQ(group->EntryCount(), 0);
}

class XiResBinaryFlaky : public ::testing::Test {
protected:
  // Opening happens here rather than in a member initializer so that a failure can be asserted;
  // Googletest then skips the test body.
  void SetUp() override { ASSERT_TRUE(data->Open(XiResBinaryMode::Create)); }
  // Must be declared before data, whose constructor takes it as the place to report to.
  XiErrorGroup group{new XiErrorGroupImp(0)};
  XiHandle<FlakyDataImp> data{new FlakyDataImp(group)};
};

TEST_F(XiResBinaryFlaky, ShortWriteReports670AndTheContainerGoesOn) {
  const uint32_t kept = WriteChain(*data, Pattern(40, 22));
  data->failWrites = true;
  XiResBinaryBlock writer = data->NewChain();
  EXPECT_FALSE(writer->Write(Bytes(Pattern(40, 23)), 40));
  EXPECT_EQ(group->GetCode(), 101);
  EXPECT_STREQ(group->GetMessage().GetText(), "Could not write binary resource flaky.");
  data->failWrites = false;
  // Released after writes work again, so whatever the abandoned writer does on its way out reaches
  // the storage. The chains below must come through that unharmed.
  writer.Clear();

  const uint32_t next = WriteChain(*data, Pattern(40, 24));
  EXPECT_EQ(ReadChain(*data, kept, 40), Pattern(40, 22));
  EXPECT_EQ(ReadChain(*data, next, 40), Pattern(40, 24));
}

TEST_F(XiResBinaryFlaky, ShortReadReports669AndTheContainerGoesOn) {
  const uint32_t chain = WriteChain(*data, Pattern(40, 25));
  XiResBinaryBlock reader = data->OpenChain(chain);
  // Switched on after the chain is opened, so the failure falls to the Read below.
  data->failReads = true;
  uint8_t bytes[40];
  EXPECT_FALSE(reader->Read(bytes, 40));
  EXPECT_EQ(group->GetCode(), 101);
  EXPECT_STREQ(group->GetMessage().GetText(), "Could not read binary resource flaky.");
  data->failReads = false;
  EXPECT_EQ(ReadChain(*data, chain, 40), Pattern(40, 25));
}

TEST_F(XiResBinaryFlaky, SwitchingBetweenReadingAndWritingSeeksInBetween) {
  (void)WriteChain(*data, Pattern(40, 26)); // room to read on
  // Reads the magic first, which leaves the container in reading at offset 4. The two writes then
  // cover the free list head and the root with kNone, the value both already have, so the
  // container isn't changed.
  ASSERT_TRUE(data->Seek(0, false));
  uint32_t word = 0;
  ASSERT_TRUE(data->ReadWord(word));
  data->operations.clear();
  ASSERT_TRUE(data->WriteWord(kNone));
  // The position is already right, yet a seek is made: C streams require one between a read and a
  // write on the same file. A second write in a row needs none.
  EXPECT_EQ(data->operations, "sw");
  ASSERT_TRUE(data->WriteWord(kNone));
  EXPECT_EQ(data->operations, "sww");
  data->operations.clear();
  ASSERT_TRUE(data->ReadWord(word));
  EXPECT_EQ(data->operations, "sr");
  data->operations.clear();
  ASSERT_TRUE(data->ReadWord(word));
  EXPECT_EQ(data->operations, "r");
}

TEST_F(XiResBinaryFlaky, ReopenOnTheChainBesideTakesItsBlockFromTheBytesReadAhead) {
  const uint32_t first = WriteChain(*data, Pattern(40, 30));
  const uint32_t second = WriteChain(*data, Pattern(40, 31));
  (void)WriteChain(*data, Pattern(600, 32)); // the file reaches past the bytes read ahead
  XiResBinaryBlock reader = data->OpenChain(first);
  ASSERT_TRUE(reader);
  QByteArray read(40, '\0');
  ASSERT_TRUE(reader->Read(reinterpret_cast<uint8_t*>(read.data()), 40));
  data->operations.clear();
  ASSERT_TRUE(reader->Reopen(second));
  // The first chain's block runs from 12 to 64 and the second one starts right there, so reading
  // ahead for the first has already covered it.
  ASSERT_TRUE(reader->Read(reinterpret_cast<uint8_t*>(read.data()), 40));
  EXPECT_EQ(data->operations, ""); // the block's header and bytes came with the first chain's
  EXPECT_EQ(read, Pattern(40, 31));
  EXPECT_EQ(reader->GetCurrentBlock(), kNone);

  // A write in between: the bytes read ahead no longer count.
  (void)WriteChain(*data, Pattern(20, 33));
  data->operations.clear();
  ASSERT_TRUE(reader->Reopen(first));
  ASSERT_TRUE(reader->Read(reinterpret_cast<uint8_t*>(read.data()), 40));
  // One seek and one read bring in the 12-byte header and the 40 data bytes together.
  EXPECT_EQ(data->operations, "sr");
  EXPECT_EQ(read, Pattern(40, 30));
  EXPECT_EQ(group->EntryCount(), 0);
}

TEST_F(XiResBinaryFlaky, SeekToTheCurrentPositionIsSkippedUnlessForced) {
  ASSERT_TRUE(data->Seek(4, false));
  data->operations.clear();
  ASSERT_TRUE(data->Seek(4, false));
  EXPECT_EQ(data->operations, "");
  // The second argument forces the raw seek even though the position would not change.
  ASSERT_TRUE(data->Seek(4, true));
  EXPECT_EQ(data->operations, "s");
}

} // namespace
