/*
 * Pins down how XiString stores, shares, grows, searches, formats and compares Latin-1 text.
 * Copies share one reference-counted buffer until one of them changes, so the tests watch buffer
 * addresses and reference counts as well as contents. Length, capacity and the first zero byte are
 * separate facts: a write through CharAt moves the terminator but not the length until SyncLength
 * is called. Where an independent answer exists, results are checked against a std::string model,
 * the C library or Qt.
 */
#include "core/XiString.h"

#include "core/BlockPool.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace {

// The separate declaration carries the format attribute: parameter 1 is the format and the checked
// arguments start at 2, so the compiler warns about mismatches in the tests' calls.
XiString FormatThrough(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Reaches FormatV, the va_list form, which a test body cannot call with plain arguments. The list
// must stay open until FormatV has returned.
XiString FormatThrough(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  XiString result;
  result.FormatV(format, arguments);
  va_end(arguments);
  return result;
}

// Copies by length instead of up to the terminator, so a zero byte inside the text, or a wrong
// length, shows up in a comparison where EXPECT_STREQ would miss it.
std::string Bytes(const XiString& string) {
  return std::string(string.GetText(), static_cast<size_t>(string.GetLength()));
}

// --- Construction and sharing -------------------------------------------------

TEST(XiString, DefaultStringsShareTheGlobalEmptyHeader) {
  XiString a;
  XiString b = XiString::InitEmpty();
  EXPECT_EQ(a.GetText(), b.GetText());
  EXPECT_STREQ(a.GetText(), "");
  EXPECT_EQ(a.GetLength(), 0);
  EXPECT_EQ(a.GetCapacity(), 0);
  EXPECT_TRUE(a.IsEmpty());
  // This is a lower bound because other empty strings alive elsewhere in the process share the
  // same header.
  EXPECT_GE(a.GetReferenceCount(), 3); // the global, a and b
}

// Every empty string of every thread shares one header: threads that make, copy and drop
// empty strings at once (the link's thread decoding a push while the window thread works)
// must leave it whole, and a string made empty afterwards is still the shared empty one.
TEST(XiString, EmptyStringsOfTwoThreadsLeaveTheSharedHeaderWhole) {
  // The temporary counts itself here, just as the string named after does below, so the two
  // readings are equal when the churn leaves no reference behind and drops none too many.
  const int32_t before = XiString().GetReferenceCount();
  auto churn = [] {
    for (int i = 0; i < 200000; ++i) {
      XiString empty;
      XiString copy(empty);
      copy = XiString();
      XiString text("x");
      text.Release();
    }
  };
  {
    // Declared before the thread, so the scope is open before the thread starts and closes only
    // after the join.
    const BlockPoolThreads::Scope counted;
    std::thread other(churn);
    churn();
    // The join must come before the counts are read, and before the std::thread object is
    // destroyed, which would otherwise terminate the process.
    other.join();
  }
  XiString after;
  EXPECT_EQ(after.GetReferenceCount(), before);
  EXPECT_EQ(after.GetText(), XiString().GetText());
  after.AppendText("kept apart");
  EXPECT_STREQ(after.GetText(), "kept apart");
  EXPECT_STREQ(XiString().GetText(), "");
}

TEST(XiString, TextGivesExactCapacityAndOwnHeader) {
  XiString s("abcdef");
  EXPECT_STREQ(s.GetText(), "abcdef");
  EXPECT_EQ(s.GetLength(), 6);
  // Construction takes exactly the room the text needs; rounding up to multiples of 64 belongs to
  // appending.
  EXPECT_EQ(s.GetCapacity(), 6);
  EXPECT_EQ(s.GetReferenceCount(), 1);
  EXPECT_FALSE(s.IsEmpty());
}

TEST(XiString, NullTextIsTheEmptyString) {
  XiString s(static_cast<const char*>(nullptr));
  // Equal addresses show that null gives the shared empty header and not a fresh empty buffer.
  EXPECT_EQ(s.GetText(), XiString().GetText());
  s = static_cast<const char*>(nullptr);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(XiString, HeadersComeFromTheStringPool) {
  // This string stays alive through the test, so the pool has at least one block in use when InUse
  // is asked.
  XiString s("pooled");
  ASSERT_NE(XiStringData::Pool(), nullptr);
  EXPECT_EQ(XiStringData::Pool()->BlockSize(), sizeof(XiStringData));
  EXPECT_EQ(XiStringData::Pool()->BlocksPerChunk(), 1000);
  EXPECT_TRUE(XiStringData::Pool()->InUse());
}

TEST(XiString, CopyThenAppendToCopyLeavesOriginal) {
  XiString first("abc");
  XiString copy = XiString::InitCopy(first);
  EXPECT_EQ(first.GetText(), copy.GetText());
  EXPECT_EQ(first.GetReferenceCount(), 2);
  // Appending to a shared string first gives it a buffer of its own, so both counts drop back to
  // 1.
  copy.AppendChar('d');
  EXPECT_STREQ(first.GetText(), "abc");
  EXPECT_STREQ(copy.GetText(), "abcd");
  EXPECT_EQ(first.GetReferenceCount(), 1);
  EXPECT_EQ(copy.GetReferenceCount(), 1);
}

TEST(XiString, AssignSharesAndReleasesTheOldHeader) {
  XiString a("one");
  XiString b("two");
  b.Assign(a);
  EXPECT_EQ(a.GetText(), b.GetText());
  EXPECT_EQ(a.GetReferenceCount(), 2);
  // Assigning through this reference makes b its own source. The old header must not be let go
  // before the new one is held, and the count has to stay at 2.
  const XiString& same = b;
  b = same;
  b.Assign(b);
  EXPECT_STREQ(b.GetText(), "one");
  EXPECT_EQ(a.GetReferenceCount(), 2);
}

TEST(XiString, AssignFromTextInsideOwnBuffer) {
  XiString s("abcdef");
  // The source points into the buffer being replaced, so its text has to be copied before that
  // buffer is released.
  s = s.GetText() + 2;
  EXPECT_STREQ(s.GetText(), "cdef");
}

TEST(XiString, ReleaseLeavesTheEmptyString) {
  XiString s("gone");
  XiString keep = s;
  // Release gives up one reference, not the text itself: keep still holds the header, and its
  // count falls from 2 to 1.
  s.Release();
  EXPECT_EQ(s.GetText(), XiString().GetText());
  EXPECT_STREQ(keep.GetText(), "gone");
  EXPECT_EQ(keep.GetReferenceCount(), 1);
}

// Every changing operation unshares first: the other sharer and the global
// empty string never see the change.
TEST(XiString, ChangesNeverReachASharer) {
  // Some entries have nothing to do to the text, such as reserving the capacity already there or
  // syncing a correct length. They must still unshare, because callers write through CharAt
  // straight afterwards.
  const std::vector<std::pair<const char*, std::function<void(XiString&)>>> changes = {
      {"Reserve", [](XiString& s) { s.Reserve(1, true); }},
      {"ReserveSameCapacity", [](XiString& s) { s.Reserve(s.GetCapacity(), false); }},
      {"Append", [](XiString& s) { s.Append(XiString("x")); }},
      {"AppendText", [](XiString& s) { s.AppendText("x"); }},
      {"AppendChar", [](XiString& s) { s.AppendChar('x'); }},
      {"AppendSelf", [](XiString& s) { s.Append(s); }},
      {"Clear", [](XiString& s) { s.Clear(); }},
      {"MakeUpper", [](XiString& s) { s.MakeUpper(); }},
      {"MakeLower", [](XiString& s) { s.MakeLower(); }},
      {"SyncLength", [](XiString& s) { s.SyncLength(); }},
      {"Format", [](XiString& s) { s.Format("%d", 7); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    for (const char* initial : {"MiXeD", ""}) {
      XiString original(initial);
      // A default-constructed string is certain to sit on the global empty header, which is the
      // sharer this round is about.
      if (!*initial)
        original = XiString();
      XiString sharer = original;
      change(sharer);
      // Callers fill a changed string through CharAt: the write must stay private.
      if (sharer.GetCapacity() > 0)
        *sharer.CharAt(0) = '#';
      EXPECT_STREQ(original.GetText(), initial);
      EXPECT_EQ(original.GetLength(), static_cast<int32_t>(std::strlen(initial)));
      // Different addresses prove the unsharing even where the text came out the same, as with
      // MakeUpper on an empty string.
      EXPECT_NE(original.GetText(), sharer.GetText());
    }
  }
  EXPECT_STREQ(XiString().GetText(), "");
  EXPECT_EQ(XiString().GetCapacity(), 0);
}

// --- Qt conversions -----------------------------------------------------------

TEST(XiString, QtStringConvertsThroughLatin1) {
  // The accented letter is two bytes in UTF-8 but one in Latin-1, and the euro sign has no Latin-1
  // code and becomes '?'. That makes "caf", one byte, a space and '?': six bytes.
  XiString s(QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac"));
  EXPECT_STREQ(s.GetText(), "caf\xe9 ?");
  EXPECT_EQ(s.GetLength(), 6);
  EXPECT_EQ(s.GetCapacity(), 6);
  EXPECT_EQ(XiString::InitFromQString(QStringLiteral("x")).GetLength(), 1);
}

TEST(XiString, QtStringWithZeroKeepsItsSizeAsLength) {
  // The explicit size 5 carries the zero into the QString. The length then says 5 while the C
  // library sees the two characters before the zero.
  XiString s(QString::fromLatin1("ab\0cd", 5));
  EXPECT_EQ(s.GetLength(), 5);
  EXPECT_EQ(std::strlen(s.GetText()), 2u);
  EXPECT_EQ(Bytes(s), std::string("ab\0cd", 5));
}

TEST(XiString, EveryLatin1ByteSurvivesTheRoundTrip) {
  XiString all;
  // Codes start at 1 because a zero would end the text for EXPECT_STREQ. Codes from 128 up are
  // negative where char is signed, and must come back as 128 to 255, not sign-extended.
  for (int code = 1; code < 256; ++code)
    all.AppendChar(static_cast<char>(code));
  const QString wide = all.ToQString();
  ASSERT_EQ(wide.size(), 255);
  for (int code = 1; code < 256; ++code)
    EXPECT_EQ(wide.at(code - 1).unicode(), code);
  EXPECT_STREQ(XiString(wide).GetText(), all.GetText());
  const QByteArray bytes = all.ToQByteArray();
  EXPECT_EQ(bytes.size(), 255);
  EXPECT_STREQ(XiString(bytes).GetText(), all.GetText());
}

// --- Growth and appending -----------------------------------------------------

TEST(XiString, AppendGrowsToTheNextMultipleOf64AboveTheLength) {
  struct Case {
    int initial;
    int appended;
    int capacity;
  };
  // The new capacity lies strictly above the new length. 63 + 1 gives 64, already a multiple, so
  // the next one, 128, is taken; 100 + 100 gives 200 and so 256.
  const Case cases[] = {{3, 1, 64}, {63, 1, 128}, {0, 64, 128}, {0, 63, 64}, {64, 1, 128}, {100, 100, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.initial << " + " << c.appended);
    XiString s(std::string(static_cast<size_t>(c.initial), 'a').c_str());
    s.AppendText(std::string(static_cast<size_t>(c.appended), 'b').c_str());
    EXPECT_EQ(s.GetLength(), c.initial + c.appended);
    EXPECT_EQ(s.GetCapacity(), c.capacity);
    // The terminator sits one past the length and is not counted in the capacity.
    EXPECT_EQ(s.GetText()[s.GetLength()], '\0');
  }
}

// Growth is geometric: a megabyte appended a character at a time moves the
// text a few dozen times, not once per 64 characters.
TEST(XiString, AppendingACharacterAtATimeReallocatesRarely) {
  XiString s;
  int moves = 0;
  // A changed buffer address is counted as a move. Growing by a fixed 64 characters would need
  // 16,384 moves for this text, far above the limit of 40.
  const char* buffer = s.GetText();
  for (int i = 0; i < (1 << 20); ++i) {
    s.AppendChar(static_cast<char>('a' + i % 26));
    if (s.GetText() != buffer) {
      ++moves;
      buffer = s.GetText();
      ASSERT_EQ(s.GetCapacity() % 64, 0);
      ASSERT_GT(s.GetCapacity(), s.GetLength());
    }
  }
  EXPECT_EQ(s.GetLength(), 1 << 20);
  EXPECT_LT(moves, 40);
  // Spot check deep in the text that moving kept the bytes: 12345 % 26 is 21, so the character is
  // 'v'.
  EXPECT_EQ(s.GetText()[12345], static_cast<char>('a' + 12345 % 26));
}

TEST(XiString, AppendNeverShrinksAndFillsReservedRoomInPlace) {
  XiString s("ab");
  // Reserve sets exactly the capacity asked for, here 200, which is no multiple of 64. The append
  // fits and must leave both capacity and address alone.
  s.Reserve(200, true);
  const char* buffer = s.GetText();
  s.AppendText("cd");
  EXPECT_EQ(s.GetCapacity(), 200);
  EXPECT_EQ(s.GetText(), buffer);
  EXPECT_STREQ(s.GetText(), "abcd");
}

// Texts on either side of the largest one a header holds in place, carried
// through growing, shrinking, sharing and release; the sanitizer build catches
// a write past a buffer or a buffer freed the wrong way.
TEST(XiString, TextsOfEveryLengthSurviveGrowingShrinkingAndSharing) {
  // For length 10, appending 'z' gives 11 bytes, Reserve(5, true) cuts them to "qqqqq", and
  // appending the sharer's ten gives 15. For length 0 the cut leaves just "z".
  for (const int32_t length : {0, 1, 9, 10, 11, 12, 40, 300}) {
    SCOPED_TRACE(length);
    const std::string text(static_cast<size_t>(length), 'q');
    XiString s(text.c_str());
    EXPECT_EQ(Bytes(s), text);
    EXPECT_EQ(s.GetCapacity(), length);
    const XiString sharer = s;
    s.AppendChar('z');
    EXPECT_EQ(Bytes(s), text + "z");
    EXPECT_EQ(Bytes(sharer), text);
    s.Reserve(5, true);
    EXPECT_EQ(Bytes(s), (text + "z").substr(0, 5));
    EXPECT_EQ(s.GetCapacity(), 5);
    // At most 5 characters are left, so the sharer's text always fits in length + 20 and is
    // appended without growing.
    s.Reserve(length + 20, true);
    s.AppendText(sharer.GetText());
    EXPECT_EQ(Bytes(s), (text + "z").substr(0, 5) + text);
    XiString copy = sharer;
    // The larger capacity differs from the current one, so the false flag empties the copy, which
    // gets its own buffer while the sharer keeps its text.
    copy.Reserve(length + 1, false);
    EXPECT_EQ(Bytes(copy), "");
    EXPECT_EQ(copy.GetCapacity(), length + 1);
    copy.Release();
    EXPECT_EQ(Bytes(sharer), text);
  }
}

TEST(XiString, AppendFormsAgree) {
  XiString s("a");
  s.Append(XiString("b"));
  s.AppendText("c");
  s.AppendChar('d');
  s.AppendByValue(XiString("e"));
  // These forms return the string itself, so the chain keeps changing s and not a temporary copy.
  s.AddAssign(XiString("f")).AddAssignText("g").AddAssignChar('h');
  s += XiString("i");
  s += "j";
  s += 'k';
  // A null text appends nothing, so the length below stays at the eleven letters from a to k.
  s.AppendText(nullptr);
  EXPECT_STREQ(s.GetText(), "abcdefghijk");
  EXPECT_EQ(s.GetLength(), 11);
}

TEST(XiString, AppendingAZeroByteCountsInTheLength) {
  XiString s("ab");
  // The zero is stored like any other character: the length becomes 3, though the text still reads
  // as "ab" up to its first zero.
  s.AppendChar('\0');
  EXPECT_EQ(s.GetLength(), 3);
  EXPECT_STREQ(s.GetText(), "ab");
}

TEST(XiString, AppendToItselfDoublesTheText) {
  XiString s("abc");
  s.Append(s);
  EXPECT_STREQ(s.GetText(), "abcabc");
  XiString shared("xyz");
  XiString other = shared;
  // Source and target are one object whose buffer is also shared with other. Unsharing swaps the
  // buffer under the source, so the original three characters must still be read correctly and
  // must stay as they are for other.
  shared.Append(shared);
  EXPECT_STREQ(shared.GetText(), "xyzxyz");
  EXPECT_STREQ(other.GetText(), "xyz");
  // A tail of its own text, appended while the buffer must grow.
  XiString tail("0123456789");
  tail.AppendText(tail.GetText() + 5);
  EXPECT_STREQ(tail.GetText(), "012345678956789");
}

// Appending a string to itself again and again, each time past its room or
// into the room left, and parts of its own text; the sanitizer build catches
// a read of a buffer that growing let go.
TEST(XiString, AppendingItsOwnTextAcrossGrowthKeepsEveryByte) {
  XiString s("0123456789abcdef!");
  std::string expected = s.GetText();
  // Starting from 17 characters, the first round doubles to 34, adds a tail of 7 for 41, appends
  // 38 of its own for 79, and cuts back to 26. The length grows by about a third per round, so the
  // steps meet different sizes.
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    // The second reference makes the self-append begin on a shared buffer; the check below shows
    // the sharer still holds the old text, the first half of the new one.
    const XiString sharer = s;
    s.Append(s);
    expected += expected;
    ASSERT_EQ(Bytes(s), expected);
    ASSERT_EQ(Bytes(sharer), expected.substr(0, expected.size() / 2));
    s.Reserve(s.GetLength() + 7, true); // room for the tail below and no more
    s.AppendText(s.GetText() + s.GetLength() - 7);
    expected += expected.substr(expected.size() - 7);
    ASSERT_EQ(Bytes(s), expected);
    s.AppendText(s.GetText() + 3); // past the room: the buffer grows under its own text
    expected += expected.substr(3);
    ASSERT_EQ(Bytes(s), expected);
    expected.resize(expected.size() / 3);
    // Cutting s to the same third as the model keeps both in step and sets an exact capacity for
    // the next round.
    s.Reserve(static_cast<int32_t>(expected.size()), true);
  }
}

// Growth doubles the room at least, so a megabyte appended sixteen bytes at a
// time gets new room once per doubling from 64 bytes: 15 times.
TEST(XiString, AppendingChunksDoublesTheRoomAtEveryMove) {
  XiString s;
  int moves = 0;
  int32_t capacity = s.GetCapacity();
  const XiString chunk("0123456789abcdef");
  while (s.GetLength() < (1 << 20)) {
    s.Append(chunk);
    // An unchanged capacity means the chunk went into the room left, so there was no move to
    // count.
    if (s.GetCapacity() == capacity)
      continue;
    ++moves;
    // The first move starts from capacity 0, where this holds trivially; from then on it demands
    // real doubling.
    ASSERT_GE(s.GetCapacity(), 2 * capacity);
    ASSERT_EQ(s.GetCapacity() % 64, 0);
    capacity = s.GetCapacity();
  }
  // Doubling from 64, which is 2^6, to 2^20 passes through 15 capacities, the first of them
  // reached from 0. The final length fills the last one exactly.
  EXPECT_LE(moves, 15);
  EXPECT_EQ(s.GetLength(), 1 << 20);
  // strlen matching the length shows that no stray zero landed inside the text.
  EXPECT_EQ(std::strlen(s.GetText()), size_t{1} << 20);
  EXPECT_EQ(std::string(s.GetText() + (1 << 20) - 16), "0123456789abcdef");
}

TEST(XiString, ConcatMakesANewStringAndLeavesThisOne) {
  XiString left("abc");
  XiString joined = left.Concat(XiString("def"));
  EXPECT_STREQ(left.GetText(), "abc");
  EXPECT_EQ(left.GetCapacity(), 3);
  EXPECT_STREQ(joined.GetText(), "abcdef");
  // The joined string is built by appending, so its capacity is rounded up to 64, while the left
  // operand keeps its exact 3.
  EXPECT_EQ(joined.GetCapacity(), 64);
  EXPECT_STREQ(left.ConcatText("!").GetText(), "abc!");
  EXPECT_STREQ(left.ConcatText(nullptr).GetText(), "abc");
  EXPECT_STREQ((left + "-" + left).GetText(), "abc-abc");
}

// --- Reading ------------------------------------------------------------------

TEST(XiString, MidClampsTheEndOnly) {
  struct Case {
    int start;
    int end;
    const char* expected;
  };
  // The end index is included: 0..0 gives "a" and 2..100 stops at the last character, index 5. A
  // start at or past the length, or beyond the end, gives the empty string, and -3..1 reads like
  // 0..1.
  const Case cases[] = {{2, 100, "cdef"}, {4, 2, ""}, {6, 6, ""}, {0, 0, "a"},
                        {0, 5, "abcdef"}, {5, 5, "f"}, {10, 20, ""}, {-3, 1, "ab"}};
  const XiString s("abcdef");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
    const XiString part = s.Mid(c.start, c.end);
    EXPECT_STREQ(part.GetText(), c.expected);
    EXPECT_EQ(part.GetLength(), static_cast<int32_t>(std::strlen(c.expected)));
  }
  // An empty part is the shared empty string itself, not a new buffer of length 0.
  EXPECT_EQ(s.Mid(4, 2).GetText(), XiString().GetText());
}

TEST(XiString, ToLongReadsASaturatedDecimal) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // Leading white space and one sign are accepted, and reading stops at the first character that
  // is no digit, so "0x1F" gives 0. Values out of range stick at the nearest limit: 2147483648 is
  // one too many and gives INT32_MAX.
  const Case cases[] = {{"42", 42},
                        {"  -17xyz", -17},
                        {"\t\n+8", 8},
                        {"abc", 0},
                        {"", 0},
                        {"-", 0},
                        {"2147483647", INT32_MAX},
                        {"2147483648", INT32_MAX},
                        {"-2147483648", INT32_MIN},
                        {"-99999999999999999999", INT32_MIN},
                        {"0x1F", 0},
                        {"12 34", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(XiString(c.text).ToLong(), c.value);
  }
}

TEST(XiString, SearchesFindTheFirstOccurrence) {
  const XiString s("abcabc");
  EXPECT_EQ(s.Find("ca"), s.GetText() + 2);
  EXPECT_EQ(s.FindString(XiString("bc")), s.GetText() + 1);
  EXPECT_EQ(s.Find("x"), nullptr);
  // An empty needle is found at the start of the text, while a null one is not found at all.
  EXPECT_EQ(s.Find(""), s.GetText());
  EXPECT_EQ(s.Find(nullptr), nullptr);
  EXPECT_EQ(XiStrChr(s.GetText(), 'c'), s.GetText() + 2);
  EXPECT_EQ(XiStrChr(s.GetText(), 'z'), nullptr);
  // Searching for zero finds the terminator at index 6, as strchr does.
  EXPECT_EQ(XiStrChr(s.GetText(), 0), s.GetText() + 6);
  EXPECT_EQ(XiStrChr(static_cast<const char*>(nullptr), 'a'), nullptr);
  EXPECT_EQ(XiStrStr(static_cast<const char*>(nullptr), "a"), nullptr);
  char buffer[] = "key=value";
  // A writable buffer gives back a writable pointer, so the text can be cut in place.
  char* equals = XiStrChr(buffer, '=');
  ASSERT_NE(equals, nullptr);
  *equals = '\0';
  EXPECT_STREQ(buffer, "key");
}

// Every needle of one to 20 characters taken from texts of every length up
// to 80 (places on both sides of each 16-byte step and at both ends), and
// needles that are not there: the search gives what the C library's gives.
TEST(XiString, SearchesGiveWhatTheCLibraryGivesAtEveryPlace) {
  // The fixed seed gives the same texts on every run, so a failure can be repeated.
  std::mt19937 random(168);
  for (int32_t length = 0; length <= 80; ++length) {
    std::string text;
    for (int32_t at = 0; at < length; ++at)
      text += static_cast<char>('a' + random() % 3); // few letters: many partial matches
    const XiString s(text.c_str());
    for (int32_t count = 1; count <= 20; ++count) {
      // The bound runs one place too far on purpose: when start + count reaches length + 1, the
      // needle becomes a row of 'a' ending in 'd', a letter the texts never contain. For length 5
      // and count 2, starts 0 to 3 take real needles and start 4 takes "aad".
      for (int32_t start = 0; start + count <= length + 1; ++start) {
        const std::string needle = start + count <= length ? text.substr(static_cast<size_t>(start), static_cast<size_t>(count))
                                                           : std::string(static_cast<size_t>(count), 'a') + "d";
        SCOPED_TRACE(testing::Message() << "'" << needle << "' in '" << text << "'");
        // The library searches the string's own buffer, so the two pointers can be compared
        // directly and must name the same place.
        const char* expected = std::strstr(s.GetText(), needle.c_str());
        ASSERT_EQ(s.Find(needle.c_str()), expected);
        ASSERT_EQ(s.FindString(XiString(needle.c_str())), expected);
      }
    }
  }
}

// The text ends at its first zero, whatever the length says; a text written
// through CharAt past the length is searched to its terminator.
TEST(XiString, SearchesStopAtTheTextsTerminator) {
  // The size 7 takes in the zero and the six letters after it, so the whole is 40 + 7 + 40 = 87
  // bytes, of which the first 40 count as text.
  const std::string bytes = std::string(40, 'x') + std::string("\0needle", 7) + std::string(40, 'y');
  const XiString zero(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
  ASSERT_EQ(zero.GetLength(), 87);
  EXPECT_EQ(zero.Find("needle"), nullptr);
  EXPECT_EQ(zero.Find("y"), nullptr);
  EXPECT_EQ(zero.Find("xx"), zero.GetText());
  EXPECT_EQ(zero.Find("x"), zero.GetText());
  EXPECT_EQ(zero.Find(std::string(40, 'x').c_str()), zero.GetText());
  // Forty x's end exactly at the terminator and match; a forty-first would have to match the zero
  // itself.
  EXPECT_EQ(zero.Find(std::string(41, 'x').c_str()), nullptr);
  XiString written;
  written.Reserve(64, false);
  // The 21 bytes are 20 characters and the terminator. The length stays 0, so a search that
  // trusted it would miss the needle at index 9.
  std::memcpy(written.CharAt(0), "find the needle here", 21);
  EXPECT_EQ(written.GetLength(), 0);
  EXPECT_EQ(written.Find("needle"), written.GetText() + 9);
  EXPECT_EQ(written.Find(""), written.GetText());
  const XiString empty;
  EXPECT_EQ(empty.Find("a"), nullptr);
  EXPECT_EQ(empty.Find(""), empty.GetText());
  EXPECT_EQ(empty.FindString(XiString()), empty.GetText());
}

TEST(XiString, WritesToAStreamWithItsWidthRules) {
  std::ostringstream out;
  // The width applies to the next string as a whole and is then used up: "cd" gets three spaces in
  // front and the bar after it none.
  out << XiString("ab") << '|' << std::setw(5) << XiString("cd") << '|';
  XiString("ef").WriteToStream(out);
  EXPECT_EQ(out.str(), "ab|   cd|ef");
}

// --- Changing -----------------------------------------------------------------

TEST(XiString, ReserveCutsKeepsOrEmpties) {
  XiString s("abcdef");
  s.Reserve(2, true);
  EXPECT_STREQ(s.GetText(), "ab");
  EXPECT_EQ(s.GetLength(), 2);
  EXPECT_EQ(s.GetCapacity(), 2);

  XiString kept("abc");
  kept.Reserve(10, true);
  EXPECT_STREQ(kept.GetText(), "abc");
  EXPECT_EQ(kept.GetCapacity(), 10);

  XiString emptied("abc");
  // With the flag false and a different capacity the old text is dropped, even though it would
  // have fitted.
  emptied.Reserve(10, false);
  EXPECT_STREQ(emptied.GetText(), "");
  EXPECT_EQ(emptied.GetLength(), 0);

  XiString same("abc");
  // Capacity 3 is what the string already has, so the call leaves the text in place despite the
  // false flag.
  same.Reserve(3, false);
  EXPECT_STREQ(same.GetText(), "abc");
  EXPECT_EQ(same.GetLength(), 3);
}

TEST(XiString, ReserveThenWriteThenSyncLength) {
  XiString s;
  s.Reserve(16, false);
  // The copy needs seven bytes with its terminator, well within the 16 reserved. Without the
  // Reserve there would be no room of its own to write to.
  std::strcpy(s.CharAt(0), "direct");
  EXPECT_EQ(s.GetLength(), 0);
  s.SyncLength();
  EXPECT_EQ(s.GetLength(), 6);
  EXPECT_STREQ(s.GetText(), "direct");
  *s.CharAt(3) = '\0';
  // SyncLength counts up to the first zero: the one just written at index 3 turns "direct" into
  // "dir". The capacity is not affected.
  s.SyncLength();
  EXPECT_EQ(s.GetLength(), 3);
  EXPECT_EQ(s.GetCapacity(), 16);
  EXPECT_STREQ(XiString().GetText(), "");
}

TEST(XiString, ClearKeepsTheCapacity) {
  XiString s("abc");
  // The append raises the capacity from 3 to 64, which makes it visible that Clear keeps the room
  // and not the original size.
  s.AppendText("def");
  s.Clear();
  EXPECT_STREQ(s.GetText(), "");
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(s.GetCapacity(), 64);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(XiString, CaseChangesTouchOnlyAsciiLetters) {
  // The literal is split after \xdf because a hex escape takes in all the hex digits that follow,
  // and the next letter, 'e', is one.
  XiString s("stra\xdf" "e \xe9\xc9 09_z");
  s.MakeUpper();
  // Bytes above 127 stay as they are in both directions, unlike in Compare, where ignoring case
  // does pair \xc9 with \xe9.
  EXPECT_STREQ(s.GetText(), "STRA\xdf" "E \xe9\xc9 09_Z");
  s.MakeLower();
  EXPECT_STREQ(s.GetText(), "stra\xdf" "e \xe9\xc9 09_z");
}

// --- Formatting ---------------------------------------------------------------

TEST(XiString, FormatGivesTheExactPrintfResult) {
  XiString s("previous text that is longer");
  s.Format("%s-%d", "x", 5);
  EXPECT_STREQ(s.GetText(), "x-5");
  EXPECT_EQ(s.GetLength(), 3);
  // The result replaces the old buffer with one of exact size, and the room of the longer previous
  // text is not kept.
  EXPECT_EQ(s.GetCapacity(), 3);
  EXPECT_EQ(s.GetReferenceCount(), 1);
  EXPECT_STREQ(FormatThrough("%05d|%-3s|%x|%d", 42, "a", 255, INT32_MIN).GetText(),
               "00042|a  |ff|-2147483648");
}

TEST(XiString, FormatMayUseItsOwnText) {
  XiString s("ab");
  XiString sharer = s;
  // The arguments point into the text being replaced, so the whole result must be produced before
  // the old buffer is let go.
  s.Format("%s+%s", s.GetText(), s.GetText());
  EXPECT_STREQ(s.GetText(), "ab+ab");
  EXPECT_STREQ(sharer.GetText(), "ab");
  XiString alone("cd");
  // Here no sharer keeps the old buffer alive, so releasing it too early would leave the argument
  // dangling.
  alone.Format("[%s]", alone.GetText());
  EXPECT_STREQ(alone.GetText(), "[cd]");
}

// Results around and beyond the 1,024-byte working buffer are complete.
TEST(XiString, FormatNeverCutsOrOverrunsLongResults) {
  // A 1,024-byte buffer holds 1,023 characters and the terminator, so the lengths step across that
  // edge. The FormatThrough call adds two characters, which turns 1022 into 1024.
  for (size_t length : {1022u, 1023u, 1024u, 1025u, 5000u, 100000u}) {
    SCOPED_TRACE(length);
    const std::string text(length, 'q');
    XiString direct;
    direct.Format("%s", text.c_str());
    EXPECT_EQ(Bytes(direct), text);
    EXPECT_EQ(direct.GetCapacity(), static_cast<int32_t>(length));
    XiString viaList = FormatThrough("<%s>", text.c_str());
    EXPECT_EQ(Bytes(viaList), "<" + text + ">");
  }
  XiString big;
  // The string already has room for the 3,000 characters, but the result is still longer than the
  // working buffer and must arrive complete.
  big.Reserve(4096, false);
  const std::string text(3000, 'r');
  big.Format("%s", text.c_str());
  EXPECT_EQ(Bytes(big), text);
}

// Restores the process locale when the test ends.
class XiStringLocale : public testing::Test {
protected:
  // Passing null asks for the current locale without changing it. The name is copied because a
  // later setlocale call may overwrite the storage it is returned in.
  void SetUp() override { saved_ = std::setlocale(LC_ALL, nullptr); }
  void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

  // A locale with a decimal comma, or false when this machine has none.
  bool UseDecimalCommaLocale() {
    // The names vary between systems, and setlocale returns null for one it does not know. The
    // decimal point is checked as well, since having the locale is not enough. A match stays
    // switched on for the caller until TearDown restores the old one.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "de_DE.ISO-8859-1"}) {
      if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0)
        return true;
    }
    return false;
  }

  std::string saved_;
};

TEST_F(XiStringLocale, FormatWritesNumbersInTheCLocale) {
  if (!UseDecimalCommaLocale())
    GTEST_SKIP() << "no decimal-comma locale installed";
  char native[32];
  std::snprintf(native, sizeof native, "%.2f", 1.5);
  ASSERT_STREQ(native, "1,50"); // the process locale really is switched
  XiString s;
  s.Format("%.2f|%g|%e", 1.5, 0.25, 1000.0);
  EXPECT_STREQ(s.GetText(), "1.50|0.25|1.000000e+03");
  // The va_list route must be as independent of the locale as Format is.
  EXPECT_STREQ(FormatThrough("%.1f", -2.5).GetText(), "-2.5");
}

// --- Comparing ----------------------------------------------------------------

TEST(XiString, CompareFollowsLatin1CodesOrCaseFolding) {
  const XiString abc("abc");
  EXPECT_NE(abc.Compare(XiString("ABC"), 0), 0);
  EXPECT_EQ(abc.Compare(XiString("ABC"), 1), 0);
  // Bytes compare as unsigned codes, 97 against 233. As signed chars, \xe9 would be negative and
  // sort before 'a'.
  EXPECT_LT(XiString("a").Compare(XiString("\xe9"), 0), 0);
  // Ignoring case also folds accented Latin-1 letters, not just ASCII ones.
  EXPECT_EQ(XiString("\xc9").Compare(XiString("\xe9"), 1), 0);
  EXPECT_LT(XiString("ab").Compare(XiString("abc"), 0), 0);
  EXPECT_GT(XiString("abc").Compare(XiString("ab"), 1), 0);
  EXPECT_EQ(XiString().Compare(XiString(""), 0), 0);
  EXPECT_TRUE(XiString("a").Less(XiString("b")));
  EXPECT_FALSE(XiString("b") < XiString("a"));
}

// The results are Qt's own, sign and value, on every pair of Latin-1 characters
// and on random texts, both with and without case.
TEST(XiString, CompareGivesWhatQtGives) {
  auto qt = [](const char* a, const char* b, int ignoreCase) {
    return QString::compare(QString::fromLatin1(a), QString::fromLatin1(b),
                            ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
  };
  for (int ignoreCase : {0, 1}) {
    for (int a = 1; a < 256; ++a) {
      // The extra 'x' makes the left text one longer, so when the first characters are equal the
      // result depends on the length.
      const char left[] = {static_cast<char>(a), 'x', '\0'};
      const XiString leftString(left);
      for (int b = 1; b < 256; ++b) {
        const char right[] = {static_cast<char>(b), '\0'};
        ASSERT_EQ(leftString.CompareText(right, ignoreCase), qt(left, right, ignoreCase))
            << a << " " << b << " " << ignoreCase;
      }
    }
  }
  std::mt19937 random(1234);
  // Lengths from 0 to 6 over a small alphabet make empty texts, equal starts and equal texts
  // common.
  std::uniform_int_distribution<int> length(0, 6);
  // The set mixes letter pairs with awkward characters: the upper-case form of \xff lies outside
  // Latin-1, and '[' sits between the upper-case and lower-case ASCII letters, so folding up or
  // down would order it differently.
  const char alphabet[] = "aAbB\xb5\xff\xe9\xc9\xdf[";
  auto make = [&] {
    std::string text;
    for (int i = length(random); i > 0; --i)
      text += alphabet[random() % (sizeof alphabet - 1)];
    return text;
  };
  for (int round = 0; round < 5000; ++round) {
    const std::string a = make();
    const std::string b = make();
    for (int ignoreCase : {0, 1})
      ASSERT_EQ(XiString(a.c_str()).Compare(XiString(b.c_str()), ignoreCase), qt(a.c_str(), b.c_str(), ignoreCase))
          << a << " / " << b;
  }
}

// Long texts are compared many bytes at a time: a difference or an end at
// every position of the first few hundred, on both sides, still gives Qt's answer.
TEST(XiString, CompareOfLongTextsGivesWhatQtGives) {
  auto qt = [](const std::string& a, const std::string& b, int ignoreCase) {
    return QString::compare(QString::fromLatin1(a.c_str()), QString::fromLatin1(b.c_str()),
                            ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
  };
  const std::string base(300, 'q');
  for (size_t at = 0; at < base.size(); ++at) {
    std::string changed = base;
    // The change is one of case alone. Respecting case, the scan must stop at this position;
    // ignoring it, the texts are equal and the scan must run on to the end.
    changed[at] = 'Q';
    // At position 0 the cut text is empty, so the shortest possible start is covered too.
    const std::string cut = base.substr(0, at);
    for (int ignoreCase : {0, 1}) {
      ASSERT_EQ(XiString(base.c_str()).Compare(XiString(changed.c_str()), ignoreCase), qt(base, changed, ignoreCase)) << at;
      ASSERT_EQ(XiString(changed.c_str()).Compare(XiString(base.c_str()), ignoreCase), qt(changed, base, ignoreCase)) << at;
      ASSERT_EQ(XiString(cut.c_str()).Compare(XiString(base.c_str()), ignoreCase), qt(cut, base, ignoreCase)) << at;
      ASSERT_EQ(XiString(base.c_str()).Compare(XiString(cut.c_str()), ignoreCase), qt(base, cut, ignoreCase)) << at;
    }
  }
}

// Texts shorter than 32 bytes take a scan of their own: a difference, a higher
// or a lower byte at every position, and every shorter start, for every length
// up to past that bound, still give Qt's answer.
TEST(XiString, CompareOfShortTextsGivesWhatQtGives) {
  auto qt = [](const std::string& a, const std::string& b) {
    return QString::compare(QString::fromLatin1(a.c_str()), QString::fromLatin1(b.c_str()), Qt::CaseSensitive);
  };
  // Running to 40 takes in lengths on both sides of 32, so the change of method at that bound is
  // tested as well.
  for (size_t length = 1; length <= 40; ++length) {
    const std::string base(length, 'm');
    for (size_t at = 0; at < length; ++at) {
      // 'a' lies below 'm' and 'z' above it; \xe9 is above it only when bytes are taken as
      // unsigned.
      for (const char other : {'a', 'z', '\xe9'}) {
        std::string changed = base;
        changed[at] = other;
        ASSERT_EQ(XiString(base.c_str()).Compare(XiString(changed.c_str()), 0), qt(base, changed)) << length << " " << at;
        ASSERT_EQ(XiString(changed.c_str()).Compare(XiString(base.c_str()), 0), qt(changed, base)) << length << " " << at;
      }
      const std::string cut = base.substr(0, at);
      ASSERT_EQ(XiString(cut.c_str()).Compare(XiString(base.c_str()), 0), qt(cut, base)) << length << " " << at;
      ASSERT_EQ(XiString(base.c_str()).Compare(XiString(cut.c_str()), 0), qt(base, cut)) << length << " " << at;
    }
  }
}

// A terminator written into a short text's buffer, on one side or both.
TEST(XiString, CompareOfShortTextsStopsAtAnEarlierTerminator) {
  // The cut falls at the very start, inside the first 16 bytes, on both sides of that step, and on
  // the last character.
  for (const int32_t at : {0, 3, 15, 16, 19}) {
    XiString left("kkkkkkkkkkkkkkkkkkkk"); // 20 bytes
    // The last character differs from the left text's. Once both sides end earlier, that
    // difference lies past the terminators and must not count.
    XiString right("kkkkkkkkkkkkkkkkkkkz");
    *left.CharAt(at) = '\0';
    EXPECT_EQ(left.Compare(right, 0), -1) << at;
    EXPECT_EQ(right.Compare(left, 0), 1) << at;
    *right.CharAt(at) = '\0';
    EXPECT_EQ(left.Compare(right, 0), 0) << at;
  }
}

// A terminator written into the buffer ends the text there, whatever the length says.
TEST(XiString, CompareStopsAtAnEarlierTerminator) {
  const std::string long1(100, 'k');
  XiString left(long1.c_str());
  XiString right((long1 + "zz").c_str());
  *left.CharAt(40) = '\0';
  *right.CharAt(40) = '\0';
  // The stored lengths are still 100 and 102, and the bytes after index 40 differ in number.
  // Neither may affect the result, since both texts are now the same 40 characters.
  EXPECT_EQ(left.Compare(right, 0), 0);
  EXPECT_EQ(left.Compare(right, 1), 0);
  *right.CharAt(40) = 'a';
  // The right text now runs on past index 40 where the left one ends, so the left is a shorter
  // start of it and sorts first.
  EXPECT_EQ(left.Compare(right, 0), -1);
  EXPECT_EQ(right.Compare(left, 0), 1);
}

TEST(XiString, CompareTextWithNull) {
  // Null is compared as an empty text: equal to an empty string and below one with any characters.
  EXPECT_EQ(XiString().CompareText(nullptr), 0);
  EXPECT_EQ(XiString("x").CompareText(nullptr), 1);
  EXPECT_EQ(XiString("x").CompareText(nullptr, 1), 1);
  EXPECT_EQ(XiString("b").CompareText("a"), 1);
}

TEST(XiString, EqualityIsCaseSensitive) {
  const XiString s("Name");
  EXPECT_TRUE(s.Equals(XiString("Name")));
  EXPECT_TRUE(s.NotEquals(XiString("name")));
  EXPECT_TRUE(s.EqualsText("Name"));
  EXPECT_TRUE(s.NotEqualsText("NAME"));
  // A null text is unequal here because the string has characters; the empty string below equals
  // it.
  EXPECT_TRUE(s.NotEqualsText(nullptr));
  EXPECT_TRUE(XiString().EqualsText(nullptr));
  EXPECT_FALSE(XiString().NotEqualsText(nullptr));
  EXPECT_TRUE(s == "Name");
  EXPECT_TRUE(s != "Nam");
  EXPECT_TRUE(s == XiString("Name"));
  EXPECT_TRUE(s != XiString("Names"));
}

TEST(XiString, MatchWildcard) {
  struct Case {
    const char* string;
    const char* pattern;
    int mode;
    bool matches;
  };
  // '*' stands for any run of characters, including none, and '?' for exactly one. A star must be
  // able to take more after a false start: in "aab" against "*ab", the first 'a' is followed by
  // another 'a', so the star takes one and the match starts again. Mode 1 ignores case for ASCII
  // letters, but \xe9 and \xc9 stay different.
  const Case cases[] = {
      {"report.txt", "*.txt", 0, true},  {"report.txt", "r?port*", 0, true},
      {"report.txt", "*", 0, true},      {"abc", "a?", 0, false},
      {"ABC", "a*", 1, true},            {"ABC", "a*", 0, false},
      {"abc", "A?C", 1, true},           {"", "*", 0, true},
      {"", "", 0, true},                 {"", "?", 0, false},
      {"", "**", 0, true},               {"abc", "", 0, false},
      {"abc", "abc", 0, true},           {"abc", "abcd", 0, false},
      {"abcd", "abc", 0, false},         {"aab", "*ab", 0, true},
      {"abcb", "*b", 0, true},           {"abcb", "*c", 0, false},
      {"abc", "a**c", 0, true},          {"abc", "a*b*c", 0, true},
      {"x", "*?", 0, true},              {"", "*?", 0, false},
      {"mississippi", "*sip*", 0, true}, {"mississippi", "m*ss*ppi", 0, true},
      {"report.txt", "*.TXT", 1, true},  {"report.txt", "*.TXT", 0, false},
      {"\xe9t\xe9", "\xc9*", 1, false},  {"a*b", "a*b", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.string << "\" ~ \"" << c.pattern << "\" mode " << c.mode);
    EXPECT_EQ(XiString(c.string).MatchWildcard(XiString(c.pattern), c.mode), c.matches);
    // Both methods must give the same answer in every case, so a change to one has to hold for the
    // other.
    EXPECT_EQ(XiString(c.string).MatchesPattern(XiString(c.pattern), c.mode), c.matches);
  }
}

} // namespace
