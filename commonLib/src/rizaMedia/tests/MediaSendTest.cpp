// Send operations against the simulated printer over TCP: the job's commands and the wait.
#include <algorithm>
#include <string>
#include <vector>

#include "MediaSimTestSupport.h"

namespace {

using namespace media_test;

// Every test gets two small input files on disk, a miniPOP body and a POP header, since the send
// operations take paths rather than bytes. The base fixture must be set up first, because it
// starts the simulated printer whose recorder Jobs and Sent read back.
class MediaSend : public MediaSimTest {
 protected:
  void SetUp() override {
    MediaSimTest::SetUp();
    // The explicit length 8 keeps the embedded NUL and what follows it; built from the bare
    // literal, the string would stop after "MINI". The tests can thus show that the data travels
    // by size and not as a C string.
    miniPop_ = WriteFile("mini.pop", std::string("MINI\0POP", 8));
    header_ = WriteFile("header.xml", "<pop/>");
  }
  std::vector<std::string> Operations(const SimJob& job) {
    std::vector<std::string> out;
    for (const SimCommand& c : job.commands) out.push_back(c.operation);
    return out;
  }
  std::string miniPop_, header_;
};

// The upper-case status must end the wait with 0 just as the lower-case "success" of the wait test
// does, so the comparison cannot depend on case.
TEST_F(MediaSend, MediaDataIsOneJobOfStartSendSendUpdateEnd) {
  Switch([](SimMediaConfig& m) { m.jobStatus = "SUCCESS"; });
  const _tagRizaConfig config = Config();
  ASSERT_EQ(SendMediaData(&config, miniPop_.c_str(), header_.c_str(), "PT5"), 0u);
  // Jobs returns its vector by value, so the copy is kept in a local: job, start, mini and pop
  // below are references into it.
  std::vector<SimJob> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  const SimJob& job = jobs[0];
  EXPECT_EQ(Operations(job), (std::vector<std::string>{"StartJob", "SendData", "SendData", "UpdateData", "EndJob"}));
  const SimCommand& start = job.commands[0];
  EXPECT_EQ(start.Param("zeph:job_execution_mode"), "not_store");
  EXPECT_EQ(start.Param("zeph:job_execution_timing"), "wait_script_end");
  EXPECT_EQ(start.Param("zeph:jobname"), "Media Tovrel tool");
  // The job name must be listed among the parameters that arrived as CDATA, besides having the
  // right value.
  EXPECT_NE(std::find(start.cdata.begin(), start.cdata.end(), "zeph:jobname"), start.cdata.end());
  EXPECT_FALSE(job.description.empty());
  const SimCommand& mini = job.commands[1];
  EXPECT_EQ(mini.Param("zeph:format"), "media_unique_block");
  EXPECT_EQ(mini.Param("zeph:papertype"), "custom-media-type-quorix-custom");
  EXPECT_EQ(mini.Param("zeph:custom_papertype"), "PT5");
  EXPECT_EQ(mini.Param("zeph:datasize"), "8");
  EXPECT_EQ(mini.Param("zeph:continue"), "OFF");
  EXPECT_EQ(mini.data, std::string("MINI\0POP", 8));
  const SimCommand& pop = job.commands[2];
  EXPECT_EQ(pop.Param("zeph:format"), "pop_header");
  EXPECT_EQ(pop.Param("zeph:datasize"), "6");
  EXPECT_EQ(pop.data, "<pop/>");
  // Every command after StartJob carries the id the printer issued.
  for (size_t i = 1; i < job.commands.size(); ++i)
    EXPECT_EQ(job.commands[i].Param("zeph:jobID"), job.id) << job.commands[i].operation;
  // The first answer is already final, yet one sleep is counted: the wait sleeps once for each
  // query, even when a single query is enough.
  EXPECT_EQ(Sent("GetStatus").size(), 1u);
  EXPECT_EQ(sleeps_, 1);
}

// The arguments are those of SendMediaData, but the job must go from the second SendData straight
// to EndJob, leaving out UpdateData.
TEST_F(MediaSend, TemporaryMediaDataSendsNoUpdate) {
  const _tagRizaConfig config = Config();
  ASSERT_EQ(SendTempMediaData(&config, miniPop_.c_str(), header_.c_str(), "PT5"), 0u);
  ASSERT_EQ(Jobs().size(), 1u);
  EXPECT_EQ(Operations(Jobs()[0]), (std::vector<std::string>{"StartJob", "SendData", "SendData", "EndJob"}));
}

// Runs one POP header job per row and checks how the status answers become a result. With hidden =
// 2 the job is missing from two answers and found in the third, so the row expects 3 queries, 3
// sleeps and result 0. A job that is not listed yet therefore keeps the wait going, while a listed
// one ends it whatever its status.
TEST_F(MediaSend, WaitFollowsTheJobCompletionStatus) {
  struct Case {
    const char* status;
    uint32_t hidden;
    const char* detail;
    uint32_t result;
    size_t queries;
  } cases[] = {
      {"success", 2, "", 0, 3},          // unlisted twice, then done
      {"done", 0, "", 1, 1},             // not a known status: the wait ends at once
      {"error", 0, "", 1, 1},
      {"success", 0, "Suspended", 1, 1},  // a suspended printer ends the wait
  };
  const _tagRizaConfig config = Config();
  size_t before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status + std::string(" ") + c.detail);
    Switch([&](SimMediaConfig& m) {
      m.jobStatus = c.status;
      m.jobStatusHidden = c.hidden;
      m.statusDetail = c.detail;
    });
    sim_->Media().Recorder(0);  // the recorder counts the queries of the new job only
    sleeps_ = 0;
    EXPECT_EQ(SendPopHeader(&config, header_.c_str()), c.result);
    // Sent returns the running total, so the queries of earlier rows are subtracted: after the
    // first row the total is 3, after the second 4, which leaves 1 for the second.
    const size_t queries = Sent("GetStatus").size() - before;
    before += queries;
    EXPECT_EQ(queries, c.queries);
    EXPECT_EQ(sleeps_, static_cast<int>(c.queries));
  }
}

// Drives CJobCompletion directly with its own sleeper and a limit of 3 queries. The job stays
// hidden for 1000 answers, far beyond that limit, so the wait can only end by running out of
// queries, which gives 4 and not the 1 of a failed job.
TEST_F(MediaSend, WaitGivesUpAfterItsQueries) {
  Switch([](SimMediaConfig& m) { m.jobStatusHidden = 1000; });
  const _tagRizaConfig config = Config();
  int sleeps = 0;
  CJobCompletion waiter(&config, "no-such-job", [&](unsigned ms) {
    EXPECT_EQ(ms, 2000u);
    ++sleeps;
  }, 3);
  JOB_COMPLETION_STATUS status = JOB_STATUS_OTHER;
  EXPECT_EQ(waiter.Wait(&status), 4u);
  EXPECT_EQ(sleeps, 3);
  EXPECT_EQ(Sent("GetStatus").size(), 3u);
}

// DeleteMedia with mode 1 must produce the same command sequence as SendPopHeader: the new header
// alone tells the printer what has changed.
TEST_F(MediaSend, PopHeaderAndDeleteSendOnlyThePopHeader) {
  const _tagRizaConfig config = Config();
  ASSERT_EQ(SendPopHeader(&config, header_.c_str()), 0u);
  ASSERT_EQ(DeleteMedia(&config, 1, "PT5", header_.c_str()), 0u);
  ASSERT_EQ(Jobs().size(), 2u);
  for (const SimJob& job : Jobs()) {
    EXPECT_EQ(Operations(job), (std::vector<std::string>{"StartJob", "SendData", "UpdateData", "EndJob"}));
    EXPECT_EQ(job.commands[1].Param("zeph:format"), "pop_header");
    // The "PT5" given to DeleteMedia must not appear in the command.
    EXPECT_FALSE(job.commands[1].Has("zeph:custom_papertype"));
    EXPECT_EQ(job.commands[1].data, "<pop/>");
  }
  // Mode 2 is refused with 6 before a job is opened, so the job count stays at 2.
  EXPECT_EQ(DeleteMedia(&config, 2, "PT5", header_.c_str()), 6u);
  EXPECT_EQ(Jobs().size(), 2u);
}

// Both items share one StartJob and EndJob, and each adds SendData, SendData and UpdateData. Item
// i therefore begins at command 1 + 3 * i: "PA" at 1 and "PB" at 4.
TEST_F(MediaSend, MediaListStreamsEveryFileByPath) {
  const std::string mini2 = WriteFile("mini2.pop", std::string(5000, 'z'));
  const std::string header2 = WriteFile("header2.xml", "<pop2/>");
  // An item names the header before the miniPOP file, the reverse of SendMediaData's arguments,
  // though the miniPOP data is still sent first. Items hold bare pointers, so the strings must
  // outlive the call.
  const mediaDataItem items[] = {{"PA", header_.c_str(), miniPop_.c_str()}, {"PB", header2.c_str(), mini2.c_str()}};
  const _tagRizaConfig config = Config();
  ASSERT_EQ(SendMediaDataList(&config, items, 2), 0u);
  const std::vector<SimJob> jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  const SimJob& job = jobs[0];
  EXPECT_EQ(Operations(job), (std::vector<std::string>{"StartJob", "SendData", "SendData", "UpdateData", "SendData",
                                                       "SendData", "UpdateData", "EndJob"}));
  EXPECT_EQ(job.commands[1].data, std::string("MINI\0POP", 8));
  EXPECT_EQ(job.commands[2].data, "<pop/>");
  EXPECT_EQ(job.commands[4].Param("zeph:custom_papertype"), "PB");
  EXPECT_EQ(job.commands[4].Param("zeph:datasize"), "5000");
  EXPECT_EQ(job.commands[4].data, std::string(5000, 'z'));
  EXPECT_EQ(job.commands[5].data, "<pop2/>");
}

// Arguments and files have to be checked before StartJob, as the recorder must still be empty
// after all the calls. Unusable arguments give 6, a file that cannot be found gives 1.
TEST_F(MediaSend, BadArgumentsSendNothing) {
  // Only the second item is broken. The valid first one must not be sent either, so the whole list
  // is checked in advance.
  const mediaDataItem items[] = {{"PA", header_.c_str(), miniPop_.c_str()}, {"PB", nullptr, miniPop_.c_str()}};
  const _tagRizaConfig config = Config();
  EXPECT_EQ(SendMediaDataList(&config, items, 2), 6u);
  EXPECT_EQ(SendMediaDataList(&config, items, 0), 6u);
  EXPECT_EQ(SendMediaData(&config, nullptr, header_.c_str(), "P"), 6u);
  EXPECT_EQ(SendMediaData(&config, "/no/such/file", header_.c_str(), "P"), 1u);
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
