/*
 * Plays a clip inside a child widget, either through QMovie or, for AVI files, through its own
 * clock with an outside program for sound. OpenPath reads the whole file and lets XinAviClipRead
 * choose the branch; a non-null movie_ then marks the QMovie branch for the other methods. Play
 * starts the movie, or the sound and clock, and sets a timer whose ticks request repaints;
 * paintEvent works out the frame from the elapsed time. Close must run before another clip is
 * opened, since it resets the streams, temporary file, player process and cached frame that the
 * methods share.
 */
#include "host/media/CXinAnimateWindow.h"

#include "host/bitmap/XinBitmapCache.h"
#include "host/bitmap/XinDib.h"
#include "host/native/XinPrivateEvent.h"
#include "host/services/XinDialogs.h"

#include <QFile>
#include <QMovie>
#include <QPainter>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimerEvent>

#include <cstring>

namespace {

//! Milliseconds between frame steps. The timer's identifier is the one Qt hands
//! out (a fixed number such as 997 cannot be chosen); only this window reads it.
constexpr int kFrameInterval = 70;

// Codes are signed, so values with the top bit set, such as 0x80040154, are cast and compare as
// negative numbers.
struct ErrorText {
  int32_t code;
  const char* text;
};

// The player's errors: those of the audio device, of the buffers and of the
// file. The texts' apostrophes are the right single quotation mark, kept in the
// encoding of every other native text here.
constexpr ErrorText kErrorTexts[] = {
    {2, "Specified audio device identifier is out of range."},
    {4, "Specified audio resource is already allocated."},
    {5, "Specified audio device handle is invalid."},
    {6, "No audio device driver is present."},
    {7, "Unable to allocate or lock audio memory."},
    {32, "Attempted to open with an unsupported waveform-audio format."},
    {34, "The audio data block parameter hasn\u2019t been prepared."},
    {35, "The audio device is synchronous but waveOutOpen was called without using the WAVE_ALLOWSYNC flag."},
    {999, "Audio buffer memory could not be allocated."},
    {16384, "Audio buffer size too small."},
    {kXinAviErrorBadFormat, "The file couldn\u2019t be read, indicating a corrupt file or an unrecognized format."},
    {int32_t(0x80044067u), "The file could not be opened because of insufficient memory."},
    {kXinAviErrorFileRead, "A disk error occurred while reading the file."},
    {kXinAviErrorFileOpen, "A disk error occurred while opening the file."},
    {kXinAviErrorNoData, "No stream data found."},
    {int32_t(0x80040154u), "According to the registry, the type of file specified in AVIFileOpen\n"
                           "does not have a handler to process it."},
};

// Shared by all windows and read at each start of sound; changing them leaves a player that is
// already running untouched.
QString g_soundProgram = QStringLiteral("aplay");
QStringList g_soundArguments = {QStringLiteral("-q")};

} // namespace

bool XinAviClipRead(const char* bytes, int64_t size, XinAviClip* clip) {
  // "RIFF" size "AVI " "LIST" size "hdrl" "avih" size, then the main header
  // (at 32): microseconds per frame (+0), frames (+16), streams (+24), width
  // (+32) and height (+36), little-endian 32-bit words.
  constexpr int64_t kAvih = 24, kMain = kAvih + 8, kEnd = kMain + 40;
  // kEnd is 24 + 8 + 40 = 72 bytes, so each fixed offset read below lies inside the buffer. On a
  // false return the clip is left unwritten.
  if (!bytes || !clip || size < kEnd)
    return false;
  if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "AVI ", 4) != 0 ||
      std::memcmp(bytes + 12, "LIST", 4) != 0 || std::memcmp(bytes + 20, "hdrl", 4) != 0 ||
      std::memcmp(bytes + kAvih, "avih", 4) != 0)
    return false;
  const QByteArray header(bytes, qsizetype(kEnd));
  if (DibRead32(header, kAvih + 4) < 40)
    return false;
  const uint32_t frameTime = DibRead32(header, kMain);
  clip->frame_us = frameTime;
  const uint32_t frames = DibRead32(header, kMain + 16);
  clip->streams = int32_t(DibRead32(header, kMain + 24));
  clip->width = int32_t(DibRead32(header, kMain + 32));
  clip->height = int32_t(DibRead32(header, kMain + 36));
  // Unsigned: two full 32-bit words multiply past the signed 64-bit range.
  clip->length_ms = int64_t(uint64_t(frames) * frameTime / 1000);
  return true;
}

const char* XinAviErrorText(int32_t code) {
  for (const ErrorText& row : kErrorTexts)
    if (row.code == code)
      return row.text;
  return "Unexpected fault.";
}

QByteArray XinAviErrorMessage(const char* file, int32_t code) {
  return QByteArray("AVI Error!\nFilename: ") + (file ? file : "") + "\n" + XinAviErrorText(code);
}

CXinAnimateWindow::CXinAnimateWindow(const QString& name, const QString& path, bool media, QWidget* parent,
                                     QWidget* notify)
    : QWidget(parent), name_(name), path_(path), media_(media), notify_(notify) {}

CXinAnimateWindow::~CXinAnimateWindow() {
  KillTimer();
  Close();
}

// With media off this succeeds without touching the file, and opened_ stays false, so a later Play
// merely records the loop flag.
bool CXinAnimateWindow::Create() {
  return !media_ || OpenPath(path_);
}

bool CXinAnimateWindow::Open(const char* name) {
  // Stop comes first because Close leaves the timer alone.
  Stop();
  Close();
  if (!name || !*name)
    return false;
  const QString path = XinBitmapCacheGet().Locate(QString::fromLocal8Bit(name), true, true);
  if (path.isEmpty())
    return false;
  // The name is set before OpenPath so that an error box raised there names the new file. When the
  // lookup above fails, the old name and path remain though the old clip is closed.
  name_ = QString::fromLocal8Bit(name);
  path_ = path;
  return OpenPath(path);
}

bool CXinAnimateWindow::OpenPath(const QString& path) {
  Close();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Report(kXinAviErrorFileOpen);
    return false;
  }
  const QByteArray bytes = file.readAll();
  file.close();
  XinAviClip clip;
  if (XinAviClipRead(bytes.constData(), bytes.size(), &clip))
    return OpenAvi(bytes, clip);
  auto movie = std::make_unique<QMovie>(path);
  // Decoding frame 0 here both proves the file readable and gives currentImage the size stored
  // below.
  if (!movie->isValid() || !movie->jumpToFrame(0)) {
    Report(kXinAviErrorBadFormat);
    return false;
  }
  clip_ = XinAviClip{movie->currentImage().width(), movie->currentImage().height(), 1, 0, 0};
  movie_ = std::move(movie);
  connect(movie_.get(), &QMovie::frameChanged, this, [this](int frame) {
    update();
    // A clip played once stops on its last frame.
    if (!loop_ && frame == movie_->frameCount() - 1)
      movie_->setPaused(true);
  });
  opened_ = true;
  return true;
}

bool CXinAnimateWindow::OpenAvi(const QByteArray& file, const XinAviClip& clip) {
  XinAviStreams streams;
  if (const int32_t error = XinAviStreamsRead(file, &streams)) {
    Report(error);
    return false;
  }
  if (streams.count == 0) {
    Report(kXinAviErrorNoData);
    return false;
  }
  if (!streams.video && !streams.audio)
    return false;
  clip_ = clip;
  // A header without a frame size stands for a clip of the default size.
  if (clip_.width < 1 || clip_.height < 1)
    clip_.width = 150, clip_.height = 100;
  // The members are filled once the checks have passed; a failed open leaves the closed state that
  // OpenPath set up.
  streams_ = std::move(streams);
  opened_ = true;
  return true;
}

void CXinAnimateWindow::SetSoundPlayer(const QString& program, const QStringList& arguments) {
  g_soundProgram = program;
  g_soundArguments = arguments;
}

void CXinAnimateWindow::StartSound() {
  if (!streams_.audio || streams_.samples.isEmpty() || SoundPlaying() || sound_refused_)
    return;
  if (streams_.sample_size < 1 || streams_.sample_size > kXinAviMaxSampleSize) {
    sound_refused_ = true;
    Report(kXinAviErrorSampleSize);
    return;
  }
  // A format the player cannot play is a device that does not open: the clip goes on without sound.
  if (!XinAviSoundPlayable(streams_))
    return;
  // The WAVE file is written once per opened clip and reused by each restart until Close drops it.
  // The flush matters because another process reads the file by name and cannot see data still
  // buffered here.
  if (!wave_) {
    auto wave = std::make_unique<QTemporaryFile>();
    if (!wave->open() || wave->write(XinAviWaveFile(streams_)) < 0 || !wave->flush())
      return;
    wave_ = std::move(wave);
  }
  sound_ = std::make_unique<QProcess>();
  // Nothing reads the player's output: it goes nowhere rather than fill a pipe.
  sound_->setStandardOutputFile(QProcess::nullDevice());
  sound_->setStandardErrorFile(QProcess::nullDevice());
  sound_->start(g_soundProgram, g_soundArguments + QStringList{wave_->fileName()});
  // Blocks for up to two seconds. Dropping a process that did not start makes SoundPlaying false,
  // which Play relies on when it sets started_.
  if (!sound_->waitForStarted(2000))
    sound_.reset();
}

void CXinAnimateWindow::StopSound() {
  if (!sound_)
    return;
  sound_->kill();
  sound_->waitForFinished(1000);
  sound_.reset();
}

bool CXinAnimateWindow::SoundPlaying() const {
  return sound_ && sound_->state() != QProcess::NotRunning;
}

void CXinAnimateWindow::Close() {
  clock_running_ = false;
  // The player is ended before its WAVE file is removed.
  StopSound();
  wave_.reset();
  streams_ = XinAviStreams{};
  sound_refused_ = false;
  started_ = false;
  if (movie_) {
    // Disconnecting first keeps the frame handler from running while the movie is torn down.
    movie_->disconnect(this);
    movie_->stop();
    movie_.reset();
  }
  clip_ = XinAviClip{};
  // CurrentFrame gives no -1 for an AVI clip, so the first paint after opening has to decode.
  shown_frame_ = -1;
  shown_image_ = QImage();
  opened_ = false;
}

void CXinAnimateWindow::Play(bool loop) {
  loop_ = loop;
  if (!opened_)
    return;
  if (movie_) {
    movie_->stop();
    movie_->start();
    started_ = true;
  } else {
    // StartSound does nothing while a player runs, so the old one is ended to let the sound begin
    // again together with the clock.
    StopSound();
    StartSound();
    clock_.start();
    clock_running_ = true;
    started_ = streams_.video || SoundPlaying();
  }
  // A loop restart arrives from timerEvent with the timer still set, and it is kept rather than
  // doubled.
  if (!timer_)
    timer_ = startTimer(kFrameInterval);
}

void CXinAnimateWindow::Stop() {
  if (opened_) {
    // With its clock halted an AVI clip reports frame 0 again, whereas a movie is paused on its
    // current frame.
    clock_running_ = false;
    StopSound();
    if (movie_)
      movie_->setPaused(true);
  }
  KillTimer();
}

bool CXinAnimateWindow::GetSize(int32_t* width, int32_t* height) const {
  if (!opened_)
    return false;
  // Either pointer may be null when the caller wants one dimension; both targets stay unwritten
  // when no clip is open.
  if (width)
    *width = clip_.width;
  if (height)
    *height = clip_.height;
  return true;
}

bool CXinAnimateWindow::Playing() const {
  if (!opened_)
    return false;
  if (movie_)
    return movie_->state() == QMovie::Running;
  // Sound may outlast the video. The clip then still counts as playing, so a loop waits for the
  // player to finish, while CurrentFrame already gives 0.
  return (clock_running_ && streams_.video && clock_.elapsed() < clip_.length_ms) || SoundPlaying();
}

int32_t CXinAnimateWindow::CurrentFrame() const {
  if (movie_)
    return movie_->currentFrameNumber();
  // A zero frame time is caught here because it is the divisor below.
  if (!opened_ || !clock_running_ || clip_.frame_us == 0)
    return 0;
  const int64_t elapsed = clock_.elapsed();
  if (elapsed >= clip_.length_ms)
    return 0;
  // At 40000 microseconds per frame, 140 ms gives 140000 / 40000, cut to frame 3. Frames are thus
  // skipped when ticks come late, and the picture keeps to the clock.
  return int32_t(elapsed * 1000 / clip_.frame_us);
}

void CXinAnimateWindow::KillTimer() {
  if (timer_)
    killTimer(timer_);
  // Zero stands for no timer, which lets Play set a new one and makes a second call harmless.
  timer_ = 0;
}

void CXinAnimateWindow::Report(int32_t code) const {
  const QByteArray file = name_.toLocal8Bit();
  // The message passes through "%s" so that a percent sign in a file name is not taken as a
  // format.
  XinDialogNote("%s", XinAviErrorMessage(file.constData(), code).constData());
}

void CXinAnimateWindow::paintEvent(QPaintEvent*) {
  if (!media_) {
    // The parent's window core paints this area.
    if (notify_) {
      auto* deferred = new XinPrivateEvent(XinMessage::DeferredUpdate, 0);
      deferred->rect = geometry();
      // postEvent takes ownership of the event, so it must be on the heap. Its rectangle is in the
      // parent's coordinates, as geometry() gives them.
      QCoreApplication::postEvent(notify_, deferred);
    }
    return;
  }
  if (movie_) {
    if (movie_->currentPixmap().isNull())
      return;
    QPainter painter(this);
    painter.drawPixmap(rect(), movie_->currentPixmap());
    return;
  }
  if (!opened_ || streams_.frames.empty())
    return;
  const int32_t frame = CurrentFrame();
  if (frame != shown_frame_) {
    shown_image_ = XinAviFrameImage(streams_, frame);
    // The number is stored even when the image came back null, so a frame that cannot be decoded
    // is not tried again on every paint.
    shown_frame_ = frame;
  }
  if (shown_image_.isNull())
    return;
  QPainter painter(this);
  painter.drawImage(rect(), shown_image_);
}

void CXinAnimateWindow::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_) {
    QWidget::timerEvent(event);
    return;
  }
  if (!Playing()) {
    // started_ comes from the last Play. If a restart gets neither video nor sound going, it turns
    // false and the next tick ends the loop here.
    if (!loop_ || !started_) {
      KillTimer();
      clock_running_ = false;
      return;
    }
    Play(true);
  }
  update();
}
