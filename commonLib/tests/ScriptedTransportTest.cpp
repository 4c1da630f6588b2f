/*
 * Checks how CVeruduMng renders and sends commands, using a scripted transport plug-in in place of
 * a printer. Some tests render a sample command to XML and parse it back with libxml2, so an
 * independent parser judges escaping, CDATA and namespaces. Others queue answers in a Script, send
 * the sample command, and compare the returned response array with the answers and the recorded
 * command with what was sent. Answers have to be queued before the send that uses them, and the
 * response array of a successful send is released through FreeCommandResponse.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <string>
#include <vector>

#include "CVeruduMng.h"
#include "ProtocolTestSupport.h"
#include "ZephNamespace.h"
#include "cmdspec_autoptr.h"

namespace {

using protocol_test::Script;

class ScriptedTransport : public ::testing::Test {
 protected:
  // Places the scripted library in the plug-in folder under the name molvinverudu before the test
  // body runs, because the bodies create their Script and CVeruduMng straight away.
  void SetUp() override {
    protocol_test::UseMainBundle();
    std::string plugins = protocol_test::UsePluginFolder();
    protocol_test::PlacePlugin(plugins, "molvinverudu", TEST_SCRIPTED_TRANSPORT);
  }
};

// A command with a CDATA description that contains the CDATA end marker and an attribute that
// needs escaping.
struct SampleCommand {
  SampleCommand() {
    _tagCmdSpec* spec = owner.subst();
    std::strcpy(spec->service, "print");
    std::strcpy(spec->operation, "StartJob");
    // The order matters: the rendering test finds these elements by position, from 0 for the job
    // ID to 3 for the empty paper size.
    std::vector<node_t> nodes{node_t("zeph:jobID", "00000123"), node_t("zeph:job_description", "a]]>b<&"),
                              node_t("vcn:kwmode", "x"), node_t("zeph:papersize", "")};
    // The text holds ]]>, which would end a CDATA section early if written as it stands, so this
    // node forces the renderer to deal with it.
    nodes[1].setCData(true);
    nodes[2].addAttr("q", "say \"hi\" & <go>").addChild(node_t("zeph:inner", "1 < 2"));
    // calloc zeroes the array, so no entry covered by paramCount holds indeterminate values while
    // the loop converts the nodes one by one.
    spec->params = static_cast<_tagXmlElemKeyValue*>(std::calloc(nodes.size(), sizeof(_tagXmlElemKeyValue)));
    spec->paramCount = static_cast<uint32_t>(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) EXPECT_TRUE(XmlElemKeyValue_from(nodes[i], &spec->params[i]));
  }
  cmdspec_autoptr owner;
};

// Works in two calls: a null buffer of size 0 only asks for the size, then a buffer of that size
// is filled. The size includes the terminating null, which the conversion to std::string relies
// on.
std::string Render(const _tagCmdSpec* spec, const _tagXmlNameSpace* namespaces, uint32_t count) {
  uint32_t needed = 0;
  EXPECT_EQ(CVeruduMng::CreateXMLfromCmdSpec(spec, nullptr, 0, &needed, namespaces, count), 0u);
  std::vector<char> text(needed);
  EXPECT_EQ(CVeruduMng::CreateXMLfromCmdSpec(spec, text.data(), needed, &needed, namespaces, count), 0u);
  return std::string(text.data());
}

// Parses with namespace checks; the document or null when it is not namespace-well-formed.
xmlDoc* ParseStrict(const std::string& text) {
  xmlParserCtxt* ctxt = xmlNewParserCtxt();
  xmlDoc* doc = xmlCtxtReadMemory(ctxt, text.data(), static_cast<int>(text.size()), "cmd.xml", "UTF-8",
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // libxml2 can return a document despite an unbound prefix and then reports it only in
  // nsWellFormed. Both flags belong to the context, so they are read before it is freed. The
  // document outlives the context, and the caller frees it.
  bool good = doc && ctxt->wellFormed && ctxt->nsWellFormed;
  xmlFreeParserCtxt(ctxt);
  if (!good && doc) {
    xmlFreeDoc(doc);
    doc = nullptr;
  }
  return doc;
}

std::string NsOf(xmlNode* node) { return node->ns ? reinterpret_cast<const char*>(node->ns->href) : ""; }

// Counts elements only: i++ runs after the type test has passed, so text nodes do not shift the
// index. Returns null when there are too few elements.
xmlNode* Child(xmlNode* parent, int index) {
  int i = 0;
  for (xmlNode* c = parent->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && i++ == index) return c;
  return nullptr;
}

// libxml2 hands back a newly allocated string with entities resolved and CDATA text merged in, so
// it is copied before being released.
std::string Content(xmlNode* node) {
  xmlChar* text = xmlNodeGetContent(node);
  std::string out = text ? reinterpret_cast<const char*>(text) : "";
  xmlFree(text);
  return out;
}

TEST_F(ScriptedTransport, RenderedCommandIsNamespaceWellFormedAndKeepsTheTexts) {
  SampleCommand command;
  const _tagXmlNameSpace vendor{kZephVendorPrefix, kZephVendorNamespaceUri};
  ASSERT_EQ(ParseStrict("<zeph:a>x</zeph:a>"), nullptr);  // the check itself sees unbound prefixes
  // With count 0 the vendor entry is not passed on, yet the vcn prefix must still be bound. With
  // count 1 the caller supplies that same binding, and declaring it twice on one element would
  // make the parse fail.
  for (uint32_t count : {0u, 1u}) {
    std::string xml = Render(command.owner, &vendor, count);
    xmlDoc* doc = ParseStrict(xml);
    ASSERT_NE(doc, nullptr) << xml;
    xmlNode* root = xmlDocGetRootElement(doc);
    EXPECT_EQ(NsOf(root), kZephCommonNamespaceUri);
    xmlChar* operation = xmlGetProp(root, BAD_CAST "operation");
    EXPECT_STREQ(reinterpret_cast<const char*>(operation), "StartJob");
    xmlFree(operation);
    EXPECT_EQ(NsOf(Child(root, 0)), kZephCommonNamespaceUri);
    EXPECT_EQ(Content(Child(root, 0)), "00000123");
    EXPECT_EQ(Content(Child(root, 1)), "a]]>b<&");
    xmlNode* mode = Child(root, 2);
    EXPECT_EQ(NsOf(mode), kZephVendorNamespaceUri);
    xmlChar* q = xmlGetProp(mode, BAD_CAST "q");
    EXPECT_STREQ(reinterpret_cast<const char*>(q), "say \"hi\" & <go>");
    xmlFree(q);
    EXPECT_EQ(Content(Child(mode, 0)), "1 < 2");
    EXPECT_EQ(Content(Child(root, 3)), "");
    xmlFreeDoc(doc);
  }
}

TEST_F(ScriptedTransport, SizeQueryAndShortBuffer) {
  SampleCommand command;
  uint32_t needed = 0;
  ASSERT_EQ(CVeruduMng::CreateXMLfromCmdSpec(command.owner, nullptr, 0, &needed, nullptr, 0), 0u);
  std::vector<char> text(needed, 'z');
  // One byte too few must be refused without touching the buffer, which the z fill reveals. The
  // next call reuses needed, so it must still hold the full size after the refusal.
  EXPECT_NE(CVeruduMng::CreateXMLfromCmdSpec(command.owner, text.data(), needed - 1, &needed, nullptr, 0), 0u);
  EXPECT_EQ(text[0], 'z');
  EXPECT_EQ(CVeruduMng::CreateXMLfromCmdSpec(command.owner, text.data(), needed, &needed, nullptr, 0), 0u);
  EXPECT_EQ(std::strlen(text.data()) + 1, needed);
}

TEST_F(ScriptedTransport, RecordsCommandsAndAnswersInScriptOrder) {
  Script script;
  // The first argument comes back as the result of SendCommand, here 0 and then 12. Two response
  // elements in one answer become an array of two.
  ASSERT_TRUE(script.queue(0, true,
                           "<response service='print' operation='StartJob'>"
                           "<zeph:response>OK</zeph:response>"
                           "<zeph:jobID state='held' vcn:extra='1'>42</zeph:jobID>"
                           "<vcn:note><![CDATA[a<b]]></vcn:note>"
                           "<zeph:list><zeph:item>1</zeph:item><zeph:item>2</zeph:item></zeph:list>"
                           "</response><response><zeph:response>NG</zeph:response></response>",
                           nullptr, 0));
  ASSERT_TRUE(script.queue(12, true, "", nullptr, 0));
  // Malformed XML and a wrong root element are refused when queued, so they take no place in the
  // script.
  EXPECT_FALSE(script.queue(0, true, "<response><zeph:open></response>", nullptr, 0));
  EXPECT_FALSE(script.queue(0, true, "<notaresponse/>", nullptr, 0));

  SampleCommand command;
  _tagConnectInfo info{};
  CVeruduMng mng;
  _tagCmdSpec* responses = nullptr;
  uint32_t count = 0;
  ASSERT_EQ(mng.SendCommand(&info, nullptr, nullptr, 0, 0, command.owner, nullptr, 0, &responses, &count, nullptr, 0),
            0u);
  ASSERT_EQ(count, 2u);
  EXPECT_STREQ(responses[0].operation, "StartJob");
  // Only direct children count as parameters: the two items inside zeph:list appear as its
  // childCount. The unary plus passes a copy, because gtest takes its arguments by reference.
  ASSERT_EQ(+responses[0].paramCount, 4u);
  const _tagXmlElemKeyValue& job = responses[0].params[1];
  EXPECT_STREQ(job.name, "zeph:jobID");
  EXPECT_STREQ(job.text, "42");
  ASSERT_EQ(+job.attributeCount, 2u);
  EXPECT_STREQ(job.attributes[0].name, "state");
  EXPECT_STREQ(job.attributes[1].name, "vcn:extra");
  EXPECT_STREQ(responses[0].params[2].text, "a<b");
  EXPECT_EQ(+responses[0].params[2].cdata, 1u);
  EXPECT_STREQ(responses[0].params[3].text, "");
  EXPECT_EQ(+responses[0].params[3].childCount, 2u);
  bool found = false;
  EXPECT_STREQ(CVeruduMng::GetFirstElementValue(&responses[1], "zeph:response", &found), "NG");
  // The counter goes up once for the whole array, not once per response, and drops only when the
  // array is freed.
  EXPECT_EQ(script.counter("liveResponses"), 1u);
  CVeruduMng::FreeCommandResponse(responses, count);
  EXPECT_EQ(script.counter("liveResponses"), 0u);

  EXPECT_EQ(mng.SendCommand(&info, nullptr, nullptr, 0, 0, command.owner, nullptr, 0, &responses, &count, nullptr, 0),
            12u);
  EXPECT_EQ(count, 0u);
  // The send that failed with 12 was recorded too.
  ASSERT_EQ(script.commandCount(), 2u);
  EXPECT_EQ(+script.Command(0).paramCount, 4u);
  EXPECT_NE(script.Xml(1).find("<zeph:jobID>00000123</zeph:jobID>"), std::string::npos) << script.Xml(1);
}

// Stores the pointer itself, null included, so a test can check both how often it was called and
// with which response.
uint32_t CountingCallback(const _tagCmdSpec* response, void* context1, void*) {
  auto* seen = static_cast<std::vector<const _tagCmdSpec*>*>(context1);
  seen->push_back(response);
  return 0;
}

TEST_F(ScriptedTransport, CallsTheCallbacksWithTheirContexts) {
  Script script;
  ASSERT_TRUE(script.queue(0, true, "<response><zeph:datasize>10</zeph:datasize></response>", nullptr, 0));
  std::vector<const _tagCmdSpec*> size, wait, progress;
  tagVERUDU_CALLBACK_INFO callbacks[3] = {{CountingCallback, &size, nullptr, VERUDU_CALLBACK_DATASIZE},
                                          {CountingCallback, &progress, nullptr, VERUDU_CALLBACK_SENDPROGRESS},
                                          {CountingCallback, &wait, nullptr, VERUDU_CALLBACK_RESPONSEWAIT}};
  SampleCommand command;
  _tagConnectInfo info{};
  CVeruduMng mng;
  _tagCmdSpec* responses = nullptr;
  uint32_t count = 0;
  ASSERT_EQ(
      mng.SendCommand(&info, nullptr, nullptr, 0, 0, command.owner, nullptr, 0, &responses, &count, callbacks, 3),
      0u);
  ASSERT_EQ(size.size(), 1u);
  // The callback sees the very entry that the caller receives afterwards, not a copy of it.
  EXPECT_EQ(size[0], &responses[0]);
  ASSERT_EQ(wait.size(), 1u);
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0], nullptr);
  EXPECT_EQ(+script.Command(0).callbackCount, 3u);
  CVeruduMng::FreeCommandResponse(responses, count);
}

}  // namespace
