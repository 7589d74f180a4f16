// The animation window (native kind 11): a child window that plays a clip.
//
// This platform has no decoder for the video and sound streams of AVI files.
// What the window does with a file:
//   - a clip that Qt's movie reader plays (GIF, and MNG where the plug-in is
//     there) plays frame by frame, stretched into the window, once or looping;
//   - an AVI file is opened from its main header, which gives the clip's size
//     (150 x 100 when the header gives none) and its length (frames times the
//     time of a frame): the clip's clock runs, stops at its end and starts
//     again when looping, but no frame is drawn and no sound plays;
//   - anything else, a file that does not open, or an AVI file without
//     streams, fails with the AVI error message box ("AVI Error!", the file
//     name, the error's text), and a window made on it is not made.
// A timer of 70 ms drives the clock. A window made with the media switch off
// plays nothing and asks its parent window to paint its area instead.
// Main thread only.
#pragma once

#include "host/native/XinSystem.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class QMovie;

//! What the main header of an AVI file tells of the clip.
struct XinAviClip {
  int32_t width = 0, height = 0;
  int32_t streams = 0;
  int64_t length_ms = 0; //!< frames x microseconds per frame, in milliseconds
};
//! Reads the main header from the first bytes of an AVI file; false when they are none.
bool XinAviClipRead(const char* bytes, int64_t size, XinAviClip* clip);

//! Further errors of the AVI player (the platform's codes; opening and format errors are in XinSystem.h).
inline constexpr int32_t kXinAviErrorFileRead = int32_t(0x8004406Du);
inline constexpr int32_t kXinAviErrorNoData = int32_t(0x80044073u);
//! The text of an error code ("Unexpected fault." for unknown codes).
const char* XinAviErrorText(int32_t code);
//! The text of the error box: "AVI Error!\n", "Filename: <file>\n", the code's text.
QByteArray XinAviErrorMessage(const char* file, int32_t code);

class CXinAnimateWindow : public QWidget {
public:
  //! The window for a located file; `notify` is the parent window's host, told to paint when media is off.
  CXinAnimateWindow(const QString& path, bool media, QWidget* parent, QWidget* notify);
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
  //! The frame shown now (0 once a clip without frames of its own ended).
  int32_t CurrentFrame() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

private:
  bool OpenPath(const QString& path);
  void Close();
  void KillTimer();
  void Report(int32_t code) const;

  QString path_;
  bool media_;
  QWidget* notify_;
  bool opened_ = false;
  bool loop_ = false;
  int timer_ = 0;
  std::unique_ptr<QMovie> movie_;
  XinAviClip clip_;
  bool clock_running_ = false;
  QElapsedTimer clock_;
};
