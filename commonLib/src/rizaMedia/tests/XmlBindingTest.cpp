/*
 * Tests the binding to an XML parser library that is loaded at run time, and the node and value
 * calls built on it. The first group makes the loading fail in different ways and tells the causes
 * apart by the messages in the log and their order. The second opens a small document in memory
 * and works on it through the parser object, deleting it in TearDown. Node arrays go back through
 * ReleaseNodes, and texts handed out as char pointers are freed with delete[]. Among the results,
 * 4 means nothing matched and 2 a null argument.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "CMediaFileParser.h"
#include "CXmlpxdWrapper.h"
#include "ChildProcess.h"
#include "MediaTestSupport.h"

namespace {

using media_test::PopHeaderParams;
using media_test::PopHeaderXml;
using media_test::WriteFile;

class XmlBinding : public media_test::MediaTest {
 protected:
  // The position of each message in the log, -1 when it was not logged.
  long IndexOf(const std::string& message) const {
    // Works on one snapshot of the log and returns the first match, so the positions of two
    // messages can be compared.
    auto all = Messages();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] == message) return static_cast<long>(i);
    return -1;
  }
};

TEST_F(XmlBinding, MissingParserFailsWithTheFirstName) {
  PlaceParser("");
  std::string path = WriteFile("pop.xml", PopHeaderXml(PopHeaderParams({{"P1", "ON", "1"}})));
  popHeader* out = nullptr;
  EXPECT_EQ(ReadPopHeaderFile(path.c_str(), &out), 1u);
  EXPECT_EQ(out, nullptr);
  long load = IndexOf("LoadLibraryW() failed.");
  long bind = IndexOf("GetProcAddress() failed. CreateDocByBin");
  // Once load is known to be at least 0, a later position also proves that the other messages were
  // logged, since -1 would fail the comparison.
  ASSERT_GE(load, 0);
  EXPECT_GT(bind, load);
  EXPECT_GT(IndexOf("fail xmlparser initiallize"), bind);
}

// The library loads but lacks one function, and that alone makes Initialize fail; a partly bound
// parser is not used.
TEST_F(XmlBinding, ParserWithoutOneNameIsRefused) {
  PlaceParser(XMLPXD_NOREMOVE_PLUGIN);
  CXmlpxdWrapper xml;
  EXPECT_FALSE(xml.Initialize());
  EXPECT_GE(IndexOf("GetProcAddress() failed. RemoveElement"), 0);
  EXPECT_EQ(IndexOf("LoadLibraryW() failed."), -1);
  std::string path = WriteFile("pop.xml", PopHeaderXml(PopHeaderParams({})));
  popHeader* out = nullptr;
  // With a complete parser this same document gives 10 for its missing paper types, so the 1 comes
  // from the binding.
  EXPECT_EQ(ReadPopHeaderFile(path.c_str(), &out), 1u);
}

TEST_F(XmlBinding, GivesUpWhenAnotherProcessHoldsTheLoadLock) {
  std::string exe = zarvet::test::Root() + "/zarvet.app/Contents/MacOS/zarvet";
  zarvet::test::Child holder(TEST_LOCK_PROBE, {exe, "xmlpxd", "1000", "-1"});
  // Waits for the other process to report before the clock starts. Without this the reader could
  // take the lock first. rfind at position 0 tests for a prefix.
  ASSERT_EQ(holder.ReadLine().rfind("result=0", 0), 0u) << "the probe holds the lock";
  std::string path = WriteFile("pop.xml", PopHeaderXml(PopHeaderParams({})));
  popHeader* out = nullptr;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadPopHeaderFile(path.c_str(), &out), 1u);
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // The reader must keep trying for about three seconds instead of failing at once; the upper
  // bound catches a wait without end.
  EXPECT_GE(elapsed.count(), 2900);
  EXPECT_LT(elapsed.count(), 6000);
  EXPECT_EQ(IndexOf("LoadLibraryW() failed."), -1) << "nothing is loaded without the lock";
  EXPECT_GE(IndexOf("GetProcAddress() failed. CreateDocByBin"), 0);
}

// A parsed document with the binding and a base parser over it.
class BoundDocument : public media_test::MediaTest {
 protected:
  // A failed ASSERT leaves this helper but not the test that called it, so a test carries on with
  // a null document.
  void Open(const std::string& xml) {
    ASSERT_TRUE(xml_.Initialize());
    unsigned int err = 0;
    document_ = xml_.XdCreateDocByBin(reinterpret_cast<const unsigned char*>(xml.data()), xml.size(), 0, &err);
    ASSERT_NE(document_, nullptr);
    ASSERT_EQ(err, 0u);
  }
  void TearDown() override {
    // The document goes back through the binding that made it, while that binding still exists; it
    // is null when Open failed.
    if (document_) xml_.XdDeleteDoc(document_);
    media_test::MediaTest::TearDown();
  }
  std::vector<std::string> Texts(const char* path) const {
    void** nodes = nullptr;
    unsigned long count = 0;
    std::vector<std::string> out;
    // Returns an empty list when no nodes were found, which then differs from the values a test
    // expects.
    if (parser_.GetNodes(document_, path, nodes, count) != 0) return out;
    for (unsigned long i = 0; i < count; ++i) {
      char* text = nullptr;
      EXPECT_EQ(xml_.GetElementValueString(nodes[i], &text), 0u);
      out.push_back(text ? text : "");
      delete[] text;
    }
    parser_.ReleaseNodes(nodes, count);
    return out;
  }
  CXmlpxdWrapper xml_;
  // Holds the address of xml_, so it has to be declared after it: members are built in order and
  // destroyed in reverse.
  CMediaFileParser parser_{&xml_};
  void* document_ = nullptr;
};

// A path with three matches reads "1", the first, but a write turns all three into "x". When
// nothing matches, the output string keeps its old value.
TEST_F(BoundDocument, PathReadsTakeTheFirstAndWritesChangeAll) {
  Open("<r><v>1</v><v>2</v><v>3</v></r>");
  std::string value = "unchanged";
  EXPECT_EQ(parser_.GetElementValueByXPath(document_, "/r/v", value), 0u);
  EXPECT_EQ(value, "1");
  EXPECT_EQ(parser_.SetElementValueByXPath(document_, "/r/v", "x", 0), 0u);
  EXPECT_EQ(Texts("/r/v"), (std::vector<std::string>{"x", "x", "x"}));

  value = "unchanged";
  EXPECT_EQ(parser_.GetElementValueByXPath(document_, "/r/none", value), 4u);
  EXPECT_EQ(value, "unchanged");
  EXPECT_EQ(parser_.SetElementValueByXPath(document_, "/r/none", "x", 0), 4u);
  EXPECT_EQ(parser_.GetElementValueByXPath(nullptr, "/r/v", value), 2u);
  EXPECT_EQ(parser_.SetElementValueByXPath(document_, "/r/v", nullptr, 0), 2u);
}

TEST_F(BoundDocument, AttributesByPathAndByNameIgnoringCase) {
  Open("<r><e id=\"a\" Empty=\"\"/><e id=\"b\"/><plain/></r>");
  std::string value;
  EXPECT_EQ(parser_.GetAttributeValueByXPath(document_, "/r/e/@id", value), 0u);
  EXPECT_EQ(value, "a");
  EXPECT_EQ(parser_.SetAttributeValueByXPath(document_, "/r/e/@id", "z"), 0u);
  void** elements = nullptr;
  unsigned long count = 0;
  ASSERT_EQ(parser_.GetNodes(document_, "/r/e", elements, count), 0u);
  ASSERT_EQ(count, 2u);
  // The second element held "b" before the write by path, so "z" proves that the write reached
  // both elements, and "ID" finds the attribute id.
  EXPECT_EQ(parser_.GetAttributeValue(elements[1], "ID", value), 0u);
  EXPECT_EQ(value, "z");
  EXPECT_EQ(parser_.GetAttributeValue(elements[1], "missing", value), 4u);
  // An empty attribute value is a failure of the getter, not an empty text.
  EXPECT_EQ(parser_.GetAttributeValue(elements[0], "empty", value), 1u);
  EXPECT_EQ(parser_.GetAttributeValueInElementByXPath(elements[0], "@id", value), 0u);
  EXPECT_EQ(value, "z");
  parser_.ReleaseNodes(elements, count);
  EXPECT_EQ(elements, nullptr);

  ASSERT_EQ(parser_.GetNodes(document_, "/r/plain", elements, count), 0u);
  // Starts from values that cannot be results. The count is set to 0 but the pointer is left as it
  // was, so callers must look at the count before they touch the array.
  void** attributes = reinterpret_cast<void**>(0x1);
  unsigned long attributeCount = 9;
  EXPECT_EQ(xml_.GetAttributesNode(elements[0], &attributes, &attributeCount), 0u);
  EXPECT_EQ(attributeCount, 0u);
  EXPECT_EQ(attributes, reinterpret_cast<void**>(0x1)) << "no array without attributes";
  EXPECT_EQ(parser_.GetAttributeValue(elements[0], "id", value), 4u);
  char* text = nullptr;
  EXPECT_EQ(xml_.GetElementValueString(elements[0], &text), 0u);
  // An element without content yields an allocated empty text rather than null, and it has to be
  // freed like the others.
  EXPECT_STREQ(text, "");
  delete[] text;
  EXPECT_EQ(xml_.GetAttributesNode(elements[0], nullptr, &attributeCount), 2u);
  parser_.ReleaseNodes(elements, count);
}

TEST_F(BoundDocument, ElementsPickedByAttributeValue) {
  Open("<r><n language=\"EN\">Plain</n><n language=\"FR\">Ordinaire</n></r>");
  void** names = nullptr;
  unsigned long count = 0;
  ASSERT_EQ(parser_.GetNodes(document_, "/r/n", names, count), 0u);
  char* text = nullptr;
  // The attribute's value is compared without regard to case, so "fr" picks the element marked FR.
  EXPECT_EQ(parser_.GetElementValueInElements(names, count, "language", "fr", &text), 0u);
  EXPECT_STREQ(text, "Ordinaire");
  delete[] text;
  // Clears the freed pointer, so that the null check after the next call shows that nothing was
  // handed out.
  text = nullptr;
  EXPECT_EQ(parser_.GetElementValueInElements(names, count, "language", "DE", &text), 4u);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(parser_.GetElementValueInElements(names, 0, "language", "EN", &text), 4u);
  EXPECT_EQ(parser_.GetElementValueInElements(nullptr, count, "language", "EN", &text), 2u);
  parser_.ReleaseNodes(names, count);
}

TEST_F(BoundDocument, InElementPathsAndRemovingChildren) {
  Open("<r><list><a>1</a><b>2</b></list><empty/></r>");
  void** lists = nullptr;
  unsigned long count = 0;
  // The wildcard returns the children in document order: the filled list first, then the empty
  // element.
  ASSERT_EQ(parser_.GetNodes(document_, "/r/*", lists, count), 0u);
  ASSERT_EQ(count, 2u);
  std::string value = "2b";
  // The path is relative to the given element, so it starts without a slash.
  EXPECT_EQ(parser_.SetElementValueInElementByXPath(lists[0], "b", value, 1), 0u);
  EXPECT_EQ(parser_.GetElementValueInElementByXPath(lists[0], "b", value), 0u);
  EXPECT_EQ(value, "2b");
  EXPECT_EQ(parser_.RemoveAllChildElements(lists[1]), 0u) << "nothing to remove";
  EXPECT_EQ(parser_.RemoveAllChildElements(lists[0]), 0u);
  EXPECT_EQ(parser_.GetElementValueInElementByXPath(lists[0], "a", value), 4u);
  EXPECT_EQ(parser_.RemoveAllChildElements(nullptr), 2u);
  parser_.ReleaseNodes(lists, count);
  void** none = nullptr;
  // A null array is fine with a count of 0, but with a count of 3 it is a wrong argument and gives
  // 2.
  EXPECT_EQ(parser_.ReleaseNodes(none, 0), 0u);
  EXPECT_EQ(parser_.ReleaseNodes(none, 3), 2u);
}

}  // namespace
