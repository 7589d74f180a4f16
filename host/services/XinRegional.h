// Regional settings: the user's time, short-date and currency settings, with
// the time and date patterns turned into the program's own pattern letters.
//
// The settings come from the default locale (the user's unless the program
// pins another). Its patterns are first written in the platform-neutral letters
// the conversions read (h/hh 12-hour, H/HH 24-hour, t/tt the day half, d, M, y
// as for dates; quoted text kept), then converted:
//   time: a lone h becomes hh, t becomes A, tt becomes AM;
//   date: upper case, then M or MM -> MM, MMM -> Nnn, MMMM... -> Nn,
//         D or DD -> DD, DDD -> Www, DDDD... -> Ww.
// Main thread only.
#pragma once

#include <cstddef>

//! The converted time pattern in the shared message buffer (valid until its next user).
const char* XinTimeFormatGet();
//! The converted short-date pattern in the shared message buffer.
const char* XinShortDateFormatGet();
//! The currency symbol (at most 4 characters; "$" when the locale has none), read once.
const char* XinCurrencySymbolGet();
//! Rewrites every run of the letter in place (see above); the text stays within capacity bytes.
void XinPatternRunReplace(char* text, size_t capacity, char letter, char replacement);

//! The time conversion applied in place to a platform pattern of capacity bytes.
void XinTimePatternConvert(char* text, size_t capacity);
//! The short-date conversion applied in place.
void XinShortDatePatternConvert(char* text, size_t capacity);
//! Forgets the loaded currency symbol, as at the start of a process (tests).
void XinCurrencySymbolReset();
