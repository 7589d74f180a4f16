// The native layer's modal dialogs: formatted notes, errors, fatal errors and
// questions with up to three buttons, a prompt for one line of text, the colour
// chooser and a pop-up calendar. Every dialog but the fatal one first ends the
// host's wait cursor and the docked window's activation, and is owned by the
// dialog owner of the native windows. Colours are 0x00RRGGBB. Main thread only.
//
// Message texts are formatted into the shared message buffer (at most 1,024
// bytes), then fixed up in place for the multi-line control: a lone line feed
// becomes carriage return and line feed, a tab two blanks, the bullet 0x95 "-".
#pragma once

#include <cstddef>
#include <cstdint>

//! The button chosen: 0, 1 or 2 (0 also when the dialog ends otherwise). Enter answers as the first
//! button that has a label; Esc or the close box as the first button when it has a label (and is
//! ignored otherwise), or, while an XinDismissAnswersLast lives, as the last button that has a label.
int16_t XinDialogAsk(const char* first, const char* second, const char* third, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
//! Sets whether a dismissed question answers as its last labelled button; answers the former setting.
bool XinDialogDismissAnswersLastSet(bool last);

//! While one lives, a question dismissed with Esc or its close box answers as its last button that
//! has a label: the questions whose last button is the safe answer open one, the others keep the
//! first button's answer that their callers rely on.
class XinDismissAnswersLast {
public:
  XinDismissAnswersLast() : kept_(XinDialogDismissAnswersLastSet(true)) {}
  ~XinDismissAnswersLast() { (void)XinDialogDismissAnswersLastSet(kept_); }
  XinDismissAnswersLast(const XinDismissAnswersLast&) = delete;
  XinDismissAnswersLast& operator=(const XinDismissAnswersLast&) = delete;

private:
  bool kept_;
};
void XinDialogNote(const char* format, ...) __attribute__((format(printf, 1, 2)));
void XinDialogError(const char* format, ...) __attribute__((format(printf, 1, 2)));
//! Shows the text and ends the process (with the fatal exit code) while the main frame is up; else returns at once.
void XinDialogFatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
//! The buffer when confirmed (holding the text, at most size - 1 characters), else null.
char* XinDialogPrompt(const char* message, char* buffer, int32_t size);
//! True when a colour was chosen (written to out); out is untouched otherwise.
int16_t XinDialogColor(int32_t initial, int32_t* out);
//! Non-zero when a date was chosen (written to the three outs, which also give the start date).
int32_t XinDialogDate(int16_t* day, int16_t* month, int16_t* year, int16_t x, int16_t y);

//! The fix-up of a message text in place; the buffer holds capacity bytes.
void XinMessageTextFix(char* text, size_t capacity);
//! Size limit of a formatted message text.
inline constexpr size_t kXinMessageTextLimit = 1024;
