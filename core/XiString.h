// The system's byte string: a one-word, shared, copy-on-write Latin-1 text.
//
// An XiString holds one pointer to a counted header; copies share the header
// and the text is copied only when a sharer is about to change it.
//
//   XiString           XiStringData (32 bytes)
//   [ data_ ] ----->   [ text       ] char*: the buffer, one of the three below
//                      [ capacity   ] int32: characters the buffer holds, without the terminator
//                      [ length     ] int32: characters of the text
//                      [ references ] int32: strings sharing this header
//                      [ heapHeader ] bool: the header has trailing text bytes, off the pool
//                      [ shortText  ] 11 bytes: the text of a pooled header, up to 10 characters
//                      [ trailing   ] capacity + 1 bytes after a heap header
//
// A text that fits the short buffer lives in a pooled header (1,000 per
// chunk); a longer one is made in a single heap block with its header, so a
// new string costs one allocation either way. A buffer that later grows past
// the header's own storage is a separate heap buffer.
//
// Invariants: length <= capacity, text[length] == 0, the buffer has capacity + 1
// bytes, and a header with references > 1 is never changed in place. Every
// default-constructed string shares one static empty header, which holds a
// reference of its own and so is never destroyed.
// Appends grow the capacity to a multiple of 64 above the new length and at
// least twice what it was, so repeated appends stay linear; a buffer apart
// from its header grows in place where the heap can extend it, and the text
// already there is never copied character by character again. An append that
// fits the room left is done inline.
#pragma once

#include "core/BlockPool.h"

#include <QByteArray>
#include <QString>

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <iosfwd>

//! The shared header of a string. Only XiString touches it.
class XiStringData : public XiPooled<XiStringData, 1000> {
public:
  //! The most characters the short buffer holds, without the terminator.
  static constexpr int32_t kShortCapacity = 10;

  char* text = nullptr;    //!< buffer of capacity + 1 bytes, zero-terminated
  int32_t capacity = 0;    //!< characters the buffer can hold without the terminator
  int32_t length = 0;      //!< characters of the text
  int32_t references = 0;  //!< strings sharing this header
  bool heapHeader = false; //!< made on the heap with trailing text bytes, not from the pool
  char shortText[kShortCapacity + 1]; //!< a pooled header's own text buffer
};

class XiString {
public:
  //! InitEmpty: shares the static empty header.
  XiString() noexcept : data_(ShareEmpty()) {}
  //! InitFromText: capacity and length are the text's length; a null text gives the empty string.
  XiString(const char* text);
  //! InitFromQString: the Latin-1 form of the Qt string (non-Latin-1 characters become '?').
  explicit XiString(const QString& text);
  //! The bytes of a Qt byte array, taken as Latin-1; length and capacity are its size.
  explicit XiString(const QByteArray& bytes);
  //! InitCopy: shares the other's header.
  XiString(const XiString& other) noexcept : data_(other.data_) { Ref(data_); }
  //! Release.
  ~XiString() { Unref(data_); }

  XiString& operator=(const XiString& other) noexcept { return Assign(other); }
  XiString& operator=(const char* text);

  //! The Part-named making functions, for code that prefers them to constructors.
  static XiString InitEmpty() { return XiString(); }
  static XiString InitFromText(const char* text) { return XiString(text); }
  static XiString InitFromQString(QString text) { return XiString(text); }
  static XiString InitCopy(const XiString& other) { return XiString(other); }

  //! Adds the other's reference before releasing its own, so self-assignment is safe.
  XiString& Assign(const XiString& other) noexcept {
    XiStringData* incoming = other.data_;
    Ref(incoming);
    Unref(data_);
    data_ = incoming;
    return *this;
  }
  //! Lets go of the text now; the string is the empty string afterwards.
  void Release();

  // Reading.
  //! Never null: the empty string has an empty text.
  const char* GetText() const { return data_->text; }
  int32_t GetLength() const { return data_->length; }
  int32_t GetCapacity() const { return data_->capacity; }
  //! How many strings share this one's header.
  int32_t GetReferenceCount() const { return data_->references; }
  bool IsEmpty() const { return data_->text[0] == '\0'; }
  //! The address of a character: no bounds check and no unsharing, so use it
  //! only on a string just made or reserved.
  char* CharAt(int32_t index) { return data_->text + index; }
  const char* CharAt(int32_t index) const { return data_->text + index; }
  //! The first occurrence of the text inside this string's text (up to its
  //! terminator), or null; an empty text is found at the start.
  const char* Find(const char* text) const;
  const char* FindString(const XiString& other) const;
  //! The characters from start to end inclusive; end is clamped to length - 1,
  //! and end < start gives the empty string.
  XiString Mid(int32_t start, int32_t end) const;
  void WriteToStream(std::ostream& stream) const;
  //! The text read as a signed decimal (leading white space, sign, digits),
  //! saturated to the 32-bit range; 0 when there are no digits.
  int32_t ToLong() const;
  //! The text (up to its terminator) as a Qt string through Latin-1.
  QString ToQString() const;
  //! The text (up to its terminator) as Latin-1 bytes.
  QByteArray ToQByteArray() const;

  // Changing: each makes the header this string's own first.
  //! Gives the buffer a new capacity; with keep the text is carried over (cut
  //! to the capacity), without it the text becomes empty. An unchanged capacity
  //! changes nothing.
  void Reserve(int32_t capacity, bool keep);
  void Append(const XiString& other) { AppendBytes(other.data_->text, other.data_->length); }
  void AppendText(const char* text);
  //! Inline for the common case of an unshared string with room to spare.
  void AppendChar(char character) {
    // Locals, so the character stores need no reload of the header's fields.
    XiStringData* data = data_;
    const int32_t length = data->length;
    if (data->references == 1 && length < data->capacity) {
      char* text = data->text;
      data->length = length + 1;
      text[length] = character;
      text[length + 1] = '\0';
      return;
    }
    GrowAndAppend(&character, 1);
  }
  void AppendByValue(XiString other) { Append(other); }
  XiString& AddAssign(const XiString& other) { Append(other); return *this; }
  XiString& AddAssignText(const char* text) { AppendText(text); return *this; }
  XiString& AddAssignChar(char character) { AppendChar(character); return *this; }
  XiString& operator+=(const XiString& other) { return AddAssign(other); }
  XiString& operator+=(const char* text) { return AddAssignText(text); }
  XiString& operator+=(char character) { return AddAssignChar(character); }
  //! A new string of this text followed by the other; this string is unchanged.
  XiString Concat(const XiString& other) const;
  XiString ConcatText(const char* text) const;
  //! Empty text, length 0, capacity kept.
  void Clear();
  //! Only the ASCII letters change case.
  void MakeUpper();
  void MakeLower();
  //! Sets the length to the characters before the terminator, after a caller
  //! wrote into the buffer directly.
  void SyncLength();
  //! Replaces the text with the printf result, numbers in the C locale
  //! whatever the process locale. Arguments may point into this string's text.
  XiString& Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  XiString& FormatV(const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));

  // Comparing.
  //! Negative, zero or positive, compared as Qt strings of the Latin-1 texts;
  //! a non-zero flag ignores case by Unicode case folding.
  int32_t Compare(const XiString& other, int ignoreCase = 0) const;
  //! As Compare; a null text gives 0 for an empty string and 1 otherwise.
  int32_t CompareText(const char* text, int ignoreCase = 0) const;
  bool Equals(const XiString& other) const;
  bool NotEquals(const XiString& other) const { return !Equals(other); }
  //! A null text equals the empty string.
  bool EqualsText(const char* text) const;
  bool NotEqualsText(const char* text) const { return !EqualsText(text); }
  //! Case-sensitive ordering: Compare is negative.
  bool Less(const XiString& other) const { return Compare(other, 0) < 0; }
  //! Whole-string match against "*" (any run) and "?" (one character); mode 1
  //! compares after conversion to upper case, any other mode exactly.
  bool MatchWildcard(const XiString& pattern, int mode) const;
  //! MatchWildcard on two zero-terminated texts, without making strings of them.
  static bool MatchWildcardText(const char* text, const char* pattern, int mode);
  bool MatchesPattern(const XiString& pattern, int ignoreCase) const {
    return MatchWildcard(pattern, ignoreCase ? 1 : 0);
  }

  bool operator==(const XiString& other) const { return Equals(other); }
  bool operator==(const char* text) const { return EqualsText(text); }
  bool operator<(const XiString& other) const { return Less(other); }

private:
  explicit XiString(XiStringData* data) : data_(data) {}
  //! The static empty header. Every empty string of every thread shares it, so it is never
  //! counted: its count stays at kEmptyReferences (above one, so it is never changed in place)
  //! and two threads making and dropping empty strings never race on it.
  static XiStringData* ShareEmpty() noexcept { return &emptyHeader_; }
  static void Ref(XiStringData* data) noexcept {
    if (data != &emptyHeader_)
      ++data->references;
  }
  static XiStringData* MakeData(const char* bytes, int32_t length, int32_t capacity);
  //! The buffer the header was made with: its short text or its trailing bytes.
  static char* OwnText(XiStringData* data);
  static void Unref(XiStringData* data) {
    if (data != &emptyHeader_ && --data->references == 0)
      Destroy(data);
  }
  static void Destroy(XiStringData* data);
  void MakeOwn();
  //! Inline for an unshared string with room for the bytes, which may lie in its own text.
  void AppendBytes(const char* bytes, int32_t count) {
    XiStringData* data = data_;
    const int32_t length = data->length;
    if (data->references == 1 && count > 0 && count <= data->capacity - length) {
      char* text = data->text;
      std::memmove(text + length, bytes, static_cast<size_t>(count));
      data->length = length + count;
      text[length + count] = '\0';
      return;
    }
    GrowAndAppend(bytes, count);
  }
  void GrowAndAppend(const char* bytes, int32_t count);
  void Adopt(XiStringData* data);
  static XiStringData* PrintToData(int32_t bufferSize, const char* format, va_list arguments);

  XiStringData* data_;
  static constexpr int32_t kEmptyReferences = 1 << 30;
  static XiStringData emptyHeader_;
};

XiString operator+(const XiString& left, const XiString& right);
XiString operator+(const XiString& left, const char* right);
std::ostream& operator<<(std::ostream& stream, const XiString& string);

//! The first occurrence of a character in a zero-terminated text, or null
//! (the terminator itself is found for character 0). A null text gives null.
const char* XiStrChr(const char* text, int character);
char* XiStrChr(char* text, int character);
//! The first occurrence of a text in a zero-terminated text, or null.
const char* XiStrStr(const char* text, const char* pattern);
char* XiStrStr(char* text, const char* pattern);
