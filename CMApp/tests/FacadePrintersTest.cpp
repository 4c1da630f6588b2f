// The facade's printer entries and printer files over the fake core: management, printer-list and
// imported entries and their conversions back, printer ids for the windows, the calls it passes
// to the core, and the main view's job-log filter and count.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "AppTestTree.h"
#include "CMCostCalculateManager.h"
#include "FacadeTree.h"

namespace zarvet::test {
namespace {

using Manage = CCostCalculateManager::CPrinterManageData;

// The device query of one address, into texts and results that start as "old" and 9.
struct Device {
  // The starting values make an untouched result visible: without a core the texts come back
  // empty, so they were written, while the results still read 9, so they were not.
  QString mac = "old", services = "old";
  unsigned macResult = 9, servicesResult = 9;
};
Device AskDevice(CMCostCalculateManager* facade) {
  Device d;
  facade->getDeviceInfo(1, "192.0.2.10", &d.mac, &d.services, 0, 0, &d.macResult, &d.servicesResult);
  return d;
}

// Fixture for the facade's printer entries. Tests go through the facade where they can and use the
// manager beneath it for what the facade does not offer, such as a row with a chosen key; both see
// the same entries.
class FacadePrinters : public FacadeTree {
 protected:
  CCostCalculateManager* manager() { return CCostCalculateManager::getInstance(); }
  // Reads the keys from the entries the windows get, in their order, so it checks the stored map
  // and its conversion together.
  std::vector<int> ManageKeys() {
    std::vector<int> keys;
    for (const QVariant& e : facade_->printerManageInfos()) keys.push_back(e.toMap().value("listID").toInt());
    return keys;
  }
  // Holds only the three keys that adding and removing need. An entry made this way lacks all
  // others, such as connection or memo.
  static QVariantMap Entry(int listID, const char* printerID) {
    return {{"listID", listID}, {"printerID", printerID}, {"printerName", QString("Name of ") + printerID}};
  }
  // Looks through every record made so far, so it belongs at the end of a test, after the calls
  // that handle the password.
  void NoLogHolds(const std::string& secret) {
    for (const auto& r : log_.Records()) EXPECT_EQ(r.message.find(secret), std::string::npos) << r.message;
  }
};

// ---- management entries -------------------------------------------------------------------------

TEST_F(FacadePrinters, ManagementEntriesCarryTheCoreRecordsAndConvertBackUnchanged) {
  fake_.AddPrinter("aa:bb", "First");
  fake_.SetPassword("s3cret-pass");
  fake_.AddPrinter("cc:dd", "Second", 0, false);
  // A collect keeps entries that are already there, so they are removed first to have both records
  // read fresh from the core.
  facade_->removeAllPrinterManageInfos();
  ASSERT_TRUE(facade_->collectPrinterManageDataList());
  const QVariantList entries = facade_->printerManageInfos();
  ASSERT_EQ(entries.size(), 2);
  const QVariantMap first = entries[0].toMap();
  EXPECT_EQ(first.value("listID").toInt(), 0);
  EXPECT_EQ(first.value("printerID").toString(), "aa:bb");
  EXPECT_EQ(first.value("printerName").toString(), "First");
  EXPECT_EQ(first.value("connection").toString(), "192.0.2.10");
  EXPECT_EQ(first.value("connectIF").toString(), "NET");
  EXPECT_EQ(first.value("password").toString(), "s3cret-pass");
  EXPECT_TRUE(first.value("passwordOK").toBool());
  EXPECT_FALSE(first.value("entryCancel").toBool());
  EXPECT_EQ(first.value("portType").toInt(), -1);
  EXPECT_EQ(first.value("locationId").toUInt(), 7u);
  EXPECT_EQ(first.value("nicIndex").toInt(), 2);
  EXPECT_EQ(first.value("resultMacAddr").toInt(), 0);
  EXPECT_EQ(first.value("state").toInt(), 0);
  // The second printer was added with its last flag false, and the entry carries that the other
  // way round, as entryCancel true.
  EXPECT_TRUE(entries[1].toMap().value("entryCancel").toBool());

  // Every key the entry carries reads back into the field it came from.
  QVariantMap edited = first;
  edited["memo"] = "kept";
  edited["scheduledAcquisition"] = true;
  edited["driverUseFlag"] = true;
  edited["unUseDriverFlag"] = true;
  edited["deviceName"] = "Model X";
  edited["serialNumber"] = "SN1";
  edited["zephCsv"] = "joblog,media";
  edited["resultZeph"] = 4;
  edited["state"] = 5;
  Manage record;
  // Different from the 5 in the entry and from the 0 in the stored record, so a conversion that
  // copied the state would show in either place.
  record.state = 3;
  CMCostCalculateManager::convertPrinterManageData(edited, &record);
  // The entry goes back both ways: above into a record of the test's own, here into the manager's,
  // from which the comparison below reads it again.
  facade_->modifyPrinterManageDataForPrinterID("aa:bb", &edited);
  const QVariantMap back = facade_->printerManageInfos()[0].toMap();
  for (auto it = edited.constBegin(); it != edited.constEnd(); ++it) {
    // Left out of the comparison because it alone must not come back; it is checked after the
    // loop.
    if (it.key() == "state") continue;
    EXPECT_EQ(back.value(it.key()), it.value()) << it.key().toStdString();
  }
  EXPECT_EQ(record.state, 3) << "the state is the manager's, never the window's";
  EXPECT_EQ(back.value("state").toInt(), 0);
  // Without a target there is nothing to convert into, and the call has to return without touching
  // memory.
  CMCostCalculateManager::convertPrinterManageData(edited, nullptr);
  NoLogHolds("s3cret");
}

TEST_F(FacadePrinters, AddedEntriesTakeTheNextKeyAndRemovalNeedsTheSamePrinter) {
  QVariantMap first = Entry(42, "aa:bb");
  facade_->addPrinterManageData(&first);
  EXPECT_EQ(ManageKeys(), std::vector<int>{0}) << "an empty map gives key 0, whatever the entry's id";
  // Put in through the manager to leave gaps between the keys. The next key is the highest plus
  // one, 6. The number of rows, 3, would be a key in use, and the new entry would overwrite that
  // row.
  for (int key : {3, 5}) {
    Manage row;
    row.listID = key;
    row.printerID = ("id" + std::to_string(key)).c_str();
    manager()->SetPrinterManageData(row);
  }
  QVariantMap next = Entry(0, "ee:ff");
  facade_->addPrinterManageData(&next);
  EXPECT_EQ(ManageKeys(), (std::vector<int>{0, 3, 5, 6}));
  // A null entry is ignored by all three calls, which the unchanged keys below confirm.
  facade_->addPrinterManageData(nullptr);
  facade_->modifyPrinterManageDataForPrinterID("aa:bb", nullptr);
  facade_->removePrinterManageData(nullptr);
  EXPECT_EQ(ManageKeys(), (std::vector<int>{0, 3, 5, 6}));

  // Differs from the stored "id3" in case only, so this comparison is exact, unlike those that
  // treat ids of different case as one printer.
  QVariantMap other = Entry(3, "ID3");
  facade_->removePrinterManageData(&other);
  EXPECT_EQ(ManageKeys(), (std::vector<int>{0, 3, 5, 6})) << "the key matched but the printer did not";
  QVariantMap same = Entry(3, "id3");
  facade_->removePrinterManageData(&same);
  EXPECT_EQ(ManageKeys(), (std::vector<int>{0, 5, 6}));
}

TEST_F(FacadePrinters, EntriesAfterARemovalStillListEveryPrinter) {
  for (const char* id : {"aa:bb", "cc:dd", "ee:ff"}) {
    // Every entry says 0, yet they are stored under 0, 1 and 2, because adding gives out the keys
    // itself.
    QVariantMap e = Entry(0, id);
    facade_->addPrinterManageData(&e);
  }
  QVariantMap middle = Entry(1, "cc:dd");
  // Leaves the keys 0 and 2. A list made by counting from 0 up to the number of entries would look
  // for key 1 and miss the last printer.
  facade_->removePrinterManageData(&middle);
  const QVariantList entries = facade_->printerManageInfos();
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0].toMap().value("printerID").toString(), "aa:bb");
  EXPECT_EQ(entries[1].toMap().value("printerID").toString(), "ee:ff");
}

TEST_F(FacadePrinters, ACollectKeepsTheEditsUntilTheEntriesAreRemoved) {
  fake_.AddPrinter("aa:bb", "First");
  ASSERT_TRUE(facade_->collectPrinterManageDataList());
  QVariantMap edited = facade_->printerManageInfos()[0].toMap();
  edited["memo"] = "edited";
  facade_->modifyPrinterManageDataForPrinterID("aa:bb", &edited);
  // This second collect meets an entry that is already there and must not write the core's record
  // over it. Only after the entries are removed does a collect bring the unedited record back.
  ASSERT_TRUE(facade_->collectPrinterManageDataList());
  EXPECT_EQ(facade_->printerManageInfos()[0].toMap().value("memo").toString(), "edited");
  facade_->removeAllPrinterManageInfos();
  ASSERT_TRUE(facade_->collectPrinterManageDataList());
  EXPECT_EQ(facade_->printerManageInfos()[0].toMap().value("memo").toString(), "");
}

// A record text that is not UTF-8 (a name the printer sent in another encoding) still gives its
// entry, with U+FFFD where the bytes do not read, in every list the windows get.
TEST_F(FacadePrinters, RecordTextsThatAreNotUtf8ArriveRepaired) {
  fake_.AddPrinter("aa:bb", "Caf\xe9 \xff");
  fake_.AddImportPrinter("cc:dd", "Caf\xe9 \xff", "ipv4", "192.0.2.10");
  // Fills the printer list that printerDatas reads; the two collects below fill the other lists.
  manager()->UpdatePrinterFilter(nullptr);
  ASSERT_TRUE(facade_->collectPrinterManageDataList());
  ASSERT_TRUE(facade_->collectPrinterImportDataList(0));
  // One replacement character for each unreadable byte. 0xE9 would need continuation bytes but is
  // followed by a space, and 0xFF never occurs in UTF-8. The readable characters around them stay.
  const QString repaired = QString("Caf") + QChar(0xFFFD) + " " + QChar(0xFFFD);
  struct Case {
    const char* list;
    std::function<QVariantList()> entries;
    const char* key;
  };
  fake_.Text("GetDeviceInfoIF.mac", "Caf\xe9 \xff");
  fake_.Text("GetDeviceInfoIF.services", "Caf\xe9 \xff");
  // Wraps the two device texts as a list with one entry, so the loop can check them like the real
  // lists.
  auto device = [&] {
    const Device d = AskDevice(facade_);
    return QVariantList{QVariantMap{{"mac", d.mac}, {"services", d.services}}};
  };
  for (const Case& c : {Case{"management", [&] { return facade_->printerManageInfos(); }, "printerName"},
                        Case{"printer list", [&] { return facade_->printerDatas(); }, "PrinterName"},
                        Case{"imported", [&] { return facade_->importedPrinterInfos(); }, "printerName"},
                        Case{"device address", device, "mac"}, Case{"device services", device, "services"}}) {
    const QVariantList entries = c.entries();
    ASSERT_EQ(entries.size(), 1) << c.list;
    EXPECT_EQ(entries[0].toMap().value(c.key).toString(), repaired) << c.list;
  }
}

// ---- printer-list entries and printer ids -------------------------------------------------------

TEST_F(FacadePrinters, PrinterListEntriesAreStoredUnderTheirListIdKeepingTextsTheyLack) {
  fake_.AddPrinter("aa:bb", "First", 1);
  fake_.AddPrinter("cc:dd", "Second");
  manager()->UpdatePrinterFilter(nullptr);
  QVariantList entries = facade_->printerDatas();
  ASSERT_EQ(entries.size(), 2);
  QVariantMap first = entries[0].toMap();
  EXPECT_EQ(first.value("ListId").toInt(), 0);
  EXPECT_EQ(first.value("PrinterId").toString(), "aa:bb");
  EXPECT_EQ(first.value("PrinterName").toString(), "First");
  EXPECT_EQ(first.value("ConName").toString(), "192.0.2.10");
  EXPECT_EQ(first.value("ConType").toString(), "NET");
  EXPECT_TRUE(first.value("EntryRegist").toBool());
  EXPECT_EQ(first.value("LocationId").toUInt(), 7u);
  EXPECT_EQ(first.value("NicIndex").toInt(), 2);
  EXPECT_EQ(first.value("DefaultFieldDisclosure").toInt(), 1);

  // The second entry, with ListId 1, is changed and then handed over with position 0. Were the
  // position used, the first printer would be renamed.
  QVariantMap changed = entries[1].toMap();
  changed["Check"] = false;
  changed["PrinterName"] = "Renamed";
  // A key that is absent leaves the stored text alone, so a window can send back a partial entry
  // without clearing the connection.
  changed.remove("ConName");
  facade_->setPrinterData(changed, 0);  // stored under its "ListId", not the position
  entries = facade_->printerDatas();
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0].toMap().value("PrinterName").toString(), "First");
  const QVariantMap second = entries[1].toMap();
  EXPECT_EQ(second.value("PrinterName").toString(), "Renamed");
  EXPECT_FALSE(second.value("Check").toBool());
  EXPECT_EQ(second.value("ConName").toString(), "192.0.2.10") << "a text the entry lacks stays";
  EXPECT_EQ(second.value("PrinterId").toString(), "cc:dd");
}

TEST_F(FacadePrinters, PrinterIdsDifferingInCaseBecomeOneUpperCaseId) {
  fake_.AddPrinter("ab:cd", "Lower");
  fake_.AddPrinter("AB:CD", "Upper");
  fake_.AddPrinter("ee:ff", "Other");
  manager()->UpdatePrinterFilter(nullptr);
  // Starts with an entry of its own to show that the ids are added to the set and nothing in it is
  // removed. The three printers give two ids, because ab:cd and AB:CD are one after the change to
  // upper case.
  std::set<std::string> ids{"kept"};
  facade_->currentPrinterIdList(&ids);
  EXPECT_EQ(ids, (std::set<std::string>{"AB:CD", "EE:FF", "kept"}));

  // A null set is refused with an error record. The test looks for it among all records, so it
  // need not be the newest.
  facade_->currentPrinterIdList(nullptr);
  bool logged = false;
  for (const auto& r : log_.Records())
    if (r.message == "invalid parameter." && r.code == 8 && r.level == 'e') logged = true;
  EXPECT_TRUE(logged);
}

TEST_F(FacadePrinters, ImportedEntriesAreUnselectedAndShowTheInterfaceWithItsAddress) {
  fake_.AddImportPrinter("aa:bb", "Imported", "ipv4", "192.0.2.10");
  ASSERT_TRUE(facade_->collectPrinterImportDataList(5));
  const QVariantList entries = facade_->importedPrinterInfos();
  ASSERT_EQ(entries.size(), 1);
  const QVariantMap e = entries[0].toMap();
  // Interface and address are joined for display only; both also stay available on their own as
  // connectIF and connection.
  EXPECT_EQ(e.value("ipAddr").toString(), "ipv4[192.0.2.10]");
  EXPECT_EQ(e.value("printerID").toString(), "aa:bb");
  EXPECT_EQ(e.value("connection").toString(), "192.0.2.10");
  EXPECT_EQ(e.value("connectIF").toString(), "ipv4");
  EXPECT_EQ(e.value("selected").toBool(), false);
  EXPECT_EQ(e.value("checkBox").toString(), "");
  EXPECT_EQ(e.value("supportON").toBool(), false);
  // An imported entry completed by the window is accepted as a management entry.
  QVariantMap completed = e;
  facade_->addPrinterManageData(&completed);
  ASSERT_EQ(facade_->printerManageInfos().size(), 1);
  EXPECT_EQ(facade_->printerManageInfos()[0].toMap().value("connection").toString(), "192.0.2.10");
}

// ---- calls passed to the core -------------------------------------------------------------------

TEST_F(FacadePrinters, PrinterFilesRegistrationAndStatusPassTheCoresResults) {
  tagPRINTER_ADD_INFO_t add{};
  std::strcpy(add.printerId, "aa:bb");
  std::strcpy(add.password, "add-s3cret");
  // The connection record holds pointers to these two arrays, so they have to live as long as the
  // calls that use it.
  char address[] = "192.0.2.10";
  char type[] = "ipv4";
  tagPRINTER_CONNECTION_INFO_t connection{address, type, 0, 0};
  struct Case {
    const char* answer;
    long value;
    std::function<int()> call;
    std::string recorded;
  };
  // The calls capture by reference, so the records above must stay in place until the loop has
  // run. An empty last text means that only the number of calls is checked, not the arguments.
  const std::vector<Case> cases = {
      {"PrinterImportUserIF", -1, [&] { return facade_->importPrinterFile("/tmp/list.xml", "en"); },
       "PrinterImportUserIF(/tmp/list.xml,en)"},
      {"PrinterExportIF", 1, [&] { return facade_->exportPrinterFile("", "ja"); }, "PrinterExportIF(,ja)"},
      {"AddPrinterIF", 7, [&] { return facade_->addPrinter(&add); }, "AddPrinterIF(aa:bb)"},
      {"DeletePrinterIF", 3, [&] { return facade_->deletePrinter("aa:bb"); }, "DeletePrinterIF(aa:bb)"},
      {"CheckPasswordIF", 1, [&] { return facade_->checkPasswordForPrinter(&connection, "pw-s3cret"); },
       "CheckPasswordIF(192.0.2.10,ipv4,pw-s3cret)"},
      {"GetPPSStatusInfoIF", 2, [&] { return facade_->getPPStatusInfo(); }, "GetPPSStatusInfoIF()"},
      {"GetPPSStatusInfoWithPrinterIdIF", -1, [&] { return facade_->getPPStatusInfoWithPrinterId("aa:bb"); },
       "GetPPSStatusInfoWithPrinterIdIF(aa:bb)"},
      {"CompPrinterDatasIF", 1, [&] { return facade_->callCompPrinterDatas(); }, ""},
  };
  for (const Case& c : cases) {
    // Each case starts from a reset fake, so calls of earlier cases do not count. The answer is
    // set after the reset, which could otherwise drop it.
    fake_.Reset();
    fake_.Answer(c.answer, c.value);
    // The values include negative and positive ones; each has to come back as it is and not be
    // reduced to success or failure.
    EXPECT_EQ(c.call(), c.value) << c.answer;
    if (c.recorded.empty()) {
      EXPECT_EQ(fake_.CallsOf(c.answer).size(), 1u) << c.answer;
    } else {
      EXPECT_EQ(fake_.CallsOf(c.answer), std::vector<std::string>{c.recorded});
    }
  }
  fake_.Reset();
  facade_->clearExportPrinterID();
  EXPECT_EQ(fake_.CallsOf("ClearExportPrinterIdIF").size(), 1u);
  // Both passwords contain this text. The fake core's record shows that one arrived there, but no
  // log message may hold either.
  NoLogHolds("s3cret");
}

TEST_F(FacadePrinters, DeviceInformationArrivesAsTexts) {
  fake_.Text("GetDeviceInfoIF.mac", "00:11:22:33:44:55");
  fake_.Text("GetDeviceInfoIF.services", "joblog,media");
  // Only the services get a result of their own. The address result must stay 0, which shows that
  // the two are not mixed up.
  fake_.Answer("GetDeviceInfoIF.services", 3);
  const Device d = AskDevice(facade_);
  EXPECT_EQ(d.mac, "00:11:22:33:44:55");
  EXPECT_EQ(d.services, "joblog,media");
  EXPECT_EQ(d.macResult, 0u);
  EXPECT_EQ(d.servicesResult, 3u);
  EXPECT_EQ(fake_.CallsOf("GetDeviceInfoIF("), std::vector<std::string>{"GetDeviceInfoIF(1,192.0.2.10)"});
}

// ---- the main view's job-log filter ---------------------------------------------------------------

TEST_F(FacadePrinters, TheFilterSetInTheCoreIsTheOneItsJobsAreCountedBy) {
  fake_.AddPrinter("aa:bb", "First");
  fake_.AddPrinter("cc:dd", "Second");
  fake_.Answer("GetJobLogExportCountIF", 12);
  facade_->setJobLogFilter();
  const std::vector<std::string> set = fake_.CallsOf("SetCurrentJobLogFilterIF(");
  ASSERT_EQ(set.size(), 1u);
  EXPECT_NE(set[0].find("printers=aa:bb,cc:dd"), std::string::npos) << set[0];
  EXPECT_EQ(facade_->jobLogCount(), 12);
  const std::vector<std::string> counted = fake_.CallsOf("GetJobLogExportCountIF(");
  ASSERT_EQ(counted.size(), 1u);
  // Compared from the bracket on, because the function names differ while the arguments must be
  // the same: the jobs are counted with exactly the filter that was set.
  EXPECT_EQ(counted[0].substr(counted[0].find('(')), set[0].substr(set[0].find('(')));
  // A failure of the core becomes a count of 0, so the view never shows a negative number.
  fake_.Answer("GetJobLogExportCountIF", -1);
  EXPECT_EQ(facade_->jobLogCount(), 0);
}

// Nothing is built explicitly here: the texts must be there once the fixture has taken the facade.
// A key such as "roll_1" then reads "Roll 1".
TEST_F(FacadePrinters, CreatingTheFacadeBuildsTheDisplayTextsOfJobStates) {
  EXPECT_EQ(manager()->GetPrinterResult("SUCCESS").str(), "Completed");
  EXPECT_EQ(manager()->GetPrinterPurpose("photo").str(), "Photo");
  EXPECT_EQ(manager()->GetLogicalName("roll_1").str(), "Roll 1");
}

// ---- without a core -----------------------------------------------------------------------------

TEST(FacadePrintersWithoutCore, ListsAreEmptyAndCoreCallsFail) {
  MakeAppTree("nocore", "");
  LogRecorder log;
  CMCostCalculateManager* facade = CMCostCalculateManager::sharedCostCalculateManager();
  // Stops here if a core was found after all, since the results below hold only without one.
  ASSERT_TRUE(facade->isCriticalError());
  EXPECT_FALSE(facade->collectPrinterManageDataList());
  EXPECT_FALSE(facade->collectPrinterImportDataList(0));
  EXPECT_TRUE(facade->printerManageInfos().isEmpty());
  EXPECT_TRUE(facade->importedPrinterInfos().isEmpty());
  const Device d = AskDevice(facade);
  // The texts are emptied even without a core, so a caller never shows what its variables held
  // before.
  EXPECT_EQ(d.mac, "");
  EXPECT_EQ(d.services, "");
  EXPECT_EQ(d.macResult, 9u) << "the results are not touched";
  EXPECT_EQ(facade->addPrinter(nullptr), -1);
  EXPECT_EQ(facade->importPrinterFile("/tmp/list.xml", "en"), -1);
  EXPECT_EQ(facade->getPPStatusInfo(), -1);
  EXPECT_EQ(facade->callCompPrinterDatas(), -1);
  // The count reads 0 where the other calls give -1, the same as when the core itself fails to
  // count.
  EXPECT_EQ(facade->jobLogCount(), 0);
  facade->clearExportPrinterID();
  SetMainExecutablePathForTesting("");
}

}  // namespace
}  // namespace zarvet::test
