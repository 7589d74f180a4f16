// libFuzzer target: the input is the public key blob a server sends in the
// socket-thread link's handshake (property 4560). The key exchange must take
// only a well-formed blob of a key of at least 2048 bits, and must then give a
// client blob as long as the modulus; nothing may crash, hang or leak.
#include "client/link/CorvelSessionKey.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray blob(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  CorvelSessionKey key;
  QByteArray client;
  if (!key.ExchangeKey(blob, client)) {
    if (!client.isEmpty() || key.HasReceiveKey())
      std::abort();
    return 0;
  }
  const uint32_t bits = CorvelSessionKey::ServerKeyBits(blob);
  if (bits < CorvelSessionKey::kMinServerKeyBits || client.size() != 12 + static_cast<qsizetype>(bits / 8))
    std::abort();
  return 0;
}
