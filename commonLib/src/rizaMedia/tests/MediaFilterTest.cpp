// The media response filters over answers handed out by the scripted transport.
#include <cstring>
#include <memory>
#include <string>

#include "CMediaApplicationDataFilter.h"
#include "CMediaCalibrationGroupFilter.h"
#include "CMediaCalibrationInfoFilter.h"
#include "CMediaCapMediaInfoFilter.h"
#include "CMediaConversionGroupFilter.h"
#include "CMediaJobCompletionFilter.h"
#include "CMediaJobInfoFilter.h"
#include "CMediaMitFormatVersionFilter.h"
#include "CMediaOperationFormatFilter.h"
#include "CMediaPopHeaderFilter.h"
#include "ProtocolTestSupport.h"

namespace {

// Each test gets a fresh script and logger from this fixture, builds a filter on the stack, feeds
// it one canned answer through Link and then checks the code that get returns. No network is
// involved, so the codes depend only on the filter and the answer's text.
class MediaFilter : public ::testing::Test {
 protected:
  void SetUp() override {
    // The transport comes first because the string it returns is what the logger on the next line
    // is constructed with.
    plugins_ = protocol_test::UseScriptedTransport();
    log_ = std::make_unique<protocol_test::CatLogger>(plugins_, TEST_CAT_LOGGER);
  }
  // Links one answer, `params` inside one response, to the filter.
  void Link(CResponseFilter* filter, const std::string& params, const std::string& data = "") {
    // The count is filled in by ScriptedResponses and has to be passed on together with the list.
    // Without data, a null pointer and size 0 are passed, so an answer with no data differs from
    // one with some bytes.
    uint32_t count = 0;
    _tagCmdSpec* responses = protocol_test::ScriptedResponses(
        script_, "<response service=\"media\" operation=\"GetCapability\">" + params + "</response>", &count,
        data.empty() ? nullptr : data.data(), static_cast<uint32_t>(data.size()));
    filter->linkResponse(responses, count);
  }
  std::string plugins_;
  std::unique_ptr<protocol_test::CatLogger> log_;
  protocol_test::Script script_;
};

// Both group filters follow the same scale: 10 when the element is absent, 11 when it is there but
// empty, 1 when its text is not a plain decimal number, and 0 on success. "12x" fails on its
// trailing letter and "-1" on its sign. In the last row calibration_group sits inside another
// element and is still found, so the lookup is not limited to the top level of the answer.
TEST_F(MediaFilter, GroupNumbersMustBePresentFilledAndDecimal) {
  struct Case {
    std::string params;
    int calibration, conversion;
  } cases[] = {
      {"<zeph:response>OK</zeph:response>", 10, 10},
      {"<zeph:calibration_group/><zeph:media_conversion_group/>", 11, 11},
      {"<zeph:calibration_group>12x</zeph:calibration_group><zeph:media_conversion_group>-1</zeph:media_conversion_group>", 1, 1},
      {"<zeph:x><zeph:calibration_group>12</zeph:calibration_group></zeph:x>"
       "<zeph:media_conversion_group>4</zeph:media_conversion_group>", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    CMediaCalibrationGroupFilter calibration;
    CMediaConversionGroupFilter conversion;
    Link(&calibration, c.params);
    Link(&conversion, c.params);
    // The starting value only makes the variable defined; these rows compare return codes and not
    // the number that was read.
    unsigned int value = 77;
    EXPECT_EQ(calibration.get(&value), c.calibration);
    EXPECT_EQ(conversion.get(&value), c.conversion);
  }
  // No answer is linked to this filter, yet the null output pointer still gives 6, the code for a
  // bad argument.
  CMediaConversionGroupFilter conversion;
  EXPECT_EQ(conversion.get(static_cast<unsigned int*>(nullptr)), 6);
}

// Entries are matched by job description without regard to case: asking for "job-b" finds "JOB-B",
// the second entry, and passes over the "error" of the first. The status text itself comes back
// unchanged. A matching entry without a status gives 11, a job that is in no entry gives 10, and a
// null job name gives 6.
TEST_F(MediaFilter, JobCompletionIsTheEntryOfTheAwaitedJob) {
  CMediaJobCompletionFilter filter;
  std::string status;
  EXPECT_EQ(filter.get("job-b", &status), 1) << "no response at all";
  Link(&filter,
       "<zeph:jobcompletion_info><zeph:job_description>job-a</zeph:job_description>"
       "<zeph:jobcompletion_status>error</zeph:jobcompletion_status></zeph:jobcompletion_info>"
       "<zeph:jobcompletion_info><zeph:job_description>JOB-B</zeph:job_description>"
       "<zeph:jobcompletion_status>SUCCESS</zeph:jobcompletion_status></zeph:jobcompletion_info>"
       "<zeph:jobcompletion_info><zeph:job_description>job-c</zeph:job_description></zeph:jobcompletion_info>");
  ASSERT_EQ(filter.get("job-b", &status), 0);
  EXPECT_EQ(status, "SUCCESS");
  EXPECT_EQ(filter.get("job-c", &status), 11);
  EXPECT_EQ(filter.get("job-d", &status), 10);
  EXPECT_EQ(filter.get(nullptr, &status), 6);
}

// The list is split at every comma and nothing is dropped: "a,,b" gives three items with an empty
// one in the middle, and an empty element still gives one empty item. The response element carries
// no format list and so adds no entry, which leaves two entries in document order.
TEST_F(MediaFilter, OperationFormatsKeepEmptyItems) {
  CMediaOperationFormatFilter filter;
  Link(&filter,
       "<zeph:response>OK</zeph:response><zeph:receive_data><zeph:support_data_format>a,,b</zeph:support_data_format>"
       "</zeph:receive_data><zeph:send_data><zeph:support_data_format></zeph:support_data_format></zeph:send_data>");
  _tagOPERATION_FORMAT_CAP* out = nullptr;
  unsigned int count = 0;
  ASSERT_EQ(filter.get(&out, &count), 0);
  ASSERT_EQ(count, 2u);
  ASSERT_EQ(out[0].formatCount, 3u);
  EXPECT_STREQ(out[0].formats[0], "a");
  EXPECT_STREQ(out[0].formats[1], "");
  EXPECT_STREQ(out[0].formats[2], "b");
  EXPECT_STREQ(out[1].elementName, "zeph:send_data");
  ASSERT_EQ(out[1].formatCount, 1u);
  EXPECT_STREQ(out[1].formats[0], "");
  // The array was allocated by get and goes back through its own release function, which needs the
  // same count.
  ReleaseAvailableOperationFormat(out, count);
}

// An entry with type "Common" becomes kind 0, and its applied_media is left out even though the
// answer has one. The second entry has no type attribute, so it becomes kind 1 and keeps its paper
// type, applied media and level. Fields that do not apply are empty strings and not null pointers.
TEST_F(MediaFilter, CalibrationEntriesAreCommonOnlyByTypeAndABadLevelHandsOutNothing) {
  CMediaCalibrationInfoFilter filter;
  Link(&filter,
       "<zeph:calibration_info type=\"Common\"><zeph:executed_media>E</zeph:executed_media>"
       "<zeph:applied_media>ignored</zeph:applied_media></zeph:calibration_info>"
       "<zeph:calibration_info custom_papertype=\"C9\"><zeph:applied_media>A</zeph:applied_media>"
       "<zeph:level>3</zeph:level></zeph:calibration_info>");
  calibrationInfo* out = nullptr;
  unsigned long count = 0;
  ASSERT_EQ(filter.get(&out, &count), 0);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(out[0].kind, 0u);
  EXPECT_STREQ(out[0].executedMedia, "E");
  EXPECT_STREQ(out[0].appliedMedia, "");
  EXPECT_EQ(out[1].kind, 1u);
  EXPECT_STREQ(out[1].customPaperType, "C9");
  EXPECT_EQ(out[1].level, 3u);
  EXPECT_EQ(ReleaseCalibrationInfo(out, static_cast<int>(count)), 0u);

  CMediaCalibrationInfoFilter bad;
  Link(&bad, "<zeph:calibration_info type=\"common\"><zeph:level>3x</zeph:level></zeph:calibration_info>");
  // The pointer still holds the released array, so it is cleared first; otherwise the null check
  // below could not show that a failed get hands out nothing. "3x" is not a number and fails the
  // call with 8.
  out = nullptr;
  EXPECT_EQ(bad.get(&out, &count), 8);
  EXPECT_EQ(out, nullptr);
  CMediaCalibrationInfoFilter none;
  Link(&none, "<zeph:response>OK</zeph:response>");
  EXPECT_EQ(none.get(&out, &count), 10);
}

// The code for a missing answer differs from that for an answer with nothing in it: the
// application-data filter gives 8 before Link and 10 after it. A jobinfo element without its jobID
// attribute gives 8.
TEST_F(MediaFilter, EmptyAnswersGiveTheirCodes) {
  unsigned char* bytes = nullptr;
  unsigned long length = 0;
  CMediaApplicationDataFilter data;
  EXPECT_EQ(data.get(&bytes, &length), 8);
  Link(&data, "<zeph:response>OK</zeph:response>");
  EXPECT_EQ(data.get(&bytes, &length), 10);
  CMediaPopHeaderFilter header;
  EXPECT_EQ(header.get(&bytes, &length), 8);
  capmediainfo* media = nullptr;
  unsigned long count = 0;
  CMediaCapMediaInfoFilter capability;
  Link(&capability, "<zeph:response>OK</zeph:response>");
  EXPECT_EQ(capability.get(&media, &count), 10);
  EXPECT_EQ(capability.get(nullptr, &count), 6);
  std::string id;
  CMediaJobInfoFilter job;
  Link(&job, "<zeph:jobinfo/>");
  EXPECT_EQ(job.get(id), 8);
  // Linking again to the same filter makes the new answer count. The ID is handled as text, so its
  // leading zeros survive; as a number it would be 42.
  Link(&job, "<zeph:jobinfo jobID=\"00000042\"/>");
  ASSERT_EQ(job.get(id), 0);
  EXPECT_EQ(id, "00000042");
}

TEST_F(MediaFilter, PopHeaderIsTheResponseRenderedWithItsNamespaces) {
  CMediaPopHeaderFilter filter;
  Link(&filter, "<zeph:response>OK</zeph:response><zeph:param_set><zeph:product_id>0408</zeph:product_id></zeph:param_set>");
  unsigned char* text = nullptr;
  unsigned long length = 0;
  ASSERT_EQ(filter.get(&text, &length), 0);
  // The text is copied by its length before the array is freed. The caller owns the array and must
  // free it with delete[].
  const std::string xml(reinterpret_cast<const char*>(text), length);
  delete[] text;
  // Equal sizes show that the reported length holds no NUL byte, so a terminator is not counted in
  // it.
  EXPECT_EQ(xml.size(), std::strlen(xml.c_str()));
  EXPECT_NE(xml.find("xmlns:zeph="), std::string::npos) << xml;
  EXPECT_NE(xml.find("<zeph:product_id>0408</zeph:product_id>"), std::string::npos) << xml;
}

// "1.2345" has 6 characters and needs 7 bytes with its terminator. A length of 6 therefore gives 9
// and is raised to 7. The second call passes that same variable back and succeeds, which is how a
// caller can ask for the size first.
TEST_F(MediaFilter, MitFormatVersionNeedsRoomForItsTerminator) {
  CMediaMitFormatVersionFilter filter;
  Link(&filter, "<zeph:mit_format_version>1.2345</zeph:mit_format_version>");
  char buffer[8] = {};
  unsigned int length = 6;
  EXPECT_EQ(filter.get(buffer, &length), 9);
  EXPECT_EQ(length, 7u);
  ASSERT_EQ(filter.get(buffer, &length), 0);
  EXPECT_STREQ(buffer, "1.2345");
  EXPECT_EQ(filter.get(nullptr, &length), 6);
}

}  // namespace
