/*
 * Checks the encryption of job-log records and the hints that tell a reader how to decrypt them.
 * The key depends on the device text and on a key row; kwdatakey7 announces cipher mode and row,
 * and kwdatakey8 is a hash that must match them. The local Encrypt and Decrypt wrap the library
 * calls, and fixed vectors tie the result to OpenSSL. Further tests cover spellings of the device,
 * bad hints, buffer sizes, and reads that follow one another with different keys.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ZephsecTestSupport.h"

namespace {

const uint32_t kApp = zephsecJoblogAppId();

// The job id has to stay first, because a test below removes it by position. Job id and
// description are the same values the tests use when they let the library announce parameters.
IVSEC_KV_VECTOR Hints(const std::string& key7 = vectors::kKwdatakey7, const std::string& key8 = vectors::kKwdatakey8) {
  return {{"zeph:jobID", "J-7"}, {"zeph:job_description", "JD-1"}, {"vcn:kwdatakey7", key7}, {"vcn:kwdatakey8", key8}};
}

uint32_t Decrypt(const std::vector<uint8_t>& record, const char* device, const IVSEC_KV_VECTOR& hints,
                 std::string* plain) {
  KvArray kv(hints);
  tag_zephsec_byte_stream_t view = View(record);
  std::vector<char> buffer(record.size() + 1);
  uint64_t size = buffer.size();
  const uint32_t result = zephsecDecrypt(kApp, &view, device, kv.get(), kv.count(), buffer.data(), &size);
  // On success size counts the NUL, so the text is one shorter. On failure the caller's string is
  // left untouched.
  if (result == 0) plain->assign(buffer.data(), size - 1);
  return result;
}

std::vector<uint8_t> Encrypt(const std::vector<uint8_t>& plain, const char* device, uint32_t mode, uint32_t row) {
  tag_zephsec_byte_stream_t view = View(plain);
  // The order is fixed: cipher mode first, key row second.
  const uint32_t values[2] = {mode, row};
  tag_zephsec_byte_stream_t out{};
  EXPECT_EQ(zephsecEncrypt(kApp, &view, device, values, 2, &out), 0u);
  // Copied before the free, as the library hands over a malloc buffer that belongs to the caller.
  std::vector<uint8_t> cipher(out.data, out.data + out.size);
  std::free(out.data);
  return cipher;
}

TEST(RecordCipher, MatchesOpensslOnTheSameBytes) {
  const auto plain = FromHexText(vectors::kPlainHex);
  EXPECT_EQ(Encrypt(plain, "001ba9123456", 4, 9), FromHexText(vectors::kCipherHex));
  std::string decrypted;
  ASSERT_EQ(Decrypt(FromHexText(vectors::kCipherHex), "001ba9123456", Hints(), &decrypted), 0u);
  EXPECT_EQ(decrypted, std::string(plain.begin(), plain.end()));
}

TEST(RecordCipher, EverySpellingOfTheMacGivesTheSameKey) {
  // Encrypted with colons and capitals, then read with no separators, with dashes and with mixed
  // case. Separators and case must therefore drop out before the key is made.
  const auto cipher = Encrypt(FromHexText(vectors::kPlainHex), "00:1B:A9:12:34:56", 4, 9);
  for (const char* device : {"001ba9123456", "00-1b-a9-12-34-56", "00:1b:A9:12:34:56"}) {
    std::string plain;
    ASSERT_EQ(Decrypt(cipher, device, Hints(), &plain), 0u) << device;
    EXPECT_EQ(plain.substr(0, 7), "JobName") << device;
  }
}

TEST(RecordCipher, TextAfterAnEqualsSignIsTheKeyAsWritten) {
  const std::vector<uint8_t> plain{'r', 'e', 'c'};
  // Only the part after "=" enters the key, which is why "serial=" and "other=" can stand for each
  // other.
  const auto cipher = Encrypt(plain, "serial=AB:cd", 4, 9);
  std::string decrypted;
  EXPECT_EQ(Decrypt(cipher, "other=AB:cd", Hints(), &decrypted), 0u);
  EXPECT_EQ(decrypted, "rec");
  // Lowering or stripping the text after "=" would make these agree.
  EXPECT_NE(cipher, Encrypt(plain, "serial=abcd", 4, 9));
}

TEST(RecordCipher, BadHintsAreRefused) {
  const auto cipher = FromHexText(vectors::kCipherHex);
  // Drops zeph:jobID, the first pair that Hints returns.
  IVSEC_KV_VECTOR noJobId = Hints();
  noJobId.erase(noJobId.begin());
  std::string upper8 = vectors::kKwdatakey8;
  for (auto& c : upper8) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // A key row of 0x10 with its own matching hash, made by the printer-side function.
  KvArray job(IVSEC_KV_VECTOR{{"zeph:job_description", "JD-1"}, {"zeph:jobID", "J-7"}});
  // One past the last row, 15. The creating function announces it without complaint; the refusal
  // comes from the decrypting side.
  const uint32_t row16[2] = {4, 0x10};
  KvArray announced;
  ASSERT_EQ(zephsecCreateEncryptionParamKv(kApp, row16, 2, job.get(), job.count(), announced.out(), announced.outCount()), 0u);
  const uint32_t mode5[2] = {5, 9};
  KvArray mode5Announced;
  ASSERT_EQ(zephsecCreateEncryptionParamKv(kApp, mode5, 2, job.get(), job.count(), mode5Announced.out(),
                                           mode5Announced.outCount()),
            0u);
  // Code 7 means the hints are malformed or do not match their hash, 5 that they match but name an
  // unsupported mode or row. The two cases with code 5 need a valid hash, or they would stop at 7.
  // "0000000400000008" says mode 4, row 8, and does not fit the hash made for row 9.
  struct Case {
    const char* what;
    IVSEC_KV_VECTOR hints;
    uint32_t code;
  } cases[] = {
      {"15-character kwdatakey7", Hints(std::string(vectors::kKwdatakey7).substr(1)), 7},
      {"kwdatakey8 differing in case", Hints(vectors::kKwdatakey7, upper8), 7},
      {"kwdatakey8 of other parameters", Hints("0000000400000008"), 7},
      {"key row 0x10", Hints(announced.value("vcn:kwdatakey7"), announced.value("vcn:kwdatakey8")), 5},
      {"cipher mode 5", Hints(mode5Announced.value("vcn:kwdatakey7"), mode5Announced.value("vcn:kwdatakey8")), 5},
      {"no job id", noJobId, 3},
      {"wrong device key", Hints(), 8},
  };
  for (const auto& c : cases) {
    std::string plain;
    // The device is chosen by the label, so renaming that case would silently give it the right
    // key. The wrong device differs in the last digit only.
    const char* device = std::string(c.what) == "wrong device key" ? "001ba9123457" : "001ba9123456";
    EXPECT_EQ(Decrypt(cipher, device, c.hints, &plain), c.code) << c.what;
  }
}

TEST(RecordCipher, ModeZeroReturnsTheDataWithANul) {
  KvArray job(IVSEC_KV_VECTOR{{"zeph:job_description", "JD-1"}, {"zeph:jobID", "J-7"}});
  const uint32_t clear[2] = {0, 9};
  KvArray announced;
  ASSERT_EQ(zephsecCreateEncryptionParamKv(kApp, clear, 2, job.get(), job.count(), announced.out(), announced.outCount()), 0u);
  // Eight digits for the mode and eight for the row: mode 0, row 9.
  EXPECT_EQ(announced.value("vcn:kwdatakey7"), "0000000000000009");
  KvArray hints(Hints(announced.value("vcn:kwdatakey7"), announced.value("vcn:kwdatakey8")));
  const std::vector<uint8_t> data{'a', 'b', 'c'};
  tag_zephsec_byte_stream_t view = View(data);
  char buffer[8];
  // The filler proves that the NUL was written by the call and was not there before. Three bytes
  // of data give a size of 4.
  std::memset(buffer, 'x', sizeof buffer);
  uint64_t size = sizeof buffer;
  ASSERT_EQ(zephsecDecrypt(kApp, &view, "001ba9123456", hints.get(), hints.count(), buffer, &size), 0u);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(std::string(buffer, 4), std::string("abc\0", 4));
}

TEST(RecordCipher, SmallBufferReportsTheNeededSize) {
  KvArray hints(Hints());
  const auto cipher = FromHexText(vectors::kCipherHex);
  tag_zephsec_byte_stream_t view = View(cipher);
  const size_t plainSize = FromHexText(vectors::kPlainHex).size();
  char buffer[16];
  uint64_t size = sizeof buffer;
  EXPECT_EQ(zephsecDecrypt(kApp, &view, "001ba9123456", hints.get(), hints.count(), buffer, &size), 2u);
  // The size reported is the exact length of the text plus the NUL, not the larger length of the
  // encrypted record.
  EXPECT_EQ(size, plainSize + 1);
  // A null buffer with size 0 asks for the needed size without decrypting into anything.
  size = 0;
  EXPECT_EQ(zephsecDecrypt(kApp, &view, "001ba9123456", hints.get(), hints.count(), nullptr, &size), 2u);
  EXPECT_EQ(size, plainSize + 1);
  tag_zephsec_byte_stream_t empty{};
  // A record without data is an error of its own and not an empty text.
  EXPECT_EQ(zephsecDecrypt(kApp, &empty, "001ba9123456", hints.get(), hints.count(), buffer, &size), 6u);
}

// One process reads fetches of several printers and key rows one after the other, in buffers with
// and without room for the cipher's last block: each record is read with its own key and hints,
// never with what an earlier record left behind.
TEST(RecordCipher, EachRecordIsReadWithItsOwnKeyAndHintsWhateverCameBefore) {
  KvArray job(IVSEC_KV_VECTOR{{"zeph:job_description", "JD-1"}, {"zeph:jobID", "J-7"}});
  auto hintsFor = [&](uint32_t row) {
    const uint32_t values[2] = {4, row};
    KvArray announced;
    EXPECT_EQ(zephsecCreateEncryptionParamKv(kApp, values, 2, job.get(), job.count(), announced.out(),
                                             announced.outCount()),
              0u);
    return Hints(announced.value("vcn:kwdatakey7"), announced.value("vcn:kwdatakey8"));
  };
  const std::vector<uint8_t> text{'p', 'o', 's', 't', 'e', 'r', ',', '3'};
  const auto first = Encrypt(text, "001ba9123456", 4, 9);
  const auto second = Encrypt(text, "001ba9654321", 4, 3);
  // The order of the steps is the test. Step 2 reads the first record with the other printer's key
  // just after the right key worked, and must still fail with 8. Step 4 has the right printer but
  // row 3, which step 3 has just used. The last two steps show that the failures in between did no
  // harm to either key.
  struct Step {
    const std::vector<uint8_t>* record;
    const char* device;
    uint32_t row;
    uint32_t code;
  } steps[] = {
      {&first, "001ba9123456", 9, 0},  {&first, "001ba9654321", 9, 8}, {&second, "001ba9654321", 3, 0},
      {&first, "001ba9123456", 3, 8},  {&second, "001ba9654321", 9, 8}, {&first, "001ba9123456", 9, 0},
      {&second, "001ba9654321", 3, 0},
  };
  // With 1 the buffer holds the record's length plus the NUL; with 17 there are 16 bytes more.
  // Both must give the same results.
  for (size_t room : {size_t{1}, size_t{17}}) {
    for (const auto& step : steps) {
      const std::string what = std::string(step.device) + " row " + std::to_string(step.row) + " room " +
                               std::to_string(room);
      KvArray kv(hintsFor(step.row));
      tag_zephsec_byte_stream_t view = View(*step.record);
      std::vector<char> buffer(step.record->size() + room, 'x');
      uint64_t size = buffer.size();
      ASSERT_EQ(zephsecDecrypt(kApp, &view, step.device, kv.get(), kv.count(), buffer.data(), &size), step.code)
          << what;
      if (step.code != 0) continue;
      ASSERT_EQ(size, text.size() + 1) << what;
      EXPECT_EQ(std::string(buffer.data(), size), std::string(text.begin(), text.end()) + '\0') << what;
      // Encrypting between reads leaves the next read as it was.
      EXPECT_EQ(Encrypt(text, step.device, 4, step.row), *step.record) << what;
    }
  }
}

TEST(EncryptionParams, AnnouncedParametersMatchTheVectors) {
  uint32_t values[2];
  // Goes in as the room in values and comes back as the number needed. The first call has room for
  // one, returns 2 and sets count to 2, so the next call succeeds without setting it again.
  uint32_t count = 1;
  EXPECT_EQ(zephsecGetEncryptionParam(kApp, 0x10000, values, &count), 2u);
  EXPECT_EQ(count, 2u);
  ASSERT_EQ(zephsecGetEncryptionParam(kApp, 0x10000, values, &count), 0u);
  KvArray job(IVSEC_KV_VECTOR{{"zeph:job_description", "JD-1"}, {"zeph:jobID", "J-7"}});
  KvArray announced;
  ASSERT_EQ(zephsecCreateEncryptionParamKv(kApp, values, 2, job.get(), job.count(), announced.out(), announced.outCount()), 0u);
  EXPECT_EQ(announced.value("vcn:kwdatakey7"), vectors::kKwdatakey7);
  EXPECT_EQ(announced.value("vcn:kwdatakey8"), vectors::kKwdatakey8);
  ASSERT_EQ(zephsecGetEncryptionParam(kApp, 0x10001, values, &count), 0u);
  // Row 15 is the highest the decrypting side takes; a larger one would be announced but refused
  // with 5 when read.
  EXPECT_LE(values[1], 15u);
  // An unknown selector and an unknown application are both refused with 5.
  EXPECT_EQ(zephsecGetEncryptionParam(kApp, 0x10002, values, &count), 5u);
  EXPECT_EQ(zephsecGetEncryptionParam(0x1234, 0x10000, values, &count), 5u);
}

}  // namespace
