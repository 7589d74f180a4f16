/*
 * Shows native dialogs and queues their answers while recording, then hands the queued answers
 * back during playback without showing anything. The Record methods append to one queue of events,
 * and the Play methods remove entries from it through TakeNext, so each recorded answer serves
 * once. The state is set from outside; of the recording methods here, only the one for native
 * events checks it.
 */
#include "client/browser/XiBrTestController.h"

#include "client/browser/XiBrMenu.h"

#include "host/services/XinDialogs.h"

#include <cstring>

XI_DEFINE_IDENTITY(XiBrTestControllerImp)

namespace {

XiBrTestControllerImp::Maker g_maker = nullptr;

} // namespace

// Answering the former maker lets a caller put it back later.
XiBrTestControllerImp::Maker XiBrTestControllerImp::SetMaker(Maker maker) {
  const Maker former = g_maker;
  g_maker = maker;
  return former;
}

XiBrTestController XiBrTestControllerImp::Make(XiBrApplication& application) {
  return g_maker ? g_maker(application) : XiBrTestController(new XiBrTestControllerImp());
}

void XiBrTestControllerImp::RecordNativeEvent(XinWindow* window, const XinEvent& event) {
  // Events that arrive while the recorder is idle, paused or playing back are dropped.
  if (IsRecording())
    nativeEvents_.push_back(NativeEvent{window, event});
}

int16_t XiBrTestControllerImp::RecordAsk(const char* first, const char* second, const char* third, const char* text) {
  Event event;
  event.dialog = Dialog::Ask;
  event.text = text;
  // The text goes through "%s" so that a percent sign in a message is printed and not taken as a
  // format.
  event.answer = XinDialogAsk(first, second, third, "%s", text);
  events_.push_back(event);
  return event.answer;
}

void XiBrTestControllerImp::RecordError(const char* text) {
  XinDialogError("%s", text);
  Event event;
  event.dialog = Dialog::Error;
  event.text = text;
  events_.push_back(event);
}

void XiBrTestControllerImp::RecordNote(const char* text) {
  XinDialogNote("%s", text);
  Event event;
  event.dialog = Dialog::Note;
  event.text = text;
  events_.push_back(event);
}

int16_t XiBrTestControllerImp::RecordFile(const char* title, XinFileSpec* file, int16_t save) {
  Event event;
  event.dialog = Dialog::File;
  event.text = title ? title : "";
  event.answer = XinDialogFile(title, file, save);
  // Copied after the dialog has returned, so the event keeps what the dialog left in the file.
  // Without a file the event keeps its zeroed default.
  if (file)
    event.file = *file;
  events_.push_back(event);
  return event.answer;
}

int16_t XiBrTestControllerImp::RecordFolder(const char* title, XinFileSpec* file) {
  Event event;
  event.dialog = Dialog::Folder;
  event.text = title ? title : "";
  event.answer = XinDialogFolder(title, file);
  if (file)
    event.file = *file;
  events_.push_back(event);
  return event.answer;
}

char* XiBrTestControllerImp::RecordPrompt(const char* message, char* buffer, int32_t size) {
  Event event;
  event.dialog = Dialog::Prompt;
  event.text = message ? message : "";
  char* answer = XinDialogPrompt(message, buffer, size);
  // The answer tells a cancelled prompt (0) from one confirmed with an empty text (1), which the
  // reply alone could not.
  event.answer = answer ? 1 : 0;
  if (answer)
    event.reply = answer;
  events_.push_back(event);
  return answer;
}

bool XiBrTestControllerImp::RecordColour(int32_t initial, int32_t* out) {
  Event event;
  event.dialog = Dialog::Colour;
  // Any nonzero result is stored as 1, so playback needs only a test against 0.
  event.answer = XinDialogColor(initial, out) != 0 ? 1 : 0;
  if (out)
    event.colour = *out;
  events_.push_back(event);
  return event.answer != 0;
}

// Entries of other kinds are passed over and stay queued, so order is kept within a kind but not
// between kinds. With Ask, Note, Ask in the queue, a request for Note takes the middle entry and
// leaves both Ask entries.
bool XiBrTestControllerImp::TakeNext(Dialog dialog, Event& event) {
  for (auto entry = events_.begin(); entry != events_.end(); ++entry) {
    if (entry->dialog != dialog)
      continue;
    event = *entry;
    // Erasing invalidates the iterator, so the event is copied out before and the loop is left
    // right after.
    events_.erase(entry);
    return true;
  }
  return false;
}

int16_t XiBrTestControllerImp::PlayAsk(const char* text) {
  Event event;
  return TakeNext(Dialog::Ask, event) ? event.answer : 0;
}

void XiBrTestControllerImp::PlayError(const char* text) {
  Event event;
  (void)TakeNext(Dialog::Error, event); // an error box has no answer: the event is only used up
}

void XiBrTestControllerImp::PlayNote(const char* text) {
  Event event;
  (void)TakeNext(Dialog::Note, event); // a note has no answer: the event is only used up
}

int16_t XiBrTestControllerImp::PlayFile(XinFileSpec* file) {
  Event event;
  if (!TakeNext(Dialog::File, event))
    return 0;
  // The recorded file is handed over whatever the answer was; the caller has to go by the returned
  // value.
  if (file)
    *file = event.file;
  return event.answer;
}

int16_t XiBrTestControllerImp::PlayFolder(XinFileSpec* file) {
  Event event;
  if (!TakeNext(Dialog::Folder, event))
    return 0;
  if (file)
    *file = event.file;
  return event.answer;
}

char* XiBrTestControllerImp::PlayPrompt(char* buffer, int32_t size) {
  Event event;
  // TakeNext comes first in the condition, so a cancelled prompt or an unusable buffer still uses
  // up its event and the next prompt gets the following one.
  if (!TakeNext(Dialog::Prompt, event) || !event.answer || !buffer || size <= 0)
    return nullptr;
  std::strncpy(buffer, event.reply.c_str(), static_cast<size_t>(size) - 1);
  // strncpy writes no terminator when the reply fills the space. With size 4 and the reply
  // "abcde", three characters are copied and buffer[3] ends the string, giving "abc".
  buffer[size - 1] = '\0';
  return buffer;
}

bool XiBrTestControllerImp::PlayColour(int32_t* out) {
  Event event;
  if (!TakeNext(Dialog::Colour, event))
    return false;
  if (out)
    *out = event.colour;
  return event.answer != 0;
}

void XiBrTestControllerImp::UpdateMenu(XiWindowImp* window, XiBrMenuImp& menu) const {
  struct Switches {
    int32_t state;
    bool start, stop, pause, resume;
  };
  // Each row gives a state and whether start, stop, pause and resume are enabled. Playback has the
  // same switches as idle, and the last row, state 2, is the paused one, where only resume is
  // enabled.
  static constexpr Switches kByState[] = {
      {kIdle, true, false, false, false},
      {kPlayingBack, true, false, false, false},
      {kRecording, false, true, true, false},
      {2, false, false, false, true},
  };
  // A state without a row leaves the menu as it was.
  for (const Switches& entry : kByState) {
    if (entry.state != state_)
      continue;
    menu.SetGroupEnabled(window, kStartGroup, entry.start);
    menu.SetGroupEnabled(window, kStopGroup, entry.stop);
    menu.SetGroupEnabled(window, kPauseGroup, entry.pause);
    menu.SetGroupEnabled(window, kResumeGroup, entry.resume);
    return;
  }
}
