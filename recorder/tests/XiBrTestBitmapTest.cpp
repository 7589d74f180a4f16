// The bitmap files of the screen-image checkpoints: pixels of every bit count
// read and written in place, the row stride, headers that do not fit their
// file refused, and the comparison of a saved and a new file with its
// ReplayError rows and the marked copy.
#include "recorder/XiBrTestBitmap.h"
#include "recorder/tests/RecorderTestSupport.h"

#include <QFile>

#include <cstring>

namespace recorderbitmaptest {

using T = XiBrTestSuiteTables;
using R = XiBrTestRecorderImp;

// Writes the lowest byte first, the order a bitmap header stores its numbers in, whatever the
// host's byte order: 0x12345678 becomes 78 56 34 12. Nothing is grown here, so the vector must
// already hold at + 4 bytes.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int index = 0; index < 4; ++index)
    bytes[at + index] = static_cast<uint8_t>(value >> (8 * index));
}

//! A bitmap file of the size and bit count, its colour table of the entries (blue, green, red),
//! every pixel 0.
std::vector<uint8_t> MakeBitmap(int32_t width, int32_t height, int32_t bits,
                                const std::vector<uint32_t>& colours = {}) {
  const int32_t stride = XiBrTestBitmap::RowStride(width, bits);
  // The pixels start behind the 14-byte file header, the 40-byte info header and four bytes for
  // each colour: 54 without a table, 70 with four entries.
  const uint32_t offset = 54 + static_cast<uint32_t>(colours.size()) * 4;
  // A negative height marks rows stored from the top down. Only its absolute value counts towards
  // the size, while the signed value goes into the header below.
  std::vector<uint8_t> bytes(offset + static_cast<size_t>(stride) * static_cast<size_t>(std::abs(height)), 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  Put32(bytes, 2, static_cast<uint32_t>(bytes.size()));
  Put32(bytes, 10, offset);
  Put32(bytes, 14, 40);
  Put32(bytes, 18, static_cast<uint32_t>(width));
  Put32(bytes, 22, static_cast<uint32_t>(height));
  // The bit count is a 16-bit field, but the counts used here fit its low byte and the high byte
  // stays 0.
  bytes[28] = static_cast<uint8_t>(bits);
  // For a paletted image a count of 0 stands for the full table, so an 8-bit image made without
  // colours claims 256 entries that the file does not hold.
  Put32(bytes, 46, static_cast<uint32_t>(colours.size()));
  for (size_t index = 0; index < colours.size(); ++index)
    Put32(bytes, 54 + index * 4, colours[index]);
  return bytes;
}

TEST(XiBrTestBitmapTest, RowStridesArePaddedToFourBytes) {
  struct Case {
    int32_t width, bits, stride;
  };
  // The bits are rounded up to whole bytes and then to four: 9 pixels of 1 bit need 2 bytes and
  // take 4, 3 pixels of 24 bits need 9 and take 12.
  for (const Case& entry : {Case{1, 1, 4}, Case{9, 1, 4}, Case{3, 24, 12}, Case{4, 24, 12}, Case{5, 8, 8},
                            Case{7, 4, 4}, Case{3, 16, 8}, Case{3, 32, 12}})
    EXPECT_EQ(XiBrTestBitmap::RowStride(entry.width, entry.bits), entry.stride) << entry.width << "x" << entry.bits;
}

TEST(XiBrTestBitmapTest, EveryBitCountReadsAndWritesOnePixelInPlace) {
  struct Case {
    int32_t bits;
    uint32_t value;
  };
  for (const Case& entry : {Case{1, 1}, Case{4, 0xA}, Case{8, 0xC3}, Case{16, 0x7C00}, Case{24, 0xFF0000},
                            Case{32, 0x80FF0011}}) {
    // Eleven pixels of 1 bit spill into a second byte, so columns 7 and 8 lie on either side of a
    // byte boundary and column 10 is the last one.
    const int32_t width = 11;
    const int32_t stride = XiBrTestBitmap::RowStride(width, entry.bits);
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * 3, 0);
    for (int32_t column : {0, 1, 7, 8, 10}) {
      std::fill(pixels.begin(), pixels.end(), 0);
      XiBrTestBitmap::SetPixel(entry.value, pixels.data(), 1, column, stride, entry.bits);
      EXPECT_EQ(XiBrTestBitmap::GetPixel(pixels.data(), 1, column, stride, entry.bits), entry.value)
          << entry.bits << " bits, column " << column;
      // At 1 and 4 bits neighbours share a byte, so a write that replaced the whole byte instead
      // of its own bits would show up here.
      for (int32_t other = 0; other < width; ++other) {
        if (other != column) {
          EXPECT_EQ(XiBrTestBitmap::GetPixel(pixels.data(), 1, other, stride, entry.bits), 0U) << entry.bits;
        }
      }
      // The pixel was written in row 1, so row 0, the first stride bytes, has to stay untouched.
      EXPECT_TRUE(std::all_of(pixels.begin(), pixels.begin() + stride, [](uint8_t byte) { return byte == 0; }));
    }
  }
  // The highest bit and the high nibble come first.
  const uint8_t bits[4] = {0x80, 0, 0, 0};
  EXPECT_EQ(XiBrTestBitmap::GetPixel(bits, 0, 0, 4, 1), 1U);
  const uint8_t nibbles[4] = {0xA5, 0, 0, 0};
  EXPECT_EQ(XiBrTestBitmap::GetPixel(nibbles, 0, 0, 4, 4), 0xAU);
  EXPECT_EQ(XiBrTestBitmap::GetPixel(nibbles, 0, 1, 4, 4), 0x5U);
}

TEST(XiBrTestBitmapTest, HeadersThatDoNotFitTheirFileAreRefused) {
  XiBrTestBitmap bitmap;
  EXPECT_TRUE(bitmap.Parse(MakeBitmap(5, 3, 24)));
  // The 256 entries move the pixels to 54 + 1024 = 1078, and the three rows of 8 bytes end the
  // file at 1102.
  EXPECT_TRUE(bitmap.Parse(MakeBitmap(5, -3, 8, std::vector<uint32_t>(256, 0))));
  EXPECT_EQ(bitmap.Height(), -3);
  std::vector<uint8_t> cut = MakeBitmap(5, 3, 24);
  // A row of 5 pixels takes 16 bytes, so the whole file has 54 + 48 = 102 bytes. One byte less
  // already cuts into the last row.
  cut.pop_back();
  EXPECT_FALSE(bitmap.Parse(cut));
  std::vector<uint8_t> big = MakeBitmap(5, 3, 24);
  // The header now asks for 4000 rows of 16 bytes, while the file still holds three.
  Put32(big, 22, 4000);
  EXPECT_FALSE(bitmap.Parse(big));
  std::vector<uint8_t> offset = MakeBitmap(5, 3, 24);
  // Adding the 48 pixel bytes to this offset in 32 bits would wrap round to 0x20 and seem to fit,
  // so the check has to hold without overflow.
  Put32(offset, 10, 0xFFFFFFF0U);
  EXPECT_FALSE(bitmap.Parse(offset));
  std::vector<uint8_t> depth = MakeBitmap(5, 3, 24);
  depth[28] = 7;
  EXPECT_FALSE(bitmap.Parse(depth));
  EXPECT_FALSE(bitmap.Parse(MakeBitmap(0, 3, 24)));
  EXPECT_FALSE(bitmap.Parse(MakeBitmap(5, 3, 8))); // no room for its colour table
  EXPECT_FALSE(bitmap.Parse(std::vector<uint8_t>(20, 'B')));
  std::vector<uint8_t> info = MakeBitmap(5, 3, 24);
  // The info header claims a size far beyond the end of the file.
  Put32(info, 14, 0x7FFFFFFF);
  EXPECT_FALSE(bitmap.Parse(info));
}

class BitmapCompareTest : public recordertest::RecorderTest {
protected:
  // The string is built from the byte range, not from a C string, so the many zero bytes of a
  // bitmap do not end it early. The result is the full path that Compare needs.
  std::string Save(const std::string& name, const std::vector<uint8_t>& bytes) {
    Write(name, std::string(bytes.begin(), bytes.end()));
    return Path(name);
  }
  struct Row {
    int32_t type;
    std::string message, saved, fresh, diff;
    int32_t height, width;
  };
  // Reads the table afresh at each call, so a test sees the rows of all comparisons made so far,
  // not just those of the latest.
  std::vector<Row> Rows() const {
    std::vector<Row> rows;
    const XiBrTestTable& table = recorder_->GetTables().replayErrors;
    for (const XiDbRow& row : Records(table))
      rows.push_back(Row{table.GetNumber(*row, T::kErrorType), table.GetText(*row, T::kMessage).GetText(),
                         table.GetText(*row, T::kSavedFile).GetText(), table.GetText(*row, T::kNewFile).GetText(),
                         table.GetText(*row, T::kDiffFile).GetText(), table.GetNumber(*row, T::kBitmapHeight),
                         table.GetNumber(*row, T::kBitmapWidth)});
    return rows;
  }
  void Compare(const std::string& saved, const std::string& fresh) {
    recorder_->CompareBitmapFiles(XiString(saved.c_str()), XiString(fresh.c_str()));
  }
};

TEST_F(BitmapCompareTest, AlikeFilesLeaveNoRowAndTheNewFileGoes) {
  StartSuite();
  const std::string saved = Save("saved.bmp", MakeBitmap(6, 4, 24));
  const std::string fresh = Save("new.bmp", MakeBitmap(6, 4, 24));
  Compare(saved, fresh);
  EXPECT_TRUE(Rows().empty());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(fresh)));
  EXPECT_FALSE(recorder_->WasReplayErrorRecorded());
}

TEST_F(BitmapCompareTest, DifferingPixelsAreMarkedRedThenGreenInACopy) {
  StartSuite();
  std::vector<uint8_t> changed = MakeBitmap(6, 4, 24);
  const int32_t stride = XiBrTestBitmap::RowStride(6, 24);
  // Row 1 comes before row 3 in the file, which is why the first difference is expected in red and
  // the second in green. Starting 54 bytes in is right only because a 24-bit image here has no
  // colour table.
  XiBrTestBitmap::SetPixel(0x123456, changed.data() + 54, 1, 2, stride, 24);
  XiBrTestBitmap::SetPixel(0x654321, changed.data() + 54, 3, 5, stride, 24);
  const std::string saved = Save("saved.bmp", MakeBitmap(6, 4, 24));
  const std::string fresh = Save("new.bmp", changed);
  Compare(saved, fresh);
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 1U);
  EXPECT_EQ(rows[0].type, R::kErrorFiles);
  EXPECT_EQ(rows[0].saved, saved);
  EXPECT_EQ(rows[0].fresh, fresh);
  EXPECT_EQ(rows[0].height, 4);
  EXPECT_EQ(rows[0].width, 6);
  // Unlike after an equal comparison, the new file has to stay, because the row refers to it.
  EXPECT_TRUE(QFile::exists(QString::fromStdString(fresh)));
  QFile diff(QString::fromStdString(rows[0].diff));
  ASSERT_TRUE(diff.open(QIODevice::ReadOnly));
  const QByteArray bytes = diff.readAll();
  ASSERT_EQ(static_cast<size_t>(bytes.size()), changed.size());
  const auto* pixels = reinterpret_cast<const uint8_t*>(bytes.constData()) + 54;
  // The bytes of a pixel lie in the order blue, green, red and are read lowest first, so red is
  // 0xFF0000.
  EXPECT_EQ(XiBrTestBitmap::GetPixel(pixels, 1, 2, stride, 24), 0xFF0000U);
  EXPECT_EQ(XiBrTestBitmap::GetPixel(pixels, 3, 5, stride, 24), 0x00FF00U);
  // A pixel that did not differ keeps its own value in the copy.
  EXPECT_EQ(XiBrTestBitmap::GetPixel(pixels, 0, 0, stride, 24), 0U);
  EXPECT_TRUE(recorder_->WasReplayErrorRecorded());
}

TEST_F(BitmapCompareTest, PalettedImagesAreMarkedWithTheirRedAndGreenEntries) {
  StartSuite();
  // Blue, near red, exact green, exact red: the exact red wins over the near one.
  const std::vector<uint32_t> table = {0x0000FF, 0xF00505, 0x00FF00, 0xFF0000};
  std::vector<uint8_t> changed = MakeBitmap(3, 2, 8, table);
  const int32_t stride = XiBrTestBitmap::RowStride(3, 8);
  const size_t offset = 54 + table.size() * 4;
  // Every other pixel keeps index 0. The changed ones are column 1 of row 0 and, one stride of 4
  // bytes further on, column 0 of row 1.
  changed[offset + 1] = 1;
  changed[offset + stride] = 1;
  const std::string fresh = Save("new.bmp", changed);
  Compare(Save("saved.bmp", MakeBitmap(3, 2, 8, table)), fresh);
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 1U);
  QFile diff(QString::fromStdString(rows[0].diff));
  ASSERT_TRUE(diff.open(QIODevice::ReadOnly));
  const QByteArray bytes = diff.readAll();
  const auto* pixels = reinterpret_cast<const uint8_t*>(bytes.constData()) + offset;
  // The marks are indexes into the table: 3 is the exact red, although the near red at 1 comes
  // earlier, and 2 is the green.
  EXPECT_EQ(XiBrTestBitmap::GetPixel(pixels, 0, 1, stride, 8), 3U);
  EXPECT_EQ(XiBrTestBitmap::GetPixel(pixels, 1, 0, stride, 8), 2U);
}

TEST_F(BitmapCompareTest, MismatchesAndBadFilesBecomeRowsOfTheirType) {
  StartSuite();
  struct Case {
    const char* name;
    std::vector<uint8_t> saved, fresh;
    int32_t type;
  };
  std::vector<uint8_t> compressed = MakeBitmap(4, 4, 24);
  // The field at byte 30 is the compression, and any value but 0 means that the pixels are not
  // stored plainly.
  Put32(compressed, 30, 1);
  std::vector<uint8_t> cut = MakeBitmap(4, 4, 24);
  // Sixty bytes leave both headers whole but only 6 of the 48 pixel bytes.
  cut.resize(60);
  // Only entry 0 differs from the saved table. The pixel indexes are all 0 in both files, so the
  // difference must be found in the tables.
  std::vector<uint32_t> otherTable = {0x0000FF, 0xFFFFFF};
  // Two readable images that differ give a row naming the files. A new file that cannot be
  // compared gives a message row.
  const std::vector<Case> cases = {
      {"size", MakeBitmap(4, 4, 24), MakeBitmap(5, 4, 24), R::kErrorFiles},
      {"depth", MakeBitmap(4, 4, 24), MakeBitmap(4, 4, 32), R::kErrorFiles},
      {"compressed", MakeBitmap(4, 4, 24), compressed, R::kErrorMessage},
      {"colours", MakeBitmap(4, 4, 1, {0, 0xFFFFFF}), MakeBitmap(4, 4, 1, otherTable), R::kErrorFiles},
      {"damaged", MakeBitmap(4, 4, 24), cut, R::kErrorMessage},
  };
  for (const Case& entry : cases) {
    const std::string fresh = Save(std::string(entry.name) + ".new.bmp", entry.fresh);
    Compare(Save(std::string(entry.name) + ".bmp", entry.saved), fresh);
    const std::vector<Row> rows = Rows();
    ASSERT_FALSE(rows.empty()) << entry.name;
    EXPECT_EQ(rows.back().type, entry.type) << entry.name;
    // The rows pile up over the loop, so case number n must leave exactly n + 1 of them, one more
    // than before. The index comes from the entry's address, which works only while the loop takes
    // its entries by reference.
    EXPECT_EQ(rows.size(), static_cast<size_t>(&entry - cases.data() + 1)) << entry.name;
  }
  // A missing saved file names both files; a missing new one only itself.
  Compare(Path("none.bmp"), Save("other.bmp", MakeBitmap(4, 4, 24)));
  EXPECT_EQ(Rows().back().type, R::kErrorFiles);
  EXPECT_EQ(Rows().back().saved, Path("none.bmp"));
  Compare(Save("kept.bmp", MakeBitmap(4, 4, 24)), Path("gone.bmp"));
  EXPECT_EQ(Rows().back().type, R::kErrorMessage);
  EXPECT_NE(Rows().back().message.find("gone.bmp"), std::string::npos);
}

TEST_F(BitmapCompareTest, APlayedScreenImageCheckpointOfAnUnchangedWindowFindsNoDifference) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  // The recorder counts its areas from 0, the main window, while the script action counts from 1.
  recorder_->CheckpointScreenImage(0);
  recorder_->EndRecording();
  ASSERT_EQ(EventTypes().back(), R::kEventScreenImage);
  // The new screenshot goes again (the state that the opening checkpoint takes anew stays).
  const QStringList images{"*.bmp"};
  // Counted after the recording, so the saved image is included and only files left by the
  // playback can change the number.
  const size_t files = QDir(recorder_->GetDataFolder().ToQString()).entryList(images, QDir::Files).size();
  // False means that the playback found no difference.
  EXPECT_FALSE(recorder_->StartPlayback(*Cycles().front()));
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(QDir(recorder_->GetDataFolder().ToQString()).entryList(images, QDir::Files).size(), files);
}

} // namespace recorderbitmaptest
