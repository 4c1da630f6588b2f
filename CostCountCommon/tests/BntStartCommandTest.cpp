// The background task's start command: the parser's cases, the command built from the staged
// suite, values that hold the separators, and the helpers around the task.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "CCommonBNTUtility.h"
#include "CCommonUtility.h"
#include "CStringUtils.h"
#include "ChildProcess.h"
#include "CommonXmlPxd.h"
#include "MacUtility.h"
#include "TestEnvironment.h"

namespace zarvet::test {
namespace {

// The non-empty fields of a parsed command by key.
std::map<std::string, std::string> Filled(const CBntStartCommandValue& v) {
  // The keys are spelled as in the command, so an expected map reads like the command text. Each
  // entry only points into `v`, which nothing here copies until the loop below. A field missing
  // from this table would escape every comparison made through Filled.
  const std::pair<const char*, const std::string*> fields[] = {
      {"detch_path", &v.detch_path},
      {"communame_cmsIn", &v.communame_cmsIn},
      {"communame_cmsOut", &v.communame_cmsOut},
      {"communame_cmaIn", &v.communame_cmaIn},
      {"communame_cmaOut", &v.communame_cmaOut},
      {"detch_max", &v.detch_max},
      {"execlog_path", &v.execlog_path},
      {"execlog_level", &v.execlog_level},
      {"applogger_path", &v.applogger_path},
      {"admutil_path", &v.admutil_path},
      {"rizaJoblog_path", &v.rizaJoblog_path},
      {"joblogdb_path", &v.joblogdb_path},
      {"pipsdevice_path", &v.pipsdevice_path},
      {"joblogdbdriver_path", &v.joblogdbdriver_path},
      {"joblogdb_volume", &v.joblogdb_volume},
      {"tedi_path", &v.tedi_path},
      {"schedulesetting_path", &v.schedulesetting_path},
      {"scheduledexportlog_path", &v.scheduledexportlog_path},
      {"costcalc_path", &v.costcalc_path},
      {"iptracker_path", &v.iptracker_path},
      {"printerlist_path", &v.printerlist_path},
      {"resource_dirpath", &v.resource_dirpath},
  };
  std::map<std::string, std::string> filled;
  // Empty fields are dropped, so "detch_path=" and a command without that key give the same map.
  for (const auto& [key, value] : fields)
    if (!value->empty()) filled[key] = *value;
  return filled;
}

// A key counts only under a section that knows it: detch_path is read under bntinfo but refused
// under detchinfo, and refused again before any section. A section without items fails too,
// wherever it stands, while a wholly empty command passes and fills nothing.
TEST(BntStartCommandParse, SectionsAcceptOnlyTheirOwnKeys) {
  using Fields = std::map<std::string, std::string>;
  struct Case {
    std::string command;
    bool ok;
    Fields fields;  // checked when the parse succeeds
  };
  // Separators are split first and percent codes decoded afterwards, so "/a%2Cb%3Dc%25d%2c" stays
  // one value and becomes "/a,b=c%d,", with either case of hex digit. A bare second "=" ends the
  // value, which makes "/a=b" read as "/a". Of two equal keys the later one wins. A "%" without
  // two hex digits behind it refuses the whole command.
  const Case cases[] = {
      {"section=bntinfo,detch_path=/a/b,detch_max=4,section=detchinfo,joblogdb_path=/db", true,
       {{"detch_path", "/a/b"}, {"detch_max", "4"}, {"joblogdb_path", "/db"}}},
      {"section=bntinfo,tedi_path=/t,resource_dirpath=/r,section=tediinfo,costcalc_path=/c", true,
       {{"tedi_path", "/t"}, {"resource_dirpath", "/r"}, {"costcalc_path", "/c"}}},
      {"section=detchinfo,iptracker_path=/i,printerlist_path=/p", true,
       {{"iptracker_path", "/i"}, {"printerlist_path", "/p"}}},
      {"", true, {}},
      {"section=bntinfo,detch_path=/a=b", true, {{"detch_path", "/a"}}},
      {"section=bntinfo,detch_path=/a,detch_path=/b", true, {{"detch_path", "/b"}}},
      {"section=bntinfo,detch_path=", true, {}},
      {"section=bntinfo,detch_path=/a%2Cb%3Dc%25d%2c", true, {{"detch_path", "/a,b=c%d,"}}},
      {"section=bntinfo,printerid=X", false, {}},
      {"section=other,detch_path=/a", false, {}},
      {"detch_path=/a", false, {}},
      {"section=detchinfo,detch_path=/a", false, {}},
      {"section=bntinfo,section=detchinfo,joblogdb_path=/db", false, {}},
      {"section=bntinfo", false, {}},
      {"section=bntinfo,,detch_path=/a", false, {}},
      {"section=bntinfo,detch_path=/a%zz", false, {}},
      {"section=bntinfo,detch_path=/a%2", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // A new value for each case keeps fields filled by an earlier command out of this comparison.
    CBntStartCommandValue value;
    EXPECT_EQ(CCommonBNTUtility::ParseBNTStartCommand(value, c.command), c.ok);
    // Only the result is checked for a refused command; the fields it may have filled by then are
    // left open.
    if (c.ok) {
      EXPECT_EQ(Filled(value), c.fields);
    }
  }
}

// Builds a command item by item with a hostile value, then parses it back to show that the text
// survives and adds no key of its own.
TEST(BntStartCommandParse, ItemAppendedForAKeywordEncodesItsValue) {
  CCommonBNTUtility::CreateBNTCommandKeyword();
  std::string command;
  ASSERT_TRUE(CCommonBNTUtility::JointCmdParam(command, BNT_CMDPARAM_SECTION, BNT_CMDPARAM_BNTINFO, "", "", true, ""));
  // JointCmdParam appends only "key=value"; the caller puts the comma between two items.
  command += ",";
  // The last argument goes in front of the value, and the joined text is encoded: "/p%" and
  // "/x,admutil_path=/evil" become "/p%25/x%2Cadmutil_path%3D/evil". The slashes stay as they are.
  ASSERT_TRUE(CCommonBNTUtility::JointCmdParam(command, BNT_CMDPARAM_DETCH_PATH, BNT_CMDPARAM_NONE, "",
                                               "/x,admutil_path=/evil", false, "/p%"));
  EXPECT_EQ(command, "section=bntinfo,detch_path=/p%25/x%2Cadmutil_path%3D/evil");
  CBntStartCommandValue value;
  ASSERT_TRUE(CCommonBNTUtility::ParseBNTStartCommand(value, command));
  // Comparing the whole map also proves that admutil_path was not filled by the text inside the
  // value.
  EXPECT_EQ(Filled(value), (std::map<std::string, std::string>{{"detch_path", "/p%/x,admutil_path=/evil"}}));

  // An item needs a real keyword, and a section item also needs a real section name;
  // BNT_CMDPARAM_NONE in either place is refused.
  EXPECT_FALSE(CCommonBNTUtility::JointCmdParam(command, BNT_CMDPARAM_NONE, BNT_CMDPARAM_NONE, "", "v", false, ""));
  EXPECT_FALSE(
      CCommonBNTUtility::JointCmdParam(command, BNT_CMDPARAM_SECTION, BNT_CMDPARAM_NONE, "", "", true, ""));
  // Once a registry name is given, the literal value is no fallback: "ignored" does not appear,
  // and the call still succeeds.
  std::string unread;
  ASSERT_TRUE(CCommonBNTUtility::JointCmdParam(unread, BNT_CMDPARAM_ADMUTIL_PATH, BNT_CMDPARAM_NONE, "no_such_value",
                                               "ignored", false, ""));
  EXPECT_EQ(unread, "admutil_path=") << "an unreadable registry value gives an empty item";
}

// The suite as staged by the build, with its own data folders.
class StagedStartCommand : public ::testing::Test {
 protected:
  // The executable path is set first, so the settings calls after it work against the staged
  // suite. The folder and "1024" stored here come back in the built command as joblogdb_path and
  // joblogdb_volume.
  void SetUp() override {
    SetMainExecutablePathForTesting(ZARVET_STAGE_CONTENTS "/MacOS/zarvet");
    database_ = MakeDir("joblog");
    ASSERT_TRUE(CCommonUtility::CheckDBSettingFile(""));
    ASSERT_TRUE(CCommonUtility::CreateDBSettingFile("", database_, "1024"));
  }
  // The path override outlives the fixture object, so it is cleared for the tests that follow in
  // the same process.
  void TearDown() override { SetMainExecutablePathForTesting(""); }

  // This helper and the ones below use EXPECT because ASSERT cannot be used in a function that
  // returns a value. After a failed lookup the test goes on with whatever the call left in the
  // string.
  static std::string Folder(int type) {
    std::string folder;
    EXPECT_TRUE(CCommonUtility::GetDataFolderBase(type, &folder));
    return folder;
  }
  // Expected paths are taken from the registry lookup itself, so the tests using it check which
  // entry feeds which item, not where the suite keeps its files.
  static std::string Registry(const std::string& name) {
    std::string value;
    EXPECT_TRUE(CCommonUtility::GetRegistryValue(kRegistryKey, name, &value)) << name;
    return value;
  }
  static std::string PipePath(const char* name) {
    std::string path;
    EXPECT_TRUE(CCommonUtility::CreatePipeName(name, &path));
    return path;
  }
  // Builds the command from the current settings, so a test must write its own settings before
  // calling this. The program path is checked on each build.
  std::string Built() {
    std::string arguments, program;
    EXPECT_TRUE(CCommonBNTUtility::CreateBNTCommand(&arguments, program));
    EXPECT_EQ(program, ZARVET_STAGE_CONTENTS "/Helpers/zarvetBnt");
    return arguments;
  }

  std::string database_;
};

TEST_F(StagedStartCommand, BuiltCommandCarriesBothSectionsAndReadsBack) {
  const std::string command = Built();
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(command.rfind("section=bntinfo,detch_path=", 0), 0u) << command;
  EXPECT_NE(command.find(",section=detchinfo,rizaJoblog_path="), std::string::npos) << command;
  // Cutting at the last comma yields the whole last item, because commas inside values are
  // encoded.
  EXPECT_EQ(command.substr(command.rfind(',') + 1), "joblogdb_volume=1024");

  CBntStartCommandValue value;
  ASSERT_TRUE(CCommonBNTUtility::ParseBNTStartCommand(value, command));
  // The whole map is compared, so a field not listed, such as tedi_path or costcalc_path, must be
  // empty. Two command keys differ from their registry names: joblogdbdriver_path is read from
  // joblogdriver_path, and iptracker_path from ipTracker_path.
  EXPECT_EQ(Filled(value), (std::map<std::string, std::string>{
                               {"detch_path", Registry("detch_path")},
                               {"communame_cmsIn", PipePath("cms2bntIn")},
                               {"communame_cmsOut", PipePath("cms2bntOut")},
                               {"communame_cmaIn", PipePath("cma2bntIn")},
                               {"communame_cmaOut", PipePath("cma2bntOut")},
                               {"detch_max", "4"},
                               {"execlog_path", Folder(MANAGEMENT_DATA_TYPE_7) + "/logs/getjoblog_error.log"},
                               {"execlog_level", "ewi"},
                               {"applogger_path", Registry("applogger_path")},
                               {"admutil_path", Registry("admutil_path")},
                               {"rizaJoblog_path", Registry("rizaJoblog_path")},
                               {"pipsdevice_path", Registry("pipsdevice_path")},
                               {"joblogdbdriver_path", Registry("joblogdriver_path")},
                               {"iptracker_path", Registry("ipTracker_path")},
                               {"printerlist_path", Folder(MANAGEMENT_DATA_TYPE_4) + "/mng_printer.list"},
                               {"joblogdb_path", database_},
                               {"joblogdb_volume", "1024"},
                           }));
}

TEST_F(StagedStartCommand, WithoutPrinterListPathTheItemIsLeftOut) {
  // A data-folder setting that reaches out of its folder gives no printer-list path.
  ASSERT_TRUE(WriteFile(Folder(MANAGEMENT_DATA_TYPE_1) + "/CMSystemSetting.cfg",
                        "<cmsystem><PrinterListPath>/../elsewhere</PrinterListPath></cmsystem>"));
  const std::string command = Built();
  // The item disappears with its key, unlike an unreadable registry value, which leaves "key="
  // behind.
  EXPECT_EQ(command.find("printerlist_path"), std::string::npos) << command;
  EXPECT_NE(command.find(",iptracker_path="), std::string::npos);
  // The comma has to go with the item, since the parser refuses a command that holds an empty
  // item.
  EXPECT_EQ(command.find(",,"), std::string::npos);
  CBntStartCommandValue value;
  ASSERT_TRUE(CCommonBNTUtility::ParseBNTStartCommand(value, command));
  // joblogdb_path comes after the gap, so reading it shows that the rest of the section is intact.
  EXPECT_EQ(value.joblogdb_path, database_);
}

// The folder name imitates a second rizaJoblog_path item and the volume imitates a new section.
// rizaJoblog_path stands before joblogdb_path in the command and the later of two equal keys wins,
// so an unencoded folder would replace the real path. The "%41" must also come back as typed and
// not as "A".
TEST_F(StagedStartCommand, DatabaseFolderWithSeparatorsCannotAddAKey) {
  const std::string folder = database_ + "/a,rizaJoblog_path=/tmp/x%41";
  ASSERT_TRUE(CCommonUtility::CreateDBSettingFile("", folder, "7,section=tediinfo"));
  CBntStartCommandValue value;
  ASSERT_TRUE(CCommonBNTUtility::ParseBNTStartCommand(value, Built()));
  EXPECT_EQ(value.joblogdb_path, folder);
  EXPECT_EQ(value.joblogdb_volume, "7,section=tediinfo");
  EXPECT_EQ(value.rizaJoblog_path, Registry("rizaJoblog_path"));
  EXPECT_EQ(value.costcalc_path, "");
}

// A leading "~" is replaced in both settings, even in the volume, which is handled as text like
// the folder. HOME must be set, as a std::string cannot be made from a null pointer.
TEST_F(StagedStartCommand, DatabaseFolderUnderTheHomeFolderIsExpanded) {
  ASSERT_TRUE(CCommonUtility::CreateDBSettingFile("", "~/jobs", "~/cap"));
  CBntStartCommandValue value;
  ASSERT_TRUE(CCommonBNTUtility::ParseBNTStartCommand(value, Built()));
  EXPECT_EQ(value.joblogdb_path, std::string(std::getenv("HOME")) + "/jobs");
  EXPECT_EQ(value.joblogdb_volume, std::string(std::getenv("HOME")) + "/cap");
}

TEST_F(StagedStartCommand, ModulePathAndXmlAccessComeFromThePathTable) {
  std::string path;
  ASSERT_TRUE(CCommonBNTUtility::GetBNTModulePath(&path));
  EXPECT_EQ(path, ZARVET_STAGE_CONTENTS "/Helpers/zarvetBnt") << "an absolute program path is used as it is";
  EXPECT_FALSE(CCommonBNTUtility::GetBNTModulePath(nullptr));

  CCommonXmlPxd* xml = nullptr;
  // An object obtained here is given back through DeleteXmlPxd, which also accepts null.
  ASSERT_TRUE(CCommonBNTUtility::CreateXmlPxd(&xml));
  ASSERT_NE(xml, nullptr);
  std::string maxDetch;
  EXPECT_TRUE(xml->GetElementValueSysCommSettingFile(8, &maxDetch));
  CCommonBNTUtility::DeleteXmlPxd(xml);
  CCommonBNTUtility::DeleteXmlPxd(nullptr);
  EXPECT_FALSE(CCommonBNTUtility::CreateXmlPxd(nullptr));
}

TEST(BntStartCommandOutsideTheSuite, NothingIsBuiltWithoutTheParser) {
  // An executable outside any staged tree: no parser plug-in, no start command.
  SetMainExecutablePathForTesting(MakeDir("nowhere") + "/zarvet");
  // The marker text shows that a failed build writes to neither output.
  std::string arguments = "untouched", program = "untouched";
  EXPECT_FALSE(CCommonBNTUtility::CreateBNTCommand(&arguments, program));
  EXPECT_EQ(arguments, "untouched");
  EXPECT_EQ(program, "untouched");
  // The pointer starts as a non-null value that is never followed, so the null check below proves
  // that a failed call resets it.
  CCommonXmlPxd* xml = reinterpret_cast<CCommonXmlPxd*>(&arguments);
  EXPECT_FALSE(CCommonBNTUtility::CreateXmlPxd(&xml));
  EXPECT_EQ(xml, nullptr);
  // There is no fixture here to clear the override, so the test does it itself.
  SetMainExecutablePathForTesting("");
}

// The running lock of the background task, held by a second process.
TEST(BntRunningLock, HeldOnlyWhileTheHolderLives) {
  const std::string name = CCommonBNTUtility::RunningLockName();
  // The lock name ends in the user id in hex followed by "B": user 501 gives "/1f5B".
  char tail[32];
  std::snprintf(tail, sizeof tail, "/%xB", static_cast<unsigned>(getuid()));
  EXPECT_EQ(name, std::string(kGroupContainerId) + tail);
  // Holds only while no real task of this user is running on the machine.
  EXPECT_FALSE(CCommonBNTUtility::IsRunningBNT(0));
  {
    Child holder(TEST_HELPERS_DIR "/lockholder", {name, "200"});
    // The holder prints "locked" once it has the lock; asking before that line arrives could find
    // the lock still free.
    ASSERT_EQ(holder.ReadLine(), "locked");
    EXPECT_TRUE(CCommonBNTUtility::IsRunningBNT(0));
    EXPECT_TRUE(CCommonBNTUtility::IsRunningBNT(12345)) << "the argument makes no difference";
    holder.Wait();
    EXPECT_FALSE(CCommonBNTUtility::IsRunningBNT(0));
  }
  {
    Child holder(TEST_HELPERS_DIR "/lockholder", {name, "60000"});
    ASSERT_EQ(holder.ReadLine(), "locked");
    EXPECT_TRUE(CCommonBNTUtility::IsRunningBNT(0));
    holder.Kill();
    // A kill only sends the signal, so the lock is tested after the holder is known to be gone.
    holder.Wait();
    EXPECT_FALSE(CCommonBNTUtility::IsRunningBNT(0)) << "a killed task leaves no lock behind";
  }
  {
    char other[64];
    // The next user id gives a different name: beside user 501's "1f5B" this holder locks "1f6B".
    std::snprintf(other, sizeof other, "%s/%xB", kGroupContainerId, static_cast<unsigned>(getuid()) + 1);
    Child holder(TEST_HELPERS_DIR "/lockholder", {other, "60000"});
    ASSERT_EQ(holder.ReadLine(), "locked");
    EXPECT_FALSE(CCommonBNTUtility::IsRunningBNT(0)) << "another user's task is not ours";
  }
}

}  // namespace
}  // namespace zarvet::test
