// The printer-list file: writing a list of records and reading it back.
#include <sys/stat.h>

#include <list>

#include "XmlPxdTestSupport.h"

namespace zarvet::test {
namespace {

// Makes a record whose values depend on n, so that mixed-up records show. The name holds
// characters that XML must escape, and only name slots 0 and 1 are filled. n should be a single
// digit, since it completes the last pair of the MAC address.
CCommonPrinterInfo Printer(int n) {
  CCommonPrinterInfo p;
  std::string id = std::to_string(n);
  p.SetPrinterName(0, "Printer " + id + " <main> & co");
  p.SetLanguage(0, "en");
  p.SetPrinterName(1, "Drucker " + id);
  p.SetLanguage(1, "de");
  p.SetModelName("Model-" + id);
  p.SetSerialNumber("SN" + id);
  p.SetMacAddress("00:11:22:33:44:5" + id);
  p.SetPortType("IPV4");
  p.SetPortNumber("192.168.0." + id);
  p.SetTrackingName("track" + id);
  p.SetExistTrackingName(true);
  p.SetZEPHServices("svc");
  p.SetFriendlyName("Friendly " + id);
  p.SetAuthInfo("protected:" + id);
  p.SetAdditionalInfo("extra");
  p.SetPrinterTick(15 + n);
  p.SetPrinterCycleAcquisition("1");
  p.SetRegist("1");
  // Above 2147483647, so reading the value back as a signed 32-bit number would change it. The
  // index on the next line covers negative values.
  p.SetLocationId(4000000000u + n);
  p.SetNicIndex(-n);
  return p;
}

// Every field the file carries (the send state and the chain link are not in the file).
void ExpectSameFileFields(const CCommonPrinterInfo& a, const CCommonPrinterInfo& b) {
  // Unused slots are compared as well, so a name that lands in the wrong slot is noticed.
  for (int slot = 0; slot < 10; ++slot) {
    std::string x, y;
    a.GetPrinterName(slot, &x);
    b.GetPrinterName(slot, &y);
    EXPECT_EQ(x, y) << "name slot " << slot;
    a.GetLanguage(slot, &x);
    b.GetLanguage(slot, &y);
    EXPECT_EQ(x, y) << "language slot " << slot;
  }
  using Getter = void (CCommonPrinterInfo::*)(std::string*) const;
  // These getters share one signature, so one loop can call them through member pointers. A new
  // text field in the file is compared only once its getter is added here.
  const Getter getters[] = {&CCommonPrinterInfo::GetModelName,    &CCommonPrinterInfo::GetSerialNumber,
                            &CCommonPrinterInfo::GetMacAddress,   &CCommonPrinterInfo::GetPortType,
                            &CCommonPrinterInfo::GetPortNumber,   &CCommonPrinterInfo::GetTrackingName,
                            &CCommonPrinterInfo::GetZEPHServices, &CCommonPrinterInfo::GetFriendlyName,
                            &CCommonPrinterInfo::GetAuthInfo,     &CCommonPrinterInfo::GetAdditionalInfo,
                            &CCommonPrinterInfo::GetPrinterCycleAcquisition, &CCommonPrinterInfo::GetRegist};
  for (Getter g : getters) {
    std::string x, y;
    (a.*g)(&x);
    (b.*g)(&y);
    EXPECT_EQ(x, y);
  }
  EXPECT_EQ(a.GetPrinterTick(), b.GetPrinterTick());
  EXPECT_EQ(a.GetLocationId(), b.GetLocationId());
  EXPECT_EQ(a.GetNicIndex(), b.GetNicIndex());
  EXPECT_EQ(a.GetExistTrackingName(), b.GetExistTrackingName());
}

// Deletes a chain the reader handed over; the caller owns every record in it. The link is read
// before the delete because it lives inside the record.
void FreeChain(CCommonPrinterInfo* head) {
  while (head) {
    CCommonPrinterInfo* next = head->GetNextPrinterInfo();
    delete head;
    head = next;
  }
}

class PrinterListTest : public StagedXmlTest {
 protected:
  std::string path_ = MakeDir("list") + "/mng_printer.list";

  // Writes the records, reads them back and returns copies. The writer must report the number of
  // records, and no XML handle may stay open after either call. The copies keep their old chain
  // links, which point to freed records once this returns, so callers may walk the list but not
  // the links.
  std::list<CCommonPrinterInfo> RoundTrip(const std::list<CCommonPrinterInfo>& printers) {
    EXPECT_EQ(xml_.CreatePrinterListFile(path_, printers), static_cast<int>(printers.size()));
    EXPECT_EQ(probe_.LiveHandles(), 0);
    CCommonPrinterInfo* head = nullptr;
    EXPECT_TRUE(xml_.GetPrinterList(path_, &head));
    EXPECT_EQ(probe_.LiveHandles(), 0);
    std::list<CCommonPrinterInfo> read;
    for (CCommonPrinterInfo* p = head; p; p = p->GetNextPrinterInfo()) read.push_back(*p);
    FreeChain(head);
    return read;
  }
};

TEST_F(PrinterListTest, RecordsRoundTripInOrderWithEveryField) {
  std::list<CCommonPrinterInfo> printers = {Printer(1), Printer(2), Printer(3)};
  std::list<CCommonPrinterInfo> read = RoundTrip(printers);
  ASSERT_EQ(read.size(), 3u);
  // The sizes were asserted equal just before, so b cannot run past the end while it moves along
  // with the source list.
  auto b = read.begin();
  for (const auto& a : printers) ExpectSameFileFields(a, *b++);

  void* doc = nullptr;
  // Looks at the file a second time without GetPrinterList, so that an error made alike in writing
  // and reading cannot hide. The node is released before the document it belongs to.
  PNODE root = xml_.OpenXml(path_, &doc);
  unsigned err = 0;
  EXPECT_EQ(xml_.GetElementNumber(root, "printer", &err), 3);
  xml_.DeleteNode(root);
  xml_.CloseXml(doc);
  std::string text = ReadFile(path_);
  EXPECT_LT(text.find("SN1"), text.find("SN2"));
  EXPECT_LT(text.find("SN2"), text.find("SN3"));
}

TEST_F(PrinterListTest, PortVariantsRoundTrip) {
  CCommonPrinterInfo bonjour = Printer(1);  // with a tracking name too
  bonjour.SetPortType("bonjour");
  bonjour.SetPortNumber("printer-1.local.");
  CCommonPrinterInfo untracked = Printer(2);
  untracked.SetTrackingName("");
  untracked.SetExistTrackingName(false);
  CCommonPrinterInfo gap = Printer(3);  // slot 2 empty: slot 3 is not written
  // Reading and writing stop at the first empty slot, so this name is lost. That is why this
  // record is checked by hand below and not with ExpectSameFileFields.
  gap.SetPrinterName(3, "unreachable");
  gap.SetPrinterTick(0);
  std::list<CCommonPrinterInfo> read = RoundTrip({bonjour, untracked, gap});
  ASSERT_EQ(read.size(), 3u);
  auto it = read.begin();
  ExpectSameFileFields(bonjour, *it++);
  // The iterator stays here for the next check and moves on to the third record only when slot 3
  // is read.
  ExpectSameFileFields(untracked, *it);
  EXPECT_FALSE(it->GetExistTrackingName());
  std::string slot3;
  (++it)->GetPrinterName(3, &slot3);
  EXPECT_EQ(slot3, "");

  std::string text = ReadFile(path_);
  // For this port type the port number is written as a host name.
  EXPECT_NE(text.find("host_name=\"printer-1.local.\""), std::string::npos);
  // An empty tracking name leaves the attribute out altogether, and reading then gives false for
  // its existence.
  EXPECT_EQ(text.find("tracking_name=\"\""), std::string::npos);
  EXPECT_EQ(text.find("unreachable"), std::string::npos);
}

TEST_F(PrinterListTest, FileIsReadableByItsUserOnly) {
  ASSERT_EQ(xml_.CreatePrinterListFile(path_, {Printer(1)}), 1);
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  // 0600 leaves group and others no access to the list, which also carries the authentication
  // text.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PrinterListTest, ReadingEdgeCases) {
  struct Case {
    const char* name;
    const char* text;  // null: no file
    bool ok;
    int printers;
    int tick;
  };
  const Case cases[] = {
      {"empty list", "<mngprinter><printer_list/></mngprinter>", true, 0, 0},
      {"no list", "<mngprinter><app_info/></mngprinter>", false, 0, 0},
      {"missing file", nullptr, false, 0, 0},
      {"not xml", "<mngprinter><printer_list>", false, 0, 0},
      {"tick not a number", "<mngprinter><printer_list><printer><cycle_time>abc</cycle_time></printer>"
                            "</printer_list></mngprinter>", true, 1, 0},
      {"tick with blanks and sign", "<mngprinter><printer_list><printer><cycle_time> -15x</cycle_time>"
                                    "</printer></printer_list></mngprinter>", true, 1, -15},
      // The run reader stops at a name outside the tag table; what follows is not read.
      {"unknown child", "<mngprinter><printer_list><printer><mystery/><cycle_time>5</cycle_time></printer>"
                        "</printer_list></mngprinter>", true, 1, 0},
  };
  for (const Case& c : cases) {
    std::string path = MakeDir("read") + "/list";
    if (c.text) {
      ASSERT_TRUE(WriteFile(path, c.text));
    }
    // Marks the output for the case that succeeds with no records: head must still point here
    // afterwards, so the reader leaves it alone. In the other cases head starts as null and must
    // stay null on failure.
    CCommonPrinterInfo sentinel;
    CCommonPrinterInfo* head = c.ok && c.printers == 0 ? &sentinel : nullptr;
    EXPECT_EQ(xml_.GetPrinterList(path, &head), c.ok) << c.name;
    if (c.printers == 0) {
      EXPECT_EQ(head, c.ok ? &sentinel : nullptr) << c.name;
    } else {
      // An assertion, because the lines below read through the pointer.
      ASSERT_NE(head, nullptr) << c.name;
      EXPECT_EQ(head->GetPrinterTick(), c.tick) << c.name;
      EXPECT_EQ(head->GetNextPrinterInfo(), nullptr);
      FreeChain(head);
    }
    EXPECT_EQ(probe_.LiveHandles(), 0) << c.name;
  }
}

TEST(PrinterInfo, SendTimeAndSlots) {
  CCommonPrinterInfo p;
  // Exactly 600 seconds ago already counts as due. A slow run only makes it older, so the result
  // cannot flip.
  p.SetSendTime(time(nullptr) - 600);
  EXPECT_TRUE(p.CheckSendTime(600));
  // Ten seconds short of the limit leaves room for a slow run before the answer would change.
  p.SetSendTime(time(nullptr) - 590);
  EXPECT_FALSE(p.CheckSendTime(600));
  p.SetSendTime(time(nullptr) + 1000);  // clock set back
  EXPECT_TRUE(p.CheckSendTime(600));
  // Slots run from 0 to 9, so 10 is the first outside: setting it does nothing, and getting it
  // empties the output.
  p.SetPrinterName(10, "ignored");
  std::string name = "x";
  p.GetPrinterName(10, &name);
  EXPECT_EQ(name, "");
  CCommonPrinterInfo next;
  p.SetNextPrinterInfo(&next);
  CCommonPrinterInfo copy = p;
  // A copy shares the link and does not duplicate the chain behind it. Both records here are
  // locals, so nothing may be freed through the link.
  EXPECT_EQ(copy.GetNextPrinterInfo(), &next);
  EXPECT_EQ(copy.GetSendTime(), p.GetSendTime());
}

}  // namespace
}  // namespace zarvet::test
