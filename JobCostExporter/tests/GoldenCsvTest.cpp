/*
 * Exports a small job list through the plugin and compares the file with a stored one, byte for
 * byte. The zone is set first, because the datetime column is written in local time. The file is
 * read after the close, which is what completes it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "DataExporter.h"
#include "Golden.h"
#include "PluginBindings.h"
#include "TestEnvironment.h"

namespace {

// A priced-job export as the core writes it: mark, header row, typed values, quotes, UTF-8.
TEST(GoldenCsv, JobCostExportKeepsItsBytes) {
  setenv("TZ", "UTC0", 1);
  tzset();
  zarvet::test::ExporterPlugin plugin{ZARVETEXPORTER_PLUGIN};
  ASSERT_TRUE(plugin.Loaded());
  DATAEXPORTER_HANDLE handle = nullptr;
  ASSERT_EQ(plugin.create(&handle), 0);
  const std::string path = zarvet::test::MakeDir("golden") + "/jobs.csv";
  ASSERT_EQ(plugin.open(handle, path.c_str()), 0);
  ASSERT_EQ(plugin.bom(handle), 0);
  const std::vector<std::vector<const char*>> rows = {
      {"Printer", "Document", "Owner", "Printed at", "Duration", "Cost"},
      {"00:11:22:33:44:55", "Poster \"A0\", final", "ann", "1706713199", "3725", "12.50"},
      {"SHORTID1", "Caf\xC3\xA9 menu", "", "0", "90061", "0.00"},
  };
  // An empty type means text. In the first data row 1706713199 becomes 2024/01/31 14:59:59 and
  // 3725 becomes 01:02:05.
  const std::vector<const char*> types = {"", "", "", "datetime", "timespan", ""};
  for (size_t i = 0; i < rows.size(); ++i) {
    std::vector<const char*> names(rows[i].size(), "c");
    // The header row goes without types; otherwise "Printed at" and "Duration" would be converted
    // as times.
    ASSERT_EQ(plugin.write(handle, static_cast<int>(rows[i].size()), const_cast<const char**>(rows[i].data()),
                           names.data(), i == 0 ? nullptr : const_cast<const char**>(types.data())),
              0);
  }
  ASSERT_EQ(plugin.close(handle), 0);
  plugin.dispose(handle);
  zarvet::test::ExpectMatchesGolden("job-costs.csv", zarvet::test::ReadFile(path));
}

}  // namespace
