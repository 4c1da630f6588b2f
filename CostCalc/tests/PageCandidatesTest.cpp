// The jobs a page build keeps while it reads the values: every job that can land on the page, and
// no more than the values force; giving up where keeping would not be bounded or exact.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "JobCostMaker.h"
#include "PageCandidates.h"

namespace zarvet::test {
namespace {

tagJOBLOGDB_VIEWDATA_t ViewFor(std::string* line, const char* printer) {
  tagJOBLOGDB_VIEWDATA_t view{};
  std::strcpy(view.printerId, printer);
  view.fieldSetId = 7;
  view.data = line->data();
  return view;
}

// Offers the values in order (all numbers or texts as `numeric` says) and lists the positions held.
std::vector<uint32_t> Held(CPageCandidates* c, const std::vector<std::string>& values, bool numeric) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < values.size(); ++i) lines.push_back("line" + std::to_string(i));
  for (size_t i = 0; i < values.size(); ++i) {
    c->Offer(static_cast<uint32_t>(i), values[i], numeric, ViewFor(&lines[i], i % 2 ? "Q" : "P"));
  }
  std::vector<uint32_t> held;
  for (uint32_t i = 0; i < values.size(); ++i) {
    tagJOBLOGDB_VIEWDATA_t view{};
    if (!c->ViewOf(i, &view)) continue;
    held.push_back(i);
    EXPECT_STREQ(view.data, ("line" + std::to_string(i)).c_str());
    EXPECT_STREQ(view.printerId, i % 2 ? "Q" : "P");
    EXPECT_EQ(view.fieldSetId, 7u);
  }
  return held;
}

// The jobs fewer than `limit` of which sort strictly before them: those a page ending at `limit`
// may hold.
std::vector<uint32_t> MayLand(const std::vector<std::string>& values, size_t limit, JOBLOG_SORT_ORDER order,
                              bool numeric) {
  std::vector<uint32_t> may;
  for (size_t j = 0; j < values.size(); ++j) {
    size_t before = 0;
    for (size_t i = 0; i < values.size(); ++i)
      before += order * CJobCostMaker::Compare(values[i].c_str(), values[j].c_str(), numeric) < 0;
    if (before < limit) may.push_back(static_cast<uint32_t>(j));
  }
  return may;
}

TEST(PageCandidates, HoldsExactlyTheJobsThatMayLandOnThePageTiesIncluded) {
  const std::vector<std::vector<std::string>> tables = {
      {"5", "3", "9", "3", "1", "7", "3", "0", "12", "3", "5", "100", "2"},
      {"b", "a", "", "abcdefghij", "abcdefghi", "a", "zz", "", "b", "ab"},
      {"4", "4", "4", "4", "4", "4"},
  };
  for (size_t t = 0; t < tables.size(); ++t) {
    const bool numeric = t != 1;
    for (const JOBLOG_SORT_ORDER order : {1, -1}) {
      for (size_t limit = 1; limit <= tables[t].size() + 1; ++limit) {
        CPageCandidates c(limit, 1000, order, numeric);
        EXPECT_EQ(Held(&c, tables[t], numeric), MayLand(tables[t], limit, order, numeric))
            << "table " << t << " order " << order << " limit " << limit;
        EXPECT_TRUE(c.Usable());
      }
    }
  }
}

TEST(PageCandidates, GivesUpPastItsCapacityOnAChangeAfterADropAndOnANullOrder) {
  struct Case {
    const char* name;
    size_t limit, capacity;
    JOBLOG_SORT_ORDER order;
    std::vector<std::pair<std::string, bool>> offers;  // value, numeric after its callback
    bool usable;
    std::vector<uint32_t> held;
  };
  // A page of one: once the jobs after "1" are more than the prune leaves held, they go.
  std::vector<std::pair<std::string, bool>> dropping = {{"1", true}};
  for (size_t i = 0; i < CPageCandidates::PruneAt(1); ++i) dropping.push_back({std::to_string(i + 2), true});
  dropping.push_back({"x", false});
  const Case cases[] = {
      {"ties past the capacity", 1, 3, 1, {{"5", true}, {"5", true}, {"5", true}, {"5", true}}, false, {}},
      {"ties up to the capacity", 1, 4, 1, {{"5", true}, {"5", true}, {"5", true}, {"5", true}}, true, {0, 1, 2, 3}},
      // Re-sorted as texts once the flag is cleared, nothing having been dropped: "10", "100" first.
      {"texts from the second job",
       2,
       100,
       1,
       {{"9", true}, {"x", false}, {"10", false}, {"100", false}},
       true,
       {2, 3}},
      {"texts after a drop", 1, 100, 1, dropping, false, {}},
      {"texts before any drop", 1, 100, 1, {{"1", true}, {"2", true}, {"x", false}}, true, {0}},
      {"an order of 0", 5, 100, 0, {{"1", true}}, false, {}},
  };
  for (const Case& c : cases) {
    CPageCandidates candidates(c.limit, c.capacity, c.order, true);
    std::vector<std::string> lines(c.offers.size(), "l");
    for (size_t i = 0; i < c.offers.size(); ++i)
      candidates.Offer(static_cast<uint32_t>(i), c.offers[i].first, c.offers[i].second, ViewFor(&lines[i], "P"));
    EXPECT_EQ(candidates.Usable(), c.usable) << c.name;
    std::vector<uint32_t> held;
    for (uint32_t i = 0; i < c.offers.size(); ++i) {
      tagJOBLOGDB_VIEWDATA_t view{};
      if (candidates.ViewOf(i, &view)) held.push_back(i);
    }
    EXPECT_EQ(held, c.held) << c.name;
  }
}

TEST(PageCandidates, GivesUpOnceTheLinesHeldPassTheirBytes) {
  CPageCandidates candidates(1000, 1000, 1, true);
  std::string line(1 << 20, 'x');
  const size_t fitting = CPageCandidates::kMostBytes / line.size() - 1;
  for (size_t i = 0; i < fitting; ++i) candidates.Offer(static_cast<uint32_t>(i), "1", true, ViewFor(&line, "P"));
  EXPECT_TRUE(candidates.Usable());
  candidates.Offer(static_cast<uint32_t>(fitting), "1", true, ViewFor(&line, "P"));
  candidates.Offer(static_cast<uint32_t>(fitting + 1), "1", true, ViewFor(&line, "P"));
  EXPECT_FALSE(candidates.Usable());
  EXPECT_EQ(candidates.Count(), 0u);
}

}  // namespace
}  // namespace zarvet::test
