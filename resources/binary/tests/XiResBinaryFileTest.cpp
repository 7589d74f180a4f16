/*
 * Opens real container files in a temporary folder and checks the error reported, the bytes left
 * on disk and the bytes read back. The Open helpers build a container on the fixture's path with a
 * chosen mode, write access and error sink, and the container holds its file until its last handle
 * goes away. Tests therefore create the file in a statement or block that ends before the next
 * open, since a writer still alive would shut out later readers and writers. Two sinks keep a
 * holder's errors apart from those of the open under test.
 */
#include "resources/binary/XiResBinaryFile.h"

#include "core/XiErrorGroup.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class XiResBinaryFileOpen : public ::testing::Test {
protected:
  // The path is taken when the call is made, so a test that assigns path first opens the new
  // place.
  XiResBinaryFile Open(XiResBinaryMode mode, bool writable, const XiErrorGroup& sink) const {
    return XiResBinaryFile(new XiResBinaryFileImp(XiString(path.toLatin1()), mode, sink, writable));
  }
  XiResBinaryFile Open(XiResBinaryMode mode, bool writable) const { return Open(mode, writable, group); }
  QByteArray FileBytes() const {
    // The marker text keeps a file that can't be opened distinct from an empty one, which would
    // give an empty array.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  std::string CannotOpen() const { return "Could not open file \"" + path.toStdString() + "\"."; }
  std::string InUse() const {
    return CannotOpen() + "  Either it is read-only or another application already has it open.";
  }
  // Looks only at group, so the refused container has to be opened with that sink and not with
  // other.
  void ExpectRefused(const XiResBinaryFile& data, int32_t code, const std::string& message) const {
    EXPECT_FALSE(data->IsOpen());
    EXPECT_EQ(group->GetCode(), code);
    EXPECT_EQ(group->GetMessage().GetText(), message);
  }

  QTemporaryDir directory;
  QString path = directory.filePath("project.krb");
  XiErrorGroup group{new XiErrorGroupImp(0)};
  XiErrorGroup other{new XiErrorGroupImp(0)};
};

TEST_F(XiResBinaryFileOpen, MissingFileIsReportedWith605) {
  ExpectRefused(Open(XiResBinaryMode::Existing, false), 102, CannotOpen());
  ExpectRefused(Open(XiResBinaryMode::Existing, true), 102, CannotOpen());
}

TEST_F(XiResBinaryFileOpen, FileInAMissingFolderCannotBeCreated) {
  path = directory.filePath("missing/project.krb");
  ExpectRefused(Open(XiResBinaryMode::Create, true), 102, CannotOpen());
}

TEST_F(XiResBinaryFileOpen, FolderIsNoContainer) {
  // The folder takes the very name the container would have, so the path exists but can't be
  // opened as a file.
  ASSERT_TRUE(QDir(directory.path()).mkdir("project.krb"));
  ExpectRefused(Open(XiResBinaryMode::Existing, false), 102, CannotOpen());
}

TEST_F(XiResBinaryFileOpen, ReadersShareAFile) {
  // The creating container is a temporary that dies at the end of this statement. Were it kept,
  // its write access would block both readers below.
  ASSERT_TRUE(Open(XiResBinaryMode::Create, true)->IsOpen());
  XiResBinaryFile first = Open(XiResBinaryMode::Existing, false);
  XiResBinaryFile second = Open(XiResBinaryMode::Existing, false, other);
  EXPECT_TRUE(first->IsOpen());
  EXPECT_TRUE(second->IsOpen());
  EXPECT_EQ(first->GetShareMode(), XiResBinaryFileImp::ShareMode::DenyWrite);
}

// One pairing of a holder that already has the file open and a second open that must fail. The
// holder opens an existing file, and mode and writable describe the second open.
struct ShareCase {
  const char* name;
  bool holderWritable;
  XiResBinaryMode mode;
  bool writable;
};

TEST_F(XiResBinaryFileOpen, FileHeldAgainstTheAccessIsReportedWith735) {
  const ShareCase cases[] = {
      {"writer blocks reader", true, XiResBinaryMode::Existing, false},
      {"writer blocks writer", true, XiResBinaryMode::Existing, true},
      {"reader blocks writer", false, XiResBinaryMode::Existing, true},
      {"reader blocks creator", false, XiResBinaryMode::Create, true},
      {"writer blocks creator", true, XiResBinaryMode::Create, true},
  };
  ASSERT_TRUE(Open(XiResBinaryMode::Create, true)->IsOpen());
  const QByteArray contents = FileBytes();
  for (const ShareCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Dropping the previous case's error makes sure the code checked below comes from this case's
    // open.
    group->Clear();
    // The holder reports to other, which leaves group to the refused open alone. It is released at
    // the end of each turn, so the next holder finds the file free.
    XiResBinaryFile holder = Open(XiResBinaryMode::Existing, c.holderWritable, other);
    ASSERT_TRUE(holder->IsOpen());
    ExpectRefused(Open(c.mode, c.writable), 111, InUse());
    EXPECT_EQ(FileBytes(), contents); // a refused creator truncates nothing
  }
}

TEST_F(XiResBinaryFileOpen, ClosingEndsTheShareMode) {
  ASSERT_TRUE(Open(XiResBinaryMode::Create, true)->IsOpen());
  { XiResBinaryFile holder = Open(XiResBinaryMode::Existing, true, other); }
  // This open would be refused with code 111 if the writer in the block above still held the file.
  EXPECT_TRUE(Open(XiResBinaryMode::Existing, true)->IsOpen());
}

TEST_F(XiResBinaryFileOpen, CreatingTruncatesAnExistingFile) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The old content is much longer than a fresh container, so leftovers would show: 500 bytes must
  // shrink to the 12 bytes compared below.
  file.write(QByteArray(500, 'x'));
  file.close();
  ASSERT_TRUE(Open(XiResBinaryMode::Create, true)->IsOpen());
  EXPECT_EQ(FileBytes(), QByteArray::fromHex("5AA5F1B1FFFFFFFFFFFFFFFF"));
}

TEST_F(XiResBinaryFileOpen, ReadOnlyContainerRefusesWrites) {
  ASSERT_TRUE(Open(XiResBinaryMode::Create, true)->IsOpen());
  XiResBinaryFile data = Open(XiResBinaryMode::Existing, false);
  ASSERT_TRUE(data->IsOpen());
  const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  XiResBinaryBlock writer = data->NewChain();
  // The refusal may come from either step, as Write may accept the bytes and leave the failure to
  // Close.
  EXPECT_FALSE(writer->Write(bytes, sizeof bytes) && writer->Close());
  EXPECT_EQ(group->GetCode(), 101);
  EXPECT_EQ(FileBytes(), QByteArray::fromHex("5AA5F1B1FFFFFFFFFFFFFFFF"));
}

// A read-only container reads through a buffer of its own: chains read in
// turns, each across many buffer fills and jumping back and forth in the
// file, give back exactly what was written, and the file's end still stops a read.
TEST_F(XiResBinaryFileOpen, ReadOnlyContainerReadsChainsInTurnsAcrossItsBuffer) {
  constexpr uint32_t kChainBytes = 150'000;
  constexpr uint32_t kPiece = 997;
  // Neighbouring bytes differ by 7 and chains by 31, so a shifted read or one from the wrong chain
  // shows. Position 10 of chain 2 gives 70 + 62 = 132.
  const auto byteOf = [](uint32_t chain, uint32_t at) { return static_cast<uint8_t>(at * 7 + chain * 31); };
  // Declared outside the block because the block number of each chain must outlive the writing
  // container, which has to close before the read-only open.
  std::vector<uint32_t> firstBlocks;
  {
    XiResBinaryFile data = Open(XiResBinaryMode::Create, true);
    for (uint32_t chain = 0; chain < 3; ++chain) {
      XiResBinaryBlock writer = data->NewChain();
      std::vector<uint8_t> bytes(kChainBytes);
      for (uint32_t at = 0; at < kChainBytes; ++at)
        bytes[at] = byteOf(chain, at);
      ASSERT_TRUE(writer->Write(bytes.data(), kChainBytes));
      ASSERT_TRUE(writer->Close());
      firstBlocks.push_back(writer->GetFirstBlock());
    }
  }
  XiResBinaryFile data = Open(XiResBinaryMode::Existing, false);
  ASSERT_TRUE(data->IsOpen());
  std::vector<XiResBinaryBlock> readers;
  for (const uint32_t first : firstBlocks)
    readers.push_back(data->OpenChain(first));
  std::vector<uint32_t> read(readers.size(), 0);
  // Each pass reads one piece from each unfinished chain, and a pass that reads nothing ends the
  // loop. A chain takes 150 pieces of 997 bytes and a last one of 450.
  for (bool more = true; more;) {
    more = false;
    for (uint32_t chain = 0; chain < readers.size(); ++chain) {
      const uint32_t count = std::min(kPiece, kChainBytes - read[chain]);
      if (count == 0)
        continue;
      uint8_t piece[kPiece];
      ASSERT_TRUE(readers[chain]->Read(piece, count));
      for (uint32_t at = 0; at < count; ++at)
        ASSERT_EQ(piece[at], byteOf(chain, read[chain] + at)) << chain << " " << read[chain] + at;
      read[chain] += count;
      more = true;
    }
  }
  EXPECT_FALSE(group.HasError());
  // Past the chain's end there is nothing more to read.
  uint8_t byte = 0;
  EXPECT_FALSE(readers[0]->Read(&byte, 1));
  EXPECT_EQ(group->GetCode(), 101);
}

// A read-only container keeps the pieces of the file it read up to a limit
// and then starts over: a chain longer than the limit reads back exactly, and
// so does its start read again after the pieces kept were dropped.
TEST_F(XiResBinaryFileOpen, ReadOnlyContainerReadsAChainLongerThanThePiecesItKeeps) {
  constexpr uint32_t kChainBytes = 17 * 1024 * 1024 + 12'345;
  constexpr uint32_t kPiece = 65'521;
  // The division shifts the pattern every 4099 bytes, so it doesn't simply repeat every 256.
  // Positions 3 and 4099 would otherwise both give 39, but the second gives 40.
  const auto byteOf = [](uint32_t at) { return static_cast<uint8_t>(at * 13 + at / 4099); };
  uint32_t firstBlock = 0;
  {
    XiResBinaryFile data = Open(XiResBinaryMode::Create, true);
    XiResBinaryBlock writer = data->NewChain();
    std::vector<uint8_t> bytes(kChainBytes);
    for (uint32_t at = 0; at < kChainBytes; ++at)
      bytes[at] = byteOf(at);
    ASSERT_TRUE(writer->Write(bytes.data(), kChainBytes));
    ASSERT_TRUE(writer->Close());
    firstBlock = writer->GetFirstBlock();
  }
  XiResBinaryFile data = Open(XiResBinaryMode::Existing, false);
  ASSERT_TRUE(data->IsOpen());
  // Each call opens a new reader at the chain's start. Returning an assertion result stops at the
  // first wrong byte and names its position, instead of making an assertion for each of 17,838,137
  // bytes.
  const auto readBack = [&](uint32_t length) {
    XiResBinaryBlock reader = data->OpenChain(firstBlock);
    std::vector<uint8_t> piece(kPiece);
    for (uint32_t read = 0; read < length;) {
      const uint32_t count = std::min(kPiece, length - read);
      if (!reader->Read(piece.data(), count))
        return ::testing::AssertionFailure() << "read failed at " << read;
      for (uint32_t at = 0; at < count; ++at) {
        if (piece[at] != byteOf(read + at))
          return ::testing::AssertionFailure() << "wrong byte at " << read + at;
      }
      read += count;
    }
    return ::testing::AssertionSuccess();
  };
  EXPECT_TRUE(readBack(kChainBytes));
  // The container is still the one that read the whole chain, so this pass goes back to bytes read
  // long before: three full pieces and one of 3437 bytes.
  EXPECT_TRUE(readBack(200'000));
  EXPECT_FALSE(group.HasError());
}

TEST_F(XiResBinaryFileOpen, FileIsAKindOfContainer) {
  XiResBinaryFile data = Open(XiResBinaryMode::Create, true);
  EXPECT_TRUE(data->IsKindOf(XiResBinaryFileImp::StaticClassId()));
  EXPECT_TRUE(data->IsKindOf(XiResBinaryDataImp::StaticClassId()));
  EXPECT_STREQ(data->GetFileName().GetText(), path.toLatin1().constData());
}

} // namespace
