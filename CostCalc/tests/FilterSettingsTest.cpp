// A stored filter set in its XML form: written, read back, and what odd entries read as.
#include <gtest/gtest.h>

#include <string>

#include "CoreTestTree.h"
#include "JobLogFilterSettings.h"
#include "LogRecorder.h"
#include "XMLWrapper.h"

namespace zarvet::test {
namespace {

// Runs filter sets through real XML files and checks both directions of the conversion. Written
// saves a set as a FilterCondition element below a root and hands back the file's text, while Read
// parses such a text into a set. Tests either feed the text of one into the other or build a
// document with Condition, so that they can hold entries a set would not write itself. Both
// helpers use the parser found at ParserPath and report their own failures without stopping the
// test.
class FilterSettings : public RecordingCoreTree {
 protected:
  // Writes the set as a condition element and returns the document's text.
  std::string Written(const CJobLogFilterSettings& set) {
    const std::string path = MakeDir("filter") + "/filter.xml";
    CXMLWrapper xml;
    EXPECT_EQ(xml.initialize(ParserPath().c_str(), nullptr, "root", "1.0", "utf-8"), 0);
    void* condition = xml.CreateElem(xml.GetRootElement(), "FilterCondition", nullptr);
    EXPECT_TRUE(set.Serialize(&xml, condition));
    EXPECT_TRUE(xml.Save(path.c_str()));
    return ReadFile(path);
  }
  // Reads the condition element of a document.
  CJobLogFilterSettings Read(const std::string& document) {
    const std::string path = MakeDir("filter") + "/read.xml";
    EXPECT_TRUE(WriteFile(path, document));
    CXMLWrapper xml;
    EXPECT_EQ(xml.initialize(ParserPath().c_str(), path.c_str(), nullptr, nullptr, nullptr), 0);
    void* condition = nullptr;
    EXPECT_EQ(xml.GetXMLElementList(nullptr, "FilterCondition", &condition, 1), 1);
    CJobLogFilterSettings set;
    // The set is not empty before reading, so a Deserialize that only added entries would leave
    // the owner "stale" behind and fail the checks for empty owner lists.
    set.SetOwnerFilters({{"stale", true}});
    EXPECT_TRUE(set.Deserialize(&xml, condition));
    // The node goes only after Deserialize has finished reading through it.
    xml.DeleteNode(condition);
    return set;
  }
  // The select argument is pasted in as raw attribute text and so brings its own leading space; an
  // empty one leaves the attribute out altogether.
  static std::string Condition(const std::string& select, const std::string& lists) {
    return "<root><FilterCondition" + select + ">" + lists + "</FilterCondition></root>";
  }
};

TEST_F(FilterSettings, UnknownTypeIsWrittenAsSectionAndReadAsZero) {
  CJobLogFilterSettings set;
  // The cast forces in a value without a select text of its own; it must still produce a document
  // that can be read back.
  set.SetOtherFilterType(static_cast<OTHER_FILTER_TYPE>(7));
  const std::string text = Written(set);
  EXPECT_NE(text.find("<FilterCondition select=\"section\">"), std::string::npos) << text;
  EXPECT_EQ(Read(text).GetOtherFilterType(), OTHER_FILTER_TYPE_SECTION);
}

TEST_F(FilterSettings, SelectTextIsComparedWithCase) {
  LogRecorder recorder;
  struct Case {
    const char* select;
    OTHER_FILTER_TYPE type;
    bool logged;
  } cases[] = {{" select=\"owner\"", OTHER_FILTER_TYPE_OWNER, false},
               {" select=\"accountId2\"", OTHER_FILTER_TYPE_ACCOUNTID2, false},
               {"", OTHER_FILTER_TYPE_SECTION, false},
               {" select=\"Owner\"", OTHER_FILTER_TYPE_SECTION, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.select);
    // Without this, a message from an earlier case would count for the present one.
    recorder.Clear();
    EXPECT_EQ(Read(Condition(c.select, "")).GetOtherFilterType(), c.type);
    // An absent attribute gives the section type silently, while "Owner" gives the same type but
    // leaves a message.
    EXPECT_EQ(recorder.Contains("received illegal filterType. filterType=Owner"), c.logged);
  }
}

TEST_F(FilterSettings, EntriesAndTheirCheckMarks) {
  // Printers d, without a select, and the last, without a name, are dropped. "False" and "TRUE"
  // show that case does not matter here, and "yes" reads as checked.
  CJobLogFilterSettings set = Read(Condition(
      "", R"(<printerList><printer name="a" select="False"/><printer name="b" select="yes"/>)"
          R"(<printer name="c" select="TRUE"/><printer name="d"/><printer select="true"/></printerList>)"
          R"(<spanList><span from="2024/01/01" select="true"/><span from="2024/02/01" to="2024/02/29" select="false"/>)"
          R"(</spanList>)"));
  EXPECT_EQ(set.GetPrinterFilters(),
            (CJobLogFilterSettings::NameList{{"a", false}, {"b", true}, {"c", true}}));
  ASSERT_EQ(set.GetSpanFilters().size(), 1u) << "a span without \"to\" is skipped, the next kept";
  EXPECT_EQ(set.GetSpanFilters()[0].first.first, "2024/02/01");
  EXPECT_FALSE(set.GetSpanFilters()[0].second);
  EXPECT_TRUE(set.GetOwnerFilters().empty()) << "reading replaces the whole set";
}

TEST_F(FilterSettings, EmptySetIsFiveEmptyLists) {
  const std::string text = Written(CJobLogFilterSettings());
  for (const char* list : {"<printerList/>", "<spanList/>", "<sectionList/>", "<accountId2List/>", "<ownerList/>"})
    EXPECT_NE(text.find(list), std::string::npos) << list << "\n" << text;
  CJobLogFilterSettings back = Read(text);
  EXPECT_TRUE(back.GetPrinterFilters().empty() && back.GetSpanFilters().empty() && back.GetSectionFilters().empty() &&
              back.GetAccountId2Filters().empty() && back.GetOwnerFilters().empty());

  // Lists absent from the document read as empty, just like lists that are present without
  // entries.
  CJobLogFilterSettings ownersOnly = Read(Condition("", R"(<ownerList><owner name="x" select="true"/></ownerList>)"));
  EXPECT_EQ(ownersOnly.GetOwnerFilters().size(), 1u);
  EXPECT_TRUE(ownersOnly.GetPrinterFilters().empty() && ownersOnly.GetSectionFilters().empty());
}

}  // namespace
}  // namespace zarvet::test
