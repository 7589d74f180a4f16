/*
 * Agrees an RC4 session key under the server's RSA key and runs payloads through it in place.
 * ExchangeKey takes a use of a process-wide OpenSSL context, parses the server's blob, draws
 * random key bytes and returns them wrapped. From then on Decrypt works; Encrypt also needs
 * ActivateSendKey. Both go through Run, which sets its cipher up again from the stored key bytes
 * for every message. Release undoes all of this and runs before each new exchange, after a failed
 * one and on destruction.
 */
#include "client/link/CorvelSessionKey.h"

#include <QtEndian>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/provider.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr uint8_t kPublicKeyBlob = 6;
constexpr uint8_t kSimpleBlob = 1;
constexpr uint8_t kBlobVersion = 2;
constexpr uint32_t kRsaKeyExchange = 0xA400;
constexpr uint32_t kRc4 = 0x6801;
constexpr uint32_t kRsaMagic = 0x31415352; // "RSA1"
constexpr int kBlobHeader = 8;
// Magic, bit length and exponent, 4 bytes each, so the modulus starts at offset 8 + 12 = 20.
constexpr int kRsaHeader = 12;
constexpr uint32_t kMinModulusBits = CorvelSessionKey::kMinServerKeyBits;
constexpr uint32_t kMaxModulusBits = 16384;

//! The library context with the default and legacy providers, shared by every
//! key of the process and freed with the last one.
struct LegacyContext {
  // Guards the count and the loading and freeing. The pointers are read without it by a key that
  // holds a counted use, which keeps them from changing.
  std::mutex mutex;
  int users = 0;
  OSSL_LIB_CTX* context = nullptr;
  OSSL_PROVIDER* base = nullptr;
  OSSL_PROVIDER* legacy = nullptr;
  EVP_CIPHER* rc4 = nullptr;
};

LegacyContext& Legacy() {
  static LegacyContext legacy;
  return legacy;
}

// Called with the mutex held. Frees in the reverse order of loading and accepts a half-loaded
// context; the nulls let a later LoadLegacy start afresh.
void FreeContext(LegacyContext& legacy) {
  EVP_CIPHER_free(legacy.rc4);
  if (legacy.legacy)
    (void)OSSL_PROVIDER_unload(legacy.legacy);
  if (legacy.base)
    (void)OSSL_PROVIDER_unload(legacy.base);
  OSSL_LIB_CTX_free(legacy.context);
  legacy.rc4 = nullptr;
  legacy.legacy = nullptr;
  legacy.base = nullptr;
  legacy.context = nullptr;
}

//! One more user of the context; false (nothing counted) when RC4 cannot be had.
bool LoadLegacy() {
  LegacyContext& legacy = Legacy();
  const std::lock_guard lock(legacy.mutex);
  if (legacy.users == 0) {
    legacy.context = OSSL_LIB_CTX_new();
    // The default provider is named because loading another one explicitly stops OpenSSL from
    // adding it by itself, and RSA and the random bytes come from it.
    legacy.base = legacy.context ? OSSL_PROVIDER_load(legacy.context, "default") : nullptr;
    legacy.legacy = legacy.base ? OSSL_PROVIDER_load(legacy.context, "legacy") : nullptr;
    legacy.rc4 = legacy.legacy ? EVP_CIPHER_fetch(legacy.context, "RC4", nullptr) : nullptr;
    // A failure at any step leaves the later pointers null, so this one test covers all four.
    if (!legacy.rc4) {
      FreeContext(legacy);
      return false;
    }
  }
  ++legacy.users;
  return true;
}

void UnloadLegacy() {
  LegacyContext& legacy = Legacy();
  const std::lock_guard lock(legacy.mutex);
  // With two users the first call only lowers the count to 1; the second reaches 0 and frees.
  if (legacy.users == 0 || --legacy.users > 0)
    return;
  FreeContext(legacy);
}

// These deleters let the early returns below free whatever was made so far.
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct PkeyContextFree {
  void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};
struct BignumFree {
  void operator()(BIGNUM* number) const { BN_free(number); }
};
struct BuildFree {
  void operator()(OSSL_PARAM_BLD* build) const { OSSL_PARAM_BLD_free(build); }
};
struct ParamFree {
  void operator()(OSSL_PARAM* params) const { OSSL_PARAM_free(params); }
};

const unsigned char* Bytes(const QByteArray& bytes) { return reinterpret_cast<const unsigned char*>(bytes.constData()); }

//! The server's public key out of its blob; empty for a blob of another
//! layout, a modulus of an odd size or one cut short.
std::unique_ptr<EVP_PKEY, PkeyFree> ImportPublicKey(OSSL_LIB_CTX* context, const QByteArray& blob) {
  if (blob.size() < kBlobHeader + kRsaHeader)
    return nullptr;
  const unsigned char* bytes = Bytes(blob);
  const uint32_t bits = qFromLittleEndian<quint32>(bytes + 12);
  // The range is checked before the size, so a stated length is bounded before it is used. For
  // 2048 bits the blob needs 8 + 12 + 256 = 276 bytes; bytes beyond that are ignored.
  if (bytes[0] != kPublicKeyBlob || bytes[1] != kBlobVersion ||
      qFromLittleEndian<quint32>(bytes + 4) != kRsaKeyExchange || qFromLittleEndian<quint32>(bytes + 8) != kRsaMagic ||
      bits < kMinModulusBits || bits > kMaxModulusBits || bits % 8 != 0 ||
      blob.size() < kBlobHeader + kRsaHeader + static_cast<qsizetype>(bits / 8))
    return nullptr;
  std::vector<unsigned char> modulus(bytes + kBlobHeader + kRsaHeader, bytes + kBlobHeader + kRsaHeader + bits / 8);
  std::reverse(modulus.begin(), modulus.end());
  const std::unique_ptr<BIGNUM, BignumFree> n(BN_bin2bn(modulus.data(), static_cast<int>(modulus.size()), nullptr));
  const std::unique_ptr<BIGNUM, BignumFree> e(BN_new());
  const std::unique_ptr<OSSL_PARAM_BLD, BuildFree> build(OSSL_PARAM_BLD_new());
  // The modulus must be as long as the blob states: leading zero bytes would make a shorter key
  // pass the length check above.
  if (!n || !e || !build || BN_num_bits(n.get()) != static_cast<int>(bits) || !BN_set_word(e.get(), qFromLittleEndian<quint32>(bytes + 16)) ||
      !OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_N, n.get()) ||
      !OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_E, e.get()))
    return nullptr;
  // The builder keeps only pointers to the pushed numbers until this call copies them, so n and e
  // must still be alive here.
  const std::unique_ptr<OSSL_PARAM, ParamFree> params(OSSL_PARAM_BLD_to_param(build.get()));
  const std::unique_ptr<EVP_PKEY_CTX, PkeyContextFree> maker(EVP_PKEY_CTX_new_from_name(context, "RSA", nullptr));
  EVP_PKEY* key = nullptr;
  if (!params || !maker || EVP_PKEY_fromdata_init(maker.get()) <= 0 ||
      EVP_PKEY_fromdata(maker.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0)
    return nullptr;
  return std::unique_ptr<EVP_PKEY, PkeyFree>(key);
}

//! The key bytes through RSA with PKCS#1 v1.5 padding, big-endian as OpenSSL gives them.
bool Wrap(OSSL_LIB_CTX* context, EVP_PKEY* key, const unsigned char* data, size_t size,
          std::vector<unsigned char>& wrapped) {
  const std::unique_ptr<EVP_PKEY_CTX, PkeyContextFree> cipher(EVP_PKEY_CTX_new_from_pkey(context, key, nullptr));
  size_t length = 0;
  // The call without an output buffer only asks for the largest size; the second one encrypts and
  // sets the actual length.
  if (!cipher || EVP_PKEY_encrypt_init(cipher.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(cipher.get(), RSA_PKCS1_PADDING) <= 0 ||
      EVP_PKEY_encrypt(cipher.get(), nullptr, &length, data, size) <= 0)
    return false;
  wrapped.resize(length);
  if (EVP_PKEY_encrypt(cipher.get(), wrapped.data(), &length, data, size) <= 0)
    return false;
  wrapped.resize(length);
  return true;
}

} // namespace

CorvelSessionKey::~CorvelSessionKey() { Release(); }

void CorvelSessionKey::Release() {
  // The ciphers go before the context use is given back, since they rely on its RC4. Freeing null
  // does nothing, so Release may run repeatedly.
  EVP_CIPHER_CTX_free(receive_);
  EVP_CIPHER_CTX_free(send_);
  receive_ = nullptr;
  send_ = nullptr;
  OPENSSL_cleanse(key_.data(), key_.size());
  // The flag makes sure that one object gives its use back once, however often Release runs.
  if (loaded_)
    UnloadLegacy();
  loaded_ = false;
}

uint32_t CorvelSessionKey::ServerKeyBits(const QByteArray& serverBlob) {
  return serverBlob.size() < kBlobHeader + kRsaHeader ? 0 : qFromLittleEndian<quint32>(Bytes(serverBlob) + 12);
}

bool CorvelSessionKey::ExchangeKey(const QByteArray& serverBlob, QByteArray& clientBlob) {
  clientBlob.clear();
  // The old key goes first: a failed exchange leaves neither the old nor a new one, and an empty
  // client blob.
  Release();
  inUse_ = false;
  if (!LoadLegacy())
    return false;
  // Set at once so that Release on the failure path below returns the use.
  loaded_ = true;
  LegacyContext& legacy = Legacy();
  const auto serverKey = ImportPublicKey(legacy.context, serverBlob);
  std::vector<unsigned char> wrapped;
  receive_ = EVP_CIPHER_CTX_new();
  if (!serverKey || !receive_ || RAND_bytes_ex(legacy.context, key_.data(), key_.size(), 0) != 1 ||
      !Wrap(legacy.context, serverKey.get(), key_.data(), key_.size(), wrapped)) {
    Release();
    return false;
  }
  std::reverse(wrapped.begin(), wrapped.end());
  // For a 2048-bit server key this is 8 + 4 + 256 = 268 bytes.
  clientBlob.resize(kBlobHeader + 4 + static_cast<qsizetype>(wrapped.size()));
  auto* bytes = reinterpret_cast<unsigned char*>(clientBlob.data());
  bytes[0] = kSimpleBlob;
  bytes[1] = kBlobVersion;
  qToLittleEndian<quint16>(0, bytes + 2);
  qToLittleEndian<quint32>(kRc4, bytes + 4);
  qToLittleEndian<quint32>(kRsaKeyExchange, bytes + 8);
  std::copy(wrapped.begin(), wrapped.end(), bytes + 12);
  return true;
}

void CorvelSessionKey::ActivateSendKey() {
  inUse_ = true;
  if (send_ || !receive_)
    return;
  // Only an empty cipher context: Run fills it from the same key bytes as the receiving one.
  send_ = EVP_CIPHER_CTX_new();
}

bool CorvelSessionKey::Encrypt(QByteArray& payload) { return send_ && Run(send_, payload, true); }

bool CorvelSessionKey::Decrypt(QByteArray& payload) { return receive_ && Run(receive_, payload, false); }

bool CorvelSessionKey::Run(evp_cipher_ctx_st* cipher, QByteArray& payload, bool encrypt) {
  // Every message starts from the key's first state (see the header).
  // RC4's default key length is the 16 bytes of this key.
  if (EVP_CipherInit_ex2(cipher, Legacy().rc4, key_.data(), nullptr, encrypt ? 1 : 0, nullptr) != 1)
    return false;
  // An empty payload succeeds, but only after the key setup did.
  if (payload.isEmpty())
    return true;
  int written = 0;
  auto* data = reinterpret_cast<unsigned char*>(payload.data());
  // RC4 is a stream cipher: output is as long as input, so it can overwrite the payload and needs
  // no final call.
  return EVP_CipherUpdate(cipher, data, &written, data, static_cast<int>(payload.size())) == 1 &&
         written == payload.size();
}
