// Receive operations against the simulated printer over TCP.
#include <filesystem>
#include <thread>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "MediaSimTestSupport.h"

namespace {

using namespace media_test;
namespace fs = std::filesystem;

// The tests share one pattern: Hold stores what the simulated printer will send, Config gives the
// settings for the call, Out names a local path, and Sent returns the commands the printer has
// received. Sent keeps adding up within a test, so later checks use running totals or the last
// command.
class MediaReceive : public MediaSimTest {};

// Builds a pattern that repeats after 50 bytes. Starting from 'A' it runs up to 'r' and begins
// again. Starting from 'a' it passes 127 at index 31, so such files also hold bytes outside ASCII.
// Different seeds and lengths make files easy to tell apart.
std::string Bytes(size_t n, char seed) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += static_cast<char>(seed + i % 50);
  return out;
}

TEST_F(MediaReceive, PopHeaderIsAskedWithoutTempBufferAndSavedAsAReadableFile) {
  Hold("pop_header.xml", PopHeaderParams({{"PT001", "ON", "1A2B"}, {"PT002", "off", "FF"}}));
  const _tagRizaConfig config = Config();
  const std::string path = Out("pop.xml");
  // The last argument decides what is sent as zeph:temp_buffer: false gives OFF, and true, used
  // further down, gives ON. The saved file is then read back with ReadPopHeaderFile, where the
  // checksum "FF" is taken as a hex number.
  ASSERT_EQ(ReceivePopHeader(&config, path.c_str(), false), 0u);
  std::vector<SimCommand> sent = Sent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].operation, "GetCapability");
  EXPECT_EQ(sent[0].Param("zeph:format"), "pop_header");
  EXPECT_EQ(sent[0].Param("zeph:temp_buffer"), "OFF");
  PopHeaderRecord header;
  ASSERT_EQ(ReadPopHeaderFile(path.c_str(), &header.p), 0u);
  ASSERT_EQ(Val(header.p->paperTypeCount), 2u);
  EXPECT_STREQ(header.p->paperTypes[0].id, "PT001");
  EXPECT_EQ(Val(header.p->paperTypes[1].checksum), 0xFFu);
  EXPECT_EQ(Val(header.p->productId), 0x408u);

  ASSERT_EQ(ReceivePopHeader(&config, Out("pop2.xml").c_str(), true), 0u);
  EXPECT_EQ(Sent().back().Param("zeph:temp_buffer"), "ON");
}

TEST_F(MediaReceive, PrinterWithoutThePopHeaderGives3009WhateverTheCase) {
  const _tagRizaConfig config = Config();
  for (const char* detail : {"notfoundfile", "NotFoundFile"}) {
    // Switch changes the simulator's settings between calls, so the next request already gets the
    // new error detail. Both spellings must lead to 3009, and no file may be left at the path.
    Switch([&](SimMediaConfig& m) { m.popHeaderDetail = detail; });
    const std::string path = Out(std::string("pop-") + detail);
    EXPECT_EQ(ReceivePopHeader(&config, path.c_str(), false), 3009u) << detail;
    EXPECT_FALSE(fs::exists(path));
  }
  Switch([&](SimMediaConfig& m) { m.popHeaderDetail = "ParameterError"; });
  const uint32_t other = ReceivePopHeader(&config, Out("pop-other").c_str(), false);
  // Another detail must still fail, but not with 3009, so callers can take that code as "the
  // printer has no such file".
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, 3009u);
}

// Without a media folder the printer still names the paper types of its built-in header, so that
// the suite can list and price them.
TEST_F(MediaReceive, BuiltInPaperTypesHaveNamesAndOthersNone) {
  Switch([](SimMediaConfig& m) { m.folder.clear(); });
  const _tagRizaConfig config = Config();
  struct Case {
    const char* paperType;
    const char* english;  // null: the printer has no file
  } cases[] = {{"PT001", "Plain Paper"}, {"PT002", "Glossy Photo Paper"}, {"PT003", nullptr}};
  for (const Case& c : cases) {
    const std::string path = Out(std::string("hmn-") + c.paperType);
    const uint32_t rc = ReceiveHMNFile(&config, path.c_str(), c.paperType);
    // For a paper type outside the built-in header any error will do. The loop goes on without
    // reading, as there is no file to read.
    if (!c.english) {
      EXPECT_NE(rc, 0u) << c.paperType;
      continue;
    }
    ASSERT_EQ(rc, 0u) << c.paperType;
    HmnRecord names;
    ASSERT_EQ(ReadHmnFile(path.c_str(), &names.p), 0u) << ReadFile(path);
    // The names are read by byte offset, 16 for English and 8 for Japanese. Both slots are
    // expected to hold the same English text.
    EXPECT_STREQ(At<const char*>(names.p, 16), c.english) << "the English slot";
    EXPECT_STREQ(At<const char*>(names.p, 8), c.english) << "the Japanese slot";
  }
}

TEST_F(MediaReceive, MediaNameChunksAreJoinedIntoOneFile) {
  const std::string hmn = Bytes(128, 'A');
  Hold("X1/media_name", hmn);
  const _tagRizaConfig config = Config();
  const std::string path = Out("hmn");
  // "X1" itself is not sent as the paper type. The request carries the fixed custom type in
  // zeph:papertype and "X1" in zeph:custom_papertype. One command is enough for both chunks, since
  // the rest of the data belongs to the same answer.
  ASSERT_EQ(ReceiveHMNFile(&config, path.c_str(), "X1"), 0u);
  std::vector<SimCommand> data = Sent("ReceiveData");
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data[0].Param("zeph:format"), "media_name");
  EXPECT_EQ(data[0].Param("zeph:papertype"), "custom-media-type-quorix-custom");
  EXPECT_EQ(data[0].Param("zeph:custom_papertype"), "X1");
  // chunkSize 100: the printer answered 100 and 28 bytes.
  EXPECT_EQ(ReadFile(path), hmn);
}

TEST_F(MediaReceive, HmiSearchStopsAtTheFirstFileThePrinterHolds) {
  Hold("P3/hmi3", "third");
  const _tagRizaConfig config = Config();
  const std::string path = Out("hmi");
  // The number 0 means a search: hmi1, hmi2 and so on are requested one after another until the
  // printer has one. As hmi3 is held, the fourth is not asked for.
  ASSERT_EQ(ReceiveHMIFile(&config, path.c_str(), "P3", 0), 0u);
  std::vector<std::string> formats;
  for (const SimCommand& c : Sent("ReceiveData")) formats.push_back(c.Param("zeph:format"));
  EXPECT_EQ(formats, (std::vector<std::string>{"hmi1", "hmi2", "hmi3"}));
  EXPECT_EQ(ReadFile(path), "third");
}

TEST_F(MediaReceive, HmiSearchOverNoFileTriesFourAndGivesTheLastCode) {
  const _tagRizaConfig config = Config();
  const std::string path = Out("hmi-none");
  // The printer's NG answer fails the sequence with 1.
  EXPECT_EQ(ReceiveHMIFile(&config, path.c_str(), "P9", 0), 1u);
  EXPECT_EQ(Sent("ReceiveData").size(), 4u);
  EXPECT_EQ(Sent("ReceiveData").back().Param("zeph:format"), "hmi4");
  EXPECT_FALSE(fs::exists(path));
  // A number of its own is tried once.
  EXPECT_EQ(ReceiveHMIFile(&config, path.c_str(), "P9", 2), 1u);
  // The four commands of the search are still in the list, so a single further request makes five.
  EXPECT_EQ(Sent("ReceiveData").size(), 5u);

  // Only the last number is held, and what it sends cannot be written: its code, not the first
  // failure's, is the answer.
  Hold("P8/hmi4", "fourth");
  // The target's folder does not exist, so writing fails with 3001. The first three tries fail at
  // the printer and only the fourth gets as far as the file. Its four requests bring the total
  // from five to nine.
  EXPECT_EQ(ReceiveHMIFile(&config, (Out("no-folder") + "/hmi").c_str(), "P8", 0), 3001u);
  EXPECT_EQ(Sent("ReceiveData").size(), 9u);
}

// One row of the table below: what the printer holds, what must be in the request, and the call to
// make.
struct FileCase {
  const char* name;
  std::string held;  // media-folder file
  const char* format;
  const char* paperType;  // sent as zeph:custom_papertype, or null
  // A plain function pointer is enough, because lambdas that capture nothing convert to it.
  // Operations that take only the settings and a path are entered directly; the others are wrapped
  // to supply a paper type or profile name.
  uint32_t (*receive)(const _tagRizaConfig*, const char* path);
};

TEST_F(MediaReceive, EachFileOperationAsksForItsFormatAndWritesWhatThePrinterSent) {
  const FileCase cases[] = {
      {"MiniPOP", "PT7/media_unique_block", "media_unique_block", "PT7",
       [](const _tagRizaConfig* c, const char* p) { return ReceiveMiniPOP(c, p, "PT7"); }},
      {"MIT", "PT7/mit", "mit", "PT7", [](const _tagRizaConfig* c, const char* p) { return ReceiveMitFile(c, p, "PT7"); }},
      {"ICC", "PT7/icc_profile/glossy.icc", "icc_profile", "PT7",
       [](const _tagRizaConfig* c, const char* p) { return ReceiveIccProfile(c, p, "PT7", "glossy.icc"); }},
      {"LF adjust", "lf_adjust", "lf_adjust", nullptr, ReceiveLFAdjustResult},
      {"distinction", "auto_distinction", "auto_distinction", nullptr, ReceiveBaseMediaDistinctionResult},
      {"MIT map", "mit_map", "mit_map", nullptr, ReceiveMitMapFile},
  };
  const _tagRizaConfig config = Config();
  char seed = 'a';
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The seed also sets the length: 'a' is 97, so the first file has 247 bytes and the next 248.
    // Content and size thus differ from row to row, and a file left over from another row would
    // not match.
    const std::string bytes = Bytes(150 + seed, seed);
    ++seed;
    Hold(c.held, bytes);
    const std::string path = Out(std::string("file-") + c.format);
    ASSERT_EQ(c.receive(&config, path.c_str()), 0u);
    const SimCommand sent = Sent("ReceiveData").back();
    EXPECT_EQ(sent.Param("zeph:format"), c.format);
    // Param gives an empty string for a parameter that was not sent, so it cannot tell absent from
    // empty. The Has check on the next line settles that.
    EXPECT_EQ(sent.Param("zeph:custom_papertype"), c.paperType ? c.paperType : "");
    EXPECT_EQ(sent.Has("zeph:papertype"), c.paperType != nullptr);
    EXPECT_EQ(ReadFile(path), bytes);
  }
  EXPECT_EQ(Sent("ReceiveData").back().Param("zeph:icc_name"), "");
  // Index 2 is the ICC row, because the commands are listed in the order of the table. The last
  // command, for the MIT map, has no profile name.
  EXPECT_EQ(Sent("ReceiveData")[2].Param("zeph:icc_name"), "glossy.icc");
}

TEST_F(MediaReceive, IccProfileNeverReplacesAnExistingFile) {
  Hold("PT7/icc_profile/a.icc", "profile");
  const std::string path = WriteFile("existing.icc", "keep me");
  const _tagRizaConfig config = Config();
  // An existing file at the path gives 33 and keeps its content, so a caller who wants a new copy
  // has to remove the old one first.
  EXPECT_EQ(ReceiveIccProfile(&config, path.c_str(), "PT7", "a.icc"), 33u);
  EXPECT_EQ(ReadFile(path), "keep me");
}

TEST_F(MediaReceive, FileThatCannotBeWrittenWholeGives3001AndLeavesNoFile) {
  Hold("mit_map", Bytes(4096, 'm'));
  Hold("pop_header.xml", PopHeaderParams({{"PT001", "ON", std::string(4000, '1')}}));
  const _tagRizaConfig config = Config();
  const std::string mapPath = Out("map-limited"), popPath = Out("pop-limited");
  {
    // Both answers are larger than 1024 bytes, so writing breaks off partway. The limit is held by
    // an object in its own block and ends with it. The held files are stored before it begins, as
    // they are over the limit too.
    zarvet::test::FileSizeLimit limit(1024);
    ASSERT_TRUE(limit.active());
    EXPECT_EQ(ReceiveMitMapFile(&config, mapPath.c_str()), 3001u);
    EXPECT_EQ(ReceivePopHeader(&config, popPath.c_str(), false), 3001u);
  }
  EXPECT_FALSE(fs::exists(mapPath));
  EXPECT_FALSE(fs::exists(popPath));
}

TEST_F(MediaReceive, CalibrationTargetIsSplitIntoItsTwoFiles) {
  // The data is a 4-byte length with the low byte first, that many bytes, then a second length and
  // its bytes: 4 + 3 + 4 + 2 = 13. The size is given explicitly because the zero bytes would
  // otherwise end the string. The literal is split before "abc" because a, b and c are hex digits
  // and would be read as part of the \x00 escape.
  std::string block("\x03\x00\x00\x00" "abc" "\x02\x00\x00\x00" "xy", 13);
  Hold("calibration_target", block);
  const _tagRizaConfig config = Config();
  const std::string target = Out("target"), ink = Out("ink");
  ASSERT_EQ(ReceiveCreateCalibTargetResult(&config, target.c_str(), ink.c_str()), 0u);
  EXPECT_EQ(Sent("ReceiveData").back().Param("zeph:format"), "calibration_target");
  EXPECT_EQ(ReadFile(target), "abc");
  EXPECT_EQ(ReadFile(ink), "xy");
}

TEST_F(MediaReceive, CalibrationTargetDeclaringMoreThanItHoldsGives8AndWritesNothing) {
  const std::string blocks[] = {
      std::string("\xff\xff\xff\xff" "abc", 7),                          // N past the end, near 4 GiB
      std::string("\x03\x00\x00\x00" "abc" "\x09\x00\x00\x00" "xy", 13),  // M past the end
      std::string("\x03\x00\x00\x00" "abc", 7),                          // no room for M
  };
  const _tagRizaConfig config = Config();
  for (const std::string& block : blocks) {
    Hold("calibration_target", block);
    const std::string target = Out("bad-target"), ink = Out("bad-ink");
    EXPECT_EQ(ReceiveCreateCalibTargetResult(&config, target.c_str(), ink.c_str()), 8u);
    // In the second block the first part is complete and only the second length is too large. The
    // target file must be missing even then, so both lengths have to be checked before anything is
    // written.
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(ink));
  }
}

TEST_F(MediaReceive, MitFormatVersionFitsTheBufferOrTellsTheLengthItNeeds) {
  const _tagRizaConfig config = Config();
  char buffer[16] = {};
  unsigned int length = 7;
  // A length below 8 is refused before the printer is asked, and the variable is raised to 8. That
  // is the room for a version such as "1.02.03": 7 characters and the terminator.
  EXPECT_EQ(ReceiveMitFormatVersion(&config, buffer, &length), 9u);
  EXPECT_EQ(length, 8u);
  EXPECT_TRUE(Sent().empty()) << "asked the printer with a buffer too small";

  Hold("capability.xml", "<zeph:mit_format_version>1.02.03</zeph:mit_format_version>");
  length = 8;
  ASSERT_EQ(ReceiveMitFormatVersion(&config, buffer, &length), 0u);
  EXPECT_STREQ(buffer, "1.02.03");

  // Holding the same name again replaces the earlier answer. This version has 8 characters and
  // needs 9 bytes, so the length of 8 passes the first check and fails only once the answer is
  // known.
  Hold("capability.xml", "<zeph:mit_format_version>1.02.034</zeph:mit_format_version>");
  length = 8;
  EXPECT_EQ(ReceiveMitFormatVersion(&config, buffer, &length), 9u);
  EXPECT_EQ(length, 9u);
}

TEST_F(MediaReceive, CapabilityNumbersAndFormatsAreRead) {
  Hold("capability.xml",
       "<zeph:calibration_group>12</zeph:calibration_group><zeph:media_conversion_group>4</zeph:media_conversion_group>"
       "<zeph:receive_data><zeph:support_data_format>hmi1,,mit</zeph:support_data_format></zeph:receive_data>"
       "<zeph:send_data><zeph:support_data_format>pop_header</zeph:support_data_format></zeph:send_data>");
  const _tagRizaConfig config = Config();
  unsigned int group = 0;
  ASSERT_EQ(ReceiveCalibrationLinkGroup(&config, &group), 0u);
  EXPECT_EQ(group, 12u);
  ASSERT_EQ(ReceiveConversionGroup(&config, &group), 0u);
  EXPECT_EQ(group, 4u);
  EXPECT_FALSE(Sent().back().Has("zeph:format"));

  _tagOPERATION_FORMAT_CAP* formats = nullptr;
  unsigned int count = 0;
  ASSERT_EQ(GetAvailableOperationFormat(&config, &formats, &count), 0u);
  ASSERT_EQ(count, 2u);
  EXPECT_STREQ(formats[0].elementName, "zeph:receive_data");
  ASSERT_EQ(Val(formats[0].formatCount), 3u);
  // The empty item between the two commas is kept, so "mit" stays at index 2.
  EXPECT_STREQ(formats[0].formats[1], "");
  EXPECT_STREQ(formats[0].formats[2], "mit");
  EXPECT_STREQ(formats[1].formats[0], "pop_header");
  ReleaseAvailableOperationFormat(formats, count);

  // The new answer has an empty calibration group, no conversion group and no format lists. This
  // gives 11 for the empty element and 10 for the two missing ones, the same codes the filters
  // return.
  Hold("capability.xml", "<zeph:calibration_group></zeph:calibration_group>");
  EXPECT_EQ(ReceiveCalibrationLinkGroup(&config, &group), 11u);
  EXPECT_EQ(ReceiveConversionGroup(&config, &group), 10u);
  EXPECT_EQ(GetAvailableOperationFormat(&config, &formats, &count), 10u);
}

TEST_F(MediaReceive, CalibrationAndMediaInfoRecordsCarryEveryField) {
  Hold("calibration_info.xml",
       "<zeph:calibration_info type=\"Common\"><zeph:level>7</zeph:level><zeph:executed_media>Plain</zeph:executed_media>"
       "<zeph:latest_datetime>2026-01-01</zeph:latest_datetime></zeph:calibration_info>"
       "<zeph:calibration_info type=\"paper\" custom_papertype=\"PT3\"><zeph:applied_media>Film</zeph:applied_media>"
       "</zeph:calibration_info>");
  Hold("media_info.xml",
       "<zeph:media_info papertype=\"custom-media-type-quorix-custom\" custom_papertype=\"PT3\">"
       "<zeph:ink_rank>B</zeph:ink_rank></zeph:media_info>");
  const _tagRizaConfig config = Config();
  calibrationInfo* info = nullptr;
  int count = 0;
  ASSERT_EQ(ReceiveCalibrationInfo(&config, &info, &count), 0u);
  EXPECT_EQ(Sent().back().operation, "GetStatus");
  EXPECT_TRUE(Sent().back().Has("zeph:calibration_info"));
  ASSERT_EQ(count, 2);
  EXPECT_EQ(Val(info[0].kind), 0u);
  EXPECT_EQ(Val(info[0].level), 7u);
  EXPECT_STREQ(info[0].executedMedia, "Plain");
  // Fields the answer does not contain come back as empty strings, so callers can read them
  // without a null check.
  EXPECT_STREQ(info[0].appliedMedia, "");
  EXPECT_EQ(Val(info[1].kind), 1u);
  EXPECT_STREQ(info[1].customPaperType, "PT3");
  EXPECT_STREQ(info[1].appliedMedia, "Film");
  EXPECT_STREQ(info[1].latestDatetime, "");
  // The calibration list is released here because the next call stores its own number in the same
  // count variable.
  EXPECT_EQ(ReleaseCalibrationInfo(info, count), 0u);

  capmediainfo* media = nullptr;
  ASSERT_EQ(ReceiveCapMediaInfo(&config, &media, &count), 0u);
  EXPECT_EQ(Sent().back().Param("zeph:format"), "media_info");
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(media[0].customPaperType, "PT3");
  EXPECT_STREQ(media[0].inkRank, "B");
  EXPECT_STREQ(media[0].calibrationSupport, "");
  EXPECT_EQ(ReleaseCapMediaInfo(media, count), 0u);
  // A null array is reported as a bad argument with 6 and is not quietly accepted, even though
  // there is nothing to free.
  EXPECT_EQ(ReleaseCapMediaInfo(nullptr, 1), 6u);
  EXPECT_EQ(ReleaseCalibrationInfo(nullptr, 1), 6u);
}

TEST_F(MediaReceive, CorePathNamesEveryPaperType) {
  Hold("pop_header.xml", PopHeaderParams({{"PT001", "ON", "1"}, {"PT002", "ON", "2"}, {"PT003", "OFF", "3"}}));
  Hold("PT001/media_name", HmnXml({{"EN", "Plain Paper", {}}, {"JP", "Futsu", {}}}));
  Hold("PT002/media_name", HmnXml({{"EN", "Glossy Photo Paper", {}}}));
  Hold("PT003/media_name", HmnXml({{"EN", "Canvas", {}}, {"SC", "Huabu", {}}}));
  const _tagRizaConfig config = Config();
  const std::string pop = Out("core-pop");
  // The results of the receive calls in this test are not compared. A failed one shows up in the
  // read that follows, which needs the file.
  ReceivePopHeader(&config, pop.c_str(), false);
  PopHeaderRecord header;
  ASSERT_EQ(ReadPopHeaderFile(pop.c_str(), &header.p), 0u);
  std::vector<std::string> names;
  // The paper types found in the pop header drive the loop: each ID becomes the argument for the
  // next request and part of a file name. The header has to stay loaded until the loop is done, as
  // the IDs are read from it.
  for (uint32_t i = 0; i < header.p->paperTypeCount; ++i) {
    const std::string hmn = Out(std::string("core-hmn-") + header.p->paperTypes[i].id);
    ReceiveHMNFile(&config, hmn.c_str(), header.p->paperTypes[i].id);
    HmnRecord record;
    ASSERT_EQ(ReadHmnFile(hmn.c_str(), &record.p), 0u);
    // Building a std::string from a null pointer is undefined, so a missing English name is
    // replaced by a visible marker. The extra JP and SC names in the held files must not be picked
    // here.
    names.push_back(record.p->names.EN ? record.p->names.EN : "(none)");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Plain Paper", "Glossy Photo Paper", "Canvas"}));
}

TEST_F(MediaReceive, CallsOnSeveralThreadsEachGetTheirOwnFile) {
  constexpr int kThreads = 6;
  // Every paper type gets its own content and length, from 300 bytes starting at 'a' to 305
  // starting at 'f'. If two calls mixed up their answers or files, the comparison after join would
  // show it.
  for (int i = 0; i < kThreads; ++i) Hold("T" + std::to_string(i) + "/media_name", Bytes(300 + i, 'a' + i));
  const _tagRizaConfig config = Config();
  std::vector<uint32_t> results(kThreads, 99);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      results[i] = ReceiveHMNFile(&config, Out("thread-" + std::to_string(i)).c_str(), ("T" + std::to_string(i)).c_str());
    });
  for (auto& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(results[i], 0u) << i;
    EXPECT_EQ(ReadFile(Out("thread-" + std::to_string(i))), Bytes(300 + i, 'a' + i)) << i;
  }
}

// This test needs no running printer and so uses no fixture: it only writes a settings file and
// loads it.
TEST(MediaSimulatorConfig, ReadsTheMediaSettingsOfEachPrinter) {
  const std::string path = WriteFile("media-sim.conf",
                                     "[printer]\naddress=127.0.0.2\nmediaFolder=/srv/media\nmediaJobStatus=error\n"
                                     "mediaJobStatusHidden=3\nmediaPopHeaderDetail=NotFoundFile\n"
                                     "mediaStatusDetail=Suspended\n");
  SimConfig config;
  std::string error;
  ASSERT_TRUE(LoadSimConfig(path, &config, &error)) << error;
  // The reference points into config, so it may only be used until the settings are loaded again
  // at the end of the test.
  const SimMediaConfig& media = config.printers.at(0).media;
  EXPECT_EQ(media.folder, "/srv/media");
  EXPECT_EQ(media.jobStatus, "error");
  EXPECT_EQ(media.jobStatusHidden, 3u);
  EXPECT_EQ(media.popHeaderDetail, "NotFoundFile");
  EXPECT_EQ(media.statusDetail, "Suspended");
  const std::string bad = WriteFile("media-bad.conf", "[printer]\nmediaJobStatusHidden=x\n");
  EXPECT_FALSE(LoadSimConfig(bad, &config, &error));
}

// Each null argument gives 6, whether it is the settings, a path, a paper type, a profile name or
// an output. The final check shows that the arguments are tested before a command goes out, so a
// wrong call costs the printer nothing.
TEST_F(MediaReceive, NullArgumentsSendNothing) {
  const _tagRizaConfig config = Config();
  unsigned int n = 0;
  EXPECT_EQ(ReceivePopHeader(nullptr, "x", false), 6u);
  EXPECT_EQ(ReceiveHMNFile(&config, "x", nullptr), 6u);
  EXPECT_EQ(ReceiveHMIFile(&config, nullptr, "p", 1), 6u);
  EXPECT_EQ(ReceiveIccProfile(&config, "x", "p", nullptr), 6u);
  EXPECT_EQ(ReceiveCreateCalibTargetResult(&config, "x", nullptr), 6u);
  EXPECT_EQ(ReceiveConversionGroup(&config, nullptr), 6u);
  EXPECT_EQ(GetAvailableOperationFormat(&config, nullptr, &n), 6u);
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
