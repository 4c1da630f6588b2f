// The export program's argument string: the eleven items in order, encoded values, and every way
// another process could send something else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CStringUtils.h"
#include "TediArguments.h"

namespace {

using Items = std::vector<std::pair<std::string, std::string>>;

// A set of items that parses, from which the other tests derive theirs by changing one thing. The
// cost folder contains a comma, an equals sign and a percent sign, which would upset the format if
// left unencoded. The two times lie 86399 seconds apart, one second short of a day.
Items Valid() {
  return {{"execlog_path", "/tmp/log dir/bnt.log"}, {"execlog_level", "tdiwe"},
          {"applogger_path", "/x/molvinLogger.plugin"}, {"costcalc_path", "/x/zarvetCore.plugin"},
          {"destination_path", "/out/JobCostList_20260101-20260101.csv"}, {"end_time", "1767311999"},
          {"start_time", "1767225600"}, {"resource_path", ""}, {"language", ""},
          {"costsetting_path", "/costs,with=comma%"}, {"printerid", "00:1B:A9:00:00:01_00:1B:A9:00:00:02"}};
}

// Encodes the values but not the keys or separators, as the parser expects. The comma is put
// before every item but the first, so the string ends without one.
std::string Text(const Items& items) {
  std::string text;
  for (const auto& [key, value] : items)
    text += (text.empty() ? "" : ",") + key + "=" + CStringUtils::EncodeCommandValue(value);
  return text;
}

TEST(TediArguments, EncodedValuesComeBackUnchangedAndPrinterIdsSplitAtUnderscore) {
  TediArguments a;
  std::string error;
  ASSERT_TRUE(ParseTediArguments(Text(Valid()), &a, &error)) << error;
  EXPECT_EQ(a.execLogPath, "/tmp/log dir/bnt.log");
  EXPECT_EQ(a.costCalcPath, "/x/zarvetCore.plugin");
  EXPECT_EQ(a.destinationPath, "/out/JobCostList_20260101-20260101.csv");
  EXPECT_EQ(a.startTime, 1767225600);
  EXPECT_EQ(a.endTime, 1767311999);
  EXPECT_EQ(a.costSettingPath, "/costs,with=comma%") << "a comma inside a value does not split it";
  EXPECT_EQ(a.printerIds, (std::vector<std::string>{"00:1B:A9:00:00:01", "00:1B:A9:00:00:02"}));
}

TEST(TediArguments, AnArgumentStringOtherThanTheElevenItemsIsRefused) {
  struct Case {
    const char* name;
    std::string text;
  };
  std::vector<Case> cases;
  // Replaces one value by its index in Valid() and encodes it like the rest, so the refusal comes
  // from the value's content and not from the format.
  auto with = [](size_t index, const std::string& value) {
    Items items = Valid();
    items[index].second = value;
    return Text(items);
  };
  Items swapped = Valid();
  // Swaps end_time and start_time; both are still present and valid, so only the order is wrong.
  std::swap(swapped[5], swapped[6]);
  Items missing = Valid();
  missing.pop_back();
  cases.push_back({"empty", ""});
  cases.push_back({"items out of order", Text(swapped)});
  cases.push_back({"last item missing", Text(missing)});
  cases.push_back({"an item more", Text(Valid()) + ",extra=1"});
  cases.push_back({"trailing comma", Text(Valid()) + ","});
  // The cost folder holds the only comma among the values, so the first "%2C" is the one inside
  // it. Left raw, it ends that item early and the rest stands where printerid is expected.
  cases.push_back({"raw comma splits a value", Text(Valid()).replace(Text(Valid()).find("%2C"), 3, ",")});
  // Replaces the escape of the percent sign with that of "A", so a well-formed escape can still be
  // refused.
  cases.push_back({"unknown escape", Text(Valid()).replace(Text(Valid()).find("%25"), 3, "%41")});
  cases.push_back({"cut escape", Text(Valid()) + "%2"});
  cases.push_back({"item without '='", "execlog_path" + Text(Valid()).substr(std::string("execlog_path=").size())});
  cases.push_back({"key with a suffix", "execlog_pathX=" + Text(Valid()).substr(std::string("execlog_path=").size())});
  cases.push_back({"negative time", with(6, "-5")});
  cases.push_back({"time with blank", with(5, "1767311999 ")});
  cases.push_back({"time not a number", with(6, "yesterday")});
  // Twenty digits, beyond the parser's limit of 18.
  cases.push_back({"time too long", with(5, "99999999999999999999")});
  // One second after the end time of 1767311999; equal times would be accepted.
  cases.push_back({"start after end", with(6, "1767312000")});
  cases.push_back({"no destination", with(4, "")});
  cases.push_back({"no core", with(3, "")});
  for (const Case& c : cases) {
    TediArguments a;
    // A marker value, so that a parser writing to the output before its last check would be
    // noticed.
    a.execLogPath = "untouched";
    std::string error;
    EXPECT_FALSE(ParseTediArguments(c.text, &a, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_EQ(a.execLogPath, "untouched") << c.name << ": nothing is set on failure";
  }
}

TEST(TediArguments, ResourcePathIsEmptyOrAnAbsolutePathOfPrintableBytes) {
  struct Case {
    // A std::string with an explicit length can carry a null byte: the seven bytes are "/lang",
    // the null and "x". A plain literal would stop at the null and look like an accepted path.
    std::string path;
    bool accepted;
  } cases[] = {{"", true},           {"/usr/share/zarvet/lang", true}, {"/with blank,comma=", true},
               {"lang/EN", false},   {"./lang", false},                {"/lang\nEN", false},
               {std::string("/lang\0x", 7), false}, {"/lang\x7f", false}};
  for (const Case& c : cases) {
    Items items = Valid();
    items[7].second = c.path;
    TediArguments a;
    std::string error;
    EXPECT_EQ(ParseTediArguments(Text(items), &a, &error), c.accepted) << c.path;
    if (c.accepted) {
      EXPECT_EQ(a.resourcePath, c.path);
    } else {
      // The message must name the item; otherwise a refusal for an unrelated reason would pass the
      // test.
      EXPECT_NE(error.find("resource_path"), std::string::npos) << error;
    }
  }
}

TEST(TediArguments, EmptyPrinterIdPartsAreDropped) {
  Items items = Valid();
  // Splits into five parts, three of them empty, and keeps the other two in order.
  items[10].second = "_A__B_";
  TediArguments a;
  // Also covers a null error pointer, which the parser accepts.
  ASSERT_TRUE(ParseTediArguments(Text(items), &a, nullptr));
  EXPECT_EQ(a.printerIds, (std::vector<std::string>{"A", "B"}));
  items[10].second = "";
  ASSERT_TRUE(ParseTediArguments(Text(items), &a, nullptr));
  // The same object is parsed into again, so this also shows that the earlier ids are replaced and
  // not added to.
  EXPECT_TRUE(a.printerIds.empty());
}

}  // namespace
