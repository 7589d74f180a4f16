/*
 * Tests the AVI readers on files built in memory, and the animation window on the same kind of
 * files written to a temporary folder. The builders nest: Chunk frames data, List wraps chunks,
 * StreamList makes one stream's headers and AviFile joins them into a whole form. The window tests
 * play clips in real time and wait for the clock with a limit. Error boxes are modal and block the
 * call that opens them, so EndErrorBox or BoxCloser has to be armed before that call. The sound
 * tests put a shell script in the place of the sound player.
 */
#include "host/media/CXinAnimateWindow.h"

#include "host/native/XinNativeWindows.h"
#include "host/native/XinPrivateEvent.h"
#include "host/native/XinSystem.h"
#include "host/native/XinWindowRecord.h"
#include "host/tests/XinTestHost.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Overwrites four bytes in place, lowest first, so the array must already reach at least to at +
// 4.
void Put32(QByteArray& bytes, int at, uint32_t value) {
  for (int index = 0; index < 4; ++index)
    bytes[at + index] = char((value >> (8 * index)) & 0xFF);
}

// The first bytes of an AVI file: RIFF and main headers of a clip.
QByteArray AviHead(uint32_t frame_time, uint32_t frames, uint32_t streams, uint32_t width, uint32_t height) {
  // The main header's data starts at byte 32, so its fields sit at 0 (frame time), 16 (frames), 24
  // (streams), 32 (width) and 36 (height) within it. The form and list sizes at bytes 4 and 16
  // stay zero here; AviFile takes only the main header from these bytes and computes real sizes.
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

// The size field leaves out the pad byte: 3 bytes of data give a size of 3 and a chunk of 8 + 3 +
// 1 = 12 bytes.
QByteArray Chunk(const char* id, const QByteArray& data) {
  QByteArray chunk(id, 4);
  QByteArray size(4, '\0');
  Put32(size, 0, uint32_t(data.size()));
  chunk += size + data;
  if (data.size() & 1)
    chunk += '\0';
  return chunk;
}

// The list type counts as data, so a list without chunks has a size of 4.
QByteArray List(const char* type, const QByteArray& content) {
  return Chunk("LIST", QByteArray(type, 4) + content);
}

// A stream list: its header (type, sample size at +44) and format.
QByteArray StreamList(const char* type, uint32_t sample_size, const QByteArray& format) {
  QByteArray header(56, '\0');
  std::memcpy(header.data(), type, 4);
  Put32(header, 44, sample_size);
  return List("strl", Chunk("strh", header) + Chunk("strf", format));
}

// A wave format: tag, 1 channel, 8,000 samples a second, 16 bits.
QByteArray WaveFormat(uint16_t tag) {
  QByteArray format(16, '\0');
  format[0] = char(tag & 0xFF);
  format[1] = char(tag >> 8);
  format[2] = 1;
  // The fields agree with one another: 8,000 samples of 2 bytes make the 16,000 bytes a second at
  // offset 8, and 2 is also the block size at offset 12.
  Put32(format, 4, 8000);
  Put32(format, 8, 16000);
  format[12] = 2;
  format[14] = 16;
  return format;
}

// An AVI file: the main header of the clip, its stream lists and its data chunks.
QByteArray AviFile(uint32_t frame_time, uint32_t frames, uint32_t width, uint32_t height, const QByteArray& streams,
                   const QByteArray& movi = QByteArray()) {
  // The main header names one stream whatever lists are passed in, so a test that counts more
  // shows that the lists are counted and not this field.
  const QByteArray main = AviHead(frame_time, frames, 1, width, height).mid(32, 56);
  // The "movi" list is written even when it is empty.
  QByteArray body = QByteArray("AVI ") + List("hdrl", Chunk("avih", main) + streams) + List("movi", movi);
  QByteArray riff("RIFF");
  QByteArray size(4, '\0');
  Put32(size, 0, uint32_t(body.size()));
  return riff + size + body;
}

// The format is 40 zero bytes, so its width and height are 0 and FramesDecode turns it down: a
// clip with this stream has video but no frames to draw.
const QByteArray kVideo = StreamList("vids", 0, QByteArray(40, '\0'));

// The format of uncompressed 2 x 2 frames of 24 bits (compression 0), or of the compression given.
QByteArray FrameFormat(uint32_t compression = 0) {
  QByteArray format(40, '\0');
  // A bitmap information header: its own size at 0, width at 4, height at 8, planes at 12, bits a
  // pixel at 14 and compression at 16.
  Put32(format, 0, 40);
  Put32(format, 4, 2);
  Put32(format, 8, 2);
  format[12] = 1;
  format[14] = 24;
  Put32(format, 16, compression);
  return format;
}

// A 2 x 2 frame of one colour: two rows of two blue-green-red pixels, each row padded to 8 bytes.
QByteArray FrameOf(uint8_t red, uint8_t green, uint8_t blue) {
  QByteArray row;
  for (int pixel = 0; pixel < 2; ++pixel)
    row += char(blue), row += char(green), row += char(red);
  // Two pixels of 3 bytes make 6, and bitmap rows fill up to a multiple of 4, so 2 bytes are added
  // and the frame has 16.
  row += QByteArray(2, '\0');
  return row + row;
}

// A GIF of two 1 x 1 frames (red, then blue) of 50 ms each, looping.
QByteArray TwoFrameGif() {
  // The lengths are given because the strings hold zero bytes, at which a plain C string would
  // end.
  QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
  gif += QByteArray("\xFF\x00\x00\x00\x00\xFF", 6);
  gif += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
  // Both frames share these leading bytes and differ only in the image data added after them.
  const QByteArray frame("\x21\xF9\x04\x00\x05\x00\x00\x00\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 18);
  gif += frame + QByteArray("\x02\x02\x44\x01\x00", 5);
  gif += frame + QByteArray("\x02\x02\x4C\x01\x00", 5);
  gif += ';';
  return gif;
}

// Covers a whole header, then one cut short, another form type, a main header of too small a size
// and no bytes at all.
TEST(XinAviClipTest, MainHeaderGivesSizeStreamsAndLength) {
  const QByteArray head = AviHead(40000, 25, 2, 320, 240);
  XinAviClip clip;
  ASSERT_TRUE(XinAviClipRead(head.constData(), head.size(), &clip));
  EXPECT_EQ(clip.width, 320);
  EXPECT_EQ(clip.height, 240);
  EXPECT_EQ(clip.streams, 2);
  // 25 frames of 40,000 microseconds are 1,000,000 microseconds, which is 1,000 ms.
  EXPECT_EQ(clip.length_ms, 1000);
  // The height fills bytes 68 to 71, so 72 bytes are the fewest that hold the size.
  EXPECT_FALSE(XinAviClipRead(head.constData(), 71, &clip)); // cut inside the main header
  QByteArray wave = head;
  std::memcpy(wave.data() + 8, "WAVE", 4);
  EXPECT_FALSE(XinAviClipRead(wave.constData(), wave.size(), &clip));
  QByteArray small = head;
  // Within the main header the height ends at byte 40, so 39 is one short.
  Put32(small, 28, 39); // a main header too short to hold the size
  EXPECT_FALSE(XinAviClipRead(small.constData(), small.size(), &clip));
  EXPECT_FALSE(XinAviClipRead(nullptr, 0, &clip));
}

TEST(XinAviClipTest, TheLargestFrameTimeAndCountGiveTheirLengthWithoutOverflow) {
  const QByteArray head = AviHead(0xFFFFFFFFu, 0xFFFFFFFFu, 1, 1, 1);
  XinAviClip clip;
  ASSERT_TRUE(XinAviClipRead(head.constData(), head.size(), &clip));
  // The product is above the largest int64_t but fits in 64 unsigned bits, so the division by 1000
  // has to come before the conversion.
  EXPECT_EQ(clip.length_ms, int64_t(0xFFFFFFFFull * 0xFFFFFFFFull / 1000));
}

struct ErrorCase {
  int32_t code;
  const char* text;
};

// The last two rows, 3 and 0, share the general text; 16384 is also the value of
// kXinAviErrorSampleSize.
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

// Takes one row of the table as its parameter, so each code runs and fails as a test of its own.
class XinAviErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(XinAviErrorTest, CodeReadsItsText) {
  EXPECT_STREQ(XinAviErrorText(GetParam().code), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, XinAviErrorTest, ::testing::ValuesIn(kErrorCases));

TEST(XinAviErrorTest, MessageNamesTheFileBeforeTheText) {
  EXPECT_EQ(XinAviErrorMessage("clip.avi", kXinAviErrorNoData),
            QByteArray("AVI Error!\nFilename: clip.avi\nNo stream data found."));
}

TEST(XinAviStreamsTest, StreamListsGiveTheKindsAndTheFirstAudioStreamsFormatAndData) {
  // Stream 0 is video, 1 the first audio stream and 2 another one. The sound of stream 1 lies
  // partly inside a "rec " list, and its second chunk has an odd size, so a pad byte taken for
  // sound would show up in the samples.
  const QByteArray movi = Chunk("00dc", "frame") + Chunk("01wb", "abcd") +
                          List("rec ", Chunk("00dc", "frame") + Chunk("01wb", "efg")) + Chunk("02wb", "other");
  const QByteArray file = AviFile(40000, 2, 8, 8,
                                  kVideo + StreamList("auds", 4, WaveFormat(1)) + StreamList("auds", 2, WaveFormat(1)),
                                  movi);
  XinAviStreams streams;
  ASSERT_EQ(XinAviStreamsRead(file, &streams), 0);
  EXPECT_EQ(streams.count, 3);
  EXPECT_TRUE(streams.video);
  EXPECT_TRUE(streams.audio);
  EXPECT_EQ(streams.sample_size, 4);
  EXPECT_EQ(streams.format, WaveFormat(1));
  EXPECT_EQ(streams.samples, QByteArray("abcdefg"));
  EXPECT_TRUE(XinAviSoundPlayable(streams));
  // Only the tag differs from the format accepted above, so it alone decides here.
  streams.format = WaveFormat(0x55);
  EXPECT_FALSE(XinAviSoundPlayable(streams));
}

TEST(XinAviStreamsTest, AChunkPastTheEndIsAReadErrorAndOtherBytesAreNoAviFile) {
  const QByteArray file = AviFile(40000, 2, 8, 8, kVideo, Chunk("00dc", "frame data"));
  XinAviStreams streams;
  // The form's length is held to the file's, so the first thing to run past the end is the "movi"
  // list, which still claims the 4 bytes cut off.
  EXPECT_EQ(XinAviStreamsRead(file.left(file.size() - 4), &streams), kXinAviErrorFileRead);
  // The video stream's header was read before the walk failed; the flag is false because the
  // result was cleared.
  EXPECT_FALSE(streams.video);
  EXPECT_EQ(XinAviStreamsRead(QByteArray("RIFF\4\0\0\0WAVE"), &streams), kXinAviErrorBadFormat);
  EXPECT_EQ(XinAviStreamsRead(QByteArray(), &streams), kXinAviErrorBadFormat);
  QByteArray deep = Chunk("data", "x");
  // Every size in this nest is right, so the error can only come from its depth: "movi" and 12
  // lists are more than kMaxDepth lets through.
  for (int level = 0; level < 12; ++level)
    deep = List("rec ", deep);
  EXPECT_EQ(XinAviStreamsRead(AviFile(1, 1, 1, 1, kVideo, deep), &streams), kXinAviErrorFileRead);
}

TEST(XinAviStreamsTest, TheFirstVideoStreamOfUncompressedFramesGivesItsFormatAndFrames) {
  // The first video stream's frames do not decode here (compression "cvid"): the second's are taken.
  const QByteArray movi = Chunk("00dc", "packed") + Chunk("01db", FrameOf(255, 0, 0)) + Chunk("01dc", QByteArray()) +
                          List("rec ", Chunk("01db", FrameOf(0, 0, 255)));
  const QByteArray streamsList =
      StreamList("vids", 0, FrameFormat(0x64697663)) + StreamList("vids", 0, FrameFormat());
  XinAviStreams streams;
  ASSERT_EQ(XinAviStreamsRead(AviFile(40000, 3, 2, 2, streamsList, movi), &streams), 0);
  EXPECT_TRUE(streams.video);
  EXPECT_EQ(streams.video_format, FrameFormat());
  // The red frame, the empty chunk and the blue frame of the "rec " list; "00dc" belongs to the
  // stream that was passed over.
  ASSERT_EQ(streams.frames.size(), 3u);
  EXPECT_EQ(XinAviFrameImage(streams, 0).pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(XinAviFrameImage(streams, 1).pixel(1, 1), qRgb(255, 0, 0)); // an empty chunk repeats the frame before
  EXPECT_EQ(XinAviFrameImage(streams, 2).pixel(0, 1), qRgb(0, 0, 255));
  EXPECT_EQ(XinAviFrameImage(streams, 7).pixel(0, 0), qRgb(0, 0, 255)); // past the last: the last
  EXPECT_TRUE(XinAviFrameImage(streams, -1).isNull());

  // Only compressed frames: the clip has video, and no frame to draw.
  ASSERT_EQ(XinAviStreamsRead(AviFile(40000, 1, 2, 2, StreamList("vids", 0, FrameFormat(0x64697663)), movi), &streams),
            0);
  EXPECT_TRUE(streams.video);
  // The data still holds "01db" chunks, but no video stream was chosen, and the frames of the
  // reading before were cleared at the start of this one.
  EXPECT_TRUE(streams.frames.empty());
  EXPECT_TRUE(XinAviFrameImage(streams, 0).isNull());
  // A frame shorter than its rows draws nothing rather than read past it.
  streams.video_format = FrameFormat();
  // Ten bytes of the 16 that the format asks for.
  streams.frames = {FrameOf(1, 2, 3).left(10)};
  EXPECT_TRUE(XinAviFrameImage(streams, 0).isNull());
}

TEST(XinAviStreamsTest, TheWaveFileHoldsTheFormatAndTheSamples) {
  XinAviStreams streams;
  streams.format = WaveFormat(1);
  streams.samples = QByteArray("\1\2\3\4\5\6", 6);
  // The sizes are spelled out as bytes, so that the test does not lean on the code that writes
  // them. The lengths 20 and 8 keep the zero bytes inside the strings.
  QByteArray expected("RIFF\x2A\0\0\0WAVEfmt \x10\0\0\0", 20);
  expected += WaveFormat(1) + QByteArray("data\6\0\0\0", 8) + streams.samples;
  EXPECT_EQ(XinAviWaveFile(streams), expected);
}

// Gives each test a temporary folder for its clips and a parent window to put the animation in.
class CXinAnimateWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    XinWindowDef def = XinTestHost::Definition(3, 0, &rect_);
    ASSERT_TRUE(XinWindowCreate(&parent_, &def));
  }

  // The file closes as the function returns, so its bytes are written out before a window opens
  // it. The path comes back in the local 8-bit encoding, the form a window title and
  // XinAnimationPlay take.
  QByteArray Write(const char* name, const QByteArray& bytes) {
    QFile file(folder_.filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName().toLocal8Bit();
  }
  // An animation window gets its file through the title. Null stands for a window that could not
  // be made, which the failure tests expect.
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
  // The cast is unchecked, so pass only windows that came from Make.
  static CXinAnimateWindow* Host(XinWindow* window) {
    return static_cast<CXinAnimateWindow*>(window->host.data());
  }

  // Declared first, so it is constructed before the other members and destroyed after them.
  XinTestHost host_;
  QTemporaryDir folder_;
  XinRect rect_{10, 10, 410, 510};
  XinWindow* parent_ = nullptr;
};

// Ends the error box that opens next, keeping its text.
void EndErrorBox(QString* text) {
  // Called before the step that opens the box: the box's own event loop runs this while that step
  // is still blocked. It fires once, so each expected box needs a new call, and the string must
  // live until then.
  QTimer::singleShot(0, [text] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    *text = box->findChild<QPlainTextEdit*>(QStringLiteral("1002"))->toPlainText();
    // The click ends the modal loop and lets the blocked call return.
    box->findChild<QPushButton*>(QStringLiteral("1"))->click();
  });
}

TEST_F(CXinAnimateWindowTest, AnAviWindowHasTheClipsSizeAndItsClockEndsUnlessLooping) {
  XinWindow* window = Make(Write("clip.avi", AviFile(50000, 10, 64, 48, kVideo))); // half a second
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->kind, XinNativeKind::Animation);
  EXPECT_EQ(window->control_id, 31);
  int32_t width = 0, height = 0;
  ASSERT_TRUE(Host(window)->GetSize(&width, &height));
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);
  // The second argument asks for looping; the third names a file to open, and null keeps the clip
  // already loaded.
  XinAnimationPlay(window, 0, nullptr);
  EXPECT_TRUE(Host(window)->Playing());
  EXPECT_TRUE(Host(window)->TimerSet());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Host(window)->TimerSet(); }, 5000));
  EXPECT_FALSE(Host(window)->Playing());
  // An AVI clip that ends goes back to its first frame.
  EXPECT_EQ(Host(window)->CurrentFrame(), 0);

  XinAnimationPlay(window, 1, nullptr);
  QTest::qWait(1200); // more than twice the clip's length: it started again
  EXPECT_TRUE(Host(window)->TimerSet());
  XinAnimationStop(window);
  EXPECT_FALSE(Host(window)->TimerSet());
  EXPECT_FALSE(Host(window)->Playing());
  XinWindowDestroy(window);
}

TEST_F(CXinAnimateWindowTest, AnAviClipOfUncompressedFramesDrawsTheFrameOfItsTime) {
  // Two frames of 400 ms: red, then blue.
  const QByteArray movi = Chunk("00db", FrameOf(255, 0, 0)) + Chunk("00db", FrameOf(0, 0, 255));
  XinWindow* window = Make(Write("frames.avi", AviFile(400000, 2, 2, 2, StreamList("vids", 0, FrameFormat()), movi)));
  ASSERT_NE(window, nullptr);
  CXinAnimateWindow* host = Host(window);
  EXPECT_EQ(host->grab().toImage().pixel(20, 20), qRgb(255, 0, 0)); // frame 0 before playing
  XinAnimationPlay(window, 0, nullptr);
  // Waits for the frame itself and not for a fixed time, so a slow machine does not fail the test.
  ASSERT_TRUE(QTest::qWaitFor([&] { return host->CurrentFrame() == 1; }, 3000));
  EXPECT_EQ(host->grab().toImage().pixel(20, 20), qRgb(0, 0, 255)); // stretched over the window
  EXPECT_EQ(host->grab().toImage().pixel(140, 90), qRgb(0, 0, 255));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !host->TimerSet(); }, 3000));
  EXPECT_EQ(host->CurrentFrame(), 0);
  EXPECT_EQ(host->grab().toImage().pixel(20, 20), qRgb(255, 0, 0)); // frame 0 once it ended
  XinWindowDestroy(window);
}

TEST_F(CXinAnimateWindowTest, AHeaderWithoutASizeStandsForTheDefaultSize) {
  // Width and height are 0 in the main header, and the stream has no frames either.
  XinWindow* window = Make(Write("nosize.avi", AviFile(10000, 10, 0, 0, kVideo)));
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
  // The file itself asks to loop, but the 0 passed here decides: it plays once.
  XinAnimationPlay(window, 0, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Host(window)->TimerSet(); }, 3000));
  // Unlike an AVI clip, a GIF that has ended keeps showing its last frame.
  EXPECT_EQ(Host(window)->CurrentFrame(), 1);
  const QImage shown = Host(window)->grab().toImage();
  EXPECT_EQ(shown.pixel(10, 10), qRgb(0, 0, 255));
}

TEST_F(CXinAnimateWindowTest, AFileThatDoesNotOpenMakesNoWindow) {
  // Nothing is armed to close a box here, so one that opened would hold the test up.
  EXPECT_EQ(Make(folder_.filePath(QStringLiteral("missing.avi")).toLocal8Bit()), nullptr); // not located: no box
  QString shown;
  EndErrorBox(&shown);
  const QByteArray garbage = Write("bad.avi", QByteArray(200, 'x'));
  EXPECT_EQ(Make(garbage), nullptr);
  EXPECT_TRUE(shown.startsWith(QStringLiteral("AVI Error!\nFilename: ") + QString::fromLocal8Bit(garbage) + '\n'));
  EXPECT_TRUE(shown.endsWith(QStringLiteral("indicating a corrupt file or an unrecognized format.")));
  EndErrorBox(&shown);
  // The header is whole and gives a size but counts 0 streams, which has a text of its own.
  EXPECT_EQ(Make(Write("empty.avi", AviHead(10000, 10, 0, 64, 48))), nullptr);
  EXPECT_TRUE(shown.endsWith(QStringLiteral("No stream data found.")));
  // None of the failed attempts may leave a child behind in the parent.
  EXPECT_EQ(parent_->child_count, 0);
}

TEST_F(CXinAnimateWindowTest, OpeningAnotherFileReplacesTheClip) {
  XinWindow* window = Make(Write("first.avi", AviFile(10000, 10, 64, 48, kVideo)));
  ASSERT_NE(window, nullptr);
  const QByteArray second = Write("second.avi", AviFile(10000, 10, 20, 10, kVideo));
  XinAnimationPlay(window, 1, second.constData());
  int32_t width = 0, height = 0;
  ASSERT_TRUE(Host(window)->GetSize(&width, &height));
  EXPECT_EQ(width, 20);
  EXPECT_TRUE(Host(window)->Playing());
  XinAnimationStop(window);
}

// Closes every error box that opens while it lives, counting them.
class BoxCloser {
public:
  // Polls every 10 ms from a timer, which also runs inside a modal box's event loop. The timer is
  // a member, so the connection ends together with the object that the lambda captures.
  BoxCloser() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* box = QApplication::activeModalWidget();
      if (!box)
        return;
      ++count;
      text = box->findChild<QPlainTextEdit*>(QStringLiteral("1002"))->toPlainText();
      box->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    timer_.start();
  }
  int count = 0;
  QString text;

private:
  QTimer timer_;
};

class CXinAnimateSoundTest : public CXinAnimateWindowTest {
protected:
  void SetUp() override {
    // The base comes first, since the path below needs its folder.
    CXinAnimateWindowTest::SetUp();
    // The player copies the wave file it is given, then plays for a while.
    copy_ = folder_.filePath(QStringLiteral("played.wav"));
    // With sh -c the argument after the script is $0, here the path of the copy, and the wave
    // file's path added behind it is $1. The sleep keeps the player running long enough for
    // SoundPlaying to be seen.
    CXinAnimateWindow::SetSoundPlayer(QStringLiteral("sh"),
                                      {QStringLiteral("-c"), QStringLiteral("cp \"$1\" \"$0\" && sleep 5"), copy_});
  }
  // The player is set for the class and not for one window, so it would otherwise stay in place
  // for later tests.
  void TearDown() override { CXinAnimateWindow::SetSoundPlayer(QStringLiteral("aplay"), {QStringLiteral("-q")}); }

  QString copy_;
};

TEST_F(CXinAnimateSoundTest, AClipOfSoundWithoutVideoPlaysItsSoundAsAWaveFile) {
  const QByteArray samples("\x10\x20\x30\x40\x50\x60\x70\x80", 8);
  XinWindow* window =
      Make(Write("sound.avi", AviFile(10000, 10, 0, 0, StreamList("auds", 2, WaveFormat(1)), Chunk("00wb", samples))));
  ASSERT_NE(window, nullptr);
  XinAnimationPlay(window, 0, nullptr);
  EXPECT_TRUE(Host(window)->SoundPlaying());
  EXPECT_TRUE(Host(window)->Playing());
  // The player is a process of its own, so its copy turns up some time after the play call has
  // returned.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(copy_).size() > 0; }, 3000));
  QFile played(copy_);
  ASSERT_TRUE(played.open(QIODevice::ReadOnly));
  XinAviStreams streams;
  streams.format = WaveFormat(1);
  streams.samples = samples;
  EXPECT_EQ(played.readAll(), XinAviWaveFile(streams));
  XinAnimationStop(window);
  // The script would sleep for 5 seconds, so this shows that stopping ends the player early.
  EXPECT_FALSE(Host(window)->SoundPlaying());
  EXPECT_FALSE(Host(window)->Playing());
}

TEST_F(CXinAnimateSoundTest, ASampleSizeOutOfRangeIsReportedOnceAndTheVideoPlaysWithoutSound) {
  BoxCloser closer;
  // 16385 is one more than kXinAviMaxSampleSize.
  XinWindow* window = Make(Write("big.avi", AviFile(100000, 10, 8, 8, kVideo + StreamList("auds", 16385, WaveFormat(1)),
                                                    Chunk("01wb", "abcd"))));
  ASSERT_NE(window, nullptr);
  XinAnimationPlay(window, 0, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return closer.count == 1; }, 3000));
  EXPECT_TRUE(closer.text.endsWith(QStringLiteral("Audio buffer size too small.")));
  EXPECT_TRUE(Host(window)->TimerSet());
  EXPECT_FALSE(Host(window)->SoundPlaying());
  XinAnimationPlay(window, 1, nullptr); // looping: the clip starts again, the box does not
  // The clip lasts 10 frames of 100 ms, so 1,300 ms take in at least one restart.
  QTest::qWait(1300);
  EXPECT_EQ(closer.count, 1);
  EXPECT_TRUE(Host(window)->TimerSet());
  XinAnimationStop(window);
}

TEST_F(CXinAnimateSoundTest, AClipOfSoundThatCannotPlayDoesNotRestartWhenLooping) {
  BoxCloser closer;
  XinWindow* window = Make(
      Write("mp3.avi", AviFile(10000, 10, 0, 0, StreamList("auds", 1, WaveFormat(0x55)), Chunk("00wb", "mpeg"))));
  ASSERT_NE(window, nullptr);
  XinAnimationPlay(window, 1, nullptr);
  EXPECT_FALSE(Host(window)->SoundPlaying());
  // Looping was asked for, yet the clock stops: there is neither video nor sound that could start
  // again.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Host(window)->TimerSet(); }, 3000));
  EXPECT_EQ(closer.count, 0);
  // No copy means that the player was not even started.
  EXPECT_FALSE(QFileInfo::exists(copy_));
}

TEST_F(CXinAnimateWindowTest, AnAviFileWithNeitherVideoNorSoundMakesNoWindowAndNoBox) {
  BoxCloser closer;
  // A stream of another type sets neither the video nor the audio flag.
  EXPECT_EQ(Make(Write("text.avi", AviFile(10000, 10, 8, 8, StreamList("txts", 0, QByteArray(4, '\0'))))), nullptr);
  // Several ticks of the closer, so that a box opened late would still be counted.
  QTest::qWait(50);
  EXPECT_EQ(closer.count, 0);
}

// Counts the deferred updates it receives.
class Receiver : public QWidget {
public:
  int updates = 0;
  QRect last;

protected:
  bool event(QEvent* event) override {
    // The type is checked before the cast below; returning true ends the handling, and other
    // events go on to QWidget.
    if (XinPrivateEvent::Is(event, XinMessage::DeferredUpdate)) {
      ++updates;
      last = static_cast<XinPrivateEvent*>(event)->rect;
      return true;
    }
    return QWidget::event(event);
  }
};

TEST(CXinAnimateWindowMediaTest, WithMediaOffTheParentPaintsTheArea) {
  // There is no fixture here, and Qt needs its application object before the first widget.
  XinTestApplication();
  Receiver parent;
  parent.resize(200, 200);
  // Declared after the parent, so it is destroyed first and is no longer among the children that
  // the parent deletes.
  CXinAnimateWindow window(QStringLiteral("unused.avi"), QStringLiteral("unused.avi"), false, &parent, &parent);
  EXPECT_TRUE(window.Create()); // nothing to open
  window.setGeometry(10, 20, 30, 40);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  window.repaint();
  // The update is posted and not sent, so it is delivered here without waiting for the event loop.
  QCoreApplication::sendPostedEvents(&parent);
  // Showing the parent may already have painted the window once, so more than one update is fine.
  EXPECT_GE(parent.updates, 1);
  // The area arrives in the parent's coordinates.
  EXPECT_EQ(parent.last, QRect(10, 20, 30, 40));
}

} // namespace
