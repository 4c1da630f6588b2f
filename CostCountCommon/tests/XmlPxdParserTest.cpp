// The parser plug-in itself: what every caller relies on, through its C interface.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "FaultyFileLayer.h"
#include "XmlPxdTestSupport.h"

namespace zarvet::test {
namespace {

// Calls the plug-in's C functions by name, without the wrapper classes. A test gets a document
// from a parse, a load or a new root, takes node handles from it, and must release each handle
// with deleteNode and the document with deleteDoc. TearDown counts what is left, so a handle
// forgotten by the plug-in or by the test itself fails the test.
class ParserTest : public ::testing::Test {
 protected:
  // A missing symbol is recorded as a failure but the null pointer is still returned, because the
  // fatal ASSERT macros cannot be used in a function that returns a value.
  template <typename F>
  F Bind(const char* name) {
    auto f = reinterpret_cast<F>(probe_.Symbol(name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  void SetUp() override {
    fromFile = Bind<XMLPXD_CreateDocByFile>("CreateDocByFile");
    fromBin = Bind<XMLPXD_CreateDocByBin>("CreateDocByBin");
    newDoc = Bind<XMLPXD_CreateNewDoc>("CreateNewDoc");
    deleteDoc = Bind<XMLPXD_DeleteDoc>("DeleteDoc");
    toBin = Bind<XMLPXD_GetXMLandAppDataBin>("GetXMLandAppDataBin");
    save = Bind<XMLPXD_Save>("Save");
    deleteNode = Bind<XMLPXD_DeleteNode>("DeleteNode");
    root = Bind<XMLPXD_GetDocumentElement>("GetDocumentElement");
    create = Bind<XMLPXD_CreateElement>("CreateElement");
    createValue = Bind<XMLPXD_CreateElementWithValue>("CreateElementWithValue");
    value = Bind<XMLPXD_GetElementValue>("GetElementValue");
    name = Bind<XMLPXD_GetElementName>("GetElementName");
    setValue = Bind<XMLPXD_SetElementValue>("SetElementValue");
    removeElement = Bind<XMLPXD_RemoveElement>("RemoveElement");
    clone = Bind<XMLPXD_CloneElement>("CloneElement");
    append = Bind<XMLPXD_AppendChild>("AppendChild");
    select = Bind<XMLPXD_SelectNodes>("SelectNodes");
    selectIn = Bind<XMLPXD_SelectNodesInElement>("SelectNodesInElement");
    attributes = Bind<XMLPXD_GetAttributes>("GetAttributes");
    attrValue = Bind<XMLPXD_GetAttributeValue>("GetAttributeValue");
    setAttribute = Bind<XMLPXD_SetAttribute>("SetAttribute");
    putAttribute = Bind<XMLPXD_PutAttributeValue>("PutAttributeValue");
  }
  void TearDown() override { EXPECT_EQ(probe_.LiveHandles(), 0); }

  // Asks for the length with a null buffer, then fetches the text. The length leaves out the
  // terminator: for "abc" it is 3, the buffer gets 4 bytes and is cut back to 3. The getter is a
  // parameter because element and attribute values are read through the same signature.
  static std::string Text(XMLPXD_GetElementValue getter, const void* node) {
    unsigned err = 0;
    unsigned long n = getter(node, nullptr, 0, &err);
    if (err) return "<err>";
    std::string s(n + 1, '\0');
    getter(node, s.data(), s.size(), &err);
    s.resize(n);
    return s;
  }
  void* Parse(const std::string& xml) {
    unsigned err = 0;
    void* doc = fromBin(reinterpret_cast<const unsigned char*>(xml.data()), xml.size(), 0, &err);
    EXPECT_EQ(err, 0u);
    return doc;
  }
  // Uses the same two steps as Text, but the size is exact and there is no terminator. The result
  // may contain zero bytes when the document carries application data.
  std::string Dump(void* doc) {
    unsigned err = 0;
    unsigned long n = toBin(doc, nullptr, 0, &err);
    std::string s(n, '\0');
    toBin(doc, reinterpret_cast<unsigned char*>(s.data()), n, &err);
    return s;
  }
  // Text of the first node the path selects.
  std::string SelectText(void* doc, const char* path) {
    void* node = nullptr;
    unsigned long count = 0;
    if (select(doc, path, &node, 1, &count) != 0 || count != 1) return "<none>";
    std::string s = Text(value, node);
    deleteNode(node);
    return s;
  }

  ParserProbe probe_;
  XMLPXD_CreateDocByFile fromFile{};
  XMLPXD_CreateDocByBin fromBin{};
  XMLPXD_CreateNewDoc newDoc{};
  XMLPXD_DeleteDoc deleteDoc{};
  XMLPXD_GetXMLandAppDataBin toBin{};
  XMLPXD_Save save{};
  XMLPXD_DeleteNode deleteNode{};
  XMLPXD_GetDocumentElement root{};
  XMLPXD_CreateElement create{};
  XMLPXD_CreateElementWithValue createValue{};
  XMLPXD_GetElementValue value{};
  XMLPXD_GetElementName name{};
  XMLPXD_SetElementValue setValue{};
  XMLPXD_RemoveElement removeElement{};
  XMLPXD_CloneElement clone{};
  XMLPXD_AppendChild append{};
  XMLPXD_SelectNodes select{};
  XMLPXD_SelectNodesInElement selectIn{};
  XMLPXD_GetAttributes attributes{};
  XMLPXD_GetAttributeValue attrValue{};
  XMLPXD_SetAttribute setAttribute{};
  XMLPXD_PutAttributeValue putAttribute{};
};

TEST_F(ParserTest, MarkupInValuesIsEscapedAndReadBackVerbatim) {
  unsigned err = 0;
  void* doc = newDoc("root", nullptr, nullptr, &err);
  void* r = root(doc, &err);
  // Mixes raw markup, both kinds of quote, text that already looks escaped and the sequence "]]>".
  // If "&lt;" were written as it stands, it would come back as "<".
  const std::string tricky = "a<b>&amp;</b>\"'&lt;]]>";
  void* e = createValue(r, "v", tricky.c_str(), "", 1, &err);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(setAttribute(e, "lang", tricky.c_str()), 0);
  // This releases the handle only; the element stays in the tree and appears in the dump.
  deleteNode(e);
  deleteNode(r);
  std::string text = Dump(doc);
  deleteDoc(doc);

  void* back = Parse(text);
  EXPECT_EQ(SelectText(back, "/root/v"), tricky);
  void* attr = nullptr;
  unsigned long count = 0;
  // A path can end in an attribute. The handle is then read with attrValue, but released with
  // deleteNode like an element's.
  ASSERT_EQ(select(back, "/root/v/@lang", &attr, 1, &count), 0u);
  EXPECT_EQ(Text(attrValue, attr), tricky);
  EXPECT_EQ(putAttribute(attr, "x&y"), 0u);
  EXPECT_EQ(Text(attrValue, attr), "x&y");
  deleteNode(attr);
  deleteDoc(back);
}

// A text that no parser would read back is refused by every setter, and the document stays as it was.
TEST_F(ParserTest, SettersRefuseTextsThatWouldMakeTheFileUnreadable) {
  // The labels name the rule each text breaks. Two of them worked out: C0 AF spreads the value 2F,
  // a slash, over two bytes where one is enough, and F4 90 80 80 gives 110000, one above the
  // highest code point.
  const struct {
    const char* what;
    const char* text;
  } bad[] = {
      {"control character", "Office\x01"}, {"Latin-1 byte", "Caf\xe9"},
      {"overlong slash", "a\xC0\xAF"},    {"surrogate", "\xED\xA0\x80"},
      {"U+FFFE", "\xEF\xBF\xBE"},          {"above U+10FFFF", "\xF4\x90\x80\x80"},
      {"cut sequence", "x\xE6\x97"},      {"stray continuation", "\x80"},
  };
  unsigned err = 0;
  void* doc = newDoc("root", nullptr, nullptr, &err);
  void* r = root(doc, &err);
  void* e = createValue(r, "v", "old", "", 0, &err);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(setAttribute(e, "a", "old"), 0);
  void* attr = nullptr;
  unsigned long count = 0;
  ASSERT_EQ(select(doc, "/root/v/@a", &attr, 1, &count), 0u);
  // Taken once the old element and attribute are in place, so a refused call that changed either
  // of them, or left a new element behind, would show in the comparison.
  const std::string before = Dump(doc);
  for (const auto& c : bad) {
    SCOPED_TRACE(c.what);
    // Cleared before each create call, or the 2 from the call before would pass for this one's.
    err = 0;
    EXPECT_EQ(createValue(r, "w", c.text, "", 1, &err), nullptr);
    EXPECT_EQ(err, 2u);
    err = 0;
    EXPECT_EQ(create(r, c.text, "", &err), nullptr);
    EXPECT_EQ(err, 2u);
    err = 0;
    EXPECT_EQ(create(r, "w", c.text, &err), nullptr);  // namespace name
    EXPECT_EQ(err, 2u);
    EXPECT_EQ(setValue(e, c.text, 0), 2u);
    EXPECT_EQ(setAttribute(e, "a", c.text), 2);
    EXPECT_EQ(setAttribute(e, c.text, "x"), 2);
    EXPECT_EQ(putAttribute(attr, c.text), 2u);
    // Compared after all the setters have run, because an error code alone would not show a change
    // made before the refusal.
    EXPECT_EQ(Dump(doc), before);
  }
  // These are valid characters, so the check on the text alone would let them pass, yet they would
  // break the declaration they are written into.
  for (const char* uri : {"&", "a<b"}) {  // a namespace name is written unescaped
    err = 0;
    EXPECT_EQ(create(r, "p:n", uri, &err), nullptr) << uri;
    EXPECT_EQ(err, 2u) << uri;
  }
  // What XML allows is taken, including characters beyond the first plane and line breaks.
  const std::string good = "Caf\xC3\xA9 \xF0\x9F\x98\x80\t\n\x7F";
  EXPECT_EQ(setValue(e, good.c_str(), 0), 0u);
  EXPECT_EQ(putAttribute(attr, good.c_str()), 0u);
  // Goes through a real file, so that the saved form is tested as well as the one in memory.
  const std::string path = MakeDir("valid") + "/doc.xml";
  ASSERT_EQ(save(doc, path.c_str()), 0);
  deleteNode(attr);
  deleteNode(e);
  deleteNode(r);
  deleteDoc(doc);
  void* back = fromFile(path.c_str(), &err);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(SelectText(back, "/root/v"), good);
  ASSERT_EQ(select(back, "/root/v/@a", &attr, 1, &count), 0u);
  EXPECT_EQ(Text(attrValue, attr), good);
  deleteNode(attr);
  deleteDoc(back);
}

TEST_F(ParserTest, ElementValueIsOwnTextOnly) {
  void* doc = Parse("<r><p>own<c>child</c>tail</p><empty/></r>");
  // The text before and after the child is joined, "own" + "tail", and the child's text is left
  // out.
  EXPECT_EQ(SelectText(doc, "/r/p"), "owntail");
  EXPECT_EQ(SelectText(doc, "/r/empty"), "");
  deleteDoc(doc);
}

TEST_F(ParserTest, EmptyValueWithNameFlagIsAnExistingEmptyElement) {
  unsigned err = 0;
  void* doc = newDoc("CMUserSetting", "1.0", "utf-8", &err);
  void* r = root(doc, &err);
  // The create call returns a handle even when the caller has no use for the element, so it is
  // released at once.
  deleteNode(createValue(r, "currency", "", nullptr, 1, &err));
  deleteNode(r);
  void* back = Parse(Dump(doc));
  unsigned long count = 0;
  // With a null array and size 0, select only counts the matches.
  EXPECT_EQ(select(back, "/CMUserSetting/currency", nullptr, 0, &count), 0u);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(SelectText(back, "/CMUserSetting/currency"), "");
  deleteDoc(back);
  deleteDoc(doc);
}

TEST_F(ParserTest, PrefixedElementsCarryTheirNamespaceAndAreFoundByQualifiedName) {
  unsigned err = 0;
  void* doc = Parse("<envelope><body/></envelope>");
  void* body = nullptr;
  unsigned long count = 0;
  ASSERT_EQ(select(doc, "/envelope/body", &body, 1, &count), 0u);
  const char* uri = "http://printers.example/ns/cmd/2008/07/common/";
  // Passing the namespace name binds the prefix at this element, and elements created below it can
  // then use the prefix with a null name.
  void* set = create(body, "zeph:param_set", uri, &err);
  ASSERT_NE(set, nullptr);
  // A second element of the prefix inherits the declaration; an unbound prefix is refused.
  deleteNode(createValue(set, "zeph:visible", "ON", nullptr, 0, &err));
  EXPECT_EQ(err, 0u);
  EXPECT_EQ(create(body, "other:thing", nullptr, &err), nullptr);
  EXPECT_EQ(err, 6u);
  deleteNode(set);
  deleteNode(body);

  void* back = Parse(Dump(doc));
  // name() compares the qualified name as text, so the path works without registering the prefix
  // for XPath.
  EXPECT_EQ(SelectText(back, "//*[name()='zeph:visible']"), "ON");
  EXPECT_EQ(select(back, "//*[name()='zeph:param_set']", nullptr, 0, &count), 0u);
  EXPECT_EQ(count, 1u);
  // A path without a match returns 4, so a caller cannot count on 0 with a count of zero.
  EXPECT_EQ(select(back, "//*[name()='zeph:missing']", nullptr, 0, &count), 4u);
  EXPECT_NE(Dump(back).find(std::string("xmlns:zeph=\"") + uri + "\""), std::string::npos);
  deleteDoc(back);
  deleteDoc(doc);
}

// Walks one element through removal and copying. The list goes from a, b to b alone and then to b,
// a. The final checks for "3" and a count of 2 would fail if the removed a were still in the tree.
TEST_F(ParserTest, RemovedAndClonedNodesStayUsableUntilTheDocumentGoes) {
  void* doc = Parse("<r><a>1</a><b>2</b></r>");
  unsigned long count = 0;
  void* nodes[2] = {};
  ASSERT_EQ(select(doc, "/r/*", nodes, 2, &count), 0u);
  ASSERT_EQ(count, 2u);
  unsigned err = 0;
  void* copy = clone(nodes[0], 1, &err);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(removeElement(nodes[0]), 0);
  // The removed node's handle still reads; the clone goes back in at the end.
  EXPECT_EQ(Text(value, nodes[0]), "1");
  void* r = root(doc, &err);
  // Append returns a further handle, so copy and placed both have to be released.
  void* placed = append(r, copy, &err);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(setValue(placed, "3", 0), 0u);
  deleteNode(placed);
  deleteNode(copy);
  deleteNode(r);
  deleteNode(nodes[0]);
  deleteNode(nodes[1]);
  EXPECT_EQ(SelectText(doc, "/r/a"), "3");
  EXPECT_EQ(select(doc, "/r/*", nullptr, 0, &count), 0u);
  EXPECT_EQ(count, 2u);
  deleteDoc(doc);
}

// The same element is childless and the last of its siblings, so it covers both ends of a walk.
// Asking for one node gives null with code 1, while asking for a list gives 0 entries with code 0.
// A loop over children can thus tell the end from a real error.
TEST_F(ParserTest, AnElementWithoutChildrenReportsNoChildNotAnError) {
  auto children = Bind<XMLPXD_GetAllChildElements>("GetAllChildElements");
  auto first = Bind<XMLPXD_GetFirstChild>("GetFirstChild");
  auto next = Bind<XMLPXD_GetNextSibling>("GetNextSibling");
  void* doc = Parse("<r><only/></r>");
  unsigned err = 9;
  void* r = root(doc, &err);
  void* only = first(r, &err);
  unsigned long stored = 0;
  EXPECT_EQ(children(only, nullptr, 0, &stored, &err), 0u);
  EXPECT_EQ(err, 0u);
  EXPECT_EQ(first(only, &err), nullptr);
  EXPECT_EQ(err, 1u);
  EXPECT_EQ(next(only, &err), nullptr);
  EXPECT_EQ(err, 1u);
  EXPECT_EQ(attributes(only, nullptr, 0, &stored, &err), 0u);
  deleteNode(only);
  deleteNode(r);
  deleteDoc(doc);
}

TEST_F(ParserTest, ApplicationDataTravelsAfterTheXmlText) {
  auto setApp = Bind<XMLPXD_SetAppData>("SetAppData");
  auto getApp = Bind<XMLPXD_GetAppData>("GetAppData");
  void* doc = Parse("<r/>");
  // Begins with a zero byte and ends with one that is not valid UTF-8, so the data must be handled
  // by its length and not as text.
  const unsigned char blob[] = {0, 1, 2, 0xff};
  EXPECT_EQ(setApp(doc, blob, sizeof blob), 0u);
  std::string wire = Dump(doc);
  // The parse gets the XML and the data in one buffer and has to find where the text ends. The
  // larger output buffer below shows that 4 is the stored size and not the space offered.
  void* back = Parse(wire);
  unsigned err = 0;
  unsigned char out[8] = {};
  EXPECT_EQ(getApp(back, out, sizeof out, &err), sizeof blob);
  EXPECT_EQ(std::memcmp(out, blob, sizeof blob), 0);
  deleteDoc(back);
  deleteDoc(doc);
}

// One entity names a local file that exists, the other a network address. The document is still
// accepted, and both references read as empty text.
TEST_F(ParserTest, ExternalEntitiesAreNeitherFetchedNorExpanded) {
  std::string secretPath = MakeDir("secret") + "/secret.txt";
  ASSERT_TRUE(WriteFile(secretPath, "TOPSECRET"));
  std::string path = MakeDir("xxe") + "/doc.xml";
  ASSERT_TRUE(WriteFile(path, "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY e SYSTEM \"file://" + secretPath +
                                  "\">\n<!ENTITY n SYSTEM \"http://127.0.0.1:9/x\">\n]>\n<r><a>&e;</a><b>&n;</b></r>"));
  unsigned err = 0;
  void* doc = fromFile(path.c_str(), &err);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(SelectText(doc, "/r/a"), "");
  EXPECT_EQ(SelectText(doc, "/r/b"), "");
  // The saved form is searched too, since the file's text could be in the tree without showing in
  // an element's value.
  EXPECT_EQ(Dump(doc).find("TOPSECRET"), std::string::npos);
  deleteDoc(doc);
}

TEST_F(ParserTest, MalformedInputIsAParseError) {
  unsigned err = 0;
  // The inner element is closed by the wrong tag; code 3 stands for such a parse error.
  const std::string bad = "<r><a></r>";
  EXPECT_EQ(fromBin(reinterpret_cast<const unsigned char*>(bad.data()), bad.size(), 0, &err), nullptr);
  EXPECT_EQ(err, 3u);
  EXPECT_EQ(fromFile("/nonexistent/file.xml", &err), nullptr);
  EXPECT_NE(err, 0u);
}

// A save that fails part-way (any file call) leaves the old file whole and reports failure.
TEST_F(ParserTest, FailedSaveLeavesTheOldFileAndReportsIt) {
  std::string path = MakeDir("save") + "/list.xml";
  void* oldDoc = Parse("<r><old/></r>");
  ASSERT_EQ(save(oldDoc, path.c_str()), 0);
  const std::string before = ReadFile(path);
  void* newDoc_ = Parse("<r><new/></r>");
  using Op = FaultyFileLayer::Op;
  int failures = 0;
  // n picks the file call that fails: the first in round 1, the second in round 2, and so on. Once
  // a save gets through without reaching call n, each of its calls has failed once and the loop
  // ends.
  for (int n = 1;; ++n) {
    FaultyFileLayer layer({Op::Open, Op::Write, Op::Sync, Op::Close, Op::Rename}, n, ENOSPC);
    probe_.SetFileLayer(&layer);
    int rc = save(newDoc_, path.c_str());
    // Detached right after the save, because the layer is local to this round and the probe must
    // not keep a pointer to it.
    probe_.SetFileLayer(nullptr);
    if (!layer.Fired()) {
      EXPECT_EQ(rc, 0);
      break;
    }
    // A fault before the rename fails the save and keeps the old file; one after it (syncing the
    // folder) leaves the new file in place and the save reported as done.
    if (rc != 0) {
      // Faults come later in the save as n grows, so the file stays old for the first rounds. Once
      // a round has put the new one in place, no later round may report failure.
      EXPECT_EQ(ReadFile(path), before) << "fault " << n;
    } else {
      EXPECT_NE(ReadFile(path).find("<new/>"), std::string::npos) << "fault " << n;
    }
    failures += rc != 0;
    // Ends the test if the layer keeps firing, for example because the save repeats a failed call
    // without end.
    ASSERT_LT(n, 50);
  }
  EXPECT_GE(failures, 4);  // open, write, sync and rename of the temporary file
  EXPECT_NE(ReadFile(path).find("<new/>"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The mask drops the file type bits; what remains must let only the owner read and write.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  deleteDoc(oldDoc);
  deleteDoc(newDoc_);
}

// A writer killed at any moment leaves one whole document, never a truncated or mixed one.
TEST_F(ParserTest, SaveKilledMidWayLeavesOldOrNewFile) {
  std::string folder = MakeDir("kill");
  std::string path = folder + "/big.xml";
  // Two documents big enough that a save takes time and a kill can land inside it. The second has
  // names 3 characters longer, 60000 over all 20000 entries, so the two files differ in length as
  // well as in content.
  void* docs[2];
  std::string whole[2];
  for (int d = 0; d < 2; ++d) {
    std::string body = "<r>";
    for (int i = 0; i < 20000; ++i)
      body += "<printer><name>" + std::string(d ? "drucker nr " : "printer ") + std::to_string(i) + "</name></printer>";
    body += "</r>";
    docs[d] = Parse(body);
    ASSERT_EQ(save(docs[d], path.c_str()), 0);
    // Read back from disk, since the saved form need not equal the text that was parsed.
    whole[d] = ReadFile(path);
  }
  ASSERT_NE(whole[0].size(), whole[1].size());  // a file cut at either length shows
  for (int round = 0; round < 8; ++round) {
    // The child has its own copy of both documents and saves them in turn until it is killed. It
    // never leaves the loop, so it cannot go on to run the rest of the test.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int n = 0;; ++n) save(docs[n % 2], path.c_str());
    }
    // The delay grows from 2 ms in round 0 to 23 ms in round 7, so that the kills fall at
    // different points of a save.
    usleep(2000 + round * 3000);
    // SIGKILL cannot be caught, so the child gets no chance to finish or tidy up.
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is gone, so that nothing can still write to the file while it is read.
    waitpid(child, &status, 0);
    const std::string now = ReadFile(path);
    // Either document is right, as the kill may come before or after a replacement; the test only
    // demands that the file is one of them from start to end.
    EXPECT_TRUE(now == whole[0] || now == whole[1]) << "round " << round << ", " << now.size() << " bytes";
  }
  deleteDoc(docs[0]);
  deleteDoc(docs[1]);
}

}  // namespace
}  // namespace zarvet::test
