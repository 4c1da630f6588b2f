/*
 * Checks the stored form of the password, a Base64 text encrypted under a key that depends on the
 * machine id. The fixture points the id lookup at a file of its own before each test, since stored
 * texts can only be compared under a known key. Stored and Clear wrap Encrypt and Decrypt and
 * release their buffers, and the tests use them for round trips, broken input and a change of key.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "CMEncryptor.h"
#include "MacUtility.h"
#include "PasswordStore.h"
#include "TestEnvironment.h"

namespace {

// A fixed machine, so that stored texts are the same on every test run.
constexpr const char* kMachineId = "4f1c2a9be0d34c7a8f65b21e9d0c3a77";
// "printer-pw" as the application stores it on that machine.
constexpr const char* kStoredFixture = "UIzcgDIs/k7Q7Xze6dJHcg==";

class PasswordStore : public ::testing::Test {
 protected:
  void SetUp() override { UseMachine(kMachineId); }
  void TearDown() override { SetMachineIdPathForTesting(""); }
  // A failed ASSERT leaves only this helper. Called from SetUp it still keeps the test body from
  // running; called from within a test, the test goes on.
  void UseMachine(const std::string& id) {
    const std::string path = zarvet::test::MakeDir("machine") + "/machine-id";
    ASSERT_TRUE(zarvet::test::WriteFile(path, id + "\n"));
    SetMachineIdPathForTesting(path);
  }
  void UseMachineWithoutId() { SetMachineIdPathForTesting(zarvet::test::Root() + "/no-such-machine-id"); }

  static std::string Stored(const char* clear) {
    char* stored = nullptr;
    EXPECT_EQ(Encrypt(clear, &stored), 0);
    std::string text = stored ? stored : "";
    std::free(stored);
    return text;
  }
  static int Clear(const std::string& stored, std::string* clear) {
    char* text = nullptr;
    const int result = Decrypt(stored.c_str(), &text);
    if (result == 0) {
      *clear = text;
      // The clear password is wiped before its memory goes back to the heap. On failure the
      // pointer must still be null, so there is nothing to free.
      std::memset(text, 0, std::strlen(text));
      std::free(text);
    } else {
      EXPECT_EQ(text, nullptr);
    }
    return result;
  }
};

TEST_F(PasswordStore, StoredLengthsFollowTheBlocks) {
  // The lengths fit a text encrypted together with its NUL and padded by at least one byte to
  // blocks of 16. So 14 characters take 16 bytes, or 24 in Base64, while 15 already need 32 bytes,
  // or 44.
  struct Case {
    std::string clear;
    size_t storedLength;
  } cases[] = {{"", 24}, {"a", 24}, {std::string(14, 'x'), 24}, {std::string(15, 'x'), 44}, {std::string(31, 'x'), 64}};
  for (const auto& c : cases) {
    const std::string stored = Stored(c.clear.c_str());
    EXPECT_EQ(stored.size(), c.storedLength) << c.clear.size();
    std::string clear = "<unset>";
    EXPECT_EQ(Clear(stored, &clear), 0);
    EXPECT_EQ(clear, c.clear);
  }
}

TEST_F(PasswordStore, BrokenStoredTextsGiveMinusOne) {
  const std::string twentyBytes = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";  // 20 bytes once decoded
  const std::string good = Stored("secret");
  std::string notBase64 = good;
  notBase64[3] = '*';
  // Twenty bytes are not a whole number of 16-byte blocks, and neither are the 15 bytes that the
  // first 20 characters decode to.
  for (const std::string& stored : {twentyBytes, std::string(), notBase64, good.substr(0, 20)}) {
    std::string clear;
    EXPECT_EQ(Clear(stored, &clear), -1) << stored;
  }
  char* clear = nullptr;
  EXPECT_EQ(Decrypt(nullptr, &clear), -1);
  EXPECT_EQ(Encrypt(nullptr, &clear), -1);
  EXPECT_EQ(clear, nullptr);
}

TEST_F(PasswordStore, TheApplicationsEncryptorAndTheDecoderAgree) {
  // Comparing with a fixed text works because one password gives the same stored text each time
  // under one key. A change of format would make passwords already stored unreadable.
  EXPECT_EQ(CMEncryptor::base64EncryptWithString("printer-pw"), kStoredFixture);
  std::string clear;
  ASSERT_EQ(Clear(kStoredFixture, &clear), 0);
  EXPECT_EQ(clear, "printer-pw");
  char* decoded = nullptr;
  ASSERT_EQ(decodePassword(Stored("pässwort").c_str(), &decoded), 0);
  EXPECT_EQ(CMEncryptor::decryptWithBase64String(Stored("pässwort")), decoded);
  std::free(decoded);
}

TEST_F(PasswordStore, TextsDoNotTravelBetweenMachineKeyAndFallbackKey) {
  const std::string withMachineKey = Stored("secret");
  UseMachineWithoutId();
  const std::string withFallbackKey = Stored("secret");
  EXPECT_NE(withMachineKey, withFallbackKey);
  // Clear leaves this string alone when it fails, so "secret" can remain from an earlier success.
  // The checks below therefore test the result first and the text second.
  std::string clear;
  EXPECT_EQ(Clear(withFallbackKey, &clear), 0);
  EXPECT_EQ(clear, "secret");
  // A wrong key seldom leaves valid padding; when it does, the text is not the password.
  EXPECT_TRUE(Clear(withMachineKey, &clear) == -1 || clear != "secret");
  UseMachine(kMachineId);
  EXPECT_TRUE(Clear(withFallbackKey, &clear) == -1 || clear != "secret");
}

}  // namespace
