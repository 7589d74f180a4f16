// The session key of the socket-thread link: an RC4 key that the client makes
// and hands to the server wrapped with the server's RSA public key, and the
// RC4 cipher of every payload from then on (flag 2 of CorvelFrame.h).
//
// The blobs keep the published key-blob layouts of the server's side, all
// little-endian (OpenSSL's numbers are big-endian: they are reversed here):
//
//   PUBLICKEYBLOB (server -> client, property 4560)
//     +0  u8  type 6        +1 u8 version 2      +2 u16 reserved 0
//     +4  u32 algorithm 0xA400 (RSA key exchange)
//     +8  u32 magic "RSA1"  +12 u32 bit length  +16 u32 public exponent
//     +20 modulus, bit length / 8 bytes, least significant first
//   SIMPLEBLOB (client -> server, property 4561)
//     +0  u8  type 1        +1 u8 version 2      +2 u16 reserved 0
//     +4  u32 algorithm 0x6801 (RC4)
//     +8  u32 wrapping algorithm 0xA400
//     +12 the 16 key bytes through RSA with PKCS#1 v1.5 padding, as many bytes
//         as the modulus, least significant first
//
// The key is 128 bits from RAND_bytes. Each payload is enciphered in one call
// from the key's first state: the cipher restarts at every message, in both
// directions, as a key object does after a call with Final set; the test
// server does the same. Two messages thus share a keystream: the peer's
// format leaves no room for a nonce.
//
// RC4 lives only in OpenSSL's legacy provider, which this module loads into a
// library context of its own, so nothing else in the process sees it. Key
// bytes live in memory only, are wiped when the key goes and are never logged.
#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

struct evp_cipher_ctx_st;

class CorvelSessionKey {
public:
  static constexpr int kKeyBytes = 16;
  //! Server keys of fewer bits are refused: they no longer keep the session key secret.
  static constexpr uint32_t kMinServerKeyBits = 2048;

  //! The bit length a public key blob states; 0 for a blob too short to state one.
  static uint32_t ServerKeyBits(const QByteArray& serverBlob);

  CorvelSessionKey() = default;
  //! Wipes the key bytes and frees both ciphers.
  ~CorvelSessionKey();
  CorvelSessionKey(const CorvelSessionKey&) = delete;
  CorvelSessionKey& operator=(const CorvelSessionKey&) = delete;

  //! Makes a new receive key and wraps it with the server's public key blob;
  //! false (no key kept) when the blob is malformed or its key has fewer than
  //! kMinServerKeyBits bits, RC4 cannot be had or a step of OpenSSL fails.
  [[nodiscard]] bool ExchangeKey(const QByteArray& serverBlob, QByteArray& clientBlob);
  //! The send key from the receive key, once the server accepted it; a second
  //! call finds it made. Sets the in-use flag either way.
  void ActivateSendKey();

  bool HasReceiveKey() const { return receive_ != nullptr; }
  bool HasSendKey() const { return send_ != nullptr; }
  bool IsInUse() const { return inUse_; }

  //! Enciphers the payload in place; false without a send key.
  [[nodiscard]] bool Encrypt(QByteArray& payload);
  //! Deciphers the payload in place; false without a receive key.
  [[nodiscard]] bool Decrypt(QByteArray& payload);

private:
  bool Run(evp_cipher_ctx_st* cipher, QByteArray& payload, bool encrypt);
  void Release();

  std::array<unsigned char, kKeyBytes> key_{}; //!< the RC4 key bytes, wiped on release
  evp_cipher_ctx_st* receive_ = nullptr;       //!< deciphers what arrives
  evp_cipher_ctx_st* send_ = nullptr;          //!< enciphers what goes out
  bool loaded_ = false;                        //!< holds one use of the legacy context
  bool inUse_ = false;                         //!< ActivateSendKey ran
};
