/*
 * Runs the usage counting from start to end: ALM_Initialize reads an existing count file and asks
 * the usage bundle about its options, the set and count calls change values in memory, and
 * ALM_Terminate writes the count file and hands the values to the bundle. Success is 0 and refusal
 * is -1. Without a bundle the count file is still written, but ALM_Terminate fails and leaves the
 * handle alive, so those tests free it through End. Count files and bundles must be placed before
 * the start, as that is when they are looked at.
 */
#include <sys/stat.h>

#include <regex>

#include "AdmUtilInternal.h"
#include "AdmUtilTestSupport.h"
#include "CPCInfoManager.h"

namespace {

using admutil_test::CountFilePath;
using zarvet::test::ReadFile;
using zarvet::test::WriteFile;

class UsageCounters : public admutil_test::UsageTest {
 protected:
  ALM_HANDLE Start(const char* version = "1.0") {
    const char* counters[] = {"K", "L"};
    const char* strings[] = {"S"};
    ALM_HANDLE h = reinterpret_cast<ALM_HANDLE>(1);
    EXPECT_EQ(ALM_Initialize(&h, "App", version, counters, 2, strings, 1), 0);
    return h;
  }
  // Reads the value in memory, not the file, by casting the handle back to the manager it points
  // to. An absent key fails the test and yields 0.
  static uint32_t Count(ALM_HANDLE h, const char* key) {
    uint32_t value = 0;
    EXPECT_TRUE(static_cast<CPCInfoManager*>(h)->Collection()->countForTag(key, &value)) << key;
    return value;
  }
  // Ends the handle whatever the result (without a bundle ALM_Terminate keeps it).
  static void End(ALM_HANDLE h) { delete static_cast<CPCInfoManager*>(h); }
};

TEST_F(UsageCounters, WithoutBundleTerminateWritesTheCountFileAndKeepsTheHandle) {
  ALM_HANDLE h = Start();
  ASSERT_NE(h, nullptr);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(ALM_CountUp(h, "K"), 0);
  ALM_HANDLE kept = h;
  EXPECT_EQ(ALM_Terminate(&h), -1);
  EXPECT_EQ(h, kept);
  EXPECT_TRUE(log_.Contains("CPCInfoManager::WriteAppInfo failed in ALM_Terminate."));

  const std::string text = ReadFile(CountFilePath());
  // L and S were declared at the start but never given a value, so the file has no element for
  // them.
  EXPECT_TRUE(std::regex_search(text, std::regex("^<\\?xml version=\"1.0\" encoding=\"UTF-8\"\\?>\n<dict>\n"
                                                 "  <FirstTime>\\d{4}-\\d{2}-\\d{2}</FirstTime>\n"
                                                 "  <Version>1.0</Version>\n  <K>3</K>\n</dict>\n$")))
      << text;
  struct stat st {};
  ASSERT_EQ(stat(CountFilePath().c_str(), &st), 0);
  // Only the owner may read or write the count file.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  End(h);
}

TEST_F(UsageCounters, SecondRunKeepsTheFirstUseDateAndReadsOnlyItsKeys) {
  // The stored version 0.9 is to be replaced, the date kept, and the undeclared Other dropped. The
  // text a&amp;b must be unescaped on reading and escaped once on writing, or it would grow with
  // every run.
  ASSERT_TRUE(WriteFile(CountFilePath(),
                        "<?xml version=\"1.0\"?><dict><Version>0.9</Version><FirstTime>2001-02-03</FirstTime>"
                        "<K>70000</K><S>a&amp;b</S><Other>5</Other></dict>"));
  ALM_HANDLE h = Start();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(Count(h, "K"), 70000u);  // stored values above the cap are taken as they are
  ASSERT_EQ(ALM_CountUp(h, "K"), 0);
  EXPECT_EQ(Count(h, "K"), 65535u);  // ...and counting brings them down to it
  uint32_t other = 0;
  EXPECT_FALSE(static_cast<CPCInfoManager*>(h)->Collection()->countForTag("Other", &other));
  EXPECT_EQ(ALM_Terminate(&h), -1);
  const std::string text = ReadFile(CountFilePath());
  EXPECT_NE(text.find("<FirstTime>2001-02-03</FirstTime>"), std::string::npos) << text;
  EXPECT_NE(text.find("<Version>1.0</Version>"), std::string::npos) << text;
  EXPECT_NE(text.find("<S>a&amp;b</S>"), std::string::npos) << text;
  EXPECT_EQ(text.find("Other"), std::string::npos) << text;
  End(h);
}

// The texts are no XML, a dict without entries, one without FirstTime, and one that is not closed.
TEST_F(UsageCounters, DamagedCountFileFailsEveryStart) {
  const char* cases[] = {
      "not xml at all",
      "<dict></dict>",
      "<dict><Version>1.0</Version><K>3</K></dict>",
      "<dict><FirstTime>2001-02-03</FirstTime>",
  };
  for (const char* text : cases) {
    ASSERT_TRUE(WriteFile(CountFilePath(), text));
    // The second run shows that a failed start does not replace the damaged file with a fresh one
    // that would then be accepted.
    for (int run = 0; run < 2; ++run) {
      // The non-null start value proves that a failed call sets the handle to null itself.
      ALM_HANDLE h = reinterpret_cast<ALM_HANDLE>(1);
      const char* counters[] = {"K"};
      EXPECT_EQ(ALM_Initialize(&h, "App", "1.0", counters, 1, nullptr, 0), -1) << text;
      EXPECT_EQ(h, nullptr) << text;
    }
  }
  EXPECT_TRUE(log_.Contains("CPCInfoManager::ReadCountFile failed in ALM_Initialize."));
}

TEST_F(UsageCounters, CountersSaturateAtTheirMaximum) {
  ALM_HANDLE h = Start();
  ASSERT_EQ(ALM_SetCount(h, "K", 65535), 0);
  ASSERT_EQ(ALM_CountUp(h, "K"), 0);
  EXPECT_EQ(Count(h, "K"), 65535u);
  // Too large a value is lowered to 65535 and still reported as success.
  ASSERT_EQ(ALM_SetCount(h, "K", 70000), 0);
  EXPECT_EQ(Count(h, "K"), 65535u);
  // Here the call brings its own maximum: 9 against 5 stores 5.
  ASSERT_EQ(ALM_SetCountEx(h, "L", 9, 5, 123), 0);
  EXPECT_EQ(Count(h, "L"), 5u);
  ASSERT_EQ(ALM_CountUp(h, "New"), 0);  // any key may be counted
  EXPECT_EQ(Count(h, "New"), 1u);
  End(h);
}

TEST_F(UsageCounters, RefusedValueOperations) {
  ALM_HANDLE h = Start();
  // The calls run while the table is being built, in the order listed; the loop below only
  // compares their results. All of them share one handle, and the two valid calls at the end show
  // that the refusals left it usable.
  struct Case {
    const char* what;
    int result;
  } cases[] = {
      {"empty string value", ALM_SetString(h, "S", "")},
      {"null string value", ALM_SetString(h, "S", nullptr)},
      {"empty key", ALM_CountUp(h, "")},
      {"null key", ALM_SetCount(h, nullptr, 1)},
      {"key that is not an XML name", ALM_CountUp(h, "a b")},
      {"key starting with a digit", ALM_SetString(h, "1x", "v")},
      {"key of the first-use date", ALM_SetCount(h, "FirstTime", 1)},
      {"key of the version", ALM_SetString(h, "Version", "2.0")},
      {"value with a control character", ALM_SetString(h, "S", "a\x01")},
      {"null handle", ALM_CountUp(nullptr, "K")},
      {"null handle (set count)", ALM_SetCountEx(nullptr, "K", 1, 2, 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, -1) << c.what;
  EXPECT_TRUE(log_.Contains("NULL pointer received in ALM_SetCount."));
  EXPECT_TRUE(log_.Contains("CPCInfoManager::SetString failed in ALM_SetString."));
  EXPECT_EQ(ALM_SetString(h, "S", "ok"), 0);
  EXPECT_EQ(ALM_CountUp(h, "Ok-1.x"), 0);
  End(h);
}

TEST_F(UsageCounters, RefusedStarts) {
  const char* counters[] = {"K"};
  struct Case {
    const char* what;
    const char* app;
    const char* const* keys;
    int count;
  } cases[] = {
      {"null application name", nullptr, counters, 1},
      {"application name that leaves the count folder", "../App", counters, 1},
      {"application name that is a dot entry", "..", counters, 1},
      {"missing key array", "App", nullptr, 1},
      {"negative key count", "App", counters, -1},
  };
  for (const auto& c : cases) {
    // Again a non-null value, so that the null check afterwards has something to prove.
    ALM_HANDLE h = reinterpret_cast<ALM_HANDLE>(1);
    EXPECT_EQ(ALM_Initialize(&h, c.app, "1.0", c.keys, c.count, nullptr, 0), -1) << c.what;
    EXPECT_EQ(h, nullptr) << c.what;
  }
  EXPECT_EQ(ALM_Initialize(nullptr, "App", "1.0", counters, 1, nullptr, 0), -1);
  EXPECT_TRUE(log_.Contains("ALM_Initialize: invalid parameter."));
  // From the PCINFO folder, "../App" would have led to this path one level up.
  EXPECT_FALSE(admbase::pathExists((zarvet::test::Root() + "/xdg-cache/Quorix/App.ctr").c_str()));
}

TEST_F(UsageCounters, TerminateRefusesNullPointers) {
  EXPECT_EQ(ALM_Terminate(nullptr), -1);
  ALM_HANDLE h = nullptr;
  EXPECT_EQ(ALM_Terminate(&h), -1);
  EXPECT_TRUE(log_.Contains("NULL pointer received in ALM_Terminate."));
  EXPECT_TRUE(log_.Contains("NULL pointer is pointed from double pointer in ALM_Terminate."));
}

// Unusable names in the key list do not fail the start; the valid K beside them is still read as
// 4.
TEST_F(UsageCounters, KeysThatAreNotXmlNamesAreNotReadBack) {
  ASSERT_TRUE(WriteFile(CountFilePath(), "<dict><FirstTime>2001-02-03</FirstTime><K>4</K></dict>"));
  const char* counters[] = {"K", "bad key", "\xff"};
  ALM_HANDLE h = nullptr;
  ASSERT_EQ(ALM_Initialize(&h, "App", nullptr, counters, 3, nullptr, 0), 0);
  EXPECT_EQ(Count(h, "K"), 4u);
  EXPECT_EQ(ALM_Terminate(&h), -1);
  const std::string text = ReadFile(CountFilePath());
  EXPECT_NE(text.find("<Version></Version>"), std::string::npos) << text;  // no version given
  ALM_HANDLE again = nullptr;  // the file written stays readable
  EXPECT_EQ(ALM_Initialize(&again, "App", nullptr, counters, 3, nullptr, 0), 0);
  End(h);
  End(again);
}

TEST_F(UsageCounters, AcceptingBundleReceivesTheApplicationInformation) {
  admutil_test::PlaceBundle("acceptingbundle");
  admutil_test::AcceptingBundle bundle;
  ASSERT_NE(bundle.module, nullptr);
  // Set before the start, because the start passes the mask to isSupported; the same value must
  // arrive again with the write.
  OptionMask = 0x21;
  ALM_HANDLE h = Start();
  ASSERT_NE(h, nullptr);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(ALM_CountUp(h, "K"), 0);
  // 0xABCDE is above the cap, so 65535 is stored and the bundle sees FFFF: its counts are four
  // hexadecimal digits.
  ASSERT_EQ(ALM_SetCount(h, "L", 0xABCDE), 0);
  ASSERT_EQ(ALM_SetString(h, "S", "x<&\"y"), 0);
  EXPECT_EQ(ALM_Terminate(&h), 0);
  EXPECT_EQ(h, nullptr);
  // Writes also fills the contents, name and option fields, so it has to come before the checks
  // that read them.
  ASSERT_EQ(bundle.Writes(), 1);
  // The date's own form is checked against the count file above.
  const std::string date = PCInfoCollection::currentDateString();
  EXPECT_EQ(bundle.contents, "<Application NAME=\"App\"><FirstTime>" + date +
                                 "</FirstTime><Version>1.0</Version><K>0003</K><L>FFFF</L>"
                                 "<S>x&lt;&amp;&quot;y</S></Application>");
  EXPECT_EQ(bundle.name, "App");
  EXPECT_EQ(bundle.supportedOptions, 0x21u);
  EXPECT_EQ(bundle.writeOptions, 0x21u);
  EXPECT_NE(ReadFile(CountFilePath()).find("<K>3</K>"), std::string::npos);
}

// A bundle that is found but refuses the options fails the start, whereas an absent one does not.
TEST_F(UsageCounters, BundleRefusingTheOptionsFailsTheStart) {
  admutil_test::PlaceBundle("refusingbundle");
  const char* counters[] = {"K"};
  ALM_HANDLE h = reinterpret_cast<ALM_HANDLE>(1);
  EXPECT_EQ(ALM_Initialize(&h, "App", "1.0", counters, 1, nullptr, 0), -1);
  EXPECT_EQ(h, nullptr);
  EXPECT_TRUE(log_.Contains("CPCInfoManager::Init failed in ALM_Initialize."));
}

TEST_F(UsageCounters, BundleOthersMayWriteIsNotLoaded) {
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(admutil_test::BundlePath()).parent_path());
  fs::copy_file(TEST_PLUGINS_DIR "/refusingbundle.so", admutil_test::BundlePath());
  // Group write permission is what rules the bundle out.
  chmod(admutil_test::BundlePath().c_str(), 0775);
  ALM_HANDLE h = nullptr;
  EXPECT_EQ(ALM_Initialize(&h, "App", "1.0", nullptr, 0, nullptr, 0), 0);  // as if absent
  EXPECT_TRUE(log_.Contains("is not ours alone; not loaded."));
  End(h);
}

}  // namespace
