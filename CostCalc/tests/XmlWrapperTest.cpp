// The XML wrapper over the parser plug-in: binding all of its functions, and the lookups the
// settings readers rely on.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "CoreTestTree.h"
#include "XMLWrapper.h"

namespace zarvet::test {
namespace {

// Runs CXMLWrapper against real parser libraries and small documents written for each case. One
// test takes each name listed here, loads a parser variant without that function and expects the
// wrapper to refuse it, so a newly bound function needs both an entry here and a variant library.
// The other tests load the full parser and check what the lookups return and whether they leave
// the caller's string alone when they fail.
const char* const kBoundFunctions[] = {
    "CreateDocByFile", "CreateNewDoc",   "CreateElement", "CreateElementWithValue", "GetDocumentElement",
    "GetElementsByElementName", "GetElementValue", "GetAttributes", "GetAttributeName", "GetAttributeValue",
    "SetAttribute", "Save", "DeleteNode", "DeleteDoc"};

class XmlWrapper : public CoreTree {
 protected:
  // EXPECT is used because ASSERT cannot stand in a function that returns a value.
  std::string Document(const std::string& body) {
    std::string path = MakeDir("doc") + "/doc.xml";
    EXPECT_TRUE(WriteFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>" + body + "</root>\n"));
    return path;
  }
};

TEST_F(XmlWrapper, ParserLackingAnyBoundFunctionIsRefusedAndUnloaded) {
  const std::string file = Document("<date>x</date>");
  for (const char* missing : kBoundFunctions) {
    SCOPED_TRACE(missing);
    const std::string variant = std::string(TEST_XMLPXD_VARIANTS_DIR) + "/without_" + missing + ".so";
    void* probe = dlopen(variant.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(probe, nullptr) << dlerror();
    ASSERT_EQ(dlsym(probe, missing), nullptr) << "the variant still has the function";
    // The probe's own reference must be gone, or the library would still be resident at the last
    // check whatever the wrapper did.
    dlclose(probe);

    CXMLWrapper xml;
    EXPECT_EQ(xml.initialize(variant.c_str(), file.c_str(), nullptr, "1.0", "utf-8"), -1);
    EXPECT_FALSE(xml.IsParserLoaded());
    // RTLD_NOLOAD gives a handle only for a library that is already loaded. The wrapper is still
    // alive here, so the failed initialize itself must have unloaded it, not the destructor.
    EXPECT_EQ(dlopen(variant.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD), nullptr) << "the parser stays loaded";
  }
}

TEST_F(XmlWrapper, ElementValueLookups) {
  struct Case {
    const char* body;
    int result;
    const char* text;
  } cases[] = {
      {"<date>YYYY/MM/DD</date>", 10, "YYYY/MM/DD"},
      {"<date></date>", 0, ""},
      {"<date/>", 0, ""},
      {"<date>a</date><date>b</date>", -1, "kept"},
      {"<other>a</other>", -1, "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    CXMLWrapper xml;
    ASSERT_EQ(xml.initialize(ParserPath().c_str(), Document(c.body).c_str(), nullptr, nullptr, nullptr), 0);
    // The preset tells a string left alone from one that was emptied. A value gives its length (10
    // for YYYY/MM/DD), an empty element gives 0 and clears the string, and a missing or repeated
    // element gives -1 and leaves it.
    std::string text = "kept";
    EXPECT_EQ(xml.GetXMLElementVal("date", &text), c.result);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(XmlWrapper, AttributeLookupSeesOnlyTheFirstFourAndComparesCase) {
  CXMLWrapper xml;
  ASSERT_EQ(xml.initialize(ParserPath().c_str(), Document(R"(<e a="1" b="2" c="3" name="4" e="5"/>)").c_str(),
                           nullptr, nullptr, nullptr),
            0);
  void* element = nullptr;
  ASSERT_EQ(xml.GetXMLElementList(nullptr, "e", &element, 1), 1);
  std::string value = "kept";
  EXPECT_EQ(xml.GetAtbVal(element, "name", &value), 0);
  EXPECT_EQ(value, "4");
  // Reset, since the successful lookup left "4" there and the last check expects an untouched
  // string.
  value = "kept";
  EXPECT_EQ(xml.GetAtbVal(element, "e", &value), -1) << "the fifth attribute is never examined";
  EXPECT_EQ(xml.GetAtbVal(element, "Name", &value), -1) << "names are compared with case";
  EXPECT_EQ(value, "kept");
  xml.DeleteNode(element);
}

TEST_F(XmlWrapper, NeitherFileNorRootIsRefused) {
  CXMLWrapper xml;
  EXPECT_EQ(xml.initialize(ParserPath().c_str(), nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(xml.initialize(ParserPath().c_str(), "/nonexistent/file.xml", nullptr, nullptr, nullptr), -1);
}

}  // namespace
}  // namespace zarvet::test
