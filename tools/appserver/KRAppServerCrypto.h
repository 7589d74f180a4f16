// The test server's side of the socket-thread link's session key, on OpenSSL
// alone and apart from the client's code: an RSA key pair of its own, its
// public key as the little-endian PUBLICKEYBLOB the client imports, the
// SIMPLEBLOB the client answers with unwrapped into the 16-byte RC4 key, and
// RC4 itself, which restarts from the key at every payload in both directions
// (the client's CorvelSessionKey does the same). RC4 comes from OpenSSL's
// legacy provider, loaded into a library context of this module's own.
#pragma once

#include <QByteArray>

namespace krappserver {

//! The server's public key blob; empty when OpenSSL cannot make a key.
QByteArray PublicKeyBlob();
//! The RC4 key inside the client's blob; false for a blob that does not unwrap.
bool UnwrapSessionKey(const QByteArray& simpleBlob, QByteArray& key);
//! The bytes through RC4 from the key's first state; false when RC4 cannot be had.
bool Rc4(const QByteArray& key, QByteArray& bytes);

} // namespace krappserver
