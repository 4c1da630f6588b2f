// What a screenshot of the demo's main window must show, checked on its PNG and its text dump:
// the X server's picture of the whole window, the window by its name and title, a first page of
// priced jobs of both printers under their paper sizes' names and the status line counting them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "DemoFixture.h"

namespace zarvet::test {

// The English text of a localisation key, as the staged resources hold it.
inline std::string EnglishText(const std::string& key) {
  const std::string strings = ReadFile(std::string(ZARVET_STAGE_CONTENTS) + "/Resources/en.lproj/Localizable.strings");
  const std::string head = "\"" + key + "\" = \"";
  const size_t at = strings.find(head);
  if (at == std::string::npos) return "(no " + key + ")";
  const size_t from = at + head.size();
  return strings.substr(from, strings.find("\";", from) - from);
}

inline std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  size_t from = line.find(": ") + 2;
  for (size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
    cells.push_back(line.substr(from, tab - from));
  cells.push_back(line.substr(from));
  return cells;
}

// Width and height from a PNG's header; 0x0 when it is none.
inline std::pair<unsigned, unsigned> PngSize(const std::string& png) {
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  const auto word = [&](size_t at) {
    return (unsigned(uint8_t(png[at])) << 24) | (unsigned(uint8_t(png[at + 1])) << 16) |
           (unsigned(uint8_t(png[at + 2])) << 8) | unsigned(uint8_t(png[at + 3]));
  };
  return {word(16), word(20)};
}

// `jobs`: the fewest jobs the status line may count.
// The text file beside a PNG: main-window.txt for main-window.png.
inline std::string DumpPath(const std::string& pngPath) { return pngPath.substr(0, pngPath.size() - 4) + ".txt"; }

inline void ExpectFirstPageScreenshot(const std::string& pngPath, unsigned long jobs) {
  const std::string dump = ReadFile(DumpPath(pngPath));
  const std::vector<std::string> lines = Lines(dump);
  ASSERT_GE(lines.size(), 3u) << DumpPath(pngPath) << ":\n" << dump;
  EXPECT_EQ(lines[0], "platform: xcb");
  const auto [width, height] = PngSize(ReadFile(pngPath));
  EXPECT_EQ(lines[1], "window: " + std::to_string(width) + "x" + std::to_string(height)) << "the PNG is the window";
  EXPECT_EQ(lines[2], "CMAppMainWindow CMAppMainWindow \"" + EnglishText("IDS_APP_NAME") + "\"");

  std::vector<std::string> header, printers;
  std::vector<std::vector<std::string>> rows;
  std::string status;
  for (const std::string& line : lines) {
    if (line.rfind("table: ", 0) == 0) header = Cells(line);
    if (line.rfind("row: ", 0) == 0) rows.push_back(Cells(line));
    if (line.rfind("printer: ", 0) == 0) {
      const std::string name = Cells(line)[0];
      printers.push_back(name.substr(std::min(name.find_first_not_of(' '), name.size())));  // indented under its group
    }
    if (line.rfind("status: ", 0) == 0) status = line.substr(8);
  }
  EXPECT_NE(std::find(printers.begin(), printers.end(), "Demo printer 1"), printers.end()) << dump;
  EXPECT_NE(std::find(printers.begin(), printers.end(), "Demo printer 2"), printers.end()) << dump;
  size_t cost = header.size(), printer = header.size();
  for (size_t c = 0; c < header.size(); ++c) {
    if (header[c].rfind("Cost", 0) == 0) cost = c;
    if (!rows.empty() && rows[0].size() == header.size() && rows[0][c].rfind("Demo printer ", 0) == 0) printer = c;
  }
  ASSERT_LT(cost, header.size()) << "no Cost column in\n" << dump;
  ASSERT_LT(printer, header.size()) << "no printer column in\n" << dump;
  const size_t paperSize = TitleStarting(header, "Paper size");
  ASSERT_LT(paperSize, header.size()) << "no paper-size column in\n" << dump;
  EXPECT_GE(rows.size(), 20u) << dump;
  EXPECT_NE(dump.find("\nother windows: 0\n"), std::string::npos) << "a window over the page:\n" << dump;
  const std::regex number("-?[0-9]+([.,][0-9]+)?");
  std::set<std::string> drawnPrinters;
  for (const std::vector<std::string>& row : rows) {
    ASSERT_EQ(row.size(), header.size());
    EXPECT_TRUE(std::regex_match(row[cost], number)) << "an unpriced job: " << row[cost];
    EXPECT_EQ(row[printer].rfind("Demo printer ", 0), 0u) << row[printer];
    ExpectAPaperSizeName(row[paperSize], row[paperSize]);
    drawnPrinters.insert(row[printer]);
  }
  EXPECT_EQ(drawnPrinters, (std::set<std::string>{"Demo printer 1", "Demo printer 2"})) << "drawn rows of one printer:\n" << dump;
  // "<none selected> of <all jobs> jobs selected", in the window's own words.
  std::string format = EnglishText("IDS_CM028");
  ASSERT_NE(format.find("%u"), std::string::npos) << format;
  ASSERT_NE(format.find("%lld"), std::string::npos) << format;
  format.replace(format.find("%u"), 2, "0");
  const std::string before = format.substr(0, format.find("%lld")), after = format.substr(format.find("%lld") + 4);
  ASSERT_GT(status.size(), before.size() + after.size()) << status;
  ASSERT_EQ(status.substr(0, before.size()), before) << status;
  ASSERT_EQ(status.substr(status.size() - after.size()), after) << status;
  const std::string count = status.substr(before.size(), status.size() - before.size() - after.size());
  ASSERT_TRUE(std::regex_match(count, std::regex("[0-9]+"))) << status;
  EXPECT_GE(std::stoul(count), jobs) << status;
}

}  // namespace zarvet::test
