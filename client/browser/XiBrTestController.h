// The interface test recorder's controller as the application's dialogs see
// it: while a test is recorded (state 1) each dialog is shown and its answer
// kept in the test; while a test plays back (state 3) no dialog is shown and
// each answer comes from the recorded dialogs, in order. While recording it
// also keeps, in order, the native events the application hands it (those of
// every interface and of the main window).
//
// This is the controller the browser knows: its states, the recorder's menu
// groups and the hooks through which the application hands over events and
// dialogs. The test recorder (recorder/) derives the controller that keeps
// the test in the test-suite tables and installs its maker here, so that the
// browser never links the recorder; without a maker the application gets
// this in-memory controller.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "host/contract/XinContract.h"
#include "host/services/XinFileDialogs.h"

#include <cstdint>
#include <deque>
#include <string>

class XiBrApplication;
class XiBrMenuImp;
class XiDbDatabaseImp;
class XiWindowImp;
class XiBrTestControllerImp;
using XiBrTestController = XiHandle<XiBrTestControllerImp>;

class XiBrTestControllerImp : public XiImp {
  XI_ROOT_IDENTITY(XiBrTestControllerImp)
public:
  static constexpr int32_t kIdle = 0;
  static constexpr int32_t kRecording = 1;
  static constexpr int32_t kPaused = 2;
  static constexpr int32_t kPlayingBack = 3;
  //! The menu groups of the recorder's commands.
  static constexpr int32_t kStopGroup = 32183;
  static constexpr int32_t kStartGroup = 32184;
  static constexpr int32_t kPauseGroup = 32186;
  static constexpr int32_t kResumeGroup = 32187;

  //! The seven dialogs whose answers a test keeps.
  enum class Dialog : int32_t { Ask, Error, File, Folder, Note, Prompt, Colour };

  //! One dialog of a test and its answer.
  struct Event {
    Dialog dialog = Dialog::Ask;
    std::string text;      //!< the message or prompt shown
    int16_t answer = 0;    //!< the button, or the file and colour dialogs' result
    std::string reply;     //!< the prompt's answer; empty when it was cancelled
    XinFileSpec file{};    //!< the file or folder chosen
    int32_t colour = 0;    //!< the colour chosen
  };

  ~XiBrTestControllerImp() override = default;

  //! Makes the controller of an application; the recorder installs one.
  using Maker = XiBrTestController (*)(XiBrApplication& application);
  //! Installs the maker (null: the in-memory controller again); answers the one it replaces.
  static Maker SetMaker(Maker maker);
  //! A new controller for the application, by the installed maker.
  static XiBrTestController Make(XiBrApplication& application);

  //! True when the controller keeps a table of the database (the application then makes a new
  //! controller after it resolved that database again); the in-memory controller keeps none.
  virtual bool UsesDatabase(const XiDbDatabaseImp& database) const { return false; }

  //! Switches the recorder's four menu groups of the menu set by the state, in
  //! the window (null: the menu object alone, to be shown once attached).
  void UpdateMenu(XiWindowImp* window, XiBrMenuImp& menu) const;

  bool IsRecording() const { return state_ == kRecording; }
  bool IsPlayingBack() const { return state_ == kPlayingBack; }
  void SetState(int32_t state) { state_ = state; }
  int32_t GetState() const { return state_; }

  // Recording: the native dialog is shown and its answer kept.
  virtual int16_t RecordAsk(const char* first, const char* second, const char* third, const char* text);
  virtual void RecordError(const char* text);
  virtual void RecordNote(const char* text);
  virtual int16_t RecordFile(const char* title, XinFileSpec* file, int16_t save);
  virtual int16_t RecordFolder(const char* title, XinFileSpec* file);
  virtual char* RecordPrompt(const char* message, char* buffer, int32_t size);
  virtual bool RecordColour(int32_t initial, int32_t* out);

  // Playing back: the next recorded dialog of the kind answers; without one
  // the dialog counts as cancelled.
  int16_t PlayAsk(const char* text);
  void PlayError(const char* text);
  void PlayNote(const char* text);
  int16_t PlayFile(XinFileSpec* file);
  int16_t PlayFolder(XinFileSpec* file);
  char* PlayPrompt(char* buffer, int32_t size);
  bool PlayColour(int32_t* out);

  // Playing back with the whole request: the application's dialog hooks call these; the in-memory
  // controller answers by kind as above, the recorder matches the request with its recorded rows.
  virtual int16_t ReplayAsk(const char* first, const char* second, const char* third, const char* text) {
    return PlayAsk(text);
  }
  virtual void ReplayErrorBox(const char* text) { PlayError(text); }
  virtual void ReplayNote(const char* text) { PlayNote(text); }
  virtual int16_t ReplayFileDialog(const char* title, XinFileSpec* file, int16_t save) { return PlayFile(file); }
  virtual int16_t ReplayFolderDialog(const char* title, XinFileSpec* file) { return PlayFolder(file); }
  virtual char* ReplayPrompt(const char* message, char* buffer, int32_t size) { return PlayPrompt(buffer, size); }
  virtual bool ReplayColorDialog(int32_t initial, int32_t* out) { return PlayColour(out); }

  //! While a test plays back, a modal window that has just been created hands itself over here,
  //! so that the rows after the one that opened it drive it until the row that closes it. The
  //! in-memory controller keeps no rows and does nothing.
  virtual void PlayEvents(XiWindowImp* window) {}

  //! One native event of a window, as it was handed over.
  struct NativeEvent {
    XinWindow* window = nullptr;
    XinEvent event{};
  };
  //! Keeps the window's native event in the test while recording; else nothing.
  virtual void RecordNativeEvent(XinWindow* window, const XinEvent& event);
  const std::deque<NativeEvent>& GetNativeEvents() const { return nativeEvents_; }

  const std::deque<Event>& GetEvents() const { return events_; }
  void AddEvent(const Event& event) { events_.push_back(event); }

private:
  //! Takes the next recorded event of the kind; false when there is none.
  bool TakeNext(Dialog dialog, Event& event);

  int32_t state_ = kIdle;
  std::deque<Event> events_; //!< the dialogs of the test, oldest first
  std::deque<NativeEvent> nativeEvents_; //!< the windows' events of the test, oldest first
};
