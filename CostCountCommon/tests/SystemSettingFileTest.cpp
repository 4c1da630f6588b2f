// The system settings file: data-folder copy over the shipped file, getters and element writers.
#include "XmlPxdTestSupport.h"

namespace zarvet::test {
namespace {

// Reads a shipped file of the test's choosing in place of the staged one.
class ShippedFileXmlPxd : public CCommonXmlPxd {
 public:
  std::string shipped;
  // The base class's readers get their file through this virtual, so they open whatever path
  // shipped holds at the time of the call. The test therefore has to set shipped before it
  // initializes the object.
  bool GetSystemSettingFileFullPath(std::string* path) override {
    *path = shipped;
    return true;
  }
};

class SystemSettingTest : public StagedXmlTest {
 protected:
  // Writes a whole settings file under the cmsystem root, so a second call replaces the first body
  // instead of adding to it. A failed assertion in here leaves just this helper; the calling test
  // carries on.
  void WriteDataCopy(const std::string& body) {
    std::string folder = DataFolder(MANAGEMENT_DATA_TYPE_1);
    ASSERT_TRUE(WriteFile(folder + "/CMSystemSetting.cfg", "<cmsystem>" + body + "</cmsystem>"));
  }
  bool Value(unsigned tag, std::string* out) { return xml_.GetElementValueSysCommSettingFile(tag, out); }
};

TEST_F(SystemSettingTest, DataFolderCopyOverridesSingleElements) {
  WriteDataCopy("<MaxDetch>2</MaxDetch>");
  std::string maxDetch, baseCycle;
  EXPECT_TRUE(Value(8, &maxDetch));
  // Tag 3 is absent from the data copy, so its value has to come from the staged shipped file,
  // while tag 8 is taken from the copy.
  EXPECT_TRUE(Value(3, &baseCycle));
  EXPECT_EQ(maxDetch, "2");
  EXPECT_EQ(baseCycle, "60");
}

TEST_F(SystemSettingTest, UnreadableDataCopyIsPassedOver) {
  WriteDataCopy("<MaxDetch>2</MaxDetch");  // not well-formed
  std::string maxDetch;
  EXPECT_TRUE(Value(8, &maxDetch));
  // 4 is the shipped value. Getting 2 would mean that part of the broken copy had been used, and a
  // false return that the broken copy had blocked the shipped file.
  EXPECT_EQ(maxDetch, "4");
}

// Every element the core's reader needs is in the shipped file, once and not empty.
TEST_F(SystemSettingTest, ShippedFileHoldsEverySettingOnceAndNotEmpty) {
  std::string path;
  ASSERT_TRUE(xml_.GetSystemSettingFileFullPath(&path));
  void* doc = nullptr;
  PNODE root = xml_.OpenXml(path, &doc);
  ASSERT_NE(root, nullptr);
  for (unsigned tag = 2; tag <= 32; ++tag) {
    // Tag 25 is left out here. The message test further down uses it as a source and gets the
    // complete path that GetDetchPipeName builds.
    if (tag == 25) continue;
    unsigned err = 0;
    PNODE element = xml_.SearchParentElement(root, tag, &err);
    ASSERT_NE(element, nullptr) << "tag " << tag;
    CCommonXmlPxdElementData data;
    ASSERT_TRUE(xml_.GetElementData(element, &data, &err));
    EXPECT_FALSE(data.valueList.front().empty()) << data.elementName;
    // SearchParentElement yields one node, so a repeated element would go unnoticed without this
    // count by name over the tree.
    EXPECT_EQ(xml_.GetElementNumber(root, data.elementName, &err), 1) << data.elementName;
    // The node found for this tag is released before the next search; the root and then the
    // document follow after the loop.
    xml_.DeleteNode(element);
  }
  xml_.DeleteNode(root);
  xml_.CloseXml(doc);
}

TEST_F(SystemSettingTest, RetryDataLeavesTargetsOfMissingSettingsUnchanged) {
  ShippedFileXmlPxd xml;
  xml.shipped = MakeDir("shipped") + "/CMSystemSetting.cfg";
  ASSERT_TRUE(WriteFile(xml.shipped, "<cmsystem><UsbRetryCount>7</UsbRetryCount><SearchTimeOut>x</SearchTimeOut>"
                                     "</cmsystem>"));
  ASSERT_TRUE(xml.InitializeXmlPxd("CMSystemSetting.cfg", "/opt", XMLPXD_COUNTING_PLUGIN, false));
  // -1 is a value the file does not hold, so a target that still reads -1 was not written.
  int usb = -1, ttl = -1;
  // Null marks a value the caller does not want. UsbRetryCount is present and is stored as 7, yet
  // the call returns false because the setting behind the last target is missing: false does not
  // mean that nothing was written.
  EXPECT_FALSE(xml.GetRetryData(&usb, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &ttl));
  EXPECT_EQ(usb, 7);
  EXPECT_EQ(ttl, -1);
  int timeout = -1;
  // SearchTimeOut is present with the text x. Presence decides the result, so the call succeeds
  // and the text converts to 0.
  EXPECT_TRUE(xml.GetRetryData(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &timeout, nullptr));
  EXPECT_EQ(timeout, 0);  // not a number
  // A call that asks for nothing counts as a failure.
  EXPECT_FALSE(xml.GetRetryData(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(SystemSettingTest, PathsJoinTheirDataFolderWithoutSeparator) {
  std::string path, pipeIn, pipeOut, pipeFolder, detch;
  ASSERT_TRUE(xml_.GetScheduledExportLogFilePath(&path));
  // The setting's own value brings the leading slash; the getter puts the folder in front and adds
  // nothing between them.
  EXPECT_EQ(path, DataFolder(MANAGEMENT_DATA_TYPE_9) + "/scheduled_export_log.xml");
  ASSERT_TRUE(xml_.GetPrinterListFilePath(&path));
  EXPECT_EQ(path, DataFolder(MANAGEMENT_DATA_TYPE_4) + "/mng_printer.list");
  ASSERT_TRUE(xml_.GetErrLogFilePath(&path));
  EXPECT_EQ(path, DataFolder(MANAGEMENT_DATA_TYPE_7) + "/logs/getjoblog_error.log");
  ASSERT_TRUE(CCommonUtility::CreatePipeName("", &pipeFolder));
  // The flag chooses between two sets of pipe names: true gives the cma2bnt names, false the
  // cms2bnt names.
  ASSERT_TRUE(xml_.GetBNTPipeName(&pipeIn, &pipeOut, true));
  EXPECT_EQ(pipeIn, pipeFolder + "/cma2bntIn");
  ASSERT_TRUE(xml_.GetBNTPipeName(&pipeIn, &pipeOut, false));
  EXPECT_EQ(pipeOut, pipeFolder + "/cms2bntOut");
  ASSERT_TRUE(xml_.GetDetchPipeName(&detch));
  EXPECT_EQ(detch, pipeFolder + "/bnt2detch");
  EXPECT_FALSE(xml_.GetBNTPipeName(nullptr, &pipeOut, true));
}

TEST_F(SystemSettingTest, PipeNamesAndPathsThatLeaveTheirFolderAreRefused) {
  struct Case {
    const char* body;
    bool pipes, printerList;
  };
  // Each row spoils at most one setting, and the other getter must go on working. A pipe name may
  // not contain a slash, even without dots. In a path, two dots count just when they are a whole
  // component, so /lists/.. is refused but /lists/..list is accepted.
  const Case cases[] = {
      {"<BntPipeNameAppIn>../../evil</BntPipeNameAppIn>", false, true},
      {"<BntPipeNameAppIn>..</BntPipeNameAppIn>", false, true},
      {"<BntPipeNameAppOut>sub/name</BntPipeNameAppOut>", false, true},
      {"<PrinterListPath>/../../../etc/passwd</PrinterListPath>", true, false},
      {"<PrinterListPath>/lists/..</PrinterListPath>", true, false},
      {"<PrinterListPath>/lists/..list</PrinterListPath>", true, true},
  };
  for (const Case& c : cases) {
    // Rewriting the whole copy also removes the previous row's setting, so rows do not affect one
    // another.
    WriteDataCopy(c.body);
    std::string in, out, list;
    EXPECT_EQ(xml_.GetBNTPipeName(&in, &out, true), c.pipes) << c.body;
    EXPECT_EQ(xml_.GetPrinterListFilePath(&list), c.printerList) << c.body;
  }
}

TEST_F(SystemSettingTest, SettingValuesAreCopiedIntoAMessageDocument) {
  std::string path = MakeDir("msg") + "/msg.xml";
  ASSERT_TRUE(WriteFile(path, "<bntstart><bntinfo><detch_max/><communame_detch/><execlog_path/></bntinfo>"
                              "</bntstart>"));
  void* doc = nullptr;
  PNODE root = xml_.OpenXml(path, &doc);
  ASSERT_NE(root, nullptr);
  // The second argument is the element to fill in the message, the third the setting to read:
  // element 117 receives setting 8, which is 4 in the shipped file.
  EXPECT_TRUE(xml_.SetElementBySysComSettingValue(root, 117, 8));
  EXPECT_TRUE(xml_.SetElementBySysComSettingValue(root, 116, 25));
  EXPECT_TRUE(xml_.SetElementBySysComSettingValue(root, 118, 21));
  EXPECT_FALSE(xml_.SetElementBySysComSettingValue(root, 117, 9));  // not a message value
  EXPECT_FALSE(xml_.SetElementBySettingValue(root, 113, "x"));      // element missing
  std::string value, detch;
  unsigned err = 0;
  ASSERT_TRUE(xml_.GetElementValueWithSearch(root, 117, false, &value, &err));
  EXPECT_EQ(value, "4");
  ASSERT_TRUE(xml_.GetElementValueWithSearch(root, 116, false, &value, &err));
  ASSERT_TRUE(xml_.GetDetchPipeName(&detch));
  // Setting 25 arrives as the full pipe path, not as the bare name from the file; setting 21 below
  // likewise arrives joined to its data folder.
  EXPECT_EQ(value, detch);
  ASSERT_TRUE(xml_.GetElementValueWithSearch(root, 118, false, &value, &err));
  EXPECT_EQ(value, DataFolder(MANAGEMENT_DATA_TYPE_7) + "/logs/getjoblog_error.log");
  xml_.DeleteNode(root);
  xml_.CloseXml(doc);
}

}  // namespace
}  // namespace zarvet::test
