/*
 * Makes the server's RSA pair, exports its public half, unwraps the RC4 key the client sends back
 * and runs payloads through RC4. The public functions all start in Crypto(), which builds the
 * shared state on first use under a mutex. A step that fails there leaves its field null or empty,
 * and the callers report that as an empty blob or false.
 */
#include "tools/appserver/KRAppServerCrypto.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtEndian>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <vector>

namespace krappserver {

namespace {

constexpr int kModulusBits = 2048;
constexpr qsizetype kSimpleHeader = 12;

//! The process's key pair and RC4, made once and kept until the process ends.
struct ServerCrypto {
  QMutex mutex;
  bool tried = false;
  OSSL_LIB_CTX* context = nullptr;
  EVP_PKEY* key = nullptr;
  EVP_CIPHER* rc4 = nullptr;
  QByteArray publicBlob;
};

ServerCrypto& Crypto() {
  static ServerCrypto crypto;
  const QMutexLocker lock(&crypto.mutex);
  if (crypto.tried)
    return crypto;
  // Set before the work, so a failed attempt is not repeated. After this first call nothing writes
  // to the fields, which is why callers read them without the lock.
  crypto.tried = true;
  crypto.context = OSSL_LIB_CTX_new();
  if (!crypto.context || !OSSL_PROVIDER_load(crypto.context, "default") ||
      !OSSL_PROVIDER_load(crypto.context, "legacy"))
    return crypto;
  crypto.rc4 = EVP_CIPHER_fetch(crypto.context, "RC4", nullptr);
  EVP_PKEY_CTX* maker = EVP_PKEY_CTX_new_from_name(crypto.context, "RSA", nullptr);
  if (maker && EVP_PKEY_keygen_init(maker) > 0 && EVP_PKEY_CTX_set_rsa_keygen_bits(maker, kModulusBits) > 0)
    (void)EVP_PKEY_generate(maker, &crypto.key);
  EVP_PKEY_CTX_free(maker);
  BIGNUM* modulus = nullptr;
  BIGNUM* exponent = nullptr;
  if (crypto.key && EVP_PKEY_get_bn_param(crypto.key, OSSL_PKEY_PARAM_RSA_N, &modulus) &&
      EVP_PKEY_get_bn_param(crypto.key, OSSL_PKEY_PARAM_RSA_E, &exponent)) {
    // The blob is 20 + 2048 / 8 = 276 bytes: 20 of header and key description, then the modulus,
    // least significant byte first, padded to 256.
    QByteArray blob(20 + kModulusBits / 8, '\0');
    auto* bytes = reinterpret_cast<uchar*>(blob.data());
    bytes[0] = 6; // PUBLICKEYBLOB
    bytes[1] = 2;
    qToLittleEndian<quint32>(0xA400, bytes + 4);
    qToLittleEndian<quint32>(0x31415352, bytes + 8); // "RSA1"
    qToLittleEndian<quint32>(kModulusBits, bytes + 12);
    qToLittleEndian<quint32>(static_cast<quint32>(BN_get_word(exponent)), bytes + 16);
    (void)BN_bn2lebinpad(modulus, bytes + 20, kModulusBits / 8);
    crypto.publicBlob = blob;
  }
  BN_free(modulus);
  BN_free(exponent);
  return crypto;
}

} // namespace

QByteArray PublicKeyBlob() { return Crypto().publicBlob; }

bool UnwrapSessionKey(const QByteArray& simpleBlob, QByteArray& key) {
  ServerCrypto& crypto = Crypto();
  if (!crypto.key || simpleBlob.size() != kSimpleHeader + kModulusBits / 8)
    return false;
  const auto* bytes = reinterpret_cast<const uchar*>(simpleBlob.constData());
  if (bytes[0] != 1 || qFromLittleEndian<quint32>(bytes + 4) != 0x6801 ||
      qFromLittleEndian<quint32>(bytes + 8) != 0xA400)
    return false;
  std::vector<unsigned char> wrapped(bytes + kSimpleHeader, bytes + simpleBlob.size());
  // The blob is little-endian while OpenSSL takes the most significant byte first, so the wrapped
  // key is turned round before decrypting.
  std::reverse(wrapped.begin(), wrapped.end());
  EVP_PKEY_CTX* cipher = EVP_PKEY_CTX_new_from_pkey(crypto.context, crypto.key, nullptr);
  std::vector<unsigned char> plain(wrapped.size());
  size_t length = plain.size();
  const bool ok = cipher && EVP_PKEY_decrypt_init(cipher) > 0 &&
                  EVP_PKEY_CTX_set_rsa_padding(cipher, RSA_PKCS1_PADDING) > 0 &&
                  EVP_PKEY_decrypt(cipher, plain.data(), &length, wrapped.data(), wrapped.size()) > 0;
  EVP_PKEY_CTX_free(cipher);
  // The output parameter is written only past this point, so a refused blob leaves the caller's
  // key as it was.
  if (!ok || length != 16)
    return false;
  key = QByteArray(reinterpret_cast<const char*>(plain.data()), static_cast<qsizetype>(length));
  return true;
}

// Works in place, and the same call enciphers and deciphers, since RC4 only XORs its stream over
// the bytes. The fresh context per call is what starts the stream at the key again.
bool Rc4(const QByteArray& key, QByteArray& bytes) {
  ServerCrypto& crypto = Crypto();
  if (!crypto.rc4 || key.size() != 16)
    return false;
  EVP_CIPHER_CTX* cipher = EVP_CIPHER_CTX_new();
  int written = 0;
  auto* data = reinterpret_cast<unsigned char*>(bytes.data());
  const bool ok = cipher &&
                  EVP_CipherInit_ex2(cipher, crypto.rc4, reinterpret_cast<const unsigned char*>(key.constData()),
                                     nullptr, 1, nullptr) == 1 &&
                  (bytes.isEmpty() || EVP_CipherUpdate(cipher, data, &written, data, static_cast<int>(bytes.size())) == 1);
  EVP_CIPHER_CTX_free(cipher);
  return ok;
}

} // namespace krappserver
