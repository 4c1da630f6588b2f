/*
 * Follows command data in both directions: nodes are ordered in a list and converted into
 * transport records, and records are searched and read back as texts and numbers. SampleTree and
 * SampleSpec build their records in the constructor and release them in the destructor, so each
 * test has its own data, and pointers found in it hold while the sample lives. Names and Texts
 * turn lists into vectors of strings, so that one comparison checks content and order together.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CPipicoKeyValueParser.h"
#include "CVeruduMng.h"
#include "ProtocolTestSupport.h"
#include "cmdspec_autoptr.h"
#include "zeph_rules.h"

namespace {

std::vector<std::string> Names(const node_list& list) {
  std::vector<std::string> names;
  for (const auto& n : list) names.push_back(n.getName());
  return names;
}

TEST(ParameterOrder, KnownNamesFormAnOrderedPrefix) {
  node_list list;
  // format (6) enters an empty list and jobID (0) goes before it. bidi (1) follows jobID, the two
  // unknown names stay at the end in order of arrival, and inputbin (19) walks down to format and
  // lands behind it, ahead of x:unknown. job_description (5) walks down to bidi and is put between
  // bidi and format.
  for (const char* name : {"zeph:format", "zeph:jobID", "x:unknown", "zeph:bidi", "y:later", "zeph:inputbin",
                           "zeph:job_description"})
    ASSERT_TRUE(zeph_rules::add_node(&list, node_t(name, "v"), false)) << name;
  EXPECT_EQ(Names(list), (std::vector<std::string>{"zeph:jobID", "zeph:bidi", "zeph:job_description",
                                                   "zeph:format", "zeph:inputbin", "x:unknown", "y:later"}));
}

TEST(ParameterOrder, AddingAPresentNameReplacesOrRefuses) {
  // The two datasize nodes are put in directly, past add_node, to show that replacing removes both
  // and leaves one.
  node_list list{node_t("zeph:format", "a"), node_t("zeph:datasize", "1"), node_t("zeph:datasize", "2"),
                 node_t("other", "o")};
  EXPECT_FALSE(zeph_rules::add_node(&list, node_t("zeph:datasize", "3"), false));
  EXPECT_EQ(list.size(), 4u);
  ASSERT_TRUE(zeph_rules::add_node(&list, node_t("zeph:datasize", "3"), true));
  // With the old nodes gone, datasize (7) goes behind format (6), its nearest predecessor, and
  // before the unknown name.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"zeph:format", "zeph:datasize", "other"}));
  EXPECT_EQ(findNamed("zeph:datasize", list)->getValue(), "3");
  // An empty name and a null list are refused even when replacing is allowed.
  EXPECT_FALSE(zeph_rules::add_node(&list, node_t("", "x"), true));
  EXPECT_FALSE(zeph_rules::add_node(nullptr, node_t("a", "x"), true));
}

// A position in this table is the rank that add_node works with, so moving a name changes the
// order of the parameters. The comparison is exact, hence the upper-case prefix isn't found.
TEST(ParameterOrder, ExportedTableHasTwentyNamesAndANull) {
  EXPECT_STREQ(KNOWN_TAGS_ORDER[0], "zeph:jobID");
  EXPECT_STREQ(KNOWN_TAGS_ORDER[15], "vcn:selfPLIagreement");
  EXPECT_STREQ(KNOWN_TAGS_ORDER[19], "zeph:inputbin");
  EXPECT_EQ(KNOWN_TAGS_ORDER[20], nullptr);
  EXPECT_EQ(findOrderIndex("zeph:papersize"), 10);
  EXPECT_EQ(findOrderIndex("ZEPH:papersize"), -1);
  EXPECT_EQ(findOrderIndex(nullptr), -1);
}

TEST(Nodes, AttributesAreUniqueAndSortedChildrenCopied) {
  node_t node("zeph:a", "v");
  // Five calls leave two attributes: the second "b" overwrites the first, and the empty and the
  // null name are ignored. Sorting by name puts "a" at index 0 though "b" was added earlier.
  node.addAttr("b", "1").addAttr("a", "2").addAttr("b", "3").addAttr("", "x").addAttr(nullptr, "y");
  node_t child("zeph:c", "w");
  node.addChild(child);
  child.addAttr("late", "z");  // the node holds its own copy
  ASSERT_EQ(node.getAttrCount(), 2u);
  EXPECT_EQ(node.getAttr(0), node_t::attr_t("a", "2"));
  EXPECT_EQ(node.getAttr(1), node_t::attr_t("b", "3"));
  EXPECT_EQ(node.getAttr(2), node_t::attr_t());
  ASSERT_EQ(node.getChildCount(), 1u);
  EXPECT_EQ(node.getChild(0)->getAttrCount(), 0u);
  EXPECT_EQ(node.getChild(1), nullptr);
  node.setCData(true);
  // Assigning to an existing node goes through operator= and not the copy constructor; flag,
  // children and attributes must all come along.
  node_t copy;
  copy = node;
  EXPECT_TRUE(copy.isCData());
  EXPECT_EQ(copy.getName(), "zeph:a");
  EXPECT_EQ(copy.getChild(0)->getValue(), "w");
  EXPECT_EQ(copy.getAttrCount(), 2u);
}

TEST(Conversion, NodeTreeBecomesKeyValueRecords) {
  node_t node("zeph:job_description", "text");
  node.setCData(needCDATA("zeph:job_description"));
  node.addAttr("z", "1").addAttr("a", "2");
  node_t child("zeph:inner", "x");
  child.addChild(node_t("zeph:deep", "y"));
  node.addChild(child);
  // Needs no initial value, because the conversion clears the record before filling it.
  _tagXmlElemKeyValue record;
  ASSERT_EQ(XmlElemKeyValue_from(node, &record), &record);
  EXPECT_STREQ(record.name, "zeph:job_description");
  EXPECT_STREQ(record.text, "text");
  // The unary plus hands the test macro a temporary value instead of a reference to the field.
  EXPECT_EQ(+record.cdata, 1u);
  ASSERT_EQ(+record.attributeCount, 2u);
  // The node sorts its attributes, so "a" comes first and "z" with its text "1" second.
  EXPECT_STREQ(record.attributes[0].name, "a");
  EXPECT_STREQ(record.attributes[1].text, "1");
  EXPECT_EQ(+record.attributes[0].childCount, 0u);
  ASSERT_EQ(+record.childCount, 1u);
  ASSERT_EQ(+record.children[0].childCount, 1u);
  EXPECT_STREQ(record.children[0].children[0].name, "zeph:deep");
  // Frees what hangs on the record and zeroes it. The record itself is a local variable, so
  // reading its fields afterwards is valid.
  cleanup_XmlElemKeyValue(&record);
  EXPECT_EQ(+record.name, nullptr);
  EXPECT_EQ(+record.children, nullptr);
  EXPECT_FALSE(needCDATA("zeph:format"));
  EXPECT_FALSE(needCDATA(nullptr));
}

TEST(Conversion, CmdspecOwnerFreesParametersButNotAppData) {
  // Static storage must not be passed to free, so an owner that released the application data
  // would show up as a bad free.
  static uint8_t appData[4] = {1, 2, 3, 4};
  {
    cmdspec_autoptr owner;
    _tagCmdSpec* spec = owner.subst();
    const uint8_t* zero = reinterpret_cast<const uint8_t*>(spec);
    // Looks at every byte instead of at named fields, so a field added to the struct is covered as
    // well.
    for (size_t i = 0; i < sizeof(_tagCmdSpec); ++i) ASSERT_EQ(zero[i], 0u) << i;
    spec->params = static_cast<_tagXmlElemKeyValue*>(std::calloc(2, sizeof(_tagXmlElemKeyValue)));
    // The count is set before the records are filled. calloc left them zeroed, so if an assertion
    // below leaves the scope early, the destructor can still go over both.
    spec->paramCount = 2;
    ASSERT_TRUE(XmlElemKeyValue_from(node_t("zeph:a", "1"), &spec->params[0]));
    ASSERT_TRUE(XmlElemKeyValue_from(node_t("zeph:b", "2").addAttr("k", "v"), &spec->params[1]));
    spec->appData = appData;  // borrowed
    spec->appDataSize = sizeof appData;
    const _tagCmdSpec* view = owner;
    EXPECT_EQ(view, spec);
  }  // the sanitizer build shows a leak or a bad free here
  EXPECT_EQ(appData[3], 4u);
}

keyvalue_list Pairs(std::initializer_list<keyvalue_pair> pairs) { return keyvalue_list(pairs); }

// <zeph:root id="r"> <zeph:item id="1" Name="n">a</zeph:item> <zeph:ITEM>b <zeph:item id="3"/> </zeph:ITEM> </zeph:root>
struct SampleTree {
  // SetChild returns the first of the new records, which lie in one array in the order of the
  // pairs, so items[1] is zeph:ITEM.
  SampleTree() {
    root = CPipicoKeyValueParser::CreateKeyValue(Pairs({{"zeph:root", ""}}));
    CPipicoKeyValueParser::SetAttribute(root, Pairs({{"id", "r"}}));
    _tagXmlElemKeyValue* items =
        CPipicoKeyValueParser::SetChild(root, Pairs({{"zeph:item", "a"}, {"zeph:ITEM", "b"}}));
    CPipicoKeyValueParser::SetAttribute(&items[0], Pairs({{"id", "1"}, {"Name", "n"}}));
    _tagXmlElemKeyValue* inner = CPipicoKeyValueParser::SetChild(&items[1], Pairs({{"zeph:item", ""}}));
    // Stored as "ID" in upper case, so the searches for "id" show that case is ignored.
    CPipicoKeyValueParser::SetAttribute(inner, Pairs({{"ID", "3"}}));
  }
  // The count is 1 because root was created from a single pair.
  ~SampleTree() { CPipicoKeyValueParser::DeleteNode(root, 1); }
  _tagXmlElemKeyValue* root;
};

std::vector<std::string> Texts(const xmlelem_list& list) {
  std::vector<std::string> texts;
  // A std::string can't be built from null, and the marker keeps a missing text apart from an
  // empty one.
  for (const auto* e : list) texts.push_back(e->text ? e->text : "(null)");
  return texts;
}

TEST(KeyValueSearch, ElementsAreFoundDepthFirstIgnoringCase) {
  SampleTree tree;
  // The children of a match are searched before its next sibling would be: "a", then "b", then the
  // empty text of the item inside "b". The start element is tested too, which is why root finds
  // itself once below.
  EXPECT_EQ(Texts(CPipicoKeyValueParser::GetElement(tree.root, "ZEPH:Item")),
            (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(CPipicoKeyValueParser::GetElementCount(tree.root, "zeph:root"), 1u);
  EXPECT_EQ(CPipicoKeyValueParser::GetElementCount(tree.root, "id"), 0u);  // attributes are not elements
  EXPECT_TRUE(CPipicoKeyValueParser::GetElement(nullptr, "x").empty());
}

TEST(KeyValueSearch, AttributesAreSearchedOnlyBelowElementsThatHaveSome) {
  SampleTree tree;
  // root has an attribute, item[0] too; item[1] ("b") has none, so its child's "ID" is not reached.
  EXPECT_EQ(Texts(CPipicoKeyValueParser::GetAttribute(tree.root, "id")), (std::vector<std::string>{"r", "1"}));
  EXPECT_EQ(CPipicoKeyValueParser::GetAttributeCount(tree.root, "ID"), 2u);
  // The result depends on the start element: from bare nothing is found, as it has no attributes
  // of its own, while a search that starts at its child returns "3".
  const _tagXmlElemKeyValue* bare = &tree.root->children[1];
  EXPECT_TRUE(CPipicoKeyValueParser::GetAttribute(bare, "id").empty());
  EXPECT_EQ(CPipicoKeyValueParser::GetAttributeCount(bare, "id"), 0u);
  EXPECT_EQ(Texts(CPipicoKeyValueParser::GetAttribute(&bare->children[0], "id")), (std::vector<std::string>{"3"}));
  EXPECT_EQ(Texts(CPipicoKeyValueParser::GetAttribute(&tree.root->children[0], "zeph:item")),
            (std::vector<std::string>{"a"}));  // the element itself when its name matches
}

TEST(KeyValueSearch, BlankNodesAndCData) {
  SampleTree tree;
  EXPECT_TRUE(CPipicoKeyValueParser::IsBlankNode(nullptr));
  EXPECT_FALSE(CPipicoKeyValueParser::IsBlankNode(tree.root));
  // This attribute record has a name and the text "3" but neither children nor attributes, and
  // counts as blank.
  EXPECT_TRUE(CPipicoKeyValueParser::IsBlankNode(&tree.root->children[1].children[0].attributes[0]));
  _tagXmlElemKeyValue* made =
      CPipicoKeyValueParser::CreateKeyValue(Pairs({{"zeph:job_description", "d"}, {"zeph:format", "f"}}));
  ASSERT_NE(made, nullptr);
  // The flag follows the name: the job description is marked for CDATA and the format isn't.
  EXPECT_EQ(+made[0].cdata, 1u);
  EXPECT_EQ(+made[1].cdata, 0u);
  // The records form one array, so the count given here has to be the number of pairs it was
  // created from.
  CPipicoKeyValueParser::DeleteNode(made, 2);
  EXPECT_EQ(CPipicoKeyValueParser::CreateKeyValue({}), nullptr);
  EXPECT_EQ(CPipicoKeyValueParser::SetChild(nullptr, Pairs({{"a", "b"}})), nullptr);
}

// A response spec of two top-level parameters built from key-value arrays.
struct SampleSpec {
  SampleSpec() {
    spec.params = CPipicoKeyValueParser::CreateKeyValue(
        Pairs({{"zeph:response", "OK"}, {"zeph:counters", ""}}));
    spec.paramCount = 2;
    // The values are picked for the cases below: two elements of one name show which comes first,
    // "ff" is a number only in hexadecimal, "-5" only for a signed type, and an empty text differs
    // from a missing element.
    CPipicoKeyValueParser::SetChild(&spec.params[1], Pairs({{"zeph:count", "ff"}, {"zeph:count", "12"},
                                                            {"zeph:empty", ""}, {"zeph:neg", "-5"}}));
    CPipicoKeyValueParser::SetAttribute(&spec.params[1], Pairs({{"unit", "sheet"}, {"blank", ""}}));
  }
  ~SampleSpec() { CPipicoKeyValueParser::DeleteNode(spec.params, spec.paramCount); }
  // Value-initialized, so fields that the constructor doesn't set are zero.
  _tagCmdSpec spec{};
};

TEST(ValueAccessors, FirstElementAcrossParameters) {
  SampleSpec s;
  bool found = false;
  EXPECT_STREQ(CVeruduMng::GetFirstElementValue(&s.spec, "zeph:count", &found), "ff");
  EXPECT_TRUE(found);
  // A missing element yields an empty text and not null, so the flag is what tells it from an
  // element that is empty. The flag is written in this case too: it turns from true to false.
  EXPECT_STREQ(CVeruduMng::GetFirstElementValue(&s.spec, "zeph:none", &found), "");
  EXPECT_FALSE(found);
  EXPECT_STREQ(CVeruduMng::GetFirstElementValue(nullptr, "zeph:count", &found), "");
  EXPECT_FALSE(found);
  EXPECT_EQ(Texts(CVeruduMng::GetXmlElemKeyValueList(&s.spec, "zeph:COUNT")),
            (std::vector<std::string>{"ff", "12"}));
  // The result points into the spec itself, so it is valid only as long as the spec.
  EXPECT_EQ(CVeruduMng::GetFirstXmlElemKeyValue(&s.spec, "zeph:response"), &s.spec.params[0]);
}

// Type 0 accepts "-5" and type 1 refuses it; types 2 and 3 read "ff" as 15 * 16 + 15 = 255, and
// the unknown type 7 gives 5. An optional value gives 3 when missing and 6 when empty, a required
// one gives 4 for both. 4 also stands for text that isn't a number of the type, such as "sheet"
// for type 0.
TEST(ValueAccessors, NumericalValuesByTypeAndRequirement) {
  SampleSpec s;
  const _tagXmlElemKeyValue* counters = &s.spec.params[1];
  struct Case {
    const char* name;
    int type;
    bool attribute, required;
    int code;
    long number;  // expected when code is 0
  } cases[] = {
      {"zeph:count", 3, false, false, 0, 255}, {"zeph:count", 1, false, false, 4, 0},
      {"zeph:count", 2, false, true, 0, 255},  {"zeph:neg", 0, false, false, 0, -5},
      {"zeph:neg", 1, false, false, 4, 0},     {"zeph:missing", 0, false, false, 3, 0},
      {"zeph:missing", 0, false, true, 4, 0},  {"zeph:empty", 0, false, false, 6, 0},
      {"zeph:empty", 0, false, true, 4, 0},    {"zeph:count", 7, false, false, 5, 0},
      {"unit", 0, true, false, 4, 0},          {"blank", 0, true, false, 6, 0},
  };
  for (const auto& c : cases) {
    long number = -99;
    EXPECT_EQ(CVeruduMng::SetKeyNumericalValue(c.name, counters, &number, c.type, c.attribute, c.required), c.code)
        << c.name << " type " << c.type;
    // Any code but 0 must leave the caller's number alone, here at -99.
    EXPECT_EQ(number, c.code == 0 ? c.number : -99) << c.name << " type " << c.type;
  }
  long number = 0;
  EXPECT_EQ(CVeruduMng::SetKeyNumericalValue(nullptr, counters, &number, 0, false, false), 5);
  EXPECT_EQ(CVeruduMng::SetKeyNumericalValue("zeph:count", nullptr, &number, 0, false, false), 5);
}

// SetKeyNumericalValue reports 3 for a missing optional value and 6 for an empty one; this call
// returns 0 for both and stores 0, so the caller can't tell them from a real 0. A required value
// still fails with 4 and leaves the number as it was.
TEST(ValueAccessors, OptionalMissingNumberBecomesZero) {
  SampleSpec s;
  const _tagXmlElemKeyValue* counters = &s.spec.params[1];
  long number = -99;
  EXPECT_EQ(CVeruduMng::setNumericalNodeValue("zeph:missing", counters, &number, 0, false, false), 0);
  EXPECT_EQ(number, 0);
  // Set back before the next call, or the 0 from the last one would pass for its result.
  number = -99;
  EXPECT_EQ(CVeruduMng::setNumericalNodeValue("zeph:empty", counters, &number, 0, false, false), 0);
  EXPECT_EQ(number, 0);
  number = -99;
  EXPECT_EQ(CVeruduMng::setNumericalNodeValue("zeph:missing", counters, &number, 0, false, true), 4);
  EXPECT_EQ(number, -99);
  EXPECT_EQ(CVeruduMng::setNumericalNodeValue("zeph:count", counters, &number, 3, false, true), 0);
  EXPECT_EQ(number, 255);
}

// An optional empty value gives code 6 together with an empty copy, so a caller has to free the
// copy on 6 as well as on 0. A required empty value gives 4 and no copy.
TEST(ValueAccessors, CopiedValuesBelongToTheCaller) {
  SampleSpec s;
  const _tagXmlElemKeyValue* counters = &s.spec.params[1];
  struct Case {
    const char* name;
    bool attribute, required;
    int code;
    const char* copy;  // null: no copy
  } cases[] = {
      {"zeph:count", false, false, 0, "ff"}, {"unit", true, false, 0, "sheet"}, {"blank", true, false, 6, ""},
      {"blank", true, true, 4, nullptr},     {"zeph:none", false, false, 3, nullptr},
      {"zeph:none", false, true, 4, nullptr},
  };
  for (const auto& c : cases) {
    // Starting from null shows when no copy was made and lets std::free run in each round, since
    // freeing null does nothing.
    char* copy = nullptr;
    EXPECT_EQ(CVeruduMng::allocAndSetNodeValue(c.name, counters, &copy, c.attribute, c.required), c.code) << c.name;
    if (c.copy) {
      ASSERT_NE(copy, nullptr) << c.name;
      EXPECT_STREQ(copy, c.copy);
    } else {
      EXPECT_EQ(copy, nullptr) << c.name;
    }
    std::free(copy);
  }
  char* copy = nullptr;
  EXPECT_EQ(CVeruduMng::AllocAndCopyMemory(nullptr, &copy), 5);
  EXPECT_EQ(CVeruduMng::AllocAndCopyMemory("x", nullptr), 5);
  EXPECT_EQ(CVeruduMng::GetFirstElementOrFirstAttributeValueAllocAndCopyMemory("a", nullptr, &copy, false, false),
            5);
}

TEST(ValueAccessors, ReadValuesAreLogged) {
  protocol_test::UseMainBundle();
  // Has to exist before the reads below, so that their messages are recorded.
  protocol_test::CatLogger logger(protocol_test::UsePluginFolder());
  SampleSpec s;
  char* copy = nullptr;
  CVeruduMng::allocAndSetNodeValue("unit", &s.spec.params[1], &copy, true, false);
  std::free(copy);
  long number = 0;
  CVeruduMng::setNumericalNodeValue("zeph:count", &s.spec.params[1], &number, 3, false, false);
  // Type 1 takes decimal digits, so "ff" fails with the message checked below, though type 3 has
  // just read the same text as 255.
  CVeruduMng::SetKeyNumericalValue("zeph:count", &s.spec.params[1], &number, 1, false, false);
  CVeruduMng::SetKeyNumericalValue("zeph:gone", &s.spec.params[1], &number, 1, false, false);
  EXPECT_TRUE(logger.Logged("unit = sheet"));
  EXPECT_TRUE(logger.Logged("zeph:count = 255"));
  EXPECT_TRUE(logger.Logged("string10_to_uint32() failed. keyValue[ff]"));
  bool debugNotFound = false;
  // Text and level must belong to the same call, so the calls are searched one by one: a missing
  // optional key is logged at level 'd'.
  for (const auto& c : logger.Calls())
    debugNotFound = debugNotFound || (c.message == "Key is not found. Key[zeph:gone]" && c.level == 'd');
  EXPECT_TRUE(debugNotFound);
}

}  // namespace
