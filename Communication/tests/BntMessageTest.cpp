// Background-task messages: what each type writes into its document, what the receiver reads
// back, the result and reply documents, and the refusals.
#include <unistd.h>

#include <map>
#include <string>

#include "BntMessage.h"
#include "CStringUtils.h"
#include "LogRecorder.h"
#include "XmlPxdTestSupport.h"

namespace zarvet::test {
namespace {

// The tests serialize in their own process, so this is the processid every command should carry.
const std::string kPid = std::to_string(getpid());

// Gives each test a way to build a fully populated message, turn it into text and look at the
// resulting document element by element. Checking the text as well as the message read back keeps
// a writer and a reader that share a mistake from passing together.
class BntMessageTest : public StagedXmlTest {
 protected:
  void SetUp() override {
    StagedXmlTest::SetUp();
    // The sender's own settings: a data-folder copy overrides one retry value of the shipped file.
    ASSERT_TRUE(WriteFile(DataFolder(MANAGEMENT_DATA_TYPE_1) + "/CMSystemSetting.cfg",
                          "<cmsystem><UsbRetryCount>5</UsbRetryCount></cmsystem>"));
  }

  // A message of `type` with every field set to a value of its own.
  static CBntMessage FullMessage(BNT_MESSAGE_TYPE type) {
    // The reply flag is true here, so an isreply of 0 in a document shows that the type decided it
    // and not the message.
    CBntMessage m(type, true);
    m.SetMessagePriority(BNT_MESSAGE_PRIORITY_HIGH);
    m.SetPrinterId("SN-0042");
    // The lower-case form is the keyword a receiver accepts in a get; the setter keeps the text as
    // given.
    m.SetIfTypeString("ipv4");
    m.SetPrinterPort("192.0.2.5");
    m.SetAuthInfo("secret");
    // Above 2147483647, the largest signed 32-bit value, so it survives only if handled as
    // unsigned throughout. The negative index below checks the opposite case.
    m.SetLocationId(4000000000u);
    m.SetNicIndex(-3);
    // The four 99s must not turn up in any document, since the sender's system settings supply
    // these values.
    m.SetUsbRetryCount(99);
    m.SetUsbRetryInterval(99);
    m.SetCommRetryCount(99);
    m.SetCommRetryInterval(99);
    m.SetEventName("evt-7");
    return m;
  }

  std::string Serialized(const CBntMessage& m) {
    std::string text;
    // An ASSERT cannot be used in a function that returns a value, so a failure is recorded and
    // the text, possibly empty, is still returned.
    EXPECT_TRUE(m.Serialize(&text, &xml_));
    return text;
  }

  // The texts of the document's leaf elements by name.
  std::map<std::string, std::string> Leaves(const std::string& text) {
    std::map<std::string, std::string> leaves;
    unsigned err = 0;
    PNODE root = xml_.ConvertFromXmlAndAppDataBin(reinterpret_cast<const unsigned char*>(text.data()),
                                                  text.size(), &err);
    // Unreadable text yields an empty map, which then fails the caller's comparison.
    if (!root) return leaves;
    CCommonXmlPxdElementData* chain = nullptr;
    xml_.GetElements(root, &chain, &err);
    // The values are copied into the map before the chain and the tree are released below. If an
    // element name occurs twice, the later one wins.
    for (const CCommonXmlPxdElementData* d = chain; d; d = d->pNext) leaves[d->elementName] = d->valueList.front();
    xml_.releaseElementData(chain);
    xml_.DeleteNode(root);
    xml_.CloseXml();
    return leaves;
  }
};

// Which fields each command type writes, which it leaves to the template and which come from
// the sender's system settings rather than from the message.
TEST_F(BntMessageTest, CommandsWriteTheirOwnFieldsAndLeaveTheRestToTheTemplate) {
  // The 5 comes from the override written in SetUp; the other three values come from the shipped
  // settings file.
  const std::map<std::string, std::string> settings = {{"usbretry_count", "5"},
                                                       {"usbretry_interval", "1000"},
                                                       {"commuretry_count", "3"},
                                                       {"commuretry_interval", "1000"}};
  // In the three request types the printer elements are present but empty, numbers included.
  const std::map<std::string, std::string> noPrinter = {{"printerid", ""}, {"iftype", ""},     {"address", ""},
                                                        {"password", ""},  {"location_id", ""}, {"nic_index", ""}};
  // Differs from noPrinter in the two numbers, which the template holds as 0.
  const std::map<std::string, std::string> templatePrinter = {{"printerid", ""}, {"iftype", ""},
                                                              {"address", ""},   {"password", ""},
                                                              {"location_id", "0"}, {"nic_index", "0"}};
  // own holds the fields that tell the types apart and printer the printer block; the settings and
  // the process id are the same for all types and are added in the loop.
  struct Case {
    BNT_MESSAGE_TYPE type;
    std::map<std::string, std::string> own;
    std::map<std::string, std::string> printer;
  };
  // Element names and keywords are compared letter for letter, so massagetype and ReqSatrt must
  // stay spelled as they are. Every message is built with high priority, reply flag and event name
  // set, so a row showing something else, such as normal for the end command, shows a field the
  // type does not take from the message.
  const Case cases[] = {
      {BNT_MESSAGE_TYPE_REQUEST_START,
       {{"massagetype", "ReqSatrt"}, {"massagepriority", "high"}, {"isreply", "1"}, {"event_name", "evt-7"}},
       noPrinter},
      {BNT_MESSAGE_TYPE_REQUEST_END,
       {{"massagetype", "ReqEnd"}, {"massagepriority", "high"}, {"isreply", "1"}, {"event_name", "evt-7"}},
       noPrinter},
      {BNT_MESSAGE_TYPE_REQUEST_RESULT,
       {{"massagetype", "ReqResult"}, {"massagepriority", "high"}, {"isreply", "1"}, {"event_name", "evt-7"}},
       noPrinter},
      {BNT_MESSAGE_TYPE_GET,
       {{"massagetype", "get"}, {"massagepriority", "high"}, {"isreply", "0"}, {"event_name", ""}},
       {{"printerid", "SN-0042"},
        {"iftype", "ipv4"},
        {"address", "192.0.2.5"},
        {"password", "secret"},
        {"location_id", "4000000000"},
        {"nic_index", "-3"}}},
      {BNT_MESSAGE_TYPE_SCHEDULED_EXPORT,
       {{"massagetype", "ScheduledExport"}, {"massagepriority", "high"}, {"isreply", "0"}, {"event_name", ""}},
       {{"printerid", "SN-0042"}, {"iftype", ""}, {"address", ""}, {"password", ""}, {"location_id", "0"},
        {"nic_index", "0"}}},
      {BNT_MESSAGE_TYPE_END,
       {{"massagetype", "end"}, {"massagepriority", "normal"}, {"isreply", "0"}, {"event_name", ""}},
       templatePrinter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.own.at("massagetype"));
    std::map<std::string, std::string> expected = c.own;
    // insert never replaces an existing key; the groups share no names, so nothing is lost in the
    // merge.
    expected.insert(c.printer.begin(), c.printer.end());
    expected.insert(settings.begin(), settings.end());
    expected["processid"] = kPid;
    // The whole maps are compared, so an unexpected extra element fails the test just as a missing
    // one does.
    EXPECT_EQ(Leaves(Serialized(FullMessage(c.type))), expected);
  }
}

// Sends every command type through text and back. The sender fills all fields, so an empty or
// normal value in the table means that the type does not hand that field to the receiver.
TEST_F(BntMessageTest, ReceivedCommandsKeepWhatTheirTypeCarries) {
  struct Case {
    BNT_MESSAGE_TYPE type;
    BNT_MESSAGE_PRIORITY priority;  // only a get and a scheduled export carry theirs
    std::string printerId, eventName;
  };
  // The result request is the odd one: its document contains evt-7, as the test above shows, yet
  // the receiver reports no event name.
  const Case cases[] = {
      {BNT_MESSAGE_TYPE_REQUEST_START, BNT_MESSAGE_PRIORITY_NORMAL, "", "evt-7"},
      {BNT_MESSAGE_TYPE_REQUEST_END, BNT_MESSAGE_PRIORITY_NORMAL, "", "evt-7"},
      {BNT_MESSAGE_TYPE_REQUEST_RESULT, BNT_MESSAGE_PRIORITY_NORMAL, "", ""},
      {BNT_MESSAGE_TYPE_END, BNT_MESSAGE_PRIORITY_NORMAL, "", ""},
      {BNT_MESSAGE_TYPE_SCHEDULED_EXPORT, BNT_MESSAGE_PRIORITY_HIGH, "SN-0042", ""},
      {BNT_MESSAGE_TYPE_GET, BNT_MESSAGE_PRIORITY_HIGH, "SN-0042", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    CBntMessage received;
    ASSERT_TRUE(received.DeserializeCommand(Serialized(FullMessage(c.type)), &xml_));
    EXPECT_EQ(received.GetMessageType(), c.type);
    EXPECT_EQ(received.GetMessagePriority(), c.priority);
    EXPECT_EQ(received.GetProcessId(), kPid);
    EXPECT_EQ(received.GetPrinterId(), c.printerId);
    EXPECT_EQ(received.GetEventName(), c.eventName);
    // Only the three request types ask for a reply, although every message was built with the flag
    // on.
    bool isRequest = c.type == BNT_MESSAGE_TYPE_REQUEST_START || c.type == BNT_MESSAGE_TYPE_REQUEST_END ||
                     c.type == BNT_MESSAGE_TYPE_REQUEST_RESULT;
    EXPECT_EQ(received.GetIsReply(), isRequest);
  }

  CBntMessage get;
  ASSERT_TRUE(get.DeserializeCommand(Serialized(FullMessage(BNT_MESSAGE_TYPE_GET)), &xml_));
  EXPECT_EQ(get.GetAddress(), "192.0.2.5");
  EXPECT_EQ(get.GetAuthInfo(), "secret");
  EXPECT_EQ(get.GetIfType(), BNT_PRINTER_INTERFACE_IPV4);
  // The argument names USB and the answer is still IPV4, so the text follows what was received and
  // not the argument.
  EXPECT_EQ(get.GetIfTypeString(BNT_PRINTER_INTERFACE_USB), "IPV4");
  EXPECT_EQ(get.GetLocationId(), 4000000000u);
  EXPECT_EQ(get.GetNicIndex(), -3);
  // 5, 1000, 3 and 1000 are the sender's settings as they travelled in the document, not the 99s
  // set on the message.
  EXPECT_EQ(get.GetUsbRetryCount(), 5);
  EXPECT_EQ(get.GetUsbRetryInterval(), 1000);
  EXPECT_EQ(get.GetCommRetryCount(), 3);
  EXPECT_EQ(get.GetCommRetryInterval(), 1000);
}

// The sender writes the text unchanged, so the receiver has to judge it. Only refused, non-empty
// text is logged.
TEST_F(BntMessageTest, InterfaceTextOfAGetMustBeALowerCaseKeyword) {
  struct Case {
    std::string sent;
    bool accepted;
    BNT_PRINTER_INTERFACE type;
    std::string text;
    bool logged;
  };
  // An accepted keyword comes back in display form, ipv4 as IPV4, while bonjour keeps its lower
  // case. In the two refused rows the type and text are placeholders that the loop does not check.
  const Case cases[] = {
      {"ipv4", true, BNT_PRINTER_INTERFACE_IPV4, "IPV4", false},
      {"ipv6", true, BNT_PRINTER_INTERFACE_IPV6, "IPV6", false},
      {"usb", true, BNT_PRINTER_INTERFACE_USB, "USB", false},
      {"bonjour", true, BNT_PRINTER_INTERFACE_BONJOUR, "bonjour", false},
      {"IPV4", false, BNT_PRINTER_INTERFACE_IPV4, "IPV4", true},
      {"", false, BNT_PRINTER_INTERFACE_IPV4, "IPV4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    CBntMessage sent = FullMessage(BNT_MESSAGE_TYPE_GET);
    sent.SetIfTypeString(c.sent);
    std::string text = Serialized(sent);
    LogRecorder log;
    CBntMessage received;
    EXPECT_EQ(received.DeserializeCommand(text, &xml_), c.accepted);
    EXPECT_EQ(log.Contains("ConvertToValue_IfType():Illegal Type"), c.logged);
    if (c.accepted) {
      EXPECT_EQ(received.GetIfType(), c.type);
      EXPECT_EQ(received.GetIfTypeString(c.type), c.text);
    }
  }
}

// Setting the type replaces the text, and setting the text replaces the type, each with a fallback
// for values it does not know.
TEST_F(BntMessageTest, InterfaceTypeAndItsTextFollowEachOther) {
  CBntMessage m;
  // 9 is no known interface and falls back to the text of USB.
  const std::pair<int, const char*> byType[] = {{0, "IPV4"}, {1, "IPV6"}, {2, "USB"}, {3, "bonjour"}, {9, "USB"}};
  for (const auto& [type, text] : byType) {
    m.SetIfType(static_cast<BNT_PRINTER_INTERFACE>(type));
    EXPECT_EQ(m.GetIfTypeString(BNT_PRINTER_INTERFACE_IPV4), text);
  }
  // The setter matches the display forms, so lower-case ipv4 counts as unknown here and gives type
  // 2, USB, as the empty text does. The text itself is kept as it was given.
  const std::pair<const char*, int> byText[] = {{"IPV4", 0}, {"IPV6", 1}, {"bonjour", 3}, {"ipv4", 2}, {"", 2}};
  for (const auto& [text, type] : byText) {
    m.SetIfTypeString(text);
    EXPECT_EQ(m.GetIfType(), type) << text;
    EXPECT_EQ(m.GetIfTypeString(BNT_PRINTER_INTERFACE_USB), text);
  }
}

// Each keyword stands at the index of its enum value, so result 2 must be written as failure;
// reordering either side breaks the match.
TEST_F(BntMessageTest, ResultRoundTripsItsKeywordAndFlags) {
  const char* keywords[] = {"success_none", "success_new",  "failure",           "unexecute",
                            "failure_incomp", "lock_timeout", "lock_timeout_incomp"};
  for (int result = 0; result <= 6; ++result) {
    for (bool flags : {false, true}) {
      CBntMessage sent(BNT_MESSAGE_TYPE_RETURN_RESULT, false);
      sent.SetPrinterId("SN-9");
      sent.SetMessageResult(static_cast<BNT_MESSAGE_RESULT>(result));
      sent.SetIsLastResult(flags);
      sent.SetIsIpChanged(flags);
      std::string text = Serialized(sent);
      // The two flags are written differently, last as 1 or 0 and ip_changed as yes or no. A
      // result document also carries none of the command fields, which the full comparison would
      // reveal.
      EXPECT_EQ(Leaves(text), (std::map<std::string, std::string>{{"printerid", "SN-9"},
                                                                  {"result", keywords[result]},
                                                                  {"last", flags ? "1" : "0"},
                                                                  {"ip_changed", flags ? "yes" : "no"}}));
      CBntMessage received;
      ASSERT_TRUE(received.DeserializeResult(text, &xml_));
      EXPECT_EQ(received.GetMessageResult(), result);
      EXPECT_EQ(received.GetPrinterId(), "SN-9");
      EXPECT_EQ(received.IsLastResult(), flags);
      EXPECT_EQ(received.IsIpChanged(), flags);
    }
  }
}

// A result that was never set is refused, whereas one outside the known range is still sent, so
// that the peer learns of a failure.
TEST_F(BntMessageTest, ResultWithoutAValueWritesNothingAndAnIllegalOneIsSentAsFailure) {
  CBntMessage m(BNT_MESSAGE_TYPE_RETURN_RESULT, false);
  // The old content shows that a refused Serialize empties the output instead of leaving it as it
  // was.
  std::string text = "stale";
  EXPECT_FALSE(m.Serialize(&text, &xml_));
  EXPECT_EQ(text, "");

  LogRecorder log;
  // The known results run from 0 to 6, so 9 is outside them.
  m.SetMessageResult(static_cast<BNT_MESSAGE_RESULT>(9));
  ASSERT_TRUE(m.Serialize(&text, &xml_));
  EXPECT_EQ(Leaves(text).at("result"), "failure");
  EXPECT_TRUE(log.Contains("m_MessageResult is illegal. m_MessageResult = [9]"));
}

TEST_F(BntMessageTest, ResultTextsOfAPeerAreReadLeniently) {
  // Builds the document by hand, because Serialize would not produce the gaps and odd values tried
  // here.
  auto doc = [](const std::string& body) { return "<?xml version=\"1.0\"?><bntresult>" + body + "</bntresult>"; };
  struct Case {
    std::string text;
    bool accepted;
    int result;
    bool last, ipChanged, logged;
  };
  // A missing ip_changed is tolerated, logged and read as false, and YES counts despite its case.
  // The unknown word weird becomes 2, failure, and a last of 7 counts as true. A missing last
  // refuses the document, and the result stays at -1 even though failure was readable.
  const Case cases[] = {
      {doc("<printerid>P</printerid><result>success_new</result><last>1</last>"), true, 1, true, false, true},
      {doc("<printerid>P</printerid><result>success_new</result><last>0</last><ip_changed>YES</ip_changed>"), true,
       1, false, true, false},
      {doc("<printerid>P</printerid><result>weird</result><last>7</last><ip_changed>no</ip_changed>"), true, 2,
       true, false, false},
      {doc("<printerid>P</printerid><result>failure</result>"), false, -1, true, false, false},
      {"not xml at all", false, -1, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LogRecorder log;
    CBntMessage m;
    EXPECT_EQ(m.DeserializeResult(c.text, &xml_), c.accepted);
    EXPECT_EQ(m.GetMessageResult(), c.result);
    EXPECT_EQ(m.IsLastResult(), c.last);
    EXPECT_EQ(m.IsIpChanged(), c.ipChanged);
    EXPECT_EQ(log.Contains("ParseBNTResult() ERROR: SearchParentElement(XMLTAG_ID_BNTRES_IPCHANGED)"), c.logged);
  }
}

// A reply keeps both the keyword as text and a result value derived from it. The unknown value 5
// goes out as ngcmd, so it comes back as 1 and not as 5.
TEST_F(BntMessageTest, ReplyCarriesItsKeywordAndParameter) {
  struct Case {
    BNT_MESSAGE_RETURN sent;
    std::string keyword;
  };
  for (const Case& c : {Case{BNT_MESSAGE_RETURN_OK, "ok"}, Case{BNT_MESSAGE_RETURN_NGCMD, "ngcmd"},
                        Case{static_cast<BNT_MESSAGE_RETURN>(5), "ngcmd"}}) {
    CBntMessage sent(BNT_MESSAGE_TYPE_REPLY, false);
    sent.SetReplyResult(c.sent);
    sent.SetReplyParam("queue=3");
    std::string text = Serialized(sent);
    EXPECT_EQ(Leaves(text), (std::map<std::string, std::string>{{"ret", c.keyword}, {"param", "queue=3"}}));
    CBntMessage received;
    ASSERT_TRUE(received.DeserializeReply(text, &xml_));
    EXPECT_EQ(received.GetReplyContent(), c.keyword);
    EXPECT_EQ(received.GetReplyResult(), c.keyword == "ok" ? 0 : 1);
    EXPECT_EQ(received.GetReplyParam(), "queue=3");
  }

  std::string text;
  // Written through the XML layer directly, because the message class is not seen to send ngqueue:
  // the values tried above give ok or ngcmd.
  ASSERT_GT(xml_.CreateBNTRetCommand(&text, BNTCMDRET_TYPE_NGQUEUE, ""), 0);
  CBntMessage queued;
  ASSERT_TRUE(queued.DeserializeReply(text, &xml_));
  EXPECT_EQ(queued.GetReplyContent(), "ngqueue");
  // The keyword stays readable as content, but has no result value of its own.
  EXPECT_EQ(queued.GetReplyResult(), BNT_MESSAGE_RETURN_NONE);

  // Without a reply result there is nothing to send; text still holds the ngqueue document, so the
  // empty string shows that it was cleared.
  CBntMessage unset(BNT_MESSAGE_TYPE_REPLY, false);
  EXPECT_FALSE(unset.Serialize(&text, &xml_));
  EXPECT_EQ(text, "");
}

// Each refusal must also clear the output, so that a caller who ignores the return value cannot
// send old text. With a null output the only demand is a clean false.
TEST_F(BntMessageTest, UnknownTypeAndMissingArgumentsWriteNothing) {
  std::string text = "stale";
  EXPECT_FALSE(CBntMessage(static_cast<BNT_MESSAGE_TYPE>(8), false).Serialize(&text, &xml_));
  EXPECT_EQ(text, "");
  text = "stale";
  EXPECT_FALSE(FullMessage(BNT_MESSAGE_TYPE_GET).Serialize(&text, nullptr));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(FullMessage(BNT_MESSAGE_TYPE_GET).Serialize(nullptr, &xml_));
}

TEST_F(BntMessageTest, MessageLongerThanOnePipeWriteIsRefused) {
  CBntMessage fits = FullMessage(BNT_MESSAGE_TYPE_GET);
  // 1200 characters in one field still fit, which sets the lower bound for the case below.
  fits.SetAuthInfo(std::string(1200, 'a'));
  std::string text;
  EXPECT_TRUE(fits.Serialize(&text, &xml_));
  EXPECT_LE(text.size(), kBntMessageMaxBytes);

  LogRecorder log;
  CBntMessage tooLong = FullMessage(BNT_MESSAGE_TYPE_GET);
  // Each field is shorter than the 1200 accepted above; it is their total of 2000 that takes the
  // document over the limit.
  tooLong.SetPrinterId(std::string(1000, 'p'));
  tooLong.SetAuthInfo(std::string(1000, 'a'));
  EXPECT_FALSE(tooLong.Serialize(&text, &xml_));
  EXPECT_EQ(text, "");
  EXPECT_TRUE(log.Contains("message too long."));
  EXPECT_FALSE(log.Contains(std::string(1000, 'a'))) << "the password never reaches the log";
}

// Each text is wrong in one way: empty, cut off, a document of another kind, a type that is no
// command, or a start request without its event name. The last ones begin as valid commands, so
// the single edit is what causes the refusal.
TEST_F(BntMessageTest, CommandsThatAreNoCommandsAreRefused) {
  CBntMessage reply(BNT_MESSAGE_TYPE_REPLY, false);
  reply.SetReplyResult(BNT_MESSAGE_RETURN_OK);
  std::string wrongKind = Serialized(reply);

  std::string retResult = Serialized(FullMessage(BNT_MESSAGE_TYPE_GET));
  // The pattern includes the tag, so only the type element changes and not another get in the
  // text.
  CStringUtils::ReplaceString(retResult, "<massagetype>get<", "<massagetype>RetResult<");
  std::string badPriority = Serialized(FullMessage(BNT_MESSAGE_TYPE_SCHEDULED_EXPORT));
  // Kept out of the loop because the log entry, with the offending word, is checked as well.
  CStringUtils::ReplaceString(badPriority, ">high<", ">urgent<");
  std::string noEvent = Serialized(FullMessage(BNT_MESSAGE_TYPE_REQUEST_START));
  CStringUtils::ReplaceString(noEvent, "<event_name>evt-7</event_name>", "");

  for (const std::string& text : {std::string(), std::string("<bntcmd>"), wrongKind, retResult, noEvent}) {
    CBntMessage m;
    EXPECT_FALSE(m.DeserializeCommand(text, &xml_)) << text;
  }
  LogRecorder log;
  CBntMessage m;
  EXPECT_FALSE(m.DeserializeCommand(badPriority, &xml_));
  EXPECT_TRUE(log.Contains("ConvertToMessagePriority() failed. messagepriority=urgent"));
  EXPECT_FALSE(m.DeserializeCommand(Serialized(FullMessage(BNT_MESSAGE_TYPE_GET)), nullptr));
}

// Every field checked below is first moved away from its default where the setup allows it, so
// that Reset has something to undo. The collector is the one value that has to survive.
TEST_F(BntMessageTest, ResetKeepsTheCollectorAndThePipe) {
  // The test only compares the address and never uses the object behind it, so an int can take the
  // place of a real manager.
  int stand_in = 0;
  auto& collector = *reinterpret_cast<CJobLogGetResultManager*>(&stand_in);
  CBntMessage m = FullMessage(BNT_MESSAGE_TYPE_SCHEDULED_EXPORT);
  m.SetJobLogGetResultManager(collector);
  m.SetReplyResult(BNT_MESSAGE_RETURN_NGCMD);
  m.SetMessageResult(BNT_MESSAGE_RESULT_FAILURE);
  // False, because the default is true; leaving it alone would prove nothing.
  m.SetIsLastResult(false);
  m.SetIsIpChanged(true);
  m.Reset();
  EXPECT_EQ(m.GetJobLogGetResultManager(), &collector);
  // The default type is a get, not the scheduled export set above.
  EXPECT_EQ(m.GetMessageType(), BNT_MESSAGE_TYPE_GET);
  EXPECT_EQ(m.GetMessagePriority(), BNT_MESSAGE_PRIORITY_NORMAL);
  EXPECT_EQ(m.GetPrinterId(), "");
  EXPECT_EQ(m.GetEventName(), "");
  EXPECT_EQ(m.GetIfTypeString(BNT_PRINTER_INTERFACE_USB), "IPV4");
  EXPECT_EQ(m.GetLocationId(), 0u);
  // -1 marks a count that was never set, which keeps it apart from a real count of 0.
  EXPECT_EQ(m.GetUsbRetryCount(), -1);
  EXPECT_FALSE(m.GetIsReply());
  EXPECT_EQ(m.GetReplyResult(), BNT_MESSAGE_RETURN_NONE);
  EXPECT_EQ(m.GetReplyContent(), "");
  EXPECT_EQ(m.GetMessageResult(), BNT_MESSAGE_RESULT_NONE);
  EXPECT_TRUE(m.IsLastResult());
  EXPECT_FALSE(m.IsIpChanged());
}

}  // namespace
}  // namespace zarvet::test
