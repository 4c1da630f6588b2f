// A text the parser cannot save readably makes the writer fail and leaves the previous file whole.
#include <functional>
#include <list>

#include "XmlPxdTestSupport.h"

namespace zarvet::test {
namespace {

// Runs one check over several writers. Each table entry pairs a function that writes a text into
// one value of a file with one that reads the same value back, so a further writer needs only a
// further entry.
class WriterRefusal : public StagedXmlTest {
 protected:
  struct Writer {
    const char* name;
    std::string path;                                // the file the writer replaces
    std::function<bool(const std::string&)> write;  // writes the text into one of the file's values
    std::function<std::string()> read;               // that value read back from the file, or "<unreadable>"
  };

  // The functions run after this method has returned, so they capture the paths by value. The
  // writers report success in different ways, 1, 0 or true, and each entry turns its own into a
  // bool.
  std::vector<Writer> Writers() {
    const std::string folder = MakeDir("writers");
    const std::string list = folder + "/mng_printer.list";
    const std::string setting = folder + "/scheduled_export_setting.xml";
    return {
        {"printer list", list,
         [this, list](const std::string& text) {
           CCommonPrinterInfo p;
           p.SetPrinterName(0, text);
           p.SetLanguage(0, "en");
           p.SetPortType("IPV4");
           p.SetPortNumber("192.168.0.9");
           return xml_.CreatePrinterListFile(list, {p}) == 1;
         },
         [this, list]() -> std::string {
           CCommonPrinterInfo* head = nullptr;
           if (!xml_.GetPrinterList(list, &head) || !head) return "<unreadable>";
           std::string name;
           head->GetPrinterName(0, &name);
           // The list belongs to the caller. The next pointer is fetched before each delete,
           // because it lives in the node being freed.
           while (head) {
             CCommonPrinterInfo* next = head->GetNextPrinterInfo();
             delete head;
             head = next;
           }
           return name;
         }},
        {"unit-cost file", folder + "/001122334455",
         [this, folder](const std::string& text) {
           CCommonXmlPxdDataUnitCost cost;
           cost.inks.push_back({"K", "0.12", ""});
           CCommonXmlPxdDataUnitCostExtra extra;
           extra.ExtraID = "1";
           extra.names = {{"en", text}};
           extra.ExtraCost = "2.5";
           extra.ExtraCalc = "job";
           cost.extras.push_back(extra);
           // A new id for each call, since the call strips the colons from the one it gets.
           std::string id = "00:11:22:33:44:55";
           return xml_.CreateUnitCostFile(id, folder + "/", cost) == 0;
         },
         [this, folder]() -> std::string {
           CCommonXmlPxdDataUnitCost cost;
           std::string id = "00:11:22:33:44:55";
           // The count is checked first because front() on an empty list is undefined.
           if (!xml_.GetUnitCost(id, folder + "/", cost) || cost.extras.size() != 1) return "<unreadable>";
           return cost.extras.front().names["en"];
         }},
        {"scheduled-export setting file", setting,
         [this, setting](const std::string& text) {
           // The text stands in fourth place, which is read back below as destination_dirpath.
           const COMMONXMLPXD_SCHEDULE_SETTING s = {"month", "1", "0", text, "02:00", "", "", "", "/cost"};
           return xml_.CreateScheduledExportSettingFile(setting.c_str(), s, nullptr);
         },
         [this, setting]() -> std::string {
           COMMONXMLPXD_SCHEDULE_SETTING s;
           if (!xml_.ReadScheduleSettingFile(setting.c_str(), &s)) return "<unreadable>";
           return s.destination_dirpath;
         }},
        {"database setting file", folder + "/db_settings.xml",
         [this, folder](const std::string& text) {
           return xml_.CreateDBSettingFile(folder + "/db_settings.xml", "/data/" + text, "1") == 0;
         },
         [this, folder]() -> std::string {
           std::string database, volume;
           if (!xml_.GetDBSetting(folder + "/db_settings.xml", &database, &volume)) return "<unreadable>";
           // The text was stored behind "/data/", so those 6 characters are cut off to give back
           // the bare text.
           return database.substr(std::string("/data/").size());
         }},
    };
  }
};

TEST_F(WriterRefusal, ControlCharacterOrLatin1ByteFailsTheWriterAndKeepsThePreviousFile) {
  for (const Writer& w : Writers()) {
    // The first text is valid UTF-8, but XML 1.0 forbids the character \x01. In the second, \xe9
    // would begin a three-byte UTF-8 sequence and nothing follows it.
    for (const char* bad : {"Office\x01", "Caf\xe9"}) {
      SCOPED_TRACE(std::string(w.name) + " with " + bad);
      // Each round first writes a good text, so there is a known file to keep. Its accented letter
      // is proper UTF-8, which shows that the refusal is not about non-ASCII text as such.
      ASSERT_TRUE(w.write("Caf\xC3\xA9 Office"));
      const std::string before = ReadFile(w.path);
      ASSERT_FALSE(before.empty());
      EXPECT_FALSE(w.write(bad));
      EXPECT_EQ(ReadFile(w.path), before);
      EXPECT_EQ(w.read(), "Caf\xC3\xA9 Office");
    }
  }
}

}  // namespace
}  // namespace zarvet::test
