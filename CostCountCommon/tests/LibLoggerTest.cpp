/*
 * Checks a logging facade that hands its records to a plug-in loaded at run time, here one that
 * records them. The facade passes records on only once it has a loaded plug-in, a path and a
 * level, and a failed load makes it silent again. Since the logger is one shared instance,
 * settings from an earlier initialisation persist, and the first test depends on a fresh process.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "CCMLibLogger.h"
#include "LogRecorder.h"
#include "TestEnvironment.h"

namespace {

// Runs first in its own process (ctest starts one process per test), so the logger is fresh.
TEST(LibLogger, RecordsBeforeInitAreDropped) {
  auto* logger = CCMLibLogger::getInstance();
  ASSERT_NE(logger, nullptr);
  EXPECT_FALSE(logger->IsInitialized());
  logger->WriteLog("f.c", 1, 'e', 0, "dropped");
  EXPECT_EQ(logger->writeLogByAppLogger("f.c", 1, 'e', 0, "dropped"), 0);
  // With the plug-in loaded but no path or no level yet, records are still dropped.
  logger->InitLibLogger("", "", "TEST", TEST_RECORDING_LOGGER);
  EXPECT_FALSE(logger->IsInitialized());
  logger->WriteLog("f.c", 2, 'e', 0, "dropped without path and level");
  logger->InitLibLogger("x.log", "", "TEST", TEST_RECORDING_LOGGER);
  EXPECT_FALSE(logger->IsInitialized());
  logger->WriteLog("f.c", 3, 'e', 0, "dropped without level");
  // RTLD_NOLOAD gives a handle only if the library is already loaded, so this both proves that the
  // facade loaded it and reaches the same counter.
  void* plugin = dlopen(TEST_RECORDING_LOGGER, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(plugin, nullptr) << "the logger plug-in is loaded";
  auto count = reinterpret_cast<int (*)()>(dlsym(plugin, "RecorderCount"));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count(), 0);
  // Gives back only the reference taken by the dlopen above; the facade keeps its own.
  dlclose(plugin);
  zarvet::test::LogRecorder recorder;  // initialises now
  CMLOG('e', 0, "kept");
  ASSERT_EQ(recorder.Records().size(), 1u);
  EXPECT_EQ(recorder.Records()[0].message, "kept");
}

TEST(LibLogger, SettingsBlockCarriesTheConfiguredValues) {
  zarvet::test::LogRecorder recorder("ew", "BNT");
  CMLOG('e', 7, "value=%d", 5);
  auto records = recorder.Records();
  ASSERT_EQ(records.size(), 1u);
  const auto& r = records[0];
  EXPECT_EQ(r.message, "value=5");
  EXPECT_EQ(r.level, 'e');
  EXPECT_EQ(r.code, 7u);
  // The plug-in receives this block as plain bytes, so the offsets are a contract: reordering,
  // resizing or padding a field breaks it even if both sides still compile.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&r.info);
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 0), "test.log");
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 260), "BNT");
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 388), ",");
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 391), "");
  EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 402), "ew");
  uint64_t maxsize;
  uint32_t rotation;
  // Copied because offset 466 is not a multiple of 8, so the value cannot be read in place as an
  // aligned integer. Its 8 bytes end at 474, where the next field starts.
  std::memcpy(&maxsize, bytes + 466, 8);
  std::memcpy(&rotation, bytes + 474, 4);
  EXPECT_EQ(maxsize, 12582912u);
  EXPECT_EQ(rotation, 2u);
  void* callback;
  std::memcpy(&callback, bytes + 394, 8);
  EXPECT_EQ(callback, nullptr);
}

TEST(LibLogger, LongMessageIsCutTo1023Characters) {
  zarvet::test::LogRecorder recorder;
  const std::string text(2000, 'm');
  CMLOG('e', 0, "%s", text.c_str());
  auto records = recorder.Records();
  ASSERT_EQ(records.size(), 1u);
  // 1023 characters and the terminator fill 1024 bytes; the excess is cut and the record is still
  // delivered.
  EXPECT_EQ(records[0].message, std::string(1023, 'm'));
}

TEST(LibLogger, EmptyArgumentsKeepTheStoredValues) {
  zarvet::test::LogRecorder recorder("e", "AGT");
  // Empty path and level mean "keep what is stored", so the logger stays initialised.
  CCMLibLogger::getInstance()->InitLibLogger("", "", "AGT", TEST_RECORDING_LOGGER);
  EXPECT_TRUE(CCMLibLogger::getInstance()->IsInitialized());
  EXPECT_STREQ(CCMLibLogger::getInstance()->GetSettings().path, "test.log");
  EXPECT_STREQ(CCMLibLogger::getInstance()->GetSettings().level, "e");
  // A plug-in that cannot be loaded leaves the facade silent.
  CCMLibLogger::getInstance()->InitLibLogger("x.log", "*", "AGT", "/nonexistent.plugin");
  EXPECT_FALSE(CCMLibLogger::getInstance()->IsInitialized());
}

}  // namespace
