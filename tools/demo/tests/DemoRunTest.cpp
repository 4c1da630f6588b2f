// The demo command's launcher in a private copy of the staged tree, headless: both simulated
// printers registered, fetched through the real background task and priced, the first page on
// the terminal and every job in the CSV; interrupted or not, no process of the tree is left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DemoFixture.h"

namespace zarvet::test {
namespace {

namespace fs = std::filesystem;

// The values of one line of the CSV file: quoted, "" inside a value.
std::vector<std::string> CsvValues(const std::string& line) {
  std::vector<std::string> values(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') values.back().push_back(line[++i]);
    else if (c == '"') quoted = !quoted;
    else if (c == ',' && !quoted) values.emplace_back();
    else values.back().push_back(c);
  }
  return values;
}

TEST_F(DemoRun, BothPrintersAreFetchedAndEveryJobIsPricedOnTheTerminalAndInTheCsv) {
  Child run(Launcher(), {"run"}, Env());
  const std::string output = run.ReadAll();
  const int status = run.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  const std::vector<std::string> lines = Lines(output);
  ASSERT_GE(lines.size(), 6u) << output;
  EXPECT_EQ(lines[0].rfind("demo: printer-sim on 127.0.0.2, 127.0.0.3, port ", 0), 0u) << output;
  EXPECT_NE(output.find("demo: registered 2 printers\n"), std::string::npos) << output;
  EXPECT_NE(output.find("demo: fetched 00:1B:A9:00:10:01 (1/2)\n"), std::string::npos) << output;
  EXPECT_NE(output.find("demo: fetched 00:1B:A9:00:10:02 (2/2)\n"), std::string::npos) << output;
  EXPECT_NE(output.find("demo: 288 jobs, all priced\n"), std::string::npos) << output;
  EXPECT_EQ(lines.back().rfind("demo: stopped printer-sim (", 0), 0u) << output;
  EXPECT_NE(lines.back().find("; no process left"), std::string::npos) << output;

  // The table: a header, then one row per job of both printers, each with a numeric cost.
  std::vector<std::string> rows;
  size_t header = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find('\t') != std::string::npos) (header ? rows.push_back(lines[i]) : void(header = i + 1));
  ASSERT_NE(header, 0u) << output;
  EXPECT_EQ(rows.size(), 288u);
  // The paper of every job is priced by its media type and size, as the demo's setup priced them.
  const auto cells = [](const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line)
      if (c == '\t') out.emplace_back();
      else out.back().push_back(c);
    return out;
  };
  const std::vector<std::string> titles = cells(lines[header - 1]);
  const size_t paperCost = TitleStarting(titles, "Paper cost"), paperSize = TitleStarting(titles, "Paper size");
  ASSERT_LT(paperCost, titles.size()) << lines[header - 1];
  ASSERT_LT(paperSize, titles.size()) << lines[header - 1];
  // A first start reads the shipped settings; read before they are copied in, no unit is named and
  // the area column shows square centimetres as "mm".
  EXPECT_NE(std::find(titles.begin(), titles.end(), "Area (m\u00b2)"), titles.end()) << lines[header - 1];
  size_t first = 0, second = 0;
  for (const std::string& row : rows) {
    EXPECT_EQ(row.find("***"), std::string::npos) << "an unpriced job: " << row;
    EXPECT_EQ(row.find("Unknown media type"), std::string::npos) << row;
    const std::vector<std::string> values = cells(row);
    ASSERT_EQ(values.size(), titles.size()) << row;
    EXPECT_GT(std::strtod(values[paperCost].c_str(), nullptr), 0) << "no paper cost: " << row;
    ExpectAPaperSizeName(values[paperSize], row);
    first += row.find("Demo printer 1") != std::string::npos;
    second += row.find("Demo printer 2") != std::string::npos;
  }
  EXPECT_EQ(first, 144u);
  EXPECT_EQ(second, 144u);

  const std::string csv = ReadFile(folder_ + "/job-costs.csv");
  ASSERT_GE(csv.size(), 3u);
  EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
  const std::vector<std::string> csvLines = Lines(csv.substr(3));
  ASSERT_EQ(csvLines.size(), 289u);
  // Each ink colour used has its cost column and no other: the ink total is no colour, so with
  // every ink and paper priced no value is masked.
  const std::vector<std::string> csvTitles = CsvValues(csvLines[0]);
  const auto colours = [&](const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& title : csvTitles)
      if (title.rfind(prefix, 0) == 0) found.push_back(title.substr(prefix.size()));
    return found;
  };
  const std::vector<std::string> usedColours = colours("Ink used by colour(");
  const std::vector<std::string> costColours = colours("Ink cost by colour(");
  EXPECT_EQ(usedColours.size(), 4u) << csvLines[0];
  EXPECT_EQ(costColours, usedColours) << csvLines[0];
  const size_t csvPaperSize = TitleStarting(csvTitles, "Paper size");
  ASSERT_LT(csvPaperSize, csvTitles.size()) << csvLines[0];
  for (size_t i = 1; i < csvLines.size(); ++i) {
    EXPECT_EQ(csvLines[i].find("***"), std::string::npos) << "a masked value: " << csvLines[i];
    const std::vector<std::string> values = CsvValues(csvLines[i]);
    ASSERT_EQ(values.size(), csvTitles.size()) << csvLines[i];
    ExpectAPaperSizeName(values[csvPaperSize], csvLines[i]);
  }
  EXPECT_TRUE(TreeEmpties(1000));

  // The password the simulator asks for stays in its 0600 settings file.
  const std::string conf = ReadFile(folder_ + "/sim.conf");
  const size_t at = conf.find("password=");
  ASSERT_NE(at, std::string::npos);
  const std::string password = conf.substr(at + 9, conf.find('\n', at) - at - 9);
  EXPECT_EQ(output.find(password), std::string::npos);
  EXPECT_EQ(fs::status(folder_ + "/sim.conf").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // Nor is it in any other file of the run: logs, the printer list (its stored form only), the CSV.
  for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
    if (!entry.is_regular_file() || entry.path() == fs::path(folder_ + "/sim.conf")) continue;
    EXPECT_EQ(ReadFile(entry.path().string()).find(password), std::string::npos) << entry.path();
  }
}

// Every file below `folders` (path and size), to compare a user's folders before and after.
std::set<std::string> Listing(const std::vector<std::string>& folders) {
  std::set<std::string> entries;
  for (const std::string& folder : folders) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      std::error_code sizeError;
      const auto size = it->is_regular_file() ? it->file_size(sizeError) : 0;
      entries.insert(it->path().string() + " " + std::to_string(size));
    }
  }
  return entries;
}

std::vector<std::string> UsersFolders() {
  std::vector<std::string> folders;
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "TMPDIR"})
    if (const char* value = std::getenv(name)) folders.emplace_back(value);
  return folders;
}

TEST_F(DemoRun, ARunLeavesTheUsersOwnFoldersAsTheyWereAndRegistersNoAgent) {
  ASSERT_TRUE(WriteFile(std::string(std::getenv("XDG_CONFIG_HOME")) + "/some-program/settings", "kept\n"));
  const std::set<std::string> before = Listing(UsersFolders());
  Child run(Launcher(), {"run"}, Env());
  const std::string output = run.ReadAll();
  const int status = run.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_EQ(Listing(UsersFolders()), before);
  for (const std::string& config : {std::string(std::getenv("XDG_CONFIG_HOME")), folder_ + "/config"})
    EXPECT_FALSE(fs::exists(config + "/autostart/zarvetAgent.desktop")) << config;
  // What the suite keeps is in the demo's folder instead.
  EXPECT_FALSE(Listing({folder_ + "/data"}).empty());
}

// A second run in the same folder: both printers kept (not registered again), their logs fetched
// anew, every job of both runs on the page and priced.
TEST_F(DemoRun, ASecondRunKeepsBothPrintersAndShowsEveryJobPriced) {
  for (int runs = 1; runs <= 2; ++runs) {
    Child run(Launcher(), {"run"}, Env());
    const std::string output = run.ReadAll();
    const int status = run.Wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "run " << runs << ":\n" << output;
    if (runs == 1) continue;
    EXPECT_NE(output.find("demo: registered 2 printers\n"), std::string::npos) << output;
    const size_t at = output.find(" jobs, all priced\n");
    ASSERT_NE(at, std::string::npos) << output;
    const size_t from = output.rfind("demo: ", at) + 6;
    EXPECT_GE(std::stoul(output.substr(from, at - from)), 288u) << output;
    size_t rows = 0, first = 0, second = 0;
    for (const std::string& line : Lines(output)) {
      if (line.find('\t') == std::string::npos) continue;
      ++rows;
      EXPECT_EQ(line.find("***"), std::string::npos) << "an unpriced job: " << line;
      first += line.find("Demo printer 1") != std::string::npos;
      second += line.find("Demo printer 2") != std::string::npos;
    }
    EXPECT_GE(rows, 289u) << "a header and every job";
    EXPECT_GE(first, 144u);
    EXPECT_GE(second, 144u);
  }
  // The same two printers, not two more.
  std::string list;
  for (const auto& entry : fs::recursive_directory_iterator(folder_ + "/data"))
    if (entry.path().filename() == "mng_printer.list") list = ReadFile(entry.path().string());
  size_t printers = 0;
  for (size_t at = 0; (at = list.find("<printer>", at)) != std::string::npos; ++at) ++printers;
  EXPECT_EQ(printers, 2u) << list;
  EXPECT_TRUE(TreeEmpties(1000));
}

// The cells of the terminal's table under the title starting with `title`, by the job (its printer
// and name).
std::map<std::string, std::string> ColumnByJob(const std::string& output, const std::string& title) {
  std::vector<std::vector<std::string>> table;
  for (const std::string& line : Lines(output)) {
    if (line.find('\t') == std::string::npos) continue;
    table.emplace_back(1);
    for (char c : line)
      if (c == '\t') table.back().emplace_back();
      else table.back().back().push_back(c);
  }
  std::map<std::string, std::string> cells;
  if (table.empty()) return cells;
  const auto at = [&](const std::string& wanted) {
    size_t column = 0;
    while (column < table[0].size() && table[0][column].rfind(wanted, 0) != 0) ++column;
    return column;
  };
  const size_t column = at(title), printer = at("Printer name"), job = at("Job name");
  for (size_t row = 1; row < table.size(); ++row)
    if (table[row].size() == table[0].size() && std::max({column, printer, job}) < table[0].size())
      cells[table[row][printer] + "|" + table[row][job]] = table[row][column];
  return cells;
}

double Number(std::string text) {
  std::erase(text, ',');
  return std::strtod(text.c_str(), nullptr);
}

// What the user set between two runs (an ink price in the unit-cost window, the page size in the
// preferences, both kept at the application's quit) is what the second run shows: the demo prices
// only what has none and sets the page size only on its first start.
TEST_F(DemoRun, ASecondRunKeepsThePriceAndPageSizeTheUserSetAndTheJobsCostsFollowThePrice) {
  // The change is made while the first run's printers answer, as the application makes it.
  Child first(Launcher(), {"run"}, Env("end"));
  const std::string before = ReadUpTo(first, "demo: paused at end");
  const std::string helper = Tree() + "/zarvet.app/Contents/MacOS/demo_change_settings";
  fs::copy_file(std::string(TEST_HELPERS_DIR) + "/demo_change_settings", helper);
  // Ten times the demo's price of every ink, and 500 rows a page instead of its 1000.
  Child change(helper, {"900", "500"},
               {{"XDG_DATA_HOME", folder_ + "/data"}, {"XDG_CONFIG_HOME", folder_ + "/config"},
                {"XDG_CACHE_HOME", folder_ + "/cache"}, {"TMPDIR", folder_ + "/tmp"}});
  const std::string changed = change.ReadAll();
  int status = change.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << changed;
  kill(first.Pid(), SIGTERM);
  first.ReadAll();
  status = first.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  Child second(Launcher(), {"run"}, Env());
  const std::string after = second.ReadAll();
  status = second.Wait();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << after;
  EXPECT_NE(after.find(" jobs, all priced\n"), std::string::npos) << after;

  const std::map<std::string, std::string> inkBefore = ColumnByJob(before, "Ink cost");
  const std::map<std::string, std::string> inkAfter = ColumnByJob(after, "Ink cost");
  const std::map<std::string, std::string> paperBefore = ColumnByJob(before, "Paper cost");
  const std::map<std::string, std::string> paperAfter = ColumnByJob(after, "Paper cost");
  ASSERT_EQ(inkBefore.size(), 288u) << before;
  size_t compared = 0;
  for (const auto& [job, cost] : inkAfter) {
    const auto was = inkBefore.find(job);
    if (was == inkBefore.end()) continue;  // printed since the first run
    ++compared;
    // Ten times the price: the ink cost, each colour's cost rounded to the digits shown, grows
    // at least twofold even for the smallest jobs; the papers cost as much as before.
    EXPECT_GE(Number(cost), 2 * Number(was->second)) << job << ": " << was->second << " then " << cost;
    EXPECT_GT(Number(cost), 0) << job;
    EXPECT_EQ(paperAfter.at(job), paperBefore.at(job)) << job;
  }
  EXPECT_EQ(compared, 288u);

  std::string settings;
  for (const auto& entry : fs::recursive_directory_iterator(folder_ + "/data"))
    if (entry.path().filename() == "CMUserSetting.cfg") settings = ReadFile(entry.path().string());
  EXPECT_NE(settings.find("<onePageJobNumber>500</onePageJobNumber>"), std::string::npos)
      << "the page size set between the runs was not kept:\n" << settings;
}

TEST_F(DemoRun, CtrlCAtAnyStepEndsWith130AndLeavesNoProcessOfTheTree) {
  for (const char* step : {"setup", "fetch", "report", "end"}) {
    Child run(Launcher(), {"run"}, Env(step));
    std::string line;
    do line = run.ReadLine();
    while (!line.empty() && line != std::string("demo: paused at ") + step);
    ASSERT_EQ(line, std::string("demo: paused at ") + step);
    kill(run.Pid(), SIGINT);
    const std::string rest = run.ReadAll();
    const int status = run.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << step << ": " << rest;
    EXPECT_NE(rest.find("; no process left"), std::string::npos) << rest;
    EXPECT_TRUE(TreeEmpties(1000)) << step;
  }
}

TEST_F(DemoRun, ATaskOfThisUserRunningFromElsewhereStopsTheDemoBeforeItStartsAnything) {
  // A stand-in named like the task, run from outside the tree with the same runtime folder.
  const std::string other = MakeDir("other") + "/zarvetBnt";
  fs::copy_file("/bin/sleep", other);
  Child task(other, {"30"});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Child run(Launcher(), {"run"}, Env());
  const std::string output = run.ReadAll();
  const int status = run.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
  EXPECT_EQ(output, "");
  EXPECT_FALSE(fs::exists(folder_ + "/sim.conf"));
  EXPECT_TRUE(fs::is_empty(folder_)) << "nothing made in the demo's folder either";
  task.Kill();
}

// The demo ends what it started by the ids of its own descendants: a process named like the task,
// of another runtime folder (so sharing no lock), outlives a whole run.
TEST_F(DemoRun, ASameNamedProcessOutsideTheTreeOutlivesTheRun) {
  const std::string other = MakeDir("other") + "/zarvetBnt";
  fs::copy_file("/bin/sleep", other);
  Child task(other, {"60"}, {{"XDG_RUNTIME_DIR", MakeDir("other-runtime")}});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Child run(Launcher(), {"run"}, Env());
  const std::string output = run.ReadAll();
  const int status = run.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_EQ(kill(task.Pid(), 0), 0) << "the stand-in was stopped";
  int taskStatus = 0;
  EXPECT_EQ(waitpid(task.Pid(), &taskStatus, WNOHANG), 0) << "the stand-in ended";
  task.Kill();
}

}  // namespace
}  // namespace zarvet::test
