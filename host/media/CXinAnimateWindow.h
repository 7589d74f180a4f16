// The animation window (native kind 11): a child window that plays a clip.
//
// What the window does with a file:
//   - a clip that Qt's movie reader plays (GIF, and MNG where the plug-in is
//     there) plays frame by frame, stretched into the window, once or looping;
//   - an AVI file is opened from its chunks: the main header gives the clip's
//     size (150 x 100 when it gives none), its time of a frame and its length
//     (frames times the time of a frame), its stream lists the kinds of its
//     streams. The clip's clock runs, stops at its end and starts again when
//     looping. The frame of the time passed since the start is drawn,
//     stretched into the window, when the video stream holds uncompressed
//     bitmaps; frame 0 shows before the start and after the end. This
//     platform has no decoder for compressed video: such a clip's clock runs
//     and no frame is drawn.
//     The first audio stream plays when it is plain PCM, as a WAVE file given
//     to the sound player program ("aplay"); a sample size outside 1 to 16,384
//     bytes shows "Audio buffer size too small." once and the clip plays
//     without sound, as it does without a player or with any other format;
//   - anything else, a file that does not open or ends inside a chunk, or an
//     AVI file without streams, fails with the AVI error message box ("AVI
//     Error!", the file name, the error's text); an AVI file with neither video
//     nor sound fails without a box. A window made on such a file is not made.
// A timer of 70 ms drives the clock; a loop restarts only a clip whose last
// start played something, so a clip of sound that cannot play does not restart
// every tick. A window made with the media switch off
// plays nothing and asks its parent window to paint its area instead.
// Main thread only.
#pragma once

#include "host/media/XinAviStreams.h"
#include "host/native/XinSystem.h"

#include <QElapsedTimer>
#include <QImage>
#include <QStringList>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class QMovie;
class QProcess;
class QTemporaryFile;

//! What the main header of an AVI file tells of the clip.
struct XinAviClip {
  int32_t width = 0, height = 0;
  int32_t streams = 0;
  int64_t length_ms = 0; //!< frames x microseconds per frame, in milliseconds
  uint32_t frame_us = 0; //!< microseconds per frame
};
//! Reads the main header from the first bytes of an AVI file; false when they are none.
bool XinAviClipRead(const char* bytes, int64_t size, XinAviClip* clip);

//! The text of an error code ("Unexpected fault." for unknown codes).
const char* XinAviErrorText(int32_t code);
//! The text of the error box: "AVI Error!\n", "Filename: <file>\n", the code's text.
QByteArray XinAviErrorMessage(const char* file, int32_t code);

class CXinAnimateWindow : public QWidget {
public:
  //! The window for a file given by name and located at the path; `notify` is the parent
  //! window's host, told to paint when media is off.
  CXinAnimateWindow(const QString& name, const QString& path, bool media, QWidget* parent, QWidget* notify);
  ~CXinAnimateWindow() override;

  //! Opens the file at the path (media on); false, after the error box, when it does not open.
  bool Create();
  //! Closes what was open and opens the file (a name the host locates); whether it opened.
  bool Open(const char* name);
  void Play(bool loop);
  void Stop();
  //! The clip's own size; false when no clip is open.
  bool GetSize(int32_t* width, int32_t* height) const;

  bool Opened() const { return opened_; }
  //! The clip's clock runs (video time not yet at its end).
  bool Playing() const;
  //! The timer that drives the clock is set.
  bool TimerSet() const { return timer_ != 0; }
  //! The frame shown now: of a GIF the movie's; of an AVI clip the frame of the time passed
  //! since it started playing, 0 before and once it ended.
  int32_t CurrentFrame() const;
  //! The clip's sound is being played.
  bool SoundPlaying() const;

  //! The sound player: a program and its first arguments; the WAVE file's path follows them.
  static void SetSoundPlayer(const QString& program, const QStringList& arguments);

protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

private:
  bool OpenPath(const QString& path);
  bool OpenAvi(const QByteArray& file, const XinAviClip& clip);
  void StartSound();
  void StopSound();
  void Close();
  void KillTimer();
  void Report(int32_t code) const;

  QString name_; //!< the file's name as it was given: the error box names it
  QString path_;
  bool media_;
  QWidget* notify_;
  bool opened_ = false;
  bool loop_ = false;
  int timer_ = 0;
  std::unique_ptr<QMovie> movie_;
  XinAviClip clip_;
  XinAviStreams streams_;
  std::unique_ptr<QTemporaryFile> wave_;
  std::unique_ptr<QProcess> sound_;
  bool clock_running_ = false;
  //! The last start played something (frames, the clock of a video, or sound): only then may a loop restart.
  bool started_ = false;
  //! The sound was refused once (its sample size): it is not tried, nor reported, again for this clip.
  bool sound_refused_ = false;
  QElapsedTimer clock_;
  //! The AVI frame decoded last, kept for the paints until the frame changes.
  int32_t shown_frame_ = -1;
  QImage shown_image_;
};
