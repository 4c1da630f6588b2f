// The program's start: the supported-system check, one copy per user (a later copy hands over
// and ends with 0, a killed copy's leftovers do not block the next), the support folder, and the
// normal start's steps and its load failure.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <signal.h>
#include <string.h>

#include "CMAppDelegate.h"
#include "CMAppStartup.h"
#include "CMLocalizedString.h"
#include "CMSingleInstance.h"
#include "CMSystemCheck.h"
#include "CMUserDefaults.h"
#include "FakeMainFacade.h"
#include "IAlerts.h"
#include "IStartupSteps.h"
#include "SignalReadiness.h"

namespace zarvet::test {
namespace {

class RecordingAlerts : public IAlerts {
 public:
  long CMAlert(const QString& m) override { return Record(m); }
  long CMAlertOkCancel(const QString& m) override { return Record(m); }
  long CMAlertYesNo(const QString& m) override { return Record(m); }
  long CMInformationalAlert(const QString& m) override { return Record(m); }
  long CMInformationalAlertOkCancel(const QString& m) override { return Record(m); }
  long CMInformationalAlertYesNo(const QString& m) override { return Record(m); }
  // Kept apart from the other alerts, so a test can require one critical message and at the same
  // time that nothing else was shown.
  long CMCriticalAlert(const QString& m) override {
    critical.append(m);
    return 1000;
  }
  long CMCriticalAlertOkCancel(const QString& m) override { return Record(m); }
  long CMCriticalAlertYesNo(const QString& m) override { return Record(m); }
  long Record(const QString& m) {
    other.append(m);
    return 1000;
  }
  QStringList critical, other;
};

// The stream is a temporary that closes at the end of the statement, so the text is in the file
// before the next line reads it. Existing content is replaced, and a failure to open goes
// unreported.
void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST(Startup, OnlyASystemWithinTheSupportedRangeStarts) {
  const std::string dir = QDir::tempPath().toStdString();
  // The case of 12.10 against 12.9 needs a comparison part by part: 10 is above 9, so the system
  // is too new. Compared as text or as a decimal number, 12.10 would be the smaller and would
  // start.
  const struct {
    const char* what;
    const char* versionLine;  // null: no VERSION_ID
    const char* maximum;      // null: no support list
    bool starts;
  } cases[] = {
      {"equal versions", "VERSION_ID=\"12\"", "12", true},
      {"older system", "VERSION_ID=\"11\"", "12", true},
      {"minor 10 above minor 9", "VERSION_ID=\"12.10\"", "12.9", false},
      {"empty maximum", "VERSION_ID=\"12\"", "", false},
      {"no VERSION_ID", "NAME=\"Debian\"", "12", false},
      {"no support list", "VERSION_ID=\"12\"", nullptr, false},
  };
  for (const auto& c : cases) {
    Write(dir + "/os-release", std::string("ID=debian\n") + c.versionLine + "\n");
    CMSetOsReleasePathForTesting(dir + "/os-release");
    const std::string support = dir + "/Support.plist";
    // The file of the previous case has to go, or the case without a support list would find the
    // maximum of 12 left there and start.
    std::remove(support.c_str());
    // A null maximum writes no file at all, while an empty one writes a list whose value is empty.
    // Both must be refused.
    if (c.maximum)
      Write(support, std::string("<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>\n"
                                 "<key>CMMaximumSystemVersion</key><string>") +
                         c.maximum + "</string>\n</dict></plist>\n");
    RecordingAlerts alerts;
    EXPECT_EQ(CMCheckLaunchSystem(support, alerts), c.starts) << c.what;
    // A refusal shows exactly one critical alert and an accepted system shows none.
    EXPECT_EQ(alerts.critical, c.starts ? QStringList() : QStringList{CMLocalizedString("IDS_MSG_CM069")}) << c.what;
    EXPECT_TRUE(alerts.other.isEmpty()) << c.what;
  }
  CMSetOsReleasePathForTesting("");
  // The comparisons above look up the same key on both sides, so they would also hold for a
  // missing text. This makes sure the key has a text of its own.
  EXPECT_NE(CMLocalizedString("IDS_MSG_CM069"), "IDS_MSG_CM069");
}

TEST(Startup, TheSupportFolderIsMadeAndAFailureToMakeItIsIgnored) {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // Removes what an earlier run may have left, so that the folder found below was made by this
  // call.
  QDir(base + "/Quorix").removeRecursively();
  CMCopySystemSettings();
  EXPECT_TRUE(QDir(base + "/Quorix/Pellgrove").exists());
  QDir(base + "/Quorix").removeRecursively();
  // A plain file where the parent folder belongs makes it impossible to create the folder below
  // it.
  QFile blocker(base + "/Quorix");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  CMCopySystemSettings();  // a file in the way: nothing to do, nothing thrown
  EXPECT_FALSE(QDir(base + "/Quorix/Pellgrove").exists());
  // Left in place, the file would keep later code in this process from making the folder.
  QFile::remove(base + "/Quorix");
}

// Records the normal start's calls; the facade's language lists and the configuration's language
// are the ones given here.
class RecordingSteps : public IStartupSteps {
 public:
  void sharedConfigManagerWrap() override { calls << "configuration"; }
  void sharedCostCalculateManager() override { calls << "facade"; }
  // The comma operator records the call first and then returns the flag.
  bool isCriticalError() override { return calls << "isCriticalError", critical; }
  void checkNecessaryFile() override { calls << "checkNecessaryFile"; }
  void initializeViewSetting() override { calls << "initializeViewSetting"; }
  void createJoblogFolderIfNotExists() override { calls << "createJoblogFolderIfNotExists"; }
  void supportedLanguagesWithCodeList(QMap<int, QString>& codes, QMap<int, QString>& names) override {
    calls << "supportedLanguagesWithCodeList";
    // A QMap is ordered by key, so 1031 comes before 1033 whatever the order here. That is why the
    // expected call lists "de,en,Deutsch,English".
    codes = {{1033, "en"}, {1031, "de"}};
    names = {{1033, "English"}, {1031, "Deutsch"}};
  }
  void setSupportedLanguagesWithCodeList(const QMap<int, QString>& codes, const QMap<int, QString>& names) override {
    calls << QStringLiteral("setSupportedLanguagesWithCodeList(%1)").arg(QStringList(codes.values() + names.values()).join(','));
  }
  // The same ID must come back in setCurrentLanguageID(1031), which shows that the configured
  // language is handed on.
  int currentLanguageID() override { return calls << "currentLanguageID", 1031; }
  void setCurrentLanguageID(int id) override { calls << QStringLiteral("setCurrentLanguageID(%1)").arg(id); }
  void writeSystemLog(const char* text) override { calls << QStringLiteral("system log: %1").arg(text); }
  bool critical = false;
  QStringList calls;
};

TEST(Startup, TheNormalStartRunsItsStepsInOrderThenEndsLaunching) {
  RecordingSteps steps;
  FakeMainFacade facade;
  CMAppDelegate delegate(facade);
  ASSERT_TRUE(delegate.applicationDidFinishLaunching(steps));
  // The whole list is compared, so a step that is missing, added or moved fails the test. The
  // check for a critical error comes straight after the facade, before the steps that a failed
  // load must not reach.
  EXPECT_EQ(steps.calls, (QStringList{"configuration", "facade", "isCriticalError", "checkNecessaryFile",
                                      "initializeViewSetting", "createJoblogFolderIfNotExists",
                                      "supportedLanguagesWithCodeList",
                                      "setSupportedLanguagesWithCodeList(de,en,Deutsch,English)",
                                      "currentLanguageID", "setCurrentLanguageID(1031)"}));
  // From here on a quit does its full shutdown work; before this it would end at once.
  EXPECT_FALSE(delegate.isLaunching());
}

TEST(Startup, ACoreThatDoesNotLoadIsWrittenToTheSystemLogAndTheQuitDoesNoShutdownWork) {
  RecordingSteps steps;
  steps.critical = true;
  FakeMainFacade facade;
  CMAppDelegate delegate(facade);
  EXPECT_FALSE(delegate.applicationDidFinishLaunching(steps));
  // Nothing follows the log entry: after a critical error none of the remaining steps runs.
  EXPECT_EQ(steps.calls, (QStringList{"configuration", "facade", "isCriticalError",
                                      "system log: Failed to load plugins. for this reason, it quit the app."}));
  // The flag stays set on purpose: it is what makes the quit below immediate and free of shutdown
  // work.
  EXPECT_TRUE(delegate.isLaunching());
  QSignalSpy ended(&delegate, &CMAppDelegate::terminateNow);
  delegate.applicationShouldTerminate();
  delegate.applicationWillTerminate();
  // Checked without running the event loop, so the signal must have been sent during the calls
  // themselves.
  EXPECT_EQ(ended.count(), 1) << "the quit was not immediate";
  EXPECT_TRUE(facade.calls.empty()) << "the failed start did shutdown work";
}

TEST(SingleCopy, ALaterCopyHandsOverToTheFirst) {
  // A name of its own keeps this pair apart from the default name that the program and the other
  // tests use.
  CMSingleInstance first(QStringLiteral("zarvet.test-handover"));
  ASSERT_TRUE(first.start());
  QSignalSpy activated(&first, &CMSingleInstance::activateRequested);
  CMSingleInstance second(QStringLiteral("zarvet.test-handover"));
  EXPECT_FALSE(second.start());
  // Both objects live in this thread, so the first can take the message only while an event loop
  // runs, which wait() provides.
  EXPECT_TRUE(activated.wait(2000));
  EXPECT_EQ(activated.count(), 1);
}

struct FirstCopy {
  FirstCopy() {
    process.start(QString(TEST_HELPERS_DIR) + "/firstcopy", {});
    // EXPECT rather than ASSERT, because ASSERT returns from the function and a constructor
    // doesn't allow that.
    EXPECT_TRUE(process.waitForStarted(2000));
    EXPECT_TRUE(process.waitForReadyRead(5000));
    // Once this line has arrived, the helper holds the place of the first copy and a second one
    // may be started.
    EXPECT_EQ(process.readLine().trimmed(), "ready");
  }
  // Waiting after the kill makes sure the process is gone before its QProcess is destroyed and the
  // next test starts.
  ~FirstCopy() {
    process.kill();
    process.waitForFinished(2000);
  }
  QProcess process;
};

TEST(SingleCopy, TheProgramsSecondCopyEndsWithZeroAndActivatesTheFirst) {
  FirstCopy first;
  QProcess second;
  const auto start = std::chrono::steady_clock::now();
  second.start(QString(ZARVET_STAGE_CONTENTS) + "/MacOS/zarvet", {});
  ASSERT_TRUE(second.waitForFinished(5000));
  // The program must give way early in its start, not after loading everything.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  ASSERT_TRUE(first.process.waitForReadyRead(2000));
  // The helper prints this line when it is asked to come forward, so the hand-over is seen from
  // outside the second copy.
  EXPECT_EQ(first.process.readLine().trimmed(), "activate");
}

TEST(SingleCopy, AKilledFirstCopyDoesNotBlockTheNext) {
  QString socket;
  {
    FirstCopy first;
    // This object is only asked for the path and never started, so it doesn't compete for the
    // place.
    socket = CMSingleInstance().socketPath();
    ASSERT_TRUE(QFile::exists(socket));
    ::kill(static_cast<pid_t>(first.process.processId()), SIGKILL);
    first.process.waitForFinished(2000);
  }
  // Without the leftover file the test would only show an ordinary first start.
  ASSERT_TRUE(QFile::exists(socket)) << "nothing was left behind to test";
  CMSingleInstance next;
  EXPECT_TRUE(next.start()) << "the killed copy's lock still blocks";
  QSignalSpy activated(&next, &CMSingleInstance::activateRequested);
  // Starting is not enough: the new copy must also be reachable, so a later one has to be turned
  // away and its request has to arrive.
  CMSingleInstance later;
  EXPECT_FALSE(later.start());
  EXPECT_TRUE(activated.wait(2000)) << "the new copy did not listen on the left-over socket's path";
}

}  // namespace
}  // namespace zarvet::test

#include "AgentTestSupport.h"
#include "CCommonUtility.h"

namespace zarvet::test {
namespace {

// The staged program in a private copy of the suite.
struct ProgramCopy {
  ProgramCopy() {
    // The stage member is built before this body runs, so its folders exist by now. The copied
    // suite comes without the program, which is added here.
    std::filesystem::copy_file(ZARVET_STAGE_CONTENTS "/MacOS/zarvet", stage.Contents() + "/MacOS/zarvet");
  }
  QString program() const { return QString::fromStdString(stage.Contents() + "/MacOS/zarvet"); }
  // Starts the copy in `process`; its pid once its copy socket listens, else 0.
  pid_t StartListening(QProcess& process) const {
    const QString socket = CMSingleInstance().socketPath();
    // A socket file left by an earlier copy would end the wait below at once, before this program
    // listens.
    QFile::remove(socket);
    process.start(program(), {});
    // QTest::qWaitFor keeps polling while the program starts; the generous limits allow for a slow
    // machine.
    if (!process.waitForStarted(60000) || !QTest::qWaitFor([&] { return QFile::exists(socket); }, 60000)) return 0;
    return static_cast<pid_t>(process.processId());
  }
  agent::StageCopy stage;
};

TEST(Startup, ACoreThatDoesNotLoadEndsTheProgramWithOneAndNoShutdownWork) {
  ProgramCopy copy;
  std::filesystem::remove(copy.stage.Contents() + "/PlugIns/zarvetCore.plugin");
  // Removed first, so that a store found after the run could only have been written by this start.
  QFile::remove(CMUserDefaults::StorePath());
  QProcess program;
  program.start(copy.program(), {});
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 1);
  EXPECT_FALSE(QFile::exists(CMUserDefaults::StorePath())) << "a failed start saved the window's state";
}

// Caught from the first moment of the start on (by the time the program's copy socket listens),
// and sent as soon as the program catches it: the quit path still runs once the start is done,
// and saves the window's state.
TEST(Startup, QuitSignalsQuitTheProgramThroughTheQuitPathFromTheStartOn) {
  // Each signal gets a fresh copy and an empty store, so one round can't pass on what another has
  // saved.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    ProgramCopy copy;
    QFile::remove(CMUserDefaults::StorePath());
    QProcess program;
    const pid_t pid = copy.StartListening(program);
    // Has to stop the test here: kill() with a pid of 0 would send the signal to the whole process
    // group, the test included.
    ASSERT_GT(pid, 0);
    // Checked at once, without waiting, because the signal must already be caught by the time the
    // socket listens.
    EXPECT_TRUE(CatchesSignal(pid, signal)) << "a signal now would end the program without its quit path";
    ASSERT_TRUE(WaitUntilCatches(pid, signal)) << "the program sets no handler of its own";
    ::kill(pid, signal);
    ASSERT_TRUE(program.waitForFinished(60000)) << program.readAllStandardError().toStdString();
    // QProcess reports a crash when a signal's default action ends the program, so a normal exit
    // means that a handler took it.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
    EXPECT_EQ(program.exitCode(), 0);
    QFile store(CMUserDefaults::StorePath());
    ASSERT_TRUE(store.open(QIODevice::ReadOnly)) << "the quit did not save the window's state";
    EXPECT_TRUE(store.readAll().contains("CMFirstLaunch=NO"));
  }
}

// A start that stops at an alert (here the refusal of a system without a support list) waits for
// the user; a quit signal then must still end the program, not wait in the pipe behind the alert.
TEST(Startup, QuitSignalDuringALaunchAlertEndsTheProgram) {
  ProgramCopy copy;
  std::filesystem::remove(copy.stage.Contents() + "/Resources/Support.plist");
  QProcess program;
  const pid_t pid = copy.StartListening(program);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitUntilCatches(pid, SIGTERM)) << "the program sets no handler of its own";
  ::kill(pid, SIGTERM);
  ASSERT_TRUE(program.waitForFinished(60000)) << "the alert held the program after SIGTERM";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
  // The signal ends the wait at the alert but doesn't turn the refused start into a success, so
  // the code is 1 and not the 0 of an ordinary quit.
  EXPECT_EQ(program.exitCode(), 1) << "the refused start";
}

// A database setting file that cannot be read stops the core's settings before the user's are
// read; the quit must then leave the user's file as it was, not write the empty start values.
TEST(Startup, QuitAfterADamagedDatabaseSettingKeepsTheUserSettings) {
  ProgramCopy copy;
  QFile::remove(CMUserDefaults::StorePath());
  std::string own, shared;
  ASSERT_TRUE(CCommonUtility::GetDataFolderBase(2, &own));
  ASSERT_TRUE(CCommonUtility::GetDataFolderBase(0, &shared));
  const std::string settings = own + "/CMUserSetting.cfg";
  std::string text =
      ReadFile(ZARVET_STAGE_CONTENTS "/PlugIns/zarvetCore.plugin/Contents/Resources/xmls/CMUserSetting.cfg");
  // 2500 marks the file as the user's own, so defaults written over it would show in the final
  // comparison.
  text = std::regex_replace(text, std::regex("<onePageJobNumber>[^<]*</onePageJobNumber>"),
                            "<onePageJobNumber>2500</onePageJobNumber>");
  // If the pattern had matched nothing, the text would be returned unchanged and the file would
  // carry no mark.
  ASSERT_NE(text.find("<onePageJobNumber>2500</onePageJobNumber>"), std::string::npos);
  ASSERT_TRUE(WriteFile(settings, text));
  // The XML breaks off inside a tag, so it can't be parsed.
  ASSERT_TRUE(WriteFile(shared + "/db_settings", "<?xml version=\"1.0\"?><zeph:db_settings><broken"));

  QProcess program;
  program.start(copy.program(), {});
  ASSERT_TRUE(program.waitForStarted(5000));
  ASSERT_TRUE(WaitUntilCatches(static_cast<pid_t>(program.processId()), SIGTERM))
      << program.readAllStandardError().toStdString();
  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(30000)) << program.readAllStandardError().toStdString();
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  QFile store(CMUserDefaults::StorePath());
  // The store shows that the quit did its saving. Without this, an unchanged settings file could
  // also mean that nothing was saved at all.
  ASSERT_TRUE(store.open(QIODevice::ReadOnly)) << "the quit path did not run";
  // The whole text is compared, so even a rewrite that kept the 2500 but changed anything else
  // would fail.
  EXPECT_EQ(ReadFile(settings), text) << "the user settings were written over";
}

}  // namespace
}  // namespace zarvet::test
