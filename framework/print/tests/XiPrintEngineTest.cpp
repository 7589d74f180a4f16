// The engine's settings, the check of the layouts' list items (a misused
// layout refuses the job and the client goes on) and the preview metrics file.
#include "framework/print/XiPrintEngine.h"

#include "host/native/XinApp.h"
#include "xi/XiDefs.h"
#include "xi/XiObject.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <vector>

namespace {

// The settings belong to the process, not to a test. An index outside 0 to 3 reads as 0 and a
// write to it is dropped, so the 99 sent to entries 4 and -1 never shows up.
TEST(XiPrintEngineSettingsTest, FourEntriesWithTheirDefaults) {
  EXPECT_EQ(XiPrintEngineSettingGet(0), 30);
  EXPECT_EQ(XiPrintEngineSettingGet(1), 4);
  EXPECT_EQ(XiPrintEngineSettingGet(2), 6);
  EXPECT_EQ(XiPrintEngineSettingGet(3), 6);
  EXPECT_EQ(XiPrintEngineSettingGet(4), 0);
  EXPECT_EQ(XiPrintEngineSettingGet(-1), 0);
  XiPrintEngineSettingSet(4, 99); // writes nothing
  XiPrintEngineSettingSet(-1, 99);
  EXPECT_EQ(XiPrintEngineSettingGet(4), 0);
  XiPrintEngineSettingSet(3, 9);
  EXPECT_EQ(XiPrintEngineSettingGet(3), 9);
  // Entry 3 goes back to its default because the value outlives this test; a repeat in the same
  // process would otherwise fail its first checks with 9.
  XiPrintEngineSettingSet(3, 6);
}

//! An interface of hand-made objects: two lists (10, 11) and a field (12).
class XiPrintLayoutTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The vector gets its final size before any address is taken. Growing it later could move the
    // objects and leave children_ and itf_.children pointing at freed memory.
    objects_.resize(3);
    children_ = {&objects_[0], &objects_[1], &objects_[2]};
    const int32_t types[] = {XIT_LIST, XIT_LIST, XIT_FIELD};
    for (size_t i = 0; i < objects_.size(); ++i) {
      objects_[i].cid = 10 + static_cast<int32_t>(i);
      objects_[i].type = types[i];
      objects_[i].itf = &itf_;
      objects_[i].parent = &itf_;
    }
    itf_.cid = 1;
    itf_.type = XIT_ITF;
    itf_.itf = &itf_;
    itf_.nbr_children = 3;
    itf_.children = children_.data();
    previous_ = XinErrorHandlerGet();
    // The misuse checks report through the process-wide handler, so Record stands in for it during
    // each test and TearDown puts the former one back.
    XinErrorHandlerSet(&Record);
    reported_ = 0;
  }
  void TearDown() override { XinErrorHandlerSet(previous_); }
  // It has to be static to serve as a plain function pointer, hence the static reported_, which
  // SetUp clears. Just the latest code is kept.
  static int16_t Record(int32_t code, int32_t, int32_t) {
    reported_ = code;
    return 0;
  }
  static XiPrintLayoutItem Item(XiPrintLayoutItem::Kind kind, int32_t id) {
    XiPrintLayoutItem item;
    item.kind = kind;
    item.object_id = id;
    return item;
  }
  static XiPrintLayoutItem Object(int32_t id) { return Item(XiPrintLayoutItem::kObject, id); }

  XI_OBJ itf_{};
  std::vector<XI_OBJ> objects_;
  std::vector<XI_OBJ*> children_;
  XinErrorHandler previous_ = nullptr;
  static inline int32_t reported_ = 0;
};

TEST_F(XiPrintLayoutTest, OneListInBothLayoutsIsTheJobsList) {
  XI_OBJ* list = nullptr;
  // The rectangle carries 11, the id of a list, yet it doesn't count as a second list: the item's
  // kind decides before the id is looked at.
  const XiPrintLayout layout{Object(12), Object(10), Item(XiPrintLayoutItem::kRectangle, 11)};
  ASSERT_TRUE(XiPrintEngineLayoutList(&itf_, layout, layout, &list));
  EXPECT_EQ(list, &objects_[0]);
  EXPECT_EQ(reported_, 0);
  // A layout without a list is valid. The call succeeds and overwrites the pointer left by the
  // call above with null.
  ASSERT_TRUE(XiPrintEngineLayoutList(&itf_, {Object(12)}, {Object(12)}, &list));
  EXPECT_EQ(list, nullptr);
}

TEST_F(XiPrintLayoutTest, TwoListsInALayoutRefuseTheJobWithoutEndingTheClient) {
  // The pointer starts at the field, which is neither of the lists, so a write made on refusal
  // would be noticed.
  XI_OBJ* list = &objects_[2];
  const XiPrintLayout two{Object(10), Object(11)};
  EXPECT_FALSE(XiPrintEngineLayoutList(&itf_, {Object(10)}, two, &list));
  EXPECT_EQ(reported_, kXiPrintTwoLists);
  EXPECT_EQ(list, &objects_[2]); // untouched
  // Each layout is fine alone here, with one list apiece; the refusal comes from comparing 10 with
  // 11 and has its own code.
  EXPECT_FALSE(XiPrintEngineLayoutList(&itf_, {Object(10)}, {Object(11)}, &list));
  EXPECT_EQ(reported_, kXiPrintListsDiffer);
}

struct MetricsCase {
  const char* text;
  bool readable;
};

class XiPrintMetricsTest : public ::testing::TestWithParam<MetricsCase> {};

// Refused are a zero, a negative, a missing fifth value, text, and 99999999999, which doesn't fit
// in 32 bits. 2147483647 is the largest value that does, and that case also shows that the final
// newline is optional.
const MetricsCase kMetricsCases[] = {
    {"6600 4800 50 120 114\n", true}, {"6600 4800 0 120 114\n", false}, {"6600 4800 50 -3 114\n", false},
    {"0 4800 50 120 114\n", false},   {"6600 4800 50 120\n", false},    {"garbage\n", false},
    {"6600 4800 50 120 99999999999\n", false}, {"6600 4800 50 120 2147483647", true},
};

TEST_P(XiPrintMetricsTest, EveryValueMustBePositive) {
  QTemporaryDir dir;
  const QByteArray path = dir.filePath("metrics").toLocal8Bit();
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the file
  // before the read below.
  std::ofstream(path.constData()) << GetParam().text;
  XiPrintPreviewMetrics metrics;
  // The third number in the file is the character width. In "6600 4800 50 120" the 50 is readable
  // but the fifth value is missing, so the 7 must survive.
  metrics.char_width = 7;
  EXPECT_EQ(XiPrintPreviewMetricsRead(XiString(path.constData()), metrics), GetParam().readable);
  EXPECT_EQ(metrics.char_width, GetParam().readable ? 50 : 7); // a refused file changes nothing
}

INSTANTIATE_TEST_SUITE_P(Files, XiPrintMetricsTest, ::testing::ValuesIn(kMetricsCases));

TEST(XiPrintMetricsFileTest, WrittenMetricsReadBack) {
  QTemporaryDir dir;
  const XiString path(dir.filePath("metrics").toLocal8Bit().constData());
  const XiPrintPreviewMetrics written{6600, 4800, 50, 120, 114};
  ASSERT_TRUE(XiPrintPreviewMetricsWrite(path, written));
  XiPrintPreviewMetrics read;
  ASSERT_TRUE(XiPrintPreviewMetricsRead(path, read));
  EXPECT_EQ(read.page_height, 6600);
  EXPECT_EQ(read.line_height, 114);
  // The directory doesn't exist, so neither reading nor creating the file can succeed, and both
  // calls have to answer false.
  EXPECT_FALSE(XiPrintPreviewMetricsRead(XiString("/nonexistent/metrics"), read));
  EXPECT_FALSE(XiPrintPreviewMetricsWrite(XiString("/nonexistent/metrics"), written));
}

} // namespace
