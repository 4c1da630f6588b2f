// The fetch helper's argument and how its exit status becomes the printer's result.
#include <gtest/gtest.h>

#include "CDetchDictionary.h"
#include "CJobLogGetThread.h"

namespace {

// Each field gets a different value, so two items swapped in the built argument show up in the
// comparison.
CDetchInfo Settings() {
  CDetchInfo s;
  s.detchPath = "/h/zarvetDetch";
  s.rizaJoblogPath = "/p/molvinJoblog.plugin";
  s.pipsDevicePath = "/p/molvinDevice.plugin";
  s.execLogPath = "/l/detch.log";
  s.execLogLevel = "tdiwe";
  s.appLoggerPath = "/p/molvinLogger.plugin";
  s.jobLogDbPath = "/d/db";
  s.jobLogDbVolume = "2000000000";
  s.jobLogDbDriverPath = "/p/zarvetDbdrv.plugin";
  s.ipTrackerPath = "/p/ipt";
  s.printerListPath = "/s/printers.xml";
  return s;
}

TEST(FetchArgument, HoldsTheTwentyOneItemsInOrderWithoutPasswordOrTrailingComma) {
  CJobLogGetResultManager results;
  tagEXIT_EVENT_t exitEvent{nullptr};
  // The password "secret" is passed in, yet the expected text holds no trace of it. 4294967295 is
  // the largest 32-bit unsigned value: the location id has to be printed unsigned, while the -1
  // given for the NIC index and the USB retry count keeps its sign.
  CJobLogGetThread worker("00:1B:A9:00:00:01", "IPV4", "127.0.0.2", "secret", -1, 30, 3, 50, 4294967295u, -1,
                          Settings(), results, &exitEvent);
  // Filled beforehand so that the comparison also shows the old content is replaced and not
  // appended to.
  std::string argument = "untouched";
  const int length = worker.CreateDetchCommandParam(&argument);
  EXPECT_EQ(argument,
            "setcion=detchinfo,pipsdevice_path=/p/molvinDevice.plugin,rizaJoblog_path=/p/molvinJoblog.plugin,"
            "joblogdb_path=/d/db,joblogdb_volume=2000000000,joblogdbdriver_path=/p/zarvetDbdrv.plugin,"
            "iptracker_path=/p/ipt,printerlist_path=/s/printers.xml,execlog_path=/l/detch.log,"
            "execlog_level=tdiwe,applogger_path=/p/molvinLogger.plugin,setcion=cmd,printerid=00:1B:A9:00:00:01,"
            "iftype=IPV4,address=127.0.0.2,location_id=4294967295,nic_index=-1,usbretry_count=-1,"
            "usbretry_interval=30,commuretry_count=3,commuretry_interval=50");
  EXPECT_EQ(length, static_cast<int>(argument.size()));
}

TEST(FetchArgument, ACommaOrEqualsSignInAValueCannotMakeAnItemOfItsOwn) {
  CDetchInfo settings = Settings();
  // Unescaped, this path would read as a path "/d/a" followed by a second printerid item. The
  // comma has to come out as %2C and the equals sign as %3D.
  settings.jobLogDbPath = "/d/a,printerid=other";
  CJobLogGetResultManager results;
  tagEXIT_EVENT_t exitEvent{nullptr};
  CJobLogGetThread worker("P1", "IPV4", "1.2.3.4", "", 0, 0, 0, 0, 0, 0, settings, results, &exitEvent);
  std::string argument;
  ASSERT_GT(worker.CreateDetchCommandParam(&argument), 0);
  EXPECT_NE(argument.find("joblogdb_path=/d/a%2Cprinterid%3Dother,"), std::string::npos) << argument;
  EXPECT_EQ(argument.find(",printerid=other"), std::string::npos);
}

TEST(FetchArgument, KeyTableEndsAtTheClosingItem) {
  EXPECT_EQ(CDetchDictionary::FindCommand(DETCH_KEY_PASSWORD), "password=");
  EXPECT_EQ(CDetchDictionary::FindCommand(DETCH_KEY_END_CMD), "[/cmd]");
  // 23 lies past the closing item and -1 before the first, so both ends of the lookup have to
  // answer with an empty string.
  EXPECT_EQ(CDetchDictionary::FindCommand(static_cast<_DETCH_COMMAND_KEYS>(23)), "");
  EXPECT_EQ(CDetchDictionary::FindCommand(static_cast<_DETCH_COMMAND_KEYS>(-1)), "");
}

}  // namespace
