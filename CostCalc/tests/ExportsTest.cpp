// The settings exports: their checks and results, the illegal other-filter type, and the names
// the built plug-in exports.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ActionLogWriter.h"
#include "CoreTestTree.h"
#include "LogRecorder.h"
#include "zarvetCoreIF.h"

namespace zarvet::test {
namespace {

// Checks the exported functions in two ways: by calling them in a fresh core tree, and by looking
// their names up in the built plug-in with dlopen and dlsym. The calling tests run CC_InitInstance
// first and then set, read back and refuse values through the same exports a host would use. A
// LogRecorder catches the action-log records that illegal input and direct writes cause, so their
// number and contents can be compared. The list here feeds the lookup of the settings names.
const char* const kSettingsExports[] = {
    "CC_InitInstance", "CC_InitInstance2ndEDIF", "CC_ExitInstance", "CC_ReadUserSettingIF", "CC_ImportFileIF",
    "CC_ExportFileIF", "CC_SetAggregationPeriodIF", "CC_GetAggregationPeriodIF", "CC_GetAggregationPeriodFlgIF",
    "CC_SetAggregationStartIF", "CC_GetAggregationStartIF", "CC_SetJobLogErrorNotifyIF",
    "CC_GetJobLogErrorNotifyIF", "CC_SetJobCostCountIF", "CC_GetJobCostCountIF", "CC_SetJobCostIF",
    "CC_GetJobCostIF", "CC_GetJobCostColumnCountIF", "CC_SetLanguageIF", "CC_GetLanguageIF", "CC_SetDateIF",
    "CC_GetDateIF", "CC_SetCurrencyIF", "CC_GetCurrencyIF", "CC_SetSeparatorIF", "CC_GetSeparatorIF",
    "CC_SetDecimalpointMarkIF", "CC_GetDecimalpointMarkIF", "CC_SetPaperWidthIF", "CC_GetPaperWidthIF",
    "CC_SetPaperLengthIF", "CC_GetPaperLengthIF", "CC_SetAreaIF", "CC_GetAreaIF", "CC_SetInkUnitIF",
    "CC_GetInkUnitIF", "CC_SetPrinterFilterIF", "CC_GetPrinterFilterIF", "CC_SetSpanDateFilterIF",
    "CC_GetSpanDateFilterIF", "CC_SetOwnerFilterIF", "CC_GetOwnerFilterIF", "CC_SetSectionFilterIF",
    "CC_GetSectionFilterIF", "CC_GetSelectedOtherFilterTypeIF", "CC_SetSelectedOtherFilterTypeIF",
    "CC_FreeBasicFilterIF", "CC_FreeSpanFilterIF", "CC_ReleaseMapDataIF", "CC_ReleaseVectorDataIF",
    "CC_GetSystemCommonFilePathIF", "CC_SetSconpPath", "CC_SetRizaJobLogPath", "CC_SetRizaMediaPath",
    "CC_SetXMLParserPath", "CC_SetAdmUtilPath", "CC_GetSconpPathIF", "CC_GetRizaJobLogPathIF",
    "CC_GetRizaMediaPathIF", "CC_GetXMLParserPathIF", "CC_GetAdmUtilPathIF", "CC_GetInstallPathIF",
    "CC_GetRizaDevicePathIF", "CC_GetJobLogDBDriverPathIF", "CC_GetAppLoggerPathIF", "CC_SetBNTPath",
    "CC_SetDetchPath", "CC_GetBNTPathIF", "CC_GetDetchPathIF", "CC_GetDataFolderBasePathIF",
    "CC_GetActionLogFilePathIF", "CC_GetActionLogLevelIF", "CC_GetPrinterListFilePathIF",
    "CC_GetPrinterCapsFolderPathIF", "CC_GetDBSettingFilePathIF", "CC_GetStoreLogFilePathIF",
    "CC_GetStoreLogLevelIF", "CC_GetLastGetLogFolderPathIF", "CC_GetUnitCostFilePathIF",
    "CC_GetUserSettingFilePathIF", "CC_GetJoblogErrorCheckintervalIF", "CC_GetFolderPathIF", "CC_SetFolderPathIF",
    "CC_GetVolumeLimitIF"};
// Stops the build when a name is added or dropped without changing this number, since a name lost
// from the list would otherwise just go unchecked.
static_assert(std::size(kSettingsExports) == 84);

using SettingsExports = RecordingCoreTree;

TEST_F(SettingsExports, ResultsAndChecks) {
  // The cases below share this one instance and run in the order of the table, so a later case
  // starts from the settings the earlier ones left.
  ASSERT_TRUE(CC_InitInstance());
  struct Case {
    const char* what;
    std::function<void()> check;
  } cases[] = {
      {"jobs per page only from the five choices",
       [] {
         ASSERT_EQ(CC_SetJobCostCountIF(1000), 0);
         // 750 is refused and leaves the 1000 set before in place, as the next line shows.
         EXPECT_EQ(CC_SetJobCostCountIF(750), -1);
         EXPECT_EQ(CC_GetJobCostCountIF(), 1000);
         EXPECT_EQ(CC_SetJobCostCountIF(10000), 0);
         EXPECT_EQ(CC_GetJobCostCountIF(), 10000);
       }},
      {"period index 0 to 5",
       [] {
         // Index 3 reads back as "3m"; 6 and -1 lie just outside the range on either side.
         EXPECT_EQ(CC_SetAggregationPeriodIF(3), 0);
         EXPECT_EQ(Copied(CC_GetAggregationPeriodIF), "3m");
         EXPECT_EQ(CC_SetAggregationPeriodIF(6), -1);
         EXPECT_EQ(CC_SetAggregationPeriodIF(-1), -1);
         // Read after the two refused calls, so it also shows that they left the stored period
         // alone.
         EXPECT_EQ(Copied(CC_GetAggregationPeriodFlgIF), "3m");
       }},
      {"a stored period that is none of the six",
       [this] {
         // The value goes in through the file, since the setter takes an index and could not store
         // a period outside the six.
         ASSERT_TRUE(WriteFile(userFile_, "<CMUserSetting><spanDate>2w</spanDate></CMUserSetting>"));
         ASSERT_EQ(CC_ReadUserSettingIF(), 0);
         // The two getters part ways here: this one answers an unknown period with an empty text,
         // the other hands out the stored "2w" as it is.
         EXPECT_EQ(Copied(CC_GetAggregationPeriodIF), "");
         EXPECT_EQ(Copied(CC_GetAggregationPeriodFlgIF), "2w");
       }},
      {"unknown column id leaves the record",
       [] {
         tagJOBCOST_VIEWDATA_t record;
         // A nonzero fill makes a write of zeros show up in the comparison as well.
         std::memset(&record, 0x5a, sizeof record);
         tagJOBCOST_VIEWDATA_t copy = record;
         EXPECT_EQ(CC_GetJobCostIF(99, &record), -1);
         EXPECT_EQ(std::memcmp(&record, &copy, sizeof record), 0);
         // A null column is answered with 1, not with the -1 of an unknown id.
         EXPECT_EQ(CC_SetJobCostIF(nullptr), 1);
       }},
      {"one id keeps one column, the second",
       [] {
         // Other columns may exist already, so the test compares with the count before it. Setting
         // id 40 twice must raise that count by one, not two.
         const int before = CC_GetJobCostColumnCountIF();
         tagJOBCOST_VIEWDATA_t column{};
         column.id = 40;
         strcpy_s(column.name, sizeof column.name, "first");
         ASSERT_EQ(CC_SetJobCostIF(&column), 0);
         strcpy_s(column.name, sizeof column.name, "second");
         ASSERT_EQ(CC_SetJobCostIF(&column), 0);
         EXPECT_EQ(CC_GetJobCostColumnCountIF(), before + 1);
         tagJOBCOST_VIEWDATA_t out{};
         ASSERT_EQ(CC_GetJobCostIF(40, &out), 0);
         EXPECT_STREQ(out.name, "second");
       }},
      {"no step to run", [] { EXPECT_TRUE(CC_InitInstance2ndEDIF(false, false, false, false, false)); }},
      {"an empty filter",
       [] {
         // A null list counts as empty even though the count says 3.
         CC_SetOwnerFilterIF(FILTERING_TYPE_JOBLOG, nullptr, 3);
         // A non-null pointer that is not dereferenced: finding null afterwards proves the getter
         // wrote it. The 7 in count serves the same end.
         tagBASIC_FILTER_t* list = reinterpret_cast<tagBASIC_FILTER_t*>(1);
         unsigned count = 7;
         CC_GetOwnerFilterIF(FILTERING_TYPE_JOBLOG, &list, &count);
         EXPECT_EQ(count, 0u);
         EXPECT_EQ(list, nullptr);
       }},
      {"the background programs' paths are not handed out",
       [] {
         EXPECT_EQ(Copied(CC_GetBNTPathIF), "untouched");
         EXPECT_EQ(Copied(CC_GetDetchPathIF), "untouched");
       }},
  };
  for (const Case& c : cases) {
    // Names the case in failure messages. A fatal assertion inside a lambda returns from that
    // lambda alone, so the remaining cases still run.
    SCOPED_TRACE(c.what);
    c.check();
  }
}

TEST_F(SettingsExports, IllegalOtherFilterTypeIsLoggedAndChangesNothing) {
  ASSERT_TRUE(CC_InitInstance());
  // Created after the init call, so that records written during init are not counted in the checks
  // below.
  LogRecorder recorder;
  tagBASIC_FILTER_t sections[] = {{"S1", true}};
  CC_SetSectionFilterIF(FILTERING_TYPE_COST, OTHER_FILTER_TYPE_ACCOUNTID2, sections, 1);
  EXPECT_TRUE(recorder.Records().empty()) << "a valid type logs nothing";

  tagBASIC_FILTER_t marker{};
  // Pointing at a local marker, with 42 in count, shows that the getter leaves both outputs
  // untouched when it refuses the type. A getter that cleared them would fail here.
  tagBASIC_FILTER_t* list = &marker;
  unsigned count = 42;
  CC_GetSectionFilterIF(FILTERING_TYPE_COST, OTHER_FILTER_TYPE_OWNER, &list, &count);
  EXPECT_EQ(list, &marker);
  EXPECT_EQ(count, 42u);
  auto records = recorder.Records();
  // Fatal, because the next line reads the first record.
  ASSERT_EQ(records.size(), 1u);
  const LoggedRecord& r = records[0];
  EXPECT_EQ(r.message, "receive illegal otherfilterType. otherfilterType=2");
  EXPECT_EQ(r.level, 'e');
  EXPECT_EQ(r.category, "9999");
  EXPECT_EQ(r.subCategory, "99999");
  EXPECT_EQ(std::string(r.info.path), DataFolder(7) + "/logs/action.log");
  EXPECT_STREQ(r.info.FieldSep, ",");
  EXPECT_STREQ(r.info.RecordSep, "");
  EXPECT_STREQ(r.info.level, "ewi");
  EXPECT_STREQ(r.info.AppId, "");
  EXPECT_EQ(uint64_t{r.info.maxsize}, 12582912u);  // packed: read by value
  EXPECT_EQ(uint32_t{r.info.rotation}, 2u);

  // Had this call fallen back to a valid type, the null list would have emptied the section filter
  // stored above. The read that follows uses the valid type and must still find S1.
  CC_SetSectionFilterIF(FILTERING_TYPE_COST, static_cast<OTHER_FILTER_TYPE>(5), nullptr, 0);
  CC_GetSectionFilterIF(FILTERING_TYPE_COST, OTHER_FILTER_TYPE_ACCOUNTID2, &list, &count);
  ASSERT_EQ(count, 1u) << "an illegal type stores nothing";
  EXPECT_STREQ(list[0].name, "S1");
  // The getter's list belongs to the caller and goes back through the matching export.
  CC_FreeBasicFilterIF(list);
  // The two illegal calls gave one record each; the valid read in between added none.
  EXPECT_EQ(recorder.Records().size(), 2u);
}

TEST(BuiltCorePlugin, ExportsThePlainSettingsNamesOnly) {
  // RTLD_NOW resolves undefined functions at load, so a missing dependency fails here and not at a
  // later call. RTLD_LOCAL keeps the plug-in's names from resolving references in libraries loaded
  // later.
  void* core = dlopen(TEST_CORE_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(core, nullptr) << dlerror();
  // EXPECT rather than ASSERT, so one run reports each missing name and still reaches dlclose.
  for (const char* name : kSettingsExports) EXPECT_NE(dlsym(core, name), nullptr) << name;
  // Looked up twice: the plain name must be absent, and the mangled name must be there. In the
  // latter, 26 is the length of the function's name and PKc stands for its const char* parameter,
  // so a change of parameter type would break the lookup.
  EXPECT_EQ(dlsym(core, "CC_SetSystemCommonFilePath"), nullptr);
  EXPECT_NE(dlsym(core, "_Z26CC_SetSystemCommonFilePathPKc"), nullptr) << "kept under its C++ name";
  EXPECT_EQ(dlsym(core, "_ZN19CViewSettingManager11getInstanceEv"), nullptr) << "inner symbols stay hidden";
  dlclose(core);
}

TEST(BuiltCorePlugin, ExportsThePrinterAndFileFunctionsByPlainName) {
  void* core = dlopen(TEST_CORE_PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(core, nullptr) << dlerror();
  // Unlike the settings names, these mostly lack the CC_ prefix and follow no single pattern.
  // Adding an export means adding its exact spelling here.
  for (const char* name :
       {"GetLoadErrorIndexIF", "SetNowLangIdIF", "AddPrinterIF", "DeletePrinterIF", "ClearPrinterIF",
        "GetPrinterListIF", "ReleasePrinterListIF", "SetFilterPrinterIdIF", "ClearFilterPrinterIdIF", "SetDetailIF",
        "GetDetailIF", "CheckUnSupportIF", "PrinterSupportCheckIF", "UpdatePrinterListModifyTimeIF", "CheckFileIF",
        "GetUnknownJobLogViewingIF", "GetTrackingNameIF", "GetPrinterCapsIF", "ReleasePrinterCapsIF",
        "ClearCapsMediaTypePaperNameInfoIF", "GetCapsMediaTypePaperNameListIF",
        "ReleaseCapsMediaTypePaperNameListIF", "GetPrinterDefaultFieldDisclosureIF",
        "GetCapsPaperTypeLangNameListIF", "GetRollPaperSizeNameListIF", "GetNormPaperSizeNameListIF",
        "ReleaseRollPaperSizeNameListIF", "ReleaseNormPaperSizeNameListIF", "GetPrinterCostIF",
        "ReleasePrinterCostIF", "GetInkCostUnitIF", "GetPaperCostUnitIF", "GetEtcCostUnitIF", "AddInkCostUnitIF",
        "EditInkCostUnitIF", "DeleteInkCostUnitIF", "AddPaperCostUnitIF", "EditPaperCostUnitIF",
        "DeletePaperCostUnitIF", "AddEtcCostUnitIF", "EditEtcCostUnitIF", "DeleteEtcCostUnitIF",
        "ClearAllCostDatasIF", "RestoreAllCostDatasIF", "CommitAllCostDatasIF", "CopyUnitCostIF",
        "AdmUtil_InitializeIF", "AdmUtil_TerminateIF", "AdmUtil_CountUpIF", "AdmUtil_SetStringIF",
        "AdmUtil_SetCountIF", "AdmUtil_SetCountExIF", "AdmUtil_GetSupportedLanguagesIF", "ShowHelpIF",
        "GetVersionDataIF", "UnitCostExportIF", "UnitCostImportIF", "FreeUnitCostImport", "CapsExportIF"})
    EXPECT_NE(dlsym(core, name), nullptr) << name;
  EXPECT_EQ(dlsym(core, "ConvertFromMapStructureToClass"), nullptr) << "a helper of the exports only";
  dlclose(core);
}

}  // namespace
}  // namespace zarvet::test

namespace zarvet::test {
namespace {

using ActionLog = RecordingCoreTree;

TEST_F(ActionLog, WritesFromSeveralThreadsEachCarryTheWholeBlock) {
  LogRecorder recorder;
  std::vector<std::thread> threads;
  // Four threads with ten writes each give the 40 records expected below.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      // The instance is fetched anew for each write, so getInstance is also called from several
      // threads at once. The temporary text lives until the call returns.
      for (int i = 0; i < 10; ++i)
        CActionLogWriter::getInstance()->WriteErr("ExportsTest.cpp", ("thread " + std::to_string(t)).c_str(), 7, i, 'e');
    });
  // All writers must have finished before the records are read, or the count could fall short.
  for (auto& thread : threads) thread.join();
  auto records = recorder.Records();
  ASSERT_EQ(records.size(), 40u);
  // Each record must carry the full log settings. One written while another thread was still
  // filling them would show an empty or partial path or level.
  for (const LoggedRecord& r : records) {
    EXPECT_EQ(std::string(r.info.path), DataFolder(7) + "/logs/action.log");
    EXPECT_STREQ(r.info.level, "ewi");
    EXPECT_EQ(r.category, "9999");
  }
}

}  // namespace
}  // namespace zarvet::test
