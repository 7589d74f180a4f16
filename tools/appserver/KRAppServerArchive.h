// The test server's side of the socket-thread link's wire, written apart from
// the client's code:
//
//   frame     the 20-byte header of the Qt form (KRAppServerWire.h), with its
//             own flags: 1 payload through zlib (compress2), 2 payload through
//             RC4 (KRAppServerCrypto.h), compressing before enciphering
//   payload   records, little-endian: u32 id, u8 kind, the value by kind;
//             u32 FFFFFFFF closes a composite and the message. Texts are a
//             length prefix (u8, or FF and u16, or FF FFFF and u32) and the bytes.
//
// The server reads records into a small tree: enough for the handshake, the
// package requests and the data's requests, whose expressions it keeps as the
// Qt form's token trees; any other request is echoed as the payload it arrived as.
#pragma once

#include "tools/appserver/KRAppServerWire.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace krappserver {

constexpr int32_t kArchiveCompressed = 1;
constexpr int32_t kArchiveEncrypted = 2;

//! Whether the first payload of a connection is an archive one: its first
//! record's id read little-endian is the handshake's 4547.
bool IsArchivePayload(const Frame& frame);

//! A frame around the payload: compressed when asked and smaller, then
//! enciphered when a key is given.
QByteArray PackArchive(Header header, const QByteArray& payload, bool compress, const QByteArray& key);
//! The payload of a frame: deciphered with the key, then expanded; false
//! when it needs a key it does not have or does not expand.
bool UnpackArchive(const Frame& frame, const QByteArray& key, QByteArray& payload);

//! One record read back.
struct Record {
  int32_t id = 0;
  int32_t kind = 0;
  QByteArray text;   //!< kinds 0, 2 and 4
  QByteArray bytes;  //!< kind 10
  int64_t number = 0; //!< kinds 3, 5, 6 and 8
  std::vector<Record> children; //!< kind 1
};
//! The records of a payload, as far as they could be read.
std::vector<Record> ReadRecords(const QByteArray& payload);

//! Builds an archive payload record by record.
class ArchiveBuilder {
public:
  ArchiveBuilder& Begin(int32_t id);
  ArchiveBuilder& End();
  ArchiveBuilder& String(int32_t id, const QByteArray& text);
  ArchiveBuilder& Long(int32_t id, int32_t number);
  ArchiveBuilder& Binary(int32_t id, const QByteArray& bytes);
  //! The payload with its closing FFFFFFFF.
  QByteArray Finish();

private:
  void Head(int32_t id, int32_t kind);
  QByteArray payload_;
};

} // namespace krappserver
