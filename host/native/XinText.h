// Text as the layers above hand it over: Windows-1252 bytes, a length or -1
// for "up to the terminating NUL".
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdint>
#include <cstring>

//! The bytes of a text of a length (-1: up to the NUL; a NUL inside ends it too).
inline QByteArray XinTextBytes(const char* text, int32_t length) {
  if (!text)
    return {};
  if (length < 0)
    return QByteArray(text);
  return QByteArray(text, qsizetype(strnlen(text, size_t(length))));
}

//! Windows-1252 bytes as text.
inline QString XinTextFrom(const QByteArray& bytes) {
  // Plain ASCII is the same in every code page: no decoder needed.
  bool ascii = true;
  for (const char byte : bytes)
    if (uchar(byte) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii)
    return QString::fromLatin1(bytes);
  QStringDecoder decoder("windows-1252");
  if (!decoder.isValid())
    return QString::fromLatin1(bytes);
  return decoder(bytes);
}

inline QString XinTextFrom(const char* text, int32_t length) {
  return XinTextFrom(XinTextBytes(text, length));
}

//! Text as Windows-1252 bytes (characters outside it become '?').
inline QByteArray XinTextTo(const QString& text) {
  QStringEncoder encoder("windows-1252");
  if (!encoder.isValid())
    return text.toLatin1();
  return encoder(text);
}
