// The user settings document: export, import, the user's own file and what a partial or odd
// document keeps.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "ActionLogWriter.h"
#include "CoreTestTree.h"
#include "FileSizeLimit.h"
#include "ViewSettingManager.h"
#include "Golden.h"
#include "zarvetCoreIF.h"

namespace zarvet::test {
namespace {

// Checks the user settings through the exported CC_ functions, and once through a CUserSettings
// object of its own. A typical test sets values or writes a document as the user's own file, lets
// the core read, import or export it, and compares what the getters or the file then give. The
// settings live in the core rather than in the fixture, so a value stays until a setter or a later
// read changes it; several cases put a known value in first for that reason. CC_InitInstance must
// have run before the tests, and a test that calls CC_ExitInstance and goes on has to call it
// again.
tagJOBCOST_VIEWDATA_t Column(int id, const char* name, bool visible, int width) {
  tagJOBCOST_VIEWDATA_t c{};
  c.id = id;
  c.visible = visible;
  strcpy_s(c.name, sizeof c.name, name);
  c.width = width;
  return c;
}

// Each text is built from the record the core returned, not from the loop counter, so an entry
// filed under a wrong id shows up in the comparison. The walk ends at the first id that cannot be
// fetched and returns what it has, so a gap appears as a list shorter than the column count. A
// column 1 named b, hidden and 7 wide gives "1:b:hidden:7".
std::vector<std::string> ColumnNames() {
  std::vector<std::string> names;
  for (int id = 0; id < CC_GetJobCostColumnCountIF(); ++id) {
    tagJOBCOST_VIEWDATA_t c{};
    if (CC_GetJobCostIF(id, &c) != 0) return names;
    names.push_back(std::to_string(c.id) + ":" + c.name + ":" + (c.visible ? "shown" : "hidden") + ":" +
                    std::to_string(c.width));
  }
  return names;
}

// `marked` adds the file_format element that CC_ImportFileIF demands. CC_ReadUserSettingIF takes
// documents without it, so the default suits the user's own file.
std::string UserDocument(const std::string& body, bool marked = false) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CMUserSetting version=\"1.0\">") +
         (marked ? "<file_format>UserSetting</file_format>" : "") + body + "</CMUserSetting>\n";
}

class UserSettings : public CoreTree {
 protected:
  void SetUp() override {
    CoreTree::SetUp();
    // A fatal failure in SetUp keeps gtest from running the test body, so no test works on a core
    // that did not start.
    ASSERT_TRUE(CC_InitInstance());
  }
  // Reads `body` as the user's own file.
  void ReadOwn(const std::string& body) {
    ASSERT_TRUE(WriteFile(userFile_, UserDocument(body)));
    ASSERT_EQ(CC_ReadUserSettingIF(), 0);
  }
  void FillEverything() {
    CC_SetDateIF("DD/MM/YYYY");
    // Empty on purpose: the round trip must bring an empty currency back as empty instead of
    // keeping the one that was there before the import.
    CC_SetCurrencyIF("");
    CC_SetSeparatorIF("'");
    CC_SetDecimalpointMarkIF(",");
    CC_SetInkUnitIF("ml");
    CC_SetPaperWidthIF("yard");
    CC_SetPaperLengthIF("meter");
    CC_SetAreaIF("m2");
    ASSERT_EQ(CC_SetJobCostCountIF(2500), 0);
    // The period goes in as a number and is read back as text: 1 comes back as "1w".
    ASSERT_EQ(CC_SetAggregationPeriodIF(1), 0);
    CC_SetAggregationStartIF(-3);
    CC_SetJobLogErrorNotifyIF(false);
    CC_SetLanguageIF("fr");
    // The columns are set in the order 1, 0, 2 and must come back sorted by id. The name with &
    // and < > comes back intact only if the writer escapes it and the reader undoes that.
    for (auto c : {Column(1, "PrinterName", false, 80), Column(0, "Cost", true, 120), Column(2, "job_name & <x>", true, 100)})
      ASSERT_EQ(CC_SetJobCostIF(&c), 0);
    tagBASIC_FILTER_t printers[] = {{"00:11:22:33:44:55", true}, {"66:77", false}};
    CC_SetPrinterFilterIF(FILTERING_TYPE_JOBLOG, printers, 2);
    tagSPAN_FILTER_t spans[] = {{"2024/01/01", "2024/01/31", true}};
    CC_SetSpanDateFilterIF(FILTERING_TYPE_COST, spans, 1);
    tagBASIC_FILTER_t owners[] = {{"anna", false}};
    CC_SetOwnerFilterIF(FILTERING_TYPE_COST, owners, 1);
    tagBASIC_FILTER_t sections[] = {{"S1", true}};
    CC_SetSectionFilterIF(FILTERING_TYPE_JOBLOG, OTHER_FILTER_TYPE_ACCOUNTID2, sections, 1);
    // Only the cost side gets a selection here; the job-log side is left as it was.
    CC_SetSelectedOtherFilterTypeIF(FILTERING_TYPE_COST, OTHER_FILTER_TYPE_OWNER);
  }
};

TEST_F(UserSettings, ExportWritesTheMarkedDocumentAndImportGivesEveryValueBack) {
  FillEverything();
  const std::string path = MakeDir("export") + "/mine.cfg";
  ASSERT_EQ(CC_ExportFileIF(path.c_str()), 0);
  ExpectMatchesGolden("usersetting_export.cfg", ReadFile(path));

  // Other values are read in between, so that what the getters give after the import must come
  // from the exported file and not from what FillEverything left in memory.
  ReadOwn("<date>YYYY/MM/DD</date><currency>EUR</currency><separator>,</separator><language>en</language>"
          "<onePageJobNumber>500</onePageJobNumber><spanDate>1m</spanDate><joblogErrNotify>1</joblogErrNotify>"
          "<jobCostListSetting><jobCostSetting id=\"0\" name=\"x\" visible=\"true\"/></jobCostListSetting>"
          "<FilterCondition/><CostFilterCondition/>");
  ASSERT_EQ(CC_ImportFileIF(path.c_str()), 0);
  EXPECT_EQ(Copied(CC_GetDateIF), "DD/MM/YYYY");
  EXPECT_EQ(Copied(CC_GetCurrencyIF), "") << "an empty currency comes back empty";
  EXPECT_EQ(Copied(CC_GetSeparatorIF), "'");
  EXPECT_EQ(Copied(CC_GetDecimalpointMarkIF), ",");
  EXPECT_EQ(Copied(CC_GetPaperWidthIF), "yard");
  EXPECT_EQ(Copied(CC_GetLanguageIF), "fr");
  EXPECT_EQ(CC_GetJobCostCountIF(), 2500);
  EXPECT_EQ(Copied(CC_GetAggregationPeriodIF), "1w");
  EXPECT_EQ(CC_GetAggregationStartIF(), -3);
  EXPECT_FALSE(CC_GetJobLogErrorNotifyIF());
  EXPECT_EQ(ColumnNames(), (std::vector<std::string>{"0:Cost:shown:120", "1:PrinterName:hidden:80",
                                                     "2:job_name & <x>:shown:100"}));
  tagBASIC_FILTER_t* list = nullptr;
  unsigned count = 0;
  // The getter hands out a list that the caller releases. The list has to be freed before the
  // pointer is used for the next query, and span lists have a release function of their own.
  CC_GetPrinterFilterIF(FILTERING_TYPE_JOBLOG, &list, &count);
  // Fatal, because the lines below index the list and would read past its end if it were shorter.
  ASSERT_EQ(count, 2u);
  EXPECT_STREQ(list[0].name, "00:11:22:33:44:55");
  EXPECT_TRUE(list[0].selected);
  EXPECT_FALSE(list[1].selected);
  CC_FreeBasicFilterIF(list);
  CC_GetSectionFilterIF(FILTERING_TYPE_JOBLOG, OTHER_FILTER_TYPE_ACCOUNTID2, &list, &count);
  ASSERT_EQ(count, 1u);
  EXPECT_STREQ(list[0].name, "S1");
  CC_FreeBasicFilterIF(list);
  tagSPAN_FILTER_t* spans = nullptr;
  CC_GetSpanDateFilterIF(FILTERING_TYPE_COST, &spans, &count);
  ASSERT_EQ(count, 1u);
  EXPECT_STREQ(spans[0].to, "2024/01/31");
  CC_FreeSpanFilterIF(spans);
  EXPECT_EQ(CC_GetSelectedOtherFilterTypeIF(FILTERING_TYPE_COST), OTHER_FILTER_TYPE_OWNER);
  // FillEverything selected nothing for the job log, so this is the value for a side that was
  // never chosen.
  EXPECT_EQ(CC_GetSelectedOtherFilterTypeIF(FILTERING_TYPE_JOBLOG), OTHER_FILTER_TYPE_SECTION);
}

// The mark is compared without regard to case. A missing, empty or different mark gives 10 and
// changes nothing, while a file that cannot be opened gives -1.
TEST_F(UserSettings, ImportRequiresTheUserSettingMark) {
  struct Case {
    const char* mark;
    int result;
  } cases[] = {{"<file_format>usersetting</file_format>", 0}, {"<file_format>UserSetting</file_format>", 0},
               {"", 10}, {"<file_format></file_format>", 10}, {"<file_format>UnitCost</file_format>", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mark);
    // Set anew for each case; otherwise "after" from an accepted document would still be there
    // when a refused one is checked.
    CC_SetDateIF("before");
    const std::string path = MakeDir("import") + "/chosen.cfg";
    ASSERT_TRUE(WriteFile(path, UserDocument(std::string(c.mark) + "<date>after</date>")));
    EXPECT_EQ(CC_ImportFileIF(path.c_str()), c.result);
    EXPECT_EQ(Copied(CC_GetDateIF), c.result == 0 ? "after" : "before");
  }
  EXPECT_EQ(CC_ImportFileIF(userFile_.c_str()), 10) << "the user's own file carries no mark";
  EXPECT_EQ(CC_ImportFileIF("/nonexistent.cfg"), -1);
}

// An element that is absent or empty is not treated alike for every setting: the empty date is
// ignored, but the empty currency replaces USD.
TEST_F(UserSettings, ReadingKeepsWhatIsMissingOrEmpty) {
  CC_SetDateIF("YYYY/MM/DD");
  CC_SetCurrencyIF("USD");
  ReadOwn("<date></date><currency></currency><joblogErrNotify>false</joblogErrNotify>");
  EXPECT_EQ(Copied(CC_GetDateIF), "YYYY/MM/DD") << "an empty date keeps the old one";
  EXPECT_EQ(Copied(CC_GetCurrencyIF), "") << "an empty currency is taken";
  EXPECT_TRUE(CC_GetJobLogErrorNotifyIF()) << "only \"0\" turns notification off";
  ReadOwn("<joblogErrNotify>0</joblogErrNotify>");
  EXPECT_FALSE(CC_GetJobLogErrorNotifyIF());
}

// Hiding a column takes exactly "false" in lower case, so "FALSE" leaves it shown. A missing width
// becomes 100. In the second case the fourth entry has no name, and neither it nor the complete
// entry after it is taken. Of two entries with the same id the later one wins.
TEST_F(UserSettings, ColumnEntries) {
  struct Case {
    const char* list;
    std::vector<std::string> columns;
  } cases[] = {
      {R"(<jobCostSetting id="0" name="a" visible="FALSE"/><jobCostSetting id="1" name="b" visible="false" width="7"/>)",
       {"0:a:shown:100", "1:b:hidden:7"}},
      {R"(<jobCostSetting id="0" name="a" visible="true"/><jobCostSetting id="1" name="b" visible="true"/>)"
       R"(<jobCostSetting id="2" name="c" visible="true"/><jobCostSetting id="9" visible="true"/>)"
       R"(<jobCostSetting id="3" name="d" visible="true"/>)",
       {"0:a:shown:100", "1:b:shown:100", "2:c:shown:100"}},
      {R"(<jobCostSetting id="0" name="a" visible="true"/><jobCostSetting id="0" name="b" visible="true"/>)",
       {"0:b:shown:100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    ReadOwn(std::string("<jobCostListSetting>") + c.list + "</jobCostListSetting>");
    EXPECT_EQ(ColumnNames(), c.columns);
    EXPECT_EQ(CC_GetJobCostColumnCountIF(), static_cast<int>(c.columns.size()));
  }
  // The one column left is that of the last case above, so this check depends on the order of the
  // cases.
  ReadOwn("<jobCostListSetting/>");
  EXPECT_EQ(CC_GetJobCostColumnCountIF(), 1) << "an empty list keeps the columns";
}

// The second column lacks `visible`, which ends the reading of the column list only: column 0
// stays, the language element behind the list is still taken, and the import reports success.
TEST_F(UserSettings, ImportStoppingAtAColumnWithoutVisibleKeepsWhatItRead) {
  CC_SetLanguageIF("de");
  const std::string path = MakeDir("import") + "/chosen.cfg";
  ASSERT_TRUE(WriteFile(path, UserDocument("<date>MM/DD/YYYY</date><jobCostListSetting>"
                                           R"(<jobCostSetting id="0" name="a" visible="true"/>)"
                                           R"(<jobCostSetting id="1" name="b"/></jobCostListSetting>)"
                                           "<language>ja</language>", true)));
  EXPECT_EQ(CC_ImportFileIF(path.c_str()), 0);
  EXPECT_EQ(Copied(CC_GetDateIF), "MM/DD/YYYY");
  EXPECT_EQ(ColumnNames(), std::vector<std::string>{"0:a:shown:100"});
  EXPECT_EQ(Copied(CC_GetLanguageIF), "ja");
}

// The document has a CostFilterCondition with an empty owner list, which could be expected to
// clear the cost owners. Without a FilterCondition element neither set is touched, so both still
// hold their one owner.
TEST_F(UserSettings, DocumentWithoutFilterConditionKeepsBothSets) {
  tagBASIC_FILTER_t owners[] = {{"anna", true}};
  CC_SetOwnerFilterIF(FILTERING_TYPE_JOBLOG, owners, 1);
  CC_SetOwnerFilterIF(FILTERING_TYPE_COST, owners, 1);
  ReadOwn(R"(<CostFilterCondition select="owner"><ownerList/></CostFilterCondition>)");
  for (FILTERING_TYPE type : {FILTERING_TYPE_JOBLOG, FILTERING_TYPE_COST}) {
    tagBASIC_FILTER_t* list = nullptr;
    unsigned count = 0;
    CC_GetOwnerFilterIF(type, &list, &count);
    EXPECT_EQ(count, 1u) << type;
    CC_FreeBasicFilterIF(list);
  }
}

// The ids 3, 0, 1 are sorted and numbered afresh on writing, so column d goes in with id 3 and
// comes back with id 2.
TEST_F(UserSettings, ColumnIdsWithGapsAreWrittenInOrderFromZero) {
  ReadOwn(R"(<jobCostListSetting><jobCostSetting id="3" name="d" visible="true"/>)"
          R"(<jobCostSetting id="0" name="a" visible="true"/><jobCostSetting id="1" name="b" visible="true"/>)"
          "</jobCostListSetting>");
  // An empty path means the user's own file, which is written without the mark.
  ASSERT_EQ(CC_ExportFileIF(""), 0);
  const std::string written = ReadFile(userFile_);
  EXPECT_EQ(written.find("<file_format>"), std::string::npos) << "the user's own file carries no mark";
  // Reading the file back makes the check below see the ids that were written, not those still in
  // memory.
  ASSERT_EQ(CC_ReadUserSettingIF(), 0);
  EXPECT_EQ(ColumnNames(), (std::vector<std::string>{"0:a:shown:100", "1:b:shown:100", "2:d:shown:100"}));
}

TEST_F(UserSettings, FailedWriteLeavesTheOldFileByteIdentical) {
  // Makes the settings in memory differ from the file, so that even a partly successful write
  // would change its bytes.
  FillEverything();
  const std::string before = ReadFile(userFile_);
  ASSERT_FALSE(before.empty());
  {
    // The limit object lives only in this block, so the last export below runs after its scope has
    // ended and fails because of the missing folder.
    FileSizeLimit limit(64);
    ASSERT_TRUE(limit.active());
    EXPECT_EQ(CC_ExportFileIF(""), -1);
  }
  EXPECT_EQ(ReadFile(userFile_), before);
  EXPECT_EQ(CC_ExportFileIF("/nonexistent-folder/x/user.cfg"), -1);
}

}  // namespace
}  // namespace zarvet::test

namespace zarvet::test {
namespace {

// The settings are written at exit; a file that could not be read must survive that as a copy.
TEST_F(UserSettings, UnreadableOwnFileIsKeptAsideBeforeTheExitWritesANewOne) {
  const std::string folder = std::filesystem::path(userFile_).parent_path().string();
  const std::string name = std::filesystem::path(userFile_).filename().string();
  const auto asides = [&] {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().filename().string().rfind(name + ".damaged-", 0) == 0) found.push_back(e.path().string());
    return found;
  };
  struct Case {
    const char* name;
    std::string bytes;
    bool damaged;
  } cases[] = {
      {"cut short", UserDocument("<date>DD/MM/YYYY</date>").substr(0, 70), true},
      {"not XML", std::string("\x00\x01garbage", 9), true},
      {"empty", "", true},
      {"readable", UserDocument("<date>DD/MM/YYYY</date>"), false},
  };
  std::string logPath, level;
  ASSERT_TRUE(CActionLogWriter::getInstance()->GetLogSetting(&logPath, &level));
  // The folder has to exist before the core logs the copy, since the log is read back below.
  std::filesystem::create_directories(std::filesystem::path(logPath).parent_path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Copies from the case before would spoil the count of exactly one.
    for (const std::string& old : asides()) std::filesystem::remove(old);
    ASSERT_TRUE(WriteFile(userFile_, c.bytes));
    // Taken before the read, so the seconds in the name of the copy cannot be smaller.
    const int before = static_cast<int>(std::time(nullptr));
    EXPECT_EQ(CC_ReadUserSettingIF(), c.damaged ? -1 : 0);
    EXPECT_TRUE(CC_ExitInstance());
    const std::vector<std::string> kept = asides();
    if (!c.damaged) {
      EXPECT_TRUE(kept.empty());
      continue;
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFile(kept[0]), c.bytes);
    EXPECT_GE(std::stoi(kept[0].substr(kept[0].rfind('-') + 1)), before) << "named by the time";
    EXPECT_EQ(CC_ReadUserSettingIF(), 0) << "the new file reads";
    EXPECT_NE(ReadFile(logPath).find("the user setting file cannot be read; kept aside as " + kept[0]),
              std::string::npos);
    // The exit above ended the core, so the next case needs a new start. The readable case skips
    // this line and therefore has to stay last.
    ASSERT_TRUE(CC_InitInstance());
  }
}

// Settings that no file gave are the empty start values, not the user's: writing them would put a
// page size of 0 and empty formats over the file that could not be read.
TEST_F(UserSettings, SettingsNoFileGaveAreNeverWrittenOverTheUsersFile) {
  CViewSettingManager& manager = *CViewSettingManager::getInstance();
  const std::string whole = ReadFile(userFile_);
  // Also guards the erase below, which needs both tags to be present.
  ASSERT_NE(whole.find("<onePageJobNumber>"), std::string::npos);
  std::string withoutPageSize = whole;
  // 19 is the length of the closing tag, so the element goes as a whole, from the first character
  // of its opening tag to the last of its closing tag.
  withoutPageSize.erase(withoutPageSize.find("<onePageJobNumber>"),
                        withoutPageSize.find("</onePageJobNumber>") + 19 - withoutPageSize.find("<onePageJobNumber>"));
  const struct {
    const char* what;
    std::string file;
    bool read;
    int result;
  } cases[] = {
      {"never read", whole, false, -1},
      {"read, no page size in it", withoutPageSize, true, -1},
      {"read", whole, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WriteFile(userFile_, c.file));
    // A new object for each case, because whether settings may be written depends on what this
    // object has read. The core's own instance has already read the file and could not show the
    // first case.
    CUserSettings settings(&manager.Base(), &manager.System());
    if (c.read) {
      ASSERT_EQ(settings.ImportFile(), 0);
    }
    EXPECT_EQ(settings.ExportFile(""), c.result);
    if (c.result != 0) {
      EXPECT_EQ(ReadFile(userFile_), c.file) << "the file as it was";
    }
    // Checked after a successful export too: no case may leave a page size of 0 in the file.
    EXPECT_EQ(ReadFile(userFile_).find("<onePageJobNumber>0<"), std::string::npos);
  }
}

// With only the last flag set, the call takes ko from the file but leaves the date in memory,
// although the file holds another one. Once the file is gone the same call fails.
TEST_F(UserSettings, LanguageStepRereadsOnlyTheLanguage) {
  CC_SetDateIF("MM/DD/YYYY");
  ASSERT_TRUE(WriteFile(userFile_, UserDocument("<date>DD/MM/YYYY</date><language>ko</language>")));
  EXPECT_TRUE(CC_InitInstance2ndEDIF(false, false, false, false, true));
  EXPECT_EQ(Copied(CC_GetLanguageIF), "ko");
  EXPECT_EQ(Copied(CC_GetDateIF), "MM/DD/YYYY");
  std::filesystem::remove(userFile_);
  EXPECT_FALSE(CC_InitInstance2ndEDIF(false, false, false, false, true));
  EXPECT_TRUE(CC_ExitInstance()) << "true whatever the write gave";
}

}  // namespace
}  // namespace zarvet::test
