#include "host/media/CXinAnimateWindow.h"

#include "host/native/XinNativeWindows.h"
#include "host/native/XinPrivateEvent.h"
#include "host/native/XinSystem.h"
#include "host/native/XinWindowRecord.h"
#include "host/tests/XinTestHost.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

void Put32(QByteArray& bytes, int at, uint32_t value) {
  for (int index = 0; index < 4; ++index)
    bytes[at + index] = char((value >> (8 * index)) & 0xFF);
}

// The first bytes of an AVI file: RIFF and main headers of a clip.
QByteArray AviHead(uint32_t frame_time, uint32_t frames, uint32_t streams, uint32_t width, uint32_t height) {
  QByteArray bytes(96, '\0');
  std::memcpy(bytes.data(), "RIFF", 4);
  std::memcpy(bytes.data() + 8, "AVI LIST", 8);
  std::memcpy(bytes.data() + 20, "hdrlavih", 8);
  Put32(bytes, 28, 56);
  Put32(bytes, 32, frame_time);
  Put32(bytes, 48, frames);
  Put32(bytes, 56, streams);
  Put32(bytes, 64, width);
  Put32(bytes, 68, height);
  return bytes;
}

// A GIF of two 1 x 1 frames (red, then blue) of 50 ms each, looping.
QByteArray TwoFrameGif() {
  QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
  gif += QByteArray("\xFF\x00\x00\x00\x00\xFF", 6);
  gif += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
  const QByteArray frame("\x21\xF9\x04\x00\x05\x00\x00\x00\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 18);
  gif += frame + QByteArray("\x02\x02\x44\x01\x00", 5);
  gif += frame + QByteArray("\x02\x02\x4C\x01\x00", 5);
  gif += ';';
  return gif;
}

TEST(XinAviClipTest, MainHeaderGivesSizeStreamsAndLength) {
  const QByteArray head = AviHead(40000, 25, 2, 320, 240);
  XinAviClip clip;
  ASSERT_TRUE(XinAviClipRead(head.constData(), head.size(), &clip));
  EXPECT_EQ(clip.width, 320);
  EXPECT_EQ(clip.height, 240);
  EXPECT_EQ(clip.streams, 2);
  EXPECT_EQ(clip.length_ms, 1000);
  EXPECT_FALSE(XinAviClipRead(head.constData(), 71, &clip)); // cut inside the main header
  QByteArray wave = head;
  std::memcpy(wave.data() + 8, "WAVE", 4);
  EXPECT_FALSE(XinAviClipRead(wave.constData(), wave.size(), &clip));
  QByteArray small = head;
  Put32(small, 28, 39); // a main header too short to hold the size
  EXPECT_FALSE(XinAviClipRead(small.constData(), small.size(), &clip));
  EXPECT_FALSE(XinAviClipRead(nullptr, 0, &clip));
}

struct ErrorCase {
  int32_t code;
  const char* text;
};

const ErrorCase kErrorCases[] = {
    {2, "Specified audio device identifier is out of range."},
    {16384, "Audio buffer size too small."},
    {999, "Audio buffer memory could not be allocated."},
    {kXinAviErrorFileOpen, "A disk error occurred while opening the file."},
    {kXinAviErrorNoData, "No stream data found."},
    {int32_t(0x80040154u),
     "According to the registry, the type of file specified in AVIFileOpen\ndoes not have a handler to process it."},
    {kXinAviErrorBadFormat, "The file couldn\u2019t be read, indicating a corrupt file or an unrecognized format."},
    {3, "Unexpected fault."},
    {0, "Unexpected fault."},
};

class XinAviErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(XinAviErrorTest, CodeReadsItsText) {
  EXPECT_STREQ(XinAviErrorText(GetParam().code), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, XinAviErrorTest, ::testing::ValuesIn(kErrorCases));

TEST(XinAviErrorTest, MessageNamesTheFileBeforeTheText) {
  EXPECT_EQ(XinAviErrorMessage("clip.avi", kXinAviErrorNoData),
            QByteArray("AVI Error!\nFilename: clip.avi\nNo stream data found."));
}

class CXinAnimateWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    XinWindowDef def = XinTestHost::Definition(3, 0, &rect_);
    ASSERT_TRUE(XinWindowCreate(&parent_, &def));
  }

  QByteArray Write(const char* name, const QByteArray& bytes) {
    QFile file(folder_.filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName().toLocal8Bit();
  }
  XinWindow* Make(const QByteArray& path) {
    XinRect place{5, 5, 105, 155};
    XinWindowDef def{};
    def.kind = XinDefAnimation;
    def.id = 31;
    def.rect = &place;
    def.title = path.constData();
    def.parent = parent_;
    def.visible = 1;
    XinWindow* window = nullptr;
    return XinWindowCreate(&window, &def) ? window : nullptr;
  }
  static CXinAnimateWindow* Host(XinWindow* window) {
    return static_cast<CXinAnimateWindow*>(window->host.data());
  }

  XinTestHost host_;
  QTemporaryDir folder_;
  XinRect rect_{10, 10, 410, 510};
  XinWindow* parent_ = nullptr;
};

// Ends the error box that opens next, keeping its text.
void EndErrorBox(QString* text) {
  QTimer::singleShot(0, [text] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    *text = box->findChild<QPlainTextEdit*>(QStringLiteral("1002"))->toPlainText();
    box->findChild<QPushButton*>(QStringLiteral("1"))->click();
  });
}

TEST_F(CXinAnimateWindowTest, AnAviWindowHasTheClipsSizeAndItsClockEndsUnlessLooping) {
  XinWindow* window = Make(Write("clip.avi", AviHead(10000, 10, 1, 64, 48)));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->kind, XinNativeKind::Animation);
  EXPECT_EQ(window->control_id, 31);
  int32_t width = 0, height = 0;
  ASSERT_TRUE(Host(window)->GetSize(&width, &height));
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);
  XinAnimationPlay(window, 0, nullptr);
  EXPECT_TRUE(Host(window)->Playing());
  EXPECT_TRUE(Host(window)->TimerSet());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Host(window)->TimerSet(); }, 3000));
  EXPECT_FALSE(Host(window)->Playing());
  EXPECT_EQ(Host(window)->CurrentFrame(), 0);

  XinAnimationPlay(window, 1, nullptr);
  QTest::qWait(300); // three times the clip's length: it started again
  EXPECT_TRUE(Host(window)->TimerSet());
  XinAnimationStop(window);
  EXPECT_FALSE(Host(window)->TimerSet());
  EXPECT_FALSE(Host(window)->Playing());
  XinWindowDestroy(window);
}

TEST_F(CXinAnimateWindowTest, AHeaderWithoutASizeStandsForTheDefaultSize) {
  XinWindow* window = Make(Write("nosize.avi", AviHead(10000, 10, 1, 0, 0)));
  ASSERT_NE(window, nullptr);
  int32_t width = 0, height = 0;
  ASSERT_TRUE(Host(window)->GetSize(&width, &height));
  EXPECT_EQ(width, 150);
  EXPECT_EQ(height, 100);
}

TEST_F(CXinAnimateWindowTest, AGifPlaysItsFramesAndStopsOnTheLastWhenNotLooping) {
  XinWindow* window = Make(Write("clip.gif", TwoFrameGif()));
  ASSERT_NE(window, nullptr);
  int32_t width = 0, height = 0;
  ASSERT_TRUE(Host(window)->GetSize(&width, &height));
  EXPECT_EQ(width, 1);
  XinAnimationPlay(window, 0, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Host(window)->TimerSet(); }, 3000));
  EXPECT_EQ(Host(window)->CurrentFrame(), 1);
  const QImage shown = Host(window)->grab().toImage();
  EXPECT_EQ(shown.pixel(10, 10), qRgb(0, 0, 255));
}

TEST_F(CXinAnimateWindowTest, AFileThatDoesNotOpenMakesNoWindow) {
  EXPECT_EQ(Make(folder_.filePath(QStringLiteral("missing.avi")).toLocal8Bit()), nullptr); // not located: no box
  QString shown;
  EndErrorBox(&shown);
  const QByteArray garbage = Write("bad.avi", QByteArray(200, 'x'));
  EXPECT_EQ(Make(garbage), nullptr);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("AVI Error!\nFilename: ")));
  EXPECT_TRUE(shown.endsWith(QStringLiteral("indicating a corrupt file or an unrecognized format.")));
  EndErrorBox(&shown);
  EXPECT_EQ(Make(Write("empty.avi", AviHead(10000, 10, 0, 64, 48))), nullptr);
  EXPECT_TRUE(shown.endsWith(QStringLiteral("No stream data found.")));
  EXPECT_EQ(parent_->child_count, 0);
}

TEST_F(CXinAnimateWindowTest, OpeningAnotherFileReplacesTheClip) {
  XinWindow* window = Make(Write("first.avi", AviHead(10000, 10, 1, 64, 48)));
  ASSERT_NE(window, nullptr);
  const QByteArray second = Write("second.avi", AviHead(10000, 10, 1, 20, 10));
  XinAnimationPlay(window, 1, second.constData());
  int32_t width = 0, height = 0;
  ASSERT_TRUE(Host(window)->GetSize(&width, &height));
  EXPECT_EQ(width, 20);
  EXPECT_TRUE(Host(window)->Playing());
  XinAnimationStop(window);
}

// Counts the deferred updates it receives.
class Receiver : public QWidget {
public:
  int updates = 0;
  QRect last;

protected:
  bool event(QEvent* event) override {
    if (XinPrivateEvent::Is(event, XinMessage::DeferredUpdate)) {
      ++updates;
      last = static_cast<XinPrivateEvent*>(event)->rect;
      return true;
    }
    return QWidget::event(event);
  }
};

TEST(CXinAnimateWindowMediaTest, WithMediaOffTheParentPaintsTheArea) {
  XinTestApplication();
  Receiver parent;
  parent.resize(200, 200);
  CXinAnimateWindow window(QStringLiteral("unused.avi"), false, &parent, &parent);
  EXPECT_TRUE(window.Create()); // nothing to open
  window.setGeometry(10, 20, 30, 40);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  window.repaint();
  QCoreApplication::sendPostedEvents(&parent);
  EXPECT_GE(parent.updates, 1);
  EXPECT_EQ(parent.last, QRect(10, 20, 30, 40));
}

} // namespace
