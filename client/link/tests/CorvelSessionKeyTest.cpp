#include "client/link/CorvelSessionKey.h"

#include "tools/appserver/KRAppServerCrypto.h"

#include <gtest/gtest.h>

namespace {

class CorvelSessionKeyTest : public ::testing::Test {
protected:
  void SetUp() override {
    serverBlob = krappserver::PublicKeyBlob();
    ASSERT_FALSE(serverBlob.isEmpty()) << "the test server cannot make its key";
    ASSERT_TRUE(key.ExchangeKey(serverBlob, clientBlob));
    ASSERT_TRUE(krappserver::UnwrapSessionKey(clientBlob, serverKey));
  }

  QByteArray serverBlob;
  QByteArray clientBlob;
  QByteArray serverKey;
  CorvelSessionKey key;
};

TEST_F(CorvelSessionKeyTest, TheClientBlobIsASimpleBlobTheServerUnwraps) {
  ASSERT_EQ(clientBlob.size(), 12 + 256);
  EXPECT_EQ(clientBlob.left(12), QByteArray("\x01\x02\x00\x00\x01\x68\x00\x00\x00\xA4\x00\x00", 12));
  EXPECT_EQ(serverKey.size(), CorvelSessionKey::kKeyBytes);
}

TEST_F(CorvelSessionKeyTest, BothEndsEncipherAlikeAndRestartAtEveryMessage) {
  key.ActivateSendKey();
  EXPECT_TRUE(key.IsInUse());
  const QByteArray plain("the payload of one frame");
  QByteArray first = plain;
  QByteArray second = plain;
  ASSERT_TRUE(key.Encrypt(first));
  ASSERT_TRUE(key.Encrypt(second));
  EXPECT_NE(first, plain);
  EXPECT_EQ(first, second); // each message starts from the key's first state
  QByteArray atServer = first;
  ASSERT_TRUE(krappserver::Rc4(serverKey, atServer));
  EXPECT_EQ(atServer, plain);
  QByteArray fromServer = plain;
  ASSERT_TRUE(krappserver::Rc4(serverKey, fromServer));
  ASSERT_TRUE(key.Decrypt(fromServer));
  EXPECT_EQ(fromServer, plain);
}

TEST_F(CorvelSessionKeyTest, WithoutTheSendKeyNothingIsEnciphered) {
  QByteArray payload("clear");
  EXPECT_FALSE(key.HasSendKey());
  EXPECT_FALSE(key.Encrypt(payload));
  EXPECT_EQ(payload, "clear");
  key.ActivateSendKey();
  key.ActivateSendKey(); // the second call finds the key made
  EXPECT_TRUE(key.Encrypt(payload));
}

TEST(CorvelSessionKeyBlobTest, MalformedServerBlobsAreRefused) {
  const QByteArray good = krappserver::PublicKeyBlob();
  ASSERT_FALSE(good.isEmpty());
  QByteArray wrongType = good;
  wrongType[0] = 7;
  QByteArray oddBits = good;
  oddBits[12] = 3;
  // A key under 2048 bits, whole as its blob states it.
  QByteArray weak = good.left(20 + 1024 / 8);
  weak[12] = 0;
  weak[13] = 4;
  ASSERT_EQ(CorvelSessionKey::ServerKeyBits(weak), 1024u);
  // A blob that states 2048 bits over a modulus whose top byte is zero: the key is shorter than
  // it claims, which must not pass the length check.
  QByteArray shortModulus = good;
  shortModulus[20 + 2048 / 8 - 1] = 0;
  for (const QByteArray& blob :
       {QByteArray(), good.left(19), good.left(good.size() - 1), wrongType, oddBits, weak, shortModulus}) {
    CorvelSessionKey key;
    QByteArray client("left over");
    EXPECT_FALSE(key.ExchangeKey(blob, client));
    EXPECT_TRUE(client.isEmpty());
    EXPECT_FALSE(key.HasReceiveKey());
  }
}

} // namespace
