/*
 * These tests hand scripted XML answers to response filters and check what can be read back:
 * result codes, elements and attributes, parameter sets and application data. The scripted
 * transport must be installed before the answers are made, and its liveResponses counter shows
 * when a filter frees what it was given. The later tests write to a directory made for them and
 * check that existing entries are left alone and incomplete files are removed. Several calls
 * report failure by a numeric code, so absent, empty and refused input can be told apart.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "CDataSizeFilter.h"
#include "CRawFilter.h"
#include "FileSizeLimit.h"
#include "ProtocolTestSupport.h"
#include "zeph_rules.h"

namespace {

using protocol_test::Script;
namespace fs = std::filesystem;

// Installs the scripted transport before each test; Link then turns XML into responses and passes
// them to the filter, which frees them unless they are unlinked first.
class ResponseFilter : public ::testing::Test {
 protected:
  void SetUp() override { protocol_test::UseScriptedTransport(); }
  // Links the scripted answer to the filter.
  void Link(CResponseFilter* filter, const std::string& xml, const void* data = nullptr, uint32_t size = 0) {
    uint32_t count = 0;
    _tagCmdSpec* responses = protocol_test::ScriptedResponses(script, xml, &count, data, size);
    filter->linkResponse(responses, count);
  }
  static std::string One(const std::string& params) { return "<response>" + params + "</response>"; }
  Script script;
};

TEST_F(ResponseFilter, ResultAndDetailCode) {
  // The result is 0 for OK in any letter case, 1 for NG, 2 for other text and 3 when the element
  // is absent. The detail is 15 when it is missing or empty and 1 when its word is not known. So
  // NG with "Unheard" gives 1 and 1, while NG alone gives 1 and 15.
  struct Case {
    const char* params;
    int result, detail;
  } cases[] = {
      {"<zeph:response>OK</zeph:response>", 0, 15},
      {"<zeph:response>ok</zeph:response>", 0, 15},
      {"<zeph:response>NG</zeph:response><zeph:response_detail>suspended</zeph:response_detail>", 1, 20},
      {"<zeph:response>NG</zeph:response><zeph:response_detail>ShuttingDown</zeph:response_detail>", 1, 29},
      {"<zeph:response>NG</zeph:response><zeph:response_detail>AUTHENTICATIONERROR</zeph:response_detail>", 1, 17},
      {"<zeph:response>NG</zeph:response><zeph:response_detail></zeph:response_detail>", 1, 15},
      {"<zeph:response>NG</zeph:response>", 1, 15},
      {"<zeph:response>NG</zeph:response><zeph:response_detail>Unheard</zeph:response_detail>", 1, 1},
      {"<zeph:response>Maybe</zeph:response>", 2, 15},
      {"<zeph:status>idle</zeph:status>", 3, 15},
  };
  for (const Case& c : cases) {
    CResponseFilter filter;
    Link(&filter, One(c.params));
    EXPECT_EQ(filter.getResult(), c.result) << c.params;
    EXPECT_EQ(filter.getDetailError(), c.detail) << c.params;
  }
  CResponseFilter empty;
  // A filter that was never linked answers like a response without the element, so callers need no
  // check of their own.
  EXPECT_EQ(empty.getResult(), 3);
  EXPECT_EQ(empty.getDetailError(), 15);
  EXPECT_EQ(empty.getValueOf("zeph:response"), nullptr);
}

TEST_F(ResponseFilter, LookupCodesAndAttributeCondition) {
  CResponseFilter filter;
  const _tagXmlElemKeyValue* element = nullptr;
  EXPECT_EQ(filter.findFirstNode(&element, "zeph:x"), FILTER_NO_RESPONSE);
  Link(&filter,
       One("<zeph:response>OK</zeph:response>") +
           One("<zeph:list><zeph:item kind='a'>1</zeph:item><zeph:item kind='b' other='c'>2</zeph:item></zeph:list>"));
  EXPECT_EQ(filter.findFirstNode(&element, "zeph:missing"), FILTER_NOT_FOUND);
  EXPECT_EQ(filter.findFirstNode(&element, nullptr), FILTER_FOUND);  // the data name
  EXPECT_STREQ(element->text, "OK");
  // Element names match in any letter case, and the search goes on into the second response and
  // its nested items.
  EXPECT_STREQ(filter.getValueOf("ZEPH:ITEM"), "1");
  EXPECT_STREQ(filter.getValueOf("zeph:item", "kind", "b"), "2");
  EXPECT_EQ(filter.getValueOf("zeph:item", "kind", "B"), nullptr);  // values compare exactly
  // The value "a" does occur, but on kind; name and value must match in the same attribute.
  EXPECT_EQ(filter.getValueOf("zeph:item", "other", "a"), nullptr);
  ASSERT_EQ(filter.findFirstNode(&element, "zeph:item", "kind", "b"), FILTER_FOUND);
  EXPECT_STREQ(filter.findFirstAttr(element, "other"), "c");
  EXPECT_EQ(filter.findFirstAttr(element, "none"), nullptr);
  EXPECT_EQ(filter.findNode(nullptr, &element, "zeph:item", nullptr, nullptr), FILTER_NOT_FOUND);
}

TEST_F(ResponseFilter, RelinkingFreesTheEarlierResponsesAndReferringFreesNothing) {
  auto* owner = new CResponseFilter;
  Link(owner, One("<zeph:jobID>J1</zeph:jobID>"));
  Link(owner, One("<zeph:jobID>J2</zeph:jobID>") + One("<zeph:a>x</zeph:a>"));
  // The counter counts linked sets, not single responses: the second set holds two and counts
  // once, and the first was freed by relinking.
  EXPECT_EQ(script.counter("liveResponses"), 1u);
  {
    CResponseFilter reader;
    // The reader only borrows the owner's responses, so it must not outlive the owner. Its end at
    // the closing brace leaves the counter at 1.
    reader.refer(owner);
    EXPECT_EQ(reader.getResponseCount(), 2u);
    EXPECT_STREQ(reader.getJobId(), "J2");
    EXPECT_NE(reader.getResponse(1), nullptr);
    EXPECT_EQ(reader.getResponse(2), nullptr);
  }
  EXPECT_EQ(script.counter("liveResponses"), 1u);
  delete owner;
  EXPECT_EQ(script.counter("liveResponses"), 0u);

  CResponseFilter filter;
  Link(&filter, One("<zeph:a>x</zeph:a>"));
  // The pointer is saved before unlinkResponse, which gives the responses up without freeing them;
  // otherwise nothing could release them. Linking them again lets freeResponse do it.
  _tagCmdSpec* kept = const_cast<_tagCmdSpec*>(filter.getResponse(0));
  filter.unlinkResponse();
  EXPECT_EQ(filter.getResponseCount(), 0u);
  EXPECT_EQ(script.counter("liveResponses"), 1u);
  filter.linkResponse(kept, 1);
  filter.freeResponse();
  EXPECT_EQ(script.counter("liveResponses"), 0u);
}

TEST_F(ResponseFilter, ParamSetsAndJoinedAppData) {
  CResponseFilter filter;
  keyvalue_list pairs;
  EXPECT_EQ(filter.retrieveParamSet(&pairs, 0), 0u);
  const char data[] = "abc";
  Link(&filter, One("<zeph:response>OK</zeph:response><zeph:jobID>9</zeph:jobID>") + One("<zeph:x>y</zeph:x>"), data,
       3);
  EXPECT_EQ(filter.retrieveParamSet(&pairs, 1), 1u);
  EXPECT_EQ(filter.retrieveParamSet(nullptr, 0), 0u);
  EXPECT_EQ(filter.retrieveParamSet(&pairs, 2), 0u);
  ASSERT_EQ(filter.memorizeParamSet(), 0);
  ASSERT_NE(filter.getMemorizedParamSet(), nullptr);
  // Only the first response's pairs are memorized, in document order; zeph:x belongs to the
  // second.
  EXPECT_EQ(*filter.getMemorizedParamSet(), (keyvalue_list{{"zeph:response", "OK"}, {"zeph:jobID", "9"}}));
  // The filter takes over the list made with new, and it replaces the memorized one.
  filter.linkParamSet(new keyvalue_list{{"k", "v"}});
  EXPECT_EQ(filter.getMemorizedParamSet()->size(), 1u);
  filter.freeParamSet();
  EXPECT_EQ(filter.getMemorizedParamSet(), nullptr);

  // Starts at a wrong value, so the later 3 must have been written by the call.
  uint32_t size = 99;
  EXPECT_EQ(filter.getJoinedAppData(nullptr), nullptr);
  unsigned char* joined = filter.getJoinedAppData(&size);
  ASSERT_NE(joined, nullptr);
  ASSERT_EQ(size, 3u);
  EXPECT_EQ(std::memcmp(joined, "abc", 3), 0);
  // The joined block is the caller's and is released with free, not delete.
  std::free(joined);
}

TEST_F(ResponseFilter, DataSizeFilterTellsAbsentFromEmpty) {
  struct Case {
    const char* params;
    int code;
    const char* text;
  } cases[] = {
      {"<zeph:datasize>1024</zeph:datasize>", 0, "1024"},
      {"<zeph:datasize></zeph:datasize>", 11, ""},
      {"<zeph:other>1</zeph:other>", 10, nullptr},
  };
  for (const Case& c : cases) {
    std::unique_ptr<CDataSizeFilter> filter(zeph_rules::generateDataSizeFilter());
    ASSERT_NE(filter, nullptr);
    Link(filter.get(), One(c.params));
    // Starts as a real string to show that get() sets the pointer to null when the element is
    // absent, instead of leaving it as it was.
    const char* text = "unset";
    EXPECT_EQ(filter->get(&text), c.code) << c.params;
    if (c.text) {
      EXPECT_STREQ(text, c.text);
    } else {
      EXPECT_EQ(text, nullptr);
    }
  }
}

class ResponseWriter : public ResponseFilter {
 protected:
  void SetUp() override {
    // The base SetUp installs the scripted transport that Link needs.
    ResponseFilter::SetUp();
    dir = zarvet::test::MakeDir("out");
  }
  std::string dir;
};

TEST_F(ResponseWriter, RawFilterWritesTheFirstResponseAsXml) {
  CRawFilter filter;
  // The order is link, setup, write: without a response setup returns 1, and write then returns 6
  // and creates no file.
  EXPECT_EQ(filter.setup(), 1);
  EXPECT_EQ(filter.write((dir + "/early.xml").c_str()), 6u);  // nothing rendered yet
  EXPECT_FALSE(fs::exists(dir + "/early.xml"));
  Link(&filter, "<response service='print' operation='GetStatus'><zeph:status>idle</zeph:status></response>");
  ASSERT_EQ(filter.setup(), 0);
  ASSERT_EQ(filter.write((dir + "/status.xml").c_str()), 0u);
  std::string text = zarvet::test::ReadFile(dir + "/status.xml");
  EXPECT_NE(text.find("idle"), std::string::npos) << text;
  EXPECT_NE(text.find("GetStatus"), std::string::npos) << text;
  EXPECT_EQ(text, filter.text());
}

TEST_F(ResponseWriter, RefusesWhatExistsAndBadPaths) {
  const unsigned char bytes[] = "new";
  CResponseWriter writer;
  ASSERT_TRUE(zarvet::test::WriteFile(dir + "/old", "old"));
  ASSERT_TRUE(zarvet::test::WriteFile(dir + "/target", "target"));
  fs::create_symlink(dir + "/target", dir + "/link");
  // The link's target does not exist, so a plain existence check that follows links would let it
  // pass. The writer must refuse the link itself, and the later check on "nowhere" shows that
  // nothing was created through it.
  fs::create_symlink(dir + "/nowhere", dir + "/dangling");
  // 33 means that something is already at the path, be it a file, a link or a directory; 31 means
  // that the parent directory is missing. Null arguments give 6 below.
  struct Case {
    std::string path;
    unsigned code;
  } cases[] = {
      {dir + "/old", 33},       {dir + "/link", 33}, {dir + "/dangling", 33},
      {dir + "/no/file", 31},   {dir, 33},
  };
  for (const Case& c : cases) EXPECT_EQ(writer.write(c.path.c_str(), bytes, 3), c.code) << c.path;
  EXPECT_EQ(zarvet::test::ReadFile(dir + "/old"), "old");
  EXPECT_EQ(zarvet::test::ReadFile(dir + "/target"), "target");
  EXPECT_FALSE(fs::exists(dir + "/nowhere"));
  EXPECT_EQ(writer.write(nullptr, bytes, 3), 6u);
  EXPECT_EQ(writer.write((dir + "/x").c_str(), nullptr, 3), 6u);
  // The null data is refused before the file is created, so no empty file is left behind.
  EXPECT_FALSE(fs::exists(dir + "/x"));
  EXPECT_EQ(writer.write((dir + "/new").c_str(), bytes, 3), 0u);
  EXPECT_EQ(zarvet::test::ReadFile(dir + "/new"), "new");
}

TEST_F(ResponseWriter, AFileThatCannotBeCompletedIsRemoved) {
  zarvet::test::FileSizeLimit limit(4);
  // Without a working limit the write would succeed and the test would prove nothing.
  ASSERT_TRUE(limit.active());
  std::string big(64, 'x');
  CResponseWriter writer;
  // 64 bytes against a limit of 4: the file can be created but not completed, which is the case
  // that has to clean up.
  unsigned code = writer.write((dir + "/big").c_str(), reinterpret_cast<const unsigned char*>(big.data()), big.size());
  // Lifted before the checks, so that the limit does not affect what the test process writes
  // afterwards.
  limit.lift();
  EXPECT_EQ(code, 1u);
  EXPECT_FALSE(fs::exists(dir + "/big"));
}

}  // namespace
