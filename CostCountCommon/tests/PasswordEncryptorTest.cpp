/*
 * Checks how passwords are turned into stored text and back with a key derived from the machine's
 * id. The fixture points the key code at an id file of its own, so results do not depend on the
 * real machine. Text that cannot be decoded, decrypted or read as UTF-8 gives the empty password
 * and not an error. Without an id, a fallback seed takes the place of the machine key.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cstdlib>
#include <string>

#include "CMEncryptor.h"
#include "MacUtility.h"
#include "PasswordStoreForm.h"
#include "TestEnvironment.h"

namespace {

class PasswordEncryptor : public ::testing::Test {
 protected:
  void SetUp() override { UseMachineIdText("8d2e61f0a4b94c3e9a7f0c5d1e2b3a49\n"); }
  void TearDown() override { SetMachineIdPathForTesting(""); }
  // Returns void because ASSERT_TRUE leaves the function with a plain return.
  void UseMachineIdText(const std::string& text) {
    const std::string path = zarvet::test::MakeDir("machine") + "/machine-id";
    ASSERT_TRUE(zarvet::test::WriteFile(path, text));
    SetMachineIdPathForTesting(path);
  }
};

TEST_F(PasswordEncryptor, EmptyPasswordIsStoredAsEmptyText) {
  EXPECT_EQ(CMEncryptor::base64EncryptWithString(""), "");
  EXPECT_EQ(CMEncryptor::decryptWithBase64String(""), "");
}

TEST_F(PasswordEncryptor, PasswordsRoundTripWithTheTerminatorEncrypted) {
  struct Case {
    std::string password;
    // The password and its terminator are padded to 16-byte blocks, then Base64 encoded. 14 + 1
    // bytes fit one block, giving 24 characters; 15 + 1 fill it exactly, so padding adds a second
    // and 32 bytes give 44. "Zürich-€" is 11 bytes in UTF-8 and stays in one block.
    size_t storedLength;
  } cases[] = {{"a", 24}, {std::string(14, 'b'), 24}, {std::string(15, 'c'), 44}, {"Zürich-€", 24}, {std::string(30, 'd'), 44}};
  for (const auto& c : cases) {
    const std::string stored = CMEncryptor::base64EncryptWithString(c.password);
    EXPECT_EQ(stored.size(), c.storedLength) << c.password;
    EXPECT_EQ(stored, CMEncryptor::base64EncryptWithString(c.password)) << "fixed key and IV";
    EXPECT_EQ(CMEncryptor::decryptWithBase64String(stored), c.password);
  }
}

TEST_F(PasswordEncryptor, UnreadableStoredTextsGiveTheEmptyPassword) {
  const std::string stored = CMEncryptor::base64EncryptWithString("secret");
  std::string outsideAlphabet = stored;
  outsideAlphabet[5] = '!';
  std::string innerPadding = stored;
  innerPadding[4] = '=';
  // Valid Base64 of bytes that are no ciphertext of this machine.
  const std::string foreign = "AAAAAAAAAAAAAAAAAAAAAA==";
  // The last text is the stored one without its two closing padding characters. The foreign text
  // decodes to one full block, so it gets past the length and fails later.
  for (const std::string& text : {outsideAlphabet, innerPadding, foreign, stored.substr(0, 22)})
    EXPECT_EQ(CMEncryptor::decryptWithBase64String(text), "") << text;
  EXPECT_FALSE(CMEncryptor::operation(2, {1, 2, 3}).has_value());
}

TEST_F(PasswordEncryptor, InvalidUtf8PlainTextGivesTheEmptyPassword) {
  // 0xff occurs nowhere in valid UTF-8. Encryption takes raw bytes, so the text is only turned
  // down after it has been decrypted.
  auto cipher = CMEncryptor::encryptWithData({'a', 0xff, 'b', 0});
  ASSERT_TRUE(cipher.has_value());
  EXPECT_EQ(CMEncryptor::decryptWithBase64String(PasswordStoreBase64Encode(cipher->data(), cipher->size())), "");
}

TEST_F(PasswordEncryptor, MachineKeyIsTheDigestOfTheScrambledIdWithoutItsNewline) {
  // Each key handed out is 16 bytes that the caller gives back with FreeEncryptionKey.
  uint8_t* withNewline = nullptr;
  ASSERT_TRUE(GetEncryptionKey(&withNewline));
  UseMachineIdText("8d2e61f0a4b94c3e9a7f0c5d1e2b3a49");
  uint8_t* without = nullptr;
  ASSERT_TRUE(GetEncryptionKey(&without));
  EXPECT_EQ(std::string(withNewline, withNewline + 16), std::string(without, without + 16));
  // The scramble is applied: the key is not the plain digest of the id.
  uint8_t plainDigest[16];
  unsigned int length = 0;
  const std::string id = "8d2e61f0a4b94c3e9a7f0c5d1e2b3a49";
  ASSERT_EQ(EVP_Digest(id.data(), id.size(), plainDigest, &length, EVP_md5(), nullptr), 1);
  EXPECT_NE(std::string(without, without + 16), std::string(plainDigest, plainDigest + 16));
  FreeEncryptionKey(withNewline);
  FreeEncryptionKey(without);
}

TEST_F(PasswordEncryptor, WithoutAMachineIdTheFallbackSettingDecides) {
  UseMachineIdText("");
  // A marker that is never dereferenced, to show that a failed call leaves the output alone.
  uint8_t* key = reinterpret_cast<uint8_t*>(0x1);
  EXPECT_FALSE(GetEncryptionKey(&key));
  EXPECT_EQ(key, reinterpret_cast<uint8_t*>(0x1)) << "no key handed out";
  // Encryption still works when GetEncryptionKey fails, and the result can be read back with the
  // same fallback.
  const std::string builtIn = CMEncryptor::base64EncryptWithString("secret");
  EXPECT_EQ(CMEncryptor::decryptWithBase64String(builtIn), "secret");

  std::string container;
  ASSERT_TRUE(GetApplicationDataGroupContainerPath(&container));
  // The seed file is looked up in the container folder and its newline is dropped. A changed seed
  // changes the stored text, so passwords stored under the earlier seed need that seed to be read.
  ASSERT_TRUE(zarvet::test::WriteFile(container + "/password-fallback-seed", "Other\n"));
  EXPECT_EQ(GetPasswordFallbackSeed(), "Other");
  EXPECT_NE(CMEncryptor::base64EncryptWithString("secret"), builtIn);
}

}  // namespace
