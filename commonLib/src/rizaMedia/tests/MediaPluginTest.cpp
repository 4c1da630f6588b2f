/*
 * Checks the media plug-in under load and then as a built library. The first two tests call the
 * read functions directly, a thousand times in a row and from four threads, and pair each
 * successful read with its release. The last two work on the library named by TEST_MEDIA_PLUGIN:
 * one compares its exported symbols with a fixed list and reads its language table by byte
 * offsets, the other loads it and reads a file through the function pointers it finds. In both,
 * whatever came from the library has to be used and released before dlclose.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "MediaTestSupport.h"
#include "PluginSymbols.h"

namespace {

using media_test::HmnXml;
using media_test::PopHeaderParams;
using media_test::PopHeaderXml;
using media_test::WriteFile;

class MediaPlugin : public media_test::MediaTest {};

TEST_F(MediaPlugin, ThousandCallsInARowWhileAnotherBindingKeepsTheParser) {
  // probe_ holds the parser loaded the whole time, as the core's own binding does.
  std::string pop = WriteFile("pop.xml", PopHeaderXml(PopHeaderParams({{"P1", "ON", "1a2b"}, {"P2", "OFF", "1"}})));
  std::string hmn = WriteFile("hmn.xml", HmnXml({{"EN", "Plain Paper", {{"EN", "Plain"}}}}));
  // Both records are released within the round that read them, so memory stays level and the loop
  // tests repeated calls, not a growing pile of records. ASSERT stops at the first failure, and
  // the message names the round.
  for (int i = 0; i < 1000; ++i) {
    popHeader* header = nullptr;
    ASSERT_EQ(ReadPopHeaderFile(pop.c_str(), &header), 0u) << "call " << i;
    ASSERT_EQ(ReleasePopHeaderData(header), 0u);
    hmnData* names = nullptr;
    ASSERT_EQ(ReadHmnFile(hmn.c_str(), &names), 0u) << "call " << i;
    ASSERT_EQ(ReleaseHmnData(names), 0u);
  }
}

TEST_F(MediaPlugin, CallsOnSeveralThreadsAreIndependent) {
  std::string pop = WriteFile("pop.xml", PopHeaderXml(PopHeaderParams({{"P1", "ON", "1a2b"}})));
  std::vector<std::thread> threads;
  // One counter per thread: a thread writes only to its own slot, so no lock is needed, and the
  // slots are read after join.
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    // The index is captured by value because the loop changes it while threads are already
    // running. The rest is captured by reference and outlives the threads, since they are joined
    // before the test ends. Failures are counted here because an ASSERT in the lambda would leave
    // only the lambda.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        popHeader* header = nullptr;
        // The order matters: if the read fails, the || skips the release, so a header that was not
        // handed out is not passed on.
        if (ReadPopHeaderFile(pop.c_str(), &header) != 0 || ReleasePopHeaderData(header) != 0) ++failures[t];
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

using zarvet::test::DefinedDynamicSymbols;

// The comparison is for equality, so a helper that becomes visible by accident fails the test just
// as a lost function does. A new exported function has to be added to this list.
TEST_F(MediaPlugin, StagedPluginExportsOnlyItsInterface) {
  // Like every plug-in built on the protocol library, it also exports the library's KNOWN_TAGS_ORDER.
  EXPECT_EQ(DefinedDynamicSymbols(TEST_MEDIA_PLUGIN),
            (std::set<std::string>{"KNOWN_TAGS_ORDER", "ReadPopHeaderFile", "ReleasePopHeaderData", "WritePopHeaderFile", "ReadHmnFile",
                                   "ReleaseHmnData", "ReadHmnFile2", "ReleaseHmnData2", "WriteHmnFile",
                                   "hmnLanguageTable", "ReceivePopHeader", "ReceiveHMNFile", "ReceiveHMIFile",
                                   "ReceiveMiniPOP", "ReceiveMitFile", "ReceiveIccProfile", "ReceiveLFAdjustResult",
                                   "ReceiveBaseMediaDistinctionResult", "ReceiveMitMapFile",
                                   "ReceiveCreateCalibTargetResult", "ReceiveCalibrationInfo", "ReleaseCalibrationInfo",
                                   "ReceiveCalibrationLinkGroup", "ReceiveConversionGroup", "ReceiveMitFormatVersion",
                                   "ReceiveCapMediaInfo", "ReleaseCapMediaInfo", "GetAvailableOperationFormat",
                                   "ReleaseAvailableOperationFormat", "SendMediaData", "SendTempMediaData",
                                   "SendPopHeader", "DeleteMedia", "SendMediaDataList",
                                   "ReadMitFile", "WriteMitFile", "ReleaseMitData", "ReadHmiFile", "ReleaseHmiData",
                                   "ConvertHmiMediumCategory", "ReadDefaultPrintQuality", "WriteHmiFile",
                                   "ReadHmiFileEx", "ReleaseHmiDataEx",
                                   "ReadMiniPOPInfo", "ReleaseMiniPopInfo", "ReleaseMiniPopInfoEx", "SpreadMiniPOP",
                                   "ArchiveMiniPOP", "ReadArchivedPaths", "ReleaseArchivedPaths",
                                   "SortFileOrderOnMiniPOP", "CompressMiniPOP", "UncompressMiniPOP",
                                   "ReceiveMediaQualityParamFiles", "SearchFileInMediaQualityParamFiles"}));
  // RTLD_NOW resolves the undefined functions at once, so a missing dependency fails here and not
  // at a later call. RTLD_LOCAL keeps the library's symbols out of the global lookup, which is why
  // they are fetched through the handle.
  void* module = dlopen(TEST_MEDIA_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  // The table's entries: code pointer at 0, bit at 8, 12 bytes each.
  const unsigned char* table = static_cast<const unsigned char*>(dlsym(module, "hmnLanguageTable"));
  ASSERT_NE(table, nullptr);
  // Entry 19 starts at byte 12 * 19 = 228, and its bit lies at 236. As 228 is not a multiple of 8,
  // the entries are packed without padding, and an ordinary struct of a pointer and a 32-bit
  // number would have a different stride. The bit is 1 shifted left by the index: 1 << 19 =
  // 0x80000.
  EXPECT_STREQ(media_test::At<const char*>(table, 12 * 19), "KO");
  EXPECT_EQ(media_test::At<uint32_t>(table, 12 * 19 + 8), 0x80000u);
  dlclose(module);
}

TEST_F(MediaPlugin, StagedPluginFindsTheStagedParserBesideIt) {
  // The staged plug-in looks beside its own bundle, not into this test's plug-in folder.
  PlaceParser("");
  void* module = dlopen(TEST_MEDIA_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto read = reinterpret_cast<RIZAMEDIA_READPOPHEADERFILE>(dlsym(module, "ReadPopHeaderFile"));
  auto release = reinterpret_cast<RIZAMEDIA_RELEASEPOPHEADERDATA>(dlsym(module, "ReleasePopHeaderData"));
  // dlsym returns null for an unknown name, so both pointers are checked before the first call
  // through them.
  ASSERT_TRUE(read && release);
  std::string pop = WriteFile("pop.xml", PopHeaderXml(PopHeaderParams({{"P1", "ON", "1a2b"}})));
  popHeader* header = nullptr;
  EXPECT_EQ(read(pop.c_str(), &header), 0u);
  EXPECT_EQ(media_test::Val(header->paperTypeCount), 1u);
  // The release has to come before dlclose, because its code lives in the library that is about to
  // be unloaded.
  EXPECT_EQ(release(header), 0u);
  dlclose(module);
}

}  // namespace
