// The database setting file, the shipped user settings reader and the scheduled-export files.
#include <functional>

#include "LogRecorder.h"
#include "XmlPxdTestSupport.h"

namespace zarvet::test {
namespace {

class DBSettingTest : public StagedXmlTest {
 protected:
  std::string SettingFile() { return DataFolder(MANAGEMENT_DATA_TYPE_0) + "/db_settings"; }
  void Read(const std::string& path, std::string* folder, std::string* volume) {
    EXPECT_TRUE(xml_.GetDBSetting(path, folder, volume));
  }
};

TEST_F(DBSettingTest, CheckCreatesTheDefaultFileInDataFolderZero) {
  // An empty name stands for db_settings: the later check with the name written out finds the same
  // file.
  ASSERT_TRUE(CCommonUtility::CheckDBSettingFile(""));
  std::string folder, volume;
  Read(SettingFile(), &folder, &volume);
  EXPECT_EQ(folder, DataFolder(MANAGEMENT_DATA_TYPE_8) + "/joblog");
  EXPECT_EQ(volume, "0");
  // An existing file is left as it is.
  ASSERT_EQ(xml_.CreateDBSettingFile(SettingFile(), "/srv/db", "100"), 0);
  ASSERT_TRUE(CCommonUtility::CheckDBSettingFile("/db_settings"));
  Read(SettingFile(), &folder, &volume);
  EXPECT_EQ(folder, "/srv/db");
  EXPECT_EQ(volume, "100");
}

TEST_F(DBSettingTest, SuiteFileIsFoundThroughTheSystemSettings) {
  std::string path, value;
  ASSERT_TRUE(xml_.GetDBSettingFilePath(&path));  // creates it when missing
  EXPECT_EQ(path, SettingFile());
  // 110 is the volume and 109 the folder. Reading 109 after the rewrite below shows that the value
  // comes from the file as it then is.
  ASSERT_TRUE(xml_.GetElementValueDBSettingFile(110, &value));
  EXPECT_EQ(value, "0");
  // The core hands over the full path it keeps; a name that climbs out is refused.
  ASSERT_TRUE(CCommonUtility::CreateDBSettingFile(path, "/srv/moved", "5"));
  ASSERT_TRUE(xml_.GetElementValueDBSettingFile(109, &value));
  EXPECT_EQ(value, "/srv/moved");
  EXPECT_FALSE(CCommonUtility::CreateDBSettingFile("/../../escape", "/srv/x", "1"));
}

TEST_F(DBSettingTest, WriterAndReaderEdgeCases) {
  std::string path = SettingFile();
  ASSERT_TRUE(CCommonUtility::CreateFolder(DataFolder(MANAGEMENT_DATA_TYPE_0).c_str()));
  ASSERT_EQ(xml_.CreateDBSettingFile(path, "/srv/db", "7"), 0);
  const std::string before = ReadFile(path);
  // The writer returns 0 or -1, not a bool. Folder and volume are both required, and a refusal
  // must leave the old content as it was.
  EXPECT_EQ(xml_.CreateDBSettingFile(path, "/srv/other", ""), -1);
  EXPECT_EQ(xml_.CreateDBSettingFile(path, "", "1"), -1);
  EXPECT_EQ(ReadFile(path), before);

  ASSERT_TRUE(WriteFile(path, "<joblogdbsetting><joblogdb_path>/a</joblogdb_path></joblogdbsetting>"));
  std::string folder, volume = "caller";
  // A file without a volume element still reads successfully; the missing value leaves the
  // caller's string as it was, while the folder is filled in.
  Read(path, &folder, &volume);
  EXPECT_EQ(folder, "/a");
  EXPECT_EQ(volume, "caller");
  EXPECT_FALSE(xml_.GetDBSetting(path, nullptr, &volume));
  EXPECT_FALSE(xml_.GetDBSetting(path + ".missing", &folder, &volume));
}

// The programs the user runs read these files: what the reader has to say goes to the log, never
// to their standard output or error.
TEST_F(DBSettingTest, ReaderDiagnosticsGoToTheLogOnly) {
  const std::string missing = SettingFile() + ".missing";
  const struct {
    const char* logged;
    std::function<void()> call;
  } cases[] = {
      {"GetDBSetting() ERROR: OpenXml() PATH=", [&] {
         std::string folder, volume;
         EXPECT_FALSE(xml_.GetDBSetting(missing, &folder, &volume));
       }},
      {"CreateDBSettingFile() ERROR: PARAMETER", [&] { EXPECT_EQ(xml_.CreateDBSettingFile(missing, "", "1"), -1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    LogRecorder log;
    // gtest allows one capture of each stream at a time, so both are fetched, which ends them,
    // before the next case starts.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    c.call();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(log.Contains(c.logged));
  }
}

TEST_F(DBSettingTest, CheckFailsWithoutTheShippedDefaultAndLeavesNoFile) {
  // The bundle holds an executable and nothing else, so there is no shipped default to start from.
  // The check must not leave a partial file behind, because a later check would take it for an
  // existing setting and keep it.
  std::string contents = MakeDir("bare.app") + "/Contents";
  ASSERT_TRUE(WriteFile(contents + "/MacOS/zarvet", ""));
  SetMainExecutablePathForTesting(contents + "/MacOS/zarvet");
  EXPECT_FALSE(CCommonUtility::CheckDBSettingFile(""));
  EXPECT_FALSE(CCommonUtility::CheckFileExists(SettingFile().c_str()));
}

// The runtime's reader of the shipped user settings, over templates of the test's choosing.
class UserSettingTest : public StagedXmlTest {
 protected:
  // Builds a bundle whose setting file is the given body inside a CMUserSetting root, points the
  // executable path at it and reads it. GetUserSetting() finds the file from that path, which
  // stays in force after the call. Writing uses EXPECT because the ASSERT macros need a function
  // that returns void.
  bool ReadTemplate(const std::string& body, CCommonXmlPxdDataUserSettings* s) {
    std::string contents = MakeDir("user.app") + "/Contents";
    EXPECT_TRUE(WriteFile(contents + "/PlugIns/zarvetCore.plugin/Contents/Resources/CMUserSetting.cfg",
                          "<CMUserSetting>" + body + "</CMUserSetting>"));
    EXPECT_TRUE(WriteFile(contents + "/MacOS/zarvet", ""));
    SetMainExecutablePathForTesting(contents + "/MacOS/zarvet");
    return xml_.GetUserSetting(*s);
  }
  // The single-valued settings in the order of the template. startDate is the last but one, so
  // leaving it out shows whether reading goes on to language.
  static std::string Scales(bool withStartDate) {
    return "<date>D</date><currency></currency><separator>,</separator><decimalPoint>.</decimalPoint>"
           "<inkUnit>ml</inkUnit><paperWidth>mm</paperWidth><paperLength>m</paperLength><squareUnit>m2</squareUnit>"
           "<onePageJobNumber>500</onePageJobNumber><spanDate>1m</spanDate>" +
           std::string(withStartDate ? "<startDate>3</startDate>" : "") + "<language>de</language>";
  }
};

TEST_F(UserSettingTest, ShippedTemplateReads) {
  CCommonXmlPxdDataUserSettings s;
  ASSERT_TRUE(xml_.GetUserSetting(s));
  EXPECT_EQ(s.date, "YYYY/MM/DD");
  EXPECT_EQ(s.language, "en");
  ASSERT_EQ(s.jobCosts.size(), 3u);
  EXPECT_EQ(s.jobCosts.front().name, "JobName");
  EXPECT_EQ(s.jobCosts.front().visible, "true");
}

TEST_F(UserSettingTest, BadEntriesEndOnlyTheirOwnList) {
  CCommonXmlPxdDataUserSettings s;
  // B has an extra width and the second span an extra select. An entry with more attributes than
  // expected ends its list, so C is not reached although it is well formed, but the printers and
  // others that follow are still read. The call as a whole succeeds.
  ASSERT_TRUE(ReadTemplate(Scales(false) +
                               "<jobCostListSetting><jobCostSetting id=\"0\" name=\"A\" visible=\"true\"/>"
                               "<jobCostSetting id=\"1\" name=\"B\" visible=\"false\" width=\"9\"/>"
                               "<jobCostSetting id=\"2\" name=\"C\" visible=\"true\"/></jobCostListSetting>"
                               "<FilterCondition><printerList><printer name=\"P\"/></printerList>"
                               "<spanList><span from=\"1\" to=\"2\"/><span from=\"3\" to=\"4\" select=\"x\"/></spanList>"
                               "<otherList><other select=\"s\" value=\"v\"/></otherList></FilterCondition>",
                           &s));
  EXPECT_EQ(s.date, "D");
  EXPECT_EQ(s.startDate, "");  // missing: the scales stop here
  EXPECT_EQ(s.language, "");
  ASSERT_EQ(s.jobCosts.size(), 1u);
  EXPECT_EQ(s.jobCosts.front().id, "0");
  EXPECT_EQ(s.printers, (std::list<std::string>{"P"}));
  ASSERT_EQ(s.dateSpans.size(), 1u);
  EXPECT_EQ(s.dateSpans.front().to, "2");
  ASSERT_EQ(s.others.size(), 1u);
  EXPECT_EQ(s.others.front().value, "v");
}

class ScheduledExportTest : public StagedXmlTest {
 protected:
  // The braces follow the field order of the struct, which is not that of the file: cycle, day,
  // err_code, file_path, start_time, end_time, printer_id, execution_time. Each field has its own
  // mark, so Entry(5) has start_time s5 and end_time t5, and a swap would show.
  static COMMONXMLPXD_SCHEDULED_EXPORT_LOG Entry(int n) {
    std::string s = std::to_string(n);
    return {"c" + s, "d" + s, "e" + s, "/out/" + s + ".csv", "s" + s, "t" + s, "P" + s, "x" + s};
  }
  std::string path_ = MakeDir("export") + "/scheduled_export_log.xml";
};

TEST_F(ScheduledExportTest, AppendedEntriesFollowTheOldOnesInNameOrder) {
  ASSERT_TRUE(xml_.CreateScheduledExportLogFile(path_.c_str(), "1.0"));
  ASSERT_TRUE(xml_.AppendScheduledExportLogFile(path_.c_str(), {Entry(1), Entry(2), Entry(3)}));
  ASSERT_TRUE(xml_.AppendScheduledExportLogFile(path_.c_str(), {Entry(4), Entry(5)}));
  // The old entry shows that the reader replaces the content: five entries come back, not six.
  std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG> read = {Entry(99)};
  ASSERT_TRUE(xml_.ReadScheduledExportLogFile(path_.c_str(), &read));
  ASSERT_EQ(read.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    COMMONXMLPXD_SCHEDULED_EXPORT_LOG e = Entry(i + 1);
    EXPECT_EQ(read[i].printer_id, e.printer_id);
    EXPECT_EQ(read[i].execution_time, e.execution_time);
    EXPECT_EQ(read[i].file_path, e.file_path);
  }
  std::string text = ReadFile(path_);
  EXPECT_NE(text.find("version=\"1.0\""), std::string::npos);
  // The elements are written in alphabetical order. The search starts inside entry 4 and goes on
  // from each hit, so a tag of entry 5 that came too early would not be found.
  const char* order[] = {"<cycle>c5", "<day>d5", "<end_time>t5", "<err_code>e5", "<execution_time>x5",
                         "<file_path>/out/5", "<printer_id>P5", "<start_time>s5"};
  size_t at = text.find("<cycle>c4");
  for (const char* tag : order) {
    size_t next = text.find(tag, at);
    ASSERT_NE(next, std::string::npos) << tag;
    at = next;
  }
}

TEST_F(ScheduledExportTest, ReadingEdgeCases) {
  std::string full;
  // Entry 2 lacks its printer_id and the others are complete, so c1 and c3 come back. One
  // incomplete entry does not make the read fail.
  for (int i = 1; i <= 3; ++i) {
    COMMONXMLPXD_SCHEDULED_EXPORT_LOG e = Entry(i);
    full += "<log><cycle>" + e.cycle + "</cycle><day>d</day><end_time>t</end_time><err_code>0</err_code>"
            "<execution_time>x</execution_time><file_path>f</file_path>" +
            (i == 2 ? "" : "<printer_id>P</printer_id>") + "<start_time>s</start_time></log>";
  }
  ASSERT_TRUE(WriteFile(path_, "<scheduledexportlog version=\"1.0\">" + full + "</scheduledexportlog>"));
  std::vector<COMMONXMLPXD_SCHEDULED_EXPORT_LOG> read;
  ASSERT_TRUE(xml_.ReadScheduledExportLogFile(path_.c_str(), &read));
  ASSERT_EQ(read.size(), 2u);  // the entry without printer_id is skipped
  EXPECT_EQ(read[0].cycle, "c1");
  EXPECT_EQ(read[1].cycle, "c3");

  // Creating over an existing log empties it, and a log without entries reads as success with an
  // empty vector.
  ASSERT_TRUE(xml_.CreateScheduledExportLogFile(path_.c_str(), "1.0"));
  ASSERT_TRUE(xml_.ReadScheduledExportLogFile(path_.c_str(), &read));
  EXPECT_TRUE(read.empty());

  std::string missing = path_ + ".none";
  // Appending does not create a missing file, so CreateScheduledExportLogFile() has to come first.
  EXPECT_FALSE(xml_.AppendScheduledExportLogFile(missing.c_str(), {Entry(1)}));
  EXPECT_FALSE(CCommonUtility::CheckFileExists(missing.c_str()));
  EXPECT_FALSE(xml_.ReadScheduledExportLogFile(missing.c_str(), &read));
}

TEST_F(ScheduledExportTest, SettingFileRoundTripsAndRequiresAllButLanguage) {
  // The sixth value, language, is empty and still accepted by the writer. spare1 is s1 here and x
  // in the target, yet it reads back empty: the file does not carry it and the reader clears it.
  const COMMONXMLPXD_SCHEDULE_SETTING setting = {"month", "1", "0", "/export", "02:00", "", "s1", "s2", "/cost"};
  std::string path = MakeDir("setting") + "/setting.xml";
  ASSERT_TRUE(xml_.CreateScheduledExportSettingFile(path.c_str(), setting, nullptr));
  EXPECT_NE(ReadFile(path).find("<scheduledexportsetting>"), std::string::npos);  // no version attribute
  COMMONXMLPXD_SCHEDULE_SETTING read;
  read.spare1 = "x";
  ASSERT_TRUE(xml_.ReadScheduleSettingFile(path.c_str(), &read));
  EXPECT_EQ(read.cycle, "month");
  EXPECT_EQ(read.update_time, "02:00");
  EXPECT_EQ(read.costsetting_dirpath, "/cost");
  EXPECT_EQ(read.spare1, "");

  ASSERT_TRUE(WriteFile(path, "<scheduledexportsetting><cycle>c</cycle><day>d</day><deep_recovery>0</deep_recovery>"
                              "<destination_dirpath>/o</destination_dirpath><update_time>u</update_time>"
                              "<costsetting_dirpath>/c</costsetting_dirpath></scheduledexportsetting>"));
  // language is absent from this file, which the reader accepts and returns as an empty string.
  ASSERT_TRUE(xml_.ReadScheduleSettingFile(path.c_str(), &read));
  EXPECT_EQ(read.language, "");
  ASSERT_TRUE(WriteFile(path, "<scheduledexportsetting><cycle>c2</cycle><day>d</day><deep_recovery>0</deep_recovery>"
                              "<destination_dirpath>/o</destination_dirpath><language>en</language>"
                              "<costsetting_dirpath>/c</costsetting_dirpath></scheduledexportsetting>"));
  // update_time is missing, so the read fails. cycle stands ahead of the gap as c2, yet the target
  // still holds c from the previous read, so a failed read must not leave a half-filled setting.
  EXPECT_FALSE(xml_.ReadScheduleSettingFile(path.c_str(), &read));
  EXPECT_EQ(read.cycle, "c");  // unchanged
}

}  // namespace
}  // namespace zarvet::test
